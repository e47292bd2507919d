/*
 * Keeps a growable pool of agent records in parallel arrays indexed by handle, with free records
 * chained through nextFree. An agent can be placed only after init has made the avoidance sets and
 * initPaths has made the queries. A target request is snapped to a polygon and then either adjusts
 * the end of the current corridor or joins a first-in, first-out request list. Corridors carry the
 * mesh change stamp, so a changed mesh makes them stale without any agent being visited.
 * Allocation failures come back as false or null, and freeAll copes with a crowd that is only
 * partly built.
 */
#include "Runtime/Navigation/NavCrowd.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Navigation/HeightMeshQuery.h"
#include "Runtime/Navigation/Internal/NavGeometry.h"
#include "Runtime/Navigation/NavAllocHooks.h"
#include "Runtime/Navigation/NavMesh.h"

namespace
{
constexpr int kCrowdAvoidanceSets = 5;
constexpr int kCrowdExtraPathRecords = 32;
constexpr int kCrowdExtraQueryNodes = 500;
constexpr int kCrowdQueryNodes = 512;
constexpr int kCrowdPathQueueBuffer = 32;
constexpr int kCrowdWarpVisited = 16;
// A path that needs more corners than this to reach its end is reported by remainingDistance as
// infinity, not as a partial sum.
constexpr int kCrowdRemainingCorners = 4;
// The movement update's record of one obstacle.
constexpr size_t kCrowdObstacleRecordSize = 48;

// Smallest power of two that is not below value: 5 gives 8, 8 stays 8, and 0 gives 1. The shift
// would overflow for values above 2^30; the caller passes at most 65535.
int CrowdNextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value)
        power <<= 1;
    return power;
}

// Resizes an array in place or moves it. Bytes are moved without running constructors, so T must
// be trivially copyable, and the added elements hold garbage until the caller fills them in.
template<class T>
bool CrowdReallocate(T*& items, int count)
{
    // The result goes into a separate variable first: when memory runs out, items must still point
    // at the old block, which stays allocated and is released later by freeAll.
    void* moved = NavReallocate(items, sizeof(T) * static_cast<size_t>(count));
    if (moved == nullptr)
        return false;
    items = static_cast<T*>(moved);
    return true;
}
} // namespace

NavCrowd::NavCrowd() = default;

NavCrowd::~NavCrowd() { freeAll(); }

// Placement new over a NavAllocate block, so the object must be released with Destroy; a plain
// delete would hand the block to a different allocator.
NavCrowd* NavCrowd::Create()
{
    void* memory = NavAllocate(sizeof(NavCrowd));
    return memory != nullptr ? new (memory) NavCrowd() : nullptr;
}

void NavCrowd::Destroy(NavCrowd* crowd)
{
    if (crowd == nullptr)
        return;
    // The destructor releases what the crowd owns while the object still exists; only then may its
    // own block go.
    crowd->~NavCrowd();
    NavFree(crowd);
}

// Releases everything and puts the counts back to zero, so init can start over on a used crowd.
// The default filter, the settings and the half extents keep their values.
void NavCrowd::freeAll()
{
    // The corridor paths are separate blocks reachable only through the records, so they go before
    // m_Agents. Records without an agent hold a null path, which NavFree ignores.
    for (int32_t i = 0; i < m_Capacity; ++i)
        NavFree(m_Agents[i].corridor.path);
    NavFree(m_Agents);
    NavFree(m_Filters);
    NavFree(m_Aux);
    NavFree(m_Requests);
    NavFree(m_ActiveAux);
    NavFree(m_ExtraPathAgents);
    NavFree(m_Avoidance);
    NavFree(m_GridItems);
    NavFree(m_GridBuckets);
    NavFree(m_Obstacles);
    NavFree(m_PathQueue.buffer);
    dtNavMeshQuery::Destroy(m_PathQueue.query);
    dtNavMeshQuery::Destroy(m_Query);
    for (dtNavMeshQuery*& query : m_ExtraQueries)
    {
        dtNavMeshQuery::Destroy(query);
        query = nullptr;
    }
    m_Agents = nullptr;
    m_Filters = nullptr;
    m_Aux = nullptr;
    m_Requests = nullptr;
    m_ActiveAux = nullptr;
    m_ExtraPathAgents = nullptr;
    m_Avoidance = nullptr;
    m_GridItems = nullptr;
    m_GridBuckets = nullptr;
    m_Obstacles = nullptr;
    m_PathQueue = {};
    m_Query = nullptr;
    m_Capacity = 0;
    m_FreeHead = 0;
    m_RequestCount = 0;
    m_ActiveAuxCount = 0;
    m_GridItemCapacity = 0;
    m_GridBucketCount = 0;
    m_ObstacleCapacity = 0;
    m_Mesh = nullptr;
    m_HeightQuery = nullptr;
}

