/*
 * Pins down the arithmetic of the math tasks at the edges where C++ or IEEE rules matter: NaN,
 * signed zero, overflow, division by zero, reversed bounds and unknown operation codes. The usual
 * path is to fill a task's shared variables, run it with RunTree, then check the status and read
 * the result variable back. The fixture's helpers do this for the comparison and arithmetic tasks,
 * while tasks that work on a single variable go through a table of factories. The remaining tests
 * cover short-circuiting, random ranges and which variables a reset shares between fields.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>

#include "Scripts/BehaviourTree/Tasks/Math/MathTasks.h"
#include "Scripts/Engine/Random.h"
#include "TaskSceneSupport.h"

using namespace Quarn::BehaviourTree;
using namespace Quarn::BehaviourTree::Tasks::MathTasks;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
constexpr int32_t kMathSmallest = std::numeric_limits<int32_t>::min();
constexpr int32_t kMathLargest = std::numeric_limits<int32_t>::max();
const float kMathNaN = std::numeric_limits<float>::quiet_NaN();
const float kMathInfinity = std::numeric_limits<float>::infinity();

// Stricter than == on zeros and looser on NaN. With -0 and 0, a == b holds but the sign bits
// differ, so the result is false; two NaNs count as the same although == says otherwise.
bool MathSameFloat(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}
} // namespace

class MathTaskTest : public TaskSceneTest
{
protected:
    // The answer of the comparison is the task status itself: Success for true, Failure for false.
    // The operation is stored as a plain number, which lets the table pass codes such as 6 and -1
    // that no named kind is used for.
    TaskStatus CompareFloatsOf(ComparisonKind kind, float a, float b)
    {
        Ref<CompareFloats> task = MakeRef<CompareFloats>();
        task->operation = static_cast<int32_t>(kind);
        task->float1 = SharedFloat::FromFloat(a);
        task->float2 = SharedFloat::FromFloat(b);
        return RunTree(task);
    }
    // Takes the operation as a raw number so that a test can pass an unknown one. Returns what the
    // result variable holds after the run.
    int32_t CombineIntsOf(int32_t operation, int32_t a, int32_t b, TaskStatus expected = TaskStatus::Success)
    {
        Ref<CombineInts> task = MakeRef<CombineInts>();
        task->operation = operation;
        task->integer1 = SharedInt::FromInt(a);
        task->integer2 = SharedInt::FromInt(b);
        // A recognisable starting value: if the task writes nothing, 12345 comes back.
        task->storeResult = SharedInt::FromInt(12345);
        EXPECT_EQ(RunTree(task), expected);
        return task->storeResult->ReadValue();
    }
    // Expects Success for each input, including division by zero, where the answer shows up in the
    // value and not in the status.
    float CombineFloatsOf(ArithmeticKind kind, float a, float b)
    {
        Ref<CombineFloats> task = MakeRef<CombineFloats>();
        task->operation = static_cast<int32_t>(kind);
        task->float1 = SharedFloat::FromFloat(a);
        task->float2 = SharedFloat::FromFloat(b);
        task->storeResult = SharedFloat::FromFloat(0.0f);
        EXPECT_EQ(RunTree(task), TaskStatus::Success);
        return task->storeResult->ReadValue();
    }
};

TEST_F(MathTaskTest, CompareFloatsIsExactIeeeComparison)
{
    struct Case
    {
        ComparisonKind kind;
        float a, b;
        TaskStatus expected;
    };
    // The literal 1.0000001f becomes the next float above 1, so its case fails if any tolerance
    // creeps in. A comparison with NaN is false except for NotEqualTo, which is why NaN is not
    // even equal to itself. The unknown codes 6 and -1 give Failure although the operands are
    // equal.
    const Case cases[] = {
        {ComparisonKind::EqualTo, 0.0f, -0.0f, TaskStatus::Success},
        {ComparisonKind::EqualTo, kMathNaN, kMathNaN, TaskStatus::Failure},
        {ComparisonKind::EqualTo, 1.0f, 1.0000001f, TaskStatus::Failure},
        {ComparisonKind::NotEqualTo, kMathNaN, 1.0f, TaskStatus::Success},
        {ComparisonKind::LessThan, kMathNaN, 1.0f, TaskStatus::Failure},
        {ComparisonKind::LessThanOrEqualTo, 1.0f, kMathNaN, TaskStatus::Failure},
        {ComparisonKind::GreaterThanOrEqualTo, kMathNaN, kMathNaN, TaskStatus::Failure},
        {ComparisonKind::GreaterThan, kMathNaN, 0.0f, TaskStatus::Failure},
        {ComparisonKind::LessThan, 1.0f, 2.0f, TaskStatus::Success},
        {ComparisonKind::GreaterThan, 1.0f, 2.0f, TaskStatus::Failure},
        {ComparisonKind::LessThanOrEqualTo, 2.0f, 2.0f, TaskStatus::Success},
        {static_cast<ComparisonKind>(6), 1.0f, 1.0f, TaskStatus::Failure},
        {static_cast<ComparisonKind>(-1), 1.0f, 1.0f, TaskStatus::Failure},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareFloatsOf(c.kind, c.a, c.b), c.expected) << static_cast<int>(c.kind) << ": " << c.a << " against " << c.b;
}

TEST_F(MathTaskTest, CombineIntsWrapsAndNeverTraps)
{
    struct Case
    {
        ArithmeticKind kind;
        int32_t a, b, expected;
    };
    // Division by zero gives 0. The smallest int divided by -1 would be 2147483648, which doesn't
    // fit and wraps back to the smallest; plain signed division there is undefined in C++ and can
    // trap. Quotients truncate towards zero, so 7 / -2 is -3 and not -4. The largest int times 2
    // is 4294967294, which is 2^32 - 2 and wraps to -2.
    const Case cases[] = {
        {ArithmeticKind::Divide, 7, 0, 0},
        {ArithmeticKind::Divide, kMathSmallest, -1, kMathSmallest},
        {ArithmeticKind::Divide, 7, -2, -3},
        {ArithmeticKind::Divide, -7, 2, -3},
        {ArithmeticKind::Add, kMathLargest, 1, kMathSmallest},
        {ArithmeticKind::Subtract, kMathSmallest, 1, kMathLargest},
        {ArithmeticKind::Multiply, kMathLargest, 2, -2},
        {ArithmeticKind::Min, -3, 2, -3},
        {ArithmeticKind::Max, -3, 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CombineIntsOf(static_cast<int32_t>(c.kind), c.a, c.b), c.expected) << static_cast<int>(c.kind) << ": " << c.a << ", " << c.b;
    // An unknown operation succeeds and leaves the result alone.
    EXPECT_EQ(CombineIntsOf(6, 1, 2), 12345);
}

TEST_F(MathTaskTest, CombineFloatsFollowsIeee)
{
    // Unlike the int task, which gives 0, float division by zero yields an infinity with the sign
    // of the dividend, and 0 / 0 yields NaN.
    EXPECT_EQ(CombineFloatsOf(ArithmeticKind::Divide, 1.0f, 0.0f), kMathInfinity);
    EXPECT_EQ(CombineFloatsOf(ArithmeticKind::Divide, -1.0f, 0.0f), -kMathInfinity);
    EXPECT_TRUE(std::isnan(CombineFloatsOf(ArithmeticKind::Divide, 0.0f, 0.0f)));
    // Min depends on operand order when NaN is involved. An expression like a < b ? a : b gives
    // both results: the comparison with NaN is false, so the second operand comes out, 2 in the
    // first case and NaN in the next. Swapping the operands inside the task would break this pair.
    EXPECT_EQ(CombineFloatsOf(ArithmeticKind::Min, kMathNaN, 2.0f), 2.0f);
    EXPECT_TRUE(std::isnan(CombineFloatsOf(ArithmeticKind::Min, 2.0f, kMathNaN)));
    EXPECT_EQ(CombineFloatsOf(ArithmeticKind::Subtract, 1.5f, 4.0f), -2.5f);
}

TEST_F(MathTaskTest, SingleVariableTasksWriteBack)
{
    struct Case
    {
        const char* name;
        // Builds the task and sets one of the two references to the variable the task works on.
        // The other stays null, which tells the loop below which result to check.
        std::function<Ref<TreeTask>(Ref<SharedFloat>&, Ref<SharedInt>&)> make;
        TaskStatus status;
        float floatResult;
        int32_t intResult;
    };
    auto clampFloat = [](float value) {
        // The value is captured by copy because this inner function runs after the outer one has
        // returned.
        return [value](Ref<SharedFloat>& out, Ref<SharedInt>&) {
            Ref<ClampFloat> task = MakeRef<ClampFloat>();
            // The chained assignment puts the same variable into the task and into out, so the
            // in-place result is visible to the loop.
            task->floatVariable = out = SharedFloat::FromFloat(value);
            // The bounds are reversed, which fixes the order of the checks: the lower bound comes
            // first and ends the matter. 3 is below 5 and becomes 5; 7 is not below 5 but is above
            // 1 and becomes 1. Applying the upper bound first and then the lower would turn 7 into
            // 5.
            task->minValue = SharedFloat::FromFloat(5.0f);
            task->maxValue = SharedFloat::FromFloat(1.0f);
            return Ref<TreeTask>(task);
        };
    };
    // The amount is clamped to 0..1: from 2 to 4, an amount of -0.5 gives 2 and not 1, and an
    // amount of 2 gives 4 and not 6. Angles take the short way round: 350 to 10 is +20 degrees, so
    // halfway is 360, which is not reduced to 0. From 10 to 350 is -20 degrees, so halfway is 0.
    auto lerp = [](bool angle, float from, float to, float amount) {
        return [=](Ref<SharedFloat>& out, Ref<SharedInt>&) {
            // No case expects -1, so a task that leaves the result untouched fails.
            out = SharedFloat::FromFloat(-1.0f);
            if (angle)
            {
                Ref<LerpAngle> task = MakeRef<LerpAngle>();
                task->fromValue = SharedFloat::FromFloat(from);
                task->toValue = SharedFloat::FromFloat(to);
                task->lerpAmount = SharedFloat::FromFloat(amount);
                task->storeResult = out;
                return Ref<TreeTask>(task);
            }
            Ref<LerpFloat> task = MakeRef<LerpFloat>();
            task->fromValue = SharedFloat::FromFloat(from);
            task->toValue = SharedFloat::FromFloat(to);
            task->lerpAmount = SharedFloat::FromFloat(amount);
            task->storeResult = out;
            return Ref<TreeTask>(task);
        };
    };
    // The smallest int has no positive counterpart in 32 bits, so its absolute value is expected
    // to wrap to itself, with Success.
    auto absInt = [](int32_t value) {
        return [value](Ref<SharedFloat>&, Ref<SharedInt>& out) {
            Ref<AbsInt> task = MakeRef<AbsInt>();
            task->intVariable = out = SharedInt::FromInt(value);
            return Ref<TreeTask>(task);
        };
    };
    // For -0 the sign bit has to be cleared as well. MathSameFloat notices if it isn't, where ==
    // would not.
    auto absFloat = [](float value) {
        return [value](Ref<SharedFloat>& out, Ref<SharedInt>&) {
            Ref<AbsFloat> task = MakeRef<AbsFloat>();
            task->floatVariable = out = SharedFloat::FromFloat(value);
            return Ref<TreeTask>(task);
        };
    };
    // The status carries the answer and the variable has to keep its value, so the table lists the
    // input again as the expected result, even for -0 and NaN. Zero counts as not positive.
    auto positiveFloat = [](float value) {
        return [value](Ref<SharedFloat>& out, Ref<SharedInt>&) {
            Ref<IsFloatPositive> task = MakeRef<IsFloatPositive>();
            task->floatVariable = out = SharedFloat::FromFloat(value);
            return Ref<TreeTask>(task);
        };
    };
    auto positiveInt = [](int32_t value) {
        return [value](Ref<SharedFloat>&, Ref<SharedInt>& out) {
            Ref<IsIntPositive> task = MakeRef<IsIntPositive>();
            task->intVariable = out = SharedInt::FromInt(value);
            return Ref<TreeTask>(task);
        };
    };
    const Case cases[] = {
        {"clamp 3 to [5, 1]", clampFloat(3.0f), TaskStatus::Success, 5.0f, 0},
        {"clamp 7 to [5, 1]", clampFloat(7.0f), TaskStatus::Success, 1.0f, 0},
        {"lerp at -0.5", lerp(false, 2.0f, 4.0f, -0.5f), TaskStatus::Success, 2.0f, 0},
        {"lerp at 2", lerp(false, 2.0f, 4.0f, 2.0f), TaskStatus::Success, 4.0f, 0},
        {"angle 350 to 10", lerp(true, 350.0f, 10.0f, 0.5f), TaskStatus::Success, 360.0f, 0},
        {"angle 10 to 350", lerp(true, 10.0f, 350.0f, 0.5f), TaskStatus::Success, 0.0f, 0},
        {"abs of the smallest int", absInt(kMathSmallest), TaskStatus::Success, 0.0f, kMathSmallest},
        {"abs of -5", absInt(-5), TaskStatus::Success, 0.0f, 5},
        {"abs of -0", absFloat(-0.0f), TaskStatus::Success, 0.0f, 0},
        {"0 is not positive", positiveFloat(0.0f), TaskStatus::Failure, 0.0f, 0},
        {"-0 is not positive", positiveFloat(-0.0f), TaskStatus::Failure, -0.0f, 0},
        {"NaN is not positive", positiveFloat(kMathNaN), TaskStatus::Failure, kMathNaN, 0},
        {"int 0 is not positive", positiveInt(0), TaskStatus::Failure, 0.0f, 0},
        {"int 1 is positive", positiveInt(1), TaskStatus::Success, 0.0f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that both start out null for each case; a leftover from the
        // case before would be checked against the wrong numbers.
        Ref<SharedFloat> floatOut;
        Ref<SharedInt> intOut;
        Ref<TreeTask> task = c.make(floatOut, intOut);
        EXPECT_EQ(RunTree(task), c.status);
        if (floatOut != nullptr)
        {
            EXPECT_TRUE(MathSameFloat(floatOut->ReadValue(), c.floatResult)) << floatOut->ReadValue();
        }
        if (intOut != nullptr)
        {
            EXPECT_EQ(intOut->ReadValue(), c.intResult);
        }
    }
}

TEST_F(MathTaskTest, BoolTasksReadTheSecondOperandOnlyWhenNeeded)
{
    struct Case
    {
        BoolOperationKind kind;
        bool a, b, expected;
    };
    const Case cases[] = {
        {BoolOperationKind::And, true, true, true},   {BoolOperationKind::And, false, true, false},
        {BoolOperationKind::Or, false, true, true},   {BoolOperationKind::Or, false, false, false},
        {BoolOperationKind::Nand, true, true, false}, {BoolOperationKind::Nand, false, true, true},
        {BoolOperationKind::Xor, true, false, true},  {BoolOperationKind::Xor, true, true, false},
    };
    for (const Case& c : cases)
    {
        Ref<CombineBools> task = MakeRef<CombineBools>();
        task->operation = static_cast<int32_t>(c.kind);
        task->bool1 = SharedBool::FromBool(c.a);
        task->bool2 = SharedBool::FromBool(c.b);
        // Starts as the opposite of the expected result, so a task that writes nothing can't pass.
        task->storeResult = SharedBool::FromBool(!c.expected);
        EXPECT_EQ(RunTree(task), TaskStatus::Success);
        EXPECT_EQ(task->storeResult->ReadValue(), c.expected) << static_cast<int>(c.kind) << " " << c.a << " " << c.b;
    }
    // A decided And does not read its second operand: a variable whose getter counts reads shows it.
    Ref<CombineBools> decided = MakeRef<CombineBools>();
    decided->operation = static_cast<int32_t>(BoolOperationKind::And);
    decided->bool1 = SharedBool::FromBool(false);
    int reads = 0;
    decided->bool2 = MakeRef<SharedBool>();
    // The getter returns true while the first operand is false, so the result is false with or
    // without the read. The counter is what tells the two apart.
    decided->bool2->SetGetter([&reads] {
        ++reads;
        return true;
    });
    // Starts as true so that the expected false has to come from a write.
    decided->storeResult = SharedBool::FromBool(true);
    EXPECT_EQ(RunTree(decided), TaskStatus::Success);
    EXPECT_EQ(reads, 0);
    EXPECT_FALSE(decided->storeResult->ReadValue());
    // An unknown operation writes nothing.
    decided->operation = 9;
    // The decided And left false here. Setting it to true first makes an unwanted write of false
    // visible.
    decided->storeResult->WriteValue(true);
    EXPECT_EQ(RunTree(decided), TaskStatus::Success);
    EXPECT_TRUE(decided->storeResult->ReadValue());

    // This task reads and writes one variable, with no separate result.
    Ref<FlipBool> flip = MakeRef<FlipBool>();
    flip->boolVariable = SharedBool::FromBool(false);
    EXPECT_EQ(RunTree(flip), TaskStatus::Success);
    EXPECT_TRUE(flip->boolVariable->ReadValue());
}

TEST_F(MathTaskTest, RandomTasksStayInTheirRanges)
{
    // A fixed seed makes the draws repeatable from run to run.
    QuarnEngine::Random::set_seed(7);
    std::set<int32_t> exclusive;
    std::set<int32_t> inclusive;
    Ref<SetRandomInt> task = MakeRef<SetRandomInt>();
    task->min = SharedInt::FromInt(0);
    task->max = SharedInt::FromInt(3);
    task->storeResult = MakeRef<SharedInt>();
    for (int i = 0; i < 200; ++i)
    {
        // One task object serves both modes in turn, so the flag has to take effect at each step
        // and can't be remembered from the first.
        task->inclusive = false;
        ASSERT_EQ(task->Step(), TaskStatus::Success);
        exclusive.insert(task->storeResult->ReadValue());
        task->inclusive = true;
        task->Step();
        inclusive.insert(task->storeResult->ReadValue());
    }
    // Comparing whole sets checks two things at once: no value falls outside the range, and each
    // value in it turns up. With 200 draws over at most four values, a missing one points to a
    // wrong range and not to bad luck.
    EXPECT_EQ(exclusive, (std::set<int32_t>{0, 1, 2}));
    EXPECT_EQ(inclusive, (std::set<int32_t>{0, 1, 2, 3}));

    // A float draw stays within [min, max]; an inclusive one within [min, max + 1], reaching past max.
    Ref<SetRandomFloat> floats = MakeRef<SetRandomFloat>();
    floats->min = SharedFloat::FromFloat(0.0f);
    floats->max = SharedFloat::FromFloat(1.0f);
    floats->storeResult = MakeRef<SharedFloat>();
    EXPECT_EQ(RunTree(floats), TaskStatus::Success);
    for (const bool inclusiveFloat : {false, true})
    {
        SCOPED_TRACE(inclusiveFloat);
        floats->inclusive = inclusiveFloat;
        // With max at 1, the inclusive draw may go up to 1 + 1 = 2.
        const float upper = inclusiveFloat ? 2.0f : 1.0f;
        float largest = 0.0f;
        for (int i = 0; i < 200; ++i)
        {
            floats->Step();
            EXPECT_GE(floats->storeResult->ReadValue(), 0.0f);
            EXPECT_LE(floats->storeResult->ReadValue(), upper);
            largest = std::max(largest, floats->storeResult->ReadValue());
        }
        // Checks both directions: without the flag no draw may exceed 1, and with it at least one
        // of the 200 must. The upper bound alone would also accept an inclusive draw that stays
        // below 1.
        EXPECT_EQ(largest > 1.0f, inclusiveFloat);
    }
}

TEST_F(MathTaskTest, RestoreDefaultsSharesOneVariableWhereListed)
{
    Ref<ClampFloat> clamp = MakeRef<ClampFloat>();
    clamp->RestoreDefaults();
    // One write shows up in all three fields, so after this reset they hold the same variable.
    // Changing a bound then changes the value being clamped too, until a field is given a variable
    // of its own.
    clamp->minValue->WriteValue(4.0f);
    EXPECT_EQ(clamp->floatVariable->ReadValue(), 4.0f);
    EXPECT_EQ(clamp->maxValue->ReadValue(), 4.0f);

    // Defaults written in place change the variable the field already holds.
    Ref<SetFloat> set = MakeRef<SetFloat>();
    Ref<SharedFloat> held = SharedFloat::FromFloat(9.0f);
    set->floatValue = held;
    set->RestoreDefaults();
    EXPECT_EQ(set->floatValue, held);
    EXPECT_EQ(held->ReadValue(), 0.0f);
    // The test never assigned this field, yet it has to hold a variable after the reset.
    ASSERT_NE(set->storeResult, nullptr);

    Ref<CombineInts> combine = MakeRef<CombineInts>();
    // Any value other than 0 would do; it makes the reset of the operation visible.
    combine->operation = 3;
    combine->RestoreDefaults();
    EXPECT_EQ(combine->operation, 0);
    // The opposite of the clamp task: these two operands must be separate variables, or writing
    // one would change the other.
    EXPECT_NE(combine->integer1, combine->integer2);
}
