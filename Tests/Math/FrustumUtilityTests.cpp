/*
 * Checks the helpers that turn a projection matrix into eight frustum corners, cut a slice out of
 * them and fit a sphere around the slice, along with the general four-point sphere and the five
 * points of a light pyramid. The corner order ties the steps together: four near corners, then the
 * four far ones in the same order, so that corners i and i + 4 share an edge. Degenerate input is
 * covered as well, and there the results have to stay finite.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MathTestUtility.h"
#include "Runtime/Geometry/FrustumUtility.h"

namespace
{
// Passes the clip cube through the inverse of the projection, which gives view-space corners
// looking down -z.
void PerspectiveCorners(float fov, float aspect, float n, float f, Vector3f corners[8])
{
    Matrix4x4f projection, inverse;
    projection.SetPerspective(fov, aspect, n, f);
    Matrix4x4f::InvertFull(projection, inverse);
    GetFrustumCorners(inverse, corners);
}
}

TEST(FrustumUtility, CornersOfTheClipCubeThroughAMatrix)
{
    Vector3f corners[8];
    GetFrustumCorners(Matrix4x4f::identity, corners);
    const Vector3f expected[8] = {Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, -1), Vector3f(-1, 1, -1),
                                  Vector3f(-1, -1, 1),  Vector3f(1, -1, 1),  Vector3f(1, 1, 1),  Vector3f(-1, 1, 1)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], expected[i]);

    // The inverse projection gives the view-space frustum: near corners at z = −n, far at −f.
    PerspectiveCorners(90.0f, 2.0f, 1.0f, 10.0f, corners);
    // At 90 degrees the half height equals the distance, and aspect 2 doubles the half width: (2,
    // 1) at depth 1 and (20, 10) at depth 10.
    EXPECT_TRUE(VectorNear(corners[0], Vector3f(-2, -1, -1), 1e-5f));
    EXPECT_TRUE(VectorNear(corners[6], Vector3f(20, 10, -10), 1e-4f));

    // w = z: the near corners have w = −1, the far ones w = 1; a w of 0 collapses the corner.
    Matrix4x4f zeroW = Matrix4x4f::identity;
    zeroW.Get(3, 3) = 1.0f;
    zeroW.Get(3, 2) = 1.0f; // w = z + 1: 0 on the near plane
    GetFrustumCorners(zeroW, corners);
    // At z = -1 the divisor is -1 + 1 = 0, and these corners must come back as zero, not as
    // infinities.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(corners[i], Vector3f(0, 0, 0)) << i;
    // At z = 1 the divisor is 2, so (-1, -1, 1) is halved. The tolerance of 0 asks for an exact
    // result.
    EXPECT_TRUE(VectorNear(corners[4], Vector3f(-0.5f, -0.5f, 0.5f), 0.0f));
}

TEST(FrustumUtility, SliceInterpolatesAlongTheEdges)
{
    Vector3f corners[8], slice[8];
    PerspectiveCorners(60.0f, 1.5f, 0.5f, 100.0f, corners);
    // The full range must give the input back bit for bit, far corners included.
    GetFrustumSlice(corners, slice, 0.0f, 1.0f);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(slice[i], corners[i]) << i;

    GetFrustumSlice(corners, slice, 0.25f, 0.5f);
    for (int i = 0; i < 4; ++i)
    {
        // Both fractions are measured from the original near corner, so 0.5 means halfway along
        // the whole edge, not halfway through the rest of the slice.
        EXPECT_TRUE(VectorNear(slice[i], Lerp(corners[i], corners[i + 4], 0.25f), 1e-4f));
        EXPECT_TRUE(VectorNear(slice[i + 4], Lerp(corners[i], corners[i + 4], 0.5f), 1e-4f));
    }
}

TEST(FrustumUtility, SliceBoundingSphereHoldsEveryCorner)
{
    // The cases mix thin slices, a slice at the far end, narrow and wide angles, and an aspect
    // below 1.
    const struct
    {
        float fov, aspect, nearFraction, farFraction;
    } cases[] = {
        {60.0f, 1.5f, 0.0f, 0.05f}, {60.0f, 1.5f, 0.1f, 0.4f}, {120.0f, 0.5f, 0.0f, 1.0f},
        {10.0f, 1.0f, 0.3f, 0.35f}, {90.0f, 2.0f, 0.9f, 1.0f},
    };
    for (const auto& c : cases)
    {
        Vector3f corners[8], slice[8];
        PerspectiveCorners(c.fov, c.aspect, 0.3f, 200.0f, corners);
        GetFrustumSlice(corners, slice, c.nearFraction, c.farFraction);
        Vector3f center;
        // Starting below zero makes the distance check fail if the radius is never written.
        float radius = -1;
        GetFrustumSliceBoundingSphere(slice, center, radius);
        ASSERT_TRUE(std::isfinite(radius));
        for (int i = 0; i < 8; ++i)
            EXPECT_LE(Magnitude(slice[i] - center), radius * 1.0001f + 1e-4f) << c.fov << " corner " << i;
    }
}

TEST(FrustumUtility, CircumsphereTouchesAllFourPoints)
{
    Vector3f center;
    float radius;
    // These four points all lie at distance 1 from the origin, so the answer is known exactly.
    GetCircumsphere(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), center, radius);
    EXPECT_EQ(center, Vector3f(0, 0, 0));
    EXPECT_EQ(radius, 1.0f);

    TestRandom random(13);
    for (int i = 0; i < 50; ++i)
    {
        const Vector3f c = random.InCube(10);
        const float r = random.Range(0.5f, 5);
        Vector3f p[4];
        // Four random points on a known sphere. The check compares their distances with the
        // returned radius, and its tolerance grows with the size of the sphere.
        for (Vector3f& point : p)
            point = c + NormalizeSafe(random.InCube(1), Vector3f::xAxis) * r;
        GetCircumsphere(p[0], p[1], p[2], p[3], center, radius);
        for (const Vector3f& point : p)
            EXPECT_NEAR(Magnitude(point - center), radius, 2e-3f * r) << i;
    }
}

TEST(FrustumUtility, CoplanarPointsGetAFiniteEnclosingSphere)
{
    // No unique sphere passes through these sets: a flat square, one point repeated and points on
    // a line. The last set is almost flat, with a height of 1e-6, where a plain solve could blow
    // up. The sphere then only has to enclose the points, not touch each one.
    const Vector3f cases[][4] = {
        {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)},
        {Vector3f(2, 2, 2), Vector3f(2, 2, 2), Vector3f(2, 2, 2), Vector3f(2, 2, 2)},
        {Vector3f(-1, 0, 0), Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(5, 0, 0)},
        {Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 4, 0), Vector3f(1, 1, 1e-6f)},
    };
    for (const auto& p : cases)
    {
        Vector3f center;
        float radius;
        GetCircumsphere(p[0], p[1], p[2], p[3], center, radius);
        ASSERT_TRUE(std::isfinite(center.x) && std::isfinite(center.y) && std::isfinite(center.z) && std::isfinite(radius));
        for (int i = 0; i < 4; ++i)
            EXPECT_LE(Magnitude(p[i] - center), radius * 1.00001f) << i;
    }
}

TEST(FrustumUtility, PyramidPoints)
{
    Vector3f points[5];
    // The base half width is the third argument divided by the fourth: 2 / 4 = 0.5 here, and 5 / 2
    // = 2.5 for the light below. Point 0 is the apex, and the base corners follow in ring order.
    GetPyramidPoints(Matrix4x4f::identity, points, 2.0f, 4.0f);
    const Vector3f expected[5] = {Vector3f(0, 0, 0), Vector3f(-0.5f, -0.5f, 2), Vector3f(0.5f, -0.5f, 2), Vector3f(0.5f, 0.5f, 2),
                                  Vector3f(-0.5f, 0.5f, 2)};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(points[i], expected[i]);

    Matrix4x4f light;
    light.SetPositionRotation(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f::yAxis, 1.0f));
    GetPyramidPoints(light, points, 5.0f, 2.0f);
    EXPECT_EQ(points[0], Vector3f(1, 2, 3));
    // Point 3 is the base corner at +x, +y, so it must equal that local point taken through the
    // light's matrix.
    EXPECT_TRUE(VectorNear(points[3], light.MultiplyPoint3(Vector3f(2.5f, 2.5f, 5)), 0.0f));
}
