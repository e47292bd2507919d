/*
 * Holds friction and bounce settings and mirrors them into a kit material. The fields are the
 * source: PostLoad makes the kit material when there is none, then pushes the values across
 * through ApplyToKitMaterial. The material chosen as the manager's default also writes its values
 * into the shared default kit material. GetInstantiatedMaterial gives an object its own copy,
 * marked with that object's ID.
 */
#include "Runtime/Physics/PhysicMaterial.h"

#include <algorithm>
#include <string>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"

QUARN_IMPLEMENT_OBJECT_CLASS(PhysicMaterial, kConcreteClass, .initialize = &PhysicMaterial::InitializeClass);

namespace
{
constexpr uint32_t kMaterialFieldMetaFlags = 0x800;

// Limits just the value handed to the kit, so 1.4 becomes 1 and -0.2 becomes 0, while the
// bounciness field keeps what was set.
float MaterialRestitution(float bounciness) { return std::clamp(bounciness, 0.0f, 1.0f); }
}

PhysicMaterial::PhysicMaterial(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    ResetToDefaults();
}

PhysicMaterial::~PhysicMaterial() = default;

// Lets data saved under the old spelling load into bounciness.
void PhysicMaterial::InitializeClass() { RegisterRenamedField("PhysicMaterial", "bouncyness", "bounciness"); }

template<class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(dynamicFriction, "dynamicFriction", kMaterialFieldMetaFlags);
    transfer.Transfer(staticFriction, "staticFriction", kMaterialFieldMetaFlags);
    transfer.Transfer(bounciness, "bounciness", kMaterialFieldMetaFlags);
    transfer.Transfer(frictionCombine, "frictionCombine");
    transfer.Transfer(bounceCombine, "bounceCombine");
    transfer.Transfer(frictionDirection2, "frictionDirection2");
    transfer.Transfer(dynamicFriction2, "dynamicFriction2");
    transfer.Transfer(staticFriction2, "staticFriction2");
}
IMPLEMENT_TRANSFER_PASSES(PhysicMaterial)

void PhysicMaterial::ResetToDefaults()
{
    frictionDirection2 = Vector3f(0.0f, 0.0f, 0.0f);
    frictionCombine = 0;
    bounceCombine = 0;
    dynamicFriction = 0.6f;
    staticFriction = 0.6f;
    bounciness = 0.0f;
    dynamicFriction2 = 0.0f;
    staticFriction2 = 0.0f;
}

void PhysicMaterial::ReleaseBeforeDestroy()
{
    ReleaseKitMaterial();
    Super::ReleaseBeforeDestroy();
}

void PhysicMaterial::ReleaseKitMaterial()
{
    // The kit is called only while its physics object exists. The pointer is cleared either way,
    // so a second release does nothing and a later PostLoad can make a new material.
    if (m_KitMaterial != nullptr && GetKitPhysics() != nullptr)
        m_KitMaterial->release();
    m_KitMaterial = nullptr;
}

void PhysicMaterial::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    KitPhysics* physics = GetKitPhysics();
    if (physics == nullptr)
        return;
    // A repeated load keeps the existing kit material and updates it in place, so pointers to it
    // stay valid.
    if (m_KitMaterial == nullptr)
    {
        m_KitMaterial = physics->createMaterial(staticFriction, dynamicFriction, MaterialRestitution(bounciness));
        if (m_KitMaterial == nullptr)
            ErrorStringObject("Could not create Material. Maybe you have too many materials in your scene. Only 65535 are allowed.",
                              GetInstanceID());
    }
    // Needed even for a new material, because createMaterial takes no combine modes. If creation
    // failed, the call finds no target and returns.
    ApplyToKitMaterial(nullptr);
    const PhysicsManager* manager = GetPhysicsManager();
    // The zero test keeps an object without an ID from matching an unset default.
    if (manager != nullptr && manager->GetDefaultMaterialInstanceID() == GetInstanceID() && GetInstanceID() != 0)
        ApplyToDefaultKitMaterial();
}

void PhysicMaterial::ApplyToKitMaterial(KitMaterial* target)
{
    // A null target selects this material's own kit material.
    KitMaterial* material = target != nullptr ? target : m_KitMaterial;
    if (material == nullptr)
        return;
    material->setDynamicFriction(dynamicFriction);
    material->setStaticFriction(staticFriction);
    material->setRestitution(MaterialRestitution(bounciness));
    material->setFrictionCombineMode(frictionCombine);
    material->setRestitutionCombineMode(bounceCombine);
}

void PhysicMaterial::ApplyToDefaultKitMaterial() { ApplyToKitMaterial(GetDefaultKitMaterial()); }

PhysicMaterial* PhysicMaterial::GetInstantiatedMaterial(PhysicMaterial* material, const Object& owner)
{
    // A copy already made for this owner is returned as it is, so passing the result back in does
    // not create another. With a different owner, "Ice (Instance)" is copied again as "Ice
    // (Instance) (Instance)".
    if (material != nullptr && material->m_Owner == owner.GetInstanceID())
        return material;
    auto* copy = static_cast<PhysicMaterial*>(ProduceObject(ClassIDs::PhysicMaterial, 0, kMemBaseObject, kCreateObjectDefault));
    if (copy == nullptr)
        return nullptr;
    copy->ResetToDefaults();
    if (material != nullptr)
    {
        copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
        copy->dynamicFriction = material->dynamicFriction;
        copy->staticFriction = material->staticFriction;
        copy->bounciness = material->bounciness;
        copy->frictionCombine = material->frictionCombine;
        copy->bounceCombine = material->bounceCombine;
        copy->frictionDirection2 = material->frictionDirection2;
        copy->dynamicFriction2 = material->dynamicFriction2;
        copy->staticFriction2 = material->staticFriction2;
    }
    else
        copy->SetName("Default (Instance)");
    copy->m_Owner = owner.GetInstanceID();
    // Comes after the fields are filled, since it builds the kit material from them.
    copy->PostLoad(0);
    return copy;
}
