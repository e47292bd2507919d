/*
 * Records rendering commands as bytes in one stream and replays them on the device. A recording
 * method packs its arguments into a fixed-size record, which AppendCommand puts behind the
 * command's code; draws may add property-block data after that. Execute decodes in the same order,
 * looks up instance IDs and names only then, skips draws whose objects are missing, and at the end
 * puts back the render targets if commands changed them. Temporary textures stay with the buffer
 * after Execute, until a release command or ReleaseTemporaries returns them. The event lists hold
 * counted references to buffers and run them by event index.
 */
#include "Runtime/Camera/RenderingCommandBuffer.h"

#include <cstring>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CommandBufferEventLists.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/MatrixScopes.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/DeviceWorldTransform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxPropertyBlock.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshDrawing.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

using Quarn::Material;

namespace
{
// The records as they lie in the stream, right after their code.
struct CmdBufDrawRendererRecord
{
    // Objects are stored as instance IDs, not pointers. Execute resolves them again on each run,
    // and an ID that yields no renderer or material skips the draw.
    int32_t renderer;
    int32_t material;
    int16_t submesh;
    int16_t pass;
};
struct CmdBufDrawMeshRecord
{
    float matrix[16];
    int32_t mesh;
    int32_t material;
    int16_t submesh;
    int16_t pass;
    // Numbers of property records and floats that follow this record in the stream. Both are 0
    // when there is no block, and then nothing follows.
    int32_t propertyCount;
    int32_t valueCount;
};
struct CmdBufDrawProceduralRecord
{
    float matrix[16];
    int32_t material;
    int32_t pass;
    int32_t topology;
    int32_t vertexCount;
    int32_t instanceCount;
    int32_t propertyCount;
    int32_t valueCount;
};
struct CmdBufDrawProceduralIndirectRecord
{
    float matrix[16];
    int32_t material;
    int32_t pass;
    int32_t topology;
    // Puts argumentBuffer at offset 80, a multiple of 8: the matrix takes 64 bytes, the three
    // fields above take 12 and this one 4. The closing padding brings 100 bytes to 104.
    int32_t padding0;
    uint64_t argumentBuffer;
    int32_t argumentOffset;
    int32_t propertyCount;
    int32_t valueCount;
    int32_t padding1;
};
struct CmdBufSetRenderTargetBuffersRecord
{
    int32_t colorCount;
    int32_t colorIDs[8];
    int32_t colorTypes[8];
    int32_t colorNames[8];
    RenderTargetRef depth;
};
struct CmdBufBlitRecord
{
    RenderTargetRef source;
    RenderTargetRef destination;
    int32_t material;
    int16_t pass;
    int16_t padding;
};
struct CmdBufClearRecord
{
    float color[4];
    uint32_t flags;
    float depth;
    uint32_t stencil;
};
struct CmdBufGetTemporaryRecord
{
    int32_t nameID;
    int32_t width;
    int32_t height;
    int32_t format;
    int32_t depthFormat;
    int32_t filterMode;
    int32_t readWrite;
    int32_t antiAliasing;
};
struct CmdBufGlobalFloatRecord
{
    int32_t nameID;
    float value;
};
struct CmdBufGlobalVectorRecord
{
    int32_t nameID;
    float value[4];
};
struct CmdBufGlobalMatrixRecord
{
    int32_t nameID;
    float value[16];
};
struct CmdBufGlobalTextureRecord
{
    int32_t nameID;
    RenderTargetRef texture;
};
// Execute steps through the stream by the size table below but reads through these structs, so
// both must state the same numbers. A field added to a struct without a change to its table entry
// would shift the reading of the commands after it.
static_assert(sizeof(CmdBufDrawRendererRecord) == 12);
static_assert(sizeof(CmdBufDrawMeshRecord) == 84);
static_assert(sizeof(CmdBufDrawProceduralRecord) == 92);
static_assert(sizeof(CmdBufDrawProceduralIndirectRecord) == 104);
static_assert(sizeof(CmdBufSetRenderTargetBuffersRecord) == 112);
static_assert(sizeof(CmdBufBlitRecord) == 32);
static_assert(sizeof(CmdBufClearRecord) == 28);
static_assert(sizeof(CmdBufGetTemporaryRecord) == 32);
static_assert(sizeof(CmdBufGlobalFloatRecord) == 8);
static_assert(sizeof(CmdBufGlobalVectorRecord) == 20);
static_assert(sizeof(CmdBufGlobalMatrixRecord) == 68);
static_assert(sizeof(CmdBufGlobalTextureRecord) == 16);

// Record size and alignment by code.
constexpr size_t kCmdBufRecordSizes[kRenderCommandCount] = {12, 84, 92, 104, 12, 112, 32, 28, 32, 4, 8, 20, 68, 16};
// Built-in target types run from 1 to this value; ResolveRenderTarget takes other values to mean
// that no built-in type is given.
constexpr int32_t kCmdBufLastBuiltinType = 14;
constexpr int kCmdBufMaxColorTargets = 8;

// Rounds up to a multiple of alignment, which must be a power of two for the mask to work:
// position 4 with alignment 8 gives (4 + 7) & ~7 = 8, and 8 stays 8.
size_t CmdBufAlign(size_t position, size_t alignment) { return (position + alignment - 1) & ~(alignment - 1); }
// Must agree with the alignment each recording method passes to AppendCommand, or Execute would
// read from the padding. Only the indirect record holds a 64-bit field, hence its 8.
size_t CmdBufRecordAlignment(int32_t code) { return code == kRenderCommandDrawProceduralIndirect ? 8 : 4; }

// Copies the bytes out instead of casting the pointer, since an address in the byte stream need
// not suit T. T has to be trivially copyable.
template <typename T>
T CmdBufRead(const uint8_t* data)
{
    T value;
    std::memcpy(&value, data, sizeof(T));
    return value;
}

// Indexed by the command number that Execute passes on, from 0 for DrawRenderer to 3 for
// DrawProceduralIndirect. Each text takes one integer, the pass.
const char* const kCmdBufInvalidPassTexts[4] = {
    "RenderingCommandBuffer: invalid pass index %i in DrawRenderer",
    "RenderingCommandBuffer: invalid pass index %i in DrawMesh",
    "RenderingCommandBuffer: invalid pass index %i in DrawProcedural",
    "RenderingCommandBuffer: invalid pass index %i in DrawProceduralIndirect",
};

// The passes a draw runs: [first, last). Empty, with the error, for a pass out of range.
bool CmdBufSelectPasses(Material& material, int pass, int command, int& first, int& last)
{
    const int passCount = material.GetPassCount();
    if (pass == -1)
    {
        // With three passes, -1 gives [0, 3), pass 1 gives [1, 2) and pass 3 is refused. For a
        // material without passes, -1 gives the empty range [0, 0), which still counts as success.
        first = 0;
        last = passCount;
        return true;
    }
    if (pass < 0 || pass >= passCount)
    {
        ReportMessageOnce(FormatToString(kCmdBufInvalidPassTexts[command], pass), kLogModeError, 0);
        return false;
    }
    first = pass;
    last = pass + 1;
    return true;
}

int CmdBufSubShader(Material& material)
{
    const Shader* shader = material.GetShader();
    // A material without a shader yields index 0; DrawRenderer turns such a material away before
    // it comes here.
    return shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
}

Matrix4x4f CmdBufMatrix(const float data[16]) { return Matrix4x4f(data); }

// The texture an instance ID names (null for none or another class).
Texture* CmdBufTexture(int32_t instanceID) { return instanceID != 0 ? dynamic_cast<Texture*>(ResolvePPtr(instanceID)) : nullptr; }
RenderTexture* CmdBufRenderTexture(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<RenderTexture*>(ResolvePPtr(instanceID)) : nullptr;
}

// Draws a property-block command's passes: the block applied before each draw.
template <typename DrawFunction>
void CmdBufDrawPasses(Material& material, int pass, int command, const MaterialPropertyBlock& block, GlobalShaderState& state,
                      DrawFunction draw)
{
    int first = 0;
    int last = 0;
    if (!CmdBufSelectPasses(material, pass, command, first, last))
        return;
    const int subShader = CmdBufSubShader(material);
    for (int i = first; i < last; ++i)
    {
        // Each pass is set up and then given the block again, so that the block is applied for
        // every draw and not just the first. A null result skips this pass alone; the remaining
        // ones still run.
        const ChannelAssigns* channels = material.SetPass(i, state, subShader);
        if (channels == nullptr)
            continue;
        GetGfxDevice().ApplyPropertyBlock(static_cast<GfxPropertyBlockView>(block));
        draw(*channels);
    }
}
} // namespace

