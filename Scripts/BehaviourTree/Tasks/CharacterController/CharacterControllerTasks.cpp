/*
 * Defines behaviour tree tasks that read, set, move or query a character controller, plus one
 * condition fed by hit callbacks. For the component tasks a registration macro is paired with a
 * step that receives the controller, makes its engine call and finishes at once. HasColliderHit
 * takes another path: OnControllerColliderHit latches contactSeen, Step turns it into a status and
 * Conclude clears it. A hit therefore has to arrive before the Step that is to report it.
 */
#include "Scripts/BehaviourTree/Tasks/CharacterController/CharacterControllerTasks.h"

#include "Scripts/BehaviourTree/Tasks/Library/Internal/ComponentTaskMembers.h"
#include "Scripts/Engine/ControllerColliderHit.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/PhysicsShapes.h"

namespace Quarn::BehaviourTree::Tasks::CharacterControllerTasks
{
using QuarnEngine::CharacterController;

// Fixes the arguments that all controller tasks share, so each use names only the task, its kind,
// its field list and its description. Kind is also given to COMPONENT_TASK_CLASS in the header,
// and the two have to agree.
#define CHARACTER_CONTROLLER_TASK(Type, Kind, FIELDS, description)                                                            \
    COMPONENT_FAMILY_TASK(Type, CharacterController, kCharacterControllerMissing, Kind, kLibrary, "Basic/CharacterController", false, \
                          FIELDS, description)
// Getters come in pairs of lines: the registration, then the accessor whose value the step stores.
// The accessor's type has to fit storeResult in the field list: center and velocity use a
// SharedVector3, the other four a SharedFloat.
CHARACTER_CONTROLLER_TASK(GetCenter, TreeAction, CHARACTER_CONTROLLER_GET_CENTER_FIELDS, "Stores the center of the CharacterController. Returns Success.")
COMPONENT_GETTER_STEP(GetCenter, CharacterController, get_center)
CHARACTER_CONTROLLER_TASK(GetHeight, TreeAction, CHARACTER_CONTROLLER_GET_HEIGHT_FIELDS, "Stores the height of the CharacterController. Returns Success.")
COMPONENT_GETTER_STEP(GetHeight, CharacterController, get_height)
CHARACTER_CONTROLLER_TASK(GetRadius, TreeAction, CHARACTER_CONTROLLER_GET_RADIUS_FIELDS, "Stores the radius of the CharacterController. Returns Success.")
COMPONENT_GETTER_STEP(GetRadius, CharacterController, get_radius)
CHARACTER_CONTROLLER_TASK(GetSlopeLimit, TreeAction, CHARACTER_CONTROLLER_GET_SLOPE_LIMIT_FIELDS, "Stores the slope limit of the CharacterController. Returns Success.")
COMPONENT_GETTER_STEP(GetSlopeLimit, CharacterController, get_slopeLimit)
CHARACTER_CONTROLLER_TASK(GetStepOffset, TreeAction, CHARACTER_CONTROLLER_GET_STEP_OFFSET_FIELDS, "Stores the step offset of the CharacterController. Returns Success.")
COMPONENT_GETTER_STEP(GetStepOffset, CharacterController, get_stepOffset)
CHARACTER_CONTROLLER_TASK(GetVelocity, TreeAction, CHARACTER_CONTROLLER_GET_VELOCITY_FIELDS, "Stores the velocity of the CharacterController. Returns Success.")
COMPONENT_GETTER_STEP(GetVelocity, CharacterController, get_velocity)

HasColliderHit::~HasColliderHit() = default;

// Answers from the latch alone and never returns Running, so a run without an earlier hit fails at
// once instead of waiting for one.
TaskStatus HasColliderHit::Step()
{
    return contactSeen ? TaskStatus::Success : TaskStatus::Failure;
}

void HasColliderHit::Conclude()
{
    // Without this reset one hit would make every later run of the condition succeed.
    contactSeen = false;
}

// The tag test comes last because it is handed otherGameObject to fill, which a null hit or
// missing collider must not reach. The flag is only ever raised here: if a matching hit is
// followed by one with another tag, Step still succeeds.
void HasColliderHit::OnControllerColliderHit(QuarnEngine::ControllerColliderHit* hit)
{
    // A hit without the collider it touched names no object.
    if (hit != nullptr && QuarnEngine::Object::OperatorBool(hit->get_collider()) &&
        AcceptTaggedContact(tag, otherGameObject, hit->get_gameObject()))
        contactSeen = true;
}

// Leaves contactSeen as it is.
void HasColliderHit::RestoreDefaults() { CHARACTER_CONTROLLER_HAS_COLLIDER_HIT_FIELDS(COMPONENT_TASK_RESET_FIELD) }

// Registered directly rather than through the family macro, since this condition has no StepOn and
// needs no CharacterController.
COMPONENT_TASK_REGISTRATION(HasColliderHit, TreeCondition, kLibrary, "Basic/CharacterController", false, CHARACTER_CONTROLLER_HAS_COLLIDER_HIT_FIELDS,
                            "Returns Success if the collider hit another object, otherwise Failure.")

CHARACTER_CONTROLLER_TASK(IsGrounded, TreeCondition, CHARACTER_CONTROLLER_IS_GROUNDED_FIELDS, "Returns Success if the character is grounded, otherwise Failure.")
TaskStatus IsGrounded::StepOn(CharacterController& controller) { return TaskTestStatus(controller.get_isGrounded()); }
CHARACTER_CONTROLLER_TASK(Move, TreeAction, CHARACTER_CONTROLLER_MOVE_FIELDS, "A more complex move function taking absolute movement deltas. Returns Success.")
TaskStatus Move::StepOn(CharacterController& controller)
{
    // Read anew on each Step, so a changed variable takes effect the next time the task runs. The
    // motion reference itself must be set, as it is dereferenced unchecked.
    QuarnEngine::Vector3 value = motion->ReadValue();
    // The value is a displacement and goes in unscaled: (0, 0, 2) asks for 2 units along z per
    // Step, however long the frame took.
    CharacterController::INTERNAL_CALL_Move(scripting::Ref<CharacterController>(&controller), value);
    return TaskStatus::Success;
}
// Setters name the field to read as well as the engine setter, so renaming a field in the header's
// list means changing the third argument here too.
CHARACTER_CONTROLLER_TASK(SetCenter, TreeAction, CHARACTER_CONTROLLER_SET_CENTER_FIELDS, "Sets the center of the CharacterController. Returns Success.")
COMPONENT_SETTER_STEP(SetCenter, CharacterController, center, set_center)
CHARACTER_CONTROLLER_TASK(SetHeight, TreeAction, CHARACTER_CONTROLLER_SET_HEIGHT_FIELDS, "Sets the height of the CharacterController. Returns Success.")
COMPONENT_SETTER_STEP(SetHeight, CharacterController, height, set_height)
CHARACTER_CONTROLLER_TASK(SetRadius, TreeAction, CHARACTER_CONTROLLER_SET_RADIUS_FIELDS, "Sets the radius of the CharacterController. Returns Success.")
COMPONENT_SETTER_STEP(SetRadius, CharacterController, radius, set_radius)
CHARACTER_CONTROLLER_TASK(SetSlopeLimit, TreeAction, CHARACTER_CONTROLLER_SET_SLOPE_LIMIT_FIELDS, "Sets the slope limit of the CharacterController. Returns Success.")
COMPONENT_SETTER_STEP(SetSlopeLimit, CharacterController, slopeLimit, set_slopeLimit)
CHARACTER_CONTROLLER_TASK(SetStepOffset, TreeAction, CHARACTER_CONTROLLER_SET_STEP_OFFSET_FIELDS, "Sets the step offset of the CharacterController. Returns Success.")
COMPONENT_SETTER_STEP(SetStepOffset, CharacterController, stepOffset, set_stepOffset)
CHARACTER_CONTROLLER_TASK(SimpleMove, TreeAction, CHARACTER_CONTROLLER_SIMPLE_MOVE_FIELDS, "Moves the character with speed. Returns Success.")
TaskStatus SimpleMove::StepOn(CharacterController& controller)
{
    // Unlike the displacement taken by Move, this is a speed, so whoever fills the variable should
    // not multiply it by the frame time.
    QuarnEngine::Vector3 value = speed->ReadValue();
    CharacterController::INTERNAL_CALL_SimpleMove(scripting::Ref<CharacterController>(&controller), value);
    return TaskStatus::Success;
}
#undef CHARACTER_CONTROLLER_TASK
} // namespace Quarn::BehaviourTree::Tasks::CharacterControllerTasks
