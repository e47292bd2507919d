#pragma once
#include <cstdint>

#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/ComponentTask.h"

namespace QuarnEngine
{
class Rigidbody;
}

// Tasks of the "Basic/Rigidbody" category: forces, torques and explosions with a force mode, moves,
// the body's properties, sleep and wake-up, and three yes/no tests, each on the 3D body of its target
// (the task's own object when none is given). Every task finishes within its Step; forces are applied
// once, from that Step, and act during the following physics steps. A target without a body logs
// kRigidbodyMissingWarning and fails.
namespace Quarn::BehaviourTree::Tasks::RigidbodyTasks
{
using RigidbodyAction = ComponentTask<TreeAction, QuarnEngine::Rigidbody, kRigidbodyMissingWarning>;
using RigidbodyCondition = ComponentTask<TreeCondition, QuarnEngine::Rigidbody, kRigidbodyMissingWarning>;

#define RIGIDBODY_ADD_EXPLOSION_FORCE_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, explosionForce, , .Attr<TooltipNote>("The force of the explosion")) \
    FIELD(public, scripting::Ref<SharedVector3>, explosionPosition, , .Attr<TooltipNote>("The position of the explosion")) \
    FIELD(public, scripting::Ref<SharedFloat>, explosionRadius, , .Attr<TooltipNote>("The radius of the explosion")) \
    FIELD(public, float, upwardsModifier, , .Attr<TooltipNote>("Applies the force as if it was applied from beneath the object")) \
    FIELD(public, int32_t, forceMode, , .Attr<TooltipNote>("The type of force"))
class AddExplosionForce : public RigidbodyAction
{
    COMPONENT_TASK_BODY(AddExplosionForce, RIGIDBODY_ADD_EXPLOSION_FORCE_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_ADD_FORCE_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, force, , .Attr<TooltipNote>("The amount of force to apply")) \
    FIELD(public, int32_t, forceMode, , .Attr<TooltipNote>("The type of force"))
class AddForce : public RigidbodyAction
{
    COMPONENT_TASK_BODY(AddForce, RIGIDBODY_ADD_FORCE_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_ADD_FORCE_AT_POSITION_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, force, , .Attr<TooltipNote>("The amount of force to apply")) \
    FIELD(public, scripting::Ref<SharedVector3>, position, , .Attr<TooltipNote>("The position of the force")) \
    FIELD(public, int32_t, forceMode, , .Attr<TooltipNote>("The type of force"))
class AddForceAtPosition : public RigidbodyAction
{
    COMPONENT_TASK_BODY(AddForceAtPosition, RIGIDBODY_ADD_FORCE_AT_POSITION_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_ADD_RELATIVE_FORCE_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, force, , .Attr<TooltipNote>("The amount of force to apply")) \
    FIELD(public, int32_t, forceMode, , .Attr<TooltipNote>("The type of force"))
class AddRelativeForce : public RigidbodyAction
{
    COMPONENT_TASK_BODY(AddRelativeForce, RIGIDBODY_ADD_RELATIVE_FORCE_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_ADD_RELATIVE_TORQUE_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, torque, , .Attr<TooltipNote>("The amount of torque to apply")) \
    FIELD(public, int32_t, forceMode, , .Attr<TooltipNote>("The type of torque"))
class AddRelativeTorque : public RigidbodyAction
{
    COMPONENT_TASK_BODY(AddRelativeTorque, RIGIDBODY_ADD_RELATIVE_TORQUE_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_ADD_TORQUE_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, torque, , .Attr<TooltipNote>("The amount of torque to apply")) \
    FIELD(public, int32_t, forceMode, , .Attr<TooltipNote>("The type of torque"))
class AddTorque : public RigidbodyAction
{
    COMPONENT_TASK_BODY(AddTorque, RIGIDBODY_ADD_TORQUE_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_GET_ANGULAR_DRAG_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The angular drag of the Rigidbody").Attr<OutputVariableNote>())
class GetAngularDrag : public RigidbodyAction
{
    COMPONENT_TASK_BODY(GetAngularDrag, RIGIDBODY_GET_ANGULAR_DRAG_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_GET_ANGULAR_VELOCITY_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The angular velocity of the Rigidbody").Attr<OutputVariableNote>())
class GetAngularVelocity : public RigidbodyAction
{
    COMPONENT_TASK_BODY(GetAngularVelocity, RIGIDBODY_GET_ANGULAR_VELOCITY_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_GET_CENTER_OF_MASS_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The center of mass of the Rigidbody").Attr<OutputVariableNote>())
class GetCenterOfMass : public RigidbodyAction
{
    COMPONENT_TASK_BODY(GetCenterOfMass, RIGIDBODY_GET_CENTER_OF_MASS_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_GET_DRAG_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The drag of the Rigidbody").Attr<OutputVariableNote>())
class GetDrag : public RigidbodyAction
{
    COMPONENT_TASK_BODY(GetDrag, RIGIDBODY_GET_DRAG_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_GET_FREEZE_ROTATION_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The freeze rotation value of the Rigidbody").Attr<OutputVariableNote>())
class GetFreezeRotation : public RigidbodyAction
{
    COMPONENT_TASK_BODY(GetFreezeRotation, RIGIDBODY_GET_FREEZE_ROTATION_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_GET_IS_KINEMATIC_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The is kinematic value of the Rigidbody").Attr<OutputVariableNote>())
class GetIsKinematic : public RigidbodyAction
{
    COMPONENT_TASK_BODY(GetIsKinematic, RIGIDBODY_GET_IS_KINEMATIC_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_GET_MASS_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The mass of the Rigidbody").Attr<OutputVariableNote>())
class GetMass : public RigidbodyAction
{
    COMPONENT_TASK_BODY(GetMass, RIGIDBODY_GET_MASS_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_GET_POSITION_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedBool>, allowEmptyTarget, , .Attr<TooltipNote>("Can the target GameObject be empty?")) \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The position of the Rigidbody").Attr<OutputVariableNote>())
class GetPosition : public RigidbodyAction
{
    COMPONENT_TASK_BODY(GetPosition, RIGIDBODY_GET_POSITION_FIELDS, QuarnEngine::Rigidbody)

public:
    void Begin() override;
};

#define RIGIDBODY_GET_ROTATION_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedQuaternion>, storeResult, , .Attr<TooltipNote>("The rotation of the Rigidbody").Attr<OutputVariableNote>())
class GetRotation : public RigidbodyAction
{
    COMPONENT_TASK_BODY(GetRotation, RIGIDBODY_GET_ROTATION_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_GET_USE_GRAVITY_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The use gravity value of the Rigidbody").Attr<OutputVariableNote>())
class GetUseGravity : public RigidbodyAction
{
    COMPONENT_TASK_BODY(GetUseGravity, RIGIDBODY_GET_USE_GRAVITY_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_GET_VELOCITY_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The velocity of the Rigidbody").Attr<OutputVariableNote>())
class GetVelocity : public RigidbodyAction
{
    COMPONENT_TASK_BODY(GetVelocity, RIGIDBODY_GET_VELOCITY_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_IS_KINEMATIC_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD)
class IsKinematic : public RigidbodyCondition
{
    COMPONENT_TASK_BODY(IsKinematic, RIGIDBODY_IS_KINEMATIC_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_IS_SLEEPING_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD)
class IsSleeping : public RigidbodyCondition
{
    COMPONENT_TASK_BODY(IsSleeping, RIGIDBODY_IS_SLEEPING_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_MOVE_POSITION_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, position, , .Attr<TooltipNote>("The new position of the Rigidbody"))
class MovePosition : public RigidbodyAction
{
    COMPONENT_TASK_BODY(MovePosition, RIGIDBODY_MOVE_POSITION_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_MOVE_ROTATION_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedQuaternion>, rotation, , .Attr<TooltipNote>("The new rotation of the Rigidbody"))
class MoveRotation : public RigidbodyAction
{
    COMPONENT_TASK_BODY(MoveRotation, RIGIDBODY_MOVE_ROTATION_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_SET_ANGULAR_DRAG_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, angularDrag, , .Attr<TooltipNote>("The angular drag of the Rigidbody"))
class SetAngularDrag : public RigidbodyAction
{
    COMPONENT_TASK_BODY(SetAngularDrag, RIGIDBODY_SET_ANGULAR_DRAG_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_SET_ANGULAR_VELOCITY_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, angularVelocity, , .Attr<TooltipNote>("The angular velocity of the Rigidbody"))
class SetAngularVelocity : public RigidbodyAction
{
    COMPONENT_TASK_BODY(SetAngularVelocity, RIGIDBODY_SET_ANGULAR_VELOCITY_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_SET_CENTER_OF_MASS_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, centerOfMass, , .Attr<TooltipNote>("The center of mass of the Rigidbody"))
class SetCenterOfMass : public RigidbodyAction
{
    COMPONENT_TASK_BODY(SetCenterOfMass, RIGIDBODY_SET_CENTER_OF_MASS_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_SET_CONSTRAINTS_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, int32_t, constraints, , .Attr<TooltipNote>("The constraints of the Rigidbody"))
class SetConstraints : public RigidbodyAction
{
    COMPONENT_TASK_BODY(SetConstraints, RIGIDBODY_SET_CONSTRAINTS_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_SET_DRAG_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, drag, , .Attr<TooltipNote>("The drag of the Rigidbody"))
class SetDrag : public RigidbodyAction
{
    COMPONENT_TASK_BODY(SetDrag, RIGIDBODY_SET_DRAG_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_SET_FREEZE_ROTATION_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedBool>, freezeRotation, , .Attr<TooltipNote>("The freeze rotation value of the Rigidbody"))
class SetFreezeRotation : public RigidbodyAction
{
    COMPONENT_TASK_BODY(SetFreezeRotation, RIGIDBODY_SET_FREEZE_ROTATION_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_SET_IS_KINEMATIC_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedBool>, isKinematic, , .Attr<TooltipNote>("The is kinematic value of the Rigidbody"))
class SetIsKinematic : public RigidbodyAction
{
    COMPONENT_TASK_BODY(SetIsKinematic, RIGIDBODY_SET_IS_KINEMATIC_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_SET_MASS_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, mass, , .Attr<TooltipNote>("The mass of the Rigidbody"))
class SetMass : public RigidbodyAction
{
    COMPONENT_TASK_BODY(SetMass, RIGIDBODY_SET_MASS_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_SET_POSITION_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, position, , .Attr<TooltipNote>("The position of the Rigidbody"))
class SetPosition : public RigidbodyAction
{
    COMPONENT_TASK_BODY(SetPosition, RIGIDBODY_SET_POSITION_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_SET_ROTATION_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedQuaternion>, rotation, , .Attr<TooltipNote>("The rotation of the Rigidbody"))
class SetRotation : public RigidbodyAction
{
    COMPONENT_TASK_BODY(SetRotation, RIGIDBODY_SET_ROTATION_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_SET_USE_GRAVITY_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedBool>, useGravity, , .Attr<TooltipNote>("The use gravity value of the Rigidbody"))
class SetUseGravity : public RigidbodyAction
{
    COMPONENT_TASK_BODY(SetUseGravity, RIGIDBODY_SET_USE_GRAVITY_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_SET_VELOCITY_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, velocity, , .Attr<TooltipNote>("The velocity of the Rigidbody"))
class SetVelocity : public RigidbodyAction
{
    COMPONENT_TASK_BODY(SetVelocity, RIGIDBODY_SET_VELOCITY_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_SLEEP_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD)
class Sleep : public RigidbodyCondition
{
    COMPONENT_TASK_BODY(Sleep, RIGIDBODY_SLEEP_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_IS_USING_GRAVITY_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD)
class IsUsingGravity : public RigidbodyCondition
{
    COMPONENT_TASK_BODY(IsUsingGravity, RIGIDBODY_IS_USING_GRAVITY_FIELDS, QuarnEngine::Rigidbody)
};

#define RIGIDBODY_WAKE_UP_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD)
class WakeUp : public RigidbodyCondition
{
    COMPONENT_TASK_BODY(WakeUp, RIGIDBODY_WAKE_UP_FIELDS, QuarnEngine::Rigidbody)
};

} // namespace Quarn::BehaviourTree::Tasks::RigidbodyTasks
