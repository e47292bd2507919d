#pragma once
#include <cstdint>
#include <string>

namespace Quarn::StateMachine
{
// Unscaled seconds since the machines began to run, whatever the time scale: realtime waits and
// timers read it. The first machine update starts it; before that every reading moves the start to
// now and answers 0. Main thread.
class FsmClock
{
public:
    static void Start();
    static bool IsStarted();
    static float ElapsedRealtime();
    // Holds the clock still across repeated calls within one frame.
    static void CompensateFrame();
    // The date-time that many seconds after the zero date, as "HH:mm:ss.fff".
    static std::string FormatSeconds(float seconds);
    static void LogState();
};
} // namespace Quarn::StateMachine
