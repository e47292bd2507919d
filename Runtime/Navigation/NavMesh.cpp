/*
 * Stores a navigation mesh as a hash grid of tiles and answers handle, link and nearest-polygon
 * lookups on it. Tiles, links and off-mesh entries live in three growable pools whose slots are
 * named by index, with a slot's next field threading either a free list or the list it is in use
 * on. init has to run first, because addTile refuses to work without buckets. addTile then checks
 * a block, adopts it in place, links its polygons to each other and to neighbouring tiles, and
 * retries off-mesh entries still waiting for ground there. Handles carry a slot's salt, so one
 * that outlives its off-mesh entry stops resolving. Spatial queries run from findNearestPoly
 * through queryPolygons and searchTile to a callback that receives polygons in batches.
 */
#include "Runtime/Navigation/NavMesh.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "Runtime/Navigation/Internal/NavGeometry.h"
#include "Runtime/Navigation/Internal/NearestQuery.h"
#include "Runtime/Navigation/NavAllocHooks.h"

namespace
{
constexpr int kNavSideAny = -1;
constexpr int kNavEdgePolylineMax = 16;
// Size of the stack array edgePolyline gathers into before it thins the result to the caller's
// limit; detail vertices beyond this count are not looked at.
constexpr int kNavEdgePolylineCandidates = 64;
// One border edge links to at most this many polygons of one neighbouring tile; further matches
// are not searched for.
constexpr int kNavMaxConnectingPolys = 4;
// Off-mesh slot indices have 16 bits in a reference; link indices are signed 32.
constexpr int32_t kNavMaxOffMeshSlots = 1 << 16;
// Small enough that link indices stay positive in int32_t, which leaves -1 free as the end-of-list
// mark.
constexpr int32_t kNavMaxLinks = 1 << 30;

// Even sides are the straight neighbours (0 is +x, 2 is +y, 4 is -x, 6 is -y) and odd sides the
// diagonals between them. findConnectingPolys relies on this parity, and NavOppositeSide on
// opposite sides being four apart.
const int kNavSideOffsetX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
const int kNavSideOffsetY[8] = {0, 1, 1, 1, 0, -1, -1, -1};

uint32_t NavTileHash(int32_t x, int32_t y)
{
    // The casts to unsigned make negative coordinates and overflowing products wrap in a defined
    // way. Callers mask the result down to a bucket index.
    return static_cast<uint32_t>(x) * 0x8DA6B343u + static_cast<uint32_t>(y) * 0xD8163841u;
}

// Side 1 gives 5, and side 6 gives 10 & 7 = 2.
int NavOppositeSide(int side) { return (side + 4) & 7; }

// The pools grow by doubling (4 when empty); new slots are chained onto the free list in order.
template<class T>
bool NavGrowPool(T*& items, int32_t& capacity, int32_t& freeHead, int32_t limit)
{
    // Doubling happens in 64 bits, so a capacity near the int32_t maximum cannot overflow before
    // it is cut to the limit.
    const int64_t grown = capacity == 0 ? 4 : static_cast<int64_t>(capacity) * 2;
    const int32_t newCapacity = static_cast<int32_t>(grown > limit ? limit : grown);
    // Reached when the pool already stands at its limit; callers see this the same way as a failed
    // allocation.
    if (newCapacity <= capacity)
        return false;
    // The block may move, so pointers and references into this pool must be taken again after a
    // growth; indices stay good.
    void* moved = NavReallocate(items, sizeof(T) * static_cast<size_t>(newCapacity));
    if (moved == nullptr)
        return false;
    items = static_cast<T*>(moved);
    std::memset(static_cast<void*>(items + capacity), 0, sizeof(T) * static_cast<size_t>(newCapacity - capacity));
    for (int32_t i = capacity; i < newCapacity; ++i)
        items[i].next = i + 1 < newCapacity ? i + 1 : -1;
    // This overwrites the free head, so the pool may grow only when its free list is empty, as the
    // take functions make sure. Growing from 4 to 8 chains slots 4 to 7 and puts 4 at the head.
    freeHead = capacity;
    capacity = newCapacity;
    return true;
}

} // namespace

dtNavMesh::dtNavMesh() = default;

dtNavMesh::~dtNavMesh()
{
    for (int32_t i = 0; i < m_TileCapacity; ++i)
    {
        dtTileEntry& tile = m_Tiles[i];
        // A null header marks a slot that holds no tile, so there is nothing to release.
        if (tile.header == nullptr)
            continue;
        // The mesh releases a tile's block only if the tile was added with this flag; otherwise
        // the block still belongs to whoever supplied it.
        if ((tile.flags & kNavTileFreeData) != 0)
            NavFree(tile.data);
        NavFree(tile.firstLinks);
    }
    NavFree(m_Tiles);
    NavFree(m_Links);
    NavFree(m_OffMesh);
    NavFree(m_Buckets);
}

dtNavMesh* dtNavMesh::Create()
{
    void* memory = NavAllocate(sizeof(dtNavMesh));
    // The object is built inside memory from the allocation hook, so it has to be released through
    // Destroy, which runs the destructor and returns the memory to the same hooks. A plain delete
    // would not match.
    return memory != nullptr ? new (memory) dtNavMesh() : nullptr;
}

void dtNavMesh::Destroy(dtNavMesh* mesh)
{
    if (mesh == nullptr)
        return;
    mesh->~dtNavMesh();
    NavFree(mesh);
}

dtResultCode dtNavMesh::init(const dtMeshParams& params)
{
    m_Params = params;
    // A repeated call reuses the bucket array instead of allocating a second one.
    if (m_Buckets == nullptr)
    {
        m_Buckets = static_cast<int32_t*>(NavAllocate(sizeof(int32_t) * kNavTileBucketCount));
        if (m_Buckets == nullptr)
            return kNavFailure | kNavOutOfMemory;
    }
    // Bucket heads are slot indices, and 0 is a valid slot, so an empty bucket has to be -1.
    for (int i = 0; i < kNavTileBucketCount; ++i)
        m_Buckets[i] = -1;
    return kNavSuccess;
}

bool dtNavMesh::growTiles()
{
    const int32_t oldCapacity = m_TileCapacity;
    if (!NavGrowPool(m_Tiles, m_TileCapacity, m_TileFree, static_cast<int32_t>(kNavMaxTileIndex) + 1))
        return false;
    // Growth zeroes the new slots, so the salt is raised to 1 here; a handle whose salt part is 0
    // then matches none of them.
    for (int32_t i = oldCapacity; i < m_TileCapacity; ++i)
        m_Tiles[i].salt = 1;
    return true;
}

bool dtNavMesh::growLinks() { return NavGrowPool(m_Links, m_LinkCapacity, m_LinkFree, kNavMaxLinks); }

bool dtNavMesh::growOffMesh()
{
    const int32_t oldCapacity = m_OffMeshCapacity;
    if (!NavGrowPool(m_OffMesh, m_OffMeshCapacity, m_OffMeshFree, kNavMaxOffMeshSlots))
        return false;
    // Besides the salt, the link head needs a value other than the zero left by growth, since 0
    // would name the first link in the pool.
    for (int32_t i = oldCapacity; i < m_OffMeshCapacity; ++i)
    {
        m_OffMesh[i].salt = 1;
        m_OffMesh[i].firstLink = -1;
    }
    return true;
}

int32_t dtNavMesh::takeTileSlot()
{
    // Growing only when the free list is empty is what NavGrowPool needs, since it replaces the
    // list head. The same pattern serves the three pools, and -1 reports that no slot could be
    // had.
    if (m_TileFree == -1 && !growTiles())
        return -1;
    const int32_t slot = m_TileFree;
    m_TileFree = m_Tiles[slot].next;
    m_Tiles[slot].next = -1;
    return slot;
}

