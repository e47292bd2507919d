// The player program on a Tools-built data folder with the null device, and the scene writer's script
// fields.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "HarnessScripts.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/BuiltinResources/BuiltinResources.h"
#include "Tools/SceneWriter/SceneWriter.h"

TEST(PlayerRun, ThePlayerRunsAToolsBuiltFolderOnTheNullDeviceForTheFramesAskedAndEndsWithZero)
{
    TemporaryFolder home("harness-player");
    {
        SceneHarness setUp; // the engine's classes, for the writer
        DataFolderWriter data;
        SceneWriter& scene = data.AddScene("Assets/Scenes/Run.scene");
        GameObject& ship = scene.AddGameObject("Ship");
        scene.AddGameObject("Wing", &ship);
        std::string error;
        ASSERT_TRUE(AddBuiltinResources(data, error)) << error;
        ASSERT_TRUE(data.Write(home.Path("Bundle/Data"))) << data.GetError();
    }
    std::vector<std::string> environment = {"HOME=" + home.Path(), "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                            "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "QUARN_MAX_FRAMES", "QUARN_SURVEY_HOST",
                                            "QUARN_BUNDLE_PATH=" + home.Path("Bundle"), "QUARN_DATA_PATH=" + home.Path("app"),
                                            "QUARN_CACHES_PATH=" + home.Path("caches"), "QUARN_PREFS_PATH=" + home.Path("prefs.bin")};
#ifdef QUARN_SANITIZER
    // The GL library the window loads is unloaded before the exit, so its blocks cannot be told from ours.
    environment.push_back("ASAN_OPTIONS=detect_leaks=0");
#endif
    const ProgramResult result = RunProgram(QUARN_PLAYER_PROGRAM, {"-frames", "3", "-nographics"}, environment);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("Ran 3 frames"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("mainData"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("runtime error"), std::string::npos) << result.output;
}

TEST(SceneWriterFields, ScriptFieldsAreSetByNameOnlyWhereTheInstanceHasThem)
{
    SceneHarness setUp;
    ASSERT_TRUE(setUp.Start([](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Main.scene");
        GameObject& ship = scene.AddGameObject("Ship");
        Component* logger = scene.AddScript(ship, "HarnessGame.dll", "HarnessGame", "Logger");
        ASSERT_NE(logger, nullptr);
        EXPECT_FALSE(scene.SetScriptField(*logger, "speed", scripting::Value(1.0f)));
        EXPECT_EQ(scene.GetError(), "the script class 'HarnessGame.Logger' has no field 'speed'");
        EXPECT_FALSE(scene.SetScriptField(*logger, "label", scripting::Value(2.5f)));
        EXPECT_NE(scene.GetError().find("the field 'label' cannot take the value"), std::string::npos) << scene.GetError();
        Component* unknown = scene.AddScript(ship, "Game.dll", "Game", "NotInThisProgram");
        ASSERT_NE(unknown, nullptr);
        EXPECT_FALSE(scene.SetScriptField(*unknown, "label", scripting::Value("x")));
        EXPECT_EQ(scene.GetError(), "the field 'label' cannot be set: the component has no script instance");
    })) << setUp.GetError();
}
