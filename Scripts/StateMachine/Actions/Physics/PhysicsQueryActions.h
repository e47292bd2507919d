#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Rays cast into the 3D physics scene, and the collision, trigger and controller-hit messages the owner
// receives filtered by tag and read back. The machine keeps the last collision, trigger collider,
// controller hit and ray hit; it stores each message's record before its actions see the message, and
// Raycast stores every cast's record, hit or miss.
namespace Quarn::StateMachine::Actions
{
// Ray casts

#define RAYCAST_FIELDS(FIELD)                                                                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, fromGameObject, , FSM_TIP("Start ray at game object position. \nOr use From Position parameter.")) \
    FIELD(public, scripting::Ref<FsmVector3>, fromPosition, , FSM_TIP("Start ray at a vector3 world position. \nOr use Game Object parameter."))      \
    FIELD(public, scripting::Ref<FsmVector3>, direction, , FSM_TIP("A vector3 direction vector"))                                                      \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::Self, FSM_TIP("Cast the ray in world or local space. Note if no Game Object is specfied, the direction is in world space.")) \
    FIELD(public, scripting::Ref<FsmFloat>, distance, , FSM_TIP("The length of the ray. Set to -1 for infinity."))                                     \
    FIELD(public, scripting::Ref<FsmNamedEvent>, hitEvent, , .Attr<FsmSectionAttribute>("Result") FSM_RESULT FSM_TIP("Event to send if the ray hits an object.")) \
    FIELD(public, scripting::Ref<FsmBool>, storeDidHit, , FSM_RESULT FSM_TIP("Set a bool variable to true if hit something, otherwise false."))        \
    FIELD(public, scripting::Ref<FsmGameObject>, storeHitObject, , FSM_RESULT FSM_TIP("Store the game object hit in a variable."))                    \
    FIELD(public, scripting::Ref<FsmVector3>, storeHitPoint, , FSM_RESULT FSM_TIP("Get the world position of the ray hit point and store it in a variable.")) \
    FIELD(public, scripting::Ref<FsmVector3>, storeHitNormal, , FSM_RESULT FSM_TIP("Get the normal at the hit point and store it in a variable."))    \
    FIELD(public, scripting::Ref<FsmFloat>, storeHitDistance, , FSM_RESULT FSM_TIP("Get the distance along the ray to the hit point and store it in a variable.")) \
    FIELD(public, scripting::Ref<FsmInteger>, repeatInterval, , .Attr<FsmSectionAttribute>("Filter") FSM_TIP("Set how often to cast a ray. 0 = once, don't repeat; 1 = everyFrame; 2 = every other frame... \nSince raycasts can get expensive use the highest repeat interval you can get away with.")) \
    FIELD(public, scripting::Ref<FsmLayerArray>, layerMask, , .Attr<FsmUiHintAttribute>(FsmUiHint::Layer) FSM_TIP("Pick only from these layers."))   \
    FIELD(public, scripting::Ref<FsmBool>, invertMask, , FSM_TIP("Invert the mask, so you pick from all layers except those defined above."))          \
    FIELD(public, scripting::Ref<FsmColor>, debugColor, , .Attr<FsmSectionAttribute>("Debug") FSM_TIP("The color to use for the debug line."))       \
    FIELD(public, scripting::Ref<FsmBool>, debug, , FSM_TIP("Draw a debug line. Note: Check Gizmos in the Game View to see it in game."))              \
    FIELD(private, int32_t, repeat, 0)

// Casts from the live object's position (else from fromPosition) along direction, turned into world
// axes from the object's own with space self. A distance of 0 casts nothing; a negative one casts without
// limit. Casts on entering and then every repeatInterval frames (counted by repeat); finishes only when
// the interval is 0 on entering, and a negative interval casts on entering only.
class Raycast : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Raycast, RAYCAST_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

    // The line drawn with debug is no longer than this along the direction's length.
    static constexpr float kLongestDebugLine = 1000.0f;

private:
    void Cast();
};

