// The number, quaternion and date add-on actions in machines, and the phase handling of the update-type
// and quaternion-phase bases with machines loaded as stored data loads them.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Base/UpdateTypeAction.h"
#include "Scripts/StateMachine/Actions/Math/DateTimeActions.h"
#include "Scripts/StateMachine/Actions/Math/NumberActions.h"
#include "Scripts/StateMachine/Actions/Math/QuaternionActions.h"
#include "Scripts/StateMachine/FsmVariableSet.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Quaternion;
using QuarnEngine::Vector3;

namespace
{
using NumberActions = AddOnActionTest;

// The value is measured in steps of nearest, rounded to a whole step and scaled back: 25 by 10 is
// 2.5 steps, so 3 steps and 30, where rounding halves to even would give 20. The integer store
// rounds halves the same way, so 1.26 by 0.5 stores 1.5 and then 2, and -0.25 stores -0.5 and then
// -1.
TEST_F(NumberActions, RoundToNearestTakesHalvesAwayFromZero)
{
    struct Case
    {
        float value;
        float nearest;
        float expected;
        int32_t expectedInt;
    };
    const Case cases[] = {
        {25.0f, 10.0f, 30.0f, 30}, {-25.0f, 10.0f, -30.0f, -30}, {24.9f, 10.0f, 20.0f, 20}, {1.26f, 0.5f, 1.5f, 2}, {-0.25f, 0.5f, -0.5f, -1},
    };
    for (const Case& c : cases)
    {
        Ref<FloatRoundToNearest> round = Restored<FloatRoundToNearest>();
        round->floatVariable = FsmFloat::FromFloat(c.value);
        round->nearest = FsmFloat::FromFloat(c.nearest);
        round->storeFloat = scripting::MakeRef<FsmFloat>();
        round->storeInt = scripting::MakeRef<FsmInteger>();
        EXPECT_TRUE(Finished(Run(round)));
        EXPECT_NEAR(round->storeFloat->ReadValue(), c.expected, 1e-5f) << c.value << " to " << c.nearest;
        EXPECT_EQ(round->storeInt->ReadValue(), c.expectedInt) << c.value << " to " << c.nearest;
    }
}

// Negative odd values are in the table because a remainder test against 1 would miss them: in C++
// -3 % 2 is -1. INT32_MIN covers the one value whose negation does not fit, which breaks a test
// that takes the absolute value first.
TEST_F(NumberActions, OddOrEvenFollowsTheLowestBitAndRaisesItsEvent)
{
    struct Case
    {
        int32_t value;
        bool odd;
    };
    const Case cases[] = {{0, false}, {-1, true}, {-3, true}, {8, false}, {INT32_MIN, false}};
    for (const Case& c : cases)
    {
        Ref<IntIsOddOrEven> test = Restored<IntIsOddOrEven>();
        test->intVariable = FsmInteger::FromInt(c.value);
        test->isOdd = scripting::MakeRef<FsmBool>();
        // This check has force in the even rows: there the action's answer for isEven is true, yet
        // reading the None variable must still give false.
        test->isEven = NoneVariable<FsmBool>();
        test->oddEvent = Event("A");
        test->evenEvent = Event("B");
        // Each event leads to a state of its own, so the state the machine rests in tells which of
        // the two was sent.
        EXPECT_EQ(StateOf(Run(test).Get()), c.odd ? "A" : "B") << c.value;
        EXPECT_EQ(test->isOdd->ReadValue(), c.odd) << c.value;
        EXPECT_FALSE(test->isEven->ReadValue()) << "a None store is not written";
    }
}

// Per-second subtraction of an integer cannot take a fraction each frame, so the action saves up
// amount times elapsed time and takes the whole amount when that sum reaches the amount itself.
// The variable therefore moves in jumps of 3, here from 100 to 97 to 94.
TEST_F(NumberActions, SubtractPerSecondTakesTheWholeAmountOnceASecondsWorthHasBuiltUp)
{
    // A quarter second is exact in binary, so the sums of 0.75 a frame carry no rounding error
    // that could move a jump to a neighbouring frame.
    UseFrameTime(0.25);
    Ref<IntSubtract> subtract = Restored<IntSubtract>();
    subtract->intVariable = FsmInteger::FromInt(100);
    subtract->subtract = FsmInteger::FromInt(3);
    subtract->everyFrame = true;
    subtract->perSecond = true;
    Run(subtract);
    std::vector<int32_t> seen;
    for (int frame = 0; frame < 9; ++frame)
    {
        harness.StepFrame();
        seen.push_back(subtract->intVariable->ReadValue());
    }
    // Entering adds a fixed step's worth first; then 0.75 a frame against a threshold of 3.
    EXPECT_EQ(seen.back(), 94);
    // With about 0.06 from entering, the first frame reaches 0.81 and takes nothing. The fourth
    // reaches 3.06 and leaves 97, and some four frames later the sum is full again and leaves 94.
    // Nine frames reach the second jump but stay well short of a third.
    EXPECT_EQ(seen.front(), 100);

    // With an amount of zero the threshold is zero too, so it is met from the start. The variable
    // must still hold its 5 through entering and three frames.
    Ref<IntSubtract> nothing = Restored<IntSubtract>();
    nothing->intVariable = FsmInteger::FromInt(5);
    nothing->subtract = FsmInteger::FromInt(0);
    nothing->everyFrame = true;
    nothing->perSecond = true;
    Run(nothing);
    harness.StepFrames(3);
    EXPECT_EQ(nothing->intVariable->ReadValue(), 5);

    // Without everyFrame the subtraction happens once, on entering, and the action finishes.
    // INT32_MIN - 1 is undefined for signed integers in C++, so the action has to keep to wrapping
    // arithmetic for this result to hold on every compiler.
    Ref<IntSubtract> once = Restored<IntSubtract>();
    once->intVariable = FsmInteger::FromInt(INT32_MIN);
    once->subtract = FsmInteger::FromInt(1);
    EXPECT_TRUE(Finished(Run(once)));
    EXPECT_EQ(once->intVariable->ReadValue(), INT32_MAX) << "wraps, as the script runtime's arithmetic does";
}

// The action in one machine changes a variable owned by another machine, found by object, machine
// name and variable name. The test keeps its own reference to that variable, so it reads the
// effect directly.
TEST_F(NumberActions, AddInFsmReachesTheNamedMachinesVariableAndLooksTheMachineUpOncePerObject)
{
    UseFrameTime(0.25);
    const GameObjectRef holder = Make("Holder");
    Ref<FsmInstance> other = MakeMachine("Other", {{"Idle", {}, {}}});
    Ref<FsmFloat> health = scripting::MakeRef<FsmFloat>(std::string("health"));
    health->WriteValue(10.0f);
    Ref<FsmVariableSet> variables = scripting::MakeRef<FsmVariableSet>();
    Ref<FsmArray<FsmFloat>> floats = FsmArray<FsmFloat>::New(1);
    (*floats)[0] = health;
    // The set receives a complete array, so the variable is put into its slot before the array is
    // handed over, and the set is given to the machine before the machine joins the object.
    variables->SetFloatArray(floats);
    other->SetVariableSet(variables);
    AddMachineTo(holder, other);

    Ref<FloatAddInFsm> add = Restored<FloatAddInFsm>();
    add->gameObject = ObjectSelector(holder);
    add->fsmName = FsmString::FromString("Other");
    add->variableName = FsmString::FromString("health");
    add->add = FsmFloat::FromFloat(2.0f);
    add->everyFrame = true;
    add->perSecond = true;
    Run(add);
    harness.StepFrame();
    // Worked through: 10, plus 2 x 0.02 on entering, plus 2 x 0.25 for the frame, makes 10.54. The
    // tolerance of 0.05 is narrow enough to notice a missing frame's worth of 0.5.
    EXPECT_NEAR(health->ReadValue(), 10.5f + 2.0f * 0.02f, 0.05f) << "a fixed step's worth on entering, then a quarter second";
    const float before = health->ReadValue();
    // The object stays the same and just the name changes. A lookup repeated each frame would now
    // find no machine and add nothing; the expected further 2 x 0.25 shows that the earlier find
    // is kept.
    add->fsmName = FsmString::FromString("Nobody");
    harness.StepFrame();
    EXPECT_NEAR(health->ReadValue(), before + 0.5f, 1e-4f) << "the machine found first stays in use";

    // No frame is stepped after this machine starts, so the first action, which is still running,
    // cannot move health, and any change would have to come from this one.
    Ref<FloatAddInFsm> missing = Restored<FloatAddInFsm>();
    missing->gameObject = ObjectSelector(holder);
    missing->variableName = FsmString::FromString("mana");
    missing->add = FsmFloat::FromFloat(5.0f);
    EXPECT_TRUE(Finished(Run(missing)));
    EXPECT_NEAR(health->ReadValue(), before + 0.5f, 1e-4f) << "a variable the machine lacks changes nothing visible";
}

// Results are judged by where they turn a vector, since a quaternion and its negative stand for
// the same rotation and a comparison by components would tell them apart.
TEST_F(NumberActions, QuaternionActionsBuildRotationsOnceOrInTheirPhase)
{
    Ref<QuaternionAngleAxis> angleAxis = Restored<QuaternionAngleAxis>();
    angleAxis->angle = FsmFloat::FromFloat(90.0f);
    angleAxis->axis = FsmVector3::FromVector3(0, 0, 1);
    angleAxis->storeResult = scripting::MakeRef<FsmQuaternion>();
    angleAxis->everyFrame = false;
    EXPECT_TRUE(Finished(Run(angleAxis)));
    EXPECT_TRUE(NearVector3(angleAxis->storeResult->ReadValue() * Vector3(1, 0, 0), Vector3(0, 1, 0)));

    Ref<QuaternionLookRotation> look = Restored<QuaternionLookRotation>();
    look->forward = FsmVector3::FromVector3(0, 0, 1);
    look->storeResult = FsmQuaternion::FromQuaternion(1, 0, 0, 0);
    look->everyFrame = false;
    Run(look);
    EXPECT_TRUE(SameRotation(look->storeResult->ReadValue(), Quaternion::get_identity())) << "up None is world up";
    // The same action runs again with new inputs. It is set to the late phase, yet the next check
    // comes before any frame is stepped, so the first result must be computed on entering.
    look->up = FsmVector3::FromVector3(1, 0, 0);
    look->forward = FsmVector3::FromVector3(0, 0, 1);
    look->everyFrame = true;
    look->updatePhase = QuaternionPhase::LateUpdate;
    Run(look);
    EXPECT_TRUE(NearVector3(look->storeResult->ReadValue() * Vector3(0, 1, 0), Vector3(1, 0, 0)));
    // The inputs change while the action is running. Local forward then has to point along X,
    // which the result computed on entering, with forward along Z, does not satisfy.
    look->forward = FsmVector3::FromVector3(1, 0, 0);
    look->up = FsmVector3::FromVector3(0, 1, 0);
    harness.StepFrame();
    EXPECT_TRUE(NearVector3(look->storeResult->ReadValue() * Vector3(0, 0, 1), Vector3(1, 0, 0))) << "recomputed in the late step";
}

// The angle is 0 when the machine starts and 90 before the frame, so a turned result can come only
// from a computation made during that frame. everyFrame keeps its default, and the action is still
// unfinished afterwards.
TEST_F(NumberActions, QuaternionInTheFixedPhaseAsksForFixedTicksAndComputesOnlyThere)
{
    Ref<QuaternionAngleAxis> spin = Restored<QuaternionAngleAxis>();
    spin->angle = FsmFloat::FromFloat(0.0f);
    spin->axis = FsmVector3::FromVector3(0, 1, 0);
    spin->storeResult = scripting::MakeRef<FsmQuaternion>();
    spin->updatePhase = QuaternionPhase::FixedUpdate;
    const Ref<FsmInstance> machine = RunLoaded({spin});
    // The machine must ask for fixed updates by the time it has started, before any frame runs;
    // without that request the fixed phase would not reach the action.
    EXPECT_TRUE(machine->GetNeedFixedUpdate());
    spin->angle = FsmFloat::FromFloat(90.0f);
    harness.StepFrame();
    EXPECT_TRUE(NearVector3(spin->storeResult->ReadValue() * Vector3(1, 0, 0), Vector3(0, 0, -1)));
    EXPECT_FALSE(Finished(machine));
}

// A probe of the update-type base: counts its steps.
class AddOnCountingUpdate : public UpdateTypeAction
{
public:
    int steps = 0;
    bool finishOnEnter = false;
    // Entering does nothing unless finishOnEnter is set, so with the default every counted step
    // comes from one of the update phases.
    void Enter() override
    {
        if (finishOnEnter)
            EnterAndPerform();
    }
    void PerformUpdate() override { ++steps; }
};

TEST_F(NumberActions, UpdateTypeBaseStepsInItsPhaseAndAnyPhaseFinishesItWithoutEveryFrame)
{
    struct Case
    {
        const char* label;
        UpdateType phase;
        bool everyFrame;
        bool requestsFixed;
        // Minus one marks a row whose count depends on how many fixed steps fit into the frame;
        // such a row is held to at least one step.
        int stepsAfterOneFrame;
        bool finished;
    };
    // Without everyFrame the ordinary tick finishes the action whatever its phase is. The late row
    // therefore ends with 0 steps: the tick comes earlier in the frame and closes the action
    // before its late step is due. With everyFrame set, the same phase gets its one step and stays
    // open.
    const Case cases[] = {
        {"tick, once", UpdateType::InTick, false, false, 1, true},
        {"late tick, once: the tick finishes it first", UpdateType::InLateTick, false, false, 0, true},
        {"fixed tick, every frame", UpdateType::InFixedTick, true, true, -1, false},
        {"late tick, every frame", UpdateType::InLateTick, true, false, 1, false},
    };
    for (const Case& c : cases)
    {
        Ref<AddOnCountingUpdate> probe = scripting::MakeRef<AddOnCountingUpdate>();
        probe->RestoreDefaults();
        // The phase and everyFrame are set after the defaults are restored, which would otherwise
        // overwrite them, and before the machine starts, because the request for fixed updates is
        // read straight after that.
        probe->updateType = c.phase;
        probe->everyFrame = c.everyFrame;
        const Ref<FsmInstance> machine = RunLoaded({probe});
        EXPECT_EQ(machine->GetNeedFixedUpdate(), c.requestsFixed) << c.label;
        harness.StepFrame();
        if (c.stepsAfterOneFrame >= 0)
            EXPECT_EQ(probe->steps, c.stepsAfterOneFrame) << c.label;
        else
            EXPECT_GE(probe->steps, 1) << c.label << ": once per fixed step";
        EXPECT_EQ(Finished(machine), c.finished) << c.label;
    }
}

TEST(DateTimeParsing, ExactParsesFollowTheFormatAndRefuseWhatDoesNotMatch)
{
    int64_t ticks = 0;
    // Ticks are units of 100 nanoseconds counted from the first instant of year 1, so that date
    // must give exactly 0.
    ASSERT_TRUE(ParseDateTimeExact("01/01/0001 00:00", "MM/dd/yyyy HH:mm", ticks));
    EXPECT_EQ(ticks, 0);
    // The quoted T in the format is matched as a literal letter. One day is 24 x 3600 x 10,000,000
    // = 864,000,000,000 ticks, the distance expected between 29 February and 1 March.
    ASSERT_TRUE(ParseDateTimeExact("2024-03-01T06:30:15.250", "yyyy-MM-dd'T'HH:mm:ss.fff", ticks));
    int64_t dayBefore = 0;
    ASSERT_TRUE(ParseDateTimeExact("2024-02-29T06:30:15.250", "yyyy-MM-dd'T'HH:mm:ss.fff", dayBefore));
    EXPECT_EQ(ticks - dayBefore, 864000000000) << "2024 is a leap year";
    int64_t afternoon = 0;
    // A single d or h accepts one digit, MMMM takes the full month name, and tt shifts the hour:
    // 3:04 PM becomes 15:04, the same instant as the 24-hour text below.
    ASSERT_TRUE(ParseDateTimeExact("5 March 2020 3:04 PM", "d MMMM yyyy h:mm tt", afternoon));
    int64_t same = 0;
    ASSERT_TRUE(ParseDateTimeExact("2020-03-05 15:04", "yyyy-MM-dd HH:mm", same));
    EXPECT_EQ(afternoon, same);
    // In order: 29 February in a common year, month 13, hour 24, a trailing space, a one-digit
    // month where MM wants two, and text that is no date.
    for (const char* bad : {"2023-02-29 10:00", "2023-13-01 10:00", "2023-01-01 24:00", "2023-01-01 10:00 ", "2023-1-01 10:00", "nonsense"})
        EXPECT_FALSE(ParseDateTimeExact(bad, "yyyy-MM-dd HH:mm", ticks)) << bad;
}

using DateTimeActions = AddOnActionTest;

TEST_F(DateTimeActions, SpanMeasuresArePartsOrTotalsWithTheSignOfTheSpan)
{
    struct Case
    {
        TimeSpanMeasure measure;
        const char* start;
        const char* end;
        float expected;
    };
    // From 10:00:00 to 11:30:45 are 5445 seconds: the minutes part is 30, the total is 5445 / 60 =
    // 90.75, and in hours 1.5125. Swapping the dates gives parts with a minus sign. One day and 23
    // hours is 1 as a part and 47 / 24 as a total. A measure outside the enumeration gives 0.
    const Case cases[] = {
        {TimeSpanMeasure::Minutes, "2020-05-05 10:00:00", "2020-05-05 11:30:45", 30.0f},
        {TimeSpanMeasure::TotalMinutes, "2020-05-05 10:00:00", "2020-05-05 11:30:45", 90.75f},
        {TimeSpanMeasure::Hours, "2020-05-05 10:00:00", "2020-05-05 11:30:45", 1.0f},
        {TimeSpanMeasure::TotalHours, "2020-05-05 10:00:00", "2020-05-05 11:30:45", 1.5125f},
        {TimeSpanMeasure::Seconds, "2020-05-05 10:00:00", "2020-05-05 11:30:45", 45.0f},
        {TimeSpanMeasure::TotalSeconds, "2020-05-05 10:00:00", "2020-05-05 10:01:01", 61.0f},
        {TimeSpanMeasure::Minutes, "2020-05-05 11:30:45", "2020-05-05 10:00:00", -30.0f},
        {TimeSpanMeasure::Days, "2020-05-05 00:00:00", "2020-05-06 23:00:00", 1.0f},
        {TimeSpanMeasure::TotalDays, "2020-05-05 00:00:00", "2020-05-06 23:00:00", 47.0f / 24.0f},
        {TimeSpanMeasure::Days, "2020-05-06 23:00:00", "2020-05-05 00:00:00", -1.0f},
        {static_cast<TimeSpanMeasure>(42), "2020-05-05 00:00:00", "2020-05-06 00:00:00", 0.0f},
    };
    for (const Case& c : cases)
    {
        Ref<DateTimeSpanBetween> span = Restored<DateTimeSpanBetween>();
        span->measure = c.measure;
        span->startDate = FsmString::FromString(c.start);
        span->endDate = FsmString::FromString(c.end);
        span->format = FsmString::FromString("yyyy-MM-dd HH:mm:ss");
        // The store starts at a value no row expects, so a result that was not written shows up,
        // even in the row that expects 0.
        span->result = FsmFloat::FromFloat(-99.0f);
        EXPECT_TRUE(Finished(Run(span)));
        EXPECT_NEAR(span->result->ReadValue(), c.expected, 1e-4f) << static_cast<int>(c.measure) << " " << c.start << " to " << c.end;
    }
    // Minus 15,000,000 ticks are -1500 milliseconds, which split into -1 second and a milliseconds
    // part of -500.
    EXPECT_NEAR(TimeSpanMeasureOf(-15000000, TimeSpanMeasure::Milliseconds), -500.0f, 1e-4f);
}

TEST_F(DateTimeActions, ADateOffTheFormatStoresNothingAndTheDefaultFormatIsTheSystemDatesOwn)
{
    Ref<DateTimeSpanBetween> span = Restored<DateTimeSpanBetween>();
    span->startDate = FsmString::FromString("05/05/2020 10:00");
    span->endDate = FsmString::FromString("05/07/2020 10:00");
    span->result = FsmFloat::FromFloat(-1.0f);
    span->everyFrame = true;
    Run(span);
    // The default format reads the month first: 7 May less 5 May is 2 days. Read day first, the
    // end would be 5 July and the span 61 days.
    EXPECT_EQ(span->result->ReadValue(), 2.0f);
    span->endDate = FsmString::FromString("the seventh of May");
    // The store is reset so that the old result of 2 cannot pass for a fresh one; after the frame
    // it must still hold -1.
    span->result->WriteValue(-1.0f);
    harness.StepFrame();
    EXPECT_EQ(span->result->ReadValue(), -1.0f);
}
} // namespace

// Registration stands at global scope, outside the unnamed namespace that holds the probe; the
// class can still be named here because such a namespace's members are visible in the scope around
// it.
SCRIPT_REGISTER_CLASS(AddOnCountingUpdate, "Quarn.StateMachine.ActionTests.dll", "Quarn.StateMachine.ActionTests", "AddOnCountingUpdate")
{
    c.Base<Quarn::StateMachine::Actions::UpdateTypeAction>();
}
