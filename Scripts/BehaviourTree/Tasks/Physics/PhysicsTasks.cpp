/*
 * Implements eight conditions that share one cycle. An engine message arrives in the handler,
 * which sets contactSeen if AcceptTaggedContact approves the other object; Step later turns the
 * flag into a status; Conclude clears it. The flag is needed because messages and steps are
 * separate calls, and a contact would otherwise be lost between them. The classes differ in the
 * message they override, its argument type and, in one case, what RestoreDefaults resets.
 */
#include "Scripts/BehaviourTree/Tasks/Physics/PhysicsTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Collision.h"
#include "Scripts/Engine/Collision2D.h"
#include "Scripts/Engine/GameObject.h"

namespace Quarn::BehaviourTree::Tasks::PhysicsTasks
{
namespace
{
// There is no Running result, so a condition without a contact fails at once instead of waiting
// for one. To wait, the tree has to evaluate the condition again.
TaskStatus PhysicsStatus(bool contactSeen)
{
    return contactSeen ? TaskStatus::Success : TaskStatus::Failure;
}
} // namespace

HasEnteredCollision::~HasEnteredCollision() = default;

// Reads the flag without clearing it, so repeated steps before Conclude keep giving the same
// Success.
TaskStatus HasEnteredCollision::Step()
{
    return PhysicsStatus(contactSeen);
}

// Without this reset, a contact from one run would make the next run succeed with no new
// collision.
void HasEnteredCollision::Conclude()
{
    contactSeen = false;
}

// The null test has to come first, since the && then skips the get_gameObject call. The handler
// only ever sets the flag, so a later contact that is turned down does not cancel one already
// accepted.
void HasEnteredCollision::OnCollisionEnter(QuarnEngine::Collision* collision)
{
    // A message without its record names no other object.
    if (collision != nullptr && AcceptTaggedContact(tag, otherGameObject, collision->get_gameObject()))
        contactSeen = true;
}

// Does not touch contactSeen; forgetting a contact is left to Conclude.
void HasEnteredCollision::RestoreDefaults()
{
    tag = SharedString::FromString("");
    // Drops the task's reference to the variable, leaving the variable's own value alone.
    otherGameObject = nullptr;
}

HasEnteredCollision2D::~HasEnteredCollision2D() = default;

// Success here depends only on 2D messages, because this class overrides no 3D handler.
TaskStatus HasEnteredCollision2D::Step()
{
    return PhysicsStatus(contactSeen);
}

void HasEnteredCollision2D::Conclude()
{
    contactSeen = false;
}

// Works like the 3D handler but takes a Collision2D record. Several accepted contacts before a
// step collapse into one flag, so they count as a single success.
void HasEnteredCollision2D::OnCollisionEnter2D(QuarnEngine::Collision2D* collision)
{
    // A message without its record names no other object.
    if (collision != nullptr && AcceptTaggedContact(tag, otherGameObject, collision->get_gameObject()))
        contactSeen = true;
}

void HasEnteredCollision2D::RestoreDefaults()
{
    tag = SharedString::FromString("");
    otherGameObject = nullptr;
}

HasEnteredTrigger::~HasEnteredTrigger() = default;

// Reports an entry that has already been noted; it does not ask whether the object is still inside
// the trigger.
TaskStatus HasEnteredTrigger::Step()
{
    return PhysicsStatus(contactSeen);
}

void HasEnteredTrigger::Conclude()
{
    contactSeen = false;
}

// A trigger message brings the other collider directly, not a collision record, so the object to
// check is the one that collider belongs to.
void HasEnteredTrigger::OnTriggerEnter(QuarnEngine::Collider* other)
{
    // A message without its record names no other object.
    if (other != nullptr && AcceptTaggedContact(tag, otherGameObject, other->get_gameObject()))
        contactSeen = true;
}

void HasEnteredTrigger::RestoreDefaults()
{
    tag = SharedString::FromString("");
    otherGameObject = nullptr;
}

HasEnteredTrigger2D::~HasEnteredTrigger2D() = default;

TaskStatus HasEnteredTrigger2D::Step()
{
    return PhysicsStatus(contactSeen);
}

// Clears the flag at the end of a run, so an entry noted during that run is not reported by the
// next.
void HasEnteredTrigger2D::Conclude()
{
    contactSeen = false;
}

// The object is passed to AcceptTaggedContact together with tag and otherGameObject, and the flag
// changes only if that call returns true.
void HasEnteredTrigger2D::OnTriggerEnter2D(QuarnEngine::Collider2D* other)
{
    // A message without its record names no other object.
    if (other != nullptr && AcceptTaggedContact(tag, otherGameObject, other->get_gameObject()))
        contactSeen = true;
}

void HasEnteredTrigger2D::RestoreDefaults()
{
    tag = SharedString::FromString("");
    otherGameObject = nullptr;
}

HasExitedCollision::~HasExitedCollision() = default;

// Succeeds on a noted parting. While two objects merely stay in touch, no exit message sets the
// flag and the result is Failure.
TaskStatus HasExitedCollision::Step()
{
    return PhysicsStatus(contactSeen);
}

void HasExitedCollision::Conclude()
{
    contactSeen = false;
}

// Listens only for the end of a collision, so a contact's beginning leaves this task unchanged.
void HasExitedCollision::OnCollisionExit(QuarnEngine::Collision* collision)
{
    // A message without its record names no other object.
    if (collision != nullptr && AcceptTaggedContact(tag, otherGameObject, collision->get_gameObject()))
        contactSeen = true;
}

// Leaves the tag as it is.
void HasExitedCollision::RestoreDefaults()
{
    otherGameObject = nullptr;
}

HasExitedCollision2D::~HasExitedCollision2D() = default;

TaskStatus HasExitedCollision2D::Step()
{
    return PhysicsStatus(contactSeen);
}

// An exit counts for one run: after this reset, Step fails until another accepted exit arrives.
void HasExitedCollision2D::Conclude()
{
    contactSeen = false;
}

// The 2D exit follows the same null-then-filter order, which keeps get_gameObject from being
// called on a null record.
void HasExitedCollision2D::OnCollisionExit2D(QuarnEngine::Collision2D* collision)
{
    // A message without its record names no other object.
    if (collision != nullptr && AcceptTaggedContact(tag, otherGameObject, collision->get_gameObject()))
        contactSeen = true;
}

// Resets the tag as well, unlike the 3D collision exit above.
void HasExitedCollision2D::RestoreDefaults()
{
    tag = SharedString::FromString("");
    otherGameObject = nullptr;
}

HasExitedTrigger::~HasExitedTrigger() = default;

TaskStatus HasExitedTrigger::Step()
{
    return PhysicsStatus(contactSeen);
}

void HasExitedTrigger::Conclude()
{
    contactSeen = false;
}

// Here the collider is the one that has left, and its game object is what the filter judges.
void HasExitedTrigger::OnTriggerExit(QuarnEngine::Collider* other)
{
    // A message without its record names no other object.
    if (other != nullptr && AcceptTaggedContact(tag, otherGameObject, other->get_gameObject()))
        contactSeen = true;
}

void HasExitedTrigger::RestoreDefaults()
{
    tag = SharedString::FromString("");
    otherGameObject = nullptr;
}

HasExitedTrigger2D::~HasExitedTrigger2D() = default;

// Like the other Step methods here, it has no side effects, so being re-evaluated does not use up
// the noted exit.
TaskStatus HasExitedTrigger2D::Step()
{
    return PhysicsStatus(contactSeen);
}

void HasExitedTrigger2D::Conclude()
{
    contactSeen = false;
}

// An accepted exit sets the flag even if it was already set, so duplicates are harmless to the
// result.
void HasExitedTrigger2D::OnTriggerExit2D(QuarnEngine::Collider2D* other)
{
    // A message without its record names no other object.
    if (other != nullptr && AcceptTaggedContact(tag, otherGameObject, other->get_gameObject()))
        contactSeen = true;
}

void HasExitedTrigger2D::RestoreDefaults()
{
    tag = SharedString::FromString("");
    otherGameObject = nullptr;
}

} // namespace Quarn::BehaviourTree::Tasks::PhysicsTasks

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::kPhysicsTasks;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// Registered with TreeCondition as its base, matching the class declaration. The two have to
// agree, as do the name string and the name in the help link.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PhysicsTasks::HasEnteredCollision, kPhysicsTasks, "HasEnteredCollision", PHYSICS_HAS_ENTERED_COLLISION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Physics");
    c.ClassAttr<DescriptionNote>("Returns success when a collision starts.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Physics", "HasEnteredCollision"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PhysicsTasks::HasEnteredCollision2D, kPhysicsTasks, "HasEnteredCollision2D", PHYSICS_HAS_ENTERED_COLLISION2D_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Physics");
    c.ClassAttr<DescriptionNote>("Returns success when a 2D collision starts.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Physics", "HasEnteredCollision2D"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PhysicsTasks::HasEnteredTrigger, kPhysicsTasks, "HasEnteredTrigger", PHYSICS_HAS_ENTERED_TRIGGER_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Physics");
    c.ClassAttr<DescriptionNote>("Returns success when an object enters the trigger.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Physics", "HasEnteredTrigger"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PhysicsTasks::HasEnteredTrigger2D, kPhysicsTasks, "HasEnteredTrigger2D", PHYSICS_HAS_ENTERED_TRIGGER2D_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Physics");
    c.ClassAttr<DescriptionNote>("Returns success when an object enters the 2D trigger.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Physics", "HasEnteredTrigger2D"));
}

// Uses its own field list, although the entries look like those of the entering conditions; only
// the otherGameObject tooltip differs from the collision-start version.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PhysicsTasks::HasExitedCollision, kPhysicsTasks, "HasExitedCollision", PHYSICS_HAS_EXITED_COLLISION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Physics");
    c.ClassAttr<DescriptionNote>("Returns success when a collision ends.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Physics", "HasExitedCollision"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PhysicsTasks::HasExitedCollision2D, kPhysicsTasks, "HasExitedCollision2D", PHYSICS_HAS_EXITED_COLLISION2D_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Physics");
    c.ClassAttr<DescriptionNote>("Returns success when a 2D collision ends.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Physics", "HasExitedCollision2D"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PhysicsTasks::HasExitedTrigger, kPhysicsTasks, "HasExitedTrigger", PHYSICS_HAS_EXITED_TRIGGER_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Physics");
    c.ClassAttr<DescriptionNote>("Returns success when an object exits the trigger.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Physics", "HasExitedTrigger"));
}

// The 2D and 3D variants are registered as separate classes, so a tree picks the one that matches
// its physics components.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PhysicsTasks::HasExitedTrigger2D, kPhysicsTasks, "HasExitedTrigger2D", PHYSICS_HAS_EXITED_TRIGGER2D_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Physics");
    c.ClassAttr<DescriptionNote>("Returns success when an object exits the 2D trigger.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Physics", "HasExitedTrigger2D"));
}
