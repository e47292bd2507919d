// The 2D vector add-on actions in machines: the arithmetic family as a table of one-step cases, the
// operator, the per-second forms, the timed and filtered motions, and the random vectors with seeds.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Math/RandomVectorActions.h"
#include "Scripts/StateMachine/Actions/Math/Vector2Actions.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
using Vector2Actions = AddOnActionTest;

// Action inputs are variables and not plain vectors, so the literals in the tests go through this.
Ref<FsmVector2> V2(float x, float y)
{
    return FsmVector2::FromVector2(x, y);
}

// Each case builds an action around a variable holding the start value, runs it, and compares the
// variable with the expected value. Inputs a case does not set keep their defaults, which is part
// of what is tested: "add xy" sets just y, so (1, 2) becomes (1, 5).
TEST_F(Vector2Actions, OneStepActionsWriteTheirVariable)
{
    struct Case
    {
        const char* label;
        // A maker and not a finished action, because the variable the action works on is created
        // later, inside the loop.
        std::function<Ref<FsmAction>(const Ref<FsmVector2>&)> make;
        Vector2 start;
        Vector2 expected;
    };
    // Some values worth tracing: "clamp long" has length 5 and a limit of 2.5, so (3, 4) is halved
    // to (1.5, 2), while a limit of 10 changes nothing. "set x only" passes a none vector, so y
    // keeps its 2. "normalize tiny" has length 1e-6 and must give the zero vector, not (1, 0).
    const Case cases[] = {
        {"set value", [](const Ref<FsmVector2>& v) { auto a = Restored<Vector2SetValue>(); a->vector2Variable = v; a->vector2Value = V2(7, 8); return Ref<FsmAction>(a); },
         Vector2(1, 2), Vector2(7, 8)},
        {"set x only", [](const Ref<FsmVector2>& v) { auto a = Restored<Vector2SetXY>(); a->vector2Variable = v; a->vector2Value = NoneOf<FsmVector2>(); a->x = FsmFloat::FromFloat(5); return Ref<FsmAction>(a); },
         Vector2(1, 2), Vector2(5, 2)},
        {"set xy from a value", [](const Ref<FsmVector2>& v) { auto a = Restored<Vector2SetXY>(); a->vector2Variable = v; a->vector2Value = V2(3, 4); return Ref<FsmAction>(a); },
         Vector2(1, 2), Vector2(3, 4)},
        {"add", [](const Ref<FsmVector2>& v) { auto a = Restored<Vector2Add>(); a->vector2Variable = v; a->addVector = V2(1, -1); return Ref<FsmAction>(a); },
         Vector2(1, 2), Vector2(2, 1)},
        {"add xy", [](const Ref<FsmVector2>& v) { auto a = Restored<Vector2AddXY>(); a->vector2Variable = v; a->addY = FsmFloat::FromFloat(3); return Ref<FsmAction>(a); },
         Vector2(1, 2), Vector2(1, 5)},
        {"clamp long", [](const Ref<FsmVector2>& v) { auto a = Restored<Vector2ClampMagnitude>(); a->vector2Variable = v; a->maxLength = FsmFloat::FromFloat(2.5f); return Ref<FsmAction>(a); },
         Vector2(3, 4), Vector2(1.5f, 2)},
        {"clamp short", [](const Ref<FsmVector2>& v) { auto a = Restored<Vector2ClampMagnitude>(); a->vector2Variable = v; a->maxLength = FsmFloat::FromFloat(10); return Ref<FsmAction>(a); },
         Vector2(3, 4), Vector2(3, 4)},
        {"invert", [](const Ref<FsmVector2>& v) { auto a = Restored<Vector2Invert>(); a->vector2Variable = v; return Ref<FsmAction>(a); }, Vector2(1, -2), Vector2(-1, 2)},
        {"multiply", [](const Ref<FsmVector2>& v) { auto a = Restored<Vector2Multiply>(); a->vector2Variable = v; a->multiplyBy = FsmFloat::FromFloat(3); return Ref<FsmAction>(a); },
         Vector2(1, -2), Vector2(3, -6)},
        {"normalize", [](const Ref<FsmVector2>& v) { auto a = Restored<Vector2Normalize>(); a->vector2Variable = v; return Ref<FsmAction>(a); }, Vector2(0, 5), Vector2(0, 1)},
        {"normalize tiny", [](const Ref<FsmVector2>& v) { auto a = Restored<Vector2Normalize>(); a->vector2Variable = v; return Ref<FsmAction>(a); }, Vector2(1e-6f, 0), Vector2(0, 0)},
        {"subtract", [](const Ref<FsmVector2>& v) { auto a = Restored<Vector2Subtract>(); a->vector2Variable = v; a->subtractVector = V2(1, 1); return Ref<FsmAction>(a); },
         Vector2(1, 2), Vector2(0, 1)},
    };
    for (const Case& c : cases)
    {
        // A new variable for each case, so no result carries over into the next one.
        const Ref<FsmVector2> variable = V2(c.start.x, c.start.y);
        EXPECT_TRUE(Finished(Run(c.make(variable)))) << c.label;
        EXPECT_TRUE(NearVector2(variable->ReadValue(), c.expected)) << c.label;
    }
}

