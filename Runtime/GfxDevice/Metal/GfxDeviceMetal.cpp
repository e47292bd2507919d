/*
 * Runs the Metal device's life cycle and frame flow: it fills the caps, creates the device, keeps
 * the process-wide MetalState with its command buffer and back-buffer records, and tracks
 * fixed-function and program state. The platform shell is reached through a table of optional
 * callbacks. MetalStartFrame raises the submitted count and sets the targets, BeginFrame picks up
 * the shell's surfaces once per count, PresentFrame ends the pass and calls the shell, and
 * MetalTakeFrameCommandBuffer hands the command buffer out. Cached bindings are dropped after each
 * present, so the next frame sets them again.
 */
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "Platform/Metal/MetalRecorder.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/SystemInfo.h"
#include "Runtime/Core/FrameTimingStats.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDeviceObjectMemory.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Metal/MetalShellInterface.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

namespace
{
// Made on first use by GetMetalState and deleted by ResetMetalState. A device keeps pointers into
// it (m_DisplayColor and m_DisplayDepth), and so does the completion handler of a frame's command
// buffer, so it must outlive both.
MetalState* g_MetalState = nullptr;
MetalShellInterface g_MetalShell;

// The position in this list is the index into MetalState::classes, so the order has to follow the
// class enumeration; a name in the wrong place would put one class into another's slot.
const char* const kMetalDescriptorClassNames[kMtlClassCount] = {
    "MTLDepthStencilDescriptor", "MTLStencilDescriptor", "MTLRenderPipelineDescriptor",
    "MTLRenderPipelineColorAttachmentDescriptor", "MTLRenderPassDescriptor", "MTLRenderPassAttachmentDescriptor",
    "MTLRenderPassColorAttachmentDescriptor", "MTLRenderPassDepthAttachmentDescriptor",
    "MTLRenderPassStencilAttachmentDescriptor", "MTLSamplerDescriptor", "MTLVertexDescriptor", "MTLVertexAttributeDescriptor",
    "MTLVertexBufferLayoutDescriptor", "MTLTextureDescriptor"};

// The plain part of a surface record copied, the two texture references shared.
void CopyMetalSurfaceRecord(RenderSurfaceMetal& destination, const RenderSurfaceMetal& source)
{
    // Copied field by field, so anything else in the destination record stays as it was; a field
    // added to the record is not carried over until it is added here.
    destination.textureID = source.textureID;
    destination.width = source.width;
    destination.height = source.height;
    destination.depth = source.depth;
    destination.samples = source.samples;
    destination.flags = source.flags;
    destination.loadAction = source.loadAction;
    destination.storeAction = source.storeAction;
    destination.colorSurface = source.colorSurface;
    destination.backBuffer = source.backBuffer;
    destination.descriptionFlag = source.descriptionFlag;
    destination.texture = source.texture;
    destination.secondTexture = source.secondTexture;
}

// Asks the shell for its current surfaces and copies their records. A surface that comes back null
// leaves the earlier record in place, as does a shell without the callback.
void RefreshMetalBackBufferFromShell()
{
    if (g_MetalShell.getMainDisplaySurfaces == nullptr)
        return;
    RenderSurfaceMetal* color = nullptr;
    RenderSurfaceMetal* depth = nullptr;
    g_MetalShell.getMainDisplaySurfaces(&color, &depth);
    MetalState& state = GetMetalState();
    if (color != nullptr)
        CopyMetalSurfaceRecord(state.backBufferColor, *color);
    if (depth != nullptr)
        CopyMetalSurfaceRecord(state.backBufferDepth, *depth);
}

void InitMetalBackBufferRecords(MetalState& state)
{
    state.backBufferColor = RenderSurfaceMetal();
    state.backBufferDepth = RenderSurfaceMetal();
    state.backBufferColor.samples = 1;
    state.backBufferDepth.samples = 1;
    state.backBufferColor.backBuffer = 1;
    state.backBufferDepth.backBuffer = 1;
    state.backBufferColor.colorSurface = 1;
    state.backBufferDepth.colorSurface = 0;
}
} // namespace

MetalState& GetMetalState()
{
    if (g_MetalState == nullptr)
        g_MetalState = new MetalState();
    return *g_MetalState;
}

void ResetMetalState()
{
    delete g_MetalState;
    g_MetalState = nullptr;
}

