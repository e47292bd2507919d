/*
 * Builds the navigation map and answers geometric questions about it. World-space outlines of the
 * master collider and the obstacles are inflated into an immutable polygon map, nodes are set at
 * its usable corners, and nodes that see each other are linked by index. These steps must run in
 * that order, as each reads the result of the one before. Obstacle changes only raise a flag; the
 * frame update then rebuilds everything but the master polygons. Disabling the map puts a running
 * search back in the queue, and enabling it takes the queue up again.
 */
#include "Scripts/Kits/Tirrow/Tirrow2D.h"
#include "Scripts/Kits/Tirrow/TirrowAlive.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Tirrow/TirrowObstacle.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Tirrow
{
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
// The map that started last (or was found last). Not owning: the map clears it when it goes.
Tirrow2D* s_Current = nullptr;


// The polygons are const and shared, so a rebuild that keeps the master area can reuse the same
// objects without copying their points.
NavPolygonRef MakePolygon(PointList points)
{
    return std::make_shared<const NavPolygon>(NavPolygon{std::move(points)});
}

template<class T>
int32_t IndexByIdentity(const std::vector<Ref<T>>& items, const T* item)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Get() == item)
            return static_cast<int32_t>(i);
    return -1;
}
} // namespace

Tirrow2D::Tirrow2D() = default;

Tirrow2D::~Tirrow2D()
{
    if (s_Current == this)
        s_Current = nullptr;
}

Ref<Tirrow2D> Tirrow2D::get_current()
{
    // Outside play the lookup runs on every call. The first match wins when several maps exist,
    // and the result is null when there is none.
    if (!IsAlive(s_Current) || !QuarnEngine::Application::get_isPlaying())
    {
        Ref<scripting::Array<Ref<Tirrow2D>>> found = QuarnEngine::Object::FindObjectsOfType<Tirrow2D>();
        s_Current = found && found->Length() > 0 ? (*found)[0].Get() : nullptr;
    }
    return Ref<Tirrow2D>(s_Current);
}

Ref<QuarnEngine::Collider2D> Tirrow2D::get_masterCollider()
{
    if (!IsAlive(masterColliderCache.Get()))
        masterColliderCache = get_gameObject()->GetComponent<QuarnEngine::Collider2D>();
    return masterColliderCache;
}

PointList& Tirrow2D::TransformPoints(PointList& points, QuarnEngine::Transform& transform)
{
    for (Vector2& point : points)
    {
        const Vector3 world = transform.TransformPoint(Vector3(point.x, point.y, 0.0f));
        point = Vector2(world.x, world.y);
    }
    return points;
}

namespace
{
struct TirrowMapCorner
{
    Vector2 previous;
    Vector2 current;
    Vector2 next;
};

// Wraps around at both ends: with 4 points, index 0 has 3 as its predecessor and index 3 has 0 as
// its successor. The list must not be empty, as the count is a divisor.
TirrowMapCorner TirrowCornerAt(const PointList& points, int32_t index)
{
    const int32_t count = static_cast<int32_t>(points.size());
    const int32_t previous = index == 0 ? count - 1 : index - 1;
    return {points[static_cast<size_t>(previous)], points[static_cast<size_t>(index)], points[static_cast<size_t>((index + 1) % count)]};
}
} // namespace

bool Tirrow2D::PointIsConcave(const PointList& points, int32_t index)
{
    const TirrowMapCorner corner = TirrowCornerAt(points, index);
    const Vector2 a = corner.current - corner.previous;
    const Vector2 b = corner.next - corner.current;
    // Cross product of the two edges. On the clockwise square (0,0), (0,1), (1,1), (1,0) the
    // corner (0,1) gives a = (0,1), b = (1,0) and 0*0 - 1*1 = -1, so it is convex. A straight
    // corner gives 0 and counts as convex too.
    return a.x * b.y - a.y * b.x > 0.0f;
}

