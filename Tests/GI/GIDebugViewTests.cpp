// The GI debug view in the headless player: its initial settings, the system cycle, the extracted
// textures and the overlay's place.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/GI/GISceneManager.h"
#include "Runtime/GI/GIDebugView.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/GI/GIDataTestSupport.h"
#include "Tests/GI/GIRuntimeSupport.h"

namespace
{
// The scene keeps its hashes as Hash128 while the debug view and the texture functions take a
// GeoGuid; the 16 bytes are copied over unchanged.
Geo::GeoGuid DebugTestGuid(const Hash128& hash)
{
    Geo::GeoGuid guid;
    std::memcpy(&guid, hash.bytes, 16);
    return guid;
}
} // namespace

TEST_F(GIRuntimeTest, DebugViewStartsIdleAndDrawsNothing)
{
    GIDebugView* view = GetGIDebugView();
    ASSERT_NE(view, nullptr) << "made by the start-up";
    EXPECT_NE(GetCameraGIDebugDrawer(), nullptr) << "cameras call it after rendering";
    EXPECT_EQ(view->m_Renderer, 0);
    EXPECT_EQ(view->m_TextureKind, 3);
    EXPECT_EQ(view->m_FilterMode, 0);
    EXPECT_FALSE(view->m_AutoCycle);
    EXPECT_FALSE(view->m_Paused);
    EXPECT_EQ(view->m_Index, 0);
    EXPECT_FLOAT_EQ(view->m_Interval, 2.0f);
    EXPECT_EQ(view->m_NextSwitch, 0.0);

    Manager().OnLevelLoaded(InstallLevel(MakeTwoSystemAtlasScene(64), {{11, 12}, {21, 22}}));
    Manager().Update();
    // A level is loaded, but no renderer is selected and cycling is off, so Draw has to leave the
    // texture, its hash and the index as they were.
    view->Draw();
    EXPECT_EQ(view->m_Texture, nullptr);
    EXPECT_EQ(view->m_TextureHash, Hash128());
    EXPECT_EQ(view->m_Index, 0);
}

TEST_F(GIRuntimeTest, DebugViewCyclesThroughTheRenderersOfTheSceneMapping)
{
    GIWriter::GIWriterScene scene = MakeTwoSystemAtlasScene(64);
    // One quad is left in the second system to match the single id 21 below, which makes three
    // renderers in all: 11, 12 and 21.
    scene.systems[1].quads.resize(1);
    // The level is installed but never passed to the manager: the cycle needs nothing beyond the
    // scene mapping.
    InstallLevel(scene, {{11, 12}, {21}});
    GIDebugView& view = *GetGIDebugView();
    view.m_AutoCycle = true;
    std::vector<int32_t> indices;
    // Takes the clock past m_NextSwitch, which starts at 0, so the first Draw already steps.
    harness.AdvanceClock(0.25);
    for (int step = 0; step < 4; ++step)
    {
        view.Draw();
        indices.push_back(view.m_Index);
        harness.AdvanceClock(1.0);
        view.Draw(); // within the interval: no step
        // 1.0 + 1.05 is just over the interval of 2.0, so the Draw at the top of the next round
        // steps again, while the one in the middle came too early.
        harness.AdvanceClock(1.05);
    }
    // The index starts at 0 and is recorded after the step, hence 1 first; with three renderers, 2
    // is followed by 0.
    EXPECT_EQ(indices, (std::vector<int32_t>{1, 2, 0, 1}));
    EXPECT_EQ(view.m_Renderer, 12);
    EXPECT_EQ(view.m_System, DebugTestGuid(scene.systems[0].inputSystemHash));

    view.m_AutoCycle = false;
    view.m_Index = 0;
    view.SelectSystem(-1);
    // One step back from 0 wraps to the last of the three, not to -1.
    EXPECT_EQ(view.m_Index, 2);
    EXPECT_EQ(view.m_Renderer, 21);
    EXPECT_EQ(view.m_System, DebugTestGuid(scene.systems[1].inputSystemHash));
    // From 2, seven steps lead to 9, and 9 modulo 3 is 0.
    view.SelectSystem(7);
    EXPECT_EQ(view.m_Index, 0) << "steps wrap by the count";
    // The view is shared and not made for this test, so it is left with no renderer selected.
    view.m_Renderer = 0;
}

