/*
 * Turns the sideways travel of a held finger into a smoothed value from -1 to 1 and writes it to
 * the rig. Each update notes the start point and raw value on the frame of a press, derives a
 * target from the travel since then (or 0 when released), moves the raw value towards it and
 * shapes the result. The raw value carries over between updates and presses, while the shaped one
 * is what the rig and readers get. The base class updates first, and its touch states supply the
 * finger positions.
 */
#include "Scripts/Kits/TouchControls/TouchSteeringWheel.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/AnalogShaping.h"
#include "Scripts/Kits/TouchControls/Internal/InputBinding.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/Kits/TouchControls/Internal/ScreenMetrics.h"
#include "Scripts/Kits/TouchControls/Internal/TouchState.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"

using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace Ruskel2
{
namespace
{
constexpr float kDefaultDeadZone = 0.3f;
constexpr float kValueEpsilon = 0.001f;

scripting::Ref<Internal::AnalogShaping> MakeWheelShaping()
{
    scripting::Ref<Internal::AnalogShaping> shaping = scripting::MakeRef<Internal::AnalogShaping>();
    shaping->deadZone = kDefaultDeadZone;
    return shaping;
}
} // namespace

// The analog binding and both turn buttons default to the same horizontal axis; the two buttons
// differ only in the flag that is true for left.
TouchSteeringWheel::TouchSteeringWheel()
    : analogConfig(MakeWheelShaping()), pressBinding(new Internal::OnOffBinding()),
      turnBinding(new Internal::AnalogValueBinding(Texts::kAxisHorizontal, false, nullptr)),
      turnRightBinding(new Internal::OnOffBinding(0, Texts::kAxisHorizontal, false, false, nullptr)),
      turnLeftBinding(new Internal::OnOffBinding(0, Texts::kAxisHorizontal, true, false, nullptr))
{
    stickToFinger = false;
}

TouchSteeringWheel::~TouchSteeringWheel() = default;

bool TouchSteeringWheel::IsPressed() const { return worldTouch->IsPressed(); }

void TouchSteeringWheel::OnControlInit()
{
    FloatingTouchControl::OnControlInit();
    // A stored wheel may carry no shaping: it then shapes by the class defaults.
    if (!analogConfig)
        analogConfig = MakeWheelShaping();
    ClearControlState();
}

void TouchSteeringWheel::ClearControlState()
{
    FloatingTouchControl::ClearControlState();
    // Touches are let go before the touch states are reset, so that anything the release leaves in
    // those states is wiped as well.
    ReleaseAllTouches();
    worldTouch->Reset();
    screenTouch->Reset();
    localTouch->Reset();
    prevValue = rawValue = startRawValue = 0.0f;
    startPoint = Vector2(0.0f, 0.0f);
}

float TouchSteeringWheel::GetTravel(Vector2 glideOffset)
{
    if (measureInCentimetres)
    {
        // A travel or a screen density that is not positive would divide by zero: the wheel then
        // does not turn.
        const float span = fullTurnTravelCm * Internal::ScreenMetrics::GetDpcm() * 0.5f;
        // Written as a negated comparison so that a NaN span is caught too. For a travel of 2 cm
        // at 40 pixels per centimetre the span is 40 pixels, and a finger 20 pixels right of its
        // start gives 0.5.
        if (!(span > 0.0f) || !std::isfinite(span))
            return 0.0f;
        return (localTouch->GetSmoothPosition().x - startPoint.x) / span;
    }
    // The touch position has no depth, so the control's own is used, here and for the start point,
    // to keep both in one plane.
    const Vector2 p = worldTouch->GetSmoothPosition();
    const Vector3 world(p.x, p.y, GetWorldPosition().z);
    return WorldToNormalizedPoint(world, glideOffset).x - startPoint.x;
}

void TouchSteeringWheel::OnControlUpdate()
{
    FloatingTouchControl::OnControlUpdate();
    // Saved before the new value is computed, so GetValueDelta gives the change made by one
    // update.
    prevValue = value;
    const Vector2 offset = GetGlideOffset();

    if (worldTouch->JustPressed())
    {
        // Must come before the travel is measured, or the first pressed frame would count from the
        // previous press. Starting from the current raw value lets a wheel caught on its way back
        // go on from there: caught at 0.4 and dragged by 0.3, it aims for 0.7.
        startRawValue = rawValue;
        if (measureInCentimetres)
        {
            startPoint = localTouch->GetSmoothPosition();
        }
        else
        {
            const Vector2 start = worldTouch->GetStartPosition();
            startPoint = WorldToNormalizedPoint(Vector3(start.x, start.y, GetWorldPosition().z), offset);
        }
    }

    // Stays 0 without a finger, which is what brings the wheel back to the centre.
    float target = 0.0f;
    float smoothing = 0.0f;
    if (worldTouch->IsPressed())
    {
        target = startRawValue + GetTravel(offset);
        smoothing = useSmoothing ? turnSmoothingTime : 0.0f;
    }
    else
    {
        smoothing = useSmoothing ? returnSmoothingTime : 0.0f;
    }

    // The target may lie outside the range; only the raw value is clamped. Started at 0.8 and
    // dragged by 0.5, the target is 1.3 and the wheel stops at 1, leaving it only once the travel
    // falls below 0.2.
    rawValue = Internal::KitMath::SmoothFloat(rawValue, target, smoothing, Internal::KitMath::GetFrameTime(), kValueEpsilon);
    // A degenerate shape can give a point that is not a number; the wheel then rests.
    rawValue = std::isnan(rawValue) ? 0.0f : std::clamp(rawValue, -1.0f, 1.0f);
    // Shaping goes into a separate member: fed back into the raw value, the dead zone would be
    // applied again on every update.
    value = analogConfig->GetAnalogValue(rawValue);

    // A hidden wheel still computes its value and only stops writing it.
    if (!IsHidden())
        WriteToRig();
}

void TouchSteeringWheel::WriteToRig()
{
    if (!rig)
        return;
    if (IsPressed())
        pressBinding->Press(true, rig.Get(), false);
    turnBinding->SetAnalog(Internal::AxisSource::Analog, rig.Get(), value);
    const float threshold = analogConfig->digitalPressThreshold;
    // The shaped value is compared, so the dead zone counts here too. With a threshold of 0.5,
    // -0.6 presses left, 0.6 presses right and 0.2 neither; the else keeps both from being pressed
    // in one update.
    if (value <= -threshold)
        turnLeftBinding->Press(true, rig.Get(), false);
    else if (value >= threshold)
        turnRightBinding->Press(true, rig.Get(), false);
}

void TouchSteeringWheel::OnCollectBindingSummaries(Internal::BindingSummaryList& list, const std::string& parentPath,
                                                   const scripting::Ref<QuarnEngine::Object>& undoObject)
{
    list.AddBinding(pressBinding.Get(), Texts::kBindingLabelPress, parentPath, undoObject);
    list.AddAxisBinding(turnBinding.Get(), Internal::AxisSource::Analog, Texts::kBindingLabelTurn, parentPath, undoObject);
    list.AddBinding(turnLeftBinding.Get(), Texts::kBindingLabelTurnLeft, parentPath, undoObject);
    list.AddBinding(turnRightBinding.Get(), Texts::kBindingLabelTurnRight, parentPath, undoObject);
}

bool TouchSteeringWheel::OnIsBoundToKey(int32_t keyCode, InputRig* rigObject)
{
    return turnBinding->UsesKey(keyCode, rigObject) || pressBinding->UsesKey(keyCode, rigObject) ||
           turnLeftBinding->UsesKey(keyCode, rigObject) || turnRightBinding->UsesKey(keyCode, rigObject);
}

bool TouchSteeringWheel::OnIsBoundToAxis(const std::string& axisName, InputRig* rigObject)
{
    return turnBinding->UsesAxis(axisName, rigObject) || pressBinding->UsesAxis(axisName, rigObject) ||
           turnLeftBinding->UsesAxis(axisName, rigObject) || turnRightBinding->UsesAxis(axisName, rigObject);
}
} // namespace Ruskel2

