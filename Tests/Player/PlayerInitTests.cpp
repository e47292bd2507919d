#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PersistenceBridge.h"
#include "Runtime/Camera/Settings/GraphicsSettings.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Player/EngineServices.h"
#include "Platform/Defaults/PlayerPrefs.h"
#include "Runtime/Files/CommandLine.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Player/LevelLoadModules.h"
#include "Runtime/PlayerLifecycle/HardwareReport.h"
#include "Runtime/PlayerLifecycle/PlayerInit.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/PlayerLifecycle/PlayerShutdown.h"
#include "Runtime/Web/WWW.h"
#include "Runtime/Web/WebStreamDecompression.h"
#include "Runtime/Web/WebStreamJob.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Support/OwnProcessTest.h"
#include "Tests/Support/WithoutReadOverride.h"
#include "LevelTestSupport.h"
#include "SettingsTestSupport.h"

namespace
{
int g_InitAssemblies = 0;
void InitCountAssembly() { ++g_InitAssemblies; }

// The seven managers start-up preloads, by class ID, with the slot each one fills.
struct InitPreloadedManager
{
    int32_t classID;
    int32_t slot;
};
const InitPreloadedManager kInitPreloaded[] = {
    {ClassIDs::PlayerSettings, kPlayerSettingsSlot},       {ClassIDs::InputManager, kInputManagerSlot},
    {ClassIDs::BuildSettings, kBuildSettingsSlot},         {ClassIDs::GraphicsSettings, kGraphicsSettingsSlot},
    {ClassIDs::QualitySettings, kQualitySettingsSlot},     {ClassIDs::RuntimeInitializeOnLoadManager, kRuntimeInitializeOnLoadManagerSlot},
    {ClassIDs::CloudWebServicesManager, kCloudWebServicesManagerSlot},
};

// Start-up on a data folder the test fills; the engine's services it starts are stopped again.
class PlayerInitTest : public PersistentEngineTest
{
protected:
    PlayerInitTest() : PersistentEngineTest(&InitCountAssembly) {}
    void SetUp() override
    {
        PersistentEngineTest::SetUp();
        g_InitAssemblies = 0;
    }
    void TearDown() override
    {
        // The graphics half fills the process's built-in table, which only the graphics clean-up
        // empties again; its entries name objects of this test's persistent manager.
        GetDefaultResourceTable().UnloadAll();
        PersistentEngineTest::TearDown();
    }

    // "mainData" in the data folder holding one empty manager of each class.
    void WriteMainData(const std::vector<int32_t>& classIDs)
    {
        std::vector<Object*> objects;
        for (int32_t classID : classIDs)
            objects.push_back(ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault));
        for (Object* object : objects)
            ASSERT_NE(object, nullptr);
        std::string error;
        ASSERT_TRUE(WriteObjectsToFile(m_Data.Path() + "/mainData", objects, error)) << error;
        for (Object* object : objects)
            DestroyObjectNow(object);
    }

    TemporaryFolder m_Data{"data"};
};

// Without a mainData nothing starts. Only nothing at its name is no mainData; one that is there and
// cannot be opened (a folder in its place, no read permission on it or on its folder) is named with the
// file layer's reason instead, and nothing starts either. The permission cases run with a root
// thread's power to read any file lowered.
TEST_F(PlayerInitTest, AMainDataMissingOrNotToBeOpenedStopsBeforeAnythingStarts)
{
    const std::string mainData = m_Data.Path() + "/mainData";
    const std::string denied = "The player's data file '" + mainData + "' cannot be opened (Permission denied)\n";
    const auto writeMainData = [&] { std::ofstream(mainData, std::ios::binary) << "managers"; };
    const FolderReopenedAtEnd reopen(m_Data.Path());
    struct Case
    {
        const char* name;
        std::function<std::string()> plant; // what is there instead: the path to take the read permission of, if any
        std::string told;
    };
    const Case cases[] = {
        {"missing", [] { return std::string(); }, "No mainData file was found, quitting player!\n"},
        {"a folder",
         [&] {
             std::filesystem::create_directory(mainData);
             return std::string();
         },
         "The player's data file '" + mainData + "' is a folder, not a file\n"},
        {"without read permission",
         [&] {
             writeMainData();
             return mainData;
         },
         denied},
        {"in a folder without permission",
         [&] {
             writeMainData();
             return m_Data.Path();
         },
         denied},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(mainData);
        const std::string locked = c.plant();
        std::optional<WithoutReadOverride> lowered;
        if (!locked.empty())
        {
            ASSERT_EQ(chmod(locked.c_str(), 0), 0);
            lowered.emplace();
            if (!lowered->Lowered() || !lowered->CannotRead(mainData))
                GTEST_SKIP() << "a file without read permission can be read here";
        }
        LogCapture log;
        EXPECT_FALSE(PlayerInitEngineNoGraphics(m_Data.Path(), m_Data.Path()));
        lowered.reset();
        if (!locked.empty())
            ASSERT_EQ(chmod(locked.c_str(), 0755), 0);
        EXPECT_EQ(log.printed, c.told);
        EXPECT_EQ(g_InitAssemblies, 0);
        EXPECT_EQ(GetGfxDevicePtr(), nullptr);
        EXPECT_FALSE(AreEngineServicesStarted());
    }
}

