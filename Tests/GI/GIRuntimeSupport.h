#pragma once
// The GI runtime in a running headless player: the GI module made by the player's start-up, the
// level's lightmap settings and light probes filled in code, GI folders written by the writer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/GIWriter/GIWriter.h"

class LightmapSettings;
class Light;

class GIRuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The graphics device the player starts with (null: the null device).
    virtual SceneHarness::GraphicsDeviceMaker DeviceMaker() const { return nullptr; }

    // Writes the scene's GI folder for the level path (its folder's "GI/<level name>"), fills the
    // level's scene mapping (renderer IDs per system and quad, 0 where none) and, when the scene has
    // probe sets, light probes listing them one after another from probe 0 (extraProbes more at the
    // end). Real-time lightmaps are switched on. Returns the level path.
    std::string InstallLevel(const GIWriter::GIWriterScene& scene, const std::vector<std::vector<int32_t>>& rendererIDs = {},
                             int32_t extraProbes = 0);
    // The level's GI folder of InstallLevel's level.
    std::string GIFolder() const { return folder.Path("GI/level"); }
    // A light on its own active game object, registered with the scene.
    Light& MakeLight(int32_t type, const Vector3f& position);

    EnlightenRuntimeManager& Manager() { return *GetEnlightenRuntimeManager(); }
    LightmapSettings& Settings();
    // The probe set's entry of the light probes (the scene's probes must have been installed).
    LightProbes* Probes() { return probes.get(); }

    SceneHarness harness;
    TemporaryFolder folder{"gi-runtime"};
    std::unique_ptr<LightProbes> probes;
};

// The radiosity-system and atlas hashes of the writer's scenes.
Hash128 GIRuntimeHash(uint64_t a, uint64_t b);
// Two systems of two facing quads each in one atlas of the given size, the second at (16, 8).
GIWriter::GIWriterScene MakeTwoSystemAtlasScene(int32_t atlasSize);
// Whether any byte is not zero.
bool GIRuntimeAnyNonZero(const uint8_t* bytes, size_t count);
