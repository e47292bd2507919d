/*
 * Cuts convex polygons by planes edge by edge, and builds on that a projected bounding box and a
 * frustum trimmed to a box. ClipPolygonByPlane does the cutting for both and also gathers the
 * crossing points. ClipFrustumToBox runs the six frustum faces through the six box planes, turning
 * the crossing points into further polygons. ExtrudeClippedFrustum then follows a ray from each
 * resulting vertex to the side of the box.
 */
#include "Runtime/Geometry/PolygonClipping.h"

#include <algorithm>

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/Matrix4x4f.h"

namespace
{
// The second limit keeps the byte count from wrapping to 0 after 255. With capacity 0 the pointer
// is not touched, so it may be null.
inline void Emit(const Vector3f& p, uint8_t& count, Vector3f* vertices, int capacity)
{
    if (count < capacity && count < kMaxPolygonVertices)
        vertices[count++] = p;
}
}

bool ClipPolygonByPlane(int count, const Vector3f* vertices, const Plane& plane,
                        uint8_t& outCount, Vector3f* outVertices, int outCapacity,
                        uint8_t& capCount, Vector3f* capVertices, int capCapacity)
{
    outCount = 0;
    if (count <= 2)
        return false;

    // Points exactly on the plane count as inside. The side of b is carried over to the next edge,
    // so each edge needs only one new distance.
    bool inside = !(plane.GetDistanceToPoint(vertices[0]) < 0.0f);
    for (int k = 0; k < count; ++k)
    {
        const Vector3f& a = vertices[k];
        const Vector3f& b = vertices[k + 1 < count ? k + 1 : 0];
        const bool nextInside = !(plane.GetDistanceToPoint(b) < 0.0f);
        // With vertices 0 and 1 inside and 2 and 3 outside, the output is 1, crossing 1-2,
        // crossing 3-0, 0: the cyclic order is kept, though the list starts at another vertex.
        if (inside != nextInside)
        {
            Vector3f crossing;
            if (IntersectSegmentPlane(a, b, plane, crossing))
            {
                Emit(crossing, outCount, outVertices, outCapacity);
                Emit(crossing, capCount, capVertices, capCapacity);
            }
        }
        if (nextInside)
            Emit(b, outCount, outVertices, outCapacity);
        inside = nextInside;
    }
    return outCount != 0;
}

void ClipPolygonsAndProjectBounds(const Vector3f* vertices, const uint8_t* counts, int polygonCount,
                                  const Plane& plane, const Matrix4x4f& m, AABBMinMax& bounds)
{
    // Each clipped polygon is projected at once, so only one polygon's worth of scratch is needed
    // however many polygons come in.
    Vector3f clipped[kMaxPolygonVertices];
    uint8_t unusedCapCount = 0;
    const Vector3f* polygon = vertices;
    for (int i = 0; i < polygonCount; ++i)
    {
        const int count = counts[i];
        uint8_t clippedCount = 0;
        ClipPolygonByPlane(count, polygon, plane, clippedCount, clipped, kMaxPolygonVertices, unusedCapCount, nullptr, 0);
        polygon += count;
        for (int v = 0; v < clippedCount; ++v)
        {
            Vector3f projected;
            m.PerspectiveMultiplyPoint3(clipped[v], projected);
            bounds.Encapsulate(projected);
        }
    }
    // Each test moves one side only, so a box wholly outside the range comes out inverted: x from
    // 2 to 3 ends as min 2, max 1.
    if (bounds.min.x < -1.0f)
        bounds.min.x = -1.0f;
    if (bounds.min.y < -1.0f)
        bounds.min.y = -1.0f;
    if (bounds.max.x > 1.0f)
        bounds.max.x = 1.0f;
    if (bounds.max.y > 1.0f)
        bounds.max.y = 1.0f;
}

