/*
 * Turns a list of closed paths into convex Box2D polygon fixtures. The paths come from stored
 * data, a sprite outline or CreatePrimitive, and rest in m_Points until CreateShapes runs. That
 * method carries them into the body frame, lets the tessellator cut them into pieces of at most
 * kMaxPieceVertices corners, drops pieces the library could not take, and hands the rest to
 * CreateFixtures. Near-duplicate points are welded twice, before and after tessellation, because
 * both steps can leave corners too close together.
 */
#include "Runtime/Physics2D/PolygonCollider2D.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RendererBounds.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Serialize/StoredArrays.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/Tessellator/PolygonTessellator.h"

QUARN_IMPLEMENT_OBJECT_CLASS(PolygonCollider2D, kConcreteClass, .initialize = &PolygonCollider2D::InitializeClass);

namespace
{
constexpr uint32_t kPolygonPathsMetaFlags = 0x10;
constexpr uint32_t kPolygonPointMetaFlags = 0x200000;
// The square of 0.005: points that close count as one, and comparing squares saves the root.
constexpr float kPolygonWeldDistanceSquared = 2.5e-5f;
// The square of 1e6.
constexpr float kPolygonFarthestSquared = 1e12f;
constexpr float kPolygonTwoPi = 6.2831855f;
// The outline of a sprite: alpha above 200 is solid, holes are detected, detail 0.25.
constexpr int kPolygonSpriteAlphaTolerance = 200;
constexpr int kPolygonSpriteHoleDetection = 1;
constexpr float kPolygonSpriteDetail = 0.25f;

// The stored form of the paths: a "Polygon2D" holding "m_Paths".
struct PolygonStoredPaths
{
    static const char* GetTypeString() { return "Polygon2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferArrayWithElementFlags(transfer, paths, "m_Paths", 0, kPolygonPointMetaFlags);
    }
    std::vector<std::vector<Vector2f>> paths;
};

// The path plus the offset through the full matrix, welded; empty when any point is not finite or
// lies farther than 1e6 from the body origin.
void PolygonTransformPath(const Polygon2D::Path& path, const Matrix4x4f& m, const Vector2f& offset, std::vector<Vector2f>& kept)
{
    kept.clear();
    for (const Vector2f& point : path)
    {
        // The offset is added before the matrix, so scale and rotation act on it as well.
        const Vector2f q = point + offset;
        const float x = m.Get(0, 0) * q.x + m.Get(0, 1) * q.y + m.Get(0, 3);
        const float y = m.Get(1, 0) * q.x + m.Get(1, 1) * q.y + m.Get(1, 3);
        const float z = m.Get(2, 0) * q.x + m.Get(2, 1) * q.y + m.Get(2, 3);
        // Depth takes part in the distance test although only x and y are kept. A square that
        // overflows becomes infinity and is refused too.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || x * x + y * y + z * z > kPolygonFarthestSquared)
        {
            kept.clear();
            return;
        }
        if (!kept.empty())
        {
            const float dx = x - kept.back().x;
            const float dy = y - kept.back().y;
            // Measured from the last point kept, not the last one read: with x at 0, 0.003 and
            // 0.006 the second is dropped and the third stays. The last point is not compared with
            // the first.
            if (dx * dx + dy * dy <= kPolygonWeldDistanceSquared)
                continue;
        }
        kept.push_back(Vector2f(x, y));
    }
}
}

PolygonCollider2D::PolygonCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode) {}

PolygonCollider2D::~PolygonCollider2D() = default;

void PolygonCollider2D::InitializeClass() { RegisterRenamedField("PolygonCollider2D", "m_Poly", "m_Points"); }

template<class TransferFunction>
void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The paths travel through this plain copy: filled from m_Points before a write, copied back
    // after a read.
    PolygonStoredPaths stored;
    if (!transfer.IsReading())
    {
        stored.paths.resize(static_cast<size_t>(m_Points.GetPathCount()));
        for (int i = 0; i < m_Points.GetPathCount(); ++i)
            stored.paths[static_cast<size_t>(i)].assign(m_Points.GetPath(i).begin(), m_Points.GetPath(i).end());
    }
    transfer.Transfer(stored, "m_Points", kPolygonPathsMetaFlags);
    if (transfer.IsReading())
    {
        // The count is set first so that each SetPath index below exists.
        m_Points.SetPathCount(static_cast<int>(stored.paths.size()));
        for (size_t i = 0; i < stored.paths.size(); ++i)
        {
            Polygon2D::Path path(kMemDynamicArray);
            for (const Vector2f& point : stored.paths[i])
                path.push_back(point);
            m_Points.SetPath(static_cast<int>(i), path);
        }
    }
}
IMPLEMENT_TRANSFER_PASSES(PolygonCollider2D)

void PolygonCollider2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    // Changes the paths alone; no fixtures are rebuilt while defaults are being set.
    CreatePrimitive(5, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f), false);
}

void PolygonCollider2D::ResetFromContext()
{
    Super::ResetFromContext();
    GameObject* gameObject = GetGameObjectPtr();
    // A sprite's outline first: the paths follow what is drawn.
    if (gameObject != nullptr)
    {
        if (Sprite* sprite = FindSpriteOfGameObject(*gameObject))
        {
            // The collider's description names this GenerateFromSprite; the path list, which defines it,
            // names it CreateFromSprite, and that name holds.
            m_Points.CreateFromSprite(*sprite, Vector2f(0.0f, 0.0f), kPolygonSpriteAlphaTolerance, kPolygonSpriteHoleDetection,
                                      kPolygonSpriteDetail);
            // An outline without paths falls through to the pentagon.
            if (m_Points.GetPathCount() > 0)
                return;
        }
    }
    AABB bounds;
    if (gameObject != nullptr && GetRendererBoundsInLocalSpace(*gameObject, bounds))
    {
        // The larger half size serves both axes, so the pentagon stays regular: half sizes 2 and 1
        // give radius 2.
        float radius = std::max(bounds.extent.x, bounds.extent.y);
        if (!(radius > 0.0f))
            radius = 1.0f;
        CreatePrimitive(5, Vector2f(radius, radius), Vector2f(bounds.center.x, bounds.center.y), false);
        return;
    }
    CreatePrimitive(5, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f), false);
}

