/*
 * Backs vertex, index and other GPU buffers with recycled GL buffer objects. A draw buffer's
 * Update or BeginWrite/EndWrite asks EnsureDataBuffer for a data buffer that is large enough and,
 * where possible, not in use by the GPU; a replaced one goes back to BufferManagerGLES. The
 * manager parks it while it is in flight, then pools it by usage and size until AcquireBuffer
 * hands it out again or Trim deletes it. All of this rests on the manager's frame counter, which
 * AdvanceFrame must move once per frame: buffers stamp themselves with it, and their age is
 * measured against it.
 */
#include "Runtime/GfxDevice/GLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/GLES/GlesSkinning.h"

#include <algorithm>
#include <cstddef>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GfxDeviceObjectMemory.h"

namespace
{
// A buffer marked used in frame 10 counts as in flight in frames 10 to 13 and is free from frame
// 14 on.
constexpr uint32_t kDataBufferFramesInFlight = 4;
constexpr uint32_t kDataBufferTrimInterval = 10;

GLenum GLUsageOfDataBuffer(int usage)
{
    // Usage 2 is filled by the GPU and read by draws, hence the COPY hint. An unknown value is
    // logged and treated as dynamic, so the constructor still gets a valid GL enum.
    switch (usage)
    {
        case 0:
        case 3:
        case 5: return GL_STATIC_DRAW;
        case 2: return GL_STATIC_COPY;
        case 1:
        case 4:
        case 6:
        case 7:
        case 8: return GL_DYNAMIC_DRAW;
        default:
            LogPrintf("ERROR: Invalid DataBufferGLES usage: %d\n", usage);
            return GL_DYNAMIC_DRAW;
    }
}

GlesApi& DataBufferApi() { return *GetCurrentGlesApi(); }
} // namespace

void* DataBufferGLES::operator new(size_t size) { return AllocateGfxDeviceObject(size, alignof(std::max_align_t)); }
void DataBufferGLES::operator delete(void* memory) { FreeGfxDeviceObject(memory); }
void* TransformFeedbackSkinPoseBuffer::operator new(size_t size) { return AllocateGfxDeviceObject(size, alignof(std::max_align_t)); }
void TransformFeedbackSkinPoseBuffer::operator delete(void* memory) { FreeGfxDeviceObject(memory); }

// The header only forward-declares TFMethod, so the deletion belongs here, where the type's own
// header is included.
TransformFeedbackSkinPoseBuffer::~TransformFeedbackSkinPoseBuffer() { delete m_Method; }

void TransformFeedbackSkinPoseBuffer::SetMethod(TFMethod* method)
{
    // Setting the method already held must not delete it, or m_Method would be left dangling.
    if (method != m_Method)
        delete m_Method;
    m_Method = method;
}
template <class Base, class Mapper>
void* DrawBufferGLES<Base, Mapper>::operator new(size_t size)
{
    return AllocateGfxDeviceObject(size, alignof(std::max_align_t));
}
template <class Base, class Mapper>
void DrawBufferGLES<Base, Mapper>::operator delete(void* memory)
{
    FreeGfxDeviceObject(memory);
}

DataBufferGLES::DataBufferGLES(BufferManagerGLES& manager, int size, int usage)
    : m_Manager(&manager), m_Size(size), m_Usage(usage), m_GLUsage(GLUsageOfDataBuffer(usage))
{
}

DataBufferGLES::~DataBufferGLES()
{
    // Without a current GlesApi there is nothing to delete the name through, so a buffer that
    // outlives the device goes away without a GL call.
    if (m_Name != 0)
        if (GlesApi* api = GetCurrentGlesApi())
            api->DeleteBuffer(m_Name);
}

// Makes the GL object on first use and respecifies the store of the same name later. The old
// contents are gone afterwards, and null data leaves the new ones undefined. m_Size follows the
// store, and Pool later uses it as the key.
void DataBufferGLES::AllocateStorage(int size, const void* data)
{
    GlesApi& api = DataBufferApi();
    if (m_Name != 0)
        api.BufferData(m_Name, size, data, m_GLUsage);
    else
        m_Name = api.CreateBuffer(0, size, data, m_GLUsage);
    m_Size = size;
    m_AllocatedFrame = m_Manager->GetFrame();
    m_Allocated = true;
}

// Grows but never shrinks. Growing goes through AllocateStorage and so loses the contents; a
// caller that needs them must copy them from another buffer afterwards.
void DataBufferGLES::EnsureStorage(int size)
{
    if (!m_Allocated || m_Size < size)
        AllocateStorage(size, nullptr);
}

