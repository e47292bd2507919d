#include "Runtime/Camera/Camera.h"

#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"
#include "Runtime/Camera/Lighting/ShadowMapCache.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopShared.h"
#include "Runtime/Camera/ScreenRects.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Camera, kConcreteClass, .initialize = &Camera::InitializeClass, .cleanup = &Camera::CleanupClass);

namespace
{
// Type-tree flags of the clear flags, background colour and field of view.
constexpr uint32_t kCameraEditorHiddenFlags = 2048;
// This platform drives one display; a camera aimed at another disables itself.
constexpr uint32_t kCameraPlatformDisplayCount = 1;
constexpr int kCameraSerializedVersion = 2;

int32_t g_CameraHDRKeyword = -1;
int32_t g_CameraGammaKeyword = -1;
int32_t g_CameraDepthTextureProperty = -1;
int32_t g_CameraDepthNormalsTextureProperty = -1;
int32_t g_CameraReflectionProperty = -1;

struct CameraVector4
{
    float v[4];
};

CameraVector4 CameraMultiply4(const Matrix4x4f& m, float x, float y, float z, float w)
{
    CameraVector4 r;
    for (int row = 0; row < 4; ++row)
        r.v[row] = m.Get(row, 0) * x + m.Get(row, 1) * y + m.Get(row, 2) * z + m.Get(row, 3) * w;
    return r;
}

Transform* CameraTransformOf(const Camera& camera)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    return gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
}

void CameraTransformChangedHandler(Object* receiver, int32_t, MessagePayload&)
{
    static_cast<Camera*>(receiver)->TransformChanged();
}

bool CameraProjectionIsOblique(const Matrix4x4f& m) { return m.Get(2, 0) != 0.0f || m.Get(2, 1) != 0.0f; }

RenderSurfaceBase* CameraDisplayColorSurface()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr ? device->GetDisplayColorTarget() : nullptr;
}

RenderSurfaceBase* CameraDisplayDepthSurface()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr ? device->GetDisplayDepthTarget() : nullptr;
}
} // namespace

Camera::Camera(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_BackGroundColor(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f)
    , m_NormalizedViewPortRect(0.0f, 0.0f, 1.0f, 1.0f)
    , m_Velocity(0.0f, 0.0f, 0.0f)
    , m_LastPosition(0.0f, 0.0f, 0.0f)
    , m_ShadowMapCache(ShadowMapCache::Create())
    , m_RenderLoop(CreateRenderLoop(this))
{
    m_WorldToCameraMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_WorldToClipMatrix.SetIdentity();
    m_NonObliqueProjectionMatrix.SetIdentity();
    m_TargetColorBuffers[0] = CameraDisplayColorSurface();
    m_TargetDepthBuffer = CameraDisplayDepthSurface();
}

// Every render clears the cache and the loop's temporaries when it ends, so nothing is left in them
// to give back.
Camera::~Camera()
{
    DeleteRenderLoop(m_RenderLoop);
    ShadowMapCache::Destroy(m_ShadowMapCache);
}

void Camera::InitializeClass()
{
    RegisterClassMessageHandler(ClassIDs::Camera, EngineMessages::OnTransformChanged, &CameraTransformChangedHandler,
                                kMessageParameterInt);
    RegisterRenamedField("Camera", "is ortho graphic", "orthographic");
    GetKeywordIndex("SOFTPARTICLES_ON");
    g_CameraHDRKeyword = GetKeywordIndex("QUARN_HDR_ON");
    g_CameraGammaKeyword = GetKeywordIndex("QUARN_COLORSPACE_GAMMA");
    RegisterPropertyName(&g_CameraDepthTextureProperty, "_CameraDepthTexture");
    RegisterPropertyName(&g_CameraDepthNormalsTextureProperty, "_CameraDepthNormalsTexture");
    RegisterPropertyName(&g_CameraReflectionProperty, "_Reflection");
    RegisterRenderLoopProperties();
    InitializeImageFilterModule();
    RegisterShadowPropertyNames();
}

void Camera::CleanupClass() { CleanupImageFilterModule(); }

void Camera::AddImageFilter(const ImageFilter& filter) { m_RenderLoop->GetImageFilters().AddImageFilter(filter); }

void Camera::RemoveImageFilter(Object* component, void (*render)(Object*, RenderTexture*, RenderTexture*))
{
    m_RenderLoop->GetImageFilters().RemoveImageFilter(component, render);
}

int32_t Camera::GetHDRKeyword() { return g_CameraHDRKeyword; }
int32_t Camera::GetGammaKeyword() { return g_CameraGammaKeyword; }

template<class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kCameraSerializedVersion);
    if (transfer.IsRemapping())
    {
        transfer.Transfer(m_TargetTexture, "m_TargetTexture");
        return;
    }
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", kCameraEditorHiddenFlags);
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", kCameraEditorHiddenFlags);
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", kCameraEditorHiddenFlags);
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    BitField cullingMask{m_CullingMask};
    transfer.Transfer(cullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    transfer.Transfer(m_TargetEye, "m_TargetEye");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
    transfer.Transfer(m_StereoMirrorMode, "m_StereoMirrorMode");
    transfer.Align();
}
IMPLEMENT_TRANSFER_PASSES(Camera)

