#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// A game object's character controller moved, set up and read: its grounded flag, the directions its
// last move collided in and the last collider it hit. The actions that act on a controller remember the
// object they resolved last and its controller, looking the controller up again only when the resolved
// object changes; a target without a controller is passed over without a word.
namespace Quarn::StateMachine::Actions
{
// The collision flags of a controller's last move.
inline constexpr int32_t kControllerCollidedSides = 1;
inline constexpr int32_t kControllerCollidedAbove = 2;
inline constexpr int32_t kControllerCollidedBelow = 4;

#define CHARACTER_NEEDS_CONTROLLER .Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::CharacterController>())
#define CHARACTER_TARGET(FIELD, tooltip) \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED CHARACTER_NEEDS_CONTROLLER FSM_TIP(tooltip))
// Run-time: the object resolved last and its controller.
#define CHARACTER_CONTROLLER_CACHE(FIELD)                                        \
    FIELD(private, scripting::Ref<QuarnEngine::GameObject>, cachedGameObject, ) \
    FIELD(private, scripting::Ref<QuarnEngine::CharacterController>, cachedController, )
#define CHARACTER_EVERY_FRAME_TIP "Repeat every frame while the state is active."
#define CHARACTER_SPACE_TIP "Move in local or word space."

#define CONTROLLER_IS_GROUNDED_FIELDS(FIELD)                                                                             \
    CHARACTER_TARGET(FIELD, "The GameObject to check.")                                                                  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, trueEvent, , FSM_TIP("Event to send if touching the ground."))          \
    FIELD(public, scripting::Ref<FsmNamedEvent>, falseEvent, , FSM_TIP("Event to send if not touching the ground."))     \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , FSM_RESULT FSM_TIP("Sore the result in a bool variable."))      \
    FIELD(public, bool, everyFrame, false, FSM_TIP(CHARACTER_EVERY_FRAME_TIP))                                             \
    CHARACTER_CONTROLLER_CACHE(FIELD)

// Stores whether the last move touched the ground, then raises trueEvent or falseEvent.
class ControllerIsGrounded : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ControllerIsGrounded, CONTROLLER_IS_GROUNDED_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define CONTROLLER_MOVE_FIELDS(FIELD)                                                                                   \
    CHARACTER_TARGET(FIELD, "The GameObject to move.")                                                                  \
    FIELD(public, scripting::Ref<FsmVector3>, moveVector, , FSM_REQUIRED FSM_TIP("The movement vector."))                \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::World, FSM_TIP(CHARACTER_SPACE_TIP))                     \
    FIELD(public, scripting::Ref<FsmBool>, perSecond, , FSM_TIP("Movement vector is defined in units per second. Makes movement frame rate independent.")) \
    CHARACTER_CONTROLLER_CACHE(FIELD)

// Moves by moveVector (times the frame time with perSecond) in every frame tick, the first in the first
// frame after entering; never finishes by itself.
class ControllerMove : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ControllerMove, CONTROLLER_MOVE_FIELDS);
    void RestoreDefaults() override;
    void Tick() override;
};

#define CONTROLLER_SIMPLE_MOVE_FIELDS(FIELD)                                                                            \
    CHARACTER_TARGET(FIELD, "The GameObject to move.")                                                                  \
    FIELD(public, scripting::Ref<FsmVector3>, moveVector, , FSM_REQUIRED FSM_TIP("The movement vector."))                \
    FIELD(public, scripting::Ref<FsmFloat>, speed, , FSM_TIP("Multiply the movement vector by a speed factor."))         \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::World, FSM_TIP(CHARACTER_SPACE_TIP))                     \
    CHARACTER_CONTROLLER_CACHE(FIELD)

// Moves at moveVector times speed, in metres per second, under gravity (the engine drops the vertical
// part) in every frame tick; never finishes by itself.
class ControllerSimpleMove : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ControllerSimpleMove, CONTROLLER_SIMPLE_MOVE_FIELDS);
    void RestoreDefaults() override;
    void Tick() override;
};