#define GET_RAYCAST_INFO_FIELDS(FIELD)                                                                                                               \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObjectHit, , FSM_RESULT FSM_TIP("Get the GameObject hit by the last Raycast and store it in a variable.")) \
    FIELD(public, scripting::Ref<FsmVector3>, hitPoint, , FSM_RESULT FSM_TITLE("Hit Point") FSM_TIP("Get the world position of the ray hit point and store it in a variable.")) \
    FIELD(public, scripting::Ref<FsmVector3>, hitNormal, , FSM_RESULT FSM_TIP("Get the normal at the hit point and store it in a variable."))         \
    FIELD(public, scripting::Ref<FsmFloat>, distance, , FSM_RESULT FSM_TIP("Get the distance along the ray to the hit point and store it in a variable.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// The machine's last ray hit copied out; a record without a live collider writes nothing.
class GetRaycastInfo : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetRaycastInfo, GET_RAYCAST_INFO_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// Collisions and triggers

// The message DetectCollision waits for; controller hits reach a machine without being asked for.
enum class CollisionKind : int32_t
{
    OnCollisionEnter = 0,
    OnCollisionStay = 1,
    OnCollisionExit = 2,
    OnControllerColliderHit = 3,
};

enum class TriggerKind : int32_t
{
    OnTriggerEnter = 0,
    OnTriggerStay = 1,
    OnTriggerExit = 2,
};

#define DETECT_COLLISION_FIELDS(FIELD)                                                                                                               \
    FIELD(public, CollisionKind, collision, CollisionKind::OnCollisionEnter, FSM_TIP("The type of collision to detect."))                            \
    FIELD(public, scripting::Ref<FsmString>, collideTag, , .Attr<FsmUiHintAttribute>(FsmUiHint::Tag) FSM_TIP("Filter by Tag."))                      \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , FSM_TIP("Event to send if a collision is detected."))                                  \
    FIELD(public, scripting::Ref<FsmGameObject>, storeCollider, , FSM_RESULT FSM_TIP("Store the GameObject that collided with the Owner of this FSM.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeForce, , FSM_RESULT FSM_TIP("Store the force of the collision. NOTE: Use Get Collision Info to get more info about the collision."))

// While its state is current, each message of its kind whose other collider's object has exactly the
// tag stores the other object and the collision's relative speed (0 for a controller hit) and raises
// sendEvent. It asks its machine for that message once, when built, and never finishes by itself.
class DetectCollision : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(DetectCollision, DETECT_COLLISION_FIELDS);
    void RestoreDefaults() override;
    void AfterLoad() override;
    void CollisionEnter(QuarnEngine::Collision* report) override;
    void CollisionStay(QuarnEngine::Collision* report) override;
    void CollisionExit(QuarnEngine::Collision* report) override;
    void ControllerHit(QuarnEngine::ControllerColliderHit* hit) override;
    std::string ProblemText() override;

private:
    void Detect(CollisionKind kind, QuarnEngine::Collision* report);
};

#define DETECT_TRIGGER_FIELDS(FIELD)                                                                          \
    FIELD(public, TriggerKind, trigger, TriggerKind::OnTriggerEnter)                                          \
    FIELD(public, scripting::Ref<FsmString>, collideTag, , .Attr<FsmUiHintAttribute>(FsmUiHint::Tag))         \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, )                                                 \
    FIELD(public, scripting::Ref<FsmGameObject>, storeCollider, , FSM_RESULT)

// DetectCollision for the trigger messages.
class DetectTrigger : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(DetectTrigger, DETECT_TRIGGER_FIELDS);
    void RestoreDefaults() override;
    void AfterLoad() override;
    void TriggerEnter(QuarnEngine::Collider* other) override;
    void TriggerStay(QuarnEngine::Collider* other) override;
    void TriggerExit(QuarnEngine::Collider* other) override;
    std::string ProblemText() override;

private:
    void Detect(TriggerKind kind, QuarnEngine::Collider* other);
};

#define PHYSICS_MATERIAL_NAME_TIP "Useful for triggering different effects. Audio, particles..."

#define GET_COLLISION_INFO_FIELDS(FIELD)                                                                                                             \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObjectHit, , FSM_RESULT FSM_TIP("Get the GameObject hit."))                                     \
    FIELD(public, scripting::Ref<FsmVector3>, relativeVelocity, , FSM_RESULT FSM_TIP("Get the relative velocity of the collision."))                 \
    FIELD(public, scripting::Ref<FsmFloat>, relativeSpeed, , FSM_RESULT FSM_TIP("Get the relative speed of the collision. Useful for controlling reactions. E.g., selecting an appropriate sound fx.")) \
    FIELD(public, scripting::Ref<FsmVector3>, contactPoint, , FSM_RESULT FSM_TIP("Get the world position of the collision contact. Useful for spawning effects etc.")) \
    FIELD(public, scripting::Ref<FsmVector3>, contactNormal, , FSM_RESULT FSM_TIP("Get the collision normal vector. Useful for aligning spawned effects etc.")) \
    FIELD(public, scripting::Ref<FsmString>, physicsMaterialName, , FSM_RESULT FSM_TIP("Get the name of the physics material of the colliding GameObject. " PHYSICS_MATERIAL_NAME_TIP))

// The machine's last collision copied out; the contact point and normal only when it has a contact.
// Before any collision nothing is written.
class GetCollisionInfo : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetCollisionInfo, GET_COLLISION_INFO_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define GET_TRIGGER_INFO_FIELDS(FIELD)                                         \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObjectHit, , FSM_RESULT)  \
    FIELD(public, scripting::Ref<FsmString>, physicsMaterialName, , FSM_RESULT FSM_TIP(PHYSICS_MATERIAL_NAME_TIP))

// The machine's last trigger collider's object and material name; nothing while it is none or destroyed.
class GetTriggerInfo : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetTriggerInfo, GET_TRIGGER_INFO_FIELDS);
    FSM_ONCE_ACTION_OPS
};
} // namespace Quarn::StateMachine::Actions
