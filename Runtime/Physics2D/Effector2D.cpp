/*
 * Lets colliders act on the bodies that touch them, by tracking contacts and applying forces and
 * drag. The static contact callbacks find the effector behind each fixture, describe the contact
 * from that effector's side and, for the kinds that want it, store the record in m_Contacts until
 * the contact ends. The collision filter asks the static mask functions which colliders an
 * effector accepts, and a mask change refilters the colliders concerned. AreaEffector2D pushes
 * along one shared direction, PointEffector2D along the line between a source and a target; their
 * ApplyForces walk the stored records, whose Box2D pointers hold good just while the contact
 * lives.
 */
#include "Runtime/Physics2D/Effector2D.h"

#include <algorithm>
#include <cmath>
#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_shape.h>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Effector2D, kAbstractClass);
QUARN_IMPLEMENT_OBJECT_CLASS(AreaEffector2D, kConcreteClass, .initialize = &AreaEffector2D::InitializeClass);
QUARN_IMPLEMENT_OBJECT_CLASS(PointEffector2D, kConcreteClass);

namespace
{
constexpr float kEffectorLimit = 1000000.0f;
constexpr float kEffectorMaximumAngle = 359.9999f;
constexpr float kEffectorMinimumDistanceScale = 0.0001f;
constexpr float kEffectorDegreesToRadians = 0.017453292f;
// One over 0x7FFFFF, so 23 random bits map onto 0 to 1 with both ends included.
constexpr float kEffectorRandomScale = 1.1920930e-07f;
constexpr float kEffectorTinyDistance = 1.1920929e-07f; // 2^-23
constexpr uint32_t kEffectorMaskBitsFlags = 0x400001;

// Not a number takes the lower bound.
float EffectorClamp(float value, float lowest, float highest)
{
    // The test is negated so that not a number fails it. For a range that runs below zero this
    // means the negative end, so such a force magnitude becomes -1000000, not 0.
    if (!(value >= lowest))
        return lowest;
    return std::min(value, highest);
}

// Anything other than 1 falls back to 0, so 2 and -1 both select 0.
uint8_t EffectorSelection(int32_t value) { return value == 1 ? 1 : 0; }

Collider2D* EffectorColliderOf(b2Fixture* fixture)
{
    return fixture != nullptr ? reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer) : nullptr;
}

// The effector the collider belongs to, when it is used by one.
Effector2D* EffectorOfUsedCollider(const Collider2D* collider)
{
    // Having an effector is not enough: the collider must also be flagged as used by it.
    // OnContactEnd skips this test on purpose.
    if (collider == nullptr || !collider->GetUsedByEffector())
        return nullptr;
    return static_cast<Effector2D*>(collider->GetEffector());
}

// Describes the contact as the effector sees it: own fields first, the touching side in the other
// fields. With effectorIsA false the fixtures and child indices swap together, so each index still
// belongs to its fixture.
EffectorContact2D EffectorMakeRecord(b2Contact* contact, bool effectorIsA)
{
    b2Fixture* own = effectorIsA ? contact->GetFixtureA() : contact->GetFixtureB();
    b2Fixture* other = effectorIsA ? contact->GetFixtureB() : contact->GetFixtureA();
    EffectorContact2D record;
    record.effectorBody = own->GetBody();
    record.effectorCollider = EffectorColliderOf(own);
    record.effectorFixture = own;
    record.effectorChildIndex = effectorIsA ? contact->GetChildIndexA() : contact->GetChildIndexB();
    record.otherBody = other->GetBody();
    record.otherCollider = EffectorColliderOf(other);
    record.otherFixture = other;
    record.otherChildIndex = effectorIsA ? contact->GetChildIndexB() : contact->GetChildIndexA();
    record.contact = contact;
    record.effectorIsFixtureA = effectorIsA ? 1 : 0;
    return record;
}

float EffectorWorldTwist(const Component& component)
{
    const GameObject* gameObject = component.GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
    if (transform == nullptr)
        return 0.0f;
    const Quaternionf rotation = transform->GetRotation();
    // The rotation about z alone, in radians. A quarter turn has z = w = 0.7071, atan2 gives 45
    // degrees, and doubling it gives 90.
    return 2.0f * std::atan2(rotation.z, rotation.w);
}
}

