// The GI registry and runtime manager in the headless player: the clients' dispatch, the worker count,
// the module's wiring, the output atlases, the GPU cube-map textures, the light conversion and the
// IEnlighten view.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/GIKit/GIKitLights.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/IEnlighten.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GI/GIAtlasTextures.h"
#include "Runtime/GI/GIGPUTextures.h"
#include "Runtime/GI/GILightConversion.h"
#include "Runtime/GI/GISceneManager.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Player/LevelLoadModules.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Tests/GI/GIDataTestSupport.h"
#include "Tests/GI/GIRuntimeSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A client that records what reached it.
class RecordingGIClient : public GISceneManagerClient
{
public:
    // Keeps a reference to the caller's list. Clients that share one list therefore leave a single
    // sequence, which shows the order between them and not just the calls each one got.
    RecordingGIClient(int32_t priority, std::vector<std::string>& calls, const char* name) : m_Priority(priority), m_Calls(calls), m_Name(name)
    {
    }
    int32_t GetPriority() const override { return m_Priority; }
    uint32_t GetUpdateFlags() const override { return kGIPreUpdate | kGIUpdate; }
    int32_t ReservedOperation1() override { return 1; }
    void ReservedOperation2() override {}
    // An entry is the client's name plus a suffix for the call, such as "three:level". The path is
    // not recorded.
    void OnLevelLoaded(const std::string&) override { m_Calls.push_back(m_Name + ":level"); }
    void OnEnterPlayMode() override { m_Calls.push_back(m_Name + ":enter"); }
    void Update() override { m_Calls.push_back(m_Name + ":update"); }
    void Clear() override { m_Calls.push_back(m_Name + ":clear"); }

private:
    int32_t m_Priority;
    std::vector<std::string>& m_Calls;
    std::string m_Name;
};

std::string GIManagerHex(const Hash128& hash) { return HashToHexString(hash); }
} // namespace

TEST_F(GIRuntimeTest, RegistryDispatchesByPriorityAndModeTwoStopsAllButTheClearing)
{
    std::vector<std::string> calls;
    GISceneManager registry;
    RecordingGIClient last(INT_MAX, calls, "max");
    RecordingGIClient first(3, calls, "three");
    // The client with the larger priority value is added first, so the expected order can only
    // come from sorting by priority, lowest value first, and not from the order of adding.
    registry.AddClient(&last);
    registry.AddClient(&first);
    registry.OnLevelLoaded("level");
    registry.Update();
    EXPECT_EQ(calls, (std::vector<std::string>{"three:level", "max:level", "three:update", "max:update"}));

    calls.clear();
    // Mode 2 holds back level loads, play-mode entry and updates, but ClearAll must still reach
    // the clients in the same priority order.
    Settings().SetLightmapsMode(2);
    registry.OnLevelLoaded("level");
    registry.OnEnterPlayMode();
    registry.Update();
    EXPECT_TRUE(calls.empty());
    registry.ClearAll();
    EXPECT_EQ(calls, (std::vector<std::string>{"three:clear", "max:clear"}));
    EXPECT_EQ(registry.GetLightmapMode(), 2);

    // Back to mode 0, so that the missing "three:enter" below is due to the removal and not to the
    // mode.
    Settings().SetLightmapsMode(0);
    calls.clear();
    registry.RemoveClient(&first);
    registry.OnEnterPlayMode();
    EXPECT_EQ(calls, (std::vector<std::string>{"max:enter"}));
}

