#pragma once
#include "Runtime/Physics2D/Joint2D.h"

// Pulls the two anchors towards m_Distance apart like a spring of m_Frequency hertz and
// m_DampingRatio; a frequency of 0 holds them rigidly at the distance. The setters change a live joint
// in place, without rebuilding it or waking a body. Main thread only.
class SpringJoint2D : public AnchoredJoint2D
{
    QUARN_DECLARE_OBJECT_CLASS(SpringJoint2D, AnchoredJoint2D)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr float kMinimumDistance = 0.005f;
    static constexpr float kMaximumDistance = 1000000.0f;
    static constexpr float kMaximumFrequency = 1000000.0f;

    explicit SpringJoint2D(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~SpringJoint2D() override;

    void CheckConsistency() override;
    void ResetToDefaults() override;
    void CreateJoint() override;
    // The stiffness and damping follow the frequency and damping ratio for the bodies' present masses.
    void BodyMassChanged() override;

    float GetDistance() const { return m_Distance; }
    float GetDampingRatio() const { return m_DampingRatio; }
    float GetFrequency() const { return m_Frequency; }
    void SetDistance(float distance);
    void SetDampingRatio(float ratio);
    void SetFrequency(float frequency);

private:
    // Writes length, limits, stiffness and damping into the live joint; the stiffness and damping are
    // derived from the masses the two bodies have now.
    void ApplySpring();

    float m_Distance;
    float m_DampingRatio;
    float m_Frequency;
};
