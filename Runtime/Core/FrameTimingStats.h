#pragma once
#include <cstdint>

// How long the main phases of the frame took, in host time units (nanoseconds of the monotonic
// clock), accumulated from one present to the next. The player loop writes it; the present
// callbacks of the graphics back ends read it; PresentFrame zeroes it. Main thread only.
struct FrameTimingStats
{
    uint64_t fixedBehaviourTime; // the scripts' fixed updates
    uint64_t physicsTime;        // the physics simulation inside the fixed-step loop
    uint64_t behaviourTime;      // the scripts' update and late update
    uint64_t delayedCallTime;    // every pass of the delayed-call manager
    uint64_t skinningTime;       // skinning for rendering
    uint64_t animationTime;      // the animation hooks
    uint64_t renderTime;         // rendering, end-of-frame calls and present
    int32_t fixedUpdateCount;    // fixed steps run this frame
};

FrameTimingStats& GetFrameTimingStats();
// The seven phase times in the order the frame reports of the back ends carry them: fixed
// behaviour, physics, behaviour, delayed calls, skinning, animation, rendering.
void CopyFrameTimingPhases(const FrameTimingStats& stats, uint64_t phases[7]);
// The monotonic clock the phases are measured with.
uint64_t FrameTimingNow();
