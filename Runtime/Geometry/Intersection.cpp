/*
 * Tests boxes, spheres, planes, rays, segments and triangles against each other, without shared
 * state. Sphere tests rest on the squared distance from a point to a box, and plane tests on
 * comparing a box's centre distance with its reach along the normal, one plane at a time or in
 * blocks of four. The positive side of a plane counts as its front. Outputs are meaningful only
 * after a true result, and whether mere touching counts differs from test to test.
 */
#include "Runtime/Geometry/Intersection.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Math/Matrix4x4f.h"

bool AABBContainsPoint(const AABB& box, const Vector3f& point)
{
    const Vector3f min = box.GetMin();
    const Vector3f max = box.GetMax();
    for (int a = 0; a < 3; ++a)
    {
        // Points on a face count as inside. The negated form makes a NaN coordinate fail.
        if (!(point[a] >= min[a] && point[a] <= max[a]))
            return false;
    }
    return true;
}

float SquaredDistanceToAABB(const Vector3f& point, const AABB& box)
{
    float sum = 0.0f;
    for (int a = 0; a < 3; ++a)
    {
        const float v = point[a] - box.center[a];
        const float h = box.extent[a];
        // Only axes on which the point lies beyond a face add to the sum. For a box at the origin
        // with extents 1, the point (3, 0, -2) gives 4 + 1 = 5, and a point inside gives 0.
        if (v < -h)
        {
            const float d = v + h;
            sum += d * d;
        }
        else if (v > h)
        {
            const float d = v - h;
            sum += d * d;
        }
    }
    return sum;
}

bool AABBInsideAABB(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    for (int a = 0; a < 3; ++a)
    {
        if (!(innerMin[a] >= outerMin[a] && innerMax[a] <= outerMax[a]))
            return false;
    }
    return true;
}

bool AABBOverlapsStrict(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        // Boxes that merely touch do not overlap here: centres 2 apart with extents 1 and 1 fail,
        // while the inclusive test below accepts them.
        if (!(std::fabs(a.center[i] - b.center[i]) < a.extent[i] + b.extent[i]))
            return false;
    }
    return true;
}

bool AABBOverlapsInclusive(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!(std::fabs(a.center[i] - b.center[i]) <= a.extent[i] + b.extent[i]))
            return false;
    }
    return true;
}

bool AABBMinMaxOverlaps(const AABBMinMax& a, const AABBMinMax& b)
{
    for (int i = 0; i < 3; ++i)
    {
        // Looks for a gap instead of proving overlap, so touching boxes pass, and a NaN bound
        // rejects nothing, unlike in the centre and extent tests.
        if (a.min[i] > b.max[i] || a.max[i] < b.min[i])
            return false;
    }
    return true;
}

bool AABBMinMaxIntersection(const AABBMinMax& a, const AABBMinMax& b, AABBMinMax& out)
{
    if (!AABBMinMaxOverlaps(a, b))
        return false;
    // The overlap test guarantees min <= max on each axis for ordered inputs; boxes that touch
    // give a flat result.
    out.min = Max(a.min, b.min);
    out.max = Min(a.max, b.max);
    return true;
}

void ClosestPointOnAABB(const Vector3f& point, const AABB& box, Vector3f& outPoint, float& outSqrDistance)
{
    Vector3f offset = point - box.center;
    float sum = 0.0f;
    for (int a = 0; a < 3; ++a)
    {
        const float h = box.extent[a];
        float cut = 0.0f;
        if (offset[a] < -h)
        {
            cut = offset[a] + h;
            // The offset is clamped in place, while cut keeps how far the point lay beyond the
            // face.
            offset[a] = -h;
        }
        else if (offset[a] > h)
        {
            cut = offset[a] - h;
            offset[a] = h;
        }
        sum += cut * cut;
    }
    if (sum != 0.0f)
    {
        outPoint = box.center + offset;
        outSqrDistance = sum;
    }
    else
    {
        // A point inside is handed back unchanged, since centre plus offset could differ from it
        // by rounding.
        outPoint = point;
        outSqrDistance = 0.0f;
    }
}

