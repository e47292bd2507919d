/*
 * Ties a game object's transform to a Box2D body and exposes the body's settings, motion and
 * forces. CreateBody builds the body from the transform and the stored fields; most setters clamp
 * or store their field first and then pass it on if a body exists, so settings made without one
 * still reach the next body. ApplyMassRule and ApplyConstraints work as a pair, since the freeze
 * joints hang on the centre of mass. MovePosition and MoveRotation set the real velocity and
 * damping aside until the matching Finish call restores them. ReleaseBody is the common way out
 * and detaches colliders, contacts and joints before the library body goes.
 */
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <algorithm>
#include <cmath>
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_wheel_joint.h>
#include <box2d/b2_world.h>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Time/TimeManager.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Rigidbody2D, kConcreteClass, .initialize = &Rigidbody2D::InitializeClass);

namespace
{
// The joint components whose library joints are attached to the body; the freeze-position joints carry
// no user data and are left out.
std::vector<Joint2D*> BodyAttachedJointComponents(b2Body* body)
{
    // A separate list, so callers can destroy or rebuild joints while walking it without following
    // freed edges.
    std::vector<Joint2D*> joints;
    if (body == nullptr)
        return joints;
    for (b2JointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next)
        if (auto* joint = reinterpret_cast<Joint2D*>(edge->joint->GetUserData().pointer))
            joints.push_back(joint);
    return joints;
}

constexpr float kBodyRadiansToDegrees = 57.29578f;
constexpr float kBodyDegreesToRadians = 0.017453292f;
constexpr float kBodyMinimumMass = 0.0001f;
constexpr float kBodyLimit = 1000000.0f;
// Stands in for the step length while there is no time manager.
constexpr float kBodyDefaultFixedStep = 0.02f;
// The constraints field is stored with these meta flags.
constexpr uint32_t kBodyConstraintsMetaFlags = 0x400001;

float BodyClamp(float value, float low, float high)
{
    // Not a number takes the lower bound, so no NaN reaches the solver.
    if (!(value >= low))
        return low;
    // Values above the limit stop at it, positive infinity included.
    return std::min(value, high);
}

// The angle about z in radians: a quarter turn has z and w near 0.7071, so atan2 gives 0.7854 and
// the result is 1.5708. The range is plus or minus two pi, and a quaternion and its negation come
// out a full turn apart.
float BodyTwistOf(const Quaternionf& rotation) { return 2.0f * std::atan2(rotation.z, rotation.w); }

// A pose value a new body may take: within the limit, and the origin for one that is not a number at
// all, as a body whose pose stopped being finite is put back there.
float BodyPoseValue(float value) { return std::isfinite(value) ? BodyClamp(value, -kBodyLimit, kBodyLimit) : 0.0f; }

float BodyFixedDeltaTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFixedDeltaTime() : kBodyDefaultFixedStep;
}

Transform* BodyTransformOf(const Rigidbody2D& body)
{
    GameObject* gameObject = body.GetGameObjectPtr();
    return gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
}

void BodyTransformChangedHandler(Object* receiver, int32_t, MessagePayload& data)
{
    // The cast relies on the handler being registered for this class in InitializeClass.
    static_cast<Rigidbody2D*>(receiver)->OnTransformChanged(data.intValue);
}

void BodyAnimatorMoveHandler(Object* receiver, int32_t, MessagePayload& data)
{
    if (data.pointer != nullptr)
        static_cast<Rigidbody2D*>(receiver)->OnAnimatorMoveBuiltin(*static_cast<AnimatorMotionRecord*>(data.pointer));
}
}

Rigidbody2D::Rigidbody2D(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode)
{
    // The list links carry a pointer back to the component, so a list entry leads to its body.
    m_DepthLink.owner = this;
    m_Interpolation.link.owner = this;
    m_Interpolation.body = this;
    // Gives the fields usable values at once; inside a constructor this call runs this class's
    // version, not an override further down.
    ResetToDefaults();
}

Rigidbody2D::~Rigidbody2D()
{
    // Released already unless the component was freed without being destroyed (never registered):
    // then the body leaves the world with it.
    ReleaseBody(true);
}

void Rigidbody2D::ReleaseBeforeDestroy()
{
    // Passes true because the component is going away. The destructor's later call finds neither
    // body nor links and has nothing left to undo.
    ReleaseBody(true);
    Super::ReleaseBeforeDestroy();
}

void Rigidbody2D::InitializeClass()
{
    RegisterClassMessageHandler(ClassIDs::Rigidbody2D, EngineMessages::OnTransformChanged, &BodyTransformChangedHandler,
                                kMessageParameterInt);
    RegisterClassMessageHandler(ClassIDs::Rigidbody2D, EngineMessages::OnAnimatorMoveBuiltin, &BodyAnimatorMoveHandler,
                                kMessageParameterAnimatorMotion);
}

template<class TransferFunction>
void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Set before the fields so that the version test below can tell old data from new.
    transfer.SetFieldVersion(kSerializedVersion);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", kBodyConstraintsMetaFlags);
    // Version 1 stored the rotation freeze as its own flag.
    if (transfer.IsReading() && transfer.VersionAtMost(1))
    {
        // Starts from the bit just read, so the flag and the constraints agree before the old
        // field is applied.
        bool fixedAngle = (m_Constraints & kFreezeRotation) != 0;
        transfer.Transfer(fixedAngle, "m_FixedAngle");
        // The old flag alone decides the rotation bit; the position bits stay as read.
        m_Constraints = fixedAngle ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation);
    }
}
IMPLEMENT_TRANSFER_PASSES(Rigidbody2D)

