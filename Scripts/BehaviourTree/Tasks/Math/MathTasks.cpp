/*
 * Implements the "Basic/Math" tasks and registers them, with their three operation enums, for the
 * script runtime. A Step reads its inputs from shared variables and then either answers a question
 * through its status or writes a result to a variable and reports Success. The helpers at the top
 * hold what the tasks share: turning a bool into a status, resetting a variable, comparing,
 * wrapping and clamping. Step expects its variable fields to be filled; RestoreDefaults fills
 * them, in some tasks by writing into the bound variable and in others by replacing it. The
 * registrations at the end repeat the class names, field lists and categories, and must be kept in
 * step with the classes.
 */
#include "Scripts/BehaviourTree/Tasks/Math/MathTasks.h"

#include <cmath>
#include <cstring>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Random.h"

namespace Quarn::BehaviourTree::Tasks::MathTasks
{
namespace
{
// The condition tasks end here, so a comparison that does not hold is reported as Failure; it is
// an answer and not an error.
TaskStatus MathStatus(bool holds)
{
    return holds ? TaskStatus::Success : TaskStatus::Failure;
}

// A default written into the variable the field holds, so a named variable bound there changes
// too; a field without a variable gets a new one.
template<class Variable, class Value>
void MathWriteInPlace(scripting::Ref<Variable>& field, const Value& value)
{
    // The field is taken by reference so that the new variable stays in the task after the call.
    if (field == nullptr)
        field = scripting::MakeRef<Variable>();
    // Every other holder of this variable sees the default as well. Resetting one task can thus
    // change the input of another.
    field->WriteValue(value);
}

// False for an unknown code; otherwise whether the comparison holds (IEEE for floats: every
// comparison with NaN is false, so only NotEqualTo holds then).
template<class T>
bool MathCompare(int32_t operation, T first, T second, bool& holds)
{
    // For an unknown code no case matches and holds is left untouched, so callers set it to false
    // beforehand.
    switch (static_cast<ComparisonKind>(operation))
    {
    case ComparisonKind::LessThan: holds = first < second; return true;
    case ComparisonKind::LessThanOrEqualTo: holds = first <= second; return true;
    case ComparisonKind::EqualTo: holds = first == second; return true;
    case ComparisonKind::NotEqualTo: holds = first != second; return true;
    case ComparisonKind::GreaterThanOrEqualTo: holds = first >= second; return true;
    case ComparisonKind::GreaterThan: holds = first > second; return true;
    }
    return false;
}

// The range test relies on Add being the lowest code and Max the highest. An operation added
// outside these two would be taken as unknown.
bool MathKnownArithmetic(int32_t operation)
{
    return operation >= static_cast<int32_t>(ArithmeticKind::Add) && operation <= static_cast<int32_t>(ArithmeticKind::Max);
}

// Two's-complement wrap-around without signed overflow.
int32_t MathWrap(uint32_t bits)
{
    // Copying the bytes keeps the bit pattern: 4294967295 becomes -1 and 2147483648 becomes
    // -2147483648.
    int32_t value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// 1.5 gives 1 and -0.2 gives 0. NaN fails both tests and is returned as it is.
float MathClamp01(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}
} // namespace

CompareBools::~CompareBools() = default;

// Succeeds when both values are equal, so two false values succeed too.
TaskStatus CompareBools::Step()
{
    return MathStatus(bool1->ReadValue() == bool2->ReadValue());
}

// Both variables end up false, and with that the comparison succeeds right after a reset.
void CompareBools::RestoreDefaults()
{
    MathWriteInPlace(bool1, false);
    MathWriteInPlace(bool2, false);
}

FlipBool::~FlipBool() = default;

TaskStatus FlipBool::Step()
{
    // The variable is both input and output, so the task is not repeatable without effect: a
    // second Step brings the old value back.
    boolVariable->WriteValue(!boolVariable->ReadValue());
    return TaskStatus::Success;
}

void FlipBool::RestoreDefaults()
{
    MathWriteInPlace(boolVariable, false);
}

CombineBools::~CombineBools() = default;

// The status is Success whatever the logic yields. A tree that wants to branch on the outcome has
// to test storeResult.
TaskStatus CombineBools::Step()
{
    bool result = false;
    switch (static_cast<BoolOperationKind>(operation))
    {
    // And, Or and Nand stop at bool1 when it settles the result, for example a false bool1 under
    // And; bool2 is then not read.
    case BoolOperationKind::And: result = bool1->ReadValue() && bool2->ReadValue(); break;
    case BoolOperationKind::Or: result = bool1->ReadValue() || bool2->ReadValue(); break;
    case BoolOperationKind::Nand: result = !(bool1->ReadValue() && bool2->ReadValue()); break;
    // For two bools, being different is the same as exclusive or, and both are always read.
    case BoolOperationKind::Xor: result = bool1->ReadValue() != bool2->ReadValue(); break;
    // An unknown code returns before the write, so storeResult keeps its earlier value although
    // the task succeeds.
    default: return TaskStatus::Success;
    }
    // The inputs have been read by now, so storeResult may be the same variable as bool1 or bool2.
    storeResult->WriteValue(result);
    return TaskStatus::Success;
}

void CombineBools::RestoreDefaults()
{
    // The operation is kept as an integer code, hence the cast; Step casts it back to the enum.
    operation = static_cast<int32_t>(BoolOperationKind::And);
    MathWriteInPlace(bool1, false);
    MathWriteInPlace(bool2, false);
    MathWriteInPlace(storeResult, false);
}

AbsFloat::~AbsFloat() = default;

// Works in place: -2.5 in the variable is replaced by 2.5, and the sign is lost to other readers
// of the variable.
TaskStatus AbsFloat::Step()
{
    // Clearing the sign bit: minus zero becomes plus zero, NaN stays NaN.
    floatVariable->WriteValue(std::fabs(floatVariable->ReadValue()));
    return TaskStatus::Success;
}

void AbsFloat::RestoreDefaults()
{
    // The field is given another variable here, while the one bound before keeps its value. This
    // differs from the resets that go through MathWriteInPlace.
    floatVariable = SharedFloat::FromFloat(0.0f);
}

ClampFloat::~ClampFloat() = default;

TaskStatus ClampFloat::Step()
{
    // All three values are read before the write, because the fields may hold one and the same
    // variable. A NaN value passes through unchanged, and a NaN bound has no effect, as
    // comparisons with it are false.
    const float value = floatVariable->ReadValue();
    const float minimum = minValue->ReadValue();
    const float maximum = maxValue->ReadValue();
    // The minimum is tested first: with the bounds crossed, values below it still give it.
    floatVariable->WriteValue(value < minimum ? minimum : (value > maximum ? maximum : value));
    return TaskStatus::Success;
}

void ClampFloat::RestoreDefaults()
{
    // One variable goes into all three fields. Until they are bound anew, a write through any of
    // them shows in the other two.
    scripting::Ref<SharedFloat> shared = SharedFloat::FromFloat(0.0f);
    floatVariable = shared;
    minValue = shared;
    maxValue = shared;
}

CompareFloats::~CompareFloats() = default;

TaskStatus CompareFloats::Step()
{
    // An unknown code fails before either variable is read. The test relies on LessThan and
    // GreaterThan being the lowest and highest codes.
    if (operation < static_cast<int32_t>(ComparisonKind::LessThan) || operation > static_cast<int32_t>(ComparisonKind::GreaterThan))
        return TaskStatus::Failure;
    bool holds = false;
    // EqualTo is exact, without a tolerance, so floats that differ in the last bit count as
    // different. The returned flag can be ignored because the code was checked above.
    MathCompare(operation, float1->ReadValue(), float2->ReadValue(), holds);
    return MathStatus(holds);
}

void CompareFloats::RestoreDefaults()
{
    operation = static_cast<int32_t>(ComparisonKind::LessThan);
    MathWriteInPlace(float1, 0.0f);
    MathWriteInPlace(float2, 0.0f);
}

CombineFloats::~CombineFloats() = default;

TaskStatus CombineFloats::Step()
{
    // Here an unknown code succeeds and leaves storeResult alone, whereas the comparison tasks
    // answer Failure.
    if (!MathKnownArithmetic(operation))
        return TaskStatus::Success;
    const float first = float1->ReadValue();
    const float second = float2->ReadValue();
    float result = 0.0f;
    switch (static_cast<ArithmeticKind>(operation))
    {
    case ArithmeticKind::Add: result = first + second; break;
    case ArithmeticKind::Subtract: result = first - second; break;
    case ArithmeticKind::Multiply: result = first * second; break;
    // A zero divisor is not treated specially: under IEEE rules 1 / 0 gives infinity and 0 / 0
    // gives NaN, and that value is stored.
    case ArithmeticKind::Divide: result = first / second; break;
    // Min and Max give the second operand when the test is false, so the order matters with NaN:
    // NaN and 3 give 3, but 3 and NaN give NaN.
    case ArithmeticKind::Min: result = first < second ? first : second; break;
    case ArithmeticKind::Max: result = first > second ? first : second; break;
    }
    storeResult->WriteValue(result);
    return TaskStatus::Success;
}

// The result variable is cleared along with the inputs, so an outcome stored earlier is lost to
// other tasks that read it.
void CombineFloats::RestoreDefaults()
{
    operation = static_cast<int32_t>(ArithmeticKind::Add);
    MathWriteInPlace(float1, 0.0f);
    MathWriteInPlace(float2, 0.0f);
    MathWriteInPlace(storeResult, 0.0f);
}

AbsInt::~AbsInt() = default;

TaskStatus AbsInt::Step()
{
    // The negation is done on unsigned bits, since negating the smallest int directly would be
    // undefined. For -7 the bits are 4294967289, and 0 minus that wraps to 7.
    const int32_t value = intVariable->ReadValue();
    // The smallest int has no positive counterpart and stays itself.
    intVariable->WriteValue(value < 0 ? MathWrap(0u - static_cast<uint32_t>(value)) : value);
    return TaskStatus::Success;
}

void AbsInt::RestoreDefaults()
{
    // Replaces the variable and does not write to the old one, as in AbsFloat.
    intVariable = SharedInt::FromInt(0);
}

ClampInt::~ClampInt() = default;

TaskStatus ClampInt::Step()
{
    const int32_t value = intVariable->ReadValue();
    const int32_t minimum = minValue->ReadValue();
    const int32_t maximum = maxValue->ReadValue();
    // With the bounds crossed, say minimum 5 and maximum 2, a value of 3 gives 5 while a value of
    // 7 gives 2.
    intVariable->WriteValue(value < minimum ? minimum : (value > maximum ? maximum : value));
    return TaskStatus::Success;
}

void ClampInt::RestoreDefaults()
{
    // As in ClampFloat, the three fields are left holding a single variable.
    scripting::Ref<SharedInt> shared = SharedInt::FromInt(0);
    intVariable = shared;
    minValue = shared;
    maxValue = shared;
}

CompareInts::~CompareInts() = default;

TaskStatus CompareInts::Step()
{
    // The same guard as for floats: the operands are read only for a known code.
    if (operation < static_cast<int32_t>(ComparisonKind::LessThan) || operation > static_cast<int32_t>(ComparisonKind::GreaterThan))
        return TaskStatus::Failure;
    bool holds = false;
    MathCompare(operation, integer1->ReadValue(), integer2->ReadValue(), holds);
    return MathStatus(holds);
}

void CompareInts::RestoreDefaults()
{
    // LessThan with both operands at 0 does not hold, so the task fails if run straight after a
    // reset.
    operation = static_cast<int32_t>(ComparisonKind::LessThan);
    MathWriteInPlace(integer1, 0);
    MathWriteInPlace(integer2, 0);
}

CombineInts::~CombineInts() = default;

TaskStatus CombineInts::Step()
{
    // Checked before the operands are read, and an unknown code leaves the earlier result in
    // place.
    if (!MathKnownArithmetic(operation))
        return TaskStatus::Success;
    const int32_t first = integer1->ReadValue();
    const int32_t second = integer2->ReadValue();
    // Unsigned copies serve the operations that may overflow; division, Min and Max need the sign
    // and use the signed values.
    const uint32_t a = static_cast<uint32_t>(first);
    const uint32_t b = static_cast<uint32_t>(second);
    int32_t result = 0;
    switch (static_cast<ArithmeticKind>(operation))
    {
    // 2147483647 + 1 gives the bits 2147483648, which read as -2147483648.
    case ArithmeticKind::Add: result = MathWrap(a + b); break;
    case ArithmeticKind::Subtract: result = MathWrap(a - b); break;
    // The low 32 bits of a product are the same for signed and unsigned operands, so -3 times 4
    // still gives -12. 65536 times 65536 gives 0.
    case ArithmeticKind::Multiply: result = MathWrap(a * b); break;
    // The -1 branch has to come before the plain division, because -2147483648 / -1 is undefined
    // in C++; here it yields -2147483648 again. Other dividends are just negated, 5 to -5. The
    // plain division cuts toward zero: -7 / 2 is -3.
    case ArithmeticKind::Divide:
        // No error: a zero divisor gives 0, and the one quotient that does not fit wraps.
        if (second == 0)
            result = 0;
        else if (second == -1)
            result = MathWrap(0u - a);
        else
            result = first / second;
        break;
    case ArithmeticKind::Min: result = first < second ? first : second; break;
    case ArithmeticKind::Max: result = first > second ? first : second; break;
    }
    // Written once, after both inputs were read, so storeResult may be one of the operands, for
    // instance to count up in place.
    storeResult->WriteValue(result);
    return TaskStatus::Success;
}

void CombineInts::RestoreDefaults()
{
    operation = static_cast<int32_t>(ArithmeticKind::Add);
    MathWriteInPlace(integer1, 0);
    MathWriteInPlace(integer2, 0);
    MathWriteInPlace(storeResult, 0);
}

IsFloatPositive::~IsFloatPositive() = default;

TaskStatus IsFloatPositive::Step()
{
    // Zero, minus zero and NaN all fail the test.
    return MathStatus(floatVariable->ReadValue() > 0.0f);
}

void IsFloatPositive::RestoreDefaults()
{
    floatVariable = SharedFloat::FromFloat(0.0f);
}

IsIntPositive::~IsIntPositive() = default;

TaskStatus IsIntPositive::Step()
{
    // Zero counts as not positive and gives Failure.
    return MathStatus(intVariable->ReadValue() > 0);
}

void IsIntPositive::RestoreDefaults()
{
    intVariable = SharedInt::FromInt(0);
}

LerpFloat::~LerpFloat() = default;

TaskStatus LerpFloat::Step()
{
    const float from = fromValue->ReadValue();
    const float to = toValue->ReadValue();
    // The amount is limited to 0 to 1, so the result does not run past the ends.
    const float t = MathClamp01(lerpAmount->ReadValue());
    // From 10 to 20 with an amount of 0.25 gives 12.5; an amount of 3 is cut to 1 and gives 20.
    storeResult->WriteValue(from + (to - from) * t);
    return TaskStatus::Success;
}

void LerpFloat::RestoreDefaults()
{
    // Inputs and result share one variable after this. If the fields are not bound anew, the
    // result of Step also becomes the next start, end and amount.
    scripting::Ref<SharedFloat> shared = SharedFloat::FromFloat(0.0f);
    fromValue = shared;
    toValue = shared;
    lerpAmount = shared;
    storeResult = shared;
}

LerpAngle::~LerpAngle() = default;

// For angles in degrees. From 350 to 10 with an amount of 0.5 the difference is -340, the turn
// becomes 20, and 360 is stored, not 0.
TaskStatus LerpAngle::Step()
{
    const float from = fromValue->ReadValue();
    const float to = toValue->ReadValue();
    const float t = MathClamp01(lerpAmount->ReadValue());
    // The shortest turn from one angle to the other; the result is not wrapped.
    const float difference = to - from;
    // Rounding down, not toward zero, brings a negative difference into the range from 0 to 360 as
    // well: -340 / 360 rounds to -1, and -340 + 360 is 20.
    float delta = difference - std::floor(difference / 360.0f) * 360.0f;
    // A turn of more than half a circle is shorter the other way: from 10 to 350 the 340 becomes
    // -20. Exactly 180 stays positive, so opposite angles are joined by increasing the angle.
    if (delta > 180.0f)
        delta -= 360.0f;
    storeResult->WriteValue(from + delta * t);
    return TaskStatus::Success;
}

void LerpAngle::RestoreDefaults()
{
    // Leaves the four fields on one variable, as LerpFloat does.
    scripting::Ref<SharedFloat> shared = SharedFloat::FromFloat(0.0f);
    fromValue = shared;
    toValue = shared;
    lerpAmount = shared;
    storeResult = shared;
}

SetRandomBool::~SetRandomBool() = default;

TaskStatus SetRandomBool::Step()
{
    // A drawn value of exactly 0.5 gives false.
    storeResult->WriteValue(QuarnEngine::Random::get_value() < 0.5f);
    return TaskStatus::Success;
}

void SetRandomBool::RestoreDefaults()
{
    MathWriteInPlace(storeResult, false);
}

SetRandomFloat::~SetRandomFloat() = default;

TaskStatus SetRandomFloat::Step()
{
    // An inclusive maximum raises the bound by one (not to the next float), as for the int form.
    const float minimum = min->ReadValue();
    // With 1 and 3 in the fields, Range is called with 1 and 4 if inclusive is set, and with 1 and
    // 3 otherwise.
    const float maximum = max->ReadValue();
    storeResult->WriteValue(QuarnEngine::Random::Range(minimum, inclusive ? maximum + 1.0f : maximum));
    return TaskStatus::Success;
}

void SetRandomFloat::RestoreDefaults()
{
    MathWriteInPlace(min, 0.0f);
    MathWriteInPlace(max, 0.0f);
    // inclusive is a plain bool in the task, so it is assigned directly and its reset reaches no
    // other task.
    inclusive = false;
    MathWriteInPlace(storeResult, 0.0f);
}

SetRandomInt::~SetRandomInt() = default;

TaskStatus SetRandomInt::Step()
{
    const int32_t minimum = min->ReadValue();
    const int32_t maximum = max->ReadValue();
    // For 1 to 6 inclusive the bound passed on is 7. The sum is unsigned because a maximum of
    // 2147483647 would overflow a signed int; it wraps to -2147483648 instead.
    const int32_t bound = inclusive ? MathWrap(static_cast<uint32_t>(maximum) + 1u) : maximum;
    storeResult->WriteValue(QuarnEngine::Random::RandomRangeInt(minimum, bound));
    return TaskStatus::Success;
}

void SetRandomInt::RestoreDefaults()
{
    MathWriteInPlace(min, 0);
    MathWriteInPlace(max, 0);
    inclusive = false;
    MathWriteInPlace(storeResult, 0);
}

SetBool::~SetBool() = default;

TaskStatus SetBool::Step()
{
    // Copies the value at this moment and does not link the variables; a later change of boolValue
    // reaches storeResult with the next Step.
    storeResult->WriteValue(boolValue->ReadValue());
    return TaskStatus::Success;
}

void SetBool::RestoreDefaults()
{
    MathWriteInPlace(boolValue, false);
    MathWriteInPlace(storeResult, false);
}

SetFloat::~SetFloat() = default;

TaskStatus SetFloat::Step()
{
    // No test is made on the value, so NaN and infinity are copied too.
    storeResult->WriteValue(floatValue->ReadValue());
    return TaskStatus::Success;
}

void SetFloat::RestoreDefaults()
{
    MathWriteInPlace(floatValue, 0.0f);
    MathWriteInPlace(storeResult, 0.0f);
}

SetInt::~SetInt() = default;

TaskStatus SetInt::Step()
{
    storeResult->WriteValue(intValue->ReadValue());
    return TaskStatus::Success;
}

// Resets source and target alike, so a value that SetInt stored earlier does not survive in the
// target variable.
void SetInt::RestoreDefaults()
{
    MathWriteInPlace(intValue, 0);
    MathWriteInPlace(storeResult, 0);
}
} // namespace Quarn::BehaviourTree::Tasks::MathTasks

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::OutputVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::kMathTasks;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// The names are given as strings beside the enumerators. Renaming an enumerator in C++ leaves the
// registered name as it was until the string is changed too.
SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::BoolOperationKind, kMathTasks.assembly, kMathTasks.nameSpace, "BoolOperationKind")
{
    using Quarn::BehaviourTree::Tasks::MathTasks::BoolOperationKind;
    c.Item("And", BoolOperationKind::And);
    c.Item("Or", BoolOperationKind::Or);
    c.Item("Nand", BoolOperationKind::Nand);
    c.Item("Xor", BoolOperationKind::Xor);
}

