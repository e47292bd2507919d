#pragma once
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/Sphere.h"

class Matrix4x4f;

// Stateless geometric tests: no allocation, no shared state, safe on any thread. Whether each
// comparison is strict is part of its contract; culling and picking on boundaries depend on it.

// Point and box.
// Faces inclusive.
bool AABBContainsPoint(const AABB& box, const Vector3f& point);
// 0 inside.
float SquaredDistanceToAABB(const Vector3f& point, const AABB& box);
// Inclusive on every face.
bool AABBInsideAABB(const AABB& inner, const AABB& outer);
// Boxes that only touch do not overlap.
bool AABBOverlapsStrict(const AABB& a, const AABB& b);
// Touching boxes overlap.
bool AABBOverlapsInclusive(const AABB& a, const AABB& b);
// Touching boxes overlap.
bool AABBMinMaxOverlaps(const AABBMinMax& a, const AABBMinMax& b);
// The common part; false (out untouched) when the boxes do not overlap.
bool AABBMinMaxIntersection(const AABBMinMax& a, const AABBMinMax& b, AABBMinMax& out);
// Closest point of the box and its squared distance; a point inside is its own closest point.
void ClosestPointOnAABB(const Vector3f& point, const AABB& box, Vector3f& outPoint, float& outSqrDistance);
// Strict: a sphere whose distance to the box equals its radius does not overlap.
bool SphereOverlapsAABB(const AABB& box, const Sphere& sphere);
// A box in the local space of localToWorld against a world-space sphere. scaleClass is the
// transform kind byte (0 none, 1 uniform, 2 non-uniform, 4 added for mirroring).
bool SphereOverlapsTransformedAABB(const AABB& localBox, const Matrix4x4f& localToWorld, int scaleClass, const Sphere& sphere);

// Planes. A box is wholly behind a plane when n·c + d + (|n.x|e.x + |n.y|e.y + |n.z|e.z) < 0; a
// box whose farthest corner lies exactly on the plane passes.
// False at the first plane with the box wholly behind it; true for count <= 0.
bool AABBInFrontOfPlanes(const AABB& box, const Plane* planes, int count);
bool AABBInFrontOfSixPlanes(const AABB& box, const Plane* planes);
// Only the planes whose bit is set (bit i selects plane i); mask 0 passes.
bool AABBInFrontOfMaskedPlanes(const AABB& box, const Plane* planes, unsigned int mask);
// Every plane of the array, whatever its length.
bool TestPlanesAABB(const Plane* planes, int count, const AABB& box);

// Four planes regrouped for one vector step per coordinate: lane j belongs to plane 4k + j of
// block k.
struct PlaneBlock
{
    float normalX[4];
    float normalY[4];
    float normalZ[4];
    float distance[4];
};
static_assert(sizeof(PlaneBlock) == 64, "a plane block is four planes transposed");

// Writes ceil(count / 4) blocks, padding with the last plane (which changes no result); returns
// count rounded up to a multiple of four, 0 for count < 1.
int PlanesToBlocksOfFour(const Plane* planes, int count, PlaneBlock* outBlocks);
// The block form of AABBInFrontOfPlanes; count is the plane count before padding.
bool AABBInFrontOfPlaneBlocks(const AABB& box, const PlaneBlock* blocks, int count);
// The smallest distance by which the point lies behind any of the planes; 0 when it is in front of
// or on every plane.
float DistanceBehindPlanes(const Vector3f& point, const Plane* planes, int count);

// Rays, segments and triangles.
// True only for t > 0; t is written unless the ray is parallel to the plane within 1e-6.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t);
// True and the crossing point when a→b crosses the plane at a parameter in [0, 1].
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& outPoint);
// True when the ray's line meets the box and the far parameter is not negative; near is negative
// when the origin is inside.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float& outNear, float& outFar);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float& outNear);
// Front and back faces; edges, corners and t = 0 count as hits.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& outT);
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);
float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);
