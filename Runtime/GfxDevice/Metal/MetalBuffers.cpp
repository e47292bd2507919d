/*
 * Allocates and rewrites the memory behind Metal vertex and index buffers, hands out constant
 * blocks from a ring, and packs vertex layouts. Buffer updates go through one storage helper that
 * copies into existing memory or allocates anew; the device methods then record the resulting size
 * and the upload statistics. A ring block is laid out by BeginBlock, AddStage and EndBlock in that
 * order, after which StageConstants and BindStage address the same bytes for the CPU and the
 * encoder. Stage offsets are relative to `used`, so a block can move to another buffer unchanged.
 */
#include "Runtime/GfxDevice/Metal/MetalBuffers.h"

#include <cstring>
#include <string>

#include "Platform/Metal/MetalRecorder.h"
#include "Runtime/GfxDevice/GfxDeviceObjectMemory.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

std::shared_ptr<MetalBuffer> MetalNewBuffer(const void* bytes, size_t length)
{
    MetalState& state = GetMetalState();
    if (state.device == nullptr)
        return nullptr;
    return bytes != nullptr ? state.device->newBufferWithBytes(bytes, length, 0) : state.device->newBufferWithLength(length, 0);
}

void* MetalBufferContents(const std::shared_ptr<MetalBuffer>& buffer, size_t offset)
{
    return buffer != nullptr ? static_cast<uint8_t*>(buffer->contents()) + offset : nullptr;
}

// Null bytes on the in-place path leave the old contents as they are. outSize gets the length
// actually held, so it is 0 when no buffer could be made.
std::shared_ptr<MetalBuffer> MetalUpdateBufferStorage(std::shared_ptr<MetalBuffer> buffer, bool recreate, const void* bytes,
                                                      size_t length, size_t* outSize)
{
    if (buffer != nullptr && buffer->length() == length && !recreate)
    {
        if (bytes != nullptr && length > 0)
            std::memcpy(buffer->contents(), bytes, length);
    }
    else
        buffer = MetalNewBuffer(bytes, length);
    if (outSize != nullptr)
        *outSize = buffer != nullptr ? buffer->length() : 0;
    return buffer;
}

template <class Base>
void* BufferMetalImpl<Base>::operator new(size_t size)
{
    return AllocateGfxDeviceObject(size, 16);
}
template <class Base>
void BufferMetalImpl<Base>::operator delete(void* memory)
{
    FreeGfxDeviceObject(memory);
}

template <class Base>
void BufferMetalImpl<Base>::RenewStorage()
{
    buffer = MetalNewBuffer(nullptr, static_cast<size_t>(this->GetBufferSize()));
}
// The member definitions live in this source file, so these instantiations are what other files
// link against; another Base would need its own line here.
template class BufferMetalImpl<VertexBuffer>;
template class BufferMetalImpl<IndexBuffer>;

// Moves on even if the current buffer has room, and zeroes blockSize so that the first BeginBlock
// does not skip over a block of the previous frame.
void MetalConstantRing::StartFrame()
{
    NextBuffer();
    for (int32_t& offset : stageOffset)
        offset = 0;
    blockSize = 0;
}

void MetalConstantRing::NextBuffer()
{
    MetalState& state = GetMetalState();
    current = (current + 1) % kBufferCount;
    const int32_t submitted = state.submittedFrame.load(std::memory_order_relaxed);
    // The difference below is taken unsigned and read as signed, so it survives counter
    // wrap-around. With lastFrame 7 and completed 6 it is 1 and the buffer is replaced; with
    // completed 7 it is 0 and the memory is reused.
    const int32_t completed = state.completedFrame.load(std::memory_order_relaxed);
    // A buffer last taken in a frame the GPU has not finished may still be read: it is replaced,
    // and Metal keeps the old one alive while a command buffer uses it.
    if (buffers[current] == nullptr || static_cast<int32_t>(static_cast<uint32_t>(lastFrame[current]) - static_cast<uint32_t>(completed)) >= 1)
    {
        buffers[current] = MetalNewBuffer(nullptr, kBufferSize);
        if (buffers[current] != nullptr)
            buffers[current]->setLabel("ConstBuffer_" + std::to_string(submitted));
    }
    lastFrame[current] = submitted;
    contents = buffers[current] != nullptr ? static_cast<uint8_t*>(buffers[current]->contents()) : nullptr;
    // Only the position is reset: blockSize and stageOffset stay, which lets EndBlock call this
    // after a block has been laid out.
    used = 0;
}

void MetalConstantRing::BeginBlock()
{
    used += blockSize;
    blockSize = 0;
    for (int32_t& offset : stageOffset)
        offset = 0;
}

void MetalConstantRing::AddStage(int stage, int32_t size)
{
    if (stage < 0 || stage >= 6)
        return;
    // Stages lie end to end without padding: sizes 100 and 60 give offsets 0 and 100 and a
    // blockSize of 160, which EndBlock rounds up to 192.
    stageOffset[stage] = blockSize;
    blockSize += size;
}

void MetalConstantRing::EndBlock()
{
    blockSize = (blockSize + kAlignment - 1) / kAlignment * kAlignment;
    // Constants are to be written after this call, since the block may have just moved to the
    // start of another buffer.
    if (used + blockSize > kBufferSize)
        NextBuffer();
}

// Repeats the current block in fresh space, so that later constants can change while the bytes
// already bound for an earlier draw stay as they were. The stage offsets remain valid.
void MetalConstantRing::CarryBlockForward()
{
    if (blockSize <= 0 || contents == nullptr)
        return;
    // Taken before NextBuffer changes contents; kept holds a reference to the old buffer so that
    // this pointer stays valid for the copy.
    const uint8_t* source = contents + used;
    used += blockSize;
    std::shared_ptr<MetalBuffer> kept;
    if (used + blockSize > kBufferSize)
    {
        kept = buffers[current];
        NextBuffer();
    }
    if (contents != nullptr)
        std::memmove(contents + used, source, static_cast<size_t>(blockSize));
}