void DataBufferGLES::Upload(int offset, int length, const void* data)
{
    if (!m_Allocated)
    {
        // A first upload that fills the whole buffer creates the store and its contents in one GL
        // call. Any other first upload needs the full store first, because BufferSubData cannot
        // create one.
        if (offset == 0 && length == m_Size)
        {
            AllocateStorage(length, data);
            m_WrittenFrame = m_Manager->GetFrame();
            return;
        }
        AllocateStorage(m_Size, nullptr);
    }
    // Null data still counts as a write for the frame stamp, but leaves the bytes as they are.
    if (data != nullptr)
        DataBufferApi().BufferSubData(m_Name, offset, length, data);
    m_WrittenFrame = m_Manager->GetFrame();
}

void* DataBufferGLES::Map(int offset, int length, GLbitfield access)
{
    if (!m_Allocated)
        AllocateStorage(m_Size, nullptr);
    void* pointer = DataBufferApi().MapBuffer(m_Name, offset, length, access);
    // Kept for Unmap, which gets no access flags of its own: a mapping that could only read must
    // not move the written frame.
    m_MappedForReadOnly = (access & GL_MAP_READ_BIT) != 0 && (access & GL_MAP_WRITE_BIT) == 0;
    return pointer;
}

void DataBufferGLES::FlushMappedRange(int offset, int length)
{
    // Explicit flushing belongs to ranged mapping and is skipped without it. The offset counts
    // from the start of the mapped range, not of the buffer.
    if (GetGraphicsCaps().gles.hasMapBufferRange)
        DataBufferApi().FlushMappedBufferRange(m_Name, offset, length);
}

void DataBufferGLES::Unmap()
{
    DataBufferApi().UnmapBuffer(m_Name);
    if (!m_MappedForReadOnly)
        m_WrittenFrame = m_Manager->GetFrame();
}

void DataBufferGLES::CopyFrom(const DataBufferGLES& source, int sourceOffset, int destinationOffset, int length)
{
    // The destination needs a store before GL can copy into it. The source must already have one,
    // since its name is used as it is.
    if (!m_Allocated)
        AllocateStorage(m_Size, nullptr);
    DataBufferApi().CopyBufferSubData(source.m_Name, m_Name, sourceOffset, destinationOffset, length);
    m_WrittenFrame = m_Manager->GetFrame();
}

void DataBufferGLES::MarkWritten() { m_WrittenFrame = m_Manager->GetFrame(); }
// The in-flight test looks at this stamp alone; uploads, maps and copies do not refresh it.
void DataBufferGLES::MarkUsed() { m_UsedFrame = m_Manager->GetFrame(); }
// The unsigned subtraction stays right when the frame counter wraps.
bool DataBufferGLES::IsInFlight() const { return m_Manager->GetFrame() - m_UsedFrame < kDataBufferFramesInFlight; }
void DataBufferGLES::Release() { m_Manager->ReleaseBuffer(this); }

BufferManagerGLES& BufferManagerGLES::Get()
{
    // Never destroyed: buffers may be released during static destruction of their users.
    static BufferManagerGLES* manager = new BufferManagerGLES();
    return *manager;
}

BufferManagerGLES::~BufferManagerGLES() { ReleaseAll(); }

DataBufferGLES* BufferManagerGLES::AcquireBuffer(int size, int usage)
{
    if (usage >= 0 && usage < DataBufferGLES::kUsageCount)
    {
        std::multimap<int, DataBufferGLES*>& pool = m_Pools[usage];
        // The smallest pooled buffer that fits, refused when it would waste half or more: a
        // request for 1000 bytes takes one of 1000 to 1999. A request for 0 bytes never matches
        // and gets a new buffer. A pooled buffer still has its old store and contents.
        const auto found = pool.lower_bound(size);
        // Twice the size as a 64-bit value: sizes near the top of int must not wrap.
        if (found != pool.end() && static_cast<int64_t>(found->first) < 2 * static_cast<int64_t>(size))
        {
            DataBufferGLES* buffer = found->second;
            pool.erase(found);
            return buffer;
        }
    }
    return new DataBufferGLES(*this, size, usage);
}

void BufferManagerGLES::Pool(DataBufferGLES* buffer)
{
    const int usage = buffer->GetUsage();
    if (usage < 0 || usage >= DataBufferGLES::kUsageCount)
    {
        // No pool takes it; nothing can hand it out again.
        delete buffer;
        return;
    }
    // The size is read now because the store may have grown while a user held the buffer. It
    // cannot change while pooled, so the key stays true.
    m_Pools[usage].emplace(buffer->GetSize(), buffer);
}

void BufferManagerGLES::ReleaseBuffer(DataBufferGLES* buffer)
{
    if (buffer == nullptr)
        return;
    // A buffer the GPU may still read must not reach a pool, where the next AcquireBuffer could
    // hand it out for overwriting.
    if (buffer->IsInFlight())
        m_Released.push_back(buffer);
    else
        Pool(buffer);
}