TEST_F(GIRuntimeTest, TheModuleIsWiredIntoThePlayer)
{
    EnlightenRuntimeManager& manager = Manager();
    // The manager has more than one interface as a base, so its base subobjects can have different
    // addresses. The casts here and below convert to the right one before comparing.
    EXPECT_EQ(GetIEnlighten(), static_cast<IEnlighten*>(&manager));
    ASSERT_TRUE(HasGISceneManager());
    const dynamic_array<GISceneManagerClient*>& clients = GetGISceneManager()->GetClients();
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients[0], static_cast<GISceneManagerClient*>(&manager));
    EXPECT_EQ(manager.GetPriority(), 3);

    // The player's steps reach the registry: the level load loads the level's GI data, the frame's
    // step updates, the clean-up clears.
    const std::string level = InstallLevel(MakeTwoSystemAtlasScene(64));
    // The player reaches the GI code only through these function pointers. Each is asserted before
    // its call, because a null one would crash the test program instead of failing the test.
    ASSERT_NE(GetLevelLoadModules().loadIllumination, nullptr);
    GetLevelLoadModules().loadIllumination(level);
    EXPECT_EQ(manager.GetSystems().size(), 2u);
    ASSERT_NE(GetPlayerLoopHooks().illuminationUpdate, nullptr);
    GetPlayerLoopHooks().illuminationUpdate();
    EXPECT_NE(manager.GetUpdateManager(), nullptr);
    ASSERT_NE(GetPlayerLoopHooks().illuminationClear, nullptr);
    GetPlayerLoopHooks().illuminationClear();
    EXPECT_TRUE(manager.GetSystems().empty());
    EXPECT_EQ(manager.GetEnvironmentGuid(), Geo::GeoGuid::Invalid());

    // The play-mode notifications sit in hook lists 16 and 17.
    EngineHookTable* hooks = GetEngineHookTable();
    ASSERT_NE(hooks, nullptr);
    // The lists hold plain function pointers, so this shows that the static hooks are registered
    // without running them.
    EXPECT_TRUE(hooks->reserved16.Contains(&GISceneManager::EnterPlayModeHook));
    EXPECT_TRUE(hooks->reserved17.Contains(&GISceneManager::ExitPlayModeHook));
}

// The count is the given percentage of the processors, rounded down and kept between 1 and the
// processor count. 3 processors at 66 give 1.98 and so 1; 8 at 150 would be 12 and is held at 8; 8
// at 0 is raised to 1.
TEST_F(GIRuntimeTest, WorkerCountFollowsTheRuntimeCPUUsage)
{
    EnlightenRuntimeManager& manager = Manager();
    struct Case
    {
        int32_t processors, usage, expected;
    };
    for (const Case& c : {Case{4, 25, 1}, Case{8, 50, 4}, Case{8, 150, 8}, Case{8, 0, 1}, Case{3, 66, 1}, Case{16, 100, 16}})
    {
        Settings().SetRuntimeCPUUsage(c.usage);
        EXPECT_EQ(manager.ComputeWorkerThreadCount(c.processors), c.expected) << c.processors << " at " << c.usage;
    }
    LightmapSettings* settings = GetLightmapSettings();
    // Takes the global settings away for one call, and 25 percent of 8 gives 2. The check is an
    // EXPECT and not an ASSERT, so the settings are put back even when it fails; later code here
    // needs them.
    SetGlobalManager(kLightmapSettingsSlot, nullptr);
    EXPECT_EQ(manager.ComputeWorkerThreadCount(8), 2) << "25 without lightmap settings";
    SetGlobalManager(kLightmapSettingsSlot, settings);

    // The first update manager takes that count and the properties of the settings.
    Settings().SetRuntimeCPUUsage(50);
    // Half of 4 processors gives the 2 workers expected below. The processor count is set by hand
    // so that the result does not depend on the machine.
    manager.SetProcessorCount(4);
    ASSERT_TRUE(manager.CreateUpdateManager());
    EXPECT_EQ(manager.GetWorkerCount(), 2);
    EXPECT_FLOAT_EQ(manager.GetWorkerProperties().m_ProbeInterpolationBlend, 0.2f);
}

