// The GLES device's compute buffers, random-write targets and memory-barrier bookkeeping.
#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesTextureFormats.h"
#include "Runtime/GfxDevice/GLES/GlesTextureRecords.h"
#include "Runtime/GfxDevice/GLES/GlesTranslation.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// After an issue, every kind a draw can observe: all but command, pixel buffer, texture update and
// buffer update.
constexpr uint32_t kGlesDrawBarriers = 0x3C2F;
constexpr int kGlesComputeStage = 5;
// The barrier kinds here are indices into kGlesMemoryBarrier and m_BarrierStamps, not GL bits. The
// masks such as kGlesDrawBarriers hold the bits themselves, so the two must not be mixed.
constexpr int kGlesBarrierCommand = 5;
constexpr int kGlesBarrierBufferUpdate = 8;
constexpr int kGlesBarrierShaderStorage = 12;
// A flag bit from AllocateComputeBuffer. Binding a buffer that carries it also requests the
// command barrier, since an indirect call may take its arguments from it.
constexpr uint32_t kGlesComputeBufferIndirectArguments = 256;

bool GlesRandomWriteIndexValid(int index)
{
    // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295, which is
    // above any slot count.
    if (static_cast<unsigned>(index) < static_cast<unsigned>(GfxDeviceGLES::kRandomWriteSlotCount))
        return true;
    ReportMessage("Random write target index out of bounds", 0, "", __LINE__, kLogModeWarning, 0);
    return false;
}
} // namespace

void GfxDeviceGLES::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    // Compute support is tested first, so a device without it ignores the call and does not warn
    // about the index.
    if (!GetGraphicsCaps().hasComputeShaders || !GlesRandomWriteIndexValid(index))
        return;
    // BindRandomWriteTargets and ClearRandomWriteTargets walk slots 0 up to this mark, so a slot
    // set without raising it would be neither bound nor cleared.
    m_HighestRandomWriteSlot = std::max(m_HighestRandomWriteSlot, index);
    m_RandomWriteTextures[index] = texture;
    // A slot holds a texture or a buffer, not both. The bind loop looks at the texture first, so
    // the setters empty the other half to let the latest call win.
    m_RandomWriteBuffers[index] = 0;
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    if (!GetGraphicsCaps().hasComputeShaders || !GlesRandomWriteIndexValid(index))
        return;
    m_HighestRandomWriteSlot = std::max(m_HighestRandomWriteSlot, index);
    m_RandomWriteBuffers[index] = buffer;
    m_RandomWriteTextures[index] = TextureID();
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    if (!GetGraphicsCaps().hasComputeShaders)
        return;
    // Slots above the mark have not been set since the last clear, so they are already empty. With
    // the mark at -1 the loop does not run.
    for (int i = 0; i <= m_HighestRandomWriteSlot; ++i)
    {
        m_RandomWriteTextures[i] = TextureID();
        m_RandomWriteBuffers[i] = 0;
    }
    m_HighestRandomWriteSlot = -1;
}

// Issues one kind of barrier at once, for work that follows immediately, such as a map or a copy.
// A resource stamp says when the resource was last written and m_BarrierStamps says when that kind
// was last issued, so a barrier is needed only if the write is the newer one. With a barrier stamp
// of 7, a resource stamped 7 needs nothing and one stamped 8 does.
void GfxDeviceGLES::IssueBarrierIfNeeded(uint64_t resourceStamp, int kind)
{
    if (kind < 0 || kind >= kBarrierKindCount || m_BarrierStamps[kind] >= resourceStamp)
        return;
    if (m_Api.gl.MemoryBarrier != nullptr)
        m_Api.gl.MemoryBarrier(kGlesMemoryBarrier[kind]);
    // The barrier takes the current count and the counter then moves on, so a write stamped from
    // now on compares as newer than this barrier.
    m_BarrierStamps[kind] = m_BarrierCounter++;
    // This kind is now covered, so a request still waiting for it would only repeat the barrier at
    // the next draw or dispatch.
    m_PendingBarriers &= ~kGlesMemoryBarrier[kind];
}

// The deferred form of IssueBarrierIfNeeded: it makes the same stamp comparison but only records
// the bit. Several bindings can thus share one MemoryBarrier call, made by IssuePendingBarriers
// just before the GPU work.
void GfxDeviceGLES::AddPendingBarrier(uint64_t resourceStamp, int kind)
{
    if (kind >= 0 && kind < kBarrierKindCount && m_BarrierStamps[kind] < resourceStamp)
        m_PendingBarriers |= kGlesMemoryBarrier[kind];
}

void GfxDeviceGLES::IssuePendingBarriers()
{
    if (m_PendingBarriers == 0)
        return;
    // Bits outside the allowed mask are not lost. They stay in m_PendingBarriers until a later
    // call allows them or IssueBarrierIfNeeded issues them.
    const uint32_t issued = m_PendingBarriers & m_AllowedBarriers;
    if (issued != 0 && m_Api.gl.MemoryBarrier != nullptr)
        m_Api.gl.MemoryBarrier(issued);
    for (int kind = 0; kind < kBarrierKindCount; ++kind)
        if ((issued & kGlesMemoryBarrier[kind]) != 0)
        {
            // All kinds issued together get the same stamp, so the counter moves once after the
            // loop and not inside it.
            m_BarrierStamps[kind] = m_BarrierCounter;
            m_PendingBarriers &= ~kGlesMemoryBarrier[kind];
        }
    ++m_BarrierCounter;
    // A dispatch or an indirect draw sets its own mask beforehand; from here on the mask is the
    // one for ordinary draws again.
    m_AllowedBarriers = kGlesDrawBarriers;
}

