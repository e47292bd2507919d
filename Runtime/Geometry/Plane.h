#pragma once
#include "Runtime/Math/Vector3f.h"

// A plane as normal followed by distance (16 bytes, the layout script code passes in arrays). The
// signed distance of p is normal·p + distance; p is in front of (inside) the plane when that is not
// negative. The normal need not be unit length for sign tests.
struct Plane
{
    Vector3f normal;
    float distance;

    Plane() = default;
    constexpr Plane(const Vector3f& n, float d) : normal(n), distance(d) {}
    constexpr Plane(float a, float b, float c, float d) : normal(a, b, c), distance(d) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
    // From a normal and a point on the plane.
    void SetNormalAndPosition(const Vector3f& n, const Vector3f& p)
    {
        normal = n;
        distance = -Dot(n, p);
    }
};

static_assert(sizeof(Plane) == 16, "Plane is passed in arrays of 16-byte elements");
