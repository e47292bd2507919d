/*
 * Produces a single rotation, angle or dot product from the variables a task is given, or the
 * identity rotation from none, and hands it over through storeResult. Each task is a pair: a macro
 * that lists its variables with their editor notes, and an action class in which
 * SCRIPT_DECLARE_FIELDS expands that list. Inputs and results are references to shared variables
 * rather than plain values, so the variable one task writes can be the input of the next. The
 * classes declare no further data of their own; Step does the work and RestoreDefaults is the
 * separate hook for the fields.
 */
#pragma once
#include <cstdint>

#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// Rotations and rotation measures computed from variables with the engine's quaternion functions;
// inputs are passed on unchecked and unnormalised. Every task succeeds at once.
namespace Quarn::BehaviourTree::Tasks::QuaternionTasks
{
// FIELD is applied once per entry, with the access, the type, the name, an empty fourth argument
// and a chain of notes. OutputVariableNote marks the variable the task writes; entries without it
// are inputs.
#define QUATERNION_GET_ANGLE_FIELDS(FIELD)                                                                                        \
    FIELD(public, scripting::Ref<SharedQuaternion>, firstRotation, , .Attr<TooltipNote>("The first rotation"))                    \
    FIELD(public, scripting::Ref<SharedQuaternion>, secondRotation, , .Attr<TooltipNote>("The second rotation"))                  \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

// The angle between two rotations does not depend on their order, and it says nothing about the
// axis of the turn between them. A tree that needs the turn itself has to keep the quaternions.
class GetAngle : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetAngle, QUATERNION_GET_ANGLE_FIELDS);
    // Defined out of line, as in the other tasks, so the code that releases the fields is not
    // generated in each file that includes this header.
    ~GetAngle() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define QUATERNION_GET_ANGLE_AXIS_FIELDS(FIELD)                                                                                        \
    FIELD(public, scripting::Ref<SharedFloat>, degrees, , .Attr<TooltipNote>("The number of degrees"))                                 \
    FIELD(public, scripting::Ref<SharedVector3>, axis, , .Attr<TooltipNote>("The axis direction"))                                     \
    FIELD(public, scripting::Ref<SharedQuaternion>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

// Builds a rotation from an angle and an axis, not the other way round: the quaternion is the
// output. For example, 90 degrees about (0, 1, 0) describes a quarter turn around the y axis.
class GetAngleAxis : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetAngleAxis, QUATERNION_GET_ANGLE_AXIS_FIELDS);
    ~GetAngleAxis() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define QUATERNION_GET_DOT_FIELDS(FIELD)                                                                                          \
    FIELD(public, scripting::Ref<SharedQuaternion>, firstRotation, , .Attr<TooltipNote>("The first rotation"))                    \
    FIELD(public, scripting::Ref<SharedQuaternion>, secondRotation, , .Attr<TooltipNote>("The second rotation"))                  \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

// Takes the same inputs as GetAngle, but the result is no angle. For unit quaternions the dot
// product is the cosine of half the angle between them: 1 or -1 for the same orientation, about
// 0.707 in size at 90 degrees, and 0 at 180.
class GetDot : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetDot, QUATERNION_GET_DOT_FIELDS);
    ~GetDot() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define QUATERNION_GET_EULER_FIELDS(FIELD)                                                                                                 \
    FIELD(public, scripting::Ref<SharedVector3>, eulerVector, , .Attr<TooltipNote>("The euler vector"))                                    \
    FIELD(public, scripting::Ref<SharedQuaternion>, storeResult, , .Attr<TooltipNote>("The stored quaternion").Attr<OutputVariableNote>())

// Goes from euler angles to a quaternion: the vector is the input and the rotation is the output.
class GetEuler : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetEuler, QUATERNION_GET_EULER_FIELDS);
    ~GetEuler() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define QUATERNION_GET_FROM_TO_ROTATION_FIELDS(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<SharedVector3>, fromDirection, , .Attr<TooltipNote>("The from rotation"))                             \
    FIELD(public, scripting::Ref<SharedVector3>, toDirection, , .Attr<TooltipNote>("The to rotation"))                                 \
    FIELD(public, scripting::Ref<SharedQuaternion>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

// Both inputs are direction vectors, although their tooltips speak of rotations. The result is the
// turn that carries the first direction onto the second.
class GetFromToRotation : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetFromToRotation, QUATERNION_GET_FROM_TO_ROTATION_FIELDS);
    ~GetFromToRotation() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define QUATERNION_GET_IDENTITY_FIELDS(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<SharedQuaternion>, storeResult, , .Attr<TooltipNote>("The identity").Attr<OutputVariableNote>())

