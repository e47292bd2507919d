/*
 * Turns a raw analog value into a shaped output and into on/off states with hysteresis. Nothing is
 * remembered between calls: the caller passes in the previous direction, pressed state or smoothed
 * value and keeps the result for the next call. The analog path and the digital path are
 * independent, so the digital thresholds are compared with the value as passed, not with the
 * shaped one.
 */
#include "Scripts/Kits/TouchControls/Internal/AnalogShaping.h"

#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"

namespace Ruskel2::Internal
{
// With the default curve the output equals t, so switching useResponseCurve on changes nothing
// while rangeStart is 0.
AnalogShaping::AnalogShaping() : responseCurve(AnalogResponseCurve::MakeDefault()) {}

float AnalogShaping::GetAnalogValue(float value) const
{
    const float magnitude = std::fabs(value);
    if (magnitude <= deadZone)
        return 0.0f;
    if (magnitude >= endZone)
        return value < 0.0f ? -1.0f : 1.0f;
    // Both earlier returns leave deadZone below endZone here, so the divisor is positive. With
    // zones 0.1 and 1.0, a magnitude of 0.55 gives t = 0.5.
    const float t = (magnitude - deadZone) / (endZone - deadZone);
    float shaped;
    // The curve replaces rangeStart altogether; a missing curve falls back to the line. With
    // rangeStart 0.2 and t = 0.5 the line gives 0.6.
    if (useResponseCurve && responseCurve)
        shaped = QuarnEngine::Mathf::ClampUnit(responseCurve->Evaluate(t));
    else
        shaped = QuarnEngine::Mathf::Lerp(rangeStart, 1.0f, t);
    return value < 0.0f ? -shaped : shaped;
}

int32_t AnalogShaping::GetDigitalDirection(int32_t previous, float value) const
{
    // With thresholds 0.5 and 0.2, a value of 0.3 stays at 1 after 1 but gives 0 after 0 or -1.
    if (value >= 0.0f)
        return value > (previous == 1 ? digitalReleaseThreshold : digitalPressThreshold) ? 1 : 0;
    return value < -(previous == -1 ? digitalReleaseThreshold : digitalPressThreshold) ? -1 : 0;
}

bool AnalogShaping::IsDigitalPressed(bool wasPressed, float value) const
{
    return value > (wasPressed ? digitalReleaseThreshold : digitalPressThreshold);
}

float AnalogShaping::SmoothDigitalValue(bool active, float current, float target) const
{
    // The default 0.5 comes to 0.1 seconds.
    const float smoothingTime = (active ? digitalPressSmoothing : digitalReleaseSmoothing) * 0.2f;
    return KitMath::SmoothLerp(current, target, smoothingTime, KitMath::GetFrameTime(), 0.001f, KitMath::kStepLimit);
}
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::AnalogShaping, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "AnalogShaping")
{
    using Ruskel2::Internal::AnalogShaping;
    c.Flags(scripting::kClassSerializable);
    c.Field("deadZone", &AnalogShaping::deadZone);
    c.Field("endZone", &AnalogShaping::endZone);
    c.Field("rangeStart", &AnalogShaping::rangeStart);
    c.Field("digitalPressThreshold", &AnalogShaping::digitalPressThreshold);
    c.Field("digitalReleaseThreshold", &AnalogShaping::digitalReleaseThreshold);
    c.Field("digitalPressSmoothing", &AnalogShaping::digitalPressSmoothing);
    c.Field("digitalReleaseSmoothing", &AnalogShaping::digitalReleaseSmoothing);
    c.Field("useResponseCurve", &AnalogShaping::useResponseCurve);
    c.Field("responseCurve", &AnalogShaping::responseCurve);
    c.Method<&AnalogShaping::GetAnalogValue>("GetAnalogValue");
    c.Method<&AnalogShaping::GetDigitalDirection>("GetDigitalDirection");
    c.Method<&AnalogShaping::IsDigitalPressed>("IsDigitalPressed");
    c.Method<&AnalogShaping::SmoothDigitalValue>("SmoothDigitalValue");
}
