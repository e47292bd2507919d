#include "Runtime/Time/ElapsedTime.h"

#include <ctime>

namespace
{
bool g_ClockStarted = false;
double g_Origin = 0.0;
// Seconds per tick: the clock's ticks are nanoseconds; a clock that cannot be read leaves it 0.
double g_Factor = 0.0;

double ReadTicks(bool& ok)
{
    timespec now{};
    ok = clock_gettime(CLOCK_MONOTONIC, &now) == 0;
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}
}

double ElapsedTimeSeconds()
{
    bool ok = false;
    const double ticks = ReadTicks(ok);
    if (!g_ClockStarted)
    {
        g_ClockStarted = true;
        g_Origin = ticks;
        g_Factor = ok ? 1e-9 : 0.0;
    }
    return (ticks - g_Origin) * g_Factor;
}
