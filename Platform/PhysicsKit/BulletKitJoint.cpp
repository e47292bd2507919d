/*
 * Runs distance joints as Bullet constraints of at most one row each. Rebind builds the constraint
 * from the current actors and enters it in their scene; it runs again when the actors or the
 * collision flag change. In a step, PrepareStep sets the breaking threshold, getInfo1 measures the
 * anchors and decides whether a row is needed, getInfo2 fills that row from the stored
 * measurements, and CheckBroken reads back the impulse and any break. A registry of the live
 * joints lets an actor's release or change of scene reach the joints that name it.
 */
#include "Platform/PhysicsKit/BulletKitJoint.h"

#include <algorithm>
#include <cmath>

namespace
{
// Holds plain pointers and owns nothing: a joint enters in its constructor and leaves in its
// destructor.
std::vector<BulletDistanceJoint*>& JointRegistry()
{
    static std::vector<BulletDistanceJoint*> s_Joints;
    return s_Joints;
}

// Null stands for a side that no impulse can move, such as the world or a static actor. Rebind
// puts Bullet's fixed body there.
btRigidBody* BodyOf(KitRigidActor* actor)
{
    if (actor == nullptr || actor->getType() != kKitActorRigidDynamic)
        return nullptr;
    return &static_cast<BulletRigidDynamic*>(actor)->body;
}

BulletScene* SceneOf(KitRigidActor* actor) { return actor != nullptr ? CoreOf(*actor).scene : nullptr; }

// How much the anchor's speed along the axis changes per unit of impulse: the linear part plus the
// part from turning about the centre of mass. With mass 2 and the arm parallel to the axis, the
// cross product is zero and the result is 0.5. A fixed body gives 0.
btScalar EffectiveInverseMass(const btRigidBody& body, const btVector3& arm, const btVector3& axis)
{
    const btVector3 angular = arm.cross(axis);
    return body.getInvMass() + angular.dot(body.getInvInertiaTensorWorld() * angular);
}
} // namespace

void KitForgetActorInJoints(const KitRigidActor& actor)
{
    // Walks a copy, so the loop does not depend on the registry staying unchanged while joints let
    // go of the actor.
    for (BulletDistanceJoint* joint : std::vector<BulletDistanceJoint*>(JointRegistry()))
        if (joint->Uses(actor))
            joint->ForgetActor(actor);
}

void KitRebindJointsOf(const KitRigidActor& actor)
{
    for (BulletDistanceJoint* joint : JointRegistry())
        if (joint->Uses(actor))
            joint->Rebind();
}

KitDistanceConstraint::KitDistanceConstraint(btRigidBody& a, btRigidBody& b, BulletDistanceJoint& owner)
    : btTypedConstraint(D6_SPRING_2_CONSTRAINT_TYPE, a, b), joint(owner)
{
    // Bullet's getAppliedImpulse asserts that feedback is on, and CheckBroken calls it after the
    // step.
    enableFeedback(true);
}

void KitDistanceConstraint::getInfo1(btConstraintInfo1* info)
{
    const btVector3 anchorA = joint.WorldAnchor(0);
    const btVector3 anchorB = joint.WorldAnchor(1);
    const btVector3 offset = anchorA - anchorB;
    // Measured afresh from the actors' poses, so a new local pose or limit counts from the next
    // step without rebuilding the constraint.
    distance = offset.length();
    armA = anchorA - m_rbA.getCenterOfMassPosition();
    armB = anchorB - m_rbB.getCenterOfMassPosition();
    const uint32_t flags = joint.getDistanceJointFlags();
    const bool tooFar = (flags & kKitDistanceMaxEnabled) != 0 && distance > joint.getMaxDistance();
    const bool tooNear = (flags & kKitDistanceMinEnabled) != 0 && distance < joint.getMinDistance();
    // Anchors on top of each other give the row no direction.
    active = (tooFar || tooNear) && distance > 1e-6f;
    if (active)
    {
        axis = offset / distance;
        // Two bodies that cannot move along the axis (both fixed) give the row nothing to do.
        active = EffectiveInverseMass(m_rbA, armA, axis) + EffectiveInverseMass(m_rbB, armB, axis) > 0.0f;
    }
    // With no row the solver leaves the bodies free. With a maximum of 5, anchors 4 apart give 0
    // rows and anchors 6 apart give 1.
    info->m_numConstraintRows = active ? 1 : 0;
    info->nub = 0;
}

