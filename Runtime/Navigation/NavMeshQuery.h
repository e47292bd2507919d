#pragma once
#include <cstdint>

#include "Runtime/Navigation/NavMeshTypes.h"

class dtNavMesh;
struct dtTileEntry;
struct dtPolygonRecord;

constexpr int kNavAreaCount = 32;

// Which polygons a query may use: a polygon passes when its flags share a bit with the include mask.
// The costs are carried for path searches.
struct dtQueryFilter
{
    float areaCost[kNavAreaCount];
    uint32_t includeMask;

    dtQueryFilter();
    bool passFilter(uint32_t flags) const { return (flags & includeMask) != 0; }
};

constexpr uint32_t kNavNodeParentMask = 0x3FFFFFFFu;
constexpr uint32_t kNavNodeVisited = 0x80000000u;
constexpr uint32_t kNavNodeKeepParent = 0x40000000u;
constexpr uint16_t kNavNullNodeIndex = 0xFFFF;

struct dtSearchNode
{
    float pos[3];
    float cost;
    float total;
    uint32_t parentAndState; // parent index + 1 in bits 0-29 (0: none), state bits 30 and 31
    dtPolyHandle ref;
};

// Nodes found by polygon reference through a hash of 16-bit chains; at most 65535 nodes.
class dtSearchNodePool
{
public:
    dtSearchNodePool() = default;
    ~dtSearchNodePool();
    dtSearchNodePool(const dtSearchNodePool&) = delete;
    dtSearchNodePool& operator=(const dtSearchNodePool&) = delete;

    bool init(int capacity, int bucketCount);
    void clear();
    // Get or create; null when the pool is full.
    dtSearchNode* getNode(dtPolyHandle ref);
    dtSearchNode* findNode(dtPolyHandle ref) const;
    int nodeIndex(const dtSearchNode* node) const { return static_cast<int>(node - m_Nodes); }
    dtSearchNode* nodeAt(int index) const { return &m_Nodes[index]; }
    int getCount() const { return m_Count; }
    int getCapacity() const { return m_Capacity; }

    static uint32_t hashRef(dtPolyHandle ref);

private:
    dtSearchNode* m_Nodes = nullptr;
    uint16_t* m_Next = nullptr;
    uint16_t* m_First = nullptr;
    int m_Capacity = 0;
    int m_BucketCount = 0;
    int m_Count = 0;
};

// Geometric questions about one mesh for one caller at a time; callers that run at the same time use
// different query objects.
class dtNavMeshQuery
{
public:
    // Null when memory runs out; what was made is freed.
    static dtNavMeshQuery* Create(const dtNavMesh* mesh, int nodeCount);
    static void Destroy(dtNavMeshQuery* query);

    const dtNavMesh* getMesh() const { return m_Mesh; }
    int getNodeCapacity() const { return m_MainPool.getCapacity(); }

    dtResultCode findNearestPoly(const float* centre, const float* halfExtents, const dtQueryFilter& filter, dtPolyHandle* outRef,
                                 float* outNearest) const;
    dtResultCode closestPointOnPoly(dtPolyHandle ref, const float* point, float* outClosest) const;
    dtResultCode closestPointOnPolyBoundary(dtPolyHandle ref, const float* point, float* outClosest) const;
    dtResultCode getPolyHeight(dtPolyHandle ref, const float* point, float* outHeight) const;
    dtResultCode getPortalPoints(dtPolyHandle from, dtPolyHandle to, float* outLeft, float* outRight) const;
    dtResultCode findStraightPath(const float* start, const float* end, const dtPolyHandle* path, int pathSize, float* outPoints,
                                  uint8_t* outFlags, dtPolyHandle* outRefs, int* outCount, int capacity) const;
    dtResultCode moveAlongSurface(dtPolyHandle startRef, const float* start, const float* end, const dtQueryFilter& filter,
                                  float* outResult, dtPolyHandle* outVisited, int* outVisitedCount, int capacity);

private:
    dtNavMeshQuery() = default;
    ~dtNavMeshQuery();
    bool init(const dtNavMesh* mesh, int nodeCount);
    dtResultCode polyHeight(const dtTileEntry* tile, const dtPolygonRecord* poly, const float* point, float* outHeight) const;

    const dtNavMesh* m_Mesh = nullptr;
    dtSearchNodePool m_SmallPool;
    dtSearchNodePool m_MainPool;
    // Kept for path searches over the main pool.
    dtSearchNode** m_OpenList = nullptr;
};

// Point flags of findStraightPath.
constexpr uint8_t kNavStraightPathStart = 1;
constexpr uint8_t kNavStraightPathEnd = 2;
constexpr uint8_t kNavStraightPathOffMesh = 4;
