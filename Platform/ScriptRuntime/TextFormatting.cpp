/*
 * Turns numbers into text under a .NET-style format string and fills composite strings such as
 * "{0,6:F2}". FormatComposite parses each placeholder and passes its argument to FormatArgument,
 * which sends plain numbers to FormatNumber and asks structs and objects for their ToString.
 * FormatNumber reads the format as one letter plus an optional precision, or else as a digit
 * pattern for CustomText. The number helpers rely on '.' as the decimal point, which snprintf
 * writes under the "C" numeric locale. A format that cannot be read raises FormatException.
 */
#include "Platform/ScriptRuntime/TextFormatting.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"

namespace scripting
{
namespace
{
// Precisions above this are refused; they would only print noise digits.
constexpr int kMaxPrecision = 99;

[[noreturn]] void ThrowBadFormat(const char* what)
{
    throw System::FormatException(what);
}

bool IsFloatValue(const Value& v)
{
    return v.IsFloatingPoint();
}

std::string Shortest(const Value& v)
{
    char buffer[64];
    std::to_chars_result result;
    // Float32 needs its own overload: 0.1f widened to double would print 0.10000000149011612
    // instead of 0.1.
    if (v.GetKind() == ValueKind::Float32)
    {
        float f = static_cast<float>(v.ToDouble());
        result = std::to_chars(buffer, buffer + sizeof(buffer), f);
    }
    else
        result = std::to_chars(buffer, buffer + sizeof(buffer), v.ToDouble());
    std::string text(buffer, result.ptr);
    // The exponent form reads "1E+20" with an upper-case E and an explicit sign.
    size_t e = text.find('e');
    if (e != std::string::npos)
    {
        text[e] = 'E';
        if (e + 1 < text.size() && text[e + 1] != '-' && text[e + 1] != '+')
            text.insert(e + 1, "+");
    }
    return text;
}

std::string IntegerText(const Value& v)
{
    if (v.GetKind() == ValueKind::UInt64)
        return std::to_string(v.ToUInt64());
    return std::to_string(v.GetRawInteger());
}

// Inserts ',' between groups of three integer digits of a plain decimal text.
std::string GroupThousands(const std::string& text)
{
    // -1234567.50 has start 1 and end 8, so 7 digits; a comma follows where 6 and then 3 digits
    // are left, giving -1,234,567.50.
    size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
    size_t end = text.find('.');
    if (end == std::string::npos)
        end = text.size();
    std::string out = text.substr(0, start);
    size_t digits = end - start;
    for (size_t i = 0; i < digits; ++i)
    {
        out += text[start + i];
        size_t left = digits - i - 1;
        if (left > 0 && left % 3 == 0)
            out += ',';
    }
    out += text.substr(end);
    return out;
}

std::string FixedText(double value, int decimals)
{
    // Large enough for the longest case: a sign, 309 integer digits, the point and 99 decimals.
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), "%.*f", decimals, value);
    std::string text(buffer);
    // A negative value that rounds to zero prints without its sign.
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

std::string ExponentText(double value, int decimals, bool upper, int minExponentDigits)
{
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), "%.*e", decimals, value);
    std::string text(buffer);
    size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    // atoi takes the sign as well. The exponent is rebuilt because printf writes at least two
    // digits where the E format asks for three: 1234.5 with 6 decimals goes from 1.234500e+03 to
    // 1.234500E+003.
    int exponent = std::atoi(text.c_str() + e + 1);
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    while (static_cast<int>(digits.size()) < minExponentDigits)
        digits.insert(0, "0");
    return mantissa + (upper ? "E" : "e") + (exponent < 0 ? "-" : "+") + digits;
}

