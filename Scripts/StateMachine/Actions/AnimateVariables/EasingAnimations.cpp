/*
 * Eases a variable from one value to another over a set time, using a function picked by easeType.
 * Entering reads both ends into channel arrays and writes the from value; ticks then wait out the
 * delay, turn the running time into a percentage and ease each channel by it. Reaching the end
 * writes the exact end value, and the tick after that finishes the action and raises its event.
 * The concrete actions come from one macro that supplies the channel hooks and variable writes for
 * the shared base.
 */
#include "Scripts/StateMachine/Actions/AnimateVariables/AnimateVariableActions.h"
#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/Actions/AnimateVariables/AnimatedChannels.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
void EasingAnimationBase::RestoreDefaults()
{
    // Unlike speed and delay, time gets a real value, because Tick divides by it without checking
    // whether it is given.
    time = FsmFloat::FromFloat(1.0f);
    speed = NoneOf<FsmFloat>();
    delay = NoneOf<FsmFloat>();
    easeType = EaseType::Linear;
    reverse = FsmBool::FromBool(false);
    finishEvent = nullptr;
    ignoreTimeScale = false;
    percentage = 0.0f;
    runningTime = 0.0f;
    easingFunction = nullptr;
    startValues.clear();
    endValues.clear();
    results.clear();
    clock.finishing = clock.waitingToStart = clock.running = false;
    done = false;
}

// Asked again on each tick, so the direction follows the parameter's current value during a run.
bool EasingAnimationBase::IsReversed() const
{
    return IsGiven(reverse.Get()) && reverse->ReadValue();
}

// The easing function is chosen once, so a later change of easeType waits for the next entry.
// Arrays are sized before the reads fill them.
void EasingAnimationBase::Enter()
{
    done = false;
    easingFunction = EasingFunctionFor(easeType);
    runningTime = 0.0f;
    percentage = IsReversed() ? 1.0f : 0.0f;
    clock.Start(IsGiven(delay.Get()) ? delay->ReadValue() : 0.0f);
    const size_t count = ChannelCount();
    startValues.assign(count, 0.0f);
    endValues.assign(count, 0.0f);
    results.assign(count, 0.0f);
    ReadFromValue(startValues.data());
    ReadToValue(endValues.data());
    finishNextTick = false;
    WriteFromValue();
}

// Counts down the delay, advances the easing, writes, then finishes. The finishing checks come
// last and in this order so that the end value gets a tick of its own before the event is raised.
void EasingAnimationBase::Tick()
{
    if (clock.waitingToStart && !clock.running)
    {
        // A delay of 0 is not yet negative, so it takes at least one tick to start. Rebasing keeps
        // real-time waiting out of the first easing step.
        if (clock.remainingDelay < 0.0f)
        {
            clock.running = true;
            clock.waitingToStart = false;
            clock.Rebase();
        }
        else
        {
            clock.remainingDelay -= clock.Step(ignoreTimeScale);
        }
    }
    if (clock.running && !done)
    {
        const bool forward = !IsReversed();
        runningTime += clock.Step(ignoreTimeScale) * (IsGiven(speed.Get()) ? speed->ReadValue() : 1.0f);
        // After 0.5 of a time of 2, percentage is 0.25 forwards and 0.75 in reverse. A reversed
        // run thus goes from the to value back to the from value.
        percentage = runningTime / time->ReadValue();
        if (!forward)
            percentage = 1.0f - percentage;
        // The bounds are strict: a percentage that reaches or passes the end is not eased at all,
        // and the exact end value is written below instead.
        if ((forward && percentage < 1.0f) || (!forward && percentage > 0.0f))
        {
            // An easeType outside the table gives no function. Time still runs and the end value
            // is still written, but there are no values in between.
            if (easingFunction != nullptr)
                for (size_t i = 0; i < results.size(); ++i)
                    results[i] = easingFunction(startValues[i], endValues[i], percentage);
        }
        else
        {
            // Clearing running here also stops the write below, so stale results from the previous
            // tick are not written again.
            clock.finishing = done = true;
            clock.running = false;
        }
    }
    if (clock.running && easingFunction != nullptr && !VariableIsNone())
        WriteResults(results.data());
    if (finishNextTick)
    {
        MarkFinished();
        RaiseInMachine(*this, finishEvent.Get());
    }
    if (clock.finishing && !finishNextTick)
    {
        if (!VariableIsNone())
        {
            // A reversed run ends at percentage 0, which is the from value.
            if (IsReversed())
                WriteFromValue();
            else
                WriteToValue();
        }
        finishNextTick = true;
    }
}

