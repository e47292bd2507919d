#pragma once
#include "Runtime/Math/Vector3f.h"

// A ray as origin and direction. The direction need not be unit length; distances along the ray
// are in units of its length.
struct Ray
{
    Vector3f origin;
    Vector3f direction;

    Ray() = default;
    constexpr Ray(const Vector3f& o, const Vector3f& d) : origin(o), direction(d) {}

    Vector3f GetPoint(float t) const { return origin + direction * t; }
};
