// Detecting the owner's 2D collisions and triggers, and reading the last relayed one.
#include "Scripts/StateMachine/Actions/Physics2D/Contact2dActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/StateMachine/Actions/Physics2D/Physics2dActionSupport.h"
#include "Scripts/StateMachine/Actions/Physics2D/Physics2dCategory.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
using namespace Physics2dSupport;

namespace
{
// Returned by ContactActionProblem, and so by ProblemText of both detect actions, when the owner
// has neither component.
constexpr const char* kContactActionNeedsPhysicsText = "The owner needs a 2D collider or a 2D rigid body to take part in 2D contacts.";

// Tells whether an engine object can still be used, which a non-null reference alone does not
// show, since the object may have been destroyed while a script reference to it remains. Null, or
// an object that is no QuarnEngine::Object, leaves the dynamic_cast with null, and that null is
// what the engine's own test then judges.
bool ContactActionIsAlive(const scripting::ScriptObject* object)
{
    // The const_cast is needed because the reference is built from a non-const pointer; the object
    // is tested here, not changed.
    return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(dynamic_cast<QuarnEngine::Object*>(const_cast<scripting::ScriptObject*>(object))));
}

// The owner's proxy, added when it has none.
scripting::Ref<Plovan2DContactProxy> ContactActionProxyOf(const FsmAction& action)
{
    // Without a live owner there is nothing to carry a proxy, so the result is null and callers
    // must check it before subscribing.
    const scripting::Ref<QuarnEngine::GameObject>& owner = action.GetOwnerObject();
    if (!IsAlive(owner))
        return nullptr;
    // Looks before adding, so several actions on one owner share a proxy instead of each adding
    // another component.
    scripting::Ref<Plovan2DContactProxy> found = owner->GetComponent<Plovan2DContactProxy>();
    if (!found)
        found = owner->AddComponent<Plovan2DContactProxy>();
    return found;
}

// Empty or None filters pass every object.
bool ContactActionPassesTag(const FsmString* tagFilter, const scripting::Ref<QuarnEngine::GameObject>& other)
{
    // IsGiven has to come first, because the filter arrives as a raw pointer and is dereferenced
    // by the second test.
    if (!IsGiven(tagFilter) || tagFilter->ReadValue().empty())
        return true;
    // With a real filter, a missing or destroyed object fails instead of passing: filter "Enemy"
    // with a null object gives false, while an empty filter has already returned true above.
    return IsAlive(other) && other->get_tag() == tagFilter->ReadValue();
}

// Builds the text for ProblemText; an empty string means there is nothing to report. Either a
// collider or a rigid body on the owner is enough.
std::string ContactActionProblem(const FsmAction& action)
{
    const scripting::Ref<QuarnEngine::GameObject>& owner = action.GetOwnerObject();
    // An owner that is absent or destroyed yields no complaint, since its components cannot be
    // looked up.
    if (!IsAlive(owner))
        return std::string();
    if (owner->GetComponent<QuarnEngine::Collider2D>() || owner->GetComponent<QuarnEngine::Rigidbody2D>())
        return std::string();
    return kContactActionNeedsPhysicsText;
}

// The collider must be alive when passed in, because it is dereferenced unchecked. A collider
// without a live shared material gives an empty name, so the caller's variable is overwritten with
// empty text and does not keep an earlier material's name.
std::string ContactActionMaterialName(const scripting::Ref<QuarnEngine::Collider2D>& collider)
{
    const scripting::Ref<QuarnEngine::PhysicsMaterial2D> material = collider->get_sharedMaterial();
    return ContactActionIsAlive(material.Get()) ? material->get_name() : std::string();
}
} // namespace

Physics2dDetectCollision::~Physics2dDetectCollision() = default;

void Physics2dDetectCollision::RestoreDefaults()
{
    collisionKind = Collision2DKind::OnCollisionEnter2D;
    // The filter gets a None variable, not null as the outputs below do; ContactActionPassesTag
    // lets every object through for it.
    tagFilter = NoneOf<FsmString>();
    sendEvent = nullptr;
    storeCollidingObject = nullptr;
    storeForce = nullptr;
}