// Outputs are optional. The first action gets a variable for y and none for x, and the two
// conversions from (1, 2, 3) differ only in whether z has somewhere to go.
TEST_F(Vector2Actions, ReadersWriteOnlyTheOutputsTheyAreGiven)
{
    Ref<Vector2GetXY> xy = Restored<Vector2GetXY>();
    xy->vector2Variable = V2(3, 4);
    xy->storeY = scripting::MakeRef<FsmFloat>();
    Ref<Vector2GetLength> length = Restored<Vector2GetLength>();
    length->vector2 = V2(3, 4);
    length->storeLength = scripting::MakeRef<FsmFloat>();
    Ref<Vector2FromVector3> flat = Restored<Vector2FromVector3>();
    flat->vector3 = FsmVector3::FromVector3(1, 2, 3);
    flat->vector2 = scripting::MakeRef<FsmVector2>();
    // A none variable stands for an output that is not wanted. Reading it afterwards must still
    // give 0, where a write would have left 3.
    flat->zValue = NoneVariable<FsmFloat>();
    Ref<Vector2FromVector3> withZ = Restored<Vector2FromVector3>();
    withZ->vector3 = FsmVector3::FromVector3(1, 2, 3);
    withZ->vector2 = scripting::MakeRef<FsmVector2>();
    withZ->zValue = scripting::MakeRef<FsmFloat>();
    // The four actions share one machine, so an output left unset in one of them must not keep
    // that machine from finishing.
    EXPECT_TRUE(Finished(Run({xy, length, flat, withZ})));
    EXPECT_EQ(xy->storeY->ReadValue(), 4.0f);
    // The square root of 9 + 16.
    EXPECT_EQ(length->storeLength->ReadValue(), 5.0f);
    EXPECT_TRUE(NearVector2(flat->vector2->ReadValue(), Vector2(1, 2)));
    EXPECT_EQ(flat->zValue->ReadValue(), 0.0f);
    EXPECT_EQ(withZ->zValue->ReadValue(), 3.0f);
}

