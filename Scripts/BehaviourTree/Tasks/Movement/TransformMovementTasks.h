/*
 * Declares two tree actions together with the field lists that define their settings. Each list is
 * a macro that takes another macro, so the same rows serve the class body here and the
 * registration in the source file. At run time Step reads those settings through shared variables
 * on every tick, and RestoreDefaults assigns starting values again.
 */
#pragma once
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Movement/Movement.h"

// The two movement tasks that move or turn the owner's transform directly, without an agent.
namespace Quarn::BehaviourTree::Tasks::Movement
{
// A row gives access, type, name, starting value and editor attributes, in that order. An empty
// fourth argument names no starting variable. Step raises a null-reference exception if speed or
// arriveDistance is unassigned when it needs them.
#define MOVE_TOWARDS_FIELDS(FIELD)                                                                                                  \
    FIELD(public, scripting::Ref<SharedFloat>, speed, , .Attr<TooltipNote>("The speed of the agent"))                              \
    FIELD(public, scripting::Ref<SharedFloat>, arriveDistance, SharedFloat::FromFloat(0.1f), .Attr<TooltipNote>("The agent has arrived when the magnitude is less than this value")) \
    FIELD(public, scripting::Ref<SharedBool>, lookAtTarget, SharedBool::FromBool(true), .Attr<TooltipNote>("Should the agent be looking at the target position?")) \
    FIELD(public, scripting::Ref<SharedFloat>, maxRotationDelta, , .Attr<TooltipNote>("Max rotation delta if lookAtTarget is enabled")) \
    FIELD(public, scripting::Ref<SharedGameObject>, target, , .Attr<TooltipNote>("The GameObject that the agent is moving towards")) \
    FIELD(public, scripting::Ref<SharedVector3>, targetPosition, , .Attr<TooltipNote>("If target is null then use the target position"))

// Moves the owner towards a point at speed units per second of frame time; succeeds once within
// arriveDistance.
class MoveTowards : public TreeAction
{
    // Members come from the list above, so a new setting is added there and not in the class body.
    SCRIPT_DECLARE_FIELDS(MoveTowards, MOVE_TOWARDS_FIELDS);
    ~MoveTowards() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// target outranks targetRotation, which is read as Euler angles. use2D is a plain bool, not a
// shared variable, so it cannot be bound to one.
#define ROTATE_TOWARDS_FIELDS(FIELD)                                                                                                \
    FIELD(public, bool, use2D, false, .Attr<TooltipNote>("Should the 2D version be used?"))                                        \
    FIELD(public, scripting::Ref<SharedFloat>, rotationDoneAngle, SharedFloat::FromFloat(0.5f), .Attr<TooltipNote>("The agent is done rotating when the angle is less than this value")) \
    FIELD(public, scripting::Ref<SharedFloat>, maxRotationDelta, SharedFloat::FromFloat(1.0f), .Attr<TooltipNote>("The maximum number of angles the agent can rotate in a single tick")) \
    FIELD(public, scripting::Ref<SharedBool>, onlyY, , .Attr<TooltipNote>("Should the rotation only affect the Y axis?"))          \
    FIELD(public, scripting::Ref<SharedGameObject>, target, , .Attr<TooltipNote>("The GameObject that the agent is rotating towards")) \
    FIELD(public, scripting::Ref<SharedVector3>, targetRotation, , .Attr<TooltipNote>("If target is null then use the target rotation"))

// Turns the owner towards a rotation by at most maxRotationDelta degrees a tick; succeeds once closer
// than rotationDoneAngle.
class RotateTowards : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(RotateTowards, ROTATE_TOWARDS_FIELDS);
    ~RotateTowards() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;

private:
    // Works out the goal afresh for each Step and changes nothing. It needs the owner's transform
    // only when target holds an object.
    QuarnEngine::Quaternion TargetRotation() const;
};
} // namespace Quarn::BehaviourTree::Tasks::Movement
