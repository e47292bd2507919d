/*
 * Converts rotations between quaternions, axis and angle, Euler angles and matrices, and builds or
 * blends them. Matrix3x3f is the common route: vectors are turned, Euler angles read and look or
 * from-to rotations made through one, and MatrixToQuaternion leads back. The conversions to a
 * matrix expect a unit quaternion, while MatrixToQuaternion divides by the length before it
 * returns.
 */
#include "Runtime/Math/Quaternionf.h"

#include <cmath>

#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"

Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    return m.MultiplyVector3(v);
}

// A quarter turn about z gives (0, 0, 0.7071, 0.7071). The axis length scales x, y and z but not
// w, so only a unit axis gives a unit quaternion.
Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    const float halfAngle = angle * 0.5f;
    const float s = std::sin(halfAngle);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle));
}

void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out)
{
    // Column-major: column c starts at element 3c.
    QuaternionToMatrixColumns(q, &out[0], &out[3], &out[6]);
}

void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    out.FromMatrix3x3(m);
}

Quaternionf MatrixToQuaternion(const Matrix3x3f& m)
{
    Quaternionf q;
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    // For a rotation the trace is 4w² - 1, so s is 2|w| and here exceeds 1, which keeps the
    // division below well conditioned. The identity has trace 3: s = 2, w = 1, and x, y, z are 0.
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f);
        q.w = s * 0.5f;
        const float k = 0.5f / s;
        q.x = k * (m.Get(2, 1) - m.Get(1, 2));
        q.y = k * (m.Get(0, 2) - m.Get(2, 0));
        q.z = k * (m.Get(1, 0) - m.Get(0, 1));
    }
    else
    {
        // Build from the largest diagonal element for precision.
        static const int kNext[3] = {1, 2, 0};
        int i = m.Get(1, 1) > m.Get(0, 0) ? 1 : 0;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        // i, j, k stay in cyclic order; swapping j and k would flip the sign of w.
        const int j = kNext[i];
        const int k = kNext[j];
        // The root is twice the size of component i. A half turn about x has the diagonal (1, -1,
        // -1): i = 0, s = 2, x = 1 and w = 0.
        const float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        float* xyz = &q.x;
        xyz[i] = s * 0.5f;
        const float t = 0.5f / s;
        q.w = t * (m.Get(k, j) - m.Get(j, k));
        xyz[j] = t * (m.Get(j, i) + m.Get(i, j));
        xyz[k] = t * (m.Get(k, i) + m.Get(i, k));
    }
    return q / Magnitude(q);
}

Quaternionf Matrix4x4ToQuaternion(const Matrix4x4f& m)
{
    return MatrixToQuaternion(Matrix3x3f(m));
}

Quaternionf EulerToQuaternion(const Vector3f& angles)
{
    const Quaternionf qx(std::sin(angles.x * 0.5f), 0.0f, 0.0f, std::cos(angles.x * 0.5f));
    const Quaternionf qy(0.0f, std::sin(angles.y * 0.5f), 0.0f, std::cos(angles.y * 0.5f));
    const Quaternionf qz(0.0f, 0.0f, std::sin(angles.z * 0.5f), std::cos(angles.z * 0.5f));
    return (qy * qx) * qz;
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    Vector3f angles;
    MatrixToEuler(m, angles); // at gimbal lock the answer is still a valid decomposition
    return angles;
}

Quaternionf QuaternionSlerp(const Quaternionf& a, const Quaternionf& bIn, float t)
{
    // A copy, because it may be negated: q and -q are the same rotation, and a negative dot
    // product means that -b is the nearer of the two.
    Quaternionf b = bIn;
    float c = Dot(a, b);
    if (c < 0.0f)
    {
        // The shorter arc.
        b = -b;
        c = -c;
    }
    // Here c lies in [0, 0.95), so sinAngle stays above 0.31 and can divide. At t = 0 the weights
    // are sinAngle and 0, which gives a.
    if (c < 0.95f)
    {
        const float angle = std::acos(c);
        const float sinAngle = std::sin(angle);
        const float wa = std::sin((1.0f - t) * angle);
        const float wb = std::sin(t * angle);
        return Quaternionf((a.x * wa + b.x * wb) / sinAngle, (a.y * wa + b.y * wb) / sinAngle,
                           (a.z * wa + b.z * wb) / sinAngle, (a.w * wa + b.w * wb) / sinAngle);
    }
    // Nearly parallel: the sine ratio loses precision, so interpolate linearly and renormalise.
    const Quaternionf lerp = a + (b - a) * t;
    return lerp / Magnitude(lerp);
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out)
{
    // The matrix is local so that a failed look rotation leaves out as it was.
    Matrix3x3f m;
    if (!LookRotationToMatrix(forward, up, m))
        return false;
    out = MatrixToQuaternion(m);
    return true;
}

Quaternionf FromToRotation(const Vector3f& from, const Vector3f& to)
{
    const float fromLength = Magnitude(from);
    const float toLength = Magnitude(to);
    if (fromLength < 1e-5f || toLength < 1e-5f)
        return Quaternionf::identity;
    return FromToRotationNormalized(from / fromLength, to / toLength);
}

Quaternionf FromToRotationNormalized(const Vector3f& from, const Vector3f& to)
{
    Matrix3x3f m;
    m.SetFromToRotation(from, to);
    return MatrixToQuaternion(m);
}
