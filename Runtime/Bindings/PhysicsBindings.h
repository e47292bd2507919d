#pragma once
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"

#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

class Ray;

// Signatures of the native implementations behind QuarnEngine.Physics. They ask the 3D physics module
// in its slot of the module table (GetIPhysics) at every call, so a module registered there answers
// every caller from then on.
namespace physics_bindings
{
// A new array of the collider class holding the script objects of the colliders the module finds,
// in its order. Without a module: an error is logged and the array is empty.
using PhysicsOverlapSphere = scripting::Ref<scripting::ScriptObject> (*)(const Vector3f* centre, float radius, int32_t mask);
// False without a module (after the logged error).
using PhysicsCheckSphere = bool (*)(const Vector3f* centre, float radius, int32_t mask);
// The closest hit as scripts receive it: the collider as its script object.
struct PhysicsRaycastResult
{
    Vector3f point{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, 0.0f};
    uint32_t faceID = 0;
    float distance = 0.0f;
    Vector2f uv{0.0f, 0.0f};
    scripting::Ref<scripting::ScriptObject> collider;
    // The transform of the hit collider's rigid body, else the collider's own, as its script object.
    scripting::Ref<scripting::ScriptObject> transform;
};
// The closest hit within the distance through the module's ray casts (GetIRaycast); the result is
// left all zero when nothing is hit. False without a module (after the logged error).
using PhysicsRaycast = bool (*)(const Ray* ray, float distance, int32_t mask, PhysicsRaycastResult* hit);
// Every hit within the distance, in the order the module reports them, appended to hits. Nothing
// without a module (after the logged error).
using PhysicsRaycastAll = void (*)(const Ray* ray, float distance, int32_t mask, std::vector<PhysicsRaycastResult>* hits);
} // namespace physics_bindings
