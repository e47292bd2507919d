#include "Runtime/Core/StringHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
inline unsigned LowerAscii(unsigned c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
}

bool StartsWith(const char* text, const char* prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix)
        if (*text != *prefix) // also stops at the end of a shorter text
            return false;
    return true;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

int CompareStrings(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const unsigned ca = static_cast<unsigned char>(*a);
        const unsigned cb = static_cast<unsigned char>(*b);
        if (ca != cb)
            return static_cast<int>(ca) - static_cast<int>(cb);
        if (ca == 0)
            return 0;
    }
}

int CompareCaseInsensitive(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const unsigned ca = LowerAscii(static_cast<unsigned char>(*a));
        const unsigned cb = LowerAscii(static_cast<unsigned char>(*b));
        if (ca != cb)
            return static_cast<int>(ca) - static_cast<int>(cb);
        if (ca == 0)
            return 0;
    }
}

int CompareCaseInsensitive(const std::string& a, const std::string& b)
{
    return CompareCaseInsensitive(a.c_str(), b.c_str());
}

std::string LowercaseCopy(const std::string& text)
{
    std::string copy(text);
    LowercaseInPlace(copy);
    return copy;
}

void LowercaseInPlace(std::string& text)
{
    for (char& c : text)
        c = static_cast<char>(LowerAscii(static_cast<unsigned char>(c)));
}

long StringToInt(const char* text)
{
    return std::strtol(text, nullptr, 10);
}

std::string IntToString(int32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%i", static_cast<int>(value));
    return buffer;
}

float ParseFloatPrefix(const char* text, int* byteCount)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    const char* afterSign = p;
    bool sawDigit = false;
    double value = 0.0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        value = value * 10.0 + (*p - '0');
        sawDigit = true;
    }
    if (*p == '.')
    {
        ++p;
        double factor = 0.1;
        for (; *p >= '0' && *p <= '9'; ++p)
        {
            value += (*p - '0') * factor;
            factor *= 0.1;
            sawDigit = true;
        }
    }
    // A lone '.' without any digit is no number: only the sign counts as used then.
    if (!sawDigit)
        p = afterSign;
    if (negative)
        value = -value;
    if (byteCount != nullptr)
        *byteCount = static_cast<int>(p - text);
    return static_cast<float>(value);
}

std::string ConcatStrings(const char* a, const char* b)
{
    std::string result(a);
    result += b;
    return result;
}

std::string ConcatStringAndText(const std::string& a, const char* b)
{
    return a + b;
}

std::string JoinWithSeparator(const std::string& a, const char* separator, const std::string& b)
{
    std::string result = a;
    if (!a.empty() && !b.empty())
        result += separator;
    result += b;
    return result;
}

std::string TrimCharacters(const std::string& text, const char* set)
{
    const size_t first = text.find_first_not_of(set);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(set);
    return text.substr(first, last - first + 1);
}

void SplitStringLimited(const std::string& text, char separator, std::vector<std::string>& out, int maxPieces)
{
    size_t position = 0;
    int remaining = maxPieces;
    while (remaining != 1)
    {
        const size_t found = text.find(separator, position);
        if (found == std::string::npos)
            break;
        if (found > position)
        {
            out.push_back(text.substr(position, found - position));
            // A limit of 0 or less never comes down to 1; it is not counted at all, so it cannot wrap.
            if (remaining > 1)
                --remaining;
        }
        position = found + 1;
    }
    if (position < text.size())
        out.push_back(text.substr(position));
}

float ParseDecimalFloat(const char* text, int* length) { return ParseFloatPrefix(text, length); }

std::string ToUpperAscii(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}
