/*
 * Splits frame time into equal steps. Update works out how many steps are due and RunSteps then
 * calls back that many times, so Update comes first. The current step length is static and shared
 * by all tickers, which is why each ticker writes its own before its steps run.
 */
#include "Scripts/Kits/TouchControls/Internal/FixedStepTicker.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"

namespace Ruskel2::Internal
{
float FixedStepTicker::currentStepInterval = 0.0f;

FixedStepTicker::FixedStepTicker(int32_t stepsPerSecond) { SetStepsPerSecond(stepsPerSecond); }

void FixedStepTicker::SetStepsPerSecond(int32_t stepsPerSecond)
{
    // The lower bound avoids a division by zero; 0 or a negative rate gives a step of one second.
    stepInterval = 1.0f / static_cast<float>(std::max(1, stepsPerSecond));
}

void FixedStepTicker::Reset()
{
    accumulator = elapsedInSteps = 0.0f;
    totalSteps = stepsThisUpdate = 0;
}

void FixedStepTicker::Update(float dt)
{
    // At 120 steps per second a step is about 0.0083 s, so a dt of 0.02 on an empty accumulator
    // gives 2 steps and leaves about 0.0033.
    accumulator += dt;
    elapsedInSteps = 0.0f;
    stepsThisUpdate = 0;
    // Strictly greater: an accumulator of exactly one step waits for the next update.
    while (accumulator > stepInterval)
    {
        accumulator -= stepInterval;
        ++stepsThisUpdate;
        elapsedInSteps += stepInterval;
    }
    totalSteps += stepsThisUpdate;
    currentStepInterval = stepInterval;
}

void FixedStepTicker::RunSteps(const std::function<void()>& callback)
{
    if (stepsThisUpdate <= 0)
        return;
    if (!callback)
        throw System::NullReferenceException("");
    // Set again because another ticker may have updated since this one did.
    currentStepInterval = stepInterval;
    for (int32_t i = 0; i < stepsThisUpdate; ++i)
        callback();
}

// For callers that run their steps without RunSteps.
void FixedStepTicker::MakeCurrent() { currentStepInterval = stepInterval; }
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::FixedStepTicker, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "FixedStepTicker")
{
    using Ruskel2::Internal::FixedStepTicker;
    c.StaticField("currentStepInterval", &FixedStepTicker::currentStepInterval);
    c.Field("stepInterval", &FixedStepTicker::stepInterval);
    c.Field("elapsedInSteps", &FixedStepTicker::elapsedInSteps);
    c.Field("accumulator", &FixedStepTicker::accumulator);
    c.Field("totalSteps", &FixedStepTicker::totalSteps);
    c.Field("stepsThisUpdate", &FixedStepTicker::stepsThisUpdate);
    c.Method<&FixedStepTicker::Update>("Update");
}