void PolygonCollider2D::CreatePrimitive(int sides, const Vector2f& scale, const Vector2f& offset, bool rebuild)
{
    Polygon2D::Path path(kMemDynamicArray);
    // The lower bound of 1 avoids a division by zero; with no sides the loop adds no points and
    // the single path is empty.
    const float step = kPolygonTwoPi / static_cast<float>(std::max(sides, 1));
    float angle = 0.0f;
    // Sine on x and cosine on y start at the top: five sides of scale 1 give (0, 1), then about
    // (0.951, 0.309).
    for (int i = 0; i < sides; ++i, angle += step)
        path.push_back(Vector2f(std::sin(angle) * scale.x + offset.x, std::cos(angle) * scale.y + offset.y));
    m_Points.SetPathCount(1);
    m_Points.SetPath(0, path);
    if (rebuild)
        RecreateShapes(true, nullptr);
}

void PolygonCollider2D::RefreshShapes() { RecreateShapes(true, nullptr); }

void PolygonCollider2D::CreateShapes(const Rigidbody2D* ignoredRigidbody)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    // The first path decides: without three points there, later paths are not looked at.
    if (m_Points.GetPathCount() == 0 || m_Points.GetPath(0).size() < 3)
    {
        SetColliderShapeStatus(kColliderShapesNone);
        return;
    }
    Matrix4x4f matrix;
    // One call yields both the body to attach to and the matrix into its frame, so the points and
    // the fixtures agree on the body.
    b2Body* body = GetShapeMatrix(ignoredRigidbody, matrix);

    PolygonTessellator tessellator;
    std::vector<Vector2f> transformed;
    int added = 0;
    for (int i = 0; i < m_Points.GetPathCount(); ++i)
    {
        const Polygon2D::Path& path = m_Points.GetPath(i);
        if (path.size() < 3)
            continue;
        // A refused path comes back empty and adds no contour, while the other paths still count.
        PolygonTransformPath(path, matrix, m_Offset, transformed);
        if (!transformed.empty())
            tessellator.AddContour(&transformed[0].x, static_cast<int>(transformed.size()), sizeof(Vector2f));
        ++added;
    }
    // The tests run left to right, so the tessellator is not run without a contour. The odd rule
    // cuts a path lying inside another out as a hole.
    if (added == 0 || tessellator.GetContourCount() == 0 || !tessellator.Tessellate(kTessWindingOdd, kMaxPieceVertices) ||
        tessellator.GetElementCount() == 0)
    {
        SetColliderShapeStatus(kColliderShapesNone);
        return;
    }

    const int elementCount = tessellator.GetElementCount();
    const int* elements = tessellator.GetElements();
    const float* vertices = tessellator.GetVertices();
    const int vertexCount = tessellator.GetVertexCount();
    const float radius = GetPhysics2DSolverValues().polygonRadius;
    std::vector<b2PolygonShape> pieces;
    pieces.reserve(static_cast<size_t>(elementCount));
    for (int e = 0; e < elementCount; ++e)
    {
        Vector2f points[kMaxPieceVertices];
        int count = 0;
        for (int k = 0; k < kMaxPieceVertices; ++k)
        {
            // Each element takes kMaxPieceVertices slots, unused ones at the end holding
            // kTessUndefined: corner 3 of element 2 is slot 19.
            const int index = elements[e * kMaxPieceVertices + k];
            if (index == kTessUndefined || index < 0 || index >= vertexCount)
                break;
            const Vector2f p(vertices[2 * index], vertices[2 * index + 1]);
            if (count > 0)
            {
                const Vector2f d = p - points[count - 1];
                // Tessellation can add corners close to existing ones; welding them may leave
                // fewer than three, which the next test drops.
                if (d.x * d.x + d.y * d.y <= kPolygonWeldDistanceSquared)
                    continue;
            }
            points[count++] = p;
        }
        if (count < 3 || !IsValidConvexPolygon(points, count))
        {
            // One bad piece does not stop the others. If none survives, the status set after the
            // loop replaces this one.
            SetColliderShapeStatus(kColliderShapesSomeDropped);
            continue;
        }
        b2Vec2 shapeVertices[kMaxPieceVertices];
        for (int k = 0; k < count; ++k)
            shapeVertices[k].Set(points[k].x, points[k].y);
        b2PolygonShape& shape = pieces.emplace_back();
        shape.Set(shapeVertices, count);
        // Replaces the radius the shape's constructor gave it; Set works on the corners and leaves
        // the radius alone.
        shape.m_radius = radius;
    }
    if (pieces.empty())
    {
        SetColliderShapeStatus(kColliderShapesNone);
        return;
    }
    std::vector<const b2Shape*> shapes;
    shapes.reserve(pieces.size());
    for (const b2PolygonShape& piece : pieces)
        shapes.push_back(&piece);
    b2FixtureDef definition;
    CreateFixtures(matrix, definition, body, shapes.data(), static_cast<int>(shapes.size()));
}