// Drops all earlier content first, even when it then fails. With maxAgents 0 the pool starts empty
// and addAgent grows it on demand, without obstacle records or a grid. After a failure the blocks
// already made stay owned by the crowd until the next init or the destructor.
bool NavCrowd::init(int maxAgents)
{
    freeAll();
    if (maxAgents < 0)
        return false;
    m_Avoidance = static_cast<NavAvoidanceParams*>(NavAllocate(sizeof(NavAvoidanceParams) * kCrowdAvoidanceSets));
    if (m_Avoidance == nullptr)
        return false;
    m_DefaultFilter = dtQueryFilter();
    for (int i = 0; i < kCrowdAvoidanceSets; ++i)
        m_Avoidance[i] = NavAvoidanceParams{0.7f, 0.2f, 0.1f, 2.0f, 7, 3, 3};
    if (maxAgents > 0 && !grow(maxAgents))
        return false;
    // m_ObstacleCapacity is still 0 and the grid null while grow runs above, so grow skips the
    // grid; it is built once here, when both capacities are known.
    if (maxAgents > 0)
    {
        m_Obstacles = NavAllocate(kCrowdObstacleRecordSize * static_cast<size_t>(maxAgents));
        if (m_Obstacles == nullptr)
            return false;
        std::memset(m_Obstacles, 0, kCrowdObstacleRecordSize * static_cast<size_t>(maxAgents));
        m_ObstacleCapacity = maxAgents;
        if (!rebuildProximityGrid())
            return false;
    }
    m_ExtraPathAgents = static_cast<int32_t*>(NavAllocate(sizeof(int32_t) * kCrowdExtraPathRecords));
    if (m_ExtraPathAgents == nullptr)
        return false;
    for (int i = 0; i < kCrowdExtraPathRecords; ++i)
        m_ExtraPathAgents[i] = -1;
    return true;
}

// Sizes the grid from the agent and obstacle capacities and replaces the old one only when both
// new arrays exist, so a failure leaves the old grid and its counts matching.
bool NavCrowd::rebuildProximityGrid()
{
    // Computed in 64 bits because capacity times 8 can exceed an int. For 100 agents and 100
    // obstacles this gives 1600 items and 2048 buckets; the cap of 65535 items gives 65536
    // buckets.
    const int64_t wanted = (static_cast<int64_t>(m_Capacity) + m_ObstacleCapacity) * 8;
    const int items = static_cast<int>(wanted > 65535 ? 65535 : wanted);
    const int buckets = CrowdNextPowerOfTwo(items);
    uint16_t* newItems = static_cast<uint16_t*>(NavAllocate(sizeof(uint16_t) * static_cast<size_t>(items > 0 ? items : 1)));
    uint16_t* newBuckets = static_cast<uint16_t*>(NavAllocate(sizeof(uint16_t) * static_cast<size_t>(buckets)));
    if (newItems == nullptr || newBuckets == nullptr)
    {
        NavFree(newItems);
        NavFree(newBuckets);
        return false;
    }
    // With at most 65535 items the highest item index is 65534, so 0xFFFF can never be the index
    // of an item.
    for (int i = 0; i < buckets; ++i)
        newBuckets[i] = 0xFFFF;
    NavFree(m_GridItems);
    NavFree(m_GridBuckets);
    m_GridItems = newItems;
    m_GridBuckets = newBuckets;
    m_GridItemCapacity = items;
    m_GridBucketCount = buckets;
    return true;
}