RenderingCommandBuffer* RenderingCommandBuffer::Create(const char* name) { return new RenderingCommandBuffer(name); }

RenderingCommandBuffer::RenderingCommandBuffer(const char* name) : m_Name(name != nullptr ? name : "") {}

RenderingCommandBuffer::~RenderingCommandBuffer() = default;

void RenderingCommandBuffer::Release()
{
    // fetch_sub returns the count before the decrement, so 1 marks the last reference.
    // Acquire-release order makes the other holders' earlier writes visible to the thread that
    // deletes. The caller must not touch the buffer after giving up its reference.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

// Writes the code, then the record, each at its own alignment. In an empty stream DrawRenderer
// puts its code at 0 and its record at 4, ending at 16; DrawProceduralIndirect leaves bytes 4 to 7
// as padding and puts its record at 8, ending at 112.
void RenderingCommandBuffer::AppendCommand(RenderCommandType code, const void* record, size_t size, size_t alignment)
{
    const auto append = [this](const void* data, size_t bytes, size_t align) {
        const size_t at = CmdBufAlign(m_Stream.size(), align);
        // The resize zero-fills, so padding bytes hold a fixed value. It can move the storage,
        // which is why data() is read again after it.
        m_Stream.resize_initialized(at + bytes, 0);
        std::memcpy(m_Stream.data() + at, data, bytes);
    };
    const int32_t value = code;
    append(&value, sizeof(value), 4);
    append(record, size, alignment);
}

// Must come directly after the AppendCommand of its draw, since the reader looks for the block
// right behind the record. The bytes are copied, so the caller may change or destroy the block
// afterwards. A null or partly empty block writes nothing.
void RenderingCommandBuffer::AppendBlock(const MaterialPropertyBlock* block)
{
    if (block == nullptr || block->GetProperties().empty() || block->GetValues().empty())
        return;
    const size_t at = CmdBufAlign(m_Stream.size(), 4);
    const size_t propertyBytes = block->GetProperties().size() * sizeof(GfxPropertyRecord);
    const size_t valueBytes = block->GetValues().size() * sizeof(float);
    m_Stream.resize_initialized(at + propertyBytes + valueBytes, 0);
    std::memcpy(m_Stream.data() + at, block->GetProperties().data(), propertyBytes);
    std::memcpy(m_Stream.data() + at + propertyBytes, block->GetValues().data(), valueBytes);
}

namespace
{
// Uses the same test as AppendBlock: a record that announced counts for a block that was not
// written would make the reader take the next command's bytes as properties.
void CmdBufBlockCounts(const MaterialPropertyBlock* block, int32_t& properties, int32_t& values)
{
    const bool filled = block != nullptr && !block->GetProperties().empty() && !block->GetValues().empty();
    properties = filled ? int32_t(block->GetProperties().size()) : 0;
    values = filled ? int32_t(block->GetValues().size()) : 0;
}
} // namespace

void RenderingCommandBuffer::DrawRenderer(int32_t rendererID, int32_t materialID, int submesh, int pass)
{
    // Submesh and pass are narrowed to 16 bits and have to fit; -1, the request for all passes,
    // survives this.
    const CmdBufDrawRendererRecord record{rendererID, materialID, int16_t(submesh), int16_t(pass)};
    AppendCommand(kRenderCommandDrawRenderer, &record, sizeof(record), 4);
}

void RenderingCommandBuffer::DrawMesh(const Matrix4x4f& matrix, int32_t meshID, int32_t materialID, int submesh, int pass,
                                      const MaterialPropertyBlock* block)
{
    CmdBufDrawMeshRecord record{};
    std::memcpy(record.matrix, matrix.GetPtr(), sizeof(record.matrix));
    record.mesh = meshID;
    record.material = materialID;
    record.submesh = int16_t(submesh);
    record.pass = int16_t(pass);
    CmdBufBlockCounts(block, record.propertyCount, record.valueCount);
    AppendCommand(kRenderCommandDrawMesh, &record, sizeof(record), 4);
    AppendBlock(block);
}

void RenderingCommandBuffer::DrawProcedural(const Matrix4x4f& matrix, int32_t materialID, int pass, int topology, int vertexCount,
                                            int instanceCount, const MaterialPropertyBlock* block)
{
    CmdBufDrawProceduralRecord record{};
    std::memcpy(record.matrix, matrix.GetPtr(), sizeof(record.matrix));
    record.material = materialID;
    record.pass = pass;
    record.topology = topology;
    record.vertexCount = vertexCount;
    record.instanceCount = instanceCount;
    CmdBufBlockCounts(block, record.propertyCount, record.valueCount);
    AppendCommand(kRenderCommandDrawProcedural, &record, sizeof(record), 4);
    AppendBlock(block);
}

void RenderingCommandBuffer::DrawProceduralIndirect(const Matrix4x4f& matrix, int32_t materialID, int pass, int topology,
                                                    uint64_t argumentBuffer, int32_t argumentOffset, const MaterialPropertyBlock* block)
{
    CmdBufDrawProceduralIndirectRecord record{};
    std::memcpy(record.matrix, matrix.GetPtr(), sizeof(record.matrix));
    record.material = materialID;
    record.pass = pass;
    record.topology = topology;
    record.argumentBuffer = argumentBuffer;
    record.argumentOffset = argumentOffset;
    CmdBufBlockCounts(block, record.propertyCount, record.valueCount);
    AppendCommand(kRenderCommandDrawProceduralIndirect, &record, sizeof(record), 8);
    AppendBlock(block);
}

void RenderingCommandBuffer::SetRenderTarget(const RenderTargetRef& target)
{
    AppendCommand(kRenderCommandSetRenderTarget, &target, sizeof(target), 4);
}

void RenderingCommandBuffer::SetRenderTargetBuffers(int colorCount, const RenderTargetRef* colors, const RenderTargetRef& depth)
{
    CmdBufSetRenderTargetBuffersRecord record{};
    record.colorCount = colorCount;
    // At most eight references are copied, while the count is kept as given. A call with 9
    // therefore records eight references and a count of 9, and Execute ignores that command as a
    // whole.
    for (int i = 0; i < colorCount && i < kCmdBufMaxColorTargets; ++i)
    {
        record.colorIDs[i] = colors[i].instanceID;
        record.colorTypes[i] = colors[i].builtinType;
        record.colorNames[i] = colors[i].nameID;
    }
    record.depth = depth;
    AppendCommand(kRenderCommandSetRenderTargetBuffers, &record, sizeof(record), 4);
}

void RenderingCommandBuffer::Blit(const RenderTargetRef& source, const RenderTargetRef& destination, int32_t materialID, int pass)
{
    const CmdBufBlitRecord record{source, destination, materialID, int16_t(pass), 0};
    AppendCommand(kRenderCommandBlit, &record, sizeof(record), 4);
}

void RenderingCommandBuffer::ClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    const CmdBufClearRecord record{{color.r, color.g, color.b, color.a}, clearFlags, depth, stencil};
    AppendCommand(kRenderCommandClearRenderTarget, &record, sizeof(record), 4);
}

