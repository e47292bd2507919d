#pragma once
#include <cstdint>

// The platform's absolute-time ticks and their conversion to nanoseconds. Here the ticks are the
// monotonic clock's nanoseconds, so the timebase is 1/1.

uint64_t GetAbsoluteTimeTicks();
// Fills the timebase cache on its first call; racing first calls store the same values, and a call
// that sees the cache filled sees both values.
void CacheTimebase();
// (ticks * numerator) / denominator in unsigned 64-bit arithmetic (the product wraps); 0 when the
// denominator is 0.
uint64_t TicksToNanoseconds(uint64_t ticks);
// Replaces the cached timebase, for tests of the conversion.
void OverrideTimebase(uint64_t numerator, uint64_t denominator);
