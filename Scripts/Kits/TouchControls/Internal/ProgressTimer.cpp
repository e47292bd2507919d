/*
 * Counts frame time up against a duration and publishes it as progress from 0 to 1. Start arms it,
 * and the owner must then call Update each frame, which also keeps the progress of the frame
 * before.
 */
#include "Scripts/Kits/TouchControls/Internal/ProgressTimer.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"

namespace Ruskel2::Internal
{
void ProgressTimer::Start(float newDuration)
{
    active = running = true;
    elapsed = normalizedTime = prevNormalizedTime = 0.0f;
    duration = std::max(newDuration, 0.0f);
}

void ProgressTimer::Update(float dt)
{
    if (!active)
        return;
    // Copied before the running check, so one Update after completion the previous progress
    // reaches 1 too.
    prevNormalizedTime = normalizedTime;
    if (!running)
        return;
    elapsed += dt;
    // The comparison is strict: a zero duration finishes on the first Update with a positive dt.
    if (duration < elapsed)
    {
        normalizedTime = 1.0f;
        running = false;
    }
    else
        normalizedTime = duration > 0.0001f ? elapsed / duration : 0.0f;
}

void ProgressTimer::Reset() { Reset(0.0f); }

void ProgressTimer::Reset(float value)
{
    active = running = false;
    elapsed = 0.0f;
    normalizedTime = prevNormalizedTime = value;
}

void ProgressTimer::Stop() { active = running = false; }
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::ProgressTimer, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "ProgressTimer")
{
    using Ruskel2::Internal::ProgressTimer;
    c.Field("active", &ProgressTimer::active);
    c.Field("running", &ProgressTimer::running);
    c.Field("elapsed", &ProgressTimer::elapsed);
    c.Field("duration", &ProgressTimer::duration);
    c.Field("normalizedTime", &ProgressTimer::normalizedTime);
    c.Field("prevNormalizedTime", &ProgressTimer::prevNormalizedTime);
}