int32_t dtNavMesh::takeLinkSlot()
{
    if (m_LinkFree == -1 && !growLinks())
        return -1;
    const int32_t slot = m_LinkFree;
    m_LinkFree = m_Links[slot].next;
    m_Links[slot].next = -1;
    return slot;
}

int32_t dtNavMesh::takeOffMeshSlot()
{
    if (m_OffMeshFree == -1 && !growOffMesh())
        return -1;
    const int32_t slot = m_OffMeshFree;
    m_OffMeshFree = m_OffMesh[slot].next;
    m_OffMesh[slot].next = -1;
    return slot;
}

void dtNavMesh::freeLink(int32_t index)
{
    // This overwrites the link's next field, so a caller walking a list must read next, and take
    // the link out of its list, before freeing it.
    m_Links[index].next = m_LinkFree;
    m_LinkFree = index;
}

void dtNavMesh::pushLink(int32_t& head, dtPolyHandle target, uint8_t edge, uint8_t side, uint8_t rangeMin, uint8_t rangeMax)
{
    // Heads live in the tiles' first-link arrays and the off-mesh records, never in the link pool, so
    // growing the pool here leaves them in place.
    const int32_t index = takeLinkSlot();
    // The head is left unchanged in this case, which is how connectOffMeshEntry notices that no
    // link was made.
    if (index == -1)
        return; // a link that cannot be had is dropped
    dtPolyLink& link = m_Links[index];
    link.target = target;
    link.edge = edge;
    link.side = side;
    link.rangeMin = rangeMin;
    link.rangeMax = rangeMax;
    // Links go in at the front, so a list reads back in the reverse of the order in which it was
    // pushed.
    link.next = head;
    head = index;
}

void dtNavMesh::advanceChangeStamp()
{
    ++m_ChangeStamp;
    // Zero is skipped when the counter wraps, so the stamp never becomes 0 by advancing.
    if (m_ChangeStamp == 0)
        m_ChangeStamp = 1;
}

int32_t dtNavMesh::findTileExact(int32_t x, int32_t y, uint32_t surfaceId) const
{
    if (m_Buckets == nullptr)
        return -1;
    // Different cells can share a bucket, so the loop below compares the coordinates again as well
    // as the surface id.
    for (int32_t i = m_Buckets[NavTileHash(x, y) & static_cast<uint32_t>(m_BucketMask)]; i != -1; i = m_Tiles[i].next)
    {
        const dtTileEntry& tile = m_Tiles[i];
        if (tile.header != nullptr && tile.header->x == x && tile.header->y == y && tile.surfaceId == surfaceId)
            return i;
    }
    return -1;
}

// Collects the tiles of one cell whatever their surface id. addTile puts new tiles at the front of
// the bucket, so the newest come first, and tiles beyond maxTiles are left out without notice. The
// pointers refer into the tile pool and go stale when that pool grows.
int dtNavMesh::getTilesAt(int32_t x, int32_t y, const dtTileEntry** tiles, int maxTiles) const
{
    if (m_Buckets == nullptr)
        return 0;
    int count = 0;
    for (int32_t i = m_Buckets[NavTileHash(x, y) & static_cast<uint32_t>(m_BucketMask)]; i != -1; i = m_Tiles[i].next)
    {
        const dtTileEntry& tile = m_Tiles[i];
        if (tile.header != nullptr && tile.header->x == x && tile.header->y == y)
        {
            if (count >= maxTiles)
                break;
            tiles[count++] = &tile;
        }
    }
    return count;
}

// Everything addTile later reads through an index is checked here, before the mesh changes: the
// block comes from stored data.
dtResultCode dtNavMesh::validateTile(const uint8_t* data) const
{
    // The caller must already have matched the block's size against the header's counts, since the
    // cursors below are not checked against the end of the block. The section order and record
    // sizes have to agree with those in addTile.
    const dtTileDataHeader* header = reinterpret_cast<const dtTileDataHeader*>(data);
    const uint64_t polyCount = header->polyCount;
    const uint64_t vertCount = header->vertCount;
    // The limit keeps polygon indices within 0 to 65535. There is also exactly one detail range
    // per polygon, because both arrays are indexed by the same polygon number.
    if (polyCount > 65536 || header->detailMeshCount != header->polyCount)
        return kNavFailure | kNavInvalidParameter;

    const uint8_t* cursor = data + sizeof(dtTileDataHeader);
    cursor += 12 * vertCount;
    const dtPolygonRecord* polys = reinterpret_cast<const dtPolygonRecord*>(cursor);
    cursor += 32 * polyCount;
    const dtPolyDetailRange* details = reinterpret_cast<const dtPolyDetailRange*>(cursor);
    cursor += 12 * static_cast<uint64_t>(header->detailMeshCount);
    cursor += 12 * static_cast<uint64_t>(header->detailVertCount);
    const dtDetailTriangle* tris = reinterpret_cast<const dtDetailTriangle*>(cursor);
    cursor += 8 * static_cast<uint64_t>(header->detailTriCount);
    const dtBoundsNode* nodes = reinterpret_cast<const dtBoundsNode*>(cursor);

    for (uint64_t p = 0; p < polyCount; ++p)
    {
        const dtPolygonRecord& poly = polys[p];
        // Later code reads the first vertices without looking at the count and sizes its work by
        // this maximum, so both ends of the range matter.
        if (poly.vertCount < 3 || poly.vertCount > kNavMaxPolyVerts)
            return kNavFailure | kNavInvalidParameter;
        for (int j = 0; j < poly.vertCount; ++j)
        {
            if (poly.verts[j] >= vertCount)
                return kNavFailure | kNavInvalidParameter;
            // A neighbour code is 0 for no neighbour, 1 to polyCount for a polygon of this tile
            // stored as index plus one, or kNavExternalLink plus a side from 0 to 7 for an edge on
            // the tile border.
            const uint16_t code = poly.neighbours[j];
            if (code >= kNavExternalLink)
            {
                if (code > kNavExternalLink + 7)
                    return kNavFailure | kNavInvalidParameter;
            }
            else if (code != 0 && code > polyCount)
                return kNavFailure | kNavInvalidParameter;
        }
        const dtPolyDetailRange& detail = details[p];
        // The sums are made in 64 bits so that a large base plus a count cannot wrap around and
        // pass the test.
        if (static_cast<uint64_t>(detail.vertBase) + detail.vertCount > header->detailVertCount ||
            static_cast<uint64_t>(detail.triBase) + detail.triCount > header->detailTriCount)
            return kNavFailure | kNavInvalidParameter;
        for (uint32_t t = 0; t < detail.triCount; ++t)
        {
            const dtDetailTriangle& tri = tris[detail.triBase + t];
            for (int k = 0; k < 3; ++k)
            {
                // Indices below the polygon's vertex count refer to its own corners, which were
                // checked above; higher ones count on into its detail vertices, as
                // detailTriangleVertex resolves them.
                if (tri.verts[k] < poly.vertCount)
                    continue;
                if (static_cast<uint64_t>(detail.vertBase) + (tri.verts[k] - poly.vertCount) >= header->detailVertCount)
                    return kNavFailure | kNavInvalidParameter;
            }
        }
    }
    const uint64_t nodeCount = header->boundsNodeCount;
    for (uint64_t n = 0; n < nodeCount; ++n)
    {
        // A value of zero or more is a leaf holding a polygon index. A negative one is an inner
        // node whose magnitude is the number of nodes to step over when its box is missed. That
        // step may land exactly on nodeCount, which ends the walk in searchTile, but not past it.
        const int32_t index = nodes[n].index;
        if (index >= 0)
        {
            if (static_cast<uint64_t>(index) >= polyCount)
                return kNavFailure | kNavInvalidParameter;
        }
        else if (n + static_cast<uint64_t>(-static_cast<int64_t>(index)) > nodeCount)
            return kNavFailure | kNavInvalidParameter;
    }
    return kNavSuccess;
}

