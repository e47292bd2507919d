// Navigation-mesh queries over a generated mesh of 100 x 100 tiles of 4 x 4 square polygons (side 10,
// slightly sloped), built once with bounds trees and once without, side by side (the argument: 1 with
// trees, 0 without): the nearest polygon to scattered points, string pulling along a 64-polygon
// staircase corridor built by walking neighbours (eight squares east, eight north), and moves over the surface from scattered points;
// each in queries per second ("items_per_second"). AddAllTiles adds all 10,000 tiles to an empty mesh,
// in milliseconds per mesh. The crowd benchmarks work with 1,000 agents on the mesh with bounds trees
// (search box 20 x 15 x 20, as a snapping radius of 1 gives): placing them (from a crowd made for 4, so
// the pool doubles its way up), target requests and remaining distances, each per agent per second,
// beside CrowdNearestPoly, the bare nearest-polygon search with that box that placing and requesting
// start with.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/Core/EngineCore.h"
#include "Runtime/Navigation/HeightMeshQuery.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Tools/NavMeshWriter/NavMeshWriter.h"

namespace
{
// With 10 units a tile the mesh is 1,000 units on a side, and 4 x 4 squares a tile make 160,000
// polygons. BenchPoints derives its range from these constants, so the points follow a change of
// size, but the fixed start in FindStraightPath does not.
constexpr int kBenchTiles = 100;
constexpr float kBenchTileSize = 10.0f;
constexpr int kBenchCorridor = 64;

// BenchPoints repeats the slope of 0.01 in its point heights, so the two have to change together
// or the points drift away from the surface and out of the search boxes.
NavTileSpec BenchTileSpec(bool tree)
{
    NavTileSpec spec;
    spec.tileSize = kBenchTileSize;
    spec.polysPerSide = 4;
    spec.slopeX = 0.01f;
    spec.boundsTree = tree;
    return spec;
}

// addTile receives raw pointers into the blocks, so they are kept as a member beside the mesh. The
// constructor relies on the member order: blocks is filled in the initialiser list, then its body
// builds the mesh, then the query over that mesh.
struct BenchMesh
{
    std::vector<std::vector<uint8_t>> blocks;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;

    // Static and without a query, so that AddAllTiles can time just this step on blocks of its
    // own. The mesh belongs to the caller.
    static dtNavMesh* Build(std::vector<std::vector<uint8_t>>& blocks)
    {
        dtNavMesh* mesh = dtNavMesh::Create();
        const dtMeshParams params = {kBenchTileSize, 0.0f, 1.0f, 1.0f, 0.5f};
        mesh->init(params);
        for (std::vector<uint8_t>& block : blocks)
            mesh->addTile(block.data(), static_cast<int32_t>(block.size()), 0, 1, nullptr);
        return mesh;
    }