// One enum serves both CombineFloats and CombineInts, so a new entry needs a case in both Step
// methods and a fresh look at the range in MathKnownArithmetic.
SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::ArithmeticKind, kMathTasks.assembly, kMathTasks.nameSpace, "ArithmeticKind")
{
    using Quarn::BehaviourTree::Tasks::MathTasks::ArithmeticKind;
    c.Item("Add", ArithmeticKind::Add);
    c.Item("Subtract", ArithmeticKind::Subtract);
    c.Item("Multiply", ArithmeticKind::Multiply);
    c.Item("Divide", ArithmeticKind::Divide);
    c.Item("Min", ArithmeticKind::Min);
    c.Item("Max", ArithmeticKind::Max);
}

// Used by the float and the int comparison alike. A new entry needs a case in MathCompare and has
// to fall within the range both Step methods check.
SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::ComparisonKind, kMathTasks.assembly, kMathTasks.nameSpace, "ComparisonKind")
{
    using Quarn::BehaviourTree::Tasks::MathTasks::ComparisonKind;
    c.Item("LessThan", ComparisonKind::LessThan);
    c.Item("LessThanOrEqualTo", ComparisonKind::LessThanOrEqualTo);
    c.Item("EqualTo", ComparisonKind::EqualTo);
    c.Item("NotEqualTo", ComparisonKind::NotEqualTo);
    c.Item("GreaterThanOrEqualTo", ComparisonKind::GreaterThanOrEqualTo);
    c.Item("GreaterThan", ComparisonKind::GreaterThan);
}

