/*
 * Answers ray, circle-cast and overlap queries against the Box2D world. The manager's entry points
 * normalise the input and fetch the world, then build a short-lived query object on the stack and
 * run it; without a world they find nothing. A run clears the caller's array, lets the broad phase
 * call back for each candidate fixture, puts it through the shared layer, depth and trigger
 * filter, and then tests the exact shape. Results hold one entry per collider, however many
 * fixtures it has, and are sorted after the world has been walked, since fixtures arrive in no
 * useful order. The forms with a fixed-size buffer run the full search first and copy the front of
 * it, so a small buffer keeps the nearest hits.
 */
#include "Runtime/Physics2D/Physics2DQueries.h"

#include <algorithm>
#include <cmath>
#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_time_of_impact.h>
#include <box2d/b2_world.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"

namespace
{
// Stands in for an infinite depth limit, so that limits left open still compare as finite numbers.
constexpr float kQueryLargestFloat = 3.4028235e38f;
// 2^-46: a segment this short (squared) is no segment.
constexpr float kQueryShortestSquared = 1.4210855e-14f;
// Below this distance a shape touches the query shape.
constexpr float kQueryTouchDistance = 1.1920929e-6f;
// Overlap circles smaller than this are answered as a point test.
constexpr float kQueryPointRadius = 1e-5f;

// With no settings object the answer is yes, so triggers are reported.
bool QueryHitsTriggers()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    return settings == nullptr || settings->GetRaycastsHitTriggers();
}

// Also yes without settings. This is the default for casts whose caller did not ask for
// start-inside hits.
bool QueryStartsInColliders()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    return settings == nullptr || settings->GetRaycastsStartInColliders();
}

// The fixture's user data holds the collider pointer as an integer; it can be null, which the
// filter checks for.
Collider2D* QueryColliderOf(b2Fixture* fixture) { return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer); }

b2Vec2 QueryVec(const Vector2f& v) { return b2Vec2(v.x, v.y); }

// Linear search that keeps a collider with several fixtures, or a chain reported once per child,
// from being listed twice.
bool QueryListed(const dynamic_array<Collider2D*>& list, const Collider2D* collider)
{
    return std::find(list.begin(), list.end(), collider) != list.end();
}

// Sorts by depth, ascending, and gives the count.
int QuerySortByDepth(dynamic_array<Collider2D*>& colliders)
{
    // The stable sort keeps colliders of equal depth in the order the world reported them.
    std::stable_sort(colliders.begin(), colliders.end(),
                     [](const Collider2D* a, const Collider2D* b) { return QueryColliderDepth(*a) < QueryColliderDepth(*b); });
    return static_cast<int>(colliders.size());
}

// Whether any child of the fixture's shape lies within the touch distance of the query shape.
bool QueryShapesTouch(const b2Shape& query, const b2Transform& queryTransform, b2Fixture* fixture, bool useRadii)
{
    // The query shape is read as its child 0 alone, which is enough for the circles and boxes
    // passed here. The fixture's shape may be a chain, so its children are tried in turn until one
    // touches.
    const b2Shape* shape = fixture->GetShape();
    const int32 childCount = shape->GetChildCount();
    for (int32 child = 0; child < childCount; ++child)
    {
        b2DistanceInput input;
        input.proxyA.Set(&query, 0);
        input.proxyB.Set(shape, child);
        input.transformA = queryTransform;
        input.transformB = fixture->GetBody()->GetTransform();
        // With radii, the distance is measured between the rounded surfaces and is zero when they
        // overlap; without them it is measured between the bare vertices and edges, which ignores
        // a polygon's skin.
        input.useRadii = useRadii;
        b2SimplexCache cache;
        // A zero count tells b2Distance that there is no simplex from an earlier call to start
        // from; the cache is otherwise uninitialised.
        cache.count = 0;
        b2DistanceOutput output;
        b2Distance(&output, &cache, &input);
        if (output.distance < kQueryTouchDistance)
            return true;
    }
    return false;
}
} // namespace

// Takes the depth limits in either order and stores the smaller as the minimum. Ray intersections
// depend on this: a ray going from z 10 down to z -10 passes (10, -10), which is kept as (-10,
// 10).
QueryFilter2D::QueryFilter2D(int32_t mask, float minimum, float maximum) : layerMask(mask), minDepth(minimum), maxDepth(maximum)
{
    if (minDepth == -INFINITY)
        minDepth = -kQueryLargestFloat;
    if (maxDepth == INFINITY)
        maxDepth = kQueryLargestFloat;
    if (!(minDepth < maxDepth))
        std::swap(minDepth, maxDepth);
}

