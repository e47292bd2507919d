// The vertex-lit loop's two pass-entry sorts over 10000 entries, each timed in the same iteration as a
// std::sort of plain 64-bit keys built from the same entries (queue, material and coarse distance
// packed into one word). The spreads follow a typical phone scene: most objects on the default
// sorting layer and the geometry queue, some alpha-tested, a few dozen materials, a third of the
// objects lightmapped, a few statically batched, one object in five with a second pass.
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Lighting/LightmapSetup.h"
#include "Runtime/Camera/RenderLoops/RenderLoopShared.h"
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Support/ObjectModelFixture.h"

// Each benchmark builds one synthetic scene, then every iteration restores the unsorted entries
// and keys from it and times the two sorts as a pair. Entries refer to render items by index and
// items point to materials, so the item array must keep its order and the materials must live
// until timing ends. Both the entries and the plain keys derive from the same items, which keeps
// the inputs comparable. The class registration in main has to come first, because building a
// scene produces Material objects by class ID.
void RegisterNativeClass_Material();

namespace
{
constexpr size_t kRenderLoopSortBenchEntries = 10000;
constexpr int kRenderLoopSortBenchMaterials = 40;

struct RenderLoopSortBenchScene
{
    std::vector<RenderObjectItem> items;
    std::vector<VertexLitPassEntry> entries;
    std::vector<uint64_t> plainKeys;
};

uint32_t RenderLoopSortBenchFloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

void RenderLoopSortBenchBuild(RenderLoopSortBenchScene& scene, bool opaque, const std::vector<Quarn::Material*>& materials)
{
    // Fixed seeds give the same scene on each run with the same standard library, and each of the
    // two modes has its own sequence.
    std::mt19937 random(opaque ? 71u : 72u);
    std::uniform_real_distribution<float> coordinate(-60.0f, 60.0f);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> materialPick(0, kRenderLoopSortBenchMaterials - 1);
    // The loop counts entries, not items. An object with two passes adds two entries, so there are
    // normally fewer items than entries.
    while (scene.entries.size() < kRenderLoopSortBenchEntries)
    {
        RenderObjectItem item{};
        // One roll decides the layer: 0 to 89 gives layer 0, 90 to 96 gives layer 1 and 97 to 99
        // gives layer 2.
        const int layerRoll = percent(random);
        item.sortingKey = BaseRenderer::PackSortingKey(static_cast<int16_t>(layerRoll < 90 ? 0 : layerRoll < 97 ? 1 : 2),
                                                       static_cast<int16_t>(percent(random) < 95 ? 0 : percent(random) % 5));
        item.queue = static_cast<int16_t>(opaque ? (percent(random) < 85 ? 2000 : 2450) : (percent(random) < 90 ? 3000 : 3100));
        item.material = materials[static_cast<size_t>(materialPick(random))];
        item.materialIndex = static_cast<uint16_t>(percent(random) < 85 ? 0 : 1);
        item.subshaderIndex = 0;
        // The second draw happens only when the first is below 33 and yields an index from 0 to 3;
        // otherwise the slot holds 0xFFFF.
        item.lightmapIndices = PackLightmapIndices(percent(random) < 33 ? static_cast<uint16_t>(percent(random) % 4) : 0xFFFF, 0xFFFF);
        item.staticBatchIndex = percent(random) < 10 ? 1 + percent(random) % 3 : 0;
        // The declarators are evaluated left to right, so the draw order is fixed. Here y is
        // squeezed to about -12 to 12, and z is shifted to about 0 to 120.
        const float x = coordinate(random), y = coordinate(random) * 0.2f, z = coordinate(random) + 60.0f;
        // The squared distance is negated, so nearer objects have the larger value: (3, 0, 4)
        // gives -25.
        item.sortDistance = -(x * x + y * y + z * z);
        item.viewDepth = z;
        item.distanceSortingOrder = 0;
        const uint32_t itemIndex = static_cast<uint32_t>(scene.items.size());
        scene.items.push_back(item);
        const bool twoPasses = percent(random) < 20;
        scene.entries.push_back(MakeVertexLitPassEntry(itemIndex, 0, true, twoPasses));
        // The size is checked again because the first pass may have filled the last slot; without
        // it the array could end with 10001 entries.
        if (twoPasses && scene.entries.size() < kRenderLoopSortBenchEntries)
            scene.entries.push_back(MakeVertexLitPassEntry(itemIndex, 1, false, true));
    }
    for (const VertexLitPassEntry entry : scene.entries)
    {
        const RenderObjectItem& item = scene.items[VertexLitEntryItem(entry)];
        // Going through the unsigned type of the same width stops a negative queue from
        // sign-extending over the upper bits.
        const uint64_t queue = static_cast<uint16_t>(item.queue);
        // The mask keeps the ID inside its 16 bits, so it cannot spill into the queue field above
        // it.
        const uint64_t material = static_cast<uint32_t>(item.material->GetInstanceID()) & 0xFFFFu;
        // Queue 2000, material 5 and distance -1.0f pack to 0x07D00005BF800000, so the queue
        // decides first, then the material, then the distance.
        scene.plainKeys.push_back(queue << 48 | material << 32 | RenderLoopSortBenchFloatBits(item.sortDistance));
    }
}

void RenderLoopSortBenchRun(benchmark::State& state, bool opaque)
{
    std::vector<Quarn::Material*> materials;
    for (int i = 0; i < kRenderLoopSortBenchMaterials; ++i)
        materials.push_back(static_cast<Quarn::Material*>(ProduceObject(ClassIDs::Material, 0, kMemBaseObject, kCreateObjectDefault)));
    RenderLoopSortBenchScene scene;
    RenderLoopSortBenchBuild(scene, opaque, materials);
    std::vector<VertexLitPassEntry> entries;
    std::vector<uint64_t> keys;
    PairedTiming timing;
    for (auto _ : state)
    {
        // Both copies are restored outside the timed lambdas. Without this, every iteration after
        // the first would sort input that is already in order.
        entries = scene.entries;
        keys = scene.plainKeys;
        timing.Workload([&] {
            SortVertexLitPassEntries(entries.data(), entries.size(), scene.items.data(), opaque, true);
            benchmark::DoNotOptimize(entries.data());
        });
        timing.Baseline([&] {
            std::sort(keys.begin(), keys.end());
            benchmark::DoNotOptimize(keys.data());
        });
    }
    timing.Report(state);
    state.counters["entries"] = double(entries.size());
    // This comes after the last sort because the scene's items still hold raw pointers to the
    // materials.
    DestroyAllLiveObjects();
}

void VertexLitOpaqueSort(benchmark::State& state) { RenderLoopSortBenchRun(state, true); }
void VertexLitTransparentSort(benchmark::State& state) { RenderLoopSortBenchRun(state, false); }
BENCHMARK(VertexLitOpaqueSort)->Unit(benchmark::kMicrosecond);
BENCHMARK(VertexLitTransparentSort)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_Material});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