// The inputs are (1, 2) and (3, 4) throughout. The dot product is 3 + 8 = 11, the distance is the
// root of 4 + 4, and the angle is about 63.435 - 53.130 = 10.305 degrees. Multiply and divide go
// component by component, giving (3, 8) and (1/3, 1/2).
TEST_F(Vector2Actions, OperatorWritesOnlyTheResultItsOperationNames)
{
    struct Case
    {
        Vector2Operation operation;
        // Tells which of the two outputs the operation must write; the other one has to keep its
        // starting value.
        bool floatResult;
        float expectedFloat;
        Vector2 expectedVector;
    };
    const Case cases[] = {
        {Vector2Operation::DotProduct, true, 11.0f, {}},  {Vector2Operation::Distance, true, std::sqrt(8.0f), {}},
        {Vector2Operation::Angle, true, 10.304846f, {}},  {Vector2Operation::Add, false, 0, Vector2(4, 6)},
        {Vector2Operation::Subtract, false, 0, Vector2(-2, -2)}, {Vector2Operation::Multiply, false, 0, Vector2(3, 8)},
        {Vector2Operation::Divide, false, 0, Vector2(1.0f / 3.0f, 0.5f)}, {Vector2Operation::Min, false, 0, Vector2(1, 2)},
        {Vector2Operation::Max, false, 0, Vector2(3, 4)},
    };
    for (const Case& c : cases)
    {
        Ref<Vector2Operator> op = Restored<Vector2Operator>();
        op->vector1 = V2(1, 2);
        op->vector2 = V2(3, 4);
        op->operation = c.operation;
        // Both outputs start at -1, a value that is not the expected result of any case, so an
        // untouched output can be told from a written one.
        op->storeFloatResult = FsmFloat::FromFloat(-1.0f);
        op->storeVector2Result = V2(-1, -1);
        Run(op);
        if (c.floatResult)
        {
            // The cases have no label, so a failure prints the operation's number instead. The
            // tolerance leaves room for rounding in the root and the angle.
            EXPECT_NEAR(op->storeFloatResult->ReadValue(), c.expectedFloat, 1e-3f) << static_cast<int>(c.operation);
            EXPECT_TRUE(NearVector2(op->storeVector2Result->ReadValue(), Vector2(-1, -1))) << static_cast<int>(c.operation);
        }
        else
        {
            EXPECT_TRUE(NearVector2(op->storeVector2Result->ReadValue(), c.expectedVector)) << static_cast<int>(c.operation);
            EXPECT_EQ(op->storeFloatResult->ReadValue(), -1.0f) << static_cast<int>(c.operation);
        }
    }
    // Division by zero follows floating-point rules and does not stop the action: 1 / 0 gives
    // infinity in x, 0 / 0 gives not-a-number in y, and the machine still finishes.
    Ref<Vector2Operator> byZero = Restored<Vector2Operator>();
    byZero->vector1 = V2(1, 0);
    byZero->vector2 = V2(0, 0);
    byZero->operation = Vector2Operation::Divide;
    byZero->storeVector2Result = scripting::MakeRef<FsmVector2>();
    EXPECT_TRUE(Finished(Run(byZero)));
    EXPECT_TRUE(std::isinf(byZero->storeVector2Result->ReadValue().x));
    EXPECT_TRUE(std::isnan(byZero->storeVector2Result->ReadValue().y));
}

// One action adds (4, 0) per second, the other multiplies its vector by the frame time again on
// every frame. Both act on entering as well as on each later frame.
TEST_F(Vector2Actions, PerSecondFormsScaleByEachFramesTime)
{
    UseFrameTime(0.25);
    Ref<Vector2Add> add = Restored<Vector2Add>();
    add->vector2Variable = V2(0, 0);
    add->addVector = V2(4, 0);
    add->everyFrame = true;
    add->perSecond = true;
    Ref<Vector2PerSecond> scale = Restored<Vector2PerSecond>();
    scale->vector2Variable = V2(1, 1);
    Run({add, scale});
    // The frame in which the machine was entered need not last a quarter second, so its real
    // length is read here. It has to be read before the next step, which changes the delta time.
    const float entered = QuarnEngine::Time::get_deltaTime();
    EXPECT_NEAR(add->vector2Variable->ReadValue().x, 4.0f * entered, 1e-5f);
    harness.StepFrames(4);
    // Each later frame adds 4 * 0.25 = 1, so four of them add 4 to what the entering frame gave.
    EXPECT_NEAR(add->vector2Variable->ReadValue().x, 4.0f * entered + 4.0f, 1e-4f) << "four quarter-second frames add the vector once";
    // Repeated scaling multiplies the frame times together: the entering frame's time, then 0.25
    // four times, which is a factor of about 0.0039.
    EXPECT_NEAR(scale->vector2Variable->ReadValue().x, entered * 0.25f * 0.25f * 0.25f * 0.25f, 1e-7f) << "every frame by default";
}