void Rigidbody2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_IsKinematic = false;
    m_Interpolate = kInterpolationNone;
    m_SleepingMode = 1;
    m_CollisionDetection = 0;
    m_Constraints = 0;
}

void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    // A mass of zero or below becomes 0.0001, so later divisions by it stay finite.
    m_Mass = BodyClamp(m_Mass, kBodyMinimumMass, kBodyLimit);
    m_LinearDrag = BodyClamp(m_LinearDrag, 0.0f, kBodyLimit);
    m_AngularDrag = BodyClamp(m_AngularDrag, 0.0f, kBodyLimit);
    m_GravityScale = BodyClamp(m_GravityScale, -kBodyLimit, kBodyLimit);
    // Modes beyond the known range fall back to the default instead of being clamped to the
    // nearest one.
    if (m_Interpolate > kInterpolationExtrapolate)
        m_Interpolate = kInterpolationNone;
    if (m_SleepingMode > 2)
        m_SleepingMode = 1;
    if (m_CollisionDetection > 1)
        m_CollisionDetection = 0;
}

void Rigidbody2D::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    GameObject* gameObject = GetGameObjectPtr();
    // A body made by an earlier call is kept; the block below brings it up to date with the loaded
    // fields.
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy() && m_Body == nullptr)
        CreateBody();
    if ((loadMode & 1) == 0 && (loadMode & 4) == 0)
    {
        m_Mass = BodyClamp(m_Mass, kBodyMinimumMass, kBodyLimit);
        ApplyMassRule();
        m_LinearDrag = BodyClamp(m_LinearDrag, 0.0f, kBodyLimit);
        // While a move is pending the body's damping must stay zero; FinishMovePosition will apply
        // the new drag from the field.
        if (m_Body != nullptr && !m_Interpolation.hasPendingVelocity)
            m_Body->SetLinearDamping(m_LinearDrag);
        m_AngularDrag = BodyClamp(m_AngularDrag, 0.0f, kBodyLimit);
        if (m_Body != nullptr && !m_Interpolation.hasPendingAngularVelocity)
            m_Body->SetAngularDamping(m_AngularDrag);
        SetGravityScale(m_GravityScale);
        // For a kinematic body this also stops its motion or clears the velocity a pending move
        // would restore.
        SetIsKinematic(m_IsKinematic);
        m_Interpolation.previousValid = false;
        if (m_Body != nullptr)
            m_Body->SetBullet(m_CollisionDetection == 1);
        SetSleepingMode(m_SleepingMode);
    }
    // Runs after the body exists, so the rebuilt colliders can find it.
    if ((loadMode & 4) != 0)
        RecreateColliderShapes();
}

void Rigidbody2D::Deactivate(int32_t reason)
{
    Super::Deactivate(reason);
    DestroyBody(reason);
}

// Body life.

void Rigidbody2D::CreateBody()
{
    if (m_Body != nullptr)
        return;
    Physics2DWorld* world = GetPhysics2DWorld();
    if (world == nullptr || world->GetBox2DWorld() == nullptr)
        return;
    b2BodyDef definition;
    definition.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = BodyTransformOf(*this);
    // Without an active game object and a transform the body starts at the origin with angle zero,
    // the definition's defaults.
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy() && transform != nullptr)
    {
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        // The transform comes from data: the physics library refuses a body at a pose that is not finite.
        definition.position.Set(BodyPoseValue(position.x), BodyPoseValue(position.y));
        definition.angle = BodyPoseValue(BodyTwistOf(rotation));
        // The transform's pose as it was read, before limits, for OnTransformChanged to compare
        // the next change with.
        m_Interpolation.writtenPosition = position;
        m_Interpolation.writtenRotation = rotation;
    }
    definition.linearDamping = m_LinearDrag;
    definition.angularDamping = m_AngularDrag;
    definition.allowSleep = m_SleepingMode != 0;
    // Mode 0 forbids sleep, 1 allows it and starts awake, 2 allows it and starts asleep.
    definition.awake = m_SleepingMode != 2;
    definition.fixedRotation = (m_Constraints & kFreezeRotation) != 0;
    definition.bullet = m_CollisionDetection == 1;
    definition.enabled = true;
    // Lets code that holds the library body find its component again.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    definition.gravityScale = m_GravityScale;
    m_Body = world->GetBox2DWorld()->CreateBody(&definition);
    // The new body has no fixtures yet, so a dynamic one gets m_Mass about its origin; the freeze
    // joints are made on the way.
    ApplyMassRule();
    m_Interpolation.previousValid = false;
    if (Physics2DManager* manager = world->GetPhysics2DManager())
        manager->AddRigidbody(*this);
}

