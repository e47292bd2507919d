/*
 * Gives a game object a dynamic actor in the physics kit and keeps the two in step. The member
 * fields hold the settings even while there is no actor; the setters store a value and pass it on
 * when one exists, and many getters prefer the actor's value. Create makes or replaces the actor
 * and ReleaseActor takes it down, driven by PostLoad, Deactivate and ReleaseBeforeDestroy.
 * Transform changes reach the actor as a pose, and for a kinematic body as a target too. Mass,
 * inertia and frozen axes meet in UpdateMassDistribution, which depends on the actor's shapes and
 * on whether it is kinematic.
 */
#include "Runtime/Physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Time/TimeManager.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Rigidbody, kConcreteClass, .initialize = &Rigidbody::InitializeClass);

namespace
{
// SetMass clamps to this range; the lower end keeps the mass above zero.
constexpr float kBodyMinimumMass = 1e-7f;
constexpr float kBodyMaximumMass = 1e9f;
// SetInertiaTensor accepts a tensor only if each axis lies above this value.
constexpr float kBodySmallestInertia = 1.1920929e-7f;
constexpr uint32_t kBodyFieldMetaFlags = 0x800;
constexpr uint32_t kBodyConstraintsMetaFlags = 0x400001;

// Unpacks the message's integer, which OnTransformChanged reads as a mask of what changed.
void BodyTransformChangedHandler(Object* receiver, int32_t, MessagePayload& data)
{
    static_cast<Rigidbody*>(receiver)->OnTransformChanged(data.intValue);
}

void BodyAnimatorMoveHandler(Object* receiver, int32_t, MessagePayload& data)
{
    if (data.pointer != nullptr)
        static_cast<Rigidbody*>(receiver)->OnAnimatorMove(*static_cast<AnimatorMotionRecord*>(data.pointer));
}

KitVec3 BodyKit(const Vector3f& v) { return KitVec3{v.x, v.y, v.z}; }
KitQuat BodyKit(const Quaternionf& q) { return KitQuat{q.x, q.y, q.z, q.w}; }
Vector3f BodyVector(const KitVec3& v) { return Vector3f(v.x, v.y, v.z); }
Quaternionf BodyQuaternion(const KitQuat& q) { return Quaternionf(q.x, q.y, q.z, q.w); }

// An exact test with no tolerance: the force methods use it to drop a zero vector, and a tiny one
// still goes through.
bool BodyIsZero(const Vector3f& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Every shape of the actor.
std::vector<KitShape*> BodyShapesOf(const KitRigidActor& actor)
{
    // A copy of the shape list, so callers can recreate or clean up colliders, which changes the
    // actor's shapes, while they walk it.
    std::vector<KitShape*> shapes(actor.getNbShapes());
    if (!shapes.empty())
        actor.getShapes(shapes.data(), static_cast<uint32_t>(shapes.size()));
    return shapes;
}

// The closest point of a box to a point and the squared distance (0 inside).
void BodyClosestPointOfBox(const Vector3f& point, const KitBounds& box, Vector3f& closest, float& squared)
{
    squared = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float low = (&box.minimum.x)[i], high = (&box.maximum.x)[i];
        // Clamping each axis on its own gives the nearest point. For point (5,0,0) and a box from
        // -1 to 1 the result is (1,0,0) with squared distance 16; a point inside is its own
        // nearest point.
        closest[i] = std::clamp(point[i], low, high);
        const float d = point[i] - closest[i];
        squared += d * d;
    }
}
} // namespace

// Reduces the engine's modes to the kit's force and impulse by multiplying the mass in beforehand.
// A velocity change of (3,0,0) on mass 2 becomes an impulse of (6,0,0). A mode not listed counts
// as a plain force.
void ConvertForceMode(Vector3f& force, int32_t mode, float mass, int32_t& kitMode)
{
    switch (mode)
    {
    case kForceModeImpulse: kitMode = kKitImpulse; break;
    case kForceModeVelocityChange:
        force = force * mass;
        kitMode = kKitImpulse;
        break;
    case kForceModeAcceleration:
        force = force * mass;
        kitMode = kKitForce;
        break;
    default: kitMode = kKitForce; break;
    }
}

Rigidbody::Rigidbody(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode)
    , m_Mass(1.0f)
    , m_Drag(0.0f)
    , m_AngularDrag(0.05f)
    , m_UseGravity(true)
    , m_IsKinematic(false)
    , m_Constraints(0)
    , m_CollisionDetection(0)
    , m_Interpolate(kRigidbodyInterpolateNone)
{
    // The list node must lead back to its body before UpdateDepthNode hands it to the manager.
    m_DepthNode.owner = this;
}

// Releases no actor: ReleaseBeforeDestroy has to run first, while colliders can still be detached.
Rigidbody::~Rigidbody() = default;

void Rigidbody::InitializeClass()
{
    // The parameter kinds must match what the handlers read from the payload: an integer here, the
    // animator's motion record below.
    RegisterClassMessageHandler(ClassIDs::Rigidbody, EngineMessages::OnTransformChanged, &BodyTransformChangedHandler, kMessageParameterInt);
    RegisterClassMessageHandler(ClassIDs::Rigidbody, EngineMessages::OnAnimatorMoveBuiltin, &BodyAnimatorMoveHandler,
                                kMessageParameterAnimatorMotion);
}