// ---- Compute buffers ----

namespace
{
constexpr int kGlesUsageComputeData = 7;
constexpr int kGlesUsageComputeCounter = 8;
// Either bit asks for an atomic counter beside the data, so flags of 2, 4 or 6 all create one.
constexpr uint32_t kGlesComputeBufferCounterFlags = 2 | 4;

// Gives both buffers back with Release, the counterpart of AcquireBuffer, and clears the pointers
// so that a second call on the same record does nothing.
void GlesReleaseComputeRecord(GlesComputeBufferRecord& record)
{
    if (record.data != nullptr)
        record.data->Release();
    if (record.counter != nullptr)
        record.counter->Release();
    record.data = nullptr;
    record.counter = nullptr;
}
} // namespace

// The pointer refers to the record inside the map, so it must not be kept past a free or a new
// allocation of that handle. An unknown handle gives null.
const GlesComputeBufferRecord* GfxDeviceGLES::FindComputeBuffer(ComputeBufferID buffer) const
{
    const auto found = m_ComputeBuffers.find(buffer);
    return found != m_ComputeBuffers.end() ? &found->second : nullptr;
}

// Creates the storage behind a handle, filled with zeros, with a zeroed counter if the flags ask
// for one. All arguments are checked before anything is released, so a refused call leaves an
// earlier allocation of the same handle as it was.
void GfxDeviceGLES::AllocateComputeBuffer(ComputeBufferID buffer, int count, int stride, uint32_t flags)
{
    if (!GetGraphicsCaps().hasComputeShaders || buffer == 0 || count < 0 || stride < 0)
        return;
    // The product is taken in 64 bits because two valid ints can overflow one: 65536 elements of
    // 65536 bytes make 4294967296, which is refused as above 2147483647.
    const int64_t bytes = int64_t(count) * int64_t(stride);
    if (bytes > std::numeric_limits<int>::max())
        return;
    const int size = int(bytes);
    // A handle allocated again gives up what it held.
    if (auto found = m_ComputeBuffers.find(buffer); found != m_ComputeBuffers.end())
    {
        GlesReleaseComputeRecord(found->second);
        m_ComputeBuffers.erase(found);
    }
    BufferManagerGLES& manager = BufferManagerGLES::Get();
    GlesComputeBufferRecord record;
    record.data = manager.AcquireBuffer(size, kGlesUsageComputeData);
    record.data->EnsureStorage(size);
    // An empty buffer still gets a record and a data buffer, but there is nothing to map or fill.
    if (size > 0)
    {
        if (void* pointer = record.data->Map(0, size, GL_MAP_WRITE_BIT))
        {
            std::memset(pointer, 0, size_t(size));
            // The mapping has to end before the GPU uses the buffer. If mapping fails, the branch
            // below uploads a block of zeros, so the content is the same either way.
            record.data->Unmap();
        }
        else
        {
            const std::vector<uint8_t> zeros(size_t(size), 0);
            record.data->Upload(0, size, zeros.data());
        }
    }
    if ((flags & kGlesComputeBufferCounterFlags) != 0)
    {
        const uint32_t zero = 0;
        // The counter is a single 32-bit value in a buffer of its own, so it can be bound, reset
        // and copied apart from the data.
        record.counter = manager.AcquireBuffer(4, kGlesUsageComputeCounter);
        record.counter->AllocateStorage(4, &zero);
    }
    record.count = count;
    record.stride = stride;
    record.flags = flags;
    m_ComputeBuffers.emplace(buffer, record);
}

void GfxDeviceGLES::FreeComputeBuffer(ComputeBufferID buffer)
{
    if (!GetGraphicsCaps().hasComputeShaders)
        return;
    auto found = m_ComputeBuffers.find(buffer);
    if (found == m_ComputeBuffers.end())
        return;
    GlesReleaseComputeRecord(found->second);
    m_ComputeBuffers.erase(found);
}

// Releases every compute buffer and every compute constant buffer, then empties both maps, so
// handles issued earlier are no longer found.
void GfxDeviceGLES::ReleaseComputeBuffers()
{
    for (auto& entry : m_ComputeBuffers)
        GlesReleaseComputeRecord(entry.second);
    m_ComputeBuffers.clear();
    for (auto& entry : m_ComputeConstantBuffers)
        if (entry.second != nullptr)
            entry.second->Release();
    m_ComputeConstantBuffers.clear();
}