void Rigidbody2D::DestroyBody(int32_t reason)
{
    if (m_Body == nullptr)
        return;
    if (m_Body->GetFixtureList() != nullptr)
    {
        std::vector<Collider2D*> colliders;
        // Collected up front, because rebuilding or destroying shapes changes the fixture list
        // being read.
        GetAttachedColliders(colliders);
        GameObject* gameObject = GetGameObjectPtr();
        const bool active = gameObject != nullptr && gameObject->IsActiveInHierarchy();
        for (Collider2D* collider : colliders)
        {
            // The object lives on and loses just this component: its colliders are rebuilt with
            // this body ignored, so they can attach elsewhere. On an inactive object they simply
            // give up their fixtures.
            if (active)
                collider->RecreateShapes(false, this);
            else
                collider->DestroyShapes(false);
        }
    }
    // Plain deactivation passes false, as the component stays and may get a body again; the other
    // reasons pass true.
    ReleaseBody(reason != kDeactivateGameObjectDeactivated);
}

void Rigidbody2D::ReleaseBody(bool freeing)
{
    Physics2DWorld* world = GetPhysics2DWorld();
    Physics2DManager* manager = world != nullptr ? world->GetPhysics2DManager() : nullptr;
    if (m_Body != nullptr)
    {
        // Colliders whose fixtures are still on the body give them up first: the world would free them
        // with the body and leave the colliders pointing at them.
        if (m_Body->GetFixtureList() != nullptr)
        {
            std::vector<Collider2D*> colliders;
            GetAttachedColliders(colliders);
            for (Collider2D* collider : colliders)
                collider->DestroyShapes(false);
        }
        // The manager drops its contacts with this body while the body still exists.
        if (manager != nullptr)
            manager->RemoveRigidbodyContacts(this, freeing);
        // The freeze joints go first, and their pointers are cleared, because the library would
        // free them together with the body.
        DestroyConstraintJoints();
        // The world would free the joint components' joints with the body and leave them pointing at them.
        for (Joint2D* joint : BodyAttachedJointComponents(m_Body))
            joint->DestroyJoint();
        if (world != nullptr && world->GetBox2DWorld() != nullptr)
            world->GetBox2DWorld()->DestroyBody(m_Body);
        m_Body = nullptr;
    }
    // Only a listed component touches the manager: a released one may be freed on the batch-delete
    // thread while the main thread steps the manager.
    if (manager != nullptr && (m_DepthLink.IsLinked() || m_Interpolation.link.IsLinked()))
        manager->RemoveRigidbody(*this);
    // Unlinked here as well, so no list keeps the component even when there is no manager to
    // remove it.
    m_DepthLink.Unlink();
    m_Interpolation.link.Unlink();
}

int Rigidbody2D::GetAttachedColliders(std::vector<Collider2D*>& colliders) const
{
    if (m_Body == nullptr)
        return 0;
    // Entries the caller already had are neither searched nor counted. If the list holds two and
    // the body has three fixtures of one collider, one entry is added and 1 returned, even if that
    // collider was among the first two.
    const size_t before = colliders.size();
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        Collider2D* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        if (collider != nullptr && std::find(colliders.begin() + static_cast<std::ptrdiff_t>(before), colliders.end(), collider) == colliders.end())
            colliders.push_back(collider);
    }
    return static_cast<int>(colliders.size() - before);
}

void Rigidbody2D::RecreateColliderShapes()
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = BodyTransformOf(*this);
    if (gameObject == nullptr || transform == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    // Walks the hierarchy with its own stack instead of recursion, so a deep tree cannot exhaust
    // the call stack.
    std::vector<Transform*> pending{transform};
    while (!pending.empty())
    {
        Transform* current = pending.back();
        pending.pop_back();
        GameObject* owner = current->GetGameObjectPtr();
        // An inactive object is skipped with everything below it, since its children are not
        // pushed.
        if (owner == nullptr || !owner->IsActiveInHierarchy())
            continue;
        for (int32_t i = 0; i < owner->GetComponentCount(); ++i)
            if (IsDerivedFrom(owner->GetComponentClassIDAt(i), ClassIDs::Collider2D))
            {
                Collider2D* collider = static_cast<Collider2D*>(owner->GetComponentAt(i));
                // Disabled colliders are left alone; enabled ones look up their body afresh, with
                // none ignored.
                if (collider->GetEnabled())
                    collider->RecreateShapes(false, nullptr);
            }
        for (Transform* child : current->GetChildren())
            if (child != nullptr)
                pending.push_back(child);
    }
}

void Rigidbody2D::RecreateJoints()
{
    // Listed first: rebuilding a joint changes the body's joint list.
    for (Joint2D* joint : BodyAttachedJointComponents(m_Body))
        joint->RecreateJoint();
}

