// Native implementations of QuarnEngine.Camera: projection settings, masks, viewport, target texture,
// matrices and conversions, the main camera and the camera list, explicit rendering and the raycasts of
// the event system.
#include "Runtime/Bindings/CameraBindings.h"

#include <cfloat>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectSearch.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Bindings/GraphicsBindingSupport.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/IPhysics2D.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics2D/RaycastHit2D.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

using namespace camera_bindings;

namespace
{
// Layer 2 ("Ignore Raycast") never takes part in the event system's raycasts.
constexpr uint32_t kCameraIgnoreRaycastLayerBit = 1u << 2;
// The render flags of an explicit render from a script.
constexpr int32_t kCameraScriptRenderFlags = 2;

// The static_cast depends on the class ID passed beside it, so the two must name the same class.
// Every member below with a receiver goes through this function.
Camera& UnwrapCamera(Wrapper self) { return static_cast<Camera&>(UnwrapNativeOfClass(self, ClassIDs::Camera, "Camera")); }

float Camera_GetFieldOfView(Wrapper self) { return UnwrapCamera(self).GetFov(); }
void Camera_SetFieldOfView(Wrapper self, float value) { UnwrapCamera(self).SetFov(value); }
float Camera_GetNearClipPlane(Wrapper self) { return UnwrapCamera(self).GetNear(); }
void Camera_SetNearClipPlane(Wrapper self, float value) { UnwrapCamera(self).SetNear(value); }
float Camera_GetFarClipPlane(Wrapper self) { return UnwrapCamera(self).GetFar(); }
void Camera_SetFarClipPlane(Wrapper self, float value) { UnwrapCamera(self).SetFar(value); }
void Camera_SetRenderingPath(Wrapper self, int32_t path) { UnwrapCamera(self).SetRenderingPath(path); }
// Flags cross as bool in the camera bindings, not as the 32-bit integers used for audio and
// behaviours, so no conversion is needed.
void Camera_SetHDR(Wrapper self, bool hdr) { UnwrapCamera(self).SetHDR(hdr); }
float Camera_GetOrthographicSize(Wrapper self) { return UnwrapCamera(self).GetOrthographicSize(); }
void Camera_SetOrthographicSize(Wrapper self, float value) { UnwrapCamera(self).SetOrthographicSize(value); }
bool Camera_GetOrthographic(Wrapper self) { return UnwrapCamera(self).GetOrthographic(); }
void Camera_SetOrthographic(Wrapper self, bool value) { UnwrapCamera(self).SetOrthographic(value); }
float Camera_GetDepth(Wrapper self) { return UnwrapCamera(self).GetDepth(); }
void Camera_SetDepth(Wrapper self, float value) { UnwrapCamera(self).SetDepth(value); }
float Camera_GetAspect(Wrapper self) { return UnwrapCamera(self).GetAspect(); }
// The mask holds one bit per layer and is unsigned natively but signed in script. With all 32 bits
// set, 0xFFFFFFFF reaches the script as -1, and setting -1 turns every bit on again.
int32_t Camera_GetCullingMask(Wrapper self) { return static_cast<int32_t>(UnwrapCamera(self).GetCullingMask()); }
void Camera_SetCullingMask(Wrapper self, int32_t mask) { UnwrapCamera(self).SetCullingMask(static_cast<uint32_t>(mask)); }
int32_t Camera_GetEventMask(Wrapper self) { return static_cast<int32_t>(UnwrapCamera(self).GetEventMask()); }
// Colours, points, rays and matrices come in as pointers that are followed without a null test, so
// the caller must always supply one.
void Camera_SetBackgroundColor(Wrapper self, const ColorRGBAf* color) { UnwrapCamera(self).SetBackgroundColor(*color); }
void Camera_GetRect(Wrapper self, Rectf* out) { *out = UnwrapCamera(self).GetNormalizedViewportRect(); }
void Camera_GetPixelRect(Wrapper self, Rectf* out) { *out = UnwrapCamera(self).ComputePixelRect(true); }

Wrapper Camera_GetTargetTexture(Wrapper self)
{
    // The camera holds its target as a reference that first has to be resolved to an object, and
    // that may yield null.
    Object* texture = ResolvePPtr(UnwrapCamera(self).GetTargetTexture());
    // The class ID is compared for equality, not derivation, so only an object that is exactly a
    // RenderTexture is wrapped; anything else is reported as no texture.
    return GetOrCreateScriptingWrapper(texture != nullptr && texture->GetClassID() == ClassIDs::RenderTexture ? texture : nullptr);
}

void Camera_SetTargetTexture(Wrapper self, Wrapper texture)
{
    // The class filter in NativeArgumentOfClass is what allows the static_cast; the ID and the
    // cast type have to change together.
    UnwrapCamera(self).SetTargetTexture(static_cast<RenderTexture*>(NativeArgumentOfClass(texture, ClassIDs::RenderTexture)));
}

void Camera_GetWorldToCameraMatrix(Wrapper self, Matrix4x4f* out) { *out = UnwrapCamera(self).GetWorldToCameraMatrix(); }
void Camera_GetProjectionMatrix(Wrapper self, Matrix4x4f* out) { *out = UnwrapCamera(self).GetProjectionMatrix(); }
// The matrix goes to the camera unexamined; nothing here tests whether it is a usable projection.
void Camera_SetProjectionMatrix(Wrapper self, const Matrix4x4f* matrix) { UnwrapCamera(self).SetProjectionMatrix(*matrix); }
void Camera_ResetProjectionMatrix(Wrapper self) { UnwrapCamera(self).ResetProjectionMatrix(); }
int32_t Camera_GetClearFlags(Wrapper self) { return static_cast<int32_t>(UnwrapCamera(self).GetClearFlags()); }
void Camera_SetClearFlags(Wrapper self, int32_t flags) { UnwrapCamera(self).SetClearFlags(static_cast<uint32_t>(flags)); }

// The five point conversions return their vector by value, unlike the rectangle, matrix and ray
// members, which write through an out pointer. Each must keep the shape its registered signature
// demands.
Vector3f Camera_WorldToScreenPoint(Wrapper self, const Vector3f* point) { return UnwrapCamera(self).WorldToScreenPoint(*point); }
Vector3f Camera_WorldToViewportPoint(Wrapper self, const Vector3f* point) { return UnwrapCamera(self).WorldToViewportPoint(*point); }
Vector3f Camera_ViewportToWorldPoint(Wrapper self, const Vector3f* point) { return UnwrapCamera(self).ViewportToWorldPoint(*point); }
Vector3f Camera_ScreenToWorldPoint(Wrapper self, const Vector3f* point) { return UnwrapCamera(self).ScreenToWorldPoint(*point); }
Vector3f Camera_ScreenToViewportPoint(Wrapper self, const Vector3f* point) { return UnwrapCamera(self).ScreenToViewportPoint(*point); }

void Camera_ScreenPointToRay(Wrapper self, const Vector3f* point, Ray* out)
{
    Vector3f origin;
    Vector3f direction;
    // Only x and y of the point are used. The points (100, 50, 0) and (100, 50, 7) give the same
    // ray, so depth has no influence here.
    UnwrapCamera(self).ScreenPointToRay(point->x, point->y, origin, direction);
    *out = Ray(origin, direction);
}

// The search goes by tag on each call and nothing is cached here, so a script that asks every
// frame repeats the search.
scripting::Ref<scripting::ScriptObject> Camera_GetMain() { return GetOrCreateScriptingWrapper(FindMainCameraByTag()); }

std::vector<Camera*> CameraListOfRegistry()
{
    std::vector<Camera*> cameras;
    // Without a registry the list stays empty, so the callers see "no cameras" and need no test of
    // their own.
    if (CameraRegistry* registry = GetCameraRegistryPtr())
        registry->GetAllCameras(cameras);
    return cameras;
}

int32_t Camera_GetAllCamerasCount()
{
    CameraRegistry* registry = GetCameraRegistryPtr();
    // The count comes straight from the registry without building the list, and is 0 when there is
    // none, in line with the empty list above.
    return registry != nullptr ? registry->GetAllCamerasCount() : 0;
}

// Writes the cameras' wrappers in order and null into every further element.
int32_t CameraFillArray(scripting::ScriptObject* array, const std::vector<Camera*>& cameras)
{
    // The loop runs over the array, not over the cameras. With 2 cameras and a length of 4,
    // elements 0 and 1 get wrappers and 2 and 3 become null, so no reference from an earlier fill
    // stays behind. Cameras beyond the array's length would be left out, which is why the caller
    // checks the size first.
    const int32_t length = GetScriptingArrayLength(array);
    for (int32_t i = 0; i < length; ++i)
        ManagedArraySetRef(array, i, i < static_cast<int32_t>(cameras.size()) ? GetOrCreateScriptingWrapper(cameras[size_t(i)]) : nullptr);
    // The result is the number of cameras, not the array's length, so in the example above it is
    // 2. A script uses it to know how many elements to read.
    return static_cast<int32_t>(cameras.size());
}

scripting::Ref<scripting::ScriptObject> Camera_GetAllCameras()
{
    const std::vector<Camera*> cameras = CameraListOfRegistry();
    // A vector of Camera pointers doesn't convert to one of Object pointers, so a second vector is
    // built from the iterators, converting each pointer to its base class.
    return NewEngineObjectArray(ClassIDs::Camera, std::vector<Object*>(cameras.begin(), cameras.end()));
}

int32_t Camera_GetAllCamerasInto(Wrapper array)
{
    // The null test has to come before the array's length is read.
    ThrowIfNull(array);
    // The list is taken once and used for both the size check and the fill, so the two can't
    // disagree.
    const std::vector<Camera*> cameras = CameraListOfRegistry();
    // Three cameras and an array of length 2 raise before any element is written, so the script's
    // array keeps its contents. A longer array is accepted and its tail is set to null.
    if (GetScriptingArrayLength(array) < static_cast<int32_t>(cameras.size()))
        ThrowArgumentException("Passed in array to fill with cameras is to small to hold the number of cameras. Use "
                               "Camera.allCamerasCount to get the needed size.");
    return CameraFillArray(array, cameras);
}

void Camera_Render(Wrapper self) { UnwrapCamera(self).StandaloneRender(kCameraScriptRenderFlags, nullptr, std::string()); }

void Camera_SetUseOcclusionCulling(Wrapper self, bool value) { UnwrapCamera(self).SetUseOcclusionCulling(value); }
int32_t Camera_GetDepthTextureMode(Wrapper self) { return UnwrapCamera(self).GetDepthTextureMode(); }
void Camera_SetDepthTextureMode(Wrapper self, int32_t mode) { UnwrapCamera(self).SetDepthTextureMode(mode); }

// The ray of an event-system raycast with its direction made unit length; false when the distance or
// the direction is too short to cast.
bool CameraRaycastRay(const Ray& ray, float distance, Ray& normalized)
{
    // The condition is written as a negated comparison so that NaN is rejected too: every
    // comparison with NaN is false, and a plain "distance < FLT_EPSILON" would let it through.
    // Zero and negative distances fail as well.
    if (!(distance >= FLT_EPSILON))
        return false;
    const float length = Magnitude(ray.direction);
    // This keeps the division below away from a zero or tiny length. The negated form again
    // rejects NaN, which appears when a component of the direction is NaN.
    if (!(length > 1e-5f))
        return false;
    // A direction of (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). The distance isn't
    // rescaled: 10 means ten units along the ray however long the given direction was. The output
    // is written only on success, so callers must test the result before using it.
    normalized = Ray(ray.origin, ray.direction / length);
    return true;
}

// The camera's culling mask restricted to its event mask, without the ignore-raycast layer.
int32_t CameraRaycastMask(const Camera& camera)
{
    // A layer must be set in both masks to be hit. With a culling mask of 7 (layers 0 to 2) and an
    // event mask of 14 (layers 1 to 3), the common part is 6, and removing bit 2, value 4, leaves
    // 2: only layer 1 is tested.
    return static_cast<int32_t>(camera.GetCullingMask() & camera.GetEventMask() & ~kCameraIgnoreRaycastLayerBit);
}

Wrapper Camera_RaycastTry(Wrapper self, const Ray* ray, float distance, int32_t)
{
    // The receiver is unwrapped before anything else, so it is examined even when no physics
    // module is present or the ray is too short.
    Camera& camera = UnwrapCamera(self);
    IRaycast* physics = GetIRaycast();
    Ray normalized;
    // No physics module, an unusable ray and a ray that hits nothing all give null, so the script
    // can't tell them apart. The order in the condition also matters: the ray is prepared only
    // when there is something to cast it with.
    if (physics == nullptr || !CameraRaycastRay(*ray, distance, normalized))
        return nullptr;
    RaycastHit hit;
    if (!physics->Raycast(normalized, distance, hit, CameraRaycastMask(camera)))
        return nullptr;
    // The script receives the game object that was hit, not the hit record, so point and distance
    // are not available through this member.
    return GetOrCreateScriptingWrapper(physics->GetHitGameObject(hit));
}

Wrapper Camera_RaycastTry2D(Wrapper self, const Ray* ray, float distance, int32_t)
{
    Camera& camera = UnwrapCamera(self);
    IPhysics2D* physics = GetIPhysics2D();
    Ray normalized;
    if (physics == nullptr || !CameraRaycastRay(*ray, distance, normalized))
        return nullptr;
    RaycastHit2D hit;
    // The arguments stand in another order than in the 3D call above: here the mask is second and
    // the distance last. Both are numbers that convert into each other implicitly, so swapping
    // them may compile without an error.
    if (!physics->RaycastTry(normalized, CameraRaycastMask(camera), hit, distance))
        return nullptr;
    // The 2D hit is turned into its game object by the 2D module; the two hit types belong to
    // different modules and are not interchangeable.
    return GetOrCreateScriptingWrapper(physics->GetHitGameObject(hit));
}
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Camera)
{
    RegisterBinding<CameraGetFloat>("QuarnEngine.Camera::get_fieldOfView", &Camera_GetFieldOfView);
    RegisterBinding<CameraSetFloat>("QuarnEngine.Camera::set_fieldOfView", &Camera_SetFieldOfView);
    RegisterBinding<CameraGetFloat>("QuarnEngine.Camera::get_nearClipPlane", &Camera_GetNearClipPlane);
    RegisterBinding<CameraSetFloat>("QuarnEngine.Camera::set_nearClipPlane", &Camera_SetNearClipPlane);
    RegisterBinding<CameraGetFloat>("QuarnEngine.Camera::get_farClipPlane", &Camera_GetFarClipPlane);
    RegisterBinding<CameraSetFloat>("QuarnEngine.Camera::set_farClipPlane", &Camera_SetFarClipPlane);
    RegisterBinding<CameraSetInt>("QuarnEngine.Camera::set_renderingPath", &Camera_SetRenderingPath);
    RegisterBinding<CameraSetBool>("QuarnEngine.Camera::set_hdr", &Camera_SetHDR);
    RegisterBinding<CameraGetFloat>("QuarnEngine.Camera::get_orthographicSize", &Camera_GetOrthographicSize);
    RegisterBinding<CameraSetFloat>("QuarnEngine.Camera::set_orthographicSize", &Camera_SetOrthographicSize);
    RegisterBinding<CameraGetBool>("QuarnEngine.Camera::get_orthographic", &Camera_GetOrthographic);
    RegisterBinding<CameraSetBool>("QuarnEngine.Camera::set_orthographic", &Camera_SetOrthographic);
    RegisterBinding<CameraGetFloat>("QuarnEngine.Camera::get_depth", &Camera_GetDepth);
    RegisterBinding<CameraSetFloat>("QuarnEngine.Camera::set_depth", &Camera_SetDepth);
    RegisterBinding<CameraGetFloat>("QuarnEngine.Camera::get_aspect", &Camera_GetAspect);
    RegisterBinding<CameraGetInt>("QuarnEngine.Camera::get_cullingMask", &Camera_GetCullingMask);
    RegisterBinding<CameraSetInt>("QuarnEngine.Camera::set_cullingMask", &Camera_SetCullingMask);
    RegisterBinding<CameraGetInt>("QuarnEngine.Camera::get_eventMask", &Camera_GetEventMask);
    // The INTERNAL_ prefix in this and the following names is part of the key. Such an entry can't
    // be found under the plain property name.
    RegisterBinding<CameraSetColor>("QuarnEngine.Camera::INTERNAL_set_backgroundColor", &Camera_SetBackgroundColor);
    RegisterBinding<CameraGetRect>("QuarnEngine.Camera::INTERNAL_get_rect", &Camera_GetRect);
    RegisterBinding<CameraGetRect>("QuarnEngine.Camera::INTERNAL_get_pixelRect", &Camera_GetPixelRect);
    RegisterBinding<CameraGetObject>("QuarnEngine.Camera::get_targetTexture", &Camera_GetTargetTexture);
    RegisterBinding<CameraSetObject>("QuarnEngine.Camera::set_targetTexture", &Camera_SetTargetTexture);
    RegisterBinding<CameraGetMatrix>("QuarnEngine.Camera::INTERNAL_get_worldToCameraMatrix", &Camera_GetWorldToCameraMatrix);
    RegisterBinding<CameraGetMatrix>("QuarnEngine.Camera::INTERNAL_get_projectionMatrix", &Camera_GetProjectionMatrix);
    RegisterBinding<CameraSetMatrix>("QuarnEngine.Camera::INTERNAL_set_projectionMatrix", &Camera_SetProjectionMatrix);
    RegisterBinding<CameraAction>("QuarnEngine.Camera::INTERNAL_CALL_ResetProjectionMatrix", &Camera_ResetProjectionMatrix);
    RegisterBinding<CameraGetInt>("QuarnEngine.Camera::get_clearFlags", &Camera_GetClearFlags);
    RegisterBinding<CameraSetInt>("QuarnEngine.Camera::set_clearFlags", &Camera_SetClearFlags);
    // The five conversions share one signature, so the compiler can't notice if two of their
    // functions are exchanged. The name in the text and the function beside it must agree.
    RegisterBinding<CameraMapPoint>("QuarnEngine.Camera::INTERNAL_CALL_WorldToScreenPoint", &Camera_WorldToScreenPoint);
    RegisterBinding<CameraMapPoint>("QuarnEngine.Camera::INTERNAL_CALL_WorldToViewportPoint", &Camera_WorldToViewportPoint);
    RegisterBinding<CameraMapPoint>("QuarnEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint", &Camera_ViewportToWorldPoint);
    RegisterBinding<CameraMapPoint>("QuarnEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint", &Camera_ScreenToWorldPoint);
    RegisterBinding<CameraMapPoint>("QuarnEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint", &Camera_ScreenToViewportPoint);
    RegisterBinding<CameraScreenPointToRay>("QuarnEngine.Camera::INTERNAL_CALL_ScreenPointToRay", &Camera_ScreenPointToRay);
    RegisterBinding<CameraGetMain>("QuarnEngine.Camera::get_main", &Camera_GetMain);
    // Two similar names lead to different functions: get_allCameras creates a new array on each
    // call, while GetAllCameras below fills one the script supplies and returns the count.
    RegisterBinding<CameraGetAll>("QuarnEngine.Camera::get_allCameras", &Camera_GetAllCameras);
    RegisterBinding<CameraGetCount>("QuarnEngine.Camera::get_allCamerasCount", &Camera_GetAllCamerasCount);
    RegisterBinding<CameraFillAll>("QuarnEngine.Camera::GetAllCameras", &Camera_GetAllCamerasInto);
    RegisterBinding<CameraAction>("QuarnEngine.Camera::Render", &Camera_Render);
    RegisterBinding<CameraSetBool>("QuarnEngine.Camera::set_useOcclusionCulling", &Camera_SetUseOcclusionCulling);
    RegisterBinding<CameraGetInt>("QuarnEngine.Camera::get_depthTextureMode", &Camera_GetDepthTextureMode);
    RegisterBinding<CameraSetInt>("QuarnEngine.Camera::set_depthTextureMode", &Camera_SetDepthTextureMode);
    // The 3D and 2D raycasts also share a signature, so only the text tells which physics module a
    // script call ends up in.
    RegisterBinding<CameraRaycast>("QuarnEngine.Camera::INTERNAL_CALL_RaycastTry", &Camera_RaycastTry);
    RegisterBinding<CameraRaycast>("QuarnEngine.Camera::INTERNAL_CALL_RaycastTry2D", &Camera_RaycastTry2D);
}
