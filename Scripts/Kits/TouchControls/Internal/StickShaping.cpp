/*
 * Limits a stick's vectors to its configured shape and turns key-like directions into gradually
 * moving vectors. StickState::Update passes each result of SmoothDigitalVector back in on its next
 * run, and sends the merged input through ClampVector. The registration at the end makes the
 * settings known to the script runtime.
 */
#include "Scripts/Kits/TouchControls/Internal/StickShaping.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"

namespace Ruskel2::Internal
{
StickShaping::StickShaping()
{
    // A direction starts above 0.6 and is held while the strength stays above 0.3, so input
    // wavering around one value does not flicker.
    digitalPressThreshold = 0.6f;
    digitalReleaseThreshold = 0.3f;
}

QuarnEngine::Vector2 StickShaping::SmoothDigitalVector(DirectionCode dir, QuarnEngine::Vector2 current) const
{
    const QuarnEngine::Vector2 target = KitMath::DirectionToVector(dir, shape == JoystickShape::Circle);
    // Press and release have separate settings, scaled by 0.2: a smoothing of 0.5 gives a time of
    // 0.1.
    const float smoothingTime = (dir != DirectionCode::None ? digitalPressSmoothing : digitalReleaseSmoothing) * 0.2f;
    return KitMath::SmoothVector(current, target, smoothingTime, KitMath::GetFrameTime(), 0.0001f, KitMath::kStepLimit);
}

QuarnEngine::Vector2 StickShaping::ClampVector(float x, float y) const
{
    const QuarnEngine::Vector2 v(x, y);
    if (shape == JoystickShape::Square)
        return KitMath::ClampComponents(v);
    // The circle keeps the heading: (3, 4) becomes (0.6, 0.8), while (0.3, 0.4) passes unchanged.
    return v.get_sqrMagnitude() >= 1.0f ? v.get_normalized() : v;
}
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::StickShaping, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "StickShaping")
{
    using Ruskel2::Internal::StickShaping;
    c.Flags(scripting::kClassSerializable);
    c.Base<Ruskel2::Internal::AnalogShaping>();
    c.Field("shape", &StickShaping::shape);
    c.Field("perAxisAnalog", &StickShaping::perAxisAnalog);
    c.Field("stickMode", &StickShaping::stickMode);
    c.Field("directionChangeMode", &StickShaping::directionChangeMode);
    c.Field("directionHysteresis", &StickShaping::directionHysteresis);
    c.Field("useMagnitudeForDirections", &StickShaping::useMagnitudeForDirections);
    c.Field("lockHorizontal", &StickShaping::lockHorizontal);
    c.Field("lockVertical", &StickShaping::lockVertical);
}
