#include "Scripts/Engine/Physics.h"

#include <limits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/PhysicsBindings.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
namespace pb = physics_bindings;

struct PhysicsWrapperSlots
{
    detail::WrapperSlot<pb::GetGravityFn> getGravity{"QuarnEngine.Physics::INTERNAL_get_gravity(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::SetGravityFn> setGravity{"QuarnEngine.Physics::INTERNAL_set_gravity(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::RaycastFn> raycast{
        "QuarnEngine.Physics::INTERNAL_CALL_Internal_Raycast(QuarnEngine.Vector3&,QuarnEngine.Vector3&,QuarnEngine.RaycastHit&,System.Single,"
        "System.Int32)"};
    detail::WrapperSlot<pb::CapsuleCastFn> capsuleCast{
        "QuarnEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast(QuarnEngine.Vector3&,QuarnEngine.Vector3&,System.Single,QuarnEngine.Vector3&,"
        "QuarnEngine.RaycastHit&,System.Single,System.Int32)"};
    detail::WrapperSlot<pb::RaycastTestFn> raycastTest{
        "QuarnEngine.Physics::INTERNAL_CALL_Internal_RaycastTest(QuarnEngine.Vector3&,QuarnEngine.Vector3&,System.Single,System.Int32)"};
    detail::WrapperSlot<pb::RaycastAllFn> raycastAll{
        "QuarnEngine.Physics::INTERNAL_CALL_RaycastAll(QuarnEngine.Vector3&,QuarnEngine.Vector3&,System.Single,System.Int32)"};
    detail::WrapperSlot<pb::OverlapSphereFn> overlapSphere{
        "QuarnEngine.Physics::INTERNAL_CALL_OverlapSphere(QuarnEngine.Vector3&,System.Single,System.Int32)"};
    detail::WrapperSlot<pb::CheckSphereFn> checkSphere{
        "QuarnEngine.Physics::INTERNAL_CALL_CheckSphere(QuarnEngine.Vector3&,System.Single,System.Int32)"};
    detail::WrapperSlot<pb::IgnoreCollisionFn> ignoreCollision{
        "QuarnEngine.Physics::IgnoreCollision(QuarnEngine.Collider,QuarnEngine.Collider,System.Boolean)"};
};
PhysicsWrapperSlots g_PhysicsSlots;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

const Vector3f* Native(const Vector3& value) { return reinterpret_cast<const Vector3f*>(&value); }
pb::ScriptRaycastHit* Native(RaycastHit& hit) { return reinterpret_cast<pb::ScriptRaycastHit*>(&hit); }
} // namespace

void Physics::INTERNAL_get_gravity(Vector3& value) { g_PhysicsSlots.getGravity()(reinterpret_cast<Vector3f*>(&value)); }
void Physics::INTERNAL_set_gravity(Vector3& value) { g_PhysicsSlots.setGravity()(Native(value)); }

Vector3 Physics::get_gravity()
{
    Vector3 value;
    INTERNAL_get_gravity(value);
    return value;
}

void Physics::set_gravity(Vector3 value) { INTERNAL_set_gravity(value); }

bool Physics::INTERNAL_CALL_Internal_Raycast(Vector3& origin, Vector3& direction, RaycastHit& hitInfo, float distance, int32_t layerMask)
{
    return g_PhysicsSlots.raycast()(Native(origin), Native(direction), Native(hitInfo), distance, layerMask) != 0;
}

bool Physics::Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance, int32_t layerMask)
{
    return INTERNAL_CALL_Internal_Raycast(origin, direction, hitInfo, distance, layerMask);
}

bool Physics::INTERNAL_CALL_Internal_CapsuleCast(Vector3& point1, Vector3& point2, float radius, Vector3& direction, RaycastHit& hitInfo,
                                                 float distance, int32_t layerMask)
{
    return g_PhysicsSlots.capsuleCast()(Native(point1), Native(point2), radius, Native(direction), Native(hitInfo), distance, layerMask) != 0;
}

bool Physics::Internal_CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hitInfo, float distance,
                                   int32_t layerMask)
{
    return INTERNAL_CALL_Internal_CapsuleCast(point1, point2, radius, direction, hitInfo, distance, layerMask);
}

bool Physics::INTERNAL_CALL_Internal_RaycastTest(Vector3& origin, Vector3& direction, float distance, int32_t layerMask)
{
    return g_PhysicsSlots.raycastTest()(Native(origin), Native(direction), distance, layerMask) != 0;
}

