#pragma once
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Physics2D/Collider2D.h"

// A rectangle of m_Size (full width and height in the collider's local space) centred on the offset,
// made as one four-cornered polygon in the body frame; a rotated, scaled or sheared transform makes the
// matching quadrilateral. Sizes are at least 1e-4 per axis. Main thread only.
class BoxCollider2D : public Collider2D
{
    QUARN_DECLARE_OBJECT_CLASS(BoxCollider2D, Collider2D)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int32_t kSerializedVersion = 2;
    static constexpr float kMinimumSize = 1e-4f;

    explicit BoxCollider2D(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~BoxCollider2D() override;

    void CheckConsistency() override;
    void ResetToDefaults() override;
    // Fits size and offset to the renderer's bounds in local space, without rebuilding the fixtures.
    void ResetFromContext() override;
    void CreateShapes(const Rigidbody2D* ignoredRigidbody) override;

    const Vector2f& GetSize() const { return m_Size; }
    // Rebuilds with contacts kept unless the size is within 1e-5 of the current one.
    void SetSize(const Vector2f& size);

private:
    Vector2f m_Size;
};