void Camera::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_ClearFlags = kCameraClearSkybox;
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_Depth = 0.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_RenderingPath = kRenderPathUsePlayerSettings;
    m_Aspect = 1.0f;
    m_Orthographic = false;
    m_HDR = false;
    m_OpaqueSortMode = 0;
    m_TransparencySortMode = 0;
    m_OrthographicSize = 5.0f;
    m_FieldOfView = 60.0f;
    m_TargetDisplay = 0;
    m_TargetEye = 3;
    m_Dirty[kWorldToCamera] = m_Dirty[kProjection] = m_Dirty[kWorldToClip] = true;
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_RenderingPath < kRenderPathUsePlayerSettings)
        m_RenderingPath = kRenderPathUsePlayerSettings;
    if (m_RenderingPath > kRenderPathDeferredShading)
        m_RenderingPath = kRenderPathDeferredShading;
    if (m_TargetEye != 1 && m_TargetEye != 2)
        m_TargetEye = 3;
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

void Camera::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    if ((loadMode & 1) == 0 && IsActiveAndEnabled())
    {
        if (CameraRegistry* registry = GetCameraRegistryPtr())
        {
            registry->RemoveCamera(this);
            registry->AddCamera(this);
        }
    }
    m_Dirty[kWorldToCamera] = m_Dirty[kProjection] = m_Dirty[kWorldToClip] = true;
    if (m_AutomaticAspect)
        ResetAspect();
    if (m_HDR)
        CheckHDRSupport();
}

void Camera::CheckHDRSupport() const
{
    const int32_t path = GetRenderingPath();
    const QualitySettings* quality = GetQualitySettings();
    if (quality != nullptr && quality->GetCurrent().antiAliasing > 0 && path == kRenderPathForward)
        WarningStringObject("HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera will render "
                            "without HDR buffers. Disable Antialiasing in the Quality settings if you want to use HDR.",
                            GetInstanceID());
    const GfxDevice* device = GetGfxDevicePtr();
    const int hdrFormat = device != nullptr ? device->GetPreferredHDRRenderTextureFormat() : 2;
    if (hdrFormat < 0 || hdrFormat >= kGraphicsCapsRenderTextureFormatCount || !GetGraphicsCaps().supportsRenderTextureFormat[hdrFormat])
        WarningStringObject("HDR RenderTexture format is not supported on this platform. This camera will render without HDR buffers.",
                            GetInstanceID());
    // None of this platform's devices renders into targets of mixed bit depths at once.
    if (path == kRenderPathDeferredShading && !GetGraphicsCaps().mixedBitDepthRenderTargets)
        WarningStringObject("HDR in combination with Deferred Shading Rendering Path requires mixed bit depth MRTs, which are not "
                            "available on this platform. This camera will render without HDR buffers.",
                            GetInstanceID());
}