// Turns the chosen kind into a callback bound to this action and to the handler of that phase.
// Enter and Leave both go through here, so what is removed names the same method and object as
// what was added. A value outside the enum falls through to null, and both callers then skip the
// proxy call.
scripting::Ref<Collision2DCallback> Physics2dDetectCollision::HandlerOf(Collision2DKind kind)
{
    switch (kind)
    {
        case Collision2DKind::OnCollisionEnter2D:
            return Collision2DCallback::Bind<&Physics2dDetectCollision::CollisionEnterHandler>(this);
        case Collision2DKind::OnCollisionStay2D:
            return Collision2DCallback::Bind<&Physics2dDetectCollision::CollisionStayHandler>(this);
        case Collision2DKind::OnCollisionExit2D:
            return Collision2DCallback::Bind<&Physics2dDetectCollision::CollisionExitHandler>(this);
    }
    return nullptr;
}

// Looks the proxy up afresh on each entry, because the owner's component may have been replaced
// since the last one, and keeps it for Leave. When the owner is gone, proxy becomes null and
// nothing is subscribed.
void Physics2dDetectCollision::Enter()
{
    proxy = ContactActionProxyOf(*this);
    // The cast passes the number on unchanged, so a kind reaches the proxy as the phase of equal
    // value, for example OnCollisionStay2D as phase 1.
    if (scripting::Ref<Collision2DCallback> handler = HandlerOf(collisionKind); handler && proxy)
        proxy->AddCollisionListener(static_cast<Contact2DPhase>(collisionKind), handler);
}

// Undoes Enter by building the callback again from collisionKind, so that field must hold the same
// value in both calls; otherwise the removal would name another phase and handler, and the first
// subscription would stay.
void Physics2dDetectCollision::Leave()
{
    // The proxy is null if Enter found no owner, and may have been destroyed with its object while
    // the state was active; in both cases there is no list left to remove from.
    if (!ContactActionIsAlive(proxy.Get()))
        return;
    if (scripting::Ref<Collision2DCallback> handler = HandlerOf(collisionKind))
        proxy->RemoveCollisionListener(static_cast<Contact2DPhase>(collisionKind), handler);
}

std::string Physics2dDetectCollision::ProblemText() { return ContactActionProblem(*this); }

// A report does not say which phase it belongs to, so each phase has its own handler that adds the
// kind before the shared Handle runs.
void Physics2dDetectCollision::CollisionEnterHandler(scripting::Ref<QuarnEngine::Collision2D> collision) { Handle(Collision2DKind::OnCollisionEnter2D, collision); }
void Physics2dDetectCollision::CollisionStayHandler(scripting::Ref<QuarnEngine::Collision2D> collision) { Handle(Collision2DKind::OnCollisionStay2D, collision); }
void Physics2dDetectCollision::CollisionExitHandler(scripting::Ref<QuarnEngine::Collision2D> collision) { Handle(Collision2DKind::OnCollisionExit2D, collision); }

// Filters one relayed collision, then fills the variables and raises the event. The stores come
// first so that whatever reacts to the event reads the values of this contact and not those of an
// earlier one.
void Physics2dDetectCollision::Handle(Collision2DKind kind, const scripting::Ref<QuarnEngine::Collision2D>& collision)
{
    // Drops a report of a phase other than the one now chosen, which can occur if collisionKind
    // changes after Enter has subscribed.
    if (kind != collisionKind || !collision)
        return;
    const scripting::Ref<QuarnEngine::Collider2D> collider = collision->get_collider();
    // A destroyed collider leaves the other object null. The collision then still counts if there
    // is no tag filter, but fails any real one.
    const scripting::Ref<QuarnEngine::GameObject> other = ContactActionIsAlive(collider.Get()) ? collider->get_gameObject() : nullptr;
    if (!ContactActionPassesTag(tagFilter.Get(), other))
        return;
    // The object is read only while the collider lives; otherwise storeCollidingObject keeps its
    // earlier value, though the force is still stored and the event still raised.
    if (ContactActionIsAlive(collider.Get()))
        Store(storeCollidingObject, collision->get_gameObject());
    // The stored number is the length of the velocity difference, with no mass involved: a
    // difference of (3, 4) stores 5.
    Store(storeForce, collision->get_velocityDifference().get_magnitude());
    RaiseInMachine(*this, sendEvent.Get());
}

Physics2dDetectTrigger::~Physics2dDetectTrigger() = default;

void Physics2dDetectTrigger::RestoreDefaults()
{
    triggerKind = Trigger2DKind::OnTriggerEnter2D;
    tagFilter = NoneOf<FsmString>();
    sendEvent = nullptr;
    storeCollidingObject = nullptr;
}

