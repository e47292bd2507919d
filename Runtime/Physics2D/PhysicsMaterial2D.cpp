/*
 * Stores friction and bounciness for 2D colliders and bounds them in CheckConsistency. The
 * constructor starts both at zero, ResetToDefaults gives the defaults, and Transfer carries them
 * to and from stored data.
 */
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

#include <algorithm>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(PhysicsMaterial2D, kConcreteClass);

namespace
{
constexpr uint32_t kMaterialValueMetaFlags = 0x800;

float MaterialClamp(float value)
{
    // Not a number takes the lower bound, so no NaN reaches a fixture.
    if (!(value >= 0.0f))
        return 0.0f;
    // Negative values have become 0 above; here 250000 becomes 100000, as does positive infinity.
    return std::min(value, PhysicsMaterial2D::kLimit);
}
}

PhysicsMaterial2D::PhysicsMaterial2D(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Friction(0.0f), m_Bounciness(0.0f)
{
}

PhysicsMaterial2D::~PhysicsMaterial2D() = default;

template<class TransferFunction>
void PhysicsMaterial2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Friction, "friction", kMaterialValueMetaFlags);
    transfer.Transfer(m_Bounciness, "bounciness", kMaterialValueMetaFlags);
}
IMPLEMENT_TRANSFER_PASSES(PhysicsMaterial2D)

void PhysicsMaterial2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Friction = kDefaultFriction;
    m_Bounciness = 0.0f;
}

void PhysicsMaterial2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Transfer and the setters store values as given, so this is where out-of-range ones are
    // brought back.
    m_Friction = MaterialClamp(m_Friction);
    m_Bounciness = MaterialClamp(m_Bounciness);
}
