#pragma once
#include <cstdint>
#include <string>

namespace scripting
{
class Value;
}

namespace QuarnEngine
{
struct Vector2;

// Four 32-bit floats: homogeneous coordinates, matrix rows and columns, packed parameters.
struct Vector4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    Vector4() = default;
    constexpr Vector4(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    // Implicit conversion from Vector2: z = 0, w = 0.
    Vector4(const Vector2& v);

    // Index 0 to 3 are x, y, z, w; any other index raises System::IndexOutOfRangeException.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    float operator[](int32_t index) const { return get_Item(index); }

    static Vector4 get_zero() { return Vector4(0.0f, 0.0f, 0.0f, 0.0f); }
    static Vector4 FromVector2(const Vector2& v);

    static Vector4 Subtract(const Vector4& a, const Vector4& b) { return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
    static Vector4 Divide(const Vector4& a, float d) { return Vector4(a.x / d, a.y / d, a.z / d, a.w / d); }
    static float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    float get_sqrMagnitude() const { return Dot(*this, *this); }
    static float SqrMagnitude(const Vector4& v) { return Dot(v, v); }

    // Tolerant: the squared length of the difference is below 1e-10; false with a NaN.
    static bool OperatorEqual(const Vector4& a, const Vector4& b);
    // Exact, NaN equal to NaN; only a boxed Vector4 can be equal.
    bool EqualsObject(const scripting::Value& other) const;
    int32_t GetHashCode() const;
    std::string ToString() const;
};

inline Vector4 operator-(const Vector4& a, const Vector4& b) { return Vector4::Subtract(a, b); }
inline Vector4 operator/(const Vector4& a, float d) { return Vector4::Divide(a, d); }
inline bool operator==(const Vector4& a, const Vector4& b) { return Vector4::OperatorEqual(a, b); }
} // namespace QuarnEngine
