// Camera culling of 10000 mesh renderers in the render scene (half of them outside the frustum, two
// of eight layers excluded by the camera's mask), with no job workers and with the machine's workers,
// each timed beside a plain loop of the box-against-planes test over the same bounds in the same
// iteration.
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Geometry/FrustumUtility.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Tests/Support/ObjectModelFixture.h"

// Fills the render scene with renderers that share one mesh, then times the camera's culling in
// pairs with a bare loop over the scene's own bounds. Both benchmarks go through one function that
// differs only in whether a worker pool exists. The bare loop tests every node against the planes
// and ignores layers, so it is a measure of the plane test and not a second way to the same
// result. Each run builds its scene and takes it down again, with the pool and the device
// outliving the objects.
void RegisterNativeClass_Mesh();
void RegisterNativeClass_Renderer();
void RegisterNativeClass_MeshRenderer();
void RegisterNativeClass_Camera();

namespace
{
constexpr int kCullingBenchRenderers = 10000;

// A single triangle is enough, as culling looks at boxes. Its box, worked out by
// RecalculateBounds, spans 0 to 1 in x and y and is flat in z.
Mesh* CullingBenchMesh()
{
    Mesh* mesh = CreateMeshObject();
    const Vector3f positions[] = {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)};
    mesh->SetVertices(positions, 3);
    const uint32_t triangle[] = {0, 1, 2};
    mesh->SetIndices32(triangle, 3, 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}

// A camera at the origin looking down +z, and the renderers: even ones in front of it, odd ones
// behind it, on layers 0 to 7 in turn.
Camera& CullingBenchScene()
{
    Mesh* mesh = CullingBenchMesh();
    for (int i = 0; i < kCullingBenchRenderers; ++i)
    {
        GameObject* gameObject = CreateGameObject("Culled", "Transform", nullptr);
        gameObject->SetLayer(uint32_t(i % 8));
        const float depth = 5.0f + float(i % 400);
        // Positions run from -6 to 6 in x and -3 to 3 in y. Even renderers lie at depths 5, 7 and
        // so on up to 403, odd ones at -6 down to -404, behind the camera.
        QueryTransform(*gameObject)->SetPosition(Vector3f(float(i % 13) - 6.0f, float(i % 7) - 3.0f, i % 2 == 0 ? depth : -depth));
        auto* renderer = static_cast<MeshRenderer*>(CreateAndAttachComponent(*gameObject, ClassIDs::MeshRenderer, nullptr, nullptr));
        renderer->SetMesh(mesh->GetInstanceID());
    }
    // Brings the new renderers into the scene before anything reads its nodes. Without it the bare
    // loop could find fewer bounds than there are renderers.
    Renderer::FlushPendingSceneUpdates();
    GameObject* cameraObject = CreateGameObject("Camera", "Transform", nullptr);
    auto* camera = static_cast<Camera*>(CreateAndAttachComponent(*cameraObject, ClassIDs::Camera, nullptr, nullptr));
    // Drops layers 3 and 6, of 1250 renderers each. Layer 3 holds odd renderers, which are behind
    // the camera anyway, so only layer 6 lowers the result: at most 5000 - 1250 = 3750 can be
    // visible.
    camera->SetCullingMask(~((1u << 3) | (1u << 6)));
    return *camera;
}

void CullingBenchRun(benchmark::State& state, bool workers)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    if (workers)
        CreateWorkerPool();
    Camera& camera = CullingBenchScene();
    const RenderScene& scene = *GetRenderScene();
    Plane planes[6];
    // Taken once before the loop, as the camera does not move, so the baseline's time is the test
    // alone.
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);

    PairedTiming timing;
    size_t visible = 0;
    for (auto _ : state)
    {
        timing.Workload([&] {
            // Created inside the timed part, so building and freeing the results counts towards
            // culling.
            CullResults results;
            camera.Cull(results);
            // Overwritten in each iteration. The scene does not change, so the last value stands
            // for the run.
            visible = results.visibleNodes.size();
        });
        timing.Baseline([&] {
            int inside = 0;
            const AABB* bounds = scene.GetNodeBounds();
            for (size_t i = 0; i < scene.GetNodeCount(); ++i)
                inside += AABBInFrontOfPlanes(bounds[i], planes, 6) ? 1 : 0;
            // The sum is not used further, so without this the loop could be removed as dead code.
            benchmark::DoNotOptimize(inside);
        });
    }
    timing.Report(state);
    state.counters["visible"] = double(visible);
    // Read before the pool is destroyed, so that it shows the workers the run had.
    state.counters["workers"] = double(GetWorkerCount());
    DestroyAllLiveObjects();
    // The second flush passes the removal of the renderers on to the scene, so the next benchmark
    // does not start with this one's nodes.
    Renderer::FlushPendingSceneUpdates();
    if (workers)
        DestroyWorkerPool();
    SetGfxDevice(nullptr);
}

void CameraCullWithoutWorkers(benchmark::State& state) { CullingBenchRun(state, false); }
void CameraCullWithAllWorkers(benchmark::State& state) { CullingBenchRun(state, true); }
BENCHMARK(CameraCullWithoutWorkers)->Unit(benchmark::kMicrosecond);
BENCHMARK(CameraCullWithAllWorkers)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    // Must precede the benchmarks, which create game objects, meshes, renderers and a camera from
    // these classes.
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_GameObject,
                            &RegisterNativeClass_Component, &RegisterNativeClass_Transform, &RegisterNativeClass_Behaviour,
                            &RegisterNativeClass_Mesh, &RegisterNativeClass_Renderer, &RegisterNativeClass_MeshRenderer,
                            &RegisterNativeClass_Camera});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngineCore();
    return 0;
}
