// The GI demo level in the headless player on Mesa: the player's start-up makes the GI module, the
// level load registers the level's GI data, the frames solve it into the irradiance atlas, and an
// animated emission colour reaches the GI interface for renderers with a real-time lightmap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/IEnlighten.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GI/GIAtlasTextures.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Renderers/IAnimationBinding.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/RendererAnimationBinding.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/BuiltinResources/BuiltinResources.h"
#include "Tools/GIWriter/GIDemoLevel.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
// File-level because GIDemoMakeDevice is handed over as a plain function pointer and cannot carry
// state. Making the device fills it; TearDown destroys its surfaces and clears the pointers.
MesaBackBuffer g_GIDemoBackBuffer;
GfxDevice* GIDemoMakeDevice() { return MakeMesaDeviceWithBackBuffer(64, 64, g_GIDemoBackBuffer); }

// The light of the first atlas's irradiance (RGBM: colour bytes times the multiplier byte).
uint64_t GIDemoIrradiance()
{
    // Each missing link (no manager, no atlas yet, no texture, no pixel data) counts as zero
    // light, so the test's check for a sum above zero also fails when the GI never started.
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    if (manager == nullptr || manager->GetAtlases().empty())
        return 0;
    // The atlas holds an instance ID, not a pointer. A failed lookup or another type gives null,
    // which falls through to the data check below.
    auto* texture = dynamic_cast<Texture2D*>(InstanceIDMapFind(manager->GetAtlases().begin()->second->textures[0]));
    const SharedTextureData* data = texture != nullptr ? texture->GetTextureData() : nullptr;
    if (data == nullptr)
        return 0;
    uint64_t sum = 0;
    const uint8_t* p = data->GetPixels();
    // Four bytes a texel; the bound drops an incomplete one at the end. A texel of 10, 20, 30 with
    // multiplier 2 adds 60 * 2 = 120. The cast makes the whole product 64-bit.
    for (size_t i = 0; i + 3 < data->GetDataSize(); i += 4)
        sum += (static_cast<uint64_t>(p[i]) + p[i + 1] + p[i + 2]) * p[i + 3];
    return sum;
}

// Records what reaches the GI interface.
class GIDemoRecordingEnlighten : public IEnlighten
{
public:
    // Keeps the call to itself and passes nothing on, so the real manager queues no upload while
    // this object is installed.
    bool SetRendererEmissionColor(Object& renderer, const ColorRGBAf& colour) override
    {
        calls.push_back(renderer.GetInstanceID());
        last = colour;
        return true;
    }
    bool RequestSystemAlbedoUpdateByIndex(int32_t) override { return false; }
    std::vector<int32_t> calls;
    ColorRGBAf last;
};

class GIDemoLevelPlay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(mesa.LastError());
        }
        // The inner scope ends the writer before the player starts. The GI data goes in after the
        // level has been written to the same folder.
        const std::string dataFolder = folder.Path("Data");
        {
            DataFolderWriter data;
            std::string error;
            ASSERT_TRUE(GIWriter::AddGIDemoLevel(data, "Assets/GIDemo.scene", error)) << error;
            ASSERT_TRUE(AddBuiltinResources(data, error)) << error;
            ASSERT_TRUE(data.Write(dataFolder)) << data.GetError();
            // The first level lives in "mainData".
            ASSERT_TRUE(GIWriter::WriteGIDemoFolder(dataFolder, "mainData", error)) << error;
        }
        // Screen and device maker have to be set before the start, which makes the device. 32 x 32
        // at scale 2 gives the 64 x 64 pixels of the back buffer.
        harness.SetScreen(32, 32, 2.0f);
        harness.SetGraphicsDeviceMaker(&GIDemoMakeDevice);
        ASSERT_TRUE(harness.StartFromDataFolder(dataFolder)) << harness.GetError();
    }
    void TearDown() override
    {
        // googletest runs TearDown even when SetUp ended early, so the device or the surfaces may
        // not exist. The surfaces go while the device is still there, before harness.Stop().
        if (GfxDevice* device = GetGfxDevicePtr(); device != nullptr && g_GIDemoBackBuffer.color != nullptr)
        {
            device->RestoreBackBufferTargets();
            device->DestroyTargetSurface(g_GIDemoBackBuffer.color);
            device->DestroyTargetSurface(g_GIDemoBackBuffer.depth);
        }
        // The variable outlives the fixture: without this, a later test whose SetUp ended early
        // would find pointers to destroyed surfaces.
        g_GIDemoBackBuffer.color = g_GIDemoBackBuffer.depth = nullptr;
        harness.Stop();
    }

    // Members are destroyed in reverse order, so the harness goes first, while the context and the
    // data folder still exist.
    TemporaryFolder folder{"gi-demo"};
    MesaContextScope mesa;
    SceneHarness harness;
};
} // namespace