// Enlarges the pool; it never shrinks. The arrays may move, so every NavCrowdAgent or filter
// pointer obtained earlier is invalid after a call, while handles stay good.
bool NavCrowd::grow(int newCapacity)
{
    if (newCapacity <= m_Capacity)
        return false;
    // Each array is grown before the capacity changes: a refusal halfway leaves larger arrays behind a pool
    // that still has its old size.
    if (!CrowdReallocate(m_Agents, newCapacity) || !CrowdReallocate(m_Filters, newCapacity) || !CrowdReallocate(m_Aux, newCapacity) ||
        !CrowdReallocate(m_Requests, newCapacity) || !CrowdReallocate(m_ActiveAux, newCapacity))
        return false;
    // Only the added records are set up. Zeroing gives them a null corridor path, which addAgent
    // and freeAll rely on. Growing from 4 to 8 chains 4 to 5, 5 to 6, 6 to 7 and 7 to 8, and 8
    // equals the new capacity, which marks the end of the list.
    for (int32_t i = m_Capacity; i < newCapacity; ++i)
    {
        NavCrowdAgent& agent = m_Agents[i];
        std::memset(static_cast<void*>(&agent), 0, sizeof(agent));
        agent.boundary.centre[0] = agent.boundary.centre[1] = agent.boundary.centre[2] = 3.4028235e38f;
        agent.remainingDistance = -1.0f;
        agent.nextFree = i + 1;
        m_Filters[i] = dtQueryFilter();
        std::memset(static_cast<void*>(&m_Aux[i]), 0, sizeof(AuxRecord));
    }
    // The old free list ends at the old capacity, which is the first new record.
    m_Capacity = newCapacity;
    if (m_ObstacleCapacity > 0 || m_GridItems != nullptr)
        return rebuildProximityGrid();
    return true;
}

// Binds the crowd to a mesh and makes its queries, replacing those of an earlier call. The mesh
// and height query are borrowed: neither is freed here, so both must live until releasePaths,
// another initPaths or the crowd's end.
bool NavCrowd::initPaths(const dtNavMesh* mesh, const HeightMeshQuery* heightQuery, int nodes, float k)
{
    m_Mesh = mesh;
    m_HeightQuery = heightQuery;
    dtNavMeshQuery::Destroy(m_PathQueue.query);
    NavFree(m_PathQueue.buffer);
    m_PathQueue = {};
    m_PathQueue.agent = -1;
    m_PathQueue.buffer = static_cast<dtPolyHandle*>(NavAllocate(sizeof(dtPolyHandle) * kCrowdPathQueueBuffer));
    if (m_PathQueue.buffer == nullptr)
        return false;
    m_PathQueue.bufferCapacity = kCrowdPathQueueBuffer;
    m_PathQueue.query = dtNavMeshQuery::Create(mesh, nodes);
    if (m_PathQueue.query == nullptr)
        return false;
    dtNavMeshQuery::Destroy(m_Query);
    // The crowd's own lookups get at most 512 nodes, while the planner's query gets the full
    // number: nodes of 2048 gives 2048 and 512, nodes of 100 gives 100 for both.
    m_Query = dtNavMeshQuery::Create(mesh, nodes < kCrowdQueryNodes ? nodes : kCrowdQueryNodes);
    if (m_Query == nullptr)
        return false;
    for (dtNavMeshQuery*& query : m_ExtraQueries)
    {
        dtNavMeshQuery::Destroy(query);
        query = dtNavMeshQuery::Create(mesh, kCrowdExtraQueryNodes);
        if (query == nullptr)
            return false;
    }
    // Size of the search box for snapping points to the mesh, scaled by k: a k of 0.5 gives 1,
    // 0.75 and 1. It is written last, so a failed call leaves the former box.
    m_HalfExtents[0] = 2.0f * k;
    m_HalfExtents[1] = 1.5f * k;
    m_HalfExtents[2] = 2.0f * k;
    return true;
}

