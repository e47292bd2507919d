/*
 * Renders the depth and depth-normals textures a camera needs before its main pass and publishes
 * them as global shader textures. UpdateDepthTextures combines the modes set on the camera with
 * what soft particles, screen-space shadows and the rendering path call for, then runs one pass
 * for each mode left. It reads the visible nodes, shadowed lights and replacement shader from the
 * CullResults, so culling must come first. The textures are pool temporaries held by the camera
 * until the next pass of their kind or ReleaseDepthTextures.
 */
#include "Runtime/Camera/CameraDepthTextures.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoops/ReplacementShaderDrawing.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Camera/Helpers/GraphicsHelper.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

namespace
{
// The mode values are bits and can be combined: 3 asks for both textures.
constexpr int32_t kDepthTextureModeDepth = 1;
constexpr int32_t kDepthTextureModeDepthNormals = 2;
constexpr int kDepthTexturesPointFilter = 0;
constexpr int kDepthTexturesLinearReadWrite = 1;

bool DepthTexturesIsDeferred(int32_t path) { return path == kRenderPathDeferredLighting || path == kRenderPathDeferredShading; }

void DepthTexturesSetSoftParticles(GlobalShaderState& properties, bool on)
{
    const int32_t keyword = GetKeywordIndex("SOFTPARTICLES_ON");
    // A negative index means the keyword is unknown, and there is nothing to switch.
    if (keyword < 0)
        return;
    if (on)
        properties.globalKeywords.Set(keyword);
    else
        properties.globalKeywords.Clear(keyword);
}

// Takes the pointer by reference and clears it even when the pool is gone, so a second call does
// nothing.
void DepthTexturesRelease(RenderTexture*& texture)
{
    if (texture == nullptr)
        return;
    if (TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool())
        pool->ReleaseTemporary(texture);
    texture = nullptr;
}

// A temporary of the current camera's pixel size (a side of -1 asks the pool for it): the camera being
// rendered.
RenderTexture* DepthTexturesTake(int depthFormat, int format, const char* name)
{
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    RenderTexture* texture = pool->GetTemporary(-1, -1, depthFormat, format, 0, kDepthTexturesLinearReadWrite, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    // Point sampling, because a blend of two neighbouring depths would be a depth that neither
    // surface has.
    texture->SetFilterMode(kDepthTexturesPointFilter);
    return texture;
}
} // namespace

Shader* GetDepthNormalsShader()
{
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->LookupShaderByName("Hidden/Camera-DepthNormalTexture") : nullptr;
    return shader != nullptr && shader->IsSupported() ? shader : nullptr;
}

bool Camera::NeedsScreenSpaceShadowDepth() const
{
    if (!ShadowsEnabled(true))
        return false;
    const Matrix4x4f& projection = GetProjectionMatrix();
    // An exact comparison: the slightest skew in either entry rules the projection out, and
    // shadows then add no depth request of their own.
    return projection.Get(2, 0) == 0.0f && projection.Get(2, 1) == 0.0f;
}

void Camera::UpdateDepthTextures(CullResults& cull)
{
    GlobalShaderState& properties = GetGlobalShaderState();
    // Cleared first, so the early returns below cannot leave the keyword on from another camera.
    DepthTexturesSetSoftParticles(properties, false);

    const QualitySettings* quality = GetQualitySettings();
    const bool softParticles = !GetOrthographic() && quality != nullptr && quality->GetCurrent().softParticles;
    const int32_t path = GetRenderingPath();
    const bool deferred = DepthTexturesIsDeferred(path);
    // On the deferred paths the keyword is set at once, because the depth bit that decides it for
    // the other paths may be removed below.
    if (softParticles && deferred)
        DepthTexturesSetSoftParticles(properties, true);

    const GraphicsCaps& caps = GetGraphicsCaps();
    int32_t modes = m_DepthTextureMode;
    // Without native depth textures the deferred paths need a separately drawn depth texture.
    if (!caps.nativeDepthTextures && deferred)
        modes |= kDepthTextureModeDepth;

    // Screen-space shadows read the depth. The request is skipped when no light casts shadows, or
    // when the replacement shader has no lit passes that would show them.
    if (!deferred && caps.screenSpaceShadowCollection &&
        (cull.replacementShader == nullptr || cull.replacementShader->HasRealtimeLitPasses()) && !cull.shadowedLights.empty() &&
        NeedsScreenSpaceShadowDepth())
        modes |= kDepthTextureModeDepth;

    // The deferred loops give the depth themselves, and they draw no depth-normals texture.
    if ((modes & kDepthTextureModeDepth) != 0 && deferred && caps.nativeDepthTextures)
        modes &= ~kDepthTextureModeDepth;
    // Example with both bits set (3): forward keeps 3, deferred without native depth textures ends
    // with 1, and deferred with them ends with 0 and returns below.
    if ((modes & kDepthTextureModeDepthNormals) != 0 && deferred)
        modes &= ~kDepthTextureModeDepthNormals;

    // Support for the depth format is required even if only the depth-normals texture was asked
    // for.
    if (modes == 0 || !caps.supportsRenderTextureFormat[kRTFormatDepth] || !IsValidToRender())
        return;
    if (!RenderTexturesAvailable())
        return;
    if ((modes & kDepthTextureModeDepth) != 0 && softParticles)
        DepthTexturesSetSoftParticles(properties, true);
    if ((modes & kDepthTextureModeDepth) != 0)
        RenderDepthTexture(cull, properties);
    if ((modes & kDepthTextureModeDepthNormals) != 0)
        RenderDepthNormalsTexture(cull, properties);
    // The passes above changed the active target, so on the OpenGL renderers the camera's own
    // target is made active again. The earlier returns need no such step, as no target has been
    // switched by then.
    GfxDevice* device = GetGfxDevicePtr();
    const int renderer = device != nullptr ? device->GetRenderer() : 0;
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore)
        RenderTexture::SetActive(m_CurrentTargetTexture);
}

