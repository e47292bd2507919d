/*
 * Starts a headless player for each GI test and installs levels into it without loading a scene
 * asset for them. SetUp makes sure lightmap settings exist, InstallLevel writes the GI folder and
 * fills the settings' mapping and probes, and TearDown undoes this in reverse dependency order.
 * The settings refer to light probes the fixture owns, so they are detached whenever those probes
 * are about to be replaced or freed.
 */
#include "Tests/GI/GIRuntimeSupport.h"

#include <new>

#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/GI/GIDebugView.h"
#include "Tests/GI/GIDataTestSupport.h"
#include "Tools/SceneWriter/SceneWriter.h"

Hash128 GIRuntimeHash(uint64_t a, uint64_t b)
{
    Hash128 hash;
    hash.u64[0] = a;
    hash.u64[1] = b;
    return hash;
}

GIWriter::GIWriterScene MakeTwoSystemAtlasScene(int32_t atlasSize)
{
    GIWriter::GIWriterScene scene;
    scene.atlases = {{atlasSize, GIRuntimeHash(0xA71A5, 1)}};
    GIWriter::GIWriterSystem first = MakeSmallWriterSystem(1);
    GIWriter::GIWriterSystem second = MakeSmallWriterSystem(2);
    second.atlasOffsetX = 16;
    second.atlasOffsetY = 8;
    scene.systems = {first, second};
    return scene;
}

// Stops at the first non-zero byte; a count of 0 gives false.
bool GIRuntimeAnyNonZero(const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (bytes[i] != 0)
            return true;
    return false;
}

void GIRuntimeTest::SetUp()
{
    // With no maker, the harness keeps its own screen size and device.
    if (SceneHarness::GraphicsDeviceMaker maker = DeviceMaker())
    {
        harness.SetScreen(32, 32, 2.0f);
        harness.SetGraphicsDeviceMaker(maker);
    }
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    ASSERT_TRUE(HasEnlightenRuntimeManager()) << "the player's start-up makes the GI module";
    // Settings() dereferences the global manager unchecked, so one is created and registered when
    // the started scene brought none.
    if (GetLightmapSettings() == nullptr)
    {
        auto* settings = static_cast<LightmapSettings*>(ProduceObject(ClassIDs::LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
        settings->ResetToDefaults();
        SetGlobalManager(kLightmapSettingsSlot, settings);
    }
}

void GIRuntimeTest::TearDown()
{
    // The probes belong to the fixture and are freed last, so the settings drop their pointer
    // first.
    if (LightmapSettings* settings = GetLightmapSettings())
        settings->SetLightProbes(nullptr);
    // The debug view lives for the process, past the player: it goes back to its initial settings and
    // lets go of its texture, as a view nothing has debugged with.
    if (GIDebugView* view = GetGIDebugView())
    {
        // Rebuilding in place keeps the object's address, so pointers to the view stay valid.
        view->~GIDebugView();
        new (view) GIDebugView();
    }
    harness.Stop();
    probes.reset();
}

LightmapSettings& GIRuntimeTest::Settings() { return *GetLightmapSettings(); }

std::string GIRuntimeTest::InstallLevel(const GIWriter::GIWriterScene& scene, const std::vector<std::vector<int32_t>>& rendererIDs,
                                        int32_t extraProbes)
{
    std::string error;
    // EXPECT, since ASSERT can't be used in a function that returns a value: a failed write is
    // recorded and the rest still runs.
    EXPECT_TRUE(GIWriter::WriteGIFolder(scene, GIFolder(), error)) << error;
    EnlightenSceneMapping& mapping = Settings().GetEnlightenSceneMapping();
    GIWriter::FillSceneMapping(scene, rendererIDs, mapping);
    BuildRendererIndex(mapping);
    Settings().GetGISettings().m_EnableRealtimeLightmaps = true;
    if (!scene.probeSets.empty())
    {
        // Detached first, because the assignment below frees the probes of an earlier
        // InstallLevel.
        Settings().SetLightProbes(nullptr);
        probes = std::make_unique<LightProbes>();
        int32_t first = 0;
        for (const GIWriter::GIWriterProbeSet& set : scene.probeSets)
        {
            LightProbeSetEntry entry;
            entry.id = set.radiosityHash;
            // The running count of positions is the set's start: sets of 3 and 2 probes start at 0
            // and 3.
            entry.firstProbe = first;
            probes->m_ProbeSets.push_back(entry);
            for (const Vector3f& position : set.description.positions)
            {
                probes->m_Positions.push_back(position);
                ++first;
            }
        }
        // These follow the last set and no entry covers them, which gives probes outside every
        // set.
        for (int32_t i = 0; i < extraProbes; ++i)
            probes->m_Positions.push_back(Vector3f(0.0f, 0.0f, 0.0f));
        // Built once all entries are in, and before the settings see the probes.
        probes->RebuildProbeSetIndex();
        Settings().SetLightProbes(probes.get());
    }
    // Only the path is returned; no scene file is written here. It sits beside the GI folder and
    // shares its level name.
    return folder.Path("level.scene");
}

Light& GIRuntimeTest::MakeLight(int32_t type, const Vector3f& position)
{
    GameObject* object = CreateGameObject("GILight", "Transform", "Light", nullptr);
    auto* light = static_cast<Light*>(object->FindComponentExactClass(ClassIDs::Light));
    light->SetType(type);
    QueryTransform(*object)->SetPosition(position);
    return *light;
}
