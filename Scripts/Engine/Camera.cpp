/*
 * Exposes the native camera to scripts: settings, matrices, conversion between world, viewport and
 * screen positions, camera lists, rendering, picking rays and the three render callbacks. A call
 * fetches its native function from the shared slot table and passes the camera wrapper first,
 * apart from the static queries. Structures such as rectangles, matrices and points are converted
 * to native types in INTERNAL_ functions, on locals that last for the call. The callbacks run the
 * other way: a FireOn function receives the camera and invokes the listeners in a static field.
 */
#include "Scripts/Engine/Camera.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/CameraBindings.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/RenderTexture.h"

namespace QuarnEngine
{
namespace
{
using namespace camera_bindings;

// Groups the native entry points by name. The template argument is the C++ signature used for the
// call, the text is the script-side name with its parameter types; changing one without the other
// makes the call go through the wrong signature. Many slots share a signature type, so a mistyped
// or swapped name is not caught by the compiler.
struct CameraWrapperSlots
{
    detail::WrapperSlot<CameraGetFloat> getFieldOfView{"QuarnEngine.Camera::get_fieldOfView()"};
    detail::WrapperSlot<CameraSetFloat> setFieldOfView{"QuarnEngine.Camera::set_fieldOfView(System.Single)"};
    detail::WrapperSlot<CameraGetFloat> getNearClipPlane{"QuarnEngine.Camera::get_nearClipPlane()"};
    detail::WrapperSlot<CameraSetFloat> setNearClipPlane{"QuarnEngine.Camera::set_nearClipPlane(System.Single)"};
    detail::WrapperSlot<CameraGetFloat> getFarClipPlane{"QuarnEngine.Camera::get_farClipPlane()"};
    detail::WrapperSlot<CameraSetFloat> setFarClipPlane{"QuarnEngine.Camera::set_farClipPlane(System.Single)"};
    // Enum properties use the plain integer signature; the accessors cast to and from int32_t.
    detail::WrapperSlot<CameraSetInt> setRenderingPath{"QuarnEngine.Camera::set_renderingPath(QuarnEngine.RenderingPath)"};
    detail::WrapperSlot<CameraSetBool> setHdr{"QuarnEngine.Camera::set_hdr(System.Boolean)"};
    detail::WrapperSlot<CameraGetFloat> getOrthographicSize{"QuarnEngine.Camera::get_orthographicSize()"};
    detail::WrapperSlot<CameraSetFloat> setOrthographicSize{"QuarnEngine.Camera::set_orthographicSize(System.Single)"};
    detail::WrapperSlot<CameraGetBool> getOrthographic{"QuarnEngine.Camera::get_orthographic()"};
    detail::WrapperSlot<CameraSetBool> setOrthographic{"QuarnEngine.Camera::set_orthographic(System.Boolean)"};
    detail::WrapperSlot<CameraGetFloat> getDepth{"QuarnEngine.Camera::get_depth()"};
    detail::WrapperSlot<CameraSetFloat> setDepth{"QuarnEngine.Camera::set_depth(System.Single)"};
    detail::WrapperSlot<CameraGetFloat> getAspect{"QuarnEngine.Camera::get_aspect()"};
    detail::WrapperSlot<CameraGetInt> getCullingMask{"QuarnEngine.Camera::get_cullingMask()"};
    detail::WrapperSlot<CameraSetInt> setCullingMask{"QuarnEngine.Camera::set_cullingMask(System.Int32)"};
    detail::WrapperSlot<CameraGetInt> getEventMask{"QuarnEngine.Camera::get_eventMask()"};
    // Names with an ampersand take the structure by address, so the accessor must supply native
    // storage for it.
    detail::WrapperSlot<CameraSetColor> setBackgroundColor{"QuarnEngine.Camera::INTERNAL_set_backgroundColor(QuarnEngine.Color&)"};
    detail::WrapperSlot<CameraGetRect> getRect{"QuarnEngine.Camera::INTERNAL_get_rect(QuarnEngine.Rect&)"};
    detail::WrapperSlot<CameraGetRect> getPixelRect{"QuarnEngine.Camera::INTERNAL_get_pixelRect(QuarnEngine.Rect&)"};
    detail::WrapperSlot<CameraGetObject> getTargetTexture{"QuarnEngine.Camera::get_targetTexture()"};
    detail::WrapperSlot<CameraSetObject> setTargetTexture{"QuarnEngine.Camera::set_targetTexture(QuarnEngine.RenderTexture)"};
    detail::WrapperSlot<CameraGetMatrix> getWorldToCameraMatrix{
        "QuarnEngine.Camera::INTERNAL_get_worldToCameraMatrix(QuarnEngine.Matrix4x4&)"};
    detail::WrapperSlot<CameraGetMatrix> getProjectionMatrix{"QuarnEngine.Camera::INTERNAL_get_projectionMatrix(QuarnEngine.Matrix4x4&)"};
    detail::WrapperSlot<CameraSetMatrix> setProjectionMatrix{"QuarnEngine.Camera::INTERNAL_set_projectionMatrix(QuarnEngine.Matrix4x4&)"};
    // The INTERNAL_CALL names list the camera as an explicit first parameter, as they stand for
    // static functions. On the C++ side the camera wrapper comes first in both styles.
    detail::WrapperSlot<CameraAction> resetProjectionMatrix{"QuarnEngine.Camera::INTERNAL_CALL_ResetProjectionMatrix(QuarnEngine.Camera)"};
    detail::WrapperSlot<CameraGetInt> getClearFlags{"QuarnEngine.Camera::get_clearFlags()"};
    detail::WrapperSlot<CameraSetInt> setClearFlags{"QuarnEngine.Camera::set_clearFlags(QuarnEngine.CameraClearFlags)"};
    // These five conversions share one signature, which lets a single helper serve them all.
    detail::WrapperSlot<CameraMapPoint> worldToScreenPoint{
        "QuarnEngine.Camera::INTERNAL_CALL_WorldToScreenPoint(QuarnEngine.Camera,QuarnEngine.Vector3&)"};
    detail::WrapperSlot<CameraMapPoint> worldToViewportPoint{
        "QuarnEngine.Camera::INTERNAL_CALL_WorldToViewportPoint(QuarnEngine.Camera,QuarnEngine.Vector3&)"};
    detail::WrapperSlot<CameraMapPoint> viewportToWorldPoint{
        "QuarnEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint(QuarnEngine.Camera,QuarnEngine.Vector3&)"};
    detail::WrapperSlot<CameraMapPoint> screenToWorldPoint{
        "QuarnEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint(QuarnEngine.Camera,QuarnEngine.Vector3&)"};
    detail::WrapperSlot<CameraMapPoint> screenToViewportPoint{
        "QuarnEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint(QuarnEngine.Camera,QuarnEngine.Vector3&)"};
    detail::WrapperSlot<CameraScreenPointToRay> screenPointToRay{
        "QuarnEngine.Camera::INTERNAL_CALL_ScreenPointToRay(QuarnEngine.Camera,QuarnEngine.Vector3&)"};
    // The next four belong to no single camera, so they are called without a camera wrapper.
    detail::WrapperSlot<CameraGetMain> getMain{"QuarnEngine.Camera::get_main()"};
    detail::WrapperSlot<CameraGetAll> getAllCameras{"QuarnEngine.Camera::get_allCameras()"};
    detail::WrapperSlot<CameraGetCount> getAllCamerasCount{"QuarnEngine.Camera::get_allCamerasCount()"};
    detail::WrapperSlot<CameraFillAll> fillAllCameras{"QuarnEngine.Camera::GetAllCameras(QuarnEngine.Camera[])"};
    detail::WrapperSlot<CameraAction> render{"QuarnEngine.Camera::Render()"};
    detail::WrapperSlot<CameraSetBool> setUseOcclusionCulling{"QuarnEngine.Camera::set_useOcclusionCulling(System.Boolean)"};
    detail::WrapperSlot<CameraGetInt> getDepthTextureMode{"QuarnEngine.Camera::get_depthTextureMode()"};
    detail::WrapperSlot<CameraSetInt> setDepthTextureMode{"QuarnEngine.Camera::set_depthTextureMode(QuarnEngine.DepthTextureMode)"};
    // The two raycasts take the same arguments and differ only in the native function they reach.
    detail::WrapperSlot<CameraRaycast> raycastTry{
        "QuarnEngine.Camera::INTERNAL_CALL_RaycastTry(QuarnEngine.Camera,QuarnEngine.Ray&,System.Single,System.Int32)"};
    detail::WrapperSlot<CameraRaycast> raycastTry2D{
        "QuarnEngine.Camera::INTERNAL_CALL_RaycastTry2D(QuarnEngine.Camera,QuarnEngine.Ray&,System.Single,System.Int32)"};
};
// One table serves all cameras; it holds functions, not camera state.
CameraWrapperSlots g_CameraSlots;

// Reads the slot once and invokes what it held, so a listener that changes the slot affects the
// next notification, not this one.
void CameraFireSlot(const scripting::Ref<CameraRenderCallback>& slot, const scripting::Ref<Camera>& camera)
{
    // An empty slot is null and nothing is invoked.
    if (scripting::Ref<CameraRenderCallback> listeners = slot)
        listeners->Invoke(camera);
}

// Turns the raw wrapper that a raycast returns into a typed reference. It is held as a general
// script object first, since that is what the cast starts from.
scripting::Ref<GameObject> CameraHitObject(Wrapper hit)
{
    return detail::CastReference<GameObject>(scripting::Ref<scripting::ScriptObject>(hit));
}
} // namespace

// The callback fields are static, so listeners hear about all cameras and must look at the
// argument to tell which one is being rendered.
scripting::Ref<CameraRenderCallback> Camera::preCullCallbacks;
scripting::Ref<CameraRenderCallback> Camera::preRenderCallbacks;
scripting::Ref<CameraRenderCallback> Camera::postRenderCallbacks;

// The simple accessors keep nothing in the wrapper: a get reads the native camera anew and a set
// goes straight to it, with no range check on this side.
float Camera::get_fieldOfView() { return g_CameraSlots.getFieldOfView()(this); }
void Camera::set_fieldOfView(float value) { g_CameraSlots.setFieldOfView()(this, value); }
float Camera::get_nearClipPlane() { return g_CameraSlots.getNearClipPlane()(this); }
void Camera::set_nearClipPlane(float value) { g_CameraSlots.setNearClipPlane()(this, value); }
float Camera::get_farClipPlane() { return g_CameraSlots.getFarClipPlane()(this); }
void Camera::set_farClipPlane(float value) { g_CameraSlots.setFarClipPlane()(this, value); }
// The native signature takes an integer, so the enum is cast; its numeric values must therefore
// match those the native side expects.
void Camera::set_renderingPath(RenderingPath value) { g_CameraSlots.setRenderingPath()(this, static_cast<int32_t>(value)); }
void Camera::set_hdr(bool value) { g_CameraSlots.setHdr()(this, value); }
float Camera::get_orthographicSize() { return g_CameraSlots.getOrthographicSize()(this); }
void Camera::set_orthographicSize(float value) { g_CameraSlots.setOrthographicSize()(this, value); }
bool Camera::get_orthographic() { return g_CameraSlots.getOrthographic()(this); }
void Camera::set_orthographic(bool value) { g_CameraSlots.setOrthographic()(this, value); }
float Camera::get_depth() { return g_CameraSlots.getDepth()(this); }
void Camera::set_depth(float value) { g_CameraSlots.setDepth()(this, value); }
float Camera::get_aspect() { return g_CameraSlots.getAspect()(this); }
int32_t Camera::get_cullingMask() { return g_CameraSlots.getCullingMask()(this); }
void Camera::set_cullingMask(int32_t value) { g_CameraSlots.setCullingMask()(this, value); }
int32_t Camera::get_eventMask() { return g_CameraSlots.getEventMask()(this); }

// The parameter is a copy, which gives the INTERNAL_ function the non-const reference it asks for
// without touching the caller's colour.
void Camera::set_backgroundColor(Color value) { INTERNAL_set_backgroundColor(value); }
void Camera::INTERNAL_set_backgroundColor(Color& value)
{
    // The native call takes an address, so the converted colour needs a named local that lives
    // until the call returns.
    const ColorRGBAf native = detail::AsNative<ColorRGBAf>(value);
    g_CameraSlots.setBackgroundColor()(this, &native);
}

Rect Camera::get_rect()
{
    // Getters for structures come in pairs: this one supplies a local and returns it, the
    // INTERNAL_ one fills it through a reference.
    Rect value;
    INTERNAL_get_rect(value);
    return value;
}
void Camera::INTERNAL_get_rect(Rect& value)
{
    // The native side writes into its own rectangle type; the script rectangle is assigned only
    // after the call, by conversion.
    Rectf native;
    g_CameraSlots.getRect()(this, &native);
    value = detail::AsNative<Rect>(native);
}

Rect Camera::get_pixelRect()
{
    Rect value;
    INTERNAL_get_pixelRect(value);
    return value;
}
void Camera::INTERNAL_get_pixelRect(Rect& value)
{
    // Same steps as for the normalised form of the property, with only the slot differing; keep
    // the two in line when changing either.
    Rectf native;
    g_CameraSlots.getPixelRect()(this, &native);
    value = detail::AsNative<Rect>(native);
}

scripting::Ref<RenderTexture> Camera::get_targetTexture()
{
    // The native call returns an untyped wrapper, which is put in a reference and then cast to the
    // texture type.
    return detail::CastReference<RenderTexture>(scripting::Ref<scripting::ScriptObject>(g_CameraSlots.getTargetTexture()(this)));
}
// The native side receives the bare wrapper pointer, so a null reference arrives there as a null
// pointer.
void Camera::set_targetTexture(const scripting::Ref<RenderTexture>& value) { g_CameraSlots.setTargetTexture()(this, value.Get()); }

Matrix4x4 Camera::get_worldToCameraMatrix()
{
    // The matrix is returned by value: changing the result does not change the camera.
    Matrix4x4 value;
    INTERNAL_get_worldToCameraMatrix(value);
    return value;
}
void Camera::INTERNAL_get_worldToCameraMatrix(Matrix4x4& value)
{
    // The buffer is the native matrix type, as the function writes through a pointer to that type;
    // the conversion then replaces the whole script matrix.
    Matrix4x4f native;
    g_CameraSlots.getWorldToCameraMatrix()(this, &native);
    value = detail::AsNative<Matrix4x4>(native);
}

Matrix4x4 Camera::get_projectionMatrix()
{
    Matrix4x4 value;
    INTERNAL_get_projectionMatrix(value);
    return value;
}
void Camera::INTERNAL_get_projectionMatrix(Matrix4x4& value)
{
    // Read from the native camera at each call, so a matrix set or reset in between shows up in
    // the next read.
    Matrix4x4f native;
    g_CameraSlots.getProjectionMatrix()(this, &native);
    value = detail::AsNative<Matrix4x4>(native);
}
// Editing a matrix obtained from the getter has no effect until it is passed back here.
void Camera::set_projectionMatrix(Matrix4x4 value) { INTERNAL_set_projectionMatrix(value); }
void Camera::INTERNAL_set_projectionMatrix(Matrix4x4& value)
{
    // Converts in the opposite direction to the getter, from the script matrix to the native one,
    // before the address is handed over.
    const Matrix4x4f native = detail::AsNative<Matrix4x4f>(value);
    g_CameraSlots.setProjectionMatrix()(this, &native);
}

// Instance methods with an INTERNAL_CALL partner wrap this in a reference and pass it as self; the
// partner unwraps it again with Get() for the native call.
void Camera::ResetProjectionMatrix() { INTERNAL_CALL_ResetProjectionMatrix(scripting::Ref<Camera>(this)); }
void Camera::INTERNAL_CALL_ResetProjectionMatrix(const scripting::Ref<Camera>& self) { g_CameraSlots.resetProjectionMatrix()(self.Get()); }

// The integer is cast without a check, so a native value that has no named enumerator comes
// through unchanged.
CameraClearFlags Camera::get_clearFlags() { return static_cast<CameraClearFlags>(g_CameraSlots.getClearFlags()(this)); }
void Camera::set_clearFlags(CameraClearFlags value) { g_CameraSlots.setClearFlags()(this, static_cast<int32_t>(value)); }

namespace
{
// Common path of the five position conversions: script vector to native, call, native result back
// to script. The slot is taken by reference, so the helper works on the entry in the shared table
// and not on a copy. The position is only read, although the callers receive it as a non-const
// reference.
Vector3 CameraMapThrough(detail::WrapperSlot<CameraMapPoint>& slot, const scripting::Ref<Camera>& self, const Vector3& position)
{
    const Vector3f point = detail::AsNative<Vector3f>(position);
    return detail::AsNative<Vector3>(slot()(self.Get(), &point));
}
} // namespace

// The five public conversions take the position by value, and the INTERNAL_CALL form gets a
// reference to that copy, so the caller's vector stays as it was.
Vector3 Camera::WorldToScreenPoint(Vector3 position) { return INTERNAL_CALL_WorldToScreenPoint(scripting::Ref<Camera>(this), position); }
Vector3 Camera::INTERNAL_CALL_WorldToScreenPoint(const scripting::Ref<Camera>& self, Vector3& position)
{
    // The slot named here is the only thing that sets this conversion apart; picking a neighbour
    // would compile and return positions in the wrong space.
    return CameraMapThrough(g_CameraSlots.worldToScreenPoint, self, position);
}
Vector3 Camera::WorldToViewportPoint(Vector3 position) { return INTERNAL_CALL_WorldToViewportPoint(scripting::Ref<Camera>(this), position); }
Vector3 Camera::INTERNAL_CALL_WorldToViewportPoint(const scripting::Ref<Camera>& self, Vector3& position)
{
    return CameraMapThrough(g_CameraSlots.worldToViewportPoint, self, position);
}
// Goes from viewport to world; the whole vector is passed on, z included, and its meaning is
// settled by the native function.
Vector3 Camera::ViewportToWorldPoint(Vector3 position) { return INTERNAL_CALL_ViewportToWorldPoint(scripting::Ref<Camera>(this), position); }
Vector3 Camera::INTERNAL_CALL_ViewportToWorldPoint(const scripting::Ref<Camera>& self, Vector3& position)
{
    return CameraMapThrough(g_CameraSlots.viewportToWorldPoint, self, position);
}
Vector3 Camera::ScreenToWorldPoint(Vector3 position) { return INTERNAL_CALL_ScreenToWorldPoint(scripting::Ref<Camera>(this), position); }
Vector3 Camera::INTERNAL_CALL_ScreenToWorldPoint(const scripting::Ref<Camera>& self, Vector3& position)
{
    return CameraMapThrough(g_CameraSlots.screenToWorldPoint, self, position);
}
// Converts between two camera spaces without a world position, yet still needs the camera, which
// is passed as self.
Vector3 Camera::ScreenToViewportPoint(Vector3 position) { return INTERNAL_CALL_ScreenToViewportPoint(scripting::Ref<Camera>(this), position); }
Vector3 Camera::INTERNAL_CALL_ScreenToViewportPoint(const scripting::Ref<Camera>& self, Vector3& position)
{
    return CameraMapThrough(g_CameraSlots.screenToViewportPoint, self, position);
}

Ray Camera::ScreenPointToRay(Vector3 position) { return INTERNAL_CALL_ScreenPointToRay(scripting::Ref<Camera>(this), position); }
Ray Camera::INTERNAL_CALL_ScreenPointToRay(const scripting::Ref<Camera>& self, Vector3& position)
{
    // This conversion cannot use CameraMapThrough, because its result is a ray that the native
    // function writes through a third argument.
    const Vector3f point = detail::AsNative<Vector3f>(position);
    ::Ray ray;
    g_CameraSlots.screenPointToRay()(self.Get(), &point, &ray);
    // Origin and direction are converted and assigned separately to the script ray, whose type
    // differs from the native one of the same name.
    Ray result;
    result.origin = detail::AsNative<Vector3>(ray.origin);
    result.direction = detail::AsNative<Vector3>(ray.direction);
    return result;
}

// Asks the engine at each call and caches nothing here, so hold on to the result when it is needed
// repeatedly.
scripting::Ref<Camera> Camera::get_main() { return detail::CastReference<Camera>(g_CameraSlots.getMain()()); }

scripting::Ref<Camera::CameraArray> Camera::get_allCameras()
{
    // The array comes from the native call and is cast to the typed camera array; contrast
    // GetAllCameras, which works on an array the caller already has.
    return detail::CastReference<CameraArray>(g_CameraSlots.getAllCameras()());
}

int32_t Camera::get_allCamerasCount() { return g_CameraSlots.getAllCamerasCount()(); }

// Takes the caller's array, so one array can serve many calls; get_allCamerasCount helps to choose
// its length. The integer is returned just as the native function gives it.
int32_t Camera::GetAllCameras(const scripting::Ref<CameraArray>& cameras) { return g_CameraSlots.fillAllCameras()(cameras.Get()); }

// A direct call on this camera; control comes back to the script when the native function returns.
void Camera::Render() { g_CameraSlots.render()(this); }
void Camera::set_useOcclusionCulling(bool value) { g_CameraSlots.setUseOcclusionCulling()(this, value); }
// Cast from an integer like the clear flags, so combined bits survive the trip even where no
// single enumerator names them.
DepthTextureMode Camera::get_depthTextureMode() { return static_cast<DepthTextureMode>(g_CameraSlots.getDepthTextureMode()(this)); }
void Camera::set_depthTextureMode(DepthTextureMode value) { g_CameraSlots.setDepthTextureMode()(this, static_cast<int32_t>(value)); }

// The ray is a copy owned by this call, which is why it can be passed on as a non-const reference.
scripting::Ref<GameObject> Camera::RaycastTry(Ray ray, float distance, int32_t layerMask)
{
    return INTERNAL_CALL_RaycastTry(scripting::Ref<Camera>(this), ray, distance, layerMask);
}
scripting::Ref<GameObject> Camera::INTERNAL_CALL_RaycastTry(const scripting::Ref<Camera>& self, Ray& ray, float distance, int32_t layerMask)
{
    // Builds the native ray from separately converted vectors; it must outlive the call, as only
    // its address is passed.
    const ::Ray native(detail::AsNative<Vector3f>(ray.origin), detail::AsNative<Vector3f>(ray.direction));
    // Distance and layer mask pass through unchanged, and the wrapper that comes back is turned
    // into a game object reference.
    return CameraHitObject(g_CameraSlots.raycastTry()(self.Get(), &native, distance, layerMask));
}
scripting::Ref<GameObject> Camera::RaycastTry2D(Ray ray, float distance, int32_t layerMask)
{
    return INTERNAL_CALL_RaycastTry2D(scripting::Ref<Camera>(this), ray, distance, layerMask);
}
scripting::Ref<GameObject> Camera::INTERNAL_CALL_RaycastTry2D(const scripting::Ref<Camera>& self, Ray& ray, float distance, int32_t layerMask)
{
    // Mirrors the steps of INTERNAL_CALL_RaycastTry up to the slot, so a change to the ray
    // conversion belongs in both.
    const ::Ray native(detail::AsNative<Vector3f>(ray.origin), detail::AsNative<Vector3f>(ray.direction));
    return CameraHitObject(g_CameraSlots.raycastTry2D()(self.Get(), &native, distance, layerMask));
}

// The three notifications differ only in the static field they read. The field is passed by
// reference and copied inside CameraFireSlot, at the moment of firing.
void Camera::FireOnPreCull(const scripting::Ref<Camera>& camera) { CameraFireSlot(preCullCallbacks, camera); }
void Camera::FireOnPreRender(const scripting::Ref<Camera>& camera) { CameraFireSlot(preRenderCallbacks, camera); }
void Camera::FireOnPostRender(const scripting::Ref<Camera>& camera) { CameraFireSlot(postRenderCallbacks, camera); }
} // namespace QuarnEngine