TEST_F(GIDemoLevelPlay, TheIrradianceFollowsTheSceneLight)
{
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetSystems().size(), 4u) << "registered by the level load";
    harness.StepFrames(5);
    const uint64_t lit = GIDemoIrradiance();
    EXPECT_GT(lit, 0u);
    EXPECT_EQ(manager->GetLightSet().GetSorted().size(), 1u);

    GameObject* light = SceneHarness::FindGameObject(GIWriter::kGIDemoLightName);
    ASSERT_NE(light, nullptr);
    // The second sum is compared with the lit one, not with zero, so light remaining in the atlas
    // is allowed as long as there is less of it.
    light->SetActive(false);
    harness.StepFrames(5);
    EXPECT_LT(GIDemoIrradiance(), lit) << "the light switched off";
}

TEST_F(GIDemoLevelPlay, AnimatedEmissionReachesTheGIInterfaceForRealtimeLightmappedRenderers)
{
    const RendererMaterialAnimationBinding* binding = GetRendererMaterialAnimationBinding();
    ASSERT_NE(binding, nullptr) << "the player has the animation module";
    GameObject* holder = SceneHarness::FindGameObject(GIWriter::GIDemoQuadName(3, 0));
    ASSERT_NE(holder, nullptr);
    auto* renderer = dynamic_cast<MeshRenderer*>(holder->FindComponentOfClass(ClassIDs::MeshRenderer));
    ASSERT_NE(renderer, nullptr);
    GenericBinding generic;
    ASSERT_TRUE(binding->GenerateBinding("material._EmissionColor.b", false, generic));
    BoundProperty bound;
    ASSERT_NE(binding->BindValue(*renderer, generic, bound), 0);
    bound.target = renderer; // as the animation module's binding cache sets it
    bound.binder = binding;

    IEnlighten* real = GetIEnlighten();
    ASSERT_EQ(real, static_cast<IEnlighten*>(GetEnlightenRuntimeManager())) << "published by the GI module";
    GIDemoRecordingEnlighten recording;
    // From here the binding's calls land in the recorder, until the real interface is put back for
    // the second half.
    SetIEnlighten(&recording);
    renderer->SetLightmapIndex(0xFFFE, 1);
    binding->SetFloatValue(bound, 0.5f);
    EXPECT_TRUE(recording.calls.empty()) << "no real-time lightmap";
    // Only the lightmap index differs from the step before; the same 0.5 is written again, so the
    // call must arrive even though the value has not changed.
    renderer->SetLightmapIndex(2, 1);
    binding->SetFloatValue(bound, 0.5f);
    ASSERT_EQ(recording.calls.size(), 1u);
    EXPECT_EQ(recording.calls[0], renderer->GetInstanceID());
    SetIEnlighten(real);

    // Through the real interface the panel's system is queued for upload.
    EnlightenRuntimeManager& manager = *GetEnlightenRuntimeManager();
    // Emptied first, so that the one entry counted below can only come from the next write.
    manager.GetPendingUploads().clear();
    binding->SetFloatValue(bound, 1.0f);
    EXPECT_EQ(manager.GetPendingUploads().size(), 1u);
    const uint32_t version = manager.GetAlbedoVersion();
    harness.StepFrame();
    EXPECT_EQ(manager.GetAlbedoVersion(), version + 1);
}