void RenderingCommandBuffer::GetTemporaryRenderTexture(int32_t nameID, int width, int height, int format, int depthFormat, int filterMode,
                                                       int readWrite, int antiAliasing)
{
    const CmdBufGetTemporaryRecord record{nameID, width, height, format, depthFormat, filterMode, readWrite, antiAliasing};
    AppendCommand(kRenderCommandGetTemporaryRenderTexture, &record, sizeof(record), 4);
}

void RenderingCommandBuffer::ReleaseTemporaryRenderTexture(int32_t nameID)
{
    AppendCommand(kRenderCommandReleaseTemporaryRenderTexture, &nameID, sizeof(nameID), 4);
}

void RenderingCommandBuffer::SetGlobalFloat(int32_t nameID, float value)
{
    const CmdBufGlobalFloatRecord record{nameID, value};
    AppendCommand(kRenderCommandSetGlobalFloat, &record, sizeof(record), 4);
}

void RenderingCommandBuffer::SetGlobalVector(int32_t nameID, const Vector4f& value)
{
    const CmdBufGlobalVectorRecord record{nameID, {value.x, value.y, value.z, value.w}};
    AppendCommand(kRenderCommandSetGlobalVector, &record, sizeof(record), 4);
}

void RenderingCommandBuffer::SetGlobalMatrix(int32_t nameID, const Matrix4x4f& value)
{
    CmdBufGlobalMatrixRecord record{};
    record.nameID = nameID;
    std::memcpy(record.value, value.GetPtr(), sizeof(record.value));
    AppendCommand(kRenderCommandSetGlobalMatrix, &record, sizeof(record), 4);
}

