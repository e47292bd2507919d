#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/TouchControls/FloatingTouchControl.h"

namespace Ruskel2
{
namespace Internal
{
class AnalogShaping;
class AnalogValueBinding;
class OnOffBinding;
} // namespace Internal

// A one-axis control: dragging the finger sideways turns a value between -1 and 1, relative to where
// the value was when the finger pressed; half the control's width (or half the configured travel in
// centimetres) changes it by 1. Releasing returns it to 0. A floating control that writes a press
// flag, the shaped value and a left and a right turn button into the rig while shown. Main thread only.
class TouchSteeringWheel : public FloatingTouchControl
{
public:
    TouchSteeringWheel();
    ~TouchSteeringWheel() override;

    bool IsPressed() const;
    // The shaped value, read by the sprite animators that show the wheel.
    float GetValue() const { return value; }
    float GetValueDelta() const { return value - prevValue; }

    void ClearControlState() override;

    // Configuration
    bool useSmoothing = false;
    float turnSmoothingTime = 0.05f;
    float returnSmoothingTime = 0.25f;
    scripting::Ref<Internal::AnalogShaping> analogConfig;
    bool measureInCentimetres = false;
    float fullTurnTravelCm = 2.0f;
    scripting::Ref<Internal::OnOffBinding> pressBinding;
    scripting::Ref<Internal::AnalogValueBinding> turnBinding;
    scripting::Ref<Internal::OnOffBinding> turnRightBinding;
    scripting::Ref<Internal::OnOffBinding> turnLeftBinding;

    // Run time
    float rawValue = 0.0f;
    float value = 0.0f;
    float prevValue = 0.0f;
    // Where the finger pressed: local pixels when measuring in centimetres, else normalised.
    QuarnEngine::Vector2 startPoint;
    float startRawValue = 0.0f;

protected:
    void OnControlInit() override;
    void OnControlUpdate() override;
    void OnCollectBindingSummaries(Internal::BindingSummaryList& list, const std::string& parentPath,
                                   const scripting::Ref<QuarnEngine::Object>& undoObject) override;
    bool OnIsBoundToKey(int32_t keyCode, InputRig* rigObject) override;
    bool OnIsBoundToAxis(const std::string& axisName, InputRig* rigObject) override;

private:
    // The sideways travel since the press, in value units.
    float GetTravel(QuarnEngine::Vector2 glideOffset);
    void WriteToRig();
};
} // namespace Ruskel2
