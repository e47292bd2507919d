// The shell's services for scripts in a running player: plugin messages reach the scene's scripts
// through the frame.
#include <gtest/gtest.h>

#include <thread>

#include "Platform/Shell/PluginMessageQueue.h"
#include "PlayerScenario.h"

TEST(ShellServicesDeathTest, PluginMessagesPostedFromAnyThreadReachTheScenesScriptsInTheNextFrame)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            playerscenario::PrepareChild();
            playerscenario::PlayerRun run(playerscenario::WriteBundle(nullptr));
            run.Steps(2);
            std::thread plugin([] {
                SendMessageToScriptObject("Probe", "OnPluginMessage", "hello");
                SendMessageToScriptObject("Nowhere", "OnPluginMessage", "lost");
            });
            plugin.join();
            run.Steps(2);
            run.application.RequestQuit();
            run.application.Step();
            playerscenario::End("terminated");
        },
        ::testing::ExitedWithCode(0), "probe: plugin hello\n.*SendMessage: object Nowhere not found!\n");
}
