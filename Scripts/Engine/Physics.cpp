#include "Scripts/Engine/Physics.h"

#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/PhysicsBindings.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct PhysicsWrapperSlots
{
    detail::WrapperSlot<physics_bindings::PhysicsOverlapSphere> overlapSphere{
        "QuarnEngine.Physics::INTERNAL_CALL_OverlapSphere(QuarnEngine.Vector3&,System.Single,System.Int32)"};
    detail::WrapperSlot<physics_bindings::PhysicsCheckSphere> checkSphere{
        "QuarnEngine.Physics::INTERNAL_CALL_CheckSphere(QuarnEngine.Vector3&,System.Single,System.Int32)"};
    detail::WrapperSlot<physics_bindings::PhysicsRaycast> raycast{
        "QuarnEngine.Physics::INTERNAL_CALL_Internal_Raycast(QuarnEngine.Ray&,System.Single,QuarnEngine.RaycastHit&,System.Int32)"};
    detail::WrapperSlot<physics_bindings::PhysicsRaycastAll> raycastAll{
        "QuarnEngine.Physics::INTERNAL_CALL_RaycastAll(QuarnEngine.Ray&,System.Single,System.Int32)"};
};
PhysicsWrapperSlots g_PhysicsSlots;
} // namespace

scripting::Ref<ColliderArray> Physics::INTERNAL_CALL_OverlapSphere(Vector3& position, float radius, int32_t layerMask)
{
    return CastObjectArray<Collider>(g_PhysicsSlots.overlapSphere()(reinterpret_cast<const Vector3f*>(&position), radius, layerMask));
}

scripting::Ref<ColliderArray> Physics::OverlapSphere(Vector3 position, float radius, int32_t layerMask)
{
    return INTERNAL_CALL_OverlapSphere(position, radius, layerMask);
}

scripting::Ref<ColliderArray> Physics::OverlapSphere(Vector3 position, float radius)
{
    return OverlapSphere(position, radius, AllLayers);
}

bool Physics::INTERNAL_CALL_CheckSphere(Vector3& position, float radius, int32_t layerMask)
{
    return g_PhysicsSlots.checkSphere()(reinterpret_cast<const Vector3f*>(&position), radius, layerMask);
}

bool Physics::CheckSphere(Vector3 position, float radius, int32_t layerMask)
{
    return INTERNAL_CALL_CheckSphere(position, radius, layerMask);
}
bool Physics::INTERNAL_CALL_Internal_Raycast(Ray& ray, float distance, RaycastHit& hitInfo, int32_t layerMask)
{
    const ::Ray nativeRay(*reinterpret_cast<const Vector3f*>(&ray.origin), *reinterpret_cast<const Vector3f*>(&ray.direction));
    physics_bindings::PhysicsRaycastResult result;
    const bool hit = g_PhysicsSlots.raycast()(&nativeRay, distance, layerMask, &result);
    hitInfo = RaycastHit();
    hitInfo.point = *reinterpret_cast<const Vector3*>(&result.point);
    hitInfo.normal = *reinterpret_cast<const Vector3*>(&result.normal);
    hitInfo.faceID = static_cast<int32_t>(result.faceID);
    hitInfo.distance = result.distance;
    hitInfo.uv = Vector2(result.uv.x, result.uv.y);
    hitInfo.collider = scripting::RefCast<Collider>(result.collider);
    hitInfo.hitTransform = scripting::RefCast<Component>(result.transform);
    return hit;
}

bool Physics::Raycast(Ray ray, RaycastHit& hitInfo, float distance, int32_t layerMask)
{
    return INTERNAL_CALL_Internal_Raycast(ray, distance, hitInfo, layerMask);
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hitInfo, int32_t layerMask)
{
    const Vector3 direction = end - start;
    return Raycast(Ray(start, direction), hitInfo, direction.get_magnitude(), layerMask);
}

scripting::Ref<RaycastHitArray> Physics::INTERNAL_CALL_RaycastAll(Ray& ray, float distance, int32_t layerMask)
{
    const ::Ray nativeRay(*reinterpret_cast<const Vector3f*>(&ray.origin), *reinterpret_cast<const Vector3f*>(&ray.direction));
    std::vector<physics_bindings::PhysicsRaycastResult> results;
    g_PhysicsSlots.raycastAll()(&nativeRay, distance, layerMask, &results);
    scripting::Ref<RaycastHitArray> hits = RaycastHitArray::New(static_cast<int32_t>(results.size()));
    for (size_t i = 0; i < results.size(); ++i)
    {
        RaycastHit& hit = (*hits)[static_cast<int32_t>(i)];
        hit.point = *reinterpret_cast<const Vector3*>(&results[i].point);
        hit.normal = *reinterpret_cast<const Vector3*>(&results[i].normal);
        hit.faceID = static_cast<int32_t>(results[i].faceID);
        hit.distance = results[i].distance;
        hit.uv = Vector2(results[i].uv.x, results[i].uv.y);
        hit.collider = scripting::RefCast<Collider>(results[i].collider);
        hit.hitTransform = scripting::RefCast<Component>(results[i].transform);
    }
    return hits;
}

scripting::Ref<RaycastHitArray> Physics::RaycastAll(Ray ray, float distance, int32_t layerMask)
{
    return INTERNAL_CALL_RaycastAll(ray, distance, layerMask);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Physics, "QuarnEngine.dll", "QuarnEngine", "Physics")
{
    using QuarnEngine::Physics;
    using QuarnEngine::Vector3;
    using ColliderArrayRef = scripting::Ref<QuarnEngine::ColliderArray>;
    c.Method<&Physics::INTERNAL_CALL_OverlapSphere>("INTERNAL_CALL_OverlapSphere", scripting::kMethodPrivate);
    c.Method<static_cast<ColliderArrayRef (*)(Vector3, float, int32_t)>(&Physics::OverlapSphere)>("OverlapSphere");
    c.Method<static_cast<ColliderArrayRef (*)(Vector3, float)>(&Physics::OverlapSphere)>("OverlapSphere");
    c.Method<&Physics::INTERNAL_CALL_CheckSphere>("INTERNAL_CALL_CheckSphere", scripting::kMethodPrivate);
    c.Method<&Physics::CheckSphere>("CheckSphere");
    c.Method<&Physics::INTERNAL_CALL_Internal_Raycast>("INTERNAL_CALL_Internal_Raycast", scripting::kMethodPrivate);
    c.Method<&Physics::Raycast>("Raycast");
    c.Method<&Physics::Linecast>("Linecast");
    c.Method<&Physics::INTERNAL_CALL_RaycastAll>("INTERNAL_CALL_RaycastAll", scripting::kMethodPrivate);
    c.Method<&Physics::RaycastAll>("RaycastAll");
}
