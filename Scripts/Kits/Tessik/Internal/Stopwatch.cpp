/*
 * Measures time in nanoseconds as the sum of finished Start-to-Stop spans plus the span still
 * running, read through one replaceable clock shared by all stopwatches.
 */
#include "Scripts/Kits/Tessik/Internal/Stopwatch.h"

#include <atomic>
#include <chrono>

namespace Tessik
{
namespace
{
int64_t MonotonicNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::atomic<Stopwatch::Clock> s_Clock{&MonotonicNow};

int64_t Now() { return s_Clock.load(std::memory_order_relaxed)(); }
} // namespace

// Swap clocks only while no stopwatch runs, or a span would be the difference of two unrelated
// clocks.
void Stopwatch::SetClock(Clock clock) { s_Clock.store(clock != nullptr ? clock : &MonotonicNow, std::memory_order_relaxed); }

void Stopwatch::Start()
{
    // A second Start keeps the first starting point; moving it would lose the time already run.
    if (m_Running)
        return;
    m_StartedAt = Now();
    m_Running = true;
}

void Stopwatch::Stop()
{
    if (!m_Running)
        return;
    m_Accumulated += Now() - m_StartedAt;
    m_Running = false;
}

void Stopwatch::Reset()
{
    m_Accumulated = 0;
    m_Running = false;
}

void Stopwatch::Restart()
{
    Reset();
    Start();
}

// Can be read without stopping: 300 accumulated and 200 running give 500.
int64_t Stopwatch::ElapsedNanoseconds() const { return m_Accumulated + (m_Running ? Now() - m_StartedAt : 0); }

double Stopwatch::ElapsedMilliseconds() const { return static_cast<double>(ElapsedNanoseconds()) / 1.0e6; }

double Stopwatch::ElapsedSeconds() const { return static_cast<double>(ElapsedNanoseconds()) / 1.0e9; }
} // namespace Tessik