void Camera::RenderDepthTexture(CullResults& cull, GlobalShaderState& properties)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // The old texture goes back first, which lets the pool hand the same one out again instead of
    // making another.
    DepthTexturesRelease(m_DepthTexture);
    m_DepthTexture = DepthTexturesTake(kDepthFormat24Stencil, kRTFormatDepth, "Camera DepthTexture");
    if (m_DepthTexture == nullptr)
        return;
    RenderTexture::SetActive(m_DepthTexture);
    device->Clear(kGfxClearAll, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
    SetupRenderWithDefaultMatrices(properties, 0);

    // Runs after the clear, so what these buffers draw stays in the texture.
    m_CommandBuffers.ExecuteEvent(kCameraEventBeforeDepthTexture, properties);
    // The replacement shader and tag are passed on so that the depth matches what the main pass
    // will draw.
    ReplacementShaderRef replacement;
    replacement.shader = cull.replacementShader;
    replacement.tag = cull.replacementTag;
    DrawNodesDepth(cull.visibleNodes, replacement, false, properties);
    device->SetTransformCullFlip(false);
    // Bound before the after-event, so command buffers attached to that event can already sample
    // the texture.
    properties.globalSheet.SetTexture(PropertyIDForName("_CameraDepthTexture"), m_DepthTexture);
    m_CommandBuffers.ExecuteEvent(kCameraEventAfterDepthTexture, properties);
}

void Camera::RenderDepthNormalsTexture(CullResults& cull, GlobalShaderState& properties)
{
    GfxDevice* device = GetGfxDevicePtr();
    Shader* shader = GetDepthNormalsShader();
    // Tested before the release below, so without a usable shader the pass changes neither the
    // held texture nor the active target.
    if (device == nullptr || shader == nullptr)
        return;
    DepthTexturesRelease(m_DepthNormalsTexture);
    // The result is a colour texture, so it gets a depth buffer of its own for this pass to sort
    // surfaces.
    m_DepthNormalsTexture = DepthTexturesTake(kDepthFormat16, kRTFormatARGB32, "Camera DepthNormalsTexture");
    if (m_DepthNormalsTexture == nullptr)
        return;
    RenderTexture::SetActive(m_DepthNormalsTexture);
    ClearCurrentTarget(kGfxClearAll, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0);
    SetupRenderWithDefaultMatrices(properties, 0);

    m_CommandBuffers.ExecuteEvent(kCameraEventBeforeDepthNormalsTexture, properties);
    // The RenderType tag of each object's shader selects the matching subshader of the
    // replacement; objects without a match are not drawn.
    DrawNodesWithReplacementShader(cull.visibleNodes, shader, "RenderType", properties);
    device->SetTransformCullFlip(false);
    properties.globalSheet.SetTexture(PropertyIDForName("_CameraDepthNormalsTexture"), m_DepthNormalsTexture);
    m_CommandBuffers.ExecuteEvent(kCameraEventAfterDepthNormalsTexture, properties);
}

void Camera::ReleaseDepthTextures()
{
    DepthTexturesRelease(m_DepthTexture);
    DepthTexturesRelease(m_DepthNormalsTexture);
}