TEST_F(GIRuntimeTest, SystemsOfOneAtlasShareItsRecordAndWriteAtTheirOffsets)
{
    InstallLevel(MakeTwoSystemAtlasScene(256));
    EnlightenRuntimeManager& manager = Manager();
    manager.OnLevelLoaded(folder.Path("level.scene"));
    ASSERT_EQ(manager.GetSystems().size(), 2u);
    // The load alone is not enough here: the checks below look at atlases and output addresses
    // after a first update has run with both systems.
    manager.Update();

    ASSERT_EQ(manager.GetAtlases().size(), 1u);
    GIAtlasTextures* atlas = manager.GetAtlases().begin()->second;
    // Addresses are counted rather than assumed, so the test does not fix which outputs the kit
    // asks for. The atlas must hold exactly as many references as there are non-null addresses.
    int32_t addressed = 0;
    AtlasedSystem* second = nullptr;
    for (auto& entry : manager.GetSystems())
    {
        EXPECT_EQ(entry.second->GetAtlas(), atlas);
        for (int32_t i = 0; i < Enlighten::kNumSystemOutputs; ++i)
            addressed += entry.second->GetOutputAddress(i) != nullptr ? 1 : 0;
        // The second system is recognised by its radiosity hash, so the test does not rely on the
        // order in which the systems are stored.
        if (manager.GetRadiosityHash(entry.first) == MakeSmallWriterSystem(2).radiositySystemHash)
            second = entry.second;
    }
    EXPECT_GE(addressed, 2);
    EXPECT_EQ(atlas->references.load(), addressed) << "one reference per (system, output) pair";
    ASSERT_NE(second, nullptr);
    Texture2D* texture0 = manager.GetSystemOutputTexture(*second, 0);
    ASSERT_NE(texture0, nullptr);
    EXPECT_EQ(texture0->GetSourceWidth(), 256);
    uint8_t* pixels = texture0->GetTextureData()->GetPixels();
    // The system sits at texel (16, 8) of its atlas. With 4 bytes per texel a row of 256 takes
    // 1024 bytes, so its first texel is 16 x 4 + 8 x 1024 = 8256 bytes into the pixels.
    EXPECT_EQ(second->GetOutputAddress(0), pixels + 16 * 4 + 8 * 1024);
    EXPECT_EQ(second->GetOutputPitch(0), 1024);
    // Output index 3 goes into texture 0 as well.
    EXPECT_EQ(second->RequestOutput(3), pixels + 16 * 4 + 8 * 1024);
    EXPECT_EQ(atlas->references.load(), addressed + 1);
    // The flag is reset first, so the 1 below can only come from output 3, which must mark texture
    // 0 as changed.
    atlas->dirty[0] = 0;
    second->SetOutputChanged(3, true);
    second->CommitOutputs();
    EXPECT_EQ(atlas->dirty[0].load(), 1);

    // A system the scene mapping no longer lists gets no address.
    EnlightenSceneMapping& mapping = Settings().GetEnlightenSceneMapping();
    const Hash128 listed = mapping.m_Systems[1].inputSystemHash;
    // Swaps in a hash that belongs to no loaded system. The failed request also takes the atlas
    // away from the system, and the row size then reads 0.
    mapping.m_Systems[1].inputSystemHash = GIRuntimeHash(1, 1);
    EXPECT_EQ(manager.GetOrCreateAtlasOutput(*second, 4), nullptr);
    EXPECT_EQ(second->GetAtlas(), nullptr);
    EXPECT_EQ(manager.GetAtlasRowBytes(second->GetId()), 0);
    // Both the mapping entry and the atlas pointer have to be put back by hand, so that the
    // clean-up below meets the system in the state it had before.
    mapping.m_Systems[1].inputSystemHash = listed;
    second->SetAtlas(atlas);

    // Systems all gone: the atlas goes at the end of the next update, textures included.
    const int32_t textureID = atlas->textures[0];
    manager.Clear();
    EXPECT_TRUE(manager.GetAtlases().empty());
    manager.Update();
    EXPECT_EQ(InstanceIDMapFind(textureID), nullptr);
}