void GfxDeviceGLES::WriteComputeBufferData(ComputeBufferID buffer, const void* data, int size)
{
    if (!GetGraphicsCaps().hasComputeShaders || data == nullptr || size <= 0)
        return;
    auto found = m_ComputeBuffers.find(buffer);
    if (found == m_ComputeBuffers.end())
        return;
    GlesComputeBufferRecord& record = found->second;
    // A buffer the GPU may still read is not written under it: the write goes to a fresh one.
    if (record.data == nullptr || record.data->IsInFlight() || record.data->GetSize() < size)
    {
        if (record.data != nullptr)
            record.data->Release();
        // A replacement keeps at least the declared size, so a short write does not shrink the
        // buffer: 64 bytes into 100 elements of 16 gives a capacity of 1600. The product fits an
        // int because AllocateComputeBuffer refused larger ones.
        const int capacity = std::max(size, record.count * record.stride);
        record.data = BufferManagerGLES::Get().AcquireBuffer(capacity, kGlesUsageComputeData);
        record.data->EnsureStorage(capacity);
    }
    else
        IssueBarrierIfNeeded(record.stamp, kGlesBarrierBufferUpdate);
    record.data->Upload(0, size, data);
    // The upload counts as a write at the current count. That is newer than any barrier issued so
    // far, so the next use of the buffer asks for a fresh one.
    record.stamp = m_BarrierCounter;
    AddPendingBarrier(record.stamp, kGlesBarrierBufferUpdate);
}

void GfxDeviceGLES::ReadComputeBufferData(ComputeBufferID buffer, void* destination, int size)
{
    if (!GetGraphicsCaps().hasComputeShaders || destination == nullptr || size <= 0)
        return;
    const auto found = m_ComputeBuffers.find(buffer);
    if (found == m_ComputeBuffers.end() || found->second.data == nullptr)
        return;
    const GlesComputeBufferRecord& record = found->second;
    // The barrier cannot wait for the next draw here, because the map below reads the bytes
    // straight away and must see what shaders wrote.
    IssueBarrierIfNeeded(record.stamp, kGlesBarrierBufferUpdate);
    // Never past the end of the buffer's store.
    const int length = std::min(size, record.data->GetSize());
    // A request longer than the store is cut: asking for 256 bytes of a 100-byte buffer copies 100
    // and leaves the rest of the destination untouched. The caller is not told.
    if (length <= 0)
        return;
    const void* mapped = record.data->Map(0, length, GL_MAP_READ_BIT);
    if (mapped == nullptr)
        return;
    std::memcpy(destination, mapped, size_t(length));
    record.data->Unmap();
}

// Copies the source's counter value into the destination's data with a buffer-to-buffer copy, so
// the CPU does not read it back. A source allocated without a counter flag makes the call do
// nothing.
void GfxDeviceGLES::CopyComputeBufferCounter(ComputeBufferID source, ComputeBufferID destination, uint32_t offset)
{
    if (!GetGraphicsCaps().hasComputeShaders)
        return;
    const auto from = m_ComputeBuffers.find(source);
    const auto to = m_ComputeBuffers.find(destination);
    if (from == m_ComputeBuffers.end() || to == m_ComputeBuffers.end())
        return;
    // Both sides may have been written by shaders, so each is checked before the copy. If both are
    // stale, the first barrier may already cover the second, whose check then returns early.
    IssueBarrierIfNeeded(from->second.stamp, kGlesBarrierBufferUpdate);
    IssueBarrierIfNeeded(to->second.stamp, kGlesBarrierBufferUpdate);
    // In a 16-byte destination, offset 12 is the last that passes the check below. The sum is
    // taken in 64 bits, since an offset of 0xFFFFFFFE plus 4 would wrap to 2 in 32 bits and pass.
    DataBufferGLES* counter = from->second.counter;
    DataBufferGLES* data = to->second.data;
    // Four bytes that must land inside the destination.
    if (counter == nullptr || data == nullptr || uint64_t(offset) + 4 > uint64_t(data->GetSize()))
        return;
    data->CopyFrom(*counter, 0, int(offset), 4);
}

// Binds a compute buffer as shader storage, and its counter too if it has one and counterBinding
// is not negative. Barriers are only noted here; the dispatch or draw that follows issues them.
void GfxDeviceGLES::BindRandomWriteBuffer(ComputeBufferID buffer, int binding, int counterBinding, bool resetCounter, bool markUsed,
                                          bool markWritten)
{
    if (buffer == 0)
        return;
    const auto found = m_ComputeBuffers.find(buffer);
    if (found == m_ComputeBuffers.end() || found->second.data == nullptr)
        return;
    GlesComputeBufferRecord& record = found->second;
    m_Api.BindShaderStorageBuffer(binding, record.data->GetName());
    if (markUsed)
        record.data->MarkUsed();
    // This compares against the previous write, so it has to run before the stamp is moved below.
    // Otherwise the buffer would ask for a barrier against the write that is only about to happen.
    AddPendingBarrier(record.stamp, kGlesBarrierShaderStorage);
    if ((record.flags & kGlesComputeBufferIndirectArguments) != 0)
        AddPendingBarrier(record.stamp, kGlesBarrierCommand);
    if (markWritten)
    {
        // The write happens in the coming dispatch or draw, after the barriers issued for it. With
        // the counter at 10, those barriers get stamp 10 and this write gets 11, so they do not
        // pass as covering it and the next use asks again.
        record.stamp = m_BarrierCounter + 1;
        record.data->MarkWritten();
    }
    if (record.counter != nullptr && counterBinding >= 0)
    {
        // The reset writes the buffer's content before it is bound, so the shader starts counting
        // from zero. Without it the count carries on from the last run.
        if (resetCounter)
        {
            const uint32_t zero = 0;
            record.counter->Upload(0, 4, &zero);
        }
        m_Api.BindAtomicCounterBuffer(counterBinding, record.counter->GetName());
    }
}

