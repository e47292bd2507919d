/*
 * Declares actions that compute on vector variables, each as a field-list macro followed by a
 * class that hands the list to SCRIPT_DECLARE_FIELDS. The same lists are used again when the
 * actions are registered, so a parameter is added or changed in one place. Most classes take their
 * methods from a shared macro and carry nothing from one step to the next except through the
 * variables themselves. The timed interpolation and the two filters also have private members,
 * which Enter sets and Tick then depends on.
 */
#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/Actions/Math/MathActions.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Reading, building and transforming the machine's 3-vector variables with the engine's vector
// arithmetic. Unless said otherwise each works in Enter and finishes, or with everyFrame again in every
// Tick; inputs are read afresh at every step. A parameter the step needs that state data left out
// raises System.NullReferenceException.
namespace Quarn::StateMachine::Actions
{
using FsmVector3Array = scripting::Array<scripting::Ref<FsmVector3>>;

// The values are written out and the type is fixed at 32 bits, so moving a line does not change
// what a stored number means. Giving an enumerator another value would change it; a new operation
// should take an unused number.
enum class Vector3OperationKind : int32_t
{
    DotProduct = 0,
    CrossProduct = 1,
    Distance = 2,
    Angle = 3,
    Project = 4,
    Reflect = 5,
    Add = 6,
    Subtract = 7,
    Multiply = 8,
    Divide = 9,
    Min = 10,
    Max = 11,
};

// Arguments are access, type, name, initial value and attributes; a blank fourth argument means no
// initial value. The three targets are results without being required, so one channel can be taken
// alone.
#define GET_VECTOR3_XYZ_FIELDS(FIELD)                                                    \
    FIELD(public, scripting::Ref<FsmVector3>, vector3Variable, , FSM_REQUIRED)           \
    FIELD(public, scripting::Ref<FsmFloat>, storeX, , FSM_RESULT)                        \
    FIELD(public, scripting::Ref<FsmFloat>, storeY, , FSM_RESULT)                        \
    FIELD(public, scripting::Ref<FsmFloat>, storeZ, , FSM_RESULT)                        \
    FIELD(public, bool, everyFrame, false)

// A missing vector3Variable is tolerated here: the step then stores nothing and raises nothing.
class GetVector3XYZ : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetVector3XYZ, GET_VECTOR3_XYZ_FIELDS);
    // Stands for the method declarations: RestoreDefaults and Work are written by hand in the
    // .cpp, while FSM_DEFINE_EVERY_FRAME_STEPS defines the stepping around Work.
    FSM_EVERY_FRAME_ACTION_OPS
};

#define GET_VECTOR3_LENGTH_FIELDS(FIELD)                                                 \
    FIELD(public, scripting::Ref<FsmVector3>, vector3Variable, , FSM_REQUIRED)           \
    FIELD(public, scripting::Ref<FsmFloat>, storeLength, , FSM_REQUIRED FSM_RESULT)

// Stores the square root of the summed squares, so the result is never negative and the direction
// is lost. Either reference may be missing; the action then finishes without storing.
class GetVector3Length : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetVector3Length, GET_VECTOR3_LENGTH_FIELDS);
    // The single-run counterpart: the work sits in Enter, which marks the action finished, so
    // there is no everyFrame field.
    FSM_ONCE_ACTION_OPS
};

// vector3Variable is the target and vector3Value the source, both of the same type; mixing them up
// would compile and copy the wrong way.
#define SET_VECTOR3_VALUE_FIELDS(FIELD)                                                  \
    FIELD(public, scripting::Ref<FsmVector3>, vector3Variable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmVector3>, vector3Value, , FSM_REQUIRED)              \
    FIELD(public, bool, everyFrame, false)

// Copies all three components at once. SetVector3XYZ is the one to use when some of them have to
// stay.
class SetVector3Value : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetVector3Value, SET_VECTOR3_VALUE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// The three floats are not required, as a None float has a meaning here: it leaves that component
// alone.
#define SET_VECTOR3_XYZ_FIELDS(FIELD)                                                    \
    FIELD(public, scripting::Ref<FsmVector3>, vector3Variable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmVector3>, vector3Value, , FSM_RESULT)                \
    FIELD(public, scripting::Ref<FsmFloat>, x, )                                         \
    FIELD(public, scripting::Ref<FsmFloat>, y, )                                         \
    FIELD(public, scripting::Ref<FsmFloat>, z, )                                         \
    FIELD(public, bool, everyFrame, false)