TEST_F(GIRuntimeTest, OutputRectanglesOutsideTheirAtlasGetNoAddress)
{
    struct Case
    {
        int32_t atlasSize, offsetX, offsetY, atlasIndex;
        const char* what;
    };
    // Offset 255 in an atlas of 256 leaves room for one texel only, so an output wider or higher
    // than that runs over the edge. Offset -2 starts before the first texel.
    for (const Case& c : {Case{256, 255, 0, 0, "past the right edge"}, Case{256, 0, 255, 0, "past the top"},
                          Case{256, -2, 0, 0, "negative offset"}, Case{0, 0, 0, 0, "atlas of size 0"},
                          Case{1 << 20, 0, 0, 0, "larger than the device's textures"}, Case{256, 0, 0, 5, "no such atlas"}})
    {
        GIWriter::GIWriterScene scene = MakeTwoSystemAtlasScene(c.atlasSize);
        // One system is enough, and it lets the test take begin() as the system under test.
        scene.systems.resize(1);
        scene.systems[0].atlasOffsetX = c.offsetX;
        scene.systems[0].atlasOffsetY = c.offsetY;
        scene.systems[0].atlasIndex = c.atlasIndex;
        InstallLevel(scene);
        EnlightenRuntimeManager& manager = Manager();
        manager.OnLevelLoaded(folder.Path("level.scene"));
        ASSERT_EQ(manager.GetSystems().size(), 1u) << c.what;
        AtlasedSystem& system = *manager.GetSystems().begin()->second;
        // Starts after the load, so that only messages from the output request onwards are
        // captured.
        LogCapture capture;
        EXPECT_EQ(system.RequestOutput(0), nullptr) << c.what;
        EXPECT_EQ(system.GetAtlas(), nullptr) << c.what;
        // A rectangle that does not fit must give exactly one message that names both hashes. For
        // an atlas index that does not exist, the test asks nothing of the log.
        if (c.atlasIndex == 0)
        {
            ASSERT_EQ(capture.messages.size(), 1u) << c.what;
            EXPECT_NE(capture.messages[0].find(GIManagerHex(scene.systems[0].inputSystemHash)), std::string::npos);
            EXPECT_NE(capture.messages[0].find(GIManagerHex(scene.systems[0].radiositySystemHash)), std::string::npos);
        }
        manager.Update(); // the kit solves with nowhere to write
        // Empties the manager before the next case, which expects to find exactly one system.
        manager.Clear();
    }
}

TEST_F(GIRuntimeTest, AtlasesWithoutTextureZeroBindBuiltinTexturesAndWarn)
{
    GIWriter::GIWriterScene scene = MakeTwoSystemAtlasScene(64);
    scene.atlases.push_back({32, GIRuntimeHash(0xA71A5, 2)});
    // Gives the second system an atlas of its own, at its corner, so that one atlas can lose its
    // texture while the other stays intact.
    scene.systems[1].atlasIndex = 1;
    scene.systems[1].atlasOffsetX = 0;
    scene.systems[1].atlasOffsetY = 0;
    InstallLevel(scene);
    EnlightenRuntimeManager& manager = Manager();
    manager.OnLevelLoaded(folder.Path("level.scene"));
    manager.Update();
    // The second atlas's only system is taken out of the registered set: its atlas has no texture 0.
    AtlasedSystem* secondSystem = nullptr;
    for (auto& entry : manager.GetSystems())
        if (manager.GetRadiosityHash(entry.first) == scene.systems[1].radiositySystemHash)
            secondSystem = entry.second;
    ASSERT_NE(secondSystem, nullptr);
    GIAtlasTextures* secondAtlas = secondSystem->GetAtlas();
    ASSERT_NE(secondAtlas, nullptr);
    const int32_t kept = secondAtlas->textures[0];
    // Only the stored texture ID becomes 0; the system keeps its atlas and its place in the
    // manager. The real ID goes back right after the binding, so the atlas again refers to its own
    // texture.
    secondAtlas->textures[0] = 0;

    LogCapture capture;
    manager.BindOutputTexturesToLightmaps();
    secondAtlas->textures[0] = kept;
    const std::string expected = "GI output for inputsystem: " + GIManagerHex(scene.systems[1].inputSystemHash) + " (" +
                                 GIManagerHex(scene.systems[1].radiositySystemHash) + ") is missing.";
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0], expected);
    EXPECT_EQ(capture.types[0], kLogTypeWarning);
    // The slot of the atlas without a texture is filled and not dropped, so the count stays 2 and
    // the first atlas keeps index 0.
    ASSERT_EQ(Settings().GetDynamicLightmapTextureCount(), 2);
    EXPECT_EQ(Settings().GetDynamicLightmapTextures(1).lightmap, GetBuiltinBlackTextureId());
    EXPECT_NE(Settings().GetDynamicLightmapTextures(0).lightmap, GetBuiltinBlackTextureId());
}

