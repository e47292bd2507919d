#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmCurveHolder.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Arithmetic on the machine's bool, integer and float variables. Unless said otherwise an action
// works once in Enter and finishes, or with everyFrame again in every Tick; operands are read afresh
// at each step. Reading a parameter that state data left out raises System.NullReferenceException
// (values written before stay written). Integers wrap around; floats follow IEEE rules, so no
// arithmetic case is a failure.
namespace Quarn::StateMachine::Actions
{
enum class BoolOperationKind : int32_t
{
    And = 0,
    Nand = 1,
    Or = 2,
    Xor = 3,
};

enum class MathOperationKind : int32_t
{
    Add = 0,
    Subtract = 1,
    Multiply = 2,
    Divide = 3,
    Min = 4,
    Max = 5,
};

enum class InterpolationMode : int32_t
{
    Linear = 0,
    EaseInOut = 1,
};

// The integer rules: wrapping add, subtract and multiply; division truncating toward zero with 0 for a
// divisor of 0 and the minimum for minimum / -1; float to integer truncating toward zero, saturating at
// the limits, NaN giving 0.
int32_t WrappingAdd(int32_t a, int32_t b);
int32_t WrappingSubtract(int32_t a, int32_t b);
int32_t WrappingMultiply(int32_t a, int32_t b);
int32_t SafeDivide(int32_t a, int32_t b);
int32_t TruncateToInt(float value);

#define FLIP_BOOL_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmBool>, boolVariable, , FSM_REQUIRED FSM_RESULT)

// Negates the variable once and finishes.
class FlipBool : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(FlipBool, FLIP_BOOL_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define BOOLEAN_OPERATION_FIELDS(FIELD)                                                         \
    FIELD(public, scripting::Ref<FsmBool>, bool1, , FSM_REQUIRED FSM_TIP("The first Bool variable.")) \
    FIELD(public, scripting::Ref<FsmBool>, bool2, , FSM_REQUIRED FSM_TIP("The second Bool variable.")) \
    FIELD(public, BoolOperationKind, operation, BoolOperationKind::And, FSM_TIP("Boolean Operation.")) \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the result in a Bool Variable.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame while the state is active."))

// storeResult = bool1 op bool2; an operation outside the enumeration stores nothing.
class BooleanOperation : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(BooleanOperation, BOOLEAN_OPERATION_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_BOOL_VALUE_FIELDS(FIELD)                                              \
    FIELD(public, scripting::Ref<FsmBool>, boolVariable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmBool>, boolValue, , FSM_REQUIRED)             \
    FIELD(public, bool, everyFrame, false)

class SetBoolValue : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetBoolValue, SET_BOOL_VALUE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_RANDOM_BOOL_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmBool>, storeResult, , FSM_RESULT)

// True for draws 0 to 49 of the engine's integer range [0, 100); draws once in Enter and finishes.
class SetRandomBool : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetRandomBool, SET_RANDOM_BOOL_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define SET_ABSOLUTE_FLOAT_FIELDS(FIELD)                                             \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , FSM_REQUIRED FSM_RESULT FSM_TIP("The Float variable.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame while the state is active."))

// Clears the sign bit: -0 becomes +0 and NaN stays NaN.
class SetAbsoluteFloat : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetAbsoluteFloat, SET_ABSOLUTE_FLOAT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define ADD_TO_FLOAT_FIELDS(FIELD)                                                        \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , FSM_REQUIRED FSM_RESULT)     \
    FIELD(public, scripting::Ref<FsmFloat>, add, , FSM_REQUIRED)                          \
    FIELD(public, bool, everyFrame, false)                                                \
    FIELD(public, bool, perSecond, false, FSM_TIP("Used with Every Frame. Adds the value over one second to make the operation frame rate independent."))

// Adds add (times the frame time with perSecond, also in the step of Enter).
class AddToFloat : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AddToFloat, ADD_TO_FLOAT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SUBTRACT_FROM_FLOAT_FIELDS(FIELD)                                                 \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , FSM_REQUIRED FSM_RESULT)     \
    FIELD(public, scripting::Ref<FsmFloat>, subtract, , FSM_REQUIRED)                     \
    FIELD(public, bool, everyFrame, false)                                                \
    FIELD(public, bool, perSecond, false)

class SubtractFromFloat : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SubtractFromFloat, SUBTRACT_FROM_FLOAT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define ADD_MULTIPLE_FLOATS_FIELDS(FIELD)                                                                \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmFloat>>>, floatVariables, , FSM_REQUIRED) \
    FIELD(public, scripting::Ref<FsmFloat>, addTo, , FSM_REQUIRED FSM_RESULT)                            \
    FIELD(public, bool, everyFrame, false)

