#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

struct Vector3f;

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
} // namespace physics_bindings