// The class name occurs as type, as registered string and in the help link, and the field list has
// to be the one belonging to this class; a copied block needs all of them changed.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::CompareBools, kMathTasks, "CompareBools", MATH_COMPARE_BOOLS_FIELDS)
{
    // TreeCondition is the base of the five tasks that answer through their status and write no
    // variable in Step. The tasks that store something register TreeAction.
    c.Base<Quarn::BehaviourTree::TreeCondition>();
    c.ClassAttr<CategoryNote>("Basic/Math");
    c.ClassAttr<DescriptionNote>("Performs a comparison between two bools.");
    // Takes the same category string as CategoryNote above, so moving a task to another category
    // means changing both.
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Math", "CompareBools"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::FlipBool, kMathTasks, "FlipBool", MATH_FLIP_BOOL_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Math");
    c.ClassAttr<DescriptionNote>("Flips the value of the bool.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Math", "FlipBool"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::CombineBools, kMathTasks, "CombineBools", MATH_COMBINE_BOOLS_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Math");
    c.ClassAttr<DescriptionNote>("Performs a math operation on two bools: AND, OR, NAND, or XOR.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Math", "CombineBools"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::AbsFloat, kMathTasks, "AbsFloat", MATH_ABS_FLOAT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Math");
    c.ClassAttr<DescriptionNote>("Stores the absolute value of the float.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Math", "AbsFloat"));
}

