/*
 * Moves FSM variables along animation curves, one step per tick. Entering a channel-based action
 * copies the variable, or its from and to values, into per-channel float arrays, fetches each
 * channel's curve and works out when the channel ends. Each tick then counts down the delay,
 * advances currentTime, combines curve and start values into channels.results, and leaves writing
 * and finishing to WriteAndFinish. The clock's running and finishing flags carry the state between
 * these steps, so their order within a tick matters. AnimateFloatByCurve stands apart, with its
 * own time keeping and a single curve.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "Scripts/Engine/Time.h"
#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/Actions/AnimateVariables/AnimateVariableActions.h"
#include "Scripts/StateMachine/Actions/AnimateVariables/AnimatedChannels.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmClock.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// Stands in for a quotient whose divisor is zero, so that the result stays finite instead of
// becoming infinity or NaN.
constexpr float kLargestFloat = std::numeric_limits<float>::max();

// A parameter's value unless it is absent or none.
float GivenOr(const scripting::Ref<FsmFloat>& variable, float fallback)
{
    return IsGiven(variable.Get()) ? variable->ReadValue() : fallback;
}
// An absent or none flag counts as false, so callers need no check of their own before asking.
bool GivenAndTrue(const scripting::Ref<FsmBool>& variable)
{
    return IsGiven(variable.Get()) && variable->ReadValue();
}

// With start 10 and curveValue 4, AddCurve gives 14, SubtractCurve 6, SubtractFromCurve -6 and
// DivideByCurve 2.5. The calculation arrives as a plain number, so it may match no enumerator; the
// channel then keeps its previous result.
float CombineCurve(int32_t calculation, float curveValue, float start, float previous)
{
    switch (static_cast<CurveCalculation>(calculation))
    {
        case CurveCalculation::None: return start;
        case CurveCalculation::CurveValue: return curveValue;
        case CurveCalculation::AddCurve: return curveValue + start;
        case CurveCalculation::SubtractCurve: return start - curveValue;
        case CurveCalculation::SubtractFromCurve: return curveValue - start;
        case CurveCalculation::MultiplyByCurve: return curveValue * start;
        case CurveCalculation::DivideByCurve: return curveValue != 0.0f ? start / curveValue : kLargestFloat;
        case CurveCalculation::DivideCurveBy: return start != 0.0f ? curveValue / start : kLargestFloat;
    }
    return previous;
}

// Here the curve bends a straight run from start: move is the distance covered so far, and None
// yields that plain run. With start 10, move 3 and curveValue 2, AddCurve gives 15, SubtractCurve
// 11, SubtractFromCurve 9, MultiplyByCurve 16 and DivideByCurve 11.5.
float CombineFromTo(int32_t calculation, float move, float curveValue, float start, float previous)
{
    switch (static_cast<FromToCalculation>(calculation))
    {
        case FromToCalculation::None: return start + move;
        case FromToCalculation::AddCurve: return start + move + curveValue;
        case FromToCalculation::SubtractCurve: return start + move - curveValue;
        case FromToCalculation::SubtractFromCurve: return start + curveValue - move;
        case FromToCalculation::MultiplyByCurve: return start + move * curveValue;
        case FromToCalculation::DivideByCurve: return curveValue != 0.0f ? start + move / curveValue : kLargestFloat;
        case FromToCalculation::DivideCurveBy: return start != 0.0f ? start + curveValue / move : kLargestFloat;
    }
    return previous;
}
} // namespace

// Puts the clock into its waiting state. The flags must all be reset here because an action can be
// entered again after an earlier run left finishing set, which would make WriteAndFinish end the
// new run at once.
void AnimationClock::Start(float delay)
{
    startReading = FsmClock::ElapsedRealtime();
    previous = FsmClock::ElapsedRealtime() - startReading;
    lastStep = 0.0f;
    remainingDelay = delay;
    waitingToStart = true;
    running = false;
    finishing = false;
}

// Real-time steps are the difference between two readings, so each call must move previous forward
// or the same time would be counted again. Scaled steps return the whole frame delta on every call
// and leave the readings alone, so a tick should take just one step.
float AnimationClock::Step(bool realTime)
{
    if (!realTime)
        return QuarnEngine::Time::get_deltaTime();
    const float now = FsmClock::ElapsedRealtime() - startReading;
    lastStep = now - previous;
    previous = now;
    return lastStep;
}

// Makes this moment the new zero. The next real-time step then measures only from here and leaves
// out whatever passed since the last step of the delay.
void AnimationClock::Rebase()
{
    startReading = FsmClock::ElapsedRealtime();
    previous = 0.0f;
}

// Resize touches the arrays alone, so the two values that describe all channels together are reset
// separately.
void AnimationChannels::Clear()
{
    Resize(0);
    largestEndTime = 0.0f;
    looping = false;
}

// Uses assign rather than resize, so old entries are overwritten even when the count stays the
// same. The arrays share one length, which lets index i mean the same channel in each of them.
void AnimationChannels::Resize(size_t count)
{
    curves.assign(count, CurveAccess());
    calculations.assign(count, 0);
    startValues.assign(count, 0.0f);
    endValues.assign(count, 0.0f);
    distances.assign(count, 0.0f);
    results.assign(count, 0.0f);
    endTimes.assign(count, 0.0f);
    keyOffsets.assign(count, 0.0f);
    lastKeyTimes.assign(count, 0.0f);
}

// True once currentTime has reached the latest end time; reaching it exactly counts as ended. With
// ends 1 and 3, a time of 2 gives false and 3 gives true. No channels at all also gives true.
bool AnimationChannels::AllEnded(float currentTime) const
{
    return std::none_of(endTimes.begin(), endTimes.end(), [currentTime](float end) { return currentTime < end; });
}

// AnimateFloatByCurve

void AnimateFloatByCurve::RestoreDefaults()
{
    curve = nullptr;
    floatVariable = nullptr;
    finishEvent = nullptr;
    ignoreTimeScale = false;
}

// Writes the curve's value at time 0 straight away, so the variable already follows the curve
// before the first tick. The curve access, end time and looping flag are fetched once here and
// reused by Tick.
void AnimateFloatByCurve::Enter()
{
    startReading = FsmClock::ElapsedRealtime();
    currentTime = 0.0f;
    engineCurve = CurveAccess::Of(curve.Get());
    // Without keys there is no time range to read, so the action finishes before endTime is set
    // and the variable keeps its value.
    if (!engineCurve.HasKeys())
    {
        MarkFinished();
        return;
    }
    endTime = engineCurve.KeyTimeRange().second;
    looping = engineCurve.Loops();
    Store(floatVariable, engineCurve.Evaluate(0.0f));
}

// Real time is measured as a whole from startReading, while scaled time is summed frame by frame
// from the 0 set on entering.
void AnimateFloatByCurve::Tick()
{
    if (ignoreTimeScale)
        currentTime = FsmClock::ElapsedRealtime() - startReading;
    else
        currentTime += QuarnEngine::Time::get_deltaTime();
    if (engineCurve.IsPresent())
        Store(floatVariable, engineCurve.Evaluate(currentTime));
    // The last key's time marks the end. A looping curve does not mark the action finished, but
    // the event is raised in both cases, and again on each further tick past the end.
    if (currentTime >= endTime)
    {
        if (!looping)
            MarkFinished();
        RaiseInMachine(*this, finishEvent.Get());
    }
}

// The curve and from-to families

void CurveFamilyAction::StartChannels(const scripting::Ref<FsmFloat>& time, const scripting::Ref<FsmBool>& ignoreCurveOffset)
{
    const bool timed = IsGiven(time.Get());
    const float duration = timed ? time->ReadValue() : 0.0f;
    // Hooks supply each channel's curve and calculation by index, so their lists must follow the
    // channel order and cover every channel.
    for (size_t i = 0; i < channels.curves.size(); ++i)
    {
        channels.curves[i] = CurveAccess::Of(CurveOf(i));
        channels.calculations[i] = CalculationOf(i);
    }
    channels.largestEndTime = 0.0f;
    channels.looping = false;
    for (size_t i = 0; i < channels.curves.size(); ++i)
    {
        if (!channels.HasCurve(i))
        {
            // Marks a channel without a curve. Its end depends on the other channels, so it can
            // only be filled in once the loop has seen them all.
            channels.endTimes[i] = -1.0f;
            continue;
        }
        const auto [firstKey, lastKey] = channels.curves[i].KeyTimeRange();
        channels.lastKeyTimes[i] = lastKey;
        // With time given, the first key is scaled into the action's own duration. For keys from 1
        // to 4 and a time of 2, the offset is 2 / 4 * 1 = 0.5, and EvaluationTime turns 0.5 back
        // into 0.5 / 2 * 4 = 1, the first key.
        channels.keyOffsets[i] = timed ? duration / lastKey * firstKey : firstKey;
        // Ignoring the offset means skipping the empty stretch before the first key; otherwise the
        // run starts at 0 and waits through it.
        currentTime = GivenAndTrue(ignoreCurveOffset) ? channels.keyOffsets[i] : 0.0f;
        channels.endTimes[i] = timed ? duration : lastKey;
        channels.largestEndTime = std::max(channels.largestEndTime, channels.endTimes[i]);
        // One looping curve is enough to make the whole action loop.
        if (!channels.looping)
            channels.looping = channels.curves[i].Loops();
    }
    // Channels without a curve end with the longest of the others. If curves end at 2 and 3, a
    // third channel without one ends at 3. When no end time is above zero, the given duration is
    // used, or 1 if there is none.
    for (float& end : channels.endTimes)
    {
        if (end != -1.0f)
            continue;
        if (channels.largestEndTime > 0.0f)
            end = channels.largestEndTime;
        else if (channels.largestEndTime == 0.0f)
            end = timed ? duration : 1.0f;
    }
}

// Spends the delay one step per tick and starts the clock on the tick after it drops below zero.
// With a delay of 0.05 and steps of 0.02 it goes 0.03, 0.01, -0.01, and the fourth tick starts. A
// delay of 0 still costs at least one tick, since 0 is not yet negative. Clearing waitingToStart
// keeps a finished run from starting again.
void CurveFamilyAction::CountDownDelay(bool realTime, bool rebaseWhenStarting)
{
    if (clock.running || !clock.waitingToStart)
        return;
    if (clock.remainingDelay >= 0.0f)
    {
        clock.remainingDelay -= clock.Step(realTime);
        return;
    }
    clock.running = true;
    clock.waitingToStart = false;
    // Starting falls in the same tick as the caller's first animation step. Rebasing makes that
    // real-time step almost zero; without it, the step covers the time since the last delay step.
    if (rebaseWhenStarting)
        clock.Rebase();
}

// Maps the action's time onto the curve's. With a time of 2 and a last key at 4, a currentTime of
// 0.5 reads the curve at 0.5 / 2 * 4 = 1. Without a given time the curve is read at currentTime
// itself.
float CurveFamilyAction::EvaluationTime(size_t channel, const scripting::Ref<FsmFloat>& time) const
{
    if (!IsGiven(time.Get()))
        return currentTime;
    return currentTime / time->ReadValue() * channels.lastKeyTimes[channel];
}

// Ends a run over two ticks. On the tick that sets finishing, running is already false, so the
// last block writes the final results once and sets finishNextTick; the following tick marks the
// action finished and raises the event.
void CurveFamilyAction::WriteAndFinish(FsmNamedEvent* finishEvent)
{
    if (clock.running && !VariableIsNone())
        WriteResults(channels.results.data());
    // This test must stay ahead of the block that sets finishNextTick, or both would happen in one
    // tick and the final value would have no tick of its own. A looping action is not finished
    // here.
    if (finishNextTick && !channels.looping)
    {
        MarkFinished();
        RaiseInMachine(*this, finishEvent);
    }
    if (clock.finishing && !finishNextTick)
    {
        if (!VariableIsNone())
            WriteResults(channels.results.data());
        finishNextTick = true;
    }
}

// None means "not chosen" for time, speed and delay: the curves' keys then set the length, the
// speed is 1 and there is no delay. The flag starts true, so runs begin at the first key.
void CurveAnimationBase::RestoreDefaults()
{
    time = NoneOf<FsmFloat>();
    speed = NoneOf<FsmFloat>();
    delay = NoneOf<FsmFloat>();
    ignoreCurveOffset = FsmBool::FromBool(true);
    finishEvent = nullptr;
    ignoreTimeScale = false;
    channels.Clear();
}

// The order matters: Resize zeroes the arrays that ReadVariable then fills, StartChannels may move
// currentTime off 0, and Calculate needs both the start values and that time.
void CurveAnimationBase::Enter()
{
    clock.Start(GivenOr(delay, 0.0f));
    currentTime = 0.0f;
    finishNextTick = false;
    channels.Resize(ChannelCount());
    ReadVariable(channels.startValues.data());
    StartChannels(time, ignoreCurveOffset);
    Calculate();
    // The first results appear at once only when the delay is absent or shorter than 0.01; a
    // longer delay leaves the variable untouched until it has passed.
    if (WritesOnEntering() && std::fabs(GivenOr(delay, 0.0f)) < 0.01f && !VariableIsNone())
        WriteResults(channels.results.data());
}

// Start values are the ones read on entering, so a calculation such as AddCurve offsets the
// original value each time instead of piling up on its own output.
void CurveAnimationBase::Calculate()
{
    for (size_t i = 0; i < channels.results.size(); ++i)
    {
        const int32_t calculation = channels.calculations[i];
        // These channels hold their start value, so animating one part of a colour or vector
        // leaves the others as they were on entering.
        if (!channels.HasCurve(i) || calculation == static_cast<int32_t>(CurveCalculation::None))
        {
            channels.results[i] = channels.startValues[i];
            continue;
        }
        const float value = channels.curves[i].Evaluate(EvaluationTime(i, time));
        channels.results[i] = CombineCurve(calculation, value, channels.startValues[i], channels.results[i]);
    }
}

void CurveAnimationBase::Tick()
{
    CountDownDelay(ignoreTimeScale, false);
    if (clock.running)
    {
        currentTime += clock.Step(ignoreTimeScale) * GivenOr(speed, 1.0f);
        Calculate();
        // Looping curves skip the end test, so running stays true and results are written on each
        // tick. Otherwise the tick that reaches the end clears running, which hands the last write
        // to the finishing part of WriteAndFinish.
        if (!channels.looping)
        {
            clock.finishing = channels.AllEnded(currentTime);
            clock.running = !clock.finishing;
        }
    }
    WriteAndFinish(finishEvent.Get());
}

void FromToAnimationBase::RestoreDefaults()
{
    time = NoneOf<FsmFloat>();
    speed = NoneOf<FsmFloat>();
    delay = NoneOf<FsmFloat>();
    ignoreCurveOffset = FsmBool::FromBool(true);
    finishEvent = nullptr;
    ignoreTimeScale = false;
    channels.Clear();
}

// Both ends are read once, and the distances between them are fixed for the run, so later changes
// to the from or to value have no effect until the action is entered again. The variable itself is
// not written here.
void FromToAnimationBase::Enter()
{
    clock.Start(GivenOr(delay, 0.0f));
    currentTime = 0.0f;
    finishNextTick = false;
    channels.Resize(ChannelCount());
    ReadFromValue(channels.startValues.data());
    ReadToValue(channels.endValues.data());
    StartChannels(time, ignoreCurveOffset);
    for (size_t i = 0; i < channels.distances.size(); ++i)
        channels.distances[i] = channels.endValues[i] - channels.startValues[i];
}

// Asks for a rebase when the delay ends, so in real time the run starts from that moment. Time and
// speed are read afresh on each tick, unlike the from and to values.
void FromToAnimationBase::Tick()
{
    CountDownDelay(ignoreTimeScale, true);
    if (clock.running && !clock.finishing)
    {
        currentTime += clock.Step(ignoreTimeScale) * GivenOr(speed, 1.0f);
        const bool timed = IsGiven(time.Get());
        for (size_t i = 0; i < channels.results.size(); ++i)
        {
            // With a time of 2, a currentTime of 0.5 and a distance of 10, progress is 0.25 and
            // move 2.5. Progress is not capped at 1. Without a given time, each channel is
            // measured against its own end time.
            const float progress = currentTime / (timed ? time->ReadValue() : channels.endTimes[i]);
            const float move = progress * channels.distances[i];
            // Without a curve the calculation is left aside and the channel runs in a straight
            // line from start to end.
            if (!channels.HasCurve(i))
            {
                channels.results[i] = channels.startValues[i] + move;
                continue;
            }
            const float value = channels.curves[i].Evaluate(EvaluationTime(i, time));
            channels.results[i] = CombineFromTo(channels.calculations[i], move, value, channels.startValues[i], channels.results[i]);
        }
        clock.finishing = channels.AllEnded(currentTime);
        clock.running = !clock.finishing;
    }
    WriteAndFinish(finishEvent.Get());
}

// The actions: their channels, curves and calculations in channel order.

#define CHANNEL_HOOKS(Type, Value, variable, ...)                                                       \
    size_t Type::ChannelCount() const { return AnimatedChannels<Value>::kCount; }                       \
    bool Type::VariableIsNone() const { return !IsGiven(variable.Get()); }                              \
    void Type::WriteResults(const float* results) { variable->WriteValue(AnimatedChannels<Value>::Join(results)); } \
    FsmCurveHolder* Type::CurveOf(size_t channel) const                                                 \
    {                                                                                                   \
        const scripting::Ref<FsmCurveHolder>* curves[] = {__VA_ARGS__};                                 \
        return curves[channel]->Get();                                                                  \
    }

// Entry i belongs to the same channel as entry i of the action's curve list, so the two lists must
// be kept in the same order. The index is not checked here.
#define CALCULATION_HOOK(Type, ...)                                                                     \
    int32_t Type::CalculationOf(size_t channel) const                                                   \
    {                                                                                                   \
        const int32_t calculations[] = {__VA_ARGS__};                                                   \
        return calculations[channel];                                                                   \
    }

// The base defaults run first, then the variable is set to none, so an action whose variable was
// never chosen animates without writing anything.
#define CURVE_ACTION_DEFAULTS(Type, Variable, variable)                                                 \
    void Type::RestoreDefaults()                                                                        \
    {                                                                                                   \
        CurveAnimationBase::RestoreDefaults();                                                          \
        variable = NoneOf<Variable>();                                                                  \
    }                                                                                                   \
    void Type::ReadVariable(float* values) const { ReadAnimatedChannels(variable, values); }

// The from-to counterpart reads two separate values instead of the variable, so the variable's own
// value plays no part in the animation.
#define FROM_TO_ACTION_DEFAULTS(Type, Variable, variable)                                               \
    void Type::RestoreDefaults()                                                                        \
    {                                                                                                   \
        FromToAnimationBase::RestoreDefaults();                                                         \
        variable = NoneOf<Variable>();                                                                  \
        fromValue = NoneOf<Variable>();                                                                 \
        toValue = NoneOf<Variable>();                                                                   \
    }                                                                                                   \
    void Type::ReadFromValue(float* values) const { ReadAnimatedChannels(fromValue, values); }          \
    void Type::ReadToValue(float* values) const { ReadAnimatedChannels(toValue, values); }

// Lets both calculation enums pass through the one integer hook; the family's combine function
// turns the number back into its own enum.
#define AS_CODE(calculation) static_cast<int32_t>(calculation)

// Each action takes three expansions: defaults and reading, channel hooks, and calculations. A new
// action needs all three, with its curves and calculations listed in the order in which Join
// expects the channels.
CURVE_ACTION_DEFAULTS(AnimateFloatVariable, FsmFloat, floatVariable)
CHANNEL_HOOKS(AnimateFloatVariable, float, floatVariable, &curve)
CALCULATION_HOOK(AnimateFloatVariable, AS_CODE(calculation))

CURVE_ACTION_DEFAULTS(AnimateColorVariable, FsmColor, colorVariable)
CHANNEL_HOOKS(AnimateColorVariable, QuarnEngine::Color, colorVariable, &curveR, &curveG, &curveB, &curveA)
CALCULATION_HOOK(AnimateColorVariable, AS_CODE(calculationR), AS_CODE(calculationG), AS_CODE(calculationB), AS_CODE(calculationA))

CURVE_ACTION_DEFAULTS(AnimateRectVariable, FsmRect, rectVariable)
CHANNEL_HOOKS(AnimateRectVariable, QuarnEngine::Rect, rectVariable, &curveX, &curveY, &curveWidth, &curveHeight)
CALCULATION_HOOK(AnimateRectVariable, AS_CODE(calculationX), AS_CODE(calculationY), AS_CODE(calculationWidth), AS_CODE(calculationHeight))

CURVE_ACTION_DEFAULTS(AnimateVector3Variable, FsmVector3, vectorVariable)
CHANNEL_HOOKS(AnimateVector3Variable, QuarnEngine::Vector3, vectorVariable, &curveX, &curveY, &curveZ)
CALCULATION_HOOK(AnimateVector3Variable, AS_CODE(calculationX), AS_CODE(calculationY), AS_CODE(calculationZ))

FROM_TO_ACTION_DEFAULTS(AnimateFloatFromTo, FsmFloat, floatVariable)
CHANNEL_HOOKS(AnimateFloatFromTo, float, floatVariable, &curve)
CALCULATION_HOOK(AnimateFloatFromTo, AS_CODE(calculation))

// The colour, rect and Vector3 actions keep the last value they built.
#define FROM_TO_WRITE_KEEPING(Type, Value, variable)                                                    \
    void Type::WriteResults(const float* results)                                                       \
    {                                                                                                   \
        lastValue = AnimatedChannels<Value>::Join(results);                                             \
        variable->WriteValue(lastValue);                                                                \
    }
#define KEEPING_CHANNEL_HOOKS(Type, Value, variable, ...)                                               \
    size_t Type::ChannelCount() const { return AnimatedChannels<Value>::kCount; }                       \
    bool Type::VariableIsNone() const { return !IsGiven(variable.Get()); }                              \
    FROM_TO_WRITE_KEEPING(Type, Value, variable)                                                        \
    FsmCurveHolder* Type::CurveOf(size_t channel) const                                                 \
    {                                                                                                   \
        const scripting::Ref<FsmCurveHolder>* curves[] = {__VA_ARGS__};                                 \
        return curves[channel]->Get();                                                                  \
    }

FROM_TO_ACTION_DEFAULTS(AnimateColorFromTo, FsmColor, colorVariable)
KEEPING_CHANNEL_HOOKS(AnimateColorFromTo, QuarnEngine::Color, colorVariable, &curveR, &curveG, &curveB, &curveA)
CALCULATION_HOOK(AnimateColorFromTo, AS_CODE(calculationR), AS_CODE(calculationG), AS_CODE(calculationB), AS_CODE(calculationA))

FROM_TO_ACTION_DEFAULTS(AnimateRectFromTo, FsmRect, rectVariable)
KEEPING_CHANNEL_HOOKS(AnimateRectFromTo, QuarnEngine::Rect, rectVariable, &curveX, &curveY, &curveWidth, &curveHeight)
CALCULATION_HOOK(AnimateRectFromTo, AS_CODE(calculationX), AS_CODE(calculationY), AS_CODE(calculationWidth), AS_CODE(calculationHeight))

FROM_TO_ACTION_DEFAULTS(AnimateVector3FromTo, FsmVector3, vectorVariable)
KEEPING_CHANNEL_HOOKS(AnimateVector3FromTo, QuarnEngine::Vector3, vectorVariable, &curveX, &curveY, &curveZ)
CALCULATION_HOOK(AnimateVector3FromTo, AS_CODE(calculationX), AS_CODE(calculationY), AS_CODE(calculationZ))

#undef KEEPING_CHANNEL_HOOKS
#undef FROM_TO_WRITE_KEEPING
#undef AS_CODE
#undef FROM_TO_ACTION_DEFAULTS
#undef CURVE_ACTION_DEFAULTS
#undef CALCULATION_HOOK
#undef CHANNEL_HOOKS
} // namespace Quarn::StateMachine::Actions

// Each name is spelled out beside its enumerator, so renaming an enumerator leaves the registered
// name as it was.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::CurveCalculation, FsmStoredNames::kStandardActionsLibrary.assembly,
                      FsmStoredNames::kStandardActionsLibrary.nameSpace, "CurveCalculation")
{
    using Quarn::StateMachine::Actions::CurveCalculation;
    c.Item("None", CurveCalculation::None).Item("CurveValue", CurveCalculation::CurveValue).Item("AddCurve", CurveCalculation::AddCurve);
    c.Item("SubtractCurve", CurveCalculation::SubtractCurve).Item("SubtractFromCurve", CurveCalculation::SubtractFromCurve);
    c.Item("MultiplyByCurve", CurveCalculation::MultiplyByCurve).Item("DivideByCurve", CurveCalculation::DivideByCurve);
    c.Item("DivideCurveBy", CurveCalculation::DivideCurveBy);
}

// Differs from CurveCalculation in having no CurveValue item, as a from-to run has no case that
// uses the curve alone.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::FromToCalculation, FsmStoredNames::kStandardActionsLibrary.assembly,
                      FsmStoredNames::kStandardActionsLibrary.nameSpace, "FromToCalculation")
{
    using Quarn::StateMachine::Actions::FromToCalculation;
    c.Item("None", FromToCalculation::None).Item("AddCurve", FromToCalculation::AddCurve);
    c.Item("SubtractCurve", FromToCalculation::SubtractCurve).Item("SubtractFromCurve", FromToCalculation::SubtractFromCurve);
    c.Item("MultiplyByCurve", FromToCalculation::MultiplyByCurve).Item("DivideByCurve", FromToCalculation::DivideByCurve);
    c.Item("DivideCurveBy", FromToCalculation::DivideCurveBy);
}

// The bases carry the family's parameters; they stand in no state by themselves.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::CurveAnimationBase, FsmStoredNames::kStandardActionsLibrary,
                               "CurveAnimationBase", CURVE_FAMILY_BASE_FIELDS)
{
    c.Base<Quarn::StateMachine::FsmAction>();
}
// Registers the same field list as CurveAnimationBase, so a change to that list affects both
// families.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::FromToAnimationBase, FsmStoredNames::kStandardActionsLibrary,
                               "FromToAnimationBase", CURVE_FAMILY_BASE_FIELDS)
{
    c.Base<Quarn::StateMachine::FsmAction>();
    c.ClassAttr<Quarn::StateMachine::FsmTooltipAttribute>("Animate base action - DON'T USE IT!");
}

// Qualifies the base with Actions, so it only suits bases declared in that namespace.
#define ANIMATE_ACTION(Type, FIELDS, Base, tooltip) \
    FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, Actions::Base, FsmActionCategory::AnimateVariables, tooltip)
// The rect actions pass their category as text rather than as an FsmActionCategory value, which is
// why they need a macro of their own.
#define ANIMATE_RECT_ACTION(Type, FIELDS, Base, tooltip) FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, Actions::Base, "AnimateVariables", tooltip)
// Registered directly because its base, FsmAction, lives outside the Actions namespace that the
// macros above prepend.
FSM_REGISTER_STANDARD_ACTION(AnimateFloatByCurve, ANIMATE_FLOAT_BY_CURVE_FIELDS, FsmAction, FsmActionCategory::AnimateVariables,
                             "Animates the value of a Float Variable using an Animation Curve.")
ANIMATE_ACTION(AnimateFloatVariable, ANIMATE_FLOAT_VARIABLE_FIELDS, CurveAnimationBase,
               "Animates the value of a Float Variable using an Animation Curve.")
ANIMATE_ACTION(AnimateColorVariable, ANIMATE_COLOR_VARIABLE_FIELDS, CurveAnimationBase,
               "Animates the value of a Color Variable using an Animation Curve.")
ANIMATE_RECT_ACTION(AnimateRectVariable, ANIMATE_RECT_VARIABLE_FIELDS, CurveAnimationBase,
                    "Animates the value of a Rect Variable using an Animation Curve.")
ANIMATE_ACTION(AnimateVector3Variable, ANIMATE_VECTOR3_VARIABLE_FIELDS, CurveAnimationBase,
               "Animates the value of a Vector3 Variable using an Animation Curve.")
ANIMATE_ACTION(AnimateFloatFromTo, ANIMATE_FLOAT_FROM_TO_FIELDS, FromToAnimationBase,
               "Animates the value of a Float Variable FROM-TO with assistance of Deformation Curve.")
ANIMATE_ACTION(AnimateColorFromTo, ANIMATE_COLOR_FROM_TO_FIELDS, FromToAnimationBase,
               "Animates the value of a Color Variable FROM-TO with assistance of Deformation Curves.")
ANIMATE_RECT_ACTION(AnimateRectFromTo, ANIMATE_RECT_FROM_TO_FIELDS, FromToAnimationBase,
                    "Animates the value of a Rect Variable FROM-TO with assistance of Deformation Curves.")
ANIMATE_ACTION(AnimateVector3FromTo, ANIMATE_VECTOR3_FROM_TO_FIELDS, FromToAnimationBase,
               "Animates the value of a Vector3 Variable FROM-TO with assistance of Deformation Curves.")
#undef ANIMATE_RECT_ACTION
#undef ANIMATE_ACTION
