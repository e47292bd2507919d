#include "Scripts/Engine/Camera.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/CameraBindings.h"
#include "Runtime/Geometry/Ray.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct CameraWrapperSlots
{
    detail::WrapperSlot<camera_bindings::CameraGetMain> getMain{"QuarnEngine.Camera::get_main()"};
    detail::WrapperSlot<camera_bindings::CameraScreenPointToRay> screenPointToRay{
        "QuarnEngine.Camera::INTERNAL_CALL_ScreenPointToRay(QuarnEngine.Camera,QuarnEngine.Vector3&)"};
    detail::WrapperSlot<camera_bindings::CameraMapPoint> worldToScreenPoint{
        "QuarnEngine.Camera::INTERNAL_CALL_WorldToScreenPoint(QuarnEngine.Camera,QuarnEngine.Vector3&)"};
};
CameraWrapperSlots g_CameraSlots;
} // namespace

scripting::Ref<Camera> Camera::get_main()
{
    return detail::CastReference<Camera>(g_CameraSlots.getMain()());
}

Ray Camera::INTERNAL_CALL_ScreenPointToRay(const scripting::Ref<Camera>& self, Vector3& position)
{
    const Vector3f point = detail::AsNative<Vector3f>(position);
    ::Ray ray;
    g_CameraSlots.screenPointToRay()(self.Get(), &point, &ray);
    Ray result;
    result.origin = detail::AsNative<Vector3>(ray.origin);
    result.direction = detail::AsNative<Vector3>(ray.direction);
    return result;
}

Ray Camera::ScreenPointToRay(Vector3 position)
{
    return INTERNAL_CALL_ScreenPointToRay(scripting::Ref<Camera>(this), position);
}

Vector3 Camera::INTERNAL_CALL_WorldToScreenPoint(const scripting::Ref<Camera>& self, Vector3& position)
{
    const Vector3f point = detail::AsNative<Vector3f>(position);
    return detail::AsNative<Vector3>(g_CameraSlots.worldToScreenPoint()(self.Get(), &point));
}

Vector3 Camera::WorldToScreenPoint(Vector3 position)
{
    return INTERNAL_CALL_WorldToScreenPoint(scripting::Ref<Camera>(this), position);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Camera, "QuarnEngine.dll", "QuarnEngine", "Camera")
{
    using QuarnEngine::Camera;
    c.Base<QuarnEngine::Behaviour>();
    c.Property<&Camera::get_main>("main");
    c.Method<&Camera::INTERNAL_CALL_ScreenPointToRay>("INTERNAL_CALL_ScreenPointToRay", scripting::kMethodPrivate);
    c.Method<&Camera::ScreenPointToRay>("ScreenPointToRay");
    c.Method<&Camera::INTERNAL_CALL_WorldToScreenPoint>("INTERNAL_CALL_WorldToScreenPoint", scripting::kMethodPrivate);
    c.Method<&Camera::WorldToScreenPoint>("WorldToScreenPoint");
}