void KitDistanceConstraint::getInfo2(btConstraintInfo2* info)
{
    if (!active)
        return;
    for (int k = 0; k < 3; ++k)
    {
        info->m_J1linearAxis[k] = axis[k];
        if (info->m_J2linearAxis != nullptr)
            info->m_J2linearAxis[k] = -axis[k];
    }
    // The arm crossed with the axis turns angular velocity into anchor speed along the axis. With
    // the opposite signs for B, the row measures how fast the anchors separate: positive when they
    // move apart.
    const btVector3 angularA = armA.cross(axis);
    const btVector3 angularB = armB.cross(axis);
    for (int k = 0; k < 3; ++k)
    {
        info->m_J1angularAxis[k] = angularA[k];
        info->m_J2angularAxis[k] = -angularB[k];
    }
    // An active row that is not too far must be too near, so one test picks the limit. If both
    // limits are violated, the maximum wins.
    const bool tooFar = distance > joint.getMaxDistance() && (joint.getDistanceJointFlags() & kKitDistanceMaxEnabled) != 0;
    const btScalar limit = tooFar ? joint.getMaxDistance() : joint.getMinDistance();
    const btScalar error = distance - limit;
    if (!joint.SpringEnabled())
    {
        // The error becomes a target speed that closes part of the gap. At distance 6 with a
        // maximum of 5, fps 50 and erp 0.2, the target is -10, towards each other.
        info->m_constraintError[0] = info->fps * info->erp * -error;
        // A hard limit acts one way: past the maximum it can only pull the anchors together, below
        // the minimum only push them apart.
        info->m_lowerLimit[0] = tooFar ? -SIMD_INFINITY : 0.0f;
        info->m_upperLimit[0] = tooFar ? 0.0f : SIMD_INFINITY;
        return;
    }
    // The spring's impulse for this step, with its stiffness and damping kept within what an explicit
    // step of dt can follow.
    const btScalar dt = 1.0f / info->fps;
    const btVector3 velocityA = m_rbA.getVelocityInLocalPoint(armA);
    const btVector3 velocityB = m_rbB.getVelocityInLocalPoint(armB);
    const btScalar velocity = axis.dot(velocityA - velocityB);
    const btScalar inverseMass = EffectiveInverseMass(m_rbA, armA, axis) + EffectiveInverseMass(m_rbB, armB, axis);
    // getInfo1 leaves the row inactive when this sum is zero, so the division has a positive
    // divisor.
    const btScalar mass = 1.0f / inverseMass;
    btScalar stiffness = joint.getStiffness();
    btScalar damping = joint.getDamping();
    // Caps the spring so that its angular frequency times dt stays at or below 0.25. For mass 2
    // and dt 0.02 the stiffness limit is 312.5.
    if (0.25f < btSqrt(stiffness / mass) * dt)
        stiffness = mass / (dt * dt * 16.0f);
    // Damping at this cap cancels the whole separating speed within one step; more would reverse
    // it.
    if (damping * dt > mass)
        damping = mass / dt;
    // Stiffness 100, error 0.5, damping 10, speed 1 and dt 0.02 give -1.2, a pull. With mass 2 the
    // target speed is 1 - 0.6 = 0.4, and the limits become -1.2 and 0, so the row cannot exceed
    // the spring's own impulse.
    const btScalar impulse = (-stiffness * error - damping * velocity) * dt;
    info->m_constraintError[0] = velocity + impulse / mass;
    info->m_lowerLimit[0] = std::min(impulse, 0.0f);
    info->m_upperLimit[0] = std::max(impulse, 0.0f);
}

BulletDistanceJoint::BulletDistanceJoint(KitRigidActor* actor0, const KitTransform& frame0, KitRigidActor* actor1, const KitTransform& frame1)
    : m_Actors{actor0, actor1}, m_Frames{frame0, frame1}
{
    JointRegistry().push_back(this);
    Rebind();
}

BulletDistanceJoint::~BulletDistanceJoint()
{
    // Must come before the members are destroyed, because Bullet's world holds only a raw pointer
    // to the constraint.
    if (m_Scene != nullptr)
        m_Scene->RemoveJoint(*this);
    std::vector<BulletDistanceJoint*>& registry = JointRegistry();
    registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
}

void BulletDistanceJoint::release() { delete this; }

void BulletDistanceJoint::getActors(KitRigidActor*& actor0, KitRigidActor*& actor1) const
{
    actor0 = m_Actors[0];
    actor1 = m_Actors[1];
}