// Effector2D

Effector2D::Effector2D(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_UseColliderMask(true), m_ColliderMask(0xFFFFFFFFu), m_Contacts(kMemDynamicArray),
      m_RandomState{0u, 1u, 1812433254u, 1900727103u}
{
}

Effector2D::~Effector2D() = default;

template<class TransferFunction>
void Effector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseColliderMask, "m_UseColliderMask");
    transfer.Align();
    BitField mask{m_ColliderMask, kEffectorMaskBitsFlags};
    transfer.Transfer(mask, "m_ColliderMask");
}
IMPLEMENT_TRANSFER_PASSES(Effector2D)

void Effector2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_UseColliderMask = true;
    m_ColliderMask = 0xFFFFFFFFu;
}

void Effector2D::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    if (loadMode == 0 || (loadMode & 0x04) != 0 || (loadMode & 0x10) != 0)
        RefilterColliders();
}

void Effector2D::ReleaseBeforeDestroy()
{
    // Taken out of its list and stripped of records before the base class releases the rest, so no
    // later walk of that list meets an effector that is being torn down.
    Unlink();
    m_Contacts.clear();
    Super::ReleaseBeforeDestroy();
}

void Effector2D::JoinManagers()
{
    // An effector that does not want contacts is not registered, and OnContactBegin stores no
    // records for it either.
    if (!WantsContactsAndUpdate())
        return;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->AddEffector(*this);
}

void Effector2D::LeaveManagers()
{
    // Without a manager there is nobody to do the removal, so the effector takes itself out of the
    // list.
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveEffector(*this);
    else
        Unlink();
}

void Effector2D::SetUseColliderMask(bool use)
{
    m_UseColliderMask = use;
    RefilterColliders();
}

void Effector2D::SetColliderMask(uint32_t mask)
{
    m_ColliderMask = mask;
    RefilterColliders();
}

void Effector2D::RefilterColliders()
{
    GameObject* gameObject = GetGameObjectPtr();
    // A disabled effector leaves its colliders' filtering alone; a mask set meanwhile is just
    // stored.
    if (gameObject == nullptr || !GetEnabled())
        return;
    for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        if (!IsDerivedFrom(gameObject->GetComponentClassIDAt(i), ClassIDs::Collider2D))
            continue;
        auto* collider = static_cast<Collider2D*>(gameObject->GetComponentAt(i));
        // Colliders that are disabled, not used by the effector or without shapes have no
        // filtering that a mask change could alter.
        if (collider->GetEnabled() && collider->GetUsedByEffector() && collider->GetShapeCount() > 0)
            collider->Refilter();
    }
}

void Effector2D::OnContactBegin(b2Contact* contact)
{
    // Both sides are tried, because each collider may have an effector of its own; one contact can
    // then yield two records with the roles exchanged.
    for (bool effectorIsA : {true, false})
    {
        Effector2D* effector = EffectorOfUsedCollider(EffectorColliderOf(effectorIsA ? contact->GetFixtureA() : contact->GetFixtureB()));
        if (effector == nullptr)
            continue;
        EffectorContact2D record = EffectorMakeRecord(contact, effectorIsA);
        // Stored even while the effector is disabled, whereas the entered callback below needs it
        // enabled. Box2D reports the start of a touch once, so a record skipped here could not be
        // picked up later in the same touch.
        if (effector->WantsContactsAndUpdate())
            effector->m_Contacts.push_back(record);
        if (effector->GetEnabled())
            effector->OnContactEntered(record);
    }
}

void Effector2D::OnPreSolve(b2Contact* contact)
{
    for (bool effectorIsA : {true, false})
    {
        Effector2D* effector = EffectorOfUsedCollider(EffectorColliderOf(effectorIsA ? contact->GetFixtureA() : contact->GetFixtureB()));
        if (effector == nullptr || !effector->GetEnabled())
            continue;
        // Built afresh for this call and not stored, so changes a handler makes to the record do
        // not reach m_Contacts.
        EffectorContact2D record = EffectorMakeRecord(contact, effectorIsA);
        effector->OnContactPreSolve(record);
    }
}

