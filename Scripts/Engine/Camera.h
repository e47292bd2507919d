#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Ray.h"
#include "Scripts/Engine/Rect.h"

namespace QuarnEngine
{
class Camera;
class GameObject;
class RenderTexture;

// What a camera clears before it draws.
enum class CameraClearFlags : int32_t
{
    // Depth, and colour too when no sky material is available; then the sky is drawn.
    Skybox = 1,
    // Colour and depth, to the background colour.
    SolidColor = 2,
    Depth = 3,
    Nothing = 4,
};

// The rendering path a camera asks for; UsePlayerSettings takes the player settings' path.
enum class RenderingPath : int32_t
{
    UsePlayerSettings = -1,
    VertexLit = 0,
    Forward = 1,
    DeferredLighting = 2,
    DeferredShading = 3,
};

// The depth textures a camera produces, as bits.
enum class DepthTextureMode : int32_t
{
    None = 0,
    Depth = 1,
    DepthNormals = 2,
};

// A listener of every camera's culling or rendering. Combined listeners run in the order in which
// they were combined. The runtime's delegates offer no asynchronous begin/end invocation (nothing
// calls one) and cannot be turned into a plain native function pointer, so there is no conversion
// here to refuse.
using CameraRenderCallback = scripting::Delegate<void(scripting::Ref<Camera>)>;

// The script face of the camera component. All state lives in the native camera; the class itself
// keeps only the three static listener slots, which the native culling and rendering code reaches
// through FireOnPreCull, FireOnPreRender and FireOnPostRender (found by name at start-up).
class Camera : public Behaviour
{
public:
    using CameraArray = scripting::Array<scripting::Ref<Camera>>;

    float get_fieldOfView();
    void set_fieldOfView(float value);
    float get_nearClipPlane();
    void set_nearClipPlane(float value);
    float get_farClipPlane();
    void set_farClipPlane(float value);
    void set_renderingPath(RenderingPath value);
    void set_hdr(bool value);
    float get_orthographicSize();
    void set_orthographicSize(float value);
    bool get_orthographic();
    void set_orthographic(bool value);
    // Draw order among cameras; changing it re-sorts an enabled camera at once.
    float get_depth();
    void set_depth(float value);
    // Width over height of the pixel rectangle; 1 when that height is 0.
    float get_aspect();
    // Bit n for layer n.
    int32_t get_cullingMask();
    void set_cullingMask(int32_t value);
    // Layers that may receive mouse events through this camera.
    int32_t get_eventMask();

    void set_backgroundColor(Color value);
    void INTERNAL_set_backgroundColor(Color& value);
    // The normalised viewport rectangle.
    Rect get_rect();
    void INTERNAL_get_rect(Rect& value);
    // The viewport in pixels of the target (render texture, display or window).
    Rect get_pixelRect();
    void INTERNAL_get_pixelRect(Rect& value);

    // The render texture the camera draws into; null for the screen. A change moves a listed camera
    // to the list of its new target.
    scripting::Ref<RenderTexture> get_targetTexture();
    void set_targetTexture(const scripting::Ref<RenderTexture>& value);

    Matrix4x4 get_worldToCameraMatrix();
    void INTERNAL_get_worldToCameraMatrix(Matrix4x4& value);
    Matrix4x4 get_projectionMatrix();
    void INTERNAL_get_projectionMatrix(Matrix4x4& value);
    // Makes the projection custom until ResetProjectionMatrix.
    void set_projectionMatrix(Matrix4x4 value);
    void INTERNAL_set_projectionMatrix(Matrix4x4& value);
    // Back to the projection computed from field of view, planes and aspect.
    void ResetProjectionMatrix();
    static void INTERNAL_CALL_ResetProjectionMatrix(const scripting::Ref<Camera>& self);

    CameraClearFlags get_clearFlags();
    void set_clearFlags(CameraClearFlags value);