// Bounds and value are all in the field list; the description does not say that the clamped value
// replaces the input.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::ClampFloat, kMathTasks, "ClampFloat", MATH_CLAMP_FLOAT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Math");
    c.ClassAttr<DescriptionNote>("Clamps the float between two values.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Math", "ClampFloat"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::CompareFloats, kMathTasks, "CompareFloats", MATH_COMPARE_FLOATS_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeCondition>();
    c.ClassAttr<CategoryNote>("Basic/Math");
    c.ClassAttr<DescriptionNote>("Performs comparison between two floats: less than, less than or equal to, equal to, not equal to, greater than or equal to, or greater than.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Math", "CompareFloats"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::CombineFloats, kMathTasks, "CombineFloats", MATH_COMBINE_FLOATS_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Math");
    c.ClassAttr<DescriptionNote>("Performs a math operation on two floats: Add, Subtract, Multiply, Divide, Min, or Max.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Math", "CombineFloats"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::AbsInt, kMathTasks, "AbsInt", MATH_ABS_INT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Math");
    c.ClassAttr<DescriptionNote>("Stores the absolute value of the int.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Math", "AbsInt"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::ClampInt, kMathTasks, "ClampInt", MATH_CLAMP_INT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Math");
    c.ClassAttr<DescriptionNote>("Clamps the int between two values.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Math", "ClampInt"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::CompareInts, kMathTasks, "CompareInts", MATH_COMPARE_INTS_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeCondition>();
    c.ClassAttr<CategoryNote>("Basic/Math");
    c.ClassAttr<DescriptionNote>("Performs comparison between two integers: less than, less than or equal to, equal to, not equal to, greater than or equal to, or greater than.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Math", "CompareInts"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::CombineInts, kMathTasks, "CombineInts", MATH_COMBINE_INTS_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Math");
    c.ClassAttr<DescriptionNote>("Performs a math operation on two integers: Add, Subtract, Multiply, Divide, Min, or Max.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Math", "CombineInts"));
}

// Registered as a condition, since Step only tests the float and leaves it unchanged.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::IsFloatPositive, kMathTasks, "IsFloatPositive", MATH_IS_FLOAT_POSITIVE_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeCondition>();
    c.ClassAttr<CategoryNote>("Basic/Math");
    c.ClassAttr<DescriptionNote>("Is the float a positive value?");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Math", "IsFloatPositive"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::IsIntPositive, kMathTasks, "IsIntPositive", MATH_IS_INT_POSITIVE_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeCondition>();
    c.ClassAttr<CategoryNote>("Basic/Math");
    c.ClassAttr<DescriptionNote>("Is the int a positive value?");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Math", "IsIntPositive"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::LerpFloat, kMathTasks, "LerpFloat", MATH_LERP_FLOAT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Math");
    c.ClassAttr<DescriptionNote>("Lerp the float by an amount.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Math", "LerpFloat"));
}

// The description does not mention it, but the stored angle can lie outside 0 to 360, so users of
// the result should not expect a wrapped value.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::LerpAngle, kMathTasks, "LerpAngle", MATH_LERP_ANGLE_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Math");
    c.ClassAttr<DescriptionNote>("Lerp the angle by an amount.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Math", "LerpAngle"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::SetRandomBool, kMathTasks, "SetRandomBool", MATH_SET_RANDOM_BOOL_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Math");
    c.ClassAttr<DescriptionNote>("Sets a random bool value");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Math", "SetRandomBool"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::SetRandomFloat, kMathTasks, "SetRandomFloat", MATH_SET_RANDOM_FLOAT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Math");
    c.ClassAttr<DescriptionNote>("Sets a random float value");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Math", "SetRandomFloat"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::SetRandomInt, kMathTasks, "SetRandomInt", MATH_SET_RANDOM_INT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Math");
    c.ClassAttr<DescriptionNote>("Sets a random int value");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Math", "SetRandomInt"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::SetBool, kMathTasks, "SetBool", MATH_SET_BOOL_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Math");
    c.ClassAttr<DescriptionNote>("Sets a bool value");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Math", "SetBool"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::SetFloat, kMathTasks, "SetFloat", MATH_SET_FLOAT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Math");
    c.ClassAttr<DescriptionNote>("Sets a float value");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Math", "SetFloat"));
}

// SetBool, SetFloat and SetInt are registered separately because their fields are tied to one
// variable type each.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::MathTasks::SetInt, kMathTasks, "SetInt", MATH_SET_INT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Math");
    c.ClassAttr<DescriptionNote>("Sets an int value");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Math", "SetInt"));
}
