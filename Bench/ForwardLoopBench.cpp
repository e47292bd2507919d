// The forward loop's pass list for 5000 items on the null device: choosing each item's subshader and
// usable passes (one to three per item), building its light set and sorting the entries in the opaque
// order, timed in the same iteration as a std::sort of the same entries' keys packed into 64-bit
// integers beforehand (queue, material and coarse distance in one word).
#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/LightmapSetup.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Support/ObjectModelFixture.h"

// The benchmark builds a repeatable random scene, derives the baseline's integer keys from one
// untimed pass-list build, and then times building and sorting against sorting those keys. Entries
// refer to items by index, items point to visible nodes, and nodes point to renderers, so the
// scene must stay in place while any list made from it is in use. Shaders are made from source
// text, which is why main prepares the shader language and the built-in keywords before the run.
void RegisterNativeClass_TextAsset();
void RegisterNativeClass_Shader();
void RegisterNativeClass_Material();

namespace
{
constexpr size_t kForwardLoopBenchItems = 5000;
constexpr int kForwardLoopBenchMaterialsPerShader = 12;

// A renderer that draws nothing; the benchmark only builds and sorts.
class ForwardLoopBenchRenderer : public BaseRenderer
{
public:
    ForwardLoopBenchRenderer() : BaseRenderer(1) {}
    void Render(int32_t, const ChannelAssigns&) override {}
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 1; }
    int32_t GetMaterial(int32_t) const override { return 0; }
    void UpdateTransformInfo() override {}
};

// Copies the bit pattern, since reading a float through an integer pointer would break aliasing
// rules. For negative floats a larger magnitude gives a larger unsigned value: -1.0f is 0xBF800000
// and -4.0f is 0xC0800000. As sort distances are negated squares, ascending keys put the nearest
// item first.
uint32_t ForwardLoopBenchFloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

Shader* ForwardLoopBenchShader(const char* passes)
{
    auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
    shader->SetScript(std::string("Shader \"Bench/Forward\" { SubShader { ") + passes + " } }");
    return shader;
}

// Owns the renderers, while the nodes hold raw pointers to them and the items hold raw pointers to
// the nodes. Neither visibleNodes nor renderers may lose elements while the items are in use.
struct ForwardLoopBenchScene
{
    CullResults cull;
    dynamic_array<RenderObjectItem> items;
    std::vector<std::unique_ptr<ForwardLoopBenchRenderer>> renderers;
};

void ForwardLoopBenchBuild(ForwardLoopBenchScene& scene)
{
    // One, two and three usable passes.
    const char* const shaderPasses[] = {
        "Pass { Tags { \"LightMode\" = \"ForwardBase\" } }",
        "Pass { Tags { \"LightMode\" = \"ForwardBase\" } } Pass { }",
        "Pass { } Pass { Tags { \"LightMode\" = \"ForwardBase\" } } Pass { }",
    };
    std::vector<Material*> materials;
    for (const char* passes : shaderPasses)
    {
        Shader* shader = ForwardLoopBenchShader(passes);
        // Three shaders with 12 materials each give 36 materials, from which the items pick
        // evenly.
        for (int i = 0; i < kForwardLoopBenchMaterialsPerShader; ++i)
            materials.push_back(Material::NewForShader(shader, 0));
    }
    // The fixed seed gives the same scene on every run with the same standard library, which keeps
    // timings comparable. Items share one generator, so an added, removed or reordered draw
    // changes all values after it.
    std::mt19937 random(73u);
    std::uniform_real_distribution<float> coordinate(-60.0f, 60.0f);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<size_t> materialPick(0, materials.size() - 1);
    // Sized once before the loop, because each item stores the address of its node and a later
    // growth would move the nodes.
    scene.cull.visibleNodes.resize_initialized(kForwardLoopBenchItems);
    for (size_t i = 0; i < kForwardLoopBenchItems; ++i)
    {
        scene.renderers.push_back(std::make_unique<ForwardLoopBenchRenderer>());
        VisibleNode& node = scene.cull.visibleNodes[i];
        node.renderer = scene.renderers.back().get();
        // Gives x from -60 to 60, y from -12 to 12 and z from 0 to 120, so no item has a negative
        // view depth.
        const float x = coordinate(random), y = coordinate(random) * 0.2f, z = coordinate(random) + 60.0f;
        node.transformInfo.worldAABB = AABB(Vector3f(x, y, z), Vector3f(0.5f, 0.5f, 0.5f));
        RenderObjectItem item{};
        item.material = materials[materialPick(random)];
        item.shader = item.material->GetShader();
        // 85 of the 100 equally likely values choose queue 2000 and the other 15 choose 2450.
        item.queue = static_cast<int16_t>(percent(random) < 85 ? 2000 : 2450);
        item.subshaderIndex = kSubshaderNotChosen;
        // About a third of the items get a lightmap index from 0 to 3 and the rest 0xFFFF. The
        // second draw happens only for that third, so the number of draws differs between items.
        item.lightmapIndices = PackLightmapIndices(percent(random) < 33 ? static_cast<uint16_t>(percent(random) % 4) : 0xFFFF, 0xFFFF);
        // About one item in ten gets a static batch index from 1 to 3; the others keep 0.
        item.staticBatchIndex = percent(random) < 10 ? 1 + percent(random) % 3 : 0;
        // The negated squared distance from the origin needs no square root: (3, 4, 12) gives
        // -169.
        item.sortDistance = -(x * x + y * y + z * z);
        item.viewDepth = z;
        item.node = &node;
        item.sortingKey = BaseRenderer::kDefaultSortingKey;
        scene.items.push_back(item);
    }
}