// %g counts significant digits and picks plain or exponent form itself; 1234.5 with 2 digits gives
// 1.2E+03. FormatNumber calls this only with digits of at least 1.
std::string GeneralText(double value, int digits, bool upper)
{
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), "%.*g", digits, value);
    std::string text(buffer);
    size_t e = text.find('e');
    if (e == std::string::npos)
        return text;
    std::string mantissa = text.substr(0, e);
    int exponent = std::atoi(text.c_str() + e + 1);
    std::string exponentDigits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (exponentDigits.size() < 2)
        exponentDigits.insert(0, "0");
    return mantissa + (upper ? "E" : "e") + (exponent < 0 ? "-" : "+") + exponentDigits;
}

// The pattern "#,##0.00" for 1234.5 gives minInteger 1, grouped true and required 2; FixedText
// returns 1234.50 and the result is 1,234.50. The value is rounded once, to required + optional
// decimals, and the text is then trimmed, padded and grouped in that order.
std::string CustomText(double value, std::string_view format)
{
    // Literal text before the first digit place and after the last one is kept; in between only
    // digit places, one decimal point and group marks are understood.
    size_t first = format.find_first_of("0#");
    size_t last = format.find_last_of("0#");
    // No digit place at all: the pattern is returned as it is and the number does not appear.
    if (first == std::string_view::npos)
        return std::string(format);
    std::string_view prefix = format.substr(0, first);
    std::string_view suffix = format.substr(last + 1);
    std::string_view body = format.substr(first, last - first + 1);
    size_t point = body.find('.');
    std::string_view integerPart = body.substr(0, point);
    std::string_view fractionPart = point == std::string_view::npos ? std::string_view() : body.substr(point + 1);
    int minInteger = 0;
    bool grouped = false;
    for (char ch : integerPart)
    {
        if (ch == '0')
            ++minInteger;
        else if (ch == ',')
            grouped = true;
        else if (ch != '#')
            ThrowBadFormat("Input string was not in a correct format.");
    }
    int required = 0, optional = 0;
    for (char ch : fractionPart)
    {
        if (ch == '0')
        {
            // A '0' after a '#' is refused, since the trimming below needs the required places to
            // come first. A second '.' ends in the last branch.
            if (optional > 0)
                ThrowBadFormat("Input string was not in a correct format.");
            ++required;
        }
        else if (ch == '#')
            ++optional;
        else
            ThrowBadFormat("Input string was not in a correct format.");
    }
    if (required + optional > kMaxPrecision)
        ThrowBadFormat("Input string was not in a correct format.");
    std::string text = FixedText(value, required + optional);
    bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.erase(0, 1);
    size_t dot = text.find('.');
    std::string integer = text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // Drops zeros only from the optional places: 1.5 under "0.0##" starts as 1.500 and ends as
    // 1.5.
    while (static_cast<int>(fraction.size()) > required && fraction.back() == '0')
        fraction.pop_back();
    // Without a '0' before the point a lone zero disappears, so 0.5 under "#.##" reads ".5".
    if (integer == "0" && minInteger == 0)
        integer.clear();
    while (static_cast<int>(integer.size()) < minInteger)
        integer.insert(0, "0");
    // Grouping comes after the padding so that added zeros are grouped too: 5 under "0,000" gives
    // 0,005.
    if (grouped)
        integer = GroupThousands(integer);
    std::string number = integer;
    if (!fraction.empty())
        number += "." + fraction;
    if (number.empty())
        number = "0";
    // The sign goes after the literal prefix: -5 under "$0" gives $-5.
    if (negative && number.find_first_not_of("0.,") != std::string::npos)
        number.insert(0, "-");
    return std::string(prefix) + number + std::string(suffix);
}
} // namespace

