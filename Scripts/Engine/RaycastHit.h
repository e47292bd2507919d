#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
class Transform;

// The result of a 3D ray cast, a value copied whole. All zero (and no collider) when nothing was hit.
struct RaycastHit
{
    Vector3 point;
    Vector3 normal;
    int32_t faceID = 0;
    float distance = 0.0f;
    Vector2 uv;
    scripting::Ref<Collider> collider;
    // The transform of the hit collider's rigid body, else the collider's own, as the physics module
    // reported it with the hit.
    scripting::Ref<Component> hitTransform;

    const scripting::Ref<Collider>& get_collider() const { return collider; }
    // Null when nothing was hit, or when the hit object has been destroyed since.
    scripting::Ref<Transform> get_transform() const;
    float get_distance() const { return distance; }
    Vector3 get_point() const { return point; }
};

using RaycastHitArray = scripting::Array<RaycastHit>;
} // namespace QuarnEngine