// vector3Value (or the variable's own value when it is None) with each component whose float is not
// None replaced.
class SetVector3XYZ : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetVector3XYZ, SET_VECTOR3_XYZ_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// perSecond scales the vector by the frame time, which makes the sum over a second independent of
// the frame rate. It is meant to go with everyFrame, as a single step adds one frame's share.
#define ADD_TO_VECTOR3_FIELDS(FIELD)                                                     \
    FIELD(public, scripting::Ref<FsmVector3>, vector3Variable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmVector3>, addVector, , FSM_REQUIRED)                 \
    FIELD(public, bool, everyFrame, false)                                               \
    FIELD(public, bool, perSecond, false)

// The sum goes back into the variable, so with everyFrame it grows: adding (1, 0, 0) to zero gives
// (3, 0, 0) after three steps.
class AddToVector3 : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AddToVector3, ADD_TO_VECTOR3_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// The addends are separate floats, so each can be bound to its own variable. RestoreDefaults fills
// them with 0, while this list gives them no initial value.
#define ADD_XYZ_TO_VECTOR3_FIELDS(FIELD)                                                 \
    FIELD(public, scripting::Ref<FsmVector3>, vector3Variable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmFloat>, addX, )                                      \
    FIELD(public, scripting::Ref<FsmFloat>, addY, )                                      \
    FIELD(public, scripting::Ref<FsmFloat>, addZ, )                                      \
    FIELD(public, bool, everyFrame, false)                                               \
    FIELD(public, bool, perSecond, false)

// Gives the same result as AddToVector3 with (addX, addY, addZ), perSecond included.
class AddXYZToVector3 : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AddXYZToVector3, ADD_XYZ_TO_VECTOR3_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// Has no perSecond entry, unlike the two adding actions. A steady rate of decrease can be had from
// AddToVector3 with a negative vector and perSecond.
#define SUBTRACT_FROM_VECTOR3_FIELDS(FIELD)                                              \
    FIELD(public, scripting::Ref<FsmVector3>, vector3Variable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmVector3>, subtractVector, , FSM_REQUIRED)            \
    FIELD(public, bool, everyFrame, false)

// The order matters: the variable is the left operand, so (5, 5, 5) less (1, 2, 3) leaves (4, 3,
// 2).
class SubtractFromVector3 : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SubtractFromVector3, SUBTRACT_FROM_VECTOR3_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define MULTIPLY_VECTOR3_FIELDS(FIELD)                                                   \
    FIELD(public, scripting::Ref<FsmVector3>, vector3Variable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmFloat>, multiplyBy, , FSM_REQUIRED)                  \
    FIELD(public, bool, everyFrame, false)

