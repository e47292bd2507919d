/*
 * Declares behaviour tree tasks that read or change a transform, all built to one pattern. A field
 * list macro names a task's settings and outputs, and the class after it hands that list to
 * SCRIPT_DECLARE_FIELDS and overrides the same lifecycle methods. Inputs arrive mostly through
 * shared variables. Tasks that read something also name a storeResult variable for the answer,
 * while Step reports a TaskStatus. Each task object holds its own ComponentCache, so nothing
 * cached is shared between two tasks.
 */
#pragma once
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/Engine/Vector3.h"

// Tasks of the "Basic/Transform" category: each reads or changes the transform of its target (the task's
// own object when none is given): positions, rotations, scale, directions, parent and children, and
// relative moves and turns. Every task finishes within its Step.
namespace Quarn::BehaviourTree::Tasks::TransformTasks
{
// Each FIELD entry has five arguments: access, type, name, starting value and attribute chain. An
// empty fourth argument is legal and means the list gives no starting value. The preprocessor
// splits on commas even inside angle brackets, so a type with two template arguments would break
// an entry unless it is hidden behind an alias. The last entry must end without a backslash, or
// the next line joins the macro.
#define TRANSFORM_FIND_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedString>, transformName, , .Attr<TooltipNote>("The transform name to find")) \
    FIELD(public, scripting::Ref<SharedTransform>, storeResult, , .Attr<TooltipNote>("The object found by name").Attr<OutputVariableNote>())

// The result is a SharedTransform, the type that SetParent and IsChildOf take for their second
// transform, so a transform found here can be passed on to them. It does not match
// targetGameObject, which is a SharedGameObject.
class Find : public TreeAction
{
    // The list is passed by name, without parentheses, so it is not expanded here.
    // SCRIPT_DECLARE_FIELDS can then apply it with a FIELD macro of its own. No access label comes
    // before this line, so the methods below get whatever access the macro leaves in force. Moved
    // above it, they would be private, the default for a class.
    SCRIPT_DECLARE_FIELDS(Find, TRANSFORM_FIND_FIELDS);
    // The override keyword compiles only because the base destructor is virtual, so deleting a
    // task through a base pointer also destroys its fields and cache. The body is defined out of
    // line, as for the other tasks.
    ~Find() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    // Returns a reference to the member, not a copy. A caller that keeps it sees later changes to
    // the cache and must not use it after the task is destroyed. The const stops callers from
    // altering the cache through it.
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    // Held by value, so its lifetime is that of the task, and two Find tasks in one tree each have
    // a separate cache even when they name the same target.
    ComponentCache m_Cache;
};

// Macros ignore namespaces and this one is never undefined, so the name has to be unique in every
// source file that includes this header. The TRANSFORM_ prefix and the task name keep the lists
// apart.
#define TRANSFORM_FIND_CHILD_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedString>, transformName, , .Attr<TooltipNote>("The transform name to find")) \
    FIELD(public, scripting::Ref<SharedTransform>, storeResult, , .Attr<TooltipNote>("The object found by name").Attr<OutputVariableNote>())

// Has the same three fields as Find, so no setting turns one into the other. The choice between
// them is made by picking the task type.
class FindChild : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(FindChild, TRANSFORM_FIND_CHILD_FIELDS);
    ~FindChild() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// By their tooltips, the two target fields combine. With targetObject at (10, 0, 5) and
// targetPosition (0, 0, 2), the point measured is (10, 0, 7). With targetObject null,
// targetPosition is itself the world point, (0, 0, 2). A targetPosition left over from earlier use
// therefore shifts the result once an object is assigned.
#define TRANSFORM_GET_ANGLE_TO_TARGET_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetObject, , .Attr<TooltipNote>("The target object to measure the angle to. If null the targetPosition will be used.")) \
    FIELD(public, scripting::Ref<SharedVector3>, targetPosition, , .Attr<TooltipNote>("The world position to measure an angle to. If the targetObject is also not null, this value is used as an offset from that object's position.")) \
    FIELD(public, scripting::Ref<SharedBool>, ignoreHeight, SharedBool::FromBool(true), .Attr<TooltipNote>("Ignore height differences when calculating the angle?")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The angle to the target").Attr<OutputVariableNote>())

// Takes two GameObjects that are easy to mix up: targetGameObject is the one the angle is measured
// from, and targetObject is the one it is measured to. ignoreHeight is the only shared field in
// this header with a starting value, so height differences are left out unless the tree says
// otherwise.
class GetAngleToTarget : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetAngleToTarget, TRANSFORM_GET_ANGLE_TO_TARGET_FIELDS);
    ~GetAngleToTarget() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// The index is a shared variable, so another task can change it between runs and step through the
// children without a new task for each one.
#define TRANSFORM_GET_CHILD_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedInt>, index, , .Attr<TooltipNote>("The index of the child")) \
    FIELD(public, scripting::Ref<SharedTransform>, storeResult, , .Attr<TooltipNote>("The child of the Transform").Attr<OutputVariableNote>())

// An index means something only for the current set of children. Adding, removing or reparenting a
// child can make the same number refer to another transform, so keep the stored transform rather
// than the index when the identity matters.
class GetChild : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetChild, TRANSFORM_GET_CHILD_FIELDS);
    ~GetChild() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// The result is a SharedInt, the same type as the index field of GetChild, so a count can be used
