/*
 * Builds small navigation meshes in memory and checks what a query over them answers: nearest
 * polygons, closest points, heights, straightened paths and moves along the surface. The fixture
 * holds one mesh and one query; a test adds its tiles, calls MakeQuery, and TearDown destroys the
 * query while the mesh is still alive. PullString wraps the path call and hands back its status,
 * count and output arrays as one value. Tiles measure 10 units a side here, so the expected
 * coordinates follow from the number of polygons per side. The last three tests do without the
 * fixture and cover the node pool, refused memory and damaged vertices.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "NavMeshTestSupport.h"
#include "Runtime/Navigation/NavMeshQuery.h"

namespace
{
// A mesh and a query over it.
class NavQueryFixture : public ::testing::Test
{
protected:
    // Runs after a failed ASSERT too, and before the members are destroyed, so the query goes
    // before the mesh it was created over. In a test that stopped before MakeQuery the pointer
    // passed here is null.
    void TearDown() override { dtNavMeshQuery::Destroy(query); }

    // Meant for one call per test: the fixture keeps a single pointer, and a second call would
    // overwrite the first query without freeing it.
    dtNavMeshQuery* MakeQuery(int nodes = 64)
    {
        query = dtNavMeshQuery::Create(test.mesh, nodes);
        return query;
    }

    NavTestMesh test;
    dtNavMeshQuery* query = nullptr;
};

// What one findStraightPath call wrote. Only the first count entries of the three vectors mean
// anything; the vectors themselves are as long as the capacity, and the rest stays zero.
struct StraightPath
{
    dtResultCode status = 0;
    std::vector<float> points;
    std::vector<uint8_t> flags;
    std::vector<dtPolyHandle> refs;
    int count = 0;
};

// Capacity counts points, not floats: a capacity of 8 makes room for 24 floats, 8 flags and 8
// handles. The query writes straight into the vectors, so they must have their full size before
// the call.
StraightPath PullString(const dtNavMeshQuery& query, const float* start, const float* end, const std::vector<dtPolyHandle>& path, int capacity)
{
    StraightPath out;
    out.points.resize(static_cast<size_t>(capacity) * 3);
    out.flags.resize(static_cast<size_t>(capacity));
    out.refs.resize(static_cast<size_t>(capacity));
    out.status = query.findStraightPath(start, end, path.data(), static_cast<int>(path.size()), out.points.data(), out.flags.data(),
                                        out.refs.data(), &out.count, capacity);
    return out;
}
} // namespace

TEST_F(NavQueryFixture, NearestPolygonPassesThroughTheFilter)
{
    NavTileSpec spec;
    spec.polysPerSide = 2;
    // The polygons carry bit 2 alone. Mask 1 shares no bit with it and finds nothing, while mask 2
    // and the full mask do.
    spec.polyFlags = 2;
    ASSERT_EQ(test.Add(spec), kNavSuccess);
    ASSERT_NE(MakeQuery(), nullptr);
    const float centre[3] = {2.0f, 0.5f, 3.0f};
    const float extents[3] = {1.0f, 1.0f, 1.0f};
    struct Case
    {
        uint32_t includeMask;
        bool found;
    };
    for (const Case& c : {Case{0u, false}, Case{1u, false}, Case{2u, true}, Case{0xFFFFFFFFu, true}})
    {
        dtQueryFilter filter;
        filter.includeMask = c.includeMask;
        // Neither 123 nor the nines below can be a right answer, so a call that leaves its outputs
        // untouched shows up. Finding nothing is still a success, reported by handle 0 and a
        // zeroed point.
        dtPolyHandle ref = 123;
        float nearest[3] = {9, 9, 9};
        EXPECT_EQ(query->findNearestPoly(centre, extents, filter, &ref, nearest), kNavSuccess);
        if (c.found)
        {
            EXPECT_EQ(ref, test.PolyAt(0, 0, spec, 0, 0)) << c.includeMask;
            EXPECT_FLOAT_EQ(nearest[0], 2.0f);
            EXPECT_FLOAT_EQ(nearest[1], 0.0f);
            EXPECT_FLOAT_EQ(nearest[2], 3.0f);
        }
        else
        {
            EXPECT_EQ(ref, 0u) << c.includeMask;
            EXPECT_FLOAT_EQ(nearest[0], 0.0f);
        }
    }
}

TEST_F(NavQueryFixture, ClosestPointsAndHeightsFollowTheDetailSurface)
{
    NavTileSpec spec;
    spec.polysPerSide = 2;
    // The surface rises half a unit per unit of x, so its height is 0.5 * x: 1.0 at x = 2 and 2.5
    // at the polygon's east edge, x = 5.
    spec.slopeX = 0.5f;
    spec.detailCentre = true;
    ASSERT_EQ(test.Add(spec), kNavSuccess);
    ASSERT_NE(MakeQuery(), nullptr);
    const dtPolyHandle ref = test.PolyAt(0, 0, spec, 0, 0);

    // The height of 7 is far above the surface on purpose: closestPointOnPoly must replace it with
    // the surface's 1.0, and the boundary call must hand it back as it came.
    const float inside[3] = {2.0f, 7.0f, 3.0f};
    float closest[3];
    ASSERT_EQ(query->closestPointOnPoly(ref, inside, closest), kNavSuccess);
    EXPECT_FLOAT_EQ(closest[0], 2.0f);
    EXPECT_NEAR(closest[1], 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(closest[2], 3.0f);
    ASSERT_EQ(query->closestPointOnPolyBoundary(ref, inside, closest), kNavSuccess);
    EXPECT_FLOAT_EQ(closest[1], 7.0f); // inside: the point itself, height untouched

    // Three units past the east edge at x = 5. Both calls clamp x to 5 and leave z at 2, as that
    // lies within the edge.
    const float outside[3] = {8.0f, 0.0f, 2.0f};
    ASSERT_EQ(query->closestPointOnPoly(ref, outside, closest), kNavSuccess);
    EXPECT_FLOAT_EQ(closest[0], 5.0f);
    EXPECT_NEAR(closest[1], 2.5f, 1e-5f);
    EXPECT_FLOAT_EQ(closest[2], 2.0f);
    ASSERT_EQ(query->closestPointOnPolyBoundary(ref, outside, closest), kNavSuccess);
    EXPECT_FLOAT_EQ(closest[0], 5.0f);
    // For a point outside, the height comes from the edge that was hit, 0.5 * 5 = 2.5, and not
    // from the input's 0.
    EXPECT_FLOAT_EQ(closest[1], 2.5f);

    float height = 0.0f;
    ASSERT_EQ(query->getPolyHeight(ref, inside, &height), kNavSuccess);
    EXPECT_NEAR(height, 1.0f, 1e-5f);
    // Beyond the polygon the height runs along the nearest detail edge.
    const float beyond[3] = {6.0f, 0.0f, -1.0f};
    ASSERT_EQ(query->getPolyHeight(ref, beyond, &height), kNavSuccess);
    EXPECT_NEAR(height, 2.5f, 1e-5f);
    EXPECT_EQ(query->getPolyHeight(0, inside, &height), kNavFailure | kNavInvalidParameter);
    // Setting the low bits asks for a polygon index of at least 7 in a tile that has four
    // polygons.
    EXPECT_EQ(query->getPolyHeight(ref | 7, inside, &height), kNavFailure | kNavInvalidParameter);
}

TEST_F(NavQueryFixture, PolygonWithoutDetailTrianglesHasNoHeight)
{
    NavTileSpec spec;
    spec.polysPerSide = 1;
    std::vector<uint8_t> block = BuildNavTile(spec);
    const dtTileDataHeader& header = *reinterpret_cast<const dtTileDataHeader*>(block.data());
    // Detail ranges follow the 72-byte header, 12 bytes for each vertex and 32 for each polygon.
    // One polygon has four vertices, so the first range lies at 72 + 48 + 32 = 152.
    reinterpret_cast<dtPolyDetailRange*>(block.data() + 72 + 12 * header.vertCount + 32 * header.polyCount)[0].triCount = 0;
    ASSERT_EQ(test.AddBlock(block), kNavSuccess);
    ASSERT_NE(MakeQuery(), nullptr);
    const float point[3] = {5.0f, 0.0f, 5.0f};
    float height = 0.0f;
    EXPECT_EQ(query->getPolyHeight(test.PolyAt(0, 0, spec, 0, 0), point, &height), kNavSuccess);
    // The call succeeds and yields the largest finite float, so a caller must look at the value
    // and not at the status alone to learn that no height was found.
    EXPECT_FLOAT_EQ(height, 3.4028235e38f);
}

TEST_F(NavQueryFixture, StraightPathOverOnePolygonIsStartAndEnd)
{
    ASSERT_EQ(test.Add(NavTileSpec()), kNavSuccess);
    ASSERT_NE(MakeQuery(), nullptr);
    const dtPolyHandle ref = test.PolyAt(0, 0, NavTileSpec(), 0, 0);
    const float start[3] = {0.5f, 0.0f, 0.5f};
    const float end[3] = {2.0f, 0.0f, 1.5f};
    const StraightPath path = PullString(*query, start, end, {ref}, 8);
    EXPECT_EQ(path.status, kNavSuccess);
    ASSERT_EQ(path.count, 2);
    EXPECT_EQ(path.flags[0], kNavStraightPathStart);
    EXPECT_EQ(path.refs[0], ref);
    EXPECT_EQ(path.flags[1], kNavStraightPathEnd);
    // The end point leads into no further polygon, so its handle is 0 even though it lies in the
    // same polygon as the start.
    EXPECT_EQ(path.refs[1], 0u);
    EXPECT_FLOAT_EQ(path.points[3], 2.0f);
    EXPECT_FLOAT_EQ(path.points[5], 1.5f);
    // The same point twice is written once, with the end's flag.
    const StraightPath still = PullString(*query, start, start, {ref}, 8);
    ASSERT_EQ(still.count, 1);
    EXPECT_EQ(still.flags[0], kNavStraightPathEnd);
}

TEST_F(NavQueryFixture, StraightPathTurnsAtTheInnerCorner)
{
    NavTileSpec spec;
    spec.polysPerSide = 3;
    ASSERT_EQ(test.Add(spec), kNavSuccess);
    ASSERT_NE(MakeQuery(), nullptr);
    // Three polygons share the tile's 10 units, so each is a third of that wide and polygon (x, y)
    // starts at x * s, y * s.
    const float s = 10.0f / 3.0f;
    // East along the bottom row, then north up the right column.
    const std::vector<dtPolyHandle> corridor = {test.PolyAt(0, 0, spec, 0, 0), test.PolyAt(0, 0, spec, 1, 0), test.PolyAt(0, 0, spec, 2, 0),
                                                test.PolyAt(0, 0, spec, 2, 1), test.PolyAt(0, 0, spec, 2, 2)};
    // From the middle of the south-west polygon to the middle of the north-east one. The direct
    // line would leave the corridor, so the path has to bend round the corner at x = 2s, z = s,
    // about (6.67, 3.33).
    const float start[3] = {0.5f * s, 0.0f, 0.5f * s};
    const float end[3] = {2.5f * s, 0.0f, 2.5f * s};
    const StraightPath path = PullString(*query, start, end, corridor, 8);
    EXPECT_EQ(path.status, kNavSuccess);
    ASSERT_EQ(path.count, 3);
    EXPECT_FLOAT_EQ(path.points[3], 2.0f * s);
    EXPECT_FLOAT_EQ(path.points[5], s);
    EXPECT_EQ(path.flags[1], 0);
    // A corner carries the handle of the polygon entered there, here the fourth of the corridor,
    // not the one being left.
    EXPECT_EQ(path.refs[1], corridor[3]);
    EXPECT_EQ(path.flags[2], kNavStraightPathEnd);

    // Cut at the capacity.
    const StraightPath cut = PullString(*query, start, end, corridor, 2);
    EXPECT_EQ(cut.status, kNavSuccess | kNavBufferTooSmall);
    EXPECT_EQ(cut.count, 2);
    // A corridor that breaks ends on the reached polygon's boundary, nearest the end.
    const StraightPath broken = PullString(*query, start, end, {corridor[0], corridor[4]}, 8);
    EXPECT_EQ(broken.status, kNavSuccess | kNavPartialResult);
    ASSERT_EQ(broken.count, 2);
    EXPECT_EQ(broken.flags[1], 0);
    EXPECT_EQ(broken.refs[1], corridor[0]);
    EXPECT_FLOAT_EQ(broken.points[3], s);
    EXPECT_FLOAT_EQ(broken.points[5], s);
    // A corridor must start somewhere.
    EXPECT_EQ(PullString(*query, start, end, {0}, 8).status, kNavFailure | kNavInvalidParameter);
}

TEST_F(NavQueryFixture, StraightPathMarksTheOffMeshCorner)
{
    NavTileSpec west;
    west.polysPerSide = 1;
    ASSERT_EQ(test.Add(west), kNavSuccess);
    NavTileSpec east = west;
    // Tile 2 covers x from 20 to 30, which leaves a gap of one tile to the west one. Walking
    // cannot cross it, so the off-mesh link is the one way from a to b.
    east.tileX = 2;
    east.baseHeight = 2.0f;
    ASSERT_EQ(test.Add(east), kNavSuccess);
    const dtOffMeshParams params = {{8.0f, 0.0f, 5.0f}, {22.0f, 2.0f, 5.0f}, 0, 0, -1.0f, true, 1, 0};
    const dtPolyHandle entry = test.mesh->addOffMeshEntry(params);
    ASSERT_NE(entry, 0u);
    ASSERT_NE(MakeQuery(), nullptr);
    const dtPolyHandle a = test.PolyAt(0, 0, west, 0, 0);
    const dtPolyHandle b = test.PolyAt(2, 0, east, 0, 0);

    float left[3];
    float right[3];
    ASSERT_EQ(query->getPortalPoints(a, entry, left, right), kNavSuccess);
    EXPECT_FLOAT_EQ(left[0], 8.0f);
    ASSERT_EQ(query->getPortalPoints(entry, b, left, right), kNavSuccess);
    EXPECT_FLOAT_EQ(right[0], 22.0f);
    // The two ground polygons share no link with each other, only with the entry, so there is no
    // portal to report.
    EXPECT_EQ(query->getPortalPoints(a, b, left, right), kNavFailure | kNavInvalidParameter);
    EXPECT_EQ(query->getPortalPoints(entry, a, left, right) & kNavFailure, 0u); // bidirectional: linked both ways

    const float start[3] = {2.0f, 0.0f, 5.0f};
    const float end[3] = {28.0f, 2.0f, 5.0f};
    const StraightPath path = PullString(*query, start, end, {a, entry, b}, 8);
    EXPECT_EQ(path.status, kNavSuccess);
    ASSERT_EQ(path.count, 4);
    EXPECT_FLOAT_EQ(path.points[3], 8.0f);
    // The corner where the link is taken is flagged and carries the link's own handle. The landing
    // at x = 22 is an ordinary corner with the handle of the ground polygon.
    EXPECT_EQ(path.flags[1], kNavStraightPathOffMesh);
    EXPECT_EQ(path.refs[1], entry);
    EXPECT_FLOAT_EQ(path.points[6], 22.0f);
    EXPECT_FLOAT_EQ(path.points[7], 2.0f);
    EXPECT_EQ(path.flags[2], 0);
    EXPECT_EQ(path.refs[2], b);
    EXPECT_EQ(path.flags[3], kNavStraightPathEnd);

    // Starting on the link's start: the start itself takes the off-mesh flag.
    const float onLink[3] = {8.0f, 0.0f, 5.0f};
    const StraightPath fromLink = PullString(*query, onLink, end, {a, entry, b}, 8);
    // The off-mesh flag replaces the start flag here. Code that walks a path must therefore accept
    // a first point without the start flag.
    EXPECT_EQ(fromLink.flags[0], kNavStraightPathOffMesh);
    EXPECT_EQ(fromLink.refs[0], entry);

    // Height along the link, between its snapped ends.
    const float middle[3] = {15.0f, 1.0f, 5.0f};
    float height = 0.0f;
    ASSERT_EQ(query->getPolyHeight(entry, middle, &height), kNavSuccess);
    EXPECT_FLOAT_EQ(height, 1.0f);
    float closest[3];
    ASSERT_EQ(query->closestPointOnPolyBoundary(entry, start, closest), kNavSuccess);
    // The start at x = 2 lies before the link, so the closest point is clamped to the link's near
    // end.
    EXPECT_FLOAT_EQ(closest[0], 8.0f);
}

TEST_F(NavQueryFixture, MoveAlongSurfaceStaysOnWhatTheFilterAllows)
{
    NavTileSpec spec;
    spec.polysPerSide = 2;
    ASSERT_EQ(test.Add(spec), kNavSuccess);
    NavTileSpec other = spec;
    other.tileX = 1;
    // The eastern tile touches the first one at x = 10 but carries flag 2, so the filter with mask
    // 1 treats the shared border as a wall.
    other.polyFlags = 2;
    ASSERT_EQ(test.Add(other), kNavSuccess);
    ASSERT_NE(MakeQuery(), nullptr);
    const dtPolyHandle southWest = test.PolyAt(0, 0, spec, 0, 0);
    const dtPolyHandle southEast = test.PolyAt(0, 0, spec, 1, 0);
    dtQueryFilter filter;
    filter.includeMask = 1;
    const float start[3] = {2.5f, 0.0f, 2.5f};
    struct Case
    {
        const char* name;
        float end[3];
        float expected[3];
        std::vector<dtPolyHandle> visited;
    };
    // Start is the middle of the south-west polygon, which spans 0 to 5. Blocked moves stop at the
    // wall: the target x = -3 becomes 0, and x = 12 becomes 10 after crossing the south-east
    // polygon. The visited list begins with the start polygon in every case.
    const Case cases[] = {
        {"inside the start polygon", {3.0f, 0.0f, 3.5f}, {3.0f, 0.0f, 3.5f}, {southWest}},
        {"into the neighbour", {7.5f, 0.0f, 2.0f}, {7.5f, 0.0f, 2.0f}, {southWest, southEast}},
        {"against the outer wall", {-3.0f, 0.0f, 2.5f}, {0.0f, 0.0f, 2.5f}, {southWest}},
        {"against the filtered tile", {12.0f, 0.0f, 2.5f}, {10.0f, 0.0f, 2.5f}, {southWest, southEast}},
    };
    for (const Case& c : cases)
    {
        float result[3];
        dtPolyHandle visited[8];
        int visitedCount = 0;
        EXPECT_EQ(query->moveAlongSurface(southWest, start, c.end, filter, result, visited, &visitedCount, 8), kNavSuccess) << c.name;
        EXPECT_FLOAT_EQ(result[0], c.expected[0]) << c.name;
        EXPECT_FLOAT_EQ(result[2], c.expected[2]) << c.name;
        EXPECT_EQ(std::vector<dtPolyHandle>(visited, visited + visitedCount), c.visited) << c.name;
    }

    float result[3];
    dtPolyHandle visited[8];
    int visitedCount = 0;
    const float east[3] = {7.5f, 0.0f, 2.0f};
    // The move needs two visited entries but has room for one. The list is cut after the start
    // polygon, and the call still succeeds with the extra status bit.
    EXPECT_EQ(query->moveAlongSurface(southWest, start, east, filter, result, visited, &visitedCount, 1), kNavSuccess | kNavBufferTooSmall);
    EXPECT_EQ(visitedCount, 1);
    EXPECT_EQ(visited[0], southWest);
    EXPECT_EQ(query->moveAlongSurface(0, start, east, filter, result, visited, &visitedCount, 8), kNavFailure | kNavInvalidParameter);
    dtQueryFilter other2;
    other2.includeMask = 2;
    // The start polygon itself does not pass mask 2. That is a plain failure without the
    // invalid-parameter bit, as the handle is valid.
    EXPECT_EQ(query->moveAlongSurface(southWest, start, east, other2, result, visited, &visitedCount, 8), kNavFailure);
}

TEST(NavSearchNodePool, FindsNodesByReferenceUntilFull)
{
    dtSearchNodePool pool;
    ASSERT_TRUE(pool.init(4, 2));
    std::vector<dtSearchNode*> nodes;
    // The handles differ in their low, middle and high bits, so a lookup that compared just a part
    // of a handle would mix them up.
    for (dtPolyHandle ref : {dtPolyHandle(1), dtPolyHandle(0x10000), NavTileBaseHandle(3, 1) | 7, dtPolyHandle(0xFFFF000000000000ull)})
    {
        dtSearchNode* node = pool.getNode(ref);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->ref, ref);
        EXPECT_EQ(node->parentAndState, 0u);
        // Marks the node as used, so that the zero state expected after clear proves a reset and
        // not merely untouched memory.
        node->parentAndState = kNavNodeVisited;
        nodes.push_back(node);
    }
    // All four nodes are taken, so a new handle gets null. A known handle still gets its node,
    // because no new one is needed for it.
    EXPECT_EQ(pool.getNode(99), nullptr);
    EXPECT_EQ(pool.getNode(0x10000), nodes[1]);
    EXPECT_EQ(pool.findNode(NavTileBaseHandle(3, 1) | 7), nodes[2]);
    EXPECT_EQ(pool.getCount(), 4);
    pool.clear();
    EXPECT_EQ(pool.getCount(), 0);
    EXPECT_EQ(pool.findNode(1), nullptr);
    // findNode just above made no node for the missing handle; getNode makes one, and its state
    // starts at zero again although the pool's nodes had been marked.
    EXPECT_EQ(pool.getNode(1)->parentAndState, 0u);
    EXPECT_FALSE(dtSearchNodePool().init(65536, 16384));
}

TEST(NavMeshQueryCreate, RefusedMemoryGivesNoQuery)
{
    NavTestMesh test;
    dtNavMeshQuery* query = dtNavMeshQuery::Create(test.mesh, 4096);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->getNodeCapacity(), 4096);
    dtNavMeshQuery::Destroy(query);
    // Zero nodes is a valid request and gives a query without room for searches. Pulling a path
    // straight works with such a query, as the vertex test below shows.
    query = dtNavMeshQuery::Create(test.mesh, 0);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->getNodeCapacity(), 0);
    dtNavMeshQuery::Destroy(query);
    // Each allocation of the query refused in turn; whatever was made before is freed (the leak checker
    // watches).
    for (size_t size : {sizeof(dtSearchNode) * 64, sizeof(dtSearchNode) * 4096, sizeof(dtSearchNode*) * 4097, size_t(0)})
    {
        // Lives for one pass of the loop, so each size is refused on its own.
        NavRefusingHooks refuse(size);
        EXPECT_EQ(dtNavMeshQuery::Create(test.mesh, 4096), nullptr) << size;
    }
}

TEST(NavStraightPath, EndsWhateverNumbersTheVerticesHold)
{
    // Stored vertices may hold anything: with any one of them not a number or huge, string pulling along the
    // corner corridor still ends within its capacity.
    NavTileSpec spec;
    spec.polysPerSide = 3;
    const std::vector<uint8_t> clean = BuildNavTile(spec);
    const float s = 10.0f / 3.0f;
    const float start[3] = {0.5f * s, 0.0f, 0.5f * s};
    const float end[3] = {2.5f * s, 0.0f, 2.5f * s};
    // 3.0e38 is finite but close to the largest float, so doubling or squaring it overflows to
    // infinity in the middle of a calculation. With 16 vertices and two axes, the loops build 96
    // meshes.
    for (float odd : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3.0e38f})
    {
        for (int vertex = 0; vertex < 16; ++vertex)
        {
            // Only the ground axes x and z are damaged; the height is left alone.
            for (int axis : {0, 2})
            {
                std::vector<uint8_t> block = clean;
                // Vertices start right after the header as three floats each, so vertex 5 on axis
                // 2 is float 17.
                reinterpret_cast<float*>(block.data() + sizeof(dtTileDataHeader))[vertex * 3 + axis] = odd;
                NavTestMesh test;
                ASSERT_EQ(test.AddBlock(block), kNavSuccess);
                dtNavMeshQuery* query = dtNavMeshQuery::Create(test.mesh, 0);
                const std::vector<dtPolyHandle> corridor = {test.PolyAt(0, 0, spec, 0, 0), test.PolyAt(0, 0, spec, 1, 0),
                                                            test.PolyAt(0, 0, spec, 1, 1), test.PolyAt(0, 0, spec, 2, 1),
                                                            test.PolyAt(0, 0, spec, 2, 2)};
                const StraightPath path = PullString(*query, start, end, corridor, 8);
                // Partial results are allowed here. What matters is that the call returns, does
                // not fail, and writes at least one point and no more than the capacity.
                EXPECT_FALSE(NavStatusFailed(path.status)) << vertex;
                EXPECT_GE(path.count, 1);
                EXPECT_LE(path.count, 8);
                // Must come before the closing brace, where the mesh under the query is destroyed.
                dtNavMeshQuery::Destroy(query);
            }
        }
    }
}