void Rigidbody2D::ApplyMassRule()
{
    if (m_Body == nullptr)
        return;
    // The mass sums and freeze joints below are for dynamic bodies, since the library gives the
    // other types no mass.
    if (m_Body->GetType() != b2_dynamicBody)
    {
        // The library left the body without mass; springs on it now take the other body's alone.
        NotifyJointsOfMass();
        return;
    }
    // The fixtures as the library sums them, but only those with density that are not triggers.
    float fixtureMass = 0.0f;
    // Starts as a mass-weighted sum of centres and becomes an average after the loop.
    b2Vec2 centre(0.0f, 0.0f);
    float inertia = 0.0f;
    for (const b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        // Triggers and weightless fixtures must not shift the centre of mass.
        if (fixture->GetDensity() == 0.0f || fixture->IsSensor())
            continue;
        b2MassData data;
        fixture->GetMassData(&data);
        fixtureMass += data.mass;
        centre += data.mass * data.center;
        // Box2D gives each fixture's inertia about the body origin, so the values can simply be
        // added.
        inertia += data.I;
    }
    if (fixtureMass > 0.0f)
        centre *= 1.0f / fixtureMass;
    else
    {
        // With no counted fixture the centre is the body origin, and the mass of 1 keeps the ratio
        // below free of a division by zero.
        fixtureMass = 1.0f;
        centre.SetZero();
    }
    b2MassData massData;
    massData.mass = m_Mass;
    massData.center = centre;
    // Stays zero for a body that may not rotate.
    massData.I = 0.0f;
    if (!m_Body->IsFixedRotation())
    {
        // Moves the inertia to the centre of mass and scales it from the fixtures' mass to m_Mass.
        // A fixture of mass 2 centred at (1, 0) with inertia 2.5 has 0.5 about its centre; for
        // m_Mass 4 that doubles to 1, and the line below makes it 1 + 4 = 5 about the origin.
        // Without any fixture inertia, 1 is used.
        const float centredInertia = inertia > 0.0f ? (inertia - fixtureMass * b2Dot(centre, centre)) * (m_Mass / fixtureMass) : 1.0f;
        // The library takes the inertia about the body origin.
        massData.I = centredInertia + m_Mass * b2Dot(centre, centre);
    }
    // Box2D works the mass out again from densities when fixtures are added or destroyed, which
    // overwrites this; the rule has to run again after such changes.
    m_Body->SetMassData(&massData);
    // Called once the new mass is in place, so the springs read the final values.
    NotifyJointsOfMass();
    // The centre of mass may have moved, and the freeze joints are anchored at it.
    ApplyConstraints(true);
}

void Rigidbody2D::NotifyJointsOfMass()
{
    // A spring's stiffness is derived from the masses of both bodies: made before the mass was set (a
    // joint may build the body early, a script may set the mass later), it would keep the old masses'.
    for (Joint2D* joint : BodyAttachedJointComponents(m_Body))
        joint->BodyMassChanged();
}

void Rigidbody2D::DestroyConstraintJoints()
{
    Physics2DWorld* world = GetPhysics2DWorld();
    // Both pointers are cleared even without a world, so neither can be destroyed twice.
    for (b2Joint** joint : {&m_FreezeXJoint, &m_FreezeYJoint})
    {
        if (*joint != nullptr && world != nullptr && world->GetBox2DWorld() != nullptr)
            world->GetBox2DWorld()->DestroyJoint(*joint);
        *joint = nullptr;
    }
}

void Rigidbody2D::ApplyConstraints(bool rebuild)
{
    if (m_Body == nullptr)
        return;
    const bool fixedRotation = (m_Constraints & kFreezeRotation) != 0;
    // ApplyMassRule below calls back into this method. By then the flag matches, this branch is
    // skipped, and the recursion ends after one level.
    if (m_Body->IsFixedRotation() != fixedRotation)
    {
        // The library resets the mass on this change; the mass rule then rebuilds the joints.
        m_Body->SetFixedRotation(fixedRotation);
        if (m_Body->GetType() == b2_dynamicBody)
        {
            // Taken off before the mass changes, as their anchors belong to the old centre.
            DestroyConstraintJoints();
            ApplyMassRule();
            // The nested call has built the joints already. Without rebuild, those are removed
            // again just below.
            if (rebuild)
                return;
        }
    }
    // Old joints go in either case, so repeated calls do not stack several on one axis.
    DestroyConstraintJoints();
    if (!rebuild)
        return;
    Physics2DWorld* world = GetPhysics2DWorld();
    if (world == nullptr || world->GetBox2DWorld() == nullptr)
        return;
    // Anchored at the present centre of mass: wherever the body stands now is where the frozen
    // axis is held.
    const b2Vec2 anchor = m_Body->GetWorldCenter();
    for (int bit : {kFreezePositionX, kFreezePositionY})
    {
        if ((m_Constraints & bit) == 0)
            continue;
        // A wheel joint without a spring lets the body slide along its axis only, rotation stays free:
        // the vertical axis keeps x, the horizontal one keeps y.
        b2WheelJointDef definition;
        definition.Initialize(world->GetGroundBody(), m_Body, anchor,
                              bit == kFreezePositionX ? b2Vec2(0.0f, 1.0f) : b2Vec2(1.0f, 0.0f));
        // Colliders without a rigid body sit on the ground body. With the library's default of
        // false, a frozen body would pass through them.
        definition.collideConnected = true;
        definition.enableMotor = false;
        definition.maxMotorTorque = 0.0f;
        definition.motorSpeed = 0.0f;
        definition.stiffness = 0.0f;
        definition.damping = 0.0f;
        // No user data is set, which is how BodyAttachedJointComponents tells these joints from
        // component joints.
        b2Joint* joint = world->GetBox2DWorld()->CreateJoint(&definition);
        (bit == kFreezePositionX ? m_FreezeXJoint : m_FreezeYJoint) = joint;
    }
}

// Settings.

void Rigidbody2D::SetMass(float mass)
{
    m_Mass = BodyClamp(mass, kBodyMinimumMass, kBodyLimit);
    // Rescales the inertia and rebuilds the freeze joints too, not just the mass number.
    ApplyMassRule();
}

