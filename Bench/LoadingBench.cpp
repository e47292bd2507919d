// Loading as a level load does it: a file of 10,000 game objects with transforms (1,000 roots with 9
// children each), written by the serialized-file writer, read through the persistent manager into
// live, registered and post-loaded objects; beside a plain read of the same file's bytes. Integrated
// all at once (argument 0, as a load of one object awakes what waits with it), or handed over and
// integrated one at a time (argument 1, as a scene's shared assets are), the first integration making
// the links of everything handed over agree.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Tests/Support/ObjectModelFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr int kRootCount = 1000;
constexpr int kChildrenPerRoot = 9;
constexpr int kGameObjectCount = kRootCount * (1 + kChildrenPerRoot);

// Writes the scene and destroys the objects it was written from.
bool WriteScene(const std::string& path)
{
    std::vector<Object*> objects;
    for (int r = 0; r < kRootCount; ++r)
    {
        GameObject* root = CreateGameObject("Root", "Transform", nullptr);
        Transform* rootTransform = QueryTransform(*root);
        rootTransform->SetLocalPosition(Vector3f(float(r), 0.0f, 0.0f));
        objects.push_back(root);
        objects.push_back(rootTransform);
        for (int c = 0; c < kChildrenPerRoot; ++c)
        {
            GameObject* child = CreateGameObject("Child", "Transform", nullptr);
            Transform* childTransform = QueryTransform(*child);
            childTransform->SetParent(rootTransform, kLocalPositionStays);
            childTransform->SetLocalPosition(Vector3f(0.0f, float(c + 1), 0.5f));
            objects.push_back(child);
            objects.push_back(childTransform);
        }
    }
    SerializedFileWriter writer;
    for (size_t i = 0; i < objects.size(); ++i)
        writer.MapReference(objects[i]->GetInstanceID(), LocalIdentifier{0, int64_t(i + 1)});
    bool written = true;
    for (size_t i = 0; i < objects.size() && written; ++i)
        written = writer.AddObject(int64_t(i + 1), objects[i]->GetClassID(), *objects[i]);
    written = written && writer.WriteFile(path);
    if (!written)
        std::fprintf(stderr, "Cannot write the scene: %s\n", writer.GetError().c_str());
    DestroyAllLiveObjects();
    return written;
}

size_t ReadBytes(const std::string& path, std::vector<char>& buffer)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return 0;
    size_t total = 0;
    for (;;)
    {
        if (total == buffer.size())
            buffer.resize(buffer.empty() ? 1 << 20 : buffer.size() * 2);
        const size_t got = std::fread(buffer.data() + total, 1, buffer.size() - total, file);
        if (got == 0)
            break;
        total += got;
    }
    std::fclose(file);
    return total;
}

// As a load operation's integration queue takes them: each ID handed over, integrated under the
// integration mutex, which the call releases. Answers how long the first one took.
double IntegrateOneByOne(PersistentManager& manager, const std::vector<int32_t>& handedOver)
{
    Mutex& lock = manager.GetIntegrationMutex();
    double firstSeconds = 0.0;
    for (size_t i = 0; i < handedOver.size(); ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        lock.Lock();
        manager.IntegrateQueuedObject(handedOver[i]);
        if (i == 0)
            firstSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return firstSeconds;
}

void LoadSceneBesidePlainRead(benchmark::State& state)
{
    const bool oneByOne = state.range(0) != 0;
    TemporaryFolder folder("loading-bench");
    const std::string path = folder.Path("scene");
    CreatePersistentManager();
    if (!WriteScene(path))
    {
        state.SkipWithError("the scene could not be written");
        CleanupPersistentManager();
        return;
    }
    PersistentManager& manager = GetPersistentManager();
    std::vector<char> buffer;
    size_t loadedObjects = 0;

    PairedTiming timing(true);
    // The two halves of the load: reading on the loading thread's path, then integration.
    PairedTiming halves(true);
    // The fastest single load, as a peer's best-of figure is taken.
    double bestLoadSeconds = 0.0;
    double firstIntegrationSeconds = 0.0;
    for (auto _ : state)
    {
        std::vector<int64_t> pathIDs;
        std::vector<int32_t> instanceIDs;
        std::vector<int32_t> handedOver;
        const double loadsBefore = timing.WorkloadSeconds();
        timing.Workload([&] {
            halves.Workload([&] {
                LoadProgress progress;
                manager.Lock();
                manager.LoadStreamThreaded(path, pathIDs, instanceIDs, -1, false, progress);
                manager.Unlock();
                if (oneByOne)
                    manager.PushQueuedIDs([](int32_t id, void* ids) { static_cast<std::vector<int32_t>*>(ids)->push_back(id); },
                                          &handedOver);
            });
            halves.Baseline([&] {
                if (oneByOne)
                    firstIntegrationSeconds += IntegrateOneByOne(manager, handedOver);
                else
                    manager.IntegrateAllPending();
            });
        });
        const double loadSeconds = timing.WorkloadSeconds() - loadsBefore;
        if (bestLoadSeconds == 0.0 || loadSeconds < bestLoadSeconds)
            bestLoadSeconds = loadSeconds;
        timing.Baseline([&] { benchmark::DoNotOptimize(ReadBytes(path, buffer)); });

        state.PauseTiming();
        loadedObjects = instanceIDs.size();
        DestroyAllLiveObjects();
        manager.UnloadStream(path, true);
        state.ResumeTiming();
    }
    timing.Report(state);
    if (timing.WorkloadSeconds() > 0.0)
    {
        const double iterations = static_cast<double>(state.iterations());
        // The measure: the load's speed as a fraction of the plain read's.
        state.counters["of_read_bound"] = timing.BaselineSeconds() / timing.WorkloadSeconds();
        state.counters["of_read_bound_cpu"] =
            timing.WorkloadCpuSeconds() > 0.0 ? timing.BaselineCpuSeconds() / timing.WorkloadCpuSeconds() : 0.0;
        state.counters["best_workload_us"] = bestLoadSeconds * 1e6;
        state.counters["read_part_cpu_us"] = halves.WorkloadCpuSeconds() * 1e6 / iterations;
        state.counters["integrate_part_cpu_us"] = halves.BaselineCpuSeconds() * 1e6 / iterations;
        state.counters["game_objects_per_s"] = double(kGameObjectCount) * iterations / timing.WorkloadSeconds();
        state.counters["objects_per_s"] = double(loadedObjects) * iterations / timing.WorkloadSeconds();
        if (oneByOne)
            state.counters["first_integration_us"] = firstIntegrationSeconds * 1e6 / iterations;
    }
    CleanupPersistentManager();
}
BENCHMARK(LoadSceneBesidePlainRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_GameManager, &RegisterNativeClass_GlobalGameManager,
                            &RegisterNativeClass_LevelGameManager, &RegisterNativeClass_NamedObject, &RegisterNativeClass_TagManager,
                            &RegisterNativeClass_GameObject, &RegisterNativeClass_Component, &RegisterNativeClass_Transform});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngineCore();
    return 0;
}
