#pragma once
#include <cstdint>
#include <string>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Camera/CommandBufferEventLists.h"
#include "Runtime/Camera/Effects/IntermediateRenderers.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"

class CullResults;
struct RenderLoop;
class RenderTexture;
class Shader;
class ShadowMapCache;
class Texture;
struct AABB;
struct IndexList;
struct SceneNode;
struct CameraRenderMatrices;
struct CullingParameters;
struct CullRequest;
struct GlobalShaderState;
struct ImageFilter;
struct Plane;
struct RenderSurfaceBase;
struct RectInt;

// The rendering paths a camera asks for; -1 takes the player settings' path.
enum CameraRenderingPath : int32_t
{
    kRenderPathUsePlayerSettings = -1,
    kRenderPathVertexLit = 0,
    kRenderPathForward = 1,
    kRenderPathDeferredLighting = 2,
    kRenderPathDeferredShading = 3,
};

enum CameraClearFlags : uint32_t
{
    kCameraClearSkybox = 1,
    kCameraClearSolidColor = 2,
    kCameraClearDepthOnly = 3,
    kCameraClearNothing = 4,
};

// A camera's matrices as SaveMatrixState takes them, with the flags that say which were computed.
struct CameraMatrixState
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Matrix4x4f worldToClip;
    Matrix4x4f nonObliqueProjection;
    bool dirty[4];
    bool automatic[4];
    float aspect;
};