// Moves the clock first, so that buffers whose last in-flight frame has just ended join their
// pools in this same call.
void BufferManagerGLES::AdvanceFrame()
{
    ++m_Frame;
    for (size_t i = 0; i < m_Released.size();)
    {
        DataBufferGLES* buffer = m_Released[i];
        if (buffer->IsInFlight())
        {
            ++i;
            continue;
        }
        // Removes by moving the last entry into the gap. The index stays put because the moved
        // entry has not been checked yet.
        m_Released[i] = m_Released.back();
        m_Released.pop_back();
        Pool(buffer);
    }
    if (m_Frame % kDataBufferTrimInterval == 0)
        Trim();
}

void BufferManagerGLES::Trim()
{
    for (std::multimap<int, DataBufferGLES*>& pool : m_Pools)
        for (auto it = pool.begin(); it != pool.end();)
        {
            DataBufferGLES* buffer = it->second;
            const float idle = static_cast<float>(m_Frame - buffer->GetUsedFrame());
            const float weight = std::min(static_cast<float>(buffer->GetSize()) * (1.0f / 6000.0f), 50.0f);
            // Size stands in for idle frames, at one per 6000 bytes and at most 50. A 6000-byte
            // buffer goes after 58 idle frames, one of 300000 bytes or more after 9, each at the
            // next trim.
            if (idle + weight >= 59.0f)
            {
                it = pool.erase(it);
                delete buffer;
            }
            else
                ++it;
        }
}

void BufferManagerGLES::ReleaseAll()
{
    // Parked buffers are deleted without waiting for the GPU; GL itself keeps a deleted store
    // until the commands already issued are done with it.
    for (DataBufferGLES* buffer : m_Released)
        delete buffer;
    m_Released.clear();
    for (std::multimap<int, DataBufferGLES*>& pool : m_Pools)
    {
        for (auto& [size, buffer] : pool)
            delete buffer;
        pool.clear();
    }
}

size_t BufferManagerGLES::GetPooledCount(int usage) const
{
    return usage >= 0 && usage < DataBufferGLES::kUsageCount ? m_Pools[usage].size() : 0;
}

bool BufferManagerGLES::IsPooled(const DataBufferGLES* buffer) const
{
    // Compares pointers across all pools, so the cost grows with the number of pooled buffers.
    for (const std::multimap<int, DataBufferGLES*>& pool : m_Pools)
        for (const auto& [size, pooled] : pool)
            if (pooled == buffer)
                return true;
    return false;
}

int VertexBufferUsageMapperGLES::Map(int usageMode)
{
    switch (usageMode)
    {
        case 0: return 0;
        case 3: return 2;
        default: return 1;
    }
}

int IndexBufferUsageMapperGLES::Map(int usageMode) { return usageMode == 0 ? 3 : 4; }

template <class Base, class Mapper>
DrawBufferGLES<Base, Mapper>::~DrawBufferGLES()
{
    // Released rather than deleted, since the GPU may still be drawing from it.
    if (m_DataBuffer != nullptr)
        m_DataBuffer->Release();
}

// Leaves m_DataBuffer ready for a write of length bytes. It is replaced when too small or in
// flight and kept otherwise. With m_Size 1000, a preserving write that ends at byte 300 asks for
// 1000 bytes, a non-preserving one for 300.
template <class Base, class Mapper>
void DrawBufferGLES<Base, Mapper>::EnsureDataBuffer(uint64_t length, bool preserve)
{
    // A write that keeps the rest needs a buffer holding the whole contents, not just up to its end.
    const int needed = static_cast<int>(std::min<uint64_t>(preserve ? std::max(length, m_Size) : length, INT32_MAX));
    DataBufferGLES* previous = nullptr;
    if (m_DataBuffer != nullptr && m_DataBuffer->GetSize() < needed)
        previous = m_DataBuffer;
    else if (m_DataBuffer != nullptr && m_DataBuffer->IsInFlight())
    {
        // A partial write keeps the rest of the contents. Without buffer copies the only way to keep
        // them is to write into this buffer; the driver then waits for the GPU where it must.
        if (preserve && m_DataBuffer->IsAllocated() && !GetGraphicsCaps().gles.hasCopyBuffer)
            return;
        previous = m_DataBuffer;
    }
    else if (m_DataBuffer != nullptr)
    {
        // Usage 2 is written by the GPU, so its store must exist even if no upload ever creates
        // it.
        if (m_DataUsage == 2)
            m_DataBuffer->EnsureStorage(needed);
        return;
    }

    m_DataBuffer = BufferManagerGLES::Get().AcquireBuffer(needed, m_DataUsage);
    if (m_DataUsage == 2)
        m_DataBuffer->EnsureStorage(needed);
    if (previous != nullptr)
    {
        if (preserve && previous->IsAllocated() && GetGraphicsCaps().gles.hasCopyBuffer)
        {
            m_DataBuffer->EnsureStorage(needed);
            // The copy must come before the release below: once released, the old buffer may be
            // pooled and given to someone else. The smaller size bounds the copy because either
            // buffer may be the larger one.
            m_DataBuffer->CopyFrom(*previous, 0, 0, std::min(previous->GetSize(), m_DataBuffer->GetSize()));
        }
        previous->Release();
    }
}