void Effector2D::OnContactEnd(b2Contact* contact)
{
    // Removed from whichever effector holds it, even when the collider stopped being used by it since.
    for (b2Fixture* fixture : {contact->GetFixtureA(), contact->GetFixtureB()})
    {
        const Collider2D* collider = EffectorColliderOf(fixture);
        if (collider == nullptr)
            continue;
        // Asks GetEffector directly, without the used flag. If both colliders share one effector,
        // the contact was stored twice, and each pass of this loop takes out one of the two
        // records.
        if (auto* effector = static_cast<Effector2D*>(collider->GetEffector()))
            effector->RemoveContact(contact);
    }
}

void Effector2D::RemoveContact(b2Contact* contact)
{
    for (size_t i = 0; i < m_Contacts.size(); ++i)
    {
        if (m_Contacts[i].contact != contact)
            continue;
        // Closes the gap by moving the later records down one place, which keeps them in the order
        // the contacts began. The loop starts past the match, so removing the last record moves
        // nothing.
        for (size_t j = i + 1; j < m_Contacts.size(); ++j)
            m_Contacts[j - 1] = m_Contacts[j];
        m_Contacts.resize_uninitialized(m_Contacts.size() - 1);
        return;
    }
}

bool Effector2D::UsesColliderMask(const Collider2D& colliderA, const Collider2D& colliderB)
{
    // One side with a masking effector is enough. This only tells whether masks apply to the pair;
    // ShouldCollide gives the verdict and does not look at m_UseColliderMask itself.
    for (const Collider2D* collider : {&colliderA, &colliderB})
        if (const Effector2D* effector = EffectorOfUsedCollider(collider))
            if (effector->m_UseColliderMask)
                return true;
    return false;
}

bool Effector2D::ShouldCollide(const Collider2D& colliderA, const Collider2D& colliderB)
{
    // Acceptance is asked in both directions, since each side may have an effector with its own
    // mask. The order of the two colliders does not change the answer.
    return colliderA.GetEnabled() && colliderB.GetEnabled() && AcceptsCollider(colliderA, colliderB) && AcceptsCollider(colliderB, colliderA);
}

bool Effector2D::AcceptsCollider(const Collider2D& collider, const Collider2D& other)
{
    // A collider that no effector uses has no objection to the other side.
    if (!collider.GetUsedByEffector())
        return true;
    const auto* effector = static_cast<const Effector2D*>(collider.GetEffector());
    // A collider flagged as used but without an effector accepts nothing, unlike one that is not
    // flagged.
    if (effector == nullptr || effector->ExcludesCollider(other))
        return false;
    const GameObject* gameObject = other.GetGameObjectPtr();
    const uint32_t layer = gameObject != nullptr ? gameObject->GetLayer() : 0u;
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined. Layer
    // 5 tests bit 0x20 of the mask; a collider without a game object counts as layer 0.
    if (layer >= 32 || (effector->m_ColliderMask & (1u << layer)) == 0)
        return false;
    const b2Body* body = other.GetBody();
    // The other collider needs a body that can move: one without a body or on a static body is
    // turned away whatever its layer.
    return body != nullptr && body->GetType() != b2_staticBody;
}

// An xorshift generator over four words. The state must not become all zero, or it would return 0
// for good. From the constructor's values t is 0 in the first call, which returns about 0.584.
// Effectors constructed alike draw the same sequence.
float Effector2D::NextRandomValue()
{
    uint32_t* s = m_RandomState;
    const uint32_t t = s[0] ^ (s[0] << 11);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
    return static_cast<float>(s[3] & 0x7FFFFFu) * kEffectorRandomScale;
}