// to bound a walk over the children. A count of 0 leaves no valid index.
#define TRANSFORM_GET_CHILD_COUNT_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedInt>, storeResult, , .Attr<TooltipNote>("The number of children").Attr<OutputVariableNote>())

// The number is a snapshot taken when the task runs. It does not follow later changes to the
// hierarchy, so run the task again after a SetParent that affects the target.
class GetChildCount : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetChildCount, TRANSFORM_GET_CHILD_COUNT_FIELDS);
    ~GetChildCount() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// One orientation has many Euler triples, for example 10 and 370 degrees about a single axis.
// Comparing stored angles number by number can therefore report a difference where there is none.
#define TRANSFORM_GET_EULER_ANGLES_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The euler angles of the Transform").Attr<OutputVariableNote>())

// Reads the overall orientation, with the turns of the parents included. GetLocalEulerAngles is
// the counterpart measured against the parent alone, and the two agree when there is no parent.
class GetEulerAngles : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetEulerAngles, TRANSFORM_GET_EULER_ANGLES_FIELDS);
    ~GetEulerAngles() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define TRANSFORM_GET_FORWARD_VECTOR_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The forward vector of the Transform").Attr<OutputVariableNote>())

// The output is a direction, not a point. To get a place in front of the target, scale it by a
// distance and add the target's position: position (1, 0, 0) and forward (0, 0, 1) at distance 5
// give (1, 0, 5).
class GetForwardVector : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetForwardVector, TRANSFORM_GET_FORWARD_VECTOR_FIELDS);
    ~GetForwardVector() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define TRANSFORM_GET_LOCAL_EULER_ANGLES_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The local euler angles of the Transform").Attr<OutputVariableNote>())

// The angles are relative to the parent. If a parent is turned 90 degrees about the vertical axis
// and its child a further 30 about the same axis, the child's local angle is 30 while its overall
// angle is 120.
class GetLocalEulerAngles : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetLocalEulerAngles, TRANSFORM_GET_LOCAL_EULER_ANGLES_FIELDS);
    ~GetLocalEulerAngles() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define TRANSFORM_GET_LOCAL_POSITION_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The local position of the Transform").Attr<OutputVariableNote>())

// The position is measured in the parent's space. With an unrotated, unscaled parent at (10, 0, 0)
// and the target at (12, 0, 0) in the world, the local value is (2, 0, 0). Feed it to
// SetLocalPosition rather than SetPosition, or the parent's offset is lost.
class GetLocalPosition : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetLocalPosition, TRANSFORM_GET_LOCAL_POSITION_FIELDS);
    ~GetLocalPosition() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define TRANSFORM_GET_LOCAL_ROTATION_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedQuaternion>, storeResult, , .Attr<TooltipNote>("The local rotation of the Transform").Attr<OutputVariableNote>())

// Stores a quaternion relative to the parent. A quaternion and its negation describe the same
// rotation, so equal orientations need not have equal components.
class GetLocalRotation : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetLocalRotation, TRANSFORM_GET_LOCAL_ROTATION_FIELDS);
    ~GetLocalRotation() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define TRANSFORM_GET_LOCAL_SCALE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The local scale of the Transform").Attr<OutputVariableNote>())

// Scale has only local tasks in this header. The size seen in the world also depends on the
// ancestors: a local scale of 3 under a parent scaled by 2 appears 6 times as large.
class GetLocalScale : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetLocalScale, TRANSFORM_GET_LOCAL_SCALE_FIELDS);
    ~GetLocalScale() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define TRANSFORM_GET_PARENT_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedTransform>, storeResult, , .Attr<TooltipNote>("The parent of the Transform").Attr<OutputVariableNote>())

// A transform at the root of the hierarchy has no parent, so whatever reads storeResult must be
// ready for an empty result.
class GetParent : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetParent, TRANSFORM_GET_PARENT_FIELDS);
    ~GetParent() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// allowEmptyTarget appears in no other list in this header. It makes an empty target an explicit
// choice of the tree, and its starting value is left blank here, unlike ignoreHeight in
// GetAngleToTarget.
#define TRANSFORM_GET_POSITION_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedBool>, allowEmptyTarget, , .Attr<TooltipNote>("Can the target GameObject be empty?")) \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The position of the Transform").Attr<OutputVariableNote>())

