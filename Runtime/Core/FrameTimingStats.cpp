/*
 * Keeps the process's one set of frame phase times, copies them out in a fixed order and supplies
 * the clock they are measured with.
 */
#include "Runtime/Core/FrameTimingStats.h"

#include <chrono>

namespace
{
FrameTimingStats g_FrameTimingStats{};
}

FrameTimingStats& GetFrameTimingStats() { return g_FrameTimingStats; }

void CopyFrameTimingPhases(const FrameTimingStats& stats, uint64_t phases[7])
{
    phases[0] = stats.fixedBehaviourTime;
    phases[1] = stats.physicsTime;
    phases[2] = stats.behaviourTime;
    phases[3] = stats.delayedCallTime;
    phases[4] = stats.skinningTime;
    phases[5] = stats.animationTime;
    phases[6] = stats.renderTime;
}

uint64_t FrameTimingNow()
{
    // steady_clock never runs backwards, so a later reading minus an earlier one does not wrap
    // below zero.
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}