// Applies the slots chosen by the two setters. Texture slots bind even without a program, while
// buffer slots are skipped until there is one. Counters of buffers bound here are reset, and the
// buffers are stamped as written.
void GfxDeviceGLES::BindRandomWriteTargets()
{
    if (!GetGraphicsCaps().hasComputeShaders)
        return;
    // A buffer slot takes its counter binding from the bound program, so buffers bind only under one.
    const GpuProgramParameters* parameters = m_BoundProgram != nullptr ? m_BoundParameters : nullptr;
    for (int slot = 0; slot <= m_HighestRandomWriteSlot; ++slot)
    {
        if (m_RandomWriteTextures[slot].IsValid())
        {
            BindRandomWriteTexture(m_RandomWriteTextures[slot], slot);
            continue;
        }
        if (m_RandomWriteBuffers[slot] == 0 || parameters == nullptr)
            continue;
        const auto& buffers = parameters->GetBuffers();
        // A slot beyond the program's buffer list gets -1, which binds the data and leaves the
        // counter alone.
        const int counterBinding = size_t(slot) < buffers.size() ? buffers[size_t(slot)].counterBinding : -1;
        BindRandomWriteBuffer(m_RandomWriteBuffers[slot], slot, counterBinding, true, false, true);
    }
}

// Binds a texture as a read-write image. It has to be a colour target of this device whose format
// allows random writes; otherwise nothing is bound and a warning is reported.
void GfxDeviceGLES::BindRandomWriteTexture(TextureID texture, int unit)
{
    if (!texture.IsValid())
        return;
    GlesTextureRecord* record = FindGlesTextureRecord(texture);
    if (record == nullptr)
        return;
    // The render format of the colour target this device made for the id: nothing else in the engine
    // leads from a texture id back to its render texture.
    const auto format = m_ColorTargetFormats.find(texture);
    // A texture that is not in the map gets -1 and falls into the same warning as an unsupported
    // format. The range check also protects the index into the capability table.
    const int renderFormat = format != m_ColorTargetFormats.end() ? format->second : -1;
    if (renderFormat < 0 || renderFormat >= kGraphicsCapsRenderTextureFormatCount || !GetGraphicsCaps().supportsRandomWriteFormat[renderFormat])
    {
        ReportMessage("Bad render texture format for random writes: Not supported as GL image unit format.", 0, "", __LINE__,
                      kLogModeWarning, 0);
        return;
    }
    AddPendingBarrier(record->writeStamp, kGlesBarrierKindImageAccess);
    // As with buffers, the stamp lies one past the counter, so barriers issued ahead of the coming
    // work do not count as covering the image write.
    record->writeStamp = m_BarrierCounter + 1;
    // Mip level 0 is bound as layered, so a shader can reach all layers of an array, cube or
    // volume texture.
    if (m_Api.gl.BindImageTexture != nullptr)
        m_Api.gl.BindImageTexture(GLuint(unit), record->name, 0, GL_TRUE, 0, GL_READ_WRITE, RenderTextureFormatToGLES(renderFormat));
}

// ---- Compute programs ----

ComputeProgramHandle* GfxDeviceGLES::BuildComputeProgram(const uint8_t* code, size_t size)
{
    if (!GetGraphicsCaps().hasComputeShaders || code == nullptr || size == 0)
        return nullptr;
    // The code arrives as bytes with a length and no promised terminator, so it is copied into a
    // string before being passed on as a C string.
    const std::string source(reinterpret_cast<const char*>(code), size);
    GLuint shader = m_Api.CreateShader(kGlesComputeStage, source.c_str());
    // A failed compile has reported its log and deleted the shader.
    if (!m_Api.CheckShader(shader))
        return nullptr;
    GLuint program = m_Api.CreateComputeProgram(shader);
    // The program keeps what it linked. Kept, the shader object would stay allocated in the driver
    // for as long as the context lives, one more for every kernel built.
    m_Api.DeleteShader(shader);
    if (!m_Api.CheckProgram(program))
    {
        ReportMessage("ERROR: Unable to link compute shader!", 0, "", __LINE__, kLogModeError, 0);
        // A program that failed to link is deleted here because no handle exists yet through which
        // the caller could release it.
        m_Api.DeleteProgram(program);
        return nullptr;
    }
    auto* handle = new ComputeProgramHandle;
    handle->program = program;
    return handle;
}

// Takes the address of the caller's pointer so that it can be set to null, which makes a second
// release harmless. The handle is the one allocated by BuildComputeProgram.
void GfxDeviceGLES::ReleaseComputeProgram(ComputeProgramHandle** program)
{
    if (program == nullptr || *program == nullptr)
        return;
    m_Api.DeleteProgram((*program)->program);
    delete *program;
    *program = nullptr;
}

// ---- Compute uniforms, constant buffers and dispatch ----