// The engine's lists register once per process, at its first engine start: the count over these starts
// holds only where the test makes the process's first.
TEST_F(PlayerInitTest, EachMissingPreloadedManagerIsNamedBySlotAndPosition)
{
    if (!InProcessOfItsOwn())
        return;
    for (int missing = 0; missing < static_cast<int>(std::size(kInitPreloaded)); ++missing)
    {
        SCOPED_TRACE(missing);
        std::vector<int32_t> classIDs;
        for (int i = 0; i < static_cast<int>(std::size(kInitPreloaded)); ++i)
            if (i != missing)
                classIDs.push_back(kInitPreloaded[i].classID);
        WriteMainData(classIDs);
        LogCapture log;
        EXPECT_FALSE(PlayerInitEngineNoGraphics(m_Data.Path(), m_Data.Path()));
        const std::string expected = "PlayerInitEngineNoGraphics settings: Could..... not preload global game manager #" +
                                     std::to_string(kInitPreloaded[missing].slot) + "   i=" + std::to_string(missing) + "\n";
        EXPECT_NE(log.printed.find(expected), std::string::npos) << log.printed;
        // The next case reads its own "mainData" through a fresh persistent manager.
        for (int32_t slot = 0; slot < kGlobalManagerSlotCount; ++slot)
            SetGlobalManager(slot, nullptr);
        RemovePersistenceBridge();
        DestroyAllLiveObjects();
        CleanupPersistentManager();
        CreatePersistentManager();
        InstallPersistenceBridge();
    }
    EXPECT_EQ(g_InitAssemblies, 1) << "the engine's lists register once per process";
}

TEST_F(PlayerInitTest, CompleteMainDataFillsTheSevenSlots)
{
    std::vector<int32_t> classIDs;
    for (const InitPreloadedManager& manager : kInitPreloaded)
        classIDs.push_back(manager.classID);
    WriteMainData(classIDs);
    LogCapture log;
    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Data.Path(), m_Data.Path())) << log.printed;
    for (const InitPreloadedManager& manager : kInitPreloaded)
    {
        GameManager* found = GetGlobalManager(manager.slot);
        ASSERT_NE(found, nullptr) << manager.slot;
        EXPECT_EQ(found->GetClassID(), manager.classID);
    }
    EXPECT_EQ(GetCurrentDirectory(), m_Data.Path());
    EXPECT_EQ(GetPersistentManager().RemapPath("library/quarn default resources"),
              m_Data.Path() + "/Data/quarn default resources");
}

TEST_F(PlayerInitTest, EngineStartMakesTheScreenManagerAndTheTexturePoolAndShutdownEndsThem)
{
    std::vector<int32_t> classIDs;
    for (const InitPreloadedManager& manager : kInitPreloaded)
        classIDs.push_back(manager.classID);
    WriteMainData(classIDs);
    LogCapture log;
    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Data.Path(), m_Data.Path())) << log.printed;
    ASSERT_NE(dynamic_cast<ScreenManagerIPhone*>(GetScreenManagerPtr()), nullptr);
    ASSERT_NE(GetTemporaryRenderTexturePool(), nullptr);

    // The player loop's and the level loader's slots reach them.
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    ASSERT_NE(hooks.applyPendingResolution, nullptr);
    EXPECT_FALSE(hooks.applyPendingResolution());
    GetScreenManager().RequestResolution(640, 480, 1, -1);
    EXPECT_TRUE(hooks.applyPendingResolution());
    ASSERT_NE(hooks.screenRefreshRate, nullptr);
    EXPECT_EQ(hooks.screenRefreshRate(), 60.0f);
    GetScreenManager().SetMouseInsideScreen(true);
    ASSERT_NE(hooks.screenManagerPause, nullptr);
    hooks.screenManagerPause();
    EXPECT_FALSE(GetScreenManager().GetMouseInsideScreen());
    EXPECT_NE(hooks.screenManagerQuit, nullptr);
    EXPECT_NE(hooks.updateMouseInsideScreen, nullptr);
    // The hardware report reads the screen manager's size through its slot: before a surface gives the
    // screen its size, the size it was asked to render at; then the screen's own.
    ASSERT_NE(hooks.screenSize, nullptr);
    int width = -1, height = -1;
    GetScreenManager().RequestResolution(640, 480, 1, -1);
    hooks.screenSize(&width, &height);
    EXPECT_EQ(GetScreenManager().GetWidth(), 0);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    SetCurrentScreenSize(1136, 640);
    hooks.screenSize(&width, &height);
    EXPECT_EQ(width, 1136);
    EXPECT_EQ(height, 640);
    ResetShellScreenState();
    // Downloaded web streams unpack, and the frame publishes their levels.
    EXPECT_NE(GetWebStreamJobFactory(), nullptr);
    EXPECT_EQ(hooks.integrateAllWebStreams, &IntegrateAllWebStreams);
    ASSERT_NE(hooks.releaseUnusedTemporaryRenderTextures, nullptr);
    ASSERT_NE(GetLevelLoadModules().releaseUnusedTemporaryRenderTextures, nullptr);
    hooks.releaseUnusedTemporaryRenderTextures();
    GetLevelLoadModules().releaseUnusedTemporaryRenderTextures();

    CleanupEngine();
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    EXPECT_EQ(GetTemporaryRenderTexturePool(), nullptr);
    EXPECT_EQ(hooks.applyPendingResolution, nullptr);
    EXPECT_EQ(hooks.screenSize, nullptr);
    EXPECT_EQ(hooks.releaseUnusedTemporaryRenderTextures, nullptr);
    EXPECT_EQ(GetLevelLoadModules().releaseUnusedTemporaryRenderTextures, nullptr);
}

