/*
 * Divides the bytes still missing by the average rate since the start; the current time comes from
 * the caller or from a replaceable clock function shared by the process.
 */
#include "Runtime/Utilities/EstimateRemainingSeconds.h"

#include <chrono>

namespace
{
constexpr double kMinimumElapsedSeconds = 0.1;

double MonotonicSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

ElapsedSecondsSource g_Clock = &MonotonicSeconds;
}

void SetElapsedSecondsSource(ElapsedSecondsSource source) { g_Clock = source != nullptr ? source : &MonotonicSeconds; }

double EstimateRemainingSecondsAt(int32_t received, int32_t total, double startSeconds, double nowSeconds)
{
    // No byte yet: a rate of zero would divide by zero.
    if (received <= 0)
        return kRemainingSecondsUnknown;
    const int64_t left = static_cast<int64_t>(total) - static_cast<int64_t>(received);
    // A total at or below the received count, such as an unknown length of 0, gives 0 rather than
    // a negative time.
    const double remaining = left > 0 ? static_cast<double>(left) : 0.0;
    double elapsed = nowSeconds - startSeconds;
    // 500 of 1500 bytes with no time elapsed count as 0.1 s: 1000 / (500 / 0.1) = 0.2 s.
    if (elapsed < kMinimumElapsedSeconds)
        elapsed = kMinimumElapsedSeconds;
    return remaining / (static_cast<double>(received) / elapsed);
}

double EstimateRemainingSeconds(int32_t received, int32_t total, double startSeconds)
{
    return EstimateRemainingSecondsAt(received, total, startSeconds, g_Clock());
}
