#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// The result of a 3D ray cast, a value copied whole. All zero (and no collider) when nothing was hit.
struct RaycastHit
{
    Vector3 point;
    Vector3 normal;
    int32_t faceID = 0;
    float distance = 0.0f;
    Vector2 uv;
    scripting::Ref<Collider> collider;

    const scripting::Ref<Collider>& get_collider() const { return collider; }
    float get_distance() const { return distance; }
    Vector3 get_point() const { return point; }
};

using RaycastHitArray = scripting::Array<RaycastHit>;
} // namespace QuarnEngine