void RenderingCommandBuffer::SetGlobalTexture(int32_t nameID, const RenderTargetRef& texture)
{
    const CmdBufGlobalTextureRecord record{nameID, texture};
    AppendCommand(kRenderCommandSetGlobalTexture, &record, sizeof(record), 4);
}

// Finds and checks the block behind a draw record. No block is a success with null pointers and an
// unmoved position; false means the data does not fit, and position is again unmoved. The pointers
// handed out lead into the stream and last only until it changes.
bool RenderingCommandBuffer::TakePropertyBlockData(int32_t propertyCount, int32_t valueCount, const dynamic_array<uint8_t>& stream,
                                                   size_t& position, const void*& properties, const float*& values)
{
    properties = nullptr;
    values = nullptr;
    if (propertyCount == 0 || valueCount == 0)
        return true;
    if (propertyCount < 0 || valueCount < 0)
        return false;
    const size_t start = CmdBufAlign(position, 4);
    const size_t propertyBytes = size_t(propertyCount) * sizeof(GfxPropertyRecord);
    const size_t valueBytes = size_t(valueCount) * sizeof(float);
    // The tests run left to right, so no subtraction goes below zero and wraps. With 200 bytes and
    // a start of 100, 60 bytes of records leave 40 for values, which is ten floats.
    if (start > stream.size() || propertyBytes > stream.size() - start || valueBytes > stream.size() - start - propertyBytes)
        return false;
    // Every record must stay inside the values it indexes.
    const uint8_t* data = stream.data() + start;
    for (int32_t i = 0; i < propertyCount; ++i)
    {
        const auto record = CmdBufRead<GfxPropertyRecord>(data + size_t(i) * sizeof(GfxPropertyRecord));
        if (record.offset < 0 || record.count < 0)
            return false;
        // Worked out in 64 bits. One 4 by 4 matrix at offset 4 needs 16 floats, so the block must
        // hold at least 20 values.
        const uint64_t floats = uint64_t(record.rows) * uint64_t(record.columns) * uint64_t(record.count);
        if (uint64_t(record.offset) + floats > uint64_t(valueCount))
            return false;
    }
    properties = data;
    values = reinterpret_cast<const float*>(data + propertyBytes);
    position = start + propertyBytes + valueBytes;
    return true;
}