// Agent records survive this call. With the query gone, addAgent, requestMoveTarget and corners
// fail, and with the mesh gone corridorStale reports every corridor as stale.
void NavCrowd::releasePaths()
{
    dtNavMeshQuery::Destroy(m_PathQueue.query);
    NavFree(m_PathQueue.buffer);
    m_PathQueue = {};
    m_PathQueue.agent = -1;
    dtNavMeshQuery::Destroy(m_Query);
    m_Query = nullptr;
    for (dtNavMeshQuery*& query : m_ExtraQueries)
    {
        dtNavMeshQuery::Destroy(query);
        query = nullptr;
    }
    m_Mesh = nullptr;
    m_HeightQuery = nullptr;
}

void NavCrowd::setAvoidanceParams(int index, const NavAvoidanceParams& params)
{
    if (m_Avoidance != nullptr && index >= 0 && index < kCrowdAvoidanceSets)
        m_Avoidance[index] = params;
}

void NavCrowd::setSettings(float value, int32_t count)
{
    m_SettingValue = value;
    m_SettingCount = count;
}

// Gate for all access by handle. A handle is a bare record index, so one kept after removal names
// whichever agent takes that record next. The pointer is good only until the pool grows.
NavCrowdAgent* NavCrowd::getAgent(int32_t handle)
{
    if (handle < 0 || handle >= m_Capacity || (m_Agents[handle].flags & kNavAgentActive) == 0)
        return nullptr;
    return &m_Agents[handle];
}

const NavCrowdAgent* NavCrowd::getAgent(int32_t handle) const { return const_cast<NavCrowd*>(this)->getAgent(handle); }

const dtQueryFilter* NavCrowd::getFilter(int32_t handle) const { return getAgent(handle) != nullptr ? &m_Filters[handle] : nullptr; }

// Shrinks the corridor to the one polygon ref, with position and target both at point. For ref 0
// the path still has one entry, a zero, and the old position and target stay. The path must
// already be allocated.
void NavCrowd::resetCorridor(NavCorridor& corridor, dtPolyHandle ref, const float* point) const
{
    corridor.mesh = m_Mesh;
    if (ref != 0)
    {
        corridor.path[0] = ref;
        corridor.pathCount = 1;
        NavVcopy(corridor.pos, point);
        NavVcopy(corridor.target, point);
        corridor.flags |= kNavCorridorValid;
    }
    else
    {
        corridor.path[0] = 0;
        corridor.pathCount = 1;
        corridor.flags &= static_cast<uint8_t>(~kNavCorridorValid);
    }
    corridor.stamp = m_Mesh != nullptr ? m_Mesh->getChangeStamp() : 0;
}

// A stamp of 0 means stale whatever the mesh says; setAgentParams uses it to force a new plan.
bool NavCrowd::corridorStale(const NavCorridor& corridor) const
{
    return corridor.stamp == 0 || m_Mesh == nullptr || corridor.stamp != m_Mesh->getChangeStamp();
}