// The order of the calls is the order of the stored fields, so a change to it needs a new version
// and a branch for old data.
template<class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kSerializedVersion);
    transfer.Transfer(m_Mass, "m_Mass", kBodyFieldMetaFlags);
    transfer.Transfer(m_Drag, "m_Drag", kBodyFieldMetaFlags);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", kBodyFieldMetaFlags);
    transfer.Transfer(m_UseGravity, "m_UseGravity", kBodyFieldMetaFlags);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    // Pads the stream after the narrow flags, ahead of the integers that follow.
    transfer.Align();
    // Version 1 stored a rotation freeze flag where the constraints are now.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
    {
        if (transfer.VersionAtMost(1))
        {
            bool freezeRotation = (m_Constraints & kFreezeRotation) == kFreezeRotation;
            transfer.Transfer(freezeRotation, "m_FreezeRotation");
            // The old flag was all or nothing: it sets the three rotation bits together or clears
            // the constraints altogether.
            m_Constraints = freezeRotation ? kFreezeRotation : 0;
            transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
            // Returns here because version 1 data holds no m_Constraints; going on would transfer
            // that field and the detection mode after it again.
            return;
        }
    }
    transfer.Transfer(m_Constraints, "m_Constraints", kBodyConstraintsMetaFlags);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}
IMPLEMENT_TRANSFER_PASSES(Rigidbody)

Transform* Rigidbody::GetTransform() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
}

// Sent to the hierarchy, since colliders below this object can belong to the body as well.
// Receivers may replace shapes or even the actor, so callers must not rely on a saved m_Actor
// afterwards.
void Rigidbody::SendForceRecreateCollider()
{
    if (Transform* transform = GetTransform())
    {
        MessagePayload data;
        transform->SendMessageToHierarchy(EngineMessages::ForceRecreateCollider, data);
    }
}

// Only a non-kinematic actor that is in a scene is woken; in other states the call does nothing.
void Rigidbody::Wake()
{
    if (m_Actor != nullptr && m_Actor->getScene() != nullptr && !m_Actor->isKinematic())
        m_Actor->wakeUp();
}

// Brings the body to the wanted state, in the scene or outside it. A change of state replaces the
// actor and carries its motion and mass data over, whereas a first actor is set up from the
// fields.
void Rigidbody::Create(bool inScene)
{
    if (m_Actor != nullptr && m_InScene == inScene)
        return;
    KitPhysics* physics = GetKitPhysics();
    if (physics == nullptr)
        return;
    // Made before the old actor is touched, so if the kit returns null the body keeps what it had.
    KitRigidDynamic* actor = physics->createRigidDynamic(kKitIdentityTransform);
    if (actor == nullptr)
        return;
    const PhysicsManager* manager = GetPhysicsManager();
    actor->setSolverIterationCounts(static_cast<uint32_t>(manager != nullptr ? manager->GetSolverIterationCount() : 6), 1);
    actor->setSleepThreshold(manager != nullptr ? manager->GetSleepThreshold() : 0.005f);
    // The way back from a kit actor to this component.
    actor->userData = this;
    if (m_Actor != nullptr)
    {
        KitRigidDynamic& old = *m_Actor;
        // Everything worth keeping is read out now, because ReleaseActor frees the old actor.
        const KitTransform centre = old.getCMassLocalPose();
        const KitVec3 inertia = old.getMassSpaceInertiaTensor();
        const KitVec3 velocity = old.getLinearVelocity();
        const KitVec3 angularVelocity = old.getAngularVelocity();
        const uint32_t iterations = old.getPositionIterationCount();
        const float sleepThreshold = old.getSleepThreshold();
        ReleaseActor(true);
        // Changed only after the release, which reads the old value to decide whether the actor
        // must leave its scene.
        m_InScene = inScene;
        m_Actor = actor;
        // Mass data set by hand is copied to the new actor. Otherwise it is left to
        // ApplySettingsToActor, whose SetMass derives it from the shapes.
        if (!m_ImplicitMassProperties)
        {
            SetCenterOfMass(BodyVector(centre.p));
            SetInertiaTensorRotation(BodyQuaternion(centre.q));
            SetInertiaTensor(BodyVector(inertia));
        }
        // Goes through the setters, which zero the frozen axes, and comes before
        // ApplySettingsToActor can make the actor kinematic.
        SetVelocity(BodyVector(velocity));
        SetAngularVelocity(BodyVector(angularVelocity));
        // The old actor's values replace the manager's defaults that were set above.
        actor->setSolverIterationCounts(iterations, 1);
        actor->setSleepThreshold(sleepThreshold);
        ApplySettingsToActor();
    }
    else
    {
        m_InScene = inScene;
        m_Actor = actor;
        // Unit inertia is the starting value until UpdateMassDistribution has a solid shape to
        // work from.
        actor->setMassSpaceInertiaTensor(KitVec3{1.0f, 1.0f, 1.0f});
        actor->setMass(m_Mass);
        actor->setLinearDamping(m_Drag);
        actor->setAngularDamping(m_AngularDrag);
        actor->setGravityDisabled(!m_UseGravity);
        actor->setKinematic(m_IsKinematic);
    }
    if (inScene)
        if (KitScene* scene = GetKitScene())
        {
            // The actor enters the scene last, with its settings already in place, so that no step
            // sees it half set up.
            scene->addActor(*actor);
            ApplyMessageMask(MessageMaskOf(this));
        }
    UpdateInterpolationRecord();
}

void Rigidbody::ApplySettingsToActor()
{
    // Comes first because UpdateMassDistribution, reached through SetMass, takes a different path
    // for a kinematic actor.
    SetIsKinematic(m_IsKinematic);
    SetMass(m_Mass);
    SetDrag(m_Drag);
    SetAngularDrag(m_AngularDrag);
    SetUseGravity(m_UseGravity);
    SetCollisionDetectionMode(m_CollisionDetection);
    SetDetectCollisions(m_DetectCollisions);
    SetConstraints(m_Constraints);
}

