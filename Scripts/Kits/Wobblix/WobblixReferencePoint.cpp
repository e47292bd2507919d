/*
 * Passes the physics contacts of a soft body's point objects on to the body's object. Each engine
 * callback calls the forwarding method of its kind with a message number; that method checks that
 * forwarding is possible, stores the contact in the point's reused record and sends the record as
 * the message's argument. The constructor ties the four records to the point and the destructor
 * unties them, because a receiver may hold a record longer than the point lives. The registrations
 * at the end make the records and the component known to scripts.
 */
#include "Scripts/Kits/Wobblix/WobblixReferencePoint.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Collision.h"
#include "Scripts/Engine/Collision2D.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Wobblix
{
// These four getters are defined here because the header declares the records while
// WobblixReferencePoint is still an incomplete type. The record stores a raw pointer and wraps it
// in a Ref only when asked, so a record does not keep its point alive; after the point is gone the
// getter wraps null.
scripting::Ref<WobblixReferencePoint> WobblixCollision::get_referencePoint() const { return scripting::Ref<WobblixReferencePoint>(referencePoint); }
scripting::Ref<WobblixReferencePoint> WobblixCollision2D::get_referencePoint() const { return scripting::Ref<WobblixReferencePoint>(referencePoint); }
scripting::Ref<WobblixReferencePoint> WobblixTrigger::get_referencePoint() const { return scripting::Ref<WobblixReferencePoint>(referencePoint); }
scripting::Ref<WobblixReferencePoint> WobblixTrigger2D::get_referencePoint() const { return scripting::Ref<WobblixReferencePoint>(referencePoint); }

// The field list's defaults have already made the four records when this body runs, so they can be
// dereferenced here without a test.
WobblixReferencePoint::WobblixReferencePoint()
{
    collisionRecord->referencePoint = this;
    collision2DRecord->referencePoint = this;
    triggerRecord->referencePoint = this;
    trigger2DRecord->referencePoint = this;
}

WobblixReferencePoint::~WobblixReferencePoint()
{
    // A receiver may keep a record beyond the point; it then sees no point rather than a freed one. The
    // records are fields, which may be empty by the time the point goes: a destructor must not throw.
    const auto release = [this](auto* record) {
        // set_referencePoint is public and registered for scripts, so a record may by now name
        // another point; only a link to this point is cleared. The auto parameter lets one lambda
        // serve four record classes that have no common base with this field.
        if (record != nullptr && record->referencePoint == this)
            record->referencePoint = nullptr;
    };
    release(collisionRecord.Get());
    release(collision2DRecord.Get());
    release(triggerRecord.Get());
    release(trigger2DRecord.Get());
}

scripting::Ref<QuarnEngine::GameObject> WobblixReferencePoint::get_bodyObject() const { return bodyObject; }
void WobblixReferencePoint::set_bodyObject(scripting::Ref<QuarnEngine::GameObject> value) { bodyObject = std::move(value); }

// Every forwarding method asks this before it touches its record. The body object goes through the
// engine's own truth test for objects, not just a null test of the Ref. Forward relies on a true
// answer, as it dereferences bodyObject untested.
bool WobblixReferencePoint::CanForward()
{
    return sendMessages && QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(bodyObject));
}

// messageNumber must lie between 1 and 12, since the name table is indexed from 0: number 1 reads
// entry 0 and number 12 reads entry 11.
void WobblixReferencePoint::Forward(int messageNumber, scripting::ScriptObject* record)
{
    bodyObject->SendMessage(FsmStoredNames::kSoftBodyContactMessages[messageNumber - 1], scripting::Value(record),
                            QuarnEngine::SendMessageOptions::DontRequireReceiver);
}

// When forwarding is off or there is no body object, the method returns before the record changes,
// so the record still shows the last contact that was sent.
void WobblixReferencePoint::ForwardCollision(int messageNumber, scripting::Ref<QuarnEngine::Collision> collision)
{
    if (!CanForward())
        return;
    // The contact has to be in the record before Forward runs, because the receiver gets nothing
    // but the record. It stays there after the call, and is held by it, until the next 3D
    // collision replaces it.
    collisionRecord->collision = std::move(collision);
    Forward(messageNumber, collisionRecord.Get());
}

// Has its own record, so a 2D collision does not overwrite a 3D one that a receiver is still
// reading.
void WobblixReferencePoint::ForwardCollision2D(int messageNumber, scripting::Ref<QuarnEngine::Collision2D> collision)
{
    if (!CanForward())
        return;
    collision2DRecord->collision = std::move(collision);
    Forward(messageNumber, collision2DRecord.Get());
}

// Trigger messages carry the other collider instead of a collision. Enter, stay and exit share
// this one record, so the receiver tells them apart by the message name alone.
void WobblixReferencePoint::ForwardTrigger(int messageNumber, scripting::Ref<QuarnEngine::Collider> other)
{
    if (!CanForward())
        return;
    triggerRecord->collider = std::move(other);
    Forward(messageNumber, triggerRecord.Get());
}

void WobblixReferencePoint::ForwardTrigger2D(int messageNumber, scripting::Ref<QuarnEngine::Collider2D> other)
{
    if (!CanForward())
        return;
    trigger2DRecord->collider = std::move(other);
    Forward(messageNumber, trigger2DRecord.Get());
}

