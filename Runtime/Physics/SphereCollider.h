#pragma once
#include "Runtime/Physics/Collider.h"

// A sphere collider: a kit sphere of m_Radius times the largest axis of the transform's lossy scale,
// centred at m_Center.
class SphereCollider : public Collider
{
    QUARN_DECLARE_OBJECT_CLASS(SphereCollider, Collider)
    DECLARE_TRANSFER_PASSES(override)
    explicit SphereCollider(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~SphereCollider() override;

    void PostLoad(int32_t loadMode) override;
    void ResetToDefaults() override;
    void ResetFromContext() override;
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    AABB GetBounds() override;
    void GetShapeWorldMatrix(Transform& transform, Matrix4x4f& matrix) override;
    void UpdateStaticPose() override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    Vector3f GetWorldCenter() const;
    // The kit radius at the transform's scale.
    float ComputeRadius() const;

private:
    float m_Radius;
    Vector3f m_Center;
};
