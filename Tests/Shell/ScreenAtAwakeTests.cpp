// The screen's size when the first scene wakes: the player builds the main display's surface as soon as
// its graphics device runs, so a first-scene script's Awake reads the screen QUARN_SCREEN describes, in
// pixels, before the game is shown or any frame drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Classes/Quarn/DisplayManager.h"
#include "Classes/ShellProcessState.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "PlayerScenario.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"

namespace AwakeScreenGame
{
// Tells what the screen is when it wakes and when it starts: the script's view, the screen manager's,
// the main display surface's size in pixels, and whether the game was shown yet.
class ScreenProbe : public QuarnEngine::ScriptBehaviour
{
public:
    void Awake() { Tell("awake"); }
    void Start() { Tell("start"); }

private:
    static void Tell(const char* when)
    {
        const ScreenManager& manager = GetScreenManager();
        const DisplayConnection* main = DisplayManager::Exists() ? DisplayManager::Instance().mainDisplay() : nullptr;
        const QuarnDisplaySurfaceBase* surface = main != nullptr ? main->surface() : nullptr;
        char line[200];
        std::snprintf(line, sizeof(line), "%s screen %dx%d manager %dx%d surface %ux%u shown %d", when, QuarnEngine::Screen::get_width(),
                      QuarnEngine::Screen::get_height(), manager.GetWidth(), manager.GetHeight(), surface != nullptr ? surface->systemWidth : 0u,
                      surface != nullptr ? surface->systemHeight : 0u, GetShellProcessState().engineStarted ? 1 : 0);
        playerscenario::Note(line);
    }
};
} // namespace AwakeScreenGame

SCRIPT_REGISTER_CLASS(AwakeScreenGame::ScreenProbe, "AwakeScreenGame.dll", "AwakeScreenGame", "ScreenProbe")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&AwakeScreenGame::ScreenProbe::Awake>("Awake");
    c.Method<&AwakeScreenGame::ScreenProbe::Start>("Start");
}

// The player on a window system with OpenGL ES contexts (its views, displays and OpenGL ES device, as
// the program starts them), on a landscape and a portrait screen given as the program reads them.
TEST(ScreenAtAwakeDeathTest, TheFirstScenesScriptsWakeOnTheConfiguredScreenInPixels)
{
    if (const std::string missing = ProbeMesaContext(); !missing.empty())
    {
        QUARN_END_TEST_WITHOUT_GLES(missing);
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct
    {
        const char* setting;
        const char* pixels;
    } shapes[] = {{"568x320@2", "1136x640"}, {"320x568@2", "640x1136"}, {"400x300@1", "400x300"}};
    for (const auto& shape : shapes)
    {
        SCOPED_TRACE(shape.setting);
        const std::string pixels = shape.pixels;
        EXPECT_EXIT(
            {
                setenv("QUARN_SCREEN", shape.setting, 1);
                SetScreenSettings(ScreenSettingsFromEnvironment());
                playerscenario::PrepareChild();
                const std::string bundle = playerscenario::WriteBundle(
                    [](DataFolderWriter& data) {
                        SceneWriter& first = data.GetScene(0);
                        first.AddScript(first.AddGameObject("Screen Probe"), "AwakeScreenGame.dll", "AwakeScreenGame", "ScreenProbe");
                    },
                    false);
                playerscenario::GraphicsRun run(bundle, 2);
                run.Finish();
                playerscenario::End("done");
            },
            ::testing::ExitedWithCode(0),
            "probe: awake screen " + pixels + " manager " + pixels + " surface " + pixels + " shown 0\n(.*\n)*probe: start screen " +
                pixels + " manager " + pixels + " surface " + pixels + " shown 1\n(.*\n)*scenario: done\n");
    }
}
