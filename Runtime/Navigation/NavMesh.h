#pragma once
#include <cstdint>

#include "Runtime/Navigation/NavMeshTypes.h"

// The run-time navigation mesh: baked tiles on a square grid in the horizontal plane, used in place,
// joined inside each tile and across tile borders of the same surface, plus a pool of run-time
// off-mesh links. Main thread only; queries that run elsewhere use their own dtNavMeshQuery.

// One slot of the tile pool.
struct dtTileEntry
{
    uint32_t surfaceId; // tiles join only with tiles of the same surface
    uint32_t salt;
    dtTileDataHeader* header; // null while the slot is free
    int32_t* firstLinks;      // one link index per polygon, -1 none
    dtPolygonRecord* polys;
    float* verts;
    dtPolyDetailRange* detailMeshes;
    float* detailVerts;
    dtDetailTriangle* detailTris;
    dtBoundsNode* boundsNodes; // null when the tile has no bounds tree
    uint8_t* data;
    int32_t dataSize;
    int32_t flags; // kNavTileFreeData: the mesh frees the block when it is destroyed
    int32_t next;  // next tile in the same lookup bucket, or the next free slot
};

constexpr int32_t kNavTileFreeData = 1;

constexpr uint8_t kNavLinkInternalSide = 255;

struct dtPolyLink
{
    dtPolyHandle target;
    int32_t next;      // -1 ends the list
    uint8_t edge;      // polygon edge; for an off-mesh entry 0 its start end, 1 its far end
    uint8_t side;      // 0-7 across a tile border, 255 inside a tile or to or from an off-mesh entry
    uint8_t rangeMin;  // the part of the edge the neighbour covers, in 255ths
    uint8_t rangeMax;
};

struct dtOffMeshEntry
{
    float start[3];
    float snappedStart[3];
    int32_t startTileX, startTileY;
    uint8_t startConnected;
    float end[3];
    float snappedEnd[3];
    int32_t endTileX, endTileY;
    uint8_t endConnected;
    uint32_t carried32; // carried from the data, never read
    float costOverride; // -1 as created; never read
    uint8_t bidirectional;
    uint32_t flags;
    uint8_t area;
    uint16_t carried16; // carried from the data, never read
    uint32_t reserved;  // always 0
    int32_t firstLink;
    uint32_t salt;
    int32_t next; // free list or live list
    uint8_t inUse;
};

// Receives the polygons a search finds, at most 32 of one tile per call.
class dtQueryCallback
{
public:
    virtual ~dtQueryCallback() = default;
    virtual void visitPolygons(const dtTileEntry* tile, const dtPolyHandle* refs, const dtPolygonRecord* const* polys, int count) = 0;
};

constexpr int kNavTileBucketCount = 1024;
constexpr int kNavMaxTilesPerCell = 32;
constexpr int kNavQueryBatchSize = 32;

class dtNavMesh
{
public:
    dtNavMesh();
    ~dtNavMesh();
    dtNavMesh(const dtNavMesh&) = delete;
    dtNavMesh& operator=(const dtNavMesh&) = delete;

    // The mesh object itself through NavAllocHooks; null when memory runs out.
    static dtNavMesh* Create();
    static void Destroy(dtNavMesh* mesh);

    dtResultCode init(const dtMeshParams& params);
    const dtMeshParams& getParams() const { return m_Params; }

    // The block must stay alive while the mesh holds the tile; with kNavTileFreeData in flags the mesh
    // frees it (through NavAllocHooks) when it is destroyed.
    dtResultCode addTile(uint8_t* data, int32_t size, int32_t flags, uint32_t surfaceId, dtPolyHandle* outTileRef);

    // 0 when the mesh has no tile yet or no slot can be had.
    dtPolyHandle addOffMeshEntry(const dtOffMeshParams& params);
    dtResultCode removeOffMeshEntry(dtPolyHandle ref);

    dtResultCode getTileAndPolyByHandle(dtPolyHandle ref, const dtTileEntry** outTile, const dtPolygonRecord** outPoly) const;
    bool isValidHandle(dtPolyHandle ref) const;
    uint32_t getPolyFlags(dtPolyHandle ref) const;
    // Copies the polygon's vertices (3 floats each, when outVerts is given) and fills a table of vertex
    // count x capacity neighbour references per edge; returns the vertex count, 0 for an off-mesh or
    // invalid reference.
    int getPolyNeighbours(dtPolyHandle ref, float* outVerts, dtPolyHandle* outNeighbours, int capacity) const;
    int32_t getLinkList(dtPolyHandle ref) const;
    const dtPolyLink& getLink(int32_t index) const { return m_Links[index]; }
    const dtOffMeshEntry* getOffMeshEntry(dtPolyHandle ref) const;

