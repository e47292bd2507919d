#pragma once
#include <cstdint>
#include <string>

namespace Quarn::StateMachine
{
namespace detail
{
// Initialised before any code runs, so that the start every machine update makes needs no
// first-use check.
struct FsmClockState
{
    bool started = false;
    float startTime = 0.0f;
    float compensatedRealtime = 0.0f;
    int32_t compensatedFrame = 0;
};
extern FsmClockState g_FsmClock;
} // namespace detail

// Unscaled seconds since the machines began to run, whatever the time scale: realtime waits and
// timers read it. The first machine update starts it; before that every reading moves the start to
// now and answers 0. Main thread.
class FsmClock
{
public:
    // Written only the first time, so that the updates after it leave the clock's memory clean.
    static void Start()
    {
        if (!detail::g_FsmClock.started)
            detail::g_FsmClock.started = true;
    }
    static bool IsStarted() { return detail::g_FsmClock.started; }
    static float ElapsedRealtime();
    // Holds the clock still across repeated calls within one frame.
    static void CompensateFrame();
    // The date-time that many seconds after the zero date, as "HH:mm:ss.fff".
    static std::string FormatSeconds(float seconds);
    static void LogState();
};
} // namespace Quarn::StateMachine
