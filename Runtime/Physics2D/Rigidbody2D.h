#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Physics2D/ContactMessages2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Serialize/TransferDeclarations.h"

class b2Body;
class b2Joint;
class Collider2D;
struct AnimatorMotionRecord;

// Bits of Rigidbody2D's constraints.
enum RigidbodyConstraints2D : int32_t
{
    kFreezePositionX = 1,
    kFreezePositionY = 2,
    kFreezeRotation = 4,
};

// Script-side force modes: 0 a force, anything else an impulse.
enum ForceMode2D : int32_t
{
    kForceMode2DForce = 0,
    kForceMode2DImpulse = 1,
};

// The component that gives a game object a simulated 2D body. While the game object is active it owns
// one physics body in the world, keeps the body's settings, gives it the component's own mass (not the
// fixtures' densities), realises the position constraints with joints to the ground body, and carries
// every script access to pose, velocity, forces and sleep. Script units: degrees and degrees per
// second; the body works in radians. Main thread only.
class Rigidbody2D : public Component
{
    QUARN_DECLARE_OBJECT_CLASS(Rigidbody2D, Component)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int32_t kSerializedVersion = 2;

    explicit Rigidbody2D(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Rigidbody2D() override;

    // Registers the two message handlers.
    static void InitializeClass();

    void PostLoad(int32_t loadMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Deactivate(int32_t reason) override;
    // On the thread that destroys the component (the main thread), even when its destruction is left
    // to the batch-delete thread: the body leaves the world and the manager's lists here.
    void ReleaseBeforeDestroy() override;

    // Body life.
    void CreateBody();
    void DestroyBody(int32_t reason);
    b2Body* GetBody() const { return m_Body; }
    // Every enabled collider on the game object and its active descendants rebuilds its shapes.
    void RecreateColliderShapes();
    // Every joint attached to the body is made again.
    void RecreateJoints();
    // Appends each collider that owns a fixture on the body once; answers the count appended.
    int GetAttachedColliders(std::vector<Collider2D*>& colliders) const;
    // Replaces the library's mass data after every operation that reset it: static and kinematic bodies
    // get none; dynamic bodies m_Mass with an inertia scaled from their fixtures' (see the .cpp).
    void ApplyMassRule();
    // Fixed rotation from bit 4, and (when rebuilding) the freeze-position joints made again.
    void ApplyConstraints(bool rebuild);

    // Settings: clamp, store, then touch the body when there is one.
    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    float GetLinearDrag() const { return m_LinearDrag; }
    void SetLinearDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    float GetGravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    uint8_t GetInterpolate() const { return m_Interpolate; }
    void SetInterpolate(uint8_t mode);
    uint8_t GetSleepingMode() const { return m_SleepingMode; }
    void SetSleepingMode(uint8_t mode);
    uint8_t GetCollisionDetection() const { return m_CollisionDetection; }
    void SetCollisionDetection(uint8_t mode);
    bool GetFixedAngle() const { return (m_Constraints & kFreezeRotation) != 0; }
    void SetFixedAngle(bool fixed);
    int32_t GetConstraints() const { return m_Constraints; }
    void SetConstraints(int32_t constraints);

    // Pose and velocity.
    Vector3f GetPosition() const;
    void SetPosition(const Vector2f& position);
    float GetRotation() const;
    void SetRotation(float degrees);
    Vector2f GetVelocity() const;
    void SetVelocity(const Vector2f& velocity);
    float GetAngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    void MovePosition(const Vector2f& target);
    void MoveRotation(float degrees);
    bool IsSleeping() const;
    void SetSleeping(bool sleeping);
    bool IsBodyActive() const;

    // Forces (ForceMode2D); only on dynamic bodies, which they wake.
    void AddForce(const Vector2f& force, int32_t mode);
    void AddRelativeForce(const Vector2f& force, int32_t mode);
    void AddForceAtPosition(const Vector2f& force, const Vector2f& position, int32_t mode);
    void AddTorque(float torque, int32_t mode);

    // What the world manager uses.
    InterpolationRecord2D& GetInterpolationRecord() { return m_Interpolation; }
    const InterpolationRecord2D& GetInterpolationRecord() const { return m_Interpolation; }
    Physics2DListNode& GetDepthLink() { return m_DepthLink; }
    const Physics2DListNode& GetDepthLink() const { return m_DepthLink; }
    void CapturePose(bool copy);
    void BeginInterpolation();
    void FinishMovePosition();
    void FinishMoveRotation();
    void ResetInvalidPose();
    // Whether the 2D contact messages sent to this component's game object reach anyone (a cache).
    bool ContactMessagesReachGameObject() const { return ContactMessagesReach(GetGameObjectPtr(), m_ContactMessages); }

    // Message handlers.
    void OnTransformChanged(int32_t mask);
    void OnAnimatorMoveBuiltin(AnimatorMotionRecord& record);

private:
    void DestroyConstraintJoints();
    // Tells every joint component on the body that its mass data changed.
    void NotifyJointsOfMass();
    // Takes the body and its freeze joints out of the world and the component out of the manager's
    // lists, without touching the game object. `freeing`: the component is being destroyed.
    void ReleaseBody(bool freeing);

    float m_Mass;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_GravityScale;
    bool m_IsKinematic;
    uint8_t m_Interpolate;
    uint8_t m_SleepingMode;
    uint8_t m_CollisionDetection;
    int32_t m_Constraints;

    b2Body* m_Body = nullptr;
    b2Joint* m_FreezeXJoint = nullptr;
    b2Joint* m_FreezeYJoint = nullptr;
    Physics2DListNode m_DepthLink;
    InterpolationRecord2D m_Interpolation;
    mutable ContactMessageCache2D m_ContactMessages;
};

// The game object's own active Rigidbody2D unless it is the excluded one, else the nearest on an
// ancestor; null when there is none.
Rigidbody2D* FindRigidbody2D(GameObject* gameObject, const Rigidbody2D* excluded);