    explicit BenchMesh(bool tree) : blocks(BuildNavTileGrid(BenchTileSpec(tree), kBenchTiles, kBenchTiles))
    {
        mesh = Build(blocks);
        query = dtNavMeshQuery::Create(mesh, 4096);
    }
};

// Both meshes are built on the first call, whichever one is asked for, so even a run of
// FindNearestPoly/1 alone pays for two. Later calls return the same objects, which the benchmarks
// share.
BenchMesh& BenchMeshFor(bool tree)
{
    static BenchMesh withTree(true);
    static BenchMesh withoutTree(false);
    return tree ? withTree : withoutTree;
}

// Returns count * 3 floats, with point i at index i * 3. Equal seeds give equal points, and the
// crowd benchmarks depend on it: seed 21 gives the positions in both BenchCrowd and CrowdAddAgent,
// seed 23 both the move targets and the points of CrowdNearestPoly.
std::vector<float> BenchPoints(int count, uint32_t seed)
{
    std::mt19937 random(seed);
    // From 0.5 to 999.5, which keeps every point half a unit inside the border.
    std::uniform_real_distribution<float> across(0.5f, kBenchTiles * kBenchTileSize - 0.5f);
    std::vector<float> points;
    for (int i = 0; i < count; ++i)
    {
        const float x = across(random);
        const float z = across(random);
        // The height is that of the slope plus 0.3: x = 500 gives 5.3. A search therefore has a
        // small vertical distance to bridge, well inside the smallest box used here, which reaches
        // 2 up and down.
        points.insert(points.end(), {x, 0.01f * x + 0.3f, z});
    }
    return points;
}

// Eight squares east, eight north, repeated: a staircase whose inner corners the funnel has to turn at.
std::vector<dtPolyHandle> BenchCorridor(const dtNavMesh& mesh, const dtNavMeshQuery& query, const float* start)
{
    const float extents[3] = {1.0f, 2.0f, 1.0f};
    dtQueryFilter filter;
    dtPolyHandle ref = 0;
    float nearest[3];
    query.findNearestPoly(start, extents, filter, &ref, nearest);
    std::vector<dtPolyHandle> path = {ref};
    while (static_cast<int>(path.size()) < kBenchCorridor)
    {
        // Path sizes 1 to 7 give 0 and so edge 2, sizes 8 to 15 give 1 and so edge 1, sizes 16 to
        // 23 edge 2 again. The start polygon counts as the first square of the first run, which
        // therefore takes seven steps.
        const int edge = (path.size() / 8) % 2 == 1 ? 1 : 2; // the squares' north and east edges
        // Four slots for each edge, so the neighbours of edge e start at e * 4. The walk takes the
        // first of them, and 0 there ends it.
        dtPolyHandle neighbours[kNavMaxPolyVerts * 4];
        // The returned count is tested first, since the array is uninitialised and may be read
        // only after a call that filled it.
        if (mesh.getPolyNeighbours(path.back(), nullptr, neighbours, 4) == 0 || neighbours[edge * 4] == 0)
            break;
        path.push_back(neighbours[edge * 4]);
    }
    return path;
}

void FindNearestPoly(benchmark::State& state)
{
    BenchMesh& bench = BenchMeshFor(state.range(0) != 0);
    const std::vector<float> points = BenchPoints(4096, 7);
    const float extents[3] = {2.0f, 4.0f, 2.0f};
    dtQueryFilter filter;
    size_t i = 0;
    int found = 0;
    for (auto _ : state)
    {
        // Reset in each iteration, so that an earlier hit is not counted again in found.
        dtPolyHandle ref = 0;
        float nearest[3];
        bench.query->findNearestPoly(&points[i * 3], extents, filter, &ref, nearest);
        found += ref != 0;
        i = (i + 1) % 4096;
        benchmark::DoNotOptimize(ref);
    }
    state.SetItemsProcessed(state.iterations());
    // The share of searches that ended with a polygon: 1 means all of them. Compare the two
    // variants' rates only together with this value.
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void FindStraightPath(benchmark::State& state)
{
    BenchMesh& bench = BenchMeshFor(state.range(0) != 0);
    // A square is 10 / 4 = 2.5 wide, so 101.25 is the middle of the one from 100 to 102.5, and 1.3
    // is about 0.01 * 101.25 + 0.3.
    const float start[3] = {101.25f, 1.3f, 101.25f};
    const std::vector<dtPolyHandle> corridor = BenchCorridor(*bench.mesh, *bench.query, start);
    float end[3];
    bench.query->closestPointOnPoly(corridor.back(), start, end);
    // The path's goal is the mean of the last polygon's vertices. Each vertex adds its share: x
    // values 0, 2.5, 2.5 and 0 add 0, 0.625, 0.625 and 0, which makes 1.25.
    float centre[3] = {0, 0, 0};
    float verts[kNavMaxPolyVerts * 3];
    const int count = bench.mesh->getPolyNeighbours(corridor.back(), verts, nullptr, 0);
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
            centre[k] += verts[i * 3 + k] / static_cast<float>(count);
    // Room for kBenchCorridor corners, the same limit that is passed to findStraightPath; raise
    // one without the other and the call could write past the arrays.
    float points[kBenchCorridor * 3];
    uint8_t flags[kBenchCorridor];
    dtPolyHandle refs[kBenchCorridor];
    int written = 0;
    for (auto _ : state)
    {
        bench.query->findStraightPath(start, centre, corridor.data(), static_cast<int>(corridor.size()), points, flags, refs, &written,
                                      kBenchCorridor);
        benchmark::DoNotOptimize(points);
    }
    state.SetItemsProcessed(state.iterations());
    // 64 when the whole staircase was walked; a lower value means BenchCorridor stopped early and
    // the rate belongs to a shorter path.
    state.counters["corridor"] = static_cast<double>(corridor.size());
    state.counters["corners"] = written;
}

void MoveAlongSurface(benchmark::State& state)
{
    BenchMesh& bench = BenchMeshFor(state.range(0) != 0);
    const std::vector<float> starts = BenchPoints(1024, 11);
    const float extents[3] = {1.0f, 2.0f, 1.0f};
    dtQueryFilter filter;
    std::vector<dtPolyHandle> refs(1024);
    std::vector<float> snapped(1024 * 3);
    // Snapping happens before the timed loop, because a move starts from a polygon and a position
    // on it, and the search for them would otherwise be measured too.
    for (int i = 0; i < 1024; ++i)
        bench.query->findNearestPoly(&starts[i * 3], extents, filter, &refs[i], &snapped[i * 3]);
    size_t i = 0;
    for (auto _ : state)
    {
        const float* from = &snapped[i * 3];
        // A move of 6 by 4 over squares of 2.5 crosses two or three edges in x and one or two in
        // z. Starts close to the far border aim beyond it, up to x = 1005.5, so some moves have to
        // end at the edge of the mesh.
        const float to[3] = {from[0] + 6.0f, from[1], from[2] + 4.0f};
        float result[3];
        dtPolyHandle visited[16];
        int visitedCount = 0;
        bench.query->moveAlongSurface(refs[i], from, to, filter, result, visited, &visitedCount, 16);
        benchmark::DoNotOptimize(result);
        i = (i + 1) % 1024;
    }
    state.SetItemsProcessed(state.iterations());
}

void AddAllTiles(benchmark::State& state)
{
    std::vector<std::vector<uint8_t>> blocks = BuildNavTileGrid(BenchTileSpec(state.range(0) != 0), kBenchTiles, kBenchTiles);
    for (auto _ : state)
    {
        dtNavMesh* mesh = BenchMesh::Build(blocks);
        benchmark::DoNotOptimize(mesh);
        // Destroying the mesh stays out of the time, and it is gone before the next iteration
        // hands the same blocks to a new one.
        state.PauseTiming();
        dtNavMesh::Destroy(mesh);
        state.ResumeTiming();
    }
    state.counters["tiles"] = kBenchTiles * kBenchTiles;
}

constexpr int kBenchAgents = 1000;

// The crowd is given the address of heights, so heights must outlive it: the destructor's body
// destroys the crowd before the members go. The mesh is the shared one from BenchMeshFor and is
// not freed here.
struct BenchCrowd
{
    HeightMeshQuery heights;
    NavCrowd* crowd = nullptr;
    std::vector<float> positions = BenchPoints(kBenchAgents, 21);
    std::vector<float> targets = BenchPoints(kBenchAgents, 23);
    std::vector<int32_t> handles;

    BenchCrowd()
    {
        crowd = NavCrowd::Create();
        // Growing from 4 to hold 1,000 agents takes eight doublings, up to 1,024.
        crowd->init(4);
        crowd->initPaths(BenchMeshFor(true).mesh, &heights, 4096, 10.0f);
    }
    void PlaceAll()
    {
        const NavAgentParams params = {0.5f, 2.0f, 8.0f, 3.5f, 0.0f, 0xFFFFFFFFu, 49, 0, 4};
        // Sized before the loop, since addAgent writes through pointers to the elements.
        handles.assign(kBenchAgents, -1);
        for (int i = 0; i < kBenchAgents; ++i)
            crowd->addAgent(&positions[static_cast<size_t>(i) * 3], params, &handles[static_cast<size_t>(i)]);
    }
    ~BenchCrowd() { NavCrowd::Destroy(crowd); }
};

void CrowdAddAgent(benchmark::State& state)
{
    const NavAgentParams params = {0.5f, 2.0f, 8.0f, 3.5f, 0.0f, 0xFFFFFFFFu, 49, 0, 4};
    const std::vector<float> positions = BenchPoints(kBenchAgents, 21);
    HeightMeshQuery heights;
    int placed = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        NavCrowd* crowd = NavCrowd::Create();
        crowd->init(4);
        // The shared meshes may be built by this very call, so it has to stay inside the paused
        // stretch.
        crowd->initPaths(BenchMeshFor(true).mesh, &heights, 4096, 10.0f);
        state.ResumeTiming();
        for (int i = 0; i < kBenchAgents; ++i)
        {
            int32_t handle = -1;
            placed += crowd->addAgent(&positions[static_cast<size_t>(i) * 3], params, &handle);
        }
        state.PauseTiming();
        NavCrowd::Destroy(crowd);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBenchAgents);
    state.counters["placed"] = static_cast<double>(placed) / static_cast<double>(state.iterations());
}

// After 1,000 iterations the same agents get the same targets again, and the crowd is not updated
// in between.
void CrowdRequestMoveTarget(benchmark::State& state)
{
    BenchCrowd bench;
    bench.PlaceAll();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(bench.crowd->requestMoveTarget(bench.handles[i], &bench.targets[i * 3]));
        i = (i + 1) % kBenchAgents;
    }
    state.SetItemsProcessed(state.iterations());
}

