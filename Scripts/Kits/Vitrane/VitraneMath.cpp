/*
 * Turns floating-point numbers into integers and fractions with a defined result for every input:
 * NaN becomes 0, and values out of range stop at the nearest limit.
 */
#include "Scripts/Kits/Vitrane/VitraneMath.h"

#include <cmath>
#include <limits>

namespace VitraneToolkit
{
int32_t VitraneMath::TruncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // The limits are tested before the cast, which is undefined for values that do not fit.
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t VitraneMath::TruncToInt(float value) { return TruncToInt(static_cast<double>(value)); }

int32_t VitraneMath::RoundToInt(float value)
{
    if (std::isnan(value))
        return 0;
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return TruncToInt(std::round(static_cast<double>(value)));
}

// A double holds the sum exactly, so 2147483647 + 1 stops at 2147483647.
int32_t VitraneMath::AddSaturated(int32_t a, int32_t b) { return TruncToInt(static_cast<double>(a) + static_cast<double>(b)); }

int32_t VitraneMath::SubtractSaturated(int32_t a, int32_t b) { return TruncToInt(static_cast<double>(a) - static_cast<double>(b)); }

float VitraneMath::Number(float value) { return std::isnan(value) ? 0.0f : value; }

float VitraneMath::Unit(float value)
{
    if (std::isnan(value) || value <= 0.0f)
        return 0.0f;
    return value >= 1.0f ? 1.0f : value;
}
} // namespace VitraneToolkit
