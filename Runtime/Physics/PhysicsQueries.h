#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Core/IPhysics.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

class Component;

// One hit of a ray or sweep query, as scripts receive it (48 bytes on the script side).
struct RaycastHit
{
    Vector3f point{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, 0.0f};
    // The triangle of the source mesh that was hit; 0xFFFFFFFF (-1) for shapes that are not meshes.
    uint32_t faceID = 0;
    float distance = 0.0f;
    Vector2f uv{0.0f, 0.0f}; // barycentric coordinates on the hit triangle; 0 for sweeps
    Component* collider = nullptr;
};

// One segment of a batch query (IRaycast::BatchIntersect), and the nearest hit of one segment (world
// space). The index is the caller's own; the body is the instance ID of the rigid body the collider
// belongs to, or the collider's own ID when it has none.
struct SegmentQuery
{
    int32_t index;
    Vector3f from;
    Vector3f to;
};
struct SegmentHit
{
    int32_t queryIndex; // the position of the query in the batch
    Vector3f point;
    Vector3f normal;
    int32_t colliderInstanceID;
    int32_t bodyInstanceID;
};
