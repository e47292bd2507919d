// The Rigidbody tasks: one engine call each on the target's cached 3D body.
#include "Scripts/BehaviourTree/Tasks/Rigidbody/RigidbodyTasks.h"

#include "Scripts/BehaviourTree/Tasks/Library/Internal/ComponentTaskMembers.h"
#include "Scripts/Engine/Rigidbody.h"

namespace Quarn::BehaviourTree::Tasks::RigidbodyTasks
{
namespace
{
using QuarnEngine::ForceMode;
using QuarnEngine::Rigidbody;
using QuarnEngine::Vector3;
using scripting::Ref;
} // namespace

// Both wrappers fill in what the tasks here share: the engine type, the missing-body warning and
// the category. An entry supplies the class name, its kind, the field list and the description.
// Use this form when the task writes its own RestoreDefaults below, as AddForce does.
#define RIGIDBODY_TASK_WITH_OWN_RESET(Type, Kind, FIELDS, description) \
    COMPONENT_FAMILY_TASK_WITH_OWN_RESET(Type, Rigidbody, kRigidbodyMissingWarning, Kind, kRigidbodyTasks, "Basic/Rigidbody", true, FIELDS, description)
// For tasks whose RestoreDefaults is not written out in this file. Kind and FIELDS must be the
// same as in the class declaration in the header, since the two describe one class.
#define RIGIDBODY_TASK(Type, Kind, FIELDS, description) \
    COMPONENT_FAMILY_TASK(Type, Rigidbody, kRigidbodyMissingWarning, Kind, kRigidbodyTasks, "Basic/Rigidbody", true, FIELDS, description)

// StepOn receives the body by reference, so it has no null check: a target without a body has to
// be turned away before this call. Shared fields are read at this moment, so a value written
// earlier in the tree is the one applied, while upwardsModifier and forceMode are plain numbers
// stored in the task.
RIGIDBODY_TASK(AddExplosionForce, TreeAction, RIGIDBODY_ADD_EXPLOSION_FORCE_FIELDS, "Applies a force to the rigidbody that simulates explosion effects. Returns Success.")
TaskStatus AddExplosionForce::StepOn(Rigidbody& body)
{
    Vector3 position = explosionPosition->ReadValue();
    // Force and radius are read inside the argument list, where C++ does not fix the order, so
    // neither read may depend on the other.
    Rigidbody::INTERNAL_CALL_AddExplosionForce(Ref<Rigidbody>(&body), explosionForce->ReadValue(), position, explosionRadius->ReadValue(),
                                               upwardsModifier, static_cast<ForceMode>(forceMode));
    return TaskStatus::Success;
}

RIGIDBODY_TASK_WITH_OWN_RESET(AddForce, TreeAction, RIGIDBODY_ADD_FORCE_FIELDS, "Applies a force to the rigidbody. Returns Success.")
// The force variable is zeroed where it is, for every task that shares it.
void AddForce::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Keeps the task's link to its variable and changes the value inside it, unlike
    // targetGameObject above, where just this task's reference is dropped. A force of (0, 10, 0)
    // becomes (0, 0, 0).
    ResetHeldVariable(force, Vector3(0.0f, 0.0f, 0.0f));
    forceMode = 0;
}
TaskStatus AddForce::StepOn(Rigidbody& body)
{
    Vector3 applied = force->ReadValue();
    // The cast does no range check, so forceMode must already hold the number of a ForceMode
    // value. The same goes for the other force and torque tasks.
    Rigidbody::INTERNAL_CALL_AddForce(Ref<Rigidbody>(&body), applied, static_cast<ForceMode>(forceMode));
    return TaskStatus::Success;
}

RIGIDBODY_TASK(AddForceAtPosition, TreeAction, RIGIDBODY_ADD_FORCE_AT_POSITION_FIELDS, "Applies a force at the specified position to the rigidbody. Returns Success.")
TaskStatus AddForceAtPosition::StepOn(Rigidbody& body)
{
    // Force and position are both Vector3, so swapping them in the call below would still compile;
    // the engine call takes the force first.
    Vector3 applied = force->ReadValue();
    Vector3 at = position->ReadValue();
    Rigidbody::INTERNAL_CALL_AddForceAtPosition(Ref<Rigidbody>(&body), applied, at, static_cast<ForceMode>(forceMode));
    return TaskStatus::Success;
}

