// Native implementations of QuarnEngine.Physics: the sphere queries, answered by the 3D physics module
// in its slot of the module table.
#include "Runtime/Bindings/PhysicsBindings.h"

#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

using namespace physics_bindings;

namespace
{
IPhysics* PhysicsModuleFor(const char* query)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        ErrorString(FormatToString("Physics.%s: no 3D physics module is registered", query));
    return physics;
}

scripting::Ref<scripting::ScriptObject> NewColliderArray(const std::vector<Component*>& colliders)
{
    const ScriptingManager* manager = GetScriptingManager();
    const scripting::ScriptClass* colliderClass = manager != nullptr ? manager->ClassForClassID(ClassIDs::Collider) : nullptr;
    scripting::Ref<scripting::ScriptObject> array =
        NewManagedArray(colliderClass, sizeof(void*), static_cast<int32_t>(colliders.size()));
    if (!array)
        return nullptr;
    for (size_t i = 0; i < colliders.size(); ++i)
        if (scripting::ScriptObject* wrapper = GetOrCreateScriptingWrapper(colliders[i]))
            ManagedArraySetRef(array.Get(), static_cast<int32_t>(i), wrapper);
    return array;
}

void FillRaycastResult(IRaycast& raycast, const RaycastHit& hit, PhysicsRaycastResult& result)
{
    result.point = hit.point;
    result.normal = hit.normal;
    result.faceID = hit.faceID;
    result.distance = hit.distance;
    result.uv = hit.uv;
    if (hit.collider == nullptr)
        return;
    result.collider = GetOrCreateScriptingWrapper(hit.collider);
    if (GameObject* hitObject = raycast.GetHitGameObject(hit))
        if (Transform* transform = QueryTransform(*hitObject))
            result.transform = GetOrCreateScriptingWrapper(transform);
}

scripting::Ref<scripting::ScriptObject> Physics_OverlapSphere(const Vector3f* centre, float radius, int32_t mask)
{
    IPhysics* physics = PhysicsModuleFor("OverlapSphere");
    if (physics == nullptr)
        return NewColliderArray({});
    // The module's result vector is valid only until its next query: copied before wrappers are made.
    const std::vector<Component*> colliders = physics->OverlapSphere(*centre, radius, mask);
    return NewColliderArray(colliders);
}

bool Physics_Raycast(const Ray* ray, float distance, int32_t mask, PhysicsRaycastResult* result)
{
    *result = PhysicsRaycastResult();
    IRaycast* raycast = GetIRaycast();
    if (raycast == nullptr)
    {
        ErrorString("Physics.Raycast: no 3D physics module is registered");
        return false;
    }
    RaycastHit hit;
    if (!raycast->Raycast(*ray, distance, hit, mask))
        return false;
    FillRaycastResult(*raycast, hit, *result);
    return true;
}

void Physics_RaycastAll(const Ray* ray, float distance, int32_t mask, std::vector<PhysicsRaycastResult>* results)
{
    IRaycast* raycast = GetIRaycast();
    if (raycast == nullptr)
    {
        ErrorString("Physics.RaycastAll: no 3D physics module is registered");
        return;
    }
    std::vector<RaycastHit> hits;
    raycast->RaycastAll(*ray, distance, mask, hits);
    for (const RaycastHit& hit : hits)
        FillRaycastResult(*raycast, hit, results->emplace_back());
}

bool Physics_CheckSphere(const Vector3f* centre, float radius, int32_t mask)
{
    IPhysics* physics = PhysicsModuleFor("CheckSphere");
    return physics != nullptr && physics->CheckSphere(*centre, radius, mask);
}
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Physics)
{
    RegisterBinding<PhysicsOverlapSphere>("QuarnEngine.Physics::INTERNAL_CALL_OverlapSphere", &Physics_OverlapSphere);
    RegisterBinding<PhysicsCheckSphere>("QuarnEngine.Physics::INTERNAL_CALL_CheckSphere", &Physics_CheckSphere);
    RegisterBinding<PhysicsRaycast>("QuarnEngine.Physics::INTERNAL_CALL_Internal_Raycast", &Physics_Raycast);
    RegisterBinding<PhysicsRaycastAll>("QuarnEngine.Physics::INTERNAL_CALL_RaycastAll", &Physics_RaycastAll);
}
