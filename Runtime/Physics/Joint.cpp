/*
 * Keeps a kit joint in step with a joint component, its own rigid body and an optional connected
 * one. Create makes the kit joint if there is none and pushes the stored settings, then
 * FinishCreate brings both actors up to date and has UpdateJointFrames compute the local frames
 * from the transforms. Setters store their value first and touch the kit joint only if it exists,
 * so values set earlier take effect at the next Create. Deactivation and destruction go through
 * ReleaseJoint, after which Create starts afresh.
 */
#include "Runtime/Physics/Joint.h"

#include <cmath>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RendererBounds.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/VectorSteps.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_NAMESPACED_OBJECT_CLASS(Quarn, Joint, kAbstractClass);
QUARN_IMPLEMENT_NAMESPACED_OBJECT_CLASS(Quarn, SpringJoint, kConcreteClass);

namespace
{
// The largest finite float, handed to the kit in place of an infinite break force or torque.
constexpr float kJointLargestFloat = 3.40282347e38f;
constexpr uint32_t kJointFieldMetaFlags = 0x800;
constexpr uint32_t kJointVectorMetaFlags = 0x800 | 0x200000;

KitQuat JointKit(const Quaternionf& q) { return KitQuat{q.x, q.y, q.z, q.w}; }
KitVec3 JointKit(const Vector3f& v) { return KitVec3{v.x, v.y, v.z}; }

// The rotation whose matrix columns are a, s and a x s.
Quaternionf JointFrameRotation(const Vector3f& a, const Vector3f& s)
{
    const Vector3f c = Cross(a, s);
    Matrix3x3f m;
    m.Get(0, 0) = a.x;
    m.Get(1, 0) = a.y;
    m.Get(2, 0) = a.z;
    m.Get(0, 1) = s.x;
    m.Get(1, 1) = s.y;
    m.Get(2, 1) = s.z;
    m.Get(0, 2) = c.x;
    m.Get(1, 2) = c.y;
    m.Get(2, 2) = c.z;
    return NormalizeSafe(MatrixToQuaternion(m));
}

// Null for a null component or one without a game object; the callers then fall back to
// untransformed values.
Transform* JointTransformOf(const Component* component)
{
    GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
}
} // namespace

namespace Quarn
{
// Infinity stays in the break fields as the stored value and is replaced only on the way to the
// kit.
Joint::Joint(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode)
    , m_AutoConfigureConnectedAnchor(true)
    , m_Anchor(0.0f, 0.0f, 0.0f)
    , m_ConnectedAnchor(0.0f, 0.0f, 0.0f)
    , m_Axis(1.0f, 0.0f, 0.0f)
    , m_BreakForce(std::numeric_limits<float>::infinity())
    , m_BreakTorque(std::numeric_limits<float>::infinity())
    , m_EnableCollision(false)
    , m_EnablePreprocessing(true)
{
}

Joint::~Joint() = default;

bool Joint::IsActive() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

// The lookup is by exact class, which is what makes the static_cast valid.
Rigidbody* Joint::OwnBody() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Rigidbody*>(gameObject->FindComponentExactClass(ClassIDs::Rigidbody)) : nullptr;
}

// Only the instance ID is stored and it is resolved on each call, so no body pointer is held
// between calls. An ID that resolves to some other type gives null.
Rigidbody* Joint::ConnectedBody() const
{
    return m_ConnectedBody.GetInstanceID() != 0 ? dynamic_cast<Rigidbody*>(ResolvePPtr(m_ConnectedBody.GetInstanceID())) : nullptr;
}

