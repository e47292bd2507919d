#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
class Rigidbody;
class Transform;

// The result of a 3D ray or sphere cast, a value copied whole. No collider when nothing was hit.
struct RaycastHit
{
    Vector3 point;
    Vector3 normal;
    // The mesh triangle hit; -1 when the collider is not a mesh. No accessor reads it.
    int32_t faceID = 0;
    float distance = 0.0f;
    // The position inside that triangle. No accessor reads it.
    Vector2 uv;
    scripting::Ref<Collider> collider;

    const scripting::Ref<Collider>& get_collider() const { return collider; }
    float get_distance() const { return distance; }
    Vector3 get_point() const { return point; }
    Vector3 get_normal() const { return normal; }
    // The collider's rigid body while the collider exists; null otherwise.
    scripting::Ref<Rigidbody> get_rigidbody() const;
    // The rigid body's transform, else the collider's while it exists; null otherwise.
    scripting::Ref<Transform> get_transform() const;
};

using RaycastHitArray = scripting::Array<RaycastHit>;
} // namespace QuarnEngine
