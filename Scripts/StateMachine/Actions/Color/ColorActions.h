#pragma once
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Colour channels read and written, colours picked at random, sampled from a list of colours at
// integer points, and moved through such a list over time. Unless said otherwise each works in Enter and
// finishes, or with everyFrame again in every Tick; channels are never clamped.
namespace Quarn::StateMachine::Actions
{
using FsmColorArray = scripting::Array<scripting::Ref<FsmColor>>;

// The setup check of the gradient actions.
inline constexpr const char* kTooFewColorsText = "Define at least 2 colors to make a gradient.";

#define GET_COLOR_RGBA_FIELDS(FIELD)                                             \
    FIELD(public, scripting::Ref<FsmColor>, colorVariable, , FSM_REQUIRED)      \
    FIELD(public, scripting::Ref<FsmFloat>, storeRed, , FSM_RESULT)             \
    FIELD(public, scripting::Ref<FsmFloat>, storeGreen, , FSM_RESULT)           \
    FIELD(public, scripting::Ref<FsmFloat>, storeBlue, , FSM_RESULT)            \
    FIELD(public, scripting::Ref<FsmFloat>, storeAlpha, , FSM_RESULT)           \
    FIELD(public, bool, everyFrame, false)

class GetColorRGBA : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetColorRGBA, GET_COLOR_RGBA_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_COLOR_RGBA_FIELDS(FIELD)                                             \
    FIELD(public, scripting::Ref<FsmColor>, colorVariable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmFloat>, red, , .Attr<FsmFloatRangeAttribute>(0.0f, 1.0f)) \
    FIELD(public, scripting::Ref<FsmFloat>, green, , .Attr<FsmFloatRangeAttribute>(0.0f, 1.0f)) \
    FIELD(public, scripting::Ref<FsmFloat>, blue, , .Attr<FsmFloatRangeAttribute>(0.0f, 1.0f)) \
    FIELD(public, scripting::Ref<FsmFloat>, alpha, , .Attr<FsmFloatRangeAttribute>(0.0f, 1.0f)) \
    FIELD(public, bool, everyFrame, false)

// Each channel whose float is not None replaces that channel. The restored channels are values
// (0, 0, 0, 1), not None.
class SetColorRGBA : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetColorRGBA, SET_COLOR_RGBA_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_COLOR_VALUE_FIELDS(FIELD)                                            \
    FIELD(public, scripting::Ref<FsmColor>, colorVariable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmColor>, color, , FSM_REQUIRED)              \
    FIELD(public, bool, everyFrame, false)

class SetColorValue : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetColorValue, SET_COLOR_VALUE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SELECT_RANDOM_COLOR_FIELDS(FIELD)                                                                   \
    FIELD(public, scripting::Ref<FsmColorArray>, colors, , .Attr<FsmCompoundArrayAttribute>("Colors", "Color", "Weight")) \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmFloat>>>, weights, , .Attr<FsmFloatRangeAttribute>(0.0f, 1.0f)) \
    FIELD(public, scripting::Ref<FsmColor>, storeColor, , FSM_REQUIRED FSM_RESULT)

class SelectRandomColor : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SelectRandomColor, SELECT_RANDOM_COLOR_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define SAMPLE_COLOR_GRADIENT_FIELDS(FIELD)                                                                 \
    FIELD(public, scripting::Ref<FsmColorArray>, colors, , FSM_REQUIRED FSM_TIP("Array of colors to defining the gradient.")) \
    FIELD(public, scripting::Ref<FsmFloat>, sampleAt, , FSM_TIP("Point on the gradient to sample. Should be between 0 and the number of colors in the gradient.")) \
    FIELD(public, scripting::Ref<FsmColor>, storeColor, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the sampled color in a Color variable.")) \
    FIELD(public, bool, everyFrame, false)

// Colour i sits at the point i; between two points the blend of their colours. sampleAt is clamped to
// the points.
class SampleColorGradient : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SampleColorGradient, SAMPLE_COLOR_GRADIENT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
    std::string ProblemText() override;
};

#define INTERPOLATE_COLORS_FIELDS(FIELD)                                                                    \
    FIELD(public, scripting::Ref<FsmColorArray>, colors, , FSM_REQUIRED FSM_TIP("Array of colors to interpolate through.")) \
    FIELD(public, scripting::Ref<FsmFloat>, time, , FSM_REQUIRED FSM_TIP("Interpolation time."))           \
    FIELD(public, scripting::Ref<FsmColor>, storeColor, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the interpolated color in a Color variable.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, , FSM_TIP("Event to send when the interpolation finishes.")) \
    FIELD(public, bool, ignoreTimeScale, false, FSM_TIP("Ignore TimeScale"))

// The colours spread evenly over time (colour i at i * time / (n - 1)). On the first tick past the time
// it finishes, writes the last colour and raises finishEvent, in that order. Fewer than two colours:
// the only one is written (none for an empty list) and the action finishes on entering.
class InterpolateColors : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(InterpolateColors, INTERPOLATE_COLORS_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    std::string ProblemText() override;

private:
    float startTime = 0.0f;
    float currentTime = 0.0f;
};
} // namespace Quarn::StateMachine::Actions
