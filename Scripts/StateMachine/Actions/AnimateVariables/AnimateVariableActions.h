#pragma once
#include <cstdint>
#include <vector>

#include "Scripts/StateMachine/Actions/AnimateVariables/EasingFunctions.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/Actions/Base/CurveAccess.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmCurveHolder.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"

// A float, colour, rect or Vector3 variable animated while its state is active: along curves, from a
// start to an end value deformed by curves, or along an easing curve. The three families work on the
// variable's channels (the float; r, g, b, a; x, y, width, height; x, y, z), each channel with its own
// curve and calculation where the family has them.
//
// Each family waits out its delay first, counted in steps (the engine's frame time, or with
// ignoreTimeScale the real time since the last tick), so the variable changes from the second tick on.
// The tick in which the last channel reaches its end writes the final value; the next tick finishes
// the action and raises finishEvent. A curve that loops or ping-pongs keeps a curve animation running
// while its state is active, and stops a from-to animation at its end without finishing it. Nothing
// carries over between visits, and leaving early keeps the last value written.
namespace Quarn::StateMachine::Actions
{
// How a curve animation channel combines the curve value v with its value s at entering.
enum class CurveCalculation : int32_t
{
    None = 0,              // s
    CurveValue = 1,        // v
    AddCurve = 2,          // v + s
    SubtractCurve = 3,     // s - v
    SubtractFromCurve = 4, // v - s
    MultiplyByCurve = 5,   // v * s
    DivideByCurve = 6,     // s / v; the largest float for v = 0
    DivideCurveBy = 7,     // v / s; the largest float for s = 0
};

// How a from-to channel combines its linear move m from s towards the end value with the curve value c.
enum class FromToCalculation : int32_t
{
    None = 0,              // s + m
    AddCurve = 1,          // s + m + c
    SubtractCurve = 2,     // s + m - c
    SubtractFromCurve = 3, // s + c - m
    MultiplyByCurve = 4,   // s + m * c
    DivideByCurve = 5,     // s + m / c; the largest float for c = 0
    DivideCurveBy = 6,     // s + c / m; the largest float for s = 0
};

// The timing the three families share: the real-time readings and the delay count-down.
struct AnimationClock
{
    float startReading = 0.0f;
    float previous = 0.0f;
    float lastStep = 0.0f;
    float remainingDelay = 0.0f;
    bool waitingToStart = false;
    bool running = false;
    bool finishing = false;

    void Start(float delay);
    // The time one tick advances: the engine's frame time, or with realTime the real time since the
    // last step.
    float Step(bool realTime);
    // Counting restarts from the current reading.
    void Rebase();
};

// The per-channel state of the curve and from-to families.
struct AnimationChannels
{
    std::vector<CurveAccess> curves;
    std::vector<int32_t> calculations;
    std::vector<float> startValues;
    std::vector<float> endValues;
    std::vector<float> distances;
    std::vector<float> results;
    std::vector<float> endTimes;
    std::vector<float> keyOffsets;
    std::vector<float> lastKeyTimes;
    float largestEndTime = 0.0f;
    bool looping = false;