bool SphereOverlapsAABB(const AABB& box, const Sphere& sphere)
{
    // The strict comparison leaves out a sphere that just touches, and a zero radius never
    // overlaps, even inside the box.
    return SquaredDistanceToAABB(sphere.center, box) < sphere.radius * sphere.radius;
}

bool SphereOverlapsTransformedAABB(const AABB& localBox, const Matrix4x4f& localToWorld, int scaleClass, const Sphere& sphere)
{
    const Matrix4x4f& m = localToWorld;
    const float r = sphere.radius;
    const Vector3f columns[3] = {m.GetAxisX(), m.GetAxisY(), m.GetAxisZ()};

    if ((scaleClass & 2) == 0)
    {
        // No or uniform scale: carry the sphere into the box's space.
        const float f = scaleClass == 0 ? 1.0f : 1.0f / Magnitude(columns[0]);
        const Vector3f q = sphere.center - m.GetPosition();
        const float f2 = f * f;
        // The columns have the length of the scale, so each dot product carries that factor twice
        // once the position is brought to local units; f2 removes both. With scale 2 and q = (4,
        // 0, 0), the dot is 8 and the local x is 2, while a radius of 1 becomes 0.5.
        const Vector3f local(f2 * Dot(q, columns[0]), f2 * Dot(q, columns[1]), f2 * Dot(q, columns[2]));
        const float localRadius = r * f;
        return SquaredDistanceToAABB(local, localBox) < localRadius * localRadius;
    }

    // Non-uniform or mirrored: compare against the box's slabs in world space.
    const Vector3f q = sphere.center - m.MultiplyPoint3(localBox.center);
    // The box's centre lies inside the sphere, so the slab work can be skipped.
    if (Dot(q, q) < r * r)
        return true;

    float lengths[3];
    Vector3f axes[3];
    for (int i = 0; i < 3; ++i)
    {
        lengths[i] = Magnitude(columns[i]);
        // A column of zero length stays zero instead of turning into NaN through the division.
        axes[i] = lengths[i] > 0.0f ? columns[i] / lengths[i] : columns[i];
    }
    // The largest cosine between two axes shows how far they are from perpendicular.
    const float skew = std::max(std::max(std::fabs(Dot(axes[0], axes[1])), std::fabs(Dot(axes[1], axes[2]))),
                                std::fabs(Dot(axes[2], axes[0])));
    const bool skewed = skew > 1e-4f;

    Vector3f normals[3];
    float halfThickness[3];
    if (skewed)
    {
        // The slab normals of a sheared box are the rows of the inverse basis.
        Matrix4x4f basis;
        basis.SetBasis(axes[0], axes[1], axes[2]);
        Matrix4x4f::InvertAffine(basis, basis);
        // The rows of the inverse become columns, so that the axis getters can read them. Row i is
        // perpendicular to the other two axes, which makes it the normal of face pair i.
        basis.Transpose();
        const Vector3f rows[3] = {basis.GetAxisX(), basis.GetAxisY(), basis.GetAxisZ()};
        for (int i = 0; i < 3; ++i)
        {
            const float length = Magnitude(rows[i]);
            normals[i] = length > 1e-5f ? rows[i] / length : Vector3f::zero;
            // Shear makes a slab thinner than its edge is long. With x and z axes unsheared and a
            // y column of (1, 1, 0), the y normal is (0, 1, 0), so the half thickness is extent.y
            // times 1, not 1.41.
            halfThickness[i] = localBox.extent[i] * Dot(columns[i], normals[i]);
        }
    }
    else
    {
        for (int i = 0; i < 3; ++i)
        {
            normals[i] = axes[i];
            halfThickness[i] = localBox.extent[i] * lengths[i];
        }
    }

    float gap[3];
    for (int i = 0; i < 3; ++i)
        gap[i] = std::max(std::fabs(Dot(q, normals[i])) - std::fabs(halfThickness[i]), 0.0f);

    // Gaps along slanted normals cannot be added as squares. Each alone is a lower bound on the
    // distance, so the largest one may accept a sphere near an edge or corner that does not touch,
    // but it does not reject a real overlap. Perpendicular normals allow the exact sum below.
    if (skewed)
        return std::max(std::max(gap[0], gap[1]), gap[2]) < r;
    return gap[0] * gap[0] + gap[1] * gap[1] + gap[2] * gap[2] < r * r;
}