PointList Tirrow2D::InflatePolygon(const PointList& points, float distance)
{
    PointList inflated(points.size());
    for (int32_t i = 0; i < static_cast<int32_t>(points.size()); ++i)
    {
        const TirrowMapCorner corner = TirrowCornerAt(points, i);
        const Vector2 u = (corner.next - corner.current).get_normalized();
        const Vector2 v = (corner.previous - corner.current).get_normalized();
        // The bisector points into the narrower side of the corner, so a convex corner moves
        // against it. For (0,1) of a clockwise unit square and distance 0.1, u = (1,0) and v =
        // (0,-1), and the result is about (-0.07,1.07): the corner moves by 0.1, the edges by only
        // about 0.07.
        const Vector2 direction = (u + v).get_normalized();
        inflated[static_cast<size_t>(i)] = corner.current + direction * (PointIsConcave(points, i) ? distance : -distance);
    }
    return inflated;
}

bool Tirrow2D::SegmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d)
{
    // Solves for r, the position along a-b, and s, the position along c-d. For (0,0)-(2,0) and
    // (1,-1)-(1,1) the denominator is 4 and both numerators are 2, so r = s = 0.5 and they cross.
    // A zero denominator means the segments are parallel.
    const float denominator = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
    if (denominator == 0.0f)
        return false;
    const float numeratorS = (b.x - a.x) * (a.y - c.y) - (b.y - a.y) * (a.x - c.x);
    if (numeratorS == 0.0f)
        return false;
    const float numeratorR = (a.y - c.y) * (d.x - c.x) - (a.x - c.x) * (d.y - c.y);
    if (numeratorR == 0.0f)
        return false;
    const float r = numeratorR / denominator;
    const float s = numeratorS / denominator;
    return r > 0.0f && r < 1.0f && s > 0.0f && s < 1.0f;
}

bool Tirrow2D::PointInsidePolygon(const PointList& points, Vector2 point)
{
    const size_t count = points.size();
    if (count == 0)
        return false;
    // The ray starts left of every point (and never right of x = 0).
    float left = 0.0f;
    for (const Vector2& p : points)
        left = std::min(left, p.x);
    // Horizontal ray that ends at the point. For a square from 0 to 1, (0.5,0.5) is reached across
    // one edge and is inside, (2,0.5) across two and is outside. A point left of the origin meets
    // no edge.
    const Vector2 origin(left - 0.1f, point.y);
    int32_t crossings = 0;
    for (size_t k = 0; k < count; ++k)
        if (SegmentsCross(origin, point, points[k], points[(k + 1) % count]))
            ++crossings;
    return crossings % 2 == 1;
}

void Tirrow2D::GenerateMap(bool generateMaster)
{
    CreatePolyMap(generateMaster);
    CreateNodes();
    LinkNodes();
    ++generationCount;
}

// Only flags the map, so many obstacles added in one frame cost a single rebuild in Update. Null
// and already registered obstacles change nothing.
void Tirrow2D::AddObstacle(Ref<TirrowObstacle> obstacle)
{
    if (!obstacle || IndexByIdentity(obstacles, obstacle.Get()) >= 0)
        return;
    obstacles.push_back(std::move(obstacle));
    regenerateRequested = true;
}

void Tirrow2D::RemoveObstacle(Ref<TirrowObstacle> obstacle)
{
    const int32_t index = IndexByIdentity(obstacles, obstacle.Get());
    if (index >= 0)
        obstacles.erase(obstacles.begin() + index);
    regenerateRequested = true;
}

std::vector<NavPolygonRef> Tirrow2D::CreateMasterPolygons()
{
    std::vector<NavPolygonRef> master;
    Ref<QuarnEngine::Collider2D> collider = get_masterCollider();
    if (!IsAlive(collider.Get()))
        return master;
    const float inflation = std::max(kSmallestInflation, inflationRadius);
    QuarnEngine::Transform& transform = *collider->get_transform();
    // Compares the exact class, so any other kind of collider, derived ones included, leaves the
    // master area empty.
    const scripting::ScriptClass* kind = collider->GetClass();
    if (kind == scripting::ClassOf<QuarnEngine::PolygonCollider2D>())
    {
        auto* polygon = static_cast<QuarnEngine::PolygonCollider2D*>(collider.Get());
        const int32_t pathCount = polygon->get_pathCount();
        for (int32_t j = 0; j < pathCount; ++j)
        {
            Ref<QuarnEngine::Vector2Array> path = polygon->GetPath(j);
            PointList points;
            // Reading the path back to front flips its winding: one drawn clockwise becomes
            // counter-clockwise, and the inflation then shrinks it.
            if (path)
                points.assign(std::make_reverse_iterator(path->end()), std::make_reverse_iterator(path->begin()));
            TransformPoints(points, transform);
            master.push_back(MakePolygon(InflatePolygon(points, inflation)));
        }
    }
    else if (kind == scripting::ClassOf<QuarnEngine::BoxCollider2D>())
    {
        auto* box = static_cast<QuarnEngine::BoxCollider2D*>(collider.Get());
        const Vector2 o = box->get_offset();
        const Vector2 s = box->get_size();
        // Counter-clockwise from the top left.
        PointList points = {o + Vector2(-s.x, s.y) / 2.0f, o + Vector2(-s.x, -s.y) / 2.0f, o + Vector2(s.x, -s.y) / 2.0f,
                            o + Vector2(s.x, s.y) / 2.0f};
        TransformPoints(points, transform);
        master.push_back(MakePolygon(InflatePolygon(points, inflation)));
    }
    return master;
}

