// The per-object light lists of 2000 visible objects under 16 active lights (8 directional, then spot
// and point lights on and off screen), with no job workers and with the machine's workers, each timed
// beside a plain loop in the same iteration that scores every object-light pair (no bounds rejection,
// no cone or sphere test) and sorts each object's list.
#include <algorithm>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightAttenuation.h"
#include "Runtime/Camera/Lighting/ObjectLightCulling.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Tests/Support/ObjectModelFixture.h"

// Declared outside the unnamed namespace on purpose: inside it, this would name a different
// function, local to the file and without a definition.
void RegisterNativeClass_Light();

namespace
{
// 20 x 10 objects fill one layer of the grid, so 2,000 make ten layers; another count changes the
// depth and leaves width and height alone.
constexpr int kObjectLightBenchObjects = 2000;

// A unit box at its position, with no materials.
class ObjectLightBenchRenderer : public BaseRenderer
{
public:
    // The transform data is written once here and stays as it is, since UpdateTransformInfo does
    // nothing. The box arguments are a centre and half sizes, hence 0.5 for a unit box.
    explicit ObjectLightBenchRenderer(const Vector3f& center) : BaseRenderer(1)
    {
        m_TransformInfo.worldMatrix.SetTranslation(center);
        m_TransformInfo.worldAABB = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        m_TransformInfo.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    }
    void Render(int32_t, const ChannelAssigns&) override {}
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    int32_t GetMaterial(int32_t) const override { return 0; }
    void UpdateTransformInfo() override {}
};

// The nodes hold raw pointers to the renderers. Each renderer has its own allocation, so those
// pointers stay valid while the vector grows, but the renderers must live as long as the nodes are
// used.
struct ObjectLightBenchScene
{
    std::vector<std::unique_ptr<ObjectLightBenchRenderer>> renderers;
    dynamic_array<VisibleNode> nodes = dynamic_array<VisibleNode>(kMemTempAlloc);
    ActiveLights active;
};

// Creates a real Light on its own GameObject, because the plain loop reads shadows and attenuation
// from it, and copies the rest into the ActiveLight entry. The counts in scene.active are left to
// the caller.
void ObjectLightBenchAddLight(ObjectLightBenchScene& scene, int32_t type, const Vector3f& position, float range, bool offscreen,
                              int32_t renderMode)
{
    GameObject* gameObject = CreateGameObject("Light", "Transform", nullptr);
    QueryTransform(*gameObject)->SetPosition(position);
    auto* light = static_cast<Light*>(CreateAndAttachComponent(*gameObject, ClassIDs::Light, nullptr, nullptr));
    light->SetType(type);
    light->SetRange(range);
    light->SetRenderMode(renderMode);
    // Of the eight directional lights those with i % 3 == 1, numbers 1, 4 and 7, cast shadows, so
    // both branches of the shadow factor in the plain loop are taken.
    light->SetShadows(type == kLightDirectional && renderMode == 1 ? kShadowSoft : kShadowNone);
    ActiveLight entry;
    entry.light = light;
    entry.cullingMask = light->GetCullingMask();
    entry.renderMode = renderMode;
    entry.lightType = type;
    entry.luminance = light->GetLuminance();
    entry.position = position;
    entry.range = range;
    // A cube around the full range, for spot lights too, whatever way the cone points. The point
    // light at z = 10 with range 8 covers z from 2 to 18.
    entry.bounds = AABB(position, Vector3f(range, range, range));
    entry.isOffscreen = offscreen;
    entry.onScreen = !offscreen;
    scene.active.lights.push_back(entry);
}

// Objects on a 20 x 10 x 10 grid in front of the origin; the spot and point lights among them.
void ObjectLightBenchBuild(ObjectLightBenchScene& scene)
{
    for (int i = 0; i < kObjectLightBenchObjects; ++i)
    {
        // x runs from -20 to 18, y from -10 to 8, z from 5 to 32. Object 437 has column 17, row 21
        // % 10 = 1 and layer 2, which puts it at (14, -8, 11).
        const Vector3f center(float(i % 20) * 2.0f - 20.0f, float((i / 20) % 10) * 2.0f - 10.0f, 5.0f + float(i / 200) * 3.0f);
        scene.renderers.push_back(std::make_unique<ObjectLightBenchRenderer>(center));
        VisibleNode node;
        node.renderer = scene.renderers.back().get();
        node.transformInfo = node.renderer->GetTransformInfo();
        scene.nodes.push_back(node);
    }
    // The lights are appended group by group, and each group's count is set by hand next to it: 8
    // + 3 + 3 + 1 + 1 = 16. A light added to a group needs its count changed as well.
    for (int i = 0; i < 8; ++i)
        ObjectLightBenchAddLight(scene, kLightDirectional, Vector3f(), 10.0f, false, i % 3);
    scene.active.directionalCount = 8;
    const Vector3f spots[] = {Vector3f(-10.0f, 0.0f, 0.0f), Vector3f(10.0f, 0.0f, 10.0f), Vector3f(0.0f, 5.0f, 20.0f)};
    for (const Vector3f& p : spots)
        ObjectLightBenchAddLight(scene, kLightSpot, p, 25.0f, false, 0);
    scene.active.onScreenSpotCount = 3;
    const Vector3f points[] = {Vector3f(0.0f, 0.0f, 10.0f), Vector3f(-12.0f, 4.0f, 25.0f), Vector3f(8.0f, -6.0f, 18.0f)};
    for (const Vector3f& p : points)
        ObjectLightBenchAddLight(scene, kLightPoint, p, 8.0f, false, 0);
    scene.active.onScreenPointCount = 3;
    // Marked off screen, yet in reach of the grid: this light's bounds extend to x = -10, those of
    // the point light below start at x = 15 and touch the columns at 16 and 18.
    ObjectLightBenchAddLight(scene, kLightSpot, Vector3f(-30.0f, 0.0f, 15.0f), 20.0f, true, 0);
    scene.active.offScreenSpotCount = 1;
    ObjectLightBenchAddLight(scene, kLightPoint, Vector3f(30.0f, 0.0f, 20.0f), 15.0f, true, 0);
    scene.active.offScreenPointCount = 1;
}

// Appends one run of 16 candidates per object, 32,000 in all. Clearing keeps the capacity reserved
// by the caller, so no allocation is timed.
size_t ObjectLightBenchPlainLoop(const ObjectLightBenchScene& scene, std::vector<LightCandidate>& out)
{
    out.clear();
    for (const VisibleNode& node : scene.nodes)
    {
        const size_t first = out.size();
        for (size_t l = 0; l < scene.active.lights.size(); ++l)
        {
            const ActiveLight& light = scene.active.lights[l];
            // Luminance is scaled by 16 for a directional light with shadows, or by the
            // attenuation for other types, which is looked up with the squared distance to the box
            // centre. The render mode's constant is added last, so neither factor scales it.
            float score = light.luminance;
            if (light.lightType == kLightDirectional)
                score *= light.light->GetShadows() != kShadowNone ? 16.0f : 1.0f;
            else
                score *= LightAttenuationAtDistance(*light.light, SqrMagnitude(node.transformInfo.worldAABB.center - light.position));
            out.push_back(LightCandidate{static_cast<uint32_t>(l), score + GetLightConstant(light.renderMode)});
        }
        // Sorts this object's run alone, highest score first: for the third object first is 32,
        // and entries 32 to 47 are sorted. Equal scores may come out in either order.
        std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                  [](const LightCandidate& a, const LightCandidate& b) { return a.score > b.score; });
    }
    return out.size();
}