namespace
{
// Every setter takes the same arguments; the vector setters have no transpose to pass on.
using GlesUniformSetter = void (*)(GlesApi& api, GLuint program, GLint location, GLsizei count, GLboolean transpose, const void* values);

// Entry is a pointer to a member of the entry-point table, not a function address. The setter
// tables can therefore be constant, and the GL function is looked up in the given api at the time
// of the call.
template <auto Entry, typename T>
void GlesSetVectorUniform(GlesApi& api, GLuint program, GLint location, GLsizei count, GLboolean, const void* values)
{
    (api.gl.*Entry)(program, location, count, static_cast<const T*>(values));
}

// The matrix form passes the transpose flag on. Its values are always read as GLfloat, as GLES has
// no integer matrix uniforms.
template <auto Entry>
void GlesSetMatrixUniform(GlesApi& api, GLuint program, GLint location, GLsizei count, GLboolean transpose, const void* values)
{
    (api.gl.*Entry)(program, location, count, transpose, static_cast<const GLfloat*>(values));
}

// Float setters by [columns - 1][rows - 1]; matrices are named columns x rows, and a matrix of one
// row has none.
const GlesUniformSetter kGlesFloatUniformSetters[4][4] = {
    {&GlesSetVectorUniform<&GlesEntryPoints::ProgramUniform1fv, GLfloat>, &GlesSetVectorUniform<&GlesEntryPoints::ProgramUniform2fv, GLfloat>,
     &GlesSetVectorUniform<&GlesEntryPoints::ProgramUniform3fv, GLfloat>, &GlesSetVectorUniform<&GlesEntryPoints::ProgramUniform4fv, GLfloat>},
    {nullptr, &GlesSetMatrixUniform<&GlesEntryPoints::ProgramUniformMatrix2fv>, &GlesSetMatrixUniform<&GlesEntryPoints::ProgramUniformMatrix2x3fv>,
     &GlesSetMatrixUniform<&GlesEntryPoints::ProgramUniformMatrix2x4fv>},
    {nullptr, &GlesSetMatrixUniform<&GlesEntryPoints::ProgramUniformMatrix3x2fv>, &GlesSetMatrixUniform<&GlesEntryPoints::ProgramUniformMatrix3fv>,
     &GlesSetMatrixUniform<&GlesEntryPoints::ProgramUniformMatrix3x4fv>},
    {nullptr, &GlesSetMatrixUniform<&GlesEntryPoints::ProgramUniformMatrix4x2fv>, &GlesSetMatrixUniform<&GlesEntryPoints::ProgramUniformMatrix4x3fv>,
     &GlesSetMatrixUniform<&GlesEntryPoints::ProgramUniformMatrix4fv>},
};

// Integer uniforms are scalars or vectors, so these tables are indexed by rows alone.
const GlesUniformSetter kGlesSignedUniformSetters[4] = {
    &GlesSetVectorUniform<&GlesEntryPoints::ProgramUniform1iv, GLint>, &GlesSetVectorUniform<&GlesEntryPoints::ProgramUniform2iv, GLint>,
    &GlesSetVectorUniform<&GlesEntryPoints::ProgramUniform3iv, GLint>, &GlesSetVectorUniform<&GlesEntryPoints::ProgramUniform4iv, GLint>};

const GlesUniformSetter kGlesUnsignedUniformSetters[4] = {
    &GlesSetVectorUniform<&GlesEntryPoints::ProgramUniform1uiv, GLuint>, &GlesSetVectorUniform<&GlesEntryPoints::ProgramUniform2uiv, GLuint>,
    &GlesSetVectorUniform<&GlesEntryPoints::ProgramUniform3uiv, GLuint>, &GlesSetVectorUniform<&GlesEntryPoints::ProgramUniform4uiv, GLuint>};

// Chooses the GL call that fits a uniform's shape, or null if there is none. For floats, 1 column
// and 3 rows gives ProgramUniform3fv, and 4 columns and 4 rows gives ProgramUniformMatrix4fv,
// while 4 columns and 1 row gives null.
GlesUniformSetter GlesPickUniformSetter(const ComputeUniformDesc& uniform)
{
    // The sizes become table indices less one, so anything outside 1 to 4 would read past the
    // tables.
    if (uniform.rows < 1 || uniform.rows > 4 || uniform.columns < 1 || uniform.columns > 4)
        return nullptr;
    if (uniform.baseType == 0)
        return kGlesFloatUniformSetters[uniform.columns - 1][uniform.rows - 1];
    if (uniform.baseType == 1)
        return kGlesSignedUniformSetters[uniform.rows - 1];
    // Any base type other than 0 and 1 is set as unsigned.
    return kGlesUnsignedUniformSetters[uniform.rows - 1];
}

constexpr int kGlesUsageConstantBuffer = 6;
constexpr uint32_t kGlesDispatchBarriers = 0x382C;
// The draw mask with one more bit: 0x3C2F | 0x40 is 0x3C6F. An indirect draw also fetches its
// arguments from a buffer, so it has to wait for writes to that as well.
constexpr uint32_t kGlesIndirectDrawBarriers = 0x3C6F;
} // namespace