// Registers the enumerators by name and takes their numbers from the C++ enum, so the values are
// defined in one place.
SCRIPT_REGISTER_CLASS(QuarnEngine::CameraClearFlags, "QuarnEngine.dll", "QuarnEngine", "CameraClearFlags")
{
    using Flags = QuarnEngine::CameraClearFlags;
    c.Item("Skybox", Flags::Skybox).Item("SolidColor", Flags::SolidColor).Item("Depth", Flags::Depth).Item("Nothing", Flags::Nothing);
}

// The names given here are what scripts see; renaming a C++ enumerator does not rename it for
// them.
SCRIPT_REGISTER_CLASS(QuarnEngine::RenderingPath, "QuarnEngine.dll", "QuarnEngine", "RenderingPath")
{
    using Path = QuarnEngine::RenderingPath;
    c.Item("UsePlayerSettings", Path::UsePlayerSettings).Item("VertexLit", Path::VertexLit).Item("Forward", Path::Forward);
    c.Item("DeferredLighting", Path::DeferredLighting).Item("DeferredShading", Path::DeferredShading);
}

// Registers the three named modes; the property itself travels as an integer.
SCRIPT_REGISTER_CLASS(QuarnEngine::DepthTextureMode, "QuarnEngine.dll", "QuarnEngine", "DepthTextureMode")
{
    using Mode = QuarnEngine::DepthTextureMode;
    c.Item("None", Mode::None).Item("Depth", Mode::Depth).Item("DepthNormals", Mode::DepthNormals);
}