// Snaps the position to the mesh and fills the first free record. It fails when no polygon within
// the half extents passes the agent's walkable mask.
bool NavCrowd::addAgent(const float* position, const NavAgentParams& params, int32_t* outHandle)
{
    if (m_Query == nullptr || m_Avoidance == nullptr)
        return false;
    // Built as a local copy because no record has been chosen yet; it is stored once nothing can
    // fail any more.
    dtQueryFilter filter = m_DefaultFilter;
    filter.includeMask = params.walkableMask;
    dtPolyHandle ref = 0;
    float nearest[3];
    m_Query->findNearestPoly(position, m_HalfExtents, filter, &ref, nearest);
    if (ref == 0)
        return false;
    // The height query corrects only the y of the snapped point. Doing it here lets the agent, its
    // corridor and its move target all start from the same height.
    if (m_HeightQuery != nullptr)
    {
        Vector3f ground(nearest[0], nearest[1], nearest[2]);
        if (m_HeightQuery->getHeight(ground))
            nearest[1] = ground.y;
    }
    // A free head equal to the capacity means no record is free. Doubling from 0 gives 1, 2, 4 and
    // so on, and the head then already names the first added record.
    if (m_FreeHead >= m_Capacity && !grow(m_Capacity > 0 ? m_Capacity * 2 : 1))
        return false;
    const int32_t handle = m_FreeHead;
    NavCrowdAgent& agent = m_Agents[handle];
    // The path is allocated before the record leaves the free list, so running out of memory here
    // leaves the record free for the next attempt.
    if (agent.corridor.path == nullptr)
    {
        agent.corridor.path = static_cast<dtPolyHandle*>(NavAllocate(sizeof(dtPolyHandle) * kNavCorridorCapacity));
        if (agent.corridor.path == nullptr)
            return false;
    }
    agent.corridor.capacity = kNavCorridorCapacity;
    // A new corridor has no flags: a reused record must not pass the last agent's on.
    agent.corridor.flags = 0;
    m_Filters[handle] = filter;
    m_FreeHead = agent.nextFree;
    agent.nextFree = 0;

    resetCorridor(agent.corridor, ref, nearest);
    agent.boundary.centre[0] = agent.boundary.centre[1] = agent.boundary.centre[2] = 3.4028235e38f;
    agent.boundary.segmentCount = 0;
    agent.params = params;
    agent.cornerCount = 0;
    NavVcopy(agent.position, nearest);
    NavVcopy(agent.moveTarget, nearest);
    NavVset(agent.requestedVelocity, 0.0f, 0.0f, 0.0f);
    NavVset(agent.velocity, 0.0f, 0.0f, 0.0f);
    agent.remainingDistance = -1.0f;
    agent.moveState = kNavMovePlaced;
    // Bits 6 and 7 carry over from the record's last use; pending, stopped and destination bits
    // are dropped.
    agent.flags = static_cast<uint8_t>((agent.flags & 0xC0) | kNavAgentActive);
    agent.targetRef = 0;
    agent.requestState = kNavRequestNone;
    if (outHandle != nullptr)
        *outHandle = handle;
    return true;
}

// Empties the slot but keeps its buffer and query for the next plan.
void NavCrowd::clearPathQueue()
{
    m_PathQueue.ref = 0;
    m_PathQueue.agent = -1;
}

// Closes the gap by shifting, since a swap with the last entry would change the order in which
// requests wait. A handle that is not listed changes nothing.
void NavCrowd::removeRequest(int32_t handle)
{
    for (int32_t i = 0; i < m_RequestCount; ++i)
    {
        if (m_Requests[i] != handle)
            continue;
        for (int32_t k = i + 1; k < m_RequestCount; ++k)
            m_Requests[k - 1] = m_Requests[k];
        --m_RequestCount;
        return;
    }
}

// Puts the record at the head of the free list, so the next agent placed gets this same index. The
// caller's handle becomes -1 in every case, even when it named no agent.
void NavCrowd::removeAgent(int32_t& handle)
{
    NavCrowdAgent* agent = getAgent(handle);
    if (agent == nullptr)
    {
        handle = -1;
        return;
    }
    // Must come before the active bit is cleared: cancelMove looks the agent up through getAgent,
    // which returns null for an inactive record, and the auxiliary entry would then stay listed.
    cancelMove(handle, false);
    agent->flags = static_cast<uint8_t>(agent->flags & ~kNavAgentActive);
    NavFree(agent->corridor.path);
    agent->corridor.path = nullptr;
    agent->corridor.pathCount = 0;
    agent->nextFree = m_FreeHead;
    m_FreeHead = handle;
    if (agent->requestState == kNavRequestQueued || agent->requestState == kNavRequestPlanning)
    {
        if (agent->requestState == kNavRequestPlanning)
            clearPathQueue();
        removeRequest(handle);
    }
    agent->requestState = kNavRequestNone;
    // Leftover entries would apply to the next agent that reuses this index. The array is null
    // when init has not completed.
    for (int i = 0; m_ExtraPathAgents != nullptr && i < kCrowdExtraPathRecords; ++i)
    {
        if (m_ExtraPathAgents[i] == handle)
            m_ExtraPathAgents[i] = -1;
    }
    handle = -1;
}