void SetMetalShellInterface(const MetalShellInterface* shell) { g_MetalShell = shell != nullptr ? *shell : MetalShellInterface(); }
const MetalShellInterface& GetMetalShellInterface() { return g_MetalShell; }

void LookupMetalDescriptorClasses()
{
    MetalState& state = GetMetalState();
    std::shared_ptr<MetalBundle> bundle = MetalBundleWithPath("/System/Library/Frameworks/Metal.framework");
    for (int i = 0; i < kMtlClassCount; ++i)
        state.classes[i] = bundle != nullptr ? bundle->classNamed(kMetalDescriptorClassNames[i]) : nullptr;
}

// Can be called repeatedly: the queue is fetched from the shell again each time, but a command
// buffer is made only when none is held. With no queue, none is made.
void MetalEnsureCommandBuffer()
{
    MetalState& state = GetMetalState();
    if (g_MetalShell.getMainDisplayCommandQueue != nullptr)
        state.commandQueue = g_MetalShell.getMainDisplayCommandQueue();
    if (state.commandBuffer == nullptr && state.commandQueue != nullptr)
        state.commandBuffer = state.commandQueue->commandBuffer();
}

void MetalSetBackBufferSurfaces(const RenderSurfaceMetal& color, const RenderSurfaceMetal& depth)
{
    MetalState& state = GetMetalState();
    CopyMetalSurfaceRecord(state.backBufferColor, color);
    CopyMetalSurfaceRecord(state.backBufferDepth, depth);
}

void MetalStartFrame(const RenderSurfaceMetal& color, const RenderSurfaceMetal& depth)
{
    MetalState& state = GetMetalState();
    // The count rises before anything else, so that the next BeginFrame sees a number other than
    // its m_LastSeenFrame and the command buffer taken later carries the new number.
    state.submittedFrame.fetch_add(1, std::memory_order_seq_cst);
    MetalEnsureCommandBuffer();
    MetalSetBackBufferSurfaces(color, depth);
    // Set after the copy above, which has just overwritten both records' load actions; the set-up
    // below reads them from the records.
    state.backBufferColor.loadAction = 1;
    state.backBufferDepth.loadAction = 1;
    if (GfxDevice* device = GetExecutingGfxDevicePtr())
    {
        // The set-up as the engine's render-target routine builds it from the two surfaces: the
        // pending actions of the surfaces become the record's action bytes.
        RenderTargetSetup setup;
        setup.color[0] = &state.backBufferColor;
        setup.depth = &state.backBufferDepth;
        setup.colorCount = 1;
        setup.mipLevel = 0;
        setup.cubemapFace = -1;
        setup.colorLoadAction[0] = state.backBufferColor.loadAction;
        setup.colorStoreAction[0] = state.backBufferColor.storeAction;
        setup.depthLoadAction = state.backBufferDepth.loadAction;
        setup.depthStoreAction = state.backBufferDepth.storeAction;
        device->SetRenderTargets(setup);
        if (auto* metal = dynamic_cast<GfxDeviceMetal*>(device))
            metal->GetConstantRing().StartFrame();
    }
}

// Hands the open command buffer over and leaves none behind, so the next MetalEnsureCommandBuffer
// makes a fresh one. Returns null when no buffer was open.
std::shared_ptr<MetalCommandBuffer> MetalTakeFrameCommandBuffer()
{
    MetalState& state = GetMetalState();
    std::shared_ptr<MetalCommandBuffer> buffer = std::move(state.commandBuffer);
    state.commandBuffer = nullptr;
    if (buffer != nullptr)
    {
        // The number is read now and kept in the handler: a buffer taken at count 7 reports 7 on
        // completion, even if the count has reached 9 by then.
        const int32_t frame = state.submittedFrame.load();
        MetalState* target = &state;
        // Metal takes completion handlers only until the buffer is committed, so this one is added
        // before the caller gets the buffer.
        buffer->addCompletedHandler([target, frame] { target->completedFrame.store(frame, std::memory_order_relaxed); });
    }
    return buffer;
}

std::shared_ptr<MetalCommandBuffer> MetalGetCurrentCommandBuffer() { return GetMetalState().commandBuffer; }
std::shared_ptr<MetalCommandBuffer> CurrentMetalCommandBuffer() { return MetalGetCurrentCommandBuffer(); }

