/*
 * Checks how a navigation mesh accepts or refuses tile blocks, links polygons within and between
 * tiles, decodes references and answers spatial queries. Blocks come from BuildNavTile, are
 * sometimes altered in place through the offset helpers, and go through NavTestMesh into the mesh,
 * whose result codes, counts and link lists are then compared. With tile size 10, a tile of n
 * polygons per side holds n x n squares 10/n wide, columns running along x and rows along z.
 * Meshes are not shared between tests; the allocation hooks are global, so tests that replace them
 * do it through a scoped NavRefusingHooks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "NavMeshTestSupport.h"
#include "Runtime/Navigation/NavAllocHooks.h"
#include "Runtime/Navigation/NavMeshQuery.h"

namespace
{
// A view into the block's own bytes, so writes change the block. It is good only until the vector
// reallocates, and the block must hold at least a whole header.
dtTileDataHeader& TileHeaderOf(std::vector<uint8_t>& block) { return *reinterpret_cast<dtTileDataHeader*>(block.data()); }

// The arrays follow the header without gaps: vertices of 12 bytes, polygons of 32, detail ranges
// of 12, detail vertices of 12, detail triangles of 8, then the bounds nodes. Each helper adds one
// step to the one before. With 3 vertices the polygons start 36 bytes after the header. The ull
// factors keep the products in 64 bits.
size_t PolysOffset(const dtTileDataHeader& header) { return sizeof(dtTileDataHeader) + 12ull * header.vertCount; }
size_t DetailsOffset(const dtTileDataHeader& header) { return PolysOffset(header) + 32ull * header.polyCount; }
// Skips two arrays at once, the detail ranges and the detail vertices, whose elements are both 12
// bytes.
size_t DetailTrisOffset(const dtTileDataHeader& header)
{
    return DetailsOffset(header) + 12ull * header.detailMeshCount + 12ull * header.detailVertCount;
}
size_t NodesOffset(const dtTileDataHeader& header) { return DetailTrisOffset(header) + 8ull * header.detailTriCount; }

// The index is not checked against the polygon count; callers stay within the tile they built.
dtPolygonRecord& PolyOf(std::vector<uint8_t>& block, int index)
{
    return reinterpret_cast<dtPolygonRecord*>(block.data() + PolysOffset(TileHeaderOf(block)))[index];
}

// Keeps the size of each batch next to the set of distinct references. A polygon handed over twice
// raises the batch total but not the set's size, so comparing both catches repeats. Results pile
// up over queries, which is why each query below gets its own instance.
class CountingCallback : public dtQueryCallback
{
public:
    void visitPolygons(const dtTileEntry*, const dtPolyHandle* refs, const dtPolygonRecord* const*, int count) override
    {
        batches.push_back(count);
        for (int i = 0; i < count; ++i)
            found.insert(refs[i]);
    }
    std::vector<int> batches;
    std::set<dtPolyHandle> found;
};

// Walks the links of every polygon in the surface's tiles and fails at the first target outside
// that surface. A target that belongs to no tile, such as an off-mesh entry, also gives false. A
// surface without tiles or links gives true, so callers check separately that links exist.
bool LinksOnlyWithin(const NavTestMesh& test, uint32_t surfaceId)
{
    for (int t = 0; t < test.mesh->getTileCapacity(); ++t)
    {
        const dtTileEntry* tile = test.mesh->getTile(t);
        // A null header marks a slot of the pool that holds no tile.
        if (tile->header == nullptr || tile->surfaceId != surfaceId)
            continue;
        for (uint32_t p = 0; p < tile->header->polyCount; ++p)
        {
            for (dtPolyHandle target : test.LinkTargets(test.mesh->getTileRef(tile) | p))
            {
                const dtTileEntry* other = test.mesh->getTileByRef(target);
                if (other == nullptr || other->surfaceId != surfaceId)
                    return false;
            }
        }
    }
    return true;
}
} // namespace

TEST(NavMeshTile, StartUpInstallsTheEngineAllocatorBehindTheHooks)
{
    // Compares function pointers, so it holds only if tests run earlier in the process have put
    // the hooks back; the destructor of NavRefusingHooks does that.
    const NavAllocHooks engine = GetEngineNavAllocHooks();
    EXPECT_EQ(GetNavAllocHooks().allocate, engine.allocate);
    EXPECT_EQ(GetNavAllocHooks().reallocate, engine.reallocate);
    EXPECT_EQ(GetNavAllocHooks().free, engine.free);
}

TEST(NavMeshTile, HeaderAndSizeChecksGiveTheirCodes)
{
    struct Case
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
        dtResultCode expected;
    };
    // The codes tell the failures apart: a wrong magic ends in 1, a wrong version in 2, a size
    // that does not match the counts in 0. Four bytes hold the magic but no version and so give
    // the version code, while 40 bytes get past both and fail on size. In the two wrapping cases a
    // size summed in 32 bits would still equal the block's length.
    const Case cases[] = {
        {"wrong magic at version 16", [](std::vector<uint8_t>& b) { b[0] ^= 0xFF; }, 0x80000001u},
        {"version 15", [](std::vector<uint8_t>& b) { TileHeaderOf(b).version = 15; }, 0x80000002u},
        {"one byte longer", [](std::vector<uint8_t>& b) { b.push_back(0); }, 0x80000000u},
        {"one byte shorter", [](std::vector<uint8_t>& b) { b.pop_back(); }, 0x80000000u},
        {"header cut short", [](std::vector<uint8_t>& b) { b.resize(40); }, 0x80000000u},
        {"only the magic", [](std::vector<uint8_t>& b) { b.resize(4); }, 0x80000002u},
        // Counts whose sizes wrap to nothing in 32 bits: 8 x 2^29 and 16 x 2^28.
        {"detail triangles wrap", [](std::vector<uint8_t>& b) { TileHeaderOf(b).detailTriCount += 1u << 29; }, 0x80000000u},
        {"bounds nodes wrap", [](std::vector<uint8_t>& b) { TileHeaderOf(b).boundsNodeCount += 1u << 28; }, 0x80000000u},
    };
    for (const Case& c : cases)
    {
        // A new mesh for each case: a capacity of 0 afterwards shows that the refusal came before
        // the tile pool grew, which a mesh used earlier could not show.
        NavTestMesh test;
        NavTileSpec spec;
        spec.polysPerSide = 2;
        std::vector<uint8_t> block = BuildNavTile(spec);
        c.change(block);
        EXPECT_EQ(test.AddBlock(block), c.expected) << c.name;
        EXPECT_EQ(test.mesh->getTileCount(), 0) << c.name;
        EXPECT_EQ(test.mesh->getTileCapacity(), 0) << c.name;
    }
}

TEST(NavMeshTile, MalformedBlocksAreRefusedBeforeTheMeshChanges)
{
    // Two per side give polygons 0 to 3. With the centre vertex, each square has corners 0 to 3
    // and a fifth detail vertex, 4, and is cut into four triangles, so the tile's last triangle is
    // number 15.
    NavTileSpec spec;
    spec.polysPerSide = 2;
    spec.detailCentre = true;
    struct Case
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
    };
    // Each change keeps the block's length in step with its counts, so the size check passes and
    // the content check has to refuse. Neighbour values count from 1, with 0 for none: 4 names the
    // last polygon here, and 5 is the first value past it.
    const Case cases[] = {
        {"two vertices", [](std::vector<uint8_t>& b) { PolyOf(b, 1).vertCount = 2; }},
        {"seven vertices", [](std::vector<uint8_t>& b) { PolyOf(b, 1).vertCount = 7; }},
        {"vertex index at the count", [](std::vector<uint8_t>& b) { PolyOf(b, 2).verts[3] = static_cast<uint16_t>(TileHeaderOf(b).vertCount); }},
        {"neighbour past the last polygon", [](std::vector<uint8_t>& b) { PolyOf(b, 0).neighbours[2] = 5; }},
        {"side code above 0x8007", [](std::vector<uint8_t>& b) { PolyOf(b, 0).neighbours[0] = 0x8008; }},
        {"detail meshes differ from polygons",
         [](std::vector<uint8_t>& b) {
             // Same block size: one more detail range, one detail vertex fewer.
             TileHeaderOf(b).detailMeshCount += 1;
             // One range more and one vertex less are 12 bytes each way, so only comparing the
             // detail mesh count with the polygon count can catch this.
             TileHeaderOf(b).detailVertCount -= 1;
         }},
        {"detail range past the detail vertices",
         [](std::vector<uint8_t>& b) {
             dtTileDataHeader& h = TileHeaderOf(b);
             // Ranges may start at most where the vertices end, and only when empty. This one
             // holds the centre vertex, so starting at the count puts it one past the end.
             reinterpret_cast<dtPolyDetailRange*>(b.data() + DetailsOffset(h))[3].vertBase = h.detailVertCount;
         }},
        {"detail range past the detail triangles",
         [](std::vector<uint8_t>& b) {
             dtTileDataHeader& h = TileHeaderOf(b);
             // One more than the whole tile has, so the range runs over whatever its first
             // triangle is.
             reinterpret_cast<dtPolyDetailRange*>(b.data() + DetailsOffset(h))[0].triCount = static_cast<uint16_t>(h.detailTriCount + 1);
         }},
        {"detail triangle index past the detail vertices",
         [](std::vector<uint8_t>& b) {
             dtTileDataHeader& h = TileHeaderOf(b);
             // The square's own corners and its centre take indices 0 to 4, which makes 5 the
             // first bad one.
             reinterpret_cast<dtDetailTriangle*>(b.data() + DetailTrisOffset(h))[15].verts[2] = static_cast<uint16_t>(4 + 1);
         }},
        {"bounds leaf naming no polygon",
         [](std::vector<uint8_t>& b) {
             dtTileDataHeader& h = TileHeaderOf(b);
             dtBoundsNode* nodes = reinterpret_cast<dtBoundsNode*>(b.data() + NodesOffset(h));
             // Nodes with an index of 0 or more are leaves naming a polygon, and negative ones are
             // escapes. The first leaf found gets the polygon count, 4 here, the lowest number
             // that names nothing.
             for (uint32_t i = 0; i < h.boundsNodeCount; ++i)
             {
                 if (nodes[i].index >= 0)
                 {
                     nodes[i].index = static_cast<int32_t>(h.polyCount);
                     break;
                 }
             }
         }},
        {"escape past the last node",
         [](std::vector<uint8_t>& b) {
             dtTileDataHeader& h = TileHeaderOf(b);
             // An escape of -n skips n nodes ahead. From node 0, a skip of the node count ends
             // exactly behind the array; one more goes past even that.
             reinterpret_cast<dtBoundsNode*>(b.data() + NodesOffset(h))[0].index = -static_cast<int32_t>(h.boundsNodeCount + 1);
         }},
        {"escape of the lowest value",
         [](std::vector<uint8_t>& b) {
             // The lowest 32-bit value has no positive counterpart, so a check that simply negates
             // it overflows. It is written as a difference because 2147483648 does not fit an int
             // literal.
             reinterpret_cast<dtBoundsNode*>(b.data() + NodesOffset(TileHeaderOf(b)))[0].index = -2147483647 - 1;
         }},
    };
    for (const Case& c : cases)
    {
        NavTestMesh test;
        std::vector<uint8_t> block = BuildNavTile(spec);
        c.change(block);
        // The exact code matters: it differs from the size failure above, so it shows that the
        // content check was reached.
        EXPECT_EQ(test.AddBlock(block), kNavFailure | kNavInvalidParameter) << c.name;
        EXPECT_EQ(test.mesh->getTileCount(), 0) << c.name;
        EXPECT_EQ(test.mesh->getTileCapacity(), 0) << c.name;
        EXPECT_EQ(test.mesh->getLinkCapacity(), 0) << c.name;
        // The unchanged block still goes in.
        EXPECT_EQ(test.Add(spec), kNavSuccess) << c.name;
    }
}

TEST(NavMeshTile, PolygonCountMustFitTheReference)
{
    // Triangles without neighbours or detail: only the count decides.
    auto block = [](uint32_t polyCount) {
        // Builds the smallest block that passes the other checks: three shared vertices of 12
        // bytes make the 36, and a 32-byte polygon with its 12-byte detail range makes the 44.
        // Detail triangles and bounds nodes stay at zero, so nothing follows the ranges.
        dtTileDataHeader header = {};
        header.magic = kNavTileMagic;
        header.version = kNavTileVersion;
        header.polyCount = polyCount;
        header.vertCount = 3;
        header.detailMeshCount = polyCount;
        header.boundsMax[0] = header.boundsMax[1] = header.boundsMax[2] = 1.0f;
        std::vector<uint8_t> out(sizeof(header) + 36 + 44ull * polyCount, 0);
        std::memcpy(out.data(), &header, sizeof(header));
        const float verts[9] = {0, 0, 0, 0, 0, 1, 1, 0, 0};
        std::memcpy(out.data() + sizeof(header), verts, sizeof(verts));
        dtPolygonRecord* polys = reinterpret_cast<dtPolygonRecord*>(out.data() + sizeof(header) + 36);
        for (uint32_t i = 0; i < polyCount; ++i)
        {
            // Vertex 0 is already in place from the zero fill, as are the empty neighbours and
            // detail ranges.
            polys[i].verts[1] = 1;
            polys[i].verts[2] = 2;
            polys[i].vertCount = 3;
        }
        return out;
    };
    NavTestMesh test;
    // A reference keeps the polygon index in its low 16 bits, 0 to 65535. With 65537 polygons the
    // last index would be 65536, which is bit 16 and already belongs to the kind of the reference.
    EXPECT_EQ(test.AddBlock(block(65537)), kNavFailure | kNavInvalidParameter);
    EXPECT_EQ(test.mesh->getTileCount(), 0);
    dtPolyHandle tileRef = 0;
    EXPECT_EQ(test.AddBlock(block(65536), 1, &tileRef), kNavSuccess);
    // The last polygon has all 16 index bits set and must still decode to this tile.
    EXPECT_TRUE(test.mesh->isValidHandle(tileRef | 65535));
}

TEST(NavMeshTile, MisalignedBlockIsRefused)
{
    NavTestMesh test;
    std::vector<uint8_t> block = BuildNavTile(NavTileSpec());
    // One spare byte lets the copy start at an odd address. addTile is called directly because
    // AddBlock would hand over the start of a vector, which is aligned.
    std::vector<uint8_t> shifted(block.size() + 1);
    std::memcpy(shifted.data() + 1, block.data(), block.size());
    EXPECT_EQ(test.mesh->addTile(shifted.data() + 1, static_cast<int32_t>(block.size()), 0, 1, nullptr), kNavFailure | kNavInvalidParameter);
}

TEST(NavMeshTile, RefusedFirstLinkArrayLeavesTheMeshUnchanged)
{
    NavTestMesh test;
    NavTileSpec spec;
    spec.polysPerSide = 3;
    {
        // Nine polygons with one 4-byte entry each make a request of 36 bytes. The count of one
        // refusal below confirms that a request of this size was really made; if the array's
        // layout changes, this size has to follow. The inner scope restores the hooks before the
        // second Add.
        NavRefusingHooks refuse(sizeof(int32_t) * 9);
        EXPECT_EQ(test.Add(spec), kNavFailure | kNavOutOfMemory);
        EXPECT_EQ(NavRefusingHooks::s_Refusals, 1);
    }
    const dtTileEntry* tiles[kNavMaxTilesPerCell];
    EXPECT_EQ(test.mesh->getTilesAt(0, 0, tiles, kNavMaxTilesPerCell), 0);
    EXPECT_EQ(test.mesh->getTileCount(), 0);
    // The slot went back: the next tile takes it and is whole.
    dtPolyHandle tileRef = 0;
    ASSERT_EQ(test.Add(spec, 1, &tileRef), kNavSuccess);
    EXPECT_EQ(NavHandleTileIndex(tileRef), 0u);
    // The centre square touches four others, so four links show that the retried tile was linked
    // completely.
    EXPECT_EQ(test.LinkTargets(test.PolyAt(0, 0, spec, 1, 1)).size(), 4u);
}

TEST(NavMeshTile, RefusedTilePoolReportsOutOfMemory)
{
    NavTestMesh test;
    // Size 0 refuses every request through the hooks. The mesh already exists, and the tile block
    // is a std::vector, which does not use them. Declared after the mesh, this object is destroyed
    // first, so the mesh is torn down with the normal hooks.
    NavRefusingHooks refuse(0);
    EXPECT_EQ(test.Add(NavTileSpec()), kNavFailure | kNavOutOfMemory);
    EXPECT_EQ(test.mesh->getTileCount(), 0);
}

TEST(NavMeshTile, InternalLinksRunInEdgeOrder)
{
    NavTestMesh test;
    NavTileSpec spec;
    spec.polysPerSide = 3;
    ASSERT_EQ(test.Add(spec), kNavSuccess);
    // The centre square: west (edge 0), north (1), east (2), south (3).
    const std::vector<dtPolyHandle> expected = {test.PolyAt(0, 0, spec, 0, 1), test.PolyAt(0, 0, spec, 1, 2),
                                                test.PolyAt(0, 0, spec, 2, 1), test.PolyAt(0, 0, spec, 1, 0)};
    EXPECT_EQ(test.LinkTargets(test.PolyAt(0, 0, spec, 1, 1)), expected);
    int32_t link = test.mesh->getLinkList(test.PolyAt(0, 0, spec, 1, 1));
    for (int edge = 0; edge < 4; ++edge, link = test.mesh->getLink(link).next)
    {
        EXPECT_EQ(test.mesh->getLink(link).edge, edge);
        // Links inside a tile carry 255, which cannot be mistaken for the sides 0 to 7 used
        // between tiles.
        EXPECT_EQ(test.mesh->getLink(link).side, 255);
    }
}

TEST(NavMeshTile, NeighbourArrivingLaterIsJoinedBothWays)
{
    NavTestMesh test;
    NavTileSpec spec;
    spec.polysPerSide = 2;
    ASSERT_EQ(test.Add(spec), kNavSuccess);
    // Column 1, row 0 covers x 5 to 10 and z 0 to 5 and so lies on the tile's east border. Before
    // the neighbour arrives it has just its two inner links, to the west and the north.
    const dtPolyHandle westEdge = test.PolyAt(0, 0, spec, 1, 0);
    EXPECT_EQ(test.LinkTargets(westEdge).size(), 2u);

    NavTileSpec east = spec;
    east.tileX = 1;
    ASSERT_EQ(test.Add(east), kNavSuccess);
    const dtPolyHandle eastEdge = test.PolyAt(1, 0, east, 0, 0);
    std::vector<dtPolyHandle> targets = test.LinkTargets(westEdge);
    // Counting, rather than searching, also catches a link that was added twice.
    EXPECT_EQ(std::count(targets.begin(), targets.end(), eastEdge), 1);
    targets = test.LinkTargets(eastEdge);
    EXPECT_EQ(std::count(targets.begin(), targets.end(), westEdge), 1);
    // The links cross on sides 0 and 4, over the whole edge.
    for (int32_t i = test.mesh->getLinkList(westEdge); i != -1; i = test.mesh->getLink(i).next)
    {
        if (test.mesh->getLink(i).target == eastEdge)
        {
            // The side is seen from the polygon that owns the link: 0 towards the east tile, and 4
            // on the way back. The range is the covered part of the edge in steps from 0 to 255;
            // both squares are 5 wide and line up, so it is the whole of it.
            EXPECT_EQ(test.mesh->getLink(i).side, 0);
            EXPECT_EQ(test.mesh->getLink(i).rangeMin, 0);
            EXPECT_EQ(test.mesh->getLink(i).rangeMax, 255);
        }
    }
    for (int32_t i = test.mesh->getLinkList(eastEdge); i != -1; i = test.mesh->getLink(i).next)
    {
        if (test.mesh->getLink(i).target == westEdge)
            EXPECT_EQ(test.mesh->getLink(i).side, 4);
    }

    // A diagonal neighbour has no diagonal edges to join.
    NavTileSpec diagonal = spec;
    diagonal.tileX = 1;
    diagonal.tileY = 1;
    ASSERT_EQ(test.Add(diagonal), kNavSuccess);
    // The south link leads to the tile at (1, 0). No tile stands at (0, 1), so the west edge stays
    // open.
    EXPECT_EQ(test.LinkTargets(test.PolyAt(1, 1, diagonal, 0, 0)).size(), 3u); // two inside, one south
}

TEST(NavMeshTile, EdgesTooFarApartInHeightDoNotJoin)
{
    NavTestMesh test;
    NavTileSpec spec;
    spec.polysPerSide = 1;
    ASSERT_EQ(test.Add(spec), kNavSuccess);
    NavTileSpec raised = spec;
    raised.tileX = 1;
    raised.baseHeight = 0.6f; // above the edge climb of 0.5
    ASSERT_EQ(test.Add(raised), kNavSuccess);
    EXPECT_TRUE(test.LinkTargets(test.PolyAt(0, 0, spec, 0, 0)).empty());
    // Copied from the first tile and placed to its north, 0.4 up and so within the climb. The link
    // it gets shows that height alone kept the raised tile apart.
    NavTileSpec close = spec;
    close.tileY = 1;
    close.baseHeight = 0.4f;
    ASSERT_EQ(test.Add(close), kNavSuccess);
    EXPECT_EQ(test.LinkTargets(test.PolyAt(0, 0, spec, 0, 0)).size(), 1u);
}

TEST(NavMeshTile, SurfacesShareCellsButNeverLink)
{
    NavTestMesh test;
    NavTileSpec spec;
    spec.polysPerSide = 2;
    ASSERT_EQ(test.Add(spec, 1), kNavSuccess);
    EXPECT_EQ(test.Add(spec, 1), kNavFailure); // the same cell and surface again
    ASSERT_EQ(test.Add(spec, 2), kNavSuccess);
    NavTileSpec east = spec;
    east.tileX = 1;
    ASSERT_EQ(test.Add(east, 1), kNavSuccess);
    ASSERT_EQ(test.Add(east, 2), kNavSuccess);
    const dtTileEntry* tiles[kNavMaxTilesPerCell];
    // Two and not three: the repeated Add left no second tile of surface 1 in the cell.
    EXPECT_EQ(test.mesh->getTilesAt(0, 0, tiles, kNavMaxTilesPerCell), 2);
    EXPECT_TRUE(LinksOnlyWithin(test, 1));
    EXPECT_TRUE(LinksOnlyWithin(test, 2));
    // Two inner links and one to the east tile of the same surface. A link across to surface 1
    // would make it four.
    EXPECT_EQ(test.LinkTargets(test.PolyAt(0, 0, spec, 1, 0, 2)).size(), 3u);
}

TEST(NavMeshTile, PortalsCoverTheSharedPartOfTheEdge)
{
    NavTestMesh test;
    NavTileSpec west;
    // One square 10 wide faces two squares 5 wide across x = 10, so each link covers half of the
    // big square's edge.
    west.polysPerSide = 1;
    ASSERT_EQ(test.Add(west), kNavSuccess);
    NavTileSpec east;
    east.tileX = 1;
    east.polysPerSide = 2;
    ASSERT_EQ(test.Add(east), kNavSuccess);
    dtNavMeshQuery* query = dtNavMeshQuery::Create(test.mesh, 0);
    ASSERT_NE(query, nullptr);

    const dtPolyHandle big = test.PolyAt(0, 0, west, 0, 0);
    const dtPolyHandle southEast = test.PolyAt(1, 0, east, 0, 0);
    const dtPolyHandle northEast = test.PolyAt(1, 0, east, 0, 1);
    float left[3];
    float right[3];
    // Seen from the big square the east edge runs from z 10 to z 0; each half is one neighbour.
    ASSERT_EQ(query->getPortalPoints(big, southEast, left, right), kNavSuccess);
    EXPECT_FLOAT_EQ(left[0], 10.0f);
    // The middle of the edge falls between two of the 255 steps. On an edge 10 long a step is
    // about 0.039, so the result can miss 5 by up to that much, hence the tolerance of 0.05. The
    // ends are steps 0 and 255 and come out exact.
    EXPECT_NEAR(left[2], 5.0f, 0.05f);
    EXPECT_FLOAT_EQ(right[2], 0.0f);
    ASSERT_EQ(query->getPortalPoints(big, northEast, left, right), kNavSuccess);
    EXPECT_FLOAT_EQ(left[2], 10.0f);
    EXPECT_NEAR(right[2], 5.0f, 0.05f);
    // Seen from a half, the whole of its own edge is covered.
    ASSERT_EQ(query->getPortalPoints(southEast, big, left, right), kNavSuccess);
    // Looking west turns left and right around: left is now the southern end at z 0.
    EXPECT_FLOAT_EQ(left[2], 0.0f);
    EXPECT_FLOAT_EQ(right[2], 5.0f);
    // Internal neighbours share their whole edge.
    ASSERT_EQ(query->getPortalPoints(southEast, northEast, left, right), kNavSuccess);
    // Looking north from the southern half, the shared edge at z 5 runs from x 10 on the left to x
    // 15 on the right.
    EXPECT_FLOAT_EQ(left[0], 10.0f);
    EXPECT_FLOAT_EQ(left[2], 5.0f);
    EXPECT_FLOAT_EQ(right[0], 15.0f);
    EXPECT_FLOAT_EQ(right[2], 5.0f);
    // Polygons that do not touch have no portal.
    EXPECT_EQ(query->getPortalPoints(big, test.PolyAt(1, 0, east, 1, 1), left, right), kNavFailure | kNavInvalidParameter);
    // The query was created on this mesh, so it goes before the mesh does at the end of the test.
    dtNavMeshQuery::Destroy(query);
}

TEST(NavMeshTile, ReferencesDecodeOnlyWhileSaltAndIndexMatch)
{
    NavTestMesh test;
    NavTileSpec spec;
    spec.polysPerSide = 2;
    dtPolyHandle tileRef = 0;
    ASSERT_EQ(test.Add(spec, 1, &tileRef), kNavSuccess);
    EXPECT_EQ(NavHandleSalt(tileRef), 1u);
    const dtTileEntry* tile = nullptr;
    const dtPolygonRecord* poly = nullptr;
    // Two per side give polygons 0 to 3, so 3 is the last valid index and 4, below, the first bad
    // one.
    ASSERT_EQ(test.mesh->getTileAndPolyByHandle(tileRef | 3, &tile, &poly), kNavSuccess);
    EXPECT_EQ(poly, &tile->polys[3]);

    const dtPolyHandle bad[] = {
        tileRef | 4,                                       // past the last polygon
        NavTileBaseHandle(0, 2) | 1,                        // an old or future salt
        NavTileBaseHandle(static_cast<uint32_t>(test.mesh->getTileCapacity()), 1), // past the pool
        NavTileBaseHandle(1, 1),                            // a free slot
        tileRef | (2u << 16),                               // no such kind
        NavOffMeshHandle(0, 1),                             // an off-mesh slot never used
    };
    // A bad reference must be harmless in every accessor: besides the error code, the flags read
    // 0, the link list is empty at -1 and no neighbours are reported, so LinkTargets returns an
    // empty list for it.
    for (dtPolyHandle ref : bad)
    {
        EXPECT_EQ(test.mesh->getTileAndPolyByHandle(ref, &tile, &poly), kNavFailure | kNavInvalidParameter) << std::hex << ref;
        EXPECT_FALSE(test.mesh->isValidHandle(ref)) << std::hex << ref;
        EXPECT_EQ(test.mesh->getPolyFlags(ref), 0u) << std::hex << ref;
        EXPECT_EQ(test.mesh->getLinkList(ref), -1) << std::hex << ref;
        EXPECT_EQ(test.mesh->getPolyNeighbours(ref, nullptr, nullptr, 0), 0) << std::hex << ref;
    }
    // Zero, the "no polygon" value, fails without the invalid-parameter bit that the malformed
    // references get.
    EXPECT_EQ(test.mesh->getTileAndPolyByHandle(0, &tile, &poly), kNavFailure);
}

TEST(NavMeshTile, OffMeshEntryNeedsATile)
{
    NavTestMesh test;
    const dtOffMeshParams params = {{1, 0, 1}, {2, 0, 2}, 0, 0, -1.0f, false, 1, 0};
    // With no tile in the mesh the call returns 0, the null reference, and the change stamp stays
    // at its starting value of 1.
    EXPECT_EQ(test.mesh->addOffMeshEntry(params), 0u);
    EXPECT_EQ(test.mesh->getChangeStamp(), 1u);
}

TEST(NavMeshTile, OffMeshEntryWaitsForItsFarTileAndLeavesCleanly)
{
    for (bool bidirectional : {false, true})
    {
        NavTestMesh test;
        NavTileSpec spec;
        spec.polysPerSide = 2;
        ASSERT_EQ(test.Add(spec), kNavSuccess);
        // The start lies over polygon (0, 0) of the first tile, 0.2 above it. The end at x 16
        // belongs to the tile at (1, 0), which is not there yet, so it has to wait.
        const dtOffMeshParams params = {{4.0f, 0.2f, 4.0f}, {16.0f, 0.0f, 4.0f}, 77, 9, -1.0f, bidirectional, 2, 1};
        const dtPolyHandle entry = test.mesh->addOffMeshEntry(params);
        ASSERT_NE(entry, 0u);
        EXPECT_EQ(test.mesh->getChangeStamp(), 2u);
        EXPECT_EQ(test.mesh->getPolyFlags(entry), 2u);
        const dtOffMeshEntry* record = test.mesh->getOffMeshEntry(entry);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->startConnected);
        EXPECT_FALSE(record->endConnected);
        EXPECT_FLOAT_EQ(record->snappedStart[1], 0.0f); // snapped onto the polygon below
        const dtPolyHandle startPoly = test.PolyAt(0, 0, spec, 0, 0);
        EXPECT_EQ(test.LinkTargets(entry), std::vector<dtPolyHandle>{startPoly});
        std::vector<dtPolyHandle> targets = test.LinkTargets(startPoly);
        // The start polygon links to the entry in both rounds of the loop, because leaving from
        // the start is possible either way.
        EXPECT_EQ(std::count(targets.begin(), targets.end(), entry), 1);

        NavTileSpec east = spec;
        east.tileX = 1;
        ASSERT_EQ(test.Add(east), kNavSuccess);
        record = test.mesh->getOffMeshEntry(entry);
        EXPECT_TRUE(record->endConnected);
        const dtPolyHandle endPoly = test.PolyAt(1, 0, east, 1, 0);
        // The end joined later and stands first, so new links go to the front of the list.
        EXPECT_EQ(test.LinkTargets(entry), (std::vector<dtPolyHandle>{endPoly, startPoly}));
        targets = test.LinkTargets(endPoly);
        // The entry reaches its end polygon in both cases; the way back from that polygon exists
        // only for a two-way entry.
        EXPECT_EQ(std::count(targets.begin(), targets.end(), entry), bidirectional ? 1 : 0);
        // A neighbour listing leaves off-mesh targets out.
        dtPolyHandle neighbours[kNavMaxPolyVerts * 4];
        EXPECT_EQ(test.mesh->getPolyNeighbours(startPoly, nullptr, neighbours, 4), 4);
        for (dtPolyHandle n : neighbours)
            EXPECT_NE(n, entry);

        const int linksBefore = test.mesh->getLinkCapacity();
        EXPECT_EQ(test.mesh->removeOffMeshEntry(entry), kNavSuccess);
        // One more than after the entry was added, although a second tile arrived in between.
        EXPECT_EQ(test.mesh->getChangeStamp(), 3u);
        for (dtPolyHandle poly : {startPoly, endPoly})
        {
            targets = test.LinkTargets(poly);
            EXPECT_EQ(std::count(targets.begin(), targets.end(), entry), 0);
        }
        // The stale reference is refused everywhere; the slot comes back with a new salt.
        EXPECT_EQ(test.mesh->removeOffMeshEntry(entry), kNavFailure | kNavInvalidParameter);
        EXPECT_FALSE(test.mesh->isValidHandle(entry));
        EXPECT_EQ(test.mesh->getOffMeshEntry(entry), nullptr);
        EXPECT_EQ(test.mesh->getPolyFlags(entry), 0u);
        EXPECT_EQ(test.mesh->getLinkList(entry), -1);
        const dtPolyHandle again = test.mesh->addOffMeshEntry(params);
        // The same slot is used again and its salt goes from 1 to 2. Only the salt tells the new
        // reference from the old one, which therefore stays invalid.
        EXPECT_EQ(NavHandlePolyIndex(again), NavHandlePolyIndex(entry));
        EXPECT_EQ(NavHandleSalt(again), 2u);
        EXPECT_TRUE(test.mesh->isValidHandle(again));
        EXPECT_FALSE(test.mesh->isValidHandle(entry));
        // The freed links were reused.
        EXPECT_EQ(test.mesh->getLinkCapacity(), linksBefore);
    }
}

TEST(NavMeshTile, OffMeshEndBeyondTheSnapRadiusStaysOpen)
{
    NavTestMesh test;
    ASSERT_EQ(test.Add(NavTileSpec()), kNavSuccess);
    // Ends 2 above the surface (climb 1) and 1.5 beyond the tile's edge (radius 1).
    const dtOffMeshParams params = {{5.0f, 2.0f, 5.0f}, {-1.5f, 0.0f, 5.0f}, 0, 0, -1.0f, true, 1, 0};
    const dtPolyHandle entry = test.mesh->addOffMeshEntry(params);
    ASSERT_NE(entry, 0u);
    // Each end breaks just one limit: the start is right above the tile but too high, the end is
    // level with it but too far out. The entry itself is still created, with both ends open.
    EXPECT_FALSE(test.mesh->getOffMeshEntry(entry)->startConnected);
    EXPECT_FALSE(test.mesh->getOffMeshEntry(entry)->endConnected);
    EXPECT_TRUE(test.LinkTargets(entry).empty());
}

TEST(NavMeshTile, QueryPolygonsHandsOverBatchesOf32)
{
    // The result must be the same with the bounds tree and without it.
    for (bool tree : {true, false})
    {
        NavTestMesh test;
        NavTileSpec spec;
        spec.polysPerSide = 6;
        spec.boundsTree = tree;
        ASSERT_EQ(test.Add(spec), kNavSuccess);
        CountingCallback all;
        const float centre[3] = {5.0f, 0.0f, 5.0f};
        const float extents[3] = {6.0f, 1.0f, 6.0f};
        EXPECT_EQ(test.mesh->queryPolygons(centre, extents, all), kNavSuccess);
        // 6 x 6 squares make 36 polygons: one full batch of 32 and the remaining 4. The query box
        // reaches from -1 to 11 and so covers the whole tile.
        EXPECT_EQ(all.batches, (std::vector<int>{32, 4})) << tree;
        EXPECT_EQ(all.found.size(), 36u);

        // Inside one square only that square; above the surface nothing.
        CountingCallback one;
        const float inside[3] = {2.5f, 0.0f, 7.5f};
        const float small[3] = {0.1f, 0.5f, 0.1f};
        test.mesh->queryPolygons(inside, small, one);
        // Squares are 10/6, about 1.67, wide: x 2.5 falls in column 1 (1.67 to 3.33) and z 7.5 in
        // row 4 (6.67 to 8.33). The box of 0.1 to each side stays inside that square.
        EXPECT_EQ(one.found, std::set<dtPolyHandle>{test.PolyAt(0, 0, spec, 1, 4)}) << tree;
        CountingCallback above;
        const float high[3] = {2.5f, 5.0f, 7.5f};
        test.mesh->queryPolygons(high, small, above);
        EXPECT_TRUE(above.found.empty()) << tree;
        // Outside the mesh's tile range nothing is looked at.
        CountingCallback away;
        const float far[3] = {-50.0f, 0.0f, 5.0f};
        test.mesh->queryPolygons(far, extents, away);
        // Empty batches mean that the callback was not called at all, not even with a count of 0.
        EXPECT_TRUE(away.batches.empty()) << tree;
    }
}

TEST(NavMeshTile, NearestPolygonFollowsTheDetailSurface)
{
    NavTestMesh test;
    NavTileSpec spec;
    spec.polysPerSide = 2;
    spec.slopeX = 0.25f;
    ASSERT_EQ(test.Add(spec), kNavSuccess);
    const float centre[3] = {7.0f, 3.0f, 2.0f};
    const float extents[3] = {2.0f, 4.0f, 2.0f};
    float nearest[3];
    const dtPolyHandle ref = test.mesh->findNearestPoly(centre, extents, nearest);
    EXPECT_EQ(ref, test.PolyAt(0, 0, spec, 1, 0));
    // The closest point of the sloped plane, not the point straight below.
    EXPECT_GT(nearest[0], 7.0f);
    // The surface is y = 0.25x, which is 1.75 straight below the centre (7, 3, 2). The
    // perpendicular from the centre meets it at about x 7.29 and y 1.82, further up the slope.
    EXPECT_NEAR(nearest[1], 0.25f * nearest[0], 1e-4f);
    const float nowhere[3] = {5.0f, 50.0f, 5.0f};
    // The box spans y 46 to 54 while the surface rises to 2.5 at most, so nothing is found and 0
    // comes back.
    EXPECT_EQ(test.mesh->findNearestPoly(nowhere, extents, nearest), 0u);
}

TEST(NavMeshTile, CommittedFuzzSeedsAreWholeTiles)
{
    const std::string folder = QUARN_NAV_FUZZ_CORPUS;
    int loaded = 0;
    for (int i = 0; i < 3; ++i)
    {
        std::ifstream in(folder + "/seed-" + std::to_string(i) + ".tile", std::ios::binary);
        ASSERT_TRUE(in.good()) << i;
        // Binary mode above keeps the bytes as stored. The extra parentheses around the first
        // iterator are needed, since without them the line would declare a function.
        std::vector<uint8_t> block((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        NavTestMesh test;
        EXPECT_EQ(test.AddBlock(block), kNavSuccess) << i;
        ++loaded;
    }
    EXPECT_EQ(loaded, 3);
}

TEST(NavMeshTile, TilesAtTheEndsOfTheCoordinateRangeHaveNoOutsideNeighbours)
{
    NavTestMesh test;
    NavTileSpec spec;
    spec.polysPerSide = 1;
    // At the lowest coordinate x - 1 does not fit 32 bits, and at the highest x + 1 does not. If
    // the neighbour search wrapped around, each tile would take the other for a diagonal
    // neighbour.
    for (int32_t x : {-2147483647 - 1, 2147483647})
    {
        spec.tileX = x;
        spec.tileY = x;
        EXPECT_EQ(test.Add(spec), kNavSuccess) << x;
    }
    EXPECT_EQ(test.mesh->getTileCount(), 2);
}