TEST_F(Vector2Actions, LogValueWritesTheNameAndValueOrAFixedTextForNone)
{
    Ref<FsmVector2> named = scripting::MakeRef<FsmVector2>(std::string("aim"));
    named->WriteValue(Vector2(1, 2));
    Ref<Vector2LogValue> log = Restored<Vector2LogValue>();
    // Raised to Warning so that the two actions end up in different lists. The second one keeps
    // its default level and is looked for under Info, and each list must then hold exactly one
    // line.
    log->logLevel = LogLevel::Warning;
    log->vector2Variable = named;
    Ref<Vector2LogValue> none = Restored<Vector2LogValue>();
    none->vector2Variable = NoneVariable<FsmVector2>();
    const Ref<FsmInstance> machine = Run({log, none});
    EXPECT_TRUE(Finished(machine));
    EXPECT_EQ(ActionLines(machine.Get(), FsmLogEntryKind::Warning), (std::vector<std::string>{"Vector2LogValue: aim: " + Vector2(1, 2).ToString()}));
    EXPECT_EQ(ActionLines(machine.Get(), FsmLogEntryKind::Info), (std::vector<std::string>{std::string("Vector2LogValue: ") + Vector2LogValue::kNoVariableText}));
}

// With 0.25 seconds a frame and a duration of 2, the move takes eight frames. Two frames are a
// quarter of the way, (2, -1) when linear, and four are half, (4, -2). The frame time is exact in
// binary, so eight frames add up to exactly 2 and the ninth is the first one beyond it.
TEST_F(Vector2Actions, InterpolateReachesTheMidpointAtHalfTimeAndFinishesOnTheFrameAfterWithTheEndValue)
{
    UseFrameTime(0.25);
    for (InterpolationType mode : {InterpolationType::Linear, InterpolationType::EaseInOut})
    {
        Ref<Vector2Interpolate> move = Restored<Vector2Interpolate>();
        move->mode = mode;
        move->fromVector = V2(0, 0);
        move->toVector = V2(8, -4);
        move->time = FsmFloat::FromFloat(2.0f);
        // Starts away from the from-vector, so the (0, 0) checked right after the start shows that
        // entering already writes the first value.
        move->storeResult = V2(-1, -1);
        move->finishEvent = Event("B");
        const Ref<FsmInstance> machine = Run(move);
        EXPECT_TRUE(NearVector2(move->storeResult->ReadValue(), Vector2(0, 0)));
        harness.StepFrames(2);
        // Kept now because the next frames overwrite the store. The two modes agree at the
        // midpoint, so this sample is what tells them apart.
        const Vector2 quarter = move->storeResult->ReadValue();
        harness.StepFrames(2);
        EXPECT_TRUE(NearVector2(move->storeResult->ReadValue(), Vector2(4, -2))) << static_cast<int>(mode);
        if (mode == InterpolationType::Linear)
            EXPECT_TRUE(NearVector2(quarter, Vector2(2, -1)));
        else
            EXPECT_LT(quarter.x, 2.0f) << "a slow start";
        harness.StepFrames(4);
        EXPECT_EQ(StateOf(machine.Get()), "Test") << "exactly at the time: not yet";
        harness.StepFrame();
        EXPECT_EQ(StateOf(machine.Get()), "B") << static_cast<int>(mode);
        EXPECT_TRUE(NearVector2(move->storeResult->ReadValue(), Vector2(8, -4)));
    }
    // No store is given. Event B would have taken the machine to state "B", so ending as finished
    // shows that the event was not sent.
    Ref<Vector2Interpolate> nowhere = Restored<Vector2Interpolate>();
    nowhere->finishEvent = Event("B");
    EXPECT_TRUE(Finished(Run(nowhere))) << "no result: finishes at once, without the event";
}

// Two equal moves of one second run side by side with the time scale at 0, and differ only in the
// realTime flag. Six frames of 0.25 make 1.5 seconds of real time, enough for the first to end,
// while the second must not leave its start.
TEST_F(Vector2Actions, InterpolateOnRealTimeProgressesWhileTheGameIsPaused)
{
    UseFrameTime(0.25);
    harness.SetTimeScale(0.0f);
    Ref<Vector2Interpolate> move = Restored<Vector2Interpolate>();
    move->fromVector = V2(0, 0);
    move->toVector = V2(1, 0);
    move->time = FsmFloat::FromFloat(1.0f);
    move->storeResult = scripting::MakeRef<FsmVector2>();
    move->realTime = true;
    Ref<Vector2Interpolate> scaled = Restored<Vector2Interpolate>();
    scaled->fromVector = V2(0, 0);
    scaled->toVector = V2(1, 0);
    scaled->time = FsmFloat::FromFloat(1.0f);
    scaled->storeResult = scripting::MakeRef<FsmVector2>();
    const Ref<FsmInstance> real = Run(move);
    const Ref<FsmInstance> stalled = Run(scaled);
    harness.StepFrames(6);
    EXPECT_TRUE(Finished(real));
    EXPECT_FALSE(Finished(stalled));
    EXPECT_EQ(scaled->storeResult->ReadValue().x, 0.0f);
    // Reached even when a check above fails, since EXPECT macros do not leave the test.
    harness.SetTimeScale(1.0f);
}