// Only configuration is registered as fields; the run-time values are left out.
SCRIPT_REGISTER_CLASS(Ruskel2::TouchSteeringWheel, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "TouchSteeringWheel")
{
    using Ruskel2::TouchSteeringWheel;
    c.Base<Ruskel2::FloatingTouchControl>();
    c.Field("useSmoothing", &TouchSteeringWheel::useSmoothing);
    c.Field("turnSmoothingTime", &TouchSteeringWheel::turnSmoothingTime);
    c.Field("returnSmoothingTime", &TouchSteeringWheel::returnSmoothingTime);
    c.Field("analogConfig", &TouchSteeringWheel::analogConfig);
    c.Field("measureInCentimetres", &TouchSteeringWheel::measureInCentimetres);
    c.Field("fullTurnTravelCm", &TouchSteeringWheel::fullTurnTravelCm);
    c.Field("pressBinding", &TouchSteeringWheel::pressBinding);
    c.Field("turnBinding", &TouchSteeringWheel::turnBinding);
    c.Field("turnRightBinding", &TouchSteeringWheel::turnRightBinding);
    c.Field("turnLeftBinding", &TouchSteeringWheel::turnLeftBinding);
    c.Method<&TouchSteeringWheel::IsPressed>("IsPressed");
    c.Method<&TouchSteeringWheel::GetValue>("GetValue");
    c.Method<&TouchSteeringWheel::GetValueDelta>("GetValueDelta");
}
