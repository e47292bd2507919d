/*
 * Drives OpenGL ES for the engine: it takes render state, matrices, targets and debug names, and
 * turns them into GL calls through m_Api. CreateGfxDeviceGLES picks a level and Init builds up
 * from context to entry points to back buffer to default states, each step needing the one before.
 * m_State remembers what GL was last told so that repeated settings can be skipped, while
 * framebuffer state belongs to the current context's record. Whenever something else may have
 * touched GL, ResetCachedState must run before that memory is relied on again. Teardown and
 * context recovery release GL objects in a fixed order.
 */
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Platform/Shell/GLESContextBridge.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GLES/GlesContextSet.h"
#include "Runtime/GfxDevice/GLES/GlesFixedFunctionProgram.h"
#include "Runtime/GfxDevice/GLES/GlesFramebufferState.h"
#include "Runtime/GfxDevice/GLES/GlesRenderSurface.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxDeviceObjectMemory.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GLES/GlesSkinning.h"
#include "Runtime/GfxDevice/GLES/GlesTextureRecords.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES.h"

namespace
{
// Set by Init once the entry points are loaded and cleared by the destructor of the same device.
GfxDeviceGLES* g_ExecutingGfxDeviceGLES = nullptr;

// The device's own property setter for a bound GLSL program.
class DevicePropertySetter : public GlesPropertySetter
{
public:
    DevicePropertySetter(GfxDeviceGLES& device, GlslGpuProgramGLES& program) : m_Device(device), m_Program(program) {}

    void SetTexture(int unit, int sampler, int dimension, TextureID texture) override
    {
        // The device's SetTexture ignores its first, third and last arguments, so here only the
        // unit, the texture and its dimension take effect.
        m_Device.SetTexture(2, unit, sampler, texture, dimension, std::numeric_limits<float>::infinity());
    }
    void SetMatrix4(int location, const float values[16]) override { GlslSetUniformMatrix4(m_Device.GetApi(), location, values); }
    void SetVector(bool isInteger, int location, int columnCount, const float* values) override
    {
        // Vectors go through the bound program's uniform cache, while matrices above are set
        // without it. Note that the cache takes the values before the column count.
        m_Program.GetUniformCache().SetVector(m_Device.GetApi(), isInteger, location, values, columnCount);
    }

private:
    GfxDeviceGLES& m_Device;
    GlslGpuProgramGLES& m_Program;
};
} // namespace

GfxDeviceGLES* GetExecutingGfxDeviceGLES() { return g_ExecutingGfxDeviceGLES; }

// Makes no GL call, since no context exists until Init.
GfxDeviceGLES::GfxDeviceGLES()
{
    m_World.SetIdentity();
    m_Projection.SetIdentity();
    m_WorldView.SetIdentity();
    // GL samples a texture it rendered the same way up as it draws the back buffer.
    m_RenderTexturesNeedNoFlip = true;
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    // The destructor clears this cache, so a declaration must not be used after the device is
    // gone.
    return m_VertexDeclarations.GetDeclaration(layout);
}

// GL objects go first, while the contexts and the current GlesApi are still in place: a
// DataBufferGLES deletes its GL name through that pointer. The global pointers are therefore
// cleared last.
GfxDeviceGLES::~GfxDeviceGLES()
{
    m_VertexDeclarations.Clear();
    // Buffers made through this device go while its GL calls still work.
    ReleaseHelperBuffers();
    ReleaseComputeBuffers();
    WaitAllGeometryJobs();
    FreeSharedDynamicVBO();
    // The released and pooled GL buffers belong to this device's contexts.
    BufferManagerGLES::Get().ReleaseAll();
    // Null when Init failed before making the context set; there are then no programs, samplers or
    // vertex arrays to delete.
    if (m_Contexts != nullptr)
    {
        GlesFixedFunctionProgramCache::Clear(m_Api);
        ReleaseSkinningPrograms(m_Api);
        m_ConstantBuffers.Clear(&m_Api);
        if (GetGraphicsCaps().gles.hasSamplerObjects)
            m_State.DeleteBuiltinSamplers();
        // Vertex arrays belong to single contexts, so they are deleted through the context set
        // before the set itself goes.
        m_Contexts->DeleteVertexArrays(m_Api);
        delete m_Contexts;
        m_Contexts = nullptr;
        DestroyShellBlitProgram();
    }
    // The globals are cleared only if they still point at this device, so that destroying it does
    // not disconnect another one that took over.
    if (g_ExecutingGfxDeviceGLES == this)
        g_ExecutingGfxDeviceGLES = nullptr;
    if (GetCurrentGlesDeviceState() == &m_State)
        SetCurrentGlesDeviceState(nullptr);
    if (GetCurrentGlesApi() == &m_Api)
        SetCurrentGlesApi(nullptr);
}

