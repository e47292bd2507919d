#pragma once
#include <cstdint>

#include "Runtime/Navigation/NavMeshQuery.h"
#include "Runtime/Navigation/NavMeshTypes.h"

class dtNavMesh;
class HeightMeshQuery;

// One of the five sets of obstacle-avoidance sampling parameters an agent's avoidance type selects.
struct NavAvoidanceParams
{
    float velocityBias;
    float weightDesiredVelocity;
    float weightCurrentVelocity;
    float weightTimeOfImpact;
    uint8_t adaptiveDivisions;
    uint8_t adaptiveRings;
    uint8_t adaptiveDepth;
};

constexpr uint8_t kNavAgentAvoidance = 1;
constexpr uint8_t kNavAgentAutoTraverseOffMesh = 2;
constexpr uint8_t kNavAgentAutoBraking = 4;
constexpr uint8_t kNavAgentAutoRepath = 8;

// What an agent component hands to the crowd.
struct NavAgentParams
{
    float radius;
    float height;
    float acceleration;
    float maxSpeed;
    float stoppingDistance;
    uint32_t walkableMask; // the include mask of the agent's filter
    uint8_t priority;
    uint8_t flags; // kNavAgent* bits
    uint8_t avoidanceType; // 0-4
};

constexpr int kNavCorridorCapacity = 32;
constexpr uint8_t kNavCorridorValid = 1;

// The polygons that lead from an agent's position to its target, and the mesh change stamp they were
// made at; stale when the stamp is 0 or differs from the mesh's.
struct NavCorridor
{
    float pos[3];
    float target[3];
    const dtNavMesh* mesh;
    dtPolyHandle* path;
    int32_t pathCount;
    int32_t capacity;
    uint8_t flags;
    uint32_t stamp;
};

// Kept for the movement update: the walls near the agent.
struct NavLocalBoundary
{
    float centre[3];
    int32_t segmentCount;
};

constexpr uint8_t kNavAgentActive = 0x01;
constexpr uint8_t kNavAgentRequestPending = 0x04;
constexpr uint8_t kNavAgentStopped = 0x08;
constexpr uint8_t kNavAgentDestinationSet = 0x10;

constexpr uint8_t kNavRequestNone = 0;
constexpr uint8_t kNavRequestQueued = 1;
constexpr uint8_t kNavRequestPlanning = 2;

constexpr uint8_t kNavMovePlaced = 0;
constexpr uint8_t kNavMoveRequested = 1;
constexpr uint8_t kNavMoveUpdated = 2;

struct NavCrowdAgent
{
    NavCorridor corridor;
    NavLocalBoundary boundary;
    NavAgentParams params;
    int32_t nextFree; // while free: the next free record, or the capacity
    int32_t cornerCount;
    float position[3];
    // Zeroed when the agent is placed.
    float requestedVelocity[3];
    float velocity[3];
    float remainingDistance; // -1: not computed
    float moveTarget[3];
    float requestedTarget[3];
    dtPolyHandle targetRef;
    uint8_t requestState; // kNavRequest*
    uint8_t moveState;    // kNavMove*
    uint8_t flags;        // kNavAgent* flag bits; bits 6-7 survive placing
};

// The single request slot of the path planner, its buffer and its query.
struct NavPathQueue
{
    dtQueryFilter filter;
    dtPolyHandle ref;
    dtPolyHandle* buffer;
    int32_t bufferCapacity;
    dtNavMeshQuery* query;
    int32_t agent; // the agent being planned, -1 none
};

// The agent records of the navigation runtime: where each placed agent stands, the polygons to its target,
// the target it asked for, its parameters and its filter. Handles are record indices. Placing, removing,
// parameters, target requests, stop and resume, warps and the remaining distance live here; the per-frame
// movement of agents does not (a requested path stays pending). Main thread only; every block goes
// through NavAllocHooks.
class NavCrowd
{
public:
    NavCrowd();
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // The crowd object itself through NavAllocHooks; null when memory runs out.
    static NavCrowd* Create();
    static void Destroy(NavCrowd* crowd);