// The behaviour that defines a view: where it looks from (its game object's transform), how it
// projects, where it draws (the screen or a render texture, within a normalised viewport) and in
// which order among the other cameras (its depth). Its matrices are computed lazily: a change marks
// them dirty, and a matrix set from script stops being computed until it is reset. While it is
// enabled and its game object active it is listed in the camera registry. Main thread only.
class Camera : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(Camera, Behaviour)
    DECLARE_TRANSFER_PASSES(override)
    explicit Camera(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Camera() override;

    // The transform-change handler, the old name of the orthographic field, and the global keywords
    // and property names the camera's renders set.
    static void InitializeClass();
    static void CleanupClass();

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    // Join or leave the camera registry.
    void JoinManagers() override;
    void LeaveManagers() override;

    // Projection settings; each setter marks the projection and the world-to-clip matrix dirty.
    float GetFov() const { return m_FieldOfView; }
    void SetFov(float fieldOfView);
    float GetNear() const { return m_NearClip; }
    void SetNear(float nearClip);
    float GetFar() const { return m_FarClip; }
    void SetFar(float farClip);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool orthographic);
    float GetAspect() const { return m_Aspect; }
    // Sets the aspect and stops it following the pixel rectangle until ResetAspect.
    void SetAspect(float aspect);
    // Back to width / height of the pixel rectangle (1 for a zero height), computed from now on.
    void ResetAspect();
    bool IsAspectAutomatic() const { return m_AutomaticAspect; }

    int32_t GetRenderingPathSetting() const { return m_RenderingPath; }
    void SetRenderingPath(int32_t path) { m_RenderingPath = path; }
    // The path the camera renders with: the setting (or the player's), where deferred paths fall back
    // to forward when the device, the projection or the lack of render textures rule them out.
    int32_t GetRenderingPath() const;
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool GetUseOcclusionCulling() const { return m_OcclusionCulling; }
    void SetUseOcclusionCulling(bool value) { m_OcclusionCulling = value; }
    float GetDepth() const { return m_Depth; }
    // Stores the depth and, while the camera is listed, lists it again so the registry re-sorts it.
    void SetDepth(float depth);
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    // Stores the rectangle; an automatic aspect follows the new pixel rectangle.
    void SetNormalizedViewportRect(const Rectf& rect);
    uint32_t GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(uint32_t display) { m_TargetDisplay = display; }
    int32_t GetTargetEye() const { return m_TargetEye; }
    int32_t GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int32_t mode) { m_DepthTextureMode = mode; }
    int32_t GetOpaqueSortMode() const { return m_OpaqueSortMode; }
    int32_t GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int32_t mode) { m_TransparencySortMode = mode; }
    float GetLayerCullDistance(int layer) const { return m_LayerCullDistances[layer & 31]; }
    void SetLayerCullDistance(int layer, float distance) { m_LayerCullDistances[layer & 31] = distance; }
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool value) { m_LayerCullSpherical = value; }
    float GetStereoSeparation() const { return m_StereoSeparation; }
    float GetStereoConvergence() const { return m_StereoConvergence; }
    bool GetStereoMirrorMode() const { return m_StereoMirrorMode; }
    int32_t GetReplacementShader() const { return m_ReplacementShader.GetInstanceID(); }
    const std::string& GetReplacementTag() const { return m_ReplacementTag; }
    void SetReplacementShader(int32_t shader, const std::string& tag);
    const Vector3f& GetVelocity() const { return m_Velocity; }

    // Targets. The display's surfaces stand for the back buffer while no render texture is set.
    int32_t GetTargetTexture() const { return m_TargetTexture.GetInstanceID(); }
    RenderTexture* GetTargetTexturePtr() const;
    void SetTargetTexture(RenderTexture* texture);
    void SetTargetBuffers(RenderTexture* texture, int colorCount, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                          RenderTexture* buffersTexture);
    RenderSurfaceBase* GetTargetColorBuffer(int index) const { return index >= 0 && index < kMaxTargetColorBuffers ? m_TargetColorBuffers[index] : nullptr; }
    int GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    RenderSurfaceBase* GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    RenderTexture* GetTargetBuffersTexture() const { return m_TargetBuffersTexture; }
    // The texture a render draws into, chosen per render (a filter's intermediate texture, say).
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    void SetCurrentTargetTexture(RenderTexture* texture) { m_CurrentTargetTexture = texture; }
    bool IsRendering() const { return m_IsRendering; }
    bool IsCulling() const { return m_IsCulling; }

    // Matrices, computed on demand while automatic.
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    // The projection without an oblique near plane, for shadows and the skybox.
    const Matrix4x4f& GetNonObliqueProjectionMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    bool IsProjectionAutomatic() const { return m_AutomaticProjection; }
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    void CalculateProjectionWithNearFar(Matrix4x4f& out, float nearClip, float farClip) const;
    void GetImplicitProjectionWithNear(Matrix4x4f& out, float nearClip) const;
    // The smaller of the far plane and the current quality level's shadow distance.
    float GetShadowDistance() const;
    void SaveMatrixState(CameraMatrixState& state) const;
    void RestoreMatrixState(const CameraMatrixState& state);

    bool IsValidToRender() const;

    // Culling (CameraCulling.cpp). Cull is the frame's cull; StandaloneCull an explicit render's, with a
    // replacement shader and tag (an empty tag is none). Both end in CustomCull, which refuses to run
    // while the camera is already culling and leaves the results not culled then.
    void Cull(CullResults& results);
    void StandaloneCull(Shader* replacement, const std::string& replacementTag, CullResults& results);
    void CustomCull(const CullRequest& request, CullResults& results);
    // The view part of the parameters: planes, layer distances, mask, matrices and LOD inputs.
    void CalculateCullingParameters(CullingParameters& parameters) const;
    void SetupCullingParameters(CullingParameters& parameters, const Plane* planes, int planeCount) const;
    // Everything culling reads besides the view: renderer lists, visible lists, flags and LOD records.
    void PrepareCullingParameters(const CullRequest& request, int32_t renderPath, CullResults& results);
    // The renderers submitted for this camera's next render only; cleared when it has rendered.
    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    // The shadow maps rendered for the lights during the current render, made with the camera.
    ShadowMapCache& GetShadowMapCache() { return *m_ShadowMapCache; }
    // Command buffers by camera event.
    CommandBufferEventLists& GetCommandBuffers() { return m_CommandBuffers; }
    // The full-screen filters behaviours attach (ImageFilters.h); they keep their components' order.
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(Object* component, void (*render)(Object*, RenderTexture*, RenderTexture*));

    // Renders the faces of faceMask (bit i: face i, +X, -X, +Y, -Y, +Z, -Z) from the camera's position
    // with a 90-degree square view into a readable ARGB32 or RGB24 cubemap or a cube render texture
    // (CameraRenderToCubemap.cpp). The callback filters each face's visible renderers. False, with a
    // report, for a target that is not one of those.
    bool RenderToCubemap(Texture* target, int faceMask, void (*callback)(const SceneNode*, const AABB*, IndexList&, void*), void* callbackData);

    // Rendering (CameraRendering.cpp). Render draws culled results with the render flags of
    // CameraRendering.h; a camera already rendering is refused with a warning. RenderWithDefaultMatrices
    // takes the camera's own matrices; StandaloneRender is an explicit render (Camera.Render) that
    // culls first and saves and restores the device state unless flag 8 says otherwise.
    void Render(CullResults& cull, GlobalShaderState& properties, const CameraRenderMatrices& matrices, int32_t renderFlags);
    void RenderWithDefaultMatrices(CullResults& cull, GlobalShaderState& properties, int32_t renderFlags);
    void StandaloneRender(int32_t renderFlags, Shader* replacementShader, const std::string& replacementTag);
    // Keywords, target, viewport, matrices and built-in values for a render.
    void SetupRender(GlobalShaderState& properties, const CameraRenderMatrices& matrices, int32_t renderFlags);
    void SetupRenderWithDefaultMatrices(GlobalShaderState& properties, int32_t renderFlags);
    void SetCameraShaderProps(GlobalShaderState& properties, const CameraRenderMatrices& matrices);
    // The camera's matrices as a render takes them.
    void GetDefaultRenderMatrices(CameraRenderMatrices& matrices) const;
    // Clears the current target as the clear flags say (colour only when asked).
    void Clear(bool colorOnly = false);
    // Draws the sky when the clear flags are 1 and a sky material is found.
    void RenderSkybox();
    void RenderStereo(int32_t renderFlags);
    bool IsRenderingStereo() const;
    // Gives back what the render took: the loop's temporaries and the shadow maps.
    void CleanupAfterRender(CullResults* cull);
    // Depth textures (CameraDepthTextures.cpp). Before the scene draws: the depth and depth-normals
    // textures the depth texture mode, the path, soft particles and screen-space shadows ask for, drawn
    // into temporaries and published as _CameraDepthTexture and _CameraDepthNormalsTexture; they go
    // back to the pool with ReleaseDepthTextures after the render.
    void UpdateDepthTextures(CullResults& cull);
    void RenderDepthTexture(CullResults& cull, GlobalShaderState& properties);
    void RenderDepthNormalsTexture(CullResults& cull, GlobalShaderState& properties);
    void ReleaseDepthTextures();
    // Shadows are on with a shadow distance and the projection is not oblique.
    bool NeedsScreenSpaceShadowDepth() const;
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }
    // Command buffer targets: 2 the current target texture, others the render loop's temporaries.
    RenderTexture* GetCommandBufferTarget(int index) const;
    RenderLoop& GetRenderLoop() { return *m_RenderLoop; }
    // Whether the current render draws in HDR; decided at the start of each render.
    bool GetUsingHDR() const { return m_UsingHDR; }

    // Rectangles. ComputePixelRect maps the viewport onto the target (the target texture, the target
    // surface, else the registry's window rectangle, at (0, 0) when zeroOrigin) and clips it there.
    Rectf ComputePixelRect(bool zeroOrigin = true) const;
    Rectf GetPixelRect() const { return ComputePixelRect(true); }
    RectInt GetRoundedPixelRect() const;
    // The current target's whole size for a filter or intermediate texture, else the pixel rectangle.
    Rectf GetTargetRect() const;
    // The viewport in screen pixels for what draws over the camera: ComputePixelRect(false).
    Rectf GetScreenViewportRect() const { return ComputePixelRect(false); }

    // Conversions between world, screen and viewport space; the bool is false when the point could not
    // be converted (the result is then (0, 0, 0)).
    Vector3f WorldToScreenPoint(const Vector3f& point, bool* ok = nullptr) const;
    Vector3f ScreenToWorldPoint(const Vector3f& point, bool* ok = nullptr) const;
    Vector3f WorldToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToWorldPoint(const Vector3f& point) const;
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToScreenPoint(const Vector3f& point) const;
    Vector3f ViewportToCameraPoint(const Vector3f& point) const;
    // A ray through the screen point: origin on the near plane, direction unit length.
    void ScreenPointToRay(float x, float y, Vector3f& origin, Vector3f& direction) const;
    void ViewportPointToRay(float x, float y, Vector3f& origin, Vector3f& direction) const;
    float GetFarPlaneWidth() const;
    Vector3f GetPosition() const;

    // The transform moved: world-to-camera and world-to-clip are recomputed on next use.
    void TransformChanged();

    static constexpr int kMaxTargetColorBuffers = 8;
    // The global keyword ids of "QUARN_HDR_ON" and "QUARN_COLORSPACE_GAMMA", for the render's switches.
    static int32_t GetHDRKeyword();
    static int32_t GetGammaKeyword();