// Writes over a record that already holds the constructor's defaults; fields and format entries
// not named here keep them. Sampled formats 0 to 21 are on by default, for example, so turning 9
// off needs a line of its own.
void InitMetalCaps(GraphicsCaps& caps, const MetalDevice& device, int physicalMemoryMB)
{
    LogPrintf("Initializing Metal device caps\n");
    caps.rendererString = device.name();
    caps.vendorString = "Apple";
    caps.driverVersionString = "Metal";
    caps.versionString = caps.driverVersionString;
    caps.fullVersionString = caps.versionString;
    caps.vendorID = 0;
    caps.rendererID = 0;
    // 30 meets the shader threshold in UpdateDeferredSupport. With render-texture format 1 and
    // both packed depth-stencil flags set below, the memory size alone then decides whether
    // deferred lighting is offered.
    caps.shaderCaps = 30;
    caps.shaderFeatureBits = 0;
    // The lower bound of 1 keeps a negative size from turning into a huge unsigned one. A size of
    // 0 gives a power of 1 and so, by integer division, 0 MB of video memory.
    const uint32_t megabytes = static_cast<uint32_t>(std::max(physicalMemoryMB, 1));
    // The next power of two of the physical memory; a quarter of it counts as video memory.
    const uint32_t power = megabytes <= 1 ? 1u : (1u << (32 - std::countl_zero(megabytes - 1)));
    // 1000 MB rounds up to 1024 and gives 256 MB; 1024 stays 1024, since one is subtracted before
    // the leading zeros are counted; 1025 becomes 2048 and gives 512.
    caps.videoMemoryMB = static_cast<float>(power / 4);
    caps.maxLights = 8;
    caps.maxAnisoLevel = 16;
    caps.maxTextureUnits = caps.maxTextureCoords = caps.maxTextureBindings = 16;
    caps.maxTextureSize = caps.maxCubeMapSize = caps.maxRenderTextureSize = 4096;
    caps.maxMRTs = 4;
    caps.hasAnisoFilter = caps.hasMipLevelBias = caps.hasMipMaxLevel = true;
    caps.hasMultisample = true;
    caps.hasFullBlendFactors = caps.hasSeparateAlphaBlend = caps.hasBlendSubtract = caps.hasBlendMinMax = true;
    caps.hasTimerQuery = false;
    caps.hasRenderTextureMips = true;
    for (int format : {14, 15, 16, 17, 18, 19, 20, 30, 31, 32, 33, 41, 42, 43, 44, 45, 46, 47})
        caps.supportsTextureFormat[format] = true;
    caps.supportsTextureFormat[9] = false;
    // Together with 7 and 9 from the constructor, this leaves 10, 20 and 21 as the only
    // render-texture formats switched off.
    for (int format : {0, 1, 2, 3, 4, 5, 6, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19})
        caps.supportsRenderTextureFormat[format] = true;
    caps.has3DTextures = true;
    caps.npotSupport = 2;
    caps.npotRenderTextureSupport = 2;
    caps.srgbBlitFlags[0] = true;
    caps.hasRenderTextures = true;
    caps.hasRenderToCubemap = true;
    caps.hasPackedDepthStencil = caps.hasPackedDepthStencil2 = true;
    caps.hasDepthStencilTextures = caps.hasDepthTextures = caps.hasDepthStencilTextures2 = caps.hasNativeShadowMap = true;
    caps.shadowMapsSupported = true;
    caps.isDesktopGLDepth = false;
    caps.isTileBasedGpu = caps.isPowerVRGpu = true;
    caps.usesDesktopGL = false;
    caps.hasGPUSkinning = false;
    caps.hasHalfFloatVertices = true;
    caps.immediateUsesSharedDynamicVBO = true;
    caps.isGLES20 = false;
    caps.gles = GraphicsCapsGLES();
    caps.gles.maxSamples = 1;
}

// The alignment is at least 16 bytes, more if the class asks for it. Memory from here has to go
// back through FreeGfxDeviceObject, as the paired delete does.
void* GfxDeviceMetal::operator new(size_t size) { return AllocateGfxDeviceObject(size, alignof(GfxDeviceMetal) > 16 ? alignof(GfxDeviceMetal) : 16); }
void GfxDeviceMetal::operator delete(void* memory) { FreeGfxDeviceObject(memory); }