void BulletDistanceJoint::setActors(KitRigidActor* actor0, KitRigidActor* actor1)
{
    // Two null actors pass this test and simply leave the joint without a constraint.
    if (actor0 != nullptr && actor0 == actor1)
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Joint::setActors: actors must be different");
        return;
    }
    m_Actors[0] = actor0;
    m_Actors[1] = actor1;
    Rebind();
}

void BulletDistanceJoint::setLocalPose(int32_t actor, const KitTransform& pose)
{
    if (!KitIsFinite(pose))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Joint::setLocalPose: the pose is not valid");
        return;
    }
    // Any index other than 0 means the second actor.
    m_Frames[actor == 0 ? 0 : 1] = pose;
}

void BulletDistanceJoint::setDistanceJointFlags(uint32_t flags)
{
    m_DistanceFlags = flags;
    WakeBodies();
}

void BulletDistanceJoint::WakeBodies()
{
    for (KitRigidActor* actor : m_Actors)
        if (actor != nullptr && actor->getType() == kKitActorRigidDynamic && actor->getScene() != nullptr)
            static_cast<BulletRigidDynamic*>(actor)->wakeUp();
}

void BulletDistanceJoint::setBreakForce(float force, float torque)
{
    // Written as a negated comparison so that NaN is refused too. Infinity is accepted here,
    // unlike in the distance and spring setters.
    if (!(force >= 0.0f) || !(torque >= 0.0f))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Joint::setBreakForce: invalid float");
        return;
    }
    m_BreakForce = force;
    m_BreakTorque = torque;
    WakeBodies();
}

void BulletDistanceJoint::getBreakForce(float& force, float& torque) const
{
    force = m_BreakForce;
    torque = m_BreakTorque;
}

void BulletDistanceJoint::setConstraintFlag(uint32_t flag, bool value)
{
    const uint32_t before = m_ConstraintFlags;
    m_ConstraintFlags = value ? (m_ConstraintFlags | flag) : (m_ConstraintFlags & ~flag);
    // Bullet decides on collision between the joined bodies when the constraint enters the world.
    if (((before ^ m_ConstraintFlags) & kKitConstraintCollisionEnabled) != 0)
        Rebind();
}

void BulletDistanceJoint::setMinDistance(float distance)
{
    if (!(distance >= 0.0f) || !std::isfinite(distance))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "DistanceJoint::setMinDistance: invalid parameter");
        return;
    }
    m_MinDistance = distance;
    WakeBodies();
}

void BulletDistanceJoint::setMaxDistance(float distance)
{
    if (!(distance >= 0.0f) || !std::isfinite(distance))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "DistanceJoint::setMaxDistance: invalid parameter");
        return;
    }
    m_MaxDistance = distance;
    WakeBodies();
}

void BulletDistanceJoint::setStiffness(float stiffness)
{
    if (!(stiffness >= 0.0f) || !std::isfinite(stiffness))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "DistanceJoint::setStiffness: invalid parameter");
        return;
    }
    m_Stiffness = stiffness;
    WakeBodies();
}

void BulletDistanceJoint::setDamping(float damping)
{
    if (!(damping >= 0.0f) || !std::isfinite(damping))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "DistanceJoint::setDamping: invalid parameter");
        return;
    }
    m_Damping = damping;
    WakeBodies();
}

btVector3 BulletDistanceJoint::WorldAnchor(int index) const
{
    const KitRigidActor* actor = m_Actors[index];
    // Without an actor the frame is taken as a pose in the world, so its position is the anchor
    // itself.
    const KitTransform pose = actor != nullptr ? actor->getGlobalPose() : kKitIdentityTransform;
    return ToBullet(KitTransformPoint(pose, m_Frames[index].p));
}

float BulletDistanceJoint::getDistance() const { return (WorldAnchor(0) - WorldAnchor(1)).length(); }

void BulletDistanceJoint::getForce(KitVec3& linear, KitVec3& angular) const
{
    linear = FromBullet(m_LastForce);
    // The row acts along the line through both anchors and applies no separate torque.
    angular = KitVec3{0.0f, 0.0f, 0.0f};
}

void BulletDistanceJoint::ForgetActor(const KitRigidActor& actor)
{
    // The slots are cleared before Rebind, so the new constraint cannot refer to the departing
    // actor's body.
    for (KitRigidActor*& slot : m_Actors)
        if (slot == &actor)
            slot = nullptr;
    Rebind();
}

