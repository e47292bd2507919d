#pragma once
#include <string>

#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// A half-line from origin along a unit direction (zero when the given direction was too short).
struct Ray
{
    Vector3 origin;
    Vector3 direction;

    Ray() = default;
    Ray(const Vector3& inOrigin, const Vector3& inDirection);

    Vector3 get_origin() const { return origin; }
    Vector3 get_direction() const { return direction; }
    Vector3 PointAt(float distance) const { return origin + direction * distance; }
    std::string ToString() const;
};
} // namespace QuarnEngine
