#pragma once
#include <cstdint>

struct ColorRGBAf;

// A colour of four 8-bit channels, stored as the bytes r, g, b, a in that order. As a 32-bit word
// (AsUInt32) red is the lowest byte and alpha the highest.
struct ColorRGBA32
{
    uint8_t r = 0, g = 0, b = 0, a = 0;

    ColorRGBA32() = default;
    constexpr ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}

    constexpr uint32_t AsUInt32() const
    {
        return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
    }
    static constexpr ColorRGBA32 FromUInt32(uint32_t packed)
    {
        return ColorRGBA32(uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16), uint8_t(packed >> 24));
    }

    // Stored as "ColorRGBA" (node version 2) with one "unsigned int" child "rgba". The four bytes go
    // to and from the stream in r, g, b, a order whatever the file's byte order: the packed value is
    // never byte-swapped.
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetFieldVersion(2);
        uint8_t bytes[4] = {r, g, b, a};
        if constexpr (requires { transfer.ConvertsByteOrder(); })
        {
            // Read by name as the stored "unsigned int": undo the reader's byte reversal so the
            // bytes keep their r, g, b, a order; a missing field leaves the colour as it is.
            uint32_t packed = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
            if (transfer.ConvertsByteOrder())
                packed = __builtin_bswap32(packed);
            transfer.Transfer(packed, "rgba");
            if (transfer.ConvertsByteOrder())
                packed = __builtin_bswap32(packed);
            r = uint8_t(packed);
            g = uint8_t(packed >> 8);
            b = uint8_t(packed >> 16);
            a = uint8_t(packed >> 24);
        }
        else if constexpr (requires { transfer.GetCursor().Read(bytes, sizeof(bytes)); })
        {
            transfer.GetCursor().Read(bytes, sizeof(bytes));
            r = bytes[0];
            g = bytes[1];
            b = bytes[2];
            a = bytes[3];
        }
        else if constexpr (requires { transfer.GetCursor().Write(bytes, sizeof(bytes)); })
            transfer.GetCursor().Write(bytes, sizeof(bytes));
        else if constexpr (requires { transfer.BeginField("", "", this, 0u); })
        {
            transfer.BeginField("rgba", "unsigned int", this, 0u);
            transfer.SetByteSize(4);
            transfer.EndField();
        }
        // Other passes (reference remapping) find nothing here.
    }
};

inline constexpr bool operator==(const ColorRGBA32& x, const ColorRGBA32& y)
{
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
inline constexpr bool operator!=(const ColorRGBA32& x, const ColorRGBA32& y) { return !(x == y); }

// Each channel clamped to 0..1 (NaN as 0), times 255, plus 0.5, truncated.
ColorRGBA32 PackColorRGBA32(const ColorRGBAf& color);