// One factor for all three components: the length changes by its absolute value, and a negative
// factor also turns the vector round. For a factor per component there is Multiply in
// Vector3Operation.
class MultiplyVector3 : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(MultiplyVector3, MULTIPLY_VECTOR3_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define MULTIPLY_VECTOR3_BY_DELTA_TIME_FIELDS(FIELD)                                     \
    FIELD(public, scripting::Ref<FsmVector3>, vector3Variable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, bool, everyFrame, false)

// Turns a per-second vector into this frame's share: (0, 6, 0) at a frame time of 0.5 becomes (0,
// 3, 0). The variable is overwritten, so it must be filled again before the next step.
class MultiplyVector3ByDeltaTime : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(MultiplyVector3ByDeltaTime, MULTIPLY_VECTOR3_BY_DELTA_TIME_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define REVERSE_VECTOR3_FIELDS(FIELD)                                                    \
    FIELD(public, scripting::Ref<FsmVector3>, vector3Variable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, bool, everyFrame, false)

// The length stays the same and the direction flips: (1, -2, 0) becomes (-1, 2, 0).
class ReverseVector3 : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ReverseVector3, REVERSE_VECTOR3_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define NORMALIZE_VECTOR3_FIELDS(FIELD)                                                  \
    FIELD(public, scripting::Ref<FsmVector3>, vector3Variable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, bool, everyFrame, false)

// Vectors no longer than 1e-5 become (0, 0, 0).
class NormalizeVector3 : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(NormalizeVector3, NORMALIZE_VECTOR3_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// maxLength has no initial value and RestoreDefaults sets it to null, so it must be supplied by
// the state.
#define CLAMP_VECTOR3_MAGNITUDE_FIELDS(FIELD)                                            \
    FIELD(public, scripting::Ref<FsmVector3>, vector3Variable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmFloat>, maxLength, , FSM_REQUIRED)                   \
    FIELD(public, bool, everyFrame, false)

// An upper limit only: a vector shorter than maxLength is not stretched. Repeating the step on an
// unchanged variable has no further effect.
class ClampVector3Magnitude : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ClampVector3Magnitude, CLAMP_VECTOR3_MAGNITUDE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// The initial everyFrame is false here, while RestoreDefaults sets it to true; which one holds
// depends on whether the defaults were restored.
#define LINEAR_INTERPOLATE_VECTOR3_FIELDS(FIELD)                                         \
    FIELD(public, scripting::Ref<FsmVector3>, fromVector, , FSM_REQUIRED)                \
    FIELD(public, scripting::Ref<FsmVector3>, toVector, , FSM_REQUIRED)                  \
    FIELD(public, scripting::Ref<FsmFloat>, amount, , FSM_REQUIRED FSM_TIP("Interpolate between From Vector and ToVector by this amount. Value is clamped to 0-1 range. 0 = From Vector; 1 = To Vector; 0.5 = half way between.")) \
    FIELD(public, scripting::Ref<FsmVector3>, storeResult, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the result in this vector variable.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful if any of the values are changing."))

// Restore-defaults leaves amount as it is.
class LinearInterpolateVector3 : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(LinearInterpolateVector3, LINEAR_INTERPOLATE_VECTOR3_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// Neither store target is marked as required, because which one is needed depends on operation.
#define VECTOR3_OPERATION_FIELDS(FIELD)                                                                     \
    FIELD(public, scripting::Ref<FsmVector3>, vector1, , FSM_REQUIRED FSM_TIP("The first vector."))         \
    FIELD(public, scripting::Ref<FsmVector3>, vector2, , FSM_REQUIRED FSM_TIP("The second vector."))        \
    FIELD(public, Vector3OperationKind, operation, Vector3OperationKind::Add, FSM_TIP("The operation."))    \
    FIELD(public, scripting::Ref<FsmVector3>, storeVector3Result, , FSM_RESULT FSM_TIP("Store the result in a Vector3 variable.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeFloatResult, , FSM_RESULT FSM_TIP("Store the result in a float variable.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful if any of the values are changing."))

// Dot, distance and angle write storeFloatResult, the others storeVector3Result; an operation outside
// the enumeration stores nothing.
class Vector3Operation : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector3Operation, VECTOR3_OPERATION_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// time is in seconds and is used as a divisor, so it should be above zero; RestoreDefaults gives
// it 1.
#define INTERPOLATE_VECTOR3_FIELDS(FIELD)                                                                   \
    FIELD(public, InterpolationMode, mode, InterpolationMode::Linear)                                      \
    FIELD(public, scripting::Ref<FsmVector3>, fromVector, , FSM_REQUIRED)                                   \
    FIELD(public, scripting::Ref<FsmVector3>, toVector, , FSM_REQUIRED)                                     \
    FIELD(public, scripting::Ref<FsmFloat>, time, , FSM_REQUIRED FSM_TIP("Interpolation time."))           \
    FIELD(public, scripting::Ref<FsmVector3>, storeResult, , FSM_REQUIRED FSM_RESULT)                       \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, , FSM_TIP("This event is fired when the interpolation is done.")) \
    FIELD(public, bool, ignoreTimeScale, false, FSM_TIP("Ignore TimeScale"))

// Like InterpolateFloat, but finishes on the tick at which t reaches 1 (in EaseInOut the eased t), and
// every mode other than EaseInOut is linear.
class InterpolateVector3 : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(InterpolateVector3, INTERPOLATE_VECTOR3_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // Real time at Enter, used when ignoreTimeScale is true.
    float startTime = 0.0f;
    // Seconds since Enter: added up from frame times, or taken afresh from the real clock when
    // ignoreTimeScale is true.
    float currentTime = 0.0f;
};

// currentDirection is written as well as read, so it should be a variable that can take the
// result. rotateSpeed is given in degrees and converted to radians in Tick.
#define ROTATE_VECTOR3_TOWARDS_FIELDS(FIELD)                                                                \
    FIELD(public, scripting::Ref<FsmVector3>, currentDirection, , FSM_REQUIRED)                             \
    FIELD(public, scripting::Ref<FsmVector3>, targetDirection, , FSM_REQUIRED)                              \
    FIELD(public, scripting::Ref<FsmFloat>, rotateSpeed, , FSM_REQUIRED FSM_TIP("Rotation speed in degrees per second")) \
    FIELD(public, scripting::Ref<FsmFloat>, maxMagnitude, , FSM_REQUIRED FSM_TIP("Max Magnitude per second"))

// Turns currentDirection towards targetDirection every tick by at most rotateSpeed degrees per second;
// the length limit applies per step, not per second. Never finishes by itself.
class RotateVector3Towards : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(RotateVector3Towards, ROTATE_VECTOR3_TOWARDS_FIELDS);
    void RestoreDefaults() override;
    // There is no Enter override, so the first turn comes with the first Tick.
    void Tick() override;
};

// Shared by both filters, so a change here reaches the two classes and their registrations.
#define VECTOR3_FILTER_FIELDS(FIELD)                                                                        \
    FIELD(public, scripting::Ref<FsmVector3>, vector3Variable, , FSM_REQUIRED FSM_RESULT FSM_TIP("Vector3 Variable to filter. Should generally come from some constantly updated input, e.g., acceleration.")) \
    FIELD(public, scripting::Ref<FsmFloat>, filteringFactor, , FSM_TIP("Determines how much influence new changes have."))

// The variable is both the input and the output: Enter takes the filter state from it, every Tick
// filters its current value and writes the result back. Never finishes by itself.
class HighPassFilterVector3 : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(HighPassFilterVector3, VECTOR3_FILTER_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // Last result, fed into the next tick. It stands outside the field list as working state, and
    // Enter must set it before Tick reads it.
    QuarnEngine::Vector3 filtered;
};

// Uses the variable in the same way as HighPassFilterVector3, but keeps the slow part of the
// signal: each tick moves the old result the fraction filteringFactor towards the new value. A
// smaller factor gives a smoother and later output.
class LowPassFilterVector3 : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(LowPassFilterVector3, VECTOR3_FILTER_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // The running average; it equals what was last written to the variable, or the value at Enter
    // before the first Tick.
    QuarnEngine::Vector3 filtered;
};

// Parallel arrays: the weight at an index belongs to the vector at the same index. The range
// attribute gives 0 to 1 for a weight; the weights need not add up to 1, as the restored ones are
// three ones.
#define SELECT_RANDOM_VECTOR3_FIELDS(FIELD)                                                                 \
    FIELD(public, scripting::Ref<FsmVector3Array>, vector3Array, , .Attr<FsmCompoundArrayAttribute>("Vectors", "Vector", "Weight")) \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmFloat>>>, weights, , .Attr<FsmFloatRangeAttribute>(0.0f, 1.0f)) \
    FIELD(public, scripting::Ref<FsmVector3>, storeVector3, , FSM_REQUIRED FSM_RESULT)

// Draws once on entering and finishes. An empty or missing array, a missing store target or a draw
// without a result leaves the target unchanged.
class SelectRandomVector3 : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SelectRandomVector3, SELECT_RANDOM_VECTOR3_FIELDS);
    FSM_ONCE_ACTION_OPS
};
} // namespace Quarn::StateMachine::Actions