void MetalConstantRing::BindStage(int stage, MetalRenderCommandEncoder& encoder) const
{
    if (stage == 1)
        encoder.setVertexBuffer(buffers[current], static_cast<uint64_t>(used + stageOffset[1]), 0);
    else
        encoder.setFragmentBuffer(buffers[current], static_cast<uint64_t>(used + stageOffset[2]), 0);
}

uint8_t* MetalConstantRing::StageConstants(int stage) const
{
    if (contents == nullptr || stage < 0 || stage >= 6)
        return nullptr;
    return contents + used + stageOffset[stage];
}

void MetalConstantRing::Release()
{
    for (auto& buffer : buffers)
        buffer = nullptr;
    contents = nullptr;
    used = blockSize = 0;
    current = 0;
    for (int i = 0; i < 6; ++i)
        stageOffset[i] = 0;
    for (int32_t& frame : lastFrame)
        frame = 0;
}

void* VertexDeclarationMetal::operator new(size_t size) { return AllocateGfxDeviceObject(size, 16); }
void VertexDeclarationMetal::operator delete(void* memory) { FreeGfxDeviceObject(memory); }

// Nothing masks the fields, so each must fit in 8 bits. Stream 1, offset 12, format 0 and
// dimension 3 pack to 0x03000C01.
uint32_t PackMetalChannel(const VertexChannelLayout& channel)
{
    return uint32_t(channel.stream) | uint32_t(channel.offset) << 8 | uint32_t(channel.format) << 16 | uint32_t(channel.dimension) << 24;
}

VertexDeclaration* VertexDeclarationCacheMetal::CreateDeclaration(const VertexChannelsLayout& layout)
{
    auto* declaration = new VertexDeclarationMetal();
    for (int i = 0; i < kShaderChannelCount; ++i)
        declaration->channels[i] = PackMetalChannel(layout.channels[i]);
    return declaration;
}

void VertexDeclarationCacheMetal::DestroyDeclaration(VertexDeclaration* declaration) { delete declaration; }

// The device's buffer operations.
IndexBuffer* GfxDeviceMetal::CreateIndexBuffer()
{
    auto* buffer = new IndexBufferMetal();
    RegisterIndexBuffer(*buffer);
    return buffer;
}

VertexBuffer* GfxDeviceMetal::CreateVertexBuffer()
{
    auto* buffer = new VertexBufferMetal();
    RegisterVertexBuffer(*buffer);
    return buffer;
}

namespace
{
// Usage 1 and 2 are dynamic; a dynamic buffer of unchanged size is rewritten in place.
template <class Buffer>
void UpdateMetalBuffer(Buffer& buffer, int usage, int mode, size_t size, const void* data)
{
    const bool dynamic = usage == 1 || usage == 2;
    // GetUsage still gives the usage of the previous update here, because SetUpdateInfo runs last.
    // Going from 1 to 2 at equal size therefore allocates, while 1 to 1 rewrites in place.
    const bool recreate = usage != buffer.GetUsage() || !dynamic;
    size_t actual = 0;
    buffer.buffer = MetalUpdateBufferStorage(buffer.buffer, recreate, data, size, &actual);
    buffer.SetUpdateInfo(usage, mode, actual);
}
} // namespace

void GfxDeviceMetal::UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, size_t size, const void* data, uint32_t)
{
    if (buffer == nullptr)
        return;
    UpdateMetalBuffer(*static_cast<IndexBufferMetal*>(buffer), usage, mode, size, data);
    if (data != nullptr)
        m_Stats.AddIndexBufferUpload(static_cast<int>(size));
}

void GfxDeviceMetal::UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, size_t size, const void* data, uint32_t)
{
    if (buffer == nullptr)
        return;
    UpdateMetalBuffer(*static_cast<VertexBufferMetal*>(buffer), usage, mode, size, data);
    if (data != nullptr)
        m_Stats.AddVertexBufferUpload(static_cast<int>(size));
}

void* GfxDeviceMetal::BeginIndexBufferWrite(IndexBuffer* buffer, size_t offset, size_t)
{
    if (buffer == nullptr)
        return nullptr;
    auto* metal = static_cast<IndexBufferMetal*>(buffer);
    m_Stats.AddIndexBufferUpload(static_cast<int>(metal->GetBufferSize()));
    return offset < metal->GetBufferSize() ? MetalBufferContents(metal->buffer, offset) : nullptr;
}

void* GfxDeviceMetal::BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t)
{
    if (buffer == nullptr)
        return nullptr;
    auto* metal = static_cast<VertexBufferMetal*>(buffer);
    m_Stats.AddVertexBufferUpload(static_cast<int>(metal->GetBufferSize()));
    return offset < metal->GetBufferSize() ? MetalBufferContents(metal->buffer, offset) : nullptr;
}

void GfxDeviceMetal::DeleteIndexBuffer(IndexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Unregistered while the object still exists; the cast makes delete use the derived type's
    // operator delete.
    UnregisterIndexBuffer(*buffer);
    delete static_cast<IndexBufferMetal*>(buffer);
}

void GfxDeviceMetal::DeleteVertexBuffer(VertexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnregisterVertexBuffer(*buffer);
    delete static_cast<VertexBufferMetal*>(buffer);
}

VertexDeclaration* GfxDeviceMetal::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_VertexDeclarations.GetDeclaration(layout);
}