// The worker pool exists before anything is scheduled and goes last, after the objects. Without
// workers none is created, so none is destroyed.
void ObjectLightBenchRun(benchmark::State& state, bool workers)
{
    if (workers)
        CreateWorkerPool();
    ObjectLightBenchScene scene;
    ObjectLightBenchBuild(scene);
    dynamic_array<LightCandidate> candidates(kMemTempAlloc);
    dynamic_array<int32_t> offsets(kMemTempAlloc);
    std::vector<LightCandidate> plain;
    plain.reserve(size_t(kObjectLightBenchObjects) * scene.active.lights.size());

    PairedTiming timing;
    for (auto _ : state)
    {
        timing.Workload([&] {
            JobFence fence;
            ScheduleObjectLightCulling(fence, 1, scene.nodes, scene.active, candidates, offsets);
            // Waiting belongs to the measured work, and it must come before the lambda ends: the
            // fence is local, and the next iteration reuses both arrays.
            CompleteJobFence(fence);
            benchmark::DoNotOptimize(candidates.data());
        });
        timing.Baseline([&] { benchmark::DoNotOptimize(ObjectLightBenchPlainLoop(scene, plain)); });
    }
    timing.Report(state);
    // Left by the last iteration. Set against pairs, which is 32,000, it shows how many
    // object-light pairs remained in the culled lists.
    state.counters["candidates"] = double(candidates.size());
    state.counters["pairs"] = double(plain.size());
    state.counters["workers"] = double(GetWorkerCount());
    // Keeps one run's lights from piling up in the next. From here on the Light pointers in
    // scene.active must not be followed.
    DestroyAllLiveObjects();
    if (workers)
        DestroyWorkerPool();
}

void ObjectLightListsWithoutWorkers(benchmark::State& state) { ObjectLightBenchRun(state, false); }
void ObjectLightListsWithAllWorkers(benchmark::State& state) { ObjectLightBenchRun(state, true); }
BENCHMARK(ObjectLightListsWithoutWorkers)->Unit(benchmark::kMicrosecond);
BENCHMARK(ObjectLightListsWithAllWorkers)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    // The classes must be registered before a benchmark creates its first GameObject or Light, so
    // this precedes the runs.
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_GameObject,
                            &RegisterNativeClass_Component, &RegisterNativeClass_Transform, &RegisterNativeClass_Behaviour,
                            &RegisterNativeClass_Light});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngineCore();
    return 0;
}
