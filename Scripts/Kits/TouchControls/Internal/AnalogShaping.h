#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Kits/TouchControls/Internal/AnalogResponseCurve.h"

namespace Ruskel2::Internal
{
// How an analog source turns its raw value into output: a dead zone, an end zone, a start value or a
// response curve, and press and release thresholds that give a digital state with hysteresis.
class AnalogShaping : public scripting::ScriptObject
{
public:
    AnalogShaping();
    ~AnalogShaping() override = default;

    float deadZone = 0.1f;
    float endZone = 1.0f;
    float rangeStart = 0.0f;
    float digitalPressThreshold = 0.5f;
    float digitalReleaseThreshold = 0.2f;
    // Smoothing of a digital value toward an active / released target; times 0.2 gives seconds.
    float digitalPressSmoothing = 0.5f;
    float digitalReleaseSmoothing = 0.5f;
    bool useResponseCurve = false;
    // Input 0..1 is the position between the dead zone and the end zone.
    scripting::Ref<AnalogResponseCurve> responseCurve;

    // 0 inside the dead zone, +-1 from the end zone on, the shaped value between.
    float GetAnalogValue(float value) const;
    // 1, 0 or -1; the release threshold applies to the side that was already on.
    int32_t GetDigitalDirection(int32_t previous, float value) const;
    bool IsDigitalPressed(bool wasPressed, float value) const;
    // One smoothing step toward the target, over the unscaled frame time.
    float SmoothDigitalValue(bool active, float current, float target) const;
};
} // namespace Ruskel2::Internal