// On failure the mesh takes no ownership and the caller keeps the block. On success the tile
// points straight into the block, so it must stay in place for as long as the tile does, and the
// mesh frees it only if flags contains kNavTileFreeData.
dtResultCode dtNavMesh::addTile(uint8_t* data, int32_t size, int32_t flags, uint32_t surfaceId, dtPolyHandle* outTileRef)
{
    if (outTileRef != nullptr)
        *outTileRef = 0;
    if (m_Buckets == nullptr)
        return kNavFailure | kNavInvalidParameter;
    if (data == nullptr || size < 4)
        return kNavFailure | kNavWrongMagic;
    uint32_t magic = 0;
    // Copied out with memcpy because the alignment of the block has not been checked yet.
    std::memcpy(&magic, data, sizeof(magic));
    if (magic != kNavTileMagic)
        return kNavFailure | kNavWrongMagic;
    uint32_t version = 0;
    // A block of 4 to 7 bytes has no complete version field and is compared as version 0.
    if (size >= 8)
        std::memcpy(&version, data + 4, sizeof(version));
    if (version != kNavTileVersion)
        return kNavFailure | kNavWrongVersion;
    if (size < static_cast<int32_t>(sizeof(dtTileDataHeader)))
        return kNavFailure;
    // The block is used in place, so its records must sit at their natural alignment.
    if ((reinterpret_cast<uintptr_t>(data) & 3u) != 0)
        return kNavFailure | kNavInvalidParameter;

    dtTileDataHeader* header = reinterpret_cast<dtTileDataHeader*>(data);
    // One cell can hold several tiles, but only one for each surface id.
    if (findTileExact(header->x, header->y, surfaceId) != -1)
        return kNavFailure;
    // In 64 bits, so that huge counts cannot wrap into a small size.
    const uint64_t expected = sizeof(dtTileDataHeader) + 12ull * header->vertCount + 32ull * header->polyCount +
                              12ull * header->detailMeshCount + 12ull * header->detailVertCount +
                              8ull * header->detailTriCount + 16ull * header->boundsNodeCount;
    // The size must match exactly: trailing bytes are refused just like missing ones. validateTile
    // depends on this having passed.
    if (expected != static_cast<uint64_t>(size))
        return kNavFailure;
    const dtResultCode valid = validateTile(data);
    if (NavStatusFailed(valid))
        return valid;

    const int32_t slot = takeTileSlot();
    if (slot == -1)
        return kNavFailure | kNavOutOfMemory;
    // The first-link array comes before the tile joins its bucket, so a refusal leaves the mesh as it was.
    int32_t* firstLinks = nullptr;
    if (header->polyCount > 0)
    {
        firstLinks = static_cast<int32_t*>(NavAllocate(sizeof(int32_t) * header->polyCount));
        if (firstLinks == nullptr)
        {
            // Puts the slot back at the head of the free list, so a failed call does not use it
            // up.
            m_Tiles[slot].next = m_TileFree;
            m_TileFree = slot;
            return kNavFailure | kNavOutOfMemory;
        }
        // Each polygon starts with an empty list, which has to be in place before
        // connectInternalLinks pushes onto these heads.
        for (uint32_t i = 0; i < header->polyCount; ++i)
            firstLinks[i] = -1;
    }

    dtTileEntry& tile = m_Tiles[slot];
    const uint32_t bucket = NavTileHash(header->x, header->y) & static_cast<uint32_t>(m_BucketMask);
    // From here on getTilesAt can find the slot, so the fields below must be filled before any
    // lookup runs.
    tile.next = m_Buckets[bucket];
    m_Buckets[bucket] = slot;

    uint8_t* cursor = data + sizeof(dtTileDataHeader);
    tile.verts = reinterpret_cast<float*>(cursor);
    cursor += 12ull * header->vertCount;
    tile.polys = reinterpret_cast<dtPolygonRecord*>(cursor);
    cursor += 32ull * header->polyCount;
    tile.detailMeshes = reinterpret_cast<dtPolyDetailRange*>(cursor);
    cursor += 12ull * header->detailMeshCount;
    tile.detailVerts = reinterpret_cast<float*>(cursor);
    cursor += 12ull * header->detailVertCount;
    tile.detailTris = reinterpret_cast<dtDetailTriangle*>(cursor);
    cursor += 8ull * header->detailTriCount;
    // A null pointer here makes searchTile test every polygon's own box instead of walking the
    // nodes.
    tile.boundsNodes = header->boundsNodeCount > 0 ? reinterpret_cast<dtBoundsNode*>(cursor) : nullptr;
    tile.surfaceId = surfaceId;
    tile.header = header;
    tile.data = data;
    tile.dataSize = size;
    tile.flags = flags;
    tile.firstLinks = firstLinks;

    connectInternalLinks(slot);

    const int32_t x = header->x;
    const int32_t y = header->y;
    const dtTileEntry* cellTiles[kNavMaxTilesPerCell];
    int found = getTilesAt(x, y, cellTiles, kNavMaxTilesPerCell);
    for (int i = 0; i < found; ++i)
    {
        const int32_t other = static_cast<int32_t>(cellTiles[i] - m_Tiles);
        if (other == slot)
            continue;
        connectBorderEdges(slot, other, kNavSideAny);
        connectBorderEdges(other, slot, kNavSideAny);
    }
    for (int side = 0; side < 8; ++side)
    {
        // Cells past the ends of the coordinate range have no tiles.
        const int64_t nx = static_cast<int64_t>(x) + kNavSideOffsetX[side];
        const int64_t ny = static_cast<int64_t>(y) + kNavSideOffsetY[side];
        if (nx < INT32_MIN || nx > INT32_MAX || ny < INT32_MIN || ny > INT32_MAX)
            continue;
        found = getTilesAt(static_cast<int32_t>(nx), static_cast<int32_t>(ny), cellTiles, kNavMaxTilesPerCell);
        for (int i = 0; i < found; ++i)
        {
            const int32_t other = static_cast<int32_t>(cellTiles[i] - m_Tiles);
            // Links are one-way, so each pair is joined twice, once from each tile. For side 0 the
            // new tile's +x edges are matched with the other tile's -x edges, then the reverse
            // with side 4.
            connectBorderEdges(slot, other, side);
            connectBorderEdges(other, slot, NavOppositeSide(side));
        }
    }

    // The tile is counted and its cell joins the searched range before waiting off-mesh entries look
    // for polygons in it: the nearest-polygon search only visits cells inside that range.
    ++m_TileCount;
    if (x < m_TileMinX)
        m_TileMinX = x;
    if (y < m_TileMinY)
        m_TileMinY = y;
    if (x > m_TileMaxX)
        m_TileMaxX = x;
    if (y > m_TileMaxY)
        m_TileMaxY = y;
    // The walk can go on after connecting an entry, because that call can grow the link pool but
    // neither moves the off-mesh pool nor changes the live list.
    for (int32_t entry = m_OffMeshLive; entry != -1; entry = m_OffMesh[entry].next)
    {
        const dtOffMeshEntry& offMesh = m_OffMesh[entry];
        if ((!offMesh.startConnected && offMesh.startTileX == x && offMesh.startTileY == y) ||
            (!offMesh.endConnected && offMesh.endTileX == x && offMesh.endTileY == y))
            connectOffMeshEntry(entry);
    }
    if (outTileRef != nullptr)
        *outTileRef = NavTileBaseHandle(static_cast<uint32_t>(slot), m_Tiles[slot].salt);
    return kNavSuccess;
}

