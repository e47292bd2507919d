// A camera's render: the callbacks around it, its target, viewport, matrices and built-in shader
// values, the hand-over to the render-loop dispatch, the clear and sky steps the loops call, the
// explicit render scripts ask for, and stereo.
#include "Runtime/Camera/CameraRendering.h"

#include <chrono>
#include <cmath>

#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Effects/Flare.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Lighting/ShadowMapCache.h"
#include "Runtime/Camera/MatrixScopes.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/ScreenRects.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/IParticleSystem.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Camera/Helpers/GraphicsHelper.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Shaders/BuiltinTimeValues.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Shaders/ShaderTexture.h"
#include "Runtime/Time/TimeManager.h"

using Quarn::Material;

namespace
{
// Null until a device is installed; then IsRenderingStereo answers false and RenderStereo returns
// at once.
StereoDisplayDevice* g_StereoDisplayDevice = nullptr;
CameraGUILayerRenderer g_CameraGUILayerRenderer = nullptr;
CameraGIDebugDrawer g_CameraGIDebugDrawer = nullptr;
// Negative means not registered yet; SetCameraShaderProps registers the name on first use and
// keeps the ID.
int32_t g_CameraRenderingReflectionProperty = -1;

// The script runtime's static callback of that kind with the camera, when the runtime is up.
void CameraRenderingFire(const scripting::ScriptMethod* CommonScriptingClasses::*which, Camera& camera)
{
    ScriptingManager* scripting = GetScriptingManager();
    if (scripting == nullptr || scripting::GetScriptDomain() == nullptr)
        return;
    // The member pointer picks the callback, so one function serves both the pre-render and the
    // post-render call; a method that was not found is skipped.
    if (const scripting::ScriptMethod* method = scripting->GetCommonClasses().*which)
        InvokeWithObjectArgument(method, &camera);
}

bool CameraRenderingIsDeferred(int32_t path) { return path == kRenderPathDeferredLighting || path == kRenderPathDeferredShading; }

int CameraRenderingQualityAntiAliasing()
{
    const QualitySettings* quality = GetQualitySettings();
    return quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
}

void CameraRenderingSetKeyword(GlobalShaderState& properties, int32_t keyword, bool on)
{
    // A negative keyword index stands for none and leaves the keyword set alone.
    if (keyword < 0)
        return;
    if (on)
        properties.globalKeywords.Set(keyword);
    else
        properties.globalKeywords.Clear(keyword);
}

// The sky material on the camera's own game object wins over the one in the render settings. Null
// when neither resolves, and then RenderSkybox draws nothing.
Material* CameraRenderingSkyMaterial(const Camera& camera)
{
    if (GameObject* gameObject = camera.GetGameObjectPtr())
        if (Material* material = GetSkyboxComponentMaterial(*gameObject))
            return material;
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? dynamic_cast<Material*>(ResolvePPtr(settings->GetSkyboxMaterialID())) : nullptr;
}

// A steady clock never runs backwards, so the difference Clear takes cannot be negative.
int64_t CameraRenderingNowTicks()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Matrix4x4f CameraRenderingScale(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}
} // namespace

StereoDisplayDevice* GetStereoDisplayDevice() { return g_StereoDisplayDevice; }
void SetStereoDisplayDevice(StereoDisplayDevice* device) { g_StereoDisplayDevice = device; }

// The renderer and the drawer below are optional: Render tests each for null and leaves its step
// out.
void SetCameraGUILayerRenderer(CameraGUILayerRenderer renderer) { g_CameraGUILayerRenderer = renderer; }
CameraGUILayerRenderer GetCameraGUILayerRenderer() { return g_CameraGUILayerRenderer; }
void SetCameraGIDebugDrawer(CameraGIDebugDrawer drawer) { g_CameraGIDebugDrawer = drawer; }
CameraGIDebugDrawer GetCameraGIDebugDrawer() { return g_CameraGIDebugDrawer; }