// Sets a uniform directly on the program object, so the program does not have to be bound. Surplus
// data gives a warning and is cut off, while too little data gives an error and sets nothing,
// since the setter would read past the end of it.
void GfxDeviceGLES::SetComputeUniform(ComputeProgramHandle* program, const ComputeUniformDesc& uniform, int byteSize, const void* data)
{
    const GlesUniformSetter setter = GlesPickUniformSetter(uniform);
    if (program == nullptr || data == nullptr || byteSize < 0 || setter == nullptr || uniform.arraySize < 1)
        return;
    // Elements are 4 bytes wide and a partial one is dropped. A four-component vector array of 2
    // expects 8: 48 bytes hold 12 and are cut to 8, while 28 bytes hold 7 and are refused.
    const int elements = byteSize / 4;
    const int64_t expected = int64_t(uniform.columns) * uniform.rows * uniform.arraySize;
    if (elements > expected)
        WarningString(FormatToString("ComputeShader: Trying to set uniform with %i elements whereas only %i were expected. The excess data "
                                     "is being discarded.",
                                     elements, int(expected)));
    else if (elements < expected)
    {
        ErrorString(FormatToString("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. Could not set uniform.",
                                   elements, int(expected)));
        return;
    }
    // The count is the array size, so the setter reads only the expected elements.
    setter(m_Api, program->program, uniform.location, uniform.arraySize, GL_FALSE, data);
}

// Uploads the constant buffers marked dirty and binds those that exist. It may release an entry of
// buffers and put another in its place, so the caller has to take the array back as the new owner
// of its contents.
void GfxDeviceGLES::BindComputeConstantBuffers(int count, DataBufferGLES** buffers, uint32_t dirtyMask, const uint8_t* data, const int* sizes,
                                               const int* offsets, const int* bindings)
{
    if (buffers == nullptr || bindings == nullptr)
        return;
    BufferManagerGLES& manager = BufferManagerGLES::Get();
    for (int i = 0; i < count; ++i)
    {
        if (bindings[i] < 0)
            continue;
        // A reference, so that a replacement acquired below lands in the caller's array.
        DataBufferGLES*& buffer = buffers[i];
        // The mask has 32 bits and a shift by 32 or more is undefined, so entries from 32 on are
        // never uploaded. They are still bound if they have a buffer.
        if (i < 32 && (dirtyMask & (1u << i)) != 0 && data != nullptr && sizes != nullptr && offsets != nullptr && sizes[i] > 0 &&
            offsets[i] >= 0)
        {
            // A buffer the GPU may still read is not written under it, nor one too small for the bytes.
            if (buffer == nullptr || buffer->IsInFlight() || buffer->GetSize() < sizes[i])
            {
                if (buffer != nullptr)
                    buffer->Release();
                buffer = manager.AcquireBuffer(sizes[i], kGlesUsageConstantBuffer);
            }
            buffer->Upload(0, sizes[i], data + offsets[i]);
        }
        // Clean buffers are bound too, since another kernel may have used the binding point in the
        // meantime.
        if (buffer != nullptr)
            m_Api.BindUniformBuffer(bindings[i], buffer->GetName());
    }
}

void GfxDeviceGLES::RunComputeProgram(ComputeProgramHandle* program, uint32_t x, uint32_t y, uint32_t z)
{
    if (program == nullptr)
        return;
    m_State.UseProgram(program->program, false, 0);
    // The mask must be set before the pending barriers are issued, and these must go out before
    // the dispatch, or the kernel could read data that earlier shader writes have not made
    // visible.
    m_AllowedBarriers = kGlesDispatchBarriers;
    IssuePendingBarriers();
    if (m_Api.gl.DispatchCompute != nullptr)
        m_Api.gl.DispatchCompute(x, y, z);
}

// Draws with arguments read from a compute buffer. An unknown handle or a missing GL entry point
// drops the draw without a message.
void GfxDeviceGLES::DrawWithoutVertexBuffersIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, uint32_t offset)
{
    const GlesComputeBufferRecord* record = buffer != 0 ? FindComputeBuffer(buffer) : nullptr;
    if (record == nullptr || record->data == nullptr || m_Api.gl.DrawArraysIndirect == nullptr)
        return;
    m_AllowedBarriers = kGlesIndirectDrawBarriers;
    CommitPendingState();
    m_Api.BindDrawIndirectBuffer(record->data->GetName());
    m_Api.DrawArraysIndirect(topology, offset);
}

// Constant buffers live in a map apart from the other compute buffers, so a handle from one is not
// found in the other.
DataBufferGLES* GfxDeviceGLES::FindComputeConstantBuffer(ComputeBufferID buffer) const
{
    const auto found = m_ComputeConstantBuffers.find(buffer);
    return found != m_ComputeConstantBuffers.end() ? found->second : nullptr;
}

void GfxDeviceGLES::AllocateComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* buffers)
{
    if (buffers == nullptr || count <= 0)
        return;
    const bool compute = GetGraphicsCaps().hasComputeShaders;
    for (int i = 0; i < count; ++i)
    {
        // The handle is zeroed first, so a caller sees 0 for an entry that could not be allocated,
        // whether for lack of compute support or for a size above 2147483647.
        buffers[i] = 0;
        if (!compute || sizes == nullptr || sizes[i] > uint32_t(std::numeric_limits<int>::max()))
            continue;
        buffers[i] = CreateComputeBufferID();
        m_ComputeConstantBuffers[buffers[i]] = BufferManagerGLES::Get().AcquireBuffer(int(sizes[i]), kGlesUsageConstantBuffer);
    }
}

