/*
 * A plain pair of floats with inline, component-wise arithmetic and a Transfer template that hands
 * the fields to a serialiser. Divisions do not test for zero. Magnitude is only declared here; its
 * body is in Vector3f.cpp.
 */
#pragma once

// Two 32-bit floats; positions and sizes of the 2D code and the UI.
struct Vector2f
{
    float x, y;

    // "Vector2f v;" leaves both floats indeterminate, while "Vector2f()" sets them to zero.
    Vector2f() = default;
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

    // Counts on y directly following x, so the member order matters; i must be 0 or 1 and is not
    // checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector2f& operator+=(const Vector2f& v) { x += v.x; y += v.y; return *this; }
    Vector2f& operator-=(const Vector2f& v) { x -= v.x; y -= v.y; return *this; }
    Vector2f& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2f& operator/=(float s) { x /= s; y /= s; return *this; }

    // Stored as "Vector2f" with two "float" members.
    static const char* GetTypeString() { return "Vector2f"; }
    // Works with any type that offers Transfer(float, name). The order of the calls is the order
    // of the fields.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }

    // Defined after the struct, because the type is still incomplete inside its own body.
    static const Vector2f zero;
    static const Vector2f one;
};

inline constexpr Vector2f Vector2f::zero{0.0f, 0.0f};
inline constexpr Vector2f Vector2f::one{1.0f, 1.0f};

inline Vector2f operator+(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
inline Vector2f operator-(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
inline Vector2f operator-(const Vector2f& v) { return Vector2f(-v.x, -v.y); }
inline Vector2f operator*(const Vector2f& v, float s) { return Vector2f(v.x * s, v.y * s); }
inline Vector2f operator*(float s, const Vector2f& v) { return Vector2f(v.x * s, v.y * s); }
inline Vector2f operator/(const Vector2f& v, float s) { return Vector2f(v.x / s, v.y / s); }
// Exact, with no tolerance; a NaN component makes a vector unequal to itself.
inline bool operator==(const Vector2f& a, const Vector2f& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const Vector2f& a, const Vector2f& b) { return !(a == b); }

inline float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
inline float SqrMagnitude(const Vector2f& v) { return v.x * v.x + v.y * v.y; }
inline Vector2f Scale(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x * b.x, a.y * b.y); }
float Magnitude(const Vector2f& v);
