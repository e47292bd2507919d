/*
 * Turns a stored distance and a rope flag into a Box2D distance joint. Loading and SetDistance
 * both bring the distance inside the class limits before CreateJoint copies it into a joint
 * definition. A live joint is not edited in place: a setter stores its value first and then has
 * the joint made again from the fields.
 */
#include "Runtime/Physics2D/DistanceJoint2D.h"

#include <algorithm>
#include <box2d/b2_distance_joint.h>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(DistanceJoint2D, kConcreteClass);

namespace
{
// Not a number takes the lower bound.
float DistanceJointClamp(float value)
{
    // Negated on purpose: a comparison with not a number is false, so a plain "value < minimum"
    // test would let it through to std::min.
    if (!(value >= DistanceJoint2D::kMinimumDistance))
        return DistanceJoint2D::kMinimumDistance;
    return std::min(value, DistanceJoint2D::kMaximumDistance);
}
}

DistanceJoint2D::DistanceJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_Distance(1.0f), m_MaxDistanceOnly(false)
{
}

DistanceJoint2D::~DistanceJoint2D() = default;

template<class TransferFunction>
void DistanceJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
    transfer.Align();
}
IMPLEMENT_TRANSFER_PASSES(DistanceJoint2D)

void DistanceJoint2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Distance = 1.0f;
    m_MaxDistanceOnly = false;
}

void DistanceJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = DistanceJointClamp(m_Distance);
}

void DistanceJoint2D::SetDistance(float distance)
{
    m_Distance = DistanceJointClamp(distance);
    if (m_Joint != nullptr)
        RecreateJoint();
}

void DistanceJoint2D::SetMaxDistanceOnly(bool maxOnly)
{
    m_MaxDistanceOnly = maxOnly;
    if (m_Joint != nullptr)
        RecreateJoint();
}

void DistanceJoint2D::CreateJoint()
{
    if (!CanCreateJoint())
        return;
    b2DistanceJointDef definition;
    GetScaledAnchors(definition.localAnchorA, definition.localAnchorB);
    definition.length = m_Distance;
    // A rope only keeps the anchors from parting further; the rigid joint pins both limits.
    definition.minLength = m_MaxDistanceOnly ? 0.0f : m_Distance;
    definition.maxLength = m_Distance;
    // With zero stiffness Box2D puts no spring between the two limits, so a rope hangs slack below
    // m_Distance, while equal limits hold the anchors rigidly at that length.
    definition.stiffness = 0.0f;
    definition.damping = 0.0f;
    FinishJoint(definition);
}
