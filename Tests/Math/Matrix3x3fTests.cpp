/*
 * Checks inversion, rotation builders and Euler extraction of the 3x3 matrix. Results are held
 * against an algebraic property, such as a matrix times its inverse, against the quaternion route
 * to the same rotation, or against exact values for special inputs. Failing inputs matter as much
 * as good ones, since the functions promise a definite output along with false.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MathTestUtility.h"
#include "Runtime/Math/MathConstants.h"

namespace
{
// Compares exactly, without a tolerance, because a failed inversion has to store true zeros.
bool AllZero(const Matrix3x3f& m)
{
    for (float e : m.m_Data)
        if (e != 0.0f)
            return false;
    return true;
}

Matrix3x3f RotationX(float angle)
{
    Matrix3x3f m;
    m.SetAxisAngle(Vector3f::xAxis, angle);
    return m;
}
}

TEST(Matrix3x3f, InvertAnswersLikeTheFourByFourElimination)
{
    // The constructor takes its values row by row. The first matrix has a zero in the top left
    // corner, so dividing by that element without reordering would fail.
    const Matrix3x3f regular[] = {
        Matrix3x3f(0, 2, 1, 1, 0, 3, 4, 1, 0),
        Matrix3x3f(2, 0, 0, 0, -3, 0, 0, 0, 0.5f),
        Matrix3x3f(1, 2, 3, 0, 1, 4, 5, 6, 0),
    };
    for (const Matrix3x3f& m : regular)
    {
        Matrix3x3f inverse = m;
        ASSERT_TRUE(inverse.Invert());
        EXPECT_TRUE(Matrix3Near(m * inverse, Matrix3x3f::identity, 1e-5f));

        Matrix3x3f normal = m;
        ASSERT_TRUE(normal.InvertTranspose());
        // Transpose changes inverse in place, so this has to come after the product check above.
        // The zero tolerance asks for identical elements.
        EXPECT_TRUE(Matrix3Near(normal, inverse.Transpose(), 0.0f));
    }

    const Matrix3x3f singular[] = {
        Matrix3x3f(1, 0, 2, 3, 0, 4, 5, 0, 6), // zero column
        Matrix3x3f(1, 2, 3, 2, 4, 6, 0, 1, 1), // dependent rows
    };
    for (const Matrix3x3f& m : singular)
    {
        // Starts as a copy of a non-zero matrix, so the zeros seen after the failure must have
        // been written by the call.
        Matrix3x3f inverse = m;
        EXPECT_FALSE(inverse.Invert());
        EXPECT_TRUE(AllZero(inverse));
        Matrix3x3f normal = m;
        EXPECT_FALSE(normal.InvertTranspose());
        EXPECT_TRUE(AllZero(normal));
    }
}

TEST(Matrix3x3f, AxisAngleMatchesTheQuaternionRotation)
{
    Matrix3x3f quarter;
    // Fixes the direction of turning: a positive quarter turn about z takes x to y and y to -x.
    quarter.SetAxisAngle(Vector3f::zAxis, kHalfPI);
    EXPECT_TRUE(VectorNear(quarter.MultiplyVector3(Vector3f::xAxis), Vector3f::yAxis, 1e-7f));
    EXPECT_TRUE(VectorNear(quarter.MultiplyVector3(Vector3f::yAxis), -Vector3f::xAxis, 1e-7f));

    const struct
    {
        Vector3f axis;
        float angle;
    } cases[] = {
        {Vector3f(1, 0, 0), 0.3f}, {Vector3f(0, 1, 0), -2.0f}, {Normalize(Vector3f(1, 2, 3)), 1.1f},
        {Normalize(Vector3f(-1, 0.5f, 0.2f)), kPI},
    };
    for (const auto& c : cases)
    {
        Matrix3x3f m;
        m.SetAxisAngle(c.axis, c.angle);
        Matrix3x3f expected;
        // The quaternion route serves as an independent reference for the same axis and angle. The
        // axes in the table have unit length.
        QuaternionToMatrix3x3(AxisAngleToQuaternion(c.axis, c.angle), expected);
        EXPECT_TRUE(Matrix3Near(m, expected, 2e-6f)) << c.angle;
    }
}

TEST(Matrix3x3f, FromToRotationCases)
{
    Matrix3x3f m;
    m.SetFromToRotation(Vector3f::xAxis, Vector3f::yAxis);
    EXPECT_TRUE(VectorNear(m.GetColumn(0), Vector3f::yAxis, 0.0f));

    const Vector3f v = Normalize(Vector3f(0.2f, -0.7f, 0.4f));
    m.SetFromToRotation(v, v);
    EXPECT_TRUE(Matrix3Near(m, Matrix3x3f::identity, 0.0f));

    // Opposite vectors: x has no y or z, so the second left vector (0, 0, 1) gives up = y.
    m.SetFromToRotation(Vector3f::xAxis, -Vector3f::xAxis);
    EXPECT_TRUE(Matrix3Near(m, Matrix3x3f(-1, 0, 0, 0, 1, 0, 0, 0, -1), 0.0f));
    // For y the first left vector (0, 0, −1) serves: a half turn about x.
    m.SetFromToRotation(Vector3f::yAxis, -Vector3f::yAxis);
    EXPECT_TRUE(Matrix3Near(m, Matrix3x3f(1, 0, 0, 0, -1, 0, 0, 0, -1), 0.0f));

    // An ordinary pair, a nearly opposite pair and an exactly opposite pair, so both the general
    // path and the special handling of opposite vectors are used.
    const Vector3f pairs[][2] = {
        {Normalize(Vector3f(1, 2, 3)), Normalize(Vector3f(-2, 0.5f, 1))},
        {Normalize(Vector3f(0, 0, 1)), Normalize(Vector3f(0.1f, 0, -1))},
        {v, -v},
    };
    for (const auto& p : pairs)
    {
        m.SetFromToRotation(p[0], p[1]);
        EXPECT_TRUE(VectorNear(m.MultiplyVector3(p[0]), p[1], 2e-6f));
        // The transpose times the matrix is the identity only when the columns are perpendicular
        // and of unit length.
        Matrix3x3f orthonormal = m;
        orthonormal.Transpose();
        EXPECT_TRUE(Matrix3Near(orthonormal * m, Matrix3x3f::identity, 2e-6f));
    }
}

TEST(Matrix3x3f, MatrixToEulerWrapsAndReportsGimbalLock)
{
    Vector3f angles;
    EXPECT_TRUE(MatrixToEuler(Matrix3x3f::identity, angles));
    EXPECT_EQ(angles, Vector3f(0, 0, 0));

    const struct
    {
        float x;
        // Negative angles move up by a full turn, but a tiny one is kept as it is: -0.00005 stays,
        // while -0.001 becomes 2 pi - 0.001.
        float expected;
    } wrapping[] = {
        {-0.00005f, -0.00005f},
        {-0.001f, kTwoPI - 0.001f},
        {0.5f, 0.5f},
        {-1.0f, kTwoPI - 1.0f},
    };
    for (const auto& w : wrapping)
    {
        ASSERT_TRUE(MatrixToEuler(RotationX(w.x), angles));
        EXPECT_NEAR(angles.x, w.expected, 1e-6f) << w.x;
        if (w.expected < 0.0f)
        {
            EXPECT_LT(angles.x, 0.0f);
        }
    }

    // Looking straight down or up: z goes into y.
    const struct
    {
        float x;
        float expectedX;
    } locked[] = {{-kHalfPI, kThreeHalvesPI}, {kHalfPI, kHalfPI}};
    // With x at a quarter turn either way, y and z turn about the same line and only their
    // combination can be recovered. The function then returns false, puts the whole turn into y
    // and sets z to 0. An x of minus a quarter turn is reported as three quarters.
    for (const auto& l : locked)
    {
        Matrix3x3f yaw;
        yaw.SetAxisAngle(Vector3f::yAxis, 0.8f);
        EXPECT_FALSE(MatrixToEuler(yaw * RotationX(l.x), angles));
        EXPECT_EQ(angles.x, l.expectedX);
        EXPECT_NEAR(angles.y, 0.8f, 1e-5f);
        EXPECT_EQ(angles.z, 0.0f);
    }
}

TEST(Matrix3x3f, LookRotationBuildsAnOrthonormalBasis)
{
    // Begins as zero so that the identity must come from the call. The length 5 of the forward
    // vector must not matter.
    Matrix3x3f m = Matrix3x3f::zero;
    EXPECT_TRUE(LookRotationToMatrix(Vector3f(0, 0, 5), Vector3f::yAxis, m));
    EXPECT_TRUE(Matrix3Near(m, Matrix3x3f::identity, 0.0f));

    EXPECT_TRUE(LookRotationToMatrix(Vector3f(3, -1, 2), Vector3f(0, 1, 0.2f), m));
    EXPECT_TRUE(VectorNear(m.GetColumn(2), Normalize(Vector3f(3, -1, 2)), 1e-6f));
    // The up vector is only a hint: column 0 is perpendicular to it, while column 1 is merely
    // required to point upwards.
    EXPECT_NEAR(Dot(m.GetColumn(0), Vector3f(0, 1, 0.2f)), 0.0f, 1e-6f);
    EXPECT_GT(m.GetColumn(1).y, 0.0f);

    // A zero forward, or one parallel or opposite to up, leaves no sideways direction to build
    // from. The result is then false with the identity, not a partly filled matrix.
    const Vector3f failing[][2] = {{Vector3f::zero, Vector3f::yAxis}, {Vector3f(0, 2, 0), Vector3f(0, 1, 0)}, {Vector3f(1, 1, 0), Vector3f(-2, -2, 0)}};
    for (const auto& f : failing)
    {
        m = Matrix3x3f::zero;
        EXPECT_FALSE(LookRotationToMatrix(f[0], f[1], m));
        EXPECT_TRUE(Matrix3Near(m, Matrix3x3f::identity, 0.0f));
    }
}