void Camera::ReleaseBeforeDestroy()
{
    m_CommandBuffers.ClearAll();
    if (RenderTexture* target = GetTargetTexturePtr())
        target->Release();
    // A camera destroyed before its render ended (from one of its own callbacks) still holds the
    // loop's temporaries, its depth textures and its shadow maps: they go back to the pool here.
    CleanupAfterRender(nullptr);
    std::vector<LODGroupManager*> lodManagers;
    CollectLODGroupManagers(*this, lodManagers, 0);
    for (LODGroupManager* manager : lodManagers)
        if (manager != nullptr)
            manager->RemoveCamera(this);
    m_CurrentTargetTexture = nullptr;
    Super::ReleaseBeforeDestroy();
}

void Camera::JoinManagers()
{
    if (CameraRegistry* registry = GetCameraRegistryPtr())
        registry->AddCamera(this);
    if (m_AutomaticAspect)
        ResetAspect();
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    if (m_TargetDisplay >= kCameraPlatformDisplayCount)
        SetEnabled(false);
}

void Camera::LeaveManagers()
{
    if (CameraRegistry* registry = GetCameraRegistryPtr())
        registry->RemoveCamera(this);
}

void Camera::DirtyProjection()
{
    m_Dirty[kProjection] = true;
    m_Dirty[kWorldToClip] = true;
    m_Dirty[kNonObliqueProjection] = true;
}

void Camera::DirtyView()
{
    m_Dirty[kWorldToCamera] = true;
    m_Dirty[kWorldToClip] = true;
}

void Camera::TransformChanged() { DirtyView(); }

void Camera::SetFov(float fieldOfView)
{
    m_FieldOfView = fieldOfView;
    DirtyProjection();
}

void Camera::SetNear(float nearClip)
{
    m_NearClip = nearClip;
    DirtyProjection();
}

void Camera::SetFar(float farClip)
{
    m_FarClip = farClip;
    DirtyProjection();
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    DirtyProjection();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    DirtyProjection();
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_AutomaticAspect = false;
    DirtyProjection();
}

void Camera::ResetAspect()
{
    const Rectf rect = ComputePixelRect(true);
    m_Aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    m_AutomaticAspect = true;
    DirtyProjection();
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_AutomaticAspect)
        ResetAspect();
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    if (IsActiveAndEnabled())
    {
        LeaveManagers();
        JoinManagers();
    }
}

void Camera::SetReplacementShader(int32_t shader, const std::string& tag)
{
    m_ReplacementShader.SetInstanceID(shader);
    m_ReplacementTag = tag;
}

int32_t Camera::GetRenderingPath() const
{
    int32_t path = m_RenderingPath;
    if (path == kRenderPathUsePlayerSettings)
    {
        const PlayerSettings* settings = GetPlayerSettings();
        path = settings != nullptr ? settings->GetMobileRenderingPath() : kRenderPathForward;
    }
    if (path == kRenderPathDeferredLighting || path == kRenderPathDeferredShading)
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        const bool deviceHasPath = path == kRenderPathDeferredLighting ? caps.hasDeferredLighting : caps.hasDeferredShading;
        if (!deviceHasPath || m_Orthographic || !caps.hasRenderTextures || CameraProjectionIsOblique(GetProjectionMatrix()))
            return kRenderPathForward;
    }
    return path;
}

RenderTexture* Camera::GetTargetTexturePtr() const { return dynamic_cast<RenderTexture*>(ResolvePPtr(m_TargetTexture.GetInstanceID())); }

void Camera::SetTargetTexture(RenderTexture* texture)
{
    RenderSurfaceBase* color = texture != nullptr ? texture->GetColorSurface() : CameraDisplayColorSurface();
    RenderSurfaceBase* depth = texture != nullptr ? texture->GetDepthSurface() : CameraDisplayDepthSurface();
    SetTargetBuffers(texture, 1, &color, depth, nullptr);
}