// Returns false when there is no context or an entry point is missing. The device is then
// unusable, but may be deleted, as CreateGfxDeviceGLES does.
bool GfxDeviceGLES::Init(int level, int type)
{
    // Without a context no GL call can be made: start-up stops here and the creator reports it.
    if (!CreateMainContextGLES(level == 1 ? 2 : 3))
    {
        ErrorString(std::string("OpenGL ES device: no GL context: ") + LastGLESContextError());
        return false;
    }
    SetCurrentGlesDeviceState(&m_State);

    // Types 1 to 4 and 7 to 14 override the level; any other type leaves the choice to it. Level 2
    // with type 5 gives an effective 2, so ES 3.x; level 1 with type 5 gives ES 2.0.
    const bool typeIsLevel = (type >= 1 && type <= 4) || (type >= 7 && type <= 14);
    const int effective = typeIsLevel ? type : level;
    if (effective == 1)
        m_Renderer = kGfxRendererOpenGLES20;
    else if (effective >= 2 && effective <= 5)
        m_Renderer = kGfxRendererOpenGLES3x;
    else
        m_Renderer = kGfxRendererOpenGLCore;

    m_Contexts = new GlesContextSet(level, type, this);
    if (!m_Api.Init(level, type))
    {
        ErrorString("OpenGL ES device: the GL implementation lacks " + m_Api.GetMissingEntryPoint());
        return false;
    }
    // The state and the global API pointer must be set before the back buffer is restored below,
    // because that already resets the cached state and works on GL.
    m_State.api = &m_Api;
    SetCurrentGlesApi(&m_Api);
    g_ExecutingGfxDeviceGLES = this;
    // GLSL program sections of compiled shaders are built by this back end.
    SetGlslGpuProgramCreator(&CreateGlslGpuProgramGLES);

    RestoreBackBufferTargets(GlesContextSet::kMainContextKey);

    m_Api.DebugLog("OPENGL LOG: GfxDeviceGLES::Init - CreateMasterGraphicsContext\n");
    const int version = m_Api.GetVersion();
    const int apiLevel = m_Api.GetDeviceLevel();
    // The version holds major and minor as one number: 31 prints as 3.1.
    LogPrintf("OPENGL LOG: Creating OpenGL%s%d.%d graphics device\n", apiLevel >= 1 && apiLevel <= 5 ? " ES " : " ",
              version / 10, version % 10);

    // The default states come first, since the two fallback states made there have to exist before
    // any state is applied.
    CreateDefaultStates();
    ResetCachedState();

    m_UsesOpenGLClipDepth = true;
    m_SecondConvention = false;
    m_ReservedHint = 0;
    m_IsInitialized = true;
    return true;
}

// Prepares the fallbacks that SetDepthState and SetBlendState use for surfaces without storage,
// then clears the tracking of random-write resources and barriers.
void GfxDeviceGLES::CreateDefaultStates()
{
    GfxDepthState depthOff;
    depthOff.depthWrite = 0;
    depthOff.depthFunc = kFuncDisabled;
    m_DepthOff = m_State.GetDepthState(depthOff);
    m_State.depthOffState = m_DepthOff;

    GfxBlendState noColor;
    noColor.renderTargetWriteMask = 0;
    m_NoColorBlend = m_State.GetBlendState(noColor);

    m_State.Reset(&m_Api, true);
    for (TextureID& texture : m_RandomWriteTextures)
        texture = TextureID();
    for (ComputeBufferID& buffer : m_RandomWriteBuffers)
        buffer = 0;
    // No slot is in use yet; slot 0 is a real one, so it cannot stand for none.
    m_HighestRandomWriteSlot = -1;
    for (uint64_t& stamp : m_BarrierStamps)
        stamp = 0;
    // Starts one above the cleared stamps, so that a resource stamped from now on differs from one
    // never stamped.
    m_BarrierCounter = 1;
    m_PendingBarriers = 0;
    m_AllowedBarriers = 0;
}

void GfxDeviceGLES::ApplyPropertyBlock(const GfxPropertyBlockView& block)
{
    // The values go into uniforms of the bound program, so without one the block is dropped and
    // not kept for later. The program has to be bound first.
    if (m_BoundProgram == nullptr)
        return;
    DevicePropertySetter setter(*this, *m_BoundProgram);
    m_State.ApplyPropertyBlockValues(block, m_BoundProgram, m_BoundParameters, setter);
}