// Has no inputs. The identity turns nothing, which makes this a way to reset a rotation variable
// from within a tree.
class GetIdentity : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetIdentity, QUATERNION_GET_IDENTITY_FIELDS);
    ~GetIdentity() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define QUATERNION_GET_INVERSE_FIELDS(FIELD)                                                                                               \
    FIELD(public, scripting::Ref<SharedQuaternion>, targetQuaternion, , .Attr<TooltipNote>("The target quaternion"))                       \
    FIELD(public, scripting::Ref<SharedQuaternion>, storeResult, , .Attr<TooltipNote>("The stored quaternion").Attr<OutputVariableNote>())

// The inverse undoes the target rotation: combining the two, in either order, gives the identity.
// For a unit quaternion it has the same w and negated x, y and z.
class GetInverse : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetInverse, QUATERNION_GET_INVERSE_FIELDS);
    ~GetInverse() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define QUATERNION_LERP_FIELDS(FIELD)                                                                                                  \
    FIELD(public, scripting::Ref<SharedQuaternion>, fromQuaternion, , .Attr<TooltipNote>("The from rotation"))                         \
    FIELD(public, scripting::Ref<SharedQuaternion>, toQuaternion, , .Attr<TooltipNote>("The to rotation"))                             \
    FIELD(public, scripting::Ref<SharedFloat>, amount, , .Attr<TooltipNote>("The amount to lerp"))                                     \
    FIELD(public, scripting::Ref<SharedQuaternion>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

// Linear blending mixes the components, so equal steps of amount are not equal steps of angle.
// Between rotations 90 degrees apart, an amount of 0.25 gives a turn of about 21.6 degrees, where
// Slerp gives 22.5.
class Lerp : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Lerp, QUATERNION_LERP_FIELDS);
    ~Lerp() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define QUATERNION_GET_LOOK_ROTATION_FIELDS(FIELD)                                                                                         \
    FIELD(public, scripting::Ref<SharedVector3>, forwardVector, , .Attr<TooltipNote>("The forward vector"))                                \
    FIELD(public, scripting::Ref<SharedQuaternion>, storeResult, , .Attr<TooltipNote>("The stored quaternion").Attr<OutputVariableNote>())

// Only the forward direction can be given. There is no variable for an up direction, so the tree
// cannot choose the roll around the forward axis.
class GetLookRotation : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetLookRotation, QUATERNION_GET_LOOK_ROTATION_FIELDS);
    ~GetLookRotation() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define QUATERNION_GET_ROTATE_TOWARDS_FIELDS(FIELD)                                                                                    \
    FIELD(public, scripting::Ref<SharedQuaternion>, fromQuaternion, , .Attr<TooltipNote>("The from rotation"))                         \
    FIELD(public, scripting::Ref<SharedQuaternion>, toQuaternion, , .Attr<TooltipNote>("The to rotation"))                             \
    FIELD(public, scripting::Ref<SharedFloat>, maxDegreesDelta, , .Attr<TooltipNote>("The maximum degrees delta"))                     \
    FIELD(public, scripting::Ref<SharedQuaternion>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

// Limits the turn by an angle where Lerp and Slerp take a fraction of the way. With rotations 90
// degrees apart and a limit of 10, one step leaves 80 to go. As a step makes just one such move, a
// gradual turn needs the task run repeatedly with its result fed back as fromQuaternion.
class GetRotateTowards : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetRotateTowards, QUATERNION_GET_ROTATE_TOWARDS_FIELDS);
    ~GetRotateTowards() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define QUATERNION_SLERP_FIELDS(FIELD)                                                                                                 \
    FIELD(public, scripting::Ref<SharedQuaternion>, fromQuaternion, , .Attr<TooltipNote>("The from rotation"))                         \
    FIELD(public, scripting::Ref<SharedQuaternion>, toQuaternion, , .Attr<TooltipNote>("The to rotation"))                             \
    FIELD(public, scripting::Ref<SharedFloat>, amount, , .Attr<TooltipNote>("The amount to lerp"))                                     \
    FIELD(public, scripting::Ref<SharedQuaternion>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

// Shares its inputs with Lerp but blends along the arc, so the angle grows in proportion to
// amount: halfway through a 90 degree turn is 45 degrees, and a quarter of the way is 22.5.
class Slerp : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Slerp, QUATERNION_SLERP_FIELDS);
    ~Slerp() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

} // namespace Quarn::BehaviourTree::Tasks::QuaternionTasks
