/*
 * Declares the Vector2 tasks together with a macro for each that lists its script-visible fields.
 * A list takes another macro, FIELD, and applies it to one row per field; SCRIPT_DECLARE_FIELDS
 * uses it inside the class, and the registration in the source file uses it again. A field is
 * therefore added, renamed or removed in one row, after which Step and RestoreDefaults must be
 * brought into line by hand. Each class overrides the same two TreeAction methods: RestoreDefaults
 * gives the fields their starting values, and Step does the work.
 */
#pragma once
#include <cstdint>

#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// Arithmetic on Vector2 variables: every task reads its inputs, computes one engine vector operation,
// writes the result and succeeds. None touches a game object or logs.
namespace Quarn::BehaviourTree::Tasks::Vector2Tasks
{
// Each row gives the access level, type, name, initial value and attributes. The initial value is
// left empty for references, which RestoreDefaults fills in. The backslashes join the rows into
// one macro, so every row but the last must end with one, and a line comment inside the list would
// swallow the rows after it.
#define VECTOR2_CLAMP_MAGNITUDE_FIELDS(FIELD)                                                                                               \
    FIELD(public, scripting::Ref<SharedVector2>, vector2Variable, , .Attr<TooltipNote>("The Vector2 to clamp the magnitude of"))            \
    FIELD(public, scripting::Ref<SharedFloat>, maxLength, , .Attr<TooltipNote>("The max length of the magnitude"))                          \
    FIELD(public, scripting::Ref<SharedVector2>, storeResult, , .Attr<TooltipNote>("The clamp magnitude resut").Attr<OutputVariableNote>())

// Limits how long a vector may be without turning it. The result goes to its own field, so the
// input is preserved as long as the two are bound to different variables.
class ClampMagnitude : public TreeAction
{
    // Expands the list above into the members, so the fields used by Step and RestoreDefaults are
    // not written out in the class itself.
    SCRIPT_DECLARE_FIELDS(ClampMagnitude, VECTOR2_CLAMP_MAGNITUDE_FIELDS);
    ~ClampMagnitude() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The inputs are vectors but the output is a float, so storeResult has a different type here than
// in ClampMagnitude.
#define VECTOR2_GET_DISTANCE_FIELDS(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<SharedVector2>, firstVector2, , .Attr<TooltipNote>("The first Vector2"))                    \
    FIELD(public, scripting::Ref<SharedVector2>, secondVector2, , .Attr<TooltipNote>("The second Vector2"))                  \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The distance").Attr<OutputVariableNote>())

// Measures the straight-line gap between two points, and changes neither of them.
class GetDistance : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetDistance, VECTOR2_GET_DISTANCE_FIELDS);
    ~GetDistance() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Left and right are only labels for the result's sake, since swapping the two sides gives the
// same dot product.
#define VECTOR2_GET_DOT_PRODUCT_FIELDS(FIELD)                                                                                          \
    FIELD(public, scripting::Ref<SharedVector2>, leftHandSide, , .Attr<TooltipNote>("The left hand side of the dot product"))          \
    FIELD(public, scripting::Ref<SharedVector2>, rightHandSide, , .Attr<TooltipNote>("The right hand side of the dot product"))        \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The dot product result").Attr<OutputVariableNote>())

// Useful for telling how far two directions agree: for unit vectors the result is 1 when they
// match, 0 at a right angle and -1 when they are opposite.
class GetDotProduct : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetDotProduct, VECTOR2_GET_DOT_PRODUCT_FIELDS);
    ~GetDotProduct() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define VECTOR2_GET_MAGNITUDE_FIELDS(FIELD)                                                                                                 \
    FIELD(public, scripting::Ref<SharedVector2>, vector2Variable, , .Attr<TooltipNote>("The Vector2 to get the magnitude of"))              \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The magnitude of the vector").Attr<OutputVariableNote>())

// Gives the true length, in the same units as the vector's components.
class GetMagnitude : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetMagnitude, VECTOR2_GET_MAGNITUDE_FIELDS);
    ~GetMagnitude() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// A single output and no inputs, because the value comes from the engine and not from another
// variable.
#define VECTOR2_GET_RIGHT_VECTOR_FIELDS(FIELD)                                                                                      \
    FIELD(public, scripting::Ref<SharedVector2>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

// Lets a tree load a fixed direction into a variable that other tasks can then read.
class GetRightVector : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetRightVector, VECTOR2_GET_RIGHT_VECTOR_FIELDS);
    ~GetRightVector() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Has the same two fields as the magnitude list and differs only in the tooltips; the difference
