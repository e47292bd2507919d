/*
 * Checks half-float conversion, random state seeding and draws, and segment bounds against values
 * that can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Utilities/GlobalRandom.h"
#include "Runtime/Utilities/HalfFloat.h"
#include "Runtime/Utilities/SegmentBounds.h"

TEST(HalfFloat, TruncatingConversionKeepsClasses)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    // 6.1035156e-05 is the smallest normal half and 5.9604645e-08 the smallest subnormal one; 1e-8
    // lies below both and becomes zero.
    const Case cases[] = {
        {1.0f, 0x3C00}, {65536.0f, 0x7C00}, {1e-8f, 0x0000}, {-2.0f, 0xC000}, {0.0f, 0x0000}, {-0.0f, 0x8000},
        {65519.0f, 0x7BFF}, // truncation: would round up to infinity
        {std::numeric_limits<float>::infinity(), 0x7C00}, {6.1035156e-05f, 0x0400}, {5.9604645e-08f, 0x0001},
    };
    FloatToHalfTables tables;
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalfTruncated(tables, c.value), c.half) << c.value;
    uint16_t nan = FloatToHalfTruncated(std::numeric_limits<float>::quiet_NaN());
    // Full exponent bits with a nonzero mantissa mean NaN; a zero mantissa would mean infinity.
    // The exact mantissa is left open.
    EXPECT_EQ(nan & 0x7C00, 0x7C00);
    EXPECT_NE(nan & 0x03FF, 0);
}

TEST(GlobalRandom, SeedExpandsWithTheMultiplier)
{
    RandomState state{};
    SeedRandomState(state, 1);
    EXPECT_EQ(state.x, 1u);
    EXPECT_EQ(state.y, 1812433254u);
    // Each word is the previous one times the multiplier plus 1, with unsigned arithmetic wrapping
    // at 32 bits.
    EXPECT_EQ(state.z, 1812433254u * 1812433253u + 1u);
    EXPECT_EQ(state.w, state.z * 1812433253u + 1u);
}

TEST(GlobalRandom, DrawsReachBothEndsOfTheUnitRange)
{
    // With x = 0 the next word is w ^ (w >> 19): 0 for w = 0, and 0x007FFFFF (low 23 bits all
    // set) for w = 0x007FFFF0.
    RandomState state{0, 0, 0, 0};
    EXPECT_EQ(RandomNextFloat(state), 0.0f);
    state = {0, 0, 0, 0x007FFFF0u};
    EXPECT_EQ(RandomNextFloat(state), 1.0f);
    EXPECT_EQ(state.w, 0x007FFFFFu);
}

TEST(SegmentBounds, BoxesAndOverlapIncludingTouching)
{
    float mn[3], mx[3];
    // No segments give an inverted box, from plus to minus infinity, which any first point would
    // replace.
    ComputeSegmentsBounds(nullptr, 0, mn, mx);
    EXPECT_EQ(mn[0], std::numeric_limits<float>::infinity());
    EXPECT_EQ(mx[2], -std::numeric_limits<float>::infinity());

    // The ends are not sorted by axis, so both ends of each segment must count towards both
    // limits.
    const SegmentRecord segments[] = {{0, {0, 0, 0}, {2, -1, 3}}, {1, {-4, 5, 1}, {1, 1, 1}}};
    ComputeSegmentsBounds(segments, 2, mn, mx);
    EXPECT_EQ(std::vector<float>(mn, mn + 3), (std::vector<float>{-4, -1, 0}));
    EXPECT_EQ(std::vector<float>(mx, mx + 3), (std::vector<float>{2, 5, 3}));

    const SegmentRecord segment{0, {0, 0, 0}, {2, 0, 0}}; // centre (1,0,0), half-size (1,0,0)
    // The segment covers x from 0 to 2. This box starts at 3 - 1 = 2 and touches it; the next
    // starts at 2.5 and leaves a gap.
    const SegmentBox touching{{3, 0, 0}, {1, 1, 1}};
    const SegmentBox apart{{3.5f, 0, 0}, {1, 1, 1}};
    EXPECT_TRUE(SegmentBoundsOverlapAny(segment, &touching, 1));
    EXPECT_FALSE(SegmentBoundsOverlapAny(segment, &apart, 1));
}