// Divides by 1 + drag * deltaTime instead of subtracting, so a large drag slows a body towards
// zero but cannot reverse it. Drag 5 over 0.02 s keeps 1 / 1.1, about 0.909, of the velocity. Zero
// drag skips the write altogether. Kinematic bodies are slowed as well as dynamic ones.
void Effector2D::ApplyDrag(b2Body& body, float drag, float angularDrag, float deltaTime)
{
    if (body.GetType() == b2_staticBody)
        return;
    if (drag > 0.0f)
        body.SetLinearVelocity((1.0f / (1.0f + drag * deltaTime)) * body.GetLinearVelocity());
    if (angularDrag > 0.0f && !body.IsFixedRotation())
        body.SetAngularVelocity(body.GetAngularVelocity() * (1.0f / (1.0f + angularDrag * deltaTime)));
}

void Effector2D::ChildBoxCentre(const b2Fixture& fixture, int32_t childIndex, float& x, float& y)
{
    b2AABB box;
    // A world-space box of a single child, so for a chain it is the touched segment and not the
    // whole line. Its centre is the middle of the box, which need not be the shape's centre of
    // mass.
    fixture.GetShape()->ComputeAABB(&box, fixture.GetBody()->GetTransform(), childIndex);
    const b2Vec2 centre = box.GetCenter();
    x = centre.x;
    y = centre.y;
}

// AreaEffector2D

AreaEffector2D::AreaEffector2D(MemoryLabel label, ObjectCreationMode mode)
    : Effector2D(label, mode), m_ForceAngle(0.0f), m_ForceMagnitude(10.0f), m_ForceVariation(0.0f), m_Drag(0.0f), m_AngularDrag(0.0f),
      m_ForceTarget(0), m_UseGlobalAngle(false)
{
}

AreaEffector2D::~AreaEffector2D() = default;

// Lets data stored under the older field name m_ForceDirection load into m_ForceAngle. It runs
// through the initialize hook of the class registration.
void AreaEffector2D::InitializeClass() { RegisterRenamedField("AreaEffector2D", "m_ForceDirection", "m_ForceAngle"); }

template<class TransferFunction>
void AreaEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kSerializedVersion);
    transfer.Transfer(m_UseGlobalAngle, "m_UseGlobalAngle");
    transfer.Align();
    transfer.Transfer(m_ForceAngle, "m_ForceAngle");
    transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
    transfer.Transfer(m_ForceVariation, "m_ForceVariation");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_ForceTarget, "m_ForceTarget");
    transfer.Align();
    // Before version 2 the angle was always a world angle.
    if (transfer.IsReading() && transfer.VersionAtMost(1))
        m_UseGlobalAngle = true;
}
IMPLEMENT_TRANSFER_PASSES(AreaEffector2D)

void AreaEffector2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_UseGlobalAngle = false;
    m_ForceAngle = 0.0f;
    m_ForceMagnitude = 10.0f;
    m_ForceVariation = 0.0f;
    m_Drag = 0.0f;
    m_AngularDrag = 0.0f;
    m_ForceTarget = 0;
}

void AreaEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Loaded fields go through their own setters, so stored values obey the same limits as values
    // set from code.
    SetForceAngle(m_ForceAngle);
    SetForceMagnitude(m_ForceMagnitude);
    SetForceVariation(m_ForceVariation);
    SetDrag(m_Drag);
    SetAngularDrag(m_AngularDrag);
    SetForceTarget(m_ForceTarget);
}

// Clamps and does not wrap: 400 becomes 359.9999, not 40.
void AreaEffector2D::SetForceAngle(float degrees) { m_ForceAngle = EffectorClamp(degrees, -kEffectorMaximumAngle, kEffectorMaximumAngle); }
void AreaEffector2D::SetForceMagnitude(float magnitude) { m_ForceMagnitude = EffectorClamp(magnitude, -kEffectorLimit, kEffectorLimit); }
void AreaEffector2D::SetForceVariation(float variation) { m_ForceVariation = EffectorClamp(variation, -kEffectorLimit, kEffectorLimit); }
void AreaEffector2D::SetDrag(float drag) { m_Drag = EffectorClamp(drag, 0.0f, kEffectorLimit); }
void AreaEffector2D::SetAngularDrag(float drag) { m_AngularDrag = EffectorClamp(drag, 0.0f, kEffectorLimit); }
void AreaEffector2D::SetForceTarget(int32_t target) { m_ForceTarget = EffectorSelection(target); }