private:
    enum MatrixSlot
    {
        kWorldToCamera = 0,
        kProjection = 1,
        kWorldToClip = 2,
        kNonObliqueProjection = 3,
    };
    void DirtyProjection();
    void DirtyView();
    void CheckHDRSupport() const;
    Rectf RoundedPixelRectf() const;

    mutable Matrix4x4f m_WorldToCameraMatrix;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    mutable Matrix4x4f m_NonObliqueProjectionMatrix;

    PPtr<RenderTexture> m_TargetTexture;
    RenderSurfaceBase* m_TargetColorBuffers[kMaxTargetColorBuffers] = {};
    int32_t m_TargetColorBufferCount = 1;
    RenderSurfaceBase* m_TargetDepthBuffer = nullptr;
    RenderTexture* m_TargetBuffersTexture = nullptr;
    RenderTexture* m_CurrentTargetTexture = nullptr;
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
    uint32_t m_TargetDisplay = 0;
    int32_t m_TargetEye = 3;
    PPtr<Shader> m_ReplacementShader;
    std::string m_ReplacementTag;

    uint32_t m_ClearFlags = kCameraClearSkybox;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    uint32_t m_EventMask = 0xFFFFFFFFu;
    float m_Depth = 0.0f;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_OrthographicSize = 5.0f;
    float m_FieldOfView = 60.0f;
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    int32_t m_RenderingPath = kRenderPathUsePlayerSettings;
    float m_LayerCullDistances[32] = {};
    float m_Aspect = 1.0f;
    int32_t m_OpaqueSortMode = 0;
    int32_t m_TransparencySortMode = 0;
    int32_t m_DepthTextureMode = 0;
    mutable bool m_Dirty[4] = {true, true, true, true};
    bool m_AutomaticWorldToCamera = true;
    bool m_AutomaticProjection = true;
    bool m_AutomaticNonObliqueProjection = true;
    bool m_AutomaticAspect = true;
    bool m_Orthographic = false;
    bool m_OcclusionCulling = true;
    bool m_LayerCullSpherical = false;
    bool m_HDR = false;
    bool m_IsRendering = false;
    bool m_IsRenderingStereo = false;
    bool m_UsingHDR = false;
    bool m_IsCulling = false;
    float m_StereoSeparation = 0.022f;
    float m_StereoConvergence = 10.0f;
    bool m_StereoMirrorMode = false;
    IntermediateRenderers m_IntermediateRenderers;
    ShadowMapCache* m_ShadowMapCache;
    CommandBufferEventLists m_CommandBuffers{kCameraEventCount};
    RenderLoop* m_RenderLoop;
};
