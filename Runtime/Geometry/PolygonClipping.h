#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"

class Matrix4x4f;

// Convex polygons are passed as one vertex array with a parallel array of byte vertex counts, one
// per polygon; a polygon has at most 255 vertices.
enum { kMaxPolygonVertices = 255 };

// The part of a convex polygon in front of the plane (vertices with normal·p + distance < 0 are
// cut away); true when it is not empty. Every crossing point is also appended to the cap list and
// capCount incremented (it is not reset here). Output and cap stop at their capacities (and at
// 255); points that do not fit are dropped. capVertices may be null with capCapacity 0.
bool ClipPolygonByPlane(int count, const Vector3f* vertices, const Plane& plane,
                        uint8_t& outCount, Vector3f* outVertices, int outCapacity,
                        uint8_t& capCount, Vector3f* capVertices, int capCapacity);

// Clips every polygon by the plane, projects the kept vertices through m with division by w and
// grows bounds by them; then x and y of the box are clamped to [−1, 1] (z is not). Start from an
// empty box.
void ClipPolygonsAndProjectBounds(const Vector3f* vertices, const uint8_t* counts, int polygonCount,
                                  const Plane& plane, const Matrix4x4f& m, AABBMinMax& bounds);

// The frustum (eight ring-order corners) clipped to a box, as closed convex polygons.
struct FrustumBoxClip
{
    enum { kMaxPolygons = 32, kMaxVertices = 1024 };
    int polygonCount;
    int vertexCount;
    uint8_t counts[kMaxPolygons];
    Vector3f vertices[kMaxVertices];
};
// Returns the number of vertices left (0 when the frustum misses the box).
int ClipFrustumToBox(const Vector3f corners[8], const AABBMinMax& box, FrustumBoxClip& out);
// For each vertex P of the clip, in order: P, then the point where the ray P − t·direction leaves
// the box (nothing when it misses). out needs room for 2 × clip.vertexCount points; returns the
// number written.
int ExtrudeClippedFrustum(const FrustumBoxClip& clip, const Vector3f& direction, const AABBMinMax& box, Vector3f* out);

// The part of the frustum inside the box, each of its vertices followed by the point where a ray
// from it against direction leaves the box, appended to out (a growable array of Vector3f with
// size, resize and data).
template <class Vector3fArray>
void ClipFrustumToBoxAndExtrude(const Vector3f corners[8], const Vector3f& direction, const AABBMinMax& box, Vector3fArray& out)
{
    FrustumBoxClip clip;
    const int vertexCount = ClipFrustumToBox(corners, box, clip);
    if (vertexCount == 0)
        return;
    const size_t start = out.size();
    out.resize(start + 2 * static_cast<size_t>(vertexCount));
    const int written = ExtrudeClippedFrustum(clip, direction, box, out.data() + start);
    out.resize(start + written);
}