TEST_F(PlayerInitTest, WithoutAnEngineAssemblyTheEngineDoesNotStart)
{
    SetEngineAssembly(nullptr);
    WriteMainData({});
    LogCapture log;
    EXPECT_FALSE(PlayerInitEngineNoGraphics(m_Data.Path(), m_Data.Path()));
    EXPECT_NE(log.printed.find("PlayerInitEngineNoGraphics: InitializeEngine failed\n"), std::string::npos);
}

TEST_F(PlayerInitTest, GraphicsHalfAnnouncesTheVersionOnce)
{
    ClearEngineGraphicsInitialized();
    {
        LogCapture log;
        EXPECT_TRUE(InitializeEngineGraphics());
        EXPECT_NE(log.printed.find("Initialize engine version: 5.1.2p3 (65486b59c7a9)\n"), std::string::npos);
    }
    LogCapture again;
    EXPECT_TRUE(InitializeEngineGraphics());
    EXPECT_TRUE(again.printed.empty()) << again.printed;
    EXPECT_TRUE(again.messages.empty());
    ClearEngineGraphicsInitialized();
}

// The graphics half loads the shaders the graphics settings always include (the managers' load left
// them in their file) and leaves no render texture bound.
TEST_F(PlayerInitTest, GraphicsHalfLoadsTheAlwaysIncludedShadersAndUnbindsTheRenderTexture)
{
    std::vector<Object*> objects;
    for (const InitPreloadedManager& manager : kInitPreloaded)
        objects.push_back(ProduceObject(manager.classID, 0, kMemBaseObject, kCreateObjectDefault));
    Object* shader = ProduceObject(ClassIDs::Shader, 0, kMemBaseObject, kCreateObjectDefault);
    objects.push_back(shader);
    auto* graphics = dynamic_cast<GraphicsSettings*>(objects[3]);
    ASSERT_NE(graphics, nullptr);
    graphics->GetAlwaysIncludedShaders().push_back(PPtr<Shader>(shader->GetInstanceID()));
    std::string error;
    ASSERT_TRUE(WriteObjectsToFile(m_Data.Path() + "/mainData", objects, error)) << error;
    for (Object* object : objects)
        DestroyObjectNow(object);

    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Data.Path(), m_Data.Path()));
    graphics = GetGraphicsSettings();
    ASSERT_NE(graphics, nullptr);
    ASSERT_EQ(graphics->GetAlwaysIncludedShaders().size(), 1u);
    const int32_t shaderID = graphics->GetAlwaysIncludedShaders()[0].GetInstanceID();
    ASSERT_NE(shaderID, 0);
    EXPECT_EQ(InstanceIDMapFind(shaderID), nullptr) << "the managers' load leaves the shader in its file";
    // Other tests of this program empty the hook table; the camera library fills this slot at start-up.
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    const PlayerLoopHooks::Hook previousHook = hooks.loadAlwaysIncludedShaders;
    hooks.loadAlwaysIncludedShaders = [] { LoadAlwaysIncludedShaders(*GetGraphicsSettings()); };

    NullGfxDevice device(kGfxRendererOpenGLES3x);
    SetGfxDevice(&device);
    RenderTexture bound(kMemTexture);
    device.SetActiveRenderTexture(&bound);
    ClearEngineGraphicsInitialized();
    {
        LogCapture log;
        EXPECT_TRUE(InitializeEngineGraphics());
    }
    hooks.loadAlwaysIncludedShaders = previousHook;
    const Object* loaded = InstanceIDMapFind(shaderID);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetClassID(), ClassIDs::Shader);
    EXPECT_EQ(device.GetActiveRenderTexture(), nullptr);
    SetGfxDevice(nullptr);
    ClearEngineGraphicsInitialized();
}

