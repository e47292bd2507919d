#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace PelLevelManager
{
// Booleans and numbers as the level flow stores them: one invariant form whatever the player's
// locale, so that every later run reads back what an earlier one wrote. Floats are written with the
// fewest digits that read back to the same value.
class PelNumberText final
{
public:
    static std::string FormatBoolean(bool value);
    static std::string FormatInteger(int32_t value);
    static std::string FormatFloat(float value);

    // Case does not matter; blanks around are allowed.
    static bool TryParseBoolean(std::string_view text, bool& value);
    // Decimal, an optional sign, blanks around; false past the 32-bit range.
    static bool TryParseInteger(std::string_view text, int32_t& value);
    // Blanks around, a sign, digits with thousands commas before the point, a point, an exponent;
    // "NaN" and "Infinity" in any case. False for anything else and past the float range.
    static bool TryParseFloat(std::string_view text, float& value);
    // The same syntax in double precision.
    static bool TryParseDouble(std::string_view text, double& value);

    // The text without the blanks around it (space, tab, line breaks, vertical tab, form feed).
    static std::string_view Trim(std::string_view text);
};
} // namespace PelLevelManager
