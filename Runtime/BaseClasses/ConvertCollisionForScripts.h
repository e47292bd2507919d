#pragma once
#include <cstdint>

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

class Object;
namespace scripting
{
class ScriptObject;
}

// One contact of a physics collision record.
struct CollisionContactRecord
{
    Vector3f point;
    Vector3f normal;
    Object* firstCollider;
    Object* secondCollider;
};

// A collision as the 3D physics module records it. The flag says the receiver is the first side.
struct CollisionRecord
{
    bool flag = false;
    Object* colliders[2] = {nullptr, nullptr};
    Object* rigidbodies[2] = {nullptr, nullptr};
    Vector3f relativeVelocity;
    const CollisionContactRecord* contacts = nullptr;
    int32_t contactCount = 0;
};

// One contact as scripts see it: 32 bytes.
struct ScriptContactPoint
{
    float point[3];
    float normal[3];
    int32_t thisColliderInstanceID;
    int32_t otherColliderInstanceID;
};
static_assert(sizeof(ScriptContactPoint) == 32, "scripts read contacts as 32-byte records");

// What the script-side collision object holds, seen from the receiver's side.
struct ScriptCollision
{
    scripting::ScriptObject* collider = nullptr;
    scripting::ScriptObject* rigidbody = nullptr;
    Vector3f relativeVelocity;
    dynamic_array<ScriptContactPoint> contacts{kMemTempAlloc};
};

// Turns the record into its script form; wrappers come from the wrapper function (created on first
// use), null for null objects.
using ScriptWrapperFunction = scripting::ScriptObject* (*)(Object* object);
void ConvertCollisionForScripts(const CollisionRecord& record, ScriptWrapperFunction wrap, ScriptCollision& out);
