#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// A rotation (x, y, z, w): vector part, then scalar part; the identity is (0, 0, 0, 1). Nothing
// here normalises: a rotation that is not of unit length is passed on as it is.
struct Quaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    Quaternion() = default;
    constexpr Quaternion(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    static Quaternion get_identity() { return Quaternion(0.0f, 0.0f, 0.0f, 1.0f); }
    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // lhs applied after rhs.
    static Quaternion Multiply(const Quaternion& lhs, const Quaternion& rhs);
    static Vector3 MultiplyVector(const Quaternion& rotation, const Vector3& point);
    // In degrees; q and −q are 0 apart.
    static float Angle(const Quaternion& a, const Quaternion& b);
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    // Degrees, each in about [0, 360).
    Vector3 get_eulerAngles() const;
    void set_eulerAngles(const Vector3& value);
    // Turns about z, then x, then y; degrees.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& euler);

    // Native members.
    static Quaternion AngleAxis(float angle, const Vector3& axis);
    static Quaternion FromToRotation(const Vector3& fromDirection, const Vector3& toDirection);
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards);
    static Quaternion LookRotation(const Vector3& forward);
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion UnclampedSlerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    // The conjugate, not divided by the squared length.
    static Quaternion Inverse(const Quaternion& rotation);
    static Vector3 Internal_ToEulerRad(const Quaternion& rotation);
    static Quaternion Internal_FromEulerRad(const Vector3& euler);

    // Tolerant: dot(a, b) > 0.99999899; both are false with a NaN.
    static bool OperatorEqual(const Quaternion& a, const Quaternion& b);
    static bool OperatorNotEqual(const Quaternion& a, const Quaternion& b);
    bool EqualsObject(const scripting::Value& other) const;
    int32_t GetHashCode() const;
    std::string ToString() const;
    std::string ToString(const std::string& format) const;
};

inline Quaternion operator*(const Quaternion& lhs, const Quaternion& rhs) { return Quaternion::Multiply(lhs, rhs); }
inline Vector3 operator*(const Quaternion& rotation, const Vector3& point) { return Quaternion::MultiplyVector(rotation, point); }
inline bool operator==(const Quaternion& a, const Quaternion& b) { return Quaternion::OperatorEqual(a, b); }
inline bool operator!=(const Quaternion& a, const Quaternion& b) { return Quaternion::OperatorNotEqual(a, b); }
} // namespace QuarnEngine