// Takes the actor down in a fixed order: colliders let go, the pointer is cleared, the actor
// leaves the scene and is released. With reattachColliders the same colliders are then asked to
// create themselves again for this body. The interpolation record goes too.
void Rigidbody::ReleaseActor(bool reattachColliders)
{
    if (m_Actor != nullptr)
    {
        // Collected before any Cleanup runs, since that changes the actor's shapes.
        std::vector<Collider*> colliders;
        for (KitShape* shape : BodyShapesOf(*m_Actor))
            if (auto* collider = static_cast<Collider*>(shape->userData))
                colliders.push_back(collider);
        for (Collider* collider : colliders)
            collider->Cleanup();
        KitRigidDynamic* actor = m_Actor;
        // Cleared before the release, so that code reached from here on finds no actor and not a
        // dying one.
        m_Actor = nullptr;
        if (m_InScene && actor->getScene() != nullptr)
            actor->getScene()->removeActor(*actor, true);
        actor->release();
        if (reattachColliders)
            for (Collider* collider : colliders)
                collider->CreateIfActiveAndEnabled(this);
        if (m_InterpolationRecord != nullptr)
        {
            // Unlinked before the delete, or the manager's list would keep a pointer to freed
            // memory.
            m_InterpolationRecord->link.Unlink();
            delete m_InterpolationRecord;
            m_InterpolationRecord = nullptr;
        }
        // Marks both settings as applied, so a later setter call with the same value does not
        // recreate colliders for nothing.
        m_AppliedCollisionDetection = m_CollisionDetection;
        m_AppliedDetectCollisions = m_DetectCollisions;
    }
    // Outside the test above, so the node leaves the depth list even when there was no actor.
    m_DepthNode.Unlink();
}

// Keeps the mass between 1e-7 and 1e9, so a request for 0 stores 1e-7.
void Rigidbody::SetMass(float mass)
{
    m_Mass = std::clamp(mass, kBodyMinimumMass, kBodyMaximumMass);
    if (m_Actor == nullptr)
        return;
    // Derived mass data has to follow the new mass, so inertia is worked out again; data set by
    // hand stays and only the mass changes.
    if (m_ImplicitMassProperties)
        UpdateMassDistribution();
    else
        m_Actor->setMass(m_Mass);
}

float Rigidbody::GetMass() const { return m_Actor != nullptr ? m_Actor->getMass() : m_Mass; }

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->setLinearDamping(drag);
}

float Rigidbody::GetDrag() const { return m_Actor != nullptr ? m_Actor->getLinearDamping() : m_Drag; }

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->setAngularDamping(drag);
}

float Rigidbody::GetAngularDrag() const { return m_Actor != nullptr ? m_Actor->getAngularDamping() : m_AngularDrag; }

void Rigidbody::SetUseGravity(bool use)
{
    if (m_Actor != nullptr)
    {
        // A sleeping body would not notice that gravity is back, so it is woken to start falling.
        if (use)
            Wake();
        m_Actor->setGravityDisabled(!use);
    }
    m_UseGravity = use;
}

bool Rigidbody::GetUseGravity() const { return m_Actor != nullptr ? !m_Actor->getGravityDisabled() : m_UseGravity; }

// Compares with the actor's own state and not with the field, because loading writes the field
// without telling the actor.
void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Actor == nullptr || m_Actor->isKinematic() == kinematic)
        return;
    if (kinematic)
    {
        m_Actor->setKinematic(true);
        if (m_InScene)
            SendForceRecreateCollider();
    }
    else
    {
        // The reverse order of the branch above: colliders are recreated while the actor is still
        // kinematic, with m_IsKinematic already holding the new value.
        if (m_InScene)
            SendForceRecreateCollider();
        // Recreating the colliders can leave the body without an actor, so the pointer is tested
        // again.
        if (m_Actor == nullptr)
            return;
        m_Actor->setKinematic(false);
    }
    UpdateInterpolationRecord();
    UpdateMassDistribution();
    m_IsKinematic = m_Actor->isKinematic();
    // A target taken from the transform belongs to the old mode and no longer counts.
    m_Flags &= ~kTargetFromTransform;
    if (!m_IsKinematic)
        Wake();
}

void Rigidbody::SetConstraints(int32_t constraints)
{
    if (constraints == m_Constraints)
        return;
    // True when at least one frozen axis is let go: with old bits 110 and new bits 100, 110 & ~100
    // leaves 010. The body is woken so it can move along the freed axis; adding constraints does
    // not wake it here.
    if ((m_Constraints & ~constraints) != 0)
        Wake();
    m_Constraints = constraints;
    // Computes mass and inertia anew before freezing, which gives a freed axis its inertia back
    // after EnforceConstraints had set it to 0.
    UpdateMassDistribution();
}

// Changes the three rotation bits together and leaves the position bits alone.
void Rigidbody::SetFreezeRotation(bool freeze)
{
    SetConstraints(freeze ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation));
}

void Rigidbody::SetCollisionDetectionMode(int32_t mode)
{
    // Compares with the value last applied, not with m_CollisionDetection, since loading can
    // change that field while the colliders still use the old mode.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = m_AppliedCollisionDetection = mode;
    if (m_Actor == nullptr)
        return;
    // The colliders are rebuilt so their shapes pick up the new mode. The loop walks a copy of the
    // list because Recreate changes the original.
    for (KitShape* shape : BodyShapesOf(*m_Actor))
        if (auto* collider = static_cast<Collider*>(shape->userData))
            collider->Recreate();
}