// Reads the camera's state at the time of the call. RenderStereo fills one set per eye this way
// and lets the stereo device change it before rendering.
void Camera::GetDefaultRenderMatrices(CameraRenderMatrices& matrices) const
{
    matrices.worldToCamera = GetWorldToCameraMatrix();
    matrices.projection = GetProjectionMatrix();
    matrices.position = GetPosition();
    matrices.fieldOfView = m_FieldOfView;
    matrices.aspect = m_Aspect;
}

void Camera::RenderWithDefaultMatrices(CullResults& cull, GlobalShaderState& properties, int32_t renderFlags)
{
    CameraRenderMatrices matrices;
    GetDefaultRenderMatrices(matrices);
    Render(cull, properties, matrices, renderFlags);
}

// Runs one render from finished cull results: pre-render callbacks, depth textures, targets and
// matrices, the render loop, post-render callbacks, then flares, script drawing, image effects and
// the GUI layer, and last the cleanup. The cull results stay the caller's and can serve another
// render, as they do for the second eye. Cull results that were never filled make it return
// without touching anything.
void Camera::Render(CullResults& cull, GlobalShaderState& properties, const CameraRenderMatrices& matrices, int32_t renderFlags)
{
    if (!IsValidToRender() || !cull.isCulled)
        return;
    // Stops a script callback from rendering the same camera again inside its own render, where
    // both would share the loop and its temporaries.
    if (m_IsRendering)
    {
        WarningStringObject("Attempting to render from a camera that is currently rendering. Create a copy of the camera "
                            "(Camera.CopyFrom) if you wish to do this.",
                            GetInstanceID());
        return;
    }
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // Particle renderers read the particles as this frame's update left them.
    if (IParticleSystem* particles = GetIParticleSystem())
        particles->SyncJobs();
    // Opens a frame when there is none but does not close it; StandaloneRender and RenderToCubemap
    // open theirs beforehand and end it themselves.
    if (!device->IsInsideFrame())
        device->BeginFrame();
    m_IsRendering = true;

    const Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManager();
    // Distance since the last render times the inverse frame time: 0.5 units at 60 frames a second
    // gives 30 units a second. A second render from the same position in one frame gives zero,
    // because the last position has already moved up.
    m_Velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    m_LastPosition = position;

    CameraRegistry* registry = GetCameraRegistryPtr();
    // Set before the callbacks, so scripts that ask for the current camera get this one.
    if (registry != nullptr)
        registry->SetCurrentCamera(this);
    GetEngineHookTable()->cameraPreRender.Invoke(*this);
    const bool callbacks = (renderFlags & kRenderFlagNoScriptCallbacks) == 0;
    if (callbacks)
    {
        MessagePayload payload;
        SendMessageToGameObject(EngineMessages::OnPreRender, payload);
        CameraRenderingFire(&CommonScriptingClasses::fireOnPreRender, *this);
    }

    // Comes after the callbacks, so what they changed on the camera counts. SetupRender follows
    // it, so the loop starts with the targets and matrices of the main picture.
    UpdateDepthTextures(cull);
    SetupRender(properties, matrices, renderFlags | kRenderFlagPrepareImageFilters);

    // The steps after the scene run for an enabled camera or an explicit render; OnPostRender may switch
    // the camera off, so the later steps ask again.
    const auto runsAfterSteps = [&] { return GetEnabled() || (renderFlags & kRenderFlagExplicit) != 0; };
    // The pre-render callbacks may have made the camera unfit to draw (a far plane below the near one).
    if (IsValidToRender())
    {
        // Takes the path the culling was done for; a callback that changes the camera's path since
        // then does not split the two.
        DoRenderLoop(*m_RenderLoop, cull.cullingParameters.renderPath, cull, m_ShadowMapCache, false);
        if (callbacks)
        {
            MessagePayload payload;
            SendMessageToGameObject(EngineMessages::OnPostRender, payload);
            CameraRenderingFire(&CommonScriptingClasses::fireOnPostRender, *this);
        }
        // The GI module's after-camera step (its debug view's overlay), when the GI module is there.
        if (g_CameraGIDebugDrawer != nullptr && runsAfterSteps())
            g_CameraGIDebugDrawer();
        device->SetTransformCullFlip(false);
        Shader::ProcessPendingChanges();
    }

    // Asked once more after OnPostRender and then kept, so the remaining steps run or drop out
    // together.
    const bool afterSteps = runsAfterSteps();
    if (afterSteps)
    {
        // A replacement-shader render leaves out flares and OnRenderObject drawing but still runs
        // the image effects.
        if (cull.replacementShader == nullptr)
        {
            if (CameraHasFlareLayer(*this))
                GetFlareManager().RenderFlares();
            if (registry != nullptr)
                registry->RenderScriptCallbacks();
        }
        RenderImageEffects(*m_RenderLoop, GetTargetTexturePtr(), false);
    }

    // During the render this may have pointed at an image-filter target; from here on it is the
    // camera's own target again. The rendering flag falls here too, before the GUI layer and the
    // last command buffers.
    m_CurrentTargetTexture = GetTargetTexturePtr();
    m_IsRendering = false;

    // A render without script callbacks (a replacement-shader render) draws no GUI layer either.
    if (afterSteps && callbacks && g_CameraGUILayerRenderer != nullptr)
    {
        auto* layer = dynamic_cast<Behaviour*>(GetGameObject().FindComponentOfClass(ClassIDs::GUILayer));
        if (layer != nullptr && layer->GetEnabled())
            g_CameraGUILayerRenderer(*layer);
    }
    if (afterSteps)
        m_CommandBuffers.ExecuteEvent(kCameraEventAfterEverything, properties);

    // Jobs that still read the cull results have to end before the cleanup walks them and the
    // caller lets them go.
    cull.SyncJobs();
    // The first of two eyes keeps the intermediate renderers, as the second has to draw them as
    // well; the last eye clears them.
    if ((renderFlags & kRenderFlagMoreStereoEyes) == 0)
        m_IntermediateRenderers.Clear(0);
    CleanupAfterRender(&cull);
}

