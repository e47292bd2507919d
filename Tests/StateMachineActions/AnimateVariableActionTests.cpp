/*
 * Runs the curve, from-to and ease actions in machines on the test harness and compares the
 * variables they write, tick by tick, with values worked out by hand. A fixture builds keyed
 * curves with straight segments and hands them to the actions through a script class that is
 * registered here. Most tests set a frame time, run an action, step frames and then read both the
 * variable and the state the machine is in. Without a delay set, the from-to and ease actions
 * spend their first tick on the delay, so the expected numbers start with the second one. The last
 * test calls the easing functions directly, with no machine.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "StandardActionTestSupport.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/Actions/AnimateVariables/AnimateVariableActions.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmCurveHolder.h"
#include "Tests/Harness/SceneHarness.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Color;
using QuarnEngine::Vector3;

namespace actiontest
{
// A curve with the members the actions read of the engine's curve, over the native keyed curve: keys
// joined by straight lines.
class TestCurveKey : public scripting::ScriptObject
{
public:
    float time = 0.0f;
};

// The getters only translate between the native curve and the script names registered further
// down, so a renamed property there changes what a lookup by name finds even though the C++ still
// compiles.
class TestCurve : public scripting::ScriptObject
{
public:
    float Evaluate(float time) { return curve.Evaluate(time); }
    int32_t GetLength() { return curve.GetKeyCount(); }
    int32_t GetPostWrapMode() { return curve.GetPostInfinity(); }
    // Builds a new array with new key objects on each call, so changing a returned key does not
    // change the curve. Only the time is copied over; a key's value and slopes cannot be read this
    // way.
    Ref<scripting::Array<Ref<TestCurveKey>>> GetKeys()
    {
        auto keys = scripting::Array<Ref<TestCurveKey>>::New(curve.GetKeyCount());
        for (int32_t i = 0; i < curve.GetKeyCount(); ++i)
        {
            (*keys)[i] = scripting::MakeRef<TestCurveKey>();
            (*keys)[i]->time = curve.GetKey(i).time;
        }
        return keys;
    }

    // Public so that the fixture can assign keys and the wrap mode natively. It is not registered,
    // so scripts see the curve only through the members above.
    AnimationCurveTpl<float> curve;
};
} // namespace actiontest

SCRIPT_REGISTER_CLASS(actiontest::TestCurveKey, "Quarn.StateMachine.ActionTests.dll", "Quarn.StateMachine.ActionTests", "TestCurveKey")
{
    c.Field("time", &actiontest::TestCurveKey::time, scripting::kFieldPublic);
}

// The getters become properties rather than methods, and their registered names differ from the
// C++ ones: GetLength is length, GetPostWrapMode is postWrapMode and GetKeys is keys.
SCRIPT_REGISTER_CLASS(actiontest::TestCurve, "Quarn.StateMachine.ActionTests.dll", "Quarn.StateMachine.ActionTests", "TestCurve")
{
    c.Method<&actiontest::TestCurve::Evaluate>("Evaluate");
    c.Property<&actiontest::TestCurve::GetLength>("length");
    c.Property<&actiontest::TestCurve::GetPostWrapMode>("postWrapMode");
    c.Property<&actiontest::TestCurve::GetKeys>("keys");
}

namespace
{
// The result the calculation tests expect where a division would have zero below the line.
constexpr float kLargestFloat = std::numeric_limits<float>::max();
// Wrap modes in the same script numbers that Curve takes, where the default of 8 clamps.
constexpr int32_t kLoop = 2;
constexpr int32_t kPingPong = 4;

// Shared by three suites through the aliases below, which change the suite name in the test report
// but not the fixture class. It adds curve building and single ticks to the standard action
// fixture.
class AnimateVariableTest : public StandardActionTest
{
protected:
    // A curve parameter through the points, straight between them; the post-wrap mode in the engine's
    // script numbers (clamp unless given).
    Ref<FsmCurveHolder> Curve(const std::vector<std::pair<float, float>>& points, int32_t postWrapMode = 8)
    {
        // Taken before the holder is made, so that whatever the holder logs while being
        // constructed lies at or after this index. Taken later, the count would already include
        // the message that is to be tolerated.
        const size_t before = harness.Log().Entries().size();
        Ref<FsmCurveHolder> holder = scripting::MakeRef<FsmCurveHolder>();
        // This build has no engine curve class: the holder's own curve is replaced below.
        harness.Log().Tolerate(before, {"A curve parameter has no curve"});
        Ref<TestCurve> curve = scripting::MakeRef<TestCurve>();
        // Each key's slopes are those of the lines beside it, which makes every segment straight.
        auto slope = [&](size_t a) { return (points[a + 1].second - points[a].second) / (points[a + 1].first - points[a].first); };
        // The slope divides by the time between two neighbouring points, so their times must
        // differ and the points must be in ascending order. An empty list never calls it and gives
        // a curve without keys, which several tests use on purpose.
        std::vector<Keyframe> keys;
        for (size_t i = 0; i < points.size(); ++i)
        {
            // The last key has no line after it and repeats the one before; a single key gets
            // slope 0. For the points (0, 1) and (0.5, 2) the only slope is 1 / 0.5 = 2, and both
            // keys get 2 on both sides.
            const float out = i + 1 < points.size() ? slope(i) : (i > 0 ? slope(i - 1) : 0.0f);
            // The first key has no line before it and takes its outgoing slope, so this has to
            // follow the line above.
            const float in = i > 0 ? slope(i - 1) : out;
            keys.emplace_back(points[i].first, points[i].second, in, out);
        }
        // With no points the two pointers are equal, which is an empty range.
        curve->curve.Assign(keys.data(), keys.data() + keys.size());
        curve->curve.SetPostInfinity(postWrapMode);
        holder->curve = curve;
        return holder;
    }
    Ref<FsmCurveHolder> Line(float fromTime, float fromValue, float toTime, float toValue, int32_t postWrapMode = 8)
    {
        return Curve({{fromTime, fromValue}, {toTime, toValue}}, postWrapMode);
    }
public:
    // Steps a frame and gives the state the machine is in after it.
    std::string TickOnce(const Ref<FsmInstance>& machine)
    {
        // Public, unlike the rest of the fixture's helpers, because the free function
        // TicksUntilLeaving calls it from outside the class.
        harness.StepFrame();
        return StateOf(machine.Get());
    }

protected:
    // A shorter name for the test bodies, which derive from the fixture and so may use protected
    // members.
    std::string Tick(const Ref<FsmInstance>& machine) { return TickOnce(machine); }

    // What recorder actions note; it outlives the machines, which stop after the test body.
    std::vector<std::string> journal;
};

using AnimateCurveActions = AnimateVariableTest;
using AnimateFromToActions = AnimateVariableTest;
using EaseActions = AnimateVariableTest;

// Counts ticks until the machine leaves its test state; -1 when it stays that long.
int TicksUntilLeaving(AnimateVariableTest& test, const Ref<FsmInstance>& machine, int limit = 100)
{
    // The tick that leaves is counted too, so a machine leaving on the very next tick gives 1. The
    // result is never 0, and a machine that had already left before the call also gives 1.
    for (int tick = 1; tick <= limit; ++tick)
        if (test.TickOnce(machine) != "Test")
            return tick;
    // No test expects a negative count, so a machine that never leaves shows up as a failed
    // comparison instead of an endless loop.
    return -1;
}

// Compares whole entries, so the text has to carry the recorder's name as well as the event, as in
// "rec:LOOPED".
size_t CountOf(const std::vector<std::string>& journal, const std::string& entry)
{
    return static_cast<size_t>(std::count(journal.begin(), journal.end(), entry));
}

TEST_F(AnimateCurveActions, FloatByCurveFinishesAtTheLastKeyAndALoopRaisesEveryTickAfterIt)
{
    // A quarter is exact in binary, so adding up frames gives exact times and many results can be
    // compared without a tolerance.
    UseFrameTime(0.25);
    Ref<AnimateFloatByCurve> once = Restored<AnimateFloatByCurve>();
    // The value is 1 + 2t: 1 on entering, 1.5 after one tick at 0.25 s and 2 at 0.5 s. This action
    // has no delay tick, unlike the ones in the next tests.
    once->curve = Line(0.0f, 1.0f, 0.5f, 2.0f);
    once->floatVariable = FsmFloat::FromFloat(-1.0f);
    once->finishEvent = EventRef("A");
    Ref<FsmInstance> machine = Run(once);
    EXPECT_EQ(once->floatVariable->ReadValue(), 1.0f) << "the value at 0, on entering";
    EXPECT_EQ(Tick(machine), "Test");
    EXPECT_FLOAT_EQ(once->floatVariable->ReadValue(), 1.5f);
    EXPECT_EQ(Tick(machine), "A") << "at the last key time, in the same tick";
    EXPECT_FLOAT_EQ(once->floatVariable->ReadValue(), 2.0f);

    Ref<AnimateFloatByCurve> looping = Restored<AnimateFloatByCurve>();
    looping->curve = Line(0.0f, 0.0f, 0.5f, 1.0f, kLoop);
    looping->floatVariable = FsmFloat::FromFloat(0.0f);
    looping->finishEvent = EventRef("LOOPED");
    // The recorder writes the events it sees into the journal. LOOPED does not move the machine
    // out of its state, so repeated events can be counted.
    Ref<FsmInstance> loopMachine = Run({looping, scripting::MakeRef<RecorderAction>("rec", &journal)});
    // The ticks fall at 0.25, 0.5, 0.75, 1.0 and 1.25 s. The end time of 0.5 s is reached on the
    // second, which leaves four ticks that raise the event. At 1.25 s the loop is 0.25 s into its
    // third round, hence the value 0.5.
    harness.StepFrames(5);
    EXPECT_EQ(CountOf(journal, "rec:LOOPED"), 4u) << "every tick from the end time on";
    EXPECT_EQ(StateOf(loopMachine.Get()), "Test");
    EXPECT_FLOAT_EQ(looping->floatVariable->ReadValue(), 0.5f) << "1.25 s into a curve of 0.5 s";

    Ref<AnimateFloatByCurve> keyless = Restored<AnimateFloatByCurve>();
    keyless->curve = Curve({});
    keyless->floatVariable = FsmFloat::FromFloat(-1.0f);
    // Without keys there is no end time to wait for: the action is finished right after Run, with
    // no frame stepped, and the -1 put in before shows that nothing was written.
    EXPECT_TRUE(Finished(Run(keyless)));
    EXPECT_EQ(keyless->floatVariable->ReadValue(), -1.0f);
}

TEST_F(AnimateCurveActions, ChannelsWithoutCurvesKeepTheirValueAndTheLongestCurveEndsTheAnimation)
{
    UseFrameTime(0.25);
    Ref<AnimateColorVariable> color = Restored<AnimateColorVariable>();
    color->colorVariable = FsmColor::FromColor(0.2f, 0.3f, 0.4f, 0.5f);
    // Red runs for 1 s and green for 2 s, so the two have different ends and the test can tell
    // which one decides. Blue and alpha get no curve and must keep 0.4 and 0.5 throughout.
    color->curveR = Line(0.0f, 0.0f, 1.0f, 1.0f);
    color->calculationR = CurveCalculation::CurveValue;
    color->curveG = Line(0.0f, 0.0f, 2.0f, 1.0f);
    color->calculationG = CurveCalculation::CurveValue;
    color->finishEvent = EventRef("A");
    Ref<AnimateFloatVariable> number = Restored<AnimateFloatVariable>();
    number->floatVariable = FsmFloat::FromFloat(7.0f);
    number->curve = Line(0.0f, 0.0f, 1.0f, 1.0f);
    number->calculation = CurveCalculation::CurveValue;
    Ref<FsmInstance> machine = Run({color, number});
    EXPECT_EQ(color->colorVariable->ReadValue(), Color(0.0f, 0.0f, 0.4f, 0.5f)) << "written on entering";
    EXPECT_EQ(number->floatVariable->ReadValue(), 7.0f) << "the float action writes nothing on entering";

    Tick(machine);
    EXPECT_EQ(color->colorVariable->ReadValue(), Color(0.0f, 0.0f, 0.4f, 0.5f)) << "the first tick counts the delay down";
    EXPECT_EQ(number->floatVariable->ReadValue(), 7.0f);
    // The first running tick is at 0.25 s, which is a quarter of the red curve's length but an
    // eighth of the green one's.
    Tick(machine);
    EXPECT_EQ(color->colorVariable->ReadValue(), Color(0.25f, 0.125f, 0.4f, 0.5f));
    EXPECT_EQ(number->floatVariable->ReadValue(), 0.25f);

    // Eight running ticks reach the green curve's 2 s; the next tick finishes.
    EXPECT_EQ(TicksUntilLeaving(*this, machine), 8);
    EXPECT_EQ(StateOf(machine.Get()), "A");
    EXPECT_EQ(color->colorVariable->ReadValue(), Color(1.0f, 1.0f, 0.4f, 0.5f));

    // Restoring the defaults makes the variable none and leaves the curves.
    Ref<FsmCurveHolder> curve = color->curveR;
    // The curve reference is kept from before the call, so the comparison below checks that it is
    // still the same object and not an equal new one.
    color->RestoreDefaults();
    EXPECT_TRUE(color->colorVariable->IsUnset());
    EXPECT_EQ(color->curveR, curve);
}

TEST_F(AnimateCurveActions, OnlyADelayOfAtLeastAHundredthHoldsBackTheWriteOnEntering)
{
    // A None delay counts as no delay, whatever value it still holds.
    struct Case
    {
        const char* name;
        float held;
        bool none;
        bool writes;
    } cases[] = {
        {"no delay", 0.0f, false, true},
        {"just under a hundredth", 0.0099f, false, true},
        {"a negative hundredth", -0.01f, false, false},
        {"half a second", 0.5f, false, false},
        {"None holding half a second", 0.5f, true, true},
    };
    // No frame is stepped in this test, so what is read after Run was written on entering or not
    // at all. The case of -0.01 shows that the size of the delay counts and not its sign.
    for (const Case& c : cases)
    {
        Ref<AnimateVector3Variable> action = Restored<AnimateVector3Variable>();
        action->vectorVariable = FsmVector3::FromVector3(9, 9, 9);
        action->curveX = Line(0.0f, 1.0f, 1.0f, 2.0f);
        action->calculationX = CurveCalculation::CurveValue;
        action->delay = FsmFloat::FromFloat(c.held);
        // Set after the value, so that a None delay still holds 0.5 underneath. An action reading
        // the held value would wrongly wait.
        action->delay->SetUseVariable(c.none);
        Run(action);
        // Only x has a curve, whose value at time 0 is 1; y and z stay at 9 in both outcomes.
        EXPECT_EQ(action->vectorVariable->ReadValue(), c.writes ? Vector3(1, 9, 9) : Vector3(9, 9, 9)) << c.name;
    }
}

TEST_F(AnimateCurveActions, KeyOffsetsAndTimeStretchWhereTheCurveStartsAndEnds)
{
    UseFrameTime(0.25);
    struct Case
    {
        const char* name;
        bool ignoreOffset;
        float time; // 0 for none
        float secondTickValue;
        int runningTicks;
    };
    // The curve's keys are at 2 s and 5 s, its value the time past 2 s.
    const Case cases[] = {
        {"starting at the first key", true, 0.0f, 0.25f, 12},
        {"starting at 0", false, 0.0f, 0.0f, 20},
        {"stretched to 10 s", true, 10.0f, 0.125f, 24},
    };
    // From the first key there are 3 s to run, which is 12 ticks; from 0 there are 5 s, which is
    // 20. A time of 10 s stretches the whole span from 0 to 5 s, so the curve advances at half
    // speed: 0.25 s give 0.125, and the 3 s between the keys take 6 s or 24 ticks.
    for (const Case& c : cases)
    {
        Ref<AnimateFloatVariable> action = Restored<AnimateFloatVariable>();
        action->floatVariable = FsmFloat::FromFloat(-1.0f);
        action->curve = Line(2.0f, 0.0f, 5.0f, 3.0f);
        action->calculation = CurveCalculation::CurveValue;
        action->ignoreCurveOffset = FsmBool::FromBool(c.ignoreOffset);
        // Where the table has 0, the restored default is left in place instead of setting a time
        // of zero.
        if (c.time > 0.0f)
            action->time = FsmFloat::FromFloat(c.time);
        Ref<FsmInstance> machine = Run(action);
        Tick(machine);
        // The second tick is the first running one. One running tick is therefore already used up
        // when the count below starts, and the finishing tick makes up for it, so the count equals
        // the number of running ticks.
        Tick(machine);
        EXPECT_FLOAT_EQ(action->floatVariable->ReadValue(), c.secondTickValue) << c.name;
        // The running ticks after the second one, then the tick that finishes.
        EXPECT_EQ(TicksUntilLeaving(*this, machine), c.runningTicks) << c.name;
        EXPECT_FLOAT_EQ(action->floatVariable->ReadValue(), 3.0f) << c.name;
    }
}

TEST_F(AnimateCurveActions, CalculationsCombineTheCurveWithTheStartValue)
{
    UseFrameTime(0.25);
    struct Case
    {
        int32_t calculation;
        float curveValue, start, expected;
    };
    // With curve c and start s, the numbers stand for: 0 gives s, 1 gives c, 2 gives s + c, 3
    // gives s - c, 4 gives c - s, 5 gives s * c, 6 gives s / c and 7 gives c / s. A zero divisor
    // in 6 or 7 gives the largest float.
    const Case cases[] = {
        {0, 3, 2, 2},   {1, 3, 2, 3},  {2, 3, 2, 5},  {3, 3, 2, -1},           {4, 3, 2, 1},
        {5, 3, 2, 6},   {6, 3, 2, 2.0f / 3.0f}, {6, 0, 2, kLargestFloat}, {7, 3, 2, 1.5f}, {7, 3, 0, kLargestFloat},
        {9, 3, 2, 0}, // a number outside the calculations keeps the result it had: none yet
    };
    for (const Case& c : cases)
    {
        Ref<AnimateFloatVariable> action = Restored<AnimateFloatVariable>();
        action->floatVariable = FsmFloat::FromFloat(c.start);
        // Both keys have the same value, so the curve is flat and the result does not depend on
        // the time at which it is read.
        action->curve = Line(0.0f, c.curveValue, 1.0f, c.curveValue);
        action->calculation = static_cast<CurveCalculation>(c.calculation);
        Ref<FsmInstance> machine = Run(action);
        harness.StepFrames(2);
        EXPECT_FLOAT_EQ(action->floatVariable->ReadValue(), c.expected) << "calculation " << c.calculation << " curve " << c.curveValue
                                                                       << " start " << c.start;
    }
}

TEST_F(AnimateCurveActions, LoopingCurvesRunACurveAnimationOnAndFreezeAFromToOneWithoutFinishing)
{
    UseFrameTime(0.25);
    Ref<AnimateVector3Variable> vector = Restored<AnimateVector3Variable>();
    vector->vectorVariable = FsmVector3::FromVector3(0, 0, 0);
    vector->curveY = Line(0.0f, 0.0f, 1.0f, 1.0f, kPingPong);
    vector->calculationY = CurveCalculation::CurveValue;
    vector->finishEvent = EventRef("LOOPED");
    Ref<AnimateFloatFromTo> fromTo = Restored<AnimateFloatFromTo>();
    fromTo->floatVariable = FsmFloat::FromFloat(0.0f);
    fromTo->fromValue = FsmFloat::FromFloat(0.0f);
    fromTo->toValue = FsmFloat::FromFloat(10.0f);
    // A flat curve at 0 adds nothing to the move, so the variable shows the linear part alone, and
    // any restart of the loop would show as a value below 10.
    fromTo->curve = Line(0.0f, 0.0f, 1.0f, 0.0f, kLoop);
    fromTo->calculation = FromToCalculation::AddCurve;
    fromTo->finishEvent = EventRef("LOOPED");
    Ref<FsmInstance> machine = Run({vector, fromTo, scripting::MakeRef<RecorderAction>("rec", &journal)});
    // The first step goes to the delay and six are left for running. At 1.5 s a ping-pong curve of
    // 1 s is halfway back, at 0.5.
    harness.StepFrames(7); // 1.5 s of running
    EXPECT_FLOAT_EQ(vector->vectorVariable->ReadValue().y, 0.5f) << "on its way back";
    EXPECT_EQ(fromTo->floatVariable->ReadValue(), 10.0f) << "stopped at its end";
    // Fourteen running ticks make 3.5 s, a full there-and-back of 2 s after the previous reading,
    // so the same 0.5 is expected.
    harness.StepFrames(8);
    EXPECT_FLOAT_EQ(vector->vectorVariable->ReadValue().y, 0.5f) << "ping-pong at 3.5 s";
    EXPECT_EQ(fromTo->floatVariable->ReadValue(), 10.0f);
    EXPECT_EQ(StateOf(machine.Get()), "Test");
    EXPECT_EQ(CountOf(journal, "rec:LOOPED"), 0u);
}

TEST_F(AnimateFromToActions, ALinearMoveEndsOnTheTickReachingItsTimeUnclampedAndFinishesOnTheNext)
{
    // Chosen so that no tick falls on the end at 1 s: the running ticks are at 0.3, 0.6, 0.9 and
    // 1.2 s, and the last one overshoots to 12. As 0.3 is not exact in binary, the values are
    // compared with a tolerance.
    UseFrameTime(0.3);
    Ref<AnimateFloatFromTo> action = Restored<AnimateFloatFromTo>();
    action->floatVariable = FsmFloat::FromFloat(-1.0f);
    action->fromValue = FsmFloat::FromFloat(0.0f);
    action->toValue = FsmFloat::FromFloat(10.0f);
    action->time = FsmFloat::FromFloat(1.0f);
    // Without keys the multiplication has to be skipped, as the linear values below could not come
    // out of a multiplication by an empty curve's 0.
    action->curve = Curve({});
    action->calculation = FromToCalculation::MultiplyByCurve;
    action->finishEvent = EventRef("A");
    Ref<FsmInstance> machine = Run(action);
    EXPECT_EQ(action->floatVariable->ReadValue(), -1.0f) << "nothing on entering";
    Tick(machine);
    EXPECT_EQ(action->floatVariable->ReadValue(), -1.0f);
    for (float expected : {3.0f, 6.0f, 9.0f, 12.0f})
    {
        EXPECT_EQ(Tick(machine), "Test");
        EXPECT_NEAR(action->floatVariable->ReadValue(), expected, 1e-4f) << "a channel without keys moves linearly";
    }
    EXPECT_EQ(Tick(machine), "A");
    EXPECT_NEAR(action->floatVariable->ReadValue(), 12.0f, 1e-4f);
}

TEST_F(AnimateFromToActions, CalculationsDeformTheLinearMoveByTheCurve)
{
    UseFrameTime(0.25);
    struct Case
    {
        int32_t calculation;
        float curveValue, start, expected; // towards start + 4; a quarter of the way after the first running tick
    };
    // With start s = 2, the part moved p = 4 / 4 = 1 and curve c = 3: 1 gives s + p + c = 6, 2
    // gives s + p - c = 0, 3 gives s + c - p = 4, 4 gives s + p * c = 5, 5 gives s + p / c and 6
    // gives s + c / p = 5. In 6 it is a start of 0 that gives the largest float, although p is
    // still 1.
    const Case cases[] = {
        {0, 3, 2, 3},           {1, 3, 2, 6}, {2, 3, 2, 0}, {3, 3, 2, 4},
        {4, 3, 2, 5},           {5, 3, 2, 2.0f + 1.0f / 3.0f}, {5, 0, 2, kLargestFloat},
        {6, 3, 2, 5},           {6, 3, 0, kLargestFloat}, {8, 3, 2, 0},
    };
    for (const Case& c : cases)
    {
        Ref<AnimateFloatFromTo> action = Restored<AnimateFloatFromTo>();
        action->floatVariable = FsmFloat::FromFloat(-1.0f);
        action->fromValue = FsmFloat::FromFloat(c.start);
        action->toValue = FsmFloat::FromFloat(c.start + 4.0f);
        action->time = FsmFloat::FromFloat(1.0f);
        action->curve = Line(0.0f, c.curveValue, 1.0f, c.curveValue);
        action->calculation = static_cast<FromToCalculation>(c.calculation);
        Run(action);
        harness.StepFrames(2);
        EXPECT_FLOAT_EQ(action->floatVariable->ReadValue(), c.expected) << "calculation " << c.calculation << " curve " << c.curveValue
                                                                       << " start " << c.start;
    }
}

TEST_F(AnimateFromToActions, TheDelayIsCountedInStepsBeforeAnythingIsWritten)
{
    UseFrameTime(0.25);
    Ref<AnimateVector3FromTo> action = Restored<AnimateVector3FromTo>();
    action->vectorVariable = FsmVector3::FromVector3(9, 9, 9);
    action->fromValue = FsmVector3::FromVector3(0, 0, 0);
    action->toValue = FsmVector3::FromVector3(1, 2, 3);
    action->time = FsmFloat::FromFloat(1.0f);
    // Two frames long, so it costs two ticks more than no delay: the tick that finds 0 s left
    // still writes nothing.
    action->delay = FsmFloat::FromFloat(0.5f);
    Ref<FsmInstance> machine = Run(action);
    harness.StepFrames(3); // 0.5, 0.25 and 0 s of delay left before each
    EXPECT_EQ(action->vectorVariable->ReadValue(), Vector3(9, 9, 9));
    // The first running tick, a quarter of the way on each axis.
    Tick(machine);
    EXPECT_EQ(action->vectorVariable->ReadValue(), Vector3(0.25f, 0.5f, 0.75f));
}

TEST_F(EaseActions, EasingRunsFromTheStartToTheExactEndForwardOrBackAndFinishesATickLater)
{
    UseFrameTime(0.25);
    struct Case
    {
        const char* name;
        bool reverse;
        float speed; // 0 for none
        std::vector<float> written; // after each tick from the first running one until the end value
        float end;
    };
    const Case cases[] = {
        {"forward", false, 0.0f, {2.5f, 5.0f, 7.5f, 10.0f}, 10.0f},
        {"reverse", true, 0.0f, {7.5f, 5.0f, 2.5f, 0.0f}, 0.0f},
        {"double speed", false, 2.0f, {5.0f, 10.0f}, 10.0f},
    };
    // The restored action eases linearly over 1 s, so a tick moves 2.5 of 10 and double speed
    // moves 5. In reverse the entering and delay ticks still show fromValue, and the first running
    // tick then jumps to 7.5.
    for (const Case& c : cases)
    {
        Ref<EaseFloatVariable> action = Restored<EaseFloatVariable>();
        action->fromValue = FsmFloat::FromFloat(0.0f);
        action->toValue = FsmFloat::FromFloat(10.0f);
        action->floatVariable = FsmFloat::FromFloat(-1.0f);
        action->reverse = FsmBool::FromBool(c.reverse);
        if (c.speed > 0.0f)
            action->speed = FsmFloat::FromFloat(c.speed);
        action->finishEvent = EventRef("A");
        Ref<FsmInstance> machine = Run(action);
        EXPECT_EQ(action->floatVariable->ReadValue(), 0.0f) << c.name << ": fromValue on entering";
        Tick(machine);
        EXPECT_EQ(action->floatVariable->ReadValue(), 0.0f) << c.name << ": the delay tick";
        for (float expected : c.written)
        {
            EXPECT_EQ(Tick(machine), "Test") << c.name;
            EXPECT_FLOAT_EQ(action->floatVariable->ReadValue(), expected) << c.name;
        }
        EXPECT_EQ(Tick(machine), "A") << c.name;
        // Compared exactly, because the end value itself is expected here and not an interpolated
        // one close to it.
        EXPECT_EQ(action->floatVariable->ReadValue(), c.end) << c.name;
    }
}

TEST_F(EaseActions, ChannelsShareTheCurveAndAnUnknownEaseTypeOnlyWritesTheEnd)
{
    UseFrameTime(0.25);
    Ref<EaseColorVariable> color = Restored<EaseColorVariable>();
    color->easeType = EaseType::QuadIn;
    color->fromValue = FsmColor::FromColor(0, 0, 0, 0);
    color->toValue = FsmColor::FromColor(1.0f, 0.5f, 0.25f, 1.0f);
    color->colorVariable = FsmColor::FromColor(9, 9, 9, 9);
    Ref<EaseVector3Variable> unknown = Restored<EaseVector3Variable>();
    // A number for which EasingFunctionFor gives no function, as the last test checks at both ends
    // of the range.
    unknown->easeType = static_cast<EaseType>(99);
    unknown->fromValue = FsmVector3::FromVector3(1, 1, 1);
    unknown->toValue = FsmVector3::FromVector3(2, 2, 2);
    unknown->vectorVariable = FsmVector3::FromVector3(0, 0, 0);
    Run({color, unknown});
    // One delay tick and two running ones make 0.5 s. QuadIn gives 0.5 * 0.5 = 0.25 there, applied
    // to every channel. The unknown type still shows the start value written on entering.
    harness.StepFrames(3); // halfway
    EXPECT_EQ(color->colorVariable->ReadValue(), Color(0.25f, 0.125f, 0.0625f, 0.25f));
    EXPECT_EQ(unknown->vectorVariable->ReadValue(), Vector3(1, 1, 1));
    harness.StepFrames(2); // the second passes the end
    EXPECT_EQ(unknown->vectorVariable->ReadValue(), Vector3(2, 2, 2));
    EXPECT_EQ(color->colorVariable->ReadValue(), Color(1.0f, 0.5f, 0.25f, 1.0f));
}

TEST_F(EaseActions, IgnoringTheTimeScaleAnimatesAPausedGameWhileScaledTimeWaitsForever)
{
    UseFrameTime(0.25);
    harness.SetTimeScale(0.0f);
    Ref<EaseFloatVariable> real = Restored<EaseFloatVariable>();
    real->fromValue = FsmFloat::FromFloat(0.0f);
    real->toValue = FsmFloat::FromFloat(10.0f);
    real->floatVariable = FsmFloat::FromFloat(0.0f);
    real->ignoreTimeScale = true;
    Ref<EaseFloatVariable> scaled = Restored<EaseFloatVariable>();
    scaled->fromValue = FsmFloat::FromFloat(0.0f);
    scaled->toValue = FsmFloat::FromFloat(10.0f);
    scaled->floatVariable = FsmFloat::FromFloat(0.0f);
    // Separate machines, so that each state depends on one action alone and the waiting one cannot
    // hold the other back.
    Ref<FsmInstance> realMachine = Run(real);
    Ref<FsmInstance> scaledMachine = Run(scaled);
    harness.StepFrames(4);
    EXPECT_GT(real->floatVariable->ReadValue(), 0.0f);
    EXPECT_EQ(scaled->floatVariable->ReadValue(), 0.0f);
    harness.StepFrames(8);
    EXPECT_EQ(StateOf(realMachine.Get()), "Done");
    EXPECT_EQ(StateOf(scaledMachine.Get()), "Test");
    // The expectations above do not end the test when they fail, so the time scale is put back in
    // that case too.
    harness.SetTimeScale(1.0f);
}

TEST(EasingFunctions, EachNumberSelectsItsCurve)
{
    struct Case
    {
        EaseType type;
        float progress, expected; // from 0 to 1
    };
    // The expected values follow the usual formulas. CircIn at 0.6 is 1 - sqrt(1 - 0.36) = 0.2 and
    // BounceOut at 0.2 is 7.5625 * 0.04 = 0.3025. Back and Elastic leave the range: BackIn at 0.5
    // is about -0.088. Linear is clamped, at 1.5 as well as at -1.
    const Case cases[] = {
        {EaseType::QuadIn, 0.5f, 0.25f},
        {EaseType::QuadOut, 0.5f, 0.75f},
        {EaseType::QuadInOut, 0.25f, 0.125f},
        {EaseType::QuadInOut, 0.75f, 0.875f},
        {EaseType::CubicIn, 0.5f, 0.125f},
        {EaseType::CubicOut, 0.5f, 0.875f},
        {EaseType::CubicInOut, 0.25f, 0.0625f},
        {EaseType::CubicInOut, 0.75f, 0.9375f},
        {EaseType::QuartIn, 0.5f, 0.0625f},
        {EaseType::QuartOut, 0.5f, 0.9375f},
        {EaseType::QuartInOut, 0.75f, 0.96875f},
        {EaseType::QuintIn, 0.5f, 0.03125f},
        {EaseType::QuintOut, 0.5f, 0.96875f},
        {EaseType::QuintInOut, 0.25f, 0.015625f},
        {EaseType::SineIn, 0.5f, 1.0f - std::sqrt(0.5f)},
        {EaseType::SineOut, 0.5f, std::sqrt(0.5f)},
        {EaseType::SineInOut, 0.25f, (1.0f - std::sqrt(0.5f)) / 2.0f},
        {EaseType::ExpoIn, 0.5f, 0.03125f},
        {EaseType::ExpoOut, 0.5f, 0.96875f},
        {EaseType::ExpoInOut, 0.75f, 0.984375f},
        {EaseType::CircIn, 0.6f, 0.2f},
        {EaseType::CircOut, 0.4f, 0.8f},
        {EaseType::CircInOut, 0.3f, 0.1f},
        {EaseType::Linear, 1.5f, 1.0f},
        {EaseType::Linear, -1.0f, 0.0f},
        {EaseType::Spring, 1.0f, 1.0f},
        {EaseType::BounceOut, 0.5f, 0.765625f},
        {EaseType::BounceOut, 0.2f, 0.3025f},
        {EaseType::BackIn, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
        {EaseType::BackOut, 0.5f, 1.0f - 0.25f * (2.70158f * 0.5f - 1.70158f)},
        {EaseType::BackInOut, 0.5f, 0.5f},
        {EaseType::ElasticOut, 0.5f, 1.015625f},
        {EaseType::ElasticOut, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        const EasingFunction function = EasingFunctionFor(c.type);
        // Fatal, because the next lines call through the pointer.
        ASSERT_NE(function, nullptr) << static_cast<int>(c.type);
        EXPECT_NEAR(function(0.0f, 1.0f, c.progress), c.expected, 1e-5f) << "type " << static_cast<int>(c.type) << " at " << c.progress;
        // The second range checks that the start is added and the distance multiplied, which a
        // range from 0 to 1 cannot show.
        EXPECT_NEAR(function(2.0f, 4.0f, c.progress), 2.0f + 2.0f * c.expected, 1e-4f) << "type " << static_cast<int>(c.type) << " scaled";
    }
    // The tolerance is wide because an exponential ease does not begin at exactly 0: 2^-10 of the
    // distance 2 is about 0.002.
    for (int32_t number = 0; number < 28; ++number)
        EXPECT_NEAR(EasingFunctionFor(static_cast<EaseType>(number))(3.0f, 5.0f, 0.0f), 3.0f, 3e-3f) << number << " starts at its start";
    // The valid numbers are 0 to 27; the first one on either side gives no function.
    EXPECT_EQ(EasingFunctionFor(static_cast<EaseType>(28)), nullptr);
    EXPECT_EQ(EasingFunctionFor(static_cast<EaseType>(-1)), nullptr);
}
} // namespace
