/*
 * Keeps one shared clock as an offset from the engine's realtime. A reading subtracts the stored
 * start from the current realtime, and CompensateFrame pushes that start forward so that time
 * passing between calls in one frame does not count. Seconds read from the clock can also be
 * turned into time text, which the debug log uses for its entries.
 */
#include "Scripts/StateMachine/FsmClock.h"

#include <cstdio>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/Internal/FsmEngineLog.h"

namespace Quarn::StateMachine
{
namespace detail
{
constinit FsmClockState g_FsmClock;
} // namespace detail

namespace
{
detail::FsmClockState& Clock()
{
    return detail::g_FsmClock;
}

constexpr int64_t kClockTicksPerSecond = 10000000;
// The last tick of the last day the date-time type holds (year 9999).
constexpr float kClockMaxTicks = 3.155378976e18f;
} // namespace

float FsmClock::ElapsedRealtime()
{
    detail::FsmClockState& clock = Clock();
    const float now = QuarnEngine::Time::get_realtimeSinceStartup();
    if (!clock.started)
    {
        clock.startTime = now;
        return 0.0f;
    }
    // A realtime below the start means the engine's count has begun again. With a start of 50 and
    // a realtime of 3 the answer is 3, not -47.
    if (now < clock.startTime)
        clock.startTime = 0.0f;
    return now - clock.startTime;
}

void FsmClock::CompensateFrame()
{
    detail::FsmClockState& clock = Clock();
    const int32_t frame = QuarnEngine::Time::get_frameCount();
    const float now = QuarnEngine::Time::get_realtimeSinceStartup();
    // Calls at 10.0 and 10.5 in the same frame move the start by 0.5, so the elapsed time is the
    // same at both.
    if (frame == clock.compensatedFrame)
        clock.startTime += now - clock.compensatedRealtime;
    clock.compensatedFrame = frame;
    clock.compensatedRealtime = now;
}

std::string FsmClock::FormatSeconds(float seconds)
{
    // The multiplication is a float one, as the stored times were made with.
    const float product = seconds * static_cast<float>(kClockTicksPerSecond);
    // Outside the date-time's range (NaN included) there is no date-time to format.
    if (!(product >= 0.0f && product < kClockMaxTicks))
        throw System::ArgumentOutOfRangeException("ticks", "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
    // The range check has to come first, because converting a float that does not fit is undefined
    // in C++. 3661.5 seconds become 3661500 milliseconds and the text 01:01:01.500; whole days
    // drop out in the remainder by 24.
    const int64_t ticks = static_cast<int64_t>(product);
    const int64_t milliseconds = ticks / 10000;
    char text[32];
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d.%03d", static_cast<int>(milliseconds / 3600000 % 24),
                  static_cast<int>(milliseconds / 60000 % 60), static_cast<int>(milliseconds / 1000 % 60),
                  static_cast<int>(milliseconds % 1000));
    return text;
}

void FsmClock::LogState()
{
    const detail::FsmClockState& clock = Clock();
    FsmEngineLog(0, "Clock frame: " + std::to_string(clock.compensatedFrame));
    FsmEngineLog(0, "Clock start time: " + std::to_string(clock.startTime));
    FsmEngineLog(0, "Clock elapsed realtime: " + std::to_string(ElapsedRealtime()));
}
} // namespace Quarn::StateMachine
