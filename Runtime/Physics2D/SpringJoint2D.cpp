#include "Runtime/Physics2D/SpringJoint2D.h"

#include <algorithm>
#include <cfloat>
#include <box2d/b2_distance_joint.h>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(SpringJoint2D, kConcreteClass);

namespace
{
// Not a number takes the lower bound.
float SpringJointClamp(float value, float lowest, float highest)
{
    if (!(value >= lowest))
        return lowest;
    return std::min(value, highest);
}

// A frequency of 0 is a rigid link at the distance; otherwise a spring free in both directions.
void SpringJointLimits(float distance, float frequency, float& minLength, float& maxLength)
{
    minLength = frequency == 0.0f ? distance : 0.0f;
    maxLength = frequency == 0.0f ? distance : FLT_MAX;
}
}

SpringJoint2D::SpringJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_Distance(1.0f), m_DampingRatio(0.0f), m_Frequency(1.0f)
{
}

SpringJoint2D::~SpringJoint2D() = default;

template<class TransferFunction>
void SpringJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}
IMPLEMENT_TRANSFER_PASSES(SpringJoint2D)

void SpringJoint2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Distance = 1.0f;
    m_DampingRatio = 0.0f;
    m_Frequency = 1.0f;
}

void SpringJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = SpringJointClamp(m_Distance, kMinimumDistance, kMaximumDistance);
    m_Frequency = SpringJointClamp(m_Frequency, 0.0f, kMaximumFrequency);
    m_DampingRatio = SpringJointClamp(m_DampingRatio, 0.0f, 1.0f);
}

void SpringJoint2D::CreateJoint()
{
    if (!CanCreateJoint())
        return;
    b2DistanceJointDef definition;
    GetScaledAnchors(definition.localAnchorA, definition.localAnchorB);
    definition.length = m_Distance;
    SpringJointLimits(m_Distance, m_Frequency, definition.minLength, definition.maxLength);
    // The stiffness needs the bodies; FinishJoint fills them in, so the spring is set on the live joint.
    definition.stiffness = 0.0f;
    definition.damping = 0.0f;
    FinishJoint(definition);
    ApplySpring();
}

void SpringJoint2D::ApplySpring()
{
    if (m_Joint == nullptr)
        return;
    auto* joint = static_cast<b2DistanceJoint*>(m_Joint);
    joint->SetLength(m_Distance);
    float minLength;
    float maxLength;
    SpringJointLimits(m_Distance, m_Frequency, minLength, maxLength);
    // The library clamps each limit against the other: widen first, then narrow.
    joint->SetMaxLength(FLT_MAX);
    joint->SetMinLength(minLength);
    joint->SetMaxLength(maxLength);
    float stiffness = 0.0f;
    float damping = 0.0f;
    if (m_Frequency > 0.0f)
        b2LinearStiffness(stiffness, damping, m_Frequency, m_DampingRatio, joint->GetBodyA(), joint->GetBodyB());
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

void SpringJoint2D::BodyMassChanged()
{
    ApplySpring();
}

void SpringJoint2D::SetDistance(float distance)
{
    m_Distance = SpringJointClamp(distance, kMinimumDistance, kMaximumDistance);
    ApplySpring();
}

void SpringJoint2D::SetDampingRatio(float ratio)
{
    m_DampingRatio = SpringJointClamp(ratio, 0.0f, 1.0f);
    ApplySpring();
}

void SpringJoint2D::SetFrequency(float frequency)
{
    m_Frequency = SpringJointClamp(frequency, 0.0f, kMaximumFrequency);
    ApplySpring();
}
