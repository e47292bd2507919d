/*
 * Implements the state and services the back ends share: cached settings, built-in shader values,
 * resource ids, geometry-job fences, statistics and helper objects made on first use. Work that
 * needs the graphics API goes through virtual operations. A back end therefore calls
 * ReleaseHelperBuffers from its own destructor, and the base destructor closes only what is left.
 * Program building, reloading after a context loss and the shared dynamic VBO go through
 * process-wide hooks that other areas install.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImmediateModeState.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Time/ElapsedTime.h"

namespace
{
// Process-wide and never reused: the first texture id is 11, the first compute-buffer id 1.
std::atomic<int32_t> g_TextureIdCounter{10};
std::atomic<uint32_t> g_ComputeBufferIdCounter{0};
std::atomic<DynamicVBODeleter> g_DynamicVBODeleter{nullptr};
std::atomic<DynamicVBOFactory> g_DynamicVBOFactory{nullptr};

const char* const kNoRecordingMessage = "GfxDevice does not support recording";
} // namespace

void SetDynamicVBODeleter(DynamicVBODeleter deleter) { g_DynamicVBODeleter.store(deleter); }
void SetDynamicVBOFactory(DynamicVBOFactory factory) { g_DynamicVBOFactory.store(factory); }

DynamicVBO* CreateDynamicVBOForDevice(GfxDevice& device, uint32_t bufferMode, uint32_t vertexBytes, uint32_t indexBytes)
{
    // Loaded once into a local, so that the null test and the call see the same pointer even if
    // another thread installs a different factory in between.
    DynamicVBOFactory factory = g_DynamicVBOFactory.load();
    return factory != nullptr ? factory(device, bufferMode, vertexBytes, indexBytes) : nullptr;
}

GfxDevice::GfxDevice()
{
    m_Stats.ResetFrame();
    m_SavedStats.ResetFrame();
    // Points each stage at the base's own table, so GetStagePerDrawMatrices has something valid to
    // return before a back end sets a program's table.
    for (const PerDrawMatrixSlot*& stage : m_StagePerDrawMatrices)
        stage = &m_DefaultStagePerDrawMatrices[0];
    m_Immediate = new ImmediateModeState(*this);
    m_GeometryJobs.Init();
}

GfxDevice::~GfxDevice()
{
    // Back ends wait for their jobs in their own destructors; here only the base's bookkeeping
    // remains to be closed.
    WaitAllGeometryJobs();
    // Already null if the back end called ReleaseHelperBuffers; deleting null does nothing.
    delete m_Immediate;
    m_Immediate = nullptr;
    FreeSharedDynamicVBO();
    // The lists do not own their buffers. Clearing unlinks them, so a buffer that outlives the
    // device keeps no pointer into it.
    m_IndexBuffers.Clear();
    m_VertexBuffers.Clear();
}

// Forgets cached settings by storing marker values such as kCullUnknown and -1, which differ from
// real settings. The cull flip has no such marker and goes back to false.
void GfxDevice::ResetCachedState()
{
    m_ForcedCullMode = kCullUnknown;
    m_FogParams.mode = kFogUnknown;
    m_FogParams.color = ColorRGBAf(-1.0f, -1.0f, -1.0f, -1.0f);
    m_FogParams.start = -1.0f;
    m_FogParams.end = -1.0f;
    m_FogParams.density = -1.0f;
    m_GlobalCullFlip = false;
    // Null once ReleaseHelperBuffers has run.
    if (m_Immediate != nullptr)
        m_Immediate->ResetCurrentVertex();
}

// The cache is reset on both sides of a plug-in event, because a plug-in can change API state
// without going through the device.
void GfxDevice::BeforePluginRenderEvent() { ResetCachedState(); }
void GfxDevice::AfterPluginRenderEvent() { ResetCachedState(); }

void GfxDevice::SetProjectionFlipY(bool flip)
{
    // The flip works by negating matrix elements in place, so a repeated call with the same value
    // would undo it without this test.
    if (flip == m_ProjectionFlipY)
        return;
    m_ProjectionFlipY = flip;
    m_BuiltinParamValues.GetVector(kShaderVecProjectionParams).x = flip ? -1.0f : 1.0f;
    Matrix4x4f& projection = m_BuiltinParamValues.GetMatrix(kShaderMatProj);
    projection[5] = -projection[5];
    projection[13] = -projection[13];
}

// The four RecordSet operations report an error and drop their arguments here; a device that
// records has to override them.
void GfxDevice::RecordSetBlendState(const DeviceBlendState*, const GfxFloatRef&, const PropertySheet*, const PropertySheet*)
{
    ErrorString(kNoRecordingMessage);
}

void GfxDevice::RecordSetFixedFunctionMaterial(const GfxVectorRef&, const GfxVectorRef&, const GfxVectorRef&, const GfxVectorRef&,
                                               const GfxFloatRef&, const PropertySheet*, const PropertySheet*)
{
    ErrorString(kNoRecordingMessage);
}

void GfxDevice::RecordSetFixedFunctionColor(const GfxVectorRef&, const PropertySheet*, const PropertySheet*)
{
    ErrorString(kNoRecordingMessage);
}

void GfxDevice::RecordSetFogParams(int, const GfxVectorRef&, const GfxFloatRef&, const GfxFloatRef&, const GfxFloatRef&, const PropertySheet*,
                                   const PropertySheet*)
{
    ErrorString(kNoRecordingMessage);
}

int GfxDevice::GetBoundTargetWidth() const
{
    // GetCurrentColorTarget only reads, but back ends declare it without const.
    const RenderSurfaceBase* surface = const_cast<GfxDevice*>(this)->GetCurrentColorTarget(0);
    return surface != nullptr ? surface->width : 0;
}

int GfxDevice::GetBoundTargetHeight() const
{
    const RenderSurfaceBase* surface = const_cast<GfxDevice*>(this)->GetCurrentColorTarget(0);
    return surface != nullptr ? surface->height : 0;
}

void GfxDevice::SetWorldTransform(const Matrix4x4f& matrix, int transformKind)
{
    SetWorldMatrix(matrix);
    // Bit 2 of the kind asks for flipped culling: kind 4 sets it, kind 3 does not.
    SetTransformCullFlip(((transformKind >> 2) & 1) != 0);
}

void GfxDevice::SetLodFadeParam(float fade)
{
    // Rounds the fade down to sixteenths and caps it at 15/16. A fade of 0.3 gives 4 steps and
    // 0.25; a fade of 1 gives 16 steps and is held at 0.9375. The unrounded fade is stored beside
    // it.
    const float steps = std::floor(16.0f * fade);
    const float quantized = steps > 15.0f ? 0.9375f : steps * 0.0625f;
    m_BuiltinParamValues.SetVector(kShaderVecLODFade, Vector4f(fade, quantized, 0.0f, 0.0f));
}

void GfxDevice::SetLightmapScaleOffset(const Vector4f& scaleOffset)
{
    m_BuiltinParamValues.SetVector(kShaderVecLightmapST, scaleOffset);
    Matrix4x4f& matrix = m_BuiltinParamValues.GetMatrix(kShaderMatLightmapMatrix);
    matrix.SetIdentity();
    // Scale goes on the diagonal and offset in the translation column, so (u, v) becomes (u * x +
    // z, v * y + w). With (0.5, 0.5, 0.25, 0), the point (1, 1) maps to (0.75, 0.5).
    matrix[0] = scaleOffset.x;
    matrix[5] = scaleOffset.y;
    matrix[12] = scaleOffset.z;
    matrix[13] = scaleOffset.w;
}

namespace
{
GpuProgramSourceSplitter g_SourceSplitter = &CreateGpuProgramFromSource;
GraphicsResourceReloaders g_ResourceReloaders;

// A missing reloader is reported and does not stop the remaining ones from running.
void RunReloader(void (*reloader)(), const char* what)
{
    if (reloader != nullptr)
        reloader();
    else
        ErrorString(FormatToString("GfxDevice: cannot reload %s after a context loss: nothing is installed to do it.", what));
}
}

void SetGpuProgramSourceSplitter(GpuProgramSourceSplitter splitter)
{
    g_SourceSplitter = splitter != nullptr ? splitter : &CreateGpuProgramFromSource;
}

void SetGraphicsResourceReloaders(const GraphicsResourceReloaders& reloaders) { g_ResourceReloaders = reloaders; }
const GraphicsResourceReloaders& GetGraphicsResourceReloaders() { return g_ResourceReloaders; }

GpuProgram* GfxDevice::BuildGpuProgramFromSource(const char* source, size_t length, GpuProgramCreationRecord& output)
{
    // A null source becomes an empty text whatever length says, since a string_view must not cover
    // bytes behind a null pointer.
    return g_SourceSplitter(std::string_view(source != nullptr ? source : "", source != nullptr ? length : 0), output);
}

void GfxDevice::ReloadGraphicsResources(uint32_t flags)
{
    // The order of the tests fixes the order of the reloads, not the bit values: flags 5 reloads
    // textures (4) before render textures (1).
    if ((flags & kReloadTextures) != 0)
        RunReloader(g_ResourceReloaders.reuploadAllTextures, "textures");
    if ((flags & kReloadShaders) != 0)
        RunReloader(g_ResourceReloaders.reloadAllShaders, "shaders");
    if ((flags & kReloadRenderTextures) != 0)
        RunReloader(g_ResourceReloaders.recreateAllRenderTextures, "render textures");
}

void GfxDevice::DeleteGpuProgram(GpuProgram* program) { delete program; }

void GfxDevice::QueueGeometryJobs(GeometryJobFunction function, GeometryJobRecord* records, int count)
{
    m_GeometryJobs.QueueJobs(*this, function, records, count);
}

uint32_t GfxDevice::AllocateGeometryJobFence() { return m_GeometryJobs.GetFenceTable().Allocate(); }

void GfxDevice::WaitGeometryJobFence(uint32_t fence)
{
    IndexHandlePool& fences = m_GeometryJobs.GetFenceTable();
    if (!fences.IsValid(fence))
        return;
    // Freeing the id makes a second wait on it return at the check above. The slot index is part
    // of the id's own bits, so it can still be read afterwards.
    fences.Free(fence);
    m_GeometryJobs.Wait(*this, IndexHandlePool::IndexOf(fence));
}

void GfxDevice::WaitAllGeometryJobs()
{
    // Jobs are finished and their buffers unmapped before the ids are freed, so no freed id stands
    // for a job still running.
    m_GeometryJobs.WaitAll(*this);
    m_GeometryJobs.GetFenceTable().FreeAll();
}

void GfxDevice::AddDrawStats(int primitives, int vertices, int objects) { m_Stats.AddStaticBatch(primitives, vertices, objects); }
void GfxDevice::AddBatchStats(int primitives, int vertices, int objects) { m_Stats.AddDynamicBatch(primitives, vertices, objects); }
void GfxDevice::AddSetPassCall() { m_Stats.AddSetPassCall(); }

void GfxDevice::ReleaseSharedMeshData(ThreadSharedObject* meshData)
{
    if (meshData != nullptr)
        meshData->DropReference();
}

void GfxDevice::ReleaseSharedTextureData(ThreadSharedObject* textureData)
{
    if (textureData != nullptr)
        textureData->DropReference();
}

bool GfxDevice::IsRenderTargetSizeSupported(int width, int height) const
{
    const int maxSize = GetGraphicsCaps().maxRenderTextureSize;
    return width <= maxSize && height <= maxSize;
}

TextureID GfxDevice::AllocateTextureId()
{
    // fetch_add returns the value before the addition, hence the + 1. The atomic step lets several
    // threads allocate without getting the same id.
    const int32_t id = g_TextureIdCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
    return TextureID(static_cast<uint32_t>(id));
}

void GfxDevice::BindOutsideTexture(TextureID texture, uintptr_t nativeHandle)
{
    CreateTextureIdMap();
    GetTextureIdMap()->Insert(texture, nativeHandle);
}

void GfxDevice::UnbindOutsideTexture(TextureID texture)
{
    if (TextureIdMap* map = GetTextureIdMap())
        map->Erase(texture);
}

int32_t GfxDevice::GetNativeTextureName(TextureID texture) const
{
    const TextureIdMap* map = GetTextureIdMap();
    const uintptr_t* value = map != nullptr ? map->Find(texture) : nullptr;
    // Gives the low 32 bits of the stored handle, or 0 when the texture was not bound from outside
    // or no map exists.
    return value != nullptr ? static_cast<int32_t>(static_cast<uint32_t>(*value)) : 0;
}

void GfxDevice::ReservedSyncQuery(void*, const int32_t[5], int32_t results[2])
{
    if (results != nullptr)
    {
        results[0] = 1;
        results[1] = 1;
    }
}

void GfxDevice::ResetFrameStats() { m_Stats.ResetFrame(); }
void GfxDevice::BeginFrameTiming() { m_Stats.BeginFrameTiming(ElapsedTimeSeconds()); }
void GfxDevice::EndFrameTiming() { m_Stats.EndFrameTiming(ElapsedTimeSeconds()); }

// There is one saved set, so a second save overwrites the first and saves cannot be nested.
void GfxDevice::SaveStats()
{
    GfxDeviceStats::CopyCounters(m_SavedStats, m_Stats);
    GfxDeviceStats::CopyMemoryFigures(m_SavedStats, m_Stats);
}

void GfxDevice::RestoreStats()
{
    GfxDeviceStats::CopyCounters(m_Stats, m_SavedStats);
    GfxDeviceStats::CopyMemoryFigures(m_Stats, m_SavedStats);
}

void GfxDevice::AdjustProjectionForApi(Matrix4x4f& matrix, bool openGLStyleClipDepth, bool flipY) const
{
    // OpenGL-style clip depth needs no change, and flipY is ignored in that case too.
    if (openGLStyleClipDepth)
        return;
    if (flipY)
        for (int column = 0; column < 4; ++column)
            matrix.Get(1, column) = -matrix.Get(1, column);
    // Clip depth from [-w, w] to [0, w].
    for (int column = 0; column < 4; ++column)
        matrix.Get(2, column) = 0.5f * matrix.Get(2, column) + 0.5f * matrix.Get(3, column);
}

void GfxDevice::IssuePluginEvent(int eventID) { DispatchPluginRenderEvent(eventID); }

ComputeBufferID GfxDevice::CreateComputeBufferID() { return g_ComputeBufferIdCounter.fetch_add(1, std::memory_order_seq_cst) + 1; }

DynamicVBO* GfxDevice::GetSharedDynamicVBO()
{
    // If the back end returns null, nothing is remembered and the next call tries again.
    if (m_SharedDynamicVBO == nullptr)
        m_SharedDynamicVBO = CreateSharedDynamicVBO();
    return m_SharedDynamicVBO;
}

void GfxDevice::FreeSharedDynamicVBO()
{
    if (m_SharedDynamicVBO == nullptr)
        return;
    if (DynamicVBODeleter deleter = g_DynamicVBODeleter.load())
        deleter(m_SharedDynamicVBO);
    m_SharedDynamicVBO = nullptr;
}

VertexStreamSource GfxDevice::GetDefaultVertexStream(int kind, int vertexCount)
{
    VertexStreamSource stream;
    stream.stride = 8;
    // Rejects other kinds before they index the two-element array; the returned stream then has
    // only its stride set.
    if (kind != 0 && kind != 1)
        return stream;
    VertexBuffer*& buffer = m_DefaultStreams[kind];
    if (buffer == nullptr)
        buffer = CreateVertexBuffer();
    if (buffer == nullptr)
        return stream;
    stream.buffer = buffer;
    // Counts below 1 are treated as 1, and 64-bit arithmetic keeps the byte size from overflowing.
    const uint64_t needed = std::max<uint64_t>(static_cast<uint64_t>(std::max(vertexCount, 1)), 1);
    if (buffer->GetBufferSize() < needed * 8)
    {
        // Rounding up to a power of two means slowly growing draws do not refill the buffer each
        // time. For 100 vertices it makes 128 elements of two words, 1024 bytes, which then serves
        // requests up to 128.
        const uint64_t elements = std::bit_ceil(needed);
        const uint32_t first = kind == 0 ? 0x00000000u : 0x000000FFu;
        const uint32_t second = kind == 0 ? 0xFFFFFFFFu : 0x00FF0000u;
        std::vector<uint32_t> words(static_cast<size_t>(elements) * 2);
        for (size_t i = 0; i < words.size(); i += 2)
        {
            words[i] = first;
            words[i + 1] = second;
        }
        const size_t bytes = words.size() * sizeof(uint32_t);
        // Flags 0 tells the back end that the data does not stay valid after the call: words is
        // freed at the end of this block.
        UpdateVertexBuffer(buffer, 0, 1, bytes, words.data(), 0);
        // Records the new size that the check above compares against on the next call.
        buffer->SetUpdateInfo(0, 1, bytes);
    }
    return stream;
}

void GfxDevice::SetFixedFunctionLightParams(int index, const GfxFixedFunctionLight& light)
{
    if (index < 0 || index >= kMaxFixedFunctionLights)
        return;
    BuiltinParamValues& values = m_BuiltinParamValues;
    // Positions and directions are stored in view space using the view matrix of this moment, so
    // the view must be set before the lights and the lights set again when it changes.
    const Matrix4x4f& view = values.GetMatrix(kShaderMatView);
    values.SetVector(kShaderVecLight0Diffuse + index, Vector4f(light.color.r, light.color.g, light.color.b, light.color.a));

    const Vector3f position(light.position.x, light.position.y, light.position.z);
    if (light.type == kLightDirectional)
    {
        // A directional light's position field holds its direction. It is transformed as a vector,
        // without translation, and stored negated with w = 0; other lights are stored as points
        // with w = 1.
        const Vector3f d = view.MultiplyVector3(position);
        values.SetVector(kShaderVecLight0Position + index, Vector4f(-d.x, -d.y, -d.z, 0.0f));
    }
    else
    {
        const Vector3f p = view.MultiplyPoint3(position);
        values.SetVector(kShaderVecLight0Position + index, Vector4f(p.x, p.y, p.z, 1.0f));
    }

    const float rangeSquared = light.range * light.range;
    if (light.spotAngle > 0.0f)
    {
        const Vector3f s = view.MultiplyVector3(Vector3f(light.spotDirection.x, light.spotDirection.y, light.spotDirection.z));
        values.SetVector(kShaderVecLight0SpotDirection + index, Vector4f(-s.x, -s.y, -s.z, 0.0f));
        const float radians = light.spotAngle / 360.0f * 2.0f * 3.1415927f;
        const float cosHalf = std::cos(radians / 2.0f);
        const float cosQuarter = std::cos(radians / 4.0f);
        // Scale for a falloff between the half-angle and quarter-angle cosines. A 60 degree spot
        // gives cos 30 = 0.866 and cos 15 = 0.966, so about 10. For very small angles both cosines
        // round to 1, and the test avoids dividing by zero.
        const float spread = cosQuarter == cosHalf ? 1.0f : 1.0f / (cosQuarter - cosHalf);
        values.SetVector(kShaderVecLight0Atten + index, Vector4f(cosHalf, spread, light.quadAtten, rangeSquared));
    }
    else
    {
        // Without a spot angle the cosine limit is -1, the lowest a cosine can be, so no direction
        // falls outside the cone.
        values.SetVector(kShaderVecLight0SpotDirection + index, Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
        values.SetVector(kShaderVecLight0Atten + index, Vector4f(-1.0f, 1.0f, light.quadAtten, rangeSquared));
    }
}

// Must run while the back end's overrides are still in place: from the base destructor the virtual
// deletes would reach the empty base bodies and the API objects would stay allocated. Pointers are
// cleared, so a second call does nothing.
void GfxDevice::ReleaseHelperBuffers()
{
    delete m_Immediate;
    m_Immediate = nullptr;
    if (m_CustomIndexBuffer != nullptr)
    {
        DeleteIndexBuffer(m_CustomIndexBuffer);
        m_CustomIndexBuffer = nullptr;
    }
    for (VertexBuffer*& stream : m_DefaultStreams)
    {
        if (stream != nullptr)
        {
            DeleteVertexBuffer(stream);
            stream = nullptr;
        }
    }
}

// Reports the wrong call and binds nothing; programs reach these devices through
// SetProgramsFromRecording.
void GfxThreadableDevice::SetShadersMainThread(const GpuProgramStageBinding[kShaderStageCount], const PropertySheet*,
                                               const PropertySheet*)
{
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}