// Works like SetCollisionDetectionMode, with its own applied value to compare against.
void Rigidbody::SetDetectCollisions(bool detect)
{
    if (detect == m_AppliedDetectCollisions)
        return;
    m_DetectCollisions = m_AppliedDetectCollisions = detect;
    if (m_Actor == nullptr)
        return;
    for (KitShape* shape : BodyShapesOf(*m_Actor))
        if (auto* collider = static_cast<Collider*>(shape->userData))
            collider->Recreate();
}

void Rigidbody::SetInterpolation(uint8_t mode)
{
    m_Interpolate = mode;
    UpdateInterpolationRecord();
}

Vector3f Rigidbody::GetVelocity() const { return m_Actor != nullptr ? BodyVector(m_Actor->getLinearVelocity()) : Vector3f(0.0f, 0.0f, 0.0f); }

// Without an actor the velocity is dropped, not kept for later.
void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor == nullptr)
        return;
    Vector3f v = velocity;
    // Relies on the X, Y and Z bits lying side by side. With X and Z frozen, (3,4,5) becomes
    // (0,4,0).
    for (int i = 0; i < 3; ++i)
        if ((m_Constraints & (kFreezePositionX << i)) != 0)
            v[i] = 0.0f;
    m_Actor->setLinearVelocity(BodyKit(v), true);
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? BodyVector(m_Actor->getAngularVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor == nullptr)
        return;
    Vector3f w = velocity;
    for (int i = 0; i < 3; ++i)
        if ((m_Constraints & (kFreezeRotationX << i)) != 0)
            w[i] = 0.0f;
    m_Actor->setAngularVelocity(BodyKit(w), true);
}

Vector3f Rigidbody::GetCenterOfMass() const { return m_Actor != nullptr ? BodyVector(m_Actor->getCMassLocalPose().p) : Vector3f(0.0f, 0.0f, 0.0f); }

void Rigidbody::SetCenterOfMass(const Vector3f& centre)
{
    // From here on the mass data counts as set by hand, and UpdateMassDistribution no longer
    // derives it for a dynamic body. This holds even if there is no actor yet.
    m_ImplicitMassProperties = false;
    if (m_Actor == nullptr)
        return;
    // Centre and inertia rotation share one pose, so it is read, changed in one half and written
    // back; the other half survives.
    KitTransform pose = m_Actor->getCMassLocalPose();
    pose.p = BodyKit(centre);
    m_Actor->setCMassLocalPose(pose);
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    m_ImplicitMassProperties = false;
    if (m_Actor == nullptr)
        return;
    KitTransform pose = m_Actor->getCMassLocalPose();
    pose.q = BodyKit(rotation);
    m_Actor->setCMassLocalPose(pose);
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    m_ImplicitMassProperties = false;
    // All three axes must pass; one bad axis leaves the actor's tensor as it is and logs the
    // error.
    if (tensor.x > kBodySmallestInertia && tensor.y > kBodySmallestInertia && tensor.z > kBodySmallestInertia)
    {
        if (m_Actor != nullptr)
            m_Actor->setMassSpaceInertiaTensor(BodyKit(tensor));
    }
    else
        ErrorStringObject("Inertia tensor must be larger then zero in all coordinates.", GetInstanceID());
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    // The value without an actor matches the unit tensor that Create gives a new one.
    return m_Actor != nullptr ? BodyVector(m_Actor->getMassSpaceInertiaTensor()) : Vector3f(1.0f, 1.0f, 1.0f);
}

Vector3f Rigidbody::GetWorldCenterOfMass() const
{
    if (m_Actor == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    // The centre of mass is stored relative to the actor, so the actor's pose takes it to world
    // space.
    return BodyVector(KitTransformPoint(m_Actor->getGlobalPose(), m_Actor->getCMassLocalPose().p));
}

// Reads the actor, which may be ahead of the transform after a step, and falls back to the
// transform when there is no actor.
Vector3f Rigidbody::GetPosition() const
{
    if (m_Actor == nullptr)
    {
        const Transform* transform = GetTransform();
        return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    }
    return BodyVector(m_Actor->getGlobalPose().p);
}

Quaternionf Rigidbody::GetRotation() const
{
    if (m_Actor == nullptr)
    {
        const Transform* transform = GetTransform();
        return transform != nullptr ? transform->GetRotation() : Quaternionf::identity;
    }
    return BodyQuaternion(m_Actor->getGlobalPose().q);
}

bool Rigidbody::CheckUnitQuaternion(const Quaternionf& q) const
{
    // Allows a length error below 0.01: length 1.005 passes and 1.02 is refused with an error. NaN
    // and infinity are refused as well.
    if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) && std::fabs(Magnitude(q) - 1.0f) < 0.01f)
        return true;
    ErrorStringObject("Rotation quaternions must be unit length.", GetInstanceID());
    return false;
}

