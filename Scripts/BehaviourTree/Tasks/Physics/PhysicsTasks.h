/*
 * Declares eight conditions with the same shape, each built from a field list, a pair of Step and
 * Conclude methods, one message handler and a private flag. The field list feeds both the class
 * body and the registration in the source file, while the flag stays outside it as working state.
 * A typical run goes from the handler setting the flag, to Step reporting Success, to Conclude
 * setting it back to false. Messages may arrive before or between steps, so the order of handler
 * and Step is not fixed.
 */
#pragma once
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// Conditions of the "Physics" category: whether the tree's game object started or ended a collision
// or a trigger contact (3D and 2D). Each watches one engine message, which the tree hands only to
// the tasks on a running path and to conditions being re-evaluated; a contact with an object whose
// tag differs from a non-empty tag is ignored. A contact counts until the task next concludes.
namespace Quarn::BehaviourTree::Tasks::PhysicsTasks
{
// The tag starts with an initial variable, while otherGameObject has an empty initial value
// argument and so gets none. Both are passed to AcceptTaggedContact when a message arrives.
#define PHYSICS_HAS_ENTERED_COLLISION_FIELDS(FIELD)                                                               \
    FIELD(public, scripting::Ref<SharedString>, tag, SharedString::FromString(""),                   \
          .Attr<TooltipNote>("The tag of the GameObject to check for a collision against"))              \
    FIELD(public, scripting::Ref<SharedGameObject>, otherGameObject, , .Attr<TooltipNote>("The object that started the collision"))

// Turns a momentary collision message into something a tree can ask about later. With one accepted
// message, Step gives Success until Conclude runs, then Failure until another message is accepted.
class HasEnteredCollision : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(HasEnteredCollision, PHYSICS_HAS_ENTERED_COLLISION_FIELDS);
    ~HasEnteredCollision() override;
    TaskStatus Step() override;
    // Part of the contract of the flag: this is the only method that sets contactSeen back to
    // false.
    void Conclude() override;
    void OnCollisionEnter(QuarnEngine::Collision* collision) override;
    void RestoreDefaults() override;

private:
    // Kept out of the field list, so it is not among the registered fields. It starts false, which
    // makes a step before any message fail.
    bool contactSeen = false;
};

#define PHYSICS_HAS_ENTERED_COLLISION2D_FIELDS(FIELD)                                                               \
    FIELD(public, scripting::Ref<SharedString>, tag, SharedString::FromString(""),                   \
          .Attr<TooltipNote>("The tag of the GameObject to check for a collision against"))              \
    FIELD(public, scripting::Ref<SharedGameObject>, otherGameObject, , .Attr<TooltipNote>("The object that started the collision"))

// The 2D counterpart has a flag and fields of its own, so a 3D and a 2D condition on the same
// object do not affect each other.
class HasEnteredCollision2D : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(HasEnteredCollision2D, PHYSICS_HAS_ENTERED_COLLISION2D_FIELDS);
    ~HasEnteredCollision2D() override;
    TaskStatus Step() override;
    void Conclude() override;
    // Must match the base method's signature exactly; override makes the compiler reject a
    // mismatch that would otherwise leave the message unhandled.
    void OnCollisionEnter2D(QuarnEngine::Collision2D* collision) override;
    void RestoreDefaults() override;

private:
    bool contactSeen = false;
};

#define PHYSICS_HAS_ENTERED_TRIGGER_FIELDS(FIELD)                                                               \
    FIELD(public, scripting::Ref<SharedString>, tag, SharedString::FromString(""),                   \
          .Attr<TooltipNote>("The tag of the GameObject to check for a trigger against"))              \
    FIELD(public, scripting::Ref<SharedGameObject>, otherGameObject, , .Attr<TooltipNote>("The object that entered the trigger"))

// Watches for an object entering a trigger, and remembers the entry even if the object leaves
// again before the next step.
class HasEnteredTrigger : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(HasEnteredTrigger, PHYSICS_HAS_ENTERED_TRIGGER_FIELDS);
    ~HasEnteredTrigger() override;
    TaskStatus Step() override;
    void Conclude() override;
    // Takes a Collider where the collision conditions take a Collision, so the handlers are not
    // interchangeable between the two kinds.
    void OnTriggerEnter(QuarnEngine::Collider* other) override;
    void RestoreDefaults() override;

private:
    bool contactSeen = false;
};

#define PHYSICS_HAS_ENTERED_TRIGGER2D_FIELDS(FIELD)                                                               \
    FIELD(public, scripting::Ref<SharedString>, tag, SharedString::FromString(""),                   \
          .Attr<TooltipNote>("The tag of the GameObject to check for a trigger against"))              \
    FIELD(public, scripting::Ref<SharedGameObject>, otherGameObject, , .Attr<TooltipNote>("The object that entered the trigger"))