// The amount of 1.5 has to act as 1: the result is the end point (10, 0), where an unclamped blend
// would give (15, 0).
TEST_F(Vector2Actions, LerpClampsItsAmountAndMoveTowardsFinishesStrictlyInsideItsDistance)
{
    Ref<Vector2Lerp> lerp = Restored<Vector2Lerp>();
    lerp->fromVector = V2(0, 0);
    lerp->toVector = V2(10, 0);
    lerp->amount = FsmFloat::FromFloat(1.5f);
    lerp->storeResult = scripting::MakeRef<FsmVector2>();
    const Ref<FsmInstance> lerping = Run(lerp);
    EXPECT_TRUE(NearVector2(lerp->storeResult->ReadValue(), Vector2(10, 0)));
    EXPECT_FALSE(Finished(lerping)) << "every frame by default";

    UseFrameTime(0.25);
    Ref<Vector2MoveTowards> near = Restored<Vector2MoveTowards>();
    // The default speed of ten units a second gives steps of 2.5 in a 0.25 second frame, more than
    // the 0.5 left to go. One frame is therefore enough to arrive and finish, but entering alone
    // must not move anything.
    near->source = V2(0, 0);
    near->target = V2(0.5f, 0);
    const Ref<FsmInstance> nearMachine = Run(near);
    EXPECT_TRUE(NearVector2(near->source->ReadValue(), Vector2(0, 0))) << "nothing on entering";
    EXPECT_FALSE(Finished(nearMachine));
    harness.StepFrame();
    EXPECT_TRUE(Finished(nearMachine));
    Ref<Vector2MoveTowards> never = Restored<Vector2MoveTowards>();
    never->source = V2(0, 0);
    never->target = V2(3, 4);
    // The target is 5 away and is reached in two steps of 2.5. The finish test is strictly "less
    // than", so a remaining distance of 0 against a limit of 0 keeps the action running on the
    // spot.
    never->finishDistance = FsmFloat::FromFloat(0.0f);
    const Ref<FsmInstance> neverMachine = Run(never);
    harness.StepFrames(2);
    EXPECT_TRUE(NearVector2(never->source->ReadValue(), Vector2(3, 4))) << "ten units a second reach it";
    harness.StepFrames(3);
    EXPECT_FALSE(Finished(neverMachine)) << "a distance of 0 is never below 0";
}

// 90 degrees a second over a 0.25 second frame is 22.5 degrees a step. The start has length 2 and
// the target length 1, and the first step already takes over the target's length.
TEST_F(Vector2Actions, RotateTowardsTurnsAtItsRateToTheDirectionCapturedOnEntering)
{
    UseFrameTime(0.25);
    Ref<Vector2RotateTowards> turn = Restored<Vector2RotateTowards>();
    turn->currentDirection = V2(2, 0);
    turn->targetDirection = V2(0, 1);
    turn->rotateSpeed = FsmFloat::FromFloat(90.0f);
    Run(turn);
    harness.StepFrame();
    const Vector2 first = turn->currentDirection->ReadValue();
    EXPECT_NEAR(first.get_magnitude(), 1.0f, 1e-4f) << "the target's length at once";
    EXPECT_NEAR(std::atan2(first.y, first.x) * 57.29578f, 22.5f, 1e-2f);
    // Changed after entering, so it should have no effect. In total five steps allow 112.5
    // degrees, more than the 90 to the first target. Following the new one would carry the vector
    // past (0, 1).
    turn->targetDirection = V2(-1, 0);
    harness.StepFrames(4);
    EXPECT_TRUE(NearVector2(turn->currentDirection->ReadValue(), Vector2(0, 1), 1e-4f)) << "the captured target";
}

