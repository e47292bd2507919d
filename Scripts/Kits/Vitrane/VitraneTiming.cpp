/*
 * Steps bar values and blink phases by the frame's delta time. No state is kept here: the caller
 * owns each value or phase and passes it by reference on every call.
 */
#include "Scripts/Kits/Vitrane/VitraneTiming.h"

#include <cmath>

#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Vitrane/VitraneMath.h"

namespace VitraneToolkit
{
void VitraneTiming::MoveTowards(float& value, float target, float speed)
{
    if (!QuarnEngine::Application::get_isPlaying())
    {
        value = target;
        return;
    }
    const float d = target - value;
    if (d == 0.0f)
        return;
    float step = speed * QuarnEngine::Time::get_deltaTime();
    if (d < 0.0f)
        step = -step;
    // From 0.9 towards 1 a step of 0.25 exceeds the remaining 0.1, so the value lands exactly on
    // the target.
    if (std::fabs(step) > std::fabs(d))
        value = target;
    else
        value += step;
}

bool VitraneTiming::BlinkStep(float& phase, float rate)
{
    if (rate > 0.0f)
    {
        const float t = phase + QuarnEngine::Time::get_deltaTime();
        const float period = 1.0f / rate;
        // The whole periods as an int32, saturated (a phase read from data may be any float).
        phase = t - period * static_cast<float>(VitraneMath::TruncToInt(t / period));
    }
    // A rate of 0 makes this limit infinite, so the answer is false.
    return phase > 1.0f / (2.0f * rate);
}

bool VitraneTiming::BlinkIf(float value, float threshold, float& phase, float rate)
{
    return value <= threshold ? BlinkStep(phase, rate) : false;
}
} // namespace VitraneToolkit
