/*
 * Checks when, and on which thread, queued commands take effect in a kit manager. Until the first
 * Update a command runs inside the enqueueing call; from then on it waits in a queue that the
 * update thread works off at the next flush or step. The tests therefore enqueue, flush, and then
 * read the worker's objects or the call log. The log is shared with the update thread, so it is
 * read under its mutex or once a flush has returned.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include "Platform/GIKit/Internal/GIKitEncoding.h"
#include "Runtime/GI/GICommands.h"
#include "Tests/GI/GIKitTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The parameter is the worker count handed to MakeRecordingManager, so each TEST_P body runs once
// per count listed at the end of the file. SetUp builds a fresh manager every time, which lets a
// test rely on no step having run yet.
class GIKitCommands : public ::testing::TestWithParam<int32_t>
{
protected:
    void SetUp() override { manager = MakeRecordingManager(log, GetParam(), &textures); }
    // Ends the manager while the log and the textures it was given are still alive.
    void TearDown() override { manager.reset(); }

    // Allocates and adds the system of the records; the kit takes it.
    Enlighten::CpuSystem* AddSystem(const KitSystemRecords& records)
    {
        Enlighten::CpuSystem* system = manager->AllocateSystem(records.core, records.workspace, records.visibility, 1);
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
        // function has to return the system.
        EXPECT_NE(system, nullptr);
        EXPECT_TRUE(manager->AddSystem(system));
        return system;
    }
    // Asks the worker, not the manager, so it shows only what executed commands have done. Once
    // the update thread runs, a flush or step has to come first.
    Enlighten::BaseSystem* Find(const Geo::GeoGuid& guid) { return manager->GetWorker()->FindSystem(guid); }

    LogCapture capture; // the workers' start-up lines stay off the console
    KitCallLog log;
    MemoryCubeMapTextures textures;
    KitManagerPtr manager;
};
} // namespace

// Update is not called here, so each enqueue has finished its work when it returns. The GUID and
// the log can be read right after the call, without a flush or a lock.
TEST_P(GIKitCommands, BeforeTheFirstStepCommandsRunAtOnce)
{
    KitSystemRecords records(MakeFacingQuadsSystem(1));
    AddSystem(records);
    EXPECT_FALSE(manager->GetWorker()->IsUpdateThreadRunning());
    ASSERT_NE(Find(records.guid), nullptr);
    const Geo::GeoGuid environment = Geo::GeoGuid::Create(0, 8);
    EnqueueSystemEnvironmentGuid(*manager, records.guid, environment);
    EXPECT_EQ(Find(records.guid)->GetEnvironmentGuid(), environment);
    uint8_t albedo[4] = {};
    EnqueueSystemAlbedoData(*manager, records.guid, albedo, nullptr);
    ASSERT_EQ(log.albedoCalls.size(), 1u);
    EXPECT_TRUE(pthread_equal(log.albedoCalls[0].thread, pthread_self()));
    // The scale is set even though the emissive pointer passed is null.
    EXPECT_EQ(Find(records.guid)->GetAlbedoData().m_EmissiveScale, 97.0f);
    EXPECT_EQ(manager->GetWorker()->GetCommandEvent(), 0);
}

TEST_P(GIKitCommands, AfterTheFirstStepCommandsRunOnTheUpdateThreadInQueueOrder)
{
    KitSystemRecords records(MakeFacingQuadsSystem(1));
    AddSystem(records);
    manager->Update();
    ASSERT_TRUE(manager->GetWorker()->IsUpdateThreadRunning());
    // All three buffers hold the same zeros; the log tells them apart by address, so the order
    // check below compares pointers.
    uint8_t buffers[3][4] = {};
    for (auto& buffer : buffers)
        EnqueueSystemAlbedoData(*manager, records.guid, buffer, nullptr);
    // Three commands are pending, yet the event reads 1: it signals waiting work and does not
    // count it.
    EXPECT_EQ(manager->GetWorker()->GetCommandEvent(), 1);
    {
        // Queued commands wait for the owner's next flush or step.
        std::lock_guard<std::mutex> lock(log.mutex);
        // The update thread is already running and shares this log, hence the mutex.
        EXPECT_TRUE(log.albedoCalls.empty());
    }
    // Returns once the queued commands have run. The checks below read the log without its mutex
    // on that strength.
    manager->FlushCommands();
    ASSERT_EQ(log.albedoCalls.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(log.albedoCalls[static_cast<size_t>(i)].albedo, buffers[i]) << "out of queue order";
        EXPECT_FALSE(pthread_equal(log.albedoCalls[static_cast<size_t>(i)].thread, pthread_self()));
    }
    EXPECT_EQ(manager->GetWorker()->GetCommandEvent(), 0);
}

TEST_P(GIKitCommands, SetterQueuedAfterTheKitsOwnAddFindsTheSystem)
{
    KitSystemRecords first(MakeFacingQuadsSystem(1));
    AddSystem(first);
    manager->Update();
    KitSystemRecords second(MakeFacingQuadsSystem(2));
    AddSystem(second);
    // The manager answers for the new system at once, while its add is still queued. The worker
    // has it only after the flush, so Find comes after FlushCommands.
    EXPECT_TRUE(manager->HasSystem(second.guid));
    const Geo::GeoGuid environment = Geo::GeoGuid::Create(0, 8);
    EnqueueSystemEnvironmentGuid(*manager, second.guid, environment);
    manager->FlushCommands();
    ASSERT_NE(Find(second.guid), nullptr);
    EXPECT_EQ(Find(second.guid)->GetEnvironmentGuid(), environment);
    // No step follows the flush, so the flags are still there to read; an Update would have taken
    // them.
    EXPECT_EQ(Find(second.guid)->GetChangeFlags(), Enlighten::kSystemChangedInputs);
}

TEST_P(GIKitCommands, CommandForARemovedTargetDoesNothing)
{
    KitSystemRecords records(MakeFacingQuadsSystem(1));
    AddSystem(records);
    manager->Update();
    manager->RemoveSystem(records.guid);
    // The manager gives up the system in the RemoveSystem call itself. The two setters that follow
    // are queued for a GUID that finds no target when they run.
    EXPECT_FALSE(manager->HasSystem(records.guid));
    uint8_t albedo[4] = {};
    EnqueueSystemAlbedoData(*manager, records.guid, albedo, nullptr);
    EnqueueSystemEnvironmentGuid(*manager, records.guid, Geo::GeoGuid::Create(0, 8));
    manager->FlushCommands();
    EXPECT_TRUE(log.albedoCalls.empty());
    // Removal destroys the system exactly once, and the late setters do not bring it back.
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(Find(records.guid), nullptr);
    EXPECT_EQ(CopySystemInputLighting(*manager, records.guid), nullptr);
}

TEST_P(GIKitCommands, EnvironmentGuidSettersAndTheChangeFlags)
{
    KitSystemRecords records(MakeFacingQuadsSystem(1));
    AddSystem(records);
    manager->Update(); // the step takes the flags the add left
    Enlighten::BaseSystem* system = Find(records.guid);
    ASSERT_NE(system, nullptr);
    const Geo::GeoGuid first = Geo::GeoGuid::Create(0, 8);
    EnqueueSystemEnvironmentGuid(*manager, records.guid, first);
    manager->FlushCommands();
    // The flush runs the setter without a step, so the flag it raised stays visible. The next
    // Update consumes it, which gives the clean 0 needed to try the same GUID again.
    EXPECT_EQ(system->GetChangeFlags(), Enlighten::kSystemChangedInputs);
    manager->Update();
    EXPECT_EQ(system->GetChangeFlags(), 0u);
    EnqueueSystemEnvironmentGuid(*manager, records.guid, first);
    manager->FlushCommands();
    EXPECT_EQ(system->GetChangeFlags(), 0u) << "the same GUID again changed the flags";
    // Invalid differs from the stored GUID, so clearing the environment counts as a change too.
    EnqueueSystemEnvironmentGuid(*manager, records.guid, Geo::GeoGuid::Invalid());
    manager->FlushCommands();
    EXPECT_EQ(system->GetChangeFlags(), Enlighten::kSystemChangedInputs);
    EXPECT_EQ(system->GetEnvironmentGuid(), Geo::GeoGuid::Invalid());

    // Probe sets and cube maps store the GUID, whatever it was.
    std::vector<uint8_t> probeOutput(2 * 48);
    const GIWriter::GISystemDescription description = MakeFacingQuadsSystem(1);
    GIWriter::GIProbeSetDescription probes;
    probes.guid = MakeGIHash(77, 1);
    probes.positions = {Vector3f(0.5f, 0.5f, 0.5f), Vector3f(0.2f, 0.5f, 0.7f)};
    KitProbeSetRecord probeRecord(GIWriter::BuildProbeSetCore(probes, {&description}));
    // Two probes at a stride of 48 bytes fill the 96-byte output exactly.
    Enlighten::BaseProbeSet* probeSet = manager->AllocateProbeSet(probeRecord.core, nullptr, nullptr, 4, probeOutput.data(), 48);
    ASSERT_NE(probeSet, nullptr);
    ASSERT_TRUE(manager->AddProbeSet(probeSet));
    GIWriter::GICubeMapDescription cube;
    cube.guid = MakeGIHash(78, 1);
    cube.position = Vector3f(0.5f, 0.5f, 0.5f);
    KitCubeMapRecord cubeRecord(GIWriter::BuildCubeMapCore(cube, {&description}));
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Enlighten::BaseCubeMap* cubeMap = manager->AllocateCubeMap(cubeRecord.core, 0, 1, identity);
    ASSERT_NE(cubeMap, nullptr);
    ASSERT_TRUE(manager->AddCubeMap(cubeMap));
    const Geo::GeoGuid probeGuid = ToGeoGuid(probes.guid);
    const Geo::GeoGuid cubeGuid = ToGeoGuid(cube.guid);
    // Covers a first set, a repeat and a clear. Both adds were queued before these setters, so the
    // first flush runs them in that order and the setters find their targets.
    for (const Geo::GeoGuid& environment : {first, first, Geo::GeoGuid::Invalid()})
    {
        EnqueueProbeSetEnvironmentGuid(*manager, probeGuid, environment);
        EnqueueCubeMapEnvironmentGuid(*manager, cubeGuid, environment);
        manager->FlushCommands();
        EXPECT_EQ(manager->GetWorker()->FindProbeSet(probeGuid)->GetEnvironmentGuid(), environment);
        EXPECT_EQ(manager->GetWorker()->FindCubeMap(cubeGuid)->GetEnvironmentGuid(), environment);
    }
}

TEST_P(GIKitCommands, InputLightingCopyComesBackAfterTheFlush)
{
    KitSystemRecords records(MakeFacingQuadsSystem(1));
    AddSystem(records);
    // Nothing lit yet: no input lighting to copy.
    EXPECT_EQ(CopySystemInputLighting(*manager, records.guid), nullptr);
    // Red is twice green, 1.0 against 0.5; the ratio check on each point relies on it.
    const Enlighten::InputLight light = MakePointLight(0.5f, 0.5f, 0.5f, 5.0f, 1.0f, 0.5f, 0.25f);
    manager->AddOrUpdateLight(Geo::GeoGuid::Create(9, 9), light, true, false, false, true);
    manager->Update();
    // The buffer belongs to the caller, who hands it to GeoFree. Reading a point takes both the
    // copy and the workspace of the same system.
    void* copy = CopySystemInputLighting(*manager, records.guid);
    ASSERT_NE(copy, nullptr);
    const int32_t points = Enlighten::GetInputWorkspaceNumPoints(records.workspace);
    ASSERT_GT(points, 0);
    for (int32_t i = 0; i < points; ++i)
    {
        Enlighten::InputWorkspaceLitDebugPoint point;
        ASSERT_TRUE(Enlighten::GetInputWorkspaceLitDebugPoint(records.workspace, &point, i, copy));
        EXPECT_GT(point.lighting[0], 0.0f) << "point " << i;
        EXPECT_FLOAT_EQ(point.lighting[0], point.lighting[1] * 2.0f);
        EXPECT_EQ(point.lighting[3], 1.0f);
    }
    // Valid indices run from 0 to points - 1, so points is the first index past the end.
    Enlighten::InputWorkspaceLitDebugPoint outside;
    EXPECT_FALSE(Enlighten::GetInputWorkspaceLitDebugPoint(records.workspace, &outside, points, copy));
    Geo::GeoFree(copy, "test");
    EXPECT_EQ(CopySystemInputLighting(*manager, Geo::GeoGuid::Create(1, 2)), nullptr);
}

// A count of 0 still has to start an update thread after the first step, as the queue order test
// asserts. The names come out as Workers0, Workers1 and Workers3.
INSTANTIATE_TEST_SUITE_P(Workers, GIKitCommands, ::testing::Values(0, 1, 3),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return "Workers" + std::to_string(info.param); });
