#pragma once
#include "Scripts/BehaviourTree/Tasks/Library/ComponentTask.h"

namespace QuarnEngine
{
class CharacterController;
}

// Tasks of the "Basic/CharacterController" category: the shape, limits and velocity of the target's
// character controller, read into a variable or set from one; its moves; whether it stands on
// something; and HasColliderHit, which answers from the controller hits the tree's game object
// receives instead of from a component. Every action finishes within its Step; a target without a
// controller warns and fails.
namespace Quarn::BehaviourTree::Tasks::CharacterControllerTasks
{
inline constexpr scripting::ScriptLibrary kLibrary{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.CharacterController"};
inline constexpr const char* kCharacterControllerMissing = "The target GameObject has no CharacterController.";

#define CHARACTER_CONTROLLER_GET_CENTER_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)                \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The center of the CharacterController").Attr<OutputVariableNote>())
#define CHARACTER_CONTROLLER_GET_HEIGHT_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)                \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The height of the CharacterController").Attr<OutputVariableNote>())
#define CHARACTER_CONTROLLER_GET_RADIUS_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)                \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The radius of the CharacterController").Attr<OutputVariableNote>())
#define CHARACTER_CONTROLLER_GET_SLOPE_LIMIT_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)                     \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The slope limit of the CharacterController").Attr<OutputVariableNote>())
#define CHARACTER_CONTROLLER_GET_STEP_OFFSET_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)                     \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The step offset of the CharacterController").Attr<OutputVariableNote>())
#define CHARACTER_CONTROLLER_GET_VELOCITY_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)                  \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The velocity of the CharacterController").Attr<OutputVariableNote>())
#define CHARACTER_CONTROLLER_IS_GROUNDED_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD)
#define CHARACTER_CONTROLLER_MOVE_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)          \
    FIELD(public, scripting::Ref<SharedVector3>, motion, , .Attr<TooltipNote>("The amount to move"))
#define CHARACTER_CONTROLLER_SET_CENTER_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)                \
    FIELD(public, scripting::Ref<SharedVector3>, center, , .Attr<TooltipNote>("The center of the CharacterController"))
#define CHARACTER_CONTROLLER_SET_HEIGHT_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)                \
    FIELD(public, scripting::Ref<SharedFloat>, height, , .Attr<TooltipNote>("The height of the CharacterController"))
#define CHARACTER_CONTROLLER_SET_RADIUS_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)                \
    FIELD(public, scripting::Ref<SharedFloat>, radius, , .Attr<TooltipNote>("The radius of the CharacterController"))
#define CHARACTER_CONTROLLER_SET_SLOPE_LIMIT_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)                     \
    FIELD(public, scripting::Ref<SharedFloat>, slopeLimit, , .Attr<TooltipNote>("The slope limit of the CharacterController"))
#define CHARACTER_CONTROLLER_SET_STEP_OFFSET_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)                     \
    FIELD(public, scripting::Ref<SharedFloat>, stepOffset, , .Attr<TooltipNote>("The step offset of the CharacterController"))
#define CHARACTER_CONTROLLER_SIMPLE_MOVE_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)                 \
    FIELD(public, scripting::Ref<SharedVector3>, speed, , .Attr<TooltipNote>("The speed of the movement"))

COMPONENT_TASK_CLASS(GetCenter, TreeAction, QuarnEngine::CharacterController, CHARACTER_CONTROLLER_GET_CENTER_FIELDS)
COMPONENT_TASK_CLASS(GetHeight, TreeAction, QuarnEngine::CharacterController, CHARACTER_CONTROLLER_GET_HEIGHT_FIELDS)
COMPONENT_TASK_CLASS(GetRadius, TreeAction, QuarnEngine::CharacterController, CHARACTER_CONTROLLER_GET_RADIUS_FIELDS)
COMPONENT_TASK_CLASS(GetSlopeLimit, TreeAction, QuarnEngine::CharacterController, CHARACTER_CONTROLLER_GET_SLOPE_LIMIT_FIELDS)
COMPONENT_TASK_CLASS(GetStepOffset, TreeAction, QuarnEngine::CharacterController, CHARACTER_CONTROLLER_GET_STEP_OFFSET_FIELDS)
COMPONENT_TASK_CLASS(GetVelocity, TreeAction, QuarnEngine::CharacterController, CHARACTER_CONTROLLER_GET_VELOCITY_FIELDS)
// Success while the controller stands on something; a target without a controller fails the same way
// after its warning.
COMPONENT_TASK_CLASS(IsGrounded, TreeCondition, QuarnEngine::CharacterController, CHARACTER_CONTROLLER_IS_GROUNDED_FIELDS)
// Moves by `motion`; the collision flags of the move are not used.
COMPONENT_TASK_CLASS(Move, TreeAction, QuarnEngine::CharacterController, CHARACTER_CONTROLLER_MOVE_FIELDS)
COMPONENT_TASK_CLASS(SetCenter, TreeAction, QuarnEngine::CharacterController, CHARACTER_CONTROLLER_SET_CENTER_FIELDS)
COMPONENT_TASK_CLASS(SetHeight, TreeAction, QuarnEngine::CharacterController, CHARACTER_CONTROLLER_SET_HEIGHT_FIELDS)
COMPONENT_TASK_CLASS(SetRadius, TreeAction, QuarnEngine::CharacterController, CHARACTER_CONTROLLER_SET_RADIUS_FIELDS)
COMPONENT_TASK_CLASS(SetSlopeLimit, TreeAction, QuarnEngine::CharacterController, CHARACTER_CONTROLLER_SET_SLOPE_LIMIT_FIELDS)
COMPONENT_TASK_CLASS(SetStepOffset, TreeAction, QuarnEngine::CharacterController, CHARACTER_CONTROLLER_SET_STEP_OFFSET_FIELDS)
// Moves with `speed` under gravity; whether it ended grounded is not used.
COMPONENT_TASK_CLASS(SimpleMove, TreeAction, QuarnEngine::CharacterController, CHARACTER_CONTROLLER_SIMPLE_MOVE_FIELDS)

#define CHARACTER_CONTROLLER_HAS_COLLIDER_HIT_FIELDS(FIELD)                                         \
    COMPONENT_TASK_TARGET_FIELD(FIELD)                                                              \
    FIELD(public, scripting::Ref<SharedString>, tag, SharedString::FromString(""),                  \
          .Attr<TooltipNote>("The tag of the GameObject to check for a collision against"))         \
    FIELD(public, scripting::Ref<SharedGameObject>, otherGameObject, , .Attr<TooltipNote>("The object that started the collision"))

// Success once the tree's game object received a controller hit on an object whose tag equals a
// non-empty `tag` exactly (any object while `tag` is empty), storing that object; the tree hands hits
// only to the tasks on a running path and to conditions being re-evaluated. A hit counts until the
// task next concludes. `targetGameObject` is only cleared by RestoreDefaults; nothing reads it.
class HasColliderHit : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(HasColliderHit, CHARACTER_CONTROLLER_HAS_COLLIDER_HIT_FIELDS);
    ~HasColliderHit() override;
    TaskStatus Step() override;
    void Conclude() override;
    void OnControllerColliderHit(QuarnEngine::ControllerColliderHit* hit) override;
    void RestoreDefaults() override;
    bool GetContactSeen() const { return contactSeen; }

private:
    bool contactSeen = false;
};
} // namespace Quarn::BehaviourTree::Tasks::CharacterControllerTasks
