/*
 * Runs whole solves and examines the bytes they leave in system outputs, probe buffers and cube
 * map textures. The helpers copy an output out of the kit and play one fixed scene from start to
 * end, so that two runs can be compared byte for byte across worker counts and refused threads.
 * The other tests step a small scene and check what gets reported as changed, which thread uploads
 * the cube map, and when a system stops solving. Outputs are read after Update has returned, and
 * the call log's counters under its mutex.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <pthread.h>

#include "Runtime/GI/GICommands.h"
#include "Tests/GI/GIKitTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RefusedThreadStarts.h"

namespace
{
const float kKitSolveIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Copies the output as it stands, so a later step cannot alter the result. The size is height
// times pitch, that is, whole rows. An output without memory gives an empty vector.
std::vector<uint8_t> KitSolveOutputBytes(const Enlighten::CpuSystem& system, int32_t index)
{
    const uint8_t* address = static_cast<const uint8_t*>(system.GetOutputAddress(index));
    if (address == nullptr)
        return {};
    return std::vector<uint8_t>(address, address + static_cast<size_t>(system.GetOutputHeight()) * system.GetOutputPitch(index));
}

// An empty vector counts as all zero, so an EXPECT_FALSE on this also fails when the output is
// missing altogether.
bool KitSolveAllZero(const std::vector<uint8_t>& bytes)
{
    for (uint8_t b : bytes)
        if (b != 0)
            return false;
    return true;
}

// A scene with everything the solve reads: three systems, one emissive, a point light, a sky, a probe
// set and a cube map. What it wrote after a few steps, byte for byte.
struct KitSolveResult
{
    // Two entries per system, in the order the systems were added: output 1 of the second system
    // is at index 1 * 2 + 1 = 3.
    std::vector<std::vector<uint8_t>> outputs;
    std::vector<uint8_t> probes;
    std::vector<uint8_t> cubeFaces;
};

// Every run makes its own manager, records and buffers and feeds in the same numbers. The worker
// count, and threads refused from outside, are then all that can tell two results apart, so new
// input added here has to be just as repeatable.
KitSolveResult KitSolveRunScene(int32_t workers)
{
    LogCapture capture;
    KitCallLog log;
    MemoryCubeMapTextures textures;
    KitManagerPtr manager = MakeRecordingManager(log, workers, &textures);
    std::vector<GIWriter::GISystemDescription> descriptions;
    // Held by pointer, so a record keeps its address while the vector grows.
    std::vector<std::unique_ptr<KitSystemRecords>> records;
    for (uint64_t s = 1; s <= 3; ++s)
    {
        GIWriter::GISystemDescription description = MakeFacingQuadsSystem(s);
        for (GIWriter::GIQuad& quad : description.quads)
        {
            // Shifts the systems by 0.25, 0.5 and 0.75. With the sky visibility set below, this
            // gives each system data of its own, so results that were swapped between systems
            // would show.
            quad.origin.x += static_cast<float>(s) * 0.25f;
            quad.patchesU = 3;
        }
        description.skyVisibility = 0.25f * static_cast<float>(s);
        descriptions.push_back(description);
        records.push_back(std::make_unique<KitSystemRecords>(description));
    }
    const Geo::GeoGuid environment = Geo::GeoGuid::Create(0, 8);
    std::vector<std::vector<uint8_t>> albedo(3), emissive(3);
    for (size_t s = 0; s < 3; ++s)
    {
        Enlighten::CpuSystem* system = manager->AllocateSystem(records[s]->core, records[s]->workspace, records[s]->visibility, 1);
        EXPECT_TRUE(manager->AddSystem(system));
        // No step has run yet, so this command and the albedo one below are carried out inside the
        // call.
        EnqueueSystemEnvironmentGuid(*manager, records[s]->guid, environment);
        const size_t texels = static_cast<size_t>(records[s]->data.outputWidth / 2) * (records[s]->data.outputHeight / 2);
        // The three systems get the byte values 60, 100 and 140.
        albedo[s].assign(texels * 4, static_cast<uint8_t>(60 + 40 * s));
        emissive[s].assign(texels * 4, 0);
        // Only the third system emits: texels 0, 3, 6 and so on get 10 in bytes 0 and 3, and the
        // rest stay zero.
        if (s == 2)
            for (size_t t = 0; t < texels; t += 3)
                emissive[s][t * 4 + 0] = emissive[s][t * 4 + 3] = 10;
        EnqueueSystemAlbedoData(*manager, records[s]->guid, albedo[s].data(), emissive[s].data());
    }
    // The pointers are taken after the last push_back on descriptions. Taken earlier, they would
    // dangle as soon as the vector reallocated.
    std::vector<const GIWriter::GISystemDescription*> sources;
    for (const auto& d : descriptions)
        sources.push_back(&d);
    GIWriter::GIProbeSetDescription probes;
    probes.guid = MakeGIHash(500, 1);
    probes.positions = {Vector3f(0.6f, 0.5f, 0.5f), Vector3f(0.9f, 0.3f, 0.2f), Vector3f(0.4f, 0.8f, 0.6f)};
    KitProbeSetRecord probeRecord(GIWriter::BuildProbeSetCore(probes, sources));
    // The fill is the same in every run, so bytes that the solve leaves alone compare equal.
    std::vector<uint8_t> probeOutput(probes.positions.size() * 48, 0xCD);
    Enlighten::BaseProbeSet* probeSet = manager->AllocateProbeSet(probeRecord.core, nullptr, nullptr, 4, probeOutput.data(), 48);
    EXPECT_TRUE(manager->AddProbeSet(probeSet));
    EnqueueProbeSetEnvironmentGuid(*manager, ToGeoGuid(probes.guid), environment);
    GIWriter::GICubeMapDescription cube;
    cube.guid = MakeGIHash(600, 1);
    cube.position = Vector3f(0.7f, 0.5f, 0.5f);
    KitCubeMapRecord cubeRecord(GIWriter::BuildCubeMapCore(cube, sources));
    Enlighten::BaseCubeMap* cubeMap = manager->AllocateCubeMap(cubeRecord.core, 0, 1, kKitSolveIdentity);
    EXPECT_TRUE(manager->AddCubeMap(cubeMap));
    EnqueueCubeMapEnvironmentGuid(*manager, ToGeoGuid(cube.guid), environment);

    manager->AddOrUpdateLight(Geo::GeoGuid::Create(1, 1), MakePointLight(1.0f, 0.5f, 0.5f, 4.0f, 2.0f, 1.5f, 1.0f), true, false, false, true);
    const std::vector<float> sky = MakeFlatEnvironment(8, 0.2f, 0.3f, 0.5f);
    // Uses the GUID that the systems, the probe set and the cube map were given above, and arrives
    // before the first step, so all four steps see the sky.
    EXPECT_TRUE(manager->SetEnvironment(environment, 8, sky.data()));
    for (int step = 0; step < 4; ++step)
        manager->Update();

    KitSolveResult result;
    // FindSystem returns the base type. The cast is valid because every system here came from
    // AllocateSystem, which makes a CpuSystem.
    for (const auto& record : records)
        for (int32_t output = 0; output < 2; ++output)
            result.outputs.push_back(KitSolveOutputBytes(*static_cast<Enlighten::CpuSystem*>(manager->GetWorker()->FindSystem(record->guid)), output));
    result.probes = probeOutput;
    // EXPECT and a guard instead of ASSERT, since this function returns a value. Without a texture
    // cubeFaces stays empty, which KitSolveAllZero then reports as zero.
    EXPECT_EQ(textures.made.size(), 1u);
    if (!textures.made.empty())
        result.cubeFaces = textures.made[0]->pixels;
    // Ends the manager while the records and the albedo, emissive and probe buffers still exist.
    // They are declared after it, so at the closing brace they would go first.
    manager.reset();
    return result;
}
} // namespace

TEST(GIKitSolve, PointLightWritesIrradianceAndMarksTheOutputChanged)
{
    LogCapture capture;
    KitCallLog log;
    KitManagerPtr manager = MakeRecordingManager(log, 2);
    KitSystemRecords records(MakeFacingQuadsSystem(1));
    Enlighten::CpuSystem* system = manager->AllocateSystem(records.core, records.workspace, records.visibility, 1);
    ASSERT_TRUE(manager->AddSystem(system));
    manager->AddOrUpdateLight(Geo::GeoGuid::Create(5, 5), MakePointLight(0.5f, 0.5f, 0.5f, 3.0f, 1.0f, 1.0f, 1.0f), true, false, false, true);
    manager->Update();
    const std::vector<uint8_t> irradiance = KitSolveOutputBytes(*system, 0);
    ASSERT_FALSE(irradiance.empty());
    EXPECT_FALSE(KitSolveAllZero(irradiance));
    EXPECT_FALSE(KitSolveAllZero(KitSolveOutputBytes(*system, 1)));
    // Declared after the manager and so released before it is destroyed; callbacks made during
    // shutdown find the mutex free.
    std::lock_guard<std::mutex> lock(log.mutex);
    EXPECT_GE(log.changedOutput0, 1);
}

TEST(GIKitSolve, UnlitSystemWritesOnlyZeroTexels)
{
    LogCapture capture;
    KitCallLog log;
    KitManagerPtr manager = MakeRecordingManager(log, 2);
    KitSystemRecords records(MakeFacingQuadsSystem(1));
    Enlighten::CpuSystem* system = manager->AllocateSystem(records.core, records.workspace, records.visibility, 1);
    ASSERT_TRUE(manager->AddSystem(system));
    // Prefill the outputs, so that writing zeros shows.
    for (int32_t output = 0; output < 2; ++output)
        std::memset(system->GetOutputAddress(output), 0x5A, static_cast<size_t>(system->GetOutputHeight()) * system->GetOutputPitch(output));
    manager->Update();
    std::lock_guard<std::mutex> lock(log.mutex);
    // A result of nothing but zeros is still reported as a changed output.
    EXPECT_GE(log.changedOutput0, 1);
    const GIWriter::GISystemData& data = records.data;
    // The loop below uses one index for chartIndices and for the output, at 4 bytes a texel.
    // Texels whose chart index is 0 are skipped.
    const std::vector<uint8_t> irradiance = KitSolveOutputBytes(*system, 0);
    // Every texel the system's patches cover is zero; the builder's systems cover all of their output.
    for (size_t texel = 0; texel < data.chartIndices.size(); ++texel)
        if (data.chartIndices[texel] != 0)
            EXPECT_EQ(std::memcmp(irradiance.data() + texel * 4, "\0\0\0\0", 4), 0) << "texel " << texel;
}

TEST(GIKitSolve, ResultsAreTheSameForAnyNumberOfWorkers)
{
    // The run with one worker is the reference for the other counts.
    const KitSolveResult single = KitSolveRunScene(1);
    ASSERT_EQ(single.outputs.size(), 6u);
    // Blank results would agree for any worker count, so the reference has to contain something
    // before the comparison means anything.
    for (const std::vector<uint8_t>& output : single.outputs)
        EXPECT_FALSE(KitSolveAllZero(output));
    EXPECT_FALSE(KitSolveAllZero(single.cubeFaces));
    for (int32_t workers : {0, 2, 4})
    {
        const KitSolveResult other = KitSolveRunScene(workers);
        EXPECT_EQ(other.outputs, single.outputs) << workers << " workers";
        EXPECT_EQ(other.probes, single.probes) << workers << " workers";
        EXPECT_EQ(other.cubeFaces, single.cubeFaces) << workers << " workers";
    }
}

// Threads the system refuses leave their work to the thread above them: the same bytes come out.
TEST(GIKitSolve, ResultsAreTheSameWhenTheSystemRefusesTheKitsThreads)
{
    const KitSolveResult threaded = KitSolveRunScene(4);
    ASSERT_EQ(threaded.outputs.size(), 6u);
    // Names the threads whose start is to fail, and how many of them may start before that.
    struct Case
    {
        const char* refused;
        int allowed;
    };
    // Covers no update thread at all, no workers at all, and a pool that is cut short after two of
    // its four workers.
    const Case cases[] = {{"GIUpdateThread", 0}, {"EnlightenWorker", 0}, {"EnlightenWorker", 2}};
    for (const Case& c : cases)
    {
        // Lives for one pass of the loop, so the refusals end before the next case, and the
        // threaded reference above ran without them.
        RefusedThreadStarts refuse(c.refused, c.allowed);
        const KitSolveResult refused = KitSolveRunScene(4);
        // Proves that a start was really refused. If a thread were renamed, the comparisons below
        // would otherwise pass without testing anything.
        EXPECT_GT(refuse.Refused(), 0) << c.refused;
        EXPECT_EQ(refused.outputs, threaded.outputs) << c.refused << " after " << c.allowed;
        EXPECT_EQ(refused.probes, threaded.probes) << c.refused << " after " << c.allowed;
        EXPECT_EQ(refused.cubeFaces, threaded.cubeFaces) << c.refused << " after " << c.allowed;
    }
}

TEST(GIKitSolve, ProbeSetsAndCubeMapsReportWhatTheyWrote)
{
    LogCapture capture;
    KitCallLog log;
    MemoryCubeMapTextures textures;
    KitManagerPtr manager = MakeRecordingManager(log, 2, &textures);
    const GIWriter::GISystemDescription description = MakeFacingQuadsSystem(1);
    KitSystemRecords records(description);
    ASSERT_TRUE(manager->AddSystem(manager->AllocateSystem(records.core, records.workspace, records.visibility, 1)));
    GIWriter::GIProbeSetDescription probes;
    probes.guid = MakeGIHash(700, 1);
    probes.positions = {Vector3f(0.5f, 0.5f, 0.5f), Vector3f(0.25f, 0.5f, 0.5f)};
    KitProbeSetRecord probeRecord(GIWriter::BuildProbeSetCore(probes, {&description}));
    EXPECT_EQ(Enlighten::GetProbeSetNumProbes(probeRecord.core), 2);
    // A stride beyond 48 leaves the bytes between probes alone.
    std::vector<uint8_t> output(2 * 64, 0xEE);
    Enlighten::BaseProbeSet* probeSet = manager->AllocateProbeSet(probeRecord.core, nullptr, nullptr, 4, output.data(), 64);
    ASSERT_TRUE(manager->AddProbeSet(probeSet));
    GIWriter::GICubeMapDescription cube;
    cube.guid = MakeGIHash(701, 1);
    cube.position = Vector3f(0.5f, 0.5f, 0.5f);
    KitCubeMapRecord cubeRecord(GIWriter::BuildCubeMapCore(cube, {&description}));
    ASSERT_TRUE(manager->AddCubeMap(manager->AllocateCubeMap(cubeRecord.core, 0, 1, kKitSolveIdentity)));
    manager->AddOrUpdateLight(Geo::GeoGuid::Create(1, 1), MakePointLight(0.5f, 0.5f, 0.5f, 3.0f, 1.0f, 1.0f, 1.0f), true, false, false, true);

    // Adding the probe set does not raise the flag; only a step that writes probes does.
    EXPECT_FALSE(probeSet->ReadAndClearUpdatedFlag());
    manager->Update();
    EXPECT_TRUE(probeSet->ReadAndClearUpdatedFlag());
    // The first read cleared the flag, so one update is reported once.
    EXPECT_FALSE(probeSet->ReadAndClearUpdatedFlag());
    float first[12];
    // Copies the 48 bytes of probe 0 as 12 floats; memcpy avoids reading a byte buffer through a
    // float pointer.
    std::memcpy(first, output.data(), sizeof(first));
    EXPECT_GT(first[0], 0.0f) << "the red constant of probe 0";
    // Bytes 48 to 63 are the gap before probe 1 starts at 64, and they keep their fill.
    for (size_t b = 48; b < 64; ++b)
        EXPECT_EQ(output[b], 0xEE);
    // The cube map's faces were written on the update thread and uploaded on this one.
    ASSERT_EQ(textures.made.size(), 1u);
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(textures.made[0]->uploads.empty());
    for (pthread_t thread : textures.made[0]->uploads)
        EXPECT_TRUE(pthread_equal(thread, pthread_self()));

    manager->RemoveCubeMap(ToGeoGuid(cube.guid));
    // The removal is a queued command by now, so the texture is released only when the flush has
    // run it.
    manager->FlushCommands();
    EXPECT_TRUE(textures.made[0]->released);
}

TEST(GIKitSolve, SettledSystemsRestUntilSomethingChanges)
{
    LogCapture capture;
    KitCallLog log;
    KitManagerPtr manager = MakeRecordingManager(log, 1);
    KitSystemRecords records(MakeFacingQuadsSystem(1));
    Enlighten::CpuSystem* system = manager->AllocateSystem(records.core, records.workspace, records.visibility, 1);
    ASSERT_TRUE(manager->AddSystem(system));
    manager->AddOrUpdateLight(Geo::GeoGuid::Create(5, 5), MakePointLight(0.5f, 0.5f, 0.5f, 3.0f, 1.0f, 1.0f, 1.0f), true, false, false, true);
    // Enough steps for this scene to come to rest; the counter at 0 confirms it before the output
    // is taken as settled.
    for (int step = 0; step < 60; ++step)
        manager->Update();
    EXPECT_EQ(system->GetUpdateCounter(), 0);
    const std::vector<uint8_t> settled = KitSolveOutputBytes(*system, 0);
    // Declared outside the block so that the lock is dropped before the next Update, whose
    // callbacks write to the same log.
    int written;
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        written = log.changedOutput0;
    }
    manager->Update();
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        // A resting system reports no change, so a further step leaves the count where it was.
        EXPECT_EQ(log.changedOutput0, written);
    }
    manager->RemoveLight(Geo::GeoGuid::Create(5, 5));
    manager->Update();
    // Removing the light wakes the system: one step is enough to change its output.
    EXPECT_NE(KitSolveOutputBytes(*system, 0), settled);
    manager->SetAllUpdateCounters(3);
    manager->Update();
    // Each step takes one off the counter, so 3 becomes 2.
    EXPECT_EQ(system->GetUpdateCounter(), 2);
}
