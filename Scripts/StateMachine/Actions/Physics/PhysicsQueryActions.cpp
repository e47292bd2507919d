/*
 * Casts rays and reacts to collisions and triggers, storing what was found in the machine's
 * variables. Raycast leaves each hit record in the machine, where GetRaycastInfo picks it up; the
 * collision and trigger info actions likewise read the machine's last report. The detectors ask
 * the machine for their message kind in AfterLoad, then filter what arrives by kind and tag.
 * Raycast and the detectors store their values before they raise their event, so whatever reacts
 * to the event can read them.
 */
#include "Scripts/StateMachine/Actions/Physics/PhysicsQueryActions.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collision.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/ControllerColliderHit.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/RaycastHit.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Physics/PhysicsActionSupport.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmInstance.h"

namespace Quarn::StateMachine::Actions
{
using QuarnEngine::Space;
using QuarnEngine::Vector3;
using TargetRef = scripting::Ref<QuarnEngine::GameObject>;

// Ray casts

void Raycast::RestoreDefaults()
{
    fromGameObject = nullptr;
    // Position and direction start as None variables and not as null, because Cast reads through
    // these pointers without a null test.
    fromPosition = NoneOf<FsmVector3>();
    direction = NoneOf<FsmVector3>();
    space = Space::Self;
    distance = FsmFloat::FromFloat(100.0f);
    hitEvent = nullptr;
    storeDidHit = nullptr;
    storeHitObject = nullptr;
    storeHitPoint = nullptr;
    storeHitNormal = nullptr;
    storeHitDistance = nullptr;
    // An interval of 1 casts on entry and then on each Tick.
    repeatInterval = FsmInteger::FromInt(1);
    layerMask = NoLayers();
    invertMask = FsmBool::FromBool(false);
    // Byte channels 235 and 4 scaled to the range 0 to 1, about 0.922 and 0.016: an opaque yellow.
    debugColor = FsmColor::FromColor(1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f);
    debug = FsmBool::FromBool(false);
}

void Raycast::Enter()
{
    Cast();
    // Zero means a single cast on entry. Other values keep the action running: a positive one for
    // the countdown in Tick, a negative one without further casts.
    if (repeatInterval->ReadValue() == 0)
        MarkFinished();
}

// Counts down to the next cast. With an interval of 3, Enter casts and sets repeat to 3; two ticks
// bring it to 2 and 1, and the third reaches 0 and casts, which loads 3 again.
void Raycast::Tick()
{
    // A negative interval never counts down to a cast.
    if (repeat > 0 && --repeat == 0)
        Cast();
}

void Raycast::Cast()
{
    // Reloaded before the early return below, so a distance of 0 does not stop the countdown and a
    // later change of the distance takes effect at the next cast. A changed interval is likewise
    // picked up here.
    repeat = repeatInterval->ReadValue();
    const float length = distance->ReadValue();
    // A zero length skips the cast altogether: the outputs and the machine's last hit keep their
    // earlier values.
    if (length == 0.0f)
        return;
    const TargetRef from = ResolveTarget(*this, fromGameObject.Get());
    const bool fromObject = IsLiveObject(from);
    // A live object wins over fromPosition, which is then ignored and not added as an offset.
    Vector3 origin = fromObject ? from->get_transform()->get_position() : fromPosition->ReadValue();
    // A negative distance means no limit: -1 gives an infinite reach, 5 gives 5.
    const float reach = length > 0.0f ? length : std::numeric_limits<float>::infinity();
    Vector3 towards = direction->ReadValue();
    // Without a live object there is no transform to turn the direction by, so it counts as a
    // world direction even when space is Self.
    if (fromObject && space == Space::Self)
        towards = from->get_transform()->TransformDirection(towards);

    QuarnEngine::RaycastHit hit;
    // The return value is not used; the collider in the hit record decides below whether something
    // was struck. The record is a new local for each cast, so an earlier hit does not carry over.
    QuarnEngine::Physics::Raycast(origin, towards, hit, reach, FsmActionUtil::LayersToMask(layerMask.Get(), invertMask->ReadValue()));
    // Stored on a miss too, so that GetRaycastInfo does not report an older hit, and before the
    // event, so that a reaction to it finds this cast's record.
    GetInstance()->SetLastRaycastHit(hit);
    const bool didHit = IsLiveObject(hit.collider);
    // Written for hits and misses alike. The outputs below change on a hit alone, so after a miss
    // they still hold the last hit and should be read together with this flag.
    Store(storeDidHit, didHit);
    if (didHit)
    {
        Store(storeHitObject, hit.collider->get_gameObject());
        Store(storeHitPoint, hit.point);
        Store(storeHitNormal, hit.normal);
        Store(storeHitDistance, hit.distance);
        RaiseInMachine(*this, hitEvent.Get());
    }
    // The line is drawn on a miss as well. Its reach is capped at kLongestDebugLine, since an
    // infinite reach would give an end point that is not finite.
    if (debug->ReadValue())
    {
        // The direction is not made unit length: the line's length follows its magnitude.
        Vector3 end = origin + towards * std::min(reach, kLongestDebugLine);
        QuarnEngine::Color color = debugColor->ReadValue();
        QuarnEngine::Debug::INTERNAL_CALL_DrawLine(origin, end, color, 0.0f, true);
    }
}

void GetRaycastInfo::RestoreDefaults()
{
    gameObjectHit = nullptr;
    hitPoint = nullptr;
    hitNormal = nullptr;
    distance = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetRaycastInfo)

void GetRaycastInfo::Work()
{
    // The record belongs to the machine and not to a particular Raycast action, so the latest cast
    // to store one is what is read.
    const QuarnEngine::RaycastHit hit = GetInstance()->GetLastRaycastHit();
    // The cast may have missed, or the collider may have been destroyed since. Either way the
    // outputs keep their values.
    if (!IsLiveObject(hit.collider))
        return;
    Store(gameObjectHit, hit.collider->get_gameObject());
    Store(hitPoint, hit.point);
    Store(hitNormal, hit.normal);
    Store(distance, hit.distance);
}

// Collisions and triggers

void DetectCollision::RestoreDefaults()
{
    collision = CollisionKind::OnCollisionEnter;
    // The tag is compared for equality, so this default accepts objects that carry exactly this
    // tag and is not a wildcard.
    collideTag = FsmString::FromString(kUntaggedTag);
    sendEvent = nullptr;
    storeCollider = nullptr;
    storeForce = nullptr;
}

void DetectCollision::AfterLoad()
{
    // Controller hits reach every machine unasked; a kind from data outside the list asks nothing.
    static constexpr void (FsmInstance::*kRequests[])(bool) = {&FsmInstance::RequestCollisionEnter, &FsmInstance::RequestCollisionStay,
                                                               &FsmInstance::RequestCollisionExit};
    // The value indexes the request table, so the table must keep the order of the enumerators.
    // The cast to size_t turns a negative value into a very large one, and the single upper bound
    // test rejects both ends.
    const auto kind = static_cast<size_t>(collision);
    if (kind < std::size(kRequests))
        PhysicsSupport::AskMachineFor(*this, kRequests[kind]);
}

void DetectCollision::CollisionEnter(QuarnEngine::Collision* report) { Detect(CollisionKind::OnCollisionEnter, report); }
void DetectCollision::CollisionStay(QuarnEngine::Collision* report) { Detect(CollisionKind::OnCollisionStay, report); }
void DetectCollision::CollisionExit(QuarnEngine::Collision* report) { Detect(CollisionKind::OnCollisionExit, report); }

// Common path of the three collision messages, each of which passes its own kind.
void DetectCollision::Detect(CollisionKind kind, QuarnEngine::Collision* report)
{
    // The request is made on the machine and not for this action alone, so messages of a kind it
    // did not choose may arrive and are dropped here.
    if (kind != collision || report == nullptr)
        return;
    // The tag comes from the object of the touched collider, while the object stored next is the
    // one the report names; the two can differ. A missing or destroyed collider fails the tag test
    // and ends the call quietly.
    if (!PhysicsSupport::HasTag(PhysicsSupport::ObjectOfCollider(report->collider.Get()), TextOf(collideTag)))
        return;
    Store(storeCollider, report->get_gameObject());
    // This is the length of the velocity difference, a speed and not a force: (3, 0, 4) stores 5.
    Store(storeForce, report->get_velocityDifference().get_magnitude());
    RaiseInMachine(*this, sendEvent.Get());
}

// Kept apart from Detect because the hit is another type of record. The object tested for the tag
// is also the one stored.
void DetectCollision::ControllerHit(QuarnEngine::ControllerColliderHit* hit)
{
    if (collision != CollisionKind::OnControllerColliderHit || hit == nullptr)
        return;
    const TargetRef touched = PhysicsSupport::ObjectOfCollider(hit->collider.Get());
    if (!PhysicsSupport::HasTag(touched, TextOf(collideTag)))
        return;
    Store(storeCollider, touched);
    // No speed is taken from a controller hit; writing 0 replaces a value left by an earlier one.
    Store(storeForce, 0.0f);
    RaiseInMachine(*this, sendEvent.Get());
}

std::string DetectCollision::ProblemText()
{
    return FsmActionUtil::CheckPhysicsSetup(GetOwnerObject());
}

void DetectTrigger::RestoreDefaults()
{
    trigger = TriggerKind::OnTriggerEnter;
    collideTag = FsmString::FromString(kUntaggedTag);
    sendEvent = nullptr;
    storeCollider = nullptr;
}

void DetectTrigger::AfterLoad()
{
    // Indexed by the value of TriggerKind, so the order of the entries must follow the enum.
    static constexpr void (FsmInstance::*kRequests[])(bool) = {&FsmInstance::RequestTriggerEnter, &FsmInstance::RequestTriggerStay,
                                                               &FsmInstance::RequestTriggerExit};
    const auto kind = static_cast<size_t>(trigger);
    if (kind < std::size(kRequests))
        PhysicsSupport::AskMachineFor(*this, kRequests[kind]);
}

void DetectTrigger::TriggerEnter(QuarnEngine::Collider* other) { Detect(TriggerKind::OnTriggerEnter, other); }
void DetectTrigger::TriggerStay(QuarnEngine::Collider* other) { Detect(TriggerKind::OnTriggerStay, other); }
void DetectTrigger::TriggerExit(QuarnEngine::Collider* other) { Detect(TriggerKind::OnTriggerExit, other); }

void DetectTrigger::Detect(TriggerKind kind, QuarnEngine::Collider* other)
{
    if (kind != trigger)
        return;
    // A null collider needs no test of its own: ObjectOfCollider returns none for it, and HasTag
    // then answers false.
    const TargetRef entered = PhysicsSupport::ObjectOfCollider(other);
    if (!PhysicsSupport::HasTag(entered, TextOf(collideTag)))
        return;
    Store(storeCollider, entered);
    RaiseInMachine(*this, sendEvent.Get());
}

std::string DetectTrigger::ProblemText()
{
    return FsmActionUtil::CheckPhysicsSetup(GetOwnerObject());
}

void GetCollisionInfo::RestoreDefaults()
{
    gameObjectHit = nullptr;
    relativeVelocity = nullptr;
    relativeSpeed = nullptr;
    contactPoint = nullptr;
    contactNormal = nullptr;
    physicsMaterialName = nullptr;
}

void GetCollisionInfo::Enter()
{
    // Without a recorded collision the outputs keep their values and the action still finishes.
    if (const scripting::Ref<QuarnEngine::Collision> report = GetInstance()->GetLastCollision())
    {
        // The record answers for its other object: a record kept after its body and collider were
        // destroyed raises here, as it does for any script that asks it.
        Store(gameObjectHit, report->get_gameObject());
        // Read once, so the stored speed is the length of the very vector stored after it.
        const Vector3 relative = report->get_velocityDifference();
        Store(relativeSpeed, relative.get_magnitude());
        Store(relativeVelocity, relative);
        PhysicsSupport::StoreMaterialName(report->collider.Get(), physicsMaterialName.Get());
        const scripting::Ref<QuarnEngine::ContactPointArray> contacts = report->get_contactPoints();
        // The contact list may be missing or empty; the contact outputs then stay as they were
        // while the rest is already stored.
        if (contacts && contacts->Length() > 0)
        {
            // The first contact stands for the whole collision; further ones are not looked at.
            Store(contactPoint, (*contacts)[0].get_point());
            Store(contactNormal, (*contacts)[0].get_normal());
        }
    }
    MarkFinished();
}

void GetTriggerInfo::RestoreDefaults()
{
    gameObjectHit = nullptr;
    physicsMaterialName = nullptr;
}

void GetTriggerInfo::Enter()
{
    const scripting::Ref<QuarnEngine::Collider> other = GetInstance()->GetLastTriggerCollider();
    // A collider destroyed since the trigger message is skipped without an exception. The test
    // also covers the material read below, which does not check the collider itself.
    if (IsLiveObject(other))
    {
        Store(gameObjectHit, other->get_gameObject());
        PhysicsSupport::StoreMaterialName(other.Get(), physicsMaterialName.Get());
    }
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::CollisionKind, FsmStoredNames::kStandardActionsLibrary.assembly,
                      FsmStoredNames::kStandardActionsLibrary.nameSpace, "CollisionKind")
{
    using Quarn::StateMachine::Actions::CollisionKind;
    // Each item ties a name to its enumerator; the detector's request table depends on the
    // enumerator values, not on the order of these items.
    c.Item("OnCollisionEnter", CollisionKind::OnCollisionEnter);
    c.Item("OnCollisionStay", CollisionKind::OnCollisionStay);
    c.Item("OnCollisionExit", CollisionKind::OnCollisionExit);
    c.Item("OnControllerColliderHit", CollisionKind::OnControllerColliderHit);
}

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::TriggerKind, FsmStoredNames::kStandardActionsLibrary.assembly,
                      FsmStoredNames::kStandardActionsLibrary.nameSpace, "TriggerKind")
{
    using Quarn::StateMachine::Actions::TriggerKind;
    c.Item("OnTriggerEnter", TriggerKind::OnTriggerEnter);
    c.Item("OnTriggerStay", TriggerKind::OnTriggerStay);
    c.Item("OnTriggerExit", TriggerKind::OnTriggerExit);
}

