/*
 * Lists the corners of axis-aligned boxes and fits new boxes around transformed ones. One route
 * works on centre and extent through absolute matrix entries; the other carries eight corners
 * through the matrix and encloses them. The transforms share no state and write their output last,
 * from locals, so it may be the input box.
 */
#include "Runtime/Geometry/BoundsUtility.h"

#include <cmath>

#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"

void GetAABBCorners(const AABB& box, Vector3f outCorners[8])
{
    const Vector3f& c = box.center;
    const Vector3f& e = box.extent;
    for (int i = 0; i < 8; ++i)
    {
        outCorners[i] = Vector3f(i & 1 ? c.x + e.x : c.x - e.x,
                                 i & 2 ? c.y + e.y : c.y - e.y,
                                 i & 4 ? c.z + e.z : c.z - e.z);
    }
}

void GetAABBMinMaxCorners(const AABBMinMax& box, Vector3f outCorners[8])
{
    const Vector3f& lo = box.min;
    const Vector3f& hi = box.max;
    outCorners[0] = Vector3f(lo.x, lo.y, lo.z);
    outCorners[1] = Vector3f(hi.x, lo.y, lo.z);
    outCorners[2] = Vector3f(hi.x, hi.y, lo.z);
    outCorners[3] = Vector3f(lo.x, hi.y, lo.z);
    outCorners[4] = Vector3f(lo.x, lo.y, hi.z);
    outCorners[5] = Vector3f(hi.x, lo.y, hi.z);
    outCorners[6] = Vector3f(hi.x, hi.y, hi.z);
    outCorners[7] = Vector3f(lo.x, hi.y, hi.z);
}

// Each new half-size is the farthest reach of the box along that axis, so the signs of the row
// entries are dropped. A quarter turn about z has the row (0, -1, 0) for x: extents (1, 2, 3)
// become (2, 1, 3).
void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    const Vector3f center = m.MultiplyPoint3(box.center);
    const Vector3f& e = box.extent;
    Vector3f extent;
    for (int i = 0; i < 3; ++i)
        extent[i] = std::fabs(m.Get(i, 0)) * e.x + std::fabs(m.Get(i, 1)) * e.y + std::fabs(m.Get(i, 2)) * e.z;
    out.center = center;
    out.extent = extent;
}

void TransformAABBByCorners(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    Vector3f corners[8];
    GetAABBCorners(box, corners);
    // Starts empty so that only the corners shape the result; a start at the origin would pull
    // that point in.
    AABBMinMax bounds = AABBMinMax::Empty();
    for (const Vector3f& corner : corners)
        bounds.Encapsulate(m.MultiplyPoint3(corner));
    out.center = (bounds.max + bounds.min) * 0.5f;
    out.extent = (bounds.max - bounds.min) * 0.5f;
}

void TransformAABBMinMaxByCorners(const AABBMinMax& box, const Matrix4x4f& m, AABBMinMax& out)
{
    Vector3f corners[8];
    GetAABBMinMaxCorners(box, corners);
    AABBMinMax bounds = AABBMinMax::Empty();
    for (const Vector3f& corner : corners)
        bounds.Encapsulate(m.MultiplyPoint3(corner));
    out = bounds;
}

namespace
{
void RotateAABB(const AABB& box, const Vector3f& center, const Matrix3x3f& r, AABB& out)
{
    const Vector3f& e = box.extent;
    Vector3f extent;
    for (int i = 0; i < 3; ++i)
        extent[i] = std::fabs(r.Get(i, 0) * e.x) + std::fabs(r.Get(i, 1) * e.y) + std::fabs(r.Get(i, 2) * e.z);
    out.center = center;
    out.extent = extent;
}
}

void TransformAABBByRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix3x3f r;
    QuaternionToMatrix3x3(rotation, r);
    RotateAABB(box, r.MultiplyVector3(box.center) + position, r, out);
}

void InverseTransformAABBByRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix3x3f r;
    QuaternionToMatrix3x3(Conjugate(rotation), r);
    // The conjugate undoes the rotation only for a unit quaternion. A round trip restores the
    // centre but not the size: 45 degrees about z takes extents (1, 1, 1) to about (1.41, 1.41,
    // 1), and turning back gives (2, 2, 1).
    RotateAABB(box, r.MultiplyVector3(box.center - position), r, out);
}