TEST_F(GIRuntimeTest, AtlasesInUseAreKeptWhenReleasedUntilTheirLastSystemGoes)
{
    InstallLevel(MakeTwoSystemAtlasScene(64));
    EnlightenRuntimeManager& manager = Manager();
    manager.OnLevelLoaded(folder.Path("level.scene"));
    manager.Update();
    ASSERT_EQ(manager.GetAtlases().size(), 1u);
    const int32_t textureID = manager.GetAtlases().begin()->second->textures[0];
    // Tells the harness's log about the error before it is raised. The capture in the inner scope
    // then checks the full text and the type.
    harness.Log().ExpectError("Attempting to release atlas texture that is in use.");
    {
        LogCapture capture;
        manager.ReleaseAtlases();
        ASSERT_EQ(capture.messages.size(), 1u);
        EXPECT_EQ(capture.messages[0], "Attempting to release atlas texture that is in use. Cannot release texture.");
        EXPECT_EQ(capture.types[0], kLogTypeError);
    }
    // The manager forgets the atlas at once, but the texture lives on until its systems are gone.
    EXPECT_TRUE(manager.GetAtlases().empty());
    EXPECT_NE(InstanceIDMapFind(textureID), nullptr) << "its systems still write into it";
    // The kit keeps writing into it until the systems go; then the next update frees it.
    manager.Update();
    // Two steps are needed: Clear() removes the systems and the update after it frees the atlas.
    // The update before it ran with the systems still in place.
    manager.Clear();
    manager.Update();
    EXPECT_EQ(InstanceIDMapFind(textureID), nullptr);
}

TEST_F(GIRuntimeTest, GPUTexturesAreCubeMapsOnly)
{
    QuarnGPUTextureAllocator allocator;
    EXPECT_EQ(allocator.Create2DTexture(8, 8, 6), nullptr);
    EXPECT_EQ(allocator.Create3DTexture(8, 8, 8, 6), nullptr);
    EXPECT_EQ(allocator.CreateTextureArray(8, 8, 2, 6), nullptr);

    Enlighten::IGpuTexture* texture = allocator.CreateCubeMapTexture(8, 6);
    ASSERT_NE(texture, nullptr);
    auto* updater = static_cast<QuarnGPUCubeMapTextureUpdater*>(texture->GetUpdater());
    EXPECT_TRUE(updater->IsFormatSupported(6));
    EXPECT_FALSE(updater->IsFormatSupported(5));
    EXPECT_FALSE(updater->IsFormatSupported(7));
    auto* cubemap = dynamic_cast<Cubemap*>(InstanceIDMapFind(updater->GetCubemapInstanceID()));
    ASSERT_NE(cubemap, nullptr);
    EXPECT_EQ(cubemap->GetName(), std::string("Quarn GI cubemap"));
    EXPECT_EQ(cubemap->GetHideFlags(), 61u);
    // 8 texels of 4 bytes make a row of 32 bytes, and the sizes 8, 4, 2 and 1 make the 4 mip
    // levels below.
    EXPECT_EQ(updater->GetRowPitch(), 32);
    EXPECT_EQ(updater->GetNumMipLevels(), 4);
    EXPECT_EQ(updater->GetSlicePitch(), -1);
    SharedTextureData* data = cubemap->GetTextureData();
    ASSERT_NE(data, nullptr);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(updater->GetFaceData(face), data->GetPixels() + static_cast<size_t>(face) * data->GetImageSize()) << face;
    EXPECT_EQ(updater->GetFaceData(6), nullptr);
    EXPECT_FALSE(GIRuntimeAnyNonZero(data->GetPixels(), data->GetDataSize()));
    // Read before the release, as the updater must not be used once its texture is gone.
    const int32_t cubemapID = updater->GetCubemapInstanceID();
    texture->Release();
    EXPECT_EQ(InstanceIDMapFind(cubemapID), nullptr) << "the engine texture lives as long as the kit's";

    // A largest dimension of 1 has one mip level even with the mip flag.
    Enlighten::IGpuTexture* tiny = allocator.CreateCubeMapTexture(1, 6);
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(tiny->GetUpdater()->GetNumMipLevels(), 1);
    tiny->Release();

    // No texture: six null faces and a row pitch of format 5 (of width 0).
    QuarnGPUCubeMapTextureUpdater none(nullptr, 6);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(none.GetFaceData(face), nullptr);
    EXPECT_EQ(none.GetRowPitch(), 0);
    EXPECT_EQ(none.GetNumMipLevels(), 1);
}

