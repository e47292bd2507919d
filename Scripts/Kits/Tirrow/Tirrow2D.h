#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/Tirrow/NavPolyMap.h"
#include "Scripts/Kits/Tirrow/PathNode.h"
#include "Scripts/Kits/Tirrow/PathSearch.h"

namespace QuarnEngine
{
class Transform;
}

namespace Tirrow
{
class TirrowObstacle;

// Receives a found path (start to end) and true, or an empty array and false.
using PathCallback = scripting::Delegate<void(scripting::Ref<PathPoints>, bool)>;

// One path request, copied into the map's queue.
struct PathRequest
{
    QuarnEngine::Vector2 start;
    QuarnEngine::Vector2 end;
    scripting::Ref<PathCallback> callback;
};

#define TIRROW_2D_FIELDS(FIELD)                        \
    FIELD(public, bool, trackObstacleChanges, true)    \
    FIELD(public, float, inflationRadius, 0.1f)

// The scene's 2D navigation map. The 2D collider on its own object (the master collider, switched off
// at start-up) bounds the walkable area; the colliders of registered obstacles cut holes into it. Over
// that map it keeps a waypoint graph: nodes just outside the convex corners, linked when they see each
// other. Paths are searched one at a time from a first-in, first-out queue; the answer comes at once
// when the two points see each other, otherwise one frame after the search starts.
//
// Obstacle polygons are expected clockwise (y up) and the master area counter-clockwise: then obstacle
// corners turn right (convex: they grow and carry nodes) and master corners turn left (the area
// shrinks and only its reflex corners carry nodes). Main thread only.
class Tirrow2D final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(Tirrow2D, TIRROW_2D_FIELDS);
    static constexpr const char* kMenuPath = "Navigation/Tirrow2D";
    // The name the editor gives a new map's object.
    static constexpr const char* kDefaultObjectName = "Tirrow2D Map";
    static constexpr const char* kNoMasterColliderError = "Tirrow2D: the map object carries no 2D collider to bound the walkable area";
    // Nodes sit this far beyond the inflated polygons; closest-point candidates this far.
    static constexpr float kNodeOffset = 0.05f;
    static constexpr float kClosestPointOffset = 0.01f;
    static constexpr float kSmallestInflation = 0.01f;

    Tirrow2D();
    ~Tirrow2D() override;

    // The scene's map: the one that started last, looked up again while none is held or outside play.
    static scripting::Ref<Tirrow2D> get_current();
    scripting::Ref<QuarnEngine::Collider2D> get_masterCollider();
    int32_t get_nodesCount() const { return static_cast<int32_t>(nodes.size()); }
    bool get_searchInProgress() const { return searchInProgress; }
    bool get_regenerateRequested() const { return regenerateRequested; }
    void set_regenerateRequested(bool value) { regenerateRequested = value; }
    const std::vector<scripting::Ref<TirrowObstacle>>& GetObstacles() const { return obstacles; }
    const std::shared_ptr<const NavPolyMap>& GetPolyMap() const { return polyMap; }
    const std::vector<scripting::Ref<PathNode>>& GetNodes() const { return nodes; }
    // How many regenerations ran: full ones and obstacle-only ones alike.
    int32_t GetGenerationCount() const { return generationCount; }

    void GenerateMap(bool generateMaster);
    void AddObstacle(scripting::Ref<TirrowObstacle> obstacle);
    void RemoveObstacle(scripting::Ref<TirrowObstacle> obstacle);

    bool PointIsValid(QuarnEngine::Vector2 point) const;
    bool HasLineOfSight(QuarnEngine::Vector2 a, QuarnEngine::Vector2 b) const;
    QuarnEngine::Vector2 ClosestValidPoint(QuarnEngine::Vector2 point) const;

    // A null callback is refused with System.ArgumentNullException: every answer goes through it.
    void FindPath(QuarnEngine::Vector2 start, QuarnEngine::Vector2 end, scripting::Ref<PathCallback> callback);

    // Replaces every point by the transform's image of (x, y, 0), keeping x and y; answers the same list.
    static PointList& TransformPoints(PointList& points, QuarnEngine::Transform& transform);

    // The polygon tests the map is built on. Points are world-space; polygons closed.
    // Offsets every corner by the distance along the bisector of its edges: outwards at convex corners
    // (clockwise polygons grow), inwards at concave ones (counter-clockwise polygons shrink).
    static PointList InflatePolygon(const PointList& points, float distance);
    // Whether the corner turns left (incoming and outgoing edge, y up).
    static bool PointIsConcave(const PointList& points, int32_t index);
    // Proper crossing of a-b and c-d; touching at an end, running along, or meeting at a vertex is none.
    static bool SegmentsCross(QuarnEngine::Vector2 a, QuarnEngine::Vector2 b, QuarnEngine::Vector2 c, QuarnEngine::Vector2 d);
    // Even-odd test with a ray from the left of every point; false for an empty polygon.
    static bool PointInsidePolygon(const PointList& points, QuarnEngine::Vector2 point);

    // Lifecycle.
    void Reset();
    void Start();
    void Update();
    void OnDisable();
    void OnEnable();
    void OnDestroy();

private:
    void CreatePolyMap(bool generateMaster);
    std::vector<NavPolygonRef> CreateMasterPolygons();
    void CreateNodes();
    void LinkNodes();
    void ProcessNextRequest();
    void LinkStartNode(PathNode& start);
    void LinkEndNode(PathNode& end);
    void OnSearchDone(scripting::Ref<PathPoints> path, bool found);
    // Takes the temporary nodes of the running search out of the graph again.
    void RemoveSearchNodes();
    void AbandonSearch();

    std::vector<scripting::Ref<TirrowObstacle>> obstacles;
    bool regenerateRequested = false;
    std::shared_ptr<const NavPolyMap> polyMap;
    std::vector<scripting::Ref<PathNode>> nodes;
    std::deque<PathRequest> pathRequests;
    PathRequest currentRequest;
    bool searchInProgress = false;
    scripting::Ref<PathNode> startNode;
    scripting::Ref<PathNode> endNode;
    scripting::Ref<scripting::IEnumerator> runningSearch;
    scripting::Ref<QuarnEngine::Collider2D> masterColliderCache;
    int32_t generationCount = 0;
};
} // namespace Tirrow