void AreaEffector2D::ApplyForces(float deltaTime)
{
    // Drawn once per call, so the bodies touched in this step share one magnitude. Magnitude 10
    // with variation 4 gives 10 to 14; a negative variation lowers it instead.
    const float magnitude = m_ForceMagnitude + m_ForceVariation * NextRandomValue();
    float angle = m_ForceAngle * kEffectorDegreesToRadians;
    // A local angle turns with the effector: 30 degrees on an object rotated by 90 pushes along
    // 120 degrees in the world.
    if (!m_UseGlobalAngle)
        angle += EffectorWorldTwist(*this);
    const b2Vec2 force(magnitude * std::cos(angle), magnitude * std::sin(angle));
    // Goes by contact, not by body: a body touching with two fixtures has two records and gets the
    // force and the drag twice.
    for (const EffectorContact2D& record : GetContacts())
    {
        b2Body& body = *record.otherBody;
        if (body.GetType() == b2_dynamicBody)
        {
            // Waking through SetAwake also restarts the sleep timer of a body that is already
            // awake, which ApplyForce does not do. A slow body under a steady push is thus kept
            // from dozing off.
            body.SetAwake(true);
            if (m_ForceTarget == 1)
            {
                b2Vec2 point;
                ChildBoxCentre(*record.otherFixture, record.otherChildIndex, point.x, point.y);
                // A force at the box centre also turns the body when that point is off its centre
                // of mass; ApplyForceToCenter never adds torque.
                body.ApplyForce(force, point, true);
            }
            else
            {
                body.ApplyForceToCenter(force, true);
            }
        }
        // Outside the dynamic test, so kinematic bodies feel the drag though they take no force.
        ApplyDrag(body, m_Drag, m_AngularDrag, deltaTime);
    }
}

// PointEffector2D

PointEffector2D::PointEffector2D(MemoryLabel label, ObjectCreationMode mode)
    : Effector2D(label, mode), m_ForceMagnitude(-10.0f), m_ForceVariation(0.0f), m_DistanceScale(1.0f), m_Drag(0.0f), m_AngularDrag(0.0f),
      m_ForceSource(0), m_ForceTarget(0), m_ForceMode(0)
{
}

PointEffector2D::~PointEffector2D() = default;

template<class TransferFunction>
void PointEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
    transfer.Transfer(m_ForceVariation, "m_ForceVariation");
    transfer.Transfer(m_DistanceScale, "m_DistanceScale");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_ForceSource, "m_ForceSource");
    transfer.Transfer(m_ForceTarget, "m_ForceTarget");
    transfer.Transfer(m_ForceMode, "m_ForceMode");
    transfer.Align();
}
IMPLEMENT_TRANSFER_PASSES(PointEffector2D)

void PointEffector2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_ForceMagnitude = -10.0f;
    m_ForceVariation = 0.0f;
    m_DistanceScale = 1.0f;
    m_Drag = 0.0f;
    m_AngularDrag = 0.0f;
    m_ForceSource = 0;
    m_ForceTarget = 0;
    m_ForceMode = 0;
}

void PointEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    SetForceMagnitude(m_ForceMagnitude);
    SetForceVariation(m_ForceVariation);
    SetDistanceScale(m_DistanceScale);
    SetDrag(m_Drag);
    SetAngularDrag(m_AngularDrag);
    // A stored 2 acts as 1 in ApplyForces but becomes 0 here, so the source or target can switch
    // at the next load. A stored mode above 2 becomes 2.
    m_ForceSource = EffectorSelection(m_ForceSource);
    m_ForceTarget = EffectorSelection(m_ForceTarget);
    m_ForceMode = std::min<uint8_t>(m_ForceMode, 2);
}