// Adds the list's values in order, writing each partial sum, so rounding is that of left-to-right
// addition. An empty list changes nothing.
class AddMultipleFloats : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AddMultipleFloats, ADD_MULTIPLE_FLOATS_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define MULTIPLY_FLOAT_FIELDS(FIELD)                                                      \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , FSM_REQUIRED FSM_RESULT)     \
    FIELD(public, scripting::Ref<FsmFloat>, multiplyBy, , FSM_REQUIRED)                   \
    FIELD(public, bool, everyFrame, false)

class MultiplyFloat : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(MultiplyFloat, MULTIPLY_FLOAT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define DIVIDE_FLOAT_FIELDS(FIELD)                                                        \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , FSM_REQUIRED FSM_RESULT)     \
    FIELD(public, scripting::Ref<FsmFloat>, divideBy, , FSM_REQUIRED)                     \
    FIELD(public, bool, everyFrame, false)

// IEEE division: 1 / 0 is infinity and 0 / 0 NaN.
class DivideFloat : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(DivideFloat, DIVIDE_FLOAT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define CLAMP_FLOAT_FIELDS(FIELD)                                                         \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , FSM_REQUIRED FSM_RESULT)     \
    FIELD(public, scripting::Ref<FsmFloat>, minValue, , FSM_REQUIRED)                     \
    FIELD(public, scripting::Ref<FsmFloat>, maxValue, , FSM_REQUIRED)                     \
    FIELD(public, bool, everyFrame, false)

// The minimum is tested first, so with minValue above maxValue values below it become minValue and
// all others maxValue.
class ClampFloat : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ClampFloat, CLAMP_FLOAT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define FLOAT_MATH_OPERATION_FIELDS(FIELD)                                                                     \
    FIELD(public, scripting::Ref<FsmFloat>, float1, , FSM_REQUIRED FSM_TIP("The first float."))                \
    FIELD(public, scripting::Ref<FsmFloat>, float2, , FSM_REQUIRED FSM_TIP("The second float."))               \
    FIELD(public, MathOperationKind, operation, MathOperationKind::Add, FSM_TIP("The math operation to perform.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeResult, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the result in a Float Variable.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful if the variables are changing."))

// Min(a, b) is a when a < b, else b; Max(a, b) a when a > b, else b, so a NaN first operand yields the
// second.
class FloatMathOperation : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(FloatMathOperation, FLOAT_MATH_OPERATION_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_FLOAT_VALUE_FIELDS(FIELD)                                                     \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , FSM_REQUIRED FSM_RESULT)     \
    FIELD(public, scripting::Ref<FsmFloat>, floatValue, , FSM_REQUIRED)                   \
    FIELD(public, bool, everyFrame, false)

class SetFloatValue : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetFloatValue, SET_FLOAT_VALUE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_RANDOM_FLOAT_FIELDS(FIELD)                              \
    FIELD(public, scripting::Ref<FsmFloat>, min, , FSM_REQUIRED)    \
    FIELD(public, scripting::Ref<FsmFloat>, max, , FSM_REQUIRED)    \
    FIELD(public, scripting::Ref<FsmFloat>, storeResult, , FSM_REQUIRED FSM_RESULT)

// The engine's float range between min and max (both ends reachable, min may exceed max); once.
class SetRandomFloat : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetRandomFloat, SET_RANDOM_FLOAT_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define GET_CURVE_VALUE_FIELDS(FIELD)                                                   \
    FIELD(public, scripting::Ref<FsmCurveHolder>, curve, , FSM_REQUIRED)                \
    FIELD(public, scripting::Ref<FsmFloat>, sampleAt, , FSM_REQUIRED)                   \
    FIELD(public, scripting::Ref<FsmFloat>, storeValue, , FSM_REQUIRED FSM_RESULT)      \
    FIELD(public, bool, everyFrame, false)