// Works as in the collision action, but binds handlers that take a collider, because that is all a
// trigger report carries.
scripting::Ref<Collider2DCallback> Physics2dDetectTrigger::HandlerOf(Trigger2DKind kind)
{
    switch (kind)
    {
        case Trigger2DKind::OnTriggerEnter2D:
            return Collider2DCallback::Bind<&Physics2dDetectTrigger::TriggerEnterHandler>(this);
        case Trigger2DKind::OnTriggerStay2D:
            return Collider2DCallback::Bind<&Physics2dDetectTrigger::TriggerStayHandler>(this);
        case Trigger2DKind::OnTriggerExit2D:
            return Collider2DCallback::Bind<&Physics2dDetectTrigger::TriggerExitHandler>(this);
    }
    return nullptr;
}

void Physics2dDetectTrigger::Enter()
{
    // The proxy is fetched, or added, before subscribing and kept in the field, because Leave has
    // to remove the callback from this same component.
    proxy = ContactActionProxyOf(*this);
    if (scripting::Ref<Collider2DCallback> handler = HandlerOf(triggerKind); handler && proxy)
        proxy->AddTriggerListener(static_cast<Contact2DPhase>(triggerKind), handler);
}

// Relies on triggerKind being unchanged since Enter, as the phase and the handler to remove are
// both worked out from it again.
void Physics2dDetectTrigger::Leave()
{
    if (!ContactActionIsAlive(proxy.Get()))
        return;
    if (scripting::Ref<Collider2DCallback> handler = HandlerOf(triggerKind))
        proxy->RemoveTriggerListener(static_cast<Contact2DPhase>(triggerKind), handler);
}

std::string Physics2dDetectTrigger::ProblemText() { return ContactActionProblem(*this); }

void Physics2dDetectTrigger::TriggerEnterHandler(scripting::Ref<QuarnEngine::Collider2D> other) { Handle(Trigger2DKind::OnTriggerEnter2D, other); }
void Physics2dDetectTrigger::TriggerStayHandler(scripting::Ref<QuarnEngine::Collider2D> other) { Handle(Trigger2DKind::OnTriggerStay2D, other); }
void Physics2dDetectTrigger::TriggerExitHandler(scripting::Ref<QuarnEngine::Collider2D> other) { Handle(Trigger2DKind::OnTriggerExit2D, other); }

// Stricter than the collision version: a destroyed collider ends the call even without a tag
// filter, since the collider is the whole report and nothing else could be stored.
void Physics2dDetectTrigger::Handle(Trigger2DKind kind, const scripting::Ref<QuarnEngine::Collider2D>& other)
{
    if (kind != triggerKind || !ContactActionIsAlive(other.Get()))
        return;
    const scripting::Ref<QuarnEngine::GameObject> otherObject = other->get_gameObject();
    if (!ContactActionPassesTag(tagFilter.Get(), otherObject))
        return;
    // Stored ahead of the event, so a transition it causes already sees the new object.
    Store(storeCollidingObject, otherObject);
    RaiseInMachine(*this, sendEvent.Get());
}

Physics2dGetCollisionInfo::~Physics2dGetCollisionInfo() = default;

void Physics2dGetCollisionInfo::RestoreDefaults()
{
    gameObjectHit = nullptr;
    relativeVelocity = nullptr;
    relativeSpeed = nullptr;
    contactPoint = nullptr;
    contactNormal = nullptr;
    shapeCount = nullptr;
    physics2dMaterialName = nullptr;
}

// Reads the proxy once, passing null down the chain of lookups: no instance, owner, proxy, report
// or collider all end at the single check below. The proxy is looked up but not added here, so
// without one on the owner the variables keep their earlier values.
void Physics2dGetCollisionInfo::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> owner = GetInstance() != nullptr ? GetInstance()->GetOwnerGameObject() : nullptr;
    const scripting::Ref<Plovan2DContactProxy> found = IsAlive(owner) ? owner->GetComponent<Plovan2DContactProxy>() : nullptr;
    const scripting::Ref<QuarnEngine::Collision2D> collision = found ? found->lastCollision : nullptr;
    const scripting::Ref<QuarnEngine::Collider2D> collider = collision ? collision->get_collider() : nullptr;
    // A report whose collider has been destroyed since counts as no report, as a destroyed last
    // trigger collider does: its object, material and shape count would be read through the destroyed
    // collider, whose native calls fail part-way through the copy.
    if (ContactActionIsAlive(collider.Get()))
    {
        // The 2D vector is widened with z = 0: a difference of (3, 4) gives relativeVelocity (3,
        // 4, 0) and relativeSpeed 5.
        const QuarnEngine::Vector2 velocity = collision->get_velocityDifference();
        Store(gameObjectHit, collision->get_gameObject());
        Store(relativeSpeed, velocity.get_magnitude());
        Store(relativeVelocity, QuarnEngine::Vector3(velocity.x, velocity.y, 0.0f));
        Store(physics2dMaterialName, ContactActionMaterialName(collider));
        Store(shapeCount, collider->get_shapeCount());
        const scripting::Ref<QuarnEngine::ContactPoint2DArray> contacts = collision->get_contactPoints();
        // The contact list may be null or empty, and element 0 exists only past this check.
        // Without contacts, contactPoint and contactNormal keep their earlier values while the
        // other outputs are already updated; with several, the first one alone is used.
        if (contacts && contacts->Length() > 0)
        {
            const QuarnEngine::ContactPoint2D& first = (*contacts)[0];
            Store(contactPoint, QuarnEngine::Vector3(first.point.x, first.point.y, 0.0f));
            Store(contactNormal, QuarnEngine::Vector3(first.normal.x, first.normal.y, 0.0f));
        }
    }
    // Stands outside the check so that the action also finishes when there was nothing to copy;
    // otherwise it would stay unfinished in its state.
    MarkFinished();
}