// Returns null when the shell gives no Metal device; the window rectangle has been set by then,
// but the caps are untouched. Without a size callback the size stays 0 by 0.
GfxThreadableDevice* CreateGfxDeviceMetal()
{
    int width = 0, height = 0;
    if (g_MetalShell.getScreenSize != nullptr)
        g_MetalShell.getScreenSize(&width, &height);
    std::shared_ptr<MetalDevice> device = g_MetalShell.getMetalDevice != nullptr ? g_MetalShell.getMetalDevice() : nullptr;
    LogPrintf("Init: screen size %ix%i\n", width, height);
    if (g_MetalShell.setWindowRect != nullptr)
        g_MetalShell.setWindowRect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    if (device == nullptr)
        return nullptr;
    InitMetalCaps(GetGraphicsCaps(), *device, PhysicalMemoryMB());
    return new GfxDeviceMetal(device);
}

void RegisterGfxDeviceMetal()
{
    RegisterApiGfxDeviceCreator(kGfxApiFamilyMetal, [](int) { return CreateGfxDeviceMetal(); });
}

GfxDeviceMetal::GfxDeviceMetal(const std::shared_ptr<MetalDevice>& device) : m_Device(device)
{
    m_WorldMatrix.SetIdentity();
    m_UserProjection.SetIdentity();
    m_WorldViewMatrix.SetIdentity();
    LookupMetalDescriptorClasses();
    MetalState& state = GetMetalState();
    state.device = device;
    InitMetalBackBufferRecords(state);
    m_DisplayColor = &state.backBufferColor;
    m_DisplayDepth = &state.backBufferDepth;
    m_ConstantRing.StartFrame();
    ResetCachedState();
    ResetFrameStats();
    m_Renderer = kGfxRendererMetal;
    m_UsesOpenGLClipDepth = false;
    m_SecondConvention = false;
    m_ReservedHint = -1;
    m_RenderTargetValue = 2;
    m_ExtraDepthBias = 0.0f;
    m_ExtraSlopeBias = 0.0f;
    m_IsInitialized = true;
    // The stencil faces follow the system version (as major x 10 + minor); an unreadable one counts as current.
    int major = 0, minor = 0;
    const char* version = SystemVersion();
    // "8.4" gives 84 and a bare "9" gives 90. The minor part is capped at 9 so that it cannot
    // carry into the major digits: "9.12" gives 99, not 102.
    if (version != nullptr && std::sscanf(version, "%d.%d", &major, &minor) >= 1 && major > 0)
        m_SystemVersion = major * 10 + std::clamp(minor, 0, 9);
    m_LastSeenFrame = -1;
    m_TransformCullFlip = false;
    m_GlobalCullFlip = false;
    m_Wireframe = false;
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_DefaultAttributeBuffer = MetalNewBuffer(ones, sizeof(ones));
    // Stream 4, offset 0, float, four components.
    m_DefaultChannel = 4u | (0u << 8) | (uint32_t(kChannelFormatFloat) << 16) | (4u << 24);
    // The "metal_vs" and "metal_fs" sections of compiled shaders are built by this back end.
    SetMetalGpuProgramCreator(&CreateGpuProgramMetalFromSection);
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    SetMetalGpuProgramCreator(nullptr);
    FreeSharedDynamicVBO();
    ReleaseHelperBuffers();
    m_VertexDeclarations.Clear();
    m_ConstantRing.Release();
    m_SamplerCache.Clear();
    ReleaseFixedFunctionPrograms();
    RemoveAllMetalTextures();
    m_DefaultAttributeBuffer = nullptr;
    m_PipelineCache.clear();
    m_DepthStencilCache.clear();
    MetalState& state = GetMetalState();
    // A device made later has put itself into state.device; the shared state then belongs to that
    // one, and this destructor must leave it alone.
    if (state.device == m_Device)
    {
        state.renderEncoder = nullptr;
        state.commandBuffer = nullptr;
        state.commandQueue = nullptr;
        state.device = nullptr;
        state.currentTargets = RenderTargetSetup();
        state.encoderState = kMetalPassPending;
        state.backBufferColor.texture = state.backBufferColor.secondTexture = nullptr;
        state.backBufferDepth.texture = state.backBufferDepth.secondTexture = nullptr;
    }
}

