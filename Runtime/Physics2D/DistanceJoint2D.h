#pragma once
#include "Runtime/Physics2D/Joint2D.h"

// Holds the two anchors at m_Distance from each other, or with m_MaxDistanceOnly at most that far
// apart (a rope: they may come closer). Main thread only.
class DistanceJoint2D : public AnchoredJoint2D
{
    QUARN_DECLARE_OBJECT_CLASS(DistanceJoint2D, AnchoredJoint2D)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr float kMinimumDistance = 0.005f;
    static constexpr float kMaximumDistance = 1000000.0f;

    explicit DistanceJoint2D(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~DistanceJoint2D() override;

    void CheckConsistency() override;
    void ResetToDefaults() override;
    void CreateJoint() override;

    float GetDistance() const { return m_Distance; }
    bool GetMaxDistanceOnly() const { return m_MaxDistanceOnly; }
    // Clamp to the limits, store and rebuild a live joint.
    void SetDistance(float distance);
    void SetMaxDistanceOnly(bool maxOnly);

private:
    float m_Distance;
    bool m_MaxDistanceOnly;
};
