#pragma once
#include <cstddef>

#include "Runtime/Math/Vector2f.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Utilities/dynamic_array.h"

// An open polyline of points in the collider's local space (used after adding the offset). Points that
// land within about 0.007 of the previously kept one in the body frame are welded away. The library's
// chains collide on one side only, so the line is made as two chains over the kept points, one in each
// direction, each with ghost vertices that run its first and last segments straight on: a built edge
// collider has two shapes, and bodies collide with it from either side. Main thread only.
class EdgeCollider2D : public Collider2D
{
    QUARN_DECLARE_OBJECT_CLASS(EdgeCollider2D, Collider2D)
    DECLARE_TRANSFER_PASSES(override)
    explicit EdgeCollider2D(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~EdgeCollider2D() override;

    void ResetToDefaults() override;
    // Lays a horizontal line across the renderer's bounds in local space.
    void ResetFromContext() override;
    void CreateShapes(const Rigidbody2D* ignoredRigidbody) override;

    const dynamic_array<Vector2f>& GetPoints() const { return m_Points; }
    // False, changing nothing, for fewer than two points; otherwise replaces the points and rebuilds
    // with contacts kept.
    bool SetPoints(const Vector2f* points, size_t count);

    // The points plus the offset, carried into the body frame by the matrix, welded as above.
    void TransformPoints(const Matrix4x4f& matrix, dynamic_array<Vector2f>& kept) const;

private:
    void SetDefaultPoints();

    dynamic_array<Vector2f> m_Points;
};
