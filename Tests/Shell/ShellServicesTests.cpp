// The shell's services for scripts in a running player: plugin messages reach the scene's scripts
// through the frame; the location service has the platform's source (the fixed position of the
// environment, else the desktop service) and turns headings with the content.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "Platform/Shell/LocationService.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Platform/Shell/PluginMessageQueue.h"
#include "PlayerScenario.h"
#include "Runtime/Input/MotionSensors.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/LocationService.h"

namespace
{
// "status=<n> lat=<latitude> lon=<longitude>" of the script API's service, on standard error.
void ShellServicesTellLocation(const char* when)
{
    scripting::Ref<QuarnEngine::LocationService> service = QuarnEngine::Input::get_location();
    const int status = static_cast<int>(service->get_status());
    // Latitude and longitude come from the engine's own record, while the status goes through the
    // script API, so one line shows both sides at the same moment.
    const LocationRecord record = GetLocationData();
    // Written to standard error because that is the stream a death test matches its pattern
    // against.
    std::fprintf(stderr, "%s status=%d lat=%.2f lon=%.2f\n", when, status, record.latitude, record.longitude);
}
} // namespace

// The messages are sent from a second thread that is joined before the next steps, so both are
// queued by then. The message for the missing object must give only a report, and the run still
// has to end with code 0.
TEST(ShellServicesDeathTest, PluginMessagesPostedFromAnyThreadReachTheScenesScriptsInTheNextFrame)
{
    // This style runs the test program afresh for the child, so no threads or engine state come
    // over from the parent. It must be set before EXPECT_EXIT.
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

// Start alone gives status 1 and a position of zeros; one frame later the status is 2 and the
// fixed position is there. With content orientation 3 a heading of 10 is read back as 100, a
// quarter turn more.
TEST(ShellServicesDeathTest, TheEnvironmentsFixedPositionReachesScriptsOnTheFrameAfterTheyStart)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The variable is set inside the child and before the player starts, so neither the parent nor
    // other tests see it.
    EXPECT_EXIT(
        {
            setenv("QUARN_LOCATION", "51.50,-0.12,30,8", 1);
            playerscenario::PrepareChild();
            playerscenario::PlayerRun run(playerscenario::WriteBundle(nullptr));
            run.Steps(1);
            QuarnEngine::Input::get_location()->Start(10.0f, 1.0f);
            ShellServicesTellLocation("started");
            run.Steps(1);
            ShellServicesTellLocation("next");
            // Headings turn by the engine's content orientation.
            SetMotionContentOrientation(3);
            ShellHeading heading;
            heading.trueHeading = 10.0;
            GetLocationServiceDelegate().DidUpdateHeading(heading);
            std::fprintf(stderr, "heading=%.0f\n", GetHeadingData().trueHeading);
            run.application.RequestQuit();
            run.application.Step();
            playerscenario::End("terminated");
        },
        ::testing::ExitedWithCode(0), "started status=1 lat=0.00 lon=0.00\n.*next status=2 lat=51.50 lon=-0.12\n.*heading=100\n");
}

// With the fixed position unset and the bus address naming a socket that does not exist, status 3
// must show right after Start, without waiting for a frame, and still be there in the next one.
TEST(ShellServicesDeathTest, WithoutASystemBusTheDesktopServiceFailsAsSoonAsAScriptStartsIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("QUARN_LOCATION");
            setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/quarn/system_bus_socket", 1);
            playerscenario::PrepareChild();
            playerscenario::PlayerRun run(playerscenario::WriteBundle(nullptr));
            run.Steps(1);
            QuarnEngine::Input::get_location()->Start(10.0f, 1.0f);
            ShellServicesTellLocation("started");
            run.Steps(1);
            ShellServicesTellLocation("next");
            run.application.RequestQuit();
            run.application.Step();
            playerscenario::End("terminated");
        },
        ::testing::ExitedWithCode(0), "started status=3 lat=0.00 lon=0.00\n.*next status=3");
}
