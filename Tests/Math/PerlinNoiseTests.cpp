#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Geometry/FrustumUtility.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/PerlinNoise.h"

TEST(PerlinNoise, MirroredPeriodicAndZeroOnTheLattice)
{
    // Binary fractions, so that adding 256 keeps the fractional part exact.
    const float points[][2] = {{0.375f, 0.625f}, {5.5f, 1.25f}, {17.75f, 200.125f}, {0.0625f, 3.9375f}};
    for (const auto& p : points)
    {
        const float n = PerlinNoise2D(p[0], p[1]);
        EXPECT_EQ(PerlinNoise2D(-p[0], p[1]), n);
        EXPECT_EQ(PerlinNoise2D(-p[0], -p[1]), n);
        EXPECT_EQ(PerlinNoise2D(p[0] + 256.0f, p[1]), n);
        EXPECT_LT(std::fabs(n), 1.0f);
    }
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(PerlinNoise2D(static_cast<float>(x), 3.0f), 0.0f);
    // Values vary between lattice points rather than staying flat.
    EXPECT_NE(PerlinNoise2D(0.5f, 0.5f), PerlinNoise2D(1.5f, 0.5f));
    // A coordinate without a fraction to fade: NaN, and infinity as well (infinity minus its integer
    // part is NaN).
    for (const float bad : {std::nanf(""), INFINITY, -INFINITY})
    {
        EXPECT_TRUE(std::isnan(PerlinNoise2D(bad, 1.0f))) << bad;
        EXPECT_TRUE(std::isnan(PerlinNoise2D(0.5f, bad))) << bad;
    }
}

TEST(FrustumUtility, ProjectionPlanesFaceInwards)
{
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    Plane planes[6];
    ExtractProjectionPlanes(projection, planes);
    // A point on the axis between near and far is in front of all six; one behind the camera is not.
    const Vector3f inside(0, 0, -10), behind(0, 0, 5);
    for (const Plane& plane : planes)
    {
        EXPECT_NEAR(Magnitude(plane.normal), 1.0f, 1e-5f);
        EXPECT_GT(plane.GetDistanceToPoint(inside), 0.0f);
    }
    EXPECT_LT(planes[4].GetDistanceToPoint(behind), 0.0f);
    EXPECT_NEAR(planes[4].GetDistanceToPoint(Vector3f(0, 0, -1)), 0.0f, 1e-5f); // near plane at z = −1
    EXPECT_NEAR(planes[5].GetDistanceToPoint(Vector3f(0, 0, -100)), 0.0f, 1e-3f);
}