// The variable holds (1, 1) on entering and (3, 4) at the next tick. A low pass of one half gives
// the middle, (2, 2.5), and the high pass gives what is left of the input, (3, 4) - (2, 2.5) = (1,
// 1.5).
TEST_F(Vector2Actions, FiltersKeepTheirOwnLastOutput)
{
    struct Case
    {
        const char* label;
        bool high;
        float factor;
        Vector2 afterOneTick;
    };
    const Case cases[] = {
        {"low pass, factor 1 copies", false, 1.0f, Vector2(3, 4)},
        {"low pass, factor 0 holds the entry value", false, 0.0f, Vector2(1, 1)},
        {"low pass, half", false, 0.5f, Vector2(2, 2.5f)},
        {"high pass, factor 1 gives zero", true, 1.0f, Vector2(0, 0)},
        {"high pass, half", true, 0.5f, Vector2(1, 1.5f)},
    };
    for (const Case& c : cases)
    {
        const Ref<FsmVector2> variable = V2(1, 1);
        // Held by the common base type, so the code after the branch runs both kinds of filter
        // alike.
        Ref<FsmAction> action;
        if (c.high)
        {
            Ref<Vector2HighPassFilter> filter = Restored<Vector2HighPassFilter>();
            filter->vector2Variable = variable;
            filter->filteringFactor = FsmFloat::FromFloat(c.factor);
            action = filter;
        }
        else
        {
            Ref<Vector2LowPassFilter> filter = Restored<Vector2LowPassFilter>();
            filter->vector2Variable = variable;
            filter->filteringFactor = FsmFloat::FromFloat(c.factor);
            action = filter;
        }
        const Ref<FsmInstance> machine = Run(action);
        // Overwrites the entry value in the variable. The "factor 0" case must still return (1,
        // 1), which the filter can then only take from its own memory.
        variable->WriteValue(Vector2(3, 4));
        harness.StepFrame();
        EXPECT_TRUE(NearVector2(variable->ReadValue(), c.afterOneTick)) << c.label;
        EXPECT_FALSE(Finished(machine)) << c.label;
    }
}

using RandomVectorActions = AddOnActionTest;

// Two runs with the same seed are compared sample by sample, then the random placements are
// checked against their radius.
TEST_F(RandomVectorActions, ASeedRepeatsTheSequenceAndPlacementsStayOnOrInside)
{
    std::vector<Vector2> runs[2];
    for (std::vector<Vector2>& run : runs)
    {
        // The engine's shared generator: nothing else may draw from it between the two runs.
        Ref<Vector2RandomInCircle> random = Restored<Vector2RandomInCircle>();
        random->seed = FsmInteger::FromInt(1234);
        random->unitCircleRadius = FsmFloat::FromFloat(2.0f);
        random->storeResult = scripting::MakeRef<FsmVector2>();
        random->everyFrame = true;
        const Ref<FsmInstance> machine = Run(random);
        // The first sample is the value stored on entering; each of the others follows one frame
        // step, and so one more draw.
        for (int i = 0; i < 20; ++i)
        {
            run.push_back(random->storeResult->ReadValue());
            harness.StepFrame();
        }
        // Takes this machine out of its state. Its action draws every frame, so if it were still
        // running during the second run it would use up numbers from the shared generator and the
        // sequences would differ.
        machine->RaiseEvent(Event("A"));
    }
    bool belowTwo = false;
    for (size_t i = 0; i < runs[0].size(); ++i)
    {
        // A tolerance of 0 asks for identical values, not just close ones.
        EXPECT_TRUE(NearVector2(runs[0][i], runs[1][i], 0.0f)) << i;
        EXPECT_LE(runs[0][i].get_magnitude(), 2.0f + 1e-4f);
        // One sample clearly inside the circle is enough. Points placed exactly on the edge would
        // all have length 2, apart from rounding.
        belowTwo = belowTwo || runs[0][i].get_magnitude() < 1.99f;
    }
    EXPECT_TRUE(belowTwo) << "on the perimeter takes a sphere point's x and y, so not always on the edge";

    // The checks on these four hold for any draw, so no seed is set. Inside allows any length up
    // to 3, the surface needs exactly 3, "around" measures from its centre (10, 0, 0) and not from
    // the origin, and "unit" relies on its defaults, radius 1 around the origin.
    Ref<Vector3Random> inside = Restored<Vector3Random>();
    inside->placement = SpherePlacement::InsideSphere;
    inside->unitSphereRadius = FsmFloat::FromFloat(3.0f);
    inside->storeResult = scripting::MakeRef<FsmVector3>();
    Ref<Vector3Random> surface = Restored<Vector3Random>();
    surface->unitSphereRadius = FsmFloat::FromFloat(3.0f);
    surface->storeResult = scripting::MakeRef<FsmVector3>();
    Ref<Vector3RandomOnSphere> around = Restored<Vector3RandomOnSphere>();
    around->center = FsmVector3::FromVector3(10, 0, 0);
    around->radius = FsmFloat::FromFloat(3.0f);
    around->storeResult = scripting::MakeRef<FsmVector3>();
    Ref<Vector3RandomOnSphere> unit = Restored<Vector3RandomOnSphere>();
    unit->storeResult = scripting::MakeRef<FsmVector3>();
    EXPECT_TRUE(Finished(Run({inside, surface, around, unit})));
    EXPECT_LE(inside->storeResult->ReadValue().get_magnitude(), 3.0f + 1e-4f);
    EXPECT_NEAR(surface->storeResult->ReadValue().get_magnitude(), 3.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(around->storeResult->ReadValue(), Vector3(10, 0, 0)), 3.0f, 1e-4f);
    EXPECT_NEAR(unit->storeResult->ReadValue().get_magnitude(), 1.0f, 1e-4f);
}

