#pragma once
#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/TransferDeclarations.h"

// The friction and bounce of colliders. Each material owns one kit material carrying its values; a
// collider's shape refers to it. Bounciness reaches the kit clamped to 0..1 while the field keeps what
// was stored. Main thread.
class PhysicMaterial : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(PhysicMaterial, NamedObject)
    DECLARE_TRANSFER_PASSES(override)
    explicit PhysicMaterial(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~PhysicMaterial() override;

    static void InitializeClass();

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void ResetToDefaults() override;

    // Writes the values into the given kit material, or this material's own when null.
    void ApplyToKitMaterial(KitMaterial* target);
    void ApplyToDefaultKitMaterial();
    void ReleaseKitMaterial();
    KitMaterial* GetKitMaterial() const { return m_KitMaterial; }

    // The owner's own copy of the material (made when the material is not one already), or of the
    // defaults when there is no material.
    static PhysicMaterial* GetInstantiatedMaterial(PhysicMaterial* material, const Object& owner);
    int32_t GetOwner() const { return m_Owner; }

    float dynamicFriction;
    float staticFriction;
    float bounciness;
    int32_t frictionCombine;
    int32_t bounceCombine;
    Vector3f frictionDirection2;
    float dynamicFriction2;
    float staticFriction2;

private:
    KitMaterial* m_KitMaterial = nullptr;
    int32_t m_Owner = 0;
};