// The result changes with the current context, so callers fetch it each time instead of storing
// it. It is null before Init and while no context is current, which callers have to check.
GlesFramebufferState* GfxDeviceGLES::GetGlesFramebufferState()
{
    GlesContextRecord* record = m_Contexts != nullptr ? m_Contexts->GetCurrent() : nullptr;
    return record != nullptr ? &record->framebuffer : nullptr;
}

const GlesFramebufferState* GfxDeviceGLES::GetGlesFramebufferState() const
{
    const GlesContextRecord* record = m_Contexts != nullptr ? m_Contexts->GetCurrent() : nullptr;
    return record != nullptr ? &record->framebuffer : nullptr;
}

GlesFramebufferState* GfxDeviceGLES::BindCurrentTargetsForWork()
{
    GlesFramebufferState* framebuffer = GetGlesFramebufferState();
    if (framebuffer != nullptr)
        framebuffer->BindCurrentTargets();
    return framebuffer;
}

// Two flips cancel out: clockwise is the front when both flags agree, counter-clockwise when just
// one is set.
void GfxDeviceGLES::ApplyFrontFace() { m_Api.gl.FrontFace(m_GlobalCullFlip == m_TransformCullFlip ? GL_CW : GL_CCW); }

// Forgets what GL was believed to hold, for use after a plugin or a context change. Settings are
// then sent again instead of being skipped as unchanged.
void GfxDeviceGLES::ResetCachedState()
{
    GfxDevice::ResetCachedState();
    // Marks everything dirty: bit 1 is the world, 2 the view and 4 the projection.
    m_State.matrixDirtyMask = 7;
    m_State.Reset(&m_Api, false);
    // The front face is applied directly because the flip setters return early when their flag has
    // not changed. The pointer is null until the entry points are loaded.
    if (m_Api.gl.FrontFace != nullptr)
        ApplyFrontFace();
    if (GlesFramebufferState* framebuffer = GetGlesFramebufferState())
        framebuffer->ForgetAppliedState();
    // The fixed-function emulation values go back to their initial (zero) values.
    for (int index = kShaderVecFFColor; index < kBuiltinVectorCount; ++index)
        m_BuiltinParamValues.SetVector(index, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
}

void GfxDeviceGLES::BeforePluginRenderEvent()
{
    // A plugin draws into whatever framebuffer GL has bound, so the engine's current targets must
    // really be bound before it runs.
    BindCurrentTargetsForWork();
}

// The plugin may have left any GL state behind, so nothing cached can be relied on.
void GfxDeviceGLES::AfterPluginRenderEvent() { ResetCachedState(); }

void GfxDeviceGLES::RestoreBackBufferTargets() { RestoreBackBufferTargets(GlesContextSet::kMainContextKey); }

void GfxDeviceGLES::RestoreBackBufferTargets(uintptr_t contextKey)
{
    if (m_Contexts == nullptr)
        return;
    // The context is switched first: the reset and the framebuffer record below both concern
    // whichever context is current.
    m_Contexts->MakeCurrent(contextKey, m_Api);
    m_State.Reset(&m_Api, false);
    // Every context of this shell draws to its default framebuffer.
    GlesRenderSurface* color = nullptr;
    GlesRenderSurface* depth = nullptr;
    // Fills in both surface pointers, which the device then keeps as its display targets.
    m_Contexts->GetCurrent()->framebuffer.InitBackBuffer(color, depth, 0);
    m_DisplayColor = color;
    m_DisplayDepth = depth;
}

void GfxDeviceGLES::BeginFrame()
{
    m_InsideFrame = true;
    // The back buffer's previous contents are not needed: the frame draws all of it.
    if (GlesFramebufferState* framebuffer = GetGlesFramebufferState())
    {
        // Selecting only chooses the setup; the bind below makes it current in GL before the first
        // draw.
        framebuffer->SelectSetup(GlesFramebufferState::kSetupDefault, true);
        framebuffer->BindCurrentTargets();
    }
}

void GfxDeviceGLES::EndFrame()
{
    GlesFramebufferState* framebuffer = GetGlesFramebufferState();
    if (framebuffer != nullptr)
    {
        // The default setup is selected again because the frame may have ended on another target,
        // and the invalidation below must hit the back buffer.
        framebuffer->SelectSetup(GlesFramebufferState::kSetupDefault, false);
        framebuffer->BindCurrentTargets();
        // Depth and stencil are not presented: the GPU need not write them back.
        framebuffer->InvalidateAttachments(0, true);
    }
    // Moves the clock that decides when buffers may be reused. It runs even without a framebuffer,
    // since buffers released earlier would otherwise stay parked.
    BufferManagerGLES::Get().AdvanceFrame();
    m_InsideFrame = false;
}

void GfxDeviceGLES::PresentFrame() { ReportFramePresent(); }

bool GfxDeviceGLES::IsContextValid() const { return IsGLContextValid(); }

// False means the context could not be brought back. A recreated context has lost its GL objects,
// so everything is built again; a merely disturbed one still has them and needs only its cached
// state forgotten.
bool GfxDeviceGLES::RecoverDisturbedContext()
{
    bool recreated = false;
    if (!RecoverGLContext(&recreated))
        return false;
    if (recreated)
        ReleaseGpuPrograms();
    // Needed after a rebuild too, because reloading the resources binds objects of its own.
    ResetCachedState();
    return true;
}

void GfxDeviceGLES::DrainGpuWork()
{
    // Blocks until the GPU has finished all commands issued so far. Without the entry point, as
    // before Init, there is nothing to wait for.
    if (m_Api.gl.Finish != nullptr)
        m_Api.gl.Finish();
}

// A GL context can be current on one thread at a time, so the old thread must release it before
// the new one acquires it.
void GfxDeviceGLES::AcquireThreadOwnership() { MakeMainContextCurrent(); }
void GfxDeviceGLES::ReleaseThreadOwnership() { ClearCurrentContext(); }

// Drops everything that names GL objects, then has the resources made again. The order matters:
// names from a lost context can be handed out again by the new one, so a late deletion could hit a
// new object.
void GfxDeviceGLES::ReleaseGpuPrograms()
{
    if (m_Contexts == nullptr)
    {
        FreeSharedDynamicVBO();
        return;
    }
    // The buffers parked and pooled by the buffer manager go first, before the programs that drew from
    // them.
    BufferManagerGLES::Get().ReleaseAll();
    ReleaseSkinningPrograms(m_Api);
    m_ConstantBuffers.Clear(&m_Api);
    // The reload below replaces the programs, so these pointers would otherwise dangle.
    m_BoundProgram = nullptr;
    m_BoundParameters = nullptr;
    m_MatrixParameters = nullptr;
    FreeSharedDynamicVBO();
    GlesFixedFunctionProgramCache::Clear(m_Api);
    // Covers the records of all contexts, not just the current one, as each has a framebuffer
    // cache of its own.
    for (const auto& [key, record] : m_Contexts->GetRecords())
        record->framebuffer.ForgetFramebuffers();
    m_Contexts->ClearCurrent();
    // The reset below reads the current context's default vertex-array object: the main context is
    // selected again first, which also rebinds its vertex-array object.
    m_Contexts->MakeCurrent(GlesContextSet::kMainContextKey, m_Api);
    ResetCachedState();
    // Textures, shaders and render textures are made again last, once nothing of the lost context is
    // remembered: recreating a render texture destroys its old surface, and with the old framebuffer
    // cache still in place that would delete framebuffer names of the lost context, which in the new
    // one may name framebuffers just made.
    ReloadGraphicsResources(kReloadAllGraphicsResources);
}

int GfxDeviceGLES::GetPreferredRenderTextureFormat() const { return GetGraphicsCaps().gles.defaultRenderTextureFormat; }

void GfxDeviceGLES::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    // The framebuffer state handles the clear when there is one, as it knows the current targets.
    // Otherwise the flags are split up and passed straight to GL.
    if (GlesFramebufferState* framebuffer = GetGlesFramebufferState())
        framebuffer->Clear(clearFlags, color, static_cast<int>(stencil), depth);
    else
        GlesClearBuffers(m_Api, (clearFlags & kGfxClearColor) != 0, (clearFlags & kGfxClearDepth) != 0,
                         (clearFlags & kGfxClearStencil) != 0, color, static_cast<int>(stencil), depth);
}

DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    // The state object belongs to m_State. The cast only satisfies the interface's return type;
    // callers must not change or delete the object.
    return const_cast<GlesBlendState*>(m_State.GetBlendState(state));
}

DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    return const_cast<GlesDepthState*>(m_State.GetDepthState(state));
}

DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    return const_cast<GlesStencilState*>(m_State.GetStencilState(state));
}

DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    return const_cast<GlesRasterState*>(m_State.GetRasterState(state));
}

void GfxDeviceGLES::BlendBarrier()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Needed only where advanced blend modes are not coherent: there, overlapping draws must be
    // separated by a barrier to see each other's results.
    if (caps.hasBlendAdvanced && !caps.hasBlendAdvancedCoherent && m_Api.gl.BlendBarrier != nullptr)
        m_Api.gl.BlendBarrier();
}

// May replace the requested state up to twice before applying it. Each variant is a copy looked up
// through m_State, because the original is shared and must stay as it is.
void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    if (state == nullptr)
        return;
    const GlesBlendState* blend = static_cast<const GlesBlendState*>(state);
    const GlesFramebufferState* framebuffer = GetGlesFramebufferState();
    const RenderSurfaceBase* color0 = framebuffer != nullptr ? framebuffer->GetCurrentSetup().color[0] : nullptr;
    if (color0 != nullptr && (color0->flags & kSurfaceCreateNeverUsed) != 0)
    {
        // A dummy colour surface has no storage to write.
        GfxBlendState variant = blend->sourceState;
        variant.renderTargetWriteMask = 0;
        blend = m_State.GetBlendState(variant);
    }
    else if (blend->sourceState.renderTargetWriteMask == 0 && blend != m_NoColorBlend)
    {
        // With no colour written, the blend factors have no effect, so such states are reduced to
        // the common no-colour state plus their own alpha test. Fewer distinct states mean fewer
        // GL changes.
        GfxBlendState variant = m_NoColorBlend->sourceState;
        variant.alphaTest = blend->sourceState.alphaTest;
        blend = m_State.GetBlendState(variant);
    }
    // On these GPUs a "greater" test against a tiny reference passes almost everything and only
    // costs the early depth test: the test is dropped.
    if (GetGraphicsCaps().gles.isPowerVROrAdreno && blend->sourceState.alphaTest == kFuncGreater && alphaRef <= 0.01f)
    {
        GfxBlendState variant = blend->sourceState;
        variant.alphaTest = kFuncDisabled;
        blend = m_State.GetBlendState(variant);
    }
    GlesApplyBlendState(m_State, blend, alphaRef);
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    if (state == nullptr)
        return;
    const GlesDepthState* depth = static_cast<const GlesDepthState*>(state);
    const GlesFramebufferState* framebuffer = GetGlesFramebufferState();
    const RenderSurfaceBase* depthSurface = framebuffer != nullptr ? framebuffer->GetCurrentSetup().depth : nullptr;
    // A dummy depth surface has no storage, so testing and writing are turned off whatever was
    // asked for.
    if (depthSurface != nullptr && (depthSurface->flags & kSurfaceCreateNeverUsed) != 0 && m_DepthOff != nullptr)
        depth = m_DepthOff;
    GlesApplyDepthState(m_State, depth);
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    GlesApplyStencilState(m_State, static_cast<const GlesStencilState*>(state), stencilRef);
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    const GlesRasterState* raster = static_cast<const GlesRasterState*>(state);
    // Null stands for the state in force; if there is none yet, nothing is applied.
    if (raster == nullptr)
        raster = m_State.rasterState;
    if (raster == nullptr)
        return;
    GfxRasterState description = raster->sourceState;
    bool variant = false;
    if (m_ExtraDepthBias != 0.0f || m_ExtraSlopeBias != 0.0f)
    {
        // The sum is cut toward zero, since the description holds whole units: a bias of 1 with
        // 0.7 extra stays 1, and -1 with -0.7 stays -1.
        description.depthBias = static_cast<int32_t>(std::trunc(static_cast<float>(description.depthBias) + m_ExtraDepthBias));
        description.slopeScaledDepthBias += m_ExtraSlopeBias;
        variant = true;
    }
    // kCullUnknown means no override, so the state's own cull mode stands.
    if (m_ForcedCullMode != kCullUnknown)
    {
        description.cullMode = m_ForcedCullMode;
        variant = true;
    }
    if (variant)
        raster = m_State.GetRasterState(description);
    ApplyRasterState(raster);
}

