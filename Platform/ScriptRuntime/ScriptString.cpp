/*
 * Converts script text between UTF-8 and UTF-16, counts UTF-16 units and orders two strings.
 * Conversion to UTF-16 and the length count both step through the text with the same decoder, so
 * the count equals the size of the converted string even for malformed input. The comparison works
 * on bytes and decodes nothing.
 */
#include "Platform/ScriptRuntime/ScriptString.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace scripting
{
namespace
{
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i], advancing i past it (past the maximal bad subsequence for
// malformed input, which gives U+FFFD).
char32_t DecodeOne(std::string_view text, size_t& i)
{
    // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and fail
    // the range checks.
    auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    // Requires i < text.size(). The lead byte is consumed before any check, so each call advances
    // and the callers' loops end.
    uint8_t lead = byte(i++);
    if (lead < 0x80)
        return lead;
    int length;
    char32_t value;
    // Bounds for the second byte only; the four special leads below narrow them.
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        value = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        else if (lead == 0xED)
            high = 0x9F; // surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90; // overlong
        else if (lead == 0xF4)
            high = 0x8F; // beyond U+10FFFF
    }
    else
        return kReplacement;
    for (int k = 1; k < length; ++k)
    {
        if (i >= text.size())
            return kReplacement;
        uint8_t next = byte(i);
        // The offending byte is not consumed and becomes the next lead: E2 82 41 gives U+FFFD,
        // then 'A'.
        if (next < low || next > high)
            return kReplacement;
        low = 0x80;
        high = 0xBF;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (next & 0x3F);
        ++i;
    }
    return value;
}
} // namespace

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string result;
    // Enough without regrowth, as no sequence yields more units than it has bytes.
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        char32_t c = DecodeOne(text, i);
        if (c >= 0x10000)
        {
            // U+1F600 leaves 0xF600, whose upper ten bits 0x3D and lower ten bits 0x200 give D83D
            // DE00.
            c -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        }
        else
            result.push_back(static_cast<char16_t>(c));
    }
    return result;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string result;
    result.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i)
    {
        char32_t c = text[i];
        // A lone surrogate fails this test and takes the three-byte branch. It does not survive a
        // round trip: D800 becomes ED A0 80, which decodes to three U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80)
            result.push_back(static_cast<char>(c));
        else if (c < 0x800)
        {
            result.push_back(static_cast<char>(0xC0 | (c >> 6)));
            result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else if (c < 0x10000)
        {
            result.push_back(static_cast<char>(0xE0 | (c >> 12)));
            result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else
        {
            result.push_back(static_cast<char>(0xF0 | (c >> 18)));
            result.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return result;
}

size_t Utf16Length(std::string_view text)
{
    size_t length = 0;
    size_t i = 0;
    while (i < text.size())
        length += DecodeOne(text, i) >= 0x10000 ? 2 : 1;
    return length;
}

int CultureCompare(std::string_view a, std::string_view b)
{
    const size_t length = std::min(a.size(), b.size());
    for (size_t i = 0; i < length; ++i)
    {
        // The unsigned cast is required, since tolower is undefined for negative values other than
        // EOF.
        const int la = std::tolower(static_cast<unsigned char>(a[i]));
        const int lb = std::tolower(static_cast<unsigned char>(b[i]));
        if (la != lb)
            return la < lb ? -1 : 1;
    }
    // Length in bytes decides before case does, so "AB" sorts before "abc", though "ab" sorts
    // before "AB".
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Equal but for case: the first byte that differs is one letter in both cases.
    for (size_t i = 0; i < length; ++i)
        if (a[i] != b[i])
            return std::islower(static_cast<unsigned char>(a[i])) ? -1 : 1;
    // Reached only when both strings are byte for byte identical.
    return 0;
}
} // namespace scripting
