#pragma once
#include "Runtime/Physics/Collider.h"

// A box collider: a kit box of m_Size (full size, local space) scaled by the transform's lossy scale,
// centred at m_Center.
class BoxCollider : public Collider
{
    QUARN_DECLARE_OBJECT_CLASS(BoxCollider, Collider)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int kSerializedVersion = 2;
    explicit BoxCollider(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~BoxCollider() override;

    // The unused-asset walk's marking.
    static void InitializeClass();
    static void CleanupClass();

    void PostLoad(int32_t loadMode) override;
    void ResetToDefaults() override;
    void ResetFromContext() override;
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    void GetShapeWorldMatrix(Transform& transform, Matrix4x4f& matrix) override;
    void UpdateStaticPose() override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    // The kit half extents of the size at the transform's scale.
    Vector3f ComputeHalfExtents() const;

private:
    Vector3f m_Center;
    Vector3f m_Size;
};