void Tirrow2D::CreatePolyMap(bool generateMaster)
{
    std::vector<NavPolygonRef> obstaclePolygons;
    for (const Ref<TirrowObstacle>& obstacle : obstacles)
    {
        // An obstacle destroyed without being disabled first, or one without a box or polygon
        // collider, cuts no hole.
        if (!IsAlive(obstacle.Get()))
            continue;
        std::optional<PointList> points = obstacle->GetLocalPoints();
        if (!points)
            continue;
        // Transformed before the inflation, so the margin is in world units whatever the
        // obstacle's scale. The lower bound below keeps a negative extraInflation from making the
        // margin negative.
        TransformPoints(*points, *obstacle->get_transform());
        const float inflation = std::max(kSmallestInflation, inflationRadius + obstacle->extraInflation);
        obstaclePolygons.push_back(MakePolygon(InflatePolygon(*points, inflation)));
    }
    std::vector<NavPolygonRef> master;
    // Without generateMaster the earlier master polygons carry over, so a moved or edited master
    // collider shows only after a full generation.
    if (generateMaster)
        master = CreateMasterPolygons();
    else if (polyMap)
        master = polyMap->GetMasterPolygons();
    polyMap = std::make_shared<const NavPolyMap>(std::move(master), std::move(obstaclePolygons));
}

void Tirrow2D::CreateNodes()
{
    nodes.clear();
    if (!polyMap)
        return;
    for (const NavPolygonRef& polygon : polyMap->GetAllPolygons())
    {
        // Offset once more, so that nodes keep clear of the edges that the sight and inside tests
        // work on.
        const PointList corners = InflatePolygon(polygon->points, kNodeOffset);
        for (int32_t j = 0; j < static_cast<int32_t>(corners.size()); ++j)
        {
            if (PointIsConcave(corners, j))
                continue;
            // Drops a corner that lies inside another obstacle or beyond the master area.
            if (PointIsValid(corners[static_cast<size_t>(j)]))
                nodes.push_back(scripting::MakeRef<PathNode>(corners[static_cast<size_t>(j)]));
        }
    }
}

void Tirrow2D::LinkNodes()
{
    // A node's links are cleared in its own pass, before any later pass adds to them: the lists stay
    // symmetric and ascending.
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        nodes[i]->links.clear();
        for (size_t j = 0; j < i; ++j)
        {
            if (HasLineOfSight(nodes[i]->position, nodes[j]->position))
            {
                nodes[i]->links.push_back(static_cast<int32_t>(j));
                nodes[j]->links.push_back(static_cast<int32_t>(i));
            }
        }
    }
}

bool Tirrow2D::PointIsValid(Vector2 point) const
{
    if (!polyMap)
        return true;
    const std::vector<NavPolygonRef>& polygons = polyMap->GetAllPolygons();
    for (size_t i = 0; i < polygons.size(); ++i)
    {
        // The first polygon bounds the area and has to contain the point; the others are holes and
        // must not.
        const bool inside = PointInsidePolygon(polygons[i]->points, point);
        if (i == 0 ? !inside : inside)
            return false;
    }
    return true;
}