// Sends only what differs from the state in force. With none in force, both cull mode and depth
// bias are sent, so GL ends up matching the cache whatever it held before.
void GfxDeviceGLES::ApplyRasterState(const GlesRasterState* raster)
{
    const GlesRasterState* current = m_State.rasterState;
    if (raster == current)
        return;
    const GfxRasterState& r = raster->sourceState;
    if (current == nullptr || r.cullMode != current->sourceState.cullMode)
        m_Api.SetCullMode(r.cullMode);
    if (current == nullptr || r.depthBias != current->sourceState.depthBias ||
        r.slopeScaledDepthBias != current->sourceState.slopeScaledDepthBias)
    {
        // GL takes the slope factor first and the constant units second.
        m_Api.gl.PolygonOffset(r.slopeScaledDepthBias, static_cast<float>(r.depthBias));
        // The offset test is enabled only while one of the two values is non-zero.
        if (r.depthBias != 0 || r.slopeScaledDepthBias != 0.0f)
            m_Api.Enable(kGlesCapPolygonOffsetFill);
        else
            m_Api.Disable(kGlesCapPolygonOffsetFill);
    }
    m_State.rasterState = raster;
}

void GfxDeviceGLES::SetGlobalCullFlip(bool flip)
{
    if (flip == m_GlobalCullFlip)
        return;
    m_GlobalCullFlip = flip;
    // Both flips share one GL setting, so either setter recomputes it from the two flags.
    ApplyFrontFace();
}