// Gives the fixture's collider if it passes, else null. The tests run from cheapest to dearest,
// with the transform's depth read last.
Collider2D* QueryFilter2D::Accept(b2Fixture* fixture) const
{
    if (fixture->IsSensor() && !QueryHitsTriggers())
        return nullptr;
    Collider2D* collider = QueryColliderOf(fixture);
    if (collider == nullptr)
        return nullptr;
    GameObject* gameObject = collider->GetGameObjectPtr();
    // Bit n of the mask stands for layer n: for layer 5 and mask 32, the shift by 5 leaves 1 and
    // the collider passes. A mask of -1 accepts all 32 layers.
    if (gameObject == nullptr || ((static_cast<uint32_t>(layerMask) >> (gameObject->GetLayer() & 31)) & 1u) == 0)
        return nullptr;
    const float z = QueryColliderDepth(*collider);
    // Both limits are inclusive. Written in the negative so that a depth that is not a number is
    // refused.
    if (!(z >= minDepth && z <= maxDepth))
        return nullptr;
    return collider;
}

// The depth is the world z of the object's transform, since the Box2D world itself is flat. A
// collider without an object or transform counts as lying at 0.
float QueryColliderDepth(const Collider2D& collider)
{
    GameObject* gameObject = collider.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
    return transform != nullptr ? transform->GetPosition().z : 0.0f;
}

// ---- ray casts ----

Raycast2DQuery::Raycast2DQuery(const Vector2f& start, const Vector2f& end, const QueryFilter2D& filter, dynamic_array<RaycastHit2D>& results)
    : m_Start(start), m_End(end), m_Filter(filter), m_Results(results)
{
}