// in result comes from Step.
#define VECTOR2_GET_SQR_MAGNITUDE_FIELDS(FIELD)                                                                                                    \
    FIELD(public, scripting::Ref<SharedVector2>, vector2Variable, , .Attr<TooltipNote>("The Vector2 to get the square magnitude of"))              \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The square magnitude of the vector").Attr<OutputVariableNote>())

// Gives the length squared, which suits comparisons. To test for a length under 3, compare the
// result with 9.
class GetSqrMagnitude : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetSqrMagnitude, VECTOR2_GET_SQR_MAGNITUDE_FIELDS);
    ~GetSqrMagnitude() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define VECTOR2_GET_UP_VECTOR_FIELDS(FIELD)                                                                                         \
    FIELD(public, scripting::Ref<SharedVector2>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

// The counterpart of GetRightVector for the vertical direction, with the same single output.
class GetUpVector : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetUpVector, VECTOR2_GET_UP_VECTOR_FIELDS);
    ~GetUpVector() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The output is a SharedVector3, so it cannot be bound to the variable that holds the input.
#define VECTOR2_GET_VECTOR3_FIELDS(FIELD)                                                                                           \
    FIELD(public, scripting::Ref<SharedVector2>, vector2Variable, , .Attr<TooltipNote>("The Vector2 to get the Vector3 value of"))  \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The Vector3 value").Attr<OutputVariableNote>())

// Bridges from Vector2 variables to tasks that expect a Vector3.
class GetVector3 : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetVector3, VECTOR2_GET_VECTOR3_FIELDS);
    ~GetVector3() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Both outputs carry the output mark and are written on every step, so each needs a float variable
// of its own if both components are to be kept.
#define VECTOR2_GET_X_Y_FIELDS(FIELD)                                                                                       \
    FIELD(public, scripting::Ref<SharedVector2>, vector2Variable, , .Attr<TooltipNote>("The Vector2 to get the values of")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeX, , .Attr<TooltipNote>("The X value").Attr<OutputVariableNote>())      \
    FIELD(public, scripting::Ref<SharedFloat>, storeY, , .Attr<TooltipNote>("The Y value").Attr<OutputVariableNote>())

// The reverse of SetXY: this one takes a vector apart, and that one writes components into it.
class GetXY : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetXY, VECTOR2_GET_X_Y_FIELDS);
    ~GetXY() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// lerpAmount is a fraction of the way from the first vector to the second, not a distance or a
// speed.
#define VECTOR2_LERP_FIELDS(FIELD)                                                                                               \
    FIELD(public, scripting::Ref<SharedVector2>, fromVector2, , .Attr<TooltipNote>("The from value"))                            \
    FIELD(public, scripting::Ref<SharedVector2>, toVector2, , .Attr<TooltipNote>("The to value"))                                \
    FIELD(public, scripting::Ref<SharedFloat>, lerpAmount, , .Attr<TooltipNote>("The amount to lerp"))                           \
    FIELD(public, scripting::Ref<SharedVector2>, storeResult, , .Attr<TooltipNote>("The lerp resut").Attr<OutputVariableNote>())

// Computes one blend per step and does not advance lerpAmount. For a gradual change, something
// else has to raise the amount between steps.
class Lerp : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Lerp, VECTOR2_LERP_FIELDS);
    ~Lerp() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// speed is a rate per second and not a distance per step, because Step multiplies it by the frame
// time.
#define VECTOR2_MOVE_TOWARDS_FIELDS(FIELD)                                                                                       \
    FIELD(public, scripting::Ref<SharedVector2>, currentPosition, , .Attr<TooltipNote>("The current position"))                  \
    FIELD(public, scripting::Ref<SharedVector2>, targetPosition, , .Attr<TooltipNote>("The target position"))                    \
    FIELD(public, scripting::Ref<SharedFloat>, speed, , .Attr<TooltipNote>("The movement speed"))                                \
    FIELD(public, scripting::Ref<SharedVector2>, storeResult, , .Attr<TooltipNote>("The move resut").Attr<OutputVariableNote>())

// Unlike Lerp, this moves by a limited distance, so the pace stays even however far away the
// target is.
class MoveTowards : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(MoveTowards, VECTOR2_MOVE_TOWARDS_FIELDS);
    ~MoveTowards() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The factor is a shared float and not a plain number, so it can be changed between steps and the