bool Physics::Internal_RaycastTest(Vector3 origin, Vector3 direction, float distance, int32_t layerMask)
{
    return INTERNAL_CALL_Internal_RaycastTest(origin, direction, distance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float distance, int32_t layerMask)
{
    return Internal_RaycastTest(origin, direction, distance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance)
{
    return Internal_Raycast(origin, direction, hitInfo, distance, DefaultRaycastLayers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance, int32_t layerMask)
{
    return Internal_Raycast(origin, direction, hitInfo, distance, layerMask);
}

bool Physics::Raycast(Ray ray, RaycastHit& hitInfo) { return Raycast(ray, hitInfo, kInfinity, DefaultRaycastLayers); }

bool Physics::Raycast(Ray ray, RaycastHit& hitInfo, float distance) { return Raycast(ray, hitInfo, distance, DefaultRaycastLayers); }

bool Physics::Raycast(Ray ray, RaycastHit& hitInfo, float distance, int32_t layerMask)
{
    return Internal_Raycast(ray.get_origin(), ray.get_direction(), hitInfo, distance, layerMask);
}

scripting::Ref<RaycastHitArray> Physics::INTERNAL_CALL_RaycastAll(Vector3& origin, Vector3& direction, float distance, int32_t layerMask)
{
    return scripting::RefCast<RaycastHitArray>(g_PhysicsSlots.raycastAll()(Native(origin), Native(direction), distance, layerMask));
}

scripting::Ref<RaycastHitArray> Physics::RaycastAll(Ray ray, float distance) { return RaycastAll(ray, distance, DefaultRaycastLayers); }

scripting::Ref<RaycastHitArray> Physics::RaycastAll(Ray ray, float distance, int32_t layerMask)
{
    return RaycastAll(ray.get_origin(), ray.get_direction(), distance, layerMask);
}

scripting::Ref<RaycastHitArray> Physics::RaycastAll(Vector3 origin, Vector3 direction, float distance, int32_t layerMask)
{
    return INTERNAL_CALL_RaycastAll(origin, direction, distance, layerMask);
}

bool Physics::Linecast(Vector3 start, Vector3 end, int32_t layerMask)
{
    const Vector3 v = Vector3::Subtract(end, start);
    return Internal_RaycastTest(start, v, v.get_magnitude(), layerMask);
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hitInfo, int32_t layerMask)
{
    const Vector3 v = Vector3::Subtract(end, start);
    return Internal_Raycast(start, v, hitInfo, v.get_magnitude(), layerMask);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hitInfo, float distance, int32_t layerMask)
{
    return Internal_CapsuleCast(origin, origin, radius, direction, hitInfo, distance, layerMask);
}

scripting::Ref<ColliderArray> Physics::INTERNAL_CALL_OverlapSphere(Vector3& position, float radius, int32_t layerMask)
{
    return CastObjectArray<Collider>(g_PhysicsSlots.overlapSphere()(Native(position), radius, layerMask));
}

scripting::Ref<ColliderArray> Physics::OverlapSphere(Vector3 position, float radius) { return INTERNAL_CALL_OverlapSphere(position, radius, AllLayers); }

scripting::Ref<ColliderArray> Physics::OverlapSphere(Vector3 position, float radius, int32_t layerMask)
{
    return INTERNAL_CALL_OverlapSphere(position, radius, layerMask);
}

bool Physics::INTERNAL_CALL_CheckSphere(Vector3& position, float radius, int32_t layerMask)
{
    return g_PhysicsSlots.checkSphere()(Native(position), radius, layerMask) != 0;
}

bool Physics::CheckSphere(Vector3 position, float radius, int32_t layerMask) { return INTERNAL_CALL_CheckSphere(position, radius, layerMask); }

void Physics::IgnoreCollision(scripting::Ref<Collider> collider1, scripting::Ref<Collider> collider2, bool ignore)
{
    g_PhysicsSlots.ignoreCollision()(collider1.Get(), collider2.Get(), ignore ? 1 : 0);
}

void Physics::IgnoreCollision(scripting::Ref<Collider> collider1, scripting::Ref<Collider> collider2) { IgnoreCollision(collider1, collider2, true); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Physics, "QuarnEngine.dll", "QuarnEngine", "Physics")
{
    using QuarnEngine::Collider;
    using QuarnEngine::Physics;
    using QuarnEngine::Ray;
    using QuarnEngine::RaycastHit;
    using QuarnEngine::Vector3;
    using ColliderArrayRef = scripting::Ref<QuarnEngine::ColliderArray>;
    using HitArrayRef = scripting::Ref<QuarnEngine::RaycastHitArray>;
    using ColliderRef = scripting::Ref<Collider>;
    c.Property<&Physics::get_gravity, &Physics::set_gravity>("gravity");
    c.Method<&Physics::INTERNAL_get_gravity>("INTERNAL_get_gravity", scripting::kMethodPrivate);
    c.Method<&Physics::INTERNAL_set_gravity>("INTERNAL_set_gravity", scripting::kMethodPrivate);
    c.Method<static_cast<bool (*)(Vector3, Vector3, float, int32_t)>(&Physics::Raycast)>("Raycast");
    c.Method<static_cast<bool (*)(Vector3, Vector3, RaycastHit&, float)>(&Physics::Raycast)>("Raycast");
    c.Method<static_cast<bool (*)(Vector3, Vector3, RaycastHit&, float, int32_t)>(&Physics::Raycast)>("Raycast");
    c.Method<static_cast<bool (*)(Ray, RaycastHit&)>(&Physics::Raycast)>("Raycast");
    c.Method<static_cast<bool (*)(Ray, RaycastHit&, float)>(&Physics::Raycast)>("Raycast");
    c.Method<static_cast<bool (*)(Ray, RaycastHit&, float, int32_t)>(&Physics::Raycast)>("Raycast");
    c.Method<static_cast<HitArrayRef (*)(Ray, float)>(&Physics::RaycastAll)>("RaycastAll");
    c.Method<static_cast<HitArrayRef (*)(Ray, float, int32_t)>(&Physics::RaycastAll)>("RaycastAll");
    c.Method<static_cast<HitArrayRef (*)(Vector3, Vector3, float, int32_t)>(&Physics::RaycastAll)>("RaycastAll");
    c.Method<static_cast<bool (*)(Vector3, Vector3, int32_t)>(&Physics::Linecast)>("Linecast");
    c.Method<static_cast<bool (*)(Vector3, Vector3, RaycastHit&, int32_t)>(&Physics::Linecast)>("Linecast");
    c.Method<&Physics::SphereCast>("SphereCast");
    c.Method<static_cast<ColliderArrayRef (*)(Vector3, float)>(&Physics::OverlapSphere)>("OverlapSphere");
    c.Method<static_cast<ColliderArrayRef (*)(Vector3, float, int32_t)>(&Physics::OverlapSphere)>("OverlapSphere");
    c.Method<&Physics::CheckSphere>("CheckSphere");
    c.Method<static_cast<void (*)(ColliderRef, ColliderRef, bool)>(&Physics::IgnoreCollision)>("IgnoreCollision");
    c.Method<static_cast<void (*)(ColliderRef, ColliderRef)>(&Physics::IgnoreCollision)>("IgnoreCollision");
    c.Method<&Physics::Internal_Raycast>("Internal_Raycast", scripting::kMethodPrivate);
    c.Method<&Physics::INTERNAL_CALL_Internal_Raycast>("INTERNAL_CALL_Internal_Raycast", scripting::kMethodPrivate);
    c.Method<&Physics::Internal_CapsuleCast>("Internal_CapsuleCast", scripting::kMethodPrivate);
    c.Method<&Physics::INTERNAL_CALL_Internal_CapsuleCast>("INTERNAL_CALL_Internal_CapsuleCast", scripting::kMethodPrivate);
    c.Method<&Physics::Internal_RaycastTest>("Internal_RaycastTest", scripting::kMethodPrivate);
    c.Method<&Physics::INTERNAL_CALL_Internal_RaycastTest>("INTERNAL_CALL_Internal_RaycastTest", scripting::kMethodPrivate);
    c.Method<&Physics::INTERNAL_CALL_RaycastAll>("INTERNAL_CALL_RaycastAll", scripting::kMethodPrivate);
    c.Method<&Physics::INTERNAL_CALL_OverlapSphere>("INTERNAL_CALL_OverlapSphere", scripting::kMethodPrivate);
    c.Method<&Physics::INTERNAL_CALL_CheckSphere>("INTERNAL_CALL_CheckSphere", scripting::kMethodPrivate);
}
