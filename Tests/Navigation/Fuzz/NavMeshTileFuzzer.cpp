// libFuzzer target over tile blocks: adds the input as a tile beside two built neighbours and a waiting
// off-mesh link, then searches, snaps and string-pulls over whatever was added. Build and run: see
// Tests/README.md.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Core/EngineCore.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Tools/NavMeshWriter/NavMeshWriter.h"

namespace
{
// Valid tiles for the fuzzer to start mutating from. The spec is changed in place, so the third
// tile keeps the bounds tree and slope of the second and adds a detail centre and linked sides.
std::vector<std::vector<uint8_t>> NavFuzzSeedBlocks()
{
    std::vector<std::vector<uint8_t>> seeds;
    NavTileSpec spec;
    spec.polysPerSide = 1;
    spec.boundsTree = false;
    seeds.push_back(BuildNavTile(spec));
    spec.polysPerSide = 2;
    spec.boundsTree = true;
    spec.slopeX = 0.1f;
    seeds.push_back(BuildNavTile(spec));
    spec.polysPerSide = 3;
    spec.detailCentre = true;
    spec.linkedSides = 0x05;
    seeds.push_back(BuildNavTile(spec));
    return seeds;
}

// Writes seed-0.tile, seed-1.tile and so on. The folder has to exist, since opening a stream
// creates no directories.
void WriteNavFuzzSeeds(const char* folder)
{
    int index = 0;
    for (const std::vector<uint8_t>& seed : NavFuzzSeedBlocks())
    {
        std::ofstream out(std::string(folder) + "/seed-" + std::to_string(index++) + ".tile", std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
    }
}

// Aborts on a batch that is empty or larger than the promised size, which libFuzzer reports as a
// crash. The last polygon seen later decides which way the search heads.
class NavFuzzCounter : public dtQueryCallback
{
public:
    void visitPolygons(const dtTileEntry*, const dtPolyHandle* refs, const dtPolygonRecord* const*, int count) override
    {
        if (count < 1 || count > kNavQueryBatchSize)
            std::abort();
        for (int i = 0; i < count; ++i)
            last = refs[i];
        total += count;
    }
    int total = 0;
    dtPolyHandle last = 0;
};

// Built once at start-up and copied for each input, so building tiles doesn't slow down the runs.
std::vector<uint8_t> g_NavFuzzEast;
std::vector<uint8_t> g_NavFuzzNorth;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The engine core comes first, as the tile building and the mesh calls below run on top of it.
    StartEngineCore(*argc, *argv);
    NavTileSpec spec;
    spec.polysPerSide = 2;
    spec.tileX = 1;
    g_NavFuzzEast = BuildNavTile(spec);
    spec.tileX = 0;
    spec.tileY = 1;
    spec.boundsTree = false;
    g_NavFuzzNorth = BuildNavTile(spec);
    if (const char* folder = std::getenv("QUARN_FUZZ_SEEDS"))
        WriteNavFuzzSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs over 16 MiB are skipped, which also keeps the size casts to int32_t below in range.
    if (size > (1u << 24))
        return 0;
    // The mesh uses blocks in place: a copy of its own, aligned as stored data is.
    std::vector<uint8_t> block(data, data + size);
    // Fresh copies, because the mesh works on the blocks in place and changes made in one run
    // would otherwise carry over into the next.
    std::vector<uint8_t> east = g_NavFuzzEast;
    std::vector<uint8_t> north = g_NavFuzzNorth;

    dtNavMesh* mesh = dtNavMesh::Create();
    const dtMeshParams params = {10.0f, 0.0f, 1.0f, 1.0f, 0.5f};
    mesh->init(params);
    // The neighbours go in before the input, so adding it also runs the code that connects it to
    // tiles already there.
    mesh->addTile(east.data(), static_cast<int32_t>(east.size()), 0, 1, nullptr);
    mesh->addTile(north.data(), static_cast<int32_t>(north.size()), 0, 1, nullptr);
    // One end lies on the east tile at (15, 0, 5), the other at (5, 0, 5), where there is no
    // ground until the input supplies a tile.
    dtOffMeshParams link = {{15.0f, 0.0f, 5.0f}, {5.0f, 0.0f, 5.0f}, 0, 0, -1.0f, true, 1, 0};
    const dtPolyHandle linkRef = mesh->addOffMeshEntry(link);

    dtPolyHandle tileRef = 0;
    // A refused block is a normal outcome; the run then goes on with the two neighbours alone.
    const dtResultCode status = mesh->addTile(block.empty() ? nullptr : block.data(), static_cast<int32_t>(size), 0, 1, &tileRef);
    if (!NavStatusFailed(status) && tileRef == 0)
        std::abort(); // an added tile always has a reference

    dtNavMeshQuery* query = dtNavMeshQuery::Create(mesh, 128);
    // One point each in the place of the input tile, the east tile and the north tile. With
    // half-extents of 10 the boxes reach into the other tiles as well.
    const float centres[3][3] = {{5.0f, 0.0f, 5.0f}, {12.0f, 0.0f, 3.0f}, {5.0f, 0.0f, 14.0f}};
    const float extents[3] = {10.0f, 10.0f, 10.0f};
    for (const float* centre : centres)
    {
        NavFuzzCounter counter;
        mesh->queryPolygons(centre, extents, counter);
        float nearest[3];
        mesh->findNearestPoly(centre, extents, nearest);
        dtQueryFilter filter;
        dtPolyHandle start = 0;
        query->findNearestPoly(centre, extents, filter, &start, nearest);
        // Without a start polygon there is nothing to walk from, so the next centre is tried.
        if (start == 0)
            continue;
        // A corridor walked along first neighbours, then string-pulled and walked over.
        dtPolyHandle path[16] = {start};
        int length = 1;
        while (length < 16)
        {
            dtPolyHandle neighbours[kNavMaxPolyVerts * 4];
            // Four slots are read for each counted entry, so the buffer holds four per possible
            // polygon edge. Slots left at zero are skipped.
            const int count = mesh->getPolyNeighbours(path[length - 1], nullptr, neighbours, 4);
            dtPolyHandle next = 0;
            for (int i = 0; i < count * 4 && next == 0; ++i)
            {
                bool seen = false;
                // Polygons already on the path are passed over, so links that form a ring can't
                // fill the corridor with repeats. The walk ends at a dead end or at 16 polygons.
                for (int k = 0; k < length; ++k)
                    seen = seen || path[k] == neighbours[i];
                if (neighbours[i] != 0 && !seen)
                    next = neighbours[i];
            }
            if (next == 0)
                break;
            path[length++] = next;
        }
        float far[3];
        float height;
        // The goal is the point on the corridor's last polygon nearest to the north centre if the
        // box query saw a polygon, otherwise nearest to the east centre.
        query->closestPointOnPoly(path[length - 1], counter.last != 0 ? centres[2] : centres[1], far);
        query->getPolyHeight(path[length - 1], far, &height);
        float points[8 * 3];
        uint8_t flags[8];
        dtPolyHandle refs[8];
        int pointCount = 0;
        // The output arrays hold exactly the 8 points allowed, so a write past the limit leaves
        // its array, and a wrong count is caught below.
        query->findStraightPath(nearest, far, path, length, points, flags, refs, &pointCount, 8);
        if (pointCount < 0 || pointCount > 8)
            std::abort();
        float moved[3];
        dtPolyHandle visited[16];
        int visitedCount = 0;
        // Starts again from the first polygon, independent of the corridor, and may cross into
        // tiles the corridor never reached.
        query->moveAlongSurface(start, nearest, far, filter, moved, visited, &visitedCount, 16);
    }
    mesh->removeOffMeshEntry(linkRef);
    // The query was created on the mesh and goes first. The mesh uses the tile blocks in place, so
    // the vectors have to outlive it; they are freed on return.
    dtNavMeshQuery::Destroy(query);
    dtNavMesh::Destroy(mesh);
    return 0;
}