Physics2dGetTriggerInfo::~Physics2dGetTriggerInfo() = default;

void Physics2dGetTriggerInfo::RestoreDefaults()
{
    gameObjectHit = nullptr;
    shapeCount = nullptr;
    physics2dMaterialName = nullptr;
}

// Follows the same null-passing lookup as the collision version, but the proxy keeps just a
// collider for a trigger, so there is no velocity or contact point to copy.
void Physics2dGetTriggerInfo::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> owner = GetInstance() != nullptr ? GetInstance()->GetOwnerGameObject() : nullptr;
    const scripting::Ref<Plovan2DContactProxy> found = IsAlive(owner) ? owner->GetComponent<Plovan2DContactProxy>() : nullptr;
    const scripting::Ref<QuarnEngine::Collider2D> collider = found ? found->lastTriggerCollider : nullptr;
    // The kept collider may have been destroyed since it was relayed, so it is tested before its
    // object, shape count and material are read.
    if (ContactActionIsAlive(collider.Get()))
    {
        Store(gameObjectHit, collider->get_gameObject());
        Store(shapeCount, collider->get_shapeCount());
        Store(physics2dMaterialName, ContactActionMaterialName(collider));
    }
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

// The quoted names are registered apart from the C++ identifiers, so renaming an enumerator in
// code leaves its registered name as it was. A new kind needs an entry here as well as a case in
// HandlerOf.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::Collision2DKind, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "Collision2DKind")
{
    using Quarn::StateMachine::Actions::Collision2DKind;
    c.Item("OnCollisionEnter2D", Collision2DKind::OnCollisionEnter2D);
    c.Item("OnCollisionStay2D", Collision2DKind::OnCollisionStay2D);
    c.Item("OnCollisionExit2D", Collision2DKind::OnCollisionExit2D);
}

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::Trigger2DKind, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "Trigger2DKind")
{
    using Quarn::StateMachine::Actions::Trigger2DKind;
    c.Item("OnTriggerEnter2D", Trigger2DKind::OnTriggerEnter2D);
    c.Item("OnTriggerStay2D", Trigger2DKind::OnTriggerStay2D);
    c.Item("OnTriggerExit2D", Trigger2DKind::OnTriggerExit2D);
}

// Each registration must name the same field list that the class passes to SCRIPT_DECLARE_FIELDS,
// so that the registered fields match the declared ones.
PHYSICS_2D_REGISTER_ACTION(Physics2dDetectCollision, PHYSICS_2D_DETECT_COLLISION_FIELDS,
                           "Detect 2D collisions between the Owner of this FSM and other Game Objects that have RigidBody2D components.")
PHYSICS_2D_REGISTER_ACTION(Physics2dDetectTrigger, PHYSICS_2D_DETECT_TRIGGER_FIELDS,
                           "Detect 2D trigger collisions between the Owner of this FSM and other Game Objects that have RigidBody2D components.")
PHYSICS_2D_REGISTER_ACTION(Physics2dGetCollisionInfo, PHYSICS_2D_GET_COLLISION_INFO_FIELDS,
                           "Gets info on the last collision 2D event and store in variables.")
PHYSICS_2D_REGISTER_ACTION(Physics2dGetTriggerInfo, PHYSICS_2D_GET_TRIGGER_INFO_FIELDS,
                           "Gets info on the last 2D trigger event and store in variables.")
