#pragma once
#include "Runtime/Math/Vector3f.h"

class Matrix3x3f;
class Matrix4x4f;

// A rotation as (x, y, z, w); the identity is (0, 0, 0, 1). q1 × q2 rotates by q2 first; a rotation
// acts on a vector as q v q⁻¹. Angles are radians.
struct Quaternionf
{
    float x, y, z, w;

    Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    // Stored as "Quaternionf" with four "float" members, in this order and with nothing between them.
    static const char* GetTypeString() { return "Quaternionf"; }
    static constexpr int kStoredFloatCount = 4;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }

    static const Quaternionf identity;
};

inline constexpr Quaternionf Quaternionf::identity{0.0f, 0.0f, 0.0f, 1.0f};

// The Hamilton product.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                       a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                       a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                       a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}
inline Quaternionf operator+(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Quaternionf operator-(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Quaternionf operator-(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, -q.w); }
inline Quaternionf operator*(const Quaternionf& q, float s) { return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s); }
inline Quaternionf operator/(const Quaternionf& q, float s) { return Quaternionf(q.x / s, q.y / s, q.z / s, q.w / s); }
inline bool operator==(const Quaternionf& a, const Quaternionf& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
inline bool operator!=(const Quaternionf& a, const Quaternionf& b) { return !(a == b); }

inline float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float SqrMagnitude(const Quaternionf& q) { return Dot(q, q); }
inline float Magnitude(const Quaternionf& q) { return __builtin_sqrtf(SqrMagnitude(q)); }
inline Quaternionf Normalize(const Quaternionf& q) { return q / Magnitude(q); }
inline Quaternionf Conjugate(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }

// Normalised q, or the identity when q is no longer than 1e-5. Inline: the setters of every transform
// call it, and a call hands the result back through memory.
inline Quaternionf NormalizeSafe(const Quaternionf& q)
{
    const float length = Magnitude(q);
    if (length < 1e-5f)
        return Quaternionf::identity;
    return q / length;
}
// q v q⁻¹ for a unit quaternion, through the rotation matrix of q.
Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v);
// Rotation by angle (radians) about a unit axis.
Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle);

// The three columns of q's rotation matrix, three floats each. Inline for callers that keep the
// columns in a layout of their own; QuaternionToMatrix3x3 is this into a matrix.
inline void QuaternionToMatrixColumns(const Quaternionf& q, float* column0, float* column1, float* column2)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    column0[0] = 1.0f - 2.0f * (y * y + z * z);
    column1[0] = 2.0f * (x * y - w * z);
    column2[0] = 2.0f * (x * z + w * y);
    column0[1] = 2.0f * (x * y + w * z);
    column1[1] = 1.0f - 2.0f * (x * x + z * z);
    column2[1] = 2.0f * (y * z - w * x);
    column0[2] = 2.0f * (x * z - w * y);
    column1[2] = 2.0f * (y * z + w * x);
    column2[2] = 1.0f - 2.0f * (x * x + y * y);
}
// Rotation matrices of a unit quaternion; nothing normalises q (a zero q gives the identity).
void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out);
void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out);
// Unit quaternion of a rotation matrix (normalised at the end); the 4x4 form reads its upper 3x3.
Quaternionf MatrixToQuaternion(const Matrix3x3f& m);
Quaternionf Matrix4x4ToQuaternion(const Matrix4x4f& m);

// Euler angles in radians, applied z first, then x, then y: q = qy × qx × qz.
Quaternionf EulerToQuaternion(const Vector3f& angles);
// Angles in radians, each wrapped into about [-1e-4, 2π - 1e-4].
Vector3f QuaternionToEuler(const Quaternionf& q);

// Shorter-arc interpolation; t is not clamped.
Quaternionf QuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t);
// False (out untouched) when no rotation can look along forward with that up.
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out);
// The rotation that turns from into to; identity when either is shorter than 1e-5.
Quaternionf FromToRotation(const Vector3f& from, const Vector3f& to);
Quaternionf FromToRotationNormalized(const Vector3f& from, const Vector3f& to);
