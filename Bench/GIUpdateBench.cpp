// The GI registry's per-frame update (GISceneManager::Update) on the GI demo level of the GI writer,
// on the headless player: steady, with the light turning every frame and with the ambient colour
// changing every frame, with 1 and 4 kit workers; and the same call on a level without GI data, which
// every player frame pays.
#include <cmath>
#include <string>

#include <benchmark/benchmark.h>

#include "Bench/BenchFolder.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GISceneManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/GIWriter/GIWriter.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
// One function runs all the cases: the first benchmark argument selects a value of this enum and
// the second the worker count. Setup starts the headless player, fixes the ambient settings, loads
// the demo level unless the case goes without GI data, adds a light and runs a few updates. The
// timed loop then applies the case's change and updates the registry. Unlike a paired benchmark,
// it times the whole loop body, so the setter calls are included.
enum UpdateBenchCase
{
    kUpdateSteady = 0,
    kUpdateTurningLight = 1,
    kUpdateChangingAmbient = 2,
    kUpdateNoGIData = 3,
};

void RunGIUpdate(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const int workers = static_cast<int>(state.range(1));
    SceneHarness harness;
    if (!harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); }) || GetLightmapSettings() == nullptr ||
        !HasGISceneManager() || GetRenderSettings() == nullptr)
    {
        state.SkipWithError("the headless player did not start with the GI module");
        return;
    }
    EnlightenRuntimeManager& manager = *GetEnlightenRuntimeManager();
    LightmapSettings& settings = *GetLightmapSettings();
    RenderSettings& render = *GetRenderSettings();
    render.SetSkyboxMaterial(nullptr);
    render.SetAmbientMode(3);
    render.SetAmbientIntensity(1.0f);
    // With the processor count fixed at 4 on the next line, 25 percent corresponds to one worker
    // and 100 percent to four, whatever machine runs the benchmark. A worker argument other than 1
    // selects 100.
    settings.SetRuntimeCPUUsage(workers == 1 ? 25 : 100);
    manager.SetProcessorCount(4);
    if (kind != kUpdateNoGIData)
    {
        const BenchFolder made("quarn-gi-update-bench");
        const std::string& folder = made.Path();
        if (folder.empty())
        {
            state.SkipWithError("no temporary folder");
            return;
        }
        const GIWriter::GIWriterScene scene = GIWriter::MakeGIDemoScene();
        std::string error;
        if (!GIWriter::WriteGIFolder(scene, folder + "/GI/level", error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        // The mapping and the realtime switch come before OnLevelLoaded. The names GI/level and
        // level.scene belong together and have to change together.
        GIWriter::FillSceneMapping(scene, {}, settings.GetEnlightenSceneMapping());
        settings.GetGISettings().m_EnableRealtimeLightmaps = true;
        manager.OnLevelLoaded(folder + "/level.scene");
    }
    // Created in every case, also without GI data, so the cases do not differ in their lights.
    GameObject* holder = CreateGameObject("Bench Light", "Transform", "Light", nullptr);
    Transform& transform = *QueryTransform(*holder);
    transform.SetPosition(Vector3f(2.0f, 2.5f, 2.0f));
    GISceneManager& registry = *GetGISceneManager();
    // Ten untimed updates take the first work after loading out of the measurement.
    for (int i = 0; i < 10; ++i)
        registry.Update(); // settled

    float angle = 0.0f;
    for (auto _ : state)
    {
        // Advances in every case, so this small cost is the same for all of them.
        angle += 0.01f;
        if (kind == kUpdateTurningLight)
            transform.SetRotation(Quaternionf(0.0f, std::sin(angle), 0.0f, std::cos(angle)));
        else if (kind == kUpdateChangingAmbient)
            render.SetAmbientSkyColor(ColorRGBAf(0.2f + 0.5f * std::fabs(std::sin(angle)), 0.3f, 0.4f, 1.0f));
        registry.Update();
    }
    // Reports the count the manager actually uses, which shows whether the percentage above gave
    // the requested number.
    state.counters["workers"] = manager.GetWorkerCount();
    manager.Clear();
    harness.Stop();
}
// Each Args pair follows the order of ArgNames and of the two range() calls. The case without GI
// data runs with one worker setting only.
BENCHMARK(RunGIUpdate)
    ->ArgNames({"case", "workers"})
    ->Args({kUpdateSteady, 1})
    ->Args({kUpdateSteady, 4})
    ->Args({kUpdateTurningLight, 1})
    ->Args({kUpdateTurningLight, 4})
    ->Args({kUpdateChangingAmbient, 1})
    ->Args({kUpdateChangingAmbient, 4})
    ->Args({kUpdateNoGIData, 1})
    ->Unit(benchmark::kMicrosecond);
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
