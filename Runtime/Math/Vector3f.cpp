/*
 * Holds the out-of-line helpers: normalising with a fallback, comparing by squared distance, and
 * the length of a Vector2f.
 */
#include "Runtime/Math/Vector3f.h"

#include <cmath>

#include "Runtime/Math/Vector2f.h"

Vector3f NormalizeSafe(const Vector3f& v, const Vector3f& fallback)
{
    const float length = Magnitude(v);
    // A NaN length fails this test too and gives the fallback.
    if (length > 1e-5f)
        return v / length;
    return fallback;
}

bool CompareApproximately(const Vector3f& a, const Vector3f& b, float maxDistance)
{
    return SqrMagnitude(a - b) <= maxDistance * maxDistance;
}

float Magnitude(const Vector2f& v)
{
    return std::sqrt(SqrMagnitude(v));
}
