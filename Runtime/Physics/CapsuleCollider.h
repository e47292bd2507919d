#pragma once
#include "Runtime/Physics/Collider.h"

// A capsule collider along one local axis (m_Direction: 0 x, 1 y, 2 z): m_Height is its full length,
// caps included. The kit capsule lies along its own x axis; the shape is turned onto the direction.
class CapsuleCollider : public Collider
{
    QUARN_DECLARE_OBJECT_CLASS(CapsuleCollider, Collider)
    DECLARE_TRANSFER_PASSES(override)
    explicit CapsuleCollider(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~CapsuleCollider() override;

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
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    int32_t GetDirection() const { return m_Direction; }
    void SetDirection(int32_t direction);
    // The kit radius and cylinder length at the transform's scale.
    void ComputeDimensions(float& radius, float& cylinderLength) const;
    // The capsule's world pose (its axis as the matrix's x column), without scale.
    Matrix4x4f GetWorldMatrix() const;

private:
    Quaternionf AxisRotation() const;

    float m_Radius;
    float m_Height;
    int32_t m_Direction;
    Vector3f m_Center;
};
