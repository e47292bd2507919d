/*
 * Reads, writes, picks and blends colours held in state machine variables. The two gradient
 * actions share ColorAtPoint, which turns a position along the colour list into a blended colour,
 * and TooFewColors, which supplies their setup message. SampleColorGradient takes the position
 * from a variable, while InterpolateColors derives it from elapsed time and so keeps run-time
 * state that Enter must reset before Tick uses it. The macros at the end register the action
 * classes in the Color category.
 */
#include "Scripts/StateMachine/Actions/Color/ColorActions.h"

#include <cmath>

#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/String/StringActions.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmClock.h"

namespace Quarn::StateMachine::Actions
{
using QuarnEngine::Color;

namespace
{
// The colour at v, with colour i at the point i; v lies in [0, n - 1]. A v that is not a number (a
// sample point read from a variable, or no time to spread the colours over: 0 by 0) gives the first
// colour: converted to an index it would name no colour of the list.
Color ColorAtPoint(const FsmColorArray& colors, float v)
{
    const int32_t last = colors.Length() - 1;
    // Exact hits on either end return the stored colour with no blend. A list of one colour has
    // last = 0, so its only valid point also ends here.
    if (v == 0.0f || std::isnan(v))
        return colors[0]->ReadValue();
    if (v == static_cast<float>(last))
        return colors[last]->ReadValue();
    // With v = 1.25, lower is 1, from is 1, to is 2 and the blend weight is 0.25: three quarters
    // of colour 1 and one quarter of colour 2. A whole v inside the list makes from and to equal,
    // with weight 0, which gives that colour itself.
    const float lower = std::floor(v);
    const int32_t from = static_cast<int32_t>(lower);
    const int32_t to = static_cast<int32_t>(std::ceil(v));
    return Color::Lerp(colors[from]->ReadValue(), colors[to]->ReadValue(), v - lower);
}

std::string TooFewColors(const scripting::Ref<FsmColorArray>& colors)
{
    // The null test comes first so that a missing list gets the same text as one that is too
    // short. Two colours are enough for an empty result.
    return !colors || colors->Length() < 2 ? std::string(kTooFewColorsText) : std::string();
}
} // namespace

void GetColorRGBA::RestoreDefaults()
{
    colorVariable = nullptr;
    storeRed = nullptr;
    storeGreen = nullptr;
    storeBlue = nullptr;
    storeAlpha = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetColorRGBA)

void GetColorRGBA::Work()
{
    if (colorVariable && colorVariable->IsUnset())
        return;
    // One read serves all four stores, so they receive channels of the same colour.
    const Color c = colorVariable->ReadValue();
    storeRed->WriteValue(c.r);
    storeGreen->WriteValue(c.g);
    storeBlue->WriteValue(c.b);
    storeAlpha->WriteValue(c.a);
}

void SetColorRGBA::RestoreDefaults()
{
    colorVariable = nullptr;
    red = FsmFloat::FromFloat(0.0f);
    green = FsmFloat::FromFloat(0.0f);
    blue = FsmFloat::FromFloat(0.0f);
    alpha = FsmFloat::FromFloat(1.0f);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SetColorRGBA)

void SetColorRGBA::Work()
{
    if (!colorVariable)
        return;
    // Starts from the current colour so that a channel set to None keeps its value. With (0.2,
    // 0.4, 0.6, 1) stored and only green given as 0.9, the result is (0.2, 0.9, 0.6, 1). The
    // variable is written once, after all channels are merged.
    Color c = colorVariable->ReadValue();
    if (!red->IsUnset())
        c.r = red->ReadValue();
    if (!green->IsUnset())
        c.g = green->ReadValue();
    if (!blue->IsUnset())
        c.b = blue->ReadValue();
    if (!alpha->IsUnset())
        c.a = alpha->ReadValue();
    colorVariable->WriteValue(c);
}

void SetColorValue::RestoreDefaults()
{
    colorVariable = nullptr;
    color = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SetColorValue)

void SetColorValue::Work()
{
    if (!colorVariable)
        return;
    colorVariable->WriteValue(color->ReadValue());
}

void SelectRandomColor::RestoreDefaults()
{
    // Colours and weights are paired by index, so both lists are restored with the same count.
    colors = AbsentEntries<FsmColor>(3);
    weights = UnitWeights(3);
    storeColor = nullptr;
}

void SelectRandomColor::Enter()
{
    if (colors && colors->Length() > 0 && storeColor)
    {
        // The draw looks at the weights alone and its index is then used in colors. An index of -1
        // means nothing was drawn, and storeColor keeps its old value.
        const int32_t index = FsmActionUtil::WeightedRandomIndex(weights.Get());
        if (index != -1)
            storeColor->WriteValue((*colors)[index]->ReadValue());
    }
    // Outside the condition, so the action also finishes when there was nothing to pick or nowhere
    // to store it.
    MarkFinished();
}

void SampleColorGradient::RestoreDefaults()
{
    colors = AbsentEntries<FsmColor>(3);
    sampleAt = FsmFloat::FromFloat(0.0f);
    storeColor = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SampleColorGradient)

void SampleColorGradient::Work()
{
    if (!colors || colors->Length() == 0 || !sampleAt || !storeColor)
        return;
    // Points run from 0 to the colour count less one. With three colours a sampleAt of 5 becomes
    // 2, the last colour, and -1 becomes 0. A NaN fails both comparisons, passes through unclamped
    // and is handled in ColorAtPoint.
    const float last = static_cast<float>(colors->Length() - 1);
    float t = sampleAt->ReadValue();
    if (t < 0.0f)
        t = 0.0f;
    else if (t > last)
        t = last;
    storeColor->WriteValue(ColorAtPoint(*colors, t));
}

std::string SampleColorGradient::ProblemText()
{
    return TooFewColors(colors);
}

void InterpolateColors::RestoreDefaults()
{
    colors = AbsentEntries<FsmColor>(3);
    time = FsmFloat::FromFloat(1.0f);
    storeColor = nullptr;
    finishEvent = nullptr;
    ignoreTimeScale = false;
}

void InterpolateColors::Enter()
{
    // Both clocks are reset here, so entering the state again restarts the blend from the first
    // colour.
    startTime = FsmClock::ElapsedRealtime();
    currentTime = 0.0f;
    const int32_t count = colors->Length();
    if (count < 2)
    {
        if (count == 1)
            storeColor->WriteValue((*colors)[0]->ReadValue());
        MarkFinished();
        return;
    }
    storeColor->WriteValue((*colors)[0]->ReadValue());
}

void InterpolateColors::Tick()
{
    // Real time is measured as a difference from startTime, whereas scaled time is summed from
    // frame times. Only the second follows the time scale.
    if (ignoreTimeScale)
        currentTime = FsmClock::ElapsedRealtime() - startTime;
    else
        currentTime += QuarnEngine::Time::get_deltaTime();
    const int32_t last = colors->Length() - 1;
    // The comparison is strict: a tick landing exactly on the time still interpolates, and
    // finishing waits for a later tick. It also keeps a time of 0 from finishing while currentTime
    // is still 0.
    if (currentTime > time->ReadValue())
    {
        MarkFinished();
        // Stored before the event is raised, so whatever responds to finishEvent finds the last
        // colour in place.
        storeColor->WriteValue((*colors)[last]->ReadValue());
        RaiseInMachine(*this, finishEvent.Get());
        return;
    }
    // Scales elapsed time to the list's points. Three colours over 2 seconds give v = 0.5 * 2 / 2
    // = 0.5 after half a second, midway between the first two colours.
    const float v = currentTime * static_cast<float>(last) / time->ReadValue();
    storeColor->WriteValue(ColorAtPoint(*colors, v));
}

std::string InterpolateColors::ProblemText()
{
    return TooFewColors(colors);
}
} // namespace Quarn::StateMachine::Actions

// Fixes the base class and category for the lines below. The second argument has to be the field
// list that the same class was declared with.
#define COLOR_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::Color, tooltip)
COLOR_ACTION(GetColorRGBA, GET_COLOR_RGBA_FIELDS, "Get the RGBA channels of a Color Variable and store them in Float Variables.")
COLOR_ACTION(SetColorRGBA, SET_COLOR_RGBA_FIELDS, "Sets the RGBA channels of a Color Variable. To leave any channel unchanged, set variable to 'None'.")
COLOR_ACTION(SetColorValue, SET_COLOR_VALUE_FIELDS, "Sets the value of a Color Variable.")
COLOR_ACTION(SelectRandomColor, SELECT_RANDOM_COLOR_FIELDS, "Select a random Color from an array of Colors.")
COLOR_ACTION(SampleColorGradient, SAMPLE_COLOR_GRADIENT_FIELDS, "Samples a Color on a continuous Colors gradient.")
COLOR_ACTION(InterpolateColors, INTERPOLATE_COLORS_FIELDS, "Interpolate through an array of Colors over a specified amount of Time.")
#undef COLOR_ACTION
