#pragma once
#include <cstdint>
#include <string>

namespace scripting
{
class Value;
}

namespace QuarnEngine
{
// Three 32-bit floats: positions, directions and scales.
struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector3() = default;
    constexpr Vector3(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    constexpr Vector3(float inX, float inY) : x(inX), y(inY), z(0.0f) {}
    void Set(float newX, float newY, float newZ)
    {
        x = newX;
        y = newY;
        z = newZ;
    }

    // Index 0 is x, 1 is y, 2 is z; any other index raises System::IndexOutOfRangeException.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    float operator[](int32_t index) const { return get_Item(index); }

    static Vector3 get_zero() { return Vector3(0.0f, 0.0f, 0.0f); }
    static Vector3 get_one() { return Vector3(1.0f, 1.0f, 1.0f); }
    static Vector3 get_forward() { return Vector3(0.0f, 0.0f, 1.0f); }
    static Vector3 get_back() { return Vector3(0.0f, 0.0f, -1.0f); }
    static Vector3 get_up() { return Vector3(0.0f, 1.0f, 0.0f); }
    static Vector3 get_down() { return Vector3(0.0f, -1.0f, 0.0f); }
    static Vector3 get_left() { return Vector3(-1.0f, 0.0f, 0.0f); }
    static Vector3 get_right() { return Vector3(1.0f, 0.0f, 0.0f); }

    static Vector3 Add(const Vector3& a, const Vector3& b) { return Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
    static Vector3 Subtract(const Vector3& a, const Vector3& b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
    static Vector3 Negate(const Vector3& a) { return Vector3(-a.x, -a.y, -a.z); }
    static Vector3 Multiply(const Vector3& a, float d) { return Vector3(a.x * d, a.y * d, a.z * d); }
    static Vector3 MultiplyScalarFirst(float d, const Vector3& a) { return Vector3(a.x * d, a.y * d, a.z * d); }
    static Vector3 Divide(const Vector3& a, float d) { return Vector3(a.x / d, a.y / d, a.z / d); }
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }
    void ScaleInPlace(const Vector3& scale);
    static Vector3 Min(const Vector3& a, const Vector3& b);
    static Vector3 Max(const Vector3& a, const Vector3& b);

    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(const Vector3& a, const Vector3& b)
    {
        return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }
    float get_magnitude() const;
    static float Magnitude(const Vector3& v);
    float get_sqrMagnitude() const { return x * x + y * y + z * z; }
    static float SqrMagnitude(const Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
    static float Distance(const Vector3& a, const Vector3& b);

    // Divides by the length when it is greater than 1e-5; otherwise becomes zero.
    void Normalize();
    static Vector3 Normalize(const Vector3& v);
    Vector3 get_normalized() const;
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);

    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    // A critically damped step toward target; the caller keeps the velocity between calls. The
    // short form uses no speed limit and the frame's delta time.
    static Vector3 DampTowards(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime, float maxSpeed,
                               float deltaTime);
    static Vector3 DampTowards(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime);
    // Native: turns current toward target by at most maxRadiansDelta and moves its length toward
    // the target's by at most maxMagnitudeDelta.
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta, float maxMagnitudeDelta);

    // Unsigned, in degrees, [0, 180]; 90 when either is zero.
    static float Angle(const Vector3& from, const Vector3& to);
    // The normal is used as given, not normalised.
    static Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal);
    // Zero for a normal whose squared length is below Mathf::epsilon.
    static Vector3 Project(const Vector3& vector, const Vector3& onNormal);

    // Tolerant: the squared length of the difference is below 1e-10. Both are false with a NaN.
    static bool OperatorEqual(const Vector3& a, const Vector3& b);
    static bool OperatorNotEqual(const Vector3& a, const Vector3& b);
    // Exact, NaN equal to NaN; only a boxed Vector3 can be equal.
    bool EqualsObject(const scripting::Value& other) const;
    int32_t GetHashCode() const;
    std::string ToString() const;
    std::string ToString(const std::string& format) const;
};

inline Vector3 operator+(const Vector3& a, const Vector3& b) { return Vector3::Add(a, b); }
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return Vector3::Subtract(a, b); }
inline Vector3 operator-(const Vector3& a) { return Vector3::Negate(a); }
inline Vector3 operator*(const Vector3& a, float d) { return Vector3::Multiply(a, d); }
inline Vector3 operator*(float d, const Vector3& a) { return Vector3::MultiplyScalarFirst(d, a); }
inline Vector3 operator/(const Vector3& a, float d) { return Vector3::Divide(a, d); }
inline bool operator==(const Vector3& a, const Vector3& b) { return Vector3::OperatorEqual(a, b); }
inline bool operator!=(const Vector3& a, const Vector3& b) { return Vector3::OperatorNotEqual(a, b); }
} // namespace QuarnEngine
