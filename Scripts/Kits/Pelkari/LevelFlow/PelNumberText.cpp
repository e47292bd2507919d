/*
 * Turns booleans, integers and floats into text and back without consulting a locale. Parsing
 * trims first, then checks the whole of what is left by hand, and an output argument is written
 * only on success, so a caller's default survives a failed read. Both real-number parsers share
 * one template, which strips sign and commas before the standard conversion sees the digits.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelNumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace PelLevelManager
{
namespace
{
// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
bool PelNumberIsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Folds only A to Z, so the result does not depend on the C locale.
bool PelNumberEqualsIgnoringCase(std::string_view text, std::string_view word)
{
    if (text.size() != word.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        char w = word[i];
        if (w >= 'A' && w <= 'Z')
            w = static_cast<char>(w - 'A' + 'a');
        if (c != w)
            return false;
    }
    return true;
}

bool PelNumberIsDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

// The result is a view into the caller's text and must not outlive it; text of blanks alone gives
// an empty view.
std::string_view PelNumberText::Trim(std::string_view text)
{
    size_t first = 0;
    while (first < text.size() && PelNumberIsBlank(text[first]))
        ++first;
    size_t end = text.size();
    while (end > first && PelNumberIsBlank(text[end - 1]))
        --end;
    return text.substr(first, end - first);
}

std::string PelNumberText::FormatBoolean(bool value) { return value ? "True" : "False"; }

std::string PelNumberText::FormatInteger(int32_t value) { return std::to_string(value); }

std::string PelNumberText::FormatFloat(float value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0.0f ? "Infinity" : "-Infinity";
    char buffer[64];
    // Without a precision argument this writes the shortest text that reads back to the same
    // float. It adds no terminator, so the length has to come from result.ptr.
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

bool PelNumberText::TryParseBoolean(std::string_view text, bool& value)
{
    const std::string_view trimmed = Trim(text);
    if (PelNumberEqualsIgnoringCase(trimmed, "true"))
    {
        value = true;
        return true;
    }
    if (PelNumberEqualsIgnoringCase(trimmed, "false"))
    {
        value = false;
        return true;
    }
    return false;
}

bool PelNumberText::TryParseInteger(std::string_view text, int32_t& value)
{
    std::string_view trimmed = Trim(text);
    bool negative = false;
    if (!trimmed.empty() && (trimmed[0] == '+' || trimmed[0] == '-'))
    {
        negative = trimmed[0] == '-';
        trimmed.remove_prefix(1);
    }
    if (trimmed.empty())
        return false;
    // Gathered without the sign in 64 bits, so the limit test below runs long before the sum
    // itself could overflow.
    int64_t magnitude = 0;
    for (char c : trimmed)
    {
        if (!PelNumberIsDigit(c))
            return false;
        magnitude = magnitude * 10 + (c - '0');
        // One more than the largest positive value may pass here, because "-2147483648" has the
        // magnitude 2147483648. The signed test after the loop then refuses the same digits
        // without a minus.
        if (magnitude > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int32_t>::max() || signedValue < std::numeric_limits<int32_t>::min())
        return false;
    value = static_cast<int32_t>(signedValue);
    return true;
}

namespace
{
template<class Number>
bool PelParseReal(std::string_view text, Number& value)
{
    std::string_view trimmed = PelNumberText::Trim(text);
    bool negative = false;
    std::string_view body = trimmed;
    if (!body.empty() && (body[0] == '+' || body[0] == '-'))
    {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    // Compared with the sign still on, so "-nan" is refused while "-infinity" is accepted below.
    if (PelNumberEqualsIgnoringCase(trimmed, "nan"))
    {
        value = std::numeric_limits<Number>::quiet_NaN();
        return true;
    }
    if (PelNumberEqualsIgnoringCase(body, "infinity"))
    {
        value = negative ? -std::numeric_limits<Number>::infinity() : std::numeric_limits<Number>::infinity();
        return true;
    }
    // Digits (commas allowed among them), then an optional point with digits, then an optional
    // exponent; at least one digit before the exponent.
    std::string plain;
    size_t i = 0;
    bool sawDigit = false;
    // Commas are dropped wherever they stand before the point, without checking groups of three:
    // "1,234.5" becomes "1234.5", and so does "12,34.5".
    while (i < body.size() && (PelNumberIsDigit(body[i]) || body[i] == ','))
    {
        if (body[i] != ',')
        {
            plain += body[i];
            sawDigit = true;
        }
        ++i;
    }
    if (i < body.size() && body[i] == '.')
    {
        plain += '.';
        ++i;
        while (i < body.size() && PelNumberIsDigit(body[i]))
        {
            plain += body[i++];
            sawDigit = true;
        }
    }
    // Refuses ".", "," and "e5", while ".5" and "5." pass with their one digit.
    if (!sawDigit)
        return false;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E'))
    {
        plain += 'e';
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-'))
            plain += body[i++];
        const size_t exponentStart = i;
        while (i < body.size() && PelNumberIsDigit(body[i]))
            plain += body[i++];
        // An exponent mark needs digits after it, so "1e" and "1e+" fail.
        if (i == exponentStart)
            return false;
    }
    if (i != body.size())
        return false;
    Number parsed = 0;
    // The standard function takes no leading plus, which is why the sign was removed and is put
    // back on the result. A number out of range sets ec and ends as false.
    const std::from_chars_result result = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size())
        return false;
    value = negative ? -parsed : parsed;
    return true;
}
} // namespace

bool PelNumberText::TryParseFloat(std::string_view text, float& value) { return PelParseReal(text, value); }
bool PelNumberText::TryParseDouble(std::string_view text, double& value) { return PelParseReal(text, value); }
} // namespace PelLevelManager