// Gives back what one render borrowed. The cull results may be null, in which case only the
// camera's own buffers, loop temporaries and depth textures are released.
void Camera::CleanupAfterRender(CullResults* cull)
{
    // The buffers of the lights that took part give their temporaries back first, then the camera's.
    if (cull != nullptr)
        for (const ActiveLight& active : cull->activeLights.lights)
            if (active.light != nullptr)
                active.light->GetCommandBuffers().ReleaseTemporaries();
    m_CommandBuffers.ReleaseTemporaries();
    ReleaseLoopTemporaries(*m_RenderLoop);
    ReleaseDepthTextures();
    // In stereo the shadow maps are kept for the other eye, and RenderStereo clears them after the
    // last one.
    if (!IsRenderingStereo())
        m_ShadowMapCache->Clear();
}

void Camera::SetupRenderWithDefaultMatrices(GlobalShaderState& properties, int32_t renderFlags)
{
    CameraRenderMatrices matrices;
    GetDefaultRenderMatrices(matrices);
    SetupRender(properties, matrices, renderFlags);
}

// Decides on HDR and multisampling, picks the texture to draw into, and hands matrices and shader
// values to the device. The flags choose how much happens: targets and viewport are bound only
// with the target flag and the filters prepared only with theirs, so a call with 0, as
// RestoreRenderState makes, just refreshes matrices and values.
void Camera::SetupRender(GlobalShaderState& properties, const CameraRenderMatrices& matrices, int32_t renderFlags)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t path = GetRenderingPath();

    const int hdrFormat = device->GetPreferredHDRRenderTextureFormat();
    // The range test comes first because the format is used as an index into the table.
    const bool hdrFormatSupported = hdrFormat >= 0 && hdrFormat < kGraphicsCapsRenderTextureFormatCount && caps.supportsRenderTextureFormat[hdrFormat];
    // Deferred shading with HDR renders into targets of mixed bit depths, which no device of this
    // platform offers.
    const bool mixedDepthTargets = caps.mixedBitDepthRenderTargets;
    // Anti-aliasing from the quality settings rules HDR out on the forward paths but not on the
    // deferred ones: with a setting of 4, a forward camera falls back to normal range, while
    // deferred lighting keeps HDR if the format is supported.
    m_UsingHDR = m_HDR && hdrFormatSupported && (CameraRenderingQualityAntiAliasing() == 0 || CameraRenderingIsDeferred(path)) &&
                 (path != kRenderPathDeferredShading || mixedDepthTargets);
    // Both keywords are set or cleared on each call, so no value from the camera before stays
    // behind.
    CameraRenderingSetKeyword(properties, GetHDRKeyword(), m_UsingHDR);
    CameraRenderingSetKeyword(properties, GetGammaKeyword(), GetActiveColorSpace() != 1);

    const bool needsFilterTarget = NeedsImageFilterTarget(*this, path);
    // More than one sample is used only for a target texture on a device that can resolve it, and
    // not on the deferred paths.
    int msaa = 1;
    RenderTexture* targetTexture = GetTargetTexturePtr();
    if (targetTexture != nullptr && caps.hasMultisampleRenderToTexture && !CameraRenderingIsDeferred(path))
        msaa = targetTexture->GetAntiAliasing();
    ImageFilters& filters = m_RenderLoop->GetImageFilters();
    if ((renderFlags & kRenderFlagPrepareImageFilters) != 0)
        filters.Prepare(needsFilterTarget, m_UsingHDR, msaa);

    // The target is chosen in falling order: an image-filter texture, then the camera's target
    // texture, then the colour and depth buffers bound further down. Null after each step means
    // the next one decides.
    m_CurrentTargetTexture = nullptr;
    if (!RendersThroughBackBufferCopy(*this, needsFilterTarget))
    {
        const bool toResult = (renderFlags & kRenderFlagRenderToFilterResult) != 0;
        // The scene target is what the loop draws into; the filter result is used when the caller
        // asks to go on drawing on top of the filtered picture.
        m_CurrentTargetTexture = toResult ? filters.GetResultTexture() : filters.GetSceneTarget();
        // A target texture that is not cleared shows through the filters: the scene target starts as
        // a copy of it.
        if (!toResult && m_CurrentTargetTexture != nullptr && targetTexture != nullptr &&
            (m_ClearFlags == kCameraClearDepthOnly || m_ClearFlags == kCameraClearNothing))
            ImageFilters::Blit(targetTexture, m_CurrentTargetTexture);
    }
    if (m_CurrentTargetTexture == nullptr)
        m_CurrentTargetTexture = targetTexture;

    const RectInt pixels = GetRoundedPixelRect();
    CameraRegistry* registry = GetCameraRegistryPtr();
    // Stored even when no targets are bound; that is how a restore brings the previous camera's
    // rectangle back.
    if (registry != nullptr)
        registry->SetCurrentCameraPixelRect(pixels.x, pixels.y, pixels.width, pixels.height);

    if ((renderFlags & kRenderFlagSetupTargets) != 0)
    {
        // Only display 0 exists here, so no other display is ever selected.
        m_CurrentTargetTexture = RenderTexture::CreateIfNeeded(m_CurrentTargetTexture);
        RenderSurfaceBase* color = nullptr;
        if (m_CurrentTargetTexture != nullptr)
        {
            color = m_CurrentTargetTexture->GetColorSurface();
            RenderSurfaceBase* depth = m_CurrentTargetTexture->GetDepthSurface();
            SetRenderTargets(1, &color, depth, m_CurrentTargetTexture, 0, -1, kRTFlagKeepViewport);
        }
        else
        {
            color = m_TargetColorBuffers[0];
            SetRenderTargets(m_TargetColorBufferCount, m_TargetColorBuffers, m_TargetDepthBuffer, m_TargetBuffersTexture, 0, -1,
                             kRTFlagKeepViewport);
            // May be null, which leaves the plain buffers as the target.
            m_CurrentTargetTexture = m_TargetBuffersTexture;
        }
        if (m_TargetDisplay == 0)
        {
            // The camera's rectangle counts on the back buffer and in its own target texture. An
            // intermediate texture is filled from its corner instead: a camera at 400, 0 with 400
            // by 600 pixels keeps that rectangle on the back buffer but gets 0, 0, 400, 600 in a
            // filter texture of that size.
            RectInt viewport = pixels;
            const bool backBuffer = color == nullptr || color->backBuffer != 0 || color == device->GetDisplayColorTarget();
            if (!backBuffer && m_CurrentTargetTexture != nullptr && m_CurrentTargetTexture != GetTargetTexturePtr())
                viewport = RectInt{0, 0, m_CurrentTargetTexture->GetWidth(), m_CurrentTargetTexture->GetHeight()};
            // Works on the copy, so the rectangle kept in the registry stays unflipped.
            FlipRectToRenderTarget(*device, viewport);
            device->SetViewport(viewport);
        }
    }

    // The device gets its matrices first, because SetCameraShaderProps works out the world clip
    // planes from the device alone.
    device->SetProjectionMatrix(matrices.projection);
    device->SetViewMatrix(matrices.worldToCamera);
    SetCameraShaderProps(properties, matrices);
}