// The curve evaluated at sampleAt, its wrap modes applying outside its keys. Without a curve or a
// result nothing happens.
class GetCurveValue : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetCurveValue, GET_CURVE_VALUE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define INTERPOLATE_FLOAT_FIELDS(FIELD)                                                                                    \
    FIELD(public, InterpolationMode, mode, InterpolationMode::Linear, FSM_TIP("Interpolation mode: Linear or EaseInOut.")) \
    FIELD(public, scripting::Ref<FsmFloat>, fromValue, , FSM_REQUIRED FSM_TIP("Interpolate from this value."))             \
    FIELD(public, scripting::Ref<FsmFloat>, toValue, , FSM_REQUIRED FSM_TIP("Interpolate to this value."))                 \
    FIELD(public, scripting::Ref<FsmFloat>, time, , FSM_REQUIRED FSM_TIP("Interpolate over this amount of time in seconds.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeResult, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the current value in a float variable.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, , FSM_TIP("Event to send when the interpolation is finished.")) \
    FIELD(public, bool, ignoreTimeScale, false, FSM_TIP("Ignore TimeScale. Useful if the game is paused (Time scaled to 0)."))

// Writes fromValue on entering, then each tick the value at t = elapsed / time (clamped), linearly or
// eased. Finishes, after raising finishEvent, on the first tick whose t is above 1, so a tick at exactly
// the time writes toValue and goes on. Without storeResult it finishes on entering.
class InterpolateFloat : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(InterpolateFloat, INTERPOLATE_FLOAT_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    float startTime = 0.0f;
    float currentTime = 0.0f;
};

#define ADD_TO_INTEGER_FIELDS(FIELD)                                                      \
    FIELD(public, scripting::Ref<FsmInteger>, intVariable, , FSM_REQUIRED FSM_RESULT)     \
    FIELD(public, scripting::Ref<FsmInteger>, add, , FSM_REQUIRED)                        \
    FIELD(public, bool, everyFrame, false)

class AddToInteger : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AddToInteger, ADD_TO_INTEGER_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define CLAMP_INTEGER_FIELDS(FIELD)                                                       \
    FIELD(public, scripting::Ref<FsmInteger>, intVariable, , FSM_REQUIRED FSM_RESULT)     \
    FIELD(public, scripting::Ref<FsmInteger>, minValue, , FSM_REQUIRED)                   \
    FIELD(public, scripting::Ref<FsmInteger>, maxValue, , FSM_REQUIRED)                   \
    FIELD(public, bool, everyFrame, false)

class ClampInteger : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ClampInteger, CLAMP_INTEGER_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define INTEGER_MATH_OPERATION_FIELDS(FIELD)                                                                   \
    FIELD(public, scripting::Ref<FsmInteger>, integer1, , FSM_REQUIRED)                                        \
    FIELD(public, scripting::Ref<FsmInteger>, integer2, , FSM_REQUIRED)                                        \
    FIELD(public, MathOperationKind, operation, MathOperationKind::Add)                                         \
    FIELD(public, scripting::Ref<FsmInteger>, storeResult, , FSM_REQUIRED FSM_RESULT)                          \
    FIELD(public, bool, everyFrame, false)

class IntegerMathOperation : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(IntegerMathOperation, INTEGER_MATH_OPERATION_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_INTEGER_VALUE_FIELDS(FIELD)                                                   \
    FIELD(public, scripting::Ref<FsmInteger>, intVariable, , FSM_REQUIRED FSM_RESULT)     \
    FIELD(public, scripting::Ref<FsmInteger>, intValue, , FSM_REQUIRED)                   \
    FIELD(public, bool, everyFrame, false)

class SetIntegerValue : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetIntegerValue, SET_INTEGER_VALUE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_INTEGER_FROM_FLOAT_FIELDS(FIELD)                                              \
    FIELD(public, scripting::Ref<FsmInteger>, intVariable, , FSM_REQUIRED FSM_RESULT)     \
    FIELD(public, scripting::Ref<FsmFloat>, floatValue, , FSM_REQUIRED)                   \
    FIELD(public, bool, everyFrame, false)

// Truncates toward zero (no rounding), saturating at the 32-bit limits; NaN gives 0.
class SetIntegerFromFloat : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetIntegerFromFloat, SET_INTEGER_FROM_FLOAT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_RANDOM_INTEGER_FIELDS(FIELD)                                                        \
    FIELD(public, scripting::Ref<FsmInteger>, min, , FSM_REQUIRED)                              \
    FIELD(public, scripting::Ref<FsmInteger>, max, , FSM_REQUIRED)                              \
    FIELD(public, scripting::Ref<FsmInteger>, storeResult, , FSM_REQUIRED FSM_RESULT)           \
    FIELD(public, bool, inclusiveMax, false, FSM_TIP("Should the Max value be included in the possible results?"))

// The engine's integer range from min to max (max + 1 with inclusiveMax); once.
class SetRandomInteger : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetRandomInteger, SET_RANDOM_INTEGER_FIELDS);
    FSM_ONCE_ACTION_OPS
};
} // namespace Quarn::StateMachine::Actions
