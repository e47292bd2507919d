/*
 * Checks both directions of the UTF-8 and UTF-16 conversion against tables of exact input and
 * output. The directions differ in strictness: malformed UTF-8 fails with no output, though a
 * cut-off tail is just dropped, while UTF-16 with unpaired surrogates still converts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Utilities/UnicodeConversion.h"

namespace
{
struct Utf8Case
{
    std::vector<uint8_t> bytes;
    bool ok;
    std::vector<uint16_t> units;
};

std::vector<uint16_t> ToUtf16(const std::vector<uint8_t>& bytes, bool& ok)
{
    // One unit per byte is enough, as even a four-byte sequence gives only two units. The extra
    // element keeps the buffer non-empty for empty input.
    std::vector<uint16_t> out(bytes.size() + 1, 0xFFFF);
    int32_t count = -1;
    ok = ConvertUTF8ToUTF16(reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()), out.data(), &count);
    // Relies on the count being written on failure too; left at -1, it would become a huge size.
    out.resize(static_cast<size_t>(count));
    return out;
}
}

TEST(UnicodeConversion, Utf8ToUtf16AcceptsOnlyWellFormedSequences)
{
    // First row: the bytes encode U+1F600; less 0x10000 that is 0xF600, whose upper ten bits 0x3D
    // give 0xD83D and lower ten 0x200 give 0xDE00.
    const Utf8Case cases[] = {
        {{0xF0, 0x9F, 0x98, 0x80}, true, {0xD83D, 0xDE00}},
        {{0xC3, 0xA9}, true, {0x00E9}},
        {{}, true, {}},
        {{0x41, 0xE2, 0x82}, true, {0x0041}},   // incomplete tail dropped
        {{0x41, 0xFF}, true, {0x0041}},         // a lone last FF counts as an incomplete 6-byte lead
        {{0xE2, 0x82, 0xAC}, true, {0x20AC}},
        {{0xF4, 0x8F, 0xBF, 0xBF}, true, {0xDBFF, 0xDFFF}},
        {{0xED, 0xA0, 0x80}, false, {}},        // encoded surrogate
        {{0xC0, 0x80}, false, {}},              // overlong
        {{0xF4, 0x90, 0x80, 0x80}, false, {}},  // above U+10FFFF
        {{0x41, 0x80}, false, {}},              // stray continuation byte
        {{0xE0, 0x9F, 0x80}, false, {}},        // overlong three-byte form
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, false, {}},
    };
    for (const Utf8Case& c : cases)
    {
        bool ok = !c.ok;
        std::vector<uint16_t> units = ToUtf16(c.bytes, ok);
        EXPECT_EQ(ok, c.ok) << testing::PrintToString(c.bytes);
        EXPECT_EQ(units, c.units) << testing::PrintToString(c.bytes);
    }
}

TEST(UnicodeConversion, Utf16ToUtf8PassesLoneSurrogatesThrough)
{
    struct Case
    {
        std::vector<uint16_t> units;
        std::vector<uint8_t> bytes;
    };
    // A high surrogate without a low one after it becomes three bytes of its own, a form the UTF-8
    // direction refuses, so such text does not round-trip.
    const Case cases[] = {
        {{0xD83D, 0xDE00}, {0xF0, 0x9F, 0x98, 0x80}},
        {{0xD800, 0x0041}, {0xED, 0xA0, 0x80, 0x41}},
        {{0xDBFF}, {0xED, 0xAF, 0xBF}},
        {{0x20AC}, {0xE2, 0x82, 0xAC}},
        {{0x00E9, 0x0041}, {0xC3, 0xA9, 0x41}},
    };
    for (const Case& c : cases)
    {
        std::vector<char> out(4 * c.units.size() + 1);
        int32_t count = -1;
        EXPECT_TRUE(ConvertUTF16ToUTF8(c.units.data(), static_cast<int32_t>(c.units.size()), out.data(), &count));
        std::vector<uint8_t> bytes(out.begin(), out.begin() + count);
        EXPECT_EQ(bytes, c.bytes);
    }
}