// A weight of 0 must keep an entry from being picked. The first and last are set to 0 here and the
// middle one keeps its default weight, so (0, 1) is the one result allowed.
TEST_F(RandomVectorActions, PickRandomFollowsTheWeightsAndLeavesTheStoreWhenNothingIsDrawn)
{
    // A fixed seed gives the same draws on each run of the test. The thirty rounds give a wrongly
    // weighted pick many chances to show.
    QuarnEngine::Random::set_seed(7);
    for (int i = 0; i < 30; ++i)
    {
        // The restored action must come with arrays of at least three entries, since the lines
        // below assign into them without creating them.
        Ref<Vector2PickRandom> pick = Restored<Vector2PickRandom>();
        (*pick->vectors)[0] = V2(1, 0);
        (*pick->vectors)[1] = V2(0, 1);
        (*pick->vectors)[2] = V2(-1, 0);
        (*pick->weights)[0] = FsmFloat::FromFloat(0.0f);
        (*pick->weights)[2] = FsmFloat::FromFloat(0.0f);
        pick->storeVector = scripting::MakeRef<FsmVector2>();
        EXPECT_TRUE(Finished(Run(pick)));
        EXPECT_TRUE(NearVector2(pick->storeVector->ReadValue(), Vector2(0, 1)));
    }
    // With the weights at 0 there is nothing to draw. The store must keep its (5, 5) and the
    // action must still finish, so a state does not hang on it.
    Ref<Vector2PickRandom> none = Restored<Vector2PickRandom>();
    for (int32_t i = 0; i < 3; ++i)
        (*none->weights)[i] = FsmFloat::FromFloat(0.0f);
    none->storeVector = V2(5, 5);
    EXPECT_TRUE(Finished(Run(none)));
    EXPECT_TRUE(NearVector2(none->storeVector->ReadValue(), Vector2(5, 5)));
    Ref<Vector2PickRandom> longer = Restored<Vector2PickRandom>();
    // One vector is left against three weights. The first weight is set to 0, so the draw lands on
    // index 1 or 2, both past the end of the vectors, and the store must stay as it was.
    longer->vectors = FsmVector2Array::New(1);
    (*longer->vectors)[0] = V2(1, 1);
    (*longer->weights)[0] = FsmFloat::FromFloat(0.0f);
    longer->storeVector = V2(5, 5);
    EXPECT_TRUE(Finished(Run(longer)));
    EXPECT_TRUE(NearVector2(longer->storeVector->ReadValue(), Vector2(5, 5))) << "an index past the vectors stores nothing";
}
} // namespace
