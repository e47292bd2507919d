// Canvas batching on the null device: one canvas of 1000 quad elements over four materials, half of
// them overlapping their neighbours, rebuilding its batches and "BatchedMesh" (Canvas::BuildBatches)
// beside the floor of that work: copying the same vertices into one buffer and sorting the same
// elements' keys with std::sort.
#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UIVertex.h"
#include "Tests/Support/ObjectModelFixture.h"

// Sets up one canvas with its quads a single time, then times batch rebuilding in pairs with a
// memory copy and a sort over data of the same size. While the quads are made, their vertices are
// also gathered in a plain vector, and sort keys are derived from the same element numbers, so
// both sides follow one layout. The device must be set before the first object is created and
// unset after the last is destroyed. The program registers the native classes first, since the
// benchmark creates its objects through them.
void RegisterNativeClass_Camera();
void RegisterNativeClass_GraphicsSettings();
void RegisterNativeClass_QualitySettings();
void RegisterNativeClass_ShaderVariantCollection();
void RegisterNativeClass_Texture();
void RegisterNativeClass_RenderTexture();
void RegisterNativeClass_TextAsset();
void RegisterNativeClass_Shader();
void RegisterNativeClass_Material();
void RegisterNativeClass_ScriptMapper();
void RegisterNativeClass_PlayerSettings();
void RegisterNativeClass_Mesh();
void RegisterNativeClass_Light();
void RegisterNativeClass_LightmapSettings();
void RegisterNativeClass_Texture2D();
void RegisterNativeClass_Cubemap();
void RegisterNativeClass_Texture3D();
void RegisterNativeClass_RenderSettings();
void RegisterNativeClass_Canvas();
void RegisterNativeClass_CanvasRenderer();
void RegisterNativeClass_CanvasGroup();