// The numbers must follow the order of the name table. Collisions take 1 to 6 and triggers 7 to
// 12, each in the order enter, stay, exit; within a pair the odd number is 3D and the even one 2D.
// OnTriggerStay2D, for example, passes 10, which reads entry 9.
void WobblixReferencePoint::OnCollisionEnter(scripting::Ref<QuarnEngine::Collision> collision) { ForwardCollision(1, std::move(collision)); }
void WobblixReferencePoint::OnCollisionEnter2D(scripting::Ref<QuarnEngine::Collision2D> collision) { ForwardCollision2D(2, std::move(collision)); }
void WobblixReferencePoint::OnCollisionStay(scripting::Ref<QuarnEngine::Collision> collision) { ForwardCollision(3, std::move(collision)); }
void WobblixReferencePoint::OnCollisionStay2D(scripting::Ref<QuarnEngine::Collision2D> collision) { ForwardCollision2D(4, std::move(collision)); }
void WobblixReferencePoint::OnCollisionExit(scripting::Ref<QuarnEngine::Collision> collision) { ForwardCollision(5, std::move(collision)); }
void WobblixReferencePoint::OnCollisionExit2D(scripting::Ref<QuarnEngine::Collision2D> collision) { ForwardCollision2D(6, std::move(collision)); }
void WobblixReferencePoint::OnTriggerEnter(scripting::Ref<QuarnEngine::Collider> other) { ForwardTrigger(7, std::move(other)); }
void WobblixReferencePoint::OnTriggerEnter2D(scripting::Ref<QuarnEngine::Collider2D> other) { ForwardTrigger2D(8, std::move(other)); }
void WobblixReferencePoint::OnTriggerStay(scripting::Ref<QuarnEngine::Collider> other) { ForwardTrigger(9, std::move(other)); }
void WobblixReferencePoint::OnTriggerStay2D(scripting::Ref<QuarnEngine::Collider2D> other) { ForwardTrigger2D(10, std::move(other)); }
void WobblixReferencePoint::OnTriggerExit(scripting::Ref<QuarnEngine::Collider> other) { ForwardTrigger(11, std::move(other)); }
void WobblixReferencePoint::OnTriggerExit2D(scripting::Ref<QuarnEngine::Collider2D> other) { ForwardTrigger2D(12, std::move(other)); }
} // namespace Wobblix

// contactName is used twice: pasted into the accessor names and turned into the property name
// scripts see. With collider it binds get_collider and set_collider as "collider", so the argument
// must match the one used in the header's declaration.
#define WOBBLIX_REGISTER_CONTACT_RECORD(Record, ContactType, contactName)                                         \
    SCRIPT_REGISTER_CLASS(Wobblix::Record, FsmStoredNames::kSoftBodyKit.assembly, FsmStoredNames::kSoftBodyKit.nameSpace, #Record) \
    {                                                                                                             \
        c.Property<&Wobblix::Record::get_##contactName, &Wobblix::Record::set_##contactName>(#contactName);       \
        c.Property<&Wobblix::Record::get_referencePoint, &Wobblix::Record::set_referencePoint>("referencePoint"); \
    }
WOBBLIX_REGISTER_CONTACT_RECORD(WobblixCollision, QuarnEngine::Collision, collision)
WOBBLIX_REGISTER_CONTACT_RECORD(WobblixCollision2D, QuarnEngine::Collision2D, collision)
WOBBLIX_REGISTER_CONTACT_RECORD(WobblixTrigger, QuarnEngine::Collider, collider)
WOBBLIX_REGISTER_CONTACT_RECORD(WobblixTrigger2D, QuarnEngine::Collider2D, collider)
#undef WOBBLIX_REGISTER_CONTACT_RECORD

SCRIPT_REGISTER_DECLARED_CLASS(Wobblix::WobblixReferencePoint, FsmStoredNames::kSoftBodyKit, "WobblixReferencePoint",
                               WOBBLIX_REFERENCE_POINT_FIELDS)
{
    using Wobblix::WobblixReferencePoint;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Scripts see these three under capitalised names, while the field list passed to the
    // registration uses the C++ spelling.
    c.Property<&WobblixReferencePoint::get_sendMessages, &WobblixReferencePoint::set_sendMessages>("SendMessages");
    c.Property<&WobblixReferencePoint::get_bodyObject, &WobblixReferencePoint::set_bodyObject>("BodyObject");
    c.Property<&WobblixReferencePoint::get_index, &WobblixReferencePoint::set_index>("Index");
    // The order of these entries has no bearing on the message numbers, which are fixed in the
    // handlers' bodies.
    c.Method<&WobblixReferencePoint::OnCollisionEnter>("OnCollisionEnter");
    c.Method<&WobblixReferencePoint::OnCollisionStay>("OnCollisionStay");
    c.Method<&WobblixReferencePoint::OnCollisionExit>("OnCollisionExit");
    c.Method<&WobblixReferencePoint::OnCollisionEnter2D>("OnCollisionEnter2D");
    c.Method<&WobblixReferencePoint::OnCollisionStay2D>("OnCollisionStay2D");
    c.Method<&WobblixReferencePoint::OnCollisionExit2D>("OnCollisionExit2D");
    c.Method<&WobblixReferencePoint::OnTriggerEnter>("OnTriggerEnter");
    c.Method<&WobblixReferencePoint::OnTriggerStay>("OnTriggerStay");
    c.Method<&WobblixReferencePoint::OnTriggerExit>("OnTriggerExit");
    c.Method<&WobblixReferencePoint::OnTriggerEnter2D>("OnTriggerEnter2D");
    c.Method<&WobblixReferencePoint::OnTriggerStay2D>("OnTriggerStay2D");
    c.Method<&WobblixReferencePoint::OnTriggerExit2D>("OnTriggerExit2D");
}
