/*
 * Builds perpendicular directions, steps a vector towards a target by a limited amount, and
 * normalises with the inverse length as a by-product. RotateTowards treats direction and length
 * separately and falls back on MoveTowards where no turning axis can be found. OrthoNormalVector
 * supplies an axis or tangent when the inputs do not determine one.
 */
#include "Runtime/Math/VectorSteps.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Math/Matrix3x3f.h"

void OrthoNormalize(Vector3f& normal, Vector3f& tangent)
{
    const float normalLength = Magnitude(normal);
    if (normalLength > 0.00001f)
        normal /= normalLength;
    else
        normal = Vector3f(1.0f, 0.0f, 0.0f);

    // Removes the part along normal, which must already have unit length. With normal (0, 1, 0),
    // the tangent (1, 1, 0) becomes (1, 0, 0).
    tangent = tangent - normal * Dot(normal, tangent);
    const float tangentLength = Magnitude(tangent);
    // A tangent parallel to normal leaves almost nothing, so a perpendicular is chosen instead.
    if (tangentLength < 0.00001f)
        tangent = OrthoNormalVector(normal);
    else
        tangent /= tangentLength;
}

Vector3f OrthoNormalVector(const Vector3f& n)
{
    // For a unit n, either branch divides by the root of at least about 0.5, so k stays near or
    // below 1.42. n = (0, 0, 1) gives (0, -1, 0).
    if (std::fabs(n.z) > 0.70710677f)
    {
        const float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    const float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance)
{
    const Vector3f delta = target - current;
    const float sqrDistance = SqrMagnitude(delta);
    // Comparing squares saves the root when the target is within reach, and returning target
    // itself makes the last step exact.
    if (sqrDistance > maxDistance * maxDistance)
    {
        const float distance = std::sqrt(sqrDistance);
        if (distance > 0.00001f)
            return current + delta / distance * maxDistance;
        return current;
    }
    return target;
}

Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxAngle, float maxLengthChange)
{
    const float currentLength = Magnitude(current);
    const float targetLength = Magnitude(target);
    if (currentLength <= 0.00001f || targetLength <= 0.00001f)
        return MoveTowards(current, target, maxLengthChange);

    const Vector3f u = current / currentLength;
    const Vector3f v = target / targetLength;
    const float dot = Dot(u, v);
    // The cross product of nearly parallel directions is too short to give a reliable axis.
    if (dot > 0.99999f)
        return MoveTowards(current, target, maxLengthChange);

    Vector3f axis;
    float angle;
    if (dot < -0.99999f)
    {
        axis = OrthoNormalVector(u);
        angle = maxAngle;
    }
    else
    {
        axis = Normalize(Cross(u, v));
        // The smaller angle stops the turn at the target instead of passing it.
        angle = std::min(std::acos(dot), maxAngle);
    }
    Matrix3x3f rotation;
    rotation.SetAxisAngle(axis, angle);
    const Vector3f turned = rotation.MultiplyVector3(u);

    // Length changes independently of the turn: from 2 towards 5 with a limit of 1 gives 3, and
    // from 2 towards 1.5 gives 1.5.
    const float delta = targetLength - currentLength;
    const float length = delta > 0.0f ? currentLength + std::min(maxLengthChange, delta)
                                      : currentLength - std::min(maxLengthChange, -delta);
    return turned * length;
}

Vector3f NormalizeRobust(const Vector3f& v, float& inverseLength)
{
    float c[3];
    // Tiny components count as zero, so a vector made only of them takes the (0, 1, 0) exit with
    // inverse length 0.
    for (int i = 0; i < 3; ++i)
        c[i] = std::fabs(v[i]) <= 0.00001f ? 0.0f : v[i];

    int largest = 0;
    if (std::fabs(c[1]) > std::fabs(c[largest]))
        largest = 1;
    if (std::fabs(c[2]) > std::fabs(c[largest]))
        largest = 2;
    const float largestMagnitude = std::fabs(c[largest]);
    if (largestMagnitude == 0.0f)
    {
        inverseLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    const int a = (largest + 1) % 3;
    const int b = (largest + 2) % 3;
    // Dividing by the largest component keeps both ratios within [-1, 1], so their squares cannot
    // overflow. (0, 3, 4) has ratios 0 and 0.75, s = 0.8, result (0, 0.6, 0.8) and inverse length
    // 0.2.
    const float oa = c[a] / largestMagnitude;
    const float ob = c[b] / largestMagnitude;
    const float s = static_cast<float>(1.0 / std::sqrt(1.0 + static_cast<double>(oa) * oa + static_cast<double>(ob) * ob));

    Vector3f result;
    result[a] = oa * s;
    result[b] = ob * s;
    result[largest] = c[largest] < 0.0f ? -s : s;
    inverseLength = s / largestMagnitude;
    return result;
}
