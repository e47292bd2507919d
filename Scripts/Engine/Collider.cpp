#include "Scripts/Engine/Collider.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/PhysicsBindings.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Ray.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/PhysicMaterial.h"
#include "Scripts/Engine/RaycastHit.h"
#include "Scripts/Engine/Rigidbody.h"

namespace QuarnEngine
{
namespace
{
namespace pb = physics_bindings;

struct ColliderWrapperSlots
{
    detail::WrapperSlot<pb::SetBool> setEnabled{"QuarnEngine.Collider::set_enabled(System.Boolean)"};
    detail::WrapperSlot<pb::GetWrapper> getAttachedRigidbody{"QuarnEngine.Collider::get_attachedRigidbody()"};
    detail::WrapperSlot<pb::SetBool> setIsTrigger{"QuarnEngine.Collider::set_isTrigger(System.Boolean)"};
    detail::WrapperSlot<pb::GetWrapper> getMaterial{"QuarnEngine.Collider::get_material()"};
    detail::WrapperSlot<pb::SetWrapper> setSharedMaterial{"QuarnEngine.Collider::set_sharedMaterial(QuarnEngine.PhysicMaterial)"};
    detail::WrapperSlot<pb::GetBounds> getBounds{"QuarnEngine.Collider::INTERNAL_get_bounds(QuarnEngine.Bounds&)"};
    detail::WrapperSlot<pb::ColliderRaycastFn> raycast{
        "QuarnEngine.Collider::INTERNAL_CALL_Internal_Raycast(QuarnEngine.Collider,QuarnEngine.Ray&,QuarnEngine.RaycastHit&,System.Single)"};
};
ColliderWrapperSlots g_ColliderSlots;
} // namespace

Collider::~Collider() = default;

void Collider::set_enabled(bool value) { g_ColliderSlots.setEnabled()(this, value ? 1 : 0); }
scripting::Ref<Rigidbody> Collider::get_attachedRigidbody()
{
    return detail::CastReference<Rigidbody>(scripting::Ref<scripting::ScriptObject>(g_ColliderSlots.getAttachedRigidbody()(this)));
}
void Collider::set_isTrigger(bool value) { g_ColliderSlots.setIsTrigger()(this, value ? 1 : 0); }
scripting::Ref<PhysicMaterial> Collider::get_material()
{
    return detail::CastReference<PhysicMaterial>(scripting::Ref<scripting::ScriptObject>(g_ColliderSlots.getMaterial()(this)));
}
void Collider::set_sharedMaterial(scripting::Ref<PhysicMaterial> material) { g_ColliderSlots.setSharedMaterial()(this, material.Get()); }

Bounds Collider::get_bounds()
{
    AABB value{};
    g_ColliderSlots.getBounds()(this, &value);
    return detail::AsNative<Bounds>(value);
}

bool Collider::Raycast(Ray ray, RaycastHit& hitInfo, float maxDistance)
{
    return Internal_Raycast(scripting::Ref<Collider>(this), ray, hitInfo, maxDistance);
}

bool Collider::Internal_Raycast(scripting::Ref<Collider> collider, Ray& ray, RaycastHit& hitInfo, float maxDistance)
{
    return INTERNAL_CALL_Internal_Raycast(collider, ray, hitInfo, maxDistance);
}

bool Collider::INTERNAL_CALL_Internal_Raycast(scripting::Ref<Collider> collider, Ray& ray, RaycastHit& hitInfo, float maxDistance)
{
    return g_ColliderSlots.raycast()(collider.Get(), reinterpret_cast<const ::Ray*>(&ray), reinterpret_cast<pb::ScriptRaycastHit*>(&hitInfo),
                                     maxDistance) != 0;
}
} // namespace QuarnEngine

namespace
{
constexpr uint32_t kColliderSetter = scripting::kMethodPublic | scripting::kMethodSpecialName;
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Collider, "QuarnEngine.dll", "QuarnEngine", "Collider")
{
    using QuarnEngine::Collider;
    c.Base<QuarnEngine::Component>();
    c.Method<&Collider::set_enabled>("set_enabled", kColliderSetter);
    c.Property<&Collider::get_attachedRigidbody>("attachedRigidbody");
    c.Method<&Collider::set_isTrigger>("set_isTrigger", kColliderSetter);
    c.Property<&Collider::get_material>("material");
    c.Method<&Collider::set_sharedMaterial>("set_sharedMaterial", kColliderSetter);
    c.Property<&Collider::get_bounds>("bounds");
    c.Method<&Collider::Raycast>("Raycast");
    c.Method<&Collider::Internal_Raycast>("Internal_Raycast", scripting::kMethodPrivate);
    c.Method<&Collider::INTERNAL_CALL_Internal_Raycast>("INTERNAL_CALL_Internal_Raycast", scripting::kMethodPrivate);
}
