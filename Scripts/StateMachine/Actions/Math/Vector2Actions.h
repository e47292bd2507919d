/*
 * Declares the actions on 2D vector variables, with the fields of each described in a macro list
 * that takes another macro as its argument. SCRIPT_DECLARE_FIELDS expands the list inside the
 * class, and the registrations in Vector2Actions.cpp are handed the same list, so a field is added
 * or changed in one place. An entry gives access, type, name, initial value and attributes, in
 * that order. Reference fields have no initial value here; starting values such as speeds and
 * factors come from RestoreDefaults, and many are repeated as fallbacks where they are read.
 */
#pragma once
#include <cstdint>

#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"

// The machine's 2D vector variables: read, combined and written with the engine's 2D vector maths,
// and changed over time (interpolation, movement, turning and filters). Unless said otherwise each
// works in Enter and finishes unless everyFrame, and again in every Tick; a field state data left out
// is skipped where the operation can do without it.
namespace Quarn::StateMachine::Actions
{
// Vector2LogValue casts this to its number when logging, so the values matter as well as the
// names.
enum class LogLevel : int32_t
{
    Info = 0,
    Warning = 1,
    Error = 2,
};

// DotProduct, Distance and Angle yield a float; the other six yield a vector. The kind decides
// which result field of Vector2Operator is written.
enum class Vector2Operation : int32_t
{
    DotProduct = 0,
    Distance = 1,
    Angle = 2,
    Add = 3,
    Subtract = 4,
    Multiply = 5,
    Divide = 6,
    Min = 7,
    Max = 8,
};

// Vector2Interpolate tests for EaseInOut alone, so any other value behaves as Linear.
enum class InterpolationType : int32_t
{
    Linear = 0,
    EaseInOut = 1,
};

// The variable is optional: without it the action still logs, using its placeholder text.
#define VECTOR2_LOG_VALUE_FIELDS(FIELD)                                     \
    FIELD(public, LogLevel, logLevel, LogLevel::Info, FSM_TIP("Info, Warning or Error.")) \
    FIELD(public, scripting::Ref<FsmVector2>, vector2Variable, , FSM_TIP("The Vector2 variable to debug."))

// Writes the variable's name and value to the machine's debug log, then finishes.
class Vector2LogValue : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2LogValue, VECTOR2_LOG_VALUE_FIELDS);
    // No everyFrame field goes with this form: the action logs in Enter and is done.
    FSM_ONCE_ACTION_OPS

    static constexpr const char* kNoVariableText = "Vector2: None";
    // Stands between the variable's name and its value; the placeholder text is logged whole,
    // without it.
    static constexpr const char* kValueSeparator = ": ";
};

// The required mark does not replace the null checks: Work tests both references before using
// them.
#define VECTOR2_GET_LENGTH_FIELDS(FIELD)                                    \
    FIELD(public, scripting::Ref<FsmVector2>, vector2, , FSM_REQUIRED)     \
    FIELD(public, scripting::Ref<FsmFloat>, storeLength, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// Leaves the source vector untouched and writes just the float, so repeating it does not compound.
class Vector2GetLength : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2GetLength, VECTOR2_GET_LENGTH_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// Either output may be left out, which is why neither store is marked required.
#define VECTOR2_GET_XY_FIELDS(FIELD)                                        \
    FIELD(public, scripting::Ref<FsmVector2>, vector2Variable, , FSM_REQUIRED) \
    FIELD(public, scripting::Ref<FsmFloat>, storeX, , FSM_RESULT)          \
    FIELD(public, scripting::Ref<FsmFloat>, storeY, , FSM_RESULT)          \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// Read-only towards its vector; everyFrame keeps the two floats in step with a variable that
// changes.
class Vector2GetXY : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2GetXY, VECTOR2_GET_XY_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// vector2Variable is the destination and vector2Value the source; the similar names are easy to
// swap.
#define VECTOR2_SET_VALUE_FIELDS(FIELD)                                     \
    FIELD(public, scripting::Ref<FsmVector2>, vector2Variable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmVector2>, vector2Value, , FSM_REQUIRED) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// Overwrites the whole vector; Vector2SetXY is the one to use when a component has to survive.
class Vector2SetValue : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2SetValue, VECTOR2_SET_VALUE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// x and y are references, not plain floats, so that None can mean "keep this component", which no
// number could express.
#define VECTOR2_SET_XY_FIELDS(FIELD)                                        \
    FIELD(public, scripting::Ref<FsmVector2>, vector2Variable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmVector2>, vector2Value, , FSM_RESULT)  \
    FIELD(public, scripting::Ref<FsmFloat>, x, )                            \
    FIELD(public, scripting::Ref<FsmFloat>, y, )                            \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// vector2Value (or the variable's own value when it is None) with each component whose float is not
// None replaced.
class Vector2SetXY : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2SetXY, VECTOR2_SET_XY_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// perSecond changes the size of a single addition and everyFrame how often it happens. They are
// independent, and a steady rate needs both.
#define VECTOR2_ADD_FIELDS(FIELD)                                           \
    FIELD(public, scripting::Ref<FsmVector2>, vector2Variable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmVector2>, addVector, , FSM_REQUIRED)   \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))  \
    FIELD(public, bool, perSecond, false, FSM_TIP("Add over one second."))