std::string FormatNumber(const Value& number, std::string_view format)
{
    if (!number.IsNumeric())
        ThrowBadFormat("Only numbers take a numeric format.");
    const bool isFloat = IsFloatValue(number);
    const double value = number.ToDouble();
    // Answered before the format is looked at, so NaN and the infinities never raise for a bad
    // one.
    if (isFloat && !std::isfinite(value))
        return std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity");
    if (format.empty())
        return isFloat ? Shortest(number) : IntegerText(number);

    const char kind = format[0];
    // -1 means that no digits were given, which lets the cases below choose their own default.
    int precision = -1;
    bool standard = std::string_view("GgFfNnEePpRrDdXx").find(kind) != std::string_view::npos;
    if (standard && format.size() > 1)
    {
        int parsed = 0;
        for (char ch : format.substr(1))
        {
            // Something other than a digit turns the whole format into a custom pattern: "E0.0"
            // writes 3.14159 as E3.1.
            if (ch < '0' || ch > '9')
            {
                standard = false;
                break;
            }
            parsed = parsed * 10 + (ch - '0');
            // Checked on every digit, so parsed never exceeds 999 and cannot overflow.
            if (parsed > kMaxPrecision)
                ThrowBadFormat("Format specifier precision is out of range.");
        }
        precision = parsed;
    }
    if (!standard)
        return CustomText(value, format);

    switch (kind)
    {
    case 'R':
    case 'r': return isFloat ? Shortest(number) : IntegerText(number);
    case 'G':
    case 'g':
        // G and G0 both give the shortest text that reads back as the same floating-point value;
        // integers print all their digits.
        if (precision <= 0)
        {
            std::string text = isFloat ? Shortest(number) : IntegerText(number);
            if (kind == 'g')
                for (char& ch : text)
                    if (ch == 'E')
                        ch = 'e';
            return text;
        }
        return GeneralText(value, precision, kind == 'G');
    case 'F':
    case 'f': return FixedText(value, precision < 0 ? 2 : precision);
    case 'N':
    case 'n': return GroupThousands(FixedText(value, precision < 0 ? 2 : precision));
    case 'E':
    case 'e': return ExponentText(value, precision < 0 ? 6 : precision, kind == 'E', 3);
    case 'P':
    // The fraction is scaled before it is rounded: 0.1234 gives "12.34 %".
    case 'p': return GroupThousands(FixedText(value * 100.0, precision < 0 ? 2 : precision)) + " %";
    default: break;
    }

    // D and X: integers only.
    if (isFloat)
        ThrowBadFormat("Format specifier was invalid.");
    if (kind == 'D' || kind == 'd')
    {
        std::string text = IntegerText(number);
        bool negative = text[0] == '-';
        if (negative)
            text.erase(0, 1);
        // The sign was taken off first, so it does not count towards the width: -5 under D3 gives
        // -005. With precision -1 nothing is padded.
        while (static_cast<int>(text.size()) < precision)
            text.insert(0, "0");
        return negative ? "-" + text : text;
    }
    // Hexadecimal of the value's own width (a negative int32 prints its 32-bit pattern).
    uint64_t bits = static_cast<uint64_t>(number.GetKind() == ValueKind::UInt64 ? number.ToUInt64()
                                                                              : static_cast<uint64_t>(number.GetRawInteger()));
    // A negative value fills the upper bits when widened to 64, and the mask takes them off again:
    // an Int8 of -1 gives FF, not sixteen F's. The 64-bit kinds need no mask.
    switch (number.GetKind())
    {
    case ValueKind::Int8:
    case ValueKind::UInt8: bits &= 0xFFu; break;
    case ValueKind::Int16:
    case ValueKind::UInt16:
    case ValueKind::Char: bits &= 0xFFFFu; break;
    case ValueKind::Int32:
    case ValueKind::UInt32: bits &= 0xFFFFFFFFu; break;
    default: break;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), kind == 'X' ? "%llX" : "%llx", static_cast<unsigned long long>(bits));
    std::string text(buffer);
    while (static_cast<int>(text.size()) < precision)
        text.insert(0, "0");
    return text;
}

