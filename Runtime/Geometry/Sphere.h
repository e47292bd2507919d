#pragma once
#include "Runtime/Math/Vector3f.h"

// A sphere as its centre immediately followed by its radius.
struct Sphere
{
    Vector3f center;
    float radius;

    Sphere() = default;
    constexpr Sphere(const Vector3f& c, float r) : center(c), radius(r) {}
};