    bool init(int maxAgents);
    bool initPaths(const dtNavMesh* mesh, const HeightMeshQuery* heightQuery, int nodes, float k);
    // Lets go of the mesh before it is freed: the queries go, and no agent can be placed until initPaths.
    void releasePaths();
    void setAvoidanceParams(int index, const NavAvoidanceParams& params);
    const NavAvoidanceParams& getAvoidanceParams(int index) const { return m_Avoidance[index]; }
    void setSettings(float value, int32_t count);
    float getSettingValue() const { return m_SettingValue; }
    int32_t getSettingCount() const { return m_SettingCount; }

    bool addAgent(const float* position, const NavAgentParams& params, int32_t* outHandle);
    void removeAgent(int32_t& handle);
    void setAgentParams(int32_t handle, const NavAgentParams& params);
    void setAreaCosts(int32_t handle, const float* costs, int count);
    bool requestMoveTarget(int32_t handle, const float* point);
    void setStopped(int32_t handle, bool stopped);
    void setVelocity(int32_t handle, const float* velocity);
    void destination(int32_t handle, float* out) const;
    void velocity(int32_t handle, float* out) const;
    bool isPathPending(int32_t handle) const;
    float remainingDistance(int32_t handle);
    void warp(int32_t handle, const float* position);
    void cancelMove(int32_t handle, bool restorePosition);
    // The corridor's corners ahead of the agent, at most maxCorners; the status of the straight path.
    dtResultCode corners(int32_t handle, float* outPoints, uint8_t* outFlags, dtPolyHandle* outRefs, int* outCount, int maxCorners);

    // The record of a handle; null for a handle outside the pool or a free record.
    NavCrowdAgent* getAgent(int32_t handle);
    const NavCrowdAgent* getAgent(int32_t handle) const;
    const dtQueryFilter* getFilter(int32_t handle) const;
    int getCapacity() const { return m_Capacity; }
    int getRequestCount() const { return m_RequestCount; }
    const int32_t* getRequests() const { return m_Requests; }
    const float* getHalfExtents() const { return m_HalfExtents; }
    const dtNavMeshQuery* getQuery() const { return m_Query; }

    // Merges the polygons a move visited (first to last) into the front of a path; the new length.
    static int MergeVisited(dtPolyHandle* path, int count, int capacity, const dtPolyHandle* visited, int visitedCount);

private:
    struct AuxRecord
    {
        float savedPosition[3];
        int32_t activeHandle; // 0 none
    };

    void freeAll();
    bool grow(int newCapacity);
    bool rebuildProximityGrid();
    void resetCorridor(NavCorridor& corridor, dtPolyHandle ref, const float* point) const;
    bool corridorStale(const NavCorridor& corridor) const;
    void removeRequest(int32_t handle);
    void clearPathQueue();

    int32_t m_Capacity = 0;
    int32_t m_FreeHead = 0;
    dtQueryFilter m_DefaultFilter;
    NavCrowdAgent* m_Agents = nullptr;
    dtQueryFilter* m_Filters = nullptr;
    AuxRecord* m_Aux = nullptr;
    NavAvoidanceParams* m_Avoidance = nullptr;
    NavPathQueue m_PathQueue = {};
    int32_t* m_Requests = nullptr;
    int32_t m_RequestCount = 0;
    // Handles with an auxiliary move under way, and the agents the movement update plans extra paths for.
    int32_t* m_ActiveAux = nullptr;
    int32_t m_ActiveAuxCount = 0;
    int32_t* m_ExtraPathAgents = nullptr;
    dtNavMeshQuery* m_Query = nullptr;
    dtNavMeshQuery* m_ExtraQueries[16] = {};
    const dtNavMesh* m_Mesh = nullptr;
    const HeightMeshQuery* m_HeightQuery = nullptr;
    float m_HalfExtents[3] = {0.0f, 0.0f, 0.0f};
    // The proximity grid and obstacle records of the movement update.
    uint16_t* m_GridItems = nullptr;
    uint16_t* m_GridBuckets = nullptr;
    int32_t m_GridItemCapacity = 0;
    int32_t m_GridBucketCount = 0;
    void* m_Obstacles = nullptr;
    int32_t m_ObstacleCapacity = 0;
    float m_SettingValue = 2.0f;
    int32_t m_SettingCount = 100;
};
