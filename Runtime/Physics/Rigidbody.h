#pragma once
#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialize/TransferDeclarations.h"

struct AnimatorMotionRecord;
class Transform;

// Constraint bits of Rigidbody::SetConstraints (script RigidbodyConstraints).
enum RigidbodyConstraintBits : int32_t
{
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = 14,
    kFreezeRotation = 112,
};

// Script force modes.
enum ForceModeValues : int32_t
{
    kForceModeForce = 0,
    kForceModeImpulse = 1,
    kForceModeVelocityChange = 2,
    kForceModeAcceleration = 5,
};

// Interpolation modes.
enum RigidbodyInterpolation : uint8_t
{
    kRigidbodyInterpolateNone = 0,
    kRigidbodyInterpolate = 1,
    kRigidbodyExtrapolate = 2,
};

// The component that makes its game object a simulated body. It owns one kit dynamic actor; the
// colliders on its game object and below it (up to the next Rigidbody) put their shapes on it. It keeps
// the serialized settings and pushes them into the actor, derives mass and inertia from the shapes or
// takes explicit values, emulates axis constraints, applies forces, moves and teleports the body,
// follows its Transform and root motion, and keeps the record the manager interpolates with.
// Main thread.
class Rigidbody : public Component
{
    QUARN_DECLARE_OBJECT_CLASS(Rigidbody, Component)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int kSerializedVersion = 2;

    explicit Rigidbody(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Rigidbody() override;

    static void InitializeClass();

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ApplyMessageMask(uint32_t mask) override;
    void Deactivate(int32_t reason) override;

    void Create(bool inScene);
    void ReleaseActor(bool reattachColliders);

    void SetMass(float mass);
    float GetMass() const;
    void SetDrag(float drag);
    float GetDrag() const;
    void SetAngularDrag(float drag);
    float GetAngularDrag() const;
    void SetUseGravity(bool use);
    bool GetUseGravity() const;
    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetConstraints(int32_t constraints);
    int32_t GetConstraints() const { return m_Constraints; }
    void SetFreezeRotation(bool freeze);
    bool GetFreezeRotation() const { return (m_Constraints & kFreezeRotation) == kFreezeRotation; }
    void SetCollisionDetectionMode(int32_t mode);
    int32_t GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetDetectCollisions(bool detect);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetInterpolation(uint8_t mode);
    uint8_t GetInterpolation() const { return m_Interpolate; }

    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetCenterOfMass() const;
    void SetCenterOfMass(const Vector3f& centre);
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    void SetInertiaTensor(const Vector3f& tensor);
    Vector3f GetInertiaTensor() const;
    Vector3f GetWorldCenterOfMass() const;

    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);

    void AddForce(const Vector3f& force, int32_t mode);
    void AddRelativeForce(const Vector3f& force, int32_t mode);
    void AddTorque(const Vector3f& torque, int32_t mode);
    void AddRelativeTorque(const Vector3f& torque, int32_t mode);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int32_t mode);
    void AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int32_t mode);
    // The closest point of the body's shapes' world bounds to the point, and its squared distance.
    void ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& squaredDistance) const;

    void WakeUp();
    void Sleep();
    bool IsSleeping() const;

    void EnforceConstraints();
    void SyncPoseFromTransform();
    void UpdateMassDistribution();
    void OnTransformChanged(int32_t mask);
    void OnAnimatorMove(AnimatorMotionRecord& motion);

    KitRigidDynamic* GetActor() const { return m_Actor; }
    bool IsInScene() const { return m_InScene; }
    bool GetImplicitMassProperties() const { return m_ImplicitMassProperties; }
    bool GetTargetFromTransform() const { return (m_Flags & kTargetFromTransform) != 0; }
    InterpolationRecord* GetInterpolationRecord() const { return m_InterpolationRecord; }
    PhysicsListNode& GetDepthNode() { return m_DepthNode; }
    Transform* GetTransform() const;

private:
    enum : uint32_t
    {
        kTargetFromTransform = 1,
    };
    void UpdateInterpolationRecord();
    void UpdateDepthNode();
    void ApplySettingsToActor();
    void SetKinematicTarget(const Vector3f* position, const Quaternionf* rotation);
    void Wake();
    bool CheckUnitQuaternion(const Quaternionf& rotation) const;
    void SendForceRecreateCollider();

    PhysicsListNode m_DepthNode;
    KitRigidDynamic* m_Actor = nullptr;
    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_InScene = false;
    bool m_ImplicitMassProperties = true;
    bool m_UseGravity;
    bool m_IsKinematic;
    int32_t m_Constraints;
    int32_t m_CollisionDetection;
    int32_t m_AppliedCollisionDetection = 0;
    bool m_DetectCollisions = true;
    bool m_AppliedDetectCollisions = true;
    uint8_t m_Interpolate;
    uint32_t m_Flags = 0;
    InterpolationRecord* m_InterpolationRecord = nullptr;
};

// What the script force modes hand the kit: the kit mode and the force scaled by the body's mass for
// acceleration and velocity change.
void ConvertForceMode(Vector3f& force, int32_t mode, float mass, int32_t& kitMode);
