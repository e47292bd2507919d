/*
 * Compares TriangleBarycentric with hand-computed weights for points at the corners, on an edge,
 * inside, outside and off the plane of a right triangle with legs of 4, then expects false for
 * triangles without area.
 */
#include <gtest/gtest.h>

#include "Runtime/Math/TriangleBarycentric.h"

namespace
{
struct Point
{
    float x, y, z;
};

TEST(TriangleBarycentric, CornersEdgesInsideOutsideAndDegenerate)
{
    const Point a{0, 0, 0}, b{4, 0, 0}, c{0, 4, 0};
    struct Case
    {
        Point p;
        bool ok;
        float u, v, w;
    };
    const Case cases[] = {
        {{0, 0, 0}, true, 1, 0, 0},        {{4, 0, 0}, true, 0, 1, 0},    {{0, 4, 0}, true, 0, 0, 1},
        {{2, 0, 0}, true, 0.5f, 0.5f, 0}, {{1, 1, 0}, true, 0.5f, 0.25f, 0.25f},
        {{1, 1, 9}, true, 0.5f, 0.25f, 0.25f}, // off the plane: its projection
        {{-4, 0, 0}, true, 2, -1, 0},          // outside: a negative coordinate
    };
    for (const Case& test : cases)
    {
        float u = -7, v = -7, w = -7;
        ASSERT_EQ(TriangleBarycentric(a, b, c, test.p, u, v, w), test.ok);
        EXPECT_FLOAT_EQ(u, test.u);
        EXPECT_FLOAT_EQ(v, test.v);
        EXPECT_FLOAT_EQ(w, test.w);
    }

    float u = -7, v = -7, w = -7;
    EXPECT_FALSE(TriangleBarycentric(a, b, Point{8, 0, 0}, Point{1, 0, 0}, u, v, w));
    EXPECT_FALSE(TriangleBarycentric(a, a, a, a, u, v, w));
    // The marker -7 was set before both refused calls, so finding it here shows that a refusal
    // leaves u unwritten.
    EXPECT_EQ(u, -7);
}
}