// A refused or unchanged ID leaves the field as it was, yet an active joint still goes through
// Create. That call does not have to build a new kit joint: FinishCreate swaps the actors of the
// existing one when the body differs.
void Joint::SetConnectedBody(int32_t rigidbodyInstanceID)
{
    if (rigidbodyInstanceID != m_ConnectedBody.GetInstanceID())
    {
        const Rigidbody* own = OwnBody();
        if (own != nullptr && rigidbodyInstanceID != 0 && own->GetInstanceID() == rigidbodyInstanceID)
            ReportMessage("It is illegal for a joint to connect a rigid body to itself.", 0, "", __LINE__, kLogModeError, 0);
        else
            m_ConnectedBody.SetInstanceID(rigidbodyInstanceID);
    }
    if (IsActive())
        Create();
}

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    ApplyFrames(kFrameRotations);
}

// With automatic configuration on, moving this anchor on a live joint also rewrites the connected
// anchor, because the frame update derives one from the other.
void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    ApplyFrames(kFramePositions);
}

// The value lasts only while automatic configuration is off; otherwise the next frame update
// overwrites it.
void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    m_ConnectedAnchor = anchor;
    ApplyFrames(kFramePositions);
}

void Joint::SetAutoConfigureConnectedAnchor(bool automatic)
{
    m_AutoConfigureConnectedAnchor = automatic;
    ApplyFrames(kFrameBoth);
}

void Joint::SetEnableCollision(bool enable)
{
    m_EnableCollision = enable;
    if (m_Joint != nullptr)
        m_Joint->setConstraintFlag(kKitConstraintCollisionEnabled, enable);
}

// The kit's flag has the opposite sense, hence the negation. FinishCreate calls this with the
// field's own value just to push it to a new or reused kit joint.
void Joint::SetEnablePreprocessing(bool enable)
{
    m_EnablePreprocessing = enable;
    if (m_Joint == nullptr)
        return;
    m_Joint->setConstraintFlag(kKitConstraintDisablePreprocessing, !enable);
    m_Joint->getConstraint()->setMinResponseThreshold(enable ? 0.0f : 1e-8f);
}

// The kit takes force and torque together, so both are sent whichever one changed. SetBreakTorque
// stores its value and comes through here: a torque of 5 with an infinite force sends the largest
// float and 5.
void Joint::SetBreakForce(float force)
{
    m_BreakForce = force;
    if (m_Joint != nullptr)
        m_Joint->setBreakForce(std::isinf(m_BreakForce) ? kJointLargestFloat : m_BreakForce, std::isinf(m_BreakTorque) ? kJointLargestFloat : m_BreakTorque);
}

void Joint::SetBreakTorque(float torque)
{
    m_BreakTorque = torque;
    SetBreakForce(m_BreakForce);
}

// Both outputs are zero when there is no kit joint.
void Joint::GetConstraintForce(Vector3f& linear, Vector3f& angular) const
{
    linear = angular = Vector3f(0.0f, 0.0f, 0.0f);
    if (m_Joint == nullptr)
        return;
    KitVec3 l, a;
    m_Joint->getConstraint()->getForce(l, a);
    linear = Vector3f(l.x, l.y, l.z);
    angular = Vector3f(a.x, a.y, a.z);
}

