/*
 * The three-float vector that the quaternion, lighting and stepping code works on, with its
 * arithmetic inline. Operators act per component and return new values; Dot, Cross and
 * SqrMagnitude are the base for lengths and normalising. Normalize divides without a test, while
 * NormalizeSafe and CompareApproximately are the tolerant forms, with their bodies in
 * Vector3f.cpp.
 */
#pragma once

// Three 32-bit floats; points, directions and scales of the engine. Column vectors: a matrix M
// maps a point p to M × p.
struct Vector3f
{
    float x, y, z;

    // "Vector3f v;" leaves the floats indeterminate, which suits results that are filled in
    // afterwards; "Vector3f()" gives zeros.
    Vector3f() = default;
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    // Reads three consecutive floats. Explicit, so that a pointer does not turn into a vector
    // unnoticed.
    explicit Vector3f(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}

    // Counts on x, y and z lying next to each other; i must be 0 to 2 and is not checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    Vector3f& operator+=(const Vector3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3f& operator-=(const Vector3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3f& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3f& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    // Stored as "Vector3f" with three "float" members, in this order and with nothing between them.
    static const char* GetTypeString() { return "Vector3f"; }
    // Must equal the number of floats that Transfer passes on.
    static constexpr int kStoredFloatCount = 3;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }

    // Defined below the struct, where the type is complete and the values can be constexpr.
    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
};

inline constexpr Vector3f Vector3f::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3f Vector3f::xAxis{1.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::yAxis{0.0f, 1.0f, 0.0f};
inline constexpr Vector3f Vector3f::zAxis{0.0f, 0.0f, 1.0f};

inline Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3f operator-(const Vector3f& v) { return Vector3f(-v.x, -v.y, -v.z); }
inline Vector3f operator*(const Vector3f& v, float s) { return Vector3f(v.x * s, v.y * s, v.z * s); }
inline Vector3f operator*(float s, const Vector3f& v) { return Vector3f(v.x * s, v.y * s, v.z * s); }
inline Vector3f operator/(const Vector3f& v, float s) { return Vector3f(v.x / s, v.y / s, v.z / s); }
// Exact comparison; CompareApproximately is the one with a tolerance.
inline bool operator==(const Vector3f& a, const Vector3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const Vector3f& a, const Vector3f& b) { return !(a == b); }

// Sums run x, then y, then z; results depend on that order.
inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// x × y gives z: (1, 0, 0) and (0, 1, 0) yield (0, 0, 1). Swapping the arguments flips the sign,
// and parallel vectors yield zero.
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float SqrMagnitude(const Vector3f& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
// The squares overflow to infinity once a component passes about 1.8e19, although the length
// itself would still fit a float.
inline float Magnitude(const Vector3f& v) { return __builtin_sqrtf(SqrMagnitude(v)); }
// A zero vector gives 0 / 0, so every component becomes NaN; NormalizeSafe covers that case.
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }
inline Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
inline Vector3f Abs(const Vector3f& v) { return Vector3f(__builtin_fabsf(v.x), __builtin_fabsf(v.y), __builtin_fabsf(v.z)); }
// When either component is NaN the comparison is false and b's component is taken; Max does the
// same.
inline Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}
inline Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}
// t is not clamped, so t = 2 goes as far beyond b as b is from a. At t = 1 rounding can leave the
// result slightly off b.
inline Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t) { return a + (b - a) * t; }

// Normalised v, or the fallback when v is no longer than 1e-5.
Vector3f NormalizeSafe(const Vector3f& v, const Vector3f& fallback = Vector3f::zero);
// Tests the straight-line distance, not each component. The limit itself still counts as equal,
// and it is squared, so its sign has no effect.
bool CompareApproximately(const Vector3f& a, const Vector3f& b, float maxDistance = 1e-5f);