// A null argument keeps that half of the target. Starting from a pending target lets a
// MovePosition followed by a MoveRotation in the same step both take effect; without one, the
// current pose fills the gap.
void Rigidbody::SetKinematicTarget(const Vector3f* position, const Quaternionf* rotation)
{
    if (!m_InScene || m_Actor == nullptr)
        return;
    KitTransform target;
    if (!m_Actor->getKinematicTarget(target))
        target = m_Actor->getGlobalPose();
    if (position != nullptr)
        target.p = BodyKit(*position);
    if (rotation != nullptr)
        target.q = BodyKit(*rotation);
    m_Actor->setKinematicTarget(target);
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    KitTransform pose = m_Actor->getGlobalPose();
    pose.p = BodyKit(position);
    if (m_Actor->isKinematic())
    {
        // The target is moved along with the pose, otherwise the next step would carry the
        // kinematic body back towards an older target.
        SetKinematicTarget(&position, nullptr);
        // This target comes from a direct call and not from the transform, so the mark is taken
        // away.
        m_Flags &= ~kTargetFromTransform;
    }
    else if (m_InterpolationRecord != nullptr)
        m_InterpolationRecord->skip = 1;
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr || !CheckUnitQuaternion(rotation))
        return;
    KitTransform pose = m_Actor->getGlobalPose();
    pose.q = BodyKit(rotation);
    if (m_Actor->isKinematic())
    {
        SetKinematicTarget(nullptr, &rotation);
        m_Flags &= ~kTargetFromTransform;
    }
    else if (m_InterpolationRecord != nullptr)
        m_InterpolationRecord->skip = 1;
    m_Actor->setGlobalPose(pose, true);
}

// A kinematic body gets only a target and travels there in the next step. A dynamic body is placed
// at once, but unlike in SetPosition its interpolation is not told to skip.
void Rigidbody::MovePosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    if (m_Actor->isKinematic())
    {
        SetKinematicTarget(&position, nullptr);
        m_Flags &= ~kTargetFromTransform;
        return;
    }
    KitTransform pose = m_Actor->getGlobalPose();
    pose.p = BodyKit(position);
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    // A quaternion of the wrong length is logged and ignored before it can reach the kit.
    if (m_Actor == nullptr || !CheckUnitQuaternion(rotation))
        return;
    if (m_Actor->isKinematic())
    {
        SetKinematicTarget(nullptr, &rotation);
        m_Flags &= ~kTargetFromTransform;
        return;
    }
    KitTransform pose = m_Actor->getGlobalPose();
    pose.q = BodyKit(rotation);
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::AddForce(const Vector3f& force, int32_t mode)
{
    // A zero force returns early, so it does not wake a sleeping body either. Forces on a
    // kinematic body, or on one outside a scene, are dropped and not saved up.
    if (!m_InScene || m_Actor == nullptr || BodyIsZero(force) || m_Actor->isKinematic())
        return;
    Vector3f f = force;
    int32_t kitMode;
    ConvertForceMode(f, mode, m_Mass, kitMode);
    m_Actor->addForce(BodyKit(f), kitMode, true);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int32_t mode)
{
    if (!m_InScene || m_Actor == nullptr || BodyIsZero(force) || m_Actor->isKinematic())
        return;
    Vector3f f = force;
    int32_t kitMode;
    ConvertForceMode(f, mode, m_Mass, kitMode);
    // Applied at the centre of mass in the body's own space, so the force turns with the body but
    // adds no spin.
    KitRigidBodyExt::addLocalForceAtLocalPos(*m_Actor, BodyKit(f), m_Actor->getCMassLocalPose().p, kitMode, true);
}

namespace
{
// Torque modes go to the kit unchanged, unlike in ConvertForceMode: what resists a turn is the
// inertia about each axis, so multiplying by the mass would give the wrong result.
int32_t BodyTorqueMode(int32_t mode)
{
    switch (mode)
    {
    case kForceModeImpulse: return kKitImpulse;
    case kForceModeVelocityChange: return kKitVelocityChange;
    case kForceModeAcceleration: return kKitAcceleration;
    default: return kKitForce;
    }
}
} // namespace

void Rigidbody::AddTorque(const Vector3f& torque, int32_t mode)
{
    if (!m_InScene || m_Actor == nullptr || BodyIsZero(torque) || m_Actor->isKinematic())
        return;
    m_Actor->addTorque(BodyKit(torque), BodyTorqueMode(mode), true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int32_t mode)
{
    if (!m_InScene || m_Actor == nullptr || BodyIsZero(torque) || m_Actor->isKinematic())
        return;
    // The kit takes the torque in world space, so the body's rotation is applied first.
    m_Actor->addTorque(KitRotate(m_Actor->getGlobalPose().q, BodyKit(torque)), BodyTorqueMode(mode), true);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int32_t mode)
{
    if (!m_InScene || m_Actor == nullptr || BodyIsZero(force) || m_Actor->isKinematic())
        return;
    Vector3f f = force;
    int32_t kitMode;
    ConvertForceMode(f, mode, m_Mass, kitMode);
    // A force that does not pass through the centre of mass also turns the body.
    KitRigidBodyExt::addForceAtPos(*m_Actor, BodyKit(f), BodyKit(position), kitMode, true);
}

// Works on the world bounding boxes of the shapes, not on their exact surfaces, and counts trigger
// shapes too. Both outputs are filled in each case.
void Rigidbody::ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& squaredDistance) const
{
    bool any = false;
    if (m_Actor != nullptr)
    {
        const KitTransform actorPose = m_Actor->getGlobalPose();
        for (KitShape* shape : BodyShapesOf(*m_Actor))
        {
            const KitBounds box = KitGeometryQuery::getWorldBounds(shape->getGeometry(), KitTransformMultiply(actorPose, shape->getLocalPose()), 1.0f);
            Vector3f candidate;
            float squared;
            BodyClosestPointOfBox(point, box, candidate, squared);
            // The flag comes first because squaredDistance holds no value of ours until a shape
            // has been measured. On a tie the earlier shape stays.
            if (!any || squared < squaredDistance)
            {
                closest = candidate;
                squaredDistance = squared;
                any = true;
            }
        }
    }
    if (!any)
    {
        // With no shape to measure, the centre of mass stands in for the nearest point.
        closest = GetWorldCenterOfMass();
        squaredDistance = SqrMagnitude(closest - point);
    }
}

