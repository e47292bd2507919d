/*
 * Checks the box helpers mainly by reaching one result along two routes and comparing them. Random
 * boxes go through the direct matrix transform and the corner-based ones, then through the
 * rotation form and the matrix built from the same position and rotation. Boxes worked out by hand
 * pin the corner orders, a 45 degree turn and the behaviour of an empty box.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MathTestUtility.h"
#include "Runtime/Geometry/BoundsUtility.h"
#include "Runtime/Geometry/Intersection.h"

TEST(BoundsUtility, CornerOrders)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 2, 3));
    Vector3f bit[8];
    GetAABBCorners(box, bit);
    // Here the index bits choose the signs: bit 0 is x, bit 1 is y, bit 2 is z. Index 5 is binary
    // 101, so it must be (1, -2, 3).
    const Vector3f expectedBit[8] = {Vector3f(-1, -2, -3), Vector3f(1, -2, -3), Vector3f(-1, 2, -3), Vector3f(1, 2, -3),
                                     Vector3f(-1, -2, 3),  Vector3f(1, -2, 3),  Vector3f(-1, 2, 3),  Vector3f(1, 2, 3)};
    Vector3f ring[8];
    GetAABBMinMaxCorners(AABBMinMax(box.GetMin(), box.GetMax()), ring);
    // This order walks around each z face instead, so entries 2 and 3, and likewise 6 and 7, trade
    // places with the bit order.
    const Vector3f expectedRing[8] = {Vector3f(-1, -2, -3), Vector3f(1, -2, -3), Vector3f(1, 2, -3), Vector3f(-1, 2, -3),
                                      Vector3f(-1, -2, 3),  Vector3f(1, -2, 3),  Vector3f(1, 2, 3),  Vector3f(-1, 2, 3)};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(bit[i], expectedBit[i]) << i;
        EXPECT_EQ(ring[i], expectedRing[i]) << i;
    }
}

TEST(BoundsUtility, TransformAABBAgreesWithTheCornerForms)
{
    TestRandom random(21);
    for (int i = 0; i < 100; ++i)
    {
        Matrix4x4f m;
        // The scale range covers negative factors, so mirrored boxes are tested too; their extents
        // must still come out positive.
        m.SetPositionRotationScale(random.InCube(10), random.Rotation(),
                                   Vector3f(random.Range(-3, 3), random.Range(-3, 3), random.Range(-3, 3)));
        // Shear as well: any affine matrix.
        m.Get(0, 1) += random.Range(-1, 1);
        const AABB box(random.InCube(5), Vector3f(random.Range(0, 3), random.Range(0, 3), random.Range(0, 3)));

        AABB fast, corners;
        TransformAABB(box, m, fast);
        TransformAABBByCorners(box, m, corners);
        EXPECT_TRUE(VectorNear(fast.center, corners.center, 1e-4f)) << i;
        EXPECT_TRUE(VectorNear(fast.extent, corners.extent, 1e-4f)) << i;

        AABBMinMax minMax;
        TransformAABBMinMaxByCorners(AABBMinMax(box.GetMin(), box.GetMax()), m, minMax);
        EXPECT_TRUE(VectorNear(minMax.min, corners.GetMin(), 1e-4f)) << i;
        EXPECT_TRUE(VectorNear(minMax.max, corners.GetMax(), 1e-4f)) << i;
    }

    Matrix4x4f turn;
    turn.SetPositionRotation(Vector3f(0, 0, 0), AxisAngleToQuaternion(Vector3f::yAxis, 3.14159265f / 4));
    AABB rotated;
    TransformAABB(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), turn, rotated);
    // At 45 degrees the x and z half sizes each become cos + sin = 1.41421, while y lies along the
    // axis and stays 1.
    EXPECT_TRUE(VectorNear(rotated.extent, Vector3f(std::sqrt(2.0f), 1, std::sqrt(2.0f)), 1e-6f));
}

TEST(BoundsUtility, RotationFormsMatchTheMatrixFormAndInvertEachOther)
{
    TestRandom random(4);
    for (int i = 0; i < 50; ++i)
    {
        const Vector3f position = random.InCube(20);
        const Quaternionf rotation = random.Rotation();
        const AABB box(random.InCube(5), Vector3f(random.Range(0, 3), random.Range(0, 3), random.Range(0, 3)));

        AABB byRotation, byMatrix;
        TransformAABBByRotation(box, position, rotation, byRotation);
        Matrix4x4f m;
        m.SetPositionRotation(position, rotation);
        TransformAABB(box, m, byMatrix);
        // Exact equality, not a tolerance: both forms have to arrive at the same bits.
        EXPECT_EQ(byRotation, byMatrix) << i;

        AABB back;
        InverseTransformAABBByRotation(byRotation, position, rotation, back);
        // Only the centre survives the round trip. Each turn refits an axis-aligned box, so the
        // extent may grow.
        EXPECT_TRUE(VectorNear(back.center, box.center, 1e-4f)) << i;
        // A rotated box's box is never smaller than the original.
        for (int a = 0; a < 3; ++a)
            EXPECT_GE(back.extent[a], box.extent[a] - 1e-5f);
    }
}

TEST(BoundsUtility, ZeroBoxConstant)
{
    EXPECT_EQ(AABBZero.center, Vector3f(0, 0, 0));
    EXPECT_EQ(AABBZero.extent, Vector3f(0, 0, 0));
    AABBMinMax empty = AABBMinMax::Empty();
    EXPECT_TRUE(empty.IsEmpty());
    empty.Encapsulate(Vector3f(1, 2, 3));
    EXPECT_FALSE(empty.IsEmpty());
    // One point makes a box of zero size, which still counts as not empty.
    EXPECT_EQ(empty.min, empty.max);
}
