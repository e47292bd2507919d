/*
 * SetScale, ScaleColumns, Transpose and the rotation builders return *this, so calls can be
 * chained. Inversion has no elimination of its own: the matrix is widened to a Matrix4x4f,
 * inverted there and copied back. The free functions multiply two matrices, turn a rotation into
 * Euler angles, or build a basis from a view direction; the last two report degenerate input
 * through their return value.
 */
#include "Runtime/Math/Matrix3x3f.h"

#include <cmath>

#include "Runtime/Math/MathConstants.h"
#include "Runtime/Math/Matrix4x4f.h"

void Matrix3x3f::SetColumn(int column, const Vector3f& v)
{
    m_Data[column * 3 + 0] = v.x;
    m_Data[column * 3 + 1] = v.y;
    m_Data[column * 3 + 2] = v.z;
}

Matrix3x3f& Matrix3x3f::FromMatrix4x4(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    *this = zero;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& v)
{
    *this = zero;
    Get(0, 0) = v.x;
    Get(1, 1) = v.y;
    Get(2, 2) = v.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::ScaleColumns(const Vector3f& v)
{
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) *= v.x;
        Get(r, 1) *= v.y;
        Get(r, 2) *= v.z;
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    for (int r = 0; r < 3; ++r)
    {
        for (int c = r + 1; c < 3; ++c)
        {
            const float e = Get(r, c);
            Get(r, c) = Get(c, r);
            Get(c, r) = e;
        }
    }
    return *this;
}

bool Matrix3x3f::Invert()
{
    // Through the general 4x4 elimination, so that singular cases are exactly the ones it meets.
    Matrix4x4f m(*this);
    const bool ok = Matrix4x4f::InvertFull(m, m);
    // Copied back on failure too: InvertFull has then zeroed m, and this copy is what leaves nine
    // zeros here.
    FromMatrix4x4(m);
    return ok;
}

bool Matrix3x3f::InvertTranspose()
{
    const bool ok = Invert();
    Transpose();
    return ok;
}

Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float angle)
{
    // The terms form a rotation only for a unit axis. For axis (0, 0, 1) and a quarter turn, s = 1
    // and c is about 0, so column 0 becomes about (0, 1, 0): x turns to y.
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    const float t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;

    Get(0, 0) = c + t * x * x;
    Get(1, 0) = t * x * y + s * z;
    Get(2, 0) = t * x * z - s * y;

    Get(0, 1) = t * x * y - s * z;
    Get(1, 1) = c + t * y * y;
    Get(2, 1) = t * y * z + s * x;

    Get(0, 2) = t * x * z + s * y;
    Get(1, 2) = t * y * z - s * x;
    Get(2, 2) = c + t * z * z;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    const float e = Dot(from, to);
    const double ed = e;
    // For nearly equal vectors the cross product used further down shrinks to zero, and h would
    // become 0 / 0.
    if (ed > 0.999999)
        return SetIdentity();

    if (ed < -0.999999)
    {
        // Opposite vectors: a half turn about an axis perpendicular to from.
        Vector3f left(0.0f, from.z, -from.y);
        // The first choice of left vanishes when from lies along x. For from = (1, 0, 0) the
        // fallback gives left = (0, 0, 1) and up = (0, 1, 0), so the result is diagonal (-1, 1,
        // -1).
        if (static_cast<double>(from.y * from.y + from.z * from.z) < 1e-6)
            left = Vector3f(-from.z, 0.0f, from.x);
        left = Normalize(left);
        const Vector3f up = Cross(left, from);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                Get(r, c) = up[r] * up[c] - from[r] * from[c] - left[r] * left[c];
        return *this;
    }

    const Vector3f v = Cross(from, to);
    // For unit vectors Dot(v, v) = 1 - e², so h equals 1 / (1 + e). Turning x to y gives e = 0, v
    // = (0, 0, 1) and h = 1.
    const float h = (1.0f - e) / Dot(v, v);
    Get(0, 0) = e + h * v.x * v.x;
    Get(0, 1) = h * v.x * v.y - v.z;
    Get(0, 2) = h * v.x * v.z + v.y;
    Get(1, 0) = h * v.x * v.y + v.z;
    Get(1, 1) = e + h * v.y * v.y;
    Get(1, 2) = h * v.y * v.z - v.x;
    Get(2, 0) = h * v.x * v.z - v.y;
    Get(2, 1) = h * v.y * v.z + v.x;
    Get(2, 2) = e + h * v.z * v.z;
    return *this;
}

Vector3f Matrix3x3f::MultiplyVector3Transpose(const Vector3f& v) const
{
    return Vector3f(m_Data[0] * v.x + m_Data[1] * v.y + m_Data[2] * v.z,
                    m_Data[3] * v.x + m_Data[4] * v.y + m_Data[5] * v.z,
                    m_Data[6] * v.x + m_Data[7] * v.y + m_Data[8] * v.z);
}

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f out;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out.Get(r, c) = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
    return out;
}

namespace
{
// Into about [-1e-4, 2π - 1e-4]: one turn is added or taken away at most.
float WrapAngle(float a)
{
    // asin and atan2 stay within ±π, so one turn is enough. Tiny negatives are left alone, so
    // rounding noise around 0 does not jump to almost 2π.
    if (a < -1e-4f)
        return a + kTwoPI;
    if (a > 6.2830853f)
        return a - kTwoPI;
    return a;
}
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& out)
{
    const float m12 = m.Get(1, 2);
    if (m12 < 0.999f && m12 > -0.999f)
    {
        // Element (1, 2) is -sin x. The pairs given to atan2 share the factor cos x, which cancels
        // while it is positive; near ±90 degrees it fades to 0, hence the 0.999 limit, about 87.4
        // degrees.
        out.x = WrapAngle(std::asin(-m12));
        out.y = WrapAngle(std::atan2(m.Get(0, 2), m.Get(2, 2)));
        out.z = WrapAngle(std::atan2(m.Get(1, 0), m.Get(1, 1)));
        return true;
    }
    if (m12 >= 0.999f)
    {
        out.x = kThreeHalvesPI;
        // With x at -90 degrees, y and z turn about the same axis and only their sum can be
        // recovered; at +90 degrees it is y - z, hence the other sign of element (0, 1) there.
        out.y = WrapAngle(std::atan2(-m.Get(0, 1), m.Get(0, 0)));
        out.z = 0.0f;
        return false;
    }
    // m12 <= -0.999, or NaN, which lands here too and gives a NaN y.
    out.x = kHalfPI;
    out.y = WrapAngle(std::atan2(m.Get(0, 1), m.Get(0, 0)));
    out.z = 0.0f;
    return false;
}

bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& out)
{
    const float viewLength = Magnitude(view);
    if (viewLength < 1e-5f)
    {
        out.SetIdentity();
        return false;
    }
    const Vector3f z = view / viewLength;
    Vector3f x = Cross(up, z);
    const float xLength = Magnitude(x);
    if (xLength < 1e-5f)
    {
        out.SetIdentity();
        return false;
    }
    x /= xLength;
    const Vector3f y = Cross(z, x);
    // out is written only after this test, so a false from here leaves it as the caller passed it,
    // whereas the two exits above store the identity.
    if (std::fabs(Dot(y, y) - 1.0f) > 1e-6f)
        return false;
    out.SetColumn(0, x);
    out.SetColumn(1, y);
    out.SetColumn(2, z);
    return true;
}