TEST_F(GIRuntimeTest, LightsConvertToKitInputLights)
{
    Light& spot = MakeLight(kLightSpot, Vector3f(1.0f, 2.0f, 3.0f));
    spot.SetSpotAngle(90.0f);
    spot.SetRange(7.5f);
    spot.SetIntensity(2.0f);
    spot.SetColor(ColorRGBAf(1.0f, 0.25f, 0.0f, 0.5f));
    spot.SetBounceIntensity(0.75f);
    Enlighten::InputLight input;
    ASSERT_TRUE(ConvertLightToInputLight(spot, input));
    EXPECT_EQ(input.m_Type, Enlighten::kInputLightTypeSpot);
    EXPECT_FLOAT_EQ(input.m_Position[0], 1.0f);
    EXPECT_FLOAT_EQ(input.m_Position[2], 3.0f);
    EXPECT_FLOAT_EQ(input.m_Position[3], 1.0f);
    EXPECT_FLOAT_EQ(input.m_Direction[2], 1.0f) << "no rotation: (0, 0, 1)";
    // Colour, intensity and bounce intensity are multiplied: red 1 x 2 x 0.75 = 1.5, green 0.25 x
    // 1.5 = 0.375. Up to 1 the product goes through the sRGB curve, as green does in the next
    // check.
    EXPECT_FLOAT_EQ(input.m_Colour[0], std::pow(1.5f, 2.2f)) << "a product above 1 is raised to 2.2";
    EXPECT_FLOAT_EQ(input.m_Colour[1], std::pow((0.375f + 0.055f) / 1.055f, 2.4f));
    EXPECT_FLOAT_EQ(input.m_Colour[2], 0.0f);
    // Alpha takes the same factors, 0.5 x 1.5 = 0.75, but skips the curve.
    EXPECT_FLOAT_EQ(input.m_Colour[3], 0.75f) << "alpha unconverted";
    EXPECT_FLOAT_EQ(input.m_Range, 7.5f);
    EXPECT_FLOAT_EQ(input.m_SpotAngle, 1.5707964f);
    // The outer cone of 90 degrees has a half angle with tangent 1. The inner cone is expected at
    // tangent 0.71875, which makes 2 x atan(0.71875) = 1.2464 radians.
    EXPECT_NEAR(input.m_InnerSpotAngle, 2.0 * std::atan(0.71875), 1e-6);
    EXPECT_NEAR(input.m_InnerSpotAngle, 1.2464f, 1e-4f);
    EXPECT_EQ(input.m_FalloffTable, GetLightFalloffTable());

    // The shared falloff table: the engine's attenuation in the first 13 samples, the kit's last one.
    const Enlighten::LightFalloffTable* table = GetLightFalloffTable();
    // Lights share one table by pointer, so a second call has to return the same address.
    EXPECT_EQ(GetLightFalloffTable(), table) << "made once";
    const float distance = Enlighten::kLightFalloffSampleDistance[0];
    EXPECT_FLOAT_EQ(table->m_Samples[0], 1.0f / (25.0f * distance * distance + 1.0f));
    EXPECT_FLOAT_EQ(table->m_Samples[13], 1.0f);

    Light& directional = MakeLight(kLightDirectional, Vector3f(5.0f, 6.0f, 7.0f));
    // A turn of 90 degrees about the y axis, which takes the forward direction (0, 0, 1) to (1, 0,
    // 0).
    QueryTransform(directional.GetGameObject())->SetRotation(Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f));
    Enlighten::InputLight sun;
    ASSERT_TRUE(ConvertLightToInputLight(directional, sun));
    EXPECT_EQ(sun.m_Type, Enlighten::kInputLightTypeDirectional);
    EXPECT_FLOAT_EQ(sun.m_Position[0], 5.0f) << "a directional light keeps its position";
    EXPECT_NEAR(sun.m_Direction[0], 1.0f, 1e-6f);
    EXPECT_NEAR(sun.m_Direction[2], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(sun.m_SpotAngle, 0.0f);

    Light& point = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    const Vector4f none = GetLightGIDirection(point);
    EXPECT_EQ(none.x + none.y + none.z + none.w, 0.0f);
    // A bounce intensity of 0 makes the light add nothing, so the conversion returns false. The
    // type is still written, while the falloff table stays null.
    point.SetBounceIntensity(0.0f);
    Enlighten::InputLight dark;
    EXPECT_FALSE(ConvertLightToInputLight(point, dark));
    EXPECT_EQ(dark.m_Type, Enlighten::kInputLightTypePoint) << "typed, nothing else";
    EXPECT_EQ(dark.m_FalloffTable, nullptr);

    Light& area = MakeLight(kLightArea, Vector3f(0.0f, 0.0f, 0.0f));
    Enlighten::InputLight panel;
    // Set to another type beforehand, so the -1 below must have been written by the conversion.
    panel.m_Type = Enlighten::kInputLightTypePoint;
    EXPECT_FALSE(ConvertLightToInputLight(area, panel));
    EXPECT_EQ(panel.m_Type, -1);
}