void Rigidbody2D::SetLinearDrag(float drag)
{
    m_LinearDrag = BodyClamp(drag, 0.0f, kBodyLimit);
    // During a pending move just the field changes; FinishMovePosition copies it to the body.
    if (m_Body != nullptr && !m_Interpolation.hasPendingVelocity)
        m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    m_AngularDrag = BodyClamp(drag, 0.0f, kBodyLimit);
    // The same rule as for linear drag, with FinishMoveRotation as the later step.
    if (m_Body != nullptr && !m_Interpolation.hasPendingAngularVelocity)
        m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = BodyClamp(scale, -kBodyLimit, kBodyLimit);
    // A pending move holds only the damping: the gravity scale reaches the body at once.
    if (m_Body == nullptr)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    // A sleeping body would not notice the new scale; at zero there is no pull to wake it for.
    if (m_GravityScale != 0.0f)
        m_Body->SetAwake(true);
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Body == nullptr)
        return;
    const b2BodyType type = kinematic ? b2_kinematicBody : b2_dynamicBody;
    // The library does not allow a type change while the world is stepping, and an unchanged type
    // needs no new mass.
    if (m_Body->GetType() != type && !m_Body->GetWorld()->IsLocked())
    {
        m_Body->SetType(type);
        // Changing the type makes the library recompute the mass from the fixtures, so m_Mass must
        // be put back.
        ApplyMassRule();
    }
    m_Body->SetAwake(true);
    if (!kinematic)
        return;
    // The body is still carrying out a move: its present velocity is left so it can arrive, and
    // what the move would restore is zeroed.
    if (m_Interpolation.hasPendingVelocity || m_Interpolation.hasPendingAngularVelocity)
    {
        m_Interpolation.pendingVelocity = Vector2f(0.0f, 0.0f);
        m_Interpolation.pendingAngularVelocity = 0.0f;
        return;
    }
    m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    if (!m_Body->IsFixedRotation())
        m_Body->SetAngularVelocity(0.0f);
}

void Rigidbody2D::SetInterpolate(uint8_t mode)
{
    // An unknown mode turns interpolation off.
    m_Interpolate = mode <= kInterpolationExtrapolate ? mode : uint8_t(kInterpolationNone);
    // The manager rebuilds its interpolation list at the next step.
    if (m_Body != nullptr)
        if (Physics2DManager* manager = GetPhysics2DManager())
            manager->AddRigidbody(*this);
}

void Rigidbody2D::SetSleepingMode(uint8_t mode)
{
    m_SleepingMode = mode <= 2 ? mode : 1;
    if (m_Body == nullptr)
        return;
    // Modes 1 and 2 look the same to a live body, since starting asleep matters at creation;
    // choosing 2 here does not put it to sleep.
    m_Body->SetSleepingAllowed(m_SleepingMode != 0);
    if (m_SleepingMode == 0)
        m_Body->SetAwake(true);
}

void Rigidbody2D::SetCollisionDetection(uint8_t mode)
{
    m_CollisionDetection = mode <= 1 ? mode : 0;
    if (m_Body != nullptr)
        m_Body->SetBullet(m_CollisionDetection == 1);
}

void Rigidbody2D::SetFixedAngle(bool fixed)
{
    const int32_t constraints = fixed ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation);
    // An unchanged value returns early, which spares the freeze joints a needless rebuild.
    if (constraints == m_Constraints)
        return;
    m_Constraints = constraints;
    ApplyConstraints(true);
}

void Rigidbody2D::SetConstraints(int32_t constraints)
{
    if (constraints == m_Constraints)
        return;
    m_Constraints = constraints;
    // Handles both kinds of freeze: rotation through the body's own flag, the two axes through
    // joints.
    ApplyConstraints(true);
}

// Pose and velocity.

Vector3f Rigidbody2D::GetPosition() const
{
    Transform* transform = BodyTransformOf(*this);
    const Vector3f world = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    if (m_Body == nullptr)
        return world;
    const b2Vec2& position = m_Body->GetPosition();
    // The body knows x and y; depth comes from the transform.
    return Vector3f(position.x, position.y, world.z);
}

void Rigidbody2D::SetPosition(const Vector2f& position)
{
    if (m_Body == nullptr)
        return;
    // Limited to the same range as a new body's pose; the angle is kept.
    m_Body->SetTransform(b2Vec2(BodyClamp(position.x, -kBodyLimit, kBodyLimit), BodyClamp(position.y, -kBodyLimit, kBodyLimit)),
                         m_Body->GetAngle());
    m_Body->SetAwake(true);
    // Ends a pending move, which would otherwise carry the body on toward its old target from the
    // new place.
    FinishMovePosition();
    // The captured earlier pose belongs to the place the body has just left.
    m_Interpolation.previousValid = false;
}

float Rigidbody2D::GetRotation() const
{
    // The body's angle is not wrapped, so a body set to 450 degrees reports about 450, not 90.
    if (m_Body != nullptr)
        return m_Body->GetAngle() * kBodyRadiansToDegrees;
    Transform* transform = BodyTransformOf(*this);
    return transform != nullptr ? BodyTwistOf(transform->GetRotation()) * kBodyRadiansToDegrees : 0.0f;
}