void PointEffector2D::SetForceMagnitude(float magnitude) { m_ForceMagnitude = EffectorClamp(magnitude, -kEffectorLimit, kEffectorLimit); }
void PointEffector2D::SetForceVariation(float variation) { m_ForceVariation = EffectorClamp(variation, -kEffectorLimit, kEffectorLimit); }
void PointEffector2D::SetDistanceScale(float scale) { m_DistanceScale = EffectorClamp(scale, kEffectorMinimumDistanceScale, kEffectorLimit); }
void PointEffector2D::SetDrag(float drag) { m_Drag = EffectorClamp(drag, 0.0f, kEffectorLimit); }
void PointEffector2D::SetAngularDrag(float drag) { m_AngularDrag = EffectorClamp(drag, 0.0f, kEffectorLimit); }
// The low byte of the value, unchecked: loading clamps what a script stored.
void PointEffector2D::SetForceSource(int32_t source) { m_ForceSource = static_cast<uint8_t>(source); }
// Keeps the low byte: 257 is stored as 1 and -1 as 255.
void PointEffector2D::SetForceTarget(int32_t target) { m_ForceTarget = static_cast<uint8_t>(target); }
void PointEffector2D::SetForceMode(int32_t mode) { m_ForceMode = static_cast<uint8_t>(mode); }

void PointEffector2D::ApplyForces(float deltaTime)
{
    const float magnitude = m_ForceMagnitude + m_ForceVariation * NextRandomValue();
    for (const EffectorContact2D& record : GetContacts())
    {
        b2Vec2 source;
        // A source or target a script stored outside 0..1 counts as 1 until the next load clamps it.
        if (m_ForceSource != 0)
        {
            // Measured from the part of the effector's collider that is in contact, so two
            // contacts of one effector can have different sources.
            ChildBoxCentre(*record.effectorFixture, record.effectorChildIndex, source.x, source.y);
        }
        else if (record.effectorBody->GetType() == b2_staticBody)
        {
            // On the ground body the collider's own game object marks the source.
            const GameObject* gameObject = record.effectorCollider != nullptr ? record.effectorCollider->GetGameObjectPtr() : nullptr;
            // With no collider, game object or transform to ask, the source falls back to the
            // world origin.
            const Transform* transform = gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
            const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
            source.Set(position.x, position.y);
        }
        else
        {
            // The body's origin, while the default target below is the centre of mass; the two
            // differ on a body whose mass lies off its origin.
            source = record.effectorBody->GetPosition();
        }
        b2Body& body = *record.otherBody;
        b2Vec2 target;
        if (m_ForceTarget != 0)
            ChildBoxCentre(*record.otherFixture, record.otherChildIndex, target.x, target.y);
        else
            target = body.GetWorldCenter();

        // Points from source to target, so a positive magnitude pushes away and a negative one,
        // such as the default -10, pulls in.
        b2Vec2 direction = target - source;
        float distance = direction.Length();
        // Avoids dividing by zero when the two points coincide. The direction stays as it is, so
        // an exact match yields no force.
        if (distance < kEffectorTinyDistance)
            distance = 0.0f;
        else
            direction *= 1.0f / distance;
        // Never below 1, so the falloff cannot raise the strength above the magnitude near the
        // source. With distance 4, scale 0.5 and magnitude -10 it is 2: mode 1 gives -5 and mode 2
        // gives -2.5. Closer than 2 units the full -10 applies.
        const float scaled = std::max(1.0f, distance * m_DistanceScale);
        // A mode a script stored outside 0..2 pushes with the direction itself, without the magnitude.
        float strength = 1.0f;
        if (m_ForceMode == 0)
            strength = magnitude;
        else if (m_ForceMode == 1)
            strength = magnitude / scaled;
        else if (m_ForceMode == 2)
            strength = magnitude / (scaled * scaled);
        if (body.GetType() == b2_dynamicBody)
        {
            body.SetAwake(true);
            // Applied at the target point, so the default target adds no torque, while the box
            // centre of a fixture can spin the body.
            body.ApplyForce(strength * direction, target, true);
        }
        ApplyDrag(body, m_Drag, m_AngularDrag, deltaTime);
    }
}
