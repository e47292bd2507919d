#include "Scripts/BehaviourTree/Tasks/CharacterController/CharacterControllerTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/Tasks/Library/Internal/ComponentTaskMembers.h"
#include "Scripts/Engine/ControllerColliderHit.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/PhysicsShapes.h"

namespace Quarn::BehaviourTree::Tasks::CharacterControllerTasks
{
using QuarnEngine::CharacterController;

COMPONENT_GETTER_MEMBERS(GetCenter, CharacterController, kCharacterControllerMissing, get_center)
COMPONENT_GETTER_MEMBERS(GetHeight, CharacterController, kCharacterControllerMissing, get_height)
COMPONENT_GETTER_MEMBERS(GetRadius, CharacterController, kCharacterControllerMissing, get_radius)
COMPONENT_GETTER_MEMBERS(GetSlopeLimit, CharacterController, kCharacterControllerMissing, get_slopeLimit)
COMPONENT_GETTER_MEMBERS(GetStepOffset, CharacterController, kCharacterControllerMissing, get_stepOffset)
COMPONENT_GETTER_MEMBERS(GetVelocity, CharacterController, kCharacterControllerMissing, get_velocity)
COMPONENT_TASK_MEMBERS(IsGrounded, CharacterController, kCharacterControllerMissing, ,
                       return self.get_isGrounded() ? TaskStatus::Success : TaskStatus::Failure;)
COMPONENT_TASK_MEMBERS(Move, CharacterController, kCharacterControllerMissing, RestoreZero(motion), QuarnEngine::Vector3 value = motion->ReadValue();
                       CharacterController::INTERNAL_CALL_Move(scripting::Ref<CharacterController>(&self), value); return TaskStatus::Success;)
COMPONENT_SETTER_MEMBERS(SetCenter, CharacterController, kCharacterControllerMissing, center, set_center)
COMPONENT_SETTER_MEMBERS(SetHeight, CharacterController, kCharacterControllerMissing, height, set_height)
COMPONENT_SETTER_MEMBERS(SetRadius, CharacterController, kCharacterControllerMissing, radius, set_radius)
COMPONENT_SETTER_MEMBERS(SetSlopeLimit, CharacterController, kCharacterControllerMissing, slopeLimit, set_slopeLimit)
COMPONENT_SETTER_MEMBERS(SetStepOffset, CharacterController, kCharacterControllerMissing, stepOffset, set_stepOffset)
COMPONENT_TASK_MEMBERS(SimpleMove, CharacterController, kCharacterControllerMissing, RestoreZero(speed), QuarnEngine::Vector3 value = speed->ReadValue();
                       CharacterController::INTERNAL_CALL_SimpleMove(scripting::Ref<CharacterController>(&self), value); return TaskStatus::Success;)

HasColliderHit::~HasColliderHit() = default;

TaskStatus HasColliderHit::Step()
{
    return contactSeen ? TaskStatus::Success : TaskStatus::Failure;
}

void HasColliderHit::Conclude()
{
    contactSeen = false;
}

void HasColliderHit::OnControllerColliderHit(QuarnEngine::ControllerColliderHit* hit)
{
    // A hit without the collider it touched names no object.
    if (hit != nullptr && QuarnEngine::Object::OperatorBool(hit->get_collider()) &&
        AcceptTaggedContact(tag, otherGameObject, hit->get_gameObject()))
        contactSeen = true;
}

// Leaves contactSeen as it is.
void HasColliderHit::RestoreDefaults()
{
    targetGameObject = nullptr;
    tag = SharedString::FromString("");
    otherGameObject = nullptr;
}

#define CHARACTER_CONTROLLER_TASK_REGISTRATION(Name, Kind, FIELDS, description) \
    COMPONENT_TASK_REGISTRATION(Name, kLibrary, Kind, FIELDS, "Basic/CharacterController", description)
CHARACTER_CONTROLLER_TASK_REGISTRATION(GetCenter, TreeAction, CHARACTER_CONTROLLER_GET_CENTER_FIELDS,
                                       "Stores the center of the CharacterController. Returns Success.")
CHARACTER_CONTROLLER_TASK_REGISTRATION(GetHeight, TreeAction, CHARACTER_CONTROLLER_GET_HEIGHT_FIELDS,
                                       "Stores the height of the CharacterController. Returns Success.")
CHARACTER_CONTROLLER_TASK_REGISTRATION(GetRadius, TreeAction, CHARACTER_CONTROLLER_GET_RADIUS_FIELDS,
                                       "Stores the radius of the CharacterController. Returns Success.")
CHARACTER_CONTROLLER_TASK_REGISTRATION(GetSlopeLimit, TreeAction, CHARACTER_CONTROLLER_GET_SLOPE_LIMIT_FIELDS,
                                       "Stores the slope limit of the CharacterController. Returns Success.")
CHARACTER_CONTROLLER_TASK_REGISTRATION(GetStepOffset, TreeAction, CHARACTER_CONTROLLER_GET_STEP_OFFSET_FIELDS,
                                       "Stores the step offset of the CharacterController. Returns Success.")
CHARACTER_CONTROLLER_TASK_REGISTRATION(GetVelocity, TreeAction, CHARACTER_CONTROLLER_GET_VELOCITY_FIELDS,
                                       "Stores the velocity of the CharacterController. Returns Success.")
CHARACTER_CONTROLLER_TASK_REGISTRATION(HasColliderHit, TreeCondition, CHARACTER_CONTROLLER_HAS_COLLIDER_HIT_FIELDS,
                                       "Returns Success if the collider hit another object, otherwise Failure.")
CHARACTER_CONTROLLER_TASK_REGISTRATION(IsGrounded, TreeCondition, CHARACTER_CONTROLLER_IS_GROUNDED_FIELDS,
                                       "Returns Success if the character is grounded, otherwise Failure.")
CHARACTER_CONTROLLER_TASK_REGISTRATION(Move, TreeAction, CHARACTER_CONTROLLER_MOVE_FIELDS,
                                       "A more complex move function taking absolute movement deltas. Returns Success.")
CHARACTER_CONTROLLER_TASK_REGISTRATION(SetCenter, TreeAction, CHARACTER_CONTROLLER_SET_CENTER_FIELDS,
                                       "Sets the center of the CharacterController. Returns Success.")
CHARACTER_CONTROLLER_TASK_REGISTRATION(SetHeight, TreeAction, CHARACTER_CONTROLLER_SET_HEIGHT_FIELDS,
                                       "Sets the height of the CharacterController. Returns Success.")
CHARACTER_CONTROLLER_TASK_REGISTRATION(SetRadius, TreeAction, CHARACTER_CONTROLLER_SET_RADIUS_FIELDS,
                                       "Sets the radius of the CharacterController. Returns Success.")
CHARACTER_CONTROLLER_TASK_REGISTRATION(SetSlopeLimit, TreeAction, CHARACTER_CONTROLLER_SET_SLOPE_LIMIT_FIELDS,
                                       "Sets the slope limit of the CharacterController. Returns Success.")
CHARACTER_CONTROLLER_TASK_REGISTRATION(SetStepOffset, TreeAction, CHARACTER_CONTROLLER_SET_STEP_OFFSET_FIELDS,
                                       "Sets the step offset of the CharacterController. Returns Success.")
CHARACTER_CONTROLLER_TASK_REGISTRATION(SimpleMove, TreeAction, CHARACTER_CONTROLLER_SIMPLE_MOVE_FIELDS,
                                       "Moves the character with speed. Returns Success.")
#undef CHARACTER_CONTROLLER_TASK_REGISTRATION
} // namespace Quarn::BehaviourTree::Tasks::CharacterControllerTasks
