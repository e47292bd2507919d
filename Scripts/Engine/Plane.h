#pragma once

#include "Scripts/Engine/Ray.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// The points p with dot(normal, p) + distance = 0. Sixteen bytes: arrays of planes cross to native
// code as consecutive records.
struct Plane
{
    Vector3 normal;
    float distance = 0.0f;

    Plane() = default;
    // normal = the normalised inNormal; distance from inNormal as given.
    Plane(const Vector3& inNormal, const Vector3& inPoint);

    Vector3 get_normal() const { return normal; }
    float get_distance() const { return distance; }
    // False with enter 0 for a ray parallel to the plane; false with a negative enter for a plane
    // behind the ray.
    bool Raycast(const Ray& ray, float& enter) const;
};
} // namespace QuarnEngine