// The value is a world position, which suits SetPosition, the worldPosition of LookAt and the
// point of RotateAround, all of which take a SharedVector3.
class GetPosition : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetPosition, TRANSFORM_GET_POSITION_FIELDS);
    ~GetPosition() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define TRANSFORM_GET_RIGHT_VECTOR_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The right vector of the Transform").Attr<OutputVariableNote>())

// There is no task for the left, down or backward direction. Each is the negation of the right, up
// or forward vector.
class GetRightVector : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetRightVector, TRANSFORM_GET_RIGHT_VECTOR_FIELDS);
    ~GetRightVector() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define TRANSFORM_GET_ROTATION_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedQuaternion>, storeResult, , .Attr<TooltipNote>("The rotation of the Transform").Attr<OutputVariableNote>())

// Stores the orientation as a quaternion, which avoids the ambiguity of Euler triples and makes it
// the better form for saving an orientation and restoring it with SetRotation.
class GetRotation : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetRotation, TRANSFORM_GET_ROTATION_FIELDS);
    ~GetRotation() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define TRANSFORM_GET_UP_VECTOR_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The up vector of the Transform").Attr<OutputVariableNote>())

// Gives the target's own up direction, which tilts with it, and not a fixed world up. It equals
// the world's up only while the target stands level.
class GetUpVector : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetUpVector, TRANSFORM_GET_UP_VECTOR_FIELDS);
    ~GetUpVector() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define TRANSFORM_IS_CHILD_OF_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedTransform>, interestedTransform, , .Attr<TooltipNote>("The interested transform"))

// The one condition among these tasks, hence the TreeCondition base. It has no output field, so
// the answer leaves through the TaskStatus that Step returns, and a parent node can branch on it
// directly.
class IsChildOf : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsChildOf, TRANSFORM_IS_CHILD_OF_FIELDS);
    ~IsChildOf() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// worldUp is a plain Vector3 and not a shared variable, so unlike worldPosition it is a setting of
// this task alone.
#define TRANSFORM_LOOK_AT_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector3>, worldPosition, , .Attr<TooltipNote>("Point to look at")) \
    FIELD(public, QuarnEngine::Vector3, worldUp, , .Attr<TooltipNote>("Vector specifying the upward direction"))

// Takes a point, where SetForwardVector takes a direction. From (5, 0, 0), looking at (5, 0, 10)
// means facing (0, 0, 1). The up vector settles the roll about that line of sight. It cannot do so
// when it is zero or parallel to the line, and a target point equal to the object's own position
// gives no direction at all.
class LookAt : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(LookAt, TRANSFORM_LOOK_AT_FIELDS);
    ~LookAt() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// relativeTo is a plain int32_t starting at 1, so it is fixed per task rather than read from a
// shared variable, and the type itself does not reject values outside the intended set.
#define TRANSFORM_ROTATE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector3>, eulerAngles, , .Attr<TooltipNote>("Amount to rotate")) \
    FIELD(public, int32_t, relativeTo, 1, .Attr<TooltipNote>("Specifies which axis the rotation is relative to"))

// The angles are an amount to add, not a final orientation, so repeated runs build up: 15 degrees
// about one axis run four times gives 60. Use SetEulerAngles when a rerun must leave the same
// result.
class Rotate : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Rotate, TRANSFORM_ROTATE_FIELDS);
    ~Rotate() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// point, axis and angle are all shared, so each can change between runs. The axis is a direction
// and needs a non-zero length to define a turn.
#define TRANSFORM_ROTATE_AROUND_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector3>, point, , .Attr<TooltipNote>("Point to rotate around")) \
    FIELD(public, scripting::Ref<SharedVector3>, axis, , .Attr<TooltipNote>("Axis to rotate around")) \
    FIELD(public, scripting::Ref<SharedFloat>, angle, , .Attr<TooltipNote>("Amount to rotate"))

// Moves the target along a circle about the line through point. With the point at the origin and
// axis (0, 1, 0), half a turn takes a target at (2, 0, 0) to (-2, 0, 0). A target already on the
// line keeps its position.
class RotateAround : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(RotateAround, TRANSFORM_ROTATE_AROUND_FIELDS);
    ~RotateAround() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define TRANSFORM_SET_EULER_ANGLES_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector3>, eulerAngles, , .Attr<TooltipNote>("The euler angles of the Transform"))

// Sets an absolute orientation, so a second run with the same angles changes nothing more, unlike
// Rotate.
class SetEulerAngles : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetEulerAngles, TRANSFORM_SET_EULER_ANGLES_FIELDS);
    ~SetEulerAngles() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define TRANSFORM_SET_FORWARD_VECTOR_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector3>, forwardVector, , .Attr<TooltipNote>("The forward vector of the Transform"))

