/*
 * Checks that ticks become nanoseconds as ticks x numerator / denominator in unsigned 64-bit
 * arithmetic. The timebase is shared by the process, so the default is tested before the
 * overrides, and 1/1 is put back at the end.
 */
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Time/AbsoluteTime.h"

TEST(AbsoluteTime, TicksBecomeNanosecondsThroughTheTimebase)
{
    // The first calls race: each fills the cache with the same values, and none sees half of it.
    std::vector<std::thread> threads;
    std::vector<uint64_t> results(4, 1);
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] { results[i] = TicksToNanoseconds(1000 + i); });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i], 1000 + i) << "the monotonic clock counts nanoseconds: a 1/1 timebase";

    EXPECT_EQ(TicksToNanoseconds(0), 0u);
    const uint64_t before = GetAbsoluteTimeTicks();
    EXPECT_GE(GetAbsoluteTimeTicks(), before);

    // 24 x 125 / 3 = 1000.
    OverrideTimebase(125, 3);
    EXPECT_EQ(TicksToNanoseconds(24), 1000u);
    EXPECT_EQ(TicksToNanoseconds(1ull << 62), ((1ull << 62) * 125) / 3) << "the product wraps before the division";
    // A zero denominator gives 0 for the tick counts tried here, instead of a division by zero.
    OverrideTimebase(7, 0);
    for (uint64_t ticks : {0ull, 1ull, 123456789ull, ~0ull})
        EXPECT_EQ(TicksToNanoseconds(ticks), 0u) << ticks;
    OverrideTimebase(1, 1);
    EXPECT_EQ(TicksToNanoseconds(987654321), 987654321u);
}