// Describes the camera to the script runtime. Readable settings become properties, setters without
// a getter here become methods with a special-name flag, and the INTERNAL_ partners are registered
// as private. A new accessor needs a slot, a method and an entry here.
SCRIPT_REGISTER_CLASS(QuarnEngine::Camera, "QuarnEngine.dll", "QuarnEngine", "Camera")
{
    using QuarnEngine::Camera;
    // Marks a setter registered on its own as a public accessor method; Property, as used here,
    // starts from a getter.
    constexpr uint32_t kSpecial = scripting::kMethodPublic | scripting::kMethodSpecialName;
    // Reachable from the engine API only (the mouse-event dispatcher).
    constexpr uint32_t kAssembly = 0x3;
    c.Base<QuarnEngine::Behaviour>();
    // Registers the addresses of the static fields themselves, so a listener assigned by a script
    // is what the FireOn functions read.
    c.StaticField("preCullCallbacks", &Camera::preCullCallbacks);
    c.StaticField("preRenderCallbacks", &Camera::preRenderCallbacks);
    c.StaticField("postRenderCallbacks", &Camera::postRenderCallbacks);
    c.Property<&Camera::get_fieldOfView, &Camera::set_fieldOfView>("fieldOfView");
    c.Property<&Camera::get_nearClipPlane, &Camera::set_nearClipPlane>("nearClipPlane");
    c.Property<&Camera::get_farClipPlane, &Camera::set_farClipPlane>("farClipPlane");
    // Write-only from this class: there is a set function but no getter to build a property from.
    c.Method<&Camera::set_renderingPath>("set_renderingPath", kSpecial);
    c.Method<&Camera::set_hdr>("set_hdr", kSpecial);
    c.Property<&Camera::get_orthographicSize, &Camera::set_orthographicSize>("orthographicSize");
    c.Property<&Camera::get_orthographic, &Camera::set_orthographic>("orthographic");
    c.Property<&Camera::get_depth, &Camera::set_depth>("depth");
    c.Property<&Camera::get_aspect>("aspect");
    c.Property<&Camera::get_cullingMask, &Camera::set_cullingMask>("cullingMask");
    c.Property<&Camera::get_eventMask>("eventMask");
    c.Method<&Camera::set_backgroundColor>("set_backgroundColor", kSpecial);
    // Private, so scripts use the public setter, which makes the copy that this form needs.
    c.Method<&Camera::INTERNAL_set_backgroundColor>("INTERNAL_set_backgroundColor", scripting::kMethodPrivate);
    c.Property<&Camera::get_rect>("rect");
    c.Method<&Camera::INTERNAL_get_rect>("INTERNAL_get_rect", scripting::kMethodPrivate);
    c.Property<&Camera::get_pixelRect>("pixelRect");
    c.Method<&Camera::INTERNAL_get_pixelRect>("INTERNAL_get_pixelRect", scripting::kMethodPrivate);
    c.Property<&Camera::get_targetTexture, &Camera::set_targetTexture>("targetTexture");
    c.Property<&Camera::get_worldToCameraMatrix>("worldToCameraMatrix");
    c.Method<&Camera::INTERNAL_get_worldToCameraMatrix>("INTERNAL_get_worldToCameraMatrix", scripting::kMethodPrivate);
    c.Property<&Camera::get_projectionMatrix, &Camera::set_projectionMatrix>("projectionMatrix");
    c.Method<&Camera::INTERNAL_get_projectionMatrix>("INTERNAL_get_projectionMatrix", scripting::kMethodPrivate);
    c.Method<&Camera::INTERNAL_set_projectionMatrix>("INTERNAL_set_projectionMatrix", scripting::kMethodPrivate);
    c.Method<&Camera::ResetProjectionMatrix>("ResetProjectionMatrix");
    c.Method<&Camera::INTERNAL_CALL_ResetProjectionMatrix>("INTERNAL_CALL_ResetProjectionMatrix", scripting::kMethodPrivate);
    c.Property<&Camera::get_clearFlags, &Camera::set_clearFlags>("clearFlags");
    c.Method<&Camera::WorldToScreenPoint>("WorldToScreenPoint");
    c.Method<&Camera::INTERNAL_CALL_WorldToScreenPoint>("INTERNAL_CALL_WorldToScreenPoint", scripting::kMethodPrivate);
    c.Method<&Camera::WorldToViewportPoint>("WorldToViewportPoint");
    c.Method<&Camera::INTERNAL_CALL_WorldToViewportPoint>("INTERNAL_CALL_WorldToViewportPoint", scripting::kMethodPrivate);
    c.Method<&Camera::ViewportToWorldPoint>("ViewportToWorldPoint");
    c.Method<&Camera::INTERNAL_CALL_ViewportToWorldPoint>("INTERNAL_CALL_ViewportToWorldPoint", scripting::kMethodPrivate);
    c.Method<&Camera::ScreenToWorldPoint>("ScreenToWorldPoint");
    c.Method<&Camera::INTERNAL_CALL_ScreenToWorldPoint>("INTERNAL_CALL_ScreenToWorldPoint", scripting::kMethodPrivate);
    c.Method<&Camera::ScreenToViewportPoint>("ScreenToViewportPoint");
    c.Method<&Camera::INTERNAL_CALL_ScreenToViewportPoint>("INTERNAL_CALL_ScreenToViewportPoint", scripting::kMethodPrivate);
    c.Method<&Camera::ScreenPointToRay>("ScreenPointToRay");
    c.Method<&Camera::INTERNAL_CALL_ScreenPointToRay>("INTERNAL_CALL_ScreenPointToRay", scripting::kMethodPrivate);
    // The getters for main, allCameras and allCamerasCount are static functions, so these
    // properties need no camera instance.
    c.Property<&Camera::get_main>("main");
    c.Property<&Camera::get_allCameras>("allCameras");
    c.Property<&Camera::get_allCamerasCount>("allCamerasCount");
    c.Method<&Camera::GetAllCameras>("GetAllCameras");
    c.Method<&Camera::Render>("Render");
    c.Method<&Camera::set_useOcclusionCulling>("set_useOcclusionCulling", kSpecial);
    c.Property<&Camera::get_depthTextureMode, &Camera::set_depthTextureMode>("depthTextureMode");
    // The public-looking C++ methods are narrowed here by the access flag; their INTERNAL_CALL
    // partners are private.
    c.Method<&Camera::RaycastTry>("RaycastTry", kAssembly);
    c.Method<&Camera::INTERNAL_CALL_RaycastTry>("INTERNAL_CALL_RaycastTry", scripting::kMethodPrivate);
    c.Method<&Camera::RaycastTry2D>("RaycastTry2D", kAssembly);
    c.Method<&Camera::INTERNAL_CALL_RaycastTry2D>("INTERNAL_CALL_RaycastTry2D", scripting::kMethodPrivate);
    // The notification functions are registered although private, which keeps them known to the
    // runtime by name.
    c.Method<&Camera::FireOnPreCull>("FireOnPreCull", scripting::kMethodPrivate);
    c.Method<&Camera::FireOnPreRender>("FireOnPreRender", scripting::kMethodPrivate);
    c.Method<&Camera::FireOnPostRender>("FireOnPostRender", scripting::kMethodPrivate);
}