void ForwardLoopBenchOpaquePassList(benchmark::State& state)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    ForwardLoopBenchScene scene;
    ForwardLoopBenchBuild(scene);
    RenderLoop loop;
    loop.cullResults = &scene.cull;

    // The baseline's keys come from the same entries, packed before the timing.
    std::vector<uint64_t> packed;
    {
        ForwardLoopState state(loop, scene.items);
        BuildForwardPassEntries(state, true, scene.cull.activeLights);
        // An item with several usable passes adds one equal key for each, so the baseline sorts as
        // many elements as the workload.
        for (const RenderPassEntry entry : state.passEntries)
        {
            const RenderObjectItem& item = scene.items[GetRenderPassItemIndex(entry)];
            // Going through the unsigned 16-bit type prevents sign extension, which would spill
            // into the bits above the queue's field.
            const uint64_t queue = static_cast<uint16_t>(item.queue);
            // Only the low 16 bits of the instance ID fit the field, so IDs that differ by a
            // multiple of 65536 share a value.
            const uint64_t material = static_cast<uint32_t>(item.material->GetInstanceID()) & 0xFFFFu;
            // Queue 2000 (0x07D0), material 0x0024 and distance -1.0f pack to 0x07D00024BF800000,
            // so comparing integers compares queue, then material, then distance.
            packed.push_back(queue << 48 | material << 32 | ForwardLoopBenchFloatBits(item.sortDistance));
        }
    }
    std::vector<uint64_t> keys;
    size_t entryCount = 0;
    PairedTiming timing;
    for (auto _ : state)
    {
        // Restores the unsorted order outside the timing; otherwise each pass after the first
        // would sort keys that are already sorted.
        keys = packed;
        // The dispatch hands the loop items whose subshader is not chosen yet.
        for (RenderObjectItem& item : scene.items)
            item.subshaderIndex = kSubshaderNotChosen;
        timing.Workload([&] {
            // The state is made and destroyed inside the lambda, so its allocations are part of
            // the measured cost. The entry count is copied out because the list is gone
            // afterwards.
            ForwardLoopState loopState(loop, scene.items);
            BuildForwardPassEntries(loopState, true, scene.cull.activeLights);
            SortForwardPassEntries(loopState.passEntries.data(), loopState.passEntries.size(), scene.items.data(), true, true);
            entryCount = loopState.passEntries.size();
            benchmark::DoNotOptimize(loopState.passEntries.data());
        });
        timing.Baseline([&] {
            std::sort(keys.begin(), keys.end());
            benchmark::DoNotOptimize(keys.data());
        });
    }
    timing.Report(state);
    state.counters["entries"] = double(entryCount);
    // Renderers and engine objects go while the device is still installed. The device is a local
    // object, so the global pointer is cleared before it goes out of scope.
    scene.renderers.clear();
    DestroyAllLiveObjects();
    SetGfxDevice(nullptr);
}
BENCHMARK(ForwardLoopBenchOpaquePassList)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_TextAsset,
                            &RegisterNativeClass_Shader, &RegisterNativeClass_Material});
    InitializeShaderLangGlobals();
    CreateBuiltinKeywords();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