// Turns a target reference into a texture, trying the built-in type first and then the temporary
// name. On entry texture holds what the caller found by instance ID, and it is kept only when
// neither applies. True can come with a null texture; false means a warning was raised and the
// caller has to drop the command.
bool RenderingCommandBuffer::ResolveRenderTarget(int32_t builtinType, int32_t nameID, const char* commandText, Texture*& texture) const
{
    if (builtinType >= 1 && builtinType <= kCmdBufLastBuiltinType)
    {
        const CameraRegistry* registry = GetCameraRegistryPtr();
        const Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
        texture = nullptr;
        if (camera != nullptr)
        {
            // Types 1 and 2 may be null, even without a camera, and still return true below; a
            // type from 3 to 14 has to yield a texture.
            if (builtinType == 1)
                texture = RenderTexture::GetActive();
            else if (builtinType == 2)
                texture = camera->GetCurrentTargetTexture();
            else
                texture = camera->GetCommandBufferTarget(builtinType);
        }
        if (texture != nullptr || builtinType == 1 || builtinType == 2)
            return true;
        ReportMessageOnce(FormatToString("CommandBuffer: built-in render texture type %i not found while executing %s (%s)", builtinType,
                                         m_Name.c_str(), commandText),
                          kLogModeWarning, 0);
        return false;
    }
    if (nameID == -1)
        return true;
    texture = nullptr;
    for (const TemporaryTextureEntry& entry : m_Temporaries)
    {
        // The first entry with the name decides, and one whose pool request gave no texture is
        // reported as not found.
        if (entry.nameID == nameID)
        {
            texture = entry.texture;
            break;
        }
    }
    if (texture != nullptr)
        return true;
    const char* propertyName = GetPropertyName(nameID);
    ReportMessageOnce(FormatToString("CommandBuffer: temporary render texture %s not found while executing %s (%s)",
                                     propertyName != nullptr ? propertyName : "", m_Name.c_str(), commandText),
                      kLogModeWarning, 0);
    return false;
}

// Returns what release commands left behind. Entries without a texture are only dropped, and
// without a pool the list is just cleared.
void RenderingCommandBuffer::ReleaseTemporaries()
{
    if (m_Temporaries.empty())
        return;
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    if (pool != nullptr)
        for (const TemporaryTextureEntry& entry : m_Temporaries)
            if (entry.texture != nullptr)
                pool->ReleaseTemporary(entry.texture);
    m_Temporaries.clear();
}

