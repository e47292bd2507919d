// One GI kit update step over 64 systems of 1024 patches (four walls of 16 x 16 patches each) and 4 probe
// sets of 64 probes, on the engine's thread group of 1, 2 and 4 workers: with a light that moves every
// step (every system solves), and with nothing changed once the systems have settled (the cost every
// frame pays when the lighting is still).
#include <cstring>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Platform/GIKit/GIKitUpdateManager.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/GI/GICommands.h"
#include "Runtime/GI/HLRTThreadGroup.h"
#include "Tools/GIWriter/GIRecordBuilder.h"

namespace
{
// A shared scene of records is built once, and every benchmark run makes its own manager from it
// with the requested number of workers. Construction allocates and adds all systems and probe
// sets, sets the environment, places the lights and runs a first update, so the loops time only
// later steps. The two benchmarks differ in whether lights are moved between updates. Records and
// the probe output buffer belong to the kit and must outlive the manager that points to them.
constexpr int kBenchSystems = 64;
constexpr int kBenchProbeSets = 4;

Hash128 BenchHash(uint64_t a, uint64_t b)
{
    Hash128 hash;
    hash.u64[0] = a;
    hash.u64[1] = b;
    return hash;
}

// Rooms stand on a grid of 8 by 8, 4 units apart; each is 3 units wide, which leaves a gap of 1.
// Index 10 gives x = 8 and z = 4.
GIWriter::GISystemDescription BenchRoom(uint64_t index)
{
    GIWriter::GISystemDescription system;
    system.inputSystemHash = BenchHash(0xB000 + index, 1);
    system.radiositySystemHash = BenchHash(0xC000 + index, 1);
    const float x = static_cast<float>(index % 8) * 4.0f;
    const float z = static_cast<float>(index / 8) * 4.0f;
    // The facing follows from edge U crossed with edge V, so swapping the two edges turns a quad
    // round: z with x faces up for the floor, x with z faces down for the ceiling.
    auto quad = [&](Vector3f origin, Vector3f u, Vector3f v) {
        GIWriter::GIQuad q;
        q.origin = origin + Vector3f(x, 0.0f, z);
        q.edgeU = u;
        q.edgeV = v;
        q.patchesU = 16;
        q.patchesV = 16;
        q.pointsPerPatchSide = 1;
        system.quads.push_back(q);
    };
    quad(Vector3f(0, 0, 0), Vector3f(0, 0, 3), Vector3f(3, 0, 0)); // floor, facing up
    quad(Vector3f(0, 3, 0), Vector3f(3, 0, 0), Vector3f(0, 0, 3)); // ceiling, facing down
    quad(Vector3f(0, 0, 0), Vector3f(0, 3, 0), Vector3f(0, 0, 3)); // a wall facing +x
    quad(Vector3f(3, 0, 0), Vector3f(0, 0, 3), Vector3f(0, 3, 0)); // the wall across, facing -x
    return system;
}

// The scene's records, made once for the whole run.
struct BenchScene
{
    std::vector<GIWriter::GISystemDescription> descriptions;
    std::vector<GIWriter::GISystemData> systems;
    std::vector<GIWriter::RecordBytes> probeSets;