// Forgets what is bound, so that later draws set it anew. A Metal render encoder starts without
// the bindings of the one before, and a cache that still claimed them would skip needed calls. The
// offset and stencil reference of -1 match no real value.
void GfxDeviceMetal::ResetCachedState()
{
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
    m_TexturesDirty = true;
    for (int i = 0; i < 4; ++i)
    {
        m_BoundVertexBuffers[i] = nullptr;
        m_BoundVertexOffsets[i] = -1;
    }
    m_CurrentPipeline = nullptr;
    m_StencilRef = -1;
    for (FixedFunctionStage& stage : m_FixedFunctionStages)
        stage = FixedFunctionStage();
    m_FixedFunctionStageCount = 0;
}

void GfxDeviceMetal::BeginFrame()
{
    MetalState& state = GetMetalState();
    const int32_t submitted = state.submittedFrame.load();
    // With the count at 5, the first BeginFrame calls the shell and copies its surfaces; further
    // ones skip both until MetalStartFrame makes it 6.
    if (m_LastSeenFrame != submitted)
    {
        if (g_MetalShell.startFrameRendering != nullptr)
            g_MetalShell.startFrameRendering();
        RefreshMetalBackBufferFromShell();
        m_LastSeenFrame = submitted;
    }
    m_InsideFrame = true;
    MetalEnsureCommandBuffer();
}

void GfxDeviceMetal::EndFrame() { m_InsideFrame = false; }

void GfxDeviceMetal::FillFrameStats(QuarnMetalFrameStats& stats) const
{
    std::memset(&stats, 0, sizeof(stats));
    const GfxDeviceStats::DrawCounters& counters = m_Stats.GetDrawCounters();
    const FrameTimingStats& timings = GetFrameTimingStats();
    CopyFrameTimingPhases(timings, stats.timing);
    stats.frameTimingCount = timings.fixedUpdateCount;
    stats.shadowCasters = static_cast<uint64_t>(counters.shadowCasters);
    stats.renderLoopTicks = static_cast<uint64_t>(counters.renderLoopTicks);
    stats.drawCalls = counters.drawCalls;
    // Going through uint32_t keeps the upper half zero: a counter of -1 is reported as 4294967295.
    stats.statsGroup9 = static_cast<uint64_t>(static_cast<uint32_t>(counters.unusedCounter));
    stats.ranges = counters.ranges;
    stats.primitives = counters.rangePrimitives;
    stats.vertices = counters.rangeVertices;
    stats.dynamicBatchingTicks = static_cast<uint64_t>(counters.dynamicBatchingTicks);
    const GfxDeviceStats::BatchCounters* groups[2] = {&counters.dynamicBatches, &counters.staticBatches};
    int32_t* outs[2] = {stats.dynamicBatches, stats.staticBatches};
    for (int g = 0; g < 2; ++g)
    {
        outs[g][0] = groups[g]->batches;
        outs[g][1] = groups[g]->objects;
        outs[g][2] = groups[g]->primitives;
        outs[g][3] = groups[g]->vertices;
    }
}

// The pass is ended first because Metal does not allow a command buffer to be committed while an
// encoder on it is open. The stats live on this function's stack, so the shell may use the pointer
// only during the callback.
void GfxDeviceMetal::PresentFrame()
{
    MetalEndRenderPass();
    QuarnMetalFrameStats stats;
    FillFrameStats(stats);
    if (g_MetalShell.callbackPresent != nullptr)
        g_MetalShell.callbackPresent(&stats);
    ResetCachedState();
}

void* GfxDeviceMetal::GetApiDeviceHandle() const { return m_Device.get(); }

void GfxDeviceMetal::SetTextureDebugName(TextureID texture, const char* name)
{
    if (std::shared_ptr<MetalTexture> object = GetMetalTexture(texture))
        object->setLabel(name != nullptr ? name : "");
}

void GfxDeviceMetal::SetRenderSurfaceDebugName(RenderSurfaceBase* surface, const char* name)
{
    auto* metal = static_cast<RenderSurfaceMetal*>(surface);
    if (metal == nullptr || (metal->flags & kSurfaceCreateNeverUsed) != 0)
        return;
    const std::string label = name != nullptr ? name : "";
    if (metal->texture != nullptr)
        metal->texture->setLabel(label);
    if (metal->secondTexture != nullptr)
        metal->secondTexture->setLabel(label);
}

void GfxDeviceMetal::SetVertexBufferDebugName(VertexBuffer* buffer, const char* name)
{
    auto* metal = static_cast<VertexBufferMetal*>(buffer);
    if (metal != nullptr && metal->buffer != nullptr)
        metal->buffer->setLabel(name != nullptr ? name : "");
}

