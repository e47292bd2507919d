/*
 * Declares the Vector3 actions, each next to a macro that lists its fields. A list is used twice:
 * SCRIPT_DECLARE_FIELDS expands it into the class, and the registration in Vector3Tasks.cpp
 * expands it again for the runtime, so one edit to the list updates both. The classes share one
 * shape: Step does the work and RestoreDefaults puts the fields back to their starting values.
 * Inputs and outputs are references to shared variables, which lets actions pass values to each
 * other without knowing about one another.
 */
#pragma once
#include <cstdint>

#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// Arithmetic on Vector3 variables: every task reads its inputs, computes one engine vector operation,
// writes the result and succeeds. None touches a game object or logs.
namespace Quarn::BehaviourTree::Tasks::Vector3Tasks
{
// Each FIELD entry gives the access, type, name, initial value and attribute chain, in that order.
// The initial value is blank for the Ref fields, so this list supplies no variable for them;
// RestoreDefaults does. OutputVariableNote marks the field that Step writes.
#define VECTOR3_GET_ANGLE_FIELDS(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<SharedVector3>, firstVector3, , .Attr<TooltipNote>("The first Vector3"))                 \
    FIELD(public, scripting::Ref<SharedVector3>, secondVector3, , .Attr<TooltipNote>("The second Vector3"))               \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The angle").Attr<OutputVariableNote>())

// Measures the angle between two vectors. It is the pattern for the tasks with two vector inputs
// and a float output.
class GetAngle : public TreeAction
{
    // Expands the list above into the members that Step and RestoreDefaults use, so a renamed
    // field has to be renamed in the .cpp as well.
    SCRIPT_DECLARE_FIELDS(GetAngle, VECTOR3_GET_ANGLE_FIELDS);
    ~GetAngle() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// maxLength is a shared float, so the limit can come from another task and is read afresh on each
// Step.
#define VECTOR3_CLAMP_MAGNITUDE_FIELDS(FIELD)                                                                                               \
    FIELD(public, scripting::Ref<SharedVector3>, vector3Variable, , .Attr<TooltipNote>("The Vector3 to clamp the magnitude of"))            \
    FIELD(public, scripting::Ref<SharedFloat>, maxLength, , .Attr<TooltipNote>("The max length of the magnitude"))                          \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The clamp magnitude resut").Attr<OutputVariableNote>())

// Shortens a vector that is longer than maxLength and keeps its direction. Source and result may
// be one variable.
class ClampMagnitude : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(ClampMagnitude, VECTOR3_CLAMP_MAGNITUDE_FIELDS);
    ~ClampMagnitude() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define VECTOR3_GET_DISTANCE_FIELDS(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<SharedVector3>, firstVector3, , .Attr<TooltipNote>("The first Vector3"))                    \
    FIELD(public, scripting::Ref<SharedVector3>, secondVector3, , .Attr<TooltipNote>("The second Vector3"))                  \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The distance").Attr<OutputVariableNote>())

// Measures how far apart two points are. To get the vector between them, use Combine with
// operation 1 instead.
class GetDistance : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetDistance, VECTOR3_GET_DISTANCE_FIELDS);
    ~GetDistance() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The two sides are named by position, but a dot product gives the same result with the sides
// swapped.
#define VECTOR3_GET_DOT_PRODUCT_FIELDS(FIELD)                                                                                          \
    FIELD(public, scripting::Ref<SharedVector3>, leftHandSide, , .Attr<TooltipNote>("The left hand side of the dot product"))          \
    FIELD(public, scripting::Ref<SharedVector3>, rightHandSide, , .Attr<TooltipNote>("The right hand side of the dot product"))        \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The dot product result").Attr<OutputVariableNote>())

// Multiplies two vectors into one float. With unit vectors the result is the cosine of the angle
// between them: 1 when they point the same way, 0 when perpendicular and -1 when opposite.
class GetDotProduct : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetDotProduct, VECTOR3_GET_DOT_PRODUCT_FIELDS);
    ~GetDotProduct() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The only field is the output, since the value comes from an engine constant.
#define VECTOR3_GET_FORWARD_VECTOR_FIELDS(FIELD)                                                                                    \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

// Puts the engine's forward direction into a variable so that tasks taking vector inputs can use
// it.
class GetForwardVector : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetForwardVector, VECTOR3_GET_FORWARD_VECTOR_FIELDS);
    ~GetForwardVector() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define VECTOR3_GET_MAGNITUDE_FIELDS(FIELD)                                                                                                 \
    FIELD(public, scripting::Ref<SharedVector3>, vector3Variable, , .Attr<TooltipNote>("The Vector3 to get the magnitude of"))              \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The magnitude of the vector").Attr<OutputVariableNote>())

// Measures the length of one vector. When lengths are only compared with each other,
// GetSqrMagnitude gives the same order for less work.
class GetMagnitude : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetMagnitude, VECTOR3_GET_MAGNITUDE_FIELDS);
    ~GetMagnitude() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define VECTOR3_GET_RIGHT_VECTOR_FIELDS(FIELD)                                                                                      \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

