/*
 * Declares four state machine actions that carry the 2D contacts of a machine's owner into its
 * variables and events. The two detect actions hand the owner's proxy a callback for one chosen
 * phase in Enter and take it back in Leave; in between, a report passes through a phase handler
 * into Handle, which filters, stores and then raises the event. The two info actions read the
 * proxy once in Enter and finish at once. The proxy component on the owner is the link between
 * both pairs: detect actions add it when needed, info actions just look it up.
 */
#pragma once
#include <cstdint>

#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Collision2D.h"
#include "Scripts/StateMachine/Actions/Physics2D/Plovan2DContactProxy.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"

// The 2D contact actions: waiting for a contact of the machine's owner, filtered by tag, through the
// owner's Plovan2DContactProxy, and reading what the proxy kept of the last relayed collision or trigger.
namespace Quarn::StateMachine::Actions
{
// The numbers matter: Enter and Leave cast them straight to Contact2DPhase, so they must stay in
// step with that enum, and reordering them would subscribe to the wrong phase.
enum class Collision2DKind : int32_t
{
    OnCollisionEnter2D = 0,
    OnCollisionStay2D = 1,
    OnCollisionExit2D = 2,
};

// Uses the same numbers as Collision2DKind, since both are cast to the same Contact2DPhase: 0 for
// enter, 1 for stay, 2 for exit.
enum class Trigger2DKind : int32_t
{
    OnTriggerEnter2D = 0,
    OnTriggerStay2D = 1,
    OnTriggerExit2D = 2,
};

// One list serves both the class body and the registration, so a field is added or removed here
// alone. An entry gives access, type, name, initial value and attributes; an empty fourth place
// means no initial value is given. The last entry, proxy, is working state that Enter fills and
// Leave reads, so it is private and has no tooltip. The backslashes join the lines, so a line
// comment put between them would swallow the entries after it.
#define PHYSICS_2D_DETECT_COLLISION_FIELDS(FIELD)                                                                                                  \
    FIELD(public, Collision2DKind, collisionKind, Collision2DKind::OnCollisionEnter2D, .Attr<FsmTooltipAttribute>("The type of collision to detect.")) \
    FIELD(public, scripting::Ref<FsmString>, tagFilter, , .Attr<FsmUiHintAttribute>(FsmUiHint::Tag).Attr<FsmTooltipAttribute>("Filter by Tag."))   \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , .Attr<FsmTooltipAttribute>("Event to send if a collision is detected."))             \
    FIELD(public, scripting::Ref<FsmGameObject>, storeCollidingObject, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the GameObject that collided with the Owner of this FSM.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeForce, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the force of the collision.")) \
    FIELD(private, scripting::Ref<Plovan2DContactProxy>, proxy, )

// While its state is active, raises sendEvent for each collision of the chosen kind between the owner
// and an object of the tag. Subscribes in Enter (adding a proxy to the owner when it has none) and
// unsubscribes in Leave; never finishes by itself.
class Physics2dDetectCollision : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Physics2dDetectCollision, PHYSICS_2D_DETECT_COLLISION_FIELDS);
    ~Physics2dDetectCollision() override;
    // Resets the settings and outputs but leaves proxy alone, which Enter assigns anew anyway.
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;
    // An empty result means no problem was found.
    std::string ProblemText() override;

    // The three handlers must keep this signature, as HandlerOf binds them to a
    // Collision2DCallback. Just one of them is subscribed per Enter, the one that matches
    // collisionKind.
    void CollisionEnterHandler(scripting::Ref<QuarnEngine::Collision2D> collision);
    void CollisionStayHandler(scripting::Ref<QuarnEngine::Collision2D> collision);
    void CollisionExitHandler(scripting::Ref<QuarnEngine::Collision2D> collision);

private:
    // Makes a new callback on each call; no copy is kept in the action, so Leave asks for it
    // again.
    scripting::Ref<Collision2DCallback> HandlerOf(Collision2DKind kind);
    // Common end of the three handlers; kind is the phase that the calling handler stands for and
    // is checked against collisionKind.
    void Handle(Collision2DKind kind, const scripting::Ref<QuarnEngine::Collision2D>& collision);
};