void Rigidbody::AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int32_t mode)
{
    if (!m_InScene || m_Actor == nullptr)
        return;
    // Moves the source of the push down, not the centre used for the falloff. At (0,0,0) with a
    // modifier of 2 the push comes from (0,-2,0) and so lifts bodies.
    const Vector3f shifted = position - Vector3f(0.0f, upwardsModifier, 0.0f);
    Vector3f closest;
    float squared;
    ClosestPointOnBounds(position, closest, squared);
    if (upwardsModifier != 0.0f)
    {
        float ignored;
        // The point of attack is taken again from the shifted source, while the distance for the
        // falloff stays the one from the true position.
        ClosestPointOnBounds(shifted, closest, ignored);
    }
    // Falls in a straight line from 1 at the centre to 0 at the radius: at distance 5 of radius 10
    // it is 0.5. Beyond the radius the force is 0 and AddForceAtPosition drops it. A radius near 0
    // means full force at any distance and avoids the division.
    const float falloff = radius <= 1e-5f ? 1.0f : 1.0f - std::clamp(std::sqrt(squared) / radius, 0.0f, 1.0f);
    Vector3f direction = closest - shifted;
    if (Magnitude(direction) > 1e-5f)
        direction = Normalize(direction);
    else
    {
        // The source lies on or inside the box, so the nearest point gives no direction. The
        // centre of mass is tried next, then straight up.
        direction = GetWorldCenterOfMass() - shifted;
        direction = Magnitude(direction) > 1e-5f ? Normalize(direction) : Vector3f(0.0f, 1.0f, 0.0f);
    }
    AddForceAtPosition(direction * force * falloff, closest, mode);
}

void Rigidbody::WakeUp() { Wake(); }

void Rigidbody::Sleep()
{
    if (m_Actor != nullptr && m_Actor->getScene() != nullptr)
        m_Actor->putToSleep();
}

// A body without an actor counts as asleep.
bool Rigidbody::IsSleeping() const { return m_Actor == nullptr || m_Actor->isSleeping(); }

// Sets the mass and, for a dynamic body with derived mass data, centre and inertia as well. Call
// it after a change of mass, shapes, constraints or kinematic state.
void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    if (m_Actor->isKinematic())
    {
        m_Actor->setMass(m_Mass);
        return;
    }
    if (!m_ImplicitMassProperties)
        return;
    for (KitShape* shape : BodyShapesOf(*m_Actor))
    {
        if ((shape->getFlags() & kKitShapeTrigger) != 0)
            continue;
        // One solid shape is enough to take this path: the call works on the whole actor, so the
        // loop ends at the first shape that is not a trigger.
        KitRigidBodyExt::setMassAndUpdateInertia(*m_Actor, m_Mass);
        // The fresh inertia has values on frozen axes again, so the constraints must be put back
        // each time.
        if (m_Constraints != 0)
            EnforceConstraints();
        return;
    }
    // No shape, or triggers only: nothing to derive from, so the centre goes to the actor's origin
    // and the inertia to 1 on each axis.
    m_Actor->setMass(m_Mass);
    KitTransform centre = m_Actor->getCMassLocalPose();
    centre.p = KitVec3{0.0f, 0.0f, 0.0f};
    m_Actor->setCMassLocalPose(centre);
    m_Actor->setMassSpaceInertiaTensor(KitVec3{1.0f, 1.0f, 1.0f});
    if (m_Constraints != 0)
        EnforceConstraints();
}

// Puts the body back on its frozen axes: position from the transform, velocity to 0, and inertia
// to 0 where rotation is frozen. It needs the inertia just computed, which is why
// UpdateMassDistribution calls it last.
void Rigidbody::EnforceConstraints()
{
    Transform* transform = GetTransform();
    if (m_Actor == nullptr || transform == nullptr)
        return;
    const int32_t c = m_Constraints;
    const bool kinematic = m_Actor->isKinematic();
    const KitTransform centre = m_Actor->getCMassLocalPose();
    const Vector3f p = BodyVector(centre.p);
    const Quaternionf q = BodyQuaternion(centre.q);
    Vector3f transformPosition;
    Quaternionf transformRotation;
    transform->GetPositionAndRotation(transformPosition, transformRotation);
    const KitTransform actorPose = m_Actor->getGlobalPose();
    const Vector3f actorPosition = BodyVector(actorPose.p);
    const Quaternionf actorRotation = BodyQuaternion(actorPose.q);
    const Vector3f comFromTransform = RotateVectorByQuat(transformRotation, p) + transformPosition;
    Vector3f com = RotateVectorByQuat(actorRotation, p) + actorPosition;
    const Quaternionf massFrame = actorRotation * q;

    Vector3f velocity = BodyVector(m_Actor->getLinearVelocity());
    for (int i = 0; i < 3; ++i)
        if ((c & (kFreezePositionX << i)) != 0)
        {
            // The centre of mass, not the actor's origin, is held in place. If the transform puts
            // it at x = 1 and the actor has drifted to 1.2, x goes back to 1 and the x velocity to
            // 0; free axes keep the actor's values.
            com[i] = comFromTransform[i];
            velocity[i] = 0.0f;
        }
    if (!kinematic)
        m_Actor->setLinearVelocity(BodyKit(velocity), false);

    if ((c & kFreezeRotation) != 0)
    {
        const Vector3f angular = BodyVector(m_Actor->getAngularVelocity());
        // The inertia tensor is given along the axes of the mass frame, so the spin is turned into
        // that frame, trimmed there and turned back.
        Vector3f local = RotateVectorByQuat(Conjugate(massFrame), angular);
        Vector3f inertia = BodyVector(m_Actor->getMassSpaceInertiaTensor());
        bool changed = false;
        for (int i = 0; i < 3; ++i)
            if ((c & (kFreezeRotationX << i)) != 0 && inertia[i] > 0.0f)
            {
                inertia[i] = 0.0f;
                local[i] = 0.0f;
                changed = true;
            }
        if (changed)
        {
            m_Actor->setMassSpaceInertiaTensor(BodyKit(inertia));
            if (!kinematic)
                m_Actor->setAngularVelocity(BodyKit(RotateVectorByQuat(massFrame, local)), true);
        }
    }
    // Goes from the corrected centre of mass back to the actor's origin, which is what the kit's
    // pose describes.
    const Vector3f position = com - RotateVectorByQuat(actorRotation, p);
    m_Actor->setGlobalPose(KitTransform{actorPose.q, BodyKit(position)}, false);
}