namespace
{
inline bool BoxBehindPlane(const AABB& box, const Plane& p)
{
    const Vector3f& n = p.normal;
    // This is the farthest any corner reaches along the normal from the centre. For normal (0.6,
    // 0.8, 0) and extents 1 it is 1.4, so a centre at -1.5 is behind the plane and one at -1.2
    // still reaches it.
    const float projectedRadius = std::fabs(n.x) * box.extent.x + std::fabs(n.y) * box.extent.y + std::fabs(n.z) * box.extent.z;
    return Dot(n, box.center) + p.distance + projectedRadius < 0.0f;
}
}

// True means that no single plane has the whole box behind it, so a box outside near a corner of
// the volume can still pass. With no planes the result is true.
bool AABBInFrontOfPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (BoxBehindPlane(box, planes[i]))
            return false;
    }
    return true;
}

bool AABBInFrontOfSixPlanes(const AABB& box, const Plane* planes)
{
    return AABBInFrontOfPlanes(box, planes, 6);
}

bool AABBInFrontOfMaskedPlanes(const AABB& box, const Plane* planes, unsigned int mask)
{
    // The loop ends after the highest set bit, so planes needs to reach only that far: mask 5
    // tests planes 0 and 2. Checking i < 32 first matters, as shifting a 32-bit value by 32 is
    // undefined.
    for (int i = 0; i < 32 && (mask >> i) != 0; ++i)
    {
        if ((mask >> i) & 1u)
        {
            if (BoxBehindPlane(box, planes[i]))
                return false;
        }
    }
    return true;
}

bool TestPlanesAABB(const Plane* planes, int count, const AABB& box)
{
    return AABBInFrontOfPlanes(box, planes, count);
}

// Rounds up to whole blocks, so outBlocks needs (count + 3) / 4 entries. Six planes fill two
// blocks and return 8.
int PlanesToBlocksOfFour(const Plane* planes, int count, PlaneBlock* outBlocks)
{
    if (count < 1)
        return 0;
    const int blockCount = (count + 3) / 4;
    for (int k = 0; k < blockCount; ++k)
    {
        PlaneBlock& block = outBlocks[k];
        for (int lane = 0; lane < 4; ++lane)
        {
            // Spare lanes repeat the last plane, which cannot change the outcome of the test.
            const Plane& p = planes[std::min(4 * k + lane, count - 1)];
            block.normalX[lane] = p.normal.x;
            block.normalY[lane] = p.normal.y;
            block.normalZ[lane] = p.normal.z;
            block.distance[lane] = p.distance;
        }
    }
    return blockCount * 4;
}

bool AABBInFrontOfPlaneBlocks(const AABB& box, const PlaneBlock* blocks, int count)
{
    const Vector3f& c = box.center;
    const Vector3f& e = box.extent;
    // The count is in planes, not blocks; 6 and the padded 8 both visit two blocks.
    for (int k = 0; 4 * k < count; ++k)
    {
        const PlaneBlock& b = blocks[k];
        // Same expression and order as the one-plane test, one lane per plane.
        bool behind = false;
        for (int lane = 0; lane < 4; ++lane)
        {
            const float dot = b.normalX[lane] * c.x + b.normalY[lane] * c.y + b.normalZ[lane] * c.z;
            const float projectedRadius = std::fabs(b.normalX[lane]) * e.x + std::fabs(b.normalY[lane]) * e.y +
                                          std::fabs(b.normalZ[lane]) * e.z;
            behind |= dot + b.distance[lane] + projectedRadius < 0.0f;
        }
        if (behind)
            return false;
    }
    return true;
}