// Fills the values shaders read about the camera. The matrices come from the argument, so each
// stereo eye gets its own, while clip distances and orthographic size come from the camera.
void Camera::SetCameraShaderProps(GlobalShaderState& properties, const CameraRenderMatrices& matrices)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    SetBuiltinTimeValues(-1.0f);
    BuiltinParamValues& values = device->GetBuiltinParamValues();
    values.SetVector(kShaderVecWorldSpaceCameraPos, Vector4f(matrices.position.x, matrices.position.y, matrices.position.z, 0.0f));

    // Shaders see camera space with z pointing forward.
    const Matrix4x4f worldToCamera = CameraRenderingScale(1.0f, 1.0f, -1.0f) * matrices.worldToCamera;
    // A view matrix that cannot be inverted gives the identity, so shaders do not read leftover
    // numbers.
    Matrix4x4f cameraToWorld;
    if (!Matrix4x4f::InvertFull(worldToCamera, cameraToWorld))
        cameraToWorld.SetIdentity();
    values.SetMatrix(kShaderMatWorldToCamera, worldToCamera);
    values.SetMatrix(kShaderMatCameraToWorld, cameraToWorld);

    // Only the rotation is wanted for reflection directions, so the translation is taken out; the
    // scale then turns the y axis over before the rotation applies.
    Matrix4x4f rotation = worldToCamera;
    rotation.SetTranslation(Vector3f(0.0f, 0.0f, 0.0f));
    if (g_CameraRenderingReflectionProperty < 0)
        RegisterPropertyName(&g_CameraRenderingReflectionProperty, "_Reflection");
    properties.globalSheet.SetMatrix(g_CameraRenderingReflectionProperty, rotation * CameraRenderingScale(1.0f, -1.0f, 1.0f));

    SetCameraWorldClipPlanes(*device);

    const float nearClip = GetProjectionNear();
    const float farClip = GetProjectionFar();
    const float flip = device->GetProjectionFlipY() ? -1.0f : 1.0f;
    // With near 0.5, far 1000 and no flip this is (1, 0.5, 1000, 0.001). A far plane of 0 gives 1
    // in the last place instead of a division by zero.
    values.SetVector(kShaderVecProjectionParams, Vector4f(flip, nearClip, farClip, farClip != 0.0f ? 1.0f / farClip : 1.0f));

    const Rectf pixels = ComputePixelRect(true);
    // The last two are one plus the size of a pixel: 800 by 400 gives 1.00125 and 1.0025.
    values.SetVector(kShaderVecScreenParams, Vector4f(pixels.width, pixels.height, 1.0f + 1.0f / pixels.width, 1.0f + 1.0f / pixels.height));

    // Shaders turn a depth value z back into distance with these. Near 0.5 and far 1000 give a
    // ratio of 2000 and (-1999, 2000, -1.999, 2): 1 / (-1.999 z + 2) is 0.5 at z = 0 and 1000 at z
    // = 1. Doubles keep the difference from 1 exact enough for large ratios, and a near plane of 0
    // counts as 1.
    const double ratio = static_cast<double>(farClip) / static_cast<double>(nearClip != 0.0f ? nearClip : 1.0f);
    const float r = static_cast<float>(ratio);
    values.SetVector(kShaderVecZBufferParams, Vector4f(static_cast<float>(1.0 - ratio), r, static_cast<float>((1.0 - ratio) / farClip),
                                                       static_cast<float>(ratio / farClip)));

    const Matrix4x4f& projection = matrices.projection;
    // Judged by the bottom row of the matrix itself, 0 0 0 1, so a projection set from outside is
    // recognised as well as one the camera built.
    const bool orthographic =
        projection.Get(3, 0) == 0.0f && projection.Get(3, 1) == 0.0f && projection.Get(3, 2) == 0.0f && projection.Get(3, 3) == 1.0f;
    // The size is half the view's height: size 5 with aspect 2 gives (10, 5, 0, 1) for an
    // orthographic view.
    values.SetVector(kShaderVecOrthoParams, Vector4f(m_OrthographicSize * matrices.aspect, m_OrthographicSize, 0.0f, orthographic ? 1.0f : 0.0f));

    Matrix4x4f inverseProjection;
    if (!Matrix4x4f::InvertFull(projection, inverseProjection))
        inverseProjection.SetIdentity();
    values.SetMatrix(kShaderMatCameraProjection, projection);
    values.SetMatrix(kShaderMatCameraInvProjection, inverseProjection);
}

