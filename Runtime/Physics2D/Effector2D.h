#pragma once
#include <cstdint>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Serialize/TransferDeclarations.h"
#include "Runtime/Utilities/dynamic_array.h"

class b2Body;
class b2Contact;
class b2Fixture;
class Collider2D;

// One contact between a collider used by an effector and another collider, seen from the effector's
// side. Nothing here is owned.
struct EffectorContact2D
{
    b2Body* effectorBody;      // the ground body when the effector's collider has no rigid body
    Collider2D* effectorCollider;
    b2Fixture* effectorFixture;
    int32_t effectorChildIndex;
    b2Body* otherBody;
    Collider2D* otherCollider;
    b2Fixture* otherFixture;
    int32_t otherChildIndex;
    b2Contact* contact;
    uint8_t effectorIsFixtureA;
};

// The base of the 2D effectors. Colliders of the game object with m_UsedByEffector set belong to it:
// every contact they make with another collider is recorded here from contact begin to contact end,
// and while the effector is enabled and active the world manager has it apply its forces to the other
// bodies once per fixed step, before the world step. With m_UseColliderMask the effector's collider
// mask, not the layer collision matrix, decides which layers its colliders touch. Main thread only.
class Effector2D : public Behaviour, public Effector2DLink
{
    QUARN_DECLARE_OBJECT_CLASS(Effector2D, Behaviour)
    DECLARE_TRANSFER_PASSES(override)
    explicit Effector2D(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Effector2D() override;

    void PostLoad(int32_t loadMode) override;
    void ResetToDefaults() override;
    void ReleaseBeforeDestroy() override;
    void JoinManagers() override;
    void LeaveManagers() override;

    // The contact listener's hooks, run first in each of its callbacks.
    static void OnContactBegin(b2Contact* contact);
    static void OnPreSolve(b2Contact* contact);
    static void OnContactEnd(b2Contact* contact);
    // What the contact filter asks for a pair where an effector's mask decides.
    static bool ShouldCollide(const Collider2D& colliderA, const Collider2D& colliderB);
    static bool AcceptsCollider(const Collider2D& collider, const Collider2D& other);
    // Whether either collider is used by an effector that has its collider mask switched on.
    static bool UsesColliderMask(const Collider2D& colliderA, const Collider2D& colliderB);

    virtual void OnContactEntered(EffectorContact2D&) {}
    virtual void OnContactPreSolve(EffectorContact2D&) {}
    virtual void ApplyForces(float deltaTime) = 0;
    virtual bool WantsContactsAndUpdate() const { return true; }
    virtual bool ExcludesCollider(const Collider2D&) const { return false; }
    // Has the library evaluate the contacts of the game object's effector colliders again.
    void RefilterColliders();

    bool GetUseColliderMask() const { return m_UseColliderMask; }
    void SetUseColliderMask(bool use);
    uint32_t GetColliderMask() const { return m_ColliderMask; }
    void SetColliderMask(uint32_t mask);
    const dynamic_array<EffectorContact2D>& GetContacts() const { return m_Contacts; }

    // Effector2DLink.
    bool HasContacts() const override { return !m_Contacts.empty(); }
    void FixedStepForces(float deltaTime) override { ApplyForces(deltaTime); }

protected:
    // Advances the random state and answers a value in [0, 1].
    float NextRandomValue();
    // Forces skip bodies that are not dynamic; drag spares only static ones.
    static void ApplyDrag(b2Body& body, float drag, float angularDrag, float deltaTime);
    // The centre of the bounding box of the fixture's child at its body's transform.
    static void ChildBoxCentre(const b2Fixture& fixture, int32_t childIndex, float& x, float& y);

    bool m_UseColliderMask;
    uint32_t m_ColliderMask;

private:
    void RemoveContact(b2Contact* contact);

    dynamic_array<EffectorContact2D> m_Contacts;
    uint32_t m_RandomState[4];
};

// Pushes touching bodies in one direction: m_ForceAngle degrees from +x, turned with the effector's own
// rotation unless m_UseGlobalAngle, with strength m_ForceMagnitude plus a random share of
// m_ForceVariation; m_ForceTarget 1 pushes at the touching collider instead of the centre of mass.
class AreaEffector2D : public Effector2D
{
    QUARN_DECLARE_OBJECT_CLASS(AreaEffector2D, Effector2D)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int32_t kSerializedVersion = 2;

    explicit AreaEffector2D(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~AreaEffector2D() override;

    static void InitializeClass();

    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ApplyForces(float deltaTime) override;

    bool GetUseGlobalAngle() const { return m_UseGlobalAngle; }
    float GetForceAngle() const { return m_ForceAngle; }
    float GetForceMagnitude() const { return m_ForceMagnitude; }
    float GetForceVariation() const { return m_ForceVariation; }
    float GetDrag() const { return m_Drag; }
    float GetAngularDrag() const { return m_AngularDrag; }
    uint8_t GetForceTarget() const { return m_ForceTarget; }
    // The setters clamp as loading does.
    void SetUseGlobalAngle(bool global) { m_UseGlobalAngle = global; }
    void SetForceAngle(float degrees);
    void SetForceMagnitude(float magnitude);
    void SetForceVariation(float variation);
    void SetDrag(float drag);
    void SetAngularDrag(float drag);
    void SetForceTarget(int32_t target);

private:
    float m_ForceAngle;
    float m_ForceMagnitude;
    float m_ForceVariation;
    float m_Drag;
    float m_AngularDrag;
    uint8_t m_ForceTarget;
    bool m_UseGlobalAngle;
};

// Pushes touching bodies away from a source point (pulls with a negative magnitude), constant or
// falling off with the scaled distance (m_ForceMode 1 inverse, 2 inverse squared, never for distances
// below 1). Source 0 is the effector's body position, 1 its collider; target 0 the other body's centre
// of mass, 1 the other collider.
class PointEffector2D : public Effector2D
{
    QUARN_DECLARE_OBJECT_CLASS(PointEffector2D, Effector2D)
    DECLARE_TRANSFER_PASSES(override)
    explicit PointEffector2D(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~PointEffector2D() override;

    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ApplyForces(float deltaTime) override;

    float GetForceMagnitude() const { return m_ForceMagnitude; }
    float GetForceVariation() const { return m_ForceVariation; }
    float GetDistanceScale() const { return m_DistanceScale; }
    float GetDrag() const { return m_Drag; }
    float GetAngularDrag() const { return m_AngularDrag; }
    uint8_t GetForceSource() const { return m_ForceSource; }
    uint8_t GetForceTarget() const { return m_ForceTarget; }
    uint8_t GetForceMode() const { return m_ForceMode; }
    // The five float setters clamp as loading does. Source, target and mode take the value's low byte
    // unchecked; loading then makes a mode above 2 into 2 and a source or target outside 0..1 into 0.
    void SetForceMagnitude(float magnitude);
    void SetForceVariation(float variation);
    void SetDistanceScale(float scale);
    void SetDrag(float drag);
    void SetAngularDrag(float drag);
    void SetForceSource(int32_t source);
    void SetForceTarget(int32_t target);
    void SetForceMode(int32_t mode);

private:
    float m_ForceMagnitude;
    float m_ForceVariation;
    float m_DistanceScale;
    float m_Drag;
    float m_AngularDrag;
    uint8_t m_ForceSource;
    uint8_t m_ForceTarget;
    uint8_t m_ForceMode;
};
