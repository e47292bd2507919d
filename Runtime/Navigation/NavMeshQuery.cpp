/*
 * Answers geometric questions about a navigation mesh: the polygon near a position, heights, the
 * shared edge between two polygons, the corner points of a polygon path, and a slide along the
 * surface that stops at walls. The point and height queries work straight on mesh data, and the
 * path walk builds on the portal query. The surface slide keeps its search state in a small node
 * pool that it clears on entry, so two calls on one query object must not overlap. A query is made
 * and released only through the static create and destroy pair, because its memory comes from the
 * navigation allocator.
 */
#include "Runtime/Navigation/NavMeshQuery.h"

#include <cmath>
#include <new>

#include "Runtime/Navigation/Internal/NavGeometry.h"
#include "Runtime/Navigation/Internal/NearestQuery.h"
#include "Runtime/Navigation/NavAllocHooks.h"
#include "Runtime/Navigation/NavMesh.h"

namespace
{
constexpr int kNavSmallPoolNodes = 64;
constexpr int kNavSmallPoolBuckets = 32;
// With at most 65535 nodes the highest index is 65534, so no node index can equal the null index
// 0xFFFF that ends a hash chain.
constexpr int kNavMaxPoolNodes = 65535;
// This is below the 64 nodes of the small pool and limits how many polygons one moveAlongSurface
// call can queue in total, the start included.
constexpr int kNavMoveFrontier = 48;
constexpr int kNavMoveNeighboursPerEdge = 4;

// Rounds up, so 25 gives 32 and 32 stays 32; anything below 2 gives 1. The pool needs such counts
// because it picks a bucket with a mask.
int NavNextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value)
        power <<= 1;
    return power;
}

// Appends a point to a straight path; a point equal to the last one only takes over its flag and reference.
// Returns 0 while more may be written, else the final status.
dtResultCode NavAppendPathPoint(const float* point, uint8_t flag, dtPolyHandle ref, float* outPoints, uint8_t* outFlags,
                                dtPolyHandle* outRefs, int& count, int capacity)
{
    // Merging equal neighbours keeps zero-length segments out of the path. The later flag and
    // reference win, so a corner that coincides with the end point becomes the end.
    if (count > 0 && NavVequal(&outPoints[(count - 1) * 3], point))
    {
        if (outFlags != nullptr)
            outFlags[count - 1] = flag;
        if (outRefs != nullptr)
            outRefs[count - 1] = ref;
    }
    else
    {
        // Capacity is tested only after this write, so the caller must have room for one more
        // point on entry.
        NavVcopy(&outPoints[count * 3], point);
        if (outFlags != nullptr)
            outFlags[count] = flag;
        if (outRefs != nullptr)
            outRefs[count] = ref;
        ++count;
    }
    // The end is tested before the capacity, so a path whose end lands in the last slot counts as
    // complete and not as cut short.
    if (flag == kNavStraightPathEnd)
        return kNavSuccess;
    if (count >= capacity)
        return kNavSuccess | kNavBufferTooSmall;
    return 0;
}
} // namespace

// By default every area costs the same and any polygon with at least one flag bit set passes; a
// polygon whose flags are 0 fails even this full mask.
dtQueryFilter::dtQueryFilter() : includeMask(0xFFFFFFFFu)
{
    for (int i = 0; i < kNavAreaCount; ++i)
        areaCost[i] = 1.0f;
}

dtSearchNodePool::~dtSearchNodePool()
{
    NavFree(m_Nodes);
    NavFree(m_Next);
    NavFree(m_First);
}

// bucketCount must be a power of two, which is not checked here: lookups use bucketCount - 1 as a
// mask, and another value would leave some buckets unreachable. Call this once per pool, since a
// second call would overwrite the array pointers without freeing them.
bool dtSearchNodePool::init(int capacity, int bucketCount)
{
    if (capacity <= 0 || capacity > kNavMaxPoolNodes || bucketCount <= 0)
        return false;
    m_Nodes = static_cast<dtSearchNode*>(NavAllocate(sizeof(dtSearchNode) * static_cast<size_t>(capacity)));
    m_Next = static_cast<uint16_t*>(NavAllocate(sizeof(uint16_t) * static_cast<size_t>(capacity)));
    m_First = static_cast<uint16_t*>(NavAllocate(sizeof(uint16_t) * static_cast<size_t>(bucketCount)));
    // Arrays that were allocated stay in the members for the destructor to free. The capacity and
    // bucket count are still 0, so lookups on such a pool find nothing and add nothing.
    if (m_Nodes == nullptr || m_Next == nullptr || m_First == nullptr)
        return false;
    m_Capacity = capacity;
    m_BucketCount = bucketCount;
    for (int i = 0; i < capacity; ++i)
        m_Next[i] = kNavNullNodeIndex;
    clear();
    return true;
}

