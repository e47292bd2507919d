/*
 * Puts one table of triangle strips through the counting, 32-bit, 16-bit and appending conversions
 * and expects the same list from each.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Geometry/TriangleStrip.h"

TEST(TriangleStrip, StripsBecomeListsWithOneWinding)
{
    // An odd position in the strip swaps its first two indices, so 0 1 2 3 gives (0,1,2) and
    // (2,1,3). A triangle with a repeated index vanishes but still counts for parity: in 0 1 2 2 3
    // 4 the last one sits at position 3 and comes out as (3,2,4).
    const struct
    {
        const char* name;
        std::vector<uint16_t> strip;
        std::vector<uint32_t> list;
    } cases[] = {
        {"two triangles", {0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {"joint through a repeated index", {0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
        {"odd joint keeps the strip parity", {0, 1, 2, 2, 5, 5, 6, 7}, {0, 1, 2, 6, 5, 7}},
        {"two indices", {0, 1}, {}},
        {"empty", {}, {}},
        {"all degenerate", {3, 3, 3, 3, 4, 4}, {}},
        {"high indices", {65535, 0, 65534, 1}, {65535, 0, 65534, 65534, 0, 1}},
    };
    for (const auto& c : cases)
    {
        const int n = static_cast<int>(c.strip.size());
        EXPECT_EQ(CountTrianglesInStrip(c.strip.data(), n) * 3, static_cast<int>(c.list.size())) << c.name;

        // The spare last element shows a write past the end.
        std::vector<uint32_t> list32(c.list.size() + 1, 0xdeadbeef);
        EXPECT_EQ(StripToTriangles32(c.strip.data(), n, list32.data()), static_cast<int>(c.list.size())) << c.name;
        EXPECT_EQ(list32.back(), 0xdeadbeefu) << c.name;
        list32.pop_back();
        EXPECT_EQ(list32, c.list) << c.name;

        std::vector<uint16_t> list16(c.list.size() + 1, 0xbeef);
        StripToTriangles16(c.strip.data(), n, list16.data());
        EXPECT_EQ(list16.back(), 0xbeef) << c.name;
        list16.pop_back();
        EXPECT_EQ(std::vector<uint32_t>(list16.begin(), list16.end()), c.list) << c.name;

        // This variant adds to the vector, so the 42 must survive in front.
        std::vector<uint32_t> appended = {42};
        AppendStripAsTriangles(c.strip.data(), n, appended);
        ASSERT_EQ(appended.size(), c.list.size() + 1) << c.name;
        EXPECT_EQ(appended[0], 42u);
        EXPECT_EQ(std::vector<uint32_t>(appended.begin() + 1, appended.end()), c.list) << c.name;
    }
}
