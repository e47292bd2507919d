/*
 * Checks quaternion conversions and interpolation against independent forms: products of
 * axis-angle matrices, round trips, and angles worked out by hand. Since q and −q are the same
 * rotation, most comparisons go through SameRotation or through matrices, and exact equality is
 * kept for cases where the sign and bits are settled. Degenerate input, such as gimbal lock,
 * opposite vectors and zero lengths, has its own cases.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MathTestUtility.h"
#include "Runtime/Math/MathConstants.h"

namespace
{
Matrix3x3f AxisAngle(const Vector3f& axis, float angle)
{
    Matrix3x3f m;
    m.SetAxisAngle(axis, angle);
    return m;
}

Matrix3x3f ToMatrix(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    return m;
}

// The dot product of unit quaternions is the cosine of half the angle between the rotations, hence
// the doubling. The absolute value treats q and −q alike, and the cap at 1 keeps a rounded-up dot
// product from making acos return NaN.
float AngleBetween(const Quaternionf& a, const Quaternionf& b)
{
    return 2.0f * std::acos(std::fmin(1.0f, std::fabs(Dot(a, b))));
}
}

TEST(Quaternion, EulerAppliesZThenXThenY)
{
    const Vector3f angles[] = {
        Vector3f(0.3f, 0, 0), Vector3f(0, 1.2f, 0), Vector3f(0, 0, -0.7f), Vector3f(0.4f, -1.1f, 2.5f),
        Vector3f(kHalfPI, 0.3f, 0.2f), Vector3f(-2.0f, 3.0f, -1.0f),
    };
    for (const Vector3f& a : angles)
    {
        // The rightmost factor acts on a vector first, so this product turns about z, then x, then
        // y.
        const Matrix3x3f expected = AxisAngle(Vector3f::yAxis, a.y) * AxisAngle(Vector3f::xAxis, a.x) * AxisAngle(Vector3f::zAxis, a.z);
        EXPECT_TRUE(Matrix3Near(ToMatrix(EulerToQuaternion(a)), expected, 2e-6f)) << a.x << " " << a.y << " " << a.z;
    }

    // About z alone the other factors are exactly the identity.
    const float theta = 0.9f;
    EXPECT_EQ(EulerToQuaternion(Vector3f(0, 0, theta)), Quaternionf(0, 0, std::sin(theta * 0.5f), std::cos(theta * 0.5f)));
    // Half of the 0.5 and −1.2 passed below, since a quaternion holds the sine and cosine of the
    // half angle.
    const Quaternionf qx(std::sin(0.25f), 0, 0, std::cos(0.25f));
    const Quaternionf qy(0, std::sin(-0.6f), 0, std::cos(-0.6f));
    EXPECT_EQ(EulerToQuaternion(Vector3f(0.5f, -1.2f, 0)), qy * qx);
}

TEST(Quaternion, EulerRoundTripsThroughQuaternionsIncludingGimbalLock)
{
    const Vector3f angles[] = {
        Vector3f(0, 0, 0),
        Vector3f(0.1f, 0.2f, 0.3f),
        Vector3f(1.0f, 2.0f, 3.0f),
        Vector3f(-0.5f, 4.0f, 6.0f),
        Vector3f(1.5f, -1.0f, 0.5f),
        Vector3f(kHalfPI, 0.7f, 0.0f),       // gimbal lock, looking down
        Vector3f(kHalfPI, 0.7f, 1.3f),       // gimbal lock with z folded into y
        Vector3f(-kHalfPI, 2.0f, -0.4f),     // gimbal lock, looking up
        Vector3f(kThreeHalvesPI, 1.0f, 0.0f),
        Vector3f(3.0f, 3.0f, 3.0f),
    };
    for (const Vector3f& a : angles)
    {
        const Quaternionf q = EulerToQuaternion(a);
        // Only the rotation is compared, not the angles. At the poles y and z turn about the same
        // axis and cannot be told apart, and an x such as 3.0 comes back as a different triple for
        // the same rotation.
        const Vector3f back = QuaternionToEuler(q);
        for (int i = 0; i < 3; ++i)
        {
            // The accepted range sits 1e-4 below [0, 2π]: a tiny negative angle from rounding may
            // stay as it is, but one just short of a full turn may not.
            EXPECT_GE(back[i], -1e-4f);
            EXPECT_LE(back[i], kTwoPI - 1e-4f);
        }
        EXPECT_TRUE(SameRotation(EulerToQuaternion(back), q, 1e-5f)) << a.x << " " << a.y << " " << a.z;
    }

    // Away from the poles the angles themselves come back, wrapped into one turn.
    const Vector3f regular(0.4f, 5.0f, -1.0f);
    EXPECT_TRUE(VectorNear(QuaternionToEuler(EulerToQuaternion(regular)), Vector3f(0.4f, 5.0f, kTwoPI - 1.0f), 1e-5f));
}

TEST(Quaternion, MatrixToQuaternionTakesEveryBranch)
{
    // Half turns have trace −1, so the largest diagonal element picks the branch.
    EXPECT_EQ(MatrixToQuaternion(Matrix3x3f(1, 0, 0, 0, -1, 0, 0, 0, -1)), Quaternionf(1, 0, 0, 0));
    // The diagonal is (−1, 1, −1), so the y element is largest and the half turn about y results.
    // The identity below has trace 3 and needs no such choice.
    EXPECT_EQ(MatrixToQuaternion(Matrix3x3f(-1, 0, 0, 0, 1, 0, 0, 0, -1)), Quaternionf(0, 1, 0, 0));
    EXPECT_EQ(MatrixToQuaternion(Matrix3x3f(-1, 0, 0, 0, -1, 0, 0, 0, 1)), Quaternionf(0, 0, 1, 0));
    EXPECT_EQ(MatrixToQuaternion(Matrix3x3f::identity), Quaternionf::identity);

    TestRandom random(3);
    for (int i = 0; i < 200; ++i)
    {
        const Quaternionf q = random.Rotation();
        // A matrix cannot tell q from −q, so the result may come back with either sign.
        EXPECT_TRUE(SameRotation(MatrixToQuaternion(ToMatrix(q)), q, 2e-6f)) << i;
        Matrix4x4f m4;
        QuaternionToMatrix4x4(q, m4);
        EXPECT_TRUE(SameRotation(Matrix4x4ToQuaternion(m4), q, 2e-6f)) << i;
    }

    // A scaled rotation is normalised back to the rotation.
    Matrix3x3f scaled = ToMatrix(Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)));
    // Columns of length 3 triple the trace, yet the quaternion must still have unit length.
    scaled.ScaleColumns(Vector3f(3, 3, 3));
    EXPECT_NEAR(Magnitude(MatrixToQuaternion(scaled)), 1.0f, 1e-6f);
}

TEST(Quaternion, ZeroQuaternionGivesTheIdentityMatrix)
{
    // Zero tolerance is fair here: in the usual form each diagonal entry is 1 minus products of
    // components, and those products are all exactly zero.
    EXPECT_TRUE(Matrix3Near(ToMatrix(Quaternionf(0, 0, 0, 0)), Matrix3x3f::identity, 0.0f));
}

TEST(Quaternion, SlerpTakesTheShorterArc)
{
    const Quaternionf qs[] = {Quaternionf::identity, Quaternionf(0.5f, 0.5f, 0.5f, 0.5f), Normalize(Quaternionf(0.3f, -0.2f, 0.8f, 0.1f))};
    const float ts[] = {0.0f, 0.3f, 0.5f, 1.0f, 1.7f};
    for (const Quaternionf& q : qs)
    {
        // From q to −q there is no rotation to cover, so every t must give q, even 1.7, which lies
        // beyond the end.
        for (float t : ts)
            EXPECT_TRUE(SameRotation(QuaternionSlerp(q, -q, t), q, 1e-6f)) << t;
    }
    // Exact comparison also fixes the sign: the result stays on the side of the first argument.
    EXPECT_EQ(QuaternionSlerp(Quaternionf(0.5f, 0.5f, 0.5f, 0.5f), Quaternionf(-0.5f, -0.5f, -0.5f, -0.5f), 0.4f),
              Quaternionf(0.5f, 0.5f, 0.5f, 0.5f));

    // From b and −b alike the path ends at the same rotation.
    const Quaternionf a = Quaternionf::identity;
    // The negative w makes the dot product with the identity −0.6, so the shorter arc leads
    // towards −b.
    const Quaternionf b = Normalize(Quaternionf(0, 0.8f, 0, -0.6f));
    EXPECT_TRUE(SameRotation(QuaternionSlerp(a, b, 1.0f), b, 1e-6f));
    // The rotations are about 106° apart. Halfway along the shorter arc is 53°, whereas the longer
    // way round would stand at about 127° and fail.
    EXPECT_LT(AngleBetween(QuaternionSlerp(a, b, 0.5f), a), AngleBetween(a, b));
}

TEST(Quaternion, SlerpSwitchesToNormalisedLerpAtCosine095)
{
    const Quaternionf a = Quaternionf::identity;
    const float t = 0.25f;
    const struct
    {
        float cosine;
        bool spherical;
    } cases[] = {{0.949f, true}, {0.5f, true}, {0.951f, false}, {0.999f, false}};
    // The cosines 0.949 and 0.951 bracket the switch closely, so moving the threshold past either
    // one fails a case.
    for (const auto& c : cases)
    {
        const float halfAngle = std::acos(c.cosine);
        // The dot product with the identity is simply w, so each case's cosine is exactly what the
        // switch sees.
        const Quaternionf b(0, 0, std::sin(halfAngle), c.cosine);
        const Quaternionf r = QuaternionSlerp(a, b, t);
        EXPECT_NEAR(Magnitude(r), 1.0f, 1e-6f);
        // Spherical steps are uniform in angle; the linear form lags a little at t = 0.25.
        const float uniform = t * halfAngle;
        // Blending gives z = t·sin and w = (1 − t) + t·cos. Normalising scales both alike, so
        // their ratio already gives the half angle. At cosine 0.951 this is about 0.0781 against
        // 0.0786 for uniform steps, far apart beside the 2e-6 tolerance.
        const float linear = std::atan2(t * std::sin(halfAngle), (1 - t) + t * c.cosine);
        const float actual = std::atan2(r.z, r.w);
        EXPECT_NEAR(actual, c.spherical ? uniform : linear, 2e-6f) << c.cosine;
    }

    // t is not clamped.
    const Quaternionf b = AxisAngleToQuaternion(Vector3f::yAxis, 1.0f);
    EXPECT_TRUE(SameRotation(QuaternionSlerp(a, b, 2.0f), AxisAngleToQuaternion(Vector3f::yAxis, 2.0f), 1e-5f));
}

TEST(Quaternion, FromToRotationTurnsFromOntoTo)
{
    const struct
    {
        Vector3f from, to;
    } cases[] = {
        {Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
        {Vector3f(2, 0, 0), Vector3f(0, 0, -5)},
        {Vector3f(1, 2, 3), Vector3f(-3, 1, 0.5f)},
        {Vector3f(1, 0, 0), Vector3f(-1, 0, 0)},
        {Vector3f(0, 1, 0), Vector3f(0, -1, 0)},
        {Vector3f(0.3f, -0.4f, 0.5f), Vector3f(-0.3f, 0.4f, -0.5f)},
        {Vector3f(1, 1, 0), Vector3f(1, 1.00001f, 0)},
    };
    for (const auto& c : cases)
    {
        // The list includes unequal lengths, nearly equal directions and exact opposites.
        // Opposites have a zero cross product and so need an axis from elsewhere.
        const Quaternionf q = FromToRotation(c.from, c.to);
        EXPECT_NEAR(Magnitude(q), 1.0f, 1e-6f);
        // A rotation keeps lengths, so only the directions can be compared.
        EXPECT_TRUE(VectorNear(RotateVectorByQuat(q, Normalize(c.from)), Normalize(c.to), 2e-5f))
            << c.from.x << " " << c.from.y << " " << c.from.z;
    }

    // x onto −x is the half turn about y.
    EXPECT_TRUE(Matrix3Near(ToMatrix(FromToRotation(Vector3f::xAxis, -Vector3f::xAxis)), Matrix3x3f(-1, 0, 0, 0, 1, 0, 0, 0, -1), 0.0f));
    EXPECT_EQ(FromToRotation(Vector3f::zero, Vector3f::xAxis), Quaternionf::identity);
    // A length of 9e-6 is treated like zero: there is no direction to turn onto.
    EXPECT_EQ(FromToRotation(Vector3f::xAxis, Vector3f(0, 9e-6f, 0)), Quaternionf::identity);
}

TEST(Quaternion, LookRotationPointsZAlongForward)
{
    Quaternionf q;
    // Forward need not have unit length. It is at right angles to up here, so up must come through
    // unchanged as well.
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(1, 0, 1), Vector3f::yAxis, q));
    EXPECT_TRUE(VectorNear(RotateVectorByQuat(q, Vector3f::zAxis), Normalize(Vector3f(1, 0, 1)), 1e-6f));
    EXPECT_TRUE(VectorNear(RotateVectorByQuat(q, Vector3f::yAxis), Vector3f::yAxis, 1e-6f));

    // Recognisable values that are not even a unit quaternion, so any write by a failed call
    // shows.
    const Quaternionf untouched(0.1f, 0.2f, 0.3f, 0.4f);
    q = untouched;
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f::zero, Vector3f::yAxis, q));
    EXPECT_EQ(q, untouched);
    // Forward parallel to up leaves the sideways axis undefined, so the call has to fail.
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 3, 0), Vector3f::yAxis, q));
    EXPECT_EQ(q, untouched);
}