void GfxDeviceGLES::FreeComputeConstantBuffers(int count, ComputeBufferID* buffers)
{
    if (buffers == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        const auto found = m_ComputeConstantBuffers.find(buffers[i]);
        // Cleared after the lookup, which still needs the old value, and also for unknown handles,
        // so the caller keeps no stale one.
        buffers[i] = 0;
        if (found == m_ComputeConstantBuffers.end())
            continue;
        if (found->second != nullptr)
            found->second->Release();
        m_ComputeConstantBuffers.erase(found);
    }
}

// Translates handles to buffers and lets BindComputeConstantBuffers upload and bind them, then
// stores the results back under the handles.
void GfxDeviceGLES::BindComputeResources(int constantBufferCount, const ComputeBufferID* buffers, uint32_t dirtyMask, const uint8_t* data,
                                         const int* sizes, const int* offsets, const int* bindPoints)
{
    if (buffers == nullptr || bindPoints == nullptr || constantBufferCount <= 0)
        return;
    // The limit matches the 32 bits of dirtyMask; entries beyond it are ignored.
    const int count = std::min(constantBufferCount, 32);
    std::vector<DataBufferGLES*> records(size_t(count), nullptr);
    // Entries start at -1, which the bind call skips, so an unknown handle is neither uploaded nor
    // bound. The write-back below uses the same test, so it adds no map entry for such a handle.
    std::vector<int> bindings(size_t(count), -1);
    for (int i = 0; i < count; ++i)
    {
        const auto found = m_ComputeConstantBuffers.find(buffers[i]);
        if (found == m_ComputeConstantBuffers.end())
            continue;
        records[size_t(i)] = found->second;
        bindings[size_t(i)] = bindPoints[i];
    }
    BindComputeConstantBuffers(count, records.data(), dirtyMask, data, sizes, offsets, bindings.data());
    // A buffer swapped for a pooled one stays the handle's.
    for (int i = 0; i < count; ++i)
        if (bindings[size_t(i)] >= 0)
            m_ComputeConstantBuffers[buffers[i]] = records[size_t(i)];
}

// Binds a kernel's sampled textures, its read buffers and its random-write targets, and notes the
// barriers they need. It has to run before RunComputeProgram, which issues them. A null array
// skips its group or falls back to defaults.
void GfxDeviceGLES::SetComputeTextures(const ComputeResourceBindings& resources)
{
    if (!GetGraphicsCaps().hasComputeShaders)
        return;
    for (int i = 0; i < resources.textureCount && resources.textures != nullptr; ++i)
    {
        const TextureID texture = resources.textures[i];
        if (!texture.IsValid())
            continue;
        const GlesTextureRecord* record = FindGlesTextureRecord(texture);
        if (record != nullptr)
            AddPendingBarrier(record->writeStamp, kGlesBarrierKindTextureFetch);
        // The value packs two 16-bit halves that go to BindTexture as separate arguments:
        // 0x00030002 is split into 2 and 3. Without an array the texture's position is used and
        // the upper half is 0.
        const uint32_t unit = resources.textureUnits != nullptr ? resources.textureUnits[i] : uint32_t(i);
        const int dimension = resources.textureDimensions != nullptr ? resources.textureDimensions[i] : 2;
        // A valid id without a record binds name 0, so the unit does not keep the texture of an
        // earlier kernel.
        m_State.BindTexture(record != nullptr ? record->name : 0, dimension, int(unit & 0xFFFF), int(unit >> 16));
    }
    // These are bound for reading: marked as used but not stamped as written, and their counters
    // keep their values.
    for (int i = 0; i < resources.bufferCount && resources.buffers != nullptr; ++i)
        BindRandomWriteBuffer(resources.buffers[i], resources.bufferBindings != nullptr ? resources.bufferBindings[i] : i,
                              resources.bufferCounterBindings != nullptr ? resources.bufferCounterBindings[i] : -1, false, true, false);
    for (int i = 0; i < resources.randomWriteCount && resources.randomWriteBindings != nullptr; ++i)
    {
        const uint32_t binding = resources.randomWriteBindings[i];
        // The top bit tells images from buffers and the rest is the binding, so 0x80000003 is
        // image unit 3 and 3 is buffer binding 3.
        if ((binding & 0x80000000u) != 0)
        {
            if (resources.randomWriteTextures != nullptr)
                BindRandomWriteTexture(resources.randomWriteTextures[i], int(binding & 0x7FFFFFFFu));
            continue;
        }
        if (resources.randomWriteBuffers != nullptr)
            BindRandomWriteBuffer(resources.randomWriteBuffers[i], int(binding),
                                  resources.randomWriteCounterBindings != nullptr ? resources.randomWriteCounterBindings[i] : -1, false, false,
                                  true);
    }
}

// ---- Linking a kernel's resources ----

