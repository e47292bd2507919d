/*
 * Reads the monotonic clock as nanosecond ticks and converts ticks through a fraction kept in
 * shared atomics, which a conversion fills on demand unless an override came first.
 */
#include "Runtime/Time/AbsoluteTime.h"

#include <atomic>
#include <ctime>

namespace
{
std::atomic<bool> g_TimebaseCached{false};
std::atomic<uint64_t> g_TimebaseNumerator{0};
std::atomic<uint64_t> g_TimebaseDenominator{0};
} // namespace

uint64_t GetAbsoluteTimeTicks()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

void CacheTimebase()
{
    if (g_TimebaseCached.load(std::memory_order_acquire))
        return;
    g_TimebaseNumerator.store(1, std::memory_order_relaxed);
    g_TimebaseDenominator.store(1, std::memory_order_relaxed);
    // Stored last: this release pairs with the acquire load above, so a thread that sees true also
    // sees both relaxed stores.
    g_TimebaseCached.store(true, std::memory_order_release);
}

uint64_t TicksToNanoseconds(uint64_t ticks)
{
    CacheTimebase();
    const uint64_t denominator = g_TimebaseDenominator.load(std::memory_order_relaxed);
    if (denominator == 0)
        return 0;
    // Multiplying before dividing keeps precision: 10 ticks at 125/3 give 1250 / 3 = 416, not 3 *
    // 125 = 375.
    return ticks * g_TimebaseNumerator.load(std::memory_order_relaxed) / denominator;
}

void OverrideTimebase(uint64_t numerator, uint64_t denominator)
{
    g_TimebaseNumerator.store(numerator, std::memory_order_relaxed);
    g_TimebaseDenominator.store(denominator, std::memory_order_relaxed);
    g_TimebaseCached.store(true, std::memory_order_release);
}
