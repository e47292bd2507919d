/*
 * Runs string, vector, rect, colour and preference actions in a live machine and compares what
 * they store, and the state the machine reaches, with worked numbers. The actions start from their
 * restored defaults, get the fields that matter for the case and go through Run, which enters them
 * before it returns, so results can be read straight away. Cases that raise an exception use
 * RunFromFirstFrame, register the expected log text and then step a frame. Tests that count
 * elapsed time call UseFrameTime first, because it steps two frames that would otherwise count.
 * The suite names are aliases of one fixture class.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandardActionTestSupport.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/Actions/Color/ColorActions.h"
#include "Scripts/StateMachine/Actions/PlayerPrefs/PlayerPrefsActions.h"
#include "Scripts/StateMachine/Actions/Rect/RectActions.h"
#include "Scripts/StateMachine/Actions/String/StringActions.h"
#include "Scripts/StateMachine/Actions/Vector3/Vector3Actions.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Color;
using QuarnEngine::Rect;
using QuarnEngine::Vector3;

namespace
{
using StringActions = StandardActionTest;
using Vector3Actions = StandardActionTest;
using RectAndColorActions = StandardActionTest;
using PlayerPrefsActions = StandardActionTest;

// FormatString takes its items as FsmAnyValue, so a plain integer has to be wrapped in a typed
// variable first.
Ref<FsmAnyValue> IntegerValue(int32_t value)
{
    Ref<FsmAnyValue> any = scripting::MakeRef<FsmAnyValue>();
    any->SetVariable(FsmInteger::FromInt(value));
    return any;
}

::testing::AssertionResult SameVector(const Vector3& actual, const Vector3& expected)
{
    // The bound applies to each component. A NaN component fails the comparison, as does an
    // infinite one even against the same infinity, so tests that expect such results check the
    // components themselves.
    const float tolerance = 1e-5f;
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.ToString() << " is not " << expected.ToString();
}

::testing::AssertionResult SameColor(const Color& actual, const Color& expected)
{
    const float tolerance = 1e-5f;
    if (std::fabs(actual.r - expected.r) <= tolerance && std::fabs(actual.g - expected.g) <= tolerance &&
        std::fabs(actual.b - expected.b) <= tolerance && std::fabs(actual.a - expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.ToString() << " is not " << expected.ToString();
}

TEST_F(StringActions, BuildStringJoinsPartsAndSkipsAbsentOnes)
{
    struct Case
    {
        std::vector<Ref<FsmString>> parts;
        bool addToEnd;
        const char* expected;
    };
    // addToEnd decides whether the separator also follows the last part. A null part adds no text
    // but keeps its separator, hence "A,,C" and not "A,C".
    const Case cases[] = {
        {{FsmString::FromString("A"), FsmString::FromString("B")}, true, "A,B,"},
        {{FsmString::FromString("A"), FsmString::FromString("B")}, false, "A,B"},
        {{FsmString::FromString("A")}, true, "A,"},
        {{FsmString::FromString("A"), nullptr, FsmString::FromString("C")}, false, "A,,C"},
    };
    for (const Case& c : cases)
    {
        Ref<BuildString> action = Restored<BuildString>();
        action->stringParts = ArrayOf(c.parts);
        action->separator = FsmString::FromString(",");
        action->addToEnd = FsmBool::FromBool(c.addToEnd);
        // "?" is in none of the expected results, so an action that stores nothing cannot pass.
        action->storeResult = FsmString::FromString("?");
        Run(action);
        EXPECT_EQ(action->storeResult->ReadValue(), c.expected);
    }

    Ref<BuildString> empty = Restored<BuildString>();
    empty->stringParts = ArrayOf<FsmString>({});
    empty->separator = FsmString::FromString(",");
    empty->storeResult = FsmString::FromString("kept");
    // The action has not run yet at this point, which leaves room to register the exception before
    // StepFrame raises it. With no parts the result keeps its text and the machine does not
    // finish.
    Ref<FsmInstance> machine = RunFromFirstFrame(empty);
    harness.Log().ExpectError("IndexOutOfRangeException");
    harness.StepFrame();
    EXPECT_EQ(empty->storeResult->ReadValue(), "kept");
    EXPECT_FALSE(Finished(machine));
}

// Left with 10 on three characters gives the whole text and with -1 the empty one. Substring
// accepts a start equal to the length when nothing is taken, as 4 and 0 on "abcd". The mixed text
// counts 1 + 2 + 1 = 4 units, so its first 3 end after the emoji.
TEST_F(StringActions, CuttingCountsCodeUnitsAndChecksRanges)
{
    struct Case
    {
        const char* action;
        const char* text;
        // Left and Right take their count from first; second is the length for Substring. Length
        // uses neither.
        int32_t first, second;
        const char* expected;
    };
    // "é" is one UTF-16 unit, "😀" two.
    const Case cases[] = {
        {"Left", "abc", 10, 0, "abc"},      {"Left", "abc", -1, 0, ""},        {"Right", "hello", 2, 0, "lo"},
        {"Left", "é😀x", 3, 0, "é😀"},      {"Substring", "abcd", 4, 0, ""},   {"Substring", "abcd", 1, 2, "bc"},
        {"Length", "é😀x", 0, 0, "4"},
    };
    for (const Case& c : cases)
    {
        // A std::string makes the comparisons below go by content; comparing the const char* with
        // a literal would compare addresses.
        const std::string kind = c.action;
        const Ref<FsmString> text = FsmString::FromString(c.text);
        const Ref<FsmString> result = FsmString::FromString("?");
        Ref<FsmAction> action;
        if (kind == "Left")
        {
            Ref<GetStringLeft> left = Restored<GetStringLeft>();
            left->stringVariable = text;
            left->charCount = FsmInteger::FromInt(c.first);
            left->storeResult = result;
            action = left;
        }
        else if (kind == "Right")
        {
            Ref<GetStringRight> right = Restored<GetStringRight>();
            right->stringVariable = text;
            right->charCount = FsmInteger::FromInt(c.first);
            right->storeResult = result;
            action = right;
        }
        else if (kind == "Substring")
        {
            Ref<GetSubstring> sub = Restored<GetSubstring>();
            sub->stringVariable = text;
            sub->startIndex = FsmInteger::FromInt(c.first);
            sub->length = FsmInteger::FromInt(c.second);
            sub->storeResult = result;
            action = sub;
        }
        else
        {
            Ref<GetStringLength> length = Restored<GetStringLength>();
            length->stringVariable = text;
            // The length goes into an integer variable, so this branch checks its own result and
            // skips the shared text check. It starts from -1, which no length can be.
            length->storeResult = FsmInteger::FromInt(-1);
            Run(length);
            EXPECT_EQ(std::to_string(length->storeResult->ReadValue()), c.expected) << c.text;
            continue;
        }
        Run(action);
        EXPECT_EQ(result->ReadValue(), c.expected) << c.action << " of " << c.text << " with " << c.first << ", " << c.second;
    }

    // Start 2 plus length 3 reaches 5 in a text of 4, so the action must raise the error and leave
    // the result alone instead of returning the "cd" that is there.
    Ref<GetSubstring> outside = Restored<GetSubstring>();
    outside->stringVariable = FsmString::FromString("abcd");
    outside->startIndex = FsmInteger::FromInt(2);
    outside->length = FsmInteger::FromInt(3);
    outside->storeResult = FsmString::FromString("kept");
    RunFromFirstFrame(outside);
    harness.Log().ExpectError("ArgumentOutOfRangeException");
    harness.StepFrame();
    EXPECT_EQ(outside->storeResult->ReadValue(), "kept");
}

TEST_F(StringActions, ReplaceWorksLeftToRightAndRefusesAnEmptyPattern)
{
    // The first pair holds the text and the pattern, the second the replacement and the expected
    // result. In "aaa" the pattern "aa" matches at 0 and the single "a" left over stays, giving
    // "ba"; a search from the right would give "ab". An empty replacement deletes the matches.
    const std::pair<const char*, const char*> cases[][2] = {{{"aaa", "aa"}, {"b", "ba"}}, {{"a-b-c", "-"}, {"", "abc"}}};
    for (const auto& c : cases)
    {
        Ref<ReplaceSubstring> action = Restored<ReplaceSubstring>();
        action->stringVariable = FsmString::FromString(c[0].first);
        action->replace = FsmString::FromString(c[0].second);
        action->replaceWith = FsmString::FromString(c[1].first);
        action->storeResult = FsmString::FromString("?");
        Run(action);
        EXPECT_EQ(action->storeResult->ReadValue(), c[1].second);
    }

    // The pattern is left as the defaults set it, and the call must fail even though the text is
    // empty too.
    Ref<ReplaceSubstring> emptyPattern = Restored<ReplaceSubstring>();
    emptyPattern->stringVariable = FsmString::FromString("");
    emptyPattern->storeResult = FsmString::FromString("kept");
    RunFromFirstFrame(emptyPattern);
    harness.Log().ExpectError("ArgumentException");
    harness.StepFrame();
    EXPECT_EQ(emptyPattern->storeResult->ReadValue(), "kept");
}

TEST_F(StringActions, FormatStringFormatsItemsAndTurnsAMalformedFormatIntoAnErrorAndAFinish)
{
    Ref<FormatString> hello = Restored<FormatString>();
    // With 5 as item 0, {0} gives "5", {0,3} pads on the left to "  5" and {0:00} gives "05". The
    // space between the first two adds to the padding, hence three blanks in the expected text.
    hello->format = FsmString::FromString("Hello {0} {0,3}|{0:00}");
    hello->variables = ArrayOf<FsmAnyValue>({IntegerValue(5)});
    hello->storeResult = FsmString::FromString("?");
    EXPECT_TRUE(Finished(Run(hello)));
    EXPECT_EQ(hello->storeResult->ReadValue(), "Hello 5   5|05");

    // Index 1 is one past the single item. The error is registered before Run because Run enters
    // the state at once.
    Ref<FormatString> beyond = Restored<FormatString>();
    beyond->format = FsmString::FromString("{1}");
    beyond->variables = ArrayOf<FsmAnyValue>({IntegerValue(5)});
    beyond->storeResult = FsmString::FromString("kept");
    beyond->everyFrame = true;
    harness.Log().ExpectError("Index (zero based)");
    Ref<FsmInstance> machine = Run(beyond);
    EXPECT_TRUE(Finished(machine)) << "finishes even with everyFrame";
    EXPECT_EQ(beyond->storeResult->ReadValue(), "kept");
    // Exactly one error entry: the action must not report again in spite of everyFrame.
    EXPECT_EQ(ActionLines(machine.Get(), FsmLogEntryKind::Error).size(), 1u);
}

TEST_F(StringActions, SelectRandomStringNeverPicksAZeroWeight)
{
    Ref<SelectRandomString> action = Restored<SelectRandomString>();
    action->strings = ArrayOf<FsmString>({FsmString::FromString("a"), FsmString::FromString("b"), FsmString::FromString("c")});
    action->weights = ArrayOf<FsmFloat>({FsmFloat::FromFloat(0.0f), FsmFloat::FromFloat(0.0f), FsmFloat::FromFloat(1.0f)});
    action->storeString = FsmString::FromString("?");
    Ref<FsmInstance> machine = Run(action);
    // Run makes the first draw and Reenter each further one; Reenter works from "Done", so the
    // action has to finish on entering. A choice that ignored the weights would give "c" twenty
    // times in a row with a chance of 1 in 3 to the 20th.
    for (int draw = 0; draw < 20; ++draw)
    {
        EXPECT_EQ(action->storeString->ReadValue(), "c");
        Reenter(machine);
    }
}

TEST_F(Vector3Actions, ComponentsAndLengthsFollowTheEngineVectorRules)
{
    Ref<SetVector3XYZ> setXyz = Restored<SetVector3XYZ>();
    setXyz->vector3Variable = FsmVector3::FromVector3(1.0f, 2.0f, 3.0f);
    // A None vector value leaves the variable as the base, and the channels not set here keep
    // theirs, so y alone changes: (1, 2, 3) becomes (1, 5, 3).
    setXyz->vector3Value = NoneVariable<FsmVector3>();
    setXyz->y = FsmFloat::FromFloat(5.0f);
    Ref<NormalizeVector3> tiny = Restored<NormalizeVector3>();
    // Too short to have a usable direction: the expected result is the zero vector and not (0, 0,
    // 1).
    tiny->vector3Variable = FsmVector3::FromVector3(0.0f, 0.0f, 1e-6f);
    Ref<NormalizeVector3> unit = Restored<NormalizeVector3>();
    unit->vector3Variable = FsmVector3::FromVector3(3.0f, 0.0f, 4.0f);
    Ref<ClampVector3Magnitude> clamped = Restored<ClampVector3Magnitude>();
    clamped->vector3Variable = FsmVector3::FromVector3(3.0f, 0.0f, 4.0f);
    // The vector has length 5, so a limit of 2.5 halves it to (1.5, 0, 2). The limit of 10 below
    // is not reached and changes nothing.
    clamped->maxLength = FsmFloat::FromFloat(2.5f);
    Ref<ClampVector3Magnitude> untouched = Restored<ClampVector3Magnitude>();
    untouched->vector3Variable = FsmVector3::FromVector3(3.0f, 0.0f, 4.0f);
    untouched->maxLength = FsmFloat::FromFloat(10.0f);
    Ref<LinearInterpolateVector3> beyond = Restored<LinearInterpolateVector3>();
    beyond->fromVector = FsmVector3::FromVector3(0.0f, 0.0f, 0.0f);
    beyond->toVector = FsmVector3::FromVector3(2.0f, 4.0f, 6.0f);
    // An amount above 1 is held at 1: the result is the end vector (2, 4, 6), not (3, 6, 9).
    beyond->amount = FsmFloat::FromFloat(1.5f);
    beyond->storeResult = FsmVector3::FromVector3(0.0f, 0.0f, 0.0f);
    Ref<GetVector3Length> length = Restored<GetVector3Length>();
    length->vector3Variable = FsmVector3::FromVector3(3.0f, 0.0f, 4.0f);
    length->storeLength = FsmFloat::FromFloat(0.0f);
    // The seven actions share one state but no variables, so their order does not affect the
    // results.
    Ref<FsmInstance> machine = Run({setXyz, tiny, unit, clamped, untouched, beyond, length});
    EXPECT_TRUE(SameVector(setXyz->vector3Variable->ReadValue(), Vector3(1.0f, 5.0f, 3.0f)));
    EXPECT_TRUE(SameVector(tiny->vector3Variable->ReadValue(), Vector3(0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(SameVector(unit->vector3Variable->ReadValue(), Vector3(0.6f, 0.0f, 0.8f)));
    EXPECT_TRUE(SameVector(clamped->vector3Variable->ReadValue(), Vector3(1.5f, 0.0f, 2.0f)));
    EXPECT_TRUE(SameVector(untouched->vector3Variable->ReadValue(), Vector3(3.0f, 0.0f, 4.0f)));
    EXPECT_TRUE(SameVector(beyond->storeResult->ReadValue(), Vector3(2.0f, 4.0f, 6.0f)));
    EXPECT_EQ(length->storeLength->ReadValue(), 5.0f);
    EXPECT_FALSE(Finished(machine)) << "LinearInterpolateVector3 runs every frame by default";
}

TEST_F(Vector3Actions, OperationsWriteTheirVectorOrFloatResult)
{
    struct Case
    {
        Vector3OperationKind operation;
        Vector3 a, b;
        Vector3 vector; // the expected vector result, when the operation has one
        float number;   // the expected float result, otherwise
    };
    const Vector3 zero(0.0f, 0.0f, 0.0f);
    // Worked results: the dot product is 4 + 10 + 18 = 32, the distance has the differences 3, 4
    // and 0, and the projection onto (0, 2, 0) is 6 / 4 of that vector. Projecting onto the zero
    // vector gives zero instead of dividing by zero. The angle does not depend on the length 3 of
    // its second vector.
    const Case cases[] = {
        {Vector3OperationKind::DotProduct, Vector3(1, 2, 3), Vector3(4, 5, 6), zero, 32.0f},
        {Vector3OperationKind::CrossProduct, Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), 0.0f},
        {Vector3OperationKind::Distance, Vector3(1, 1, 1), Vector3(4, 5, 1), zero, 5.0f},
        {Vector3OperationKind::Angle, Vector3(1, 0, 0), Vector3(0, 3, 0), zero, 90.0f},
        {Vector3OperationKind::Project, Vector3(2, 3, 4), zero, zero, 0.0f},
        {Vector3OperationKind::Project, Vector3(2, 3, 4), Vector3(0, 2, 0), Vector3(0, 3, 0), 0.0f},
        {Vector3OperationKind::Reflect, Vector3(1, -1, 0), Vector3(0, 1, 0), Vector3(1, 1, 0), 0.0f},
        {Vector3OperationKind::Multiply, Vector3(1, 2, 3), Vector3(2, 2, -1), Vector3(2, 4, -3), 0.0f},
        {Vector3OperationKind::Min, Vector3(1, 5, 3), Vector3(2, 2, -1), Vector3(1, 2, -1), 0.0f},
        {Vector3OperationKind::Max, Vector3(1, 5, 3), Vector3(2, 2, -1), Vector3(2, 5, 3), 0.0f},
    };
    // Runs parallel to the cases and is read by position, so a case added or moved above needs the
    // same change here.
    const bool floatResult[] = {true, false, true, true, false, false, false, false, false, false};
    int index = 0;
    for (const Case& c : cases)
    {
        Ref<Vector3Operation> action = Restored<Vector3Operation>();
        action->vector1 = FsmVector3::FromVector3(c.a.x, c.a.y, c.a.z);
        action->vector2 = FsmVector3::FromVector3(c.b.x, c.b.y, c.b.z);
        action->operation = c.operation;
        // Both results start at 9, a value no case expects, so the checks also show that an
        // operation leaves the result of the other kind untouched.
        action->storeVector3Result = FsmVector3::FromVector3(9.0f, 9.0f, 9.0f);
        action->storeFloatResult = FsmFloat::FromFloat(9.0f);
        Run(action);
        if (floatResult[index++])
        {
            EXPECT_NEAR(action->storeFloatResult->ReadValue(), c.number, 1e-4f) << static_cast<int>(c.operation);
            EXPECT_TRUE(SameVector(action->storeVector3Result->ReadValue(), Vector3(9.0f, 9.0f, 9.0f)));
        }
        else
        {
            EXPECT_TRUE(SameVector(action->storeVector3Result->ReadValue(), c.vector)) << static_cast<int>(c.operation);
            EXPECT_EQ(action->storeFloatResult->ReadValue(), 9.0f);
        }
    }

    // Division by zero goes through per component: 1 / 0 is infinite, 0 / 0 is NaN and 2 / 4 is
    // 0.5.
    Ref<Vector3Operation> divide = Restored<Vector3Operation>();
    divide->vector1 = FsmVector3::FromVector3(1.0f, 0.0f, 2.0f);
    divide->vector2 = FsmVector3::FromVector3(0.0f, 0.0f, 4.0f);
    divide->operation = Vector3OperationKind::Divide;
    divide->storeVector3Result = FsmVector3::FromVector3(0.0f, 0.0f, 0.0f);
    Ref<Vector3Operation> unknown = Restored<Vector3Operation>();
    unknown->vector1 = FsmVector3::FromVector3(1.0f, 0.0f, 2.0f);
    unknown->vector2 = FsmVector3::FromVector3(1.0f, 0.0f, 2.0f);
    // A number that stands for no operation must store nothing and still let the action finish,
    // since the state reaches "Done" just when both actions have.
    unknown->operation = static_cast<Vector3OperationKind>(12);
    unknown->storeVector3Result = FsmVector3::FromVector3(7.0f, 7.0f, 7.0f);
    EXPECT_TRUE(Finished(Run({divide, unknown})));
    const Vector3 quotient = divide->storeVector3Result->ReadValue();
    EXPECT_TRUE(std::isinf(quotient.x) && std::isnan(quotient.y) && quotient.z == 0.5f);
    EXPECT_TRUE(SameVector(unknown->storeVector3Result->ReadValue(), Vector3(7.0f, 7.0f, 7.0f)));
}

TEST_F(Vector3Actions, InterpolateVector3FinishesOnTheTickThatReachesItsTime)
{
    UseFrameTime(0.25);
    // The time stays at its default, and the expected values correspond to one second: entering
    // stores the start, three frames of 0.25 reach 0.75 and x = 3, and the fourth reaches the full
    // time, stores x = 4 and sends the event in the same frame.
    Ref<InterpolateVector3> action = Restored<InterpolateVector3>();
    action->fromVector = FsmVector3::FromVector3(0.0f, 0.0f, 0.0f);
    action->toVector = FsmVector3::FromVector3(4.0f, 0.0f, 0.0f);
    action->storeResult = FsmVector3::FromVector3(9.0f, 9.0f, 9.0f);
    action->finishEvent = EventRef("A");
    Ref<FsmInstance> machine = Run(action);
    EXPECT_TRUE(SameVector(action->storeResult->ReadValue(), Vector3(0.0f, 0.0f, 0.0f)));
    harness.StepFrames(3);
    EXPECT_TRUE(SameVector(action->storeResult->ReadValue(), Vector3(3.0f, 0.0f, 0.0f)));
    EXPECT_EQ(StateOf(machine.Get()), "Test");
    harness.StepFrame();
    EXPECT_TRUE(SameVector(action->storeResult->ReadValue(), Vector3(4.0f, 0.0f, 0.0f)));
    EXPECT_EQ(StateOf(machine.Get()), "A");
}

TEST_F(Vector3Actions, FiltersTakeTheirStateOnEnteringAndFeedBackTheirOutput)
{
    // The test stands in for the input that writes a fresh sample into the variable before each tick.
    struct Case
    {
        bool highPass;
        float startX;
        std::vector<float> expectedX;
    };
    // The numbers fit a default factor of 0.1. Low pass from 0: 10 * 0.1 + 0 * 0.9 = 1, then 1 + 1
    // * 0.9 = 1.9. High pass from 10: 10 - (1 + 10 * 0.9) = 0, then 10 - (1 + 0 * 0.9) = 9. The
    // start value matters because the filter takes it as its previous output.
    const Case cases[] = {{false, 0.0f, {1.0f, 1.9f}}, {true, 10.0f, {0.0f, 9.0f}}};
    for (const Case& c : cases)
    {
        const Ref<FsmVector3> signal = FsmVector3::FromVector3(c.startX, 0.0f, 0.0f);
        Ref<FsmAction> filter;
        if (c.highPass)
        {
            Ref<HighPassFilterVector3> high = Restored<HighPassFilterVector3>();
            high->vector3Variable = signal;
            filter = high;
        }
        else
        {
            Ref<LowPassFilterVector3> low = Restored<LowPassFilterVector3>();
            low->vector3Variable = signal;
            filter = low;
        }
        Run(filter);
        for (float expected : c.expectedX)
        {
            // The filter writes its output back into the variable it reads, so the sample has to
            // be renewed before each frame or the next one would filter the output itself.
            signal->WriteValue(Vector3(10.0f, 0.0f, 0.0f));
            harness.StepFrame();
            EXPECT_NEAR(signal->ReadValue().x, expected, 1e-5f) << (c.highPass ? "high pass" : "low pass");
        }
    }
}

TEST_F(RectAndColorActions, PointsOnTheLeftAndBottomEdgesAreInsideTheOthersOutside)
{
    struct Case
    {
        Vector3 point;
        // None keeps the point's own x; a value replaces it, which moves (5, 5) to (20, 5) and out
        // of the rectangle.
        Ref<FsmFloat> x;
        const char* outcome;
    };
    // The rectangle spans 0 to 10 on both axes. Its edges at 0 count as inside and those at 10 as
    // outside, while 9.9 is still inside.
    const Case cases[] = {
        {Vector3(0, 0, 0), NoneVariable<FsmFloat>(), "A"},  {Vector3(10, 5, 0), NoneVariable<FsmFloat>(), "B"},
        {Vector3(5, 10, 0), NoneVariable<FsmFloat>(), "B"}, {Vector3(5, 5, 0), FsmFloat::FromFloat(20.0f), "B"},
        {Vector3(9.9f, 9.9f, 0), NoneVariable<FsmFloat>(), "A"},
    };
    for (const Case& c : cases)
    {
        Ref<TestPointInRect> action = Restored<TestPointInRect>();
        action->rectangle = FsmRect::FromRect(0.0f, 0.0f, 10.0f, 10.0f);
        action->point = FsmVector3::FromVector3(c.point.x, c.point.y, c.point.z);
        action->x = c.x;
        action->trueEvent = EventRef("A");
        action->falseEvent = EventRef("B");
        action->storeResult = FsmBool::FromBool(false);
        EXPECT_EQ(StateOf(Run(action).Get()), c.outcome) << c.point.ToString();
        EXPECT_EQ(action->storeResult->ReadValue(), std::string(c.outcome) == "A");
    }

    // Setting the width must leave x, y and the height alone, because their fields stay as the
    // defaults set them.
    Ref<SetRectFields> widthOnly = Restored<SetRectFields>();
    widthOnly->rectVariable = FsmRect::FromRect(1.0f, 2.0f, 3.0f, 4.0f);
    widthOnly->width = FsmFloat::FromFloat(9.0f);
    Run(widthOnly);
    EXPECT_TRUE(Rect::OperatorEqual(widthOnly->rectVariable->ReadValue(), Rect(1.0f, 2.0f, 9.0f, 4.0f)));
}

TEST_F(RectAndColorActions, GradientsSampleColoursAtIntegerPoints)
{
    const Color red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    // The three colours sit at 0, 1 and 2. At 1.25 the result is three quarters green and one
    // quarter blue; 5 lies past the end and gives the last colour, while -1 and NaN give the
    // first.
    const std::pair<float, Color> samples[] = {
        {0.5f, Color(0.5f, 0.5f, 0, 1)}, {1.0f, green}, {5.0f, blue}, {-1.0f, red}, {1.25f, Color(0, 0.75f, 0.25f, 1)},
        {std::numeric_limits<float>::quiet_NaN(), red}};
    for (const auto& [at, expected] : samples)
    {
        Ref<SampleColorGradient> action = Restored<SampleColorGradient>();
        action->colors = ArrayOf<FsmColor>({FsmColor::FromColor(1, 0, 0, 1), FsmColor::FromColor(0, 1, 0, 1), FsmColor::FromColor(0, 0, 1, 1)});
        action->sampleAt = FsmFloat::FromFloat(at);
        action->storeColor = FsmColor::FromColor(0, 0, 0, 0);
        Run(action);
        EXPECT_TRUE(SameColor(action->storeColor->ReadValue(), expected)) << "at " << at;
    }

    Ref<SampleColorGradient> single = Restored<SampleColorGradient>();
    single->colors = ArrayOf<FsmColor>({FsmColor::FromColor(1, 0, 0, 1)});
    // ProblemText judges the fields without a machine running; two colours are the fewest it
    // accepts.
    EXPECT_EQ(single->ProblemText(), kTooFewColorsText);
    single->colors = ArrayOf<FsmColor>({FsmColor::FromColor(1, 0, 0, 1), FsmColor::FromColor(0, 1, 0, 1)});
    EXPECT_EQ(single->ProblemText(), "");
}

TEST_F(RectAndColorActions, InterpolateColorsSpreadsTheColoursOverItsTime)
{
    UseFrameTime(0.25);
    Ref<InterpolateColors> action = Restored<InterpolateColors>();
    // Two colours over 2 seconds in frames of 0.25: four frames make 1 second and an even mix.
    // Eight make exactly 2, which does not end it, because the time has to be passed; the ninth
    // does and stores the last colour.
    action->colors = ArrayOf<FsmColor>({FsmColor::FromColor(0, 0, 0, 1), FsmColor::FromColor(1, 1, 1, 1)});
    action->time = FsmFloat::FromFloat(2.0f);
    action->storeColor = FsmColor::FromColor(0, 0, 1, 0);
    action->finishEvent = EventRef("A");
    Ref<FsmInstance> machine = Run(action);
    EXPECT_TRUE(SameColor(action->storeColor->ReadValue(), Color(0, 0, 0, 1)));
    harness.StepFrames(4);
    EXPECT_TRUE(SameColor(action->storeColor->ReadValue(), Color(0.5f, 0.5f, 0.5f, 1)));
    harness.StepFrames(4);
    EXPECT_EQ(StateOf(machine.Get()), "Test") << "2 seconds are not past the time yet";
    harness.StepFrame();
    EXPECT_TRUE(SameColor(action->storeColor->ReadValue(), Color(1, 1, 1, 1)));
    EXPECT_EQ(StateOf(machine.Get()), "A");

    struct Short
    {
        std::vector<Ref<FsmColor>> colors;
        Color expected;
    };
    // No time to spread the colours over while no time passes: the first colour, and still running.
    QuarnEngine::Time::set_timeScale(0.0f);
    // A time of 0 still needs some time to pass before the action ends, so at time scale 0 it
    // holds the first colour for as many frames as are run.
    Ref<InterpolateColors> instant = Restored<InterpolateColors>();
    instant->colors = ArrayOf<FsmColor>({FsmColor::FromColor(0, 1, 0, 1), FsmColor::FromColor(1, 1, 1, 1), FsmColor::FromColor(1, 0, 0, 1)});
    instant->time = FsmFloat::FromFloat(0.0f);
    instant->storeColor = FsmColor::FromColor(0, 0, 1, 0);
    Ref<FsmInstance> paused = Run(instant);
    harness.StepFrames(2);
    EXPECT_EQ(StateOf(paused.Get()), "Test");
    EXPECT_TRUE(SameColor(instant->storeColor->ReadValue(), Color(0, 1, 0, 1)));
    // The time scale is global, so it has to go back to 1 for the tests that follow as well as for
    // this step. The first frame that takes any time passes the zero duration, jumps over the
    // white to the last colour and finishes.
    QuarnEngine::Time::set_timeScale(1.0f);
    harness.StepFrame();
    EXPECT_TRUE(Finished(paused));
    EXPECT_TRUE(SameColor(instant->storeColor->ReadValue(), Color(1, 0, 0, 1)));

    // One colour is stored as it is; an empty list leaves the stored colour at the value given
    // below. In both cases the machine must be in "Done" and not in "A", where finishEvent would
    // take it.
    const Short shortLists[] = {{{FsmColor::FromColor(1, 0, 0, 1)}, Color(1, 0, 0, 1)}, {{}, Color(0, 0, 1, 0)}};
    for (const Short& s : shortLists)
    {
        Ref<InterpolateColors> few = Restored<InterpolateColors>();
        few->colors = ArrayOf(s.colors);
        few->storeColor = FsmColor::FromColor(0, 0, 1, 0);
        few->finishEvent = EventRef("A");
        EXPECT_TRUE(Finished(Run(few))) << "finishes on entering without the event";
        EXPECT_TRUE(SameColor(few->storeColor->ReadValue(), s.expected));
    }
}

TEST_F(RectAndColorActions, SetColorRGBAWithRestoredChannelsWritesOpaqueBlackAndNoneKeepsAChannel)
{
    // The channels left at their defaults are written as 0, 0, 0 and 1, so an action with nothing
    // else set overwrites the colour. In the second action the None alpha keeps 0.6, while green
    // and blue still become 0.
    Ref<SetColorRGBA> restored = Restored<SetColorRGBA>();
    restored->colorVariable = FsmColor::FromColor(0.3f, 0.4f, 0.5f, 0.6f);
    Ref<SetColorRGBA> keepAlpha = Restored<SetColorRGBA>();
    keepAlpha->colorVariable = FsmColor::FromColor(0.3f, 0.4f, 0.5f, 0.6f);
    keepAlpha->red = FsmFloat::FromFloat(2.0f);
    keepAlpha->alpha = NoneVariable<FsmFloat>();
    Run({restored, keepAlpha});
    EXPECT_TRUE(SameColor(restored->colorVariable->ReadValue(), Color(0, 0, 0, 1)));
    EXPECT_TRUE(SameColor(keepAlpha->colorVariable->ReadValue(), Color(2.0f, 0, 0, 0.6f))) << "channels are not clamped";
}

TEST_F(PlayerPrefsActions, GetsUseTheVariableAsTheDefaultAndKeysAreCaseSensitive)
{
    // Preferences outlive a single machine, so entries left by another test have to go before
    // missing keys can be checked.
    QuarnEngine::PlayerPrefs::DeleteAll();
    QuarnEngine::PlayerPrefs::SetInt("Score", 12);
    Ref<PlayerPrefsGetInt> get = Restored<PlayerPrefsGetInt>();
    // Keys and variables pair up by index. "Score" is stored and replaces 1 with 12; the other two
    // are not found, so their variables keep 2 and 3.
    get->keys = ArrayOf<FsmString>({FsmString::FromString("Score"), FsmString::FromString("score"), FsmString::FromString("Missing")});
    get->variables = ArrayOf<FsmInteger>({FsmInteger::FromInt(1), FsmInteger::FromInt(2), FsmInteger::FromInt(3)});
    EXPECT_TRUE(Finished(Run(get)));
    EXPECT_EQ((*get->variables)[0]->ReadValue(), 12);
    EXPECT_EQ((*get->variables)[1]->ReadValue(), 2) << "a key differing in case is another preference";
    EXPECT_EQ((*get->variables)[2]->ReadValue(), 3);
}

TEST_F(PlayerPrefsActions, SetsThenGetsRoundTripAndSkipAbsentOrUnnamedEntries)
{
    QuarnEngine::PlayerPrefs::DeleteAll();
    // Being None and holding a text are separate: this key is None, yet its text "Named" is what
    // the set action uses.
    Ref<FsmString> noneWithText = NoneVariable<FsmString>();
    noneWithText->WriteValue("Named");
    Ref<PlayerPrefsSetString> setText = Restored<PlayerPrefsSetString>();
    // Four keys meet three values. "Name" gets "Ann", the None key without a text is skipped
    // together with "x", "Named" gets the empty text of the None value, and "Extra" has no value
    // left.
    setText->keys = ArrayOf<FsmString>({FsmString::FromString("Name"), NoneVariable<FsmString>(), noneWithText, FsmString::FromString("Extra")});
    setText->values = ArrayOf<FsmString>({FsmString::FromString("Ann"), FsmString::FromString("x"), NoneVariable<FsmString>()});
    Ref<PlayerPrefsSetFloat> setFloat = Restored<PlayerPrefsSetFloat>();
    // The null key must be skipped without disturbing the entry before it.
    setFloat->keys = ArrayOf<FsmString>({FsmString::FromString("Volume"), nullptr});
    setFloat->values = ArrayOf<FsmFloat>({FsmFloat::FromFloat(0.75f), FsmFloat::FromFloat(1.0f)});
    Ref<PlayerPrefsSetInt> setInt = Restored<PlayerPrefsSetInt>();
    setInt->keys = ArrayOf<FsmString>({FsmString::FromString("Level")});
    // A None value stores 0; the fallback of 9 in the check below would show that no entry had
    // been made.
    setInt->values = ArrayOf<FsmInteger>({NoneVariable<FsmInteger>()});
    EXPECT_TRUE(Finished(Run({setText, setFloat, setInt})));
    EXPECT_EQ(QuarnEngine::PlayerPrefs::GetString("Name", "?"), "Ann");
    // The fallback "?" tells a stored empty text from a missing entry.
    EXPECT_EQ(QuarnEngine::PlayerPrefs::GetString("Named", "?"), "") << "a None key holding a text is used; a None value stores the empty text";
    EXPECT_FALSE(QuarnEngine::PlayerPrefs::HasKey("")) << "a None key without a text is skipped";
    EXPECT_FALSE(QuarnEngine::PlayerPrefs::HasKey("Extra")) << "keys beyond the value list are not processed";
    EXPECT_EQ(QuarnEngine::PlayerPrefs::GetFloat("Volume", 0.0f), 0.75f);
    EXPECT_EQ(QuarnEngine::PlayerPrefs::GetInt("Level", 9), 0);

    Ref<PlayerPrefsGetString> get = Restored<PlayerPrefsGetString>();
    get->keys = ArrayOf<FsmString>({FsmString::FromString("Name")});
    get->variables = ArrayOf<FsmString>({NoneVariable<FsmString>()});
    Run(get);
    EXPECT_EQ((*get->variables)[0]->ReadValue(), "Ann") << "a None variable still reads the key";
}

TEST_F(PlayerPrefsActions, HasKeyAndDeleteKeyIgnoreANoneKey)
{
    QuarnEngine::PlayerPrefs::DeleteAll();
    QuarnEngine::PlayerPrefs::SetInt("Kept", 1);
    // Here the None key is ignored although its text names an existing entry, unlike in
    // PlayerPrefsSetString, so the entry must survive.
    Ref<FsmString> noneKey = NoneVariable<FsmString>();
    noneKey->WriteValue("Kept");
    Ref<PlayerPrefsDeleteKey> deleteNone = Restored<PlayerPrefsDeleteKey>();
    deleteNone->key = noneKey;
    Run(deleteNone);
    EXPECT_TRUE(QuarnEngine::PlayerPrefs::HasKey("Kept"));

    struct Case
    {
        Ref<FsmString> key;
        bool variableBefore;
        const char* outcome;
    };
    // With an empty key nothing is looked up: the variable keeps its earlier value, and that value
    // chooses the event, so true leads to "A" and false to "B". The first two cases start from the
    // opposite of their answer, which shows that the variable was written.
    const Case cases[] = {
        {FsmString::FromString("Kept"), false, "A"},
        {FsmString::FromString("Gone"), true, "B"},
        {FsmString::FromString(""), true, "A"},
        {FsmString::FromString(""), false, "B"},
    };
    for (const Case& c : cases)
    {
        Ref<PlayerPrefsHasKey> has = Restored<PlayerPrefsHasKey>();
        has->key = c.key;
        has->variable = FsmBool::FromBool(c.variableBefore);
        has->trueEvent = EventRef("A");
        has->falseEvent = EventRef("B");
        EXPECT_EQ(StateOf(Run(has).Get()), c.outcome) << "\"" << c.key->ReadValue() << "\"";
    }

    Ref<PlayerPrefsDeleteKey> deleteKey = Restored<PlayerPrefsDeleteKey>();
    deleteKey->key = FsmString::FromString("Kept");
    Ref<PlayerPrefsDeleteAll> deleteAll = Restored<PlayerPrefsDeleteAll>();
    // Set before either action runs, so it shows first that deleting one key spares the others and
    // then that deleting everything removes it.
    QuarnEngine::PlayerPrefs::SetInt("Other", 1);
    Run(deleteKey);
    EXPECT_FALSE(QuarnEngine::PlayerPrefs::HasKey("Kept"));
    EXPECT_TRUE(QuarnEngine::PlayerPrefs::HasKey("Other"));
    Run(deleteAll);
    EXPECT_FALSE(QuarnEngine::PlayerPrefs::HasKey("Other"));
}
} // namespace