void dtSearchNodePool::clear()
{
    // Emptying the bucket heads is enough to forget all nodes. Old node contents and chain entries
    // remain in memory, but getNode rewrites both before linking a slot again, so node pointers
    // from before a clear must not be used afterwards.
    for (int i = 0; i < m_BucketCount; ++i)
        m_First[i] = kNavNullNodeIndex;
    m_Count = 0;
}

uint32_t dtSearchNodePool::hashRef(dtPolyHandle ref)
{
    uint64_t h = ref;
    // Mixes the 64-bit reference so that its high bits also affect the low bits that select the
    // bucket. The arithmetic is unsigned and wraps by definition; multiplying by 21 equals h + (h
    // << 2) + (h << 4), and by 65 equals h + (h << 6).
    h = h * ((1ull << 18) - 1) - 1;
    h ^= h >> 31;
    h *= 21;
    h ^= h >> 11;
    h *= 65;
    h ^= h >> 22;
    return static_cast<uint32_t>(h);
}

dtSearchNode* dtSearchNodePool::findNode(dtPolyHandle ref) const
{
    // Without buckets the mask below would have all bits set and index a null array.
    if (m_BucketCount == 0)
        return nullptr;
    const uint32_t bucket = hashRef(ref) & static_cast<uint32_t>(m_BucketCount - 1);
    for (uint16_t i = m_First[bucket]; i != kNavNullNodeIndex; i = m_Next[i])
    {
        if (m_Nodes[i].ref == ref)
            return &m_Nodes[i];
    }
    return nullptr;
}

dtSearchNode* dtSearchNodePool::getNode(dtPolyHandle ref)
{
    if (dtSearchNode* node = findNode(ref))
        return node;
    // An existing node is returned even when the pool is full; only a new reference can give null
    // here. An uninitialised pool has capacity 0 and also ends up here.
    if (m_Count >= m_Capacity)
        return nullptr;
    const uint32_t bucket = hashRef(ref) & static_cast<uint32_t>(m_BucketCount - 1);
    const uint16_t index = static_cast<uint16_t>(m_Count++);
    dtSearchNode& node = m_Nodes[index];
    node.cost = 0.0f;
    node.total = 0.0f;
    // Zero means no parent and not visited, which is how moveAlongSurface recognises a node it has
    // just created.
    node.parentAndState = 0;
    node.pos[0] = node.pos[1] = node.pos[2] = 0.0f;
    node.ref = ref;
    // The new node goes to the front of its chain: its next entry must take the old head before
    // the head is replaced, or the rest of the chain is lost.
    m_Next[index] = m_First[bucket];
    m_First[bucket] = index;
    return &node;
}

dtNavMeshQuery* dtNavMeshQuery::Create(const dtNavMesh* mesh, int nodeCount)
{
    void* memory = NavAllocate(sizeof(dtNavMeshQuery));
    if (memory == nullptr)
        return nullptr;
    // The object is built in place in allocator memory, so plain delete must not be used on it;
    // Destroy runs the destructor and then returns the block.
    dtNavMeshQuery* query = new (memory) dtNavMeshQuery();
    if (!query->init(mesh, nodeCount))
    {
        // A half-initialised query can be destroyed like a full one, because all of its pointers
        // start as null and each pool frees its own arrays.
        Destroy(query);
        return nullptr;
    }
    return query;
}

void dtNavMeshQuery::Destroy(dtNavMeshQuery* query)
{
    if (query == nullptr)
        return;
    query->~dtNavMeshQuery();
    NavFree(query);
}

dtNavMeshQuery::~dtNavMeshQuery() { NavFree(m_OpenList); }

bool dtNavMeshQuery::init(const dtNavMesh* mesh, int nodeCount)
{
    m_Mesh = mesh;
    if (nodeCount < 0 || nodeCount > kNavMaxPoolNodes)
        return false;
    if (!m_SmallPool.init(kNavSmallPoolNodes, kNavSmallPoolBuckets))
        return false;
    // A node count of 0 is valid: the query then has only the small pool, which is all that the
    // queries here use.
    if (nodeCount == 0)
        return true;
    // Aims at up to four nodes per bucket when full. For 100 nodes, (100 + 3) / 4 is 25, which
    // rounds up to 32 buckets; for 2048 it is 512 exactly.
    if (!m_MainPool.init(nodeCount, NavNextPowerOfTwo((nodeCount + 3) / 4)))
        return false;
    m_OpenList = static_cast<dtSearchNode**>(NavAllocate(sizeof(dtSearchNode*) * static_cast<size_t>(nodeCount + 1)));
    return m_OpenList != nullptr;
}

