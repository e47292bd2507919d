#pragma once
#include <cstdint>

// A colour of four 32-bit floats r, g, b, a (linear or gamma as the caller keeps it).
struct ColorRGBAf
{
    float r, g, b, a;

    ColorRGBAf() = default;
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}

    float& operator[](int i) { return (&r)[i]; }
    const float& operator[](int i) const { return (&r)[i]; }

    // Stored as "ColorRGBA" with four float children "r", "g", "b", "a"; its type-tree node carries
    // meta flag 0x200000 beside the flags it inherits.
    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr uint32_t kTypeTreeNodeMetaFlags = 0x200000;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

inline bool operator==(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
inline bool operator!=(const ColorRGBAf& x, const ColorRGBAf& y) { return !(x == y); }
inline ColorRGBAf operator*(const ColorRGBAf& c, float s) { return ColorRGBAf(c.r * s, c.g * s, c.b * s, c.a * s); }