int ClipFrustumToBox(const Vector3f corners[8], const AABBMinMax& box, FrustumBoxClip& out)
{
    // The normals point into the box: with box.min.y = 2, a point at y = 5 has distance 5 - 2 = 3
    // and is kept.
    const Plane boxPlanes[6] = {
        Plane(0, 1, 0, -box.min.y), Plane(0, -1, 0, box.max.y),
        Plane(1, 0, 0, -box.min.x), Plane(-1, 0, 0, box.max.x),
        Plane(0, 0, 1, -box.min.z), Plane(0, 0, -1, box.max.z),
    };
    static const int kFaces[6][4] = {
        {0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2},
    };

    FrustumBoxClip scratch;
    FrustumBoxClip* current = &out;
    FrustumBoxClip* next = &scratch;

    current->polygonCount = 6;
    current->vertexCount = 24;
    for (int f = 0; f < 6; ++f)
    {
        current->counts[f] = 4;
        for (int v = 0; v < 4; ++v)
            current->vertices[f * 4 + v] = corners[kFaces[f][v]];
    }

    Vector3f cap[kMaxPolygonVertices];
    // Each plane reads from current and writes to next. At most one cap joins per plane and none
    // after the last, so the six faces grow to 11 polygons at most.
    for (int p = 0; p < 6; ++p)
    {
        uint8_t capCount = 0;
        next->polygonCount = 0;
        next->vertexCount = 0;
        const Vector3f* polygon = current->vertices;
        for (int i = 0; i < current->polygonCount; ++i)
        {
            const int count = current->counts[i];
            const int room = FrustumBoxClip::kMaxVertices - next->vertexCount;
            uint8_t clippedCount = 0;
            if (next->polygonCount < FrustumBoxClip::kMaxPolygons &&
                ClipPolygonByPlane(count, polygon, boxPlanes[p], clippedCount, next->vertices + next->vertexCount, room,
                                   capCount, cap, kMaxPolygonVertices))
            {
                next->counts[next->polygonCount++] = clippedCount;
                next->vertexCount += clippedCount;
            }
            polygon += count;
        }
        // The cut face closes the volume again for the planes that follow.
        if (p < 5 && capCount > 0 && next->polygonCount < FrustumBoxClip::kMaxPolygons)
        {
            const int fit = std::min<int>(capCount, FrustumBoxClip::kMaxVertices - next->vertexCount);
            if (fit > 0)
            {
                std::copy(cap, cap + fit, next->vertices + next->vertexCount);
                next->counts[next->polygonCount++] = static_cast<uint8_t>(fit);
                next->vertexCount += fit;
            }
        }
        std::swap(current, next);
        if (current->polygonCount == 0)
            break;
    }
    // Six swaps end back at out, so this copy runs only when the loop stopped early after an odd
    // number of planes, and then it just carries over zero counts.
    if (current != &out)
    {
        out.polygonCount = current->polygonCount;
        out.vertexCount = current->vertexCount;
        std::copy(current->counts, current->counts + current->polygonCount, out.counts);
        std::copy(current->vertices, current->vertices + current->vertexCount, out.vertices);
    }
    return out.vertexCount;
}

int ExtrudeClippedFrustum(const FrustumBoxClip& clip, const Vector3f& direction, const AABBMinMax& box, Vector3f* out)
{
    int written = 0;
    for (int v = 0; v < clip.vertexCount; ++v)
    {
        const Vector3f& p = clip.vertices[v];
        out[written++] = p;

        // The ray p − t·direction, t in [0, 1e30], against the box's slabs, z first.
        float tEnter = 0.0f;
        float tExit = 1e30f;
        bool hit = true;
        for (int axis = 2; axis >= 0 && hit; --axis)
        {
            const float d = direction[axis];
            // A ray this close to parallel is not divided by d; it counts as staying inside or
            // outside the slab for its whole length.
            if (d >= -1e-10f && d <= 1e-10f)
            {
                hit = p[axis] >= box.min[axis] && p[axis] <= box.max[axis];
                continue;
            }
            // With box x from 0 to 10, p.x = 2 and d = 1, t1 is 2 and t2 is -8; swapped, they give
            // an exit at t = 2, which is x = 0.
            float t1 = (box.min[axis] - p[axis]) / -d;
            float t2 = (box.max[axis] - p[axis]) / -d;
            if (t1 > t2)
                std::swap(t1, t2);
            tEnter = std::max(tEnter, t1);
            tExit = std::min(tExit, t2);
            hit = !(tEnter > tExit);
        }
        // A miss adds only p itself, so the output is not a strict sequence of pairs and its
        // length is known only from the return value.
        if (hit)
            out[written++] = p - direction * tExit;
    }
    return written;
}