void BulletDistanceJoint::Rebind()
{
    // The old constraint must leave the world before reset destroys it, or Bullet would keep a
    // dangling pointer.
    if (m_Scene != nullptr)
        m_Scene->RemoveJoint(*this);
    m_Constraint.reset();
    btRigidBody* bodies[2] = {BodyOf(m_Actors[0]), BodyOf(m_Actors[1])};
    // The first dynamic actor decides the scene. When both are dynamic but in different scenes,
    // actor 0's scene is used and actor 1's side is held still.
    BulletScene* scene = SceneOf(bodies[0] != nullptr ? m_Actors[0] : m_Actors[1]);
    if (scene == nullptr || (bodies[0] == nullptr && bodies[1] == nullptr))
        return;
    // A side that is the world, a static actor or an actor outside the joint's scene holds still.
    for (int i = 0; i < 2; ++i)
        if (bodies[i] != nullptr && SceneOf(m_Actors[i]) != scene)
            bodies[i] = nullptr;
    btRigidBody& a = bodies[0] != nullptr ? *bodies[0] : btTypedConstraint::getFixedBody();
    btRigidBody& b = bodies[1] != nullptr ? *bodies[1] : btTypedConstraint::getFixedBody();
    m_Constraint = std::make_unique<KitDistanceConstraint>(a, b, *this);
    // Comes last because AddToWorld does nothing until m_Constraint exists.
    scene->AddJoint(*this);
}

void BulletDistanceJoint::AddToWorld(BulletScene& scene)
{
    if (!m_Constraint)
        return;
    m_Scene = &scene;
    // Bullet's second argument disables collision between the linked bodies, hence the test for
    // the flag being clear.
    scene.World().addConstraint(m_Constraint.get(), (m_ConstraintFlags & kKitConstraintCollisionEnabled) == 0);
}

void BulletDistanceJoint::RemoveFromWorld(btDiscreteDynamicsWorld& world)
{
    if (m_Constraint)
        world.removeConstraint(m_Constraint.get());
    m_Scene = nullptr;
}

void BulletDistanceJoint::PrepareStep(float dt)
{
    m_Dt = dt;
    if (!m_Constraint || (m_ConstraintFlags & kKitConstraintBroken) != 0)
        return;
    // Bullet compares impulses, not forces: a break force of 100 at dt 0.02 becomes a threshold of
    // 2. The default, close to the largest float, counts as unbreakable.
    m_Constraint->setBreakingImpulseThreshold(m_BreakForce >= 3.0e38f ? SIMD_INFINITY : m_BreakForce * dt);
    for (KitRigidActor* actor : m_Actors)
        if (actor != nullptr && actor->getType() == kKitActorRigidDynamic)
        {
            auto* dynamic = static_cast<BulletRigidDynamic*>(actor);
            // A spring keeps working on a body that would otherwise fall asleep beside it.
            if (!dynamic->isKinematic() && dynamic->body.getActivationState() == ISLAND_SLEEPING && getDistance() > m_MaxDistance + 1e-3f)
                dynamic->wakeUp();
        }
}

bool BulletDistanceJoint::CheckBroken(float dt)
{
    if (!m_Constraint)
        return false;
    // Impulse over dt gives back a force, so dt must not be zero. It is stored before the break
    // test, so getForce can still report the force of the step that broke the joint.
    m_LastForce = m_Constraint->active ? m_Constraint->axis * (m_Constraint->getAppliedImpulse() / dt) : btVector3(0, 0, 0);
    // Bullet disables a constraint whose impulse reaches the threshold, and that is how a break
    // shows. The flag set below makes later calls return false.
    if ((m_ConstraintFlags & kKitConstraintBroken) != 0 || m_Constraint->isEnabled())
        return false;
    m_ConstraintFlags |= kKitConstraintBroken;
    return true;
}

KitDistanceJoint* BulletPhysics::createDistanceJoint(KitRigidActor* actor0, const KitTransform& localFrame0, KitRigidActor* actor1,
                                                     const KitTransform& localFrame1)
{
    // One side may be null and then means the world, but not both.
    if ((actor0 == nullptr && actor1 == nullptr) || actor0 == actor1 || !KitIsFinite(localFrame0) || !KitIsFinite(localFrame1))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "DistanceJointCreate: the actors or frames are not valid");
        return nullptr;
    }
    // The caller owns the joint and ends it with release, which deletes it.
    return new BulletDistanceJoint(actor0, localFrame0, actor1, localFrame1);
}