// Common last step of a derived Create, which must have set m_Joint. ownActorIndex tells which of
// the kit joint's two actors is this object's body; with 0 the connected one is at index 1.
void Joint::FinishCreate(int32_t ownActorIndex)
{
    const float force = std::isinf(m_BreakForce) ? kJointLargestFloat : m_BreakForce;
    const float torque = std::isinf(m_BreakTorque) ? kJointLargestFloat : m_BreakTorque;
    m_Joint->setBreakForce(force, torque);
    // The pointer is stored as an Object*, so code reading userData must cast it back to Object*
    // before going to a derived type.
    m_Joint->userData = static_cast<Object*>(this);
    SetEnablePreprocessing(m_EnablePreprocessing);
    m_Joint->setConstraintFlag(kKitConstraintCollisionEnabled, m_EnableCollision);

    Rigidbody* own = OwnBody();
    if (own == nullptr)
        return;
    // The actor is fetched again after Create and compared with the one the joint holds, since
    // they may differ. Poses are synced from the transforms because the frames below are computed
    // from those same transforms.
    own->Create(true);
    own->SyncPoseFromTransform();
    KitRigidActor* actors[2];
    m_Joint->getActors(actors[0], actors[1]);
    const int32_t otherIndex = 1 - ownActorIndex;
    bool changed = false;
    if (actors[ownActorIndex] != own->GetActor())
    {
        actors[ownActorIndex] = own->GetActor();
        changed = true;
    }
    // Stays null without a connected body, or while that body's game object is inactive; the
    // joint's second actor is then cleared.
    KitRigidActor* other = nullptr;
    Rigidbody* connected = ConnectedBody();
    if (connected != nullptr && connected->GetGameObjectPtr() != nullptr && connected->GetGameObjectPtr()->IsActiveInHierarchy())
    {
        connected->Create(true);
        connected->SyncPoseFromTransform();
        other = connected->GetActor();
    }
    // The frames are relative to the actors, so exchanging either actor means both frames have to
    // be computed again.
    if (actors[otherIndex] != other || changed)
    {
        actors[otherIndex] = other;
        m_Joint->setActors(actors[0], actors[1]);
        UpdateJointFrames(kFrameBoth);
    }
    // A newly made kit joint has identity frames and may already hold the right actors, in which
    // case the branch above is skipped. This gives it its first real frames, once per kit joint,
    // as ReleaseJoint clears the flag.
    if (!m_FramesInitialised)
    {
        UpdateJointFrames(kFrameBoth);
        m_FramesInitialised = true;
    }
}

// Gives the anchor and two perpendicular directions in world space, or the stored local values
// when there is no transform.
void Joint::GetWorldAnchorFrame(Vector3f& anchor, Vector3f& axis, Vector3f& secondary)
{
    // The test is on the squared length, so an axis shorter than about 0.003 is replaced by x:
    // (0.001, 0, 0) gives 1e-6 and is replaced, (0.01, 0, 0) gives 1e-4 and is kept. m_Axis itself
    // is not changed.
    axis = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1.0f, 0.0f, 0.0f) : m_Axis;
    Transform* own = JointTransformOf(this);
    anchor = own != nullptr ? own->TransformPoint(m_Anchor) : m_Anchor;
    secondary = Cross(axis, m_Anchor);
    OrthoNormalize(axis, secondary);
    if (own != nullptr)
    {
        axis = own->TransformDirection(axis);
        secondary = own->TransformDirection(secondary);
    }
}

