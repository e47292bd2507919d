#pragma once

namespace VitraneToolkit
{
// The timing steps of the bar effects, on the frame's delta time.
class VitraneTiming final
{
public:
    // Moves the value towards the target by speed x delta time, never past it; outside play mode it
    // snaps to the target.
    static void MoveTowards(float& value, float target, float speed);
    // Advances the phase by the frame time, wrapped into one period of 1 / rate seconds (a rate of 0 or
    // below leaves it), and answers whether it lies in the period's second half (past 1 / (2 rate)).
    static bool BlinkStep(float& phase, float rate);
    // BlinkStep while the value is at or below the threshold, else false without advancing the phase.
    static bool BlinkIf(float value, float threshold, float& phase, float rate);
};
} // namespace VitraneToolkit