// The actions: their channels and the writes of their variable. Entering writes fromValue into the
// variable even when it is none; only an absent variable is left alone.
#define EASE_ACTION(Type, Variable, Value, variable)                                                    \
    void Type::RestoreDefaults()                                                                        \
    {                                                                                                   \
        EasingAnimationBase::RestoreDefaults();                                                         \
        fromValue = nullptr;                                                                            \
        toValue = nullptr;                                                                              \
        variable = nullptr;                                                                             \
    }                                                                                                   \
    size_t Type::ChannelCount() const { return AnimatedChannels<Value>::kCount; }                       \
    void Type::ReadFromValue(float* channels) const { ReadAnimatedValue(fromValue, channels); }         \
    void Type::ReadToValue(float* channels) const { ReadAnimatedValue(toValue, channels); }             \
    bool Type::VariableIsNone() const { return !IsGiven(variable.Get()); }                              \
    void Type::WriteResults(const float* channels) { variable->WriteValue(AnimatedChannels<Value>::Join(channels)); } \
    void Type::WriteFromValue()                                                                         \
    {                                                                                                   \
        if (variable)                                                                                   \
            variable->WriteValue(fromValue->ReadValue());                                               \
    }                                                                                                   \
    void Type::WriteToValue() { variable->WriteValue(toValue->ReadValue()); }

// WriteToValue does not check its variable, so it relies on Tick asking VariableIsNone first. Both
// end writes use the parameters' current values rather than the channel copies taken on entering.
EASE_ACTION(EaseFloatVariable, FsmFloat, float, floatVariable)
EASE_ACTION(EaseColorVariable, FsmColor, QuarnEngine::Color, colorVariable)
EASE_ACTION(EaseRectVariable, FsmRect, QuarnEngine::Rect, rectVariable)
EASE_ACTION(EaseVector3Variable, FsmVector3, QuarnEngine::Vector3, vectorVariable)
#undef EASE_ACTION
} // namespace Quarn::StateMachine::Actions

// The base carries the family's parameters; it stands in no state by itself.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::EasingAnimationBase, FsmStoredNames::kStandardActionsLibrary,
                               "EasingAnimationBase", EASING_ANIMATION_BASE_FIELDS)
{
    c.Base<Quarn::StateMachine::FsmAction>();
    c.ClassAttr<Quarn::StateMachine::FsmTooltipAttribute>("Ease base action - don't use!");
}

// The category stays a parameter because the rect action passes text where the others pass an
// FsmActionCategory value.
#define EASE_REGISTRATION(Type, FIELDS, category, tooltip) \
    FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, Actions::EasingAnimationBase, category, tooltip)
EASE_REGISTRATION(EaseFloatVariable, EASE_FLOAT_VARIABLE_FIELDS, FsmActionCategory::AnimateVariables, "Easing Animation - Float")
EASE_REGISTRATION(EaseColorVariable, EASE_COLOR_VARIABLE_FIELDS, FsmActionCategory::AnimateVariables, "Easing Animation - Color")
EASE_REGISTRATION(EaseRectVariable, EASE_RECT_VARIABLE_FIELDS, "AnimateVariables", "Easing Animation - Rect.")
EASE_REGISTRATION(EaseVector3Variable, EASE_VECTOR3_VARIABLE_FIELDS, FsmActionCategory::AnimateVariables, "Easing Animation - Vector3")
#undef EASE_REGISTRATION