// Works in two passes over one result array: first the colliders holding the start point, then
// those the segment enters. The first pass is needed because Box2D's ray cast reports no hit for a
// polygon or circle that contains the ray's start.
int Raycast2DQuery::Run(b2World& world, bool startInside)
{
    m_Results.clear();
    const Vector2f delta = m_End - m_Start;
    const float lengthSquared = delta.x * delta.x + delta.y * delta.y;
    if (startInside || QueryStartsInColliders())
    {
        dynamic_array<Collider2D*> inside(kMemTempAlloc);
        OverlapPointQuery2D overlap(m_Start, m_Filter, inside);
        overlap.Run(world);
        // A start inside a collider has no surface normal, so the hit gets the reverse of the cast
        // direction: a cast from (0, 0) to (10, 0) gives (-1, 0). A segment of no length leaves it
        // zero.
        Vector2f normal(0.0f, 0.0f);
        if (lengthSquared > kQueryShortestSquared)
        {
            const float length = std::sqrt(lengthSquared);
            normal = Vector2f(-delta.x / length, -delta.y / length);
        }
        for (Collider2D* collider : inside)
        {
            RaycastHit2D hit;
            hit.centroid = m_Start;
            hit.point = m_Start;
            hit.normal = normal;
            hit.collider = collider;
            m_Results.push_back(hit);
        }
    }
    // Box2D asserts on a ray of zero length, so such a segment ends with the start-inside hits
    // alone, still in depth order.
    if (lengthSquared > kQueryShortestSquared)
    {
        world.RayCast(this, QueryVec(m_Start), QueryVec(m_End));
        // Stability matters here: start-inside hits share fraction 0 and were added first, so they
        // stay ahead and keep their depth order among themselves.
        std::stable_sort(m_Results.begin(), m_Results.end(),
                         [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
    }
    return static_cast<int>(m_Results.size());
}

// Called by the world for each fixture or chain child the segment meets, in no particular order.
// Returning -1 makes Box2D pass over the fixture, and 1 continues without shortening the ray.
float Raycast2DQuery::ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction)
{
    Collider2D* collider = m_Filter.Accept(fixture);
    if (collider == nullptr)
        return -1.0f;
    const Vector2f at(point.x, point.y);
    const Vector2f fromStart = at - m_Start;
    const float distance = fraction > 0.0f ? std::sqrt(fromStart.x * fromStart.x + fromStart.y * fromStart.y) : 0.0f;
    // A collider already listed keeps the smaller fraction. One found by the start-inside pass has
    // fraction 0, so a later boundary hit on another of its fixtures cannot replace it.
    for (RaycastHit2D& hit : m_Results)
    {
        if (hit.collider != collider)
            continue;
        if (fraction < hit.fraction)
        {
            hit.centroid = at;
            hit.point = at;
            hit.normal = Vector2f(normal.x, normal.y);
            hit.distance = distance;
            hit.fraction = fraction;
        }
        return 1.0f;
    }
    RaycastHit2D hit;
    hit.centroid = at;
    hit.point = at;
    hit.normal = Vector2f(normal.x, normal.y);
    hit.distance = distance;
    hit.fraction = fraction;
    hit.collider = collider;
    m_Results.push_back(hit);
    // The whole segment stays: every collider along it is reported.
    return 1.0f;
}

// ---- shape casts ----

Cast2DQueryBase::Cast2DQueryBase(const Vector2f& start, const Vector2f& end, float angle, const QueryFilter2D& filter,
                                 dynamic_array<RaycastHit2D>& results)
    : m_Start(start), m_End(end), m_Angle(angle), m_Filter(filter), m_Candidates(kMemTempAlloc), m_Results(results)
{
}

// Computes the bounds and the motion of the cast. It is called from Run and not from the
// constructor, because the shape comes from the derived class, which is not yet built while the
// base constructor runs.
void Cast2DQueryBase::Prepare()
{
    const b2Shape& shape = GetCastShape();
    b2AABB atStart;
    b2AABB atEnd;
    shape.ComputeAABB(&atStart, b2Transform(QueryVec(m_Start), b2Rot(m_Angle)), 0);
    shape.ComputeAABB(&atEnd, b2Transform(QueryVec(m_End), b2Rot(m_Angle)), 0);
    // The cast moves without turning, so the union of the boxes at both ends covers the whole
    // path: a circle of radius 1 going from (0, 0) to (10, 0) gives (-1, -1) to (11, 1).
    m_SweptBounds.Combine(atStart, atEnd);
    // With the local centre at zero, the sweep moves the shape's own origin from start to end.
    m_Sweep.localCenter.SetZero();
    m_Sweep.c0 = QueryVec(m_Start);
    m_Sweep.c = QueryVec(m_End);
    m_Sweep.a0 = m_Angle;
    m_Sweep.a = m_Angle;
    m_Sweep.alpha0 = 0.0f;
    m_Prepared = true;
}

// Gathers the fixtures in the swept bounds, finds the first time of impact for each, drops those
// never reached, and turns the rest into hits in order of fraction.
int Cast2DQueryBase::Run(b2World& world, bool startInside)
{
    if (!m_Prepared)
        Prepare();
    m_Results.clear();
    m_Candidates.clear();
    world.QueryAABB(this, m_SweptBounds);

    const b2Shape& castShape = GetCastShape();
    const Vector2f path = m_End - m_Start;
    // A cast that starts inside a collider reports it when asked to or when the settings say so.
    const bool acceptOverlap = startInside || QueryStartsInColliders();
    for (size_t i = 0; i < m_Candidates.size();)
    {
        CastCandidate2D& candidate = m_Candidates[i];
        const b2Body* body = candidate.fixture->GetBody();
        // The world stands still during a query, so the body's sweep begins and ends at its
        // present pose. It runs through the centre of mass, hence the local centre, from which
        // Box2D derives the body's transform.
        b2Sweep still;
        still.localCenter = body->GetLocalCenter();
        still.c0 = body->GetWorldCenter();
        still.c = still.c0;
        still.a0 = body->GetAngle();
        still.a = still.a0;
        still.alpha0 = 0.0f;
        // Latest time still of interest. It shrinks to the best child so far, so a later child is
        // accepted only if it is reached no later.
        float limit = 1.0f;
        const b2Shape* shape = candidate.fixture->GetShape();
        const int32 childCount = shape->GetChildCount();
        for (int32 child = 0; child < childCount; ++child)
        {
            b2TOIInput input;
            input.proxyA.Set(&castShape, 0);
            input.proxyB.Set(shape, child);
            input.sweepA = m_Sweep;
            input.sweepB = still;
            input.tMax = limit;
            b2TOIOutput output;
            b2TimeOfImpact(&output, &input);
            // Touching means contact is made along the way; overlapped means the shapes already
            // intersect at the start. Separated and failed results leave the candidate as it was.
            const bool accepted = output.state == b2TOIOutput::e_touching || (output.state == b2TOIOutput::e_overlapped && acceptOverlap);
            if (!accepted)
                continue;
            const float u = output.state == b2TOIOutput::e_overlapped ? 0.0f : output.t;
            candidate.fraction = u;
            // The centre of the cast shape at impact. From (0, 0) to (10, 0) with u = 0.3 it is
            // (3, 0) and the distance is 3; the remaining children are then searched up to 0.3.
            candidate.centroid = Vector2f(m_Start.x + u * path.x, m_Start.y + u * path.y);
            candidate.rotation = b2Rot(m_Angle);
            const Vector2f moved = candidate.centroid - m_Start;
            candidate.distance = std::sqrt(moved.x * moved.x + moved.y * moved.y);
            candidate.childIndex = child;
            limit = u;
        }
        // An index still below zero means no child was accepted. The loop does not advance after
        // the erase, because the next candidate has moved into this slot.
        if (candidate.childIndex < 0)
        {
            m_Candidates.erase(m_Candidates.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    if (m_Candidates.empty())
        return 0;
    std::stable_sort(m_Candidates.begin(), m_Candidates.end(),
                     [](const CastCandidate2D& a, const CastCandidate2D& b) { return a.fraction < b.fraction; });
    for (const CastCandidate2D& candidate : m_Candidates)
        AddResult(candidate);
    return static_cast<int>(m_Results.size());
}

// Only collects: the time of impact is left until the world query has ended. A chain may be
// reported once per child and so appear here more than once; AddResult folds these into one hit.
bool Cast2DQueryBase::ReportFixture(b2Fixture* fixture)
{
    if (m_Filter.Accept(fixture) == nullptr)
        return true;
    CastCandidate2D candidate;
    candidate.fixture = fixture;
    m_Candidates.push_back(candidate);
    return true;
}

// Candidates come in ascending fraction, so the first one to yield a contact for a collider is its
// nearest. If that contact cannot be computed nothing is stored, and a later fixture of the same
// collider can still supply the hit.
void Cast2DQueryBase::AddResult(const CastCandidate2D& candidate)
{
    Collider2D* collider = QueryColliderOf(candidate.fixture);
    for (RaycastHit2D& hit : m_Results)
    {
        if (hit.collider != collider)
            continue;
        if (candidate.fraction < hit.fraction)
        {
            RaycastHit2D better;
            if (ComputeContact(candidate, better))
                hit = better;
        }
        return;
    }
    RaycastHit2D hit;
    if (ComputeContact(candidate, hit))
        m_Results.push_back(hit);
}

// Places the cast shape where the impact was found and builds the contact there, for its point and
// normal. Gives false, leaving the hit untouched, when there is no contact point or the shapes are
// not handled; the cast shape must be a circle.
bool Cast2DQueryBase::ComputeContact(const CastCandidate2D& candidate, RaycastHit2D& hit)
{
    // The library's contact factory is not open to callers: its manifold routines are, with the hit
    // shape as the first side so that the normal points from it to the cast shape.
    const b2Shape& castShape = GetCastShape();
    if (castShape.GetType() != b2Shape::e_circle)
        return false;
    const auto& circle = static_cast<const b2CircleShape&>(castShape);
    const b2Transform castTransform(QueryVec(candidate.centroid), candidate.rotation);
    const b2Transform& hitTransform = candidate.fixture->GetBody()->GetTransform();
    const b2Shape* shape = candidate.fixture->GetShape();
    b2Manifold manifold;
    manifold.pointCount = 0;
    float hitRadius = shape->m_radius;
    switch (shape->GetType())
    {
    case b2Shape::e_circle:
        b2CollideCircles(&manifold, static_cast<const b2CircleShape*>(shape), hitTransform, &circle, castTransform);
        break;
    case b2Shape::e_polygon:
        b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(shape), hitTransform, &circle, castTransform);
        break;
    case b2Shape::e_edge:
        b2CollideEdgeAndCircle(&manifold, static_cast<const b2EdgeShape*>(shape), hitTransform, &circle, castTransform);
        break;
    case b2Shape::e_chain:
    {
        // A chain has no manifold routine of its own, so the child hit first is extracted as an
        // edge, whose radius is then used as well.
        b2EdgeShape edge;
        static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, candidate.childIndex);
        hitRadius = edge.m_radius;
        b2CollideEdgeAndCircle(&manifold, &edge, hitTransform, &circle, castTransform);
        break;
    }
    default:
        return false;
    }
    if (manifold.pointCount < 1)
        return false;
    b2WorldManifold world;
    // The manifold is in local coordinates. This gives the world normal and a contact point
    // halfway between the two surfaces, which is why both radii are needed.
    world.Initialize(&manifold, hitTransform, hitRadius, castTransform, circle.m_radius);
    hit.collider = QueryColliderOf(candidate.fixture);
    hit.point = Vector2f(world.points[0].x, world.points[0].y);
    hit.normal = Vector2f(world.normal.x, world.normal.y);
    hit.distance = candidate.distance;
    hit.fraction = candidate.fraction;
    hit.centroid = candidate.centroid;
    return true;
}

CircleCast2DQuery::CircleCast2DQuery(float radius, const Vector2f& start, const Vector2f& end, const QueryFilter2D& filter,
                                     dynamic_array<RaycastHit2D>& results)
    : Cast2DQueryBase(start, end, 0.0f, filter, results), m_Radius(radius)
{
}

// Refills the member circle on each call and returns a reference to it, valid as long as the query
// lives. The circle sits at the local origin because the sweep and transforms place it.
const b2Shape& CircleCast2DQuery::GetCastShape()
{
    m_Circle.m_p.SetZero();
    m_Circle.m_radius = m_Radius;
    return m_Circle;
}

// ---- overlaps ----

OverlapPointQuery2D::OverlapPointQuery2D(const Vector2f& point, const QueryFilter2D& filter, dynamic_array<Collider2D*>& results)
    : m_Point(point), m_Filter(filter), m_Results(results)
{
}

// The box has no size, and the broad phase returns whatever enlarged bounds contain it, so the
// callback still has to test the shape itself.
int OverlapPointQuery2D::Run(b2World& world)
{
    m_Results.clear();
    b2AABB box;
    box.lowerBound = QueryVec(m_Point);
    box.upperBound = box.lowerBound;
    world.QueryAABB(this, box);
    return QuerySortByDepth(m_Results);
}

// Returns true in every case, as false would end the world query and lose the remaining colliders.
bool OverlapPointQuery2D::ReportFixture(b2Fixture* fixture)
{
    Collider2D* collider = m_Filter.Accept(fixture);
    if (collider == nullptr || QueryListed(m_Results, collider))
        return true;
    // Edges and chains contain no point.
    if (fixture->TestPoint(QueryVec(m_Point)))
        m_Results.push_back(collider);
    return true;
}

OverlapCircleQuery2D::OverlapCircleQuery2D(const Vector2f& centre, float radius, const QueryFilter2D& filter,
                                           dynamic_array<Collider2D*>& results)
    : m_Centre(centre), m_Radius(radius), m_Filter(filter), m_Results(results)
{
    m_Circle.m_p.SetZero();
    m_Circle.m_radius = radius;
}

int OverlapCircleQuery2D::Run(b2World& world)
{
    // A radius that is tiny, negative or not a number falls back to the point test, writing to the
    // same result array. Edges and chains are then not found, though a larger circle does find
    // them.
    if (!(m_Radius >= kQueryPointRadius))
    {
        OverlapPointQuery2D point(m_Centre, m_Filter, m_Results);
        return point.Run(world);
    }
    m_Results.clear();
    b2AABB box;
    box.lowerBound = b2Vec2(m_Centre.x - m_Radius, m_Centre.y - m_Radius);
    box.upperBound = b2Vec2(m_Centre.x + m_Radius, m_Centre.y + m_Radius);
    world.QueryAABB(this, box);
    return QuerySortByDepth(m_Results);
}

bool OverlapCircleQuery2D::ReportFixture(b2Fixture* fixture)
{
    Collider2D* collider = m_Filter.Accept(fixture);
    if (collider == nullptr || QueryListed(m_Results, collider))
        return true;
    const b2Transform at(QueryVec(m_Centre), b2Rot(0.0f));
    // Radii count here, since the query circle is a single vertex whose whole size is its radius.
    if (QueryShapesTouch(m_Circle, at, fixture, true))
        m_Results.push_back(collider);
    return true;
}

// The corners may be any two opposite ones; they are sorted per axis into a minimum and a maximum.
OverlapAreaQuery2D::OverlapAreaQuery2D(const Vector2f& cornerA, const Vector2f& cornerB, const QueryFilter2D& filter,
                                       dynamic_array<Collider2D*>& results)
    : m_Min(std::min(cornerA.x, cornerB.x), std::min(cornerA.y, cornerB.y)),
      m_Max(std::max(cornerA.x, cornerB.x), std::max(cornerA.y, cornerB.y)), m_Filter(filter), m_Results(results)
{
}

int OverlapAreaQuery2D::Run(b2World& world)
{
    m_Results.clear();
    // An infinite corner, or a box whose width or height overflows a comparison, never reaches the
    // broad phase. A box of zero width or height is allowed.
    const bool finite = std::isfinite(m_Min.x) && std::isfinite(m_Min.y) && std::isfinite(m_Max.x) && std::isfinite(m_Max.y);
    if (!finite || !(m_Max.x - m_Min.x >= 0.0f) || !(m_Max.y - m_Min.y >= 0.0f))
        return 0;
    b2AABB box;
    box.lowerBound = QueryVec(m_Min);
    box.upperBound = QueryVec(m_Max);
    world.QueryAABB(this, box);
    return QuerySortByDepth(m_Results);
}

bool OverlapAreaQuery2D::ReportFixture(b2Fixture* fixture)
{
    Collider2D* collider = m_Filter.Accept(fixture);
    if (collider == nullptr || QueryListed(m_Results, collider))
        return true;
    // Counter-clockwise from the minimum corner, in world coordinates, which is why the transform
    // used below is the identity.
    const b2Vec2 corners[4] = {QueryVec(m_Min), b2Vec2(m_Max.x, m_Min.y), QueryVec(m_Max), b2Vec2(m_Min.x, m_Max.y)};
    b2PolygonShape box;
    box.m_count = 4;
    // Set() would weld or reject a box of zero width; the corners are in order already.
    for (int i = 0; i < 4; ++i)
        box.m_vertices[i] = corners[i];
    box.m_centroid = b2Vec2(0.5f * (m_Min.x + m_Max.x), 0.5f * (m_Min.y + m_Max.y));
    box.m_radius = GetPhysics2DSolverValues().polygonRadius;
    const b2Transform identity(b2Vec2(0.0f, 0.0f), b2Rot(0.0f));
    // For a circle the radius is its real size and must count; for other shapes it is only a skin
    // and is left out. The box's own radius then counts too, so a circle of radius r is found when
    // its centre lies within about r plus the polygon radius of the box.
    if (QueryShapesTouch(box, identity, fixture, fixture->GetShape()->GetType() == b2Shape::e_circle))
        m_Results.push_back(collider);
    return true;
}

// ---- the manager's entry points ----

namespace
{
// Reach used in place of an infinite distance, and the factor that turns the resulting fractions
// back into distances.
constexpr float kQueryInfiniteDistance = 100000.0f;
// Used both for the z a ray travels and for the z of its unit direction, to keep out rays that run
// along the depth planes.
constexpr float kQueryPlaneEpsilon = 1e-6f;
constexpr float kQuerySmallestCastRadius = 0.0001f;

// Null when there is no physics world; callers then return an empty result.
b2World* QueryWorld()
{
    Physics2DWorld* world = GetPhysics2DWorld();
    return world != nullptr ? world->GetBox2DWorld() : nullptr;
}

// A zero vector stays zero instead of dividing by zero. A cast along it has no length.
Vector2f QueryNormalised(const Vector2f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? Vector2f(v.x / length, v.y / length) : Vector2f(0.0f, 0.0f);
}

// Needs n above zero, which the callers check; a negative n would come back as the count.
int QueryCopyFirst(const dynamic_array<RaycastHit2D>& found, RaycastHit2D* hits, int n)
{
    const int count = std::min(n, static_cast<int>(found.size()));
    for (int i = 0; i < count; ++i)
        hits[i] = found[static_cast<size_t>(i)];
    return count;
}

// The ray's end: at the distance, or 100000 along it for an infinite or unusable distance.
Vector2f QueryRayEnd(const Vector2f& origin, const Vector2f& unit, float distance)
{
    // Replaced before multiplying, because infinity times the zero component of an axis-aligned
    // direction is not a number.
    const float reach = distance == INFINITY ? kQueryInfiniteDistance : distance;
    Vector2f end(origin.x + unit.x * reach, origin.y + unit.y * reach);
    const Vector2f d = end - origin;
    // Catches a distance that is not a number, and one whose square overflows: 1e30 squared
    // exceeds a float, so the end falls back to 100000 along the direction.
    if (!std::isfinite(std::sqrt(d.x * d.x + d.y * d.y)))
        end = Vector2f(origin.x + unit.x * kQueryInfiniteDistance, origin.y + unit.y * kQueryInfiniteDistance);
    return end;
}
} // namespace

int Physics2DManager::Linecast(const Vector2f& start, const Vector2f& end, int32_t layerMask, bool startInside, RaycastHit2D* hits,
                               int n, float minDepth, float maxDepth)
{
    if (n <= 0 || hits == nullptr)
        return 0;
    dynamic_array<RaycastHit2D> found(kMemTempAlloc);
    LinecastAll(start, end, layerMask, startInside, found, minDepth, maxDepth);
    return QueryCopyFirst(found, hits, n);
}

int Physics2DManager::LinecastAll(const Vector2f& start, const Vector2f& end, int32_t layerMask, bool startInside,
                                  dynamic_array<RaycastHit2D>& hits, float minDepth, float maxDepth)
{
    hits.clear();
    b2World* world = QueryWorld();
    if (world == nullptr)
        return 0;
    // The filter is a temporary, but the array is the caller's own and is filled in place.
    Raycast2DQuery query(start, end, QueryFilter2D(layerMask, minDepth, maxDepth), hits);
    return query.Run(*world, startInside);
}

int Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, int32_t layerMask, bool startInside, RaycastHit2D* hits,
                              int n, float distance, float minDepth, float maxDepth)
{
    if (n <= 0 || hits == nullptr)
        return 0;
    dynamic_array<RaycastHit2D> found(kMemTempAlloc);
    RaycastAll(origin, direction, layerMask, startInside, found, distance, minDepth, maxDepth);
    return QueryCopyFirst(found, hits, n);
}

int Physics2DManager::RaycastAll(const Vector2f& origin, const Vector2f& direction, int32_t layerMask, bool startInside,
                                 dynamic_array<RaycastHit2D>& hits, float distance, float minDepth, float maxDepth)
{
    const Vector2f end = QueryRayEnd(origin, QueryNormalised(direction), distance);
    const int count = LinecastAll(origin, end, layerMask, startInside, hits, minDepth, maxDepth);
    // Fractions are of the 100000 segment here: a hit 25 away has fraction 0.00025, which becomes
    // 25 and matches its distance.
    if (distance == INFINITY)
        for (RaycastHit2D& hit : hits)
            hit.fraction *= kQueryInfiniteDistance;
    return count;
}

int Physics2DManager::CircleCast(const Vector2f& origin, const Vector2f& direction, int32_t layerMask, RaycastHit2D* hits, int n,
                                 float radius, float distance, float minDepth, float maxDepth)
{
    if (!(radius > kQuerySmallestCastRadius) || n <= 0 || hits == nullptr)
        return 0;
    b2World* world = QueryWorld();
    if (world == nullptr)
        return 0;
    const Vector2f end = QueryRayEnd(origin, QueryNormalised(direction), distance);
    dynamic_array<RaycastHit2D> found(kMemTempAlloc);
    CircleCast2DQuery query(radius, origin, end, QueryFilter2D(layerMask, minDepth, maxDepth), found);
    // The caller has no start-inside flag here, so a circle that begins in a collider reports it
    // according to the settings.
    query.Run(*world, false);
    const int count = QueryCopyFirst(found, hits, n);
    if (distance == INFINITY)
        for (int i = 0; i < count; ++i)
            hits[i].fraction *= kQueryInfiniteDistance;
    return count;
}

int Physics2DManager::GetRayIntersection(const Vector3f& origin, const Vector3f& direction, int32_t layerMask, RaycastHit2D* hits, int n,
                                         float distance)
{
    if (n <= 0 || hits == nullptr)
        return 0;
    dynamic_array<RaycastHit2D> found(kMemTempAlloc);
    GetRayIntersectionAll(origin, direction, layerMask, found, distance);
    return QueryCopyFirst(found, hits, n);
}

// Casts the ray's flat projection to gather candidates within the z range it covers, orders them
// by plane, and then checks each at the point where the ray really crosses its plane.
int Physics2DManager::GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, int32_t layerMask,
                                            dynamic_array<RaycastHit2D>& hits, float distance)
{
    hits.clear();
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    const Vector3f d = length > 0.0f ? Vector3f(direction.x / length, direction.y / length, direction.z / length) : Vector3f(0.0f, 0.0f, 0.0f);
    const float reach = distance == INFINITY ? kQueryInfiniteDistance : distance;
    const float endZ = origin.z + d.z * reach;
    if (!(std::fabs(origin.z - endZ) > kQueryPlaneEpsilon))
        return 0;
    dynamic_array<RaycastHit2D> crossed(kMemTempAlloc);
    const Vector2f start(origin.x, origin.y);
    const Vector2f end(origin.x + d.x * reach, origin.y + d.y * reach);
    // Start-inside must be on: a ray straight along z projects to a single point, so that pass is
    // the only one that can find anything for it.
    if (LinecastAll(start, end, layerMask, true, crossed, origin.z, endZ) == 0)
        return 0;
    // Orders by the ray's direction of travel: going from z 10 to z -10, a collider at 5 comes
    // before one at 0.
    const bool ascending = origin.z < endZ;
    std::stable_sort(crossed.begin(), crossed.end(), [ascending](const RaycastHit2D& a, const RaycastHit2D& b) {
        const float za = QueryColliderDepth(*a.collider);
        const float zb = QueryColliderDepth(*b.collider);
        return ascending ? za < zb : za > zb;
    });
    for (RaycastHit2D& hit : crossed)
    {
        // Where the ray meets the collider's depth plane.
        if (!(std::fabs(d.z) > kQueryPlaneEpsilon))
            continue;
        // The direction has unit length, so t is the distance along the ray. From z -10 with
        // direction (0.6, 0, 0.8), a plane at z 0 gives t = 12.5 and a crossing 7.5 along x. A
        // collider in the origin's own plane gives 0 and is left out.
        const float t = (QueryColliderDepth(*hit.collider) - origin.z) / d.z;
        if (!(t > 0.0f))
            continue;
        const Vector2f p(origin.x + d.x * t, origin.y + d.y * t);
        // The projection may cross a collider that the ray passes above or below, so the crossing
        // point itself must lie inside it.
        if (!hit.collider->OverlapPoint(p))
            continue;
        hit.point = p;
        hit.distance = distance == INFINITY ? t : t / distance;
        hit.fraction = hit.distance;
        hits.push_back(hit);
    }
    return static_cast<int>(hits.size());
}