// Clears what the camera's clear flags ask for, inside its own rectangle. The sky setting clears
// everything too, so pixels the sky does not reach hold the background colour.
void Camera::Clear(bool colorOnly)
{
    uint32_t mask = kGfxClearAll;
    if (m_ClearFlags == kCameraClearDepthOnly)
        mask = kGfxClearDepth | kGfxClearStencil;
    else if (m_ClearFlags == kCameraClearNothing)
        mask = 0;
    // With colorOnly, a camera that clears only depth is left with an empty mask and returns below
    // without touching the target.
    if (colorOnly)
        mask &= kGfxClearColor;
    if (mask == 0)
        return;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;

    // In linear colour space the stored gamma colour is converted for the clear; alpha is no
    // colour and stays as it is.
    ColorRGBAf color = m_BackGroundColor;
    if (GetActiveColorSpace() == 1)
    {
        color.r = GammaToLinearSpace(color.r);
        color.g = GammaToLinearSpace(color.g);
        color.b = GammaToLinearSpace(color.b);
    }

    const int64_t start = CameraRenderingNowTicks();
    RectInt rect = RoundRectToPixels(GetTargetRect());
    FlipRectToRenderTarget(*device, rect);
    // Without the scissor the clear would reach the whole target and wipe what other cameras drew
    // beside this one.
    device->SetScissorRect(rect);
    ClearCurrentTarget(mask, color, 1.0f, 0);
    // Clearing counts as render-loop time in the frame's statistics.
    device->GetFrameStats().AddRenderLoopTicks(CameraRenderingNowTicks() - start);
    // Turned off again, or later draws would stay cut to this rectangle.
    device->DisableScissor();
}