namespace
{
// A three-component vector is reflected as 3 columns and becomes 3 rows by 1 column, the shape for
// which GlesPickUniformSetter finds a vector setter. Matrices keep their rows and columns.
ComputeUniformEntry GlesComputeUniformEntry(const GpuProgramParameters::ValueParameter& value)
{
    // Entries use the compute-uniform convention: a vector's components are its rows.
    ComputeUniformEntry entry;
    entry.nameId = value.nameId;
    entry.type = value.dataType;
    entry.offset = value.index;
    entry.arraySize = value.arraySize;
    entry.rows = value.isMatrix ? value.rowCount : value.columnCount;
    entry.columns = value.isMatrix ? value.columnCount : 1;
    return entry;
}

// Appends the entry, or on an update gives the kernel's entry of that name the new binding.
void GlesLinkBinding(std::vector<ComputeResourceBinding>& list, const ComputeResourceBinding& entry, bool updateOnly)
{
    // An update does not add names the kernel lacks. The first entry with the name is changed, and
    // its counter binding is kept if the new one is negative.
    if (updateOnly)
    {
        for (ComputeResourceBinding& existing : list)
            if (existing.nameId == entry.nameId)
            {
                existing.binding = entry.binding;
                if (entry.counterBinding >= 0)
                    existing.counterBinding = entry.counterBinding;
                return;
            }
        return;
    }
    list.push_back(entry);
}
} // namespace

// Reflects a linked program and records where its resources are bound. A full link rebuilds the
// kernel's lists, while an update keeps their entries and changes bindings by name. The layouts
// and globals belong to the caller and are not cleared in either case.
void GfxDeviceGLES::LinkComputeProgramResources(ComputeProgramHandle* program, ComputeKernelResources& kernel,
                                                std::vector<ComputeConstantBufferLayout>& layouts, std::vector<ComputeUniformEntry>& globals,
                                                bool updateOnly)
{
    if (program == nullptr || !GetGraphicsCaps().hasComputeShaders)
        return;
    if (!updateOnly)
    {
        kernel.constantBuffers.clear();
        kernel.textures.clear();
        kernel.buffers.clear();
        kernel.images.clear();
        kernel.imageDimensions.clear();
    }
    m_State.UseProgram(program->program, false, 0);
    GpuProgramParameters reflected;
    GlslDiscoverUniforms(m_Api, program->program, reflected, nullptr, true);

    // Every link, an update included, appends the program's loose uniforms; the list is the caller's.
    for (const GpuProgramParameters::ValueParameter& value : reflected.GetValues())
        globals.push_back(GlesComputeUniformEntry(value));
    for (const GpuProgramParameters::ConstantBufferInfo& block : reflected.GetConstantBuffers())
    {
        // Layouts can be shared between kernels, so a block is added only if no layout has both
        // its name and its size. The same name with another size gets a layout of its own.
        const bool known = std::any_of(layouts.begin(), layouts.end(), [&](const ComputeConstantBufferLayout& layout) {
            return layout.nameId == block.nameId && layout.size == block.size;
        });
        if (!known)
        {
            ComputeConstantBufferLayout layout;
            layout.nameId = block.nameId;
            layout.size = block.size;
            for (const GpuProgramParameters::ValueParameter& member : block.values)
                layout.members.push_back(GlesComputeUniformEntry(member));
            layouts.push_back(std::move(layout));
        }
        // The binding is recorded even if the layout was already known, since it belongs to this
        // kernel. Constant buffers have no counter, hence -1.
        GlesLinkBinding(kernel.constantBuffers, {block.nameId, block.bindIndex, -1}, updateOnly);
    }
    for (const GpuProgramParameters::BufferParameter& buffer : reflected.GetBuffers())
        if (buffer.nameId != -1)
            GlesLinkBinding(kernel.buffers, {buffer.nameId, buffer.index, buffer.counterBinding}, updateOnly);
    for (const GpuProgramParameters::TextureParameter& texture : reflected.GetTextures())
        GlesLinkBinding(kernel.textures, {texture.nameId, texture.index, -1}, updateOnly);
    const auto& images = reflected.GetImages();
    for (const auto& image : images)
    {
        GlesLinkBinding(kernel.images, {image.first, image.second, -1}, updateOnly);
        // Images and imageDimensions run in parallel, so an entry is added here exactly when
        // GlesLinkBinding appends an image.
        if (!updateOnly)
            kernel.imageDimensions.push_back(4);
    }
    if (updateOnly)
    {
        // Images the program no longer has leave the kernel, with their dimensions.
        for (size_t i = kernel.images.size(); i-- > 0;)
        {
            // The walk goes from the back, so erasing an entry moves only entries that have
            // already been checked.
            const int nameId = kernel.images[i].nameId;
            const bool still = std::any_of(images.begin(), images.end(), [&](const auto& image) { return image.first == nameId; });
            if (still)
                continue;
            kernel.images.erase(kernel.images.begin() + std::ptrdiff_t(i));
            // The dimension list may be shorter than the image list, so the index is checked
            // before the matching entry is erased.
            if (i < kernel.imageDimensions.size())
                kernel.imageDimensions.erase(kernel.imageDimensions.begin() + std::ptrdiff_t(i));
        }
    }
}
