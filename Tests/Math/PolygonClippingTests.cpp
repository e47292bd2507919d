/*
 * Cuts polygons by a plane, projects the kept parts to screen bounds, and clips a view frustum to
 * a box with its vertices extruded to the box faces. The small cases have results worked out by
 * hand. The last test instead clips the frustum separately and walks the extruded output beside
 * that vertex list, checking each exit point against the vertex before it. Planes keep the side
 * where normal · p + d is zero or more.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MathTestUtility.h"
#include "Runtime/Geometry/FrustumUtility.h"
#include "Runtime/Geometry/PolygonClipping.h"

namespace
{
// Outcome of one call, held in vectors so that a test can compare whole polygons with ==.
struct Clip
{
    bool result;
    std::vector<Vector3f> polygon;
    std::vector<Vector3f> cap;
};

Clip RunClip(const std::vector<Vector3f>& polygon, const Plane& plane, int outCapacity = kMaxPolygonVertices)
{
    Vector3f out[kMaxPolygonVertices];
    Vector3f cap[kMaxPolygonVertices];
    // outCount starts at a junk value, so the empty polygons expected after a false result prove
    // that the call resets it. capCount starts at 0 because the call appends to the cap and counts
    // on from the value given.
    uint8_t outCount = 77, capCount = 0;
    Clip clip;
    clip.result = ClipPolygonByPlane(static_cast<int>(polygon.size()), polygon.data(), plane, outCount, out, outCapacity, capCount, cap,
                                     kMaxPolygonVertices);
    clip.polygon.assign(out, out + outCount);
    clip.cap.assign(cap, cap + capCount);
    return clip;
}

// Keeps x >= 0.
const Plane kRightHalf(1, 0, 0, 0);
}

TEST(PolygonClipping, ClipPolygonByPlaneCases)
{
    const std::vector<Vector3f> triangle = {Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(1, 1, 0)};
    Clip clip = RunClip(triangle, kRightHalf);
    EXPECT_TRUE(clip.result);
    // The order is that of a walk over the edges which emits each edge's end point: 0→1 gives
    // vertex 1, 1→2 gives 2, and 2→0 gives 0 last.
    EXPECT_EQ(clip.polygon, (std::vector<Vector3f>{triangle[1], triangle[2], triangle[0]}));
    EXPECT_TRUE(clip.cap.empty());

    const std::vector<Vector3f> behind = {Vector3f(-1, 0, 0), Vector3f(-2, 0, 0), Vector3f(-1, 1, 0)};
    clip = RunClip(behind, kRightHalf);
    EXPECT_FALSE(clip.result);
    EXPECT_TRUE(clip.polygon.empty());

    // Both points are in front, yet fewer than three vertices make no polygon.
    clip = RunClip({Vector3f(1, 0, 0), Vector3f(2, 0, 0)}, kRightHalf);
    EXPECT_FALSE(clip.result);
    EXPECT_TRUE(clip.polygon.empty());

    // A square across the plane: half of it stays, and both crossings go to the cap.
    const std::vector<Vector3f> square = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0)};
    clip = RunClip(square, kRightHalf);
    EXPECT_TRUE(clip.result);
    // The same walk, traced: edge 0→1 enters at (0, −1) and then emits (1, −1), edge 1→2 emits (1,
    // 1), edge 2→3 leaves at (0, 1), and edge 3→0 lies wholly behind.
    EXPECT_EQ(clip.polygon, (std::vector<Vector3f>{Vector3f(0, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)}));
    EXPECT_EQ(clip.cap, (std::vector<Vector3f>{Vector3f(0, -1, 0), Vector3f(0, 1, 0)}));

    // A vertex on the plane counts as in front.
    clip = RunClip({Vector3f(0, 0, 0), Vector3f(-1, 1, 0), Vector3f(-1, -1, 0)}, kRightHalf);
    EXPECT_TRUE(clip.result);
    EXPECT_EQ(clip.polygon.front(), Vector3f(0, 0, 0));
}

TEST(PolygonClipping, ClipPolygonByPlaneStopsAtItsCapacity)
{
    // A 255-gon cut through the middle gains a vertex: more than a byte count can hold.
    std::vector<Vector3f> polygon;
    for (int i = 0; i < 255; ++i)
    {
        // The small offset keeps vertices off y = 0. Vertices 0 to 127 then lie above the plane,
        // and with the two crossings the full result would be 130 points, well over the capacity
        // of 10 passed below.
        const float a = 6.2831853f * i / 255.0f + 0.001f;
        polygon.push_back(Vector3f(std::cos(a), std::sin(a), 0));
    }
    const Plane upper(0, 1, 0, 0);
    // The spare slots and the value 99, which no point of a unit circle can have, reveal a write
    // past the capacity.
    Vector3f out[kMaxPolygonVertices + 8];
    for (Vector3f& v : out)
        v = Vector3f(99, 99, 99);
    uint8_t outCount = 0, capCount = 250;
    Vector3f cap[4];
    // Running out of room still counts as success; the output is cut short.
    EXPECT_TRUE(ClipPolygonByPlane(255, polygon.data(), upper, outCount, out, 10, capCount, cap, 4));
    EXPECT_EQ(outCount, 10);
    EXPECT_EQ(capCount, 250); // already past the cap's capacity: nothing appended
    EXPECT_EQ(out[10], Vector3f(99, 99, 99));

    // On the unit circle x + 2 is at least 1, so all 255 vertices stay, the largest count a
    // uint8_t can report.
    const Clip full = RunClip(polygon, Plane(1, 0, 0, 2)); // everything in front
    EXPECT_EQ(full.polygon.size(), 255u);
}

TEST(PolygonClipping, ProjectedBoundsClampXAndYButNotZ)
{
    // A square 2 units in front of a camera looking down −z, wider than the screen.
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
    // With a 90° field of view, x and y are divided by the depth 2: x = ±4 becomes ±2 and is
    // clamped to ±1, while y = ±1 becomes ±0.5 and needs no clamp.
    const Vector3f square[4] = {Vector3f(-4, -1, -2), Vector3f(4, -1, -2), Vector3f(4, 1, -2), Vector3f(-4, 1, -2)};
    const uint8_t counts[1] = {4};
    const Plane nearPlane(0, 0, -1, -1); // z <= −1

    AABBMinMax bounds = AABBMinMax::Empty();
    ClipPolygonsAndProjectBounds(square, counts, 1, nearPlane, projection, bounds);
    EXPECT_EQ(bounds.min.x, -1.0f);
    EXPECT_EQ(bounds.max.x, 1.0f);
    EXPECT_NEAR(bounds.min.y, -0.5f, 1e-6f);
    EXPECT_NEAR(bounds.max.y, 0.5f, 1e-6f);

    const Vector3f far[4] = {Vector3f(-1, -1, 50), Vector3f(1, -1, 50), Vector3f(1, 1, 50), Vector3f(-1, 1, 50)};
    Matrix4x4f stretchZ = Matrix4x4f::identity;
    // Identity apart from z, so depth 50 becomes 150. A clamp on z like the one on x and y would
    // bring it down to 1.
    stretchZ.Get(2, 2) = 3.0f;
    AABBMinMax unclamped = AABBMinMax::Empty();
    ClipPolygonsAndProjectBounds(far, counts, 1, Plane(0, 0, 1, 0), stretchZ, unclamped);
    EXPECT_EQ(unclamped.max.z, 150.0f);

    // Everything behind the plane: the box stays empty.
    AABBMinMax empty = AABBMinMax::Empty();
    ClipPolygonsAndProjectBounds(square, counts, 1, Plane(0, 0, 1, 0), projection, empty);
    EXPECT_EQ(empty, AABBMinMax::Empty());
}

TEST(PolygonClipping, ProjectedBoundsCoverEveryPolygonHoweverMany)
{
    // 100 triangles with 300 vertices: the last one holds the extreme point.
    std::vector<Vector3f> vertices;
    std::vector<uint8_t> counts;
    for (int i = 0; i < 100; ++i)
    {
        // The first 99 triangles reach only x = 0.098, so the maximum of 0.9 appears only if the
        // last one is processed. The minimum, 0 − 0.05, comes from the first.
        const float x = i == 99 ? 0.9f : 0.001f * i;
        vertices.push_back(Vector3f(x, 0, 0));
        vertices.push_back(Vector3f(x, 0.1f, 0));
        vertices.push_back(Vector3f(x - 0.05f, 0.1f, 0));
        counts.push_back(3);
    }
    AABBMinMax bounds = AABBMinMax::Empty();
    ClipPolygonsAndProjectBounds(vertices.data(), counts.data(), 100, Plane(0, 0, 1, 1), Matrix4x4f::identity, bounds);
    EXPECT_EQ(bounds.max.x, 0.9f);
    EXPECT_EQ(bounds.min.x, -0.05f);
}

namespace
{
// Corners of a 60° frustum from z = −1 to z = −5, found by unprojecting through the inverse matrix
// and then shifted. Unshifted, its far face reaches about ±2.9 in x and y.
void ViewFrustum(Vector3f corners[8], const Vector3f& offset)
{
    Matrix4x4f projection, inverse;
    projection.SetPerspective(60.0f, 1.0f, 1.0f, 5.0f);
    Matrix4x4f::InvertFull(projection, inverse);
    GetFrustumCorners(inverse, corners);
    for (int i = 0; i < 8; ++i)
        corners[i] += offset;
}

// A positive tolerance widens the box on every side, to allow for rounding.
bool Inside(const AABBMinMax& box, const Vector3f& p, float tolerance)
{
    for (int a = 0; a < 3; ++a)
        if (p[a] < box.min[a] - tolerance || p[a] > box.max[a] + tolerance)
            return false;
    return true;
}
}

TEST(PolygonClipping, FrustumOutsideTheBoxGivesNothing)
{
    Vector3f corners[8];
    ViewFrustum(corners, Vector3f(100, 0, 0));
    // Starts with one element, to show that a frustum with nothing in the box leaves earlier
    // contents alone.
    std::vector<Vector3f> out = {Vector3f(7, 7, 7)};
    ClipFrustumToBoxAndExtrude(corners, Vector3f(0, -1, 0), AABBMinMax(Vector3f(-10, -10, -10), Vector3f(10, 10, 10)), out);
    EXPECT_EQ(out, (std::vector<Vector3f>{Vector3f(7, 7, 7)}));
}

TEST(PolygonClipping, FrustumInsideTheBoxExtrudesEveryFaceVertex)
{
    Vector3f corners[8];
    ViewFrustum(corners, Vector3f(0, 0, 0));
    const AABBMinMax box(Vector3f(-10, -10, -10), Vector3f(10, 10, 10));
    std::vector<Vector3f> out;
    // D along z: the x and y slabs are parallel and only tested for containment.
    ClipFrustumToBoxAndExtrude(corners, Vector3f(0, 0, 1), box, out);
    // Six faces of four vertices, each followed by its exit point. Corners shared by three faces
    // are repeated, not merged.
    ASSERT_EQ(out.size(), 48u);
    for (size_t i = 0; i < out.size(); i += 2)
    {
        EXPECT_TRUE(Inside(box, out[i], 1e-4f));
        // The direction is +z but the exit lies on z = −10: the rays run against the direction
        // given.
        EXPECT_EQ(out[i + 1], Vector3f(out[i].x, out[i].y, -10.0f));
    }
}

TEST(PolygonClipping, FrustumCutByTheBoxStaysInsideAndExitsOnItsFaces)
{
    Vector3f corners[8];
    ViewFrustum(corners, Vector3f(0.5f, 0, 0));
    // The box cuts the frustum on x, y and z.
    const AABBMinMax box(Vector3f(-0.5f, -1.0f, -3.0f), Vector3f(1.0f, 0.8f, 0.0f));
    const Vector3f direction = Normalize(Vector3f(0.3f, -1.0f, 0.2f));

    FrustumBoxClip clip;
    // Without clipped vertices the walk below would have nothing to check.
    ASSERT_GT(ClipFrustumToBox(corners, box, clip), 0);
    std::vector<Vector3f> out;
    ClipFrustumToBoxAndExtrude(corners, direction, box, out);

    // The clipped vertices in order, each followed by its exit point unless its ray missed, which
    // only rounding on the faces the rays leave through can cause.
    const AABBMinMax shrunk(box.min + Vector3f(1e-3f, 1e-3f, 1e-3f), box.max - Vector3f(1e-3f, 1e-3f, 1e-3f));
    // A vertex more than 1e-3 from every face cannot lose its exit to rounding, so the exits must
    // number at least as many as these.
    int deepInside = 0, exits = 0;
    size_t j = 0;
    bool reachedCut[3] = {false, false, false};
    const Vector3f* last = nullptr;
    // Runs one pass beyond the last vertex, to take in the exit point that may follow it.
    for (int k = 0; k <= clip.vertexCount; ++k)
    {
        // Any point that is not the next clipped vertex is taken as an exit of the previous one.
        // The match is exact, so it relies on both calls producing identical vertices. The test on
        // k comes first and prevents a read past the last vertex.
        while (j < out.size() && (k == clip.vertexCount || out[j] != clip.vertices[k]))
        {
            ASSERT_NE(last, nullptr) << "an extra point before any vertex";
            const Vector3f& exit = out[j++];
            ++exits;
            EXPECT_TRUE(Inside(box, exit, 1e-4f));
            bool onFace = false;
            for (int a = 0; a < 3; ++a)
                onFace = onFace || std::fabs(exit[a] - box.min[a]) < 1e-4f || std::fabs(exit[a] - box.max[a]) < 1e-4f;
            EXPECT_TRUE(onFace) << k;
            // The direction has unit length, so the cross product's magnitude is the distance of
            // the exit from the ray's line. The dot product below then requires the exit to lie on
            // the side the direction points away from.
            EXPECT_LE(Magnitude(Cross(*last - exit, direction)), 1e-4f) << k;
            EXPECT_GE(Dot(*last - exit, direction), -1e-5f) << k;
        }
        if (k == clip.vertexCount)
            break;
        ASSERT_LT(j, out.size()) << "vertex " << k << " missing";
        const Vector3f& p = clip.vertices[k];
        ++j;
        last = &p;
        EXPECT_TRUE(Inside(box, p, 1e-4f));
        deepInside += Inside(shrunk, p, 0.0f) ? 1 : 0;
        // Records that clipped vertices really touch the three cutting faces, x max, y max and z
        // min; otherwise the case would not exercise the cuts.
        reachedCut[0] = reachedCut[0] || std::fabs(p.x - box.max.x) < 1e-4f;
        reachedCut[1] = reachedCut[1] || std::fabs(p.y - box.max.y) < 1e-4f;
        reachedCut[2] = reachedCut[2] || std::fabs(p.z - box.min.z) < 1e-4f;
    }
    EXPECT_GE(exits, deepInside);
    EXPECT_GT(deepInside, 0);
    EXPECT_EQ(j, out.size());
    EXPECT_TRUE(reachedCut[0] && reachedCut[1] && reachedCut[2]);
}