void Rigidbody2D::SetRotation(float degrees)
{
    if (m_Body == nullptr)
        return;
    m_Body->SetTransform(m_Body->GetPosition(), BodyClamp(degrees, -kBodyLimit, kBodyLimit) * kBodyDegreesToRadians);
    m_Body->SetAwake(true);
    // Drops the turn of a pending MoveRotation and restores the spin from before it.
    FinishMoveRotation();
    m_Interpolation.previousValid = false;
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr)
        return Vector2f(0.0f, 0.0f);
    // During a move the body's own velocity is just the means of getting there; callers see the
    // one that will be restored.
    if (m_Interpolation.hasPendingVelocity)
        return m_Interpolation.pendingVelocity;
    const b2Vec2& velocity = m_Body->GetLinearVelocity();
    return Vector2f(velocity.x, velocity.y);
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (m_Body == nullptr)
        return;
    if (m_Interpolation.hasPendingVelocity)
    {
        // Takes effect when the move finishes; writing to the body now would spoil the move.
        m_Interpolation.pendingVelocity = velocity;
        return;
    }
    if (m_Body->GetType() == b2_staticBody)
        return;
    if (velocity.x != 0.0f || velocity.y != 0.0f)
        m_Body->SetAwake(true);
    m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::GetAngularVelocity() const
{
    if (m_Body == nullptr)
        return 0.0f;
    // Both sources are in radians per second, so one conversion to degrees serves either.
    const float radians = m_Interpolation.hasPendingAngularVelocity ? m_Interpolation.pendingAngularVelocity : m_Body->GetAngularVelocity();
    return radians * kBodyRadiansToDegrees;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    const float radians = degreesPerSecond * kBodyDegreesToRadians;
    if (m_Body == nullptr)
        return;
    if (m_Interpolation.hasPendingAngularVelocity)
    {
        m_Interpolation.pendingAngularVelocity = radians;
        return;
    }
    // A body with fixed rotation must not be given any spin.
    if (m_Body->GetType() == b2_staticBody || m_Body->IsFixedRotation())
        return;
    if (radians != 0.0f)
        m_Body->SetAwake(true);
    m_Body->SetAngularVelocity(radians);
}

void Rigidbody2D::MovePosition(const Vector2f& target)
{
    if (m_Body == nullptr)
        return;
    const b2Vec2& position = m_Body->GetPosition();
    const float deltaTime = BodyFixedDeltaTime();
    // The velocity that covers the distance in one fixed step: from x = 1 to 1.5 in 0.02 s is 25
    // units per second.
    const b2Vec2 velocity((target.x - position.x) / deltaTime, (target.y - position.y) / deltaTime);
    // Saved on the first call alone. A second MovePosition before the finish would otherwise save
    // the first one's travel velocity as the real one.
    if (!m_Interpolation.hasPendingVelocity)
    {
        const b2Vec2& current = m_Body->GetLinearVelocity();
        m_Interpolation.pendingVelocity = Vector2f(current.x, current.y);
    }
    if (m_Body->GetType() != b2_staticBody)
    {
        if (velocity.x != 0.0f || velocity.y != 0.0f)
            m_Body->SetAwake(true);
        m_Body->SetLinearVelocity(velocity);
    }
    // Damping would make the body fall short: a drag of 5 over 0.02 s divides the velocity by 1.1,
    // covering about 91 percent of the way.
    m_Body->SetLinearDamping(0.0f);
    m_Interpolation.hasPendingVelocity = true;
}

void Rigidbody2D::MoveRotation(float degrees)
{
    if (m_Body == nullptr)
        return;
    const float target = degrees * kBodyDegreesToRadians;
    const float angle = m_Body->GetAngle();
    // Wraps the difference into half a turn either way, for the shorter direction: from 350 to 10
    // degrees gives +20 instead of -340.
    const float turn = std::atan2(std::sin(target - angle), std::cos(target - angle));
    if (!m_Interpolation.hasPendingAngularVelocity)
        m_Interpolation.pendingAngularVelocity = m_Body->GetAngularVelocity();
    if (m_Body->GetType() != b2_staticBody && !m_Body->IsFixedRotation())
    {
        // Twenty degrees is 0.349 radians, so a step of 0.02 s needs about 17.45 radians per
        // second.
        const float angularVelocity = turn / BodyFixedDeltaTime();
        if (angularVelocity != 0.0f)
            m_Body->SetAwake(true);
        m_Body->SetAngularVelocity(angularVelocity);
    }
    // Zeroed for the same reason as the linear damping, and restored by FinishMoveRotation.
    m_Body->SetAngularDamping(0.0f);
    m_Interpolation.hasPendingAngularVelocity = true;
}

