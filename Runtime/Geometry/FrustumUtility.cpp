/*
 * Derives corners, slices, bounding spheres and planes of a view frustum from matrices. Corners
 * flow from GetFrustumCorners through GetFrustumSlice to GetFrustumSliceBoundingSphere, which
 * picks corners by index and so depends on the ring order being kept. GetCircumsphere serves as
 * its general case and has its own fallback for flat input. The pyramid and plane functions work
 * straight from a matrix.
 */
#include "Runtime/Geometry/FrustumUtility.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4f.h"

void GetFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f outCorners[8])
{
    static const Vector3f kClipCorners[8] = {
        Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, -1), Vector3f(-1, 1, -1),
        Vector3f(-1, -1, 1),  Vector3f(1, -1, 1),  Vector3f(1, 1, 1),  Vector3f(-1, 1, 1),
    };
    for (int i = 0; i < 8; ++i)
        clipToWorld.PerspectiveMultiplyPoint3(kClipCorners[i], outCorners[i]);
}

void GetFrustumSlice(const Vector3f corners[8], Vector3f outCorners[8], float nearFraction, float farFraction)
{
    // Built in a local so that the output may be the input.
    Vector3f slice[8];
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& n = corners[i];
        const Vector3f& f = corners[i + 4];
        // The fractions run along each edge from near to far: with edge ends at depths 1 and 101,
        // fractions 0.1 and 0.5 give depths 11 and 51. They are not clamped, so values outside 0
        // to 1 extend the edge.
        slice[i] = f * nearFraction + n * (1.0f - nearFraction);
        slice[i + 4] = f * farFraction + n * (1.0f - farFraction);
    }
    std::copy(slice, slice + 8, outCorners);
}

void GetFrustumSliceBoundingSphere(const Vector3f corners[8], Vector3f& outCenter, float& outRadius)
{
    // Corners 0 and 3 share one near side edge; 5 and 7 are opposite corners of the far face. In a
    // frustum symmetric about its axis, the near corners are equally far from any point on that
    // axis, so two of them can stand for all four there.
    const Vector3f& p0 = corners[0];
    const Vector3f& p1 = corners[3];
    const Vector3f& p2 = corners[5];
    const Vector3f& p3 = corners[7];

    // The far diagonal's midpoint, when the near edge fits in that sphere.
    Vector3f center = (p2 + p3) * 0.5f;
    float sqrRadius = SqrMagnitude(p2 - center);
    // Far half sizes 4 and 3 give a squared radius of 25. A near corner at half sizes 1 and 0.75,
    // four units in front, has squared distance 17.5625 and fits.
    if (SqrMagnitude(p0 - center) <= sqrRadius && SqrMagnitude(p1 - center) <= sqrRadius)
    {
        outCenter = center;
        outRadius = std::sqrt(sqrRadius);
        return;
    }
    // The near edge's midpoint, when the far diagonal fits.
    center = (p0 + p1) * 0.5f;
    sqrRadius = SqrMagnitude(p0 - center);
    if (SqrMagnitude(p2 - center) <= sqrRadius && SqrMagnitude(p3 - center) <= sqrRadius)
    {
        outCenter = center;
        outRadius = std::sqrt(sqrRadius);
        return;
    }
    GetCircumsphere(p0, p1, p2, p3, outCenter, outRadius);
}

namespace
{
float Determinant(const float rows[4][4])
{
    Matrix4x4f m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.Get(r, c) = rows[r][c];
    return static_cast<float>(m.GetDeterminant());
}

// Needs at least one point. The radius reaches the farthest point, not the box corner: for (±1, 0,
// 0) and (0, ±1, 0) it is 1, not 1.41.
void BoundingBoxSphere(const Vector3f* points, int count, Vector3f& outCenter, float& outRadius)
{
    Vector3f lo = points[0], hi = points[0];
    for (int i = 1; i < count; ++i)
    {
        lo = Min(lo, points[i]);
        hi = Max(hi, points[i]);
    }
    const Vector3f center = (lo + hi) * 0.5f;
    float sqrRadius = 0.0f;
    for (int i = 0; i < count; ++i)
        sqrRadius = std::max(sqrRadius, SqrMagnitude(points[i] - center));
    outCenter = center;
    outRadius = std::sqrt(sqrRadius);
}
}

