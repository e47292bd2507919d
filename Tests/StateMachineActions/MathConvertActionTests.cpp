/*
 * Runs math and conversion actions inside a small state machine and checks what they leave in
 * their variables. A test builds an action with Restored, assigns only the fields it cares about,
 * runs it and reads the result variable back. Run is enough where the outcome of entering the
 * state matters; RunFromFirstFrame followed by harness.StepFrame is used where something must be
 * arranged before the action's first step. Result variables start with a marker value, so a
 * skipped store can be told from a stored one. The two aliases give one fixture type two suite
 * names.
 */
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandardActionTestSupport.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/StateMachine/Actions/Convert/ConvertActions.h"
#include "Scripts/StateMachine/Actions/Math/MathActions.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;

namespace
{
using MathActions = StandardActionTest;
using ConvertActions = StandardActionTest;
// NaN compares unequal even to itself, so expectations that use it have to go through std::isnan
// instead of EXPECT_EQ.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

// Pins down the integer cases that plain C++ leaves undefined: signed overflow, division by zero,
// and the lowest value divided by -1. The action must give a defined result for them and still
// finish.
TEST_F(MathActions, IntegerOperationsWrapAndDivideTowardZeroWithoutFailing)
{
    struct Case
    {
        int32_t a, b;
        MathOperationKind operation;
        int32_t expected;
    };
    const int32_t minimum = std::numeric_limits<int32_t>::min();
    const int32_t maximum = std::numeric_limits<int32_t>::max();
    // -7 / 2 is -3.5 and drops its fraction to give -3, where flooring would give -4. Division by
    // zero stores 0. minimum / -1 would be 2147483648, which wraps back to minimum. 65536 * 65536
    // is 2^32, whose low 32 bits are 0.
    const Case cases[] = {
        {7, 2, MathOperationKind::Divide, 3},          {-7, 2, MathOperationKind::Divide, -3},
        {5, 0, MathOperationKind::Divide, 0},          {minimum, -1, MathOperationKind::Divide, minimum},
        {maximum, 1, MathOperationKind::Add, minimum}, {minimum, 1, MathOperationKind::Subtract, maximum},
        {65536, 65536, MathOperationKind::Multiply, 0}, {3, -4, MathOperationKind::Min, -4},
        {3, -4, MathOperationKind::Max, 3},
    };
    for (const Case& c : cases)
    {
        Ref<IntegerMathOperation> action = Restored<IntegerMathOperation>();
        action->integer1 = FsmInteger::FromInt(c.a);
        action->integer2 = FsmInteger::FromInt(c.b);
        action->operation = c.operation;
        // No case expects 99, so the division by zero row proves that 0 is really written and not
        // that the store is skipped.
        action->storeResult = FsmInteger::FromInt(99);
        EXPECT_TRUE(Finished(Run(action)));
        EXPECT_EQ(action->storeResult->ReadValue(), c.expected) << c.a << " op " << static_cast<int>(c.operation) << " " << c.b;
    }

    // AddToInteger changes its variable in place and wraps as well: 2147483647 + 2 is 2147483649,
    // and minus 2^32 that is -2147483647, or minimum + 1.
    Ref<AddToInteger> add = Restored<AddToInteger>();
    add->intVariable = FsmInteger::FromInt(maximum);
    add->add = FsmInteger::FromInt(2);
    Run(add);
    EXPECT_EQ(add->intVariable->ReadValue(), minimum + 1);
}

TEST_F(MathActions, FloatOperationsFollowIeeeRulesAndMinMaxPreferTheSecondOperandOnNaN)
{
    struct Case
    {
        float a, b;
        MathOperationKind operation;
        float expected;
    };
    // The NaN rows fix the operand order of Min and Max. A comparison with NaN is false, so a
    // choice of the form "a if a < b, else b" falls to the second operand: (NaN, 2) gives 2 and
    // (2, NaN) gives NaN. std::fmin and std::fmax would return 2 for both orders and break the
    // last of these rows.
    const Case cases[] = {
        {1.0f, 0.0f, MathOperationKind::Divide, kInfinity}, {0.0f, 0.0f, MathOperationKind::Divide, kNaN},
        {kNaN, 2.0f, MathOperationKind::Min, 2.0f},         {kNaN, 2.0f, MathOperationKind::Max, 2.0f},
        {2.0f, kNaN, MathOperationKind::Min, kNaN},          {1.5f, 2.25f, MathOperationKind::Subtract, -0.75f},
    };
    for (const Case& c : cases)
    {
        Ref<FloatMathOperation> action = Restored<FloatMathOperation>();
        action->float1 = FsmFloat::FromFloat(c.a);
        action->float2 = FsmFloat::FromFloat(c.b);
        action->operation = c.operation;
        action->storeResult = FsmFloat::FromFloat(99.0f);
        Run(action);
        const float stored = action->storeResult->ReadValue();
        if (std::isnan(c.expected))
        {
            EXPECT_TRUE(std::isnan(stored)) << c.a << " op " << static_cast<int>(c.operation) << " " << c.b;
        }
        else
        {
            EXPECT_EQ(stored, c.expected) << c.a << " op " << static_cast<int>(c.operation) << " " << c.b;
        }
    }
}

TEST_F(MathActions, OperationsOutsideTheirEnumerationsStoreNothingAndStillFinish)
{
    // Both actions sit in the same state, so the finish check covers them together. No arithmetic
    // or min/max on 1 and 2 gives 5, so finding 5 afterwards means that nothing was stored.
    Ref<BooleanOperation> booleans = Restored<BooleanOperation>();
    booleans->operation = static_cast<BoolOperationKind>(4);
    booleans->storeResult = FsmBool::FromBool(true);
    Ref<FloatMathOperation> floats = Restored<FloatMathOperation>();
    floats->float1 = FsmFloat::FromFloat(1.0f);
    floats->float2 = FsmFloat::FromFloat(2.0f);
    floats->operation = static_cast<MathOperationKind>(6);
    floats->storeResult = FsmFloat::FromFloat(5.0f);
    Ref<FsmInstance> machine = Run({booleans, floats});
    EXPECT_TRUE(Finished(machine));
    EXPECT_TRUE(booleans->storeResult->ReadValue());
    EXPECT_EQ(floats->storeResult->ReadValue(), 5.0f);

    // Only bool1 is assigned; the unassigned second operand counts as false. The rows are
    // therefore true And false = false, Nand = true, Or = true and Xor = true.
    const std::pair<BoolOperationKind, bool> truthTable[] = {
        {BoolOperationKind::And, false}, {BoolOperationKind::Nand, true}, {BoolOperationKind::Or, true}, {BoolOperationKind::Xor, true}};
    for (const auto& [operation, expected] : truthTable)
    {
        Ref<BooleanOperation> action = Restored<BooleanOperation>();
        action->bool1 = FsmBool::FromBool(true);
        action->operation = operation;
        // Starting from the opposite of the expected value makes a missing store fail for either
        // outcome.
        action->storeResult = FsmBool::FromBool(!expected);
        Run(action);
        EXPECT_EQ(action->storeResult->ReadValue(), expected) << "true op " << static_cast<int>(operation) << " false";
    }
}

TEST_F(MathActions, FloatToIntegerTruncatesTowardZeroAndSaturates)
{
    // Casting an out-of-range float or NaN to int is undefined in C++, so the conversion has to
    // handle those inputs explicitly: 3e10 stops at the highest int, -3e10 at the lowest, and NaN
    // becomes 0. The lowest int is written as -2147483647 - 1 because the literal 2147483648 does
    // not fit an int.
    const std::pair<float, int32_t> cases[] = {{2.9f, 2}, {-2.9f, -2}, {3e10f, 2147483647}, {-3e10f, -2147483647 - 1}, {kNaN, 0}};
    for (const auto& [value, expected] : cases)
    {
        Ref<SetIntegerFromFloat> action = Restored<SetIntegerFromFloat>();
        action->intVariable = FsmInteger::FromInt(77);
        action->floatValue = FsmFloat::FromFloat(value);
        Run(action);
        EXPECT_EQ(action->intVariable->ReadValue(), expected) << value;
    }
}

TEST_F(MathActions, ClampTestsTheMinimumFirst)
{
    // Below the minimum gives the minimum, also where that lies above the maximum.
    const std::pair<float, float> cases[] = {{0.0f, 5.0f}, {3.0f, 5.0f}, {10.0f, 1.0f}, {kNaN, kNaN}};
    // With the range [5, 1], 0 and 3 are below 5 and become 5. 10 passes the minimum test, exceeds
    // 1 and becomes 1, with no second look at the minimum. NaN fails both comparisons and stays as
    // it is. Testing the maximum first would turn 3 into 1.
    for (const auto& [value, expected] : cases)
    {
        Ref<ClampFloat> action = Restored<ClampFloat>();
        action->floatVariable = FsmFloat::FromFloat(value);
        action->minValue = FsmFloat::FromFloat(5.0f);
        action->maxValue = FsmFloat::FromFloat(1.0f);
        Run(action);
        const float clamped = action->floatVariable->ReadValue();
        EXPECT_TRUE(clamped == expected || (std::isnan(clamped) && std::isnan(expected))) << value << " clamped to [5, 1] gave " << clamped;
    }
}

TEST_F(MathActions, RandomIntegersStayInTheirRangeAndInclusiveMaxAddsTheTop)
{
    struct Case
    {
        int32_t min, max;
        bool inclusive;
        std::set<int32_t> allowed;
    };
    // The maximum is excluded unless inclusiveMax is set, so 0 to 3 yields 0, 1, 2 and only the
    // inclusive form adds 3. The empty range 4 to 4 yields its minimum.
    const Case cases[] = {{0, 3, false, {0, 1, 2}}, {0, 3, true, {0, 1, 2, 3}}, {4, 4, false, {4}}};
    for (const Case& c : cases)
    {
        Ref<SetRandomInteger> action = Restored<SetRandomInteger>();
        action->min = FsmInteger::FromInt(c.min);
        action->max = FsmInteger::FromInt(c.max);
        action->inclusiveMax = c.inclusive;
        action->storeResult = FsmInteger::FromInt(-1);
        Ref<FsmInstance> machine = Run(action);
        std::set<int32_t> seen;
        // The sets must match exactly, so every allowed value has to turn up. With uniform draws,
        // the chance that one of four values is missing after 80 draws is about 4 * 0.75^80, or 4
        // in ten billion. Fewer draws would make the test flaky.
        for (int draw = 0; draw < 80; ++draw)
        {
            Reenter(machine);
            seen.insert(action->storeResult->ReadValue());
        }
        EXPECT_EQ(seen, c.allowed) << c.min << " to " << c.max << (c.inclusive ? " inclusive" : "");
    }
}

TEST_F(MathActions, PerSecondScalesTheStepOfEnterToo)
{
    // With a frame of 0.25 seconds the single step adds 4 * 0.25 = 1, taking 1 to 2. An unscaled
    // step on entering would give 5.
    UseFrameTime(0.25);
    Ref<AddToFloat> add = Restored<AddToFloat>();
    add->floatVariable = FsmFloat::FromFloat(1.0f);
    add->add = FsmFloat::FromFloat(4.0f);
    add->perSecond = true;
    Ref<FsmInstance> machine = RunFromFirstFrame(add);
    harness.StepFrame();
    EXPECT_TRUE(Finished(machine));
    EXPECT_FLOAT_EQ(add->floatVariable->ReadValue(), 2.0f);

    Ref<AddMultipleFloats> sum = Restored<AddMultipleFloats>();
    // Floats near 1e8 are 8 apart, so adding 4 lands halfway and rounds to the even neighbour,
    // 1e8. Summing in double, or adding the two 4s first, would give 100000008 instead.
    sum->floatVariables = ArrayOf<FsmFloat>({FsmFloat::FromFloat(1e8f), FsmFloat::FromFloat(4.0f), FsmFloat::FromFloat(4.0f)});
    sum->addTo = FsmFloat::FromFloat(0.0f);
    sum->everyFrame = true;
    Run(sum);
    // Left to right in single precision: 1e8 + 4 rounds back to 1e8 each time.
    EXPECT_EQ(sum->addTo->ReadValue(), 1e8f);
    // The second step adds to the earlier result instead of replacing it: 1e8 + 1e8 = 2e8.
    harness.StepFrame();
    EXPECT_EQ(sum->addTo->ReadValue(), 2e8f);
}

TEST_F(MathActions, InterpolateFloatFinishesOnTheFirstTickPastItsTime)
{
    // 0.25 is exact in binary, so four ticks add up to exactly 1, the duration the action has when
    // the test sets none. A frame time such as 0.1 could drift past the boundary that this test
    // checks.
    UseFrameTime(0.25);
    const InterpolationMode modes[] = {InterpolationMode::Linear, InterpolationMode::EaseInOut};
    for (InterpolationMode mode : modes)
    {
        Ref<InterpolateFloat> action = Restored<InterpolateFloat>();
        action->mode = mode;
        action->fromValue = FsmFloat::FromFloat(0.0f);
        action->toValue = FsmFloat::FromFloat(8.0f);
        action->storeResult = FsmFloat::FromFloat(-1.0f);
        action->finishEvent = EventRef("A");
        Ref<FsmInstance> machine = Run(action);
        // Entering already writes the start value over the -1 marker, before any time has passed.
        EXPECT_EQ(action->storeResult->ReadValue(), 0.0f);
        std::vector<float> written;
        for (int frame = 0; frame < 4; ++frame)
        {
            harness.StepFrame();
            written.push_back(action->storeResult->ReadValue());
        }
        EXPECT_EQ(StateOf(machine.Get()), "Test") << "a tick at exactly the time does not finish";
        const std::vector<float> linear{2.0f, 4.0f, 6.0f, 8.0f};
        // The eased curve matches 3t^2 - 2t^3: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625, at
        // 0.5 it is 0.5, and at 0.75 it is 0.84375. Scaled by 8, the ticks give 1.25, 4, 6.75 and
        // 8.
        const std::vector<float> eased{8.0f * 0.15625f, 4.0f, 8.0f * 0.84375f, 8.0f};
        const std::vector<float>& expected = mode == InterpolationMode::Linear ? linear : eased;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_FLOAT_EQ(written[i], expected[i]) << "mode " << static_cast<int>(mode) << " tick " << i;
        // The fifth tick brings the elapsed time to 1.25, past the duration, and only now does the
        // finish event move the machine to state A.
        harness.StepFrame();
        EXPECT_EQ(StateOf(machine.Get()), "A");
    }

    Ref<InterpolateFloat> withoutResult = Restored<InterpolateFloat>();
    withoutResult->finishEvent = EventRef("A");
    EXPECT_TRUE(Finished(Run(withoutResult))) << "finishes on entering without raising the event";
}

TEST_F(MathActions, CurveValueWithoutACurveStoresNothingAndFinishes)
{
    // No curve is assigned, so there is nothing to sample and the 3 must survive.
    Ref<GetCurveValue> action = Restored<GetCurveValue>();
    action->sampleAt = FsmFloat::FromFloat(1.0f);
    action->storeValue = FsmFloat::FromFloat(3.0f);
    EXPECT_TRUE(Finished(Run(action)));
    EXPECT_EQ(action->storeValue->ReadValue(), 3.0f);
}

TEST_F(MathActions, AnAbsentOperandEndsTheStepWithANullReferenceAndLeavesTheResult)
{
    // float2 is left unassigned. Unlike an operation outside the enumeration, this interrupts the
    // step, so the action neither stores nor finishes.
    Ref<FloatMathOperation> action = Restored<FloatMathOperation>();
    action->float1 = FsmFloat::FromFloat(1.0f);
    action->storeResult = FsmFloat::FromFloat(6.0f);
    Ref<FsmInstance> machine = RunFromFirstFrame(action);
    // The expected error is registered before the step in which the action raises it, which is why
    // this test starts with RunFromFirstFrame.
    harness.Log().ExpectError("NullReferenceException");
    harness.StepFrame();
    EXPECT_EQ(action->storeResult->ReadValue(), 6.0f);
    EXPECT_FALSE(Finished(machine));
}

TEST_F(ConvertActions, FloatRoundingsRoundHalvesAwayFromZeroAndSaturate)
{
    struct Case
    {
        float value;
        int32_t down, up, nearest;
    };
    // 2.5 and -2.5 go to 3 and -3, where rounding halves to even would give 2 and -2. 0.49999997
    // is the largest float below one half: adding 0.5 in single precision rounds up to 1, so
    // rounding by "add 0.5, then floor" would wrongly give 1 instead of 0.
    const Case cases[] = {
        {2.5f, 2, 3, 3}, {-2.5f, -3, -2, -3}, {0.49999997f, 0, 1, 0}, {1e10f, 2147483647, 2147483647, 2147483647}, {kNaN, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        const std::pair<FloatRounding, int32_t> roundings[] = {
            {FloatRounding::RoundDown, c.down}, {FloatRounding::RoundUp, c.up}, {FloatRounding::RoundToNearest, c.nearest}};
        for (const auto& [rounding, expected] : roundings)
        {
            Ref<ConvertFloatToInteger> action = Restored<ConvertFloatToInteger>();
            action->floatVariable = FsmFloat::FromFloat(c.value);
            action->intVariable = FsmInteger::FromInt(-99);
            action->rounding = rounding;
            Run(action);
            EXPECT_EQ(action->intVariable->ReadValue(), expected) << c.value << " rounding " << static_cast<int>(rounding);
        }
    }
    // A rounding value outside the enumeration leaves the variable alone, yet the action still
    // finishes.
    Ref<ConvertFloatToInteger> unknown = Restored<ConvertFloatToInteger>();
    unknown->floatVariable = FsmFloat::FromFloat(1.0f);
    unknown->intVariable = FsmInteger::FromInt(-99);
    unknown->rounding = static_cast<FloatRounding>(3);
    EXPECT_TRUE(Finished(Run(unknown)));
    EXPECT_EQ(unknown->intVariable->ReadValue(), -99);
}

TEST_F(ConvertActions, BoolConversionsPickTheirDefaultsByTheBool)
{
    // The values to convert to are not assigned, so the results come from the defaults: opaque
    // black, 0, 0 and "False" for false; opaque white, 1, 1 and "True" for true. Alpha is 1 in
    // both cases. The starting values match neither outcome.
    for (bool value : {false, true})
    {
        Ref<ConvertBoolToColor> color = Restored<ConvertBoolToColor>();
        color->boolVariable = FsmBool::FromBool(value);
        color->colorVariable = FsmColor::FromColor(0.5f, 0.5f, 0.5f, 0.5f);
        Ref<ConvertBoolToFloat> number = Restored<ConvertBoolToFloat>();
        number->boolVariable = FsmBool::FromBool(value);
        number->floatVariable = FsmFloat::FromFloat(7.0f);
        Ref<ConvertBoolToInteger> integer = Restored<ConvertBoolToInteger>();
        integer->boolVariable = FsmBool::FromBool(value);
        integer->intVariable = FsmInteger::FromInt(7);
        Ref<ConvertBoolToString> text = Restored<ConvertBoolToString>();
        text->boolVariable = FsmBool::FromBool(value);
        text->stringVariable = FsmString::FromString("?");
        Run({color, number, integer, text});
        const float channel = value ? 1.0f : 0.0f;
        EXPECT_TRUE(QuarnEngine::Color::OperatorEqual(color->colorVariable->ReadValue(), QuarnEngine::Color(channel, channel, channel, 1.0f)));
        EXPECT_EQ(number->floatVariable->ReadValue(), channel);
        EXPECT_EQ(integer->intVariable->ReadValue(), value ? 1 : 0);
        EXPECT_EQ(text->stringVariable->ReadValue(), value ? "True" : "False");
    }
}

TEST_F(ConvertActions, NumbersBecomeTextWithAnOptionalFormat)
{
    struct Case
    {
        int32_t value;
        Ref<FsmString> format;
        const char* expected;
    };
    // "0000" pads 7 to four digits. A None variable and a null format reference both mean plain
    // decimal text, so the action must check for each before reading the format.
    const Case cases[] = {
        {7, FsmString::FromString("0000"), "0007"}, {7, NoneVariable<FsmString>(), "7"}, {7, FsmString::FromString(""), "7"},
        {-12, nullptr, "-12"},
    };
    for (const Case& c : cases)
    {
        Ref<ConvertIntegerToString> action = Restored<ConvertIntegerToString>();
        action->intVariable = FsmInteger::FromInt(c.value);
        action->stringVariable = FsmString::FromString("?");
        action->format = c.format;
        Run(action);
        EXPECT_EQ(action->stringVariable->ReadValue(), c.expected);
    }

    // 1/3 as a float prints with seven significant digits when no format applies. F2 keeps two
    // decimals, and "0000.0" pads the whole part to four digits while keeping one decimal.
    const std::pair<const char*, const char*> floats[] = {{"", "0.3333333"}, {"F2", "0.33"}, {"0000.0", "0000.3"}};
    for (const auto& [format, expected] : floats)
    {
        Ref<ConvertFloatToString> action = Restored<ConvertFloatToString>();
        action->floatVariable = FsmFloat::FromFloat(1.0f / 3.0f);
        action->stringVariable = FsmString::FromString("?");
        action->format = FsmString::FromString(format);
        Run(action);
        EXPECT_EQ(action->stringVariable->ReadValue(), expected) << "format \"" << format << "\"";
    }

    Ref<ConvertIntegerToFloat> toFloat = Restored<ConvertIntegerToFloat>();
    // 16777217 is 2^24 + 1, the first positive integer a float cannot hold. It lies halfway
    // between two floats and rounds to the even one, 16777216.
    toFloat->intVariable = FsmInteger::FromInt(16777217);
    toFloat->floatVariable = FsmFloat::FromFloat(0.0f);
    Run(toFloat);
    EXPECT_EQ(toFloat->floatVariable->ReadValue(), 16777216.0f);
}

TEST_F(ConvertActions, TextParsesAsADecimalIntegerOrFailsLeavingTheVariable)
{
    // Surrounding spaces and a leading sign are accepted, and parsing ends at an embedded null
    // character. The explicit length 7 keeps the text after that null; without it the string would
    // be just "12" and the case would test nothing. The lowest int must parse although its
    // magnitude, 2147483648, does not fit a positive int.
    const std::pair<std::string, int32_t> parsed[] = {{" -42 ", -42}, {"+7", 7}, {std::string("12\0junk", 7), 12}, {"-2147483648", -2147483647 - 1}};
    for (const auto& [text, expected] : parsed)
    {
        Ref<ConvertStringToInteger> action = Restored<ConvertStringToInteger>();
        action->stringVariable = FsmString::FromString(text);
        action->intVariable = FsmInteger::FromInt(5);
        EXPECT_TRUE(Finished(Run(action))) << text;
        EXPECT_EQ(action->intVariable->ReadValue(), expected) << text;
    }

    // A decimal point, trailing letters or a sign without digits are format errors. 2147483648 is
    // well formed but one above the highest int, so it fails with an overflow; unlike the float
    // conversions, parsing does not saturate.
    const std::pair<const char*, const char*> failures[] = {
        {"4.0", "FormatException"}, {"12a", "FormatException"}, {"", "FormatException"}, {"+", "FormatException"},
        {"2147483648", "OverflowException"}};
    for (const auto& [text, failure] : failures)
    {
        Ref<ConvertStringToInteger> action = Restored<ConvertStringToInteger>();
        action->stringVariable = FsmString::FromString(text);
        action->intVariable = FsmInteger::FromInt(5);
        Ref<FsmInstance> machine = RunFromFirstFrame(action);
        harness.Log().ExpectError(failure);
        harness.StepFrame();
        // The failure comes before the store and before the finish, so the old 5 remains and the
        // action stays unfinished.
        EXPECT_EQ(action->intVariable->ReadValue(), 5) << "\"" << text << "\"";
        EXPECT_FALSE(Finished(machine)) << "\"" << text << "\"";
    }
}

TEST_F(ConvertActions, AMaterialVariableHoldingATextureConvertsToNone)
{
    Ref<QuarnEngine::Texture2D> texture = QuarnEngine::Texture2D::New(4, 4, QuarnEngine::TextureFormat::RGBA32, false);
    Ref<QuarnEngine::Material> material = QuarnEngine::Material::New(QuarnEngine::Shader::Find("Sprites/Default"));
    const std::pair<Ref<QuarnEngine::Object>, bool> cases[] = {{texture, false}, {material, true}};
    for (const auto& [held, kept] : cases)
    {
        Ref<ConvertMaterialToObject> action = Restored<ConvertMaterialToObject>();
        action->materialVariable = scripting::MakeRef<FsmMaterialObject>();
        // WriteValue takes a general object here, which lets a material variable hold a texture.
        // The conversion has to check the actual type of what is held instead of relying on the
        // variable's type.
        action->materialVariable->WriteValue(held);
        // The target starts out holding the texture, so the null expected for the first case shows
        // that the old reference is overwritten, not merely left alone.
        action->objectVariable = FsmObject::FromObject(texture);
        Run(action);
        EXPECT_EQ(action->objectVariable->ReadValue().Get(), kept ? held.Get() : nullptr);
    }
}
} // namespace