// Replays the whole stream. A broken code or record ends the run with an error, since the next
// command's position depends on this one, while a missing object affects just its own command. The
// stream is not consumed, so a buffer can run repeatedly, but the temporaries it made stay listed
// until released.
void RenderingCommandBuffer::Execute(GlobalShaderState& state)
{
    if (m_Stream.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    GfxMatrixScope matrices(device);

    RenderTexture* savedActive = RenderTexture::GetActive();
    int savedColorCount = device.GetActiveColorTargetCount();
    // Kept within 1 to 8: the arrays hold eight entries, and slot 0 is saved even when the device
    // reports no target.
    if (savedColorCount > kCmdBufMaxColorTargets)
        savedColorCount = kCmdBufMaxColorTargets;
    if (savedColorCount < 1)
        savedColorCount = 1;
    RenderSurfaceBase* savedColors[kCmdBufMaxColorTargets] = {};
    for (int i = 0; i < savedColorCount; ++i)
        savedColors[i] = device.GetCurrentColorTarget(i);
    RenderSurfaceBase* savedDepth = device.GetCurrentDepthTarget();
    const int savedFace = device.GetActiveCubeFace();

    // Saved rather than assumed false, so that an execution inside another one leaves the flag set
    // for the outer one.
    const bool savedInside = state.insideCommandBufferExecution;
    state.insideCommandBufferExecution = true;
    bool targetsChanged = false;
    int32_t previous = kRenderCommandSetGlobalMatrix + 2; // 14: nothing ran yet

    const size_t size = m_Stream.size();
    const uint8_t* data = m_Stream.data();
    size_t position = 0;
    while (position < size)
    {
        position = CmdBufAlign(position, 4);
        int32_t code = -1;
        // A stream that ends inside a code leaves code at -1, and the check below reports that.
        bool intact = position + sizeof(int32_t) <= size;
        if (intact)
        {
            code = CmdBufRead<int32_t>(data + position);
            position += sizeof(int32_t);
        }
        size_t recordAt = 0;
        if (intact && code >= 0 && code < kRenderCommandCount)
        {
            recordAt = CmdBufAlign(position, CmdBufRecordAlignment(code));
            intact = recordAt <= size && kCmdBufRecordSizes[code] <= size - recordAt;
        }
        if (!intact || code < 0 || code >= kRenderCommandCount)
        {
            ReportMessageOnce(
                FormatToString("Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s", code, previous, m_Name.c_str()),
                kLogModeError, 0);
            break;
        }
        const uint8_t* record = data + recordAt;
        position = recordAt + kCmdBufRecordSizes[code];

        // The draws with a trailing property block take it here; a block that does not fit ends the run.
        const void* blockProperties = nullptr;
        const float* blockValues = nullptr;
        int32_t propertyCount = 0;
        int32_t valueCount = 0;
        // Block data is stepped over here, before any object is looked up, so a draw skipped for a
        // missing material still leaves position at the next command. The range test relies on the
        // three codes being consecutive.
        if (code >= kRenderCommandDrawMesh && code <= kRenderCommandDrawProceduralIndirect)
        {
            if (code == kRenderCommandDrawMesh)
            {
                const auto r = CmdBufRead<CmdBufDrawMeshRecord>(record);
                propertyCount = r.propertyCount;
                valueCount = r.valueCount;
            }
            else if (code == kRenderCommandDrawProcedural)
            {
                const auto r = CmdBufRead<CmdBufDrawProceduralRecord>(record);
                propertyCount = r.propertyCount;
                valueCount = r.valueCount;
            }
            else
            {
                const auto r = CmdBufRead<CmdBufDrawProceduralIndirectRecord>(record);
                propertyCount = r.propertyCount;
                valueCount = r.valueCount;
            }
            if (!TakePropertyBlockData(propertyCount, valueCount, m_Stream, position, blockProperties, blockValues))
            {
                ReportMessageOnce(FormatToString("Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s", code, previous,
                                                 m_Name.c_str()),
                                  kLogModeError, 0);
                break;
            }
        }
        // Called only once the draw's objects are found; a draw recorded without a block gets an
        // empty one.
        const auto makeBlock = [&]() {
            if (blockProperties == nullptr)
                return MaterialPropertyBlock();
            return MaterialPropertyBlock(static_cast<const MaterialPropertyBlock::Property*>(blockProperties), size_t(propertyCount),
                                         blockValues, size_t(valueCount));
        };

        // From here a break at case level leaves only the switch: the command is dropped and the
        // loop goes on. The breaks above end the run.
        switch (code)
        {
        case kRenderCommandDrawRenderer:
        {
            const auto r = CmdBufRead<CmdBufDrawRendererRecord>(record);
            auto* material = dynamic_cast<Material*>(ResolvePPtr(r.material));
            // Renderer components are objects and base renderers at once.
            auto* renderer = dynamic_cast<BaseRenderer*>(ResolvePPtr(r.renderer));
            if (material == nullptr || renderer == nullptr || material->GetShader() == nullptr)
                break;
            // Refreshed first, so the draw uses the renderer's place at execution rather than at
            // recording.
            renderer->RefreshTransformInfo();
            const RendererTransformInfo& info = renderer->GetTransformInfo();
            SetDeviceWorldTransform(info.worldMatrix, info.transformType);
            int first = 0;
            int last = 0;
            if (!CmdBufSelectPasses(*material, r.pass, 0, first, last))
                break;
            const int subShader = CmdBufSubShader(*material);
            for (int i = first; i < last; ++i)
            {
                const ChannelAssigns* channels = material->SetPass(i, state, subShader);
                if (channels != nullptr)
                    renderer->Render(renderer->GetSubsetIndex(r.submesh), *channels);
            }
            break;
        }
        case kRenderCommandDrawMesh:
        {
            const auto r = CmdBufRead<CmdBufDrawMeshRecord>(record);
            auto* material = dynamic_cast<Material*>(ResolvePPtr(r.material));
            auto* mesh = dynamic_cast<Mesh*>(ResolvePPtr(r.mesh));
            if (material == nullptr || mesh == nullptr)
                break;
            const MaterialPropertyBlock block = makeBlock();
            SetDeviceWorldTransform(CmdBufMatrix(r.matrix), 1);
            CmdBufDrawPasses(*material, r.pass, 1, block, state,
                             [&](const ChannelAssigns& channels) { DrawMeshSubMesh(channels, *mesh, r.submesh, nullptr); });
            break;
        }
        case kRenderCommandDrawProcedural:
        {
            const auto r = CmdBufRead<CmdBufDrawProceduralRecord>(record);
            auto* material = dynamic_cast<Material*>(ResolvePPtr(r.material));
            if (material == nullptr)
                break;
            const MaterialPropertyBlock block = makeBlock();
            SetDeviceWorldTransform(CmdBufMatrix(r.matrix), 1);
            CmdBufDrawPasses(*material, r.pass, 2, block, state, [&](const ChannelAssigns&) {
                ::DrawProcedural(GfxPrimitiveType(r.topology), r.vertexCount, r.instanceCount);
            });
            break;
        }
        case kRenderCommandDrawProceduralIndirect:
        {
            const auto r = CmdBufRead<CmdBufDrawProceduralIndirectRecord>(record);
            auto* material = dynamic_cast<Material*>(ResolvePPtr(r.material));
            if (material == nullptr)
                break;
            const MaterialPropertyBlock block = makeBlock();
            SetDeviceWorldTransform(CmdBufMatrix(r.matrix), 1);
            CmdBufDrawPasses(*material, r.pass, 3, block, state, [&](const ChannelAssigns&) {
                ::DrawProceduralIndirect(GfxPrimitiveType(r.topology), uint32_t(r.argumentBuffer), uint32_t(r.argumentOffset));
            });
            break;
        }
        case kRenderCommandSetRenderTarget:
        {
            const auto r = CmdBufRead<RenderTargetRef>(record);
            Texture* texture = CmdBufRenderTexture(r.instanceID);
            if (!ResolveRenderTarget(r.builtinType, r.nameID, "SetRenderTarget", texture))
                break;
            RenderTexture::SetActive(dynamic_cast<RenderTexture*>(texture), 0, -1, 0);
            // Set only once a target was bound, so a run whose targets all failed to resolve
            // restores nothing.
            targetsChanged = true;
            break;
        }
        case kRenderCommandSetRenderTargetBuffers:
        {
            const auto r = CmdBufRead<CmdBufSetRenderTargetBuffersRecord>(record);
            // A count outside 1..8 cannot name its buffers: the command does nothing.
            if (r.colorCount < 1 || r.colorCount > kCmdBufMaxColorTargets)
                break;
            // Gathered in full before anything is bound: if one color or the depth fails to
            // resolve, the targets stay as they were.
            RenderSurfaceBase* colors[kCmdBufMaxColorTargets] = {};
            RenderTexture* firstTexture = nullptr;
            bool resolved = true;
            for (int i = 0; i < r.colorCount && resolved; ++i)
            {
                Texture* texture = CmdBufRenderTexture(r.colorIDs[i]);
                resolved = ResolveRenderTarget(r.colorTypes[i], r.colorNames[i], "SetRenderTarget color buffer", texture);
                // CreateIfNeeded runs before the surface is fetched from its result. A null
                // texture, as an empty reference gives, selects the display's own color target on
                // the next line.
                auto* renderTexture = RenderTexture::CreateIfNeeded(dynamic_cast<RenderTexture*>(texture));
                colors[i] = renderTexture != nullptr ? renderTexture->GetColorSurface() : device.GetDisplayColorTarget();
                if (i == 0)
                    firstTexture = renderTexture;
            }
            if (!resolved)
                break;
            Texture* depthTexture = CmdBufRenderTexture(r.depth.instanceID);
            if (!ResolveRenderTarget(r.depth.builtinType, r.depth.nameID, "SetRenderTarget depth buffer", depthTexture))
                break;
            auto* depthRenderTexture = RenderTexture::CreateIfNeeded(dynamic_cast<RenderTexture*>(depthTexture));
            RenderSurfaceBase* depth = depthRenderTexture != nullptr ? depthRenderTexture->GetDepthSurface() : device.GetDisplayDepthTarget();
            SetRenderTargets(r.colorCount, colors, depth, firstTexture, 0, -1, 0);
            targetsChanged = true;
            break;
        }
        case kRenderCommandBlit:
        {
            const auto r = CmdBufRead<CmdBufBlitRecord>(record);
            // Starts at null, unlike the other targets: a source may be any texture class, so its
            // instance ID is looked up below by CmdBufTexture and not by CmdBufRenderTexture.
            Texture* source = nullptr;
            if (!ResolveRenderTarget(r.source.builtinType, r.source.nameID, "Blit source", source))
                break;
            if (source == nullptr)
                source = CmdBufTexture(r.source.instanceID);
            Texture* destination = CmdBufRenderTexture(r.destination.instanceID);
            if (!ResolveRenderTarget(r.destination.builtinType, r.destination.nameID, "Blit destination", destination))
                break;
            auto* destinationTexture = dynamic_cast<RenderTexture*>(destination);
            auto* material = r.material != 0 ? dynamic_cast<Material*>(ResolvePPtr(r.material)) : nullptr;
            if (material != nullptr)
                ImageFilters::BlitMaterial(source, destinationTexture, material, r.pass, true, -1);
            else
                ImageFilters::Blit(source, destinationTexture);
            // A blit counts as a target change, so the saved targets are put back at the end.
            targetsChanged = true;
            break;
        }
        case kRenderCommandClearRenderTarget:
        {
            const auto r = CmdBufRead<CmdBufClearRecord>(record);
            // Clears whatever is bound now. The bindings stay the same, so targetsChanged is not
            // set.
            device.Clear(r.flags, ColorRGBAf(r.color[0], r.color[1], r.color[2], r.color[3]), r.depth, r.stencil);
            break;
        }
        case kRenderCommandGetTemporaryRenderTexture:
        {
            const auto r = CmdBufRead<CmdBufGetTemporaryRecord>(record);
            TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
            // The pool takes depthFormat before format, the reverse of their order in the record.
            RenderTexture* texture =
                pool != nullptr ? pool->GetTemporary(r.width, r.height, r.depthFormat, r.format, 0, r.readWrite, r.antiAliasing) : nullptr;
            if (texture != nullptr)
                texture->SetFilterMode(r.filterMode);
            state.globalSheet.SetTexture(r.nameID, texture);
            // Listed even when null, so that a later use by name is reported as not found and a
            // release command still finds the entry. The end of the run releases nothing, so later
            // commands and events can go on using the texture.
            m_Temporaries.push_back({r.nameID, texture});
            break;
        }
        case kRenderCommandReleaseTemporaryRenderTexture:
        {
            const auto nameID = CmdBufRead<int32_t>(record);
            for (size_t i = 0; i < m_Temporaries.size(); ++i)
            {
                if (m_Temporaries[i].nameID != nameID)
                    continue;
                if (TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool(); pool != nullptr && m_Temporaries[i].texture != nullptr)
                    pool->ReleaseTemporary(m_Temporaries[i].texture);
                // The last entry fills the gap, so order is not kept: releasing the first of three
                // leaves the third and the second. The loop stops here, so two entries of one name
                // need two release commands.
                m_Temporaries[i] = m_Temporaries[m_Temporaries.size() - 1];
                m_Temporaries.pop_back();
                break;
            }
            break;
        }
        case kRenderCommandSetGlobalFloat:
        {
            const auto r = CmdBufRead<CmdBufGlobalFloatRecord>(record);
            // Execute does not restore the global sheet, so the value outlives the run.
            state.globalSheet.SetFloat(r.nameID, r.value);
            break;
        }
        case kRenderCommandSetGlobalVector:
        {
            const auto r = CmdBufRead<CmdBufGlobalVectorRecord>(record);
            state.globalSheet.SetVector(r.nameID, Vector4f(r.value[0], r.value[1], r.value[2], r.value[3]));
            break;
        }
        case kRenderCommandSetGlobalMatrix:
        {
            const auto r = CmdBufRead<CmdBufGlobalMatrixRecord>(record);
            state.globalSheet.SetMatrix(r.nameID, CmdBufMatrix(r.value));
            break;
        }
        case kRenderCommandSetGlobalTexture:
        {
            const auto r = CmdBufRead<CmdBufGlobalTextureRecord>(record);
            Texture* texture = CmdBufRenderTexture(r.texture.instanceID);
            // A failed lookup leaves the earlier value under the name in place.
            if (ResolveRenderTarget(r.texture.builtinType, r.texture.nameID, "SetGlobalTexture", texture))
                state.globalSheet.SetTexture(r.nameID, texture);
            break;
        }
        default:
            break;
        }
        previous = code;
    }

    // Runs after a broken stream too, as the loop above leaves by break and not by return.
    if (targetsChanged)
        SetRenderTargets(savedColorCount, savedColors, savedDepth, savedActive, 0, savedFace, 0);
    state.insideCommandBufferExecution = savedInside;
}

// --- the per-owner event lists ---

CommandBufferEventLists::CommandBufferEventLists(int eventCount)
    : m_EventCount(eventCount > 0 ? eventCount : 0), m_Lists(new dynamic_array<RenderingCommandBuffer*>[size_t(m_EventCount)])
{
}

// The owner's references go with it.
CommandBufferEventLists::~CommandBufferEventLists() { ClearAll(); }

size_t CommandBufferEventLists::GetBufferCount(int eventIndex) const
{
    return eventIndex >= 0 && eventIndex < m_EventCount ? m_Lists[size_t(eventIndex)].size() : 0;
}

void CommandBufferEventLists::ExecuteEvent(int eventIndex, GlobalShaderState& state)
{
    if (eventIndex < 0 || eventIndex >= m_EventCount)
        return;
    // Buffers run in the order they were added. Each puts back the targets it changed, so the next
    // one starts from the same ones, but global property values carry over.
    const dynamic_array<RenderingCommandBuffer*>& list = m_Lists[size_t(eventIndex)];
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->Execute(state);
}

// Covers all events, since a buffer's temporaries outlive its execution. A buffer added to several
// lists is visited more than once, and the later visits find nothing left.
void CommandBufferEventLists::ReleaseTemporaries()
{
    for (int e = 0; e < m_EventCount; ++e)
        for (RenderingCommandBuffer* buffer : m_Lists[size_t(e)])
            buffer->ReleaseTemporaries();
}

void CommandBufferEventLists::ClearAll()
{
    for (int e = 0; e < m_EventCount; ++e)
    {
        // Each entry holds one reference, so a buffer listed twice is released twice. The last
        // release deletes it, which is why the pointers are cleared straight after.
        for (RenderingCommandBuffer* buffer : m_Lists[size_t(e)])
            buffer->Release();
        m_Lists[size_t(e)].clear();
    }
}

void CommandBufferEventLists::AddCommandBuffer(int eventIndex, RenderingCommandBuffer* buffer)
{
    if (eventIndex < 0 || eventIndex >= m_EventCount || buffer == nullptr)
        return;
    // The entry's own reference keeps the buffer alive when the caller releases its one.
    // Duplicates are not filtered: a buffer added twice to an event runs twice.
    buffer->AddReference();
    m_Lists[size_t(eventIndex)].push_back(buffer);
}

void CommandBufferEventLists::RemoveCommandBuffer(int eventIndex, RenderingCommandBuffer* buffer)
{
    if (eventIndex < 0 || eventIndex >= m_EventCount)
        return;
    dynamic_array<RenderingCommandBuffer*>& list = m_Lists[size_t(eventIndex)];
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == buffer)
        {
            // Erased before the release, which may delete the buffer. Just the first match goes,
            // with its one reference, and the rest keep their order; a buffer that is not listed
            // changes nothing.
            list.erase(list.begin() + i);
            buffer->Release();
            return;
        }
    }
}
