// One upload step of a GI output atlas of 1024 x 1024 whose three textures (irradiance, directional
// output, directionality) are all dirty, beside plain Texture2D uploads of the same pixels, on the
// headless player's null device.
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/BenchFolder.h"
#include "Bench/PairedTiming.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIAtlasTextures.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/GIWriter/GIWriter.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
// The benchmark starts a headless player, writes a small GI folder to disk and loads it as a
// level, so the atlas under test comes from the manager's own loading path. It then marks the
// atlas dirty before each pass and times the manager's upload step beside direct uploads of three
// textures of the same size. Setup steps depend on one another: settings and files must be in
// place before OnLevelLoaded. A failed step reports an error and returns before the timing loop.
void AtlasUploadBesidePlainUploads(benchmark::State& state)
{
    SceneHarness harness;
    if (!harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); }) || GetLightmapSettings() == nullptr ||
        !HasEnlightenRuntimeManager())
    {
        state.SkipWithError("the headless player did not start with the GI module and lightmap settings");
        return;
    }
    // The null device's capabilities start at 256; a phone's GPU takes 1024 and more.
    GetGraphicsCaps().maxTextureSize = 4096;
    const BenchFolder made("quarn-gi-atlas-bench");
    // A reference into the BenchFolder object, which therefore has to outlive each use of the
    // path.
    const std::string& folder = made.Path();
    if (folder.empty())
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    GIWriter::GIWriterScene scene;
    Hash128 atlasHash;
    atlasHash.u64[0] = 0xA71A5;
    scene.atlases = {{1024, atlasHash}};
    GIWriter::GIWriterSystem system;
    system.inputSystemHash.u64[0] = 0x51;
    system.radiositySystemHash.u64[0] = 0x3a07;
    GIWriter::GIWriterQuad quad;
    // Edge U crossed with edge V, z with x, gives +y, so the quad faces up.
    quad.quad.edgeU = Vector3f(0, 0, 1);
    quad.quad.edgeV = Vector3f(1, 0, 0);
    system.quads = {quad};
    scene.systems = {system};
    std::string error;
    // The folder GI/level and the scene path level.scene given to OnLevelLoaded share the name
    // "level"; rename both together.
    if (!GIWriter::WriteGIFolder(scene, folder + "/GI/level", error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    // The mapping and the realtime switch are set before OnLevelLoaded, so the settings describe
    // this scene when the level loads.
    GIWriter::FillSceneMapping(scene, {}, GetLightmapSettings()->GetEnlightenSceneMapping());
    GetLightmapSettings()->GetGISettings().m_EnableRealtimeLightmaps = true;
    EnlightenRuntimeManager& manager = *GetEnlightenRuntimeManager();
    manager.OnLevelLoaded(folder + "/level.scene");
    // Checked first because begin() of an empty container must not be dereferenced below.
    if (manager.GetAtlases().empty())
    {
        state.SkipWithError("the atlas was not made");
        return;
    }
    GIAtlasTextures& atlas = *manager.GetAtlases().begin()->second;
    std::vector<Texture2D*> plain;
    for (int i = 0; i < 3; ++i)
        plain.push_back(CreateGIOutputTexture(1024, 1024, kTexFormatRGBA32, 0, "plain"));

    PairedTiming timing;
    for (auto _ : state)
    {
        // Set again before every step and outside the timing, so each pass starts with all the
        // textures marked for upload.
        for (auto& dirty : atlas.dirty)
            dirty.store(1);
        timing.Workload([&] { benchmark::DoNotOptimize(manager.UploadAtlases()); });
        timing.Baseline([&] {
            for (Texture2D* texture : plain)
                texture->UploadPixels();
        });
    }
    timing.Report(state);
    // Three textures of 1024 x 1024 at 4 bytes a pixel are 12582912 bytes per iteration. This
    // counts one side of the pair, not both.
    state.SetBytesProcessed(int64_t(state.iterations()) * 3 * 1024 * 1024 * 4);
    // The atlas reference is not used past this point, and the manager is emptied while the player
    // is still running.
    manager.Clear();
    harness.Stop();
}
BENCHMARK(AtlasUploadBesidePlainUploads)->Unit(benchmark::kMicrosecond);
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