Collider2D* Physics2DManager::OverlapPoint(const Vector2f& point, int32_t layerMask, float minDepth, float maxDepth)
{
    dynamic_array<Collider2D*> found(kMemTempAlloc);
    // Depth order puts the collider with the lowest z first.
    return OverlapPointAll(point, layerMask, found, minDepth, maxDepth) > 0 ? found[0] : nullptr;
}

int Physics2DManager::OverlapPointAll(const Vector2f& point, int32_t layerMask, dynamic_array<Collider2D*>& colliders, float minDepth,
                                      float maxDepth)
{
    colliders.clear();
    b2World* world = QueryWorld();
    if (world == nullptr)
        return 0;
    OverlapPointQuery2D query(point, QueryFilter2D(layerMask, minDepth, maxDepth), colliders);
    return query.Run(*world);
}

Collider2D* Physics2DManager::OverlapCircle(const Vector2f& centre, int32_t layerMask, float radius, float minDepth, float maxDepth)
{
    dynamic_array<Collider2D*> found(kMemTempAlloc);
    return OverlapCircleAll(centre, layerMask, found, radius, minDepth, maxDepth) > 0 ? found[0] : nullptr;
}

int Physics2DManager::OverlapCircleAll(const Vector2f& centre, int32_t layerMask, dynamic_array<Collider2D*>& colliders, float radius,
                                       float minDepth, float maxDepth)
{
    colliders.clear();
    b2World* world = QueryWorld();
    if (world == nullptr)
        return 0;
    // The radius is passed unchecked; the query itself turns very small or invalid ones into a
    // point test.
    OverlapCircleQuery2D query(centre, radius, QueryFilter2D(layerMask, minDepth, maxDepth), colliders);
    return query.Run(*world);
}

int Physics2DManager::OverlapAreaAll(const Vector2f& cornerA, const Vector2f& cornerB, int32_t layerMask,
                                     dynamic_array<Collider2D*>& colliders, float minDepth, float maxDepth)
{
    colliders.clear();
    b2World* world = QueryWorld();
    if (world == nullptr)
        return 0;
    OverlapAreaQuery2D query(cornerA, cornerB, QueryFilter2D(layerMask, minDepth, maxDepth), colliders);
    return query.Run(*world);
}