    void Clear();
    void Resize(size_t count);
    bool HasCurve(size_t channel) const { return curves[channel].HasKeys(); }
    // Whether no channel is short of its end time.
    bool AllEnded(float currentTime) const;
};

#define ANIMATE_FLOAT_BY_CURVE_FIELDS(FIELD)                                                            \
    FIELD(public, scripting::Ref<FsmCurveHolder>, curve, , FSM_REQUIRED FSM_TIP("The animation curve to use.")) \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , FSM_REQUIRED FSM_RESULT FSM_TIP("The float variable to set.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, , FSM_TIP("Optionally send an Event when the animation finishes.")) \
    FIELD(public, bool, ignoreTimeScale, false, FSM_TIP("Ignore TimeScale. Useful if the game is paused."))

// The variable follows the curve at the time since entering, from the curve's value at 0. At the
// curve's last key time it finishes and raises finishEvent in the same tick; a looping curve keeps
// going and raises finishEvent in every tick from then on. A curve without keys finishes at once.
class AnimateFloatByCurve : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimateFloatByCurve, ANIMATE_FLOAT_BY_CURVE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    CurveAccess engineCurve;
    float startReading = 0.0f;
    float currentTime = 0.0f;
    float endTime = 0.0f;
    bool looping = false;
};

// The parameters of the curve and from-to families. time stretches every curve so that its last key
// falls at time seconds; speed multiplies the steps; delay (none for 0) holds the start back; with
// ignoreCurveOffset the animation starts at the first key rather than at 0.
#define CURVE_FAMILY_BASE_FIELDS(FIELD)                                                                 \
    FIELD(public, scripting::Ref<FsmFloat>, time, , FSM_TIP("Define time to use your curve scaled to be stretched or shrinked.")) \
    FIELD(public, scripting::Ref<FsmFloat>, speed, , FSM_TIP("If you define speed, your animation will be speeded up or slowed down.")) \
    FIELD(public, scripting::Ref<FsmFloat>, delay, , FSM_TIP("Delayed animimation start."))          \
    FIELD(public, scripting::Ref<FsmBool>, ignoreCurveOffset, ,                                         \
          FSM_TIP("Animation curve start from any time. If IgnoreCurveOffset is true the animation starts right after the state become " \
                  "entered."))                                                                          \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, , FSM_TIP("Optionally send an Event when the animation finishes.")) \
    FIELD(public, bool, ignoreTimeScale, false, FSM_TIP("Ignore TimeScale. Useful if the game is paused."))

// What the curve and from-to families ask of their actions: the channels of the variable, of the
// start and end values, the curve and calculation of each channel, and the write of the results.
class CurveFamilyAction : public FsmAction
{
protected:
    virtual size_t ChannelCount() const = 0;
    virtual FsmCurveHolder* CurveOf(size_t channel) const = 0;
    virtual int32_t CalculationOf(size_t channel) const = 0;
    // Whether the animated variable is none (absent counts as none).
    virtual bool VariableIsNone() const = 0;
    virtual void WriteResults(const float* results) = 0;

    // Resets the clock and fills the channels' curves and end times from the parameters; the
    // calculation's start values must be in place.
    void StartChannels(const scripting::Ref<FsmFloat>& time, const scripting::Ref<FsmBool>& ignoreCurveOffset);
    // The delay count-down; true when the animation is running after it.
    void CountDownDelay(bool realTime, bool rebaseWhenStarting);
    // The tick's closing part: write while running, finish the tick after the final value, and write
    // the final value in the tick that reaches the end.
    void WriteAndFinish(FsmNamedEvent* finishEvent);
    // The time a channel's curve is read at.
    float EvaluationTime(size_t channel, const scripting::Ref<FsmFloat>& time) const;

    AnimationClock clock;
    AnimationChannels channels;
    float currentTime = 0.0f;
    bool finishNextTick = false;
};

