/*
 * Declares the Rigidbody task classes from macro field lists. Each list names a task's fields once
 * and is used twice, here to build the class and in the source file to register it, so both work
 * from the same fields. Control reaches a task through its base: Begin caches the target's body,
 * and the step hands that body to the task's StepOn, which makes the engine call and returns the
 * status. Begin therefore has to run before the first Step. Data passes between tasks through the
 * shared variables held in the fields.
 */
#pragma once
#include <cstdint>

#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/ComponentTask.h"

namespace QuarnEngine
{
// A forward declaration is enough for the class declarations below. Code that calls methods on the
// body, such as the StepOn definitions, needs the full engine header, which the source file
// includes. The declaration has to stay in QuarnEngine, since the class macros are given the
// qualified name; inside the tasks namespace it would name another, unrelated type.
class Rigidbody;
}

// Tasks of the "Basic/Rigidbody" category: forces, torques and explosions with a force mode, moves,
// the body's properties, sleep and wake-up, and three yes/no tests, each on the 3D body of its target
// (the task's own object when none is given). Every task finishes within its Step; forces are applied
// once, from that Step, and act during the following physics steps. A target without a body logs
// kRigidbodyMissingWarning and fails.
namespace Quarn::BehaviourTree::Tasks::RigidbodyTasks
{
// FIELD is itself a macro, supplied by whoever expands the list, which lets one list serve several
// purposes. COMPONENT_TASK_TARGET_FIELD comes first and adds the common target field, so no list
// writes it out. Fields of a Shared type refer to a separate object that other tasks can hold too,
// read through ReadValue when the task steps, while upwardsModifier and forceMode are plain
// numbers kept in the task. Each line but the last needs its trailing backslash with nothing after
// it, and a line comment inside would swallow the rest of the list.
#define RIGIDBODY_ADD_EXPLOSION_FORCE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, explosionForce, , .Attr<TooltipNote>("The force of the explosion")) \
    FIELD(public, scripting::Ref<SharedVector3>, explosionPosition, , .Attr<TooltipNote>("The position of the explosion")) \
    FIELD(public, scripting::Ref<SharedFloat>, explosionRadius, , .Attr<TooltipNote>("The radius of the explosion")) \
    FIELD(public, float, upwardsModifier, , .Attr<TooltipNote>("Applies the force as if it was applied from beneath the object")) \
    FIELD(public, int32_t, forceMode, , .Attr<TooltipNote>("The type of force"))
// Produces the class from its name, its kind, the engine component type and the field list. It
// also declares StepOn, which the source file defines with a Rigidbody reference. The kind has to
// match the RIGIDBODY_TASK entry of the same name: TreeAction for tasks that change the body or
// store a value, TreeCondition for the yes/no tests and also for Sleep and WakeUp. To add a task,
// write a field list, a class line, an entry in the source file and its StepOn, by hand or through
// the getter or setter macro.
COMPONENT_TASK_CLASS(AddExplosionForce, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_ADD_EXPLOSION_FORCE_FIELDS)

#define RIGIDBODY_ADD_FORCE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, force, , .Attr<TooltipNote>("The amount of force to apply")) \
    FIELD(public, int32_t, forceMode, , .Attr<TooltipNote>("The type of force"))
COMPONENT_TASK_CLASS(AddForce, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_ADD_FORCE_FIELDS)

#define RIGIDBODY_ADD_FORCE_AT_POSITION_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, force, , .Attr<TooltipNote>("The amount of force to apply")) \
    FIELD(public, scripting::Ref<SharedVector3>, position, , .Attr<TooltipNote>("The position of the force")) \
    FIELD(public, int32_t, forceMode, , .Attr<TooltipNote>("The type of force"))
COMPONENT_TASK_CLASS(AddForceAtPosition, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_ADD_FORCE_AT_POSITION_FIELDS)

#define RIGIDBODY_ADD_RELATIVE_FORCE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, force, , .Attr<TooltipNote>("The amount of force to apply")) \
    FIELD(public, int32_t, forceMode, , .Attr<TooltipNote>("The type of force"))
COMPONENT_TASK_CLASS(AddRelativeForce, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_ADD_RELATIVE_FORCE_FIELDS)

#define RIGIDBODY_ADD_RELATIVE_TORQUE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, torque, , .Attr<TooltipNote>("The amount of torque to apply")) \
    FIELD(public, int32_t, forceMode, , .Attr<TooltipNote>("The type of torque"))
COMPONENT_TASK_CLASS(AddRelativeTorque, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_ADD_RELATIVE_TORQUE_FIELDS)

#define RIGIDBODY_ADD_TORQUE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, torque, , .Attr<TooltipNote>("The amount of torque to apply")) \
    FIELD(public, int32_t, forceMode, , .Attr<TooltipNote>("The type of torque"))
COMPONENT_TASK_CLASS(AddTorque, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_ADD_TORQUE_FIELDS)

#define RIGIDBODY_GET_ANGULAR_DRAG_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The angular drag of the Rigidbody").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetAngularDrag, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_GET_ANGULAR_DRAG_FIELDS)

#define RIGIDBODY_GET_ANGULAR_VELOCITY_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The angular velocity of the Rigidbody").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetAngularVelocity, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_GET_ANGULAR_VELOCITY_FIELDS)

#define RIGIDBODY_GET_CENTER_OF_MASS_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The center of mass of the Rigidbody").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetCenterOfMass, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_GET_CENTER_OF_MASS_FIELDS)

#define RIGIDBODY_GET_DRAG_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The drag of the Rigidbody").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetDrag, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_GET_DRAG_FIELDS)

#define RIGIDBODY_GET_FREEZE_ROTATION_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The freeze rotation value of the Rigidbody").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetFreezeRotation, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_GET_FREEZE_ROTATION_FIELDS)

#define RIGIDBODY_GET_IS_KINEMATIC_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The is kinematic value of the Rigidbody").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetIsKinematic, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_GET_IS_KINEMATIC_FIELDS)

#define RIGIDBODY_GET_MASS_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The mass of the Rigidbody").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetMass, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_GET_MASS_FIELDS)

#define RIGIDBODY_GET_POSITION_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedBool>, allowEmptyTarget, , .Attr<TooltipNote>("Can the target GameObject be empty?")) \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The position of the Rigidbody").Attr<OutputVariableNote>())
class GetPosition : public ComponentTask<TreeAction>
{
    // The class is written out, with a macro for its common members, because GetPosition declares
    // its own Begin, which the one-line form used for the other tasks leaves no room for. The base
    // is therefore named by hand and must stay ComponentTask<TreeAction>: Begin in the source file
    // calls that base by name, and the registration entry there gives TreeAction as the kind.
    COMPONENT_TASK_BODY(GetPosition, QuarnEngine::Rigidbody, RIGIDBODY_GET_POSITION_FIELDS)

public:
    // With allowEmptyTarget true the cache is left as it is, so targetGameObject is not consulted
    // for that run; with false the base Begin runs as it does for the other getters. The public
    // label above keeps this method public whatever access level the macro before it leaves in
    // force.
    void Begin() override;
};

// Output fields follow one pattern in the getter lists: the name storeResult, the Shared type that
// fits the engine value, and OutputVariableNote beside the tooltip, marking the variable as one
// the task writes. Here the type is SharedQuaternion, because the body's rotation is a quaternion
// and not three angles, so a SharedVector3 would not fit what get_rotation gives.
#define RIGIDBODY_GET_ROTATION_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedQuaternion>, storeResult, , .Attr<TooltipNote>("The rotation of the Rigidbody").Attr<OutputVariableNote>())
// The declarations below repeat this form. Setter and move lists take their input from a Shared
// variable, except constraints, which is a plain int32_t cast to the engine type in StepOn. Lists
// that hold nothing but the target belong to the tests, Sleep and WakeUp, whose only result for
// the tree is the status. Input names matter beyond this header: the setter entries and the StepOn
// bodies in the source file use them again, so a rename has to be made in both places.
COMPONENT_TASK_CLASS(GetRotation, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_GET_ROTATION_FIELDS)

#define RIGIDBODY_GET_USE_GRAVITY_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The use gravity value of the Rigidbody").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetUseGravity, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_GET_USE_GRAVITY_FIELDS)

#define RIGIDBODY_GET_VELOCITY_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The velocity of the Rigidbody").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetVelocity, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_GET_VELOCITY_FIELDS)

#define RIGIDBODY_IS_KINEMATIC_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD)
COMPONENT_TASK_CLASS(IsKinematic, TreeCondition, QuarnEngine::Rigidbody, RIGIDBODY_IS_KINEMATIC_FIELDS)

#define RIGIDBODY_IS_SLEEPING_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD)
COMPONENT_TASK_CLASS(IsSleeping, TreeCondition, QuarnEngine::Rigidbody, RIGIDBODY_IS_SLEEPING_FIELDS)

#define RIGIDBODY_MOVE_POSITION_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, position, , .Attr<TooltipNote>("The new position of the Rigidbody"))
COMPONENT_TASK_CLASS(MovePosition, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_MOVE_POSITION_FIELDS)

#define RIGIDBODY_MOVE_ROTATION_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedQuaternion>, rotation, , .Attr<TooltipNote>("The new rotation of the Rigidbody"))
COMPONENT_TASK_CLASS(MoveRotation, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_MOVE_ROTATION_FIELDS)

#define RIGIDBODY_SET_ANGULAR_DRAG_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, angularDrag, , .Attr<TooltipNote>("The angular drag of the Rigidbody"))
COMPONENT_TASK_CLASS(SetAngularDrag, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_SET_ANGULAR_DRAG_FIELDS)

#define RIGIDBODY_SET_ANGULAR_VELOCITY_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, angularVelocity, , .Attr<TooltipNote>("The angular velocity of the Rigidbody"))
COMPONENT_TASK_CLASS(SetAngularVelocity, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_SET_ANGULAR_VELOCITY_FIELDS)

#define RIGIDBODY_SET_CENTER_OF_MASS_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, centerOfMass, , .Attr<TooltipNote>("The center of mass of the Rigidbody"))
COMPONENT_TASK_CLASS(SetCenterOfMass, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_SET_CENTER_OF_MASS_FIELDS)

#define RIGIDBODY_SET_CONSTRAINTS_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, int32_t, constraints, , .Attr<TooltipNote>("The constraints of the Rigidbody"))
COMPONENT_TASK_CLASS(SetConstraints, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_SET_CONSTRAINTS_FIELDS)

#define RIGIDBODY_SET_DRAG_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, drag, , .Attr<TooltipNote>("The drag of the Rigidbody"))
COMPONENT_TASK_CLASS(SetDrag, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_SET_DRAG_FIELDS)

#define RIGIDBODY_SET_FREEZE_ROTATION_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedBool>, freezeRotation, , .Attr<TooltipNote>("The freeze rotation value of the Rigidbody"))
COMPONENT_TASK_CLASS(SetFreezeRotation, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_SET_FREEZE_ROTATION_FIELDS)

#define RIGIDBODY_SET_IS_KINEMATIC_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedBool>, isKinematic, , .Attr<TooltipNote>("The is kinematic value of the Rigidbody"))
COMPONENT_TASK_CLASS(SetIsKinematic, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_SET_IS_KINEMATIC_FIELDS)

#define RIGIDBODY_SET_MASS_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, mass, , .Attr<TooltipNote>("The mass of the Rigidbody"))
COMPONENT_TASK_CLASS(SetMass, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_SET_MASS_FIELDS)

#define RIGIDBODY_SET_POSITION_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, position, , .Attr<TooltipNote>("The position of the Rigidbody"))
COMPONENT_TASK_CLASS(SetPosition, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_SET_POSITION_FIELDS)

#define RIGIDBODY_SET_ROTATION_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedQuaternion>, rotation, , .Attr<TooltipNote>("The rotation of the Rigidbody"))
COMPONENT_TASK_CLASS(SetRotation, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_SET_ROTATION_FIELDS)

#define RIGIDBODY_SET_USE_GRAVITY_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedBool>, useGravity, , .Attr<TooltipNote>("The use gravity value of the Rigidbody"))
COMPONENT_TASK_CLASS(SetUseGravity, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_SET_USE_GRAVITY_FIELDS)

#define RIGIDBODY_SET_VELOCITY_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, velocity, , .Attr<TooltipNote>("The velocity of the Rigidbody"))
COMPONENT_TASK_CLASS(SetVelocity, TreeAction, QuarnEngine::Rigidbody, RIGIDBODY_SET_VELOCITY_FIELDS)

#define RIGIDBODY_SLEEP_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD)
COMPONENT_TASK_CLASS(Sleep, TreeCondition, QuarnEngine::Rigidbody, RIGIDBODY_SLEEP_FIELDS)

#define RIGIDBODY_IS_USING_GRAVITY_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD)
COMPONENT_TASK_CLASS(IsUsingGravity, TreeCondition, QuarnEngine::Rigidbody, RIGIDBODY_IS_USING_GRAVITY_FIELDS)

#define RIGIDBODY_WAKE_UP_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD)
COMPONENT_TASK_CLASS(WakeUp, TreeCondition, QuarnEngine::Rigidbody, RIGIDBODY_WAKE_UP_FIELDS)

} // namespace Quarn::BehaviourTree::Tasks::RigidbodyTasks