// Changes the variable in place, so under everyFrame without perSecond the total depends on the
// frame rate: adding 1 a run gives 30 a second at 30 frames and 60 at 60.
class Vector2Add : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2Add, VECTOR2_ADD_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// Same as the list for Vector2Add, but with the amount split into two floats that can come from
// separate variables.
#define VECTOR2_ADD_XY_FIELDS(FIELD)                                        \
    FIELD(public, scripting::Ref<FsmVector2>, vector2Variable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmFloat>, addX, )                         \
    FIELD(public, scripting::Ref<FsmFloat>, addY, )                         \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))  \
    FIELD(public, bool, perSecond, false, FSM_TIP("Add over one second."))

// Adds both components in one write, so the variable is never left with just x updated.
class Vector2AddXY : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2AddXY, VECTOR2_ADD_XY_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// maxLength has no starting value in RestoreDefaults other than null, and Work reads a missing
// limit as 0.
#define VECTOR2_CLAMP_MAGNITUDE_FIELDS(FIELD)                               \
    FIELD(public, scripting::Ref<FsmVector2>, vector2Variable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmFloat>, maxLength, , FSM_REQUIRED)     \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// Limits length without changing direction. Unlike most in-place actions here it can be repeated
// freely, since a vector already within the limit stays as it is.
class Vector2ClampMagnitude : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2ClampMagnitude, VECTOR2_CLAMP_MAGNITUDE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// Shared by Vector2Invert and Vector2Normalize; a field added here appears in both.
#define VECTOR2_VARIABLE_ONLY_FIELDS(FIELD)                                 \
    FIELD(public, scripting::Ref<FsmVector2>, vector2Variable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// Two runs cancel each other out, so the result under everyFrame depends on whether the number of
// runs is odd or even, unless the variable is set in between.
class Vector2Invert : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2Invert, VECTOR2_VARIABLE_ONLY_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// The factor is a plain multiplier and is not scaled by frame time; Vector2PerSecond does that
// scaling.
#define VECTOR2_MULTIPLY_FIELDS(FIELD)                                      \
    FIELD(public, scripting::Ref<FsmVector2>, vector2Variable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmFloat>, multiplyBy, , FSM_REQUIRED)    \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// Scales both components by the same factor: (2, 3) times 1.5 is (3, 4.5). A negative factor also
// reverses the direction.
class Vector2Multiply : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2Multiply, VECTOR2_MULTIPLY_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// Useful before an action that treats a vector as a direction, because the length is lost and
// cannot be recovered from the result.
class Vector2Normalize : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2Normalize, VECTOR2_VARIABLE_ONLY_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// Two result fields exist because the operations yield different types. Setting the one that does
// not match the operation is harmless, but it keeps its old value.
#define VECTOR2_OPERATOR_FIELDS(FIELD)                                      \
    FIELD(public, scripting::Ref<FsmVector2>, vector1, , FSM_REQUIRED)     \
    FIELD(public, scripting::Ref<FsmVector2>, vector2, , FSM_REQUIRED)     \
    FIELD(public, Vector2Operation, operation, Vector2Operation::Add, FSM_TIP("The operation on the two vectors.")) \
    FIELD(public, scripting::Ref<FsmVector2>, storeVector2Result, , FSM_RESULT FSM_TIP("The result of the vector operations.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeFloatResult, , FSM_RESULT FSM_TIP("The result of the dot product, distance and angle.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// One of nine operations on two vectors; only the result field the operation names is written.
class Vector2Operator : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2Operator, VECTOR2_OPERATOR_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// Has a list of its own, not the shared variable-only one, because everyFrame starts as true here.
#define VECTOR2_PER_SECOND_FIELDS(FIELD)                                    \
    FIELD(public, scripting::Ref<FsmVector2>, vector2Variable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, bool, everyFrame, true, FSM_TIP("Repeat every frame."))

// Turns a rate into this frame's step: a velocity of (5, 0) at 0.02 s becomes (0.1, 0). It has to
// run after the rate is written and before the step is used.
class Vector2PerSecond : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2PerSecond, VECTOR2_PER_SECOND_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// There is no perSecond option as in Vector2Add, so the full amount is taken off on every run.
#define VECTOR2_SUBTRACT_FIELDS(FIELD)                                      \
    FIELD(public, scripting::Ref<FsmVector2>, vector2Variable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmVector2>, subtractVector, , FSM_REQUIRED) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// Takes subtractVector away from the variable, in that order: (1, 1) less (3, 0) leaves (-2, 1).
class Vector2Subtract : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2Subtract, VECTOR2_SUBTRACT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// The vector2 and zValue outputs are independent; either can be filled without the other.
#define VECTOR2_FROM_VECTOR3_FIELDS(FIELD)                                  \
    FIELD(public, scripting::Ref<FsmVector3>, vector3, , FSM_REQUIRED)     \
    FIELD(public, scripting::Ref<FsmVector2>, vector2, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmFloat>, zValue, , FSM_RESULT FSM_TIP("Optionally store the z value.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// Drops z from the vector without scaling or projecting: (1, 2, 3) gives (1, 2), with 3 going to
// zValue.
class Vector2FromVector3 : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2FromVector3, VECTOR2_FROM_VECTOR3_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// startTime and currentTime are private running state, set again by each Enter, and so are not
// touched by RestoreDefaults.
#define VECTOR2_INTERPOLATE_FIELDS(FIELD)                                   \
    FIELD(public, InterpolationType, mode, InterpolationType::Linear)       \
    FIELD(public, scripting::Ref<FsmVector2>, fromVector, , FSM_REQUIRED)  \
    FIELD(public, scripting::Ref<FsmVector2>, toVector, , FSM_REQUIRED)    \
    FIELD(public, scripting::Ref<FsmFloat>, time, , FSM_REQUIRED FSM_TIP("Interpolation time in seconds.")) \
    FIELD(public, scripting::Ref<FsmVector2>, storeResult, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, , FSM_TIP("Event raised when the interpolation ends.")) \
    FIELD(public, bool, realTime, false, FSM_TIP("Ignore TimeScale"))        \
    FIELD(private, float, startTime, 0.0f)                                  \
    FIELD(private, float, currentTime, 0.0f)

// From fromVector to toVector over time seconds, linearly or eased; finishes on the first frame after
// the time, having written toVector.
class Vector2Interpolate : public FsmAction
{
    // Enter has to run before Tick: it resets the clocks and ends the action when there is no
    // storeResult, which Tick uses unchecked.
    SCRIPT_DECLARE_FIELDS(Vector2Interpolate, VECTOR2_INTERPOLATE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
};

// amount is a position between the ends, not a speed; nothing here advances it, so movement comes
// from changing the variable it refers to.
#define VECTOR2_LERP_FIELDS(FIELD)                                          \
    FIELD(public, scripting::Ref<FsmVector2>, fromVector, , FSM_REQUIRED)  \
    FIELD(public, scripting::Ref<FsmVector2>, toVector, , FSM_REQUIRED)    \
    FIELD(public, scripting::Ref<FsmFloat>, amount, , FSM_REQUIRED FSM_TIP("Interpolate between From Vector and To Vector by this amount. Value is clamped to 0-1 range.")) \
    FIELD(public, scripting::Ref<FsmVector2>, storeResult, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, bool, everyFrame, true, FSM_TIP("Repeat every frame."))

// Computes from its inputs afresh on each run: an amount of 0.25 between (0, 0) and (8, 4) gives
// (2, 1) every time. It compounds only if storeResult refers to the same variable as one of the
// ends.
class Vector2Lerp : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2Lerp, VECTOR2_LERP_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// maxSpeed and finishDistance fall back to 10 and 1 when read, the same numbers RestoreDefaults
// sets; change them together.
#define VECTOR2_MOVE_TOWARDS_FIELDS(FIELD)                                  \
    FIELD(public, scripting::Ref<FsmVector2>, source, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmVector2>, target, , FSM_REQUIRED)      \
    FIELD(public, scripting::Ref<FsmFloat>, maxSpeed, , FSM_TIP("The speed in units per second.")) \
    FIELD(public, scripting::Ref<FsmFloat>, finishDistance, , FSM_TIP("Distance at which the move is considered finished.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, )

// Moves the source towards the target at maxSpeed each frame; finishes once strictly closer than
// finishDistance. Nothing happens in Enter.
class Vector2MoveTowards : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2MoveTowards, VECTOR2_MOVE_TOWARDS_FIELDS);
    void RestoreDefaults() override;
    // With a null source this returns early on every frame, so the action then neither finishes
    // nor raises its event.
    void Tick() override;
};

// The private target is the 3D copy taken in Enter, distinct from the public targetDirection.
// current is working storage whose x and y are reloaded from the variable on each Tick.
#define VECTOR2_ROTATE_TOWARDS_FIELDS(FIELD)                                \
    FIELD(public, scripting::Ref<FsmVector2>, currentDirection, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmVector2>, targetDirection, , FSM_REQUIRED) \
    FIELD(public, scripting::Ref<FsmFloat>, rotateSpeed, , FSM_REQUIRED FSM_TIP("Rotation speed in degrees per second")) \
    FIELD(private, QuarnEngine::Vector3, current, )                         \
    FIELD(private, QuarnEngine::Vector3, target, )

// Turns the direction towards the one captured at Enter by at most rotateSpeed a second; its length
// jumps to the target's. Never finishes by itself.
class Vector2RotateTowards : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2RotateTowards, VECTOR2_ROTATE_TOWARDS_FIELDS);
    void RestoreDefaults() override;
    // Must run before Tick, which turns towards the copy made here and does not read
    // targetDirection itself.
    void Enter() override;
    void Tick() override;
};

// Shared by both filters. filtered holds the last output between Ticks, so it belongs to one
// action instance and must not be reset mid-run.
#define VECTOR2_FILTER_FIELDS(FIELD)                                        \
    FIELD(public, scripting::Ref<FsmVector2>, vector2Variable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmFloat>, filteringFactor, , FSM_TIP("Determines how much influence new changes have.")) \
    FIELD(private, QuarnEngine::Vector2, filtered, )

// Keeps only the sudden changes of the variable, every frame; the filter's own last output is its state.
class Vector2HighPassFilter : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2HighPassFilter, VECTOR2_FILTER_FIELDS);
    void RestoreDefaults() override;
    // Prepares the state for Tick; a null variable gives a state of (0, 0).
    void Enter() override;
    void Tick() override;
};

// Smooths the variable every frame.
class Vector2LowPassFilter : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2LowPassFilter, VECTOR2_FILTER_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    // Applied once per frame with a fixed factor, so the same factor smooths for a shorter time at
    // a higher frame rate. There is no finishing step, so it runs as long as it is ticked.
    void Tick() override;
};
} // namespace Quarn::StateMachine::Actions