// The curve family: each channel's result is its calculation of the curve value and its value at
// entering. Entering already calculates at the start time.
class CurveAnimationBase : public CurveFamilyAction
{
    SCRIPT_DECLARE_FIELDS(CurveAnimationBase, CURVE_FAMILY_BASE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

protected:
    virtual void ReadVariable(float* channels) const = 0;
    // The colour, rect and Vector3 actions write their value on entering when there is no delay.
    virtual bool WritesOnEntering() const { return true; }

private:
    void Calculate();
};

// The from-to family: each channel moves linearly from fromValue to toValue, deformed by its curve.
// Nothing is written on entering; results are not clamped.
class FromToAnimationBase : public CurveFamilyAction
{
    SCRIPT_DECLARE_FIELDS(FromToAnimationBase, CURVE_FAMILY_BASE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

protected:
    virtual void ReadFromValue(float* channels) const = 0;
    virtual void ReadToValue(float* channels) const = 0;
};

#define ANIMATE_CALCULATION_FIELD(FIELD, Calculation, name, tip) FIELD(public, Calculation, name, Calculation::None, FSM_TIP(tip))
#define ANIMATE_CURVE_FIELD(FIELD, name) FIELD(public, scripting::Ref<FsmCurveHolder>, name, , FSM_REQUIRED)
#define ANIMATED_VARIABLE_FIELD(FIELD, Variable, name) FIELD(public, scripting::Ref<Variable>, name, , FSM_REQUIRED FSM_RESULT)

#define CURVE_TIP(variable) "Calculation lets you set a type of curve deformation that will be applied to " variable
#define ANIMATE_FLOAT_VARIABLE_FIELDS(FIELD)                                                            \
    ANIMATED_VARIABLE_FIELD(FIELD, FsmFloat, floatVariable)                                             \
    ANIMATE_CURVE_FIELD(FIELD, curve)                                                                   \
    ANIMATE_CALCULATION_FIELD(FIELD, CurveCalculation, calculation, CURVE_TIP("floatVariable"))

#define ANIMATE_COLOR_VARIABLE_FIELDS(FIELD)                                                            \
    ANIMATED_VARIABLE_FIELD(FIELD, FsmColor, colorVariable)                                             \
    ANIMATE_CURVE_FIELD(FIELD, curveR)                                                                  \
    ANIMATE_CALCULATION_FIELD(FIELD, CurveCalculation, calculationR, CURVE_TIP("colorVariable.r."))    \
    ANIMATE_CURVE_FIELD(FIELD, curveG)                                                                  \
    ANIMATE_CALCULATION_FIELD(FIELD, CurveCalculation, calculationG, CURVE_TIP("colorVariable.g."))    \
    ANIMATE_CURVE_FIELD(FIELD, curveB)                                                                  \
    ANIMATE_CALCULATION_FIELD(FIELD, CurveCalculation, calculationB, CURVE_TIP("colorVariable.b."))    \
    ANIMATE_CURVE_FIELD(FIELD, curveA)                                                                  \
    ANIMATE_CALCULATION_FIELD(FIELD, CurveCalculation, calculationA, CURVE_TIP("colorVariable.a."))

#define ANIMATE_RECT_VARIABLE_FIELDS(FIELD)                                                             \
    ANIMATED_VARIABLE_FIELD(FIELD, FsmRect, rectVariable)                                               \
    ANIMATE_CURVE_FIELD(FIELD, curveX)                                                                  \
    ANIMATE_CALCULATION_FIELD(FIELD, CurveCalculation, calculationX, CURVE_TIP("rectVariable.x."))     \
    ANIMATE_CURVE_FIELD(FIELD, curveY)                                                                  \
    ANIMATE_CALCULATION_FIELD(FIELD, CurveCalculation, calculationY, CURVE_TIP("rectVariable.y."))     \
    ANIMATE_CURVE_FIELD(FIELD, curveWidth)                                                              \
    ANIMATE_CALCULATION_FIELD(FIELD, CurveCalculation, calculationWidth, CURVE_TIP("rectVariable.width.")) \
    ANIMATE_CURVE_FIELD(FIELD, curveHeight)                                                             \
    ANIMATE_CALCULATION_FIELD(FIELD, CurveCalculation, calculationHeight, CURVE_TIP("rectVariable.height."))

#define ANIMATE_VECTOR3_VARIABLE_FIELDS(FIELD)                                                          \
    ANIMATED_VARIABLE_FIELD(FIELD, FsmVector3, vectorVariable)                                          \
    ANIMATE_CURVE_FIELD(FIELD, curveX)                                                                  \
    ANIMATE_CALCULATION_FIELD(FIELD, CurveCalculation, calculationX, CURVE_TIP("vectorVariable.x."))   \
    ANIMATE_CURVE_FIELD(FIELD, curveY)                                                                  \
    ANIMATE_CALCULATION_FIELD(FIELD, CurveCalculation, calculationY, CURVE_TIP("vectorVariable.y."))   \
    ANIMATE_CURVE_FIELD(FIELD, curveZ)                                                                  \
    ANIMATE_CALCULATION_FIELD(FIELD, CurveCalculation, calculationZ, CURVE_TIP("vectorVariable.z."))

// The channel hooks of one animating action, whose variable parameter is the given field.
#define ANIMATE_CHANNEL_HOOKS                                                                           \
protected:                                                                                              \
    size_t ChannelCount() const override;                                                               \
    FsmCurveHolder* CurveOf(size_t channel) const override;                                             \
    int32_t CalculationOf(size_t channel) const override;                                               \
    bool VariableIsNone() const override;                                                               \
    void WriteResults(const float* results) override;                                                   \
                                                                                                        \
public:

// Only the variable's channels that have a curve change; the float action writes nothing on entering.
class AnimateFloatVariable : public CurveAnimationBase
{
    SCRIPT_DECLARE_FIELDS(AnimateFloatVariable, ANIMATE_FLOAT_VARIABLE_FIELDS);
    void RestoreDefaults() override;
    ANIMATE_CHANNEL_HOOKS

protected:
    void ReadVariable(float* channels) const override;
    bool WritesOnEntering() const override { return false; }
};

class AnimateColorVariable : public CurveAnimationBase
{
    SCRIPT_DECLARE_FIELDS(AnimateColorVariable, ANIMATE_COLOR_VARIABLE_FIELDS);
    void RestoreDefaults() override;
    ANIMATE_CHANNEL_HOOKS

protected:
    void ReadVariable(float* channels) const override;
};

class AnimateRectVariable : public CurveAnimationBase
{
    SCRIPT_DECLARE_FIELDS(AnimateRectVariable, ANIMATE_RECT_VARIABLE_FIELDS);
    void RestoreDefaults() override;
    ANIMATE_CHANNEL_HOOKS

protected:
    void ReadVariable(float* channels) const override;
};

class AnimateVector3Variable : public CurveAnimationBase
{
    SCRIPT_DECLARE_FIELDS(AnimateVector3Variable, ANIMATE_VECTOR3_VARIABLE_FIELDS);
    void RestoreDefaults() override;
    ANIMATE_CHANNEL_HOOKS

protected:
    void ReadVariable(float* channels) const override;
};

#define FROM_TO_TIP(from, to) "Calculation lets you set a type of curve deformation that will be applied to otherwise linear move between " from " and " to "."
#define FROM_TO_VALUE_FIELDS(FIELD, Variable, name)                                                     \
    ANIMATED_VARIABLE_FIELD(FIELD, Variable, name)                                                      \
    FIELD(public, scripting::Ref<Variable>, fromValue, , FSM_REQUIRED)                                  \
    FIELD(public, scripting::Ref<Variable>, toValue, , FSM_REQUIRED)

#define ANIMATE_FLOAT_FROM_TO_FIELDS(FIELD)                                                             \
    FROM_TO_VALUE_FIELDS(FIELD, FsmFloat, floatVariable)                                                \
    ANIMATE_CURVE_FIELD(FIELD, curve)                                                                   \
    ANIMATE_CALCULATION_FIELD(FIELD, FromToCalculation, calculation, FROM_TO_TIP("fromValue", "toValue"))

#define ANIMATE_COLOR_FROM_TO_FIELDS(FIELD)                                                             \
    FROM_TO_VALUE_FIELDS(FIELD, FsmColor, colorVariable)                                                \
    ANIMATE_CURVE_FIELD(FIELD, curveR)                                                                  \
    ANIMATE_CALCULATION_FIELD(FIELD, FromToCalculation, calculationR, FROM_TO_TIP("fromValue.Red", "toValue.Rec")) \
    ANIMATE_CURVE_FIELD(FIELD, curveG)                                                                  \
    ANIMATE_CALCULATION_FIELD(FIELD, FromToCalculation, calculationG, FROM_TO_TIP("fromValue.Green", "toValue.Green")) \
    ANIMATE_CURVE_FIELD(FIELD, curveB)                                                                  \
    ANIMATE_CALCULATION_FIELD(FIELD, FromToCalculation, calculationB, FROM_TO_TIP("fromValue.Blue", "toValue.Blue")) \
    ANIMATE_CURVE_FIELD(FIELD, curveA)                                                                  \
    ANIMATE_CALCULATION_FIELD(FIELD, FromToCalculation, calculationA, FROM_TO_TIP("fromValue.Alpha", "toValue.Alpha"))

#define ANIMATE_RECT_FROM_TO_FIELDS(FIELD)                                                              \
    FROM_TO_VALUE_FIELDS(FIELD, FsmRect, rectVariable)                                                  \
    ANIMATE_CURVE_FIELD(FIELD, curveX)                                                                  \
    ANIMATE_CALCULATION_FIELD(FIELD, FromToCalculation, calculationX, FROM_TO_TIP("fromValue.x", "toValue.x")) \
    ANIMATE_CURVE_FIELD(FIELD, curveY)                                                                  \
    ANIMATE_CALCULATION_FIELD(FIELD, FromToCalculation, calculationY, FROM_TO_TIP("fromValue.y", "toValue.y")) \
    ANIMATE_CURVE_FIELD(FIELD, curveWidth)                                                              \
    ANIMATE_CALCULATION_FIELD(FIELD, FromToCalculation, calculationWidth, FROM_TO_TIP("fromValue.width", "toValue.width")) \
    ANIMATE_CURVE_FIELD(FIELD, curveHeight)                                                             \
    ANIMATE_CALCULATION_FIELD(FIELD, FromToCalculation, calculationHeight, FROM_TO_TIP("fromValue.height", "toValue.height"))

#define ANIMATE_VECTOR3_FROM_TO_FIELDS(FIELD)                                                           \
    FROM_TO_VALUE_FIELDS(FIELD, FsmVector3, vectorVariable)                                             \
    ANIMATE_CURVE_FIELD(FIELD, curveX)                                                                  \
    ANIMATE_CALCULATION_FIELD(FIELD, FromToCalculation, calculationX, FROM_TO_TIP("fromValue.x", "toValue.x")) \
    ANIMATE_CURVE_FIELD(FIELD, curveY)                                                                  \
    ANIMATE_CALCULATION_FIELD(FIELD, FromToCalculation, calculationY, FROM_TO_TIP("fromValue.y", "toValue.y")) \
    ANIMATE_CURVE_FIELD(FIELD, curveZ)                                                                  \
    ANIMATE_CALCULATION_FIELD(FIELD, FromToCalculation, calculationZ, FROM_TO_TIP("fromValue.z", "toValue.z"))

#define FROM_TO_HOOKS                                                                                   \
protected:                                                                                              \
    void ReadFromValue(float* channels) const override;                                                 \
    void ReadToValue(float* channels) const override;                                                   \
                                                                                                        \
public:

class AnimateFloatFromTo : public FromToAnimationBase
{
    SCRIPT_DECLARE_FIELDS(AnimateFloatFromTo, ANIMATE_FLOAT_FROM_TO_FIELDS);
    void RestoreDefaults() override;
    ANIMATE_CHANNEL_HOOKS
    FROM_TO_HOOKS
};

class AnimateColorFromTo : public FromToAnimationBase
{
    SCRIPT_DECLARE_FIELDS(AnimateColorFromTo, ANIMATE_COLOR_FROM_TO_FIELDS);
    void RestoreDefaults() override;
    ANIMATE_CHANNEL_HOOKS
    FROM_TO_HOOKS

private:
    QuarnEngine::Color lastValue;
};

class AnimateRectFromTo : public FromToAnimationBase
{
    SCRIPT_DECLARE_FIELDS(AnimateRectFromTo, ANIMATE_RECT_FROM_TO_FIELDS);
    void RestoreDefaults() override;
    ANIMATE_CHANNEL_HOOKS
    FROM_TO_HOOKS

private:
    QuarnEngine::Rect lastValue;
};

class AnimateVector3FromTo : public FromToAnimationBase
{
    SCRIPT_DECLARE_FIELDS(AnimateVector3FromTo, ANIMATE_VECTOR3_FROM_TO_FIELDS);
    void RestoreDefaults() override;
    ANIMATE_CHANNEL_HOOKS
    FROM_TO_HOOKS

private:
    QuarnEngine::Vector3 lastValue;
};

#define EASING_ANIMATION_BASE_FIELDS(FIELD)                                                             \
    FIELD(public, scripting::Ref<FsmFloat>, time, , FSM_REQUIRED)                                       \
    FIELD(public, scripting::Ref<FsmFloat>, speed, )                                                    \
    FIELD(public, scripting::Ref<FsmFloat>, delay, )                                                    \
    FIELD(public, EaseType, easeType, EaseType::Linear)                                                 \
    FIELD(public, scripting::Ref<FsmBool>, reverse, )                                                   \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, , FSM_TIP("Optionally send an Event when the animation finishes.")) \
    FIELD(public, bool, ignoreTimeScale, false, FSM_TIP("Ignore TimeScale. Useful if the game is paused."))

// The easing family: every channel goes from fromValue to toValue (back from the end with reverse)
// along the easing curve of easeType over time seconds. Entering writes fromValue; the tick that
// passes the end writes the exact end value instead of calling the curve there. An easeType outside
// the table selects no curve: the variable then changes only to its end value.
class EasingAnimationBase : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(EasingAnimationBase, EASING_ANIMATION_BASE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

protected:
    virtual size_t ChannelCount() const = 0;
    virtual void ReadFromValue(float* channels) const = 0;
    virtual void ReadToValue(float* channels) const = 0;
    // Whether the animated variable is none (absent counts as none).
    virtual bool VariableIsNone() const = 0;
    virtual void WriteResults(const float* results) = 0;
    // Writes fromValue or toValue as it is.
    virtual void WriteFromValue() = 0;
    virtual void WriteToValue() = 0;

private:
    bool IsReversed() const;

    EasingFunction easingFunction = nullptr;
    AnimationClock clock;
    float runningTime = 0.0f;
    float percentage = 0.0f;
    std::vector<float> startValues;
    std::vector<float> endValues;
    std::vector<float> results;
    bool done = false;
    bool finishNextTick = false;
};

#define EASE_VARIABLE_FIELDS(FIELD, Variable, name)                                                     \
    FIELD(public, scripting::Ref<Variable>, fromValue, , FSM_REQUIRED)                                  \
    FIELD(public, scripting::Ref<Variable>, toValue, , FSM_REQUIRED)                                    \
    FIELD(public, scripting::Ref<Variable>, name, , FSM_RESULT)

#define EASE_FLOAT_VARIABLE_FIELDS(FIELD) EASE_VARIABLE_FIELDS(FIELD, FsmFloat, floatVariable)
#define EASE_COLOR_VARIABLE_FIELDS(FIELD) EASE_VARIABLE_FIELDS(FIELD, FsmColor, colorVariable)
#define EASE_RECT_VARIABLE_FIELDS(FIELD) EASE_VARIABLE_FIELDS(FIELD, FsmRect, rectVariable)
#define EASE_VECTOR3_VARIABLE_FIELDS(FIELD) EASE_VARIABLE_FIELDS(FIELD, FsmVector3, vectorVariable)

#define EASE_HOOKS                                                                                      \
    void RestoreDefaults() override;                                                                    \
                                                                                                        \
protected:                                                                                              \
    size_t ChannelCount() const override;                                                               \
    void ReadFromValue(float* channels) const override;                                                 \
    void ReadToValue(float* channels) const override;                                                   \
    bool VariableIsNone() const override;                                                               \
    void WriteResults(const float* results) override;                                                   \
    void WriteFromValue() override;                                                                     \
    void WriteToValue() override;                                                                       \
                                                                                                        \
public:

class EaseFloatVariable : public EasingAnimationBase
{
    SCRIPT_DECLARE_FIELDS(EaseFloatVariable, EASE_FLOAT_VARIABLE_FIELDS);
    EASE_HOOKS
};

class EaseColorVariable : public EasingAnimationBase
{
    SCRIPT_DECLARE_FIELDS(EaseColorVariable, EASE_COLOR_VARIABLE_FIELDS);
    EASE_HOOKS
};

class EaseRectVariable : public EasingAnimationBase
{
    SCRIPT_DECLARE_FIELDS(EaseRectVariable, EASE_RECT_VARIABLE_FIELDS);
    EASE_HOOKS
};

class EaseVector3Variable : public EasingAnimationBase
{
    SCRIPT_DECLARE_FIELDS(EaseVector3Variable, EASE_VECTOR3_VARIABLE_FIELDS);
    EASE_HOOKS
};
} // namespace Quarn::StateMachine::Actions