void Camera::SetTargetBuffers(RenderTexture* texture, int colorCount, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                              RenderTexture* buffersTexture)
{
    if (colorCount < 0)
        colorCount = 0;
    if (colorCount > kMaxTargetColorBuffers)
        colorCount = kMaxTargetColorBuffers;
    const int32_t textureID = texture != nullptr ? texture->GetInstanceID() : 0;
    if (textureID == m_TargetTexture.GetInstanceID())
    {
        bool unchanged = colorCount == m_TargetColorBufferCount && depth == m_TargetDepthBuffer && buffersTexture == m_TargetBuffersTexture;
        for (int i = 0; unchanged && i < colorCount; ++i)
            unchanged = colors[i] == m_TargetColorBuffers[i];
        if (unchanged || texture != nullptr)
            return;
    }
    const bool drewToScreen = m_TargetTexture.IsNull() && m_TargetBuffersTexture == nullptr;
    CameraRegistry* registry = GetCameraRegistryPtr();
    const bool wasCurrent = registry != nullptr && registry->GetCurrentCameraID() == GetInstanceID();

    m_TargetTexture.SetInstanceID(textureID);
    for (int i = 0; i < kMaxTargetColorBuffers; ++i)
        m_TargetColorBuffers[i] = i < colorCount ? colors[i] : nullptr;
    m_TargetColorBufferCount = colorCount;
    m_TargetDepthBuffer = depth;
    m_TargetBuffersTexture = buffersTexture;
    if (m_AutomaticAspect)
        ResetAspect();
    if (registry != nullptr && IsActiveAndEnabled())
    {
        registry->RemoveCamera(this);
        registry->AddCamera(this);
        if (wasCurrent && !drewToScreen && (texture != nullptr || buffersTexture != nullptr))
            registry->SetCurrentCamera(this);
    }
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    if (m_Dirty[kWorldToCamera] && m_AutomaticWorldToCamera)
    {
        Matrix4x4f flipZ;
        flipZ.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        Matrix4x4f worldToLocal;
        if (Transform* transform = CameraTransformOf(*this))
            worldToLocal = transform->GetWorldToLocalMatrixNoScale();
        else
            worldToLocal.SetIdentity();
        m_WorldToCameraMatrix = flipZ * worldToLocal;
        m_Dirty[kWorldToCamera] = false;
    }
    return m_WorldToCameraMatrix;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f inverse;
    if (!Matrix4x4f::InvertFull(GetWorldToCameraMatrix(), inverse))
        inverse.SetIdentity();
    return inverse;
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_Dirty[kProjection] && m_AutomaticProjection)
    {
        CalculateProjectionWithNearFar(m_ProjectionMatrix, m_NearClip, m_FarClip);
        m_Dirty[kProjection] = false;
    }
    return m_ProjectionMatrix;
}

const Matrix4x4f& Camera::GetNonObliqueProjectionMatrix() const
{
    if (m_Dirty[kNonObliqueProjection] && m_AutomaticNonObliqueProjection)
    {
        CalculateProjectionWithNearFar(m_NonObliqueProjectionMatrix, m_NearClip, m_FarClip);
        m_Dirty[kNonObliqueProjection] = false;
    }
    return m_NonObliqueProjectionMatrix;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    if (m_Dirty[kWorldToClip])
    {
        m_WorldToClipMatrix = GetProjectionMatrix() * GetWorldToCameraMatrix();
        m_Dirty[kWorldToClip] = false;
    }
    return m_WorldToClipMatrix;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_AutomaticWorldToCamera = false;
    m_Dirty[kWorldToClip] = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_AutomaticWorldToCamera = true;
    DirtyView();
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_AutomaticProjection = false;
    m_Dirty[kWorldToClip] = true;
    if (!CameraProjectionIsOblique(matrix))
    {
        m_NonObliqueProjectionMatrix = matrix;
        m_AutomaticNonObliqueProjection = false;
    }
}

void Camera::ResetProjectionMatrix()
{
    m_AutomaticProjection = true;
    m_AutomaticNonObliqueProjection = true;
    DirtyProjection();
}