TEST_F(GIRuntimeTest, TheEnlightenViewFindsRenderersThroughTheSceneMapping)
{
    GIWriter::GIWriterScene scene = MakeTwoSystemAtlasScene(64);
    // The two ID lists belong to the two systems in order. 2002 is in the second list, so a
    // request for it must queue the second system; 999 is in neither.
    InstallLevel(scene, {{1001, 1002}, {2001, 2002}});
    EnlightenRuntimeManager& manager = Manager();
    IEnlighten* view = GetIEnlighten();
    ASSERT_NE(view, nullptr);

    EXPECT_FALSE(view->RequestSystemAlbedoUpdateByIndex(999));
    EXPECT_TRUE(manager.GetPendingAlbedo().empty());
    EXPECT_TRUE(view->RequestSystemAlbedoUpdateByIndex(2002));
    ASSERT_EQ(manager.GetPendingAlbedo().size(), 1u);
    Hash128 pending;
    // The queue's entries are copied as 16 raw bytes into a Hash128, so that they can be compared
    // with the scene's hashes.
    std::memcpy(pending.bytes, &manager.GetPendingAlbedo()[0], 16);
    EXPECT_EQ(pending, scene.systems[1].inputSystemHash);

    GameObject* object = CreateGameObject("GIUnmapped", "Transform", "MeshRenderer", nullptr);
    Object& renderer = *object->FindComponentExactClass(ClassIDs::MeshRenderer);
    // The renderer exists but the scene mapping does not list it, so the call returns false and
    // queues nothing.
    EXPECT_FALSE(view->SetRendererEmissionColor(renderer, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(manager.GetPendingUploads().empty());

    // A mapped renderer of a loaded system: its emission is painted and the system queued for upload.
    EnlightenSceneMapping& mapping = Settings().GetEnlightenSceneMapping();
    mapping.m_Renderers[0].renderer = PPtr<Object>(renderer.GetInstanceID());
    // The index is built from the renderer list, so it has to be built again after the list is
    // edited and before the renderer is looked up.
    BuildRendererIndex(mapping);
    manager.OnLevelLoaded(folder.Path("level.scene"));
    // Drops whatever the load may have queued, so that the single entry below comes from the
    // emission call alone.
    manager.GetPendingUploads().clear();
    EXPECT_TRUE(view->SetRendererEmissionColor(renderer, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f)));
    ASSERT_EQ(manager.GetPendingUploads().size(), 1u);
    std::memcpy(pending.bytes, &manager.GetPendingUploads()[0], 16);
    EXPECT_EQ(pending, scene.systems[0].inputSystemHash);
    // Two keys are in play: the upload queue holds input system hashes, while the radiosity data
    // is found by the radiosity system hash.
    RadiosityData* record = manager.GetRadiosityData().FindSystemData(scene.systems[0].radiositySystemHash);
    ASSERT_NE(record, nullptr);
    int32_t width = 0, height = 0;
    // Asserted because the size sets how many bytes are searched next: width x height texels of
    // four bytes. With both left at 0 there would be nothing to look at.
    ASSERT_TRUE(record->GetAlbedoSize(width, height));
    EXPECT_TRUE(GIRuntimeAnyNonZero(record->PeekEmissiveBuffer(), static_cast<size_t>(width * height * 4)));
}
