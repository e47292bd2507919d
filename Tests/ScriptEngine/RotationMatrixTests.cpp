/*
 * Checks the arithmetic of the script-side quaternion and 4x4 matrix against values that can be
 * worked out by hand. Results expected to be exact are mostly compared through EqualsObject on a
 * boxed value, others within a tolerance. Several tests pin down the edges: NaN components, zero
 * vectors, singular matrices and indexes out of range. The one message expected in the log reaches
 * its test through a listener that writes to file-level globals, so that test resets the count and
 * removes the listener itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/Core/Log.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Quaternion.h"

using namespace QuarnEngine;
using scripting::Box;

namespace
{
// Compares axis by axis, so a failure names the component. A tolerance of 0 demands equal values.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Each element holds its own flat index, so a value read back tells where it was stored: row r of
// column c holds r + 4c.
Matrix4x4 Sequential()
{
    Matrix4x4 m;
    for (int32_t i = 0; i < 16; ++i)
        m.set_Item(i, static_cast<float>(i));
    return m;
}

// The listener is a plain function without captures, so it leaves its results here. The count only
// grows; a test has to zero it first.
std::string g_LastLog;
int g_LogCount = 0;
void RecordLog(const std::string& message, const std::string&, int)
{
    g_LastLog = message;
    ++g_LogCount;
}
} // namespace

TEST(Quaternion, EqualityComparesTheDotProduct)
{
    // Components whose squared length rounds to 1, so that the angle formula sees |dot| = 1.
    const Quaternion q(0, 0.6f, 0, 0.8f);
    const Quaternion negated(-q.x, -q.y, -q.z, -q.w);
    EXPECT_FALSE(q == negated); // dot −1, the same rotation all the same
    EXPECT_EQ(Quaternion::Angle(q, negated), 0.0f);

    struct Case
    {
        float degreesApart;
        bool equal;
    };
    // The dot product with the identity is the cosine of half the angle. At 0.1 degrees it falls
    // short of 1 by about 3.8e-7 and still counts as equal; at 0.2 degrees it falls short by about
    // 1.5e-6 and no longer does.
    const Case cases[] = {{0.0f, true}, {0.1f, true}, {0.2f, false}};
    for (const Case& c : cases)
    {
        const Quaternion other = Quaternion::AngleAxis(c.degreesApart, Vector3(1, 0, 0));
        EXPECT_EQ(Quaternion::get_identity() == other, c.equal) << c.degreesApart;
        EXPECT_EQ(Quaternion::get_identity() != other, !c.equal) << c.degreesApart;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Quaternion broken(nan, 0, 0, 1);
    // With NaN both operators answer false, so != is not the negation of == here. EqualsObject
    // does find the same NaN value equal to itself.
    EXPECT_FALSE(broken == broken);
    EXPECT_FALSE(broken != broken);
    EXPECT_TRUE(broken.EqualsObject(Box(broken)));
}

TEST(Quaternion, EulerRoundTripAndOrder)
{
    // Angles read back are not the ones put in: -90 returns as 270.
    ExpectNear(Quaternion::Euler(0, -90, 0).get_eulerAngles(), Vector3(0, 270, 0), 1e-3f);
    ExpectNear(Quaternion::Euler(30, 45, 60).get_eulerAngles(), Vector3(30, 45, 60), 1e-3f);
    EXPECT_TRUE(Quaternion::Euler(0, 90, 0) == Quaternion::AngleAxis(90, Vector3(0, 1, 0)));
    // Z first, then x: the product Rx × Rz, not Rz × Rx.
    const Quaternion combined = Quaternion::Euler(30, 0, 45);
    EXPECT_TRUE(combined == Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 45));
    EXPECT_FALSE(combined == Quaternion::Euler(0, 0, 45) * Quaternion::Euler(30, 0, 0));

    Quaternion q;
    q.set_eulerAngles(Vector3(0, 90, 0));
    ExpectNear(q * Vector3(0, 0, 1), Vector3(1, 0, 0), 1e-5f);
}

TEST(Quaternion, NativeConstructionsAndInterpolation)
{
    // A zero axis gives the identity whatever the angle.
    EXPECT_TRUE(Quaternion::AngleAxis(123, Vector3(0, 0, 0)).EqualsObject(Box(Quaternion::get_identity())));
    // The conjugate, not the reciprocal.
    EXPECT_TRUE(Quaternion::Inverse(Quaternion(0, 0, 0, 2)).EqualsObject(Box(Quaternion(-0.0f, -0.0f, -0.0f, 2))));
    // The squared length is 30, so a true reciprocal would also divide by 30. The result is the
    // inverse rotation only for unit quaternions.
    EXPECT_TRUE(Quaternion::Inverse(Quaternion(1, 2, 3, 4)).EqualsObject(Box(Quaternion(-1, -2, -3, 4))));

    // Lerp toward −b when the two are on opposite sides: q and −q give q, not zero.
    const Quaternion q = Quaternion::AngleAxis(40, Vector3(0, 0, 1));
    const Quaternion halfway = Quaternion::Lerp(q, Quaternion(-q.x, -q.y, -q.z, -q.w), 0.5f);
    EXPECT_NEAR(halfway.z, q.z, 1e-6f);
    EXPECT_NEAR(halfway.w, q.w, 1e-6f);

    // Slerp clamps t, the unclamped form extrapolates.
    const Quaternion to = Quaternion::AngleAxis(90, Vector3(0, 1, 0));
    // t = 2 is cut to 1 and lands on the target; unclamped, 1.5 × 90 gives 135 degrees.
    EXPECT_TRUE(Quaternion::Slerp(Quaternion::get_identity(), to, 2.0f) == to);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::get_identity(), Quaternion::UnclampedSlerp(Quaternion::get_identity(), to, 1.5f)), 135.0f,
                1e-2f);

    // The target has length 2: only its direction counts.
    ExpectNear(Quaternion::FromToRotation(Vector3(1, 0, 0), Vector3(0, 2, 0)) * Vector3(1, 0, 0), Vector3(0, 1, 0), 1e-5f);
    ExpectNear(Quaternion::LookRotation(Vector3(1, 0, 0)) * Vector3(0, 0, 1), Vector3(1, 0, 0), 1e-5f);
    // Forward parallel to up: the shortest turn from +z to forward.
    ExpectNear(Quaternion::LookRotation(Vector3(0, 3, 0), Vector3(0, 1, 0)) * Vector3(0, 0, 1), Vector3(0, 1, 0), 1e-5f);
}

TEST(Quaternion, LookRotationWithZeroForwardLogsAndGivesIdentity)
{
    // Zeroed before the listener goes in, so the count covers the single call between the two
    // SetLogListener lines.
    g_LogCount = 0;
    SetLogListener(&RecordLog, true);
    const Quaternion q = Quaternion::LookRotation(Vector3(0, 0, 0));
    SetLogListener(nullptr);
    EXPECT_TRUE(q.EqualsObject(Box(Quaternion::get_identity())));
    EXPECT_EQ(g_LogCount, 1);
    EXPECT_EQ(g_LastLog, "Look rotation viewing vector is zero");
}

TEST(Quaternion, RotateTowardsStepsByDegrees)
{
    const Quaternion same(0, 0.6f, 0, 0.8f);
    // With no angle between the two, a fraction 5 / 0 of the way has no meaning; the input must
    // come back unchanged.
    EXPECT_TRUE(Quaternion::RotateTowards(same, same, 5).EqualsObject(Box(same)));
    const Quaternion to = Quaternion::AngleAxis(90, Vector3(0, 1, 0));
    // A step of 180 over a gap of 90 stops exactly at the target instead of passing it.
    EXPECT_TRUE(Quaternion::RotateTowards(Quaternion::get_identity(), to, 180).EqualsObject(Box(to)));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::get_identity(), Quaternion::RotateTowards(Quaternion::get_identity(), to, 30)), 30.0f,
                1e-2f);
    // Away from the target with a negative step.
    EXPECT_NEAR(Quaternion::Angle(to, Quaternion::RotateTowards(Quaternion::get_identity(), to, -30)), 120.0f, 1e-2f);
}

TEST(Matrix4x4, IndexingIsColumnMajorAndChecksTheCombinedIndex)
{
    const Matrix4x4 m = Sequential();
    // 1 + 2 × 4 = 9.
    EXPECT_EQ(m.get_Item(1, 2), 9.0f);
    EXPECT_EQ(m.get_Item(4, 0), 4.0f); // row 0 of column 1
    EXPECT_EQ(m.e13, 13.0f);
    // 0 + 4 × 4 = 16 is past the last element, while row 4 above passed because its sum stayed
    // below 16.
    EXPECT_THROW(m.get_Item(0, 4), System::IndexOutOfRangeException);
    EXPECT_THROW(m.get_Item(-1), System::IndexOutOfRangeException);
    EXPECT_TRUE(m.GetColumn(1).EqualsObject(Box(Vector4(4, 5, 6, 7))));
    EXPECT_TRUE(m.GetRow(1).EqualsObject(Box(Vector4(1, 5, 9, 13))));
    // Row 4 means elements 4, 8, 12 and 16, and the last does not exist.
    EXPECT_THROW(m.GetRow(4), System::IndexOutOfRangeException);

    // SetRow with row 4 has written the elements whose index was still valid.
    Matrix4x4 partial;
    // The first three writes are not undone when the fourth, to element 16, throws.
    EXPECT_THROW(partial.SetRow(4, Vector4(1, 2, 3, 4)), System::IndexOutOfRangeException);
    EXPECT_EQ(partial.get_Item(4), 1.0f);
    EXPECT_EQ(partial.get_Item(8), 2.0f);
    EXPECT_EQ(partial.get_Item(12), 3.0f);
}

TEST(Matrix4x4, ProductsAndPointTransforms)
{
    const Matrix4x4 scale = Matrix4x4::Scale(Vector3(2, 3, 4));
    ExpectNear(scale.TransformPointAffine(Vector3(1, 1, 1)), Vector3(2, 3, 4), 0.0f);
    const Matrix4x4 trs = Matrix4x4::TRS(Vector3(10, 0, 0), Quaternion::AngleAxis(90, Vector3(0, 0, 1)), Vector3(2, 2, 2));
    // Scale, then rotation, then translation: (1, 0, 0) becomes (2, 0, 0), (0, 2, 0) and finally
    // (10, 2, 0). A direction skips the last step.
    ExpectNear(trs.TransformPointAffine(Vector3(1, 0, 0)), Vector3(10, 2, 0), 1e-5f);
    ExpectNear(trs.TransformDirection(Vector3(1, 0, 0)), Vector3(0, 2, 0), 1e-5f);
    ExpectNear((trs * trs.get_inverse()).TransformPointAffine(Vector3(3, 4, 5)), Vector3(3, 4, 5), 1e-4f);
    EXPECT_TRUE((trs * Matrix4x4::get_identity()).EqualsObject(Box(trs)));

    // The product sums over k of lhs(R, k) × rhs(k, C).
    const Matrix4x4 a = Sequential();
    const Matrix4x4 product = a * Matrix4x4::get_identity().get_transpose();
    EXPECT_TRUE(product.EqualsObject(Box(a)));
    // Row 1 is 1, 5, 9, 13 and column 2 is 8, 9, 10, 11, giving 8 + 45 + 90 + 143 = 286.
    EXPECT_EQ((a * a).get_Item(1, 2), 1 * 8 + 5 * 9 + 9 * 10 + 13 * 11.0f);
    // A vector with only w set picks out column 3.
    const Vector4 column = a * Vector4(0, 0, 0, 1);
    EXPECT_TRUE(column.EqualsObject(Box(Vector4(12, 13, 14, 15))));

    // A zero projective row: infinities or NaN, no check.
    Matrix4x4 flat = Matrix4x4::get_identity();
    flat.e33 = 0.0f;
    EXPECT_FALSE(std::isfinite(flat.TransformPointProjective(Vector3(1, 1, 1)).x));
    const Matrix4x4 perspective = Matrix4x4::Perspective(90, 1, 1, 100);
    // The view looks along -z: the near plane at distance 1 maps to depth -1, the far plane at 100
    // to +1.
    EXPECT_NEAR(perspective.TransformPointProjective(Vector3(0, 0, -1)).z, -1.0f, 1e-5f);
    EXPECT_NEAR(perspective.TransformPointProjective(Vector3(0, 0, -100)).z, 1.0f, 1e-4f);
    EXPECT_NEAR(Matrix4x4::Ortho(-2, 2, -1, 1, 0, 10).TransformPointAffine(Vector3(2, 1, 0)).x, 1.0f, 1e-6f);
}

TEST(Matrix4x4, InversionOfSingularMatricesGivesZero)
{
    Matrix4x4 singular = Matrix4x4::Scale(Vector3(1, 0, 1));
    EXPECT_TRUE(Matrix4x4::Inverse(singular).EqualsObject(Box(Matrix4x4::get_zero())));
    // Starts as the identity so that the overwrite shows: a failed Invert returns false and still
    // sets the destination to zero.
    Matrix4x4 dest = Matrix4x4::get_identity();
    EXPECT_FALSE(Matrix4x4::Invert(singular, dest));
    EXPECT_TRUE(dest.EqualsObject(Box(Matrix4x4::get_zero())));
    EXPECT_TRUE(Matrix4x4::Invert(Matrix4x4::Scale(Vector3(2, 4, 8)), dest));
    EXPECT_FLOAT_EQ(dest.e11, 0.25f);
    EXPECT_TRUE(Matrix4x4::get_identity().get_isIdentity());
    Matrix4x4 nearly = Matrix4x4::get_identity();
    nearly.e03 = 2e-5f;
    EXPECT_FALSE(nearly.get_isIdentity());
}

TEST(Matrix4x4, ToleranceEqualityAndHash)
{
    Matrix4x4 nearly = Matrix4x4::get_identity();
    // An element off by 1e-6 passes ==, but EqualsObject has no such tolerance.
    nearly.e12 = 1e-6f;
    EXPECT_TRUE(nearly == Matrix4x4::get_identity());
    EXPECT_FALSE(nearly.EqualsObject(Box(Matrix4x4::get_identity())));
    Matrix4x4 broken = Matrix4x4::get_identity();
    broken.e22 = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(broken == broken);
    // Unlike the quaternion's, this != is true when an element is NaN.
    EXPECT_TRUE(broken != broken);
    EXPECT_TRUE(broken.EqualsObject(Box(broken)));

    const Matrix4x4 m = Sequential();
    // The differing shifts make the hash depend on the order of the columns.
    EXPECT_EQ(m.GetHashCode(), m.GetColumn(0).GetHashCode() ^ (m.GetColumn(1).GetHashCode() << 2) ^
                                   (m.GetColumn(2).GetHashCode() >> 2) ^ (m.GetColumn(3).GetHashCode() >> 1));
    // Tabs separate the elements and every line ends in a newline, the last one too.
    EXPECT_EQ(Matrix4x4::get_identity().ToString(), "1\t0\t0\t0\n0\t1\t0\t0\n0\t0\t1\t0\n0\t0\t0\t1\n");
}