// The right-direction counterpart of GetForwardVector; it also depends on no input and no object.
class GetRightVector : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetRightVector, VECTOR3_GET_RIGHT_VECTOR_FIELDS);
    ~GetRightVector() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define VECTOR3_GET_SQR_MAGNITUDE_FIELDS(FIELD)                                                                                                    \
    FIELD(public, scripting::Ref<SharedVector3>, vector3Variable, , .Attr<TooltipNote>("The Vector3 to get the square magnitude of"))              \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The square magnitude of the vector").Attr<OutputVariableNote>())

// Gives the squared length. Its result is in squared units, so it should not be mixed with values
// from GetMagnitude or GetDistance.
class GetSqrMagnitude : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetSqrMagnitude, VECTOR3_GET_SQR_MAGNITUDE_FIELDS);
    ~GetSqrMagnitude() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define VECTOR3_GET_UP_VECTOR_FIELDS(FIELD)                                                                                         \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

// The up-direction counterpart of GetForwardVector.
class GetUpVector : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetUpVector, VECTOR3_GET_UP_VECTOR_FIELDS);
    ~GetUpVector() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The output type differs from the other vector tasks: storeResult must be bound to a Vector2
// variable.
#define VECTOR3_GET_VECTOR2_FIELDS(FIELD)                                                                                           \
    FIELD(public, scripting::Ref<SharedVector3>, vector3Variable, , .Attr<TooltipNote>("The Vector3 to get the Vector2 value of"))  \
    FIELD(public, scripting::Ref<SharedVector2>, storeResult, , .Attr<TooltipNote>("The Vector2 value").Attr<OutputVariableNote>())

// Passes a 3D value on to tasks that work with Vector2 variables. A Vector2 has two components, so
// the full vector cannot be rebuilt from the result.
class GetVector2 : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetVector2, VECTOR3_GET_VECTOR2_FIELDS);
    ~GetVector2() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Each component has its own output and Step writes through all three, so none of these references
// may be null even when only one value is wanted.
#define VECTOR3_GET_X_Y_Z_FIELDS(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<SharedVector3>, vector3Variable, , .Attr<TooltipNote>("The Vector3 to get the values of")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeX, , .Attr<TooltipNote>("The X value").Attr<OutputVariableNote>())      \
    FIELD(public, scripting::Ref<SharedFloat>, storeY, , .Attr<TooltipNote>("The Y value").Attr<OutputVariableNote>())      \
    FIELD(public, scripting::Ref<SharedFloat>, storeZ, , .Attr<TooltipNote>("The Z value").Attr<OutputVariableNote>())

// Breaks a vector into floats for tasks that take a SharedFloat. SetXYZ goes the other way.
class GetXYZ : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetXYZ, VECTOR3_GET_X_Y_Z_FIELDS);
    ~GetXYZ() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define VECTOR3_LERP_FIELDS(FIELD)                                                                                               \
    FIELD(public, scripting::Ref<SharedVector3>, fromVector3, , .Attr<TooltipNote>("The from value"))                            \
    FIELD(public, scripting::Ref<SharedVector3>, toVector3, , .Attr<TooltipNote>("The to value"))                                \
    FIELD(public, scripting::Ref<SharedFloat>, lerpAmount, , .Attr<TooltipNote>("The amount to lerp"))                           \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The lerp resut").Attr<OutputVariableNote>())

// Blends two vectors by a fraction. It does not use the frame time, so running it again with
// unchanged inputs stores the same result.
class Lerp : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Lerp, VECTOR3_LERP_FIELDS);
    ~Lerp() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// speed is a rate that Step multiplies by the engine's time step; the product is the longest move
// allowed in one call.
#define VECTOR3_MOVE_TOWARDS_FIELDS(FIELD)                                                                                       \
    FIELD(public, scripting::Ref<SharedVector3>, currentPosition, , .Attr<TooltipNote>("The current position"))                  \
    FIELD(public, scripting::Ref<SharedVector3>, targetPosition, , .Attr<TooltipNote>("The target position"))                    \
    FIELD(public, scripting::Ref<SharedFloat>, speed, , .Attr<TooltipNote>("The movement speed"))                                \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The move resut").Attr<OutputVariableNote>())

// Works out the next position on the way to a target. It only stores a vector, so another task has
// to apply that vector to an object.
class MoveTowards : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(MoveTowards, VECTOR3_MOVE_TOWARDS_FIELDS);
    ~MoveTowards() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// multiplyBy is a single float applied to all components, so it cannot scale the axes by different
// amounts.
#define VECTOR3_MULTIPLY_FIELDS(FIELD)                                                                                                     \
    FIELD(public, scripting::Ref<SharedVector3>, vector3Variable, , .Attr<TooltipNote>("The Vector3 to multiply of"))                      \
    FIELD(public, scripting::Ref<SharedFloat>, multiplyBy, , .Attr<TooltipNote>("The value to multiply the Vector3 of"))                   \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The multiplication resut").Attr<OutputVariableNote>())

