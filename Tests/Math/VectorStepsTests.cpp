/*
 * Checks vector helpers at the inputs where simple formulas break down: zero length, parallel or
 * opposite directions, overshooting steps and squares too large for float. Results with one right
 * answer are compared exactly or nearly so. Where several directions would do, most checks look at
 * length, dot product or angle instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MathTestUtility.h"
#include "Runtime/Math/VectorSteps.h"

namespace
{
// Rounding can leave the dot product of two unit vectors slightly above 1, and acos would then
// return NaN. The clamp to -1..1 prevents that.
float Angle(const Vector3f& a, const Vector3f& b)
{
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, Dot(Normalize(a), Normalize(b)))));
}
}

TEST(VectorSteps, OrthoNormalizeGivesAnOrthonormalPair)
{
    // A zero normal falls back to the x axis. The tangent has no fixed expected value, because
    // with a parallel or zero tangent many perpendiculars are equally right.
    const struct
    {
        Vector3f normal, tangent;
        Vector3f expectedNormal;
    } cases[] = {
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0)},
        {Vector3f(0, 3, 0), Vector3f(2, 5, 0), Vector3f(0, 1, 0)},
        {Vector3f(1, 1, 1), Vector3f(2, 2, 2), Normalize(Vector3f(1, 1, 1))}, // parallel tangent
        {Vector3f(0, 0, -4), Vector3f(0, 0, 1), Vector3f(0, 0, -1)},
        {Vector3f(1, 2, 3), Vector3f(0, 0, 0), Normalize(Vector3f(1, 2, 3))},
    };
    for (const auto& c : cases)
    {
        // OrthoNormalize changes both arguments in place, so it gets copies and the table stays
        // const.
        Vector3f n = c.normal, t = c.tangent;
        OrthoNormalize(n, t);
        EXPECT_TRUE(VectorNear(n, c.expectedNormal, 1e-6f));
        EXPECT_NEAR(Magnitude(t), 1.0f, 1e-6f);
        EXPECT_NEAR(Dot(n, t), 0.0f, 1e-6f);
    }
}

TEST(VectorSteps, OrthoNormalVectorIsPerpendicularOnBothBranches)
{
    const Vector3f normals[] = {Vector3f(0, 0, 1), Vector3f(0, 0, -1), Normalize(Vector3f(0.1f, 0.2f, 0.9f)),
                                Vector3f(1, 0, 0), Normalize(Vector3f(0.5f, -0.5f, 0.7f))};
    for (const Vector3f& n : normals)
    {
        const Vector3f p = OrthoNormalVector(n);
        EXPECT_NEAR(Magnitude(p), 1.0f, 1e-6f);
        EXPECT_NEAR(Dot(n, p), 0.0f, 1e-6f);
    }
    // Perpendicular leaves the direction open; these two lines pin down which one is chosen.
    EXPECT_EQ(OrthoNormalVector(Vector3f(0, 0, 1)), Vector3f(0, -1, 0));
    EXPECT_EQ(OrthoNormalVector(Vector3f(1, 0, 0)), Vector3f(0, 1, 0));
}

TEST(VectorSteps, MoveTowardsStopsAtTheTarget)
{
    const Vector3f target(3.1f, -7.3f, 0.7f);
    EXPECT_EQ(MoveTowards(Vector3f(1, 2, 3), target, 100.0f), target);
    // Nothing is left to travel here, so dividing by the distance would produce NaN.
    EXPECT_EQ(MoveTowards(target, target, 0.0f), target);
    EXPECT_TRUE(VectorNear(MoveTowards(Vector3f(0, 0, 0), Vector3f(10, 0, 0), 2.5f), Vector3f(2.5f, 0, 0), 0.0f));
    // The way to go is (0,4,3), of length 5. A step of 2.5 covers half of it: (1, 1+2, 1+1.5).
    EXPECT_TRUE(VectorNear(MoveTowards(Vector3f(1, 1, 1), Vector3f(1, 5, 4), 2.5f), Vector3f(1, 3, 2.5f), 1e-6f));
    // A negative step moves away.
    EXPECT_TRUE(VectorNear(MoveTowards(Vector3f(0, 0, 0), Vector3f(0, 0, 2), -1.0f), Vector3f(0, 0, -1), 0.0f));
}

TEST(VectorSteps, RotateTowardsLimitsAngleAndLength)
{
    // Angle and length are limited separately. In the first row the angle turns 0.5 of the 1.5708
    // between the vectors, while the length goes from 2 towards 5 by 1 and reaches 3. The third
    // row shrinks from 4 towards 1 by 0.5, giving 3.5.
    const struct
    {
        Vector3f from, to;
        float maxAngle, maxLength;
        float expectedAngleTurned, expectedLength;
    } cases[] = {
        {Vector3f(2, 0, 0), Vector3f(0, 5, 0), 0.5f, 1.0f, 0.5f, 3.0f},
        {Vector3f(2, 0, 0), Vector3f(0, 5, 0), 10.0f, 10.0f, 1.5707964f, 5.0f},
        {Vector3f(4, 0, 0), Vector3f(0, 0, 1), 0.2f, 0.5f, 0.2f, 3.5f},
        {Vector3f(1, 1, 0), Vector3f(-1, -1, 0), 0.3f, 0.0f, 0.3f, 1.4142135f}, // opposite
    };
    for (const auto& c : cases)
    {
        const Vector3f r = RotateTowards(c.from, c.to, c.maxAngle, c.maxLength);
        EXPECT_NEAR(Angle(c.from, r), c.expectedAngleTurned, 1e-5f);
        EXPECT_NEAR(Magnitude(r), c.expectedLength, 1e-5f);
    }

    // Opposite vectors turn about an axis perpendicular to the first.
    const Vector3f turned = RotateTowards(Vector3f(0, 0, 3), Vector3f(0, 0, -3), 0.4f, 0.0f);
    // The axis itself is left open, so only z, 3·cos(0.4) or about 2.763, and the length are
    // checked.
    EXPECT_NEAR(turned.z, 3.0f * std::cos(0.4f), 1e-5f);
    EXPECT_NEAR(Magnitude(turned), 3.0f, 1e-5f);

    // Short or parallel vectors just move.
    EXPECT_EQ(RotateTowards(Vector3f(0, 0, 0), Vector3f(0, 4, 0), 1.0f, 1.0f), Vector3f(0, 1, 0));
    EXPECT_EQ(RotateTowards(Vector3f(1, 0, 0), Vector3f(3, 0, 0), 1.0f, 1.0f), Vector3f(2, 0, 0));
}

TEST(VectorSteps, NormalizeRobustStaysExactAtExtremeMagnitudes)
{
    // A vector that counts as zero yields the y axis and an inverse length of 0. Otherwise the
    // inverse is 1 / length: (0, 0.003, 0.004) has length 0.005, hence 200.
    const struct
    {
        Vector3f v;
        Vector3f expected;
        float expectedInverseLength;
    } cases[] = {
        {Vector3f(0.000005f, 0, 0), Vector3f(0, 1, 0), 0.0f},
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.0f},
        {Vector3f(3e20f, -4e20f, 0), Vector3f(0.6f, -0.8f, 0), 1.0f / 5e20f}, // squares overflow float
        {Vector3f(0, 3e-3f, 4e-3f), Vector3f(0, 0.6f, 0.8f), 200.0f},
        {Vector3f(0, 0, -7), Vector3f(0, 0, -1), 1.0f / 7.0f},
        {Vector3f(2, 0.000009f, 0), Vector3f(1, 0, 0), 0.5f}, // tiny parts count as 0
    };
    for (const auto& c : cases)
    {
        // No row expects -1, so an output that was never written shows up.
        float inverseLength = -1.0f;
        const Vector3f n = NormalizeRobust(c.v, inverseLength);
        EXPECT_TRUE(VectorNear(n, c.expected, 1e-7f)) << c.v.x << " " << c.v.y << " " << c.v.z;
        // The tolerance scales with the expected value, so a row that expects 0 accepts nothing
        // but 0.
        EXPECT_NEAR(inverseLength, c.expectedInverseLength, c.expectedInverseLength * 1e-6f);
    }

    // Ties go to x: (1, 1, 0) keeps s = 1/√2 in x and in y.
    float inverseLength;
    const Vector3f tie = NormalizeRobust(Vector3f(-1, 1, 0), inverseLength);
    const float s = static_cast<float>(1.0 / std::sqrt(2.0));
    EXPECT_EQ(tie, Vector3f(-s, s, 0));
    EXPECT_EQ(inverseLength, s);
}