void GfxDeviceGLES::SetTransformCullFlip(bool flip)
{
    if (flip == m_TransformCullFlip)
        return;
    m_TransformCullFlip = flip;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetForcedCullMode(int cullMode)
{
    if (cullMode == m_ForcedCullMode)
        return;
    m_ForcedCullMode = cullMode;
    SetRasterState(m_State.rasterState);
}

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    // Only marks the change; the product with the view is worked out when GetWorldViewMatrix is
    // asked for it.
    m_State.matrixDirtyMask |= 1;
}

// Also resets the world matrix to identity, so a world matrix must be set after the view, not
// before it. Hence both bits, 1 and 2, are marked.
void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_State.matrixDirtyMask |= 3;
    m_BuiltinParamValues.SetMatrix(kShaderMatView, matrix);
    m_BuiltinParamValues.SetMatrix(kShaderMatViewProj, m_Projection * matrix);
    m_World.SetIdentity();
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_BuiltinParamValues.SetMatrix(kShaderMatProj, matrix);
    // Both this and SetViewMatrix rebuild the combined matrix from the other's stored value, so
    // view and projection can be set in either order.
    m_BuiltinParamValues.SetMatrix(kShaderMatViewProj, matrix * m_BuiltinParamValues.GetMatrix(kShaderMatView));
    m_State.matrixDirtyMask |= 4;
}

const Matrix4x4f& GfxDeviceGLES::GetWorldViewMatrix() const
{
    // The product is cached until the world or the view changes; the record is the device's own.
    uint32_t& dirty = const_cast<GlesDeviceState&>(m_State).matrixDirtyMask;
    // After SetWorldMatrix the mask holds bit 1: the product is rebuilt, the bit moves to the
    // pending uploads and the next call returns the cached matrix. The projection bit is left
    // alone, as this product does not depend on it.
    if ((dirty & 3) != 0)
    {
        m_WorldView = m_BuiltinParamValues.GetMatrix(kShaderMatView) * m_World;
        // The next commit still has to upload what changed.
        m_MatrixUploadPending |= dirty & 3u;
        dirty &= ~3u;
    }
    return m_WorldView;
}

// Only records the settings; no GL call is made here.
void GfxDeviceGLES::SetFixedFunctionLighting(bool lightingOn, bool separateSpecular, int colorMaterialMode)
{
    m_State.lightingOn = lightingOn;
    m_State.separateSpecular = separateSpecular;
    m_State.colorMaterialMode = static_cast<uint8_t>(colorMaterialMode);
}

void GfxDeviceGLES::SetFixedFunctionMaterial(const GfxFixedFunctionMaterial& material)
{
    // Ambient, diffuse, specular and emissive, then shininess; only diffuse keeps its alpha.
    float* values = m_State.fixedFunctionValues;
    const ColorRGBAf colors[4] = {material.ambient, material.diffuse, material.specular, material.emissive};
    for (int i = 0; i < 4; ++i)
    {
        values[i * 4 + 0] = colors[i].r;
        values[i * 4 + 1] = colors[i].g;
        values[i * 4 + 2] = colors[i].b;
        values[i * 4 + 3] = i == 1 ? colors[i].a : 1.0f;
    }
    // The material's 0 to 1 range becomes an exponent of 0 to 128: 0.5 gives 64, and values
    // outside the range are clamped first.
    values[16] = std::clamp(material.shininess, 0.0f, 1.0f) * 128.0f;
}

void GfxDeviceGLES::SetFixedFunctionColor(const ColorRGBAf& color)
{
    // Follows the 17 material floats, 0 to 16, in the same array, so the colour takes entries 17
    // to 20.
    float* values = m_State.fixedFunctionValues + 17;
    values[0] = color.r;
    values[1] = color.g;
    values[2] = color.b;
    values[3] = color.a;
    // Immediate-mode drawing has its own current colour, which must follow this one.
    ImmediateSetColor(color.r, color.g, color.b, color.a);
}

void GfxDeviceGLES::SetFogParams(const GfxFogParams& fog) { m_FogParams = fog; }

