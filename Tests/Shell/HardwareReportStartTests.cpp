// The hardware report as the player sends it once the user turned it on: the first start-up posts the
// form once to the statistics service (a local server here), shutdown lets the request go, and a later
// start-up with the same preferences posts nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>

#include "Platform/Net/URLConnection.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/PlayerLifecycle/HardwareReport.h"
#include "Runtime/Web/WWW.h"
#include "PlayerScenario.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/SceneWriter/SceneWriter.h"

#include "Runtime/Core/Sanitizers.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"

#if defined(QUARN_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{

// One start-up on a Tools-built folder: tells whether a report request was held, waits for it to
// finish, quits, and tells whether the holder is empty after the shutdown.
void ReportRunPlayer()
{
    playerscenario::PrepareChild();
#if defined(QUARN_ADDRESS_SANITIZER)
    __lsan_disable();
#endif
    playerscenario::PlayerRun run(playerscenario::WriteBundle([](DataFolderWriter& data) {
        data.GetPlayerSettings().bundleIdentifier = "com.example/game";
        data.GetPlayerSettings().submitAnalytics = true;
    }));
    run.Steps(2); // launch, then the activation that starts the graphics half
    WWW* request = GetHardwareReportHolder();
    std::fprintf(stderr, "report: %s\n", request != nullptr ? "held" : "none");
    if (request != nullptr)
    {
        // Waits on the sockets between frames rather than sleeping.
        for (int step = 0; step < 2000 && !request->IsDone(); ++step)
        {
            PumpURLConnections(0.05);
            run.Steps(1);
        }
        std::fprintf(stderr, "report: done=%d error=%s\n", request->IsDone() ? 1 : 0,
                     request->GetError() != nullptr ? request->GetError() : "none");
    }
    run.application.RequestQuit();
    run.application.Step();
    std::fprintf(stderr, "report: after shutdown %s\n", GetHardwareReportHolder() != nullptr ? "held" : "none");
    playerscenario::End("terminated");
}
} // namespace

// The child of each death test runs this body again from the top, with the parent's environment: only
// the parent makes the server and the preferences folder and points the player at them, so both
// children share them.
TEST(HardwareReportStartDeathTest, FirstStartPostsTheFormOnceAndLaterStartsPostNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool parent = GTEST_FLAG_GET(internal_run_death_test).empty();
    std::unique_ptr<LoopbackHttpServer> server;
    std::unique_ptr<TemporaryFolder> preferences;
    std::unique_ptr<ScopedEnvironmentVariable> prefs, host, survey;
    if (parent)
    {
        server = std::make_unique<LoopbackHttpServer>([](const LoopbackHttpServer::Request&) {
            return LoopbackHttpServer::Reply{{LoopbackHttpServer::Response(200, "OK", "thanks")}, false};
        });
        preferences = std::make_unique<TemporaryFolder>("survey-prefs");
        prefs = std::make_unique<ScopedEnvironmentVariable>("QUARN_PREFS_PATH", *preferences / "prefs.bin");
        host = std::make_unique<ScopedEnvironmentVariable>(kHardwareReportHostVariable, "http://127.0.0.1:" + std::to_string(server->Port()));
        survey = std::make_unique<ScopedEnvironmentVariable>(kHardwareReportSwitchVariable, "1");
    }

    EXPECT_EXIT(ReportRunPlayer(), ::testing::ExitedWithCode(0),
                "report: held\n.*report: done=1 error=none\n.*report: after shutdown none\n");
    if (parent)
    {
        const auto requests = server->Requests();
        ASSERT_EQ(requests.size(), 1u);
        const LoopbackHttpServer::Request& sent = requests[0];
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.target, "/HWStats.cgi");
        EXPECT_EQ(sent.Header("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(sent.Header("X-Quarn-Version"), "5.1.2p3");
        const std::regex form("os=[^&]+&cpu=[^&]+&gfxname=[^&]*&gfxvendor=[^&]*&gfxversion=[^&]*&gfxdriver=[^&]*"
                              "&cpucount=[1-9][0-9]*&ram=[0-9]+&vram=[0-9]+&screen=[0-9]+\\+x\\+[0-9]+&platform=8"
                              "&flags=-[0-9]+&hash=[0-9a-f]{32}&appId=com\\.example%2fgame&uuid=[^&]*&model=[^&]*"
                              "&quarn=5\\.1\\.2p3&build=[^&]+");
        EXPECT_TRUE(std::regex_match(sent.body, form)) << sent.body;
    }

    EXPECT_EXIT(ReportRunPlayer(), ::testing::ExitedWithCode(0), "report: none\n.*report: after shutdown none\n");
    if (parent)
    {
        EXPECT_EQ(server->Requests().size(), 1u) << "the second start found \"StatsDone\"";
    }
}
