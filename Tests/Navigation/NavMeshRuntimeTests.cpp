/*
 * Takes the navigation runtime through its life: bake data is loaded as numbered surfaces into one
 * mesh, listed agents are placed in the crowd, and cleanup drops the mesh and takes the agents off
 * it. The runtime is one object shared by the whole process, so the fixture cleans it before a
 * test starts. CountingAgent reaches that same object through its accessor and records what is
 * asked of it. The later tests come in from outside: through the module's start callback, the
 * scene hook with its settings objects, and the clean-up pass, run in a child process under
 * counting allocator hooks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "NavMeshTestSupport.h"
#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/Navigation/NavAllocHooks.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelFixture.h"

// Declared here by hand so that a test can call it with a callback table of its own.
void RegisterNavigationModule(ModuleCallbackTable& table);

namespace
{
// The log is searched for these exact texts. Several different faults share this one: a bad magic
// or version, and link or height data that does not add up.
const char* const kWrongFormat = "Loading NavMesh failed - wrong format. Please rebake the NavMesh.";
const char* const kOtherSettings = "Loading additional NavMesh failed. NavMeshes must be baked using identical bake settings.";

// Two polygons per side give nine vertices and four polygons. The byte offset in the
// malformed-polygon case below counts on those nine vertices.
NavTileSpec RuntimeTile(int32_t x, int32_t y)
{
    NavTileSpec spec;
    spec.tileX = x;
    spec.tileY = y;
    spec.polysPerSide = 2;
    return spec;
}

// An agent that counts what the runtime asks of it and places itself in the crowd.
class CountingAgent : public NavMeshRuntimeAgent
{
public:
    void PlaceOnNavMesh() override
    {
        // Counted before the early return, so placements tells how often the runtime asked, not
        // how often it worked.
        ++placements;
        NavCrowd* crowd = GetNavMeshRuntime().getCrowd();
        // Both are checked because they do not come and go together: cleanup drops the mesh but
        // keeps the crowd.
        if (GetNavMeshRuntime().getMesh() == nullptr || crowd == nullptr)
            return;
        const NavAgentParams params = {0.5f, 2.0f, 8.0f, 3.5f, 0.0f, 0xFFFFFFFFu, 49, 0, 0};
        crowd->addAgent(position, params, &handle);
    }
    void RemoveFromNavMesh() override
    {
        ++removals;
        // Nothing in this class sets the handle back to -1, so IsOnNavMesh turns false here only
        // through what removeAgent writes to it. The crowd must exist when this is called.
        GetNavMeshRuntime().getCrowd()->removeAgent(handle);
    }
    bool IsOnNavMesh() const override { return handle != -1; }
    GameObject* GetNavAgentGameObject() const override { return nullptr; }
    int32_t GetNavAgentInstanceID() const override { return 0; }

    float position[3] = {5.0f, 0.0f, 5.0f};
    // -1 means not in the crowd. It stays so when addAgent finds no polygon near the position.
    int32_t handle = -1;
    int placements = 0;
    int removals = 0;
};

class NavRuntimeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureNavigationObjectModel();
        runtime = &GetNavMeshRuntime();
        runtime->cleanup();
    }
    void TearDown() override
    {
        for (CountingAgent* agent : listed)
            runtime->removeAgent(*agent);
        runtime->cleanup();
        DestroyAllLiveObjects();
    }
    void List(CountingAgent& agent)
    {
        runtime->addAgent(agent);
        listed.push_back(&agent);
    }

    NavMeshRuntime* runtime = nullptr;
    std::vector<CountingAgent*> listed;
};
} // namespace

TEST_F(NavRuntimeFixture, AccessorMakesOneRuntime)
{
    EXPECT_EQ(&GetNavMeshRuntime(), runtime);
    EXPECT_EQ(GetNavMeshRuntimePtr(), runtime);
}

TEST_F(NavRuntimeFixture, DataWithoutTilesCreatesNothing)
{
    NavMeshBakeData data = MakeBakeData({});
    // 0 is the answer for nothing loaded; surface identifiers start at 1.
    EXPECT_EQ(runtime->loadData(data), 0);
    EXPECT_EQ(runtime->getMesh(), nullptr);
    EXPECT_EQ(runtime->getQuery(), nullptr);
}

TEST_F(NavRuntimeFixture, SurfacesNeedTheSameBakeSettings)
{
    LogCapture log;
    const NavMeshBakeData first = MakeBakeData({RuntimeTile(0, 0)});
    ASSERT_EQ(runtime->loadData(first), 1);
    ASSERT_NE(runtime->getMesh(), nullptr);
    EXPECT_NE(runtime->getHeightQuery(), nullptr);
    EXPECT_FLOAT_EQ(runtime->getHeightQuery()->getVerticalRange(), 1.05f);
    EXPECT_FLOAT_EQ(runtime->getHeightQuery()->getStep(), 0.5f);
    EXPECT_FLOAT_EQ(runtime->getCrowd()->getHalfExtents()[0], 20.0f);
    EXPECT_EQ(runtime->getQuery()->getNodeCapacity(), 4096);

    NavMeshBakeData far = MakeBakeData({RuntimeTile(1, 0)});
    // Bake settings are compared with a tolerance: a difference of 0.0001 is refused, and one of
    // 0.000001 further down is accepted.
    far.linkSnapRadius += 0.0001f;
    EXPECT_EQ(runtime->loadData(far), 0);
    EXPECT_EQ(log.Count(kOtherSettings), 1u);
    // A refused set leaves the mesh that was already loaded as it was.
    EXPECT_EQ(runtime->getMesh()->getTileCount(), 1);

    NavMeshBakeData near = MakeBakeData({RuntimeTile(1, 0)});
    near.linkSnapRadius += 0.000001f;
    near.edgeClimb = 3.0f; // not a bake setting
    // The set refused for its settings used up no identifier, so this one is 2. A set that fails
    // later, while its tiles are being added, does use one up.
    EXPECT_EQ(runtime->loadData(near), 2);
    EXPECT_EQ(runtime->getMesh()->getTileCount(), 2);
    const std::map<int32_t, NavSurfaceRecord>& surfaces = runtime->getSurfaces();
    ASSERT_EQ(surfaces.size(), 2u);
    EXPECT_EQ(surfaces.at(2).tiles, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}}));
    // The record holds the address of the bake data, not a copy of it.
    EXPECT_EQ(surfaces.at(2).data, &near);
    EXPECT_EQ(runtime->getSurfaceRegistry()->count(2), 1u);
}

TEST_F(NavRuntimeFixture, TileFailuresReportTheirCause)
{
    struct Case
    {
        const char* name;
        void (*change)(NavMeshBakeData&);
        const char* message;
    };
    // Block numbers in the messages count from 0: three tiles are blocks 0 to 2, so an appended
    // copy is block 3. The malformed case changes a byte of block 2 at 72 + 108 + 28 = 208, inside
    // the first polygon record behind the header and nine vertices.
    const Case cases[] = {
        {"wrong magic", [](NavMeshBakeData& d) { d.tiles[1][0] ^= 1; }, kWrongFormat},
        {"wrong version", [](NavMeshBakeData& d) { d.tiles[1][4] = 15; }, kWrongFormat},
        {"duplicated tile as block 3", [](NavMeshBakeData& d) { d.tiles.push_back(d.tiles[0]); }, "Loading NavMesh tile #3 failed. Error code: 80000000"},
        {"malformed polygon", [](NavMeshBakeData& d) { d.tiles[2][72 + 12 * 9 + 28] = 9; }, "Loading NavMesh tile #2 failed. Error code: 80000008"},
        {"off-mesh links cut short", [](NavMeshBakeData& d) { d.offMeshLinks.resize(33); }, kWrongFormat},
        {"height mesh index outside", [](NavMeshBakeData& d) {
             // Three vertices take the indices 0 to 2, so 3 is the first one outside.
             d.heightMeshes.push_back(BuildHeightMeshPatch({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 3}, false));
         }, kWrongFormat},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        // Made afresh for each case, as the change damages the data in place.
        NavMeshBakeData data = MakeBakeData({RuntimeTile(0, 0), RuntimeTile(1, 0), RuntimeTile(2, 0)});
        c.change(data);
        EXPECT_EQ(runtime->loadData(data), 0) << c.name;
        EXPECT_EQ(log.Count(c.message), 1u) << c.name;
        // Nothing was loaded before: the runtime is cleaned up.
        EXPECT_EQ(runtime->getMesh(), nullptr) << c.name;
    }
}

TEST_F(NavRuntimeFixture, RefusedMemoryNamesWhatFailed)
{
    struct Case
    {
        // A request is picked by its size alone. When two kinds of request have the same size, the
        // first must be let through to reach the one that is meant.
        size_t refusedSize;
        int allowed; // earlier requests of the same size that go through
        const char* message;
    };
    const Case cases[] = {
        {sizeof(dtNavMesh), 0, "Creating NavMesh failed: 'Out of memory'"},
        {sizeof(int32_t) * kNavTileBucketCount, 0, "Creating NavMesh failed: 'Initialization'"},
        {sizeof(dtSearchNode) * 4096, 0, "Creating NavMesh failed: 'Query allocation'"},
        // The query's small node pool asks for a bucket array of this size just before.
        {sizeof(HeightMeshQuery), sizeof(HeightMeshQuery) == sizeof(uint16_t) * 32 ? 1 : 0, "Creating NavMesh failed: 'Height query allocation'"},
        {sizeof(NavCrowd), 0, "Creating NavMesh failed: 'Crowd initialization'"},
        {sizeof(dtTileEntry) * 4, 0, "Loading NavMesh failed - out of memory."},
    };
    for (const Case& c : cases)
    {
        // The crowd is made once and kept: start each case without one.
        runtime->~NavMeshRuntime();
        // Built again in the same storage, so the fixture's pointer and the accessor still lead to
        // a live runtime. A cleanup would not do, since it keeps the crowd.
        new (runtime) NavMeshRuntime();
        LogCapture log;
        const NavMeshBakeData data = MakeBakeData({RuntimeTile(0, 0)});
        {
            // The inner block ends the refusal before the log and the mesh are looked at.
            NavRefusingHooks refuse(c.refusedSize, c.allowed);
            EXPECT_EQ(runtime->loadData(data), 0) << c.message;
        }
        EXPECT_EQ(log.Count(c.message), 1u) << c.message;
        EXPECT_EQ(runtime->getMesh(), nullptr) << c.message;
    }
}

TEST_F(NavRuntimeFixture, FailedSetKeepsItsIdentifierSoLaterSetsNeverJoinIt)
{
    LogCapture log;
    const NavMeshBakeData first = MakeBakeData({RuntimeTile(0, 0)});
    ASSERT_EQ(runtime->loadData(first), 1);
    NavMeshBakeData broken = MakeBakeData({RuntimeTile(1, 0), RuntimeTile(5, 5)});
    // Damages the second block only, so the tile at (1, 0) is already in the mesh when the set
    // fails.
    broken.tiles[1][4] = 15;
    EXPECT_EQ(runtime->loadData(broken), 0);
    // The first tile of the failed set stays, under the identifier that set used.
    EXPECT_EQ(runtime->getMesh()->getTileCount(), 2);
    const NavMeshBakeData third = MakeBakeData({RuntimeTile(2, 0)});
    // The failed set used up identifier 2. If it were given out again, this tile at (2, 0) would
    // count as the same surface as the leftover at (1, 0) beside it, and the two could be joined.
    EXPECT_EQ(runtime->loadData(third), 3);
    const dtTileEntry* tiles[kNavMaxTilesPerCell];
    ASSERT_EQ(runtime->getMesh()->getTilesAt(2, 0, tiles, kNavMaxTilesPerCell), 1);
    EXPECT_EQ(tiles[0]->surfaceId, 3u);
    // Its west edge polygons stay unjoined.
    const dtPolyHandle west = runtime->getMesh()->getTileRef(tiles[0]);
    // Links form a list by index that ends at -1. Each target must lie in this same tile; one in
    // the leftover tile would mean that the two surfaces were joined.
    for (int32_t i = runtime->getMesh()->getLinkList(west); i != -1; i = runtime->getMesh()->getLink(i).next)
        EXPECT_EQ(runtime->getMesh()->getTileByRef(runtime->getMesh()->getLink(i).target), tiles[0]);
}

TEST_F(NavRuntimeFixture, OffMeshLinksAndHeightMeshesComeWithTheirSet)
{
    NavMeshBakeData data = MakeBakeData({RuntimeTile(0, 0), RuntimeTile(2, 0)});
    // The ends lie in the tiles at 0 and 2, which cover x from 0 to 10 and from 20 to 30, so the
    // link spans the missing tile between them.
    const float start[3] = {8.0f, 0.0f, 5.0f};
    const float end[3] = {22.0f, 0.0f, 5.0f};
    const float nowhere[3] = {100.0f, 0.0f, 100.0f};
    dtOffMeshLinkRecord link = MakeOffMeshLinkRecord(start, end, 37, true);
    link.carried32 = 0xABCD;
    link.carried16 = 12;
    data.offMeshLinks = OffMeshLinkBytes({link, MakeOffMeshLinkRecord(nowhere, nowhere, 3, false)});
    data.heightMeshes.push_back(BuildHeightMeshPatch({{0, 0.2f, 0}, {0, 0.2f, 10}, {10, 0.2f, 10}, {10, 0.2f, 0}}, {0, 1, 2, 0, 2, 3}, true));
    const int32_t surface = runtime->loadData(data);
    ASSERT_EQ(surface, 1);
    const NavSurfaceRecord& record = runtime->getSurfaces().at(surface);
    // Both entries exist; the one far from any tile just has no links.
    ASSERT_EQ(record.offMeshEntries.size(), 2u);
    const dtOffMeshEntry* entry = runtime->getMesh()->getOffMeshEntry(record.offMeshEntries[0]);
    ASSERT_NE(entry, nullptr);
    // Area 37 does not fit a 32-bit flag word as a bit number; the bit expected is 37 - 32 = 5.
    EXPECT_EQ(entry->flags, 1u << 5);
    EXPECT_EQ(entry->area, 37);
    EXPECT_EQ(entry->carried32, 0xABCDu);
    EXPECT_EQ(entry->carried16, 12);
    EXPECT_FLOAT_EQ(entry->costOverride, -1.0f);
    EXPECT_TRUE(entry->startConnected && entry->endConnected);
    // An entry that never found a polygon still has a valid handle and is removed like any other.
    EXPECT_EQ(runtime->removeOffMeshEntry(record.offMeshEntries[1]), kNavSuccess);

    Vector3f point(5.0f, 0.0f, 5.0f);
    ASSERT_TRUE(runtime->getHeightQuery()->getHeight(point));
    // The polygon lies at 0 and the height mesh patch at 0.2, so this value shows that the patch
    // was used. The result is written into the point that was passed in.
    EXPECT_FLOAT_EQ(point.y, 0.2f);
    // Copied out first: record refers into the runtime's surface map, which cleanup empties.
    const dtPolyHandle kept = record.offMeshEntries[0];
    runtime->cleanup();
    // With the mesh gone the old handle is turned down with a status, so callers may hold on to
    // handles past a cleanup.
    EXPECT_EQ(runtime->removeOffMeshEntry(kept), kNavFailure | kNavInvalidParameter);
}

TEST_F(NavRuntimeFixture, ListedAgentsArePlacedWhenDataLoadsAndTakenOffAtCleanUp)
{
    CountingAgent early;
    CountingAgent far;
    far.position[1] = 40.0f; // beyond the crowd's search box
    List(early);
    List(far);
    EXPECT_EQ(early.navListIndex, 0);
    EXPECT_EQ(far.navListIndex, 1);
    const NavMeshBakeData data = MakeBakeData({RuntimeTile(0, 0)});
    ASSERT_EQ(runtime->loadData(data), 1);
    EXPECT_EQ(early.placements, 1);
    EXPECT_TRUE(early.IsOnNavMesh());
    // The runtime did ask this agent to place itself; the crowd found nothing near it, so it stays
    // off the mesh and is asked again at the next load.
    EXPECT_EQ(far.placements, 1);
    EXPECT_FALSE(far.IsOnNavMesh());

    // A second set places only what is still off the mesh.
    const NavMeshBakeData more = MakeBakeData({RuntimeTile(1, 0)});
    ASSERT_EQ(runtime->loadData(more), 2);
    EXPECT_EQ(early.placements, 1);
    EXPECT_EQ(far.placements, 2);

    NavCrowd* crowd = runtime->getCrowd();
    // Reaches the existing crowd at once, without waiting for a load.
    runtime->setCrowdSettings(5.0f, 7);
    EXPECT_EQ(crowd->getSettingCount(), 7);
    runtime->cleanup();
    EXPECT_EQ(early.removals, 1);
    EXPECT_FALSE(early.IsOnNavMesh());
    EXPECT_EQ(early.navListIndex, 0); // still listed
    // The crowd object outlives cleanup, while the runtime's own settings go back to 2.0 and 100.
    // The crowd takes them over at the next load.
    EXPECT_EQ(runtime->getCrowd(), crowd);
    EXPECT_EQ(runtime->getNextSurfaceId(), 0);
    EXPECT_FLOAT_EQ(runtime->getCrowdSettingValue(), 2.0f);
    EXPECT_EQ(runtime->getCrowdSettingCount(), 100);
    EXPECT_TRUE(runtime->getSurfaces().empty());
    // The next mesh starts the identifiers again, and the kept crowd gets its settings.
    ASSERT_EQ(runtime->loadData(data), 1);
    EXPECT_EQ(crowd->getSettingCount(), 100);
    EXPECT_TRUE(early.IsOnNavMesh());

    // The last listed agent takes the place of a removed one.
    CountingAgent third;
    List(third);
    // The list holds early, far and third at 0, 1 and 2. Removing the first moves the last into
    // its place and updates its index, so far keeps index 1 but the order of the list is not kept.
    runtime->removeAgent(early);
    EXPECT_EQ(early.navListIndex, -1);
    EXPECT_EQ(third.navListIndex, 0);
    EXPECT_EQ(runtime->getAgents()[0], &third);
    listed.erase(std::find(listed.begin(), listed.end(), &early));
    early.RemoveFromNavMesh();
}

TEST_F(NavRuntimeFixture, ModuleListensForLoadedScenesFromEngineStart)
{
    ModuleCallbackTable table;
    RegisterNavigationModule(table);
    EXPECT_EQ(table.initialize.GetRegisteredCount(), 1);
    EXPECT_EQ(table.cleanup.GetRegisteredCount(), 1);
    CallbackArray<LoadedObjectsHookFunction>& hooks = GetEngineHookTable()->beforeLoadedObjectsAwake;
    // The hook may already be there from the engine's start. Taking it out first makes sure that
    // the callback below is what puts it in.
    hooks.Unregister(&NavMeshRuntime::SceneLoaded);
    table.initialize.GetSlot(0)();
    EXPECT_TRUE(hooks.Contains(&NavMeshRuntime::SceneLoaded));
    table.initialize.GetSlot(0)(); // started again: still one entry
    // Counts through all slots, since Contains would give the same answer for one entry and for
    // two.
    int entries = 0;
    for (int i = 0; i < kCallbackArraySlotCount; ++i)
        entries += hooks.GetSlot(i) == &NavMeshRuntime::SceneLoaded ? 1 : 0;
    EXPECT_EQ(entries, 1);
    // The module's cleanup callback leaves the scene hook registered, so a later start finds it in
    // place and must not add a second one.
    table.cleanup.GetSlot(0)();
    EXPECT_TRUE(hooks.Contains(&NavMeshRuntime::SceneLoaded));
    EXPECT_EQ(GetEngineHookTable()->afterLoadedObjectsAwake.Contains(&NavMeshRuntime::SceneLoaded), false);
}

namespace
{
// Makes an engine object from the class ID of T. The cast is right only while that ID is
// registered for T itself.
template<class T>
T* NewNavObject()
{
    return static_cast<T*>(ProduceObject(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}
} // namespace

TEST_F(NavRuntimeFixture, SceneHookLoadsEachAddedScenePathOnce)
{
    TestNavMeshSettings* global = NewNavObject<TestNavMeshSettings>();
    SetGlobalManager(kNavMeshSettingsSlot, global);
    TestNavMeshBakeData* asset = NewNavObject<TestNavMeshBakeData>();
    asset->data = MakeBakeData({RuntimeTile(0, 0)});
    const int32_t assetID = asset->GetInstanceID();

    // Plays one scene load: new settings that point to the shared asset go into the queue with it,
    // and the hook runs. It returns the instance ID and not the pointer, because the hook may
    // destroy the settings; looking the ID up afterwards tells which happened.
    auto loadScene = [&](const char* path, int mode) {
        TestNavMeshSettings* scene = NewNavObject<TestNavMeshSettings>();
        scene->bakeData = assetID;
        const int32_t sceneID = scene->GetInstanceID();
        AwakeFromLoadQueue queue(kMemDefault);
        queue.Add(*asset);
        queue.Add(*scene);
        NavMeshRuntime::SceneLoaded(path, queue, mode);
        return sceneID;
    };

    // A single-scene load is not looked at.
    int32_t scene = loadScene("Assets/A.scene", 0);
    EXPECT_NE(InstanceIDMapFind(scene), nullptr);
    EXPECT_EQ(runtime->getMesh(), nullptr);
    // The hook left these settings alive, so they are destroyed by hand before the next scene is
    // played.
    DestroyObjectChecked(InstanceIDMapFind(scene), false);

    scene = loadScene("Assets/A.scene", 1);
    EXPECT_EQ(InstanceIDMapFind(scene), nullptr); // merged and destroyed
    ASSERT_NE(runtime->getMesh(), nullptr);
    // The path is noted in the global settings together with the bake data. That note is what
    // stops the second load of the same path from adding its tiles again.
    EXPECT_EQ(global->scenePaths.at("Assets/A.scene"), 1);
    EXPECT_EQ(global->bakeData, assetID);

    // The same path again (asynchronously, mode 5): nothing more is loaded, the settings still go.
    scene = loadScene("Assets/A.scene", 5);
    EXPECT_EQ(InstanceIDMapFind(scene), nullptr);
    EXPECT_EQ(runtime->getMesh()->getTileCount(), 1);
    EXPECT_EQ(runtime->getSurfaces().size(), 1u);

    // Clears the slot before the teardown destroys the live objects, so that it is not left
    // pointing to a destroyed one.
    SetGlobalManager(kNavMeshSettingsSlot, nullptr);
}

namespace
{
// The engine allocator behind counting hooks: how many navigation blocks are out.
NavAllocHooks g_NavCleanUpEngineHooks;
// Rises with each new block and falls with each freed one. It balances only if counting starts
// before the blocks to be freed are allocated.
int g_NavCleanUpBlocksOut = 0;

void* NavCleanUpCountingAllocate(size_t size)
{
    void* block = g_NavCleanUpEngineHooks.allocate(size);
    // A refused request hands out no block and must not be counted.
    g_NavCleanUpBlocksOut += block != nullptr ? 1 : 0;
    return block;
}

void* NavCleanUpCountingReallocate(void* pointer, size_t size)
{
    void* block = g_NavCleanUpEngineHooks.reallocate(pointer, size);
    // Only a call with a null pointer makes a new block. Resizing an existing one, even if it
    // moves, leaves the number of blocks as it was.
    g_NavCleanUpBlocksOut += pointer == nullptr && block != nullptr ? 1 : 0;
    return block;
}

void NavCleanUpCountingFree(void* pointer)
{
    // Freeing null gives nothing back, so it does not lower the count.
    g_NavCleanUpBlocksOut -= pointer != nullptr ? 1 : 0;
    g_NavCleanUpEngineHooks.free(pointer);
}

// The block arrives as the entry's user data. NavFree goes through the hooks in place at that
// moment, so an entry that runs after the hooks are removed leaves its block in the count.
void FreeNavBlockAtCleanUp(void* block) { NavFree(block); }

constexpr int kNavCleanUpOrdinaryEntries = 32;
} // namespace

using NavRuntimeDeathTest = NavRuntimeFixture;

// The clean-up pass destroys the runtime, which frees its mesh, query and crowd through the hooks,
// and the pass also removes the hooks: every block must go back before they go, whatever place the
// start-up sort gives the runtime among the entries of its order. The child registers more ordinary
// entries that free a navigation block at clean-up and has the table sorted again, so that some of
// them land on either side of wherever equal orders would put the hooks; then it runs the real pass.
TEST_F(NavRuntimeDeathTest, CleanUpPassGivesBackEveryNavigationBlock)
{
    // Runs in a child process, so the replaced hooks and the finished clean-up do not touch the
    // other tests. GoogleTest runs suites whose names end in DeathTest first, before another test
    // can leave a crowd whose uncounted blocks would push the count below zero. Exit code 2 means
    // that the setup failed, 1 that the count is not zero and 0 that it balances. The child leaves
    // through _Exit, which skips static destructors that could free more after the count is read.
    EXPECT_EXIT(
        {
            g_NavCleanUpEngineHooks = GetNavAllocHooks();
            SetNavAllocHooks({&NavCleanUpCountingAllocate, &NavCleanUpCountingReallocate, &NavCleanUpCountingFree});
            if (runtime->loadData(MakeBakeData({RuntimeTile(0, 0)})) != 1 || runtime->getCrowd() == nullptr)
                std::_Exit(2);
            for (int i = 0; i < kNavCleanUpOrdinaryEntries; ++i)
                RegisterStartupCleanupCallbacks(nullptr, &FreeNavBlockAtCleanUp, 0, NavAllocate(16));
            RunStartupCallbacks();
            RunCleanupCallbacks();
            std::fprintf(stderr, "navigation blocks left after the clean-up pass: %d\n", g_NavCleanUpBlocksOut);
            std::_Exit(g_NavCleanUpBlocksOut == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "navigation blocks left after the clean-up pass: 0\n");
}