void GfxDeviceGLES::ClearFogParams()
{
    // Fog that is already off is left untouched. Otherwise only mode and density are reset; the
    // remaining parameters stay as they were.
    if (m_FogParams.mode == kFogDisabled)
        return;
    m_FogParams.mode = kFogDisabled;
    m_FogParams.density = 0.0f;
}

void GfxDeviceGLES::SetViewport(const RectInt& rect)
{
    // Kept in the device as well, so the rectangle is known even when no context is current to
    // receive it.
    m_Viewport = rect;
    if (GlesFramebufferState* framebuffer = GetGlesFramebufferState())
        framebuffer->SetViewport(rect);
}

void GfxDeviceGLES::SetScissorRect(const RectInt& rect)
{
    // The GL test is switched on with the first rectangle and stays on until DisableScissor, so
    // later rectangles cost no extra enable.
    if (!m_ScissorEnabled)
    {
        m_Api.Enable(kGlesCapScissorTest);
        m_ScissorEnabled = true;
    }
    m_Scissor = rect;
    if (GlesFramebufferState* framebuffer = GetGlesFramebufferState())
        framebuffer->SetScissor(rect);
}

void GfxDeviceGLES::DisableScissor()
{
    if (!m_ScissorEnabled)
        return;
    m_Api.Disable(kGlesCapScissorTest);
    m_ScissorEnabled = false;
}

void GfxDeviceGLES::DeleteTextureCombiners(TextureCombiners*& combiners)
{
    delete combiners;
    combiners = nullptr;
}

void GfxDeviceGLES::SetTexture(int, int unit, int, TextureID texture, int dimension, float)
{
    const GlesTextureRecord* record = FindGlesTextureRecord(texture);
    // A texture written through an image unit since the last texture-fetch barrier owes one.
    if (record != nullptr)
        AddPendingBarrier(record->writeStamp, kGlesBarrierKindTextureFetch);
    // An unknown texture binds name 0, which clears the unit instead of leaving the previous
    // texture there.
    m_State.BindTexture(record != nullptr ? record->name : 0, dimension, unit, GlesDeviceState::kNoBuiltinSampler);
}

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    if (FindGlesTextureRecord(texture) == nullptr)
        return;
    GLuint name = EraseGlesTextureRecord(texture);
    // The cache must forget the name before it is deleted: GL may give the same number to a new
    // texture, which would then be taken for already bound.
    m_State.ForgetTexture(name);
    m_Api.DeleteTexture(name);
}

void GfxDeviceGLES::SetTextureDebugName(TextureID texture, const char* name)
{
    if (!GetGraphicsCaps().gles.hasDebugLabel || name == nullptr)
        return;
    if (const GlesTextureRecord* record = FindGlesTextureRecord(texture))
        m_Api.SetObjectLabel(kGlesLabelTexture, record->name, 0, name);
}

void GfxDeviceGLES::SetRenderSurfaceDebugName(RenderSurfaceBase* surface, const char* name)
{
    // The back buffer's storage is the drawable's, not a GL object of the device's.
    if (!GetGraphicsCaps().gles.hasDebugLabel || surface == nullptr || name == nullptr || surface->backBuffer != 0)
        return;
    // A surface without a texture may be backed by a renderbuffer, which then gets the label; one
    // with neither is left alone.
    if (!surface->textureID.IsValid())
    {
        const GLuint renderbuffer = static_cast<GlesRenderSurface*>(surface)->renderbuffer;
        if (renderbuffer != 0)
            m_Api.SetObjectLabel(kGlesLabelRenderbuffer, renderbuffer, 0, name);
        return;
    }
    if (const GlesTextureRecord* record = FindGlesTextureRecord(surface->textureID))
        m_Api.SetObjectLabel(kGlesLabelTexture, record->name, 0, name);
}

namespace
{
// The GL buffer a draw buffer currently writes into; 0 before its first update.
template <class DrawBuffer>
GLuint GfxDeviceGLESBufferName(const DrawBuffer* buffer)
{
    const DataBufferGLES* data = buffer != nullptr ? buffer->GetDataBuffer() : nullptr;
    return data != nullptr ? data->GetName() : 0;
}
} // namespace

// The label goes to the GL buffer held right now. A later update may move the vertex buffer to
// another one, and the label does not follow.
void GfxDeviceGLES::SetVertexBufferDebugName(VertexBuffer* buffer, const char* name)
{
    const GLuint glName = GfxDeviceGLESBufferName(static_cast<VertexBufferGLES*>(buffer));
    if (GetGraphicsCaps().gles.hasDebugLabel && name != nullptr && glName != 0)
        m_Api.SetObjectLabel(kGlesLabelBuffer, glName, 0, name);
}