void Rigidbody2D::FinishMovePosition()
{
    if (!m_Interpolation.hasPendingVelocity)
        return;
    // Cleared before the body test, so no stale move is left for a later body.
    m_Interpolation.hasPendingVelocity = false;
    if (m_Body == nullptr)
        return;
    if (m_Body->GetType() != b2_staticBody)
    {
        const Vector2f& velocity = m_Interpolation.pendingVelocity;
        if (velocity.x != 0.0f || velocity.y != 0.0f)
            m_Body->SetAwake(true);
        m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
    }
    // Read from the field rather than a saved copy, so a drag set during the move counts.
    m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::FinishMoveRotation()
{
    if (!m_Interpolation.hasPendingAngularVelocity)
        return;
    m_Interpolation.hasPendingAngularVelocity = false;
    if (m_Body == nullptr)
        return;
    if (m_Body->GetType() != b2_staticBody && !m_Body->IsFixedRotation())
    {
        const float angularVelocity = m_Interpolation.pendingAngularVelocity;
        if (angularVelocity != 0.0f)
            m_Body->SetAwake(true);
        m_Body->SetAngularVelocity(angularVelocity);
    }
    // Restored even for a body that cannot turn, because MoveRotation zeroed it there too.
    m_Body->SetAngularDamping(m_AngularDrag);
}

bool Rigidbody2D::IsSleeping() const { return m_Body != nullptr && !m_Body->IsAwake(); }

void Rigidbody2D::SetSleeping(bool sleeping)
{
    // Putting a body to sleep also makes the library zero its velocities and gathered forces.
    if (m_Body != nullptr)
        m_Body->SetAwake(!sleeping);
}

bool Rigidbody2D::IsBodyActive() const { return m_Body != nullptr && m_Body->IsEnabled(); }

// Forces.

void Rigidbody2D::AddForce(const Vector2f& force, int32_t mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    // A force builds up until the next step and acts over its length; an impulse changes the
    // velocity at once. A mode other than kForceMode2DForce counts as an impulse, and true wakes
    // the body.
    if (mode == kForceMode2DForce)
        m_Body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
    else
        m_Body->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::AddRelativeForce(const Vector2f& force, int32_t mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    // Turns the vector by the body's angle: at a quarter turn, (1, 0) becomes (0, 1).
    const b2Vec2 world = m_Body->GetWorldVector(b2Vec2(force.x, force.y));
    AddForce(Vector2f(world.x, world.y), mode);
}

void Rigidbody2D::AddForceAtPosition(const Vector2f& force, const Vector2f& position, int32_t mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    // The position is a world point; a push that misses the centre of mass also turns the body.
    if (mode == kForceMode2DForce)
        m_Body->ApplyForce(b2Vec2(force.x, force.y), b2Vec2(position.x, position.y), true);
    else
        m_Body->ApplyLinearImpulse(b2Vec2(force.x, force.y), b2Vec2(position.x, position.y), true);
}

void Rigidbody2D::AddTorque(float torque, int32_t mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    if (mode == kForceMode2DForce)
        m_Body->ApplyTorque(torque, true);
    else
        m_Body->ApplyAngularImpulse(torque, true);
}

// What the world manager uses.

void Rigidbody2D::CapturePose(bool copy)
{
    m_Interpolation.previousValid = false;
    if (!copy)
        return;
    // Previous and current both become the last known transform pose, so there is no distance left
    // between them to blend over.
    m_Interpolation.previousPosition = m_Interpolation.currentPosition = m_Interpolation.writtenPosition;
    m_Interpolation.previousRotation = m_Interpolation.currentRotation = m_Interpolation.writtenRotation;
}

void Rigidbody2D::BeginInterpolation()
{
    // The shift must come before a new current pose is stored, or the older one is lost.
    m_Interpolation.previousPosition = m_Interpolation.currentPosition;
    m_Interpolation.previousRotation = m_Interpolation.currentRotation;
    m_Interpolation.previousValid = true;
}

void Rigidbody2D::ResetInvalidPose()
{
    if (m_Body == nullptr)
        return;
    // Back to the origin at rest, since velocities belonging to a pose that is not finite cannot
    // be relied on either.
    m_Body->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    if (m_Body->GetType() != b2_staticBody)
    {
        m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        if (!m_Body->IsFixedRotation())
            m_Body->SetAngularVelocity(0.0f);
    }
    // The component joints are rebuilt for the new pose.
    RecreateJoints();
}

// Messages.

void Rigidbody2D::OnTransformChanged(int32_t mask)
{
    if (m_Body == nullptr)
        return;
    Physics2DManager* manager = GetPhysics2DManager();
    const bool messagesEnabled = manager == nullptr || manager->GetTransformMessagesEnabled();
    // With messages off, a change is ignored if this component's pose is being written, or if the
    // body is awake and not kinematic, so that the simulation keeps control of it.
    if (!messagesEnabled &&
        (m_Interpolation.writing || (m_Body->GetType() != b2_kinematicBody && m_Body->IsAwake())))
        return;
    // A new parent sends the body through AddRigidbody again, even if its pose did not change.
    if ((mask & kChangeParent) != 0 && manager != nullptr)
        manager->AddRigidbody(*this);
    Transform* transform = BodyTransformOf(*this);
    if (transform == nullptr)
        return;
    const bool positionChanged = (mask & kChangePosition) != 0;
    const bool rotationChanged = (mask & kChangeRotation) != 0;
    if (!positionChanged && !rotationChanged)
    {
        // A change of scale leaves the body where it is; the joints are rebuilt, nothing else.
        if ((mask & kChangeScale) != 0)
            RecreateJoints();
        return;
    }
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    // With interpolation on and a valid earlier pose, a position within 0.0001 of the last written
    // one on both axes is not a real move: from 2.0, a value of 2.00005 is passed over and 2.01
    // counts. This must be worked out before the written pose is replaced below.
    const bool realMove = positionChanged &&
                          !(m_Interpolation.previousValid && m_Interpolate == kInterpolationInterpolate &&
                            std::fabs(position.x - m_Interpolation.writtenPosition.x) <= 0.0001f &&
                            std::fabs(position.y - m_Interpolation.writtenPosition.y) <= 0.0001f);
    m_Interpolation.writtenPosition = position;
    m_Interpolation.writtenRotation = rotation;
    // A part that did not change is taken from the body, which may be ahead of the transform.
    const b2Vec2 target = positionChanged ? b2Vec2(position.x, position.y) : m_Body->GetPosition();
    const float angle = rotationChanged ? BodyTwistOf(rotation) : m_Body->GetAngle();
    if (rotationChanged || realMove)
    {
        m_Body->SetTransform(target, angle);
        m_Body->SetAwake(true);
        // The freeze joints still hold the old place and would pull the body back, so they are
        // made again here.
        ApplyConstraints(true);
    }
    if (messagesEnabled)
    {
        // A real move restarts interpolation at the new place instead of sweeping across from the
        // old one.
        if (realMove)
            CapturePose(true);
        // A position from outside overrides a pending MovePosition; a change of rotation does the
        // same for a pending turn.
        if (positionChanged)
            FinishMovePosition();
        if (rotationChanged)
            FinishMoveRotation();
    }
    RecreateJoints();
}

void Rigidbody2D::OnAnimatorMoveBuiltin(AnimatorMotionRecord& record)
{
    // The applied flag stops a second receiver from adding the same motion again.
    if (m_Body == nullptr || record.applied)
        return;
    const Quaternionf rootRotation(record.deltaRotation[0], record.deltaRotation[1], record.deltaRotation[2], record.deltaRotation[3]);
    const float rootAngle = BodyTwistOf(rootRotation);
    if (m_Body->GetType() == b2_kinematicBody)
    {
        const b2Vec2 position = m_Body->GetPosition();
        // The position is moved by the delta, whereas the angle is set outright.
        m_Body->SetTransform(b2Vec2(position.x + record.deltaPosition[0], position.y + record.deltaPosition[1]), rootAngle);
    }
    else
    {
        const float weight = record.gravityWeight;
        if (m_GravityScale > 0.0f)
        {
            const Physics2DSettings* settings = GetPhysics2DSettings();
            const Vector2f gravity = settings != nullptr ? settings->GetGravity() : Vector2f(0.0f, -9.81f);
            // Cancels the share of gravity the animation does not want. At weight 0.25 with mass
            // 2, scale 1 and gravity -9.81, the upward force is 14.715, three quarters of the
            // weight; at 1 there is none.
            AddForce(gravity * (m_GravityScale * m_Mass * -(1.0f - weight)), kForceMode2DForce);
        }
        if (m_Body->GetType() != b2_staticBody)
        {
            const TimeManager* time = GetTimeManager();
            // Turns the frame's displacement into a velocity; without a time manager the factor is
            // 50.
            const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 1.0f / kBodyDefaultFixedStep;
            const Vector3f rootVelocity(record.deltaPosition[0] * inverseDelta, record.deltaPosition[1] * inverseDelta,
                                        record.deltaPosition[2] * inverseDelta);
            // Gives the set-aside velocity if a move is pending, so travel speed does not enter
            // the blend.
            const Vector2f present = GetVelocity();
            Transform* transform = BodyTransformOf(*this);
            const Quaternionf worldRotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity;
            const Quaternionf toLocal = Conjugate(worldRotation);
            const Vector3f localRoot = RotateVectorByQuat(toLocal, rootVelocity);
            const Vector3f localPresent = RotateVectorByQuat(toLocal, Vector3f(present.x, present.y, 0.0f));
            // Mixed in the object's own axes: sideways motion comes from the animation, and the
            // weight shares out the vertical. With weight 0.25, a present 4 and a root 8 give 1 +
            // 6 = 7.
            const Vector3f local(localRoot.x, weight * localPresent.y + (1.0f - weight) * localRoot.y, localRoot.z);
            const Vector3f world = RotateVectorByQuat(worldRotation, local);
            if (world.x != 0.0f || world.y != 0.0f)
                m_Body->SetAwake(true);
            m_Body->SetLinearVelocity(b2Vec2(world.x, world.y));
        }
        // The root's angle goes to MoveRotation in degrees, the unit it takes: handed over in radians,
        // the body would turn to a 57th of the root's angle.
        MoveRotation(rootAngle * kBodyRadiansToDegrees);
    }
    m_Body->SetAwake(true);
    // Marked after the motion is in place, for the test at the top.
    record.applied = true;
}

Rigidbody2D* FindRigidbody2D(GameObject* gameObject, const Rigidbody2D* excluded)
{
    // Starts at the object itself and climbs through its parents, so the nearest body wins.
    for (Transform* transform = gameObject != nullptr ? QueryTransform(*gameObject) : nullptr; transform != nullptr;
         transform = transform->GetParent())
    {
        GameObject* owner = transform->GetGameObjectPtr();
        if (owner == nullptr)
            continue;
        Rigidbody2D* body = static_cast<Rigidbody2D*>(owner->FindComponentExactClass(ClassIDs::Rigidbody2D));
        // Passing over the excluded body lets colliders of a component being removed find the next
        // one up. A body on an inactive object does not count, and the climb goes on.
        if (body != nullptr && body != excluded && owner->IsActiveInHierarchy())
            return body;
    }
    return nullptr;
}