// Not a plain getter: with automatic on it overwrites m_ConnectedAnchor so that both anchors meet.
// The field is local to the connected body, or in world space without one. For an unrotated,
// unscaled object at (0, 5, 0) with anchor (0, 1, 0) and no connected body, it becomes (0, 6, 0).
Vector3f Joint::GetConnectedAnchorWorld(bool automatic)
{
    Rigidbody* connected = ConnectedBody();
    Transform* other = connected != nullptr ? JointTransformOf(connected) : nullptr;
    if (automatic)
    {
        Vector3f anchor, axis, secondary;
        GetWorldAnchorFrame(anchor, axis, secondary);
        if (other != nullptr)
        {
            m_ConnectedAnchor = other->InverseTransformPoint(anchor);
            return other->TransformPoint(m_ConnectedAnchor);
        }
        m_ConnectedAnchor = anchor;
        return anchor;
    }
    return other != nullptr ? other->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

// Computes both frames from one world-space anchor frame, so the axes of the two sides agree at
// the moment of the call. The flags choose whether positions, rotations or both are replaced.
void Joint::UpdateJointFrames(int32_t flags)
{
    if (m_Joint == nullptr)
        return;
    Vector3f anchor, axis, secondary;
    GetWorldAnchorFrame(anchor, axis, secondary);
    const Vector3f connectedAnchor = GetConnectedAnchorWorld(m_AutoConfigureConnectedAnchor);
    Transform* own = JointTransformOf(this);
    if (own != nullptr)
    {
        // The current pose is read first so that the half not named in the flags keeps its value.
        KitTransform frame = m_Joint->getLocalPose(0);
        if ((flags & kFramePositions) != 0)
            frame.p = JointKit(own->InverseTransformDirection(anchor - own->GetPosition()));
        if ((flags & kFrameRotations) != 0)
            frame.q = JointKit(JointFrameRotation(own->InverseTransformDirection(axis), own->InverseTransformDirection(secondary)));
        m_Joint->setLocalPose(0, frame);
    }
    Rigidbody* connected = ConnectedBody();
    Transform* other = connected != nullptr ? JointTransformOf(connected) : nullptr;
    KitTransform frame = m_Joint->getLocalPose(1);
    if (other != nullptr)
    {
        if ((flags & kFramePositions) != 0)
            frame.p = JointKit(other->InverseTransformDirection(connectedAnchor - other->GetPosition()));
        if ((flags & kFrameRotations) != 0)
            frame.q = JointKit(JointFrameRotation(other->InverseTransformDirection(axis), other->InverseTransformDirection(secondary)));
    }
    else
    {
        // Without a connected body the second frame is given directly in world space.
        if ((flags & kFramePositions) != 0)
            frame.p = JointKit(connectedAnchor);
        if ((flags & kFrameRotations) != 0)
            frame.q = JointKit(JointFrameRotation(axis, secondary));
    }
    m_Joint->setLocalPose(1, frame);
}

// Does nothing without a kit joint, so teardown paths may call it more than once. Waking comes
// before the release because the actors can be asked for only while the joint exists.
void Joint::ReleaseJoint()
{
    if (m_Joint == nullptr)
        return;
    // The two bodies wake through the joint's own actors: a teardown may already have freed the game
    // object, while the kit lets go of a released actor in every joint that held it.
    KitRigidActor* actors[2] = {nullptr, nullptr};
    m_Joint->getActors(actors[0], actors[1]);
    for (KitRigidActor* actor : actors)
        if (actor != nullptr && actor->getType() == kKitActorRigidDynamic && actor->getScene() != nullptr)
        {
            auto* body = static_cast<KitRigidDynamic*>(actor);
            if (!body->isKinematic())
                body->wakeUp();
        }
    // If the kit's physics object is already gone, the pointer is only dropped and nothing is
    // called on the joint.
    if (GetKitPhysics() != nullptr)
        m_Joint->release();
    m_Joint = nullptr;
    m_FramesInitialised = false;
}

void Joint::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    if (IsActive())
        Create();
    else
        ReleaseJoint();
}

// Clears a connection to the joint's own body, the case SetConnectedBody refuses, when it reached
// the field by another way.
void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    const Rigidbody* own = OwnBody();
    if (own != nullptr && m_ConnectedBody.GetInstanceID() == own->GetInstanceID())
        m_ConnectedBody.SetInstanceID(0);
}

void Joint::ResetToDefaults()
{
    Super::ResetToDefaults();
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    // The default anchor sits at the height of the top of the rendered bounds, on the object's own
    // y axis: centre y 0.5 and extent y 0.5 give (0, 1, 0). The bounds' x and z are ignored.
    if (gameObject != nullptr && GetRendererBoundsInLocalSpace(*gameObject, bounds))
        m_Anchor = Vector3f(0.0f, bounds.center.y + bounds.extent.y, 0.0f);
    else
        m_Anchor = Vector3f(0.0f, 0.0f, 0.0f);
    m_ConnectedAnchor = Vector3f(0.0f, 0.0f, 0.0f);
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
}

void Joint::Deactivate(int32_t reason)
{
    Super::Deactivate(reason);
    ReleaseJoint();
}

void Joint::ReleaseBeforeDestroy()
{
    // The kit joint goes before the base class tears down, while this object is still whole; its
    // userData points here.
    ReleaseJoint();
    Super::ReleaseBeforeDestroy();
}

SpringJoint::SpringJoint(MemoryLabel label, ObjectCreationMode mode)
    : Joint(label, mode), m_MinDistance(0.0f), m_MaxDistance(0.0f), m_Spring(10.0f), m_Damper(0.2f)
{
}