// Looks at edge crossings only, not at whether the two ends are valid points; PointIsValid answers
// that.
bool Tirrow2D::HasLineOfSight(Vector2 a, Vector2 b) const
{
    if ((a - b).get_sqrMagnitude() < QuarnEngine::Mathf::epsilon)
        return true;
    if (!polyMap)
        return true;
    for (const NavPolygonRef& polygon : polyMap->GetAllPolygons())
    {
        const PointList& p = polygon->points;
        for (size_t k = 0; k < p.size(); ++k)
            if (SegmentsCross(a, b, p[k], p[(k + 1) % p.size()]))
                return false;
    }
    return true;
}

// Weighs two kinds of candidate, foot points on edges and the nearest valid corner. When no corner
// is valid, bestCorner keeps its start value (0,0), so a caller that depends on a valid result has
// to test it.
Vector2 Tirrow2D::ClosestValidPoint(Vector2 point) const
{
    std::vector<Vector2> candidates;
    Vector2 bestCorner(0.0f, 0.0f);
    float bestCornerDistance = std::numeric_limits<float>::infinity();
    if (polyMap)
    {
        for (const NavPolygonRef& polygon : polyMap->GetAllPolygons())
        {
            const PointList& stored = polygon->points;
            const PointList q = InflatePolygon(stored, kClosestPointOffset);
            for (size_t j = 0; j < q.size(); ++j)
            {
                const size_t next = (j + 1) % q.size();
                const Vector2 a = q[j];
                const Vector2 b = q[next];
                // The foot point on the whole line through the inflated edge; it counts only when the
                // way to it crosses the stored edge, so the point lies beyond that edge.
                const Vector3 projection = Vector3::Project(Vector3(point - a), Vector3(b - a));
                // For a master edge from (1,-1) to (1,1), drawn in to x = 0.993, the point (1.5,0)
                // has its foot at (0.993,0). The way there crosses the stored edge at (1,0), so
                // the foot is a candidate.
                const Vector2 foot = a + Vector2(projection.x, projection.y);
                if (SegmentsCross(point, foot, stored[j], stored[next]) && PointIsValid(foot))
                    candidates.push_back(foot);
                const float cornerDistance = (point - a).get_sqrMagnitude();
                if (cornerDistance < bestCornerDistance && PointIsValid(a))
                {
                    bestCorner = a;
                    bestCornerDistance = cornerDistance;
                }
            }
        }
    }
    candidates.push_back(bestCorner);
    Vector2 best = candidates.front();
    float bestDistance = (point - best).get_sqrMagnitude();
    for (size_t i = 1; i < candidates.size(); ++i)
    {
        const float distance = (point - candidates[i]).get_sqrMagnitude();
        if (distance < bestDistance)
        {
            best = candidates[i];
            bestDistance = distance;
        }
    }
    QuarnEngine::Debug::DrawLine(Vector3(point), Vector3(best));
    return best;
}

void Tirrow2D::Reset()
{
    get_gameObject()->set_name(kDefaultObjectName);
    get_gameObject()->AddComponent<QuarnEngine::PolygonCollider2D>();
}

void Tirrow2D::Start()
{
    s_Current = this;
    Ref<QuarnEngine::Collider2D> master = get_masterCollider();
    // Switching the collider off does not hinder the generation: CreateMasterPolygons checks that
    // it is alive, not that it is enabled.
    if (IsAlive(master.Get()))
        master->set_enabled(false);
    else
        QuarnEngine::Debug::LogError(scripting::Value(std::string(kNoMasterColliderError)), Ref<QuarnEngine::Object>(get_gameObject()));
    GenerateMap(true);
}

void Tirrow2D::Update()
{
    if (!regenerateRequested)
        return;
    // Cleared first, so a request made during the generation is kept for the next frame.
    regenerateRequested = false;
    GenerateMap(false);
}

void Tirrow2D::OnEnable()
{
    // Requests that waited while the map was switched off start now.
    ProcessNextRequest();
}

void Tirrow2D::OnDisable()
{
    AbandonSearch();
}

void Tirrow2D::OnDestroy()
{
    // Has to come before the queue is emptied, because it puts the running request back at the
    // front. Requests dropped here get no answer.
    AbandonSearch();
    pathRequests.clear();
    obstacles.clear();
    if (s_Current == this)
        s_Current = nullptr;
}
} // namespace Tirrow