void Camera::CalculateProjectionWithNearFar(Matrix4x4f& out, float nearClip, float farClip) const
{
    if (m_Orthographic)
        out.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect, -m_OrthographicSize, m_OrthographicSize, nearClip,
                     farClip);
    else
        out.SetPerspective(m_FieldOfView, m_Aspect, nearClip, farClip);
}

float Camera::GetProjectionNear() const
{
    if (m_AutomaticProjection)
        return m_NearClip;
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m.Get(0, 1) != 0.0f || m.Get(0, 2) != 0.0f || m.Get(1, 0) != 0.0f || m.Get(1, 2) != 0.0f || m.Get(2, 0) != 0.0f ||
        m.Get(2, 1) != 0.0f)
        return m_NearClip;
    const Vector3f sum(m.Get(3, 0) + m.Get(2, 0), m.Get(3, 1) + m.Get(2, 1), m.Get(3, 2) + m.Get(2, 2));
    return -(m.Get(3, 3) + m.Get(2, 3)) / Magnitude(sum);
}

float Camera::GetProjectionFar() const
{
    if (m_AutomaticProjection)
        return m_FarClip;
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m.Get(0, 1) != 0.0f || m.Get(0, 2) != 0.0f || m.Get(1, 0) != 0.0f || m.Get(1, 2) != 0.0f || m.Get(2, 0) != 0.0f ||
        m.Get(2, 1) != 0.0f)
        return m_FarClip;
    const Vector3f difference(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
    return (m.Get(3, 3) - m.Get(2, 3)) / Magnitude(difference);
}

void Camera::GetImplicitProjectionWithNear(Matrix4x4f& out, float nearClip) const
{
    if (m_AutomaticNonObliqueProjection)
    {
        CalculateProjectionWithNearFar(out, nearClip, m_FarClip);
        return;
    }
    const Matrix4x4f& m = GetNonObliqueProjectionMatrix();
    const float q = nearClip / m_NearClip;
    const float width = 2.0f * m_NearClip / m.Get(0, 0);
    const float height = 2.0f * m_NearClip / m.Get(1, 1);
    const double m02 = (m.Get(0, 2) + 1.0f) / 2.0f;
    const double m12 = (m.Get(1, 2) + 1.0f) / 2.0f;
    const float left = q * width * static_cast<float>(m02 - 1.0);
    const float right = q * width * static_cast<float>(m02);
    const float bottom = q * height * static_cast<float>(m12 - 1.0);
    const float top = q * height * static_cast<float>(m12);
    out.SetFrustum(left, right, top, bottom, nearClip, m_FarClip);
}

float Camera::GetShadowDistance() const
{
    const QualitySettings* quality = GetQualitySettings();
    const float distance = quality != nullptr ? quality->GetShadowDistance() : m_FarClip;
    return distance < m_FarClip ? distance : m_FarClip;
}

void Camera::SaveMatrixState(CameraMatrixState& state) const
{
    state.worldToCamera = m_WorldToCameraMatrix;
    state.projection = m_ProjectionMatrix;
    state.worldToClip = m_WorldToClipMatrix;
    state.nonObliqueProjection = m_NonObliqueProjectionMatrix;
    for (int i = 0; i < 4; ++i)
        state.dirty[i] = m_Dirty[i];
    state.automatic[0] = m_AutomaticWorldToCamera;
    state.automatic[1] = m_AutomaticProjection;
    state.automatic[2] = m_AutomaticNonObliqueProjection;
    state.automatic[3] = m_AutomaticAspect;
    state.aspect = m_Aspect;
}

void Camera::RestoreMatrixState(const CameraMatrixState& state)
{
    m_WorldToCameraMatrix = state.worldToCamera;
    m_ProjectionMatrix = state.projection;
    m_WorldToClipMatrix = state.worldToClip;
    m_NonObliqueProjectionMatrix = state.nonObliqueProjection;
    for (int i = 0; i < 4; ++i)
        m_Dirty[i] = state.dirty[i];
    m_AutomaticWorldToCamera = state.automatic[0];
    m_AutomaticProjection = state.automatic[1];
    m_AutomaticNonObliqueProjection = state.automatic[2];
    m_AutomaticAspect = state.automatic[3];
    m_Aspect = state.aspect;
}