// The corridor is touched only when the walkable mask changes; other parameters leave it current.
// A zero stamp makes the next requestMoveTarget queue a plan even for the same target polygon.
void NavCrowd::setAgentParams(int32_t handle, const NavAgentParams& params)
{
    NavCrowdAgent* agent = getAgent(handle);
    if (agent == nullptr)
        return;
    agent->params = params;
    dtQueryFilter& filter = m_Filters[handle];
    if (filter.includeMask == params.walkableMask)
        return;
    filter.includeMask = params.walkableMask;
    // A corridor made under the old mask may cross polygons the agent may no longer use.
    if (agent->corridor.pathCount > 1 || agent->cornerCount > 0 || (agent->corridor.flags & 2) != 0)
        agent->corridor.stamp = 0;
}

void NavCrowd::setAreaCosts(int32_t handle, const float* costs, int count)
{
    if (getAgent(handle) == nullptr || costs == nullptr)
        return;
    const int n = count < kNavAreaCount ? count : kNavAreaCount;
    for (int i = 0; i < n; ++i)
        m_Filters[handle].areaCost[i] = costs[i];
}

// Returns whether the point could be snapped to a polygon the agent may use, not whether a path
// exists. When no polygon is found, the raw point and the destination bit are still recorded.
bool NavCrowd::requestMoveTarget(int32_t handle, const float* point)
{
    NavCrowdAgent* agent = getAgent(handle);
    if (agent == nullptr || m_Query == nullptr)
        return false;
    NavVcopy(agent->moveTarget, point);
    agent->flags |= kNavAgentDestinationSet;
    dtPolyHandle ref = 0;
    float nearest[3];
    m_Query->findNearestPoly(point, m_HalfExtents, m_Filters[handle], &ref, nearest);
    if (ref == 0)
    {
        agent->targetRef = 0;
        return false;
    }
    bool queue = false;
    if (agent->requestState == kNavRequestQueued)
    {
        agent->targetRef = ref;
    }
    else if (agent->requestState == kNavRequestPlanning)
    {
        // A target in the polygon already being planned for leaves the plan running. Another
        // polygon abandons it and queues the agent again at the back; the planned request must be
        // the front entry, since that is the one removed.
        if (ref != agent->targetRef)
        {
            clearPathQueue();
            if (m_RequestCount > 0)
                removeRequest(m_Requests[0]);
            queue = true;
        }
    }
    else if (ref == agent->targetRef && !corridorStale(agent->corridor))
    {
        // Same polygon and a current corridor: no new plan is needed, only the end point moves. If
        // the path stops short of the polygon, its target is left alone.
        NavCorridor& corridor = agent->corridor;
        if (corridor.pathCount > 0 && corridor.path[corridor.pathCount - 1] == ref)
            NavVcopy(corridor.target, nearest);
    }
    else
    {
        queue = true;
    }
    if (queue)
    {
        if (m_RequestCount < m_Capacity)
            m_Requests[m_RequestCount++] = handle;
        agent->targetRef = ref;
        agent->requestState = kNavRequestQueued;
        agent->flags |= kNavAgentRequestPending;
        NavVcopy(agent->requestedTarget, nearest);
    }
    // Once an agent leaves kNavMovePlaced, warp no longer relocates its corridor.
    if (agent->moveState != kNavMoveUpdated)
        agent->moveState = kNavMoveRequested;
    return true;
}

void NavCrowd::setStopped(int32_t handle, bool stopped)
{
    if (NavCrowdAgent* agent = getAgent(handle))
        agent->flags = static_cast<uint8_t>(stopped ? (agent->flags | kNavAgentStopped) : (agent->flags & ~kNavAgentStopped));
}

void NavCrowd::setVelocity(int32_t handle, const float* velocity)
{
    if (NavCrowdAgent* agent = getAgent(handle))
        NavVcopy(agent->requestedVelocity, velocity);
}

void NavCrowd::destination(int32_t handle, float* out) const
{
    const NavCrowdAgent* agent = getAgent(handle);
    if (agent == nullptr)
        return;
    // While a request is pending the corridor still leads to the previous target, so the requested
    // point is reported instead. An unknown handle leaves out untouched.
    NavVcopy(out, (agent->flags & kNavAgentRequestPending) != 0 ? agent->requestedTarget : agent->corridor.target);
}

void NavCrowd::velocity(int32_t handle, float* out) const
{
    if (const NavCrowdAgent* agent = getAgent(handle))
        NavVcopy(out, agent->velocity);
}

