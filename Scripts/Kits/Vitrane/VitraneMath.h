#pragma once
#include <cstdint>

namespace VitraneToolkit
{
// Conversions of floats from data and scripts that may be NaN, infinite or beyond the int32 range: NaN
// counts as 0 and the results saturate at the int32 limits, so no conversion is undefined.
struct VitraneMath final
{
    // Toward zero.
    static int32_t TruncToInt(float value);
    static int32_t TruncToInt(double value);
    // To the nearest, halves away from zero.
    static int32_t RoundToInt(float value);
    // a + b in int32, saturated.
    static int32_t AddSaturated(int32_t a, int32_t b);
    static int32_t SubtractSaturated(int32_t a, int32_t b);
    // NaN as 0, anything else as it is.
    static float Number(float value);
    // NaN as 0, then clamped to 0..1.
    static float Unit(float value);
};
} // namespace VitraneToolkit
