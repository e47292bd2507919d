/*
 * Keeps a line of points and builds its collision shapes. Loading and SetPoints fill m_Points;
 * CreateShapes carries them into the body frame through TransformPoints, checks the result and
 * passes two opposite chains to CreateFixtures. The stored points stay as they were given, so
 * welding and the range check run afresh at each build. When too few points remain, or one is
 * unusable, the collider is marked as having no shapes.
 */
#include "Runtime/Physics2D/EdgeCollider2D.h"

#include <cmath>
#include <vector>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_fixture.h>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RendererBounds.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Serialize/StoredArrays.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(EdgeCollider2D, kConcreteClass);

namespace
{
constexpr uint32_t kEdgePointsMetaFlags = 0x10;
constexpr uint32_t kEdgePointMetaFlags = 0x200000;
// The square of about 0.00709, which is above Box2D's default linear slop of 0.005: CreateChain
// asserts that neighbouring vertices lie further apart than that slop.
constexpr float kEdgeWeldDistanceSquared = 5.0249997e-5f;
constexpr float kEdgeFarthestSquared = 1e12f;

// Finite and within 1e6 of the body origin; anything else would break the library's bounds.
bool EdgeIsUsablePoint(const Vector2f& p)
{
    // A finite but huge coordinate fails too: 1e30 squared overflows a float to infinity, which is
    // not within the limit.
    return std::isfinite(p.x) && std::isfinite(p.y) && p.x * p.x + p.y * p.y <= kEdgeFarthestSquared;
}
}

EdgeCollider2D::EdgeCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode), m_Points(kMemDynamicArray)
{
    SetDefaultPoints();
}

EdgeCollider2D::~EdgeCollider2D() = default;

void EdgeCollider2D::SetDefaultPoints()
{
    m_Points.clear();
    m_Points.push_back(Vector2f(-0.5f, 0.0f));
    m_Points.push_back(Vector2f(0.5f, 0.0f));
}

template<class TransferFunction>
void EdgeCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    std::vector<Vector2f> points;
    if (!transfer.IsReading())
        points.assign(m_Points.begin(), m_Points.end());
    TransferArrayWithElementFlags(transfer, points, "m_Points", kEdgePointsMetaFlags, kEdgePointMetaFlags);
    if (transfer.IsReading())
    {
        m_Points.clear();
        for (const Vector2f& point : points)
            m_Points.push_back(point);
    }
}
IMPLEMENT_TRANSFER_PASSES(EdgeCollider2D)

void EdgeCollider2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    SetDefaultPoints();
}

void EdgeCollider2D::ResetFromContext()
{
    Super::ResetFromContext();
    GameObject* gameObject = GetGameObjectPtr();
    AABB bounds;
    if (gameObject == nullptr || !GetRendererBoundsInLocalSpace(*gameObject, bounds))
        return;
    if (bounds.extent.x < kEdgeWeldDistanceSquared)
    {
        SetDefaultPoints();
        return;
    }
    // Bounds centred at (2, 1) with an x extent of 3 give the ends (-1, 1) and (5, 1); the height
    // plays no part.
    const Vector2f ends[2] = {Vector2f(bounds.center.x - bounds.extent.x, bounds.center.y),
                              Vector2f(bounds.center.x + bounds.extent.x, bounds.center.y)};
    SetPoints(ends, 2);
}

void EdgeCollider2D::TransformPoints(const Matrix4x4f& matrix, dynamic_array<Vector2f>& kept) const
{
    kept.clear();
    for (const Vector2f& point : m_Points)
    {
        const Vector2f q = TransformPoint2D(matrix, point + m_Offset);
        // Compared with the last kept point, not the last input, so a slow run of close points
        // still advances: of x = 0, 0.004 and 0.008 the middle one is dropped and the third is
        // kept.
        if (!kept.empty())
        {
            const Vector2f d = q - kept.back();
            if (d.x * d.x + d.y * d.y <= kEdgeWeldDistanceSquared)
                continue;
        }
        kept.push_back(q);
    }
}

void EdgeCollider2D::CreateShapes(const Rigidbody2D* ignoredRigidbody)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    if (m_Points.size() < 2)
    {
        SetColliderShapeStatus(kColliderShapesNone);
        return;
    }
    Matrix4x4f matrix;
    b2Body* body = GetShapeMatrix(ignoredRigidbody, matrix);
    dynamic_array<Vector2f> kept(kMemTempAlloc);
    TransformPoints(matrix, kept);
    // Counted again after welding, since a small scale can bring a line of many points down to a
    // single one.
    const size_t count = kept.size();
    // Non-finite or far-away points would poison the chain's bounds; such geometry makes no shape.
    bool usable = count >= 2;
    for (size_t i = 0; i < count && usable; ++i)
        usable = EdgeIsUsablePoint(kept[i]);
    if (!usable)
    {
        SetColliderShapeStatus(kColliderShapesNone);
        return;
    }

    // One chain each way: a single open chain of the library collides on its front side only, so a
    // body coming from behind would pass through the line. The ghost vertices continue the end
    // segments so that the ends stay smooth.
    std::vector<b2Vec2> forward(count);
    std::vector<b2Vec2> backward(count);
    for (size_t i = 0; i < count; ++i)
    {
        forward[i].Set(kept[i].x, kept[i].y);
        // Points a, b, c become c, b, a, which turns the front side of each segment round.
        backward[count - 1 - i] = forward[i];
    }
    // Mirrors the second vertex through the first: (0, 0) followed by (1, 0) gives the ghost (-1,
    // 0). Both lambdas read two vertices, which the count check above guarantees.
    const auto ghostBefore = [](const std::vector<b2Vec2>& v) { return v[0] + (v[0] - v[1]); };
    const auto ghostAfter = [](const std::vector<b2Vec2>& v) { return v[v.size() - 1] + (v[v.size() - 1] - v[v.size() - 2]); };
    b2ChainShape chains[2];
    chains[0].CreateChain(forward.data(), static_cast<int32>(count), ghostBefore(forward), ghostAfter(forward));
    chains[1].CreateChain(backward.data(), static_cast<int32>(count), ghostBefore(backward), ghostAfter(backward));
    const float radius = GetPhysics2DSolverValues().polygonRadius;
    // Box2D copies the chain's radius into each segment it hands to collision, so both chains take
    // the same value to feel equally thick from either side.
    chains[0].m_radius = radius;
    chains[1].m_radius = radius;
    const b2Shape* shapes[2] = {&chains[0], &chains[1]};
    b2FixtureDef definition;
    CreateFixtures(matrix, definition, body, shapes, 2);
}

bool EdgeCollider2D::SetPoints(const Vector2f* points, size_t count)
{
    if (points == nullptr || count < 2)
        return false;
    m_Points.clear();
    for (size_t i = 0; i < count; ++i)
        m_Points.push_back(points[i]);
    RecreateShapes(true, nullptr);
    return true;
}