bool Camera::IsValidToRender() const
{
    const Rectf& r = m_NormalizedViewPortRect;
    if (r.width <= 1e-5f || r.height <= 1e-5f)
        return false;
    if (r.x >= 1.0f || r.x + r.width <= 0.0f || r.y >= 1.0f || r.y + r.height <= 0.0f)
        return false;
    if (m_FarClip <= m_NearClip)
        return false;
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 1e-6f;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 1e-6f;
}

Rectf Camera::ComputePixelRect(bool zeroOrigin) const
{
    Rectf base;
    const RenderSurfaceBase* surface = m_TargetColorBuffers[0];
    if (const RenderTexture* texture = GetTargetTexturePtr())
        base = Rectf(0.0f, 0.0f, static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
    // The back buffer's surfaces carry no size of their own here; the window rectangle stands for them.
    else if (surface != nullptr && surface->backBuffer == 0 && surface->width > 0)
        base = Rectf(0.0f, 0.0f, static_cast<float>(surface->width), static_cast<float>(surface->height));
    else
    {
        const CameraRegistry* registry = GetCameraRegistryPtr();
        base = registry != nullptr ? registry->GetWindowRect() : Rectf(0.0f, 0.0f, 128.0f, 128.0f);
        if (zeroOrigin)
            base.x = base.y = 0.0f;
    }
    const Rectf& v = m_NormalizedViewPortRect;
    Rectf result(base.x + v.x * base.width, base.y + v.y * base.height, v.width * base.width, v.height * base.height);
    IntersectRects(result, base);
    return result;
}

RectInt Camera::GetRoundedPixelRect() const { return RoundRectToPixels(ComputePixelRect(true)); }

Rectf Camera::RoundedPixelRectf() const
{
    const RectInt r = GetRoundedPixelRect();
    return Rectf(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width), static_cast<float>(r.height));
}

Rectf Camera::GetTargetRect() const
{
    const RenderTexture* current = m_CurrentTargetTexture;
    if (current != nullptr && current->GetInstanceID() != m_TargetTexture.GetInstanceID())
        return Rectf(0.0f, 0.0f, static_cast<float>(current->GetWidth()), static_cast<float>(current->GetHeight()));
    return ComputePixelRect(false);
}