// Same steps as AddForce, but the vector is taken in the body's own axes. With the body turned 90
// degrees about the vertical, a forward force pushes sideways in the world.
RIGIDBODY_TASK(AddRelativeForce, TreeAction, RIGIDBODY_ADD_RELATIVE_FORCE_FIELDS, "Applies a force to the rigidbody relative to its coordinate system. Returns Success.")
TaskStatus AddRelativeForce::StepOn(Rigidbody& body)
{
    Vector3 applied = force->ReadValue();
    Rigidbody::INTERNAL_CALL_AddRelativeForce(Ref<Rigidbody>(&body), applied, static_cast<ForceMode>(forceMode));
    return TaskStatus::Success;
}

RIGIDBODY_TASK(AddRelativeTorque, TreeAction, RIGIDBODY_ADD_RELATIVE_TORQUE_FIELDS, "Applies a torque to the rigidbody relative to its coordinate system. Returns Success.")
TaskStatus AddRelativeTorque::StepOn(Rigidbody& body)
{
    Vector3 applied = torque->ReadValue();
    Rigidbody::INTERNAL_CALL_AddRelativeTorque(Ref<Rigidbody>(&body), applied, static_cast<ForceMode>(forceMode));
    return TaskStatus::Success;
}

RIGIDBODY_TASK(AddTorque, TreeAction, RIGIDBODY_ADD_TORQUE_FIELDS, "Applies a torque to the rigidbody. Returns Success.")
TaskStatus AddTorque::StepOn(Rigidbody& body)
{
    Vector3 applied = torque->ReadValue();
    Rigidbody::INTERNAL_CALL_AddTorque(Ref<Rigidbody>(&body), applied, static_cast<ForceMode>(forceMode));
    return TaskStatus::Success;
}

// The getter tasks leave StepOn to a macro that is given the class, the engine type and the engine
// getter. No field name is passed, in contrast to the setter macro further down, so keep the
// output field named storeResult, as it is in all the getter lists.
RIGIDBODY_TASK(GetAngularDrag, TreeAction, RIGIDBODY_GET_ANGULAR_DRAG_FIELDS, "Stores the angular drag of the Rigidbody. Returns Success.")
COMPONENT_GETTER_STEP(GetAngularDrag, Rigidbody, get_angularDrag)

RIGIDBODY_TASK(GetAngularVelocity, TreeAction, RIGIDBODY_GET_ANGULAR_VELOCITY_FIELDS, "Stores the angular velocity of the Rigidbody. Returns Success.")
COMPONENT_GETTER_STEP(GetAngularVelocity, Rigidbody, get_angularVelocity)

RIGIDBODY_TASK(GetCenterOfMass, TreeAction, RIGIDBODY_GET_CENTER_OF_MASS_FIELDS, "Stores the center of mass of the Rigidbody. Returns Success.")
COMPONENT_GETTER_STEP(GetCenterOfMass, Rigidbody, get_centerOfMass)

RIGIDBODY_TASK(GetDrag, TreeAction, RIGIDBODY_GET_DRAG_FIELDS, "Stores the drag of the Rigidbody. Returns Success.")
COMPONENT_GETTER_STEP(GetDrag, Rigidbody, get_drag)

RIGIDBODY_TASK(GetFreezeRotation, TreeAction, RIGIDBODY_GET_FREEZE_ROTATION_FIELDS, "Stores the freeze rotation value of the Rigidbody. Returns Success.")
COMPONENT_GETTER_STEP(GetFreezeRotation, Rigidbody, get_freezeRotation)

RIGIDBODY_TASK(GetIsKinematic, TreeAction, RIGIDBODY_GET_IS_KINEMATIC_FIELDS, "Stores the is kinematic value of the Rigidbody. Returns Success.")
COMPONENT_GETTER_STEP(GetIsKinematic, Rigidbody, get_isKinematic)

RIGIDBODY_TASK(GetMass, TreeAction, RIGIDBODY_GET_MASS_FIELDS, "Stores the mass of the Rigidbody. Returns Success.")
COMPONENT_GETTER_STEP(GetMass, Rigidbody, get_mass)