// Matches the collision list except that there is no force output: a trigger report is a bare
// collider, without a velocity to measure.
#define PHYSICS_2D_DETECT_TRIGGER_FIELDS(FIELD)                                                                                                  \
    FIELD(public, Trigger2DKind, triggerKind, Trigger2DKind::OnTriggerEnter2D, .Attr<FsmTooltipAttribute>("The type of trigger event to detect.")) \
    FIELD(public, scripting::Ref<FsmString>, tagFilter, , .Attr<FsmUiHintAttribute>(FsmUiHint::Tag).Attr<FsmTooltipAttribute>("Filter by Tag."))  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , .Attr<FsmTooltipAttribute>("Event to send if the trigger event is detected."))      \
    FIELD(public, scripting::Ref<FsmGameObject>, storeCollidingObject, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the GameObject that collided with the Owner of this FSM.")) \
    FIELD(private, scripting::Ref<Plovan2DContactProxy>, proxy, )

// The trigger counterpart of Physics2dDetectCollision.
class Physics2dDetectTrigger : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Physics2dDetectTrigger, PHYSICS_2D_DETECT_TRIGGER_FIELDS);
    ~Physics2dDetectTrigger() override;
    void RestoreDefaults() override;
    // Must be paired with Leave, because the subscribed callback is bound to this object and would
    // go on reporting to it after the state has ended.
    void Enter() override;
    void Leave() override;
    std::string ProblemText() override;

    // These take the other collider itself, where the collision handlers take a report object, so
    // the two sets cannot be bound to each other's callback type.
    void TriggerEnterHandler(scripting::Ref<QuarnEngine::Collider2D> other);
    void TriggerStayHandler(scripting::Ref<QuarnEngine::Collider2D> other);
    void TriggerExitHandler(scripting::Ref<QuarnEngine::Collider2D> other);

private:
    scripting::Ref<Collider2DCallback> HandlerOf(Trigger2DKind kind);
    // Ignores a null or destroyed collider, so sendEvent is raised only with a collider that was
    // alive when the report came in.
    void Handle(Trigger2DKind kind, const scripting::Ref<QuarnEngine::Collider2D>& other);
};

// Every entry is an output. They are not all filled together: contactPoint and contactNormal need
// at least one contact in the report, while the other five need just a report whose collider is
// still alive.
#define PHYSICS_2D_GET_COLLISION_INFO_FIELDS(FIELD)                                                                                                   \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObjectHit, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Get the GameObject hit.")) \
    FIELD(public, scripting::Ref<FsmVector3>, relativeVelocity, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Get the relative velocity of the collision.")) \
    FIELD(public, scripting::Ref<FsmFloat>, relativeSpeed, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Get the relative speed of the collision.")) \
    FIELD(public, scripting::Ref<FsmVector3>, contactPoint, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Get the world position of the collision contact.")) \
    FIELD(public, scripting::Ref<FsmVector3>, contactNormal, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Get the collision normal vector.")) \
    FIELD(public, scripting::Ref<FsmInteger>, shapeCount, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("The number of separate shaped regions in the collider.")) \
    FIELD(public, scripting::Ref<FsmString>, physics2dMaterialName, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Get the name of the physics 2D material of the colliding GameObject."))

// Copies what the owner's proxy kept of the last relayed collision, and finishes.
class Physics2dGetCollisionInfo : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Physics2dGetCollisionInfo, PHYSICS_2D_GET_COLLISION_INFO_FIELDS);
    ~Physics2dGetCollisionInfo() override;
    void RestoreDefaults() override;
    // Does all the work in one call and subscribes to nothing, which is why this class has no
    // Leave. An earlier relayed collision is needed for it to have anything to copy.
    void Enter() override;
};

// Just the three outputs that can be read from a collider alone, which is all the proxy keeps of a
// trigger.
#define PHYSICS_2D_GET_TRIGGER_INFO_FIELDS(FIELD)                                                                                                     \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObjectHit, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Get the GameObject hit.")) \
    FIELD(public, scripting::Ref<FsmInteger>, shapeCount, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("The number of separate shaped regions in the collider.")) \
    FIELD(public, scripting::Ref<FsmString>, physics2dMaterialName, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Get the name of the physics 2D material of the colliding GameObject."))

// Copies what the owner's proxy kept of the last relayed trigger, and finishes.
class Physics2dGetTriggerInfo : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Physics2dGetTriggerInfo, PHYSICS_2D_GET_TRIGGER_INFO_FIELDS);
    ~Physics2dGetTriggerInfo() override;
    void RestoreDefaults() override;
    // Leaves all three variables as they were if no trigger was relayed or its collider has since
    // been destroyed, and finishes either way. An old value can therefore remain, so a machine
    // that must tell the cases apart has to clear the variables beforehand.
    void Enter() override;
};
} // namespace Quarn::StateMachine::Actions
