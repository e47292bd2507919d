#pragma once
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/TransferDeclarations.h"

// A shareable surface response for 2D colliders: friction and bounciness (the library's restitution),
// each kept within [0, 100000]. Colliders copy the values into their fixtures when they build them or
// when their material reference changes; the library mixes two fixtures' values per contact
// (friction sqrt(a·b), restitution max(a, b)). Main thread only.
class PhysicsMaterial2D : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(PhysicsMaterial2D, NamedObject)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr float kDefaultFriction = 0.4f;
    static constexpr float kLimit = 100000.0f;

    // The factory leaves the values unset: ResetToDefaults or a load gives them.
    explicit PhysicsMaterial2D(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~PhysicsMaterial2D() override;

    void ResetToDefaults() override;
    void CheckConsistency() override;

    float GetFriction() const { return m_Friction; }
    float GetBounciness() const { return m_Bounciness; }
    // For code that builds materials (tests, tools); colliders pick changes up when they next copy.
    void SetFriction(float friction) { m_Friction = friction; }
    void SetBounciness(float bounciness) { m_Bounciness = bounciness; }

private:
    float m_Friction;
    float m_Bounciness;
};