// Same cycle as the 3D trigger condition, driven by OnTriggerEnter2D alone.
class HasEnteredTrigger2D : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(HasEnteredTrigger2D, PHYSICS_HAS_ENTERED_TRIGGER2D_FIELDS);
    ~HasEnteredTrigger2D() override;
    TaskStatus Step() override;
    void Conclude() override;
    void OnTriggerEnter2D(QuarnEngine::Collider2D* other) override;
    void RestoreDefaults() override;

private:
    // One bit is enough because Step asks only whether a contact was accepted, not how many were.
    bool contactSeen = false;
};

#define PHYSICS_HAS_EXITED_COLLISION_FIELDS(FIELD)                                                               \
    FIELD(public, scripting::Ref<SharedString>, tag, SharedString::FromString(""),                   \
          .Attr<TooltipNote>("The tag of the GameObject to check for a collision against"))              \
    FIELD(public, scripting::Ref<SharedGameObject>, otherGameObject, , .Attr<TooltipNote>("The object that exited the collision"))

// Reports that a collision has ended, not that no collision exists: without an exit message it
// fails even when nothing is touching.
class HasExitedCollision : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(HasExitedCollision, PHYSICS_HAS_EXITED_COLLISION_FIELDS);
    ~HasExitedCollision() override;
    TaskStatus Step() override;
    void Conclude() override;
    void OnCollisionExit(QuarnEngine::Collision* collision) override;
    // In this class the reset covers otherGameObject only, so a configured tag survives it.
    void RestoreDefaults() override;

private:
    bool contactSeen = false;
};

#define PHYSICS_HAS_EXITED_COLLISION2D_FIELDS(FIELD)                                                               \
    FIELD(public, scripting::Ref<SharedString>, tag, SharedString::FromString(""),                   \
          .Attr<TooltipNote>("The tag of the GameObject to check for a collision against"))              \
    FIELD(public, scripting::Ref<SharedGameObject>, otherGameObject, , .Attr<TooltipNote>("The object that exited the collision"))

// Shares no state with HasEnteredCollision2D, so a tree that needs both the start and the end of a
// contact uses both conditions.
class HasExitedCollision2D : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(HasExitedCollision2D, PHYSICS_HAS_EXITED_COLLISION2D_FIELDS);
    ~HasExitedCollision2D() override;
    TaskStatus Step() override;
    void Conclude() override;
    void OnCollisionExit2D(QuarnEngine::Collision2D* collision) override;
    void RestoreDefaults() override;

private:
    bool contactSeen = false;
};

// The trigger lists differ from the collision lists in their tooltips, while field names, types
// and initial values are the same.
#define PHYSICS_HAS_EXITED_TRIGGER_FIELDS(FIELD)                                                               \
    FIELD(public, scripting::Ref<SharedString>, tag, SharedString::FromString(""),                   \
          .Attr<TooltipNote>("The tag of the GameObject to check for a trigger against"))              \
    FIELD(public, scripting::Ref<SharedGameObject>, otherGameObject, , .Attr<TooltipNote>("The object that exited the trigger"))

// An object that enters and stays produces no success here; only its departure does.
class HasExitedTrigger : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(HasExitedTrigger, PHYSICS_HAS_EXITED_TRIGGER_FIELDS);
    ~HasExitedTrigger() override;
    TaskStatus Step() override;
    void Conclude() override;
    void OnTriggerExit(QuarnEngine::Collider* other) override;
    void RestoreDefaults() override;

private:
    bool contactSeen = false;
};

#define PHYSICS_HAS_EXITED_TRIGGER2D_FIELDS(FIELD)                                                               \
    FIELD(public, scripting::Ref<SharedString>, tag, SharedString::FromString(""),                   \
          .Attr<TooltipNote>("The tag of the GameObject to check for a trigger against"))              \
    FIELD(public, scripting::Ref<SharedGameObject>, otherGameObject, , .Attr<TooltipNote>("The object that exited the trigger"))

// Completes the set with 2D trigger exits. A change to the shared cycle has to be repeated in all
// eight classes, since they have no common base that holds it.
class HasExitedTrigger2D : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(HasExitedTrigger2D, PHYSICS_HAS_EXITED_TRIGGER2D_FIELDS);
    ~HasExitedTrigger2D() override;
    TaskStatus Step() override;
    void Conclude() override;
    void OnTriggerExit2D(QuarnEngine::Collider2D* other) override;
    void RestoreDefaults() override;

private:
    // Private because the handler, Step and Conclude of this class are its only users.
    bool contactSeen = false;
};

} // namespace Quarn::BehaviourTree::Tasks::PhysicsTasks