void GfxDeviceMetal::SetIndexBufferDebugName(IndexBuffer* buffer, const char* name)
{
    auto* metal = static_cast<IndexBufferMetal*>(buffer);
    if (metal != nullptr && metal->buffer != nullptr)
        metal->buffer->setLabel(name != nullptr ? name : "");
}

void GfxDeviceMetal::SetGpuProgramDebugName(GpuProgram* program, const char* name)
{
    if (auto* metal = dynamic_cast<GpuProgramMetal*>(program))
        metal->debugName = name != nullptr ? name : "";
}

// Fixed-function state. Metal draws it with generated programs; the device keeps what they read.
namespace
{
// The stage count and the caller's stage records (which the caller keeps alive).
class MetalTextureCombiners : public TextureCombiners
{
public:
    MetalTextureCombiners(int stageCount, const TextureCombinerStage* stages) : TextureCombiners(stageCount), m_Stages(stages) {}
    // Counted under the graphics-device memory label.
    static void* operator new(size_t size) { return AllocateGfxDeviceObject(size, alignof(std::max_align_t)); }
    static void operator delete(void* memory) { FreeGfxDeviceObject(memory); }
    const TextureCombinerStage* GetStages() const { return m_Stages; }

private:
    const TextureCombinerStage* m_Stages;
};
} // namespace

TextureCombiners* CreateMetalTextureCombiners(int stageCount, const TextureCombinerStage* stages)
{
    return new MetalTextureCombiners(stageCount, stages);
}

TextureCombiners* GfxDeviceMetal::CreateTextureCombiners(int stageCount, const TextureCombinerStage* stages, const PropertySheet*, bool, bool)
{
    return CreateMetalTextureCombiners(stageCount, stages);
}

void GfxDeviceMetal::DeleteTextureCombiners(TextureCombiners*& combiners)
{
    // Deleting through the base class relies on TextureCombiners having a virtual destructor, so
    // that MetalTextureCombiners' own operator delete is used. Null is allowed.
    delete combiners;
    combiners = nullptr;
}

void GfxDeviceMetal::SetTextureCombiners(TextureCombiners* combiners, const PropertySheet* sheet, const PropertySheet* secondSheet)
{
    // A fixed-function pass without texture stages sets none: left alone, the stage count of the
    // pass before would build this pass's shader with that pass's stages and textures.
    if (combiners == nullptr)
    {
        SetTextureCombinersThreadable(nullptr, nullptr, nullptr, nullptr);
        return;
    }
    GfxTextureBinding textures[4];
    Vector4f texels[4];
    Vector4f colors[4];
    const TextureCombinerStage* stages = static_cast<MetalTextureCombiners*>(combiners)->GetStages();
    // The sheets are read here, once, so the threadable call below works from plain arrays and
    // needs no property sheet.
    LookUpTextureCombinerValues(stages, combiners->GetStageCount(), sheet, secondSheet, textures, texels, colors);
    SetTextureCombinersThreadable(combiners, textures, texels, colors);
}

// Null arrays are allowed: without textures nothing is bound and the dimension is taken as 2, and
// without texel values or colours a stage keeps those it had.
void GfxDeviceMetal::SetTextureCombinersThreadable(TextureCombiners* combiners, const GfxTextureBinding* textures,
                                                   const Vector4f* texelValues, const Vector4f* constantColors)
{
    if (combiners == nullptr)
    {
        m_FixedFunctionStageCount = 0;
        return;
    }
    const TextureCombinerStage* stages = static_cast<MetalTextureCombiners*>(combiners)->GetStages();
    // Not below 0: a negative count would set no stage here, yet the fixed-function key takes a negative
    // count as all four stages, and would build the shader from the combiners of the passes before.
    const int count = std::clamp(std::min({combiners->GetStageCount(), GetGraphicsCaps().maxTextureBindings, 4}), 0, 4);
    // Six stages are cut to four. Records from count on are not cleared and may hold an earlier
    // pass's values, so the count marks where the valid ones end.
    for (int i = 0; i < count; ++i)
    {
        const int dimension = textures != nullptr ? (textures[i].flags & 0x0F) : 2;
        if (textures != nullptr)
            SetTexture(2, i, i, textures[i].texID, dimension, textures[i].mipBias);
        FixedFunctionStage& stage = m_FixedFunctionStages[i];
        if (constantColors != nullptr)
            stage.color = constantColors[i];
        if (texelValues != nullptr)
            stage.scaleOffset = texelValues[i];
        stage.colorCombiner = stages != nullptr ? stages[i].combColor : 0;
        stage.alphaCombiner = stages != nullptr ? stages[i].combAlpha : 0;
        stage.dimension = static_cast<uint8_t>(dimension);
        // The first flag byte marks a stage that reads the lightmap's scale and offset.
        stage.lightmap = stages != nullptr && stages[i].flags[0] != 0 ? 1 : 0;
    }
    m_FixedFunctionStageCount = count;
}

