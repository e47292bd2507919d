/*
 * Implements the state machine actions that compute on bool, float and integer variables.
 * RestoreDefaults puts an action's parameters back to their starting values; Enter does the work
 * of one-shot actions, while repeatable ones keep theirs in Work, driven by the steps that a
 * shared macro defines. Integer actions go through the helpers at the top, which give a defined
 * result where plain C++ arithmetic or conversion would not. InterpolateFloat is the exception
 * that carries state between frames, set in Enter and advanced in Tick. The registrations at the
 * end list the enumerations and the actions.
 */
#include "Scripts/StateMachine/Actions/Math/MathActions.h"

#include <cmath>
#include <limits>

#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Base/CurveAccess.h"
#include "Scripts/StateMachine/FsmClock.h"

namespace Quarn::StateMachine::Actions
{
int32_t WrappingAdd(int32_t a, int32_t b)
{
    // Signed overflow is undefined in C++, but unsigned arithmetic wraps modulo 2^32, so the sum
    // is formed there: 2147483647 + 1 gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t WrappingSubtract(int32_t a, int32_t b)
{
    // The same detour through unsigned: -2147483648 - 1 gives 2147483647.
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t WrappingMultiply(int32_t a, int32_t b)
{
    // Keeps the low 32 bits of the product, so 65536 * 65536 gives 0.
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

int32_t SafeDivide(int32_t a, int32_t b)
{
    // Integer division by zero is undefined in C++, so it is answered before the division is
    // reached.
    if (b == 0)
        return 0;
    // The true quotient, 2147483648, does not fit in 32 bits; returning a is what wrapping would
    // give.
    if (a == std::numeric_limits<int32_t>::min() && b == -1)
        return a;
    return a / b;
}

int32_t TruncateToInt(float value)
{
    // NaN must be caught first: it fails both range comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(value))
        return 0;
    // 2147483648 is exact in float; every float below it converts without overflow.
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    // The value now lies strictly between the limits, so the cast is defined and drops the
    // fraction: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int32_t>(value);
}

// Bools

void FlipBool::RestoreDefaults()
{
    boolVariable = nullptr;
}

void FlipBool::Enter()
{
    // The variable is both input and output, so entering the state a second time restores the
    // first value.
    boolVariable->WriteValue(!boolVariable->ReadValue());
    MarkFinished();
}

void BooleanOperation::RestoreDefaults()
{
    // Both operands start as false constants rather than null, so an action with untouched
    // operands can still be evaluated.
    bool1 = FsmBool::FromBool(false);
    bool2 = FsmBool::FromBool(false);
    operation = BoolOperationKind::And;
    storeResult = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(BooleanOperation)

void BooleanOperation::Work()
{
    // Both operands are read before the switch, so a missing bool2 raises even where a false bool1
    // would already settle an And. It also lets storeResult be one of the operands.
    const bool a = bool1->ReadValue();
    const bool b = bool2->ReadValue();
    switch (operation)
    {
        case BoolOperationKind::And: storeResult->WriteValue(a && b); break;
        case BoolOperationKind::Nand: storeResult->WriteValue(!(a && b)); break;
        case BoolOperationKind::Or: storeResult->WriteValue(a || b); break;
        case BoolOperationKind::Xor: storeResult->WriteValue(a != b); break;
    }
}

// The target variable comes first and the source value second; swapping them would still match in
// type but copy the wrong way.
FSM_DEFINE_COPY_VALUE_ACTION(SetBoolValue, boolVariable, boolValue)

void SetRandomBool::RestoreDefaults()
{
    storeResult = nullptr;
}

void SetRandomBool::Enter()
{
    // The upper bound is exclusive, so 50 of the 100 possible draws give true.
    const int32_t draw = QuarnEngine::Random::RandomRangeInt(0, 100);
    storeResult->WriteValue(draw < 50);
    MarkFinished();
}

// Floats

void SetAbsoluteFloat::RestoreDefaults()
{
    floatVariable = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SetAbsoluteFloat)

void SetAbsoluteFloat::Work()
{
    // Repeating this every frame has no further effect unless something else changes the variable
    // in between.
    floatVariable->WriteValue(std::fabs(floatVariable->ReadValue()));
}

void AddToFloat::RestoreDefaults()
{
    floatVariable = nullptr;
    add = nullptr;
    everyFrame = false;
    perSecond = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(AddToFloat)

void AddToFloat::Work()
{
    // With perSecond the amount is this frame's share: an add of 3 at a frame time of 0.02 s adds
    // 0.06, which comes to about 3 over 50 such frames. Without everyFrame, one such share is all
    // that is added.
    const float amount = perSecond ? add->ReadValue() * QuarnEngine::Time::get_deltaTime() : add->ReadValue();
    floatVariable->WriteValue(floatVariable->ReadValue() + amount);
}

void SubtractFromFloat::RestoreDefaults()
{
    floatVariable = nullptr;
    subtract = nullptr;
    everyFrame = false;
    perSecond = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SubtractFromFloat)

void SubtractFromFloat::Work()
{
    // Scaled by the frame time in the same way as in AddToFloat, so equal amounts in the two
    // actions cancel out apart from rounding.
    const float amount = perSecond ? subtract->ReadValue() * QuarnEngine::Time::get_deltaTime() : subtract->ReadValue();
    floatVariable->WriteValue(floatVariable->ReadValue() - amount);
}

void AddMultipleFloats::RestoreDefaults()
{
    floatVariables = nullptr;
    addTo = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(AddMultipleFloats)

void AddMultipleFloats::Work()
{
    // addTo is read again for each element, so if it is itself in the list it contributes the
    // partial sum reached so far: starting at 1 with the list 2, addTo, it becomes 3 and then 6.
    for (const scripting::Ref<FsmFloat>& element : *floatVariables)
        addTo->WriteValue(addTo->ReadValue() + element->ReadValue());
}

void MultiplyFloat::RestoreDefaults()
{
    floatVariable = nullptr;
    multiplyBy = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(MultiplyFloat)

void MultiplyFloat::Work()
{
    // The product goes back into the variable, so with everyFrame the factor compounds: 1
    // multiplied by 2 is 2, 4, 8 after three steps.
    floatVariable->WriteValue(floatVariable->ReadValue() * multiplyBy->ReadValue());
}

void DivideFloat::RestoreDefaults()
{
    floatVariable = nullptr;
    divideBy = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(DivideFloat)

void DivideFloat::Work()
{
    // A zero divisor is not treated specially, and the quotient replaces the dividend, so an
    // infinity or NaN stays in the variable for later steps.
    floatVariable->WriteValue(floatVariable->ReadValue() / divideBy->ReadValue());
}

void ClampFloat::RestoreDefaults()
{
    floatVariable = nullptr;
    minValue = nullptr;
    maxValue = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(ClampFloat)

void ClampFloat::Work()
{
    // The limits are read at each step, so with everyFrame the variable follows limits that move.
    floatVariable->WriteValue(QuarnEngine::Mathf::Clamp(floatVariable->ReadValue(), minValue->ReadValue(), maxValue->ReadValue()));
}

void FloatMathOperation::RestoreDefaults()
{
    float1 = nullptr;
    float2 = nullptr;
    operation = MathOperationKind::Add;
    storeResult = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(FloatMathOperation)

void FloatMathOperation::Work()
{
    // Both operands are copied before the result is written, so storeResult may be the same
    // variable as float1 or float2.
    const float a = float1->ReadValue();
    const float b = float2->ReadValue();
    switch (operation)
    {
        case MathOperationKind::Add: storeResult->WriteValue(a + b); break;
        case MathOperationKind::Subtract: storeResult->WriteValue(a - b); break;
        case MathOperationKind::Multiply: storeResult->WriteValue(a * b); break;
        // Unlike the integer action, which gives 0 for a zero divisor, this one passes on the IEEE
        // infinity or NaN.
        case MathOperationKind::Divide: storeResult->WriteValue(a / b); break;
        case MathOperationKind::Min: storeResult->WriteValue(QuarnEngine::Mathf::Min(a, b)); break;
        case MathOperationKind::Max: storeResult->WriteValue(QuarnEngine::Mathf::Max(a, b)); break;
    }
}

// Target first, then source, as for SetBoolValue.
FSM_DEFINE_COPY_VALUE_ACTION(SetFloatValue, floatVariable, floatValue)

void SetRandomFloat::RestoreDefaults()
{
    // The range starts as constants 0 to 1, so just storeResult has to be set before the action
    // can be used.
    min = FsmFloat::FromFloat(0.0f);
    max = FsmFloat::FromFloat(1.0f);
    storeResult = nullptr;
}

void SetRandomFloat::Enter()
{
    storeResult->WriteValue(QuarnEngine::Random::Range(min->ReadValue(), max->ReadValue()));
    MarkFinished();
}

void GetCurveValue::RestoreDefaults()
{
    curve = nullptr;
    sampleAt = nullptr;
    storeValue = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetCurveValue)

void GetCurveValue::Work()
{
    // Checks curve and storeValue but not sampleAt, which is still required once a curve is there.
    if (!curve || !storeValue)
        return;
    const CurveAccess engineCurve = CurveAccess::Of(curve.Get());
    // The holder can exist without a curve inside it; the variable then keeps its value. The curve
    // is looked up again on each step rather than kept.
    if (!engineCurve.IsPresent())
        return;
    storeValue->WriteValue(engineCurve.Evaluate(sampleAt->ReadValue()));
}

void InterpolateFloat::RestoreDefaults()
{
    // startTime and currentTime are not reset here; Enter sets both, so each run begins from zero
    // elapsed time.
    mode = InterpolationMode::Linear;
    fromValue = nullptr;
    toValue = nullptr;
    time = FsmFloat::FromFloat(1.0f);
    storeResult = nullptr;
    finishEvent = nullptr;
    ignoreTimeScale = false;
}

void InterpolateFloat::Enter()
{
    // Taken even when ignoreTimeScale is off, so the real-time branch of Tick has a starting point
    // if the flag is switched on during the run.
    startTime = FsmClock::ElapsedRealtime();
    currentTime = 0.0f;
    // Tick writes through storeResult without testing it, so a missing result has to end the
    // action here.
    if (!storeResult)
    {
        MarkFinished();
        return;
    }
    storeResult->WriteValue(fromValue->ReadValue());
}

void InterpolateFloat::Tick()
{
    // Real time is measured as a difference from the start, so it advances while the game is
    // paused. Scaled time is summed from frame times and stands still at a time scale of 0.
    if (ignoreTimeScale)
        currentTime = FsmClock::ElapsedRealtime() - startTime;
    else
        currentTime += QuarnEngine::Time::get_deltaTime();
    // t is not clamped here, because the finish test below needs to see it pass 1. With a time of
    // 0, any positive elapsed time gives infinity, so that tick writes the end value and finishes.
    const float t = currentTime / time->ReadValue();
    switch (mode)
    {
        // Both ends are read again on each tick, so a moving toValue is followed.
        case InterpolationMode::Linear: storeResult->WriteValue(QuarnEngine::Mathf::Lerp(fromValue->ReadValue(), toValue->ReadValue(), t)); break;
        case InterpolationMode::EaseInOut:
            storeResult->WriteValue(QuarnEngine::Mathf::HermiteStep(fromValue->ReadValue(), toValue->ReadValue(), t));
            break;
    }
    // The result is written before this test, so it already holds the end value when finishEvent
    // is raised. With a time of 1 and frames of 0.5, t is 0.5, 1 and 1.5, and the third tick
    // finishes.
    if (t > 1.0f)
    {
        RaiseInMachine(*this, finishEvent.Get());
        MarkFinished();
    }
}

// Integers

void AddToInteger::RestoreDefaults()
{
    intVariable = nullptr;
    add = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(AddToInteger)

void AddToInteger::Work()
{
    // Passing either limit wraps instead of stopping there; ClampInteger can hold a counter in
    // range only if the sum has not wrapped first.
    intVariable->WriteValue(WrappingAdd(intVariable->ReadValue(), add->ReadValue()));
}

void ClampInteger::RestoreDefaults()
{
    intVariable = nullptr;
    minValue = nullptr;
    maxValue = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(ClampInteger)

void ClampInteger::Work()
{
    // Uses integers throughout, so large values keep every digit, which a detour through float
    // would not guarantee.
    intVariable->WriteValue(QuarnEngine::Mathf::Clamp(intVariable->ReadValue(), minValue->ReadValue(), maxValue->ReadValue()));
}

void IntegerMathOperation::RestoreDefaults()
{
    integer1 = nullptr;
    integer2 = nullptr;
    operation = MathOperationKind::Add;
    storeResult = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(IntegerMathOperation)

void IntegerMathOperation::Work()
{
    // Copied before the switch for the same reason as in FloatMathOperation: the result may
    // overwrite an operand.
    const int32_t a = integer1->ReadValue();
    const int32_t b = integer2->ReadValue();
    switch (operation)
    {
        case MathOperationKind::Add: storeResult->WriteValue(WrappingAdd(a, b)); break;
        case MathOperationKind::Subtract: storeResult->WriteValue(WrappingSubtract(a, b)); break;
        case MathOperationKind::Multiply: storeResult->WriteValue(WrappingMultiply(a, b)); break;
        // 7 / 2 stores 3, -7 / 2 stores -3 and 7 / 0 stores 0.
        case MathOperationKind::Divide: storeResult->WriteValue(SafeDivide(a, b)); break;
        case MathOperationKind::Min: storeResult->WriteValue(QuarnEngine::Mathf::Min(a, b)); break;
        case MathOperationKind::Max: storeResult->WriteValue(QuarnEngine::Mathf::Max(a, b)); break;
    }
}

// The third of the plain copy actions, again with the target named first.
FSM_DEFINE_COPY_VALUE_ACTION(SetIntegerValue, intVariable, intValue)

void SetIntegerFromFloat::RestoreDefaults()
{
    intVariable = nullptr;
    floatValue = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SetIntegerFromFloat)

void SetIntegerFromFloat::Work()
{
    // A direct cast would be undefined for NaN and for values outside the 32-bit range, so the
    // conversion goes through the helper.
    intVariable->WriteValue(TruncateToInt(floatValue->ReadValue()));
}

void SetRandomInteger::RestoreDefaults()
{
    // With inclusiveMax off, these defaults draw from 0 to 99.
    min = FsmInteger::FromInt(0);
    max = FsmInteger::FromInt(100);
    storeResult = nullptr;
    inclusiveMax = false;
}

void SetRandomInteger::Enter()
{
    // The engine's upper bound is exclusive, so including max means asking for one more: 0 to 100
    // inclusive is drawn with an upper bound of 101.
    const int32_t upper = inclusiveMax ? WrappingAdd(max->ReadValue(), 1) : max->ReadValue();
    storeResult->WriteValue(QuarnEngine::Random::RandomRangeInt(min->ReadValue(), upper));
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::BoolOperationKind, FsmStoredNames::kStandardActionsLibrary.assembly,
                      FsmStoredNames::kStandardActionsLibrary.nameSpace, "BoolOperationKind")
{
    using Quarn::StateMachine::Actions::BoolOperationKind;
    // Names and enumerators correspond one to one; an operation added to the enumeration also
    // needs a case in BooleanOperation::Work, or it stores nothing.
    c.Item("And", BoolOperationKind::And);
    c.Item("Nand", BoolOperationKind::Nand);
    c.Item("Or", BoolOperationKind::Or);
    c.Item("Xor", BoolOperationKind::Xor);
}

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::MathOperationKind, FsmStoredNames::kStandardActionsLibrary.assembly,
                      FsmStoredNames::kStandardActionsLibrary.nameSpace, "MathOperationKind")
{
    using Quarn::StateMachine::Actions::MathOperationKind;
    // FloatMathOperation and IntegerMathOperation share this enumeration, so a new entry needs a
    // case in both switches.
    c.Item("Add", MathOperationKind::Add);
    c.Item("Subtract", MathOperationKind::Subtract);
    c.Item("Multiply", MathOperationKind::Multiply);
    c.Item("Divide", MathOperationKind::Divide);
    c.Item("Min", MathOperationKind::Min);
    c.Item("Max", MathOperationKind::Max);
}

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::InterpolationMode, FsmStoredNames::kStandardActionsLibrary.assembly,
                      FsmStoredNames::kStandardActionsLibrary.nameSpace, "InterpolationMode")
{
    using Quarn::StateMachine::Actions::InterpolationMode;
    // InterpolateFloat::Tick has a case for each of these; a mode without one would still run its
    // time and finish, but write nothing after the start value.
    c.Item("Linear", InterpolationMode::Linear);
    c.Item("EaseInOut", InterpolationMode::EaseInOut);
}

// Supplies the base class and the Math category that all the actions here have in common; a row
// adds the type, its field list from the header and the tooltip. It is undefined again after the
// last row, so the name stays local to the list.
#define MATH_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::Math, tooltip)
MATH_ACTION(FlipBool, FLIP_BOOL_FIELDS, "Flips the value of a Bool Variable.")
MATH_ACTION(BooleanOperation, BOOLEAN_OPERATION_FIELDS, "Performs boolean operations on 2 Bool Variables.")
MATH_ACTION(SetBoolValue, SET_BOOL_VALUE_FIELDS, "Sets the value of a Bool Variable.")
MATH_ACTION(SetRandomBool, SET_RANDOM_BOOL_FIELDS, "Sets a Bool Variable to True or False randomly.")
MATH_ACTION(SetAbsoluteFloat, SET_ABSOLUTE_FLOAT_FIELDS, "Sets a Float variable to its absolute value.")
MATH_ACTION(AddToFloat, ADD_TO_FLOAT_FIELDS, "Adds a value to a Float Variable.")
MATH_ACTION(SubtractFromFloat, SUBTRACT_FROM_FLOAT_FIELDS, "Subtracts a value from a Float Variable.")
MATH_ACTION(AddMultipleFloats, ADD_MULTIPLE_FLOATS_FIELDS, "Adds multipe float variables to float variable.")
MATH_ACTION(MultiplyFloat, MULTIPLY_FLOAT_FIELDS, "Multiplies one Float by another.")
MATH_ACTION(DivideFloat, DIVIDE_FLOAT_FIELDS, "Divides one Float by another.")
MATH_ACTION(ClampFloat, CLAMP_FLOAT_FIELDS, "Clamps the value of Float Variable to a Min/Max range.")
MATH_ACTION(FloatMathOperation, FLOAT_MATH_OPERATION_FIELDS, "Performs math operations on 2 Floats: Add, Subtract, Multiply, Divide, Min, Max.")
MATH_ACTION(SetFloatValue, SET_FLOAT_VALUE_FIELDS, "Sets the value of a Float Variable.")
MATH_ACTION(SetRandomFloat, SET_RANDOM_FLOAT_FIELDS, "Sets a Float Variable to a random value between Min/Max.")
MATH_ACTION(GetCurveValue, GET_CURVE_VALUE_FIELDS, "Gets the value of a curve at a given time and stores it in a Float Variable.")
MATH_ACTION(InterpolateFloat, INTERPOLATE_FLOAT_FIELDS, "Interpolates between 2 Float values over a specified Time.")
MATH_ACTION(AddToInteger, ADD_TO_INTEGER_FIELDS, "Adds a value to an Integer Variable.")
MATH_ACTION(ClampInteger, CLAMP_INTEGER_FIELDS, "Clamp the value of an Integer Variable to a Min/Max range.")
MATH_ACTION(IntegerMathOperation, INTEGER_MATH_OPERATION_FIELDS, "Performs math operation on 2 Integers: Add, Subtract, Multiply, Divide, Min, Max.")
MATH_ACTION(SetIntegerValue, SET_INTEGER_VALUE_FIELDS, "Sets the value of an Integer Variable.")
MATH_ACTION(SetIntegerFromFloat, SET_INTEGER_FROM_FLOAT_FIELDS, "Sets the value of an integer variable using a float value.")
MATH_ACTION(SetRandomInteger, SET_RANDOM_INTEGER_FIELDS, "Sets an Integer Variable to a random value between Min/Max.")
#undef MATH_ACTION