// The agents are measured as PlaceAll leaves them, with no target requested and no update run.
void CrowdRemainingDistance(benchmark::State& state)
{
    BenchCrowd bench;
    bench.PlaceAll();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(bench.crowd->remainingDistance(bench.handles[i]));
        i = (i + 1) % kBenchAgents;
    }
    state.SetItemsProcessed(state.iterations());
}

void CrowdNearestPoly(benchmark::State& state)
{
    BenchMesh& bench = BenchMeshFor(true);
    const std::vector<float> points = BenchPoints(kBenchAgents, 23);
    const float extents[3] = {20.0f, 15.0f, 20.0f};
    dtQueryFilter filter;
    size_t i = 0;
    for (auto _ : state)
    {
        dtPolyHandle ref = 0;
        float nearest[3];
        bench.query->findNearestPoly(&points[i * 3], extents, filter, &ref, nearest);
        benchmark::DoNotOptimize(ref);
        i = (i + 1) % kBenchAgents;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(FindNearestPoly)->Arg(1)->Arg(0);
BENCHMARK(FindStraightPath)->Arg(1)->Arg(0);
BENCHMARK(MoveAlongSurface)->Arg(1)->Arg(0);
BENCHMARK(AddAllTiles)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(CrowdAddAgent)->Unit(benchmark::kMillisecond);
BENCHMARK(CrowdRequestMoveTarget);
BENCHMARK(CrowdRemainingDistance);
BENCHMARK(CrowdNearestPoly);
} // namespace

int main(int argc, char** argv)
{
    // The engine core is up before any benchmark builds a mesh or crowd and stops only after the
    // last one.
    StartEngineCore(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngineCore();
    return 0;
}