SpringJoint::~SpringJoint() = default;

// The joint's shared fields are transferred here together with the spring's own. Align follows
// each run of bools, once after the single one and once after the last pair.
template<class TransferFunction>
void SpringJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", kJointFieldMetaFlags);
    transfer.Transfer(m_Anchor, "m_Anchor", kJointVectorMetaFlags);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", kJointFieldMetaFlags);
    transfer.Align();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", kJointVectorMetaFlags);
    transfer.Transfer(m_Spring, "m_Spring", kJointFieldMetaFlags);
    transfer.Transfer(m_Damper, "m_Damper", kJointFieldMetaFlags);
    transfer.Transfer(m_MinDistance, "m_MinDistance", kJointFieldMetaFlags);
    transfer.Transfer(m_MaxDistance, "m_MaxDistance", kJointFieldMetaFlags);
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    transfer.Transfer(m_EnablePreprocessing, "m_EnablePreprocessing");
    transfer.Align();
}
IMPLEMENT_TRANSFER_PASSES(SpringJoint)

void SpringJoint::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_MinDistance = 0.0f;
    m_MaxDistance = 0.0f;
    m_Spring = 10.0f;
    m_Damper = 0.2f;
}

void SpringJoint::ApplyDistanceLimits()
{
    if (m_Joint == nullptr)
        return;
    if (m_Joint->getMinDistance() < m_MaxDistance)
    {
        m_Joint->setMinDistance(m_MinDistance);
        m_Joint->setMaxDistance(m_MaxDistance);
    }
    else
    {
        m_Joint->setMinDistance(m_MaxDistance);
        m_Joint->setMaxDistance(m_MinDistance);
    }
}

// Can be called repeatedly: an existing kit joint is kept and its settings are pushed again, so a
// changed connection or a reload does not need a release first.
void SpringJoint::Create()
{
    Rigidbody* own = OwnBody();
    KitPhysics* physics = GetKitPhysics();
    // A joint needs a body of its own.
    if (own == nullptr || physics == nullptr)
        return;
    if (m_Joint == nullptr)
    {
        own->Create(true);
        // The connected actor may still be null or belong to an inactive object at this point;
        // FinishCreate settles the final pair. The identity frames are placeholders that it
        // replaces too.
        Rigidbody* connected = ConnectedBody();
        KitRigidActor* other = connected != nullptr ? connected->GetActor() : nullptr;
        m_Joint = physics->createDistanceJoint(own->GetActor(), kKitIdentityTransform, other, kKitIdentityTransform);
        if (m_Joint == nullptr)
            return;
    }
    m_Joint->setStiffness(m_Spring);
    m_Joint->setDamping(m_Damper);
    ApplyDistanceLimits();
    // The three distance flags are added to those already set, so other flags on the joint are
    // kept.
    m_Joint->setDistanceJointFlags(m_Joint->getDistanceJointFlags() | kKitDistanceMaxEnabled | kKitDistanceMinEnabled | kKitDistanceSpringEnabled);
    FinishCreate(0);
}

// While inactive or without a kit joint nothing is computed; the stored anchors and axis are read
// when a new joint gets its first frames.
void SpringJoint::ApplyFrames(int32_t flags)
{
    if (IsActive() && m_Joint != nullptr)
        UpdateJointFrames(flags);
}

void SpringJoint::SetSpring(float spring)
{
    m_Spring = spring;
    if (m_Joint != nullptr)
        m_Joint->setStiffness(spring);
}

void SpringJoint::SetDamper(float damper)
{
    m_Damper = damper;
    if (m_Joint != nullptr)
        m_Joint->setDamping(damper);
}

void SpringJoint::SetMinDistance(float distance)
{
    m_MinDistance = distance;
    ApplyDistanceLimits();
}

void SpringJoint::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    ApplyDistanceLimits();
}
} // namespace Quarn
