#pragma once
// The kit's distance joint: one Bullet constraint row along the line between the two anchors, active
// while the distance is outside [min, max]; a spring makes the row soft (bounded impulses towards the
// limit, as springs in Bullet's six-degree joint do). Internal to Platform/PhysicsKit.
#include <memory>

#include "Platform/PhysicsKit/BulletKit.h"

class BulletDistanceJoint;

class KitDistanceConstraint final : public btTypedConstraint
{
public:
    KitDistanceConstraint(btRigidBody& a, btRigidBody& b, BulletDistanceJoint& joint);
    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0.0f; }

    BulletDistanceJoint& joint;
    // What getInfo1 found for the step, for getInfo2 and the force read-back.
    bool active = false;
    btVector3 axis{0.0f, 1.0f, 0.0f};
    btVector3 armA{0, 0, 0};
    btVector3 armB{0, 0, 0};
    btScalar distance = 0.0f;
};

class BulletDistanceJoint final : public KitDistanceJoint, public KitConstraint
{
public:
    BulletDistanceJoint(KitRigidActor* actor0, const KitTransform& frame0, KitRigidActor* actor1, const KitTransform& frame1);
    ~BulletDistanceJoint() override;
    void release() override;
    void getActors(KitRigidActor*& actor0, KitRigidActor*& actor1) const override;
    void setActors(KitRigidActor* actor0, KitRigidActor* actor1) override;
    KitTransform getLocalPose(int32_t actor) const override { return m_Frames[actor == 0 ? 0 : 1]; }
    void setLocalPose(int32_t actor, const KitTransform& pose) override;
    void setBreakForce(float force, float torque) override;
    void getBreakForce(float& force, float& torque) const override;
    void setConstraintFlag(uint32_t flag, bool value) override;
    uint32_t getConstraintFlags() const override { return m_ConstraintFlags; }
    KitConstraint* getConstraint() override { return this; }
    float getMinDistance() const override { return m_MinDistance; }
    void setMinDistance(float distance) override;
    float getMaxDistance() const override { return m_MaxDistance; }
    void setMaxDistance(float distance) override;
    float getStiffness() const override { return m_Stiffness; }
    void setStiffness(float stiffness) override;
    float getDamping() const override { return m_Damping; }
    void setDamping(float damping) override;
    uint32_t getDistanceJointFlags() const override { return m_DistanceFlags; }
    void setDistanceJointFlags(uint32_t flags) override;
    float getDistance() const override;

    void* getExternalReference() const override { return userData; }
    void getForce(KitVec3& linear, KitVec3& angular) const override;
    void setMinResponseThreshold(float threshold) override { m_MinResponseThreshold = threshold; }
    float getMinResponseThreshold() const override { return m_MinResponseThreshold; }

    // The world anchor of an actor index.
    btVector3 WorldAnchor(int index) const;
    bool Uses(const KitRigidActor& actor) const { return m_Actors[0] == &actor || m_Actors[1] == &actor; }
    // An actor that goes: its slot becomes the world.
    void ForgetActor(const KitRigidActor& actor);
    // Puts the constraint into the scene its actors are in (or takes it out).
    void Rebind();
    void AddToWorld(BulletScene& scene);
    void RemoveFromWorld(btDiscreteDynamicsWorld& world);
    void PrepareStep(float dt);
    // After a step: whether the joint broke in it (reported once).
    bool CheckBroken(float dt);
    float Dt() const { return m_Dt; }
    // A change of the joint's limits, spring or flags: its bodies may have to move again.
    void WakeBodies();
    bool SpringEnabled() const { return (m_DistanceFlags & kKitDistanceSpringEnabled) != 0; }

private:
    KitRigidActor* m_Actors[2];
    KitTransform m_Frames[2];
    float m_BreakForce = 3.40282347e38f;
    float m_BreakTorque = 3.40282347e38f;
    uint32_t m_ConstraintFlags = 0;
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    float m_Stiffness = 0.0f;
    float m_Damping = 0.0f;
    uint32_t m_DistanceFlags = kKitDistanceMaxEnabled;
    float m_MinResponseThreshold = 0.0f;
    float m_Dt = 0.02f;
    btVector3 m_LastForce{0, 0, 0};
    BulletScene* m_Scene = nullptr;
    std::unique_ptr<KitDistanceConstraint> m_Constraint;
};

// Every joint that names the actor lets go of it (the actor is being released).
void KitForgetActorInJoints(const KitRigidActor& actor);
// Joints that name the actor join its scene.
void KitRebindJointsOf(const KitRigidActor& actor);