// next step picks up the new value.
#define VECTOR2_MULTIPLY_FIELDS(FIELD)                                                                                                     \
    FIELD(public, scripting::Ref<SharedVector2>, vector2Variable, , .Attr<TooltipNote>("The Vector2 to multiply of"))                      \
    FIELD(public, scripting::Ref<SharedFloat>, multiplyBy, , .Attr<TooltipNote>("The value to multiply the Vector2 of"))                   \
    FIELD(public, scripting::Ref<SharedVector2>, storeResult, , .Attr<TooltipNote>("The multiplication resut").Attr<OutputVariableNote>())

// A negative factor also reverses the direction: (2, 3) times -1 gives (-2, -3).
class Multiply : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Multiply, VECTOR2_MULTIPLY_FIELDS);
    ~Multiply() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// There is no field for a target length; the result is a direction of length 1, which Multiply can
// then scale.
#define VECTOR2_NORMALIZE_FIELDS(FIELD)                                                                                                \
    FIELD(public, scripting::Ref<SharedVector2>, vector2Variable, , .Attr<TooltipNote>("The Vector2 to normalize"))                    \
    FIELD(public, scripting::Ref<SharedVector2>, storeResult, , .Attr<TooltipNote>("The normalized resut").Attr<OutputVariableNote>())

// Discards the length, so read it with GetMagnitude first if it is needed later and the result is
// stored over the input.
class Normalize : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Normalize, VECTOR2_NORMALIZE_FIELDS);
    ~Normalize() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// operation is a plain integer held by the task and not a shared variable, which is why it is the
// one field with an initial value in its row. Step accepts 0 for add, 1 for subtract and 2 for
// multiply.
#define VECTOR2_COMBINE_FIELDS(FIELD)                                                                                                              \
    FIELD(public, int32_t, operation, 0, .Attr<TooltipNote>("The operation to perform"))                                                           \
    FIELD(public, scripting::Ref<SharedVector2>, firstVector2, , .Attr<TooltipNote>("The first Vector2"))                                          \
    FIELD(public, scripting::Ref<SharedVector2>, secondVector2, , .Attr<TooltipNote>("The second Vector2"))                                        \
    FIELD(public, scripting::Ref<SharedVector2>, storeResult, , .Attr<TooltipNote>("The variable to store the result").Attr<OutputVariableNote>())

// Covers several two-vector operations in one task, chosen by a number. A new operation needs a
// branch in Step and a wider range check there, or its code is turned away before the branches are
// reached.
class Combine : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Combine, VECTOR2_COMBINE_FIELDS);
    ~Combine() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The output mark sits on vector2Variable here, since that is the field Step writes to;
// vector2Value is only read.
#define VECTOR2_SET_VALUE_FIELDS(FIELD)                                                                                                                \
    FIELD(public, scripting::Ref<SharedVector2>, vector2Value, , .Attr<TooltipNote>("The Vector2 to get the values of"))                               \
    FIELD(public, scripting::Ref<SharedVector2>, vector2Variable, , .Attr<TooltipNote>("The Vector2 to set the values of").Attr<OutputVariableNote>())

// Assigns one vector variable from another, replacing both components. SetXY is the task for
// changing just one of them.
class SetValue : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetValue, VECTOR2_SET_VALUE_FIELDS);
    ~SetValue() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// vector2Variable is both read and written, because components that are not supplied are kept from
// its current value. None in the tooltips corresponds to the IsUnset test in Step.
#define VECTOR2_SET_X_Y_FIELDS(FIELD)                                                                                              \
    FIELD(public, scripting::Ref<SharedVector2>, vector2Variable, , .Attr<TooltipNote>("The Vector2 to set the values of"))        \
    FIELD(public, scripting::Ref<SharedFloat>, xValue, , .Attr<TooltipNote>("The X value. Set to None to have the value ignored")) \
    FIELD(public, scripting::Ref<SharedFloat>, yValue, , .Attr<TooltipNote>("The Y value. Set to None to have the value ignored"))

// Overwrites chosen components of an existing vector. It has no separate result field, so the
// previous value is lost unless it was stored elsewhere beforehand.
class SetXY : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetXY, VECTOR2_SET_X_Y_FIELDS);
    ~SetXY() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

} // namespace Quarn::BehaviourTree::Tasks::Vector2Tasks