void GetCircumsphere(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& p3, Vector3f& outCenter, float& outRadius)
{
    const Vector3f points[4] = {p0, p1, p2, p3};
    float a[4][4], dx[4][4], dy[4][4], dz[4][4], c[4][4];
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& p = points[i];
        // Each point on the sphere satisfies r2 = 2 * dot(centre, p) - k, which is linear in the
        // centre and k. Cramer's rule solves the four equations, which is why r2 replaces one
        // coordinate column at a time.
        const float r2 = p.x * p.x + p.y * p.y + p.z * p.z;
        const float rowA[4] = {p.x, p.y, p.z, 1.0f};
        const float rowX[4] = {r2, p.y, p.z, 1.0f};
        const float rowY[4] = {p.x, r2, p.z, 1.0f};
        const float rowZ[4] = {p.x, p.y, r2, 1.0f};
        const float rowC[4] = {r2, p.x, p.y, p.z};
        std::copy(rowA, rowA + 4, a[i]);
        std::copy(rowX, rowX + 4, dx[i]);
        std::copy(rowY, rowY + 4, dy[i]);
        std::copy(rowZ, rowZ + 4, dz[i]);
        std::copy(rowC, rowC + 4, c[i]);
    }
    const float detA = Determinant(a);

    // Coplanar points make detA (six times the tetrahedron's volume) vanish, and the determinant
    // quotients give a centre and radius that are not finite: a shadow cascade fitted to such a
    // sphere gets a non-finite projection and casts no shadow at all. They get the finite sphere
    // around the points' box instead.
    Vector3f lo = p0, hi = p0;
    for (const Vector3f& p : points)
    {
        lo = Min(lo, p);
        hi = Max(hi, p);
    }
    const Vector3f size = hi - lo;
    const float scale = std::max(std::max(size.x, size.y), size.z);
    // The limit grows with the cube of the size, as a volume does, so the test does not depend on
    // the units: at size 100 it is 1. Written as a negated "greater than", it also catches a NaN
    // determinant and four identical points.
    if (!(std::fabs(detA) > 1e-6f * scale * scale * scale))
    {
        BoundingBoxSphere(points, 4, outCenter, outRadius);
        return;
    }

    const double da = detA;
    const Vector3f center(static_cast<float>(0.5 * static_cast<double>(Determinant(dx)) / da),
                          static_cast<float>(0.5 * static_cast<double>(Determinant(dy)) / da),
                          static_cast<float>(0.5 * static_cast<double>(Determinant(dz)) / da));
    const float cOverA = static_cast<float>(static_cast<double>(Determinant(c)) / da);
    // Here cOverA is the k of the sphere equation, equal to the squared length of the centre minus
    // the squared radius. Points (0, 0, 0), (2, 0, 0), (0, 2, 0) and (0, 0, 2) give centre (1, 1,
    // 1), cOverA 0 and radius about 1.73.
    const float radius = std::sqrt(center.x * center.x + center.y * center.y + center.z * center.z - cOverA);
    // Rounding can make the value under the root negative; the resulting NaN is caught here,
    // before the outputs are written.
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z) || !std::isfinite(radius))
    {
        BoundingBoxSphere(points, 4, outCenter, outRadius);
        return;
    }
    outCenter = center;
    outRadius = radius;
}

void GetPyramidPoints(const Matrix4x4f& m, Vector3f outPoints[5], float r, float divisor)
{
    // For r = 10 and divisor 2 the base reaches 5 to each side, before m is applied.
    const float s = r / divisor;
    outPoints[0] = m.GetPosition();
    outPoints[1] = m.MultiplyPoint3(Vector3f(-s, -s, r));
    outPoints[2] = m.MultiplyPoint3(Vector3f(s, -s, r));
    outPoints[3] = m.MultiplyPoint3(Vector3f(s, s, r));
    outPoints[4] = m.MultiplyPoint3(Vector3f(-s, s, r));
}

void ExtractProjectionPlanes(const Matrix4x4f& m, Plane outPlanes[6])
{
    for (int axis = 0; axis < 3; ++axis)
    {
        for (int side = 0; side < 2; ++side)
        {
            // Plus keeps the side where the clip coordinate is at least -w, minus the side where
            // it is at most w. With an identity matrix, planes 0 and 1 are x + 1 >= 0 and 1 - x >=
            // 0.
            const float sign = side == 0 ? 1.0f : -1.0f;
            Plane& plane = outPlanes[axis * 2 + side];
            plane.normal = Vector3f(m.Get(3, 0) + sign * m.Get(axis, 0), m.Get(3, 1) + sign * m.Get(axis, 1),
                                    m.Get(3, 2) + sign * m.Get(axis, 2));
            plane.distance = m.Get(3, 3) + sign * m.Get(axis, 3);
            // Taken once, before the normal is changed, because normal and distance must shrink by
            // the same factor for the plane to stay where it is.
            const float length = Magnitude(plane.normal);
            plane.normal /= length;
            plane.distance /= length;
        }
    }
}