TEST_F(GIRuntimeTest, DebugTexturesOfTheInputLightingAndTheAtlas)
{
    GIWriter::GIWriterScene scene = MakeTwoSystemAtlasScene(64);
    scene.systems[0].quads.resize(1);
    // 5 x 2 patches with one point each give the 10 input points that the sizes below are derived
    // from.
    scene.systems[0].quads[0].quad.patchesU = 5;
    scene.systems[0].quads[0].quad.patchesV = 2;
    scene.systems[0].quads[0].quad.pointsPerPatchSide = 1;
    InstallLevel(scene, {{11}, {21, 22}});
    EnlightenRuntimeManager& manager = Manager();
    manager.OnLevelLoaded(folder.Path("level.scene"));
    Light& light = MakeLight(kLightPoint, Vector3f(0.5f, 0.5f, 0.5f));
    light.SetRange(10.0f);
    // The light has to pass through the solver before anything is extracted, or the checks for lit
    // texels would have nothing to find.
    for (int i = 0; i < 3; ++i)
        GetGISceneManager()->Update();
    const Geo::GeoGuid system = DebugTestGuid(scene.systems[0].inputSystemHash);

    int32_t width = 0, height = 0;
    ASSERT_TRUE(GetGITextureSize(system, kGITextureInputLighting, width, height));
    // 3 x 4 makes 12 texels for 10 points, so two stay unused at the end.
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 4);
    Texture2D* lighting = ExtractGITexture(system, kGITextureInputLighting);
    ASSERT_NE(lighting, nullptr);
    EXPECT_EQ(lighting->GetSourceWidth(), 3);
    EXPECT_EQ(lighting->GetSourceHeight(), 4);
    EXPECT_EQ(std::string(lighting->GetName()), "Quarn GI textype:7 (3x4)");
    const uint8_t* texels = lighting->GetTextureData()->GetPixels();
    EXPECT_TRUE(GIRuntimeAnyNonZero(texels, 10 * 4)) << "the lit points";
    // The unused texels must be zero and not hold whatever the memory contained before.
    EXPECT_FALSE(GIRuntimeAnyNonZero(texels + 10 * 4, 2 * 4)) << "the two texels past the points";
    EXPECT_EQ(lighting->GetSettings().m_FilterMode, 0);
    // Each extraction makes a new texture that belongs to the caller, so the test destroys it.
    DestroyObjectNow(lighting);

    // The irradiance: the system's output rectangle of atlas texture 0.
    Texture2D* irradiance = ExtractGITexture(system, kGITextureIrradiance);
    ASSERT_NE(irradiance, nullptr);
    ASSERT_TRUE(GetGITextureSize(system, kGITextureIrradiance, width, height));
    EXPECT_EQ(irradiance->GetSourceWidth(), width);
    EXPECT_TRUE(GIRuntimeAnyNonZero(irradiance->GetTextureData()->GetPixels(), static_cast<size_t>(width * height * 4)));
    DestroyObjectNow(irradiance);
    // A kind without a size and, below, a system that is not loaded both give null, so a caller
    // has to check the result before using it.
    EXPECT_EQ(ExtractGITexture(system, 5), nullptr) << "kinds 5 and 6 have no size";
    EXPECT_EQ(ExtractGITexture(DebugTestGuid(GIRuntimeHash(9, 9)), kGITextureIrradiance), nullptr);

    // The hash follows the texture version: the view extracts again only after an upload.
    const Hash128 before = GetGITextureHash(system, kGITextureIrradiance);
    EXPECT_EQ(GetGITextureHash(system, kGITextureIrradiance), before);
    // The kind is part of the hash as well; otherwise switching from irradiance to albedo would
    // leave the old picture on screen.
    EXPECT_NE(GetGITextureHash(system, kGITextureAlbedo), before);
    light.SetIntensity(3.0f);
    GetGISceneManager()->Update();
    // The changed light made the update upload new irradiance, and that is what moves the hash.
    EXPECT_NE(GetGITextureHash(system, kGITextureIrradiance), before);

    GIDebugView& view = *GetGIDebugView();
    view.m_Renderer = 11;
    view.m_System = system;
    view.RefreshTexture();
    ASSERT_NE(view.m_Texture, nullptr);
    Texture2D* first = view.m_Texture;
    view.RefreshTexture();
    // The same pointer shows that the second call compared hashes and extracted nothing.
    EXPECT_EQ(view.m_Texture, first) << "same hash, same texture";
    view.m_Renderer = 0;
}

