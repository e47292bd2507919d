#pragma once
#include <cstdint>

namespace Tessik
{
// A high-resolution stopwatch over the monotonic clock. It accumulates the time between Start and
// Stop; Reset clears it. Not a script object: the generator and the analyzer keep one each by value.
class Stopwatch
{
public:
    // Nanoseconds from some fixed point; monotonic.
    using Clock = int64_t (*)();
    // Replaces the clock every stopwatch reads; null restores the monotonic clock. For tests that
    // need known times.
    static void SetClock(Clock clock);

    void Start();
    void Stop();
    void Reset();
    // Reset and Start in one.
    void Restart();
    bool IsRunning() const { return m_Running; }
    double ElapsedMilliseconds() const;
    double ElapsedSeconds() const;

private:
    int64_t ElapsedNanoseconds() const;

    int64_t m_Accumulated = 0;
    int64_t m_StartedAt = 0;
    bool m_Running = false;
};
} // namespace Tessik