// The command buffers before and after the sky run only when a sky is really drawn, so another
// clear setting or a missing material skips them as well.
void Camera::RenderSkybox()
{
    if (m_ClearFlags != kCameraClearSkybox)
        return;
    Material* material = CameraRenderingSkyMaterial(*this);
    if (material == nullptr)
        return;
    m_CommandBuffers.ExecuteEvent(kCameraEventBeforeSkybox, GetGlobalShaderState());
    DrawSkybox(material, *this);
    m_CommandBuffers.ExecuteEvent(kCameraEventAfterSkybox, GetGlobalShaderState());
}

// The render a script asks for outside the registry's walk. It brings renderers, particles and
// skinned meshes up to date, culls, renders and puts the earlier state back unless the flags say
// to keep the new one. A null replacement shader means a normal render.
void Camera::StandaloneRender(int32_t renderFlags, Shader* replacementShader, const std::string& replacementTag)
{
    UpdateAllRenderers();
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    if (hooks.particleRendererStep != nullptr)
        hooks.particleRendererStep();
    // Both steps go before the culling, which depends on what they bring up to date; a hook that
    // is not installed is skipped.
    if (hooks.updateSkinnedMeshes != nullptr)
        hooks.updateSkinnedMeshes();
    GetEngineHookTable()->cameraStandaloneRender.Invoke(*this);

    const bool keepState = (renderFlags & kRenderFlagStandaloneKeepState) != 0;
    RenderStateScope saved;
    // Saved before this camera becomes the current one, so the restore returns to the camera that
    // was current at the call.
    if (!keepState)
        SaveRenderState(saved);

    if (CameraRegistry* registry = GetCameraRegistryPtr())
        registry->SetCurrentCamera(this);
    // Done before the culling, which has to see the same projection as the render.
    if (m_AutomaticAspect)
        ResetAspect();

    CullResults cull;
    StandaloneCull(replacementShader, replacementTag, cull);

    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // A call from inside a running frame, such as from a script callback, must leave that frame
    // open.
    const bool beganFrame = !device->IsInsideFrame();
    if (beganFrame)
        device->BeginFrame();
    if (!device->IsContextValid())
    {
        device->EndFrame();
        return;
    }

    // The explicit flag lets the steps after the scene run even for a disabled camera. A
    // replacement shader also switches the script callbacks off, and with them the GUI layer.
    RenderWithDefaultMatrices(cull, GetGlobalShaderState(),
                              renderFlags | kRenderFlagExplicit | (replacementShader != nullptr ? kRenderFlagNoScriptCallbacks : 0));

    if (!keepState)
        RestoreRenderState(saved, GetGlobalShaderState());
    if (beganFrame)
        device->EndFrame();
}