TEST(GIDebugOverlay, OverlayKeepsTheTextureAspectInsideTheCamera)
{
    // A margin of 5 on every side leaves 630 x 470 of the 640 x 480 camera. At 2:1 the width is
    // the limit: 630 wide and 315 high, starting at 100 + 5.
    const RectInt rect = ComputeGIOverlayRect(Rectf(100.0f, 0.0f, 640.0f, 480.0f), 64, 32, 1.0f);
    EXPECT_EQ(rect, (RectInt{105, 5, 630, 315}));
    // Here the height is the limit: 470 x 0.5 = 235, and half of that, 117.5, is cut to 117.
    const RectInt tall = ComputeGIOverlayRect(Rectf(0.0f, 0.0f, 640.0f, 480.0f), 32, 64, 0.5f);
    EXPECT_EQ(tall.height, 235);
    EXPECT_EQ(tall.width, 117);
    // A scale of 0 means the texture's own size, placed at the margin.
    const RectInt unscaled = ComputeGIOverlayRect(Rectf(0.0f, 0.0f, 640.0f, 480.0f), 64, 32, 0.0f);
    EXPECT_EQ(unscaled, (RectInt{5, 5, 64, 32}));
}

TEST_F(GIRuntimeTest, DebugTexturesOfTerrainChunksAreOneGrid)
{
    // Two chunk systems of one terrain, side by side: the albedo of the first covers both.
    GIWriter::GIWriterScene scene = MakeTwoSystemAtlasScene(64);
    InstallLevel(scene, {{11, 12}, {21, 22}});
    EnlightenSceneMapping& mapping = Settings().GetEnlightenSceneMapping();
    // Two chunks in X and one in Y, counted from system 0, turn systems 0 and 1 into a single row.
    // The entry goes into the mapping before the level is loaded.
    EnlightenTerrainChunksInformation chunks;
    chunks.firstSystemId = 0;
    chunks.numChunksInX = 2;
    chunks.numChunksInY = 1;
    mapping.m_TerrainChunks.push_back(chunks);
    EnlightenRuntimeManager& manager = Manager();
    manager.OnLevelLoaded(folder.Path("level.scene"));
    RadiosityData* first = manager.GetRadiosityData().FindSystemData(scene.systems[0].radiositySystemHash);
    RadiosityData* second = manager.GetRadiosityData().FindSystemData(scene.systems[1].radiositySystemHash);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    int32_t width = 0, height = 0;
    ASSERT_TRUE(first->GetAlbedoSize(width, height));
    std::memset(first->GetAlbedoBuffer(), 10, static_cast<size_t>(width * height * 4));
    // Uses the size of the first system for both buffers, which relies on the two systems having
    // albedo textures of equal size.
    std::memset(second->GetAlbedoBuffer(), 20, static_cast<size_t>(width * height * 4));

    // Asked for by the first system's input hash, whereas the records above were found by their
    // radiosity hashes.
    Texture2D* texture = ExtractGITexture(DebugTestGuid(scene.systems[0].inputSystemHash), kGITextureAlbedo);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetSourceWidth(), 2 * width);
    EXPECT_EQ(texture->GetSourceHeight(), height);
    const uint8_t* pixels = texture->GetTextureData()->GetPixels();
    for (int32_t y = 0; y < height; ++y)
    {
        // A row of the joined texture is 2 x width texels long. With a width of 2, row 1 would
        // start at texel 4 for chunk 0 and at texel 6 for chunk 1; chunks stacked one after the
        // other in memory would fail here.
        EXPECT_EQ(pixels[(static_cast<size_t>(y) * 2 * width) * 4], 10) << "row " << y << ": chunk 0 on the left";
        EXPECT_EQ(pixels[(static_cast<size_t>(y) * 2 * width + width) * 4], 20) << "row " << y << ": chunk 1 on the right";
    }
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 0);
    EXPECT_EQ(texture->GetColorSpace(), 1);
    DestroyObjectNow(texture);
}