// A direction fixes only where the target faces and leaves the roll about that direction open. Use
// LookAt or SetRotation when the roll matters, and do not pass a zero vector, which has no
// direction.
class SetForwardVector : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetForwardVector, TRANSFORM_SET_FORWARD_VECTOR_FIELDS);
    ~SetForwardVector() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define TRANSFORM_SET_LOCAL_EULER_ANGLES_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector3>, localEulerAngles, , .Attr<TooltipNote>("The local euler angles of the Transform"))

// The angles are taken relative to the parent, so the same values give different world
// orientations under different parents.
class SetLocalEulerAngles : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetLocalEulerAngles, TRANSFORM_SET_LOCAL_EULER_ANGLES_FIELDS);
    ~SetLocalEulerAngles() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define TRANSFORM_SET_LOCAL_POSITION_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector3>, localPosition, , .Attr<TooltipNote>("The local position of the Transform"))

// Places the target in its parent's space: (2, 0, 0) under an unrotated, unscaled parent at (10,
// 0, 0) puts it at (12, 0, 0) in the world.
class SetLocalPosition : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetLocalPosition, TRANSFORM_SET_LOCAL_POSITION_FIELDS);
    ~SetLocalPosition() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define TRANSFORM_SET_LOCAL_ROTATION_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedQuaternion>, localRotation, , .Attr<TooltipNote>("The local rotation of the Transform"))

// Expects a quaternion relative to the parent, so pair it with GetLocalRotation. A value from
// GetRotation would have the parent's turn applied a second time.
class SetLocalRotation : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetLocalRotation, TRANSFORM_SET_LOCAL_ROTATION_FIELDS);
    ~SetLocalRotation() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define TRANSFORM_SET_LOCAL_SCALE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector3>, localScale, , .Attr<TooltipNote>("The local scale of the Transform"))

// Replaces the scale rather than multiplying it, so running it again does not grow the target. A
// zero component flattens the target and its children along that axis.
class SetLocalScale : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetLocalScale, TRANSFORM_SET_LOCAL_SCALE_FIELDS);
    ~SetLocalScale() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define TRANSFORM_SET_PARENT_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedTransform>, parent, , .Attr<TooltipNote>("The parent of the Transform"))

// After this runs, local position, rotation and scale are measured against the new parent. Tasks
// that set or read local values therefore give different results depending on whether they come
// before or after it.
class SetParent : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetParent, TRANSFORM_SET_PARENT_FIELDS);
    ~SetParent() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define TRANSFORM_SET_POSITION_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector3>, position, , .Attr<TooltipNote>("The position of the Transform"))

// Writes an absolute world position in one step, so the target jumps there. Use Translate for a
// move relative to where it already is.
class SetPosition : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetPosition, TRANSFORM_SET_POSITION_FIELDS);
    ~SetPosition() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define TRANSFORM_SET_RIGHT_VECTOR_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector3>, rightVector, , .Attr<TooltipNote>("The right vector of the Transform"))

// Like the forward and up setters, this fixes one axis only. Running two of them in a row is not a
// way to set both, since the later turn can move the axis the earlier one placed.
class SetRightVector : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetRightVector, TRANSFORM_SET_RIGHT_VECTOR_FIELDS);
    ~SetRightVector() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define TRANSFORM_SET_ROTATION_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedQuaternion>, rotation, , .Attr<TooltipNote>("The rotation of the Transform"))

// A quaternion stands for a rotation at unit length, and one with all components zero stands for
// none, so give the shared variable a real rotation before this task runs.
class SetRotation : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetRotation, TRANSFORM_SET_ROTATION_FIELDS);
    ~SetRotation() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define TRANSFORM_SET_UP_VECTOR_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector3>, upVector, , .Attr<TooltipNote>("The up vector of the Transform"))

// Aligns one axis, which suits standing a target upright on a slope: pass the surface normal. The
// heading about that axis is not part of the input.
class SetUpVector : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetUpVector, TRANSFORM_SET_UP_VECTOR_FIELDS);
    ~SetUpVector() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// relativeTo is a plain int32_t with the same starting value as in Rotate, so the two tasks begin
// with the same setting.
#define TRANSFORM_TRANSLATE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector3>, translation, , .Attr<TooltipNote>("Move direction and distance")) \
    FIELD(public, int32_t, relativeTo, 1, .Attr<TooltipNote>("Specifies which axis the rotation is relative to"))

// The vector's length is the distance, so (3, 0, 4) is a move of 5 units. Moves add up over
// repeated runs: (0, 0, 1) run three times along an unchanged axis shifts the target by 3.
class Translate : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Translate, TRANSFORM_TRANSLATE_FIELDS);
    ~Translate() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

} // namespace Quarn::BehaviourTree::Tasks::TransformTasks