RIGIDBODY_TASK(GetPosition, TreeAction, RIGIDBODY_GET_POSITION_FIELDS, "Stores the position of the Rigidbody. Returns Success.")
// With an empty target allowed, whatever an earlier Begin cached is used as it is: no lookup.
void GetPosition::Begin()
{
    // Read at every Begin, so changing the variable takes effect at the next start of the task and
    // not in the middle of a run.
    if (allowEmptyTarget->ReadValue())
        return;
    // This override replaces the base version, so the base must be called by name; without the
    // call the cache would not follow a changed target.
    ComponentTask<TreeAction>::Begin();
}
COMPONENT_GETTER_STEP(GetPosition, Rigidbody, get_position)

RIGIDBODY_TASK(GetRotation, TreeAction, RIGIDBODY_GET_ROTATION_FIELDS, "Stores the rotation of the Rigidbody. Returns Success.")
COMPONENT_GETTER_STEP(GetRotation, Rigidbody, get_rotation)

RIGIDBODY_TASK(GetUseGravity, TreeAction, RIGIDBODY_GET_USE_GRAVITY_FIELDS, "Stores the use gravity value of the Rigidbody. Returns Success.")
COMPONENT_GETTER_STEP(GetUseGravity, Rigidbody, get_useGravity)

RIGIDBODY_TASK(GetVelocity, TreeAction, RIGIDBODY_GET_VELOCITY_FIELDS, "Stores the velocity of the Rigidbody. Returns Success.")
COMPONENT_GETTER_STEP(GetVelocity, Rigidbody, get_velocity)

RIGIDBODY_TASK(IsKinematic, TreeCondition, RIGIDBODY_IS_KINEMATIC_FIELDS, "Returns Success if the Rigidbody is kinematic, otherwise Failure.")
TaskStatus IsKinematic::StepOn(Rigidbody& body) { return TaskTestStatus(body.get_isKinematic()); }

// A sleeping body gives Success and an awake one Failure. A missing body also ends in Failure, so
// the status alone does not tell those two apart.
RIGIDBODY_TASK(IsSleeping, TreeCondition, RIGIDBODY_IS_SLEEPING_FIELDS, "Returns Success if the Rigidbody is sleeping, otherwise Failure.")
TaskStatus IsSleeping::StepOn(Rigidbody& body) { return TaskTestStatus(body.IsSleeping()); }

// Success says that the move was requested. StepOn does not wait for the body to arrive or read
// its position back, so the next task should not count on the new position.
RIGIDBODY_TASK(MovePosition, TreeAction, RIGIDBODY_MOVE_POSITION_FIELDS, "Moves the Rigidbody to the specified position. Returns Success.")
TaskStatus MovePosition::StepOn(Rigidbody& body)
{
    Vector3 target = position->ReadValue();
    Rigidbody::INTERNAL_CALL_MovePosition(Ref<Rigidbody>(&body), target);
    return TaskStatus::Success;
}

// Works like MovePosition with a quaternion: the value is the rotation to end at, not a turn added
// to the current one.
RIGIDBODY_TASK(MoveRotation, TreeAction, RIGIDBODY_MOVE_ROTATION_FIELDS, "Rotates the Rigidbody to the specified rotation. Returns Success.")
TaskStatus MoveRotation::StepOn(Rigidbody& body)
{
    QuarnEngine::Quaternion target = rotation->ReadValue();
    Rigidbody::INTERNAL_CALL_MoveRotation(Ref<Rigidbody>(&body), target);
    return TaskStatus::Success;
}

// The third argument of the setter macro names the input field declared in the header and the
// fourth the engine setter, so renaming a field means changing it here too.
RIGIDBODY_TASK(SetAngularDrag, TreeAction, RIGIDBODY_SET_ANGULAR_DRAG_FIELDS, "Sets the angular drag of the Rigidbody. Returns Success.")
COMPONENT_SETTER_STEP(SetAngularDrag, Rigidbody, angularDrag, set_angularDrag)

RIGIDBODY_TASK(SetAngularVelocity, TreeAction, RIGIDBODY_SET_ANGULAR_VELOCITY_FIELDS, "Sets the angular velocity of the Rigidbody. Returns Success.")
COMPONENT_SETTER_STEP(SetAngularVelocity, Rigidbody, angularVelocity, set_angularVelocity)

RIGIDBODY_TASK(SetCenterOfMass, TreeAction, RIGIDBODY_SET_CENTER_OF_MASS_FIELDS, "Sets the center of mass of the Rigidbody. Returns Success.")
COMPONENT_SETTER_STEP(SetCenterOfMass, Rigidbody, centerOfMass, set_centerOfMass)