    BenchScene()
    {
        // Every room is the same geometry moved; build one and give the copies their own GUIDs and places.
        const GIWriter::GISystemData first = GIWriter::BuildSystemData(BenchRoom(0));
        for (int s = 0; s < kBenchSystems; ++s)
        {
            descriptions.push_back(BenchRoom(static_cast<uint64_t>(s)));
            GIWriter::GISystemData copy = first;
            const Hash128 guid = descriptions.back().inputSystemHash;
            // The GUID takes the first 16 bytes of these three headers. Everything else in the
            // copy, including the visibility record, stays as built for room 0.
            std::memcpy(copy.inputWorkspace.header.data(), guid.bytes, 16);
            std::memcpy(copy.systemCore.header.data(), guid.bytes, 16);
            std::memcpy(copy.albedoWorkspace.header.data(), guid.bytes, 16);
            systems.push_back(copy);
        }
        for (int p = 0; p < kBenchProbeSets; ++p)
        {
            GIWriter::GIProbeSetDescription probes;
            probes.guid = BenchHash(0xD000 + static_cast<uint64_t>(p), 1);
            // Pointers into descriptions are taken only after all 64 have been added, since a
            // push_back that grows the vector would leave them dangling.
            std::vector<const GIWriter::GISystemDescription*> sources;
            // Set p draws on four neighbouring rooms from index p * 16: set 1 uses 16 to 19 and
            // set 3 uses 48 to 51, which stays below the 64 systems.
            for (int s = 0; s < 4; ++s)
                sources.push_back(&descriptions[static_cast<size_t>(p * 16 + s)]);
            // The 64 probes form a 4 x 4 x 4 grid with x changing fastest, then z, then y. Probe
            // 37 has steps 1, 2 and 1 in x, y and z, which puts it at (1.2, 1.7, 1.2). Every set
            // uses these same positions.
            for (int i = 0; i < 64; ++i)
                probes.positions.push_back(Vector3f(0.5f + static_cast<float>(i % 4) * 0.7f, 0.5f + static_cast<float>(i / 16) * 0.6f,
                                                    0.5f + static_cast<float>((i / 4) % 4) * 0.7f));
            probeSets.push_back(GIWriter::BuildProbeSetCore(probes, sources));
        }
    }
};

BenchScene& GetBenchScene()
{
    // Built on the first call, which comes from a BenchKit constructor and so falls outside the
    // timed loops; later kits reuse it.
    static BenchScene scene;
    return scene;
}

// Lets unique_ptr end the manager through Release instead of delete.
struct BenchManagerDeleter
{
    void operator()(Enlighten::MultithreadCpuUpdateManager* manager) const { manager->Release(); }
};

// A manager with every system and probe set of the scene added, lit by one point light per room.
class BenchKit
{
public:
    explicit BenchKit(int workers)
    {
        BenchScene& scene = GetBenchScene();
        Enlighten::UpdateManagerProperties properties;
        properties.m_ThreadGroup = HLRTThreadGroup::Create(workers);
        m_Manager.reset(Geo::GeoNew<Enlighten::MultithreadCpuUpdateManager>("bench", properties, nullptr));
        for (const GIWriter::GISystemData& data : scene.systems)
        {
            m_Workspaces.push_back(GIWriter::MakeInputWorkspace(data.inputWorkspace));
            m_Cores.push_back(GIWriter::MakeRadSystemCore(data.systemCore));
            m_Visibility.push_back(GIWriter::MakeVisibilityBlock(data.visibility));
            m_Manager->AddSystem(m_Manager->AllocateSystem(m_Cores.back(), m_Workspaces.back(), m_Visibility.back(), 1));
            // The GUID made from (0, 8) is the one SetEnvironment receives below; the two must
            // match for the systems to refer to that environment.
            EnqueueSystemEnvironmentGuid(*m_Manager, m_Cores.back()->m_Guid, Geo::GeoGuid::Create(0, 8));
        }
        // Room for 4 sets of 64 probes at 48 bytes, 12288 bytes in all. Set p writes from p *
        // 3072, so set 2 starts at 6144. The manager keeps working with these addresses, so the
        // vector must not be resized afterwards.
        m_ProbeOutput.resize(static_cast<size_t>(kBenchProbeSets) * 64 * 48);
        for (size_t p = 0; p < scene.probeSets.size(); ++p)
        {
            m_ProbeCores.push_back(GIWriter::MakeRadProbeSetCore(scene.probeSets[p]));
            m_Manager->AddProbeSet(
                m_Manager->AllocateProbeSet(m_ProbeCores.back(), nullptr, nullptr, 4, m_ProbeOutput.data() + p * 64 * 48, 48));
        }
        // Six faces of 8 x 8 texels with four floats each make 1536 values; the 8 passed to
        // SetEnvironment has to agree with this size.
        std::vector<float> sky(8 * 8 * 6 * 4, 0.2f);
        m_Manager->SetEnvironment(Geo::GeoGuid::Create(0, 8), 8, sky.data());
        MoveLights(0.0f);
        m_Manager->Update();
    }
    ~BenchKit()
    {
        // The manager was given pointers to the records, so it goes first. Left to member
        // destruction it would go last, after the records were deleted and the output buffer
        // freed.
        m_Manager.reset();
        for (auto* record : m_Workspaces)
            Enlighten::DeleteInputWorkspace(record);
        for (auto* record : m_Cores)
            Enlighten::DeleteRadSystemCore(record);
        for (auto* record : m_Visibility)
            Enlighten::DeleteRadDataBlock(record);
        for (auto* record : m_ProbeCores)
            Enlighten::DeleteRadProbeSetCore(record);
    }

    // Each room's light keeps a fixed GUID, so repeated calls address the same 64 lights and their
    // number does not grow. With offset 0, light 10 stands at (9.5, 1.5, 5.5), the middle of its
    // room.
    void MoveLights(float offset)
    {
        for (int s = 0; s < kBenchSystems; ++s)
        {
            Enlighten::InputLight light;
            light.m_Type = Enlighten::kInputLightTypePoint;
            light.m_Position[0] = static_cast<float>(s % 8) * 4.0f + 1.5f + offset;
            light.m_Position[1] = 1.5f;
            light.m_Position[2] = static_cast<float>(s / 8) * 4.0f + 1.5f;
            light.m_Colour[0] = light.m_Colour[1] = light.m_Colour[2] = 2.0f;
            light.m_Range = 3.0f;
            m_Manager->AddOrUpdateLight(Geo::GeoGuid::Create(0xE000 + static_cast<uint64_t>(s), 1), light, true, false, false, true);
        }
    }
    Enlighten::MultithreadCpuUpdateManager& Manager() { return *m_Manager; }

private:
    std::unique_ptr<Enlighten::MultithreadCpuUpdateManager, BenchManagerDeleter> m_Manager;
    std::vector<Enlighten::InputWorkspace*> m_Workspaces;
    std::vector<Enlighten::RadSystemCore*> m_Cores;
    std::vector<Enlighten::RadDataBlock*> m_Visibility;
    std::vector<Enlighten::RadProbeSetCore*> m_ProbeCores;
    std::vector<uint8_t> m_ProbeOutput;
};

void KitStepWithMovingLight(benchmark::State& state)
{
    BenchKit kit(static_cast<int>(state.range(0)));
    float offset = 0.0f;
    for (auto _ : state)
    {
        // The offset grows by 0.01 until it has passed 0.5, then returns to 0. It differs from the
        // previous step every time, and the light stays well inside the 3-unit room.
        offset = offset > 0.5f ? 0.0f : offset + 0.01f;
        kit.MoveLights(offset);
        kit.Manager().Update();
    }
    state.counters["systems"] = kBenchSystems;
}
// The work is spread over worker threads, so wall-clock time is measured; the main thread's CPU
// time would miss their share.
BENCHMARK(KitStepWithMovingLight)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void KitStepSteady(benchmark::State& state)
{
    BenchKit kit(static_cast<int>(state.range(0)));
    // Let every system settle.
    for (int i = 0; i < 200; ++i)
        kit.Manager().Update();
    for (auto _ : state)
        kit.Manager().Update();
}
BENCHMARK(KitStepSteady)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngineCore();
    return 0;
}