#define CONTROLLER_SETTINGS_FIELDS(FIELD)                                                                               \
    CHARACTER_TARGET(FIELD, "The GameObject that owns the CharacterController.")                                        \
    FIELD(public, scripting::Ref<FsmFloat>, height, , FSM_TIP("The height of the character's capsule."))                \
    FIELD(public, scripting::Ref<FsmFloat>, radius, , FSM_TIP("The radius of the character's capsule."))                \
    FIELD(public, scripting::Ref<FsmFloat>, slopeLimit, , FSM_TIP("The character controllers slope limit in degrees."))  \
    FIELD(public, scripting::Ref<FsmFloat>, stepOffset, , FSM_TIP("The character controllers step offset in meters."))  \
    FIELD(public, scripting::Ref<FsmVector3>, center, , FSM_TIP("The center of the character's capsule relative to the transform's position")) \
    FIELD(public, scripting::Ref<FsmBool>, detectCollisions, , FSM_TIP("Should other rigidbodies or character controllers collide with this character controller (By default always enabled).")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP(CHARACTER_EVERY_FRAME_TIP))                                             \
    CHARACTER_CONTROLLER_CACHE(FIELD)

// Sets, in field order, each setting whose parameter is not None.
class ControllerSettings : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ControllerSettings, CONTROLLER_SETTINGS_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define GET_CONTROLLER_COLLISION_FLAGS_FIELDS(FIELD)                                                                    \
    CHARACTER_TARGET(FIELD, "The GameObject with a Character Controller component.")                                    \
    FIELD(public, scripting::Ref<FsmBool>, isGrounded, , FSM_RESULT FSM_TIP("True if the Character Controller capsule is on the ground")) \
    FIELD(public, scripting::Ref<FsmBool>, noCollision, , FSM_RESULT FSM_TIP("True if no collisions in last move."))   \
    FIELD(public, scripting::Ref<FsmBool>, sides, , FSM_RESULT FSM_TIP("True if the Character Controller capsule was hit on the sides.")) \
    FIELD(public, scripting::Ref<FsmBool>, above, , FSM_RESULT FSM_TIP("True if the Character Controller capsule was hit from above.")) \
    FIELD(public, scripting::Ref<FsmBool>, below, , FSM_RESULT FSM_TIP("True if the Character Controller capsule was hit from below.")) \
    CHARACTER_CONTROLLER_CACHE(FIELD)

// Stores the grounded flag and the collision flags of the last move in every frame tick; never
// finishes by itself.
class GetControllerCollisionFlags : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetControllerCollisionFlags, GET_CONTROLLER_COLLISION_FLAGS_FIELDS);
    void RestoreDefaults() override;
    void Tick() override;
};

#define GET_CONTROLLER_HIT_INFO_FIELDS(FIELD)                                                                           \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObjectHit, , FSM_RESULT)                                           \
    FIELD(public, scripting::Ref<FsmVector3>, contactPoint, , FSM_RESULT)                                               \
    FIELD(public, scripting::Ref<FsmVector3>, contactNormal, , FSM_RESULT)                                              \
    FIELD(public, scripting::Ref<FsmVector3>, moveDirection, , FSM_RESULT)                                              \
    FIELD(public, scripting::Ref<FsmFloat>, moveLength, , FSM_RESULT)                                                   \
    FIELD(public, scripting::Ref<FsmString>, physicsMaterialName, , FSM_RESULT FSM_TIP("Useful for triggering different effects. Audio, particles..."))

// The machine's last controller hit copied out; before any hit nothing is written.
class GetControllerHitInfo : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetControllerHitInfo, GET_CONTROLLER_HIT_INFO_FIELDS);
    FSM_ONCE_ACTION_OPS
    std::string ProblemText() override;
};
} // namespace Quarn::StateMachine::Actions
