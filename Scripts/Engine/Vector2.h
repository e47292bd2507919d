#pragma once
#include <cstdint>
#include <string>

namespace scripting
{
class Value;
}

namespace QuarnEngine
{
struct Vector3;

// Two 32-bit floats; screen and texture coordinates, 2D positions and directions.
struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;

    Vector2() = default;
    constexpr Vector2(float inX, float inY) : x(inX), y(inY) {}
    // Implicit conversion from Vector3: keeps x and y.
    Vector2(const Vector3& v);
    // Implicit conversion to Vector3: z = 0.
    operator Vector3() const;

    // Index 0 is x, 1 is y; any other index raises System::IndexOutOfRangeException.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    float operator[](int32_t index) const { return get_Item(index); }

    static Vector2 get_zero() { return Vector2(0.0f, 0.0f); }
    static Vector2 get_one() { return Vector2(1.0f, 1.0f); }
    static Vector2 get_up() { return Vector2(0.0f, 1.0f); }
    static Vector2 get_right() { return Vector2(1.0f, 0.0f); }

    static Vector2 FromVector3(const Vector3& v);
    static Vector3 ToVector3(const Vector2& v);

    static Vector2 Add(const Vector2& a, const Vector2& b) { return Vector2(a.x + b.x, a.y + b.y); }
    static Vector2 Subtract(const Vector2& a, const Vector2& b) { return Vector2(a.x - b.x, a.y - b.y); }
    static Vector2 Negate(const Vector2& a) { return Vector2(-a.x, -a.y); }
    static Vector2 Multiply(const Vector2& a, float d) { return Vector2(a.x * d, a.y * d); }
    static Vector2 MultiplyScalarFirst(float d, const Vector2& a) { return Vector2(a.x * d, a.y * d); }
    static Vector2 Divide(const Vector2& a, float d) { return Vector2(a.x / d, a.y / d); }
    static Vector2 Scale(const Vector2& a, const Vector2& b) { return Vector2(a.x * b.x, a.y * b.y); }
    void ScaleInPlace(const Vector2& scale);
    static Vector2 Min(const Vector2& a, const Vector2& b);
    static Vector2 Max(const Vector2& a, const Vector2& b);

    static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    float get_magnitude() const;
    float get_sqrMagnitude() const { return x * x + y * y; }
    static float SqrMagnitude(const Vector2& v) { return v.x * v.x + v.y * v.y; }
    float SqrMagnitude() const { return x * x + y * y; }
    static float Distance(const Vector2& a, const Vector2& b);

    // Divides by the length when it is greater than 1e-5; otherwise becomes zero.
    void Normalize();
    Vector2 get_normalized() const;
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);

    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    // Unsigned, in degrees, [0, 180]; 90 when either is zero.
    static float Angle(const Vector2& from, const Vector2& to);

    // Tolerant: the squared length of the difference is below 1e-10. Both are false with a NaN.
    static bool OperatorEqual(const Vector2& a, const Vector2& b);
    static bool OperatorNotEqual(const Vector2& a, const Vector2& b);
    // Exact, NaN equal to NaN; only a boxed Vector2 can be equal.
    bool EqualsObject(const scripting::Value& other) const;
    int32_t GetHashCode() const;
    std::string ToString() const;
    std::string ToString(const std::string& format) const;
};

inline Vector2 operator+(const Vector2& a, const Vector2& b) { return Vector2::Add(a, b); }
inline Vector2 operator-(const Vector2& a, const Vector2& b) { return Vector2::Subtract(a, b); }
inline Vector2 operator-(const Vector2& a) { return Vector2::Negate(a); }
inline Vector2 operator*(const Vector2& a, float d) { return Vector2::Multiply(a, d); }
inline Vector2 operator*(float d, const Vector2& a) { return Vector2::MultiplyScalarFirst(d, a); }
inline Vector2 operator/(const Vector2& a, float d) { return Vector2::Divide(a, d); }
inline bool operator==(const Vector2& a, const Vector2& b) { return Vector2::OperatorEqual(a, b); }
inline bool operator!=(const Vector2& a, const Vector2& b) { return Vector2::OperatorNotEqual(a, b); }
} // namespace QuarnEngine
