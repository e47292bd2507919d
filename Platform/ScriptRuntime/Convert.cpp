/*
 * Turns a boxed script value into an int32, uint16, uint64 or bool by switching on the value's
 * kind, and parses the text forms those conversions need. The two narrower integers go through
 * ConvertSigned, which checks against the limits its caller passes. ToUInt64 handles text,
 * floating point and UInt64 itself, since those can exceed the signed range, and leaves the rest
 * to ConvertSigned. Integer text ends up in ConvertDigits, which yields a magnitude and a sign for
 * ParseInt64 and ParseUInt64 to judge. Nothing is kept between calls.
 */
#include "Platform/ScriptRuntime/Convert.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"

namespace System
{
namespace
{
[[noreturn]] void ThrowConvertFormat() { throw FormatException("Input string was not in a correct format."); }
[[noreturn]] void ThrowConvertOverflow(const char* type) { throw OverflowException(std::string("Value was either too large or too small for ") + type + "."); }
// Structs, objects and types have no conversion to a number or a boolean.
[[noreturn]] void ThrowConvertNotConvertible(const scripting::Value& value)
{
    throw InvalidCastException("Unable to cast object of type '" +
                               std::string(value.GetClass() != nullptr ? value.GetClass()->GetName() : "object") +
                               "' to type 'System.IConvertible'.");
}

// A fixed ASCII set, so the answer does not depend on the C locale and a negative char is simply
// not a blank.
bool ConvertBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The result is a view into the caller's text and must not outlive it; empty or all-blank input
// gives an empty view.
std::string_view ConvertTrim(std::string_view text)
{
    while (!text.empty() && ConvertBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && ConvertBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The magnitude of the digits and whether a minus sign came first.
uint64_t ConvertDigits(std::string_view text, bool& negative, const char* type)
{
    text = ConvertTrim(text);
    negative = false;
    // One sign at most is taken and blanks after it are not trimmed: "+42" gives 42, while "--1"
    // and "- 1" fail the digit test below. A lone sign leaves nothing and is a format error.
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
    {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        ThrowConvertFormat();
    uint64_t magnitude = 0;
    // Overflow is only noted during the scan, so a bad character after too many digits still
    // raises FormatException rather than OverflowException.
    bool overflow = false;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            ThrowConvertFormat();
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tested before multiplying, so the product cannot wrap. With 1844674407370955161 read so
        // far, a 5 passes and gives the maximum 18446744073709551615; a 6 lowers the limit to
        // 1844674407370955160 and counts as overflow.
        if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    if (overflow)
        ThrowConvertOverflow(type);
    return magnitude;
}

// A value as a signed integer in [low, high] (a 64-bit unsigned one is handled by its caller).
int64_t ConvertSigned(const scripting::Value& value, int64_t low, int64_t high, const char* type)
{
    switch (value.GetKind())
    {
    case scripting::ValueKind::Null:
        return 0;
    case scripting::ValueKind::Boolean:
        return value.GetBoolean() ? 1 : 0;
    case scripting::ValueKind::String:
    {
        const int64_t parsed = Convert::ParseInt64(value.GetString());
        if (parsed < low || parsed > high)
            ThrowConvertOverflow(type);
        return parsed;
    }
    case scripting::ValueKind::Float32:
    case scripting::ValueKind::Float64:
    {
        // Rounding comes before the range test: for a UInt16, 65535.4 becomes 65535 and fits,
        // while 65535.5 becomes 65536 and overflows.
        const double rounded = std::nearbyint(value.ToDouble());
        // Written as a negated "in range" so that NaN, which fails both comparisons, throws
        // instead of reaching the cast, where it would be undefined.
        if (!(rounded >= static_cast<double>(low) && rounded <= static_cast<double>(high)))
            ThrowConvertOverflow(type);
        return static_cast<int64_t>(rounded);
    }
    case scripting::ValueKind::UInt64:
        // Compared as unsigned before the cast, because a value above the Int64 maximum would turn
        // negative and could pass a signed test. This relies on high not being negative.
        if (value.ToUInt64() > static_cast<uint64_t>(high))
            ThrowConvertOverflow(type);
        return static_cast<int64_t>(value.ToUInt64());
    case scripting::ValueKind::Struct:
    case scripting::ValueKind::Object:
    case scripting::ValueKind::Type:
        ThrowConvertNotConvertible(value);
    default:
    {
        const int64_t raw = value.GetRawInteger();
        if (raw < low || raw > high)
            ThrowConvertOverflow(type);
        return raw;
    }
    }
}
} // namespace

int64_t Convert::ParseInt64(std::string_view text)
{
    bool negative = false;
    const uint64_t magnitude = ConvertDigits(text, negative, "an Int64");
    if (negative)
    {
        if (magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1)
            ThrowConvertOverflow("an Int64");
        // Negating in two steps reaches the minimum without signed overflow: for 2^63, magnitude -
        // 1 is the Int64 maximum, its negative is one above the minimum, and the last - 1 lands on
        // it.
        return magnitude == 0 ? 0 : -static_cast<int64_t>(magnitude - 1) - 1;
    }
    if (magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        ThrowConvertOverflow("an Int64");
    return static_cast<int64_t>(magnitude);
}

uint64_t Convert::ParseUInt64(std::string_view text)
{
    bool negative = false;
    const uint64_t magnitude = ConvertDigits(text, negative, "a UInt64");
    // "-0" is accepted as 0; a minus sign before any other magnitude is out of range.
    if (negative && magnitude != 0)
        ThrowConvertOverflow("a UInt64");
    return magnitude;
}

bool Convert::ParseBoolean(std::string_view text)
{
    text = ConvertTrim(text);
    // Only the text's characters are lowered, so the word passed in must be lower case. The cast
    // to unsigned char is needed because std::tolower is undefined for negative values other than
    // EOF.
    const auto same = [text](std::string_view word) {
        if (text.size() != word.size())
            return false;
        for (size_t i = 0; i < word.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != word[i])
                return false;
        return true;
    };
    if (same("true"))
        return true;
    if (same("false"))
        return false;
    throw FormatException("String was not recognized as a valid Boolean.");
}

int32_t Convert::ToInt32(const scripting::Value& value)
{
    return static_cast<int32_t>(ConvertSigned(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), "an Int32"));
}

uint16_t Convert::ToUInt16(const scripting::Value& value) { return static_cast<uint16_t>(ConvertSigned(value, 0, 65535, "a UInt16")); }

uint64_t Convert::ToUInt64(const scripting::Value& value)
{
    switch (value.GetKind())
    {
    case scripting::ValueKind::String:
        return ParseUInt64(value.GetString());
    case scripting::ValueKind::UInt64:
        return value.ToUInt64();
    case scripting::ValueKind::Float32:
    case scripting::ValueKind::Float64:
    {
        const double rounded = std::nearbyint(value.ToDouble());
        // 2^64 is the first double past the range.
        if (!(rounded >= 0.0 && rounded < 18446744073709551616.0))
            ThrowConvertOverflow("a UInt64");
        return static_cast<uint64_t>(rounded);
    }
    default:
        // Null, booleans and the remaining integer kinds end here. The lower limit of 0 makes a
        // negative integer overflow, and structs, objects and types throw inside.
        return static_cast<uint64_t>(ConvertSigned(value, 0, std::numeric_limits<int64_t>::max(), "a UInt64"));
    }
}

bool Convert::ToBoolean(const scripting::Value& value)
{
    switch (value.GetKind())
    {
    case scripting::ValueKind::Null:
        return false;
    case scripting::ValueKind::Boolean:
        return value.GetBoolean();
    case scripting::ValueKind::String:
        return ParseBoolean(value.GetString());
    case scripting::ValueKind::Float32:
    case scripting::ValueKind::Float64:
        // Nothing is rounded here, so 0.5 is true; NaN is true as well, since it compares unequal
        // to 0.
        return value.ToDouble() != 0.0;
    case scripting::ValueKind::Struct:
    case scripting::ValueKind::Object:
    case scripting::ValueKind::Type:
        ThrowConvertNotConvertible(value);
    default:
        return value.GetRawInteger() != 0;
    }
}
} // namespace System
