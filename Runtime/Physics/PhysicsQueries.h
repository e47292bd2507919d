#pragma once
#include <cstdint>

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