template <class Base, class Mapper>
void DrawBufferGLES<Base, Mapper>::Update(int usageMode, int auxMode, uint64_t size, const void* data)
{
    m_AuxMode = auxMode;
    // GL usage and pool are fixed when a data buffer is made, so a new usage mode cannot keep the
    // old one. EnsureDataBuffer then acquires one of the new usage.
    if (usageMode != m_UsageMode)
    {
        m_UsageMode = usageMode;
        m_DataUsage = Mapper::Map(usageMode);
        if (m_DataBuffer != nullptr)
        {
            m_DataBuffer->Release();
            m_DataBuffer = nullptr;
        }
    }
    m_Size = size;
    this->SetUpdateInfo(usageMode, auxMode, size);
    EnsureDataBuffer(size, false);
    m_DataBuffer->Upload(0, static_cast<int>(std::min<uint64_t>(size, INT32_MAX)), data);
}

template <class Base, class Mapper>
void* DrawBufferGLES<Base, Mapper>::BeginWrite(uint64_t offset, uint64_t length)
{
    if (length == 0)
        length = m_Size;
    const bool whole = offset == 0 && length >= m_Size;
    // Decides which path EndWrite takes: flush and unmap the GL mapping, or upload the shadow.
    m_Mapped = GetGraphicsCaps().gles.hasMapBufferRange;
    if (m_Mapped)
    {
        EnsureDataBuffer(offset + length, !whole);
        // A whole write may drop the old store; a partial one must keep what lies outside it.
        const GLbitfield invalidate = whole ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_INVALIDATE_RANGE_BIT;
        void* pointer = m_DataBuffer->Map(static_cast<int>(offset), static_cast<int>(length),
                                          GL_MAP_WRITE_BIT | invalidate | GL_MAP_FLUSH_EXPLICIT_BIT);
        if (pointer == nullptr)
            m_Mapped = false; // EndWrite must not unmap what never mapped
        m_WriteOffset = offset;
        m_WriteLength = length;
        return pointer;
    }
    // The shadow covers the whole write even when it reaches past the last update's size.
    m_Shadow.resize(static_cast<size_t>(std::max<uint64_t>(m_Size, offset + length)));
    m_WriteOffset = offset;
    m_WriteLength = length;
    return m_Shadow.data() + offset;
}

template <class Base, class Mapper>
void DrawBufferGLES<Base, Mapper>::EndWrite(uint64_t length)
{
    if (m_Mapped)
    {
        // The mapping was made with explicit flush, so only the length reported here is sure to
        // reach GL. Offset 0 is the start of the mapped range, which already includes the write
        // offset.
        m_DataBuffer->FlushMappedRange(0, static_cast<int>(length));
        m_DataBuffer->Unmap();
        m_Mapped = false;
        return;
    }
    if (GetGraphicsCaps().gles.hasMapBufferRange)
        return; // the mapping failed: nothing was written
    // Also keeps the unsigned subtraction below from wrapping. With a shadow of 1000 bytes and an
    // offset of 900, a length of 200 is cut to 100.
    if (m_WriteOffset >= m_Shadow.size())
        return;
    length = std::min<uint64_t>(length, m_Shadow.size() - m_WriteOffset);
    const bool whole = m_WriteOffset == 0 && length >= m_Size;
    EnsureDataBuffer(m_WriteOffset + length, !whole);
    m_DataBuffer->Upload(static_cast<int>(m_WriteOffset), static_cast<int>(length), m_Shadow.data() + m_WriteOffset);
    // Swapping with an empty vector gives the memory back, which clear() would not. Other usage
    // modes keep the shadow for their next write.
    if (m_UsageMode == 0)
        std::vector<uint8_t>().swap(m_Shadow);
}

// The template bodies are in this file alone, so a further buffer type needs an instantiation here
// and its extern declaration in the header.
template class DrawBufferGLES<VertexBuffer, VertexBufferUsageMapperGLES>;
template class DrawBufferGLES<IndexBuffer, IndexBufferUsageMapperGLES>;