bool NavCrowd::isPathPending(int32_t handle) const
{
    const NavCrowdAgent* agent = getAgent(handle);
    return agent != nullptr && (agent->flags & kNavAgentRequestPending) != 0;
}

// Each output array must hold maxCorners entries, with three floats per point. Corners come from
// the corridor's position, not from the agent's. The result is trimmed so that an off-mesh link,
// if there is one, is the last corner.
dtResultCode NavCrowd::corners(int32_t handle, float* outPoints, uint8_t* outFlags, dtPolyHandle* outRefs, int* outCount, int maxCorners)
{
    *outCount = 0;
    NavCrowdAgent* agent = getAgent(handle);
    if (agent == nullptr || m_Query == nullptr || agent->corridor.path == nullptr)
        return kNavFailure | kNavInvalidParameter;
    const NavCorridor& corridor = agent->corridor;
    int count = 0;
    const dtResultCode status = m_Query->findStraightPath(corridor.pos, corridor.target, corridor.path, corridor.pathCount, outPoints,
                                                          outFlags, outRefs, &count, maxCorners);
    if (NavStatusFailed(status))
        return status;
    // Corners the agent already stands on go, unless they start an off-mesh link.
    int first = 0;
    while (first < count && (outFlags[first] & kNavStraightPathOffMesh) == 0 &&
           NavVdist2DSqr(&outPoints[first * 3], corridor.pos) <= 0.0001f)
        ++first;
    // Compacts in place: kept never passes i, so no corner is overwritten before it is read.
    int kept = 0;
    for (int i = first; i < count; ++i)
    {
        NavVcopy(&outPoints[kept * 3], &outPoints[i * 3]);
        outFlags[kept] = outFlags[i];
        outRefs[kept] = outRefs[i];
        ++kept;
        if ((outFlags[i] & kNavStraightPathOffMesh) != 0)
            break;
    }
    *outCount = kept;
    // Only the partial bit of the straight path's status is passed on, so callers can tell that
    // the corridor's target was not reached.
    return kNavSuccess | (status & kNavPartialResult);
}

// Returns a stored distance if there is one, otherwise sums the corners without storing the
// result. Infinity stands for an unknown agent, an agent in kNavMoveUpdated with no stored value,
// or a path whose end is not among the corners.
float NavCrowd::remainingDistance(int32_t handle)
{
    NavCrowdAgent* agent = getAgent(handle);
    if (agent == nullptr)
        return std::numeric_limits<float>::infinity();
    if (agent->remainingDistance >= 0.0f)
        return agent->remainingDistance;
    if (agent->moveState == kNavMoveUpdated)
        return std::numeric_limits<float>::infinity();
    float points[kCrowdRemainingCorners * 3];
    uint8_t flags[kCrowdRemainingCorners];
    dtPolyHandle refs[kCrowdRemainingCorners];
    int count = 0;
    corners(handle, points, flags, refs, &count, kCrowdRemainingCorners);
    if (count > 0 && (flags[count - 1] & kNavStraightPathEnd) != 0)
    {
        // From (0,0,0) with corners (3,0,0) and (3,0,4) this adds 3 and 4 and returns 7.
        float distance = NavVdist(agent->position, points);
        for (int i = 1; i < count; ++i)
            distance += NavVdist(&points[(i - 1) * 3], &points[i * 3]);
        return distance;
    }
    // All corners may have been dropped because the agent stands on them, or corners may have
    // failed; within a single polygon the straight line to the target is the distance.
    if (count == 0 && agent->corridor.pathCount == 1)
        return NavVdist(agent->position, agent->corridor.target);
    return std::numeric_limits<float>::infinity();
}