Vector3f Camera::GetPosition() const
{
    if (Transform* transform = CameraTransformOf(*this))
        return transform->GetPosition();
    return Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& point, bool* ok) const
{
    const CameraVector4 clip = CameraMultiply4(GetWorldToClipMatrix(), point.x, point.y, point.z, 1.0f);
    if (std::fabs(clip.v[3]) <= 1e-7f)
    {
        if (ok != nullptr)
            *ok = false;
        return Vector3f(0.0f, 0.0f, 0.0f);
    }
    const Rectf r = RoundedPixelRectf();
    const float x = r.x + (clip.v[0] / clip.v[3] + 1.0f) * r.width / 2.0f;
    const float y = r.y + (clip.v[1] / clip.v[3] + 1.0f) * r.height / 2.0f;
    const float z = -GetWorldToCameraMatrix().MultiplyPoint3(point).z;
    if (ok != nullptr)
        *ok = true;
    return Vector3f(x, y, z);
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& point, bool* ok) const
{
    if (ok != nullptr)
        *ok = false;
    const Rectf r = RoundedPixelRectf();
    if (r.width == 0.0f || r.height == 0.0f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const float ndcX = (point.x - r.x) * 2.0f / r.width - 1.0f;
    const float ndcY = (point.y - r.y) * 2.0f / r.height - 1.0f;
    Matrix4x4f clipToWorld;
    if (!Matrix4x4f::InvertFull(GetWorldToClipMatrix(), clipToWorld))
        return Vector3f(0.0f, 0.0f, 0.0f);
    const CameraVector4 q = CameraMultiply4(clipToWorld, ndcX, ndcY, 0.95f, 1.0f);
    if (std::fabs(q.v[3]) <= 1e-7f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f world(q.v[0] / q.v[3], q.v[1] / q.v[3], q.v[2] / q.v[3]);
    const Matrix4x4f& worldToCamera = GetWorldToCameraMatrix();
    const float depth = -worldToCamera.MultiplyPoint3(world).z;
    if (std::fabs(depth) < 1e-6f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    if (ok != nullptr)
        *ok = true;
    const bool orthographic = clipToWorld.Get(3, 0) == 0.0f && clipToWorld.Get(3, 1) == 0.0f && clipToWorld.Get(3, 2) == 0.0f &&
                              clipToWorld.Get(3, 3) == 1.0f;
    if (orthographic)
    {
        // The view axis in world space: the camera looks down its own -z.
        const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
        const Vector3f forward = -cameraToWorld.GetAxisZ();
        return world + forward * (point.z - depth);
    }
    const Vector3f position = GetCameraToWorldMatrix().GetPosition();
    return position + (world - position) * (point.z / depth);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point) const
{
    const Vector3f screen = WorldToScreenPoint(point);
    const Rectf r = RoundedPixelRectf();
    return Vector3f(r.width != 0.0f ? (screen.x - r.x) / r.width : 0.0f, r.height != 0.0f ? (screen.y - r.y) / r.height : 0.0f, screen.z);
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& point) const
{
    const Rectf r = RoundedPixelRectf();
    return Vector3f(r.width != 0.0f ? (point.x - r.x) / r.width : 0.0f, r.height != 0.0f ? (point.y - r.y) / r.height : 0.0f, point.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& point) const
{
    const Rectf r = RoundedPixelRectf();
    return Vector3f(r.x + point.x * r.width, r.y + point.y * r.height, point.z);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& point) const { return ScreenToWorldPoint(ViewportToScreenPoint(point)); }

Vector3f Camera::ViewportToCameraPoint(const Vector3f& point) const
{
    const float a = 2.0f * point.x - 1.0f;
    const float b = 2.0f * point.y - 1.0f;
    const float d = 2.0f * (point.z - m_NearClip) / m_FarClip - 1.0f;
    Matrix4x4f inverse;
    if (!Matrix4x4f::InvertFull(GetProjectionMatrix(), inverse))
        return Vector3f(0.0f, 0.0f, point.z);
    const CameraVector4 v = CameraMultiply4(inverse, a, b, d, 1.0f);
    if (std::fabs(v.v[3]) <= 1e-7f)
        return Vector3f(0.0f, 0.0f, point.z);
    return Vector3f(v.v[0] / v.v[3], v.v[1] / v.v[3], point.z);
}

void Camera::ScreenPointToRay(float x, float y, Vector3f& origin, Vector3f& direction) const
{
    bool nearOk = false;
    origin = ScreenToWorldPoint(Vector3f(x, y, m_NearClip), &nearOk);
    if (nearOk)
    {
        if (m_Orthographic)
        {
            direction = -GetCameraToWorldMatrix().GetAxisZ();
            const float length = Magnitude(direction);
            if (length > 0.0f)
            {
                direction = direction / length;
                return;
            }
        }
        else
        {
            bool farOk = false;
            const Vector3f end = ScreenToWorldPoint(Vector3f(x, y, m_NearClip + 1000.0f), &farOk);
            const Vector3f delta = end - origin;
            const float length = Magnitude(delta);
            if (farOk && length > 0.0f)
            {
                direction = delta / length;
                return;
            }
        }
    }
    origin = GetPosition();
    direction = Vector3f(0.0f, 0.0f, 1.0f);
}

void Camera::ViewportPointToRay(float x, float y, Vector3f& origin, Vector3f& direction) const
{
    const Vector3f screen = ViewportToScreenPoint(Vector3f(x, y, 0.0f));
    ScreenPointToRay(screen.x, screen.y, origin, direction);
}

float Camera::GetFarPlaneWidth() const
{
    const Rectf r = RoundedPixelRectf();
    const Vector3f left = ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip));
    const Vector3f right = ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_FarClip));
    return Magnitude(right - left);
}