    // Pixels inside the camera's viewport in x and y; z is the distance along the viewing direction.
    // A point on the camera plane gives (0, 0, 0).
    Vector3 WorldToScreenPoint(Vector3 position);
    static Vector3 INTERNAL_CALL_WorldToScreenPoint(const scripting::Ref<Camera>& self, Vector3& position);
    Vector3 WorldToViewportPoint(Vector3 position);
    static Vector3 INTERNAL_CALL_WorldToViewportPoint(const scripting::Ref<Camera>& self, Vector3& position);
    Vector3 ViewportToWorldPoint(Vector3 position);
    static Vector3 INTERNAL_CALL_ViewportToWorldPoint(const scripting::Ref<Camera>& self, Vector3& position);
    // The world point under pixel (x, y) at distance z along the viewing direction; (0, 0, 0) when
    // the projection cannot be inverted.
    Vector3 ScreenToWorldPoint(Vector3 position);
    static Vector3 INTERNAL_CALL_ScreenToWorldPoint(const scripting::Ref<Camera>& self, Vector3& position);
    Vector3 ScreenToViewportPoint(Vector3 position);
    static Vector3 INTERNAL_CALL_ScreenToViewportPoint(const scripting::Ref<Camera>& self, Vector3& position);
    // The ray from the near plane through the screen point (pixels from the bottom left; z is not
    // used). Orthographic cameras give every pixel the viewing direction.
    Ray ScreenPointToRay(Vector3 position);
    static Ray INTERNAL_CALL_ScreenPointToRay(const scripting::Ref<Camera>& self, Vector3& position);

    // The enabled camera on the first game object tagged as the main camera; null when none. Not
    // cached: every read looks again.
    static scripting::Ref<Camera> get_main();
    // Screen cameras in depth order, then render-texture cameras in depth order.
    static scripting::Ref<CameraArray> get_allCameras();
    static int32_t get_allCamerasCount();
    // Fills the array in the order of allCameras and nulls the slots after them; answers the count.
    // Null raises System.NullReferenceException; an array shorter than allCamerasCount raises
    // System.ArgumentException and is left as it was.
    static int32_t GetAllCameras(const scripting::Ref<CameraArray>& cameras);

    // Renders this camera once, now, outside the frame's camera loop.
    void Render();
    void set_useOcclusionCulling(bool value);
    DepthTextureMode get_depthTextureMode();
    void set_depthTextureMode(DepthTextureMode value);

    // The mouse dispatcher's picks: the game object (of the hit body, else of the collider) met
    // first along the ray within the distance, on the layers of the culling mask and the event mask
    // except layer 2; the layer-mask argument is not used. Null without the physics world, for a
    // distance below the float epsilon or a direction too short to normalise.
    scripting::Ref<GameObject> RaycastTry(Ray ray, float distance, int32_t layerMask);
    static scripting::Ref<GameObject> INTERNAL_CALL_RaycastTry(const scripting::Ref<Camera>& self, Ray& ray, float distance,
                                                               int32_t layerMask);
    scripting::Ref<GameObject> RaycastTry2D(Ray ray, float distance, int32_t layerMask);
    static scripting::Ref<GameObject> INTERNAL_CALL_RaycastTry2D(const scripting::Ref<Camera>& self, Ray& ray, float distance,
                                                                 int32_t layerMask);

    // Called by the native camera around culling and rendering: each invokes its slot with the
    // camera when a listener is set. A listener's exception ends that chain and passes to the caller.
    static void FireOnPreCull(const scripting::Ref<Camera>& camera);
    static void FireOnPreRender(const scripting::Ref<Camera>& camera);
    static void FireOnPostRender(const scripting::Ref<Camera>& camera);

    // Plain slots: scripts combine and remove listeners on them directly.
    static scripting::Ref<CameraRenderCallback> preCullCallbacks;
    static scripting::Ref<CameraRenderCallback> preRenderCallbacks;
    static scripting::Ref<CameraRenderCallback> postRenderCallbacks;
};
} // namespace QuarnEngine