// Notes what RestoreRenderState needs. The camera and the active texture are kept as IDs because a
// script may destroy them before the restore; 0 stands for none.
void SaveRenderState(RenderStateScope& scope)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const RectInt viewport = device->GetViewport();
    scope.viewport[0] = viewport.x;
    scope.viewport[1] = viewport.y;
    scope.viewport[2] = viewport.width;
    scope.viewport[3] = viewport.height;
    RenderTexture* active = device->GetActiveRenderTexture();
    scope.activeRenderTexture = active != nullptr ? active->GetInstanceID() : 0;
    scope.sRGBWrite = device->GetSRGBWriteMode();
    const CameraRegistry* registry = GetCameraRegistryPtr();
    scope.currentCamera = registry != nullptr ? registry->GetCurrentCameraID() : 0;
    scope.view = device->GetViewMatrix();
    scope.world = device->GetWorldMatrix();
    scope.projection = device->GetProjectionMatrix();
}

// The saved camera is set up first and the saved values are written over it, since that setup
// changes matrices and shader values itself. In the other order the camera's defaults would win.
void RestoreRenderState(RenderStateScope& scope, GlobalShaderState& properties)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    Camera* camera = scope.currentCamera != 0 ? dynamic_cast<Camera*>(InstanceIDMapFind(scope.currentCamera)) : nullptr;
    if (CameraRegistry* registry = GetCameraRegistryPtr())
    {
        // A saved camera that is gone leaves the registry's current camera as it is.
        if (camera != nullptr)
            registry->SetCurrentCamera(camera);
    }
    if (camera != nullptr)
        camera->SetupRenderWithDefaultMatrices(properties, 0);
    // Null when nothing was active or the texture has been destroyed.
    auto* texture = scope.activeRenderTexture != 0 ? dynamic_cast<RenderTexture*>(InstanceIDMapFind(scope.activeRenderTexture)) : nullptr;
    RenderTexture::SetActive(texture);
    device->SetSRGBWriteMode(scope.sRGBWrite);
    // Set after the texture is made active, so whatever that does to the viewport is overwritten.
    device->SetViewport(RectInt{scope.viewport[0], scope.viewport[1], scope.viewport[2], scope.viewport[3]});
    device->SetProjectionMatrix(scope.projection);
    device->SetViewMatrix(scope.view);
    device->SetWorldMatrix(scope.world);
    // Worked out again at the end, from the matrices just put back.
    SetCameraWorldClipPlanes(*device);
}