// Lights from the count up get a black diffuse colour, so a shader that still runs over them adds
// no diffuse light: a count of 2 with 8 allowed blanks lights 2 to 7.
void GfxDeviceMetal::SetFixedFunctionLightCount(int count)
{
    const int maxLights = std::min(GetGraphicsCaps().maxLights, 8);
    // std::max keeps the upper bound from falling below the lower one, which std::clamp does not
    // allow.
    m_LightCount = std::clamp(count, 0, std::max(maxLights, 0));
    for (int i = m_LightCount; i < maxLights; ++i)
    {
        // Adding i to the first light's constant relies on the position constants of the lights
        // being consecutive, and likewise the diffuse ones.
        m_BuiltinParamValues.SetVector(kShaderVecLight0Position + i, Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
        m_BuiltinParamValues.SetVector(kShaderVecLight0Diffuse + i, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    }
}

void GfxDeviceMetal::SetFixedFunctionLight(int index, const GfxFixedFunctionLight& light)
{
    if (index < 0 || index >= GetGraphicsCaps().maxLights || index >= 8)
        return;
    m_LightTypes[index] = light.type;
    SetFixedFunctionLightParams(index, light);
}

void GfxDeviceMetal::SetFixedFunctionAmbient(const ColorRGBAf& ambient)
{
    m_BuiltinParamValues.SetVector(kShaderVecLightModelAmbient, Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
}

// Stages are numbered from 1 while m_Stages starts at 0: stage 1 is slot 0, stage 5 is slot 4, and
// 0 or 6 answers false.
bool GfxDeviceMetal::IsProgramStageBound(int shaderStage) const
{
    const int slot = shaderStage - 1;
    return slot >= 0 && slot < 5 && m_Stages[slot].program != nullptr;
}

// The program is first taken out of every slot that holds it, since m_Stages keeps bare pointers
// and a later draw or IsProgramStageBound would otherwise see a deleted program.
void GfxDeviceMetal::FreeGpuProgramObject(GpuProgram* program)
{
    if (program == nullptr)
        return;
    for (ProgramStage& stage : m_Stages)
        if (stage.program == program)
            stage = ProgramStage();
    DeleteGpuProgram(program);
}

// Works in two passes: the first binds the programs and tells the ring how much constant space
// each needs, the second writes the values. ApplyParameters runs only after EndBlock, once the
// sizes of all stages are known.
void GfxDeviceMetal::SetProgramsFromRecording(GpuProgram* const programs[kShaderStageCount],
                                              const GpuProgramParameters* const parameters[kShaderStageCount],
                                              const uint8_t* const valueBlocks[kShaderStageCount])
{
    MetalEnsureRenderEncoder();
    m_ConstantRing.BeginBlock();
    for (int slot = 0; slot < 5; ++slot)
    {
        m_Stages[slot].program = dynamic_cast<GpuProgramMetal*>(programs[slot]);
        m_Stages[slot].parameters = parameters[slot];
        // Only the first constant buffer counts towards the ring, and the ring is given stage
        // numbers from 1, hence slot + 1.
        if (m_Stages[slot].program != nullptr && parameters[slot] != nullptr && !parameters[slot]->GetConstantBuffers().empty())
            m_ConstantRing.AddStage(slot + 1, parameters[slot]->GetConstantBuffers()[0].size);
    }
    m_ConstantRing.EndBlock();
    for (int slot = 0; slot < 5; ++slot)
        if (m_Stages[slot].program != nullptr && m_Stages[slot].parameters != nullptr && valueBlocks[slot] != nullptr)
            m_Stages[slot].program->ApplyParameters(*m_Stages[slot].parameters, valueBlocks[slot]);
}