// Looks for the match nearest the path's end, which drops the most polygons already passed. Path
// {1,2,3,4} with visited {1,2,5} matches at 2: head is 2, tail is 2, and the result is {5,2,3,4}.
// Visited {1,2,3} gives {3,4}. Without a common polygon the path stays as it is.
int NavCrowd::MergeVisited(dtPolyHandle* path, int count, int capacity, const dtPolyHandle* visited, int visitedCount)
{
    int furthestPath = -1;
    int furthestVisited = -1;
    for (int i = count - 1; i >= 0 && furthestPath == -1; --i)
    {
        for (int j = visitedCount - 1; j >= 0; --j)
        {
            if (path[i] == visited[j])
            {
                furthestPath = i;
                furthestVisited = j;
                break;
            }
        }
    }
    if (furthestPath == -1)
        return count;
    // The visited polygons from the last back to the match go first, then the path after the match.
    const int head = visitedCount - furthestVisited;
    const int tailStart = furthestPath + 1;
    int tail = count - tailStart;
    // When the result would not fit, polygons are lost from the target end; the front must stay
    // complete because it holds the agent's current polygon.
    if (head + tail > capacity)
        tail = capacity - head > 0 ? capacity - head : 0;
    const int written = head < capacity ? head : capacity;
    // The tail moves before the front is written, since the new front may cover it; memmove is
    // needed because source and destination can overlap.
    if (tail > 0)
        std::memmove(path + written, path + tailStart, sizeof(dtPolyHandle) * static_cast<size_t>(tail));
    for (int i = 0; i < written; ++i)
        path[i] = visited[visitedCount - 1 - i];
    return written + tail;
}

// Moves an agent at once. After the first target request only the position and the stored distance
// change; an agent still in kNavMovePlaced also has its corridor slid along the surface to the new
// point.
void NavCrowd::warp(int32_t handle, const float* position)
{
    NavCrowdAgent* agent = getAgent(handle);
    if (agent == nullptr)
        return;
    NavVcopy(agent->position, position);
    agent->remainingDistance = -1.0f;
    if (agent->moveState != kNavMovePlaced)
        return;
    NavCorridor& corridor = agent->corridor;
    float reached[3];
    dtPolyHandle visited[kCrowdWarpVisited];
    int visitedCount = 0;
    const dtResultCode status = m_Query != nullptr ? m_Query->moveAlongSurface(corridor.path[0], corridor.pos, position, m_Filters[handle],
                                                                               reached, visited, &visitedCount, kCrowdWarpVisited)
                                                   : (kNavFailure | kNavInvalidParameter);
    if (!NavStatusFailed(status))
    {
        corridor.pathCount = MergeVisited(corridor.path, corridor.pathCount, corridor.capacity, visited, visitedCount);
        float height = reached[1];
        // If the height lookup fails, the y that moveAlongSurface returned is kept.
        if (!NavStatusFailed(m_Query->getPolyHeight(corridor.path[0], reached, &height)))
            reached[1] = height;
        NavVcopy(corridor.pos, reached);
    }
    else
    {
        corridor.flags &= static_cast<uint8_t>(~kNavCorridorValid);
    }
    const float at[3] = {corridor.pos[0], corridor.pos[1], corridor.pos[2]};
    // Cuts the merged path down to its first polygon, so the corridor's target becomes the place
    // the agent now stands, and takes the current mesh stamp.
    resetCorridor(corridor, corridor.path[0], at);
    // The agent ends at the point reached on the surface, which can differ from the requested
    // position when the move was blocked.
    NavVcopy(agent->position, corridor.pos);
    agent->cornerCount = 0;
}

// Ends an auxiliary move if one is under way, and otherwise changes nothing. With restorePosition
// the agent goes back to its saved position; removeAgent passes false because the record is about
// to be freed.
void NavCrowd::cancelMove(int32_t handle, bool restorePosition)
{
    NavCrowdAgent* agent = getAgent(handle);
    if (agent == nullptr)
        return;
    AuxRecord& aux = m_Aux[handle];
    if (aux.activeHandle == 0)
        return;
    for (int32_t i = 0; i < m_ActiveAuxCount; ++i)
    {
        if (m_ActiveAux[i] != aux.activeHandle)
            continue;
        // The last entry fills the gap, so the order of m_ActiveAux is not kept, unlike that of
        // the request list.
        m_ActiveAux[i] = m_ActiveAux[--m_ActiveAuxCount];
        break;
    }
    aux.activeHandle = 0;
    agent->moveState = kNavMoveRequested;
    agent->remainingDistance = -1.0f;
    if (restorePosition)
        NavVcopy(agent->position, aux.savedPosition);
}