float DistanceBehindPlanes(const Vector3f& point, const Plane* planes, int count)
{
    float best = -__builtin_inff();
    bool any = false;
    for (int i = 0; i < count; ++i)
    {
        const float s = planes[i].GetDistanceToPoint(point);
        if (s < 0.0f)
        {
            any = true;
            // Keeps the negative distance closest to zero: distances -3, -1 and 2 return 1. A
            // point behind no plane returns 0.
            if (s > best)
                best = s;
        }
    }
    return any ? -best : 0.0f;
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t)
{
    const float den = Dot(plane.normal, ray.direction);
    // A ray almost parallel to the plane is refused before the division. The limit is absolute, so
    // the lengths of normal and direction affect it.
    if (std::fabs(den) <= 1e-6f)
        return false;
    t = (-Dot(plane.normal, ray.origin) - plane.distance) / den;
    // t is already written when a plane behind or at the origin makes the result false.
    return t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& outPoint)
{
    const Vector3f ab = b - a;
    const float den = Dot(plane.normal, ab);
    if (std::fabs(den) <= 1e-6f)
        return false;
    const float t = (-Dot(plane.normal, a) - plane.distance) / den;
    // Both ends of the segment count. With a at distance 3 and b at -1, t is -3 / -4 = 0.75.
    if (t < 0.0f || t > 1.0f)
        return false;
    outPoint = a + ab * t;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float& outNear, float& outFar)
{
    float tNear = -__builtin_inff();
    float tFar = __builtin_inff();
    for (int a = 0; a < 3; ++a)
    {
        // A zero direction component gives an infinite reciprocal; the slab comparisons then follow
        // the floating-point rules.
        const float inv = 1.0f / ray.direction[a];
        const float v = box.center[a] - ray.origin[a];
        const float t1 = inv * (v + box.extent[a]);
        const float t2 = inv * (v - box.extent[a]);
        // The ray's sign decides which face comes first. From x = -5 along +x, a box at 0 with
        // extent 1 gives 6 and 4, so it enters at 4 and leaves at 6.
        const float lo = t1 < t2 ? t1 : t2;
        const float hi = t1 < t2 ? t2 : t1;
        if (lo > tNear)
            tNear = lo;
        if (hi < tFar)
            tFar = hi;
        // The interval is empty, or the box lies wholly behind the origin. An origin inside the
        // box passes with a negative tNear.
        if (tNear > tFar || tFar < 0.0f)
            return false;
    }
    outNear = tNear;
    outFar = tFar;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float& outNear)
{
    float farT;
    return IntersectRayAABB(ray, box, outNear, farT);
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& outT)
{
    const Vector3f e1 = b - a;
    const Vector3f e2 = c - a;
    const Vector3f p = Cross(ray.direction, e2);
    // Near zero when the ray runs along the triangle's plane or the triangle has no area. Taking
    // the absolute value lets both windings be hit.
    const float det = Dot(e1, p);
    if (std::fabs(det) < 1e-6f)
        return false;
    const float inv = 1.0f / det;
    const Vector3f t = ray.origin - a;
    // u and v are the weights of b and c at the hit point, and a gets 1 - u - v. Testing u first
    // saves the second cross product on many misses.
    const float u = inv * Dot(t, p);
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(t, e1);
    const float v = inv * Dot(ray.direction, q);
    if (v < 0.0f || u + v > 1.0f)
        return false;
    // Measured in lengths of ray.direction, so it is a distance only for a unit direction. A hit
    // exactly at the origin counts.
    const float hit = inv * Dot(e2, q);
    if (hit < 0.0f)
        return false;
    outT = hit;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    float t;
    return IntersectRayTriangle(ray, a, b, c, t);
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // The cross product's length is the area of the parallelogram, twice the triangle's:
    // perpendicular legs 3 and 4 give 12 / 2 = 6. Points on one line give 0.
    return 0.5f * Magnitude(Cross(b - a, c - a));
}
