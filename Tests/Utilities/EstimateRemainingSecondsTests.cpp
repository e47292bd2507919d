#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Utilities/EstimateRemainingSeconds.h"

namespace
{
TEST(EstimateRemainingSeconds, RateSoFarWithAMinimumElapsedTime)
{
    struct Case
    {
        int32_t received;
        int32_t total;
        double elapsed;
        double expected;
    };
    const Case cases[] = {
        {100, 1100, 2.0, 20.0},   // 50 bytes a second, 1000 left
        {100, 1100, 0.05, 1.0},   // within 0.1 second of the start: 1000 bytes a second over 0.1 second
        {500, 300, 1.0, 0.0},     // more than announced arrived: nothing left
        {0, 1000, 5.0, kRemainingSecondsUnknown}, // before the first byte
        {-4, 1000, 5.0, kRemainingSecondsUnknown},
    };
    for (const Case& c : cases)
    {
        const double result = EstimateRemainingSecondsAt(c.received, c.total, 10.0, 10.0 + c.elapsed);
        EXPECT_TRUE(std::isfinite(result));
        EXPECT_DOUBLE_EQ(result, c.expected) << c.received << " of " << c.total;
    }
    EXPECT_EQ(EstimateRemainingSeconds(0, 1000, 0.0), kRemainingSecondsUnknown);
}
}
