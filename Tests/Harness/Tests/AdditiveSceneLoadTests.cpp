// Scenes loaded into an open scene by the player, from a Tools-written data folder: what the added
// scene brings in its scene managers reaches the open scene's managers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Renderers/Renderer.h"
#include "Scripts/Engine/Application.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
// A scene with lightmap settings holding count small lightmaps ("<prefix> lightmap <i>", stored in the
// scene's file) and one game object "<prefix> Renderer" whose mesh renderer uses the baked lightmap
// at the index.
void AdditiveLoadAddLightmappedScene(SceneWriter& scene, const std::string& prefix, int count, int bakedIndex)
{
    // Slot i of this list and the texture numbered i belong together, so the renderer's index
    // below can be read straight as a lightmap number.
    std::vector<LightmapData> lightmaps(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        // A failed ASSERT in here returns from this helper only. The fill callback carries on and
        // Start still writes the folder, so the failure shows up in the test result and not as a
        // false from Start.
        auto* texture = dynamic_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
        ASSERT_NE(texture, nullptr);
        texture->ResetToDefaults();
        ASSERT_TRUE(texture->ResetSizeAndFormat(2, 2, kTexFormatRGBA32, 0, 1, 0));
        texture->SetName((prefix + " lightmap " + std::to_string(i)).c_str());
        scene.AddObject(texture);
        // The slot refers to the texture by instance ID, which is also how
        // AdditiveLoadLightmapNames finds its way back to the name after loading.
        lightmaps[static_cast<size_t>(i)].m_Lightmap.SetInstanceID(texture->GetInstanceID());
    }
    auto* settings = dynamic_cast<LightmapSettings*>(ProduceObject(ClassIDs::LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(settings, nullptr);
    settings->ResetToDefaults();
    settings->AppendLightmaps(lightmaps.data(), count);
    scene.AddObject(settings);

    auto* renderer = dynamic_cast<Renderer*>(scene.AddComponent(scene.AddGameObject(prefix + " Renderer"), "MeshRenderer"));
    ASSERT_NE(renderer, nullptr) << scene.GetError();
    // bakedIndex counts within this scene's own list, so it has to stay below count. The 0 selects
    // the same entry the test reads back with GetLightmapIndexRaw(0).
    renderer->SetLightmapIndex(bakedIndex, 0);
}

const Renderer* AdditiveLoadRendererOf(const std::string& name)
{
    GameObject* owner = SceneHarness::FindGameObject(name);
    // Null stands for a missing object as well as for an object without a mesh renderer, so
    // callers assert on the result before using it.
    return owner != nullptr ? dynamic_cast<const Renderer*>(owner->FindComponentOfClass(ClassIDs::MeshRenderer)) : nullptr;
}

std::vector<std::string> AdditiveLoadLightmapNames(const LightmapSettings& settings)
{
    std::vector<std::string> names;
    for (const LightmapData& lightmap : settings.GetLightmaps())
    {
        const Object* texture = ResolvePPtr(lightmap.m_Lightmap.GetInstanceID());
        // An unresolved texture still takes its place in the list, so a mismatch shows which slot
        // lost its texture.
        names.push_back(texture != nullptr ? texture->GetName() : "(none)");
    }
    return names;
}
} // namespace

TEST(AdditiveSceneLoad, TheAddedScenesLightmapsJoinTheOpenScenesAndItsRenderersAreRenumbered)
{
    SceneHarness harness;
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
        // The order of the AddScene calls numbers the scenes: Open is 0 and starts with the
        // player, Added is the 1 passed to LoadLevelAdditive.
        AdditiveLoadAddLightmappedScene(data.AddScene("Assets/Open.scene"), "Open", 2, 1);
        AdditiveLoadAddLightmappedScene(data.AddScene("Assets/Added.scene"), "Added", 3, 2);
    })) << harness.GetError();
    // Kept across the load so that the pointer comparison below can tell a merge into this manager
    // from a replacement by the added one.
    LightmapSettings* open = GetLightmapSettings();
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(open->GetLightmaps().size(), 2u);

    QuarnEngine::Application::LoadLevelAdditive(1);
    harness.StepFrame();

    const Renderer* added = AdditiveLoadRendererOf("Added Renderer");
    ASSERT_NE(added, nullptr) << "the added scene is loaded";
    EXPECT_EQ(GetLightmapSettings(), open) << "the open scene keeps its lightmap settings";
    EXPECT_EQ(AdditiveLoadLightmapNames(*open), (std::vector<std::string>{"Open lightmap 0", "Open lightmap 1", "Added lightmap 0",
                                                                            "Added lightmap 1", "Added lightmap 2"}));
    EXPECT_EQ(open->GetLightmapTextureCount(), 5);
    // The added renderer was written with index 2, and the open scene's two lightmaps come first:
    // 2 + 2 = 4, which is "Added lightmap 2" in the merged list.
    EXPECT_EQ(added->GetLightmapIndexRaw(0), 4);
    const Renderer* first = AdditiveLoadRendererOf("Open Renderer");
    ASSERT_NE(first, nullptr);
    // The open scene's entries keep their places at the front, so its renderer must not be
    // shifted.
    EXPECT_EQ(first->GetLightmapIndexRaw(0), 1);
    std::vector<Object*> settings;
    FindObjectsOfClass(ClassIDs::LightmapSettings, &settings, false);
    EXPECT_EQ(settings.size(), 1u) << "the added scene's manager is gone once merged";
    EXPECT_EQ(harness.Log().CountContaining("Multiple managers are loaded of type"), 0u);
}