dtResultCode dtNavMeshQuery::findNearestPoly(const float* centre, const float* halfExtents, const dtQueryFilter& filter,
                                             dtPolyHandle* outRef, float* outNearest) const
{
    if (outRef != nullptr)
        *outRef = 0;
    if (m_Mesh == nullptr || centre == nullptr || halfExtents == nullptr)
        return kNavFailure | kNavInvalidParameter;
    // The collector is handed to the mesh, which passes it the polygons found in the box; the best
    // candidate is read back from it afterwards.
    NearestQuery nearest(*this, filter, centre);
    const dtResultCode status = m_Mesh->queryPolygons(centre, halfExtents, nearest);
    // The outputs are copied whatever the status is, so a caller has to look at the status before
    // using them.
    if (outRef != nullptr)
        *outRef = nearest.bestRef;
    if (outNearest != nullptr)
        NavVcopy(outNearest, nearest.bestPoint);
    return status;
}

// Finds the closest point in the horizontal plane first, then replaces its height with that of the
// detail surface. For an off-mesh connection the closest point is one of its two ends.
dtResultCode dtNavMeshQuery::closestPointOnPoly(dtPolyHandle ref, const float* point, float* outClosest) const
{
    if (NavHandleKind(ref) == kNavHandleKindOffMesh)
    {
        const dtResultCode status = closestPointOnPolyBoundary(ref, point, outClosest);
        if (NavStatusFailed(status))
            return status;
        // Seeding with the current height means that a failed height lookup leaves the point
        // unchanged.
        float height = outClosest[1];
        getPolyHeight(ref, outClosest, &height);
        outClosest[1] = height;
        return kNavSuccess;
    }
    const dtTileEntry* tile = nullptr;
    const dtPolygonRecord* poly = nullptr;
    if (NavStatusFailed(m_Mesh->getTileAndPolyByHandle(ref, &tile, &poly)) || poly == nullptr)
        return kNavFailure | kNavInvalidParameter;
    float verts[kNavMaxPolyVerts * 3];
    float edgeDist[kNavMaxPolyVerts];
    float edgeT[kNavMaxPolyVerts];
    const int count = poly->vertCount;
    for (int i = 0; i < count; ++i)
        NavVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    // A true result means that the point lies within the outline and its horizontal position is
    // kept; otherwise the distances and edge parameters filled in by the call pick the nearest
    // edge.
    if (NavDistancePtPolyEdgesSqr(point, verts, count, edgeDist, edgeT))
        NavVcopy(outClosest, point);
    else
    {
        int nearest = 0;
        for (int i = 1; i < count; ++i)
        {
            if (edgeDist[i] < edgeDist[nearest])
                nearest = i;
        }
        // The modulo closes the outline: with four vertices, edge 3 runs from vertex 3 back to
        // vertex 0.
        NavVlerp(outClosest, &verts[nearest * 3], &verts[((nearest + 1) % count) * 3], edgeT[nearest]);
    }
    float height = outClosest[1];
    polyHeight(tile, poly, outClosest, &height);
    outClosest[1] = height;
    return kNavSuccess;
}

// Unlike closestPointOnPoly, this never samples the detail surface: a point within the outline
// comes back with the caller's own height, and a point outside gets the height of the polygon
// edge.
dtResultCode dtNavMeshQuery::closestPointOnPolyBoundary(dtPolyHandle ref, const float* point, float* outClosest) const
{
    if (NavHandleKind(ref) == kNavHandleKindOffMesh)
    {
        const dtOffMeshEntry* entry = m_Mesh->getOffMeshEntry(ref);
        if (entry == nullptr)
            return kNavFailure | kNavInvalidParameter;
        // Only the two ends count, not the line between them; at equal distance the end point is
        // chosen.
        if (NavVdistSqr(point, entry->snappedStart) < NavVdistSqr(point, entry->snappedEnd))
            NavVcopy(outClosest, entry->snappedStart);
        else
            NavVcopy(outClosest, entry->snappedEnd);
        return kNavSuccess;
    }
    const dtTileEntry* tile = nullptr;
    const dtPolygonRecord* poly = nullptr;
    if (NavStatusFailed(m_Mesh->getTileAndPolyByHandle(ref, &tile, &poly)) || poly == nullptr)
        return kNavFailure | kNavInvalidParameter;
    float verts[kNavMaxPolyVerts * 3];
    float edgeDist[kNavMaxPolyVerts];
    float edgeT[kNavMaxPolyVerts];
    const int count = poly->vertCount;
    for (int i = 0; i < count; ++i)
        NavVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    if (NavDistancePtPolyEdgesSqr(point, verts, count, edgeDist, edgeT))
    {
        NavVcopy(outClosest, point);
        return kNavSuccess;
    }
    int nearest = 0;
    for (int i = 1; i < count; ++i)
    {
        if (edgeDist[i] < edgeDist[nearest])
            nearest = i;
    }
    NavVlerp(outClosest, &verts[nearest * 3], &verts[((nearest + 1) % count) * 3], edgeT[nearest]);
    return kNavSuccess;
}

