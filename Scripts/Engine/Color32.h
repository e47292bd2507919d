#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Color.h"

namespace QuarnEngine
{
// A colour of four bytes, r first.
struct Color32
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    Color32() = default;
    constexpr Color32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}
    // Implicit conversions to and from Color.
    Color32(const Color& c) : Color32(FromColor(c)) {}
    operator Color() const { return ToColor(*this); }

    // Each channel clamped to [0, 1], times 255, truncated toward zero.
    static Color32 FromColor(const Color& c);
    // Each byte ÷ 255.
    static Color ToColor(const Color32& c);
    std::string ToString() const;
};
} // namespace QuarnEngine
