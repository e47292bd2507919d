// The display manager's list reaching the script side in a running player: a screen that connects
// rebuilds QuarnEngine.Display's list from the manager's handles, and scripts hear of it on the next
// frame through the displays-updated event.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Classes/Quarn/DisplayManager.h"
#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Platform/Shell/ShellBackend.h"
#include "PlayerScenario.h"
#include "Scripts/Engine/Display.h"

namespace
{
int g_DisplayListUpdates = 0;

// "displays=<n> handles=<h0>,<h1>,... native=<s0>,<s1>,... updates=<n>" on standard error.
void DisplayListTell()
{
    std::string handles;
    for (const scripting::Ref<QuarnEngine::Display>& display : *QuarnEngine::Display::get_displays())
        handles += std::to_string(reinterpret_cast<intptr_t>(display->GetNativeDisplay())) + ",";
    std::string native;
    for (int screen : GetEngineDisplayList())
        native += std::to_string(screen) + ",";
    std::fprintf(stderr, "displays=%d handles=%s native=%s updates=%d\n", QuarnEngine::Display::get_displays()->Length(), handles.c_str(),
                 native.c_str(), g_DisplayListUpdates);
}
} // namespace

TEST(DisplayListDeathTest, ASecondScreenGivesTheScriptSideTwoDisplaysWithTheManagersHandles)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            playerscenario::PrepareChild();
            playerscenario::PlayerRun run(playerscenario::WriteBundle(nullptr, false));
            run.Steps(3);
            // The null graphics device starts no views, which make the manager in a full start.
            DisplayManager::Instance().updateDisplayListInQuarn();
            QuarnEngine::Display::add_onDisplaysUpdated(
                QuarnEngine::Display::DisplaysUpdatedDelegate::FromFunction([] { ++g_DisplayListUpdates; }));
            DisplayListTell();
            ShellScreenInfo second;
            second.id = 7;
            second.width = 100;
            second.height = 50;
            run.backend.ConnectScreen(second);
            run.Steps(1);
            DisplayListTell();
            run.Steps(2);
            DisplayListTell();
            run.application.RequestQuit();
            run.application.Step();
            playerscenario::End("terminated");
        },
        ::testing::ExitedWithCode(0),
        "displays=1 handles=0, native=0, updates=0\n"
        ".*displays=2 handles=0,7, native=0,7, updates=[01]\n"
        ".*displays=2 handles=0,7, native=0,7, updates=1\n");
}