RIGIDBODY_TASK(SetConstraints, TreeAction, RIGIDBODY_SET_CONSTRAINTS_FIELDS, "Sets the constraints of the Rigidbody. Returns Success.")
TaskStatus SetConstraints::StepOn(Rigidbody& body)
{
    // The whole number goes to the setter and is not merged here with the body's current
    // constraints, so include those that should stay.
    body.set_constraints(static_cast<QuarnEngine::RigidbodyConstraints>(constraints));
    return TaskStatus::Success;
}

RIGIDBODY_TASK(SetDrag, TreeAction, RIGIDBODY_SET_DRAG_FIELDS, "Sets the drag of the Rigidbody. Returns Success.")
COMPONENT_SETTER_STEP(SetDrag, Rigidbody, drag, set_drag)

RIGIDBODY_TASK(SetFreezeRotation, TreeAction, RIGIDBODY_SET_FREEZE_ROTATION_FIELDS, "Sets the freeze rotation value of the Rigidbody. Returns Success.")
COMPONENT_SETTER_STEP(SetFreezeRotation, Rigidbody, freezeRotation, set_freezeRotation)

RIGIDBODY_TASK(SetIsKinematic, TreeAction, RIGIDBODY_SET_IS_KINEMATIC_FIELDS, "Sets the is kinematic value of the Rigidbody. Returns Success.")
COMPONENT_SETTER_STEP(SetIsKinematic, Rigidbody, isKinematic, set_isKinematic)

RIGIDBODY_TASK(SetMass, TreeAction, RIGIDBODY_SET_MASS_FIELDS, "Sets the mass of the Rigidbody. Returns Success.")
COMPONENT_SETTER_STEP(SetMass, Rigidbody, mass, set_mass)

RIGIDBODY_TASK(SetPosition, TreeAction, RIGIDBODY_SET_POSITION_FIELDS, "Sets the position of the Rigidbody. Returns Success.")
COMPONENT_SETTER_STEP(SetPosition, Rigidbody, position, set_position)

RIGIDBODY_TASK(SetRotation, TreeAction, RIGIDBODY_SET_ROTATION_FIELDS, "Stores the rotation of the Rigidbody. Returns Success.")
COMPONENT_SETTER_STEP(SetRotation, Rigidbody, rotation, set_rotation)

RIGIDBODY_TASK(SetUseGravity, TreeAction, RIGIDBODY_SET_USE_GRAVITY_FIELDS, "Sets the use gravity value of the Rigidbody. Returns Success.")
COMPONENT_SETTER_STEP(SetUseGravity, Rigidbody, useGravity, set_useGravity)

RIGIDBODY_TASK(SetVelocity, TreeAction, RIGIDBODY_SET_VELOCITY_FIELDS, "Sets the velocity of the Rigidbody. Returns Success.")
COMPONENT_SETTER_STEP(SetVelocity, Rigidbody, velocity, set_velocity)

RIGIDBODY_TASK(Sleep, TreeCondition, RIGIDBODY_SLEEP_FIELDS, "Forces the Rigidbody to sleep at least one frame. Returns Success.")
TaskStatus Sleep::StepOn(Rigidbody& body)
{
    // Declared a TreeCondition, yet it acts on the body, and StepOn gives Success without checking
    // afterwards whether the body is asleep.
    Rigidbody::INTERNAL_CALL_Sleep(Ref<Rigidbody>(&body));
    return TaskStatus::Success;
}

RIGIDBODY_TASK(IsUsingGravity, TreeCondition, RIGIDBODY_IS_USING_GRAVITY_FIELDS, "Returns Success if the Rigidbody is using gravity, otherwise Failure.")
TaskStatus IsUsingGravity::StepOn(Rigidbody& body) { return TaskTestStatus(body.get_useGravity()); }

RIGIDBODY_TASK(WakeUp, TreeCondition, RIGIDBODY_WAKE_UP_FIELDS, "Forces the Rigidbody to wake up. Returns Success.")
TaskStatus WakeUp::StepOn(Rigidbody& body)
{
    // There is no test for whether the body was asleep, so a body that is already awake also gives
    // Success.
    Rigidbody::INTERNAL_CALL_WakeUp(Ref<Rigidbody>(&body));
    return TaskStatus::Success;
}

#undef RIGIDBODY_TASK
#undef RIGIDBODY_TASK_WITH_OWN_RESET
} // namespace Quarn::BehaviourTree::Tasks::RigidbodyTasks