// A camera with a target texture counts as mono unless RenderStereo is running, whose flag lets
// the texture pass.
bool Camera::IsRenderingStereo() const
{
    if (GetTargetTexturePtr() != nullptr && !m_IsRenderingStereo)
        return false;
    // The screen manager of this platform never reports stereo; only an installed stereo device can.
    const StereoDisplayDevice* stereo = GetStereoDisplayDevice();
    return stereo != nullptr && stereo->IsStereoEnabled();
}

// Culls once with a matrix that the device supplies for both eyes, then renders each eye from the
// same results with its own matrices. Viewport, matrices and aspect are put back at the end.
void Camera::RenderStereo(int32_t renderFlags)
{
    StereoDisplayDevice* stereo = GetStereoDisplayDevice();
    if (stereo == nullptr)
        return;
    // Set before anything asks IsRenderingStereo, which relies on it for cameras with a target
    // texture.
    m_IsRenderingStereo = true;
    CameraMatrixState savedMatrices;
    SaveMatrixState(savedMatrices);
    const Rectf savedViewport = m_NormalizedViewPortRect;

    stereo->PrepareCamera(*this);
    const Matrix4x4f cullingMatrix = stereo->GetCullingMatrix(*this);
    // Stands in as the projection for the culling only; GetEyeMatrices is given each eye's set to
    // change before it is rendered.
    SetProjectionMatrix(cullingMatrix);
    CullResults cull;
    Cull(cull);

    int firstEye = 0;
    int lastEye = 0;
    // Bit 1 of the target eye selects eye 0 and bit 2 eye 1: 3 gives eyes 0 to 1, 1 only eye 0, 2
    // only eye 1. With neither bit the loop would run from 1 to 0 and draw nothing. Mirror mode
    // renders eye 0 alone.
    if (!m_StereoMirrorMode)
    {
        firstEye = (m_TargetEye & 1) != 0 ? 0 : 1;
        lastEye = (m_TargetEye & 2) != 0 ? 1 : 0;
    }
    for (int eye = firstEye; eye <= lastEye; ++eye)
    {
        CameraRenderMatrices matrices;
        GetDefaultRenderMatrices(matrices);
        stereo->GetEyeMatrices(eye, *this, matrices);
        // The extra flag is there for every eye but the last, which keeps the intermediate
        // renderers alive until then.
        Render(cull, GetGlobalShaderState(), matrices, renderFlags | (eye < lastEye ? kRenderFlagMoreStereoEyes : 0));
        stereo->EyeDone(eye);
    }

    m_NormalizedViewPortRect = savedViewport;
    if (m_AutomaticAspect)
        ResetAspect();
    stereo->Finish();
    m_CurrentTargetTexture = nullptr;
    RenderTexture::SetActive(nullptr);
    // Render leaves the shadow maps in place while in stereo, so they are dropped here.
    m_ShadowMapCache->Clear();
    RestoreMatrixState(savedMatrices);
    // The cached matrices were computed from the stereo projection, so all are marked stale after
    // the restore.
    for (bool& dirty : m_Dirty)
        dirty = true;
    m_IsRenderingStereo = false;
}

// Index 2 means the texture the camera is drawing into at the moment, which can be null; other
// indices go to the render loop's temporaries.
RenderTexture* Camera::GetCommandBufferTarget(int index) const
{
    if (index == 2)
        return m_CurrentTargetTexture;
    return GetLoopTemporary(*m_RenderLoop, index);
}