namespace
{
// Null gives empty text, a plain number takes the numeric format, and a struct or object is asked
// for its own ToString. What none of these covers ends at Value's ToString, where the item's
// format plays no part.
std::string FormatArgument(const Value& argument, std::string_view format)
{
    if (argument.IsNull())
        return std::string();
    if (argument.IsNumeric() && !argument.IsEnum())
        return FormatNumber(argument, format);
    const ScriptClass* valueClass = argument.GetClass();
    if (valueClass != nullptr && (argument.GetKind() == ValueKind::Struct || argument.GetKind() == ValueKind::Object))
    {
        Value target = argument;
        if (!format.empty())
        {
            const ScriptMethod* withFormat = valueClass->FindMethod("ToString", 1, kFindMethodNoStatic);
            // The lookup goes by name and parameter count, so the type is checked too. A ToString
            // whose one parameter is not a string is passed over, and the format is then dropped.
            if (withFormat != nullptr && withFormat->GetParameter(0).type == ClassOf<std::string>())
            {
                Value text(format);
                Value result = withFormat->Invoke(target, &text, 1);
                return result.IsNull() ? std::string() : result.GetString();
            }
        }
        const ScriptMethod* plain = valueClass->FindMethod("ToString", 0, kFindMethodNoStatic);
        if (plain != nullptr)
        {
            Value result = plain->Invoke(target, nullptr, 0);
            return result.IsNull() ? std::string() : result.GetString();
        }
    }
    return argument.ToString();
}
} // namespace

// For 3.14159, "{0,6:F2}" splits into index 0, alignment 6 and format F2; the text 3.14 gets two
// spaces in front. A negative alignment pads on the right instead.
std::string FormatComposite(std::string_view format, const Value* arguments, size_t count)
{
    std::string out;
    out.reserve(format.size() + 16 * count);
    size_t i = 0;
    while (i < format.size())
    {
        char ch = format[i];
        if (ch == '}')
        {
            if (i + 1 < format.size() && format[i + 1] == '}')
            {
                out += '}';
                i += 2;
                continue;
            }
            ThrowBadFormat("Input string was not in a correct format.");
        }
        if (ch != '{')
        {
            out += ch;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{')
        {
            out += '{';
            i += 2;
            continue;
        }
        // The item ends at the first '}', so an item's format cannot contain one.
        size_t close = format.find('}', i + 1);
        if (close == std::string_view::npos)
            ThrowBadFormat("Input string was not in a correct format.");
        std::string_view item = format.substr(i + 1, close - i - 1);
        i = close + 1;

        std::string_view itemFormat;
        // Split off before the comma is looked for, or the comma in "{0:#,##0}" would be taken for
        // an alignment.
        size_t colon = item.find(':');
        if (colon != std::string_view::npos)
        {
            itemFormat = item.substr(colon + 1);
            item = item.substr(0, colon);
        }
        int alignment = 0;
        size_t comma = item.find(',');
        if (comma != std::string_view::npos)
        {
            std::string_view alignText = item.substr(comma + 1);
            while (!alignText.empty() && alignText.front() == ' ')
                alignText.remove_prefix(1);
            auto parsed = std::from_chars(alignText.data(), alignText.data() + alignText.size(), alignment);
            // The ptr check refuses trailing text such as "5x", and the limits also keep the
            // negation of alignment below from overflowing.
            if (parsed.ec != std::errc() || parsed.ptr != alignText.data() + alignText.size() || alignment > 100000 || alignment < -100000)
                ThrowBadFormat("Input string was not in a correct format.");
            item = item.substr(0, comma);
        }
        while (!item.empty() && item.back() == ' ')
            item.remove_suffix(1);
        size_t index = 0;
        auto parsed = std::from_chars(item.data(), item.data() + item.size(), index);
        if (item.empty() || parsed.ec != std::errc() || parsed.ptr != item.data() + item.size())
            ThrowBadFormat("Input string was not in a correct format.");
        if (index >= count)
            ThrowBadFormat("Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");

        std::string text = FormatArgument(arguments[index], itemFormat);
        const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        if (text.size() < width)
        {
            if (alignment > 0)
                text.insert(0, width - text.size(), ' ');
            else
                text.append(width - text.size(), ' ');
        }
        // Appended without another scan, so braces in an argument's text stay as they are.
        out += text;
    }
    return out;
}
} // namespace scripting