// Links polygons inside one tile. It needs the tile's header, polygons and first-link array in
// place, and pushes one link for each edge whose code names a polygon of the same tile.
void dtNavMesh::connectInternalLinks(int32_t tileIndex)
{
    const dtTileEntry& tile = m_Tiles[tileIndex];
    const dtPolyHandle base = NavTileBaseHandle(static_cast<uint32_t>(tileIndex), tile.salt);
    const uint32_t polyCount = tile.header->polyCount;
    for (uint32_t p = 0; p < polyCount; ++p)
    {
        const dtPolygonRecord& poly = tile.polys[p];
        // Pushed at the front from the last edge to the first: the list runs in ascending edge order.
        for (int j = poly.vertCount - 1; j >= 0; --j)
        {
            const uint16_t code = poly.neighbours[j];
            if (code == 0 || code >= kNavExternalLink)
                continue;
            // Codes are stored one higher than the polygon index, so code 3 on edge 1 gives a link
            // with edge 1 to polygon 2.
            pushLink(tile.firstLinks[p], base | static_cast<dtPolyHandle>(code - 1), static_cast<uint8_t>(j), kNavLinkInternalSide, 0, 0);
        }
    }
}

// Builds the height line along one polygon edge: its two corners plus the detail vertices lying on
// it, ordered from the edge's first corner to its second. If there are more than maxPoints, those
// that change the shape least are dropped. maxPoints must be at least 2 for both corners to
// survive. Returns the number of points written.
int dtNavMesh::edgePolyline(const dtTileEntry* tile, const dtPolygonRecord* poly, int edge, float* outPoints, int maxPoints) const
{
    struct Point
    {
        const float* position;
        float t;
    };
    Point points[kNavEdgePolylineCandidates];
    const float* v0 = &tile->verts[poly->verts[edge] * 3];
    const float* v1 = &tile->verts[poly->verts[(edge + 1) % poly->vertCount] * 3];
    points[0] = {v0, 0.0f};
    points[1] = {v1, 1.0f};
    int count = 2;

    const float length = std::sqrt(NavVdist2DSqr(v0, v1));
    const dtPolyDetailRange& detail = tile->detailMeshes[poly - tile->polys];
    for (uint32_t i = 0; i < detail.vertCount && count < kNavEdgePolylineCandidates; ++i)
    {
        const float* candidate = &tile->detailVerts[(detail.vertBase + i) * 3];
        float unused;
        // The limit is a squared distance, so a vertex counts as on the edge when it is less than
        // 0.01 away in 2D. The negated form also turns away NaN.
        if (!(NavDistPtSegSqr2D(candidate, v0, v1, unused) < 0.0001f))
            continue;
        // Position along the edge as a fraction of its length. An edge of zero length gives 0,
        // which the next test rejects, leaving just the two corners.
        const float t = length > 0.0f ? std::sqrt(NavVdist2DSqr(v0, candidate)) / length : 0.0f;
        // Vertices that practically coincide with a corner are left out, since the corners are
        // already in the list.
        if (!(t >= 0.0001f && t <= 0.9999f))
            continue;
        int at = 0;
        // Finds the sorted position. The corners sit at 0 and 1, so a new point always lands
        // between them: after 0.5, a vertex at 0.25 goes in at index 1, giving 0, 0.25, 0.5, 1.
        while (at < count && points[at].t < t)
            ++at;
        for (int k = count; k > at; --k)
            points[k] = points[k - 1];
        points[at] = {candidate, t};
        ++count;
    }

    // Each pass removes one point and then measures again, because a removal changes the
    // neighbours of the points beside it. A point lying straight between its neighbours has
    // distance 0 and is the first to go.
    while (count > maxPoints)
    {
        int removed = 1;
        float smallest = 3.4028235e38f;
        // The range leaves out the first and last points, so the edge's corners are not candidates
        // for removal.
        for (int i = 1; i + 1 < count; ++i)
        {
            // 3D squared distance from the point to the segment joining its neighbours.
            const float* a = points[i - 1].position;
            const float* b = points[i + 1].position;
            const float* p = points[i].position;
            const float ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const float ap[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
            const float lengthSqr = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
            float t = lengthSqr > 0.0f ? (ab[0] * ap[0] + ab[1] * ap[1] + ab[2] * ap[2]) / lengthSqr : 0.0f;
            // Keeps the nearest position on the segment between the neighbours rather than on the
            // endless line through them.
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
            float nearest[3];
            NavVset(nearest, a[0] + ab[0] * t, a[1] + ab[1] * t, a[2] + ab[2] * t);
            const float d = NavVdistSqr(nearest, p);
            if (d < smallest)
            {
                smallest = d;
                removed = i;
            }
        }
        for (int k = removed; k + 1 < count; ++k)
            points[k] = points[k + 1];
        --count;
    }
    for (int i = 0; i < count; ++i)
        NavVcopy(&outPoints[i * 3], points[i].position);
    return count;
}

namespace
{
// A polyline as (u, y) pairs along the edge axis, in increasing u.
int NavEdgeProfile(const float* points, int count, int axis, float* u, float* y)
{
    for (int i = 0; i < count; ++i)
    {
        u[i] = points[i * 3 + axis];
        y[i] = points[i * 3 + 1];
    }
    // Edges facing each other across a border usually run in opposite directions, so a falling
    // profile is reversed: u values 8, 5, 2 become 2, 5, 8, and the heights move with them. The
    // interval tests in findConnectingPolys need rising u.
    if (count > 1 && u[count - 1] < u[0])
    {
        for (int i = 0, j = count - 1; i < j; ++i, --j)
        {
            float s = u[i];
            u[i] = u[j];
            u[j] = s;
            s = y[i];
            y[i] = y[j];
            y[j] = s;
        }
    }
    return count;
}

float NavProfileHeight(float u0, float y0, float u1, float y1, float u)
{
    const float du = u1 - u0;
    // Straight-line height at u: from (0, 1) to (4, 3), u = 1 gives 1.5. A segment with no extent
    // along the axis yields its first height instead of dividing by zero.
    return du != 0.0f ? y0 + (u - u0) / du * (y1 - y0) : y0;
}
} // namespace

// Finds the polygons of one tile whose border edges on the given side meet the supplied edge
// polyline. The side is seen from the searched tile, so callers pass the opposite of the source
// edge's side. Each polygon is reported at most once, with the stretch shared by the two edges.
int dtNavMesh::findConnectingPolys(const float* points, int pointCount, int32_t tileIndex, int side, ConnectedPoly* results, int maxResults) const
{
    // Diagonal sides have no edge axis: their profiles are all zero and never overlap.
    if ((side & 1) != 0)
        return 0;
    // Sides 2 and 6 are borders that run along x, and sides 0 and 4 run along z. The other
    // horizontal axis tells whether two edges lie on the same border line.
    const int axis = (side == 2 || side == 6) ? 0 : 2;
    const int across = axis == 0 ? 2 : 0;
    float sourceU[kNavEdgePolylineMax];
    float sourceY[kNavEdgePolylineMax];
    NavEdgeProfile(points, pointCount, axis, sourceU, sourceY);

    const dtTileEntry& tile = m_Tiles[tileIndex];
    const dtPolyHandle base = NavTileBaseHandle(static_cast<uint32_t>(tileIndex), tile.salt);
    // Height gaps are compared as squares, which saves taking absolute values.
    const float climbSqr = m_Params.edgeClimb * m_Params.edgeClimb;
    const uint16_t wanted = static_cast<uint16_t>(kNavExternalLink + side);
    int found = 0;
    for (uint32_t p = 0; p < tile.header->polyCount && found < maxResults; ++p)
    {
        const dtPolygonRecord& poly = tile.polys[p];
        bool connected = false;
        for (int j = 0; j < poly.vertCount && !connected; ++j)
        {
            if (poly.neighbours[j] != wanted)
                continue;
            const float* first = &tile.verts[poly.verts[j] * 3];
            // Only the first point of each edge is compared, with a tolerance of 0.01 for the
            // shared border line.
            if (std::fabs(first[across] - points[across]) > 0.01f)
                continue;
            float targetPoints[kNavEdgePolylineMax * 3];
            const int targetCount = edgePolyline(&tile, &poly, j, targetPoints, kNavEdgePolylineMax);
            float targetU[kNavEdgePolylineMax];
            float targetY[kNavEdgePolylineMax];
            NavEdgeProfile(targetPoints, targetCount, axis, targetU, targetY);

            for (int s = 0; s + 1 < pointCount && !connected; ++s)
            {
                for (int t = 0; t + 1 < targetCount; ++t)
                {
                    // Both segments are shortened by 0.01 at each end, so edges that merely touch
                    // at a corner do not connect. With source 0 to 4, a target from 3 to 8 gives
                    // 3.01 to 3.99 and goes on, while one from 4 to 8 gives 4.01 to 3.99 and is
                    // skipped.
                    const float lo = std::fmax(sourceU[s] + 0.01f, targetU[t] + 0.01f);
                    const float hi = std::fmin(sourceU[s + 1] - 0.01f, targetU[t + 1] - 0.01f);
                    if (!(lo <= hi))
                        continue;
                    // Height gap between target and source at the two ends of the overlap; between
                    // them it changes linearly, so these two values are enough to judge the
                    // segment pair.
                    const float a = NavProfileHeight(targetU[t], targetY[t], targetU[t + 1], targetY[t + 1], lo) -
                                    NavProfileHeight(sourceU[s], sourceY[s], sourceU[s + 1], sourceY[s + 1], lo);
                    const float b = NavProfileHeight(targetU[t], targetY[t], targetU[t + 1], targetY[t + 1], hi) -
                                    NavProfileHeight(sourceU[s], sourceY[s], sourceU[s + 1], sourceY[s + 1], hi);
                    // Connects if the lines cross, seen as gaps of opposite sign, or if either end
                    // is within the climb limit. With edgeClimb 0.5, a gap of 0.4 passes since
                    // 0.16 <= 0.25, and gaps of 0.8 and -0.9 pass because their product is
                    // negative.
                    if (a * b < 0.0f || a * a <= climbSqr || b * b <= climbSqr)
                    {
                        results[found].ref = base | p;
                        // The reported range is the overlap of the two whole edges, without the
                        // 0.01 margins, and not just the segment pair that matched.
                        results[found].range[0] = std::fmax(sourceU[0], targetU[0]);
                        results[found].range[1] = std::fmin(sourceU[pointCount - 1], targetU[targetCount - 1]);
                        ++found;
                        connected = true;
                        break;
                    }
                }
            }
        }
    }
    return found;
}

// Adds links from the border edges of fromTile to matching polygons of toTile, in that direction
// only; addTile calls it a second time with the tiles swapped. A side of kNavSideAny accepts
// border edges on each side, any other value just that one.
void dtNavMesh::connectBorderEdges(int32_t fromTile, int32_t toTile, int side)
{
    // Tiles of different surfaces are not linked to each other, even where their borders meet.
    if (m_Tiles[fromTile].surfaceId != m_Tiles[toTile].surfaceId)
        return;
    const uint32_t polyCount = m_Tiles[fromTile].header->polyCount;
    for (uint32_t p = 0; p < polyCount; ++p)
    {
        const dtTileEntry& tile = m_Tiles[fromTile];
        const dtPolygonRecord& poly = tile.polys[p];
        for (int j = 0; j < poly.vertCount; ++j)
        {
            const uint16_t code = poly.neighbours[j];
            if (code < kNavExternalLink)
                continue;
            const int edgeSide = code - kNavExternalLink;
            if (side != kNavSideAny && edgeSide != side)
                continue;
            float points[kNavEdgePolylineMax * 3];
            const int pointCount = edgePolyline(&tile, &poly, j, points, kNavEdgePolylineMax);
            ConnectedPoly connections[kNavMaxConnectingPolys];
            const int found = findConnectingPolys(points, pointCount, toTile, NavOppositeSide(edgeSide), connections, kNavMaxConnectingPolys);
            for (int k = 0; k < found; ++k)
            {
                // The default covers the whole edge; it is kept when the edge has no extent along
                // the border axis.
                uint8_t rangeMin = 0;
                uint8_t rangeMax = 255;
                if ((edgeSide & 1) == 0)
                {
                    const int axis = (edgeSide == 0 || edgeSide == 4) ? 2 : 0;
                    const float start = tile.verts[poly.verts[j] * 3 + axis];
                    const float end = tile.verts[poly.verts[(j + 1) % poly.vertCount] * 3 + axis];
                    const float span = end - start;
                    if (span != 0.0f)
                    {
                        // Turns the shared stretch into fractions of this edge, measured from its
                        // first vertex to its second. An edge from 0 to 10 with a shared stretch
                        // of 2.5 to 5 gives 0.25 and 0.5, stored as 63 and 127.
                        float t0 = (connections[k].range[0] - start) / span;
                        float t1 = (connections[k].range[1] - start) / span;
                        // An edge running towards lower coordinates gives the fractions in falling
                        // order: from 10 to 0 the same stretch gives 0.75 and 0.5, which are
                        // swapped so that the minimum stays first.
                        if (t0 > t1)
                        {
                            const float swap = t0;
                            t0 = t1;
                            t1 = swap;
                        }
                        // Written so that NaN falls to 0 as well, which keeps the conversion to a
                        // byte in range.
                        t0 = t0 > 0.0f ? (t0 < 1.0f ? t0 : 1.0f) : 0.0f;
                        t1 = t1 > 0.0f ? (t1 < 1.0f ? t1 : 1.0f) : 0.0f;
                        rangeMin = static_cast<uint8_t>(t0 * 255.0f);
                        rangeMax = static_cast<uint8_t>(t1 * 255.0f);
                    }
                }
                pushLink(m_Tiles[fromTile].firstLinks[p], connections[k].ref, static_cast<uint8_t>(j), static_cast<uint8_t>(edgeSide), rangeMin, rangeMax);
            }
        }
    }
}

void dtNavMesh::tileCoordinates(const float* point, int32_t& x, int32_t& y) const
{
    x = NavTileCoordinate(point[0] / m_Params.tileSize);
    // The tile grid's y runs along the world's z, since index 1 of a point is its height.
    y = NavTileCoordinate(point[2] / m_Params.tileSize);
}

// Tries to attach each end of an off-mesh entry that has no polygon yet. An end that finds nothing
// close enough stays unconnected and is tried again when addTile adds a tile in that end's cell.
// Ends already connected are skipped, so repeated calls do not link them twice.
void dtNavMesh::connectOffMeshEntry(int32_t slot)
{
    const float extents[3] = {m_Params.linkSnapRadius, m_Params.linkSnapClimb, m_Params.linkSnapRadius};
    for (int end = 0; end < 2; ++end)
    {
        dtOffMeshEntry& entry = m_OffMesh[slot];
        if ((end == 0 ? entry.startConnected : entry.endConnected) != 0)
            continue;
        const float* point = end == 0 ? entry.start : entry.end;
        float nearest[3];
        const dtPolyHandle polyRef = findNearestPoly(point, extents, nearest);
        if (polyRef == 0)
            continue;
        const float dx = nearest[0] - point[0];
        const float dz = nearest[2] - point[2];
        // The search used a box, so the result is narrowed to a circle here: with a radius of 1, a
        // point off by 0.9 on both axes is inside the box, but 1.62 > 1 rejects it. The height
        // difference is checked on its own.
        if (!(dx * dx + dz * dz <= m_Params.linkSnapRadius * m_Params.linkSnapRadius) ||
            !(std::fabs(nearest[1] - point[1]) <= m_Params.linkSnapClimb))
            continue;
        const dtTileEntry* tile = nullptr;
        const dtPolygonRecord* poly = nullptr;
        if (NavStatusFailed(getTileAndPolyByHandle(polyRef, &tile, &poly)) || poly == nullptr)
            continue;
        NavVcopy(end == 0 ? entry.snappedStart : entry.snappedEnd, nearest);
        const int32_t before = entry.firstLink;
        // For links to or from an off-mesh entry the edge field holds the end, 0 for start and 1
        // for end, instead of a polygon edge.
        pushLink(m_OffMesh[slot].firstLink, polyRef, static_cast<uint8_t>(end), kNavLinkInternalSide, 0, 0);
        if (m_OffMesh[slot].firstLink == before)
            continue; // no link could be had: the end stays waiting
        const dtPolyHandle entryRef = NavOffMeshHandle(static_cast<uint32_t>(slot), m_OffMesh[slot].salt);
        // The entry links out to the polygon at both ends, but the polygon at the far end links
        // back only for a bidirectional entry. A one-way entry can therefore be entered from its
        // start alone.
        if (end == 0 || m_OffMesh[slot].bidirectional != 0)
            pushLink(*polyFirstLink(polyRef), entryRef, static_cast<uint8_t>(end), kNavLinkInternalSide, 0, 0);
        if (end == 0)
            m_OffMesh[slot].startConnected = 1;
        else
            m_OffMesh[slot].endConnected = 1;
    }
}

// Returns where the list head of a polygon or off-mesh entry is stored, so callers can change it,
// or null for a handle that does not resolve. Growing the link pool leaves the pointer good;
// growing the off-mesh pool may not, if it points into an entry.
int32_t* dtNavMesh::polyFirstLink(dtPolyHandle ref)
{
    if (NavHandleKind(ref) == kNavHandleKindOffMesh)
    {
        dtOffMeshEntry* entry = offMeshEntryForHandle(ref);
        return entry != nullptr ? &entry->firstLink : nullptr;
    }
    const dtTileEntry* tile = nullptr;
    const dtPolygonRecord* poly = nullptr;
    if (NavStatusFailed(getTileAndPolyByHandle(ref, &tile, &poly)) || poly == nullptr)
        return nullptr;
    // Goes through m_Tiles by index because the lookup hands back a const tile, while the caller
    // needs a head it can write to.
    return &m_Tiles[tile - m_Tiles].firstLinks[poly - tile->polys];
}

dtOffMeshEntry* dtNavMesh::offMeshEntryForHandle(dtPolyHandle ref)
{
    return const_cast<dtOffMeshEntry*>(getOffMeshEntry(ref));
}

const dtOffMeshEntry* dtNavMesh::getOffMeshEntry(dtPolyHandle ref) const
{
    // Off-mesh handles are built from slot and salt alone, so one with a tile index other than 0
    // is refused.
    if (ref == 0 || NavHandleKind(ref) != kNavHandleKindOffMesh || NavHandleTileIndex(ref) != 0)
        return nullptr;
    const uint32_t slot = NavHandlePolyIndex(ref);
    if (slot >= static_cast<uint32_t>(m_OffMeshCapacity))
        return nullptr;
    const dtOffMeshEntry& entry = m_OffMesh[slot];
    // A free slot keeps the salt its next entry will get: only live entries answer.
    if (entry.inUse == 0 || (entry.salt & 0xFFFFu) != NavHandleSalt(ref))
        return nullptr;
    return &entry;
}

// Registers an off-mesh entry and returns its handle, or 0 if the mesh has no tiles or no slot is
// left. A handle other than 0 does not mean the ends are attached: either may still be waiting for
// a polygon.
dtPolyHandle dtNavMesh::addOffMeshEntry(const dtOffMeshParams& params)
{
    if (m_TileCount == 0)
        return 0;
    const int32_t slot = takeOffMeshSlot();
    if (slot == -1)
        return 0;
    dtOffMeshEntry& entry = m_OffMesh[slot];
    const uint32_t salt = entry.salt;
    // Clears what the slot's last entry left behind. The salt is carried across, because resetting
    // it would lose the count that tells old handles from new ones.
    std::memset(static_cast<void*>(&entry), 0, sizeof(entry));
    entry.salt = salt;
    entry.inUse = 1;
    // The next field that threaded the free list now threads the live list, which addTile walks to
    // find waiting ends.
    entry.next = m_OffMeshLive;
    m_OffMeshLive = slot;
    NavVcopy(entry.start, params.start);
    NavVcopy(entry.end, params.end);
    // Until an end finds a polygon, its snapped position is simply the requested one.
    NavVcopy(entry.snappedStart, params.start);
    NavVcopy(entry.snappedEnd, params.end);
    entry.carried32 = params.carried32;
    entry.carried16 = params.carried16;
    entry.costOverride = params.costOverride;
    entry.bidirectional = params.bidirectional ? 1 : 0;
    entry.flags = params.flags;
    entry.area = params.area;
    // Must come after the clearing and before connecting: 0 would be taken for a real link index.
    entry.firstLink = -1;
    // addTile compares these cells with a new tile's coordinates to decide whether the entry is
    // worth another try.
    tileCoordinates(entry.start, entry.startTileX, entry.startTileY);
    tileCoordinates(entry.end, entry.endTileX, entry.endTileY);
    connectOffMeshEntry(slot);
    advanceChangeStamp();
    return NavOffMeshHandle(static_cast<uint32_t>(slot), m_OffMesh[slot].salt);
}

// Takes an entry out together with the links that lead into it. Each of its own links names a
// polygon, and that polygon's list is searched for a link back to the entry. Both are freed, and
// then the slot gets a new salt and returns to the free list.
dtResultCode dtNavMesh::removeOffMeshEntry(dtPolyHandle ref)
{
    dtOffMeshEntry* found = offMeshEntryForHandle(ref);
    if (found == nullptr)
        return kNavFailure | kNavInvalidParameter;
    const int32_t slot = static_cast<int32_t>(found - m_OffMesh);
    for (int32_t link = m_OffMesh[slot].firstLink; link != -1;)
    {
        // Read before the link is freed, because freeLink reuses the next field for the free list.
        const int32_t next = m_Links[link].next;
        const dtPolyHandle target = m_Links[link].target;
        int32_t* head = polyFirstLink(target);
        if (head != nullptr)
        {
            // Walks the places where link indices are stored rather than the indices, so removing
            // the first link and removing a later one are the same assignment.
            for (int32_t* at = head; *at != -1; at = &m_Links[*at].next)
            {
                if (m_Links[*at].target != ref)
                    continue;
                const int32_t removed = *at;
                if (NavHandleKind(target) == kNavHandleKindOffMesh)
                {
                    dtOffMeshEntry* other = offMeshEntryForHandle(target);
                    if (m_Links[removed].edge == 0)
                        other->startConnected = 0;
                    else
                        other->endConnected = 0;
                }
                *at = m_Links[removed].next;
                freeLink(removed);
                // One back link is removed for each of the entry's own links. If both ends sit on
                // the same polygon, that polygon may hold two, and the second pass takes the
                // other.
                break;
            }
        }
        freeLink(link);
        link = next;
    }
    m_OffMesh[slot].firstLink = -1;
    // The live list is singly linked, so the predecessor has to be searched for. This comes before
    // next is reused for the free list below, since the entry's live successor would be lost
    // otherwise.
    for (int32_t* at = &m_OffMeshLive; *at != -1; at = &m_OffMesh[*at].next)
    {
        if (*at == slot)
        {
            *at = m_OffMesh[slot].next;
            break;
        }
    }
    dtOffMeshEntry& entry = m_OffMesh[slot];
    // The new salt makes handles to the removed entry fail to match. It counts from 1 to 0xFFFF
    // and returns to 1, so 5 becomes 6, 0xFFFF becomes 1, and 0 is left out.
    entry.salt = entry.salt >= 0xFFFFu ? 1 : entry.salt + 1;
    entry.inUse = 0;
    entry.startConnected = 0;
    entry.endConnected = 0;
    entry.next = m_OffMeshFree;
    m_OffMeshFree = slot;
    advanceChangeStamp();
    return kNavSuccess;
}

// Resolves a handle of either kind. The outputs are optional and are nulled first, so they hold no
// leftover pointers after a failure.
dtResultCode dtNavMesh::getTileAndPolyByHandle(dtPolyHandle ref, const dtTileEntry** outTile, const dtPolygonRecord** outPoly) const
{
    if (outTile != nullptr)
        *outTile = nullptr;
    if (outPoly != nullptr)
        *outPoly = nullptr;
    if (ref == 0)
        return kNavFailure;
    const uint32_t kind = NavHandleKind(ref);
    // A live off-mesh entry counts as success but has neither tile nor polygon, so the outputs
    // stay null. That is why callers needing a polygon test the pointer as well as the status.
    if (kind == kNavHandleKindOffMesh)
        return getOffMeshEntry(ref) != nullptr ? kNavSuccess : (kNavFailure | kNavInvalidParameter);
    if (kind != kNavHandleKindPolygon)
        return kNavFailure | kNavInvalidParameter;
    const uint32_t tileIndex = NavHandleTileIndex(ref);
    // The index comes out of the handle and may be anything, so it is checked against the capacity
    // before the slot is read.
    if (tileIndex >= static_cast<uint32_t>(m_TileCapacity))
        return kNavFailure | kNavInvalidParameter;
    const dtTileEntry& tile = m_Tiles[tileIndex];
    // Handles hold 16 bits of salt, so just that part of the slot's salt is compared. The header
    // test rejects slots that hold no tile.
    if ((tile.salt & 0xFFFFu) != NavHandleSalt(ref) || tile.header == nullptr)
        return kNavFailure | kNavInvalidParameter;
    const uint32_t polyIndex = NavHandlePolyIndex(ref);
    if (polyIndex >= tile.header->polyCount)
        return kNavFailure | kNavInvalidParameter;
    if (outTile != nullptr)
        *outTile = &tile;
    if (outPoly != nullptr)
        *outPoly = &tile.polys[polyIndex];
    return kNavSuccess;
}

bool dtNavMesh::isValidHandle(dtPolyHandle ref) const
{
    return !NavStatusFailed(getTileAndPolyByHandle(ref, nullptr, nullptr));
}

// Returns 0 for a handle that does not resolve, which looks the same as a polygon or entry whose
// flags are 0.
uint32_t dtNavMesh::getPolyFlags(dtPolyHandle ref) const
{
    if (NavHandleKind(ref) == kNavHandleKindOffMesh)
    {
        const dtOffMeshEntry* entry = getOffMeshEntry(ref);
        return entry != nullptr ? entry->flags : 0;
    }
    const dtPolygonRecord* poly = nullptr;
    if (NavStatusFailed(getTileAndPolyByHandle(ref, nullptr, &poly)) || poly == nullptr)
        return 0;
    return poly->flags;
}

int32_t dtNavMesh::getLinkList(dtPolyHandle ref) const
{
    // The cast only lets this const method share the non-const lookup; the head is read and not
    // changed. A result of -1 means either an empty list or a handle that does not resolve.
    const int32_t* head = const_cast<dtNavMesh*>(this)->polyFirstLink(ref);
    return head != nullptr ? *head : -1;
}

// Copies out a polygon's corners and, for each edge, the polygons linked across it. outVerts needs
// room for three floats per vertex and outNeighbours for capacity handles per edge. Either may be
// null, and the return value is the vertex count, or 0 for a handle that is not a valid polygon.
int dtNavMesh::getPolyNeighbours(dtPolyHandle ref, float* outVerts, dtPolyHandle* outNeighbours, int capacity) const
{
    if (NavHandleKind(ref) != kNavHandleKindPolygon)
        return 0;
    const dtTileEntry* tile = nullptr;
    const dtPolygonRecord* poly = nullptr;
    if (NavStatusFailed(getTileAndPolyByHandle(ref, &tile, &poly)) || poly == nullptr)
        return 0;
    const int count = poly->vertCount;
    if (outVerts != nullptr)
    {
        for (int i = 0; i < count; ++i)
            NavVcopy(&outVerts[i * 3], &tile->verts[poly->verts[i] * 3]);
    }
    if (outNeighbours == nullptr || capacity <= 0)
        return count;
    // Handle 0 marks an empty place, both for the search below and for the caller reading the
    // rows.
    for (int i = 0; i < count * capacity; ++i)
        outNeighbours[i] = 0;
    for (int32_t link = tile->firstLinks[poly - tile->polys]; link != -1; link = m_Links[link].next)
    {
        const dtPolyLink& l = m_Links[link];
        // Off-mesh links are passed over: their edge field holds an end number and would land in
        // the wrong row.
        if (NavHandleKind(l.target) != kNavHandleKindPolygon || l.edge >= count)
            continue;
        // Rows follow each other by edge, so with a capacity of 4, edge 2 owns places 8 to 11.
        // Once a row is full, further neighbours of that edge are dropped.
        dtPolyHandle* row = &outNeighbours[l.edge * capacity];
        for (int k = 0; k < capacity; ++k)
        {
            if (row[k] == 0)
            {
                row[k] = l.target;
                break;
            }
        }
    }
    return count;
}

dtPolyHandle dtNavMesh::getTileRef(const dtTileEntry* tile) const
{
    if (tile == nullptr || tile->header == nullptr)
        return 0;
    // The index comes from pointer distance, so tile has to point into this mesh's own tile pool.
    return NavTileBaseHandle(static_cast<uint32_t>(tile - m_Tiles), tile->salt);
}

// Accepts a handle to any polygon of the tile, since the polygon index in it is neither used nor
// checked.
const dtTileEntry* dtNavMesh::getTileByRef(dtPolyHandle ref) const
{
    if (ref == 0 || NavHandleKind(ref) != kNavHandleKindPolygon)
        return nullptr;
    const uint32_t tileIndex = NavHandleTileIndex(ref);
    if (tileIndex >= static_cast<uint32_t>(m_TileCapacity))
        return nullptr;
    const dtTileEntry& tile = m_Tiles[tileIndex];
    if ((tile.salt & 0xFFFFu) != NavHandleSalt(ref) || tile.header == nullptr)
        return nullptr;
    return &tile;
}

const float* dtNavMesh::detailTriangleVertex(const dtTileEntry* tile, const dtPolygonRecord* poly, const dtDetailTriangle& tri, int i) const
{
    const uint16_t index = tri.verts[i];
    if (index < poly->vertCount)
        return &tile->verts[poly->verts[index] * 3];
    const dtPolyDetailRange& detail = tile->detailMeshes[poly - tile->polys];
    // Indices from the polygon's vertex count upwards continue into its detail vertices: with 5
    // corners and vertBase 20, index 7 is detail vertex 22.
    return &tile->detailVerts[(detail.vertBase + (index - poly->vertCount)) * 3];
}

void dtNavMesh::closestPointOnDetailTriangles(const dtTileEntry* tile, const dtPolygonRecord* poly, const float* point, float* outClosest) const
{
    const dtPolyDetailRange& detail = tile->detailMeshes[poly - tile->polys];
    float best = 3.4028235e38f;
    // The result starts as the query point itself, which is what a polygon without detail
    // triangles returns.
    NavVcopy(outClosest, point);
    for (uint32_t t = 0; t < detail.triCount; ++t)
    {
        const dtDetailTriangle& tri = tile->detailTris[detail.triBase + t];
        float closest[3];
        NavClosestPtPointTriangle(closest, point, detailTriangleVertex(tile, poly, tri, 0), detailTriangleVertex(tile, poly, tri, 1),
                                  detailTriangleVertex(tile, poly, tri, 2));
        const float d = NavVdistSqr(point, closest);
        // With a strict comparison, the first of several equally near triangles is kept.
        if (d < best)
        {
            best = d;
            NavVcopy(outClosest, closest);
        }
    }
}

// Reports the tile's polygons whose boxes overlap the query box, in batches of up to
// kNavQueryBatchSize. The test is on boxes only, so the callback has to do any exact check itself.
void dtNavMesh::searchTile(const dtTileEntry* tile, const float* qmin, const float* qmax, dtQueryCallback& callback) const
{
    dtPolyHandle refs[kNavQueryBatchSize];
    const dtPolygonRecord* polys[kNavQueryBatchSize];
    int batch = 0;
    const dtPolyHandle base = getTileRef(tile);
    auto collect = [&](uint32_t index) {
        // A full batch is handed over before the next polygon is stored, so the arrays cannot
        // overrun; what remains is delivered at the end.
        if (batch == kNavQueryBatchSize)
        {
            callback.visitPolygons(tile, refs, polys, batch);
            batch = 0;
        }
        refs[batch] = base | index;
        polys[batch] = &tile->polys[index];
        ++batch;
    };

    const dtTileDataHeader& header = *tile->header;
    if (tile->boundsNodes != nullptr)
    {
        int low[3];
        int high[3];
        for (int i = 0; i < 3; ++i)
        {
            float lo = qmin[i];
            float hi = qmax[i];
            // The query box is cut to the tile's bounds before it is converted to the nodes'
            // integer units, measured from boundsMin.
            lo = lo > header.boundsMin[i] ? (lo < header.boundsMax[i] ? lo : header.boundsMax[i]) : header.boundsMin[i];
            hi = hi > header.boundsMin[i] ? (hi < header.boundsMax[i] ? hi : header.boundsMax[i]) : header.boundsMin[i];
            float qlo = (lo - header.boundsMin[i]) * header.quantFactor;
            float qhi = (hi - header.boundsMin[i]) * header.quantFactor + 1.0f;
            // Stored factors and bounds may be anything: keep the conversions in range.
            qlo = qlo > 0.0f ? (qlo < 65535.0f ? qlo : 65535.0f) : 0.0f;
            qhi = qhi > 0.0f ? (qhi < 65536.0f ? qhi : 65536.0f) : 0.0f;
            // The box is rounded outwards, down to an even number below and up to an odd one
            // above, so rounding does not lose a polygon at the edge. A qlo of 5.3 becomes 4, and
            // a qhi of 8.2 becomes 9.
            low[i] = static_cast<int>(qlo) & 0xFFFE;
            high[i] = static_cast<int>(qhi) | 1;
        }
        const int32_t nodeCount = static_cast<int32_t>(header.boundsNodeCount);
        for (int32_t n = 0; n < nodeCount;)
        {
            const dtBoundsNode& node = tile->boundsNodes[n];
            const bool overlap = low[0] <= node.bmax[0] && high[0] >= node.bmin[0] && low[1] <= node.bmax[1] &&
                                 high[1] >= node.bmin[1] && low[2] <= node.bmax[2] && high[2] >= node.bmin[2];
            const bool leaf = node.index >= 0;
            if (leaf && overlap)
                collect(static_cast<uint32_t>(node.index));
            // Nodes are stored parent first, so moving on by one enters a node's children. A
            // missed inner node jumps over its whole subtree: at node 3 with index -4 the walk
            // continues at 7. validateTile has made sure that the jump stays within the array.
            if (overlap || leaf)
                ++n;
            else
                n += -node.index;
        }
    }
    else
    {
        for (uint32_t p = 0; p < header.polyCount; ++p)
        {
            const dtPolygonRecord& poly = tile->polys[p];
            float bmin[3];
            float bmax[3];
            // Without nodes, each polygon's box is worked out on the spot from its corners; detail
            // vertices are not taken into account.
            NavVcopy(bmin, &tile->verts[poly.verts[0] * 3]);
            NavVcopy(bmax, bmin);
            for (int j = 1; j < poly.vertCount; ++j)
            {
                const float* v = &tile->verts[poly.verts[j] * 3];
                for (int k = 0; k < 3; ++k)
                {
                    bmin[k] = v[k] < bmin[k] ? v[k] : bmin[k];
                    bmax[k] = v[k] > bmax[k] ? v[k] : bmax[k];
                }
            }
            if (qmin[0] <= bmax[0] && qmax[0] >= bmin[0] && qmin[1] <= bmax[1] && qmax[1] >= bmin[1] && qmin[2] <= bmax[2] &&
                qmax[2] >= bmin[2])
                collect(p);
        }
    }
    if (batch > 0)
        callback.visitPolygons(tile, refs, polys, batch);
}

// Visits the tiles in the cells touched by the box and passes their overlapping polygons to the
// callback. It returns success even if nothing was found, so the callback has to keep track of
// whether it was called.
dtResultCode dtNavMesh::queryPolygons(const float* centre, const float* halfExtents, dtQueryCallback& callback) const
{
    if (m_TileCount == 0)
        return kNavSuccess;
    float qmin[3];
    float qmax[3];
    for (int i = 0; i < 3; ++i)
    {
        qmin[i] = centre[i] - halfExtents[i];
        qmax[i] = centre[i] + halfExtents[i];
    }
    int minX = NavTileCoordinate(qmin[0] / m_Params.tileSize);
    int minY = NavTileCoordinate(qmin[2] / m_Params.tileSize);
    int maxX = NavTileCoordinate(qmax[0] / m_Params.tileSize);
    int maxY = NavTileCoordinate(qmax[2] / m_Params.tileSize);
    // Cutting the cell range to the area that holds tiles keeps a very large box from stepping
    // through countless empty cells.
    minX = minX > m_TileMinX ? minX : m_TileMinX;
    minY = minY > m_TileMinY ? minY : m_TileMinY;
    maxX = maxX < m_TileMaxX ? maxX : m_TileMaxX;
    maxY = maxY < m_TileMaxY ? maxY : m_TileMaxY;
    const dtTileEntry* tiles[kNavMaxTilesPerCell];
    // The counters are 64-bit so that a range ending at the largest int32_t can still step past
    // its end and stop.
    for (int64_t y = minY; y <= maxY; ++y)
    {
        for (int64_t x = minX; x <= maxX; ++x)
        {
            const int count = getTilesAt(static_cast<int32_t>(x), static_cast<int32_t>(y), tiles, kNavMaxTilesPerCell);
            for (int i = 0; i < count; ++i)
                searchTile(tiles[i], qmin, qmax, callback);
        }
    }
    return kNavSuccess;
}

// Returns the handle of the nearest polygon that the box query turned up, or 0 if there was none.
// outNearest may be null and is left untouched when nothing is found.
dtPolyHandle dtNavMesh::findNearestPoly(const float* centre, const float* halfExtents, float* outNearest) const
{
    NearestQuery nearest(*this, centre);
    queryPolygons(centre, halfExtents, nearest);
    if (nearest.bestRef != 0 && outNearest != nullptr)
        NavVcopy(outNearest, nearest.bestPoint);
    return nearest.bestRef;
}
