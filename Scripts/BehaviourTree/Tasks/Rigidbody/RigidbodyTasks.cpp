// The Rigidbody tasks: one engine call each on the target's cached 3D body.
#include "Scripts/BehaviourTree/Tasks/Rigidbody/RigidbodyTasks.h"

#include "Scripts/BehaviourTree/Tasks/Library/ComponentTaskBody.h"
#include "Scripts/Engine/Rigidbody.h"

namespace Quarn::BehaviourTree::Tasks
{
template class ComponentTask<TreeAction, QuarnEngine::Rigidbody, kRigidbodyMissingWarning>;
template class ComponentTask<TreeCondition, QuarnEngine::Rigidbody, kRigidbodyMissingWarning>;
} // namespace Quarn::BehaviourTree::Tasks

namespace Quarn::BehaviourTree::Tasks::RigidbodyTasks
{
namespace
{
using QuarnEngine::ForceMode;
using QuarnEngine::Rigidbody;
using QuarnEngine::Vector3;
using scripting::Ref;

// A setter: the variable's value handed to the body's member.
template<class Value, class Variable>
TaskStatus BodySet(Rigidbody& body, void (Rigidbody::*set)(Value), const Ref<Variable>& variable)
{
    (body.*set)(variable->ReadValue());
    return TaskStatus::Success;
}
} // namespace

#define RIGIDBODY_TASK_WITH_OWN_RESET(Type, Kind, FIELDS, description) \
    COMPONENT_FAMILY_TASK_WITH_OWN_RESET(Type, Kind, kRigidbodyTasks, "Basic/Rigidbody", true, FIELDS, description)
#define RIGIDBODY_TASK(Type, Kind, FIELDS, description) COMPONENT_FAMILY_TASK(Type, Kind, kRigidbodyTasks, "Basic/Rigidbody", true, FIELDS, description)

RIGIDBODY_TASK(AddExplosionForce, TreeAction, RIGIDBODY_ADD_EXPLOSION_FORCE_FIELDS, "Applies a force to the rigidbody that simulates explosion effects. Returns Success.")
TaskStatus AddExplosionForce::StepOn(Rigidbody& body)
{
    Vector3 position = explosionPosition->ReadValue();
    Rigidbody::INTERNAL_CALL_AddExplosionForce(Ref<Rigidbody>(&body), explosionForce->ReadValue(), position, explosionRadius->ReadValue(),
                                               upwardsModifier, static_cast<ForceMode>(forceMode));
    return TaskStatus::Success;
}

RIGIDBODY_TASK_WITH_OWN_RESET(AddForce, TreeAction, RIGIDBODY_ADD_FORCE_FIELDS, "Applies a force to the rigidbody. Returns Success.")
// The force variable is zeroed where it is, for every task that shares it.
void AddForce::RestoreDefaults()
{
    targetGameObject = nullptr;
    ResetHeldVariable(force, Vector3(0.0f, 0.0f, 0.0f));
    forceMode = 0;
}
TaskStatus AddForce::StepOn(Rigidbody& body)
{
    Vector3 applied = force->ReadValue();
    Rigidbody::INTERNAL_CALL_AddForce(Ref<Rigidbody>(&body), applied, static_cast<ForceMode>(forceMode));
    return TaskStatus::Success;
}

RIGIDBODY_TASK(AddForceAtPosition, TreeAction, RIGIDBODY_ADD_FORCE_AT_POSITION_FIELDS, "Applies a force at the specified position to the rigidbody. Returns Success.")
TaskStatus AddForceAtPosition::StepOn(Rigidbody& body)
{
    Vector3 applied = force->ReadValue();
    Vector3 at = position->ReadValue();
    Rigidbody::INTERNAL_CALL_AddForceAtPosition(Ref<Rigidbody>(&body), applied, at, static_cast<ForceMode>(forceMode));
    return TaskStatus::Success;
}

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

RIGIDBODY_TASK(GetAngularDrag, TreeAction, RIGIDBODY_GET_ANGULAR_DRAG_FIELDS, "Stores the angular drag of the Rigidbody. Returns Success.")
TaskStatus GetAngularDrag::StepOn(Rigidbody& body) { return StoreTaskResult(storeResult, body.get_angularDrag()); }

RIGIDBODY_TASK(GetAngularVelocity, TreeAction, RIGIDBODY_GET_ANGULAR_VELOCITY_FIELDS, "Stores the angular velocity of the Rigidbody. Returns Success.")
TaskStatus GetAngularVelocity::StepOn(Rigidbody& body) { return StoreTaskResult(storeResult, body.get_angularVelocity()); }

RIGIDBODY_TASK(GetCenterOfMass, TreeAction, RIGIDBODY_GET_CENTER_OF_MASS_FIELDS, "Stores the center of mass of the Rigidbody. Returns Success.")
TaskStatus GetCenterOfMass::StepOn(Rigidbody& body) { return StoreTaskResult(storeResult, body.get_centerOfMass()); }

RIGIDBODY_TASK(GetDrag, TreeAction, RIGIDBODY_GET_DRAG_FIELDS, "Stores the drag of the Rigidbody. Returns Success.")
TaskStatus GetDrag::StepOn(Rigidbody& body) { return StoreTaskResult(storeResult, body.get_drag()); }

RIGIDBODY_TASK(GetFreezeRotation, TreeAction, RIGIDBODY_GET_FREEZE_ROTATION_FIELDS, "Stores the freeze rotation value of the Rigidbody. Returns Success.")
TaskStatus GetFreezeRotation::StepOn(Rigidbody& body) { return StoreTaskResult(storeResult, body.get_freezeRotation()); }

RIGIDBODY_TASK(GetIsKinematic, TreeAction, RIGIDBODY_GET_IS_KINEMATIC_FIELDS, "Stores the is kinematic value of the Rigidbody. Returns Success.")
TaskStatus GetIsKinematic::StepOn(Rigidbody& body) { return StoreTaskResult(storeResult, body.get_isKinematic()); }

RIGIDBODY_TASK(GetMass, TreeAction, RIGIDBODY_GET_MASS_FIELDS, "Stores the mass of the Rigidbody. Returns Success.")
TaskStatus GetMass::StepOn(Rigidbody& body) { return StoreTaskResult(storeResult, body.get_mass()); }

RIGIDBODY_TASK(GetPosition, TreeAction, RIGIDBODY_GET_POSITION_FIELDS, "Stores the position of the Rigidbody. Returns Success.")
// With an empty target allowed, whatever an earlier Begin cached is used as it is: no lookup.
void GetPosition::Begin()
{
    if (allowEmptyTarget->ReadValue())
        return;
    RigidbodyAction::Begin();
}
TaskStatus GetPosition::StepOn(Rigidbody& body) { return StoreTaskResult(storeResult, body.get_position()); }

RIGIDBODY_TASK(GetRotation, TreeAction, RIGIDBODY_GET_ROTATION_FIELDS, "Stores the rotation of the Rigidbody. Returns Success.")
TaskStatus GetRotation::StepOn(Rigidbody& body) { return StoreTaskResult(storeResult, body.get_rotation()); }

RIGIDBODY_TASK(GetUseGravity, TreeAction, RIGIDBODY_GET_USE_GRAVITY_FIELDS, "Stores the use gravity value of the Rigidbody. Returns Success.")
TaskStatus GetUseGravity::StepOn(Rigidbody& body) { return StoreTaskResult(storeResult, body.get_useGravity()); }

RIGIDBODY_TASK(GetVelocity, TreeAction, RIGIDBODY_GET_VELOCITY_FIELDS, "Stores the velocity of the Rigidbody. Returns Success.")
TaskStatus GetVelocity::StepOn(Rigidbody& body) { return StoreTaskResult(storeResult, body.get_velocity()); }

RIGIDBODY_TASK(IsKinematic, TreeCondition, RIGIDBODY_IS_KINEMATIC_FIELDS, "Returns Success if the Rigidbody is kinematic, otherwise Failure.")
TaskStatus IsKinematic::StepOn(Rigidbody& body) { return TaskTestStatus(body.get_isKinematic()); }

RIGIDBODY_TASK(IsSleeping, TreeCondition, RIGIDBODY_IS_SLEEPING_FIELDS, "Returns Success if the Rigidbody is sleeping, otherwise Failure.")
TaskStatus IsSleeping::StepOn(Rigidbody& body) { return TaskTestStatus(body.IsSleeping()); }

RIGIDBODY_TASK(MovePosition, TreeAction, RIGIDBODY_MOVE_POSITION_FIELDS, "Moves the Rigidbody to the specified position. Returns Success.")
TaskStatus MovePosition::StepOn(Rigidbody& body)
{
    Vector3 target = position->ReadValue();
    Rigidbody::INTERNAL_CALL_MovePosition(Ref<Rigidbody>(&body), target);
    return TaskStatus::Success;
}

RIGIDBODY_TASK(MoveRotation, TreeAction, RIGIDBODY_MOVE_ROTATION_FIELDS, "Rotates the Rigidbody to the specified rotation. Returns Success.")
TaskStatus MoveRotation::StepOn(Rigidbody& body)
{
    QuarnEngine::Quaternion target = rotation->ReadValue();
    Rigidbody::INTERNAL_CALL_MoveRotation(Ref<Rigidbody>(&body), target);
    return TaskStatus::Success;
}

RIGIDBODY_TASK(SetAngularDrag, TreeAction, RIGIDBODY_SET_ANGULAR_DRAG_FIELDS, "Sets the angular drag of the Rigidbody. Returns Success.")
TaskStatus SetAngularDrag::StepOn(Rigidbody& body) { return BodySet(body, &Rigidbody::set_angularDrag, angularDrag); }

RIGIDBODY_TASK(SetAngularVelocity, TreeAction, RIGIDBODY_SET_ANGULAR_VELOCITY_FIELDS, "Sets the angular velocity of the Rigidbody. Returns Success.")
TaskStatus SetAngularVelocity::StepOn(Rigidbody& body) { return BodySet(body, &Rigidbody::set_angularVelocity, angularVelocity); }

RIGIDBODY_TASK(SetCenterOfMass, TreeAction, RIGIDBODY_SET_CENTER_OF_MASS_FIELDS, "Sets the center of mass of the Rigidbody. Returns Success.")
TaskStatus SetCenterOfMass::StepOn(Rigidbody& body) { return BodySet(body, &Rigidbody::set_centerOfMass, centerOfMass); }

RIGIDBODY_TASK(SetConstraints, TreeAction, RIGIDBODY_SET_CONSTRAINTS_FIELDS, "Sets the constraints of the Rigidbody. Returns Success.")
TaskStatus SetConstraints::StepOn(Rigidbody& body)
{
    body.set_constraints(static_cast<QuarnEngine::RigidbodyConstraints>(constraints));
    return TaskStatus::Success;
}

RIGIDBODY_TASK(SetDrag, TreeAction, RIGIDBODY_SET_DRAG_FIELDS, "Sets the drag of the Rigidbody. Returns Success.")
TaskStatus SetDrag::StepOn(Rigidbody& body) { return BodySet(body, &Rigidbody::set_drag, drag); }

RIGIDBODY_TASK(SetFreezeRotation, TreeAction, RIGIDBODY_SET_FREEZE_ROTATION_FIELDS, "Sets the freeze rotation value of the Rigidbody. Returns Success.")
TaskStatus SetFreezeRotation::StepOn(Rigidbody& body) { return BodySet(body, &Rigidbody::set_freezeRotation, freezeRotation); }

RIGIDBODY_TASK(SetIsKinematic, TreeAction, RIGIDBODY_SET_IS_KINEMATIC_FIELDS, "Sets the is kinematic value of the Rigidbody. Returns Success.")
TaskStatus SetIsKinematic::StepOn(Rigidbody& body) { return BodySet(body, &Rigidbody::set_isKinematic, isKinematic); }

RIGIDBODY_TASK(SetMass, TreeAction, RIGIDBODY_SET_MASS_FIELDS, "Sets the mass of the Rigidbody. Returns Success.")
TaskStatus SetMass::StepOn(Rigidbody& body) { return BodySet(body, &Rigidbody::set_mass, mass); }

RIGIDBODY_TASK(SetPosition, TreeAction, RIGIDBODY_SET_POSITION_FIELDS, "Sets the position of the Rigidbody. Returns Success.")
TaskStatus SetPosition::StepOn(Rigidbody& body) { return BodySet(body, &Rigidbody::set_position, position); }

RIGIDBODY_TASK(SetRotation, TreeAction, RIGIDBODY_SET_ROTATION_FIELDS, "Stores the rotation of the Rigidbody. Returns Success.")
TaskStatus SetRotation::StepOn(Rigidbody& body) { return BodySet(body, &Rigidbody::set_rotation, rotation); }

RIGIDBODY_TASK(SetUseGravity, TreeAction, RIGIDBODY_SET_USE_GRAVITY_FIELDS, "Sets the use gravity value of the Rigidbody. Returns Success.")
TaskStatus SetUseGravity::StepOn(Rigidbody& body) { return BodySet(body, &Rigidbody::set_useGravity, useGravity); }

RIGIDBODY_TASK(SetVelocity, TreeAction, RIGIDBODY_SET_VELOCITY_FIELDS, "Sets the velocity of the Rigidbody. Returns Success.")
TaskStatus SetVelocity::StepOn(Rigidbody& body) { return BodySet(body, &Rigidbody::set_velocity, velocity); }

RIGIDBODY_TASK(Sleep, TreeCondition, RIGIDBODY_SLEEP_FIELDS, "Forces the Rigidbody to sleep at least one frame. Returns Success.")
TaskStatus Sleep::StepOn(Rigidbody& body)
{
    Rigidbody::INTERNAL_CALL_Sleep(Ref<Rigidbody>(&body));
    return TaskStatus::Success;
}

RIGIDBODY_TASK(IsUsingGravity, TreeCondition, RIGIDBODY_IS_USING_GRAVITY_FIELDS, "Returns Success if the Rigidbody is using gravity, otherwise Failure.")
TaskStatus IsUsingGravity::StepOn(Rigidbody& body) { return TaskTestStatus(body.get_useGravity()); }

RIGIDBODY_TASK(WakeUp, TreeCondition, RIGIDBODY_WAKE_UP_FIELDS, "Forces the Rigidbody to wake up. Returns Success.")
TaskStatus WakeUp::StepOn(Rigidbody& body)
{
    Rigidbody::INTERNAL_CALL_WakeUp(Ref<Rigidbody>(&body));
    return TaskStatus::Success;
}

#undef RIGIDBODY_TASK
#undef RIGIDBODY_TASK_WITH_OWN_RESET
} // namespace Quarn::BehaviourTree::Tasks::RigidbodyTasks