void GfxDeviceGLES::SetIndexBufferDebugName(IndexBuffer* buffer, const char* name)
{
    // The cast relies on index buffers given to this device being its own IndexBufferGLES objects.
    const GLuint glName = GfxDeviceGLESBufferName(static_cast<IndexBufferGLES*>(buffer));
    if (GetGraphicsCaps().gles.hasDebugLabel && name != nullptr && glName != 0)
        m_Api.SetObjectLabel(kGlesLabelBuffer, glName, 0, name);
}

void GfxDeviceGLES::SetGpuProgramDebugName(GpuProgram* program, const char* name)
{
    // The kind is checked before the cast below, which is valid for GLSL programs only.
    if (!GetGraphicsCaps().gles.hasDebugLabel || program == nullptr || name == nullptr || program->kind != kGpuProgramKindGLSL)
        return;
    // Only a linked program has a name to label (0 unbuilt, all bits set after a failed link).
    const GLuint glName = static_cast<GlslGpuProgramGLES*>(program)->GetProgram();
    // One unsigned test excludes both special values: 0 becomes 1, all bits set wraps to 0, and a
    // real name such as 5 becomes 6 and passes.
    if (glName + 1 > 1)
        m_Api.SetObjectLabel(kGlesLabelProgram, glName, 0, name);
}

void GfxDeviceGLES::FreeGpuProgramObject(GpuProgram* program)
{
    if (program == nullptr)
        return;
    // The binding must never point at a freed program.
    if (program == m_BoundProgram)
    {
        m_BoundProgram = nullptr;
        m_BoundParameters = nullptr;
        m_MatrixParameters = nullptr;
        m_BoundDataSize = 0;
    }
    DeleteGpuProgram(program);
}

void GfxDeviceGLES::SetFixedFunctionLightCount(int count)
{
    const int limit = std::min(GetGraphicsCaps().maxLights, 8);
    // The inner max keeps the clamp's upper bound from falling below its lower one. With a limit
    // of 4, a count of 6 becomes 4, and slots 4 to 7 are blanked below.
    m_State.lightCount = std::clamp(count, 0, std::max(limit, 0));
    // Lights past the count contribute nothing: black, pointing down the view axis.
    for (int index = m_State.lightCount; index < 8; ++index)
    {
        m_BuiltinParamValues.SetVector(kShaderVecLight0Diffuse + index, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        m_BuiltinParamValues.SetVector(kShaderVecLight0Position + index, Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    }
}

void GfxDeviceGLES::SetFixedFunctionLight(int index, const GfxFixedFunctionLight& light)
{
    // Guards the eight-entry type array; the light's other values are handled by the call below.
    if (index >= 0 && index < 8)
        m_State.lightTypes[index] = light.type;
    SetFixedFunctionLightParams(index, light);
}

void GfxDeviceGLES::SetFixedFunctionAmbient(const ColorRGBAf& ambient)
{
    m_BuiltinParamValues.SetVector(kShaderVecLightModelAmbient, Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
}

void* GfxDeviceGLES::operator new(size_t size) { return AllocateGfxDeviceObject(size, alignof(GfxDeviceGLES) > 16 ? alignof(GfxDeviceGLES) : 16); }
void GfxDeviceGLES::operator delete(void* memory) { FreeGfxDeviceObject(memory); }

// Returns a ready device or null. On failure the half-built device is deleted here, so the caller
// has nothing to clean up.
GfxThreadableDevice* CreateGfxDeviceGLES(int creationArgument)
{
    // The level follows the rendering API the shell chose: ES 2 gives level 1, ES 3 level 2.
    int level;
    switch (QuarnSelectedRenderingAPI())
    {
        case 2: level = 1; break;
        case 3: level = 2; break;
        case 4: level = 3; break;
        case 5: level = 4; break;
        default: level = 5; break;
    }
    (void)creationArgument;
    // Type 5 is not one that Init accepts as a level, so the renderer follows the level chosen
    // above.
    const int type = level - 1 < 5 ? 5 : 15;
    GfxDeviceGLES* device = new GfxDeviceGLES();
    if (!device->Init(level, type))
    {
        delete device;
        return nullptr;
    }
    return device;
}

// Creates no device; it only makes the creator known for this API family. The program creator is
// set here and again in Init.
void RegisterGfxDeviceGLES()
{
    RegisterApiGfxDeviceCreator(kGfxApiFamilyGLES, &CreateGfxDeviceGLES);
    SetGlslGpuProgramCreator(&CreateGlslGpuProgramGLES);
}