    dtPolyHandle getTileRef(const dtTileEntry* tile) const;
    const dtTileEntry* getTileByRef(dtPolyHandle ref) const;
    const dtTileEntry* getTile(int index) const { return &m_Tiles[index]; }
    int getTileCapacity() const { return m_TileCapacity; }
    int getTileCount() const { return m_TileCount; }
    int getLinkCapacity() const { return m_LinkCapacity; }
    int getOffMeshCapacity() const { return m_OffMeshCapacity; }
    // Tiles at grid cell (x, y) of any surface, at most maxTiles.
    int getTilesAt(int32_t x, int32_t y, const dtTileEntry** tiles, int maxTiles) const;
    // Advanced by every off-mesh add and remove; never 0.
    uint32_t getChangeStamp() const { return m_ChangeStamp; }

    dtResultCode queryPolygons(const float* centre, const float* halfExtents, dtQueryCallback& callback) const;
    // Nearest polygon over the detail triangles, no filter; 0 when none.
    dtPolyHandle findNearestPoly(const float* centre, const float* halfExtents, float* outNearest) const;

    // The closest point on a tile polygon's detail triangles.
    void closestPointOnDetailTriangles(const dtTileEntry* tile, const dtPolygonRecord* poly, const float* point, float* outClosest) const;
    // The world position of vertex i of detail triangle tri of a polygon.
    const float* detailTriangleVertex(const dtTileEntry* tile, const dtPolygonRecord* poly, const dtDetailTriangle& tri, int i) const;

private:
    struct ConnectedPoly
    {
        dtPolyHandle ref;
        float range[2];
    };

    int32_t takeTileSlot();
    int32_t takeLinkSlot();
    int32_t takeOffMeshSlot();
    void freeLink(int32_t index);
    bool growTiles();
    bool growLinks();
    bool growOffMesh();

    int32_t findTileExact(int32_t x, int32_t y, uint32_t surfaceId) const;
    dtResultCode validateTile(const uint8_t* data) const;
    void connectInternalLinks(int32_t tileIndex);
    void connectBorderEdges(int32_t fromTile, int32_t toTile, int side);
    int edgePolyline(const dtTileEntry* tile, const dtPolygonRecord* poly, int edge, float* outPoints, int maxPoints) const;
    int findConnectingPolys(const float* points, int pointCount, int32_t tileIndex, int side, ConnectedPoly* results, int maxResults) const;
    void connectOffMeshEntry(int32_t slot);
    void tileCoordinates(const float* point, int32_t& x, int32_t& y) const;
    void pushLink(int32_t& head, dtPolyHandle target, uint8_t edge, uint8_t side, uint8_t rangeMin, uint8_t rangeMax);
    int32_t* polyFirstLink(dtPolyHandle ref);
    dtOffMeshEntry* offMeshEntryForHandle(dtPolyHandle ref);
    void advanceChangeStamp();
    void searchTile(const dtTileEntry* tile, const float* qmin, const float* qmax, dtQueryCallback& callback) const;

    int32_t* m_Buckets = nullptr;
    int32_t m_BucketMask = kNavTileBucketCount - 1;

    int32_t m_TileFree = -1;
    int32_t m_TileCapacity = 0;
    dtTileEntry* m_Tiles = nullptr;
    int32_t m_TileCount = 0;

    int32_t m_LinkFree = -1;
    int32_t m_LinkCapacity = 0;
    dtPolyLink* m_Links = nullptr;

    int32_t m_OffMeshFree = -1;
    int32_t m_OffMeshCapacity = 0;
    dtOffMeshEntry* m_OffMesh = nullptr;
    int32_t m_OffMeshLive = -1;

    uint32_t m_ChangeStamp = 1;

    int32_t m_TileMinX = 2147483647;
    int32_t m_TileMinY = 2147483647;
    int32_t m_TileMaxX = -2147483647 - 1;
    int32_t m_TileMaxY = -2147483647 - 1;

    dtMeshParams m_Params = {};
};
