/*
 * A plain group of four floats with inline per-component arithmetic, a four-term dot product and a
 * Transfer template for serialising. w is treated like the other three components throughout.
 */
#pragma once

// Four 32-bit floats: shader vectors, tangents, packed parameters.
struct Vector4f
{
    float x, y, z, w;

    // "Vector4f v;" leaves the floats indeterminate; "Vector4f()" gives zeros.
    Vector4f() = default;
    constexpr Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    // Counts on the four members being adjacent and in this order; i must be 0 to 3 and is not
    // checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    // Stored as "Vector4f" with four "float" members.
    static const char* GetTypeString() { return "Vector4f"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }

    static const Vector4f zero;
};

inline constexpr Vector4f Vector4f::zero{0.0f, 0.0f, 0.0f, 0.0f};

inline Vector4f operator+(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Vector4f operator-(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Vector4f operator*(const Vector4f& v, float s) { return Vector4f(v.x * s, v.y * s, v.z * s, v.w * s); }
// Exact, so 0 equals -0 and a NaN equals nothing.
inline bool operator==(const Vector4f& a, const Vector4f& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
inline bool operator!=(const Vector4f& a, const Vector4f& b) { return !(a == b); }
inline float Dot(const Vector4f& a, const Vector4f& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