// Looks for the detail triangle under or over the point and interpolates its height, ignoring the
// height of the point itself. A point that no triangle contains takes the height of the nearest
// triangle edge.
dtResultCode dtNavMeshQuery::polyHeight(const dtTileEntry* tile, const dtPolygonRecord* poly, const float* point, float* outHeight) const
{
    // Detail ranges run parallel to the polygons, so poly must point into this tile's own array
    // for the subtraction to give its index.
    const dtPolyDetailRange& detail = tile->detailMeshes[poly - tile->polys];
    // Without detail triangles the call succeeds with the largest float as the height, so success
    // alone does not mean that a surface was found.
    if (detail.triCount == 0)
    {
        *outHeight = 3.4028235e38f;
        return kNavSuccess;
    }
    for (uint32_t t = 0; t < detail.triCount; ++t)
    {
        const dtDetailTriangle& tri = tile->detailTris[detail.triBase + t];
        const float* a = m_Mesh->detailTriangleVertex(tile, poly, tri, 0);
        const float* b = m_Mesh->detailTriangleVertex(tile, poly, tri, 1);
        const float* c = m_Mesh->detailTriangleVertex(tile, poly, tri, 2);
        // Barycentric coordinates in the horizontal plane, with a small tolerance at the edges.
        const float v0[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const float v1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float v2[3] = {point[0] - a[0], 0.0f, point[2] - a[2]};
        const float dot00 = v0[0] * v0[0] + v0[2] * v0[2];
        const float dot01 = v0[0] * v1[0] + v0[2] * v1[2];
        const float dot02 = v0[0] * v2[0] + v0[2] * v2[2];
        const float dot11 = v1[0] * v1[0] + v1[2] * v1[2];
        const float dot12 = v1[0] * v2[0] + v1[2] * v2[2];
        const float denom = dot00 * dot11 - dot01 * dot01;
        // A triangle with no horizontal area, such as a vertical one, cannot be solved for and
        // would divide by zero.
        if (denom == 0.0f)
            continue;
        // u weighs the step from a to c and v the step from a to b. With a (0,1,0), b (4,1,0), c
        // (0,3,4) and a point at x 1, z 1, both are 64 / 256 = 0.25, and the height is 1 + 2 *
        // 0.25 + 0 * 0.25 = 1.5.
        const float u = (dot11 * dot02 - dot01 * dot12) / denom;
        const float v = (dot00 * dot12 - dot01 * dot02) / denom;
        if (u >= -0.0001f && v >= -0.0001f && (u + v) <= 1.0001f)
        {
            *outHeight = a[1] + v0[1] * u + v1[1] * v;
            return kNavSuccess;
        }
    }
    // Outside every triangle: the height along the nearest detail edge.
    float best = 3.4028235e38f;
    float height = 3.4028235e38f;
    for (uint32_t t = 0; t < detail.triCount; ++t)
    {
        const dtDetailTriangle& tri = tile->detailTris[detail.triBase + t];
        for (int k = 0; k < 3; ++k)
        {
            const float* p = m_Mesh->detailTriangleVertex(tile, poly, tri, k);
            const float* q = m_Mesh->detailTriangleVertex(tile, poly, tri, (k + 1) % 3);
            float along;
            // The distance is horizontal, and along is the position on the edge from p to q, which
            // then interpolates the height between them.
            const float d = NavDistPtSegSqr2D(point, p, q, along);
            if (d < best)
            {
                best = d;
                height = p[1] + (q[1] - p[1]) * along;
            }
        }
    }
    *outHeight = height;
    return kNavSuccess;
}

dtResultCode dtNavMeshQuery::getPolyHeight(dtPolyHandle ref, const float* point, float* outHeight) const
{
    if (NavHandleKind(ref) == kNavHandleKindOffMesh)
    {
        const dtOffMeshEntry* entry = m_Mesh->getOffMeshEntry(ref);
        if (entry == nullptr)
            return kNavFailure | kNavInvalidParameter;
        const float d0 = NavVdist(point, entry->snappedStart);
        const float d1 = NavVdist(point, entry->snappedEnd);
        const float sum = d0 + d1;
        // The height follows the share of the two distances. With d0 1 and d1 3, u is 0.25, so
        // ends at heights 2 and 6 give 3. If both ends coincide with the point, the sum is 0 and
        // the start height is used.
        const float u = sum > 0.0f ? d0 / sum : 0.0f;
        *outHeight = entry->snappedStart[1] + u * (entry->snappedEnd[1] - entry->snappedStart[1]);
        return kNavSuccess;
    }
    const dtTileEntry* tile = nullptr;
    const dtPolygonRecord* poly = nullptr;
    if (NavStatusFailed(m_Mesh->getTileAndPolyByHandle(ref, &tile, &poly)) || poly == nullptr)
        return kNavFailure | kNavInvalidParameter;
    return polyHeight(tile, poly, point, outHeight);
}

// Gives the opening through which a path passes from one polygon to the next. It searches only the
// links stored on the from side, so the pair must be given in travel order.
dtResultCode dtNavMeshQuery::getPortalPoints(dtPolyHandle from, dtPolyHandle to, float* outLeft, float* outRight) const
{
    const bool offMesh = NavHandleKind(from) == kNavHandleKindOffMesh || NavHandleKind(to) == kNavHandleKindOffMesh;
    if (offMesh)
    {
        for (int32_t i = m_Mesh->getLinkList(from); i != -1; i = m_Mesh->getLink(i).next)
        {
            const dtPolyLink& link = m_Mesh->getLink(i);
            if (link.target != to)
                continue;
            const dtOffMeshEntry* entry = m_Mesh->getOffMeshEntry(NavHandleKind(from) == kNavHandleKindOffMesh ? from : to);
            if (entry == nullptr)
                return kNavFailure | kNavInvalidParameter;
            // The edge number of an off-mesh link tells which end it attaches to, 0 being the
            // start. Both sides get the same point, a portal of no width that forces the path
            // exactly through the connection's end.
            const float* point = link.edge == 0 ? entry->snappedStart : entry->snappedEnd;
            NavVcopy(outLeft, point);
            NavVcopy(outRight, point);
            return kNavSuccess;
        }
        return kNavFailure;
    }
    const dtTileEntry* tile = nullptr;
    const dtPolygonRecord* poly = nullptr;
    if (NavStatusFailed(m_Mesh->getTileAndPolyByHandle(from, &tile, &poly)) || poly == nullptr)
        return kNavFailure | kNavInvalidParameter;
    for (int32_t i = tile->firstLinks[poly - tile->polys]; i != -1; i = m_Mesh->getLink(i).next)
    {
        const dtPolyLink& link = m_Mesh->getLink(i);
        if (link.target != to)
            continue;
        const float* v0 = &tile->verts[poly->verts[link.edge] * 3];
        const float* v1 = &tile->verts[poly->verts[(link.edge + 1) % poly->vertCount] * 3];
        // Links inside a tile, and border links with the full range, open the whole edge, so the
        // exact vertices are copied without rounding.
        if (link.side == kNavLinkInternalSide || (link.rangeMin == 0 && link.rangeMax == 255))
        {
            NavVcopy(outLeft, v0);
            NavVcopy(outRight, v1);
        }
        else
        {
            // A partial border link stores the open part of the edge in steps of 1/255: a range of
            // 51 to 204 opens it from 0.2 to 0.8 of the way from v0 to v1.
            const float tmin = link.rangeMin / 255.0f;
            const float tmax = link.rangeMax / 255.0f;
            NavVlerp(outLeft, v0, v1, tmin > 0.0f ? tmin : 0.0f);
            NavVlerp(outRight, v0, v1, tmax < 1.0f ? tmax : 1.0f);
        }
        return kNavSuccess;
    }
    return kNavFailure | kNavInvalidParameter;
}

// Pulls a string through the polygon corridor. A funnel from the current apex is narrowed portal
// by portal; when one side crosses the other, the crossed side's point becomes a corner and the
// new apex, and the walk resumes from there.
dtResultCode dtNavMeshQuery::findStraightPath(const float* start, const float* end, const dtPolyHandle* path, int pathSize,
                                              float* outPoints, uint8_t* outFlags, dtPolyHandle* outRefs, int* outCount,
                                              int capacity) const
{
    if (outCount != nullptr)
        *outCount = 0;
    if (path == nullptr || pathSize <= 0 || path[0] == 0 || outPoints == nullptr || outCount == nullptr || capacity <= 0)
        return kNavFailure | kNavInvalidParameter;
    int count = 0;
    dtResultCode status = NavAppendPathPoint(start, kNavStraightPathStart, path[0], outPoints, outFlags, outRefs, count, capacity);
    // With a capacity of 1 the start already fills the buffer, and the call ends here with one
    // point.
    if (status != 0)
    {
        *outCount = count;
        return status;
    }

    float apex[3];
    float left[3];
    float right[3];
    // The funnel starts with no width. The equality tests in the loop treat a side lying on the
    // apex as unset, so the first portal point for that side is accepted.
    NavVcopy(apex, start);
    NavVcopy(left, start);
    NavVcopy(right, start);
    int apexIndex = 0;
    int leftIndex = 0;
    int rightIndex = 0;
    dtPolyHandle leftRef = path[0];
    dtPolyHandle rightRef = path[0];
    uint8_t leftFlag = 0;
    uint8_t rightFlag = 0;

    // A corner becomes the new apex and is appended; both sides of the funnel then start again from it.
    auto restartAtCorner = [&](const float* corner, int cornerIndex, uint8_t cornerFlag, dtPolyHandle cornerRef) {
        // The corner argument refers to left or right itself, so it must be saved in the apex
        // before both sides are overwritten.
        NavVcopy(apex, corner);
        apexIndex = cornerIndex;
        const dtResultCode appended = NavAppendPathPoint(apex, cornerFlag, cornerRef, outPoints, outFlags, outRefs, count, capacity);
        NavVcopy(left, apex);
        NavVcopy(right, apex);
        leftIndex = rightIndex = apexIndex;
        return appended;
    };

    for (int i = 0; i < pathSize; ++i)
    {
        float portalLeft[3];
        float portalRight[3];
        if (i + 1 < pathSize)
        {
            if (NavStatusFailed(getPortalPoints(path[i], path[i + 1], portalLeft, portalRight)))
            {
                // The corridor breaks here: end at the nearest point of the polygon reached.
                float closest[3];
                if (NavStatusFailed(closestPointOnPolyBoundary(path[i], end, closest)))
                {
                    *outCount = count;
                    return kNavFailure | kNavInvalidParameter;
                }
                // The flag is 0 and not the end flag, so the last point of a broken corridor can
                // be told apart from a reached goal.
                if (count < capacity)
                    NavAppendPathPoint(closest, 0, path[i], outPoints, outFlags, outRefs, count, capacity);
                *outCount = count;
                return kNavSuccess | kNavPartialResult | (count >= capacity ? kNavBufferTooSmall : 0);
            }
            if (i == 0)
            {
                float t;
                // A start lying on the first portal, within about 0.001 units, gives a degenerate
                // funnel, so that portal is skipped.
                if (NavDistPtSegSqr2D(apex, portalLeft, portalRight, t) < 0.000001f)
                {
                    if (NavHandleKind(path[i + 1]) == kNavHandleKindOffMesh)
                    {
                        // Skipping the portal would also lose the mark that an off-mesh connection
                        // begins here. Appending it replaces the flag of the start point if the
                        // two are equal, and adds a point otherwise.
                        status = NavAppendPathPoint(portalLeft, kNavStraightPathOffMesh, path[i + 1], outPoints, outFlags, outRefs, count, capacity);
                        if (status != 0)
                        {
                            *outCount = count;
                            return status;
                        }
                    }
                    continue;
                }
            }
        }
        else
        {
            // The goal acts as a last portal of no width, which makes the funnel close on it and
            // brings out any remaining corners.
            NavVcopy(portalLeft, end);
            NavVcopy(portalRight, end);
        }

        // Each side remembers the polygon entered beyond its portal, so a corner is reported with
        // the reference the path continues into. Reference 0 stands for the goal, which has no
        // polygon after it.
        const dtPolyHandle nextRef = i + 1 < pathSize ? path[i + 1] : 0;
        const uint8_t nextFlag = nextRef == 0 ? kNavStraightPathEnd
                                              : (NavHandleKind(nextRef) == kNavHandleKindOffMesh ? kNavStraightPathOffMesh : 0);

        // Right side of the funnel. A left point still at the apex since the last restart cannot become a
        // corner: that happens only when a portal point was not a number, and the walk would restart forever.
        if (NavTriArea2D(apex, right, portalRight) >= 0.0f)
        {
            // The outer test holds when the new point does not widen the funnel. It is then
            // accepted if the right side is unset or the point has not passed the left side;
            // otherwise the path has to bend around the left point.
            if (NavVequal(apex, right) || NavTriArea2D(apex, left, portalRight) < 0.0f || (leftIndex == apexIndex && NavVequal(apex, left)))
            {
                NavVcopy(right, portalRight);
                rightRef = nextRef;
                rightFlag = nextFlag;
                rightIndex = i;
            }
            else
            {
                // The right side crossed the left one: the left point is a corner.
                status = restartAtCorner(left, leftIndex, leftFlag, leftRef);
                // A non-zero status covers two endings: the corner was the goal itself, or the
                // buffer is full.
                if (status != 0)
                {
                    *outCount = count;
                    return status;
                }
                // The portals after the corner were judged from the old apex and must be walked
                // again. If the left point came from portal 2 and the crossing showed at 5, the
                // loop increment resumes at 3.
                i = apexIndex;
                continue;
            }
        }
        // Left side, the mirror image.
        if (NavTriArea2D(apex, left, portalLeft) <= 0.0f)
        {
            if (NavVequal(apex, left) || NavTriArea2D(apex, right, portalLeft) > 0.0f || (rightIndex == apexIndex && NavVequal(apex, right)))
            {
                NavVcopy(left, portalLeft);
                leftRef = nextRef;
                leftFlag = nextFlag;
                leftIndex = i;
            }
            else
            {
                // The right point is the corner here, so its own index, flag and reference go with
                // it; the left side's would restart the walk at the wrong portal.
                status = restartAtCorner(right, rightIndex, rightFlag, rightRef);
                if (status != 0)
                {
                    *outCount = count;
                    return status;
                }
                i = apexIndex;
                continue;
            }
        }
    }

    if (count < capacity)
    {
        // The returned status can be ignored because the end flag gives success. If the goal
        // equals the last corner, no point is added and that corner takes the end flag and
        // reference 0.
        NavAppendPathPoint(end, kNavStraightPathEnd, 0, outPoints, outFlags, outRefs, count, capacity);
        *outCount = count;
        return kNavSuccess;
    }
    *outCount = count;
    return kNavSuccess | kNavBufferTooSmall;
}

// Searches breadth-first from the start polygon for the one containing the end. If none is
// reached, the result is the nearest point found on an edge with nothing further to enter. The
// visited list is the chain of polygons from the start to the one where the move stops.
dtResultCode dtNavMeshQuery::moveAlongSurface(dtPolyHandle startRef, const float* start, const float* end, const dtQueryFilter& filter,
                                              float* outResult, dtPolyHandle* outVisited, int* outVisitedCount, int capacity)
{
    if (outVisitedCount != nullptr)
        *outVisitedCount = 0;
    if (m_Mesh == nullptr || !m_Mesh->isValidHandle(startRef) || start == nullptr || end == nullptr || outResult == nullptr)
        return kNavFailure | kNavInvalidParameter;
    // A start polygon that the filter rejects fails the call before outResult is written.
    if (!filter.passFilter(m_Mesh->getPolyFlags(startRef)))
        return kNavFailure;

    m_SmallPool.clear();
    // The pool was just cleared and holds 64 nodes, so this first request cannot give null.
    dtSearchNode* startNode = m_SmallPool.getNode(startRef);
    NavVcopy(startNode->pos, start);
    startNode->parentAndState = kNavNodeVisited;

    // The queue is not circular: entries are never reused, so it holds 48 polygons over the whole
    // call and the tail doubles as the count of polygons queued.
    dtSearchNode* queue[kNavMoveFrontier];
    int queueHead = 0;
    int queueTail = 0;
    queue[queueTail++] = startNode;

    float bestPos[3];
    NavVcopy(bestPos, start);
    float bestDist = 3.4028235e38f;
    dtSearchNode* bestNode = nullptr;

    float centre[3];
    NavVlerp(centre, start, end, 0.5f);
    // The search stays in a circle around the middle of the move that just covers both ends. A
    // move of 6 units gives a radius of 3.001; the small margin keeps edges passing exactly
    // through an end from being lost to rounding.
    const float radius = NavVdist(start, end) / 2.0f + 0.001f;
    const float radiusSqr = radius * radius;

    float verts[kNavMaxPolyVerts * 3];
    dtPolyHandle neighbours[kNavMaxPolyVerts * kNavMoveNeighboursPerEdge];
    while (queueHead < queueTail)
    {
        dtSearchNode* current = queue[queueHead++];
        const int count = m_Mesh->getPolyNeighbours(current->ref, verts, neighbours, kNavMoveNeighboursPerEdge);
        if (count == 0)
            continue;
        // The wanted position is taken as it stands, including its height; it is not projected
        // onto the surface here.
        if (NavPointInPolygon(end, verts, count))
        {
            bestNode = current;
            NavVcopy(bestPos, end);
            break;
        }
        for (int i = 0; i < count; ++i)
        {
            const float* va = &verts[i * 3];
            const float* vb = &verts[((i + 1) % count) * 3];
            int counted = 0;
            for (int k = 0; k < kNavMoveNeighboursPerEdge; ++k)
            {
                // Each edge owns four consecutive slots, so edge 2 uses 8 to 11, and a zero ends
                // its list early.
                const dtPolyHandle neighbour = neighbours[i * kNavMoveNeighboursPerEdge + k];
                if (neighbour == 0)
                    break;
                // A rejected neighbour is not counted, so an edge leading only to such polygons
                // acts as a wall.
                if (!filter.passFilter(m_Mesh->getPolyFlags(neighbour)))
                    continue;
                float t;
                if (NavDistPtSegSqr2D(centre, va, vb, t) > radiusSqr)
                    continue;
                dtSearchNode* node = m_SmallPool.getNode(neighbour);
                if (node == nullptr || (node->parentAndState & kNavNodeVisited) != 0)
                    continue;
                ++counted;
                // A neighbour that no longer fits in the queue was still counted, so its edge is
                // not taken for a wall. It is marked visited only when queued.
                if (queueTail < kNavMoveFrontier)
                {
                    // The index is stored plus one because 0 means no parent: the start node has
                    // index 0 and is stored as 1.
                    node->parentAndState = kNavNodeVisited | (static_cast<uint32_t>(m_SmallPool.nodeIndex(current) + 1) & kNavNodeParentMask);
                    queue[queueTail++] = node;
                }
            }
            if (counted == 0)
            {
                // A wall: the nearest point on it may be the best place to stop.
                float t;
                const float d = NavDistPtSegSqr2D(end, va, vb, t);
                // The comparison is strict, so of several equally near edges the first one found,
                // closest to the start in polygon steps, is kept.
                if (d < bestDist)
                {
                    bestDist = d;
                    NavVlerp(bestPos, va, vb, t);
                    bestNode = current;
                }
            }
        }
    }

    NavVcopy(outResult, bestPos);
    // Without any candidate, bestPos is still the start position, and the visited list then holds
    // just the start polygon.
    if (bestNode == nullptr)
        bestNode = startNode;
    // The parent chain runs from the best node back to the start: reverse it, then write start first.
    dtSearchNode* previous = nullptr;
    dtSearchNode* node = bestNode;
    while (node != nullptr)
    {
        // The old parent must be read before the field is overwritten with the reversed link. A
        // chain C to B to A becomes A to B to C, and the state bits are kept.
        const uint32_t parent = node->parentAndState & kNavNodeParentMask;
        dtSearchNode* next = parent != 0 ? m_SmallPool.nodeAt(static_cast<int>(parent) - 1) : nullptr;
        node->parentAndState = (node->parentAndState & ~kNavNodeParentMask) |
                               (previous != nullptr ? static_cast<uint32_t>(m_SmallPool.nodeIndex(previous) + 1) : 0u);
        previous = node;
        node = next;
    }
    dtResultCode status = kNavSuccess;
    int written = 0;
    for (node = previous; node != nullptr && outVisited != nullptr && capacity > 0;)
    {
        outVisited[written++] = node->ref;
        // The status says that the array is full, which also happens when the last polygon of the
        // chain exactly fills it. The list is cut at the far end, so the start polygon is always
        // its first entry.
        if (written >= capacity)
        {
            status |= kNavBufferTooSmall;
            break;
        }
        const uint32_t parent = node->parentAndState & kNavNodeParentMask;
        node = parent != 0 ? m_SmallPool.nodeAt(static_cast<int>(parent) - 1) : nullptr;
    }
    if (outVisitedCount != nullptr)
        *outVisitedCount = written;
    return status;
}