// Fixes FsmAction as the base and Physics as the category, so an entry gives just its type, field
// list and tooltip.
#define PHYSICS_QUERY_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::Physics, tooltip)
PHYSICS_QUERY_ACTION(Raycast, RAYCAST_FIELDS,
                     "Casts a Ray against all Colliders in the scene. Use either a Game Object or Vector3 world position as the origin of the ray. "
                     "Use GetRaycastInfo to get more detailed info.")
PHYSICS_QUERY_ACTION(GetRaycastInfo, GET_RAYCAST_INFO_FIELDS, "Gets info on the last Raycast and store in variables.")
PHYSICS_QUERY_ACTION(DetectCollision, DETECT_COLLISION_FIELDS,
                     "Detect collisions between the Owner of this FSM and other Game Objects that have RigidBody components.\nNOTE: The system "
                     "events, COLLISION ENTER, COLLISION STAY, and COLLISION EXIT are sent automatically on collisions with any object. Use this "
                     "action to filter collisions by Tag.")
PHYSICS_QUERY_ACTION(DetectTrigger, DETECT_TRIGGER_FIELDS,
                     "Detect collisions with objects that have RigidBody components. \nNOTE: The system events, TRIGGER ENTER, TRIGGER STAY, and "
                     "TRIGGER EXIT are sent when any object collides with the trigger. Use this action to filter collisions by Tag.")
PHYSICS_QUERY_ACTION(GetCollisionInfo, GET_COLLISION_INFO_FIELDS,
                     "Gets info on the last collision event and store in variables. See Quarn Physics docs.")
PHYSICS_QUERY_ACTION(GetTriggerInfo, GET_TRIGGER_INFO_FIELDS, "Gets info on the last Trigger event and store in variables.")
#undef PHYSICS_QUERY_ACTION