namespace
{
constexpr int kCanvasBenchElements = 1000;

void CanvasBatchRebuildBesideCopyAndSort(benchmark::State& state)
{
    // Lives on the stack while the engine holds its address, so SetGfxDevice(nullptr) has to run
    // before this function returns.
    NullGfxDevice device;
    SetGfxDevice(&device);
    GameObject* root = CreateGameObject("Canvas", "RectTransform", nullptr);
    auto* canvas = static_cast<UI::Canvas*>(CreateAndAttachComponent(*root, ClassIDs::Canvas, nullptr, nullptr));
    std::vector<UIVertex> all;
    for (int i = 0; i < kCanvasBenchElements; ++i)
    {
        GameObject* child = CreateGameObject("Quad", "RectTransform", nullptr);
        QueryTransform(*child)->SetParent(QueryTransform(*root), kLocalPositionStays);
        auto* renderer = static_cast<UI::CanvasRenderer*>(CreateAndAttachComponent(*child, ClassIDs::CanvasRenderer, nullptr, nullptr));
        // Even elements sit apart on a grid; odd ones lie over their even neighbour.
        const float x = float((i / 2) % 25) * 40.0f + (i % 2 != 0 ? 10.0f : 0.0f);
        // The 500 pairs fill 20 rows of 25. Elements 0 and 1 start at x 0 and 10 and element 2 at
        // x 40, while element 50 opens the next row at y 40. Quads are 20 wide and high, so a pair
        // overlaps by 10 and no quad touches another pair.
        const float y = float((i / 2) / 25) * 40.0f;
        // Zeroed as a whole, so the vertex fields not set below have a defined value.
        UIVertex quad[4] = {};
        const Vector3f corners[4] = {Vector3f(x, y, 0), Vector3f(x, y + 20, 0), Vector3f(x + 20, y + 20, 0), Vector3f(x + 20, y, 0)};
        for (int v = 0; v < 4; ++v)
        {
            quad[v].position = corners[v];
            quad[v].color = ColorRGBA32(255, 255, 255, 255);
            all.push_back(quad[v]);
        }
        renderer->SetVertices(quad, 4);
        // Even elements get material 1 or 3 and odd ones 2 or 4, so the two quads of an
        // overlapping pair never share a material.
        renderer->SetMaterial(1 + i % 4, 0);
    }
    // Runs once before the timed loop, so its cost is in neither figure.
    canvas->UpdateCanvas();

    struct Key
    {
        // Compared in the order they are declared. The element number comes last and is unique, so
        // no two keys are equal and the result is fixed although std::sort is not stable.
        int32_t depth, material, texture, order;
    };
    std::vector<Key> keys;
    // Depth is 1 for the odd elements, which lie on top. Sorted, the keys form four runs of 250:
    // materials 1 and 3 at depth 0, then 2 and 4 at depth 1.
    for (int i = 0; i < kCanvasBenchElements; ++i)
        keys.push_back({i % 2, 1 + i % 4, 0, i});
    // Sized ahead for all 4000 vertices, as memcpy needs the room to exist, and so the timed part
    // does not allocate it.
    std::vector<UIVertex> copy(all.size());
    std::vector<Key> sorted;

    PairedTiming timing;
    for (auto _ : state)
    {
        timing.Workload([&] { canvas->BuildBatches(1.0f); });
        timing.Baseline([&] {
            std::memcpy(copy.data(), all.data(), all.size() * sizeof(UIVertex));
            // Copied afresh each time, since sorting the previous result would hand std::sort
            // ordered input. After the first round the vector reuses its memory.
            sorted = keys;
            std::sort(sorted.begin(), sorted.end(), [](const Key& a, const Key& b) {
                return std::tie(a.depth, a.material, a.texture, a.order) < std::tie(b.depth, b.material, b.texture, b.order);
            });
            // Nothing reads the copy or the sorted keys, so without these two calls the work could
            // be optimised away.
            benchmark::DoNotOptimize(copy.data());
            benchmark::DoNotOptimize(sorted.data());
        });
        // Emptied outside both timed parts, so the log neither grows over the iterations nor
        // counts in the figures.
        device.ClearCallLog();
    }
    timing.Report(state);
    state.SetItemsProcessed(int64_t(state.iterations()) * kCanvasBenchElements);
    // The canvas tree goes first, then whatever objects are left, and the device last, so it is
    // still set while they are destroyed.
    DestroyGameObjectHierarchy(*root);
    DestroyAllLiveObjects();
    SetGfxDevice(nullptr);
}
BENCHMARK(CanvasBatchRebuildBesideCopyAndSort)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    // Has to come before the benchmarks run, because they create objects of these classes.
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_GameManager,
                            &RegisterNativeClass_GlobalGameManager, &RegisterNativeClass_GameObject, &RegisterNativeClass_Component,
                            &RegisterNativeClass_Transform, &RegisterNativeClass_RectTransform, &RegisterNativeClass_Behaviour,
                            &RegisterNativeClass_TagManager, &RegisterNativeClass_Texture, &RegisterNativeClass_RenderTexture,
                            &RegisterNativeClass_TextAsset, &RegisterNativeClass_Shader, &RegisterNativeClass_Material,
                            &RegisterNativeClass_ScriptMapper, &RegisterNativeClass_PlayerSettings, &RegisterNativeClass_Camera,
                            &RegisterNativeClass_GraphicsSettings, &RegisterNativeClass_QualitySettings,
                            &RegisterNativeClass_ShaderVariantCollection, &RegisterNativeClass_Mesh, &RegisterNativeClass_Light,
                            &RegisterNativeClass_LevelGameManager, &RegisterNativeClass_LightmapSettings, &RegisterNativeClass_Texture2D,
                            &RegisterNativeClass_Cubemap, &RegisterNativeClass_Texture3D, &RegisterNativeClass_RenderSettings,
                            &RegisterNativeClass_Canvas, &RegisterNativeClass_CanvasRenderer, &RegisterNativeClass_CanvasGroup});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngineCore();
    return 0;
}