void Rigidbody::SyncPoseFromTransform()
{
    Transform* transform = GetTransform();
    if (m_Actor == nullptr || transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    const KitTransform pose{BodyKit(rotation), BodyKit(position)};
    if (m_Actor->isKinematic())
    {
        // Target and pose are set to the same place, so the body arrives at once and the next step
        // has no distance left to cover.
        if (m_InScene)
            m_Actor->setKinematicTarget(pose);
        m_Flags |= kTargetFromTransform;
    }
    m_Actor->setGlobalPose(pose, true);
}

// Carries a transform change to the actor. The mask says which parts changed, and just those parts
// are read and replaced; a change of scale takes the whole pose.
void Rigidbody::OnTransformChanged(int32_t mask)
{
    Transform* transform = GetTransform();
    if (m_Actor == nullptr || transform == nullptr)
        return;
    const PhysicsManager* manager = GetPhysicsManager();
    const bool interested = manager == nullptr || manager->GetTransformChangeInterest();
    const bool kinematic = m_Actor->isKinematic();
    // A dynamic body that is awake ignores the change when the manager has no interest in it.
    // Kinematic and sleeping bodies still follow, as no simulated motion of their own would bring
    // them along.
    if (!interested && !kinematic && !m_Actor->isSleeping())
        return;
    KitTransform pose = m_Actor->getGlobalPose();
    const bool position = (mask & kChangePosition) != 0;
    const bool rotation = (mask & kChangeRotation) != 0;
    const bool whole = (position && rotation) || (mask & kChangeScale) != 0;
    Vector3f p;
    Quaternionf q;
    if (whole)
    {
        transform->GetPositionAndRotation(p, q);
        pose = KitTransform{BodyKit(q), BodyKit(p)};
    }
    else if (rotation)
    {
        q = transform->GetRotation();
        pose.q = BodyKit(q);
    }
    else if (position)
    {
        p = transform->GetPosition();
        pose.p = BodyKit(p);
    }
    else
        return;
    if (kinematic)
    {
        // With bit 0x10 set the pose stays as it is and the body gets only the new target.
        if ((mask & 0x10) == 0)
            m_Actor->setGlobalPose(pose, true);
        // A turn alone (or a shift alone) replaces only its half of the pending target: a move asked
        // for earlier in the frame keeps the other half.
        if (whole)
        {
            if (m_InScene)
                m_Actor->setKinematicTarget(pose);
        }
        else
            SetKinematicTarget(position ? &p : nullptr, rotation ? &q : nullptr);
        m_Flags |= kTargetFromTransform;
        return;
    }
    m_Actor->setGlobalPose(pose, true);
    // A moved transform is a jump for a dynamic body, so interpolation must not blend across it.
    if (m_InterpolationRecord != nullptr)
        m_InterpolationRecord->skip = 1;
}

// Applies one frame of animator motion: a kinematic body is placed directly, a dynamic one gets a
// velocity that covers the same distance. The applied flag makes sure a record is used once.
void Rigidbody::OnAnimatorMove(AnimatorMotionRecord& motion)
{
    if (m_Actor == nullptr || motion.applied)
        return;
    const Vector3f delta(motion.deltaPosition[0], motion.deltaPosition[1], motion.deltaPosition[2]);
    const Quaternionf rotation(motion.deltaRotation[0], motion.deltaRotation[1], motion.deltaRotation[2], motion.deltaRotation[3]);
    if (m_Actor->isKinematic())
    {
        SetPosition(BodyVector(m_Actor->getGlobalPose().p) + delta);
        SetRotation(rotation);
    }
    else
    {
        const Quaternionf actorRotation = BodyQuaternion(m_Actor->getGlobalPose().q);
        const TimeManager* time = GetTimeManager();
        // Turns a step into a speed: a move of 0.1 in 0.02 seconds is 0.1 * 50 = 5 per second.
        // Without a time manager the factor is 0.
        const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
        const Vector3f localVelocity = RotateVectorByQuat(Conjugate(actorRotation), BodyVector(m_Actor->getLinearVelocity()));
        const Vector3f localMotion = RotateVectorByQuat(Conjugate(actorRotation), delta * inverseDelta);
        const float w = motion.gravityWeight;
        // Sideways motion comes from the animation alone, while the vertical part is blended in
        // the body's own space. With w = 0.25, a falling speed of -4 and an animated 2, it is -1 +
        // 1.5 = 0.5; w = 1 keeps the simulated fall.
        const Vector3f newLocal(localMotion.x, w * localVelocity.y + (1.0f - w) * localMotion.y, localMotion.z);
        if (!m_Actor->getGravityDisabled())
            if (const PhysicsManager* manager = GetPhysicsManager())
                AddForce(manager->GetGravity() * -(1.0f - w), kForceModeForce);
        // SetVelocity also zeroes the frozen axes, so animation cannot push the body along them.
        SetVelocity(RotateVectorByQuat(actorRotation, newLocal));
        MoveRotation(rotation);
    }
    motion.applied = true;
}

void Rigidbody::ApplyMessageMask(uint32_t mask)
{
    if (m_Actor == nullptr)
        return;
    const uint32_t bits = ShapeReportBitsForMask(mask);
    // Bit 0x200 also has the manager add this body's stay pairs, besides the bits written to the
    // shapes below.
    if ((mask & 0x200) != 0)
        if (PhysicsManager* manager = GetPhysicsManager())
            manager->AddStayPairsOfRigidbody(this);
    KitShape* shapes[8];
    const uint32_t total = m_Actor->getNbShapes();
    // Fetches the shapes in groups of eight into a fixed array: 20 shapes take three rounds of 8,
    // 8 and 4.
    for (uint32_t start = 0; start < total; start += 8)
    {
        const uint32_t count = m_Actor->getShapes(shapes, 8, start);
        for (uint32_t i = 0; i < count; ++i)
        {
            KitFilterData data = shapes[i]->getSimulationFilterData();
            // Keeps the layer part of word0 and replaces the rest with the report bits, so bits of
            // an earlier mask do not linger.
            data.word0 = (data.word0 & kShapeLayerMask) | bits;
            shapes[i]->setSimulationFilterData(data);
        }
    }
}

// Keeps the rule that a record exists only while interpolation is on, the body is in the scene and
// there is a manager. Call it after a change to any of these; repeated calls change nothing.
void Rigidbody::UpdateInterpolationRecord()
{
    PhysicsManager* manager = GetPhysicsManager();
    if (m_Interpolate != kRigidbodyInterpolateNone && m_InScene && manager != nullptr)
    {
        if (m_InterpolationRecord == nullptr)
        {
            m_InterpolationRecord = new InterpolationRecord();
            m_InterpolationRecord->owner = this;
            m_InterpolationRecord->link.owner = m_InterpolationRecord;
        }
        // A record that is already in the manager's list is not added a second time.
        if (!m_InterpolationRecord->link.IsLinked())
            manager->AddInterpolation(*m_InterpolationRecord);
        return;
    }
    if (m_InterpolationRecord != nullptr)
    {
        m_InterpolationRecord->link.Unlink();
        delete m_InterpolationRecord;
        m_InterpolationRecord = nullptr;
    }
}

void Rigidbody::UpdateDepthNode()
{
    // Always leaves the old place first, as the depth may have changed; a body outside the scene
    // then stays out of the list.
    m_DepthNode.Unlink();
    PhysicsManager* manager = GetPhysicsManager();
    Transform* transform = GetTransform();
    if (!m_InScene || manager == nullptr || transform == nullptr)
        return;
    manager->SetRigidbodyDepth(m_DepthNode, transform->GetDepth());
}

void Rigidbody::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActiveInHierarchy();
    // An inactive object gets an actor too, only outside the scene, so its settings and mass data
    // have somewhere to live.
    Create(active);
    // If the actor already existed, Create returned early, and freshly loaded fields still have to
    // be passed on to it.
    if ((loadMode & 1) == 0)
        ApplySettingsToActor();
    UpdateInterpolationRecord();
    if (active)
        SyncPoseFromTransform();
    if (!m_IsKinematic)
        m_Flags &= ~kTargetFromTransform;
    if ((loadMode & kPostLoadActivated) != 0)
        SendForceRecreateCollider();
    // Comes after Create, because the node is linked only when m_InScene is set.
    UpdateDepthNode();
}

