#pragma once
#include "Runtime/Physics2D/Collider2D.h"

// A circle of m_Radius centred on the offset. The radius scales with the larger of the transform's
// lossy x and y scale, and stays within [1e-4, 1e6]. Main thread only.
class CircleCollider2D : public Collider2D
{
    QUARN_DECLARE_OBJECT_CLASS(CircleCollider2D, Collider2D)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int32_t kSerializedVersion = 2;
    static constexpr float kMinimumRadius = 1e-4f;
    static constexpr float kMaximumRadius = 1e6f;

    explicit CircleCollider2D(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~CircleCollider2D() override;

    void CheckConsistency() override;
    void ResetToDefaults() override;
    // Fits radius and offset to the renderer's bounds in local space, without rebuilding the fixtures.
    void ResetFromContext() override;
    void CreateShapes(const Rigidbody2D* ignoredRigidbody) override;

    float GetRadius() const { return m_Radius; }
    // Stores the clamped radius unless it is within 1e-6 of the current one; rebuilds (contacts kept)
    // only when there are fixtures.
    void SetRadius(float radius);

private:
    float m_Radius;
};