// Scales a vector by a float. A negative factor reverses its direction: (1, 2, 3) by -1 gives (-1,
// -2, -3).
class Multiply : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Multiply, VECTOR3_MULTIPLY_FIELDS);
    ~Multiply() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define VECTOR3_NORMALIZE_FIELDS(FIELD)                                                                                                \
    FIELD(public, scripting::Ref<SharedVector3>, vector3Variable, , .Attr<TooltipNote>("The Vector3 to normalize"))                    \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The normalized resut").Attr<OutputVariableNote>())

// Reduces a vector to its direction. Follow it with Multiply to build a vector of a chosen length.
class Normalize : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Normalize, VECTOR3_NORMALIZE_FIELDS);
    ~Normalize() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// operation is a plain integer with an initial value of 0, not a shared variable, so unlike the
// vectors it cannot be bound to the output of another task.
#define VECTOR3_COMBINE_FIELDS(FIELD)                                                                                                              \
    FIELD(public, int32_t, operation, 0, .Attr<TooltipNote>("The operation to perform"))                                                           \
    FIELD(public, scripting::Ref<SharedVector3>, firstVector3, , .Attr<TooltipNote>("The first Vector3"))                                          \
    FIELD(public, scripting::Ref<SharedVector3>, secondVector3, , .Attr<TooltipNote>("The second Vector3"))                                        \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The variable to store the result").Attr<OutputVariableNote>())

// Joins two vectors into one: operation 0 adds, 1 subtracts the second from the first, and 2
// multiplies matching components. With any other value, storeResult keeps what it held before.
class Combine : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Combine, VECTOR3_COMBINE_FIELDS);
    ~Combine() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The two limits work on different scales: Step treats maxDegreesDelta as a rate over time and
// maxMagnitudeDelta as an amount per call.
#define VECTOR3_ROTATE_TOWARDS_FIELDS(FIELD)                                                                                         \
    FIELD(public, scripting::Ref<SharedVector3>, currentRotation, , .Attr<TooltipNote>("The current rotation in euler angles"))      \
    FIELD(public, scripting::Ref<SharedVector3>, targetRotation, , .Attr<TooltipNote>("The target rotation in euler angles"))        \
    FIELD(public, scripting::Ref<SharedFloat>, maxDegreesDelta, , .Attr<TooltipNote>("The maximum delta of the degrees"))            \
    FIELD(public, scripting::Ref<SharedFloat>, maxMagnitudeDelta, , .Attr<TooltipNote>("The maximum delta of the magnitude"))        \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The rotation resut").Attr<OutputVariableNote>())

// Turns one vector toward another under separate limits on angle and length. Step hands both
// vectors to the engine as they stand and converts only the angle limit, from degrees to radians.
class RotateTowards : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(RotateTowards, VECTOR3_ROTATE_TOWARDS_FIELDS);
    ~RotateTowards() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Here the output is vector3Variable; vector3Value is only read.
#define VECTOR3_SET_VALUE_FIELDS(FIELD)                                                                                                                \
    FIELD(public, scripting::Ref<SharedVector3>, vector3Value, , .Attr<TooltipNote>("The Vector3 to get the values of"))                               \
    FIELD(public, scripting::Ref<SharedVector3>, vector3Variable, , .Attr<TooltipNote>("The Vector3 to set the values of").Attr<OutputVariableNote>())

// Assigns one vector variable to another. SetXYZ is the choice when only some components should
// change.
class SetValue : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetValue, VECTOR3_SET_VALUE_FIELDS);
    ~SetValue() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// vector3Variable is both input and output: Step reads it, changes the chosen components and
// writes it back. An ignored component is expressed by an unset shared float, not by a null
// reference.
#define VECTOR3_SET_X_Y_Z_FIELDS(FIELD)                                                                                            \
    FIELD(public, scripting::Ref<SharedVector3>, vector3Variable, , .Attr<TooltipNote>("The Vector3 to set the values of"))        \
    FIELD(public, scripting::Ref<SharedFloat>, xValue, , .Attr<TooltipNote>("The X value. Set to None to have the value ignored")) \
    FIELD(public, scripting::Ref<SharedFloat>, yValue, , .Attr<TooltipNote>("The Y value. Set to None to have the value ignored")) \
    FIELD(public, scripting::Ref<SharedFloat>, zValue, , .Attr<TooltipNote>("The Z value. Set to None to have the value ignored"))

// Changes some or all components of a vector in place. If all three inputs are unset, the value
// read is written back unchanged.
class SetXYZ : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetXYZ, VECTOR3_SET_X_Y_Z_FIELDS);
    ~SetXYZ() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

} // namespace Quarn::BehaviourTree::Tasks::Vector3Tasks