void Rigidbody::Deactivate(int32_t reason)
{
    Super::Deactivate(reason);
    // Swaps the actor for one outside the scene, which keeps mass data and velocities. When the
    // game object is being destroyed that would be wasted work.
    if (reason != kDeactivateGameObjectDestroyed)
        Create(false);
    m_DepthNode.Unlink();
    // The manager must forget the trigger pairs of a body that has left the scene.
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->RemoveTriggerPairsOfRigidbody(this);
}

void Rigidbody::ReleaseBeforeDestroy()
{
    // The colliders are detached but not created again, since the body they would attach to is
    // going away.
    ReleaseActor(false);
    Super::ReleaseBeforeDestroy();
}

void Rigidbody::ResetToDefaults()
{
    Super::ResetToDefaults();
    if (m_Actor != nullptr)
    {
        // With an actor the setters are used, so it changes along with the fields.
        SetMass(1.0f);
        SetAngularDrag(0.05f);
        SetDrag(0.0f);
        SetConstraints(0);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(0);
    }
    else
    {
        m_Mass = 1.0f;
        m_Drag = 0.0f;
        m_AngularDrag = 0.05f;
        m_Constraints = 0;
        m_IsKinematic = false;
        m_UseGravity = true;
        // Setting and applied value are reset together; if they differed, the next setter call
        // would misjudge whether something has changed.
        m_CollisionDetection = m_AppliedCollisionDetection = 0;
        m_DetectCollisions = m_AppliedDetectCollisions = true;
    }
    m_Interpolate = kRigidbodyInterpolateNone;
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // Loading writes m_Mass without SetMass, so the lower limit is enforced here: a stored 0
    // becomes 1e-7.
    m_Mass = std::max(m_Mass, kBodyMinimumMass);
}
