#pragma once
#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Physics2D/Collider2D.h"

class b2PolygonShape;

// One or more closed paths in the collider's local space (used after adding the offset), filled by the
// odd winding rule: a region covered by an even number of paths is a hole. The paths are carried into
// the body frame and cut into convex pieces of at most 8 vertices, one fixture each, in the order the
// tessellator reports them. A path with a non-finite point or one farther than 1e6 from the body
// origin adds no area; pieces the library could not take are dropped (status 2). Main thread only.
class PolygonCollider2D : public Collider2D
{
    QUARN_DECLARE_OBJECT_CLASS(PolygonCollider2D, Collider2D)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int kMaxPieceVertices = 8;

    explicit PolygonCollider2D(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~PolygonCollider2D() override;

    // Registers the older field name of the paths.
    static void InitializeClass();

    // The collider defaults and a regular pentagon of radius 1 about the origin, not rebuilt.
    void ResetToDefaults() override;
    // The outline of the game object's sprite when it has one, else a pentagon sized to the renderer's
    // bounds, else of radius 1; not rebuilt.
    void ResetFromContext() override;
    void CreateShapes(const Rigidbody2D* ignoredRigidbody) override;

    Polygon2D& GetPolygon() { return m_Points; }
    const Polygon2D& GetPolygon() const { return m_Points; }
    // Rebuilds with contacts kept; for callers that changed the paths through GetPolygon.
    void RefreshShapes();
    // Replaces the paths by one regular polygon of the sides, starting straight above the centre and
    // running clockwise, scaled per axis and moved by the offset.
    void CreatePrimitive(int sides, const Vector2f& scale, const Vector2f& offset, bool rebuild);

private:
    Polygon2D m_Points;
};