// The graphics half refuses a GPU whose OpenGL version is below the level it asked for, before the
// remaining managers load; a supported one leaves the shader time values written.
TEST_F(PlayerInitTest, GraphicsHalfChecksTheGpuThenSetsTheShaderTimeValues)
{
    std::vector<int32_t> classIDs;
    for (const InitPreloadedManager& manager : kInitPreloaded)
        classIDs.push_back(manager.classID);
    WriteMainData(classIDs);
    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Data.Path(), m_Data.Path()));
    NullGfxDevice device(kGfxRendererOpenGLES3x);
    SetGfxDevice(&device);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.rendererString = "Old GPU";
    caps.gles.level = 2;
    caps.gles.glMajorVersion = 2;
    caps.gles.glMinorVersion = 9;
    ClearEngineGraphicsInitialized();
    {
        LogCapture log;
        EXPECT_FALSE(PlayerInitEngineGraphics());
        EXPECT_NE(log.printed.find("PlayerInitEngineGraphics: GPU not supported; OpenGL ES 3.0 is required. Your GPU (Old GPU) or "
                                   "OpenGL ES drivers only supports OpenGL 2.9\n"),
                  std::string::npos)
            << log.printed;
    }
    int grey = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("quarn_ColorSpaceGrey", &grey));
    EXPECT_EQ(device.GetBuiltinParamValues().GetVector(grey).w, 0.0f) << "a refused GPU gets no time values";

    caps.gles.glMajorVersion = 3;
    caps.gles.glMinorVersion = 0;
    {
        LogCapture log;
        EXPECT_TRUE(PlayerInitEngineGraphics()) << log.printed;
    }
    EXPECT_EQ(device.GetBuiltinParamValues().GetVector(grey).w, 0.5f);
    int delta = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("quarn_DeltaTime", &delta));
    EXPECT_GE(device.GetBuiltinParamValues().GetVector(delta).x, 0.005f);
    SetGfxDevice(nullptr);
    caps.Reset();
    ClearEngineGraphicsInitialized();
}
}

namespace
{
std::vector<std::string> g_InitReportURLs;
WWW* InitRecordReport(const char* url, const void*, int64_t, const WWWHeaders&, bool, uint64_t, uint64_t, uint32_t)
{
    g_InitReportURLs.push_back(url);
    return nullptr;
}
}

// The graphics half sends the hardware report: turned on by the user, an interactive run, analytics
// on, not sent before.
TEST_F(PlayerInitTest, GraphicsHalfSendsTheHardwareReportOnce)
{
    setenv(kHardwareReportSwitchVariable, "1", 1);
    std::vector<int32_t> classIDs;
    for (const InitPreloadedManager& manager : kInitPreloaded)
        classIDs.push_back(manager.classID);
    WriteMainData(classIDs);
    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Data.Path(), m_Data.Path()));
    NullGfxDevice device(kGfxRendererOpenGLES3x);
    SetGfxDevice(&device);
    static const char* const arguments[] = {"quarn"};
    const int previousCount = GetCommandLineArgumentCount();
    const char* const* previousArguments = GetCommandLineArguments();
    SetupCommandLine(1, arguments);
    PrefsDeleteKey("StatsDone");
    const WWWFactory previous = GetWWWFactory();
    SetWWWFactory(&InitRecordReport);
    g_InitReportURLs.clear();
    ClearEngineGraphicsInitialized();
    {
        LogCapture log;
        EXPECT_TRUE(PlayerInitEngineGraphics()) << log.printed;
    }
    ASSERT_EQ(g_InitReportURLs.size(), 1u);
    EXPECT_EQ(g_InitReportURLs[0], HardwareReportURL());
    EXPECT_EQ(PrefsGetString("StatsDone"), "yes");
    PrefsDeleteKey("StatsDone");
    unsetenv(kHardwareReportSwitchVariable);
    SetWWWFactory(previous);
    SetupCommandLine(previousCount, previousArguments);
    SetGfxDevice(nullptr);
    GetGraphicsCaps().Reset();
    ClearEngineGraphicsInitialized();
}
