// Batched drawing on the null device: 500 mesh renderers of 24 to 200 vertices sharing one pass,
// drawn by DrawRenderNodesBatched with dynamic batching on (workload) and off (baseline) in the
// same iteration; and 10000 immediate-mode vertices beside a memcpy of the same 880000 bytes.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Mesh/DynamicVBO.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/RenderNodeBatching.h"
#include "Tests/Support/ObjectModelFixture.h"

// Each benchmark puts its workload and its baseline through one PairedTiming object inside the
// same loop pass, so both halves see the same machine conditions, and Report turns the pair into
// results after the loop. The node benchmark draws through a globally installed device and live
// engine objects, so it needs the class registrations made in main and a teardown in a set order.
// The immediate-mode benchmark calls its own device directly and touches no global state.
void RegisterNativeClass_Mesh();
void RegisterNativeClass_Renderer();
void RegisterNativeClass_MeshRenderer();

namespace
{
constexpr int kBenchNodeCount = 500;
constexpr int kBenchImmediateVertices = 10000;

// Only positions get values; normals and texture coordinates stay as ResizeVertices left them.
// Indices slide one vertex at a time, so n vertices give n - 2 triangles: 24 vertices make 22
// triangles and 66 indices. Writing the test as i + 2 < vertices keeps it right for fewer than two
// vertices, where an unsigned vertices - 2 would wrap around.
Mesh* MakeBenchMesh(uint32_t vertices)
{
    Mesh* mesh = CreateMeshObject();
    mesh->ResizeVertices(vertices, kVertexChannelMaskPosition | kVertexChannelMaskNormal | kVertexChannelMaskTexCoord0);
    std::vector<Vector3f> positions;
    for (uint32_t i = 0; i < vertices; ++i)
        positions.emplace_back(float(i) * 0.01f, float(i % 5), 0.0f);
    mesh->SetVertices(positions.data(), vertices);
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i + 2 < vertices; ++i)
        indices.insert(indices.end(), {i, i + 1, i + 2});
    mesh->SetIndices32(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    return mesh;
}

void DrawRenderNodesBatchedOnAndOff(benchmark::State& state)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    std::vector<Mesh*> meshes;
    // Sizes run 24, 40, 56 up to 200, which makes 12 meshes. The 500 nodes take them in turn, so
    // neighbouring nodes never share a mesh.
    for (uint32_t vertices = 24; vertices <= 200; vertices += 16)
        meshes.push_back(MakeBenchMesh(vertices));
    std::vector<BatchedDraw> nodes(kBenchNodeCount);
    for (int i = 0; i < kBenchNodeCount; ++i)
    {
        GameObject* gameObject = CreateGameObject("Batched", "Transform", nullptr);
        auto* renderer = static_cast<MeshRenderer*>(CreateAndAttachComponent(*gameObject, ClassIDs::MeshRenderer, nullptr, nullptr));
        renderer->SetMesh(meshes[size_t(i) % meshes.size()]->GetInstanceID());
        nodes[size_t(i)].worldMatrix.SetIdentity();
        nodes[size_t(i)].worldMatrix.Translate(Vector3f(float(i), 0.0f, 0.0f));
        nodes[size_t(i)].renderer = renderer;
    }
    // These bindings name the same three channels that MakeBenchMesh allocates, so a channel added
    // here has to be added to the mesh mask too.
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, 0);
    channels.Bind(kShaderChannelNormal, 1);
    channels.Bind(kShaderChannelTexCoord0, 2);

    PairedTiming timing;
    for (auto _ : state)
    {
        timing.Workload([&] { DrawRenderNodesBatched(nodes.data(), nodes.size(), channels, true); });
        timing.Baseline([&] { DrawRenderNodesBatched(nodes.data(), nodes.size(), channels, false); });
        // Clearing happens outside both lambdas, so its cost counts for neither side.
        device.ClearCallLog();
    }
    timing.Report(state);
    // The conditional keeps a run without iterations from dividing by zero.
    state.counters["batches_per_draw"] = double(device.GetFrameStats().GetDrawCounters().dynamicBatches.batches) /
                                         double(state.iterations() > 0 ? state.iterations() : 1);
    // The device is a local object, so it is uninstalled last: objects are destroyed and pending
    // renderer updates flushed while the global pointer is still valid. The nodes hold raw
    // renderer pointers that dangle from here on, and nothing reads them again.
    DestroyAllLiveObjects();
    Renderer::FlushPendingSceneUpdates();
    SetGfxDevice(nullptr);
}
BENCHMARK(DrawRenderNodesBatchedOnAndOff)->Unit(benchmark::kMicrosecond);

void ImmediateVerticesBesideMemcpy(benchmark::State& state)
{
    NullGfxDevice device;
    const size_t bytes = size_t(kBenchImmediateVertices) * 88;
    std::vector<uint8_t> source(bytes, 1);
    std::vector<uint8_t> destination(bytes);
    PairedTiming timing;
    for (auto _ : state)
    {
        timing.Workload([&] {
            device.ImmediateBeginPrimitive(kPrimitiveTriangles, nullptr);
            for (int i = 0; i < kBenchImmediateVertices; ++i)
            {
                device.ImmediateSetColor(1.0f, 0.5f, 0.25f, 1.0f);
                device.ImmediateAddVertex(float(i), 1.0f, 2.0f);
            }
            device.ImmediateEndAndDraw();
        });
        timing.Baseline([&] {
            std::memcpy(destination.data(), source.data(), bytes);
            // Counts as a read of all memory, so the compiler cannot drop a copy whose result is
            // never used.
            benchmark::ClobberMemory();
        });
        device.ClearCallLog();
    }
    timing.Report(state);
}
BENCHMARK(ImmediateVerticesBesideMemcpy)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // The engine core sees the full command line first; benchmark::Initialize then removes the
    // flags it recognises from argc and argv.
    StartEngineCore(argc, argv);
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_GameObject,
                            &RegisterNativeClass_Component, &RegisterNativeClass_Transform, &RegisterNativeClass_Mesh,
                            &RegisterNativeClass_Renderer, &RegisterNativeClass_MeshRenderer});
    InstallDynamicVBOHooks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngineCore();
    return 0;
}
