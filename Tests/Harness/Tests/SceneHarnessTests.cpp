// The harness: a Tools-written scene stepped frame by frame on the harness clock, scripted touches and
// keys read back through the script-side Input, the log capture and its error guard, and the engine
// switches.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "HarnessScripts.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/TargetFrameRate.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Time.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/BuiltinResources/BuiltinResources.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
std::vector<std::string> HarnessTestLoggerLines(const HarnessLog& log)
{
    std::vector<std::string> lines;
    for (const HarnessLog::Entry& entry : log.Entries())
        if (entry.text.rfind("Logger ", 0) == 0)
            lines.push_back(entry.text);
    return lines;
}

bool HarnessTestStartLogger(SceneHarness& harness, const std::string& label, bool warn = false, bool fail = false)
{
    harnessscripts::ClearRecords();
    return harness.Start([&](DataFolderWriter& data) { harnessscripts::AddLogger(data.AddScene("Assets/Main.scene"), label, warn, fail); });
}
}

// The first two frames after a load advance by the engine's fixed step; from the third on the frame
// time decides.
TEST(SceneHarness, AToolsWrittenScriptWakesStartsAndUpdatesOncePerFrame)
{
    struct Case
    {
        double frameTime;
        std::vector<float> deltas;
    };
    const Case cases[] = {
        {0.02, {0.02f, 0.02f, 0.02f}},
        {0.05, {0.02f, 0.02f, 0.05f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frameTime);
        SceneHarness harness;
        harness.SetFrameTime(c.frameTime);
        ASSERT_TRUE(HarnessTestStartLogger(harness, "ship")) << harness.GetError();
        EXPECT_EQ(HarnessTestLoggerLines(harness.Log()), std::vector<std::string>{"Logger Awake ship"}) << "Awake comes with the load";
        harness.StepFrames(3);
        EXPECT_EQ(HarnessTestLoggerLines(harness.Log()),
                  (std::vector<std::string>{"Logger Awake ship", "Logger Start frame=1", "Logger Update frame=1",
                                            "Logger Update frame=2", "Logger Update frame=3"}));
        ASSERT_EQ(harnessscripts::LoggedDeltas().size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(harnessscripts::LoggedDeltas()[i], c.deltas[i]) << "frame " << i + 1;
        EXPECT_EQ(harness.GetFramesStepped(), 3);
        // Real time is the harness clock.
        EXPECT_DOUBLE_EQ(harness.GetClock(), 3 * c.frameTime);
        EXPECT_FLOAT_EQ(QuarnEngine::Time::get_realtimeSinceStartup(), static_cast<float>(3 * c.frameTime));
        EXPECT_EQ(QuarnEngine::Time::get_frameCount(), 3);
    }
}

// Waiting on work beside the frames: frames go on until the condition holds, however many that takes,
// none when it holds already, and a condition that never holds gives up at the wall-clock limit.
TEST(SceneHarness, FramesStepUntilWorkBesideThemIsThroughOrTheWaitGivesUp)
{
    SceneHarness harness;
    ASSERT_TRUE(HarnessTestStartLogger(harness, "ship")) << harness.GetError();
    EXPECT_TRUE(harness.StepFramesUntil([] { return true; }));
    EXPECT_EQ(harness.GetFramesStepped(), 0);

    // The worker goes on only once frames have been stepped, so the wait cannot hold before them.
    std::atomic<int> framesSeen{0};
    std::atomic<bool> through{false};
    std::thread worker([&] {
        while (framesSeen.load() < 5)
            std::this_thread::yield();
        through = true;
    });
    const bool came = harness.StepFramesUntil([&] {
        framesSeen = harness.GetFramesStepped();
        return through.load();
    });
    worker.join();
    EXPECT_TRUE(came);
    EXPECT_GE(harness.GetFramesStepped(), 5);

    const int before = harness.GetFramesStepped();
    EXPECT_FALSE(harness.StepFramesUntil([] { return false; }, 0.05));
    EXPECT_GT(harness.GetFramesStepped(), before) << "frames went on until the limit";
}

// Positions go in and come back in the script's screen pixels, whatever the points-to-pixels scale.
// The screen has its size in pixels already when the first scene wakes, as in the player, and loses it
// when the harness stops.
TEST(SceneHarness, ScriptedTouchesAndKeysReachTheScriptsInput)
{
    struct Screen
    {
        int width, height;
        float scale;
    };
    for (const Screen& screen : {Screen{568, 320, 2.0f}, Screen{480, 320, 1.0f}})
    {
        SCOPED_TRACE(screen.scale);
        SceneHarness harness;
        harness.SetScreen(screen.width, screen.height, screen.scale, 0.0f);
        harnessscripts::ClearRecords();
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { harnessscripts::AddTouchProbe(data.AddScene("Assets/Main.scene")); }))
            << harness.GetError();
        int width = 0, height = 0;
        harness.Backend().DrawableSize(&width, &height);
        EXPECT_EQ(width, static_cast<int>(screen.width * screen.scale));
        EXPECT_EQ(height, static_cast<int>(screen.height * screen.scale));
        EXPECT_EQ(harnessscripts::ScreenAtAwake().width, width);
        EXPECT_EQ(harnessscripts::ScreenAtAwake().height, height);

        harness.TouchDown(0, 100.0f, 200.0f);
        harness.SetKey(harnessscripts::kProbeKey, true);
        harness.StepFrame();
        harness.TouchMove(0, 130.0f, 180.0f);
        harness.StepFrame();
        harness.TouchUp(0, 130.0f, 180.0f);
        harness.SetKey(harnessscripts::kProbeKey, false);
        harness.StepFrame();
        harness.StepFrame();

        struct Expected
        {
            int touchCount, phase;
            Vector2f position, delta;
            bool keyDown, keyHeld, keyUp;
        };
        const Expected expected[] = {
            {1, 0, {100.0f, 200.0f}, {0.0f, 0.0f}, true, true, false},
            {1, 1, {130.0f, 180.0f}, {30.0f, -20.0f}, false, true, false},
            {1, 3, {130.0f, 180.0f}, {0.0f, 0.0f}, false, false, true},
            {0, -1, {0.0f, 0.0f}, {0.0f, 0.0f}, false, false, false},
        };
        const std::vector<harnessscripts::TouchReading>& readings = harnessscripts::TouchReadings();
        ASSERT_EQ(readings.size(), std::size(expected));
        for (size_t i = 0; i < readings.size(); ++i)
        {
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            EXPECT_EQ(readings[i].touchCount, expected[i].touchCount);
            EXPECT_EQ(readings[i].phase, expected[i].phase);
            EXPECT_EQ(readings[i].position, expected[i].position);
            EXPECT_EQ(readings[i].delta, expected[i].delta);
            EXPECT_EQ(readings[i].keyDown, expected[i].keyDown);
            EXPECT_EQ(readings[i].keyHeld, expected[i].keyHeld);
            EXPECT_EQ(readings[i].keyUp, expected[i].keyUp);
        }
        harness.Stop();
        GetShellCurrentScreenSize(&width, &height);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
    }
}

// The pointer that touches move is kept by the process's touch table: each run starts it where a new
// process does (at the origin), whatever the run before it left.
TEST(SceneHarness, EachRunsPointerStartsWhereANewProcesssDoes)
{
    float firstMoves[2] = {0.0f, 0.0f};
    for (float& firstMove : firstMoves)
    {
        SceneHarness harness;
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
        harness.TouchDown(0, 100.0f, 200.0f);
        harness.StepFrame();
        firstMove = GetInputManager()->GetAxis("Mouse X");
        harness.TouchMove(0, 400.0f, 300.0f);
        harness.StepFrame();
        harness.TouchUp(0, 400.0f, 300.0f);
        harness.StepFrame();
    }
    EXPECT_GT(firstMoves[0], 0.0f) << "right from the origin";
    EXPECT_EQ(firstMoves[1], firstMoves[0]);
}

TEST(SceneHarness, AWarningIsCapturedWithModeAndContextAndTwoRunsGiveTheSameCapture)
{
    std::vector<std::vector<std::string>> transcripts;
    for (int run = 0; run < 2; ++run)
    {
        SceneHarness harness;
        ASSERT_TRUE(HarnessTestStartLogger(harness, "w", true)) << harness.GetError();
        harness.StepFrames(2);
        const std::optional<HarnessLog::Entry> warning = harness.Log().Find("Logger warning w");
        ASSERT_TRUE(warning.has_value());
        EXPECT_EQ(LogTypeForMode(warning->mode), kLogTypeWarning);
        EXPECT_NE(warning->mode & kLogModeScript, 0) << "script lines carry the script bit";
        EXPECT_EQ(warning->contextName, "Ship");
        EXPECT_NE(warning->instanceID, 0);
        EXPECT_EQ(warning->frame, 1);
        EXPECT_EQ(harness.Log().Count("Logger warning w"), 2u);
        harness.Stop();
        transcripts.push_back(harness.Log().Transcript());
    }
    EXPECT_FALSE(transcripts[0].empty());
    EXPECT_EQ(transcripts[0], transcripts[1]);
}

namespace
{
// A run whose script logs an error in its first Update, expecting the text given (none: nothing).
void HarnessTestRunFailingScript(const char* expected)
{
    SceneHarness harness;
    ASSERT_TRUE(HarnessTestStartLogger(harness, "f", false, true)) << harness.GetError();
    if (expected != nullptr)
        harness.Log().ExpectError(expected);
    harness.StepFrame();
}

void HarnessTestExpectAnErrorThatNeverComes()
{
    SceneHarness harness;
    ASSERT_TRUE(HarnessTestStartLogger(harness, "quiet")) << harness.GetError();
    harness.Log().ExpectError("Logger failed");
    harness.StepFrame();
}
}

TEST(SceneHarness, AnUnexpectedErrorFailsTheTestAndAnExpectedOneMustCome)
{
    HarnessTestRunFailingScript("Logger failed f");
    EXPECT_NONFATAL_FAILURE(HarnessTestRunFailingScript(nullptr), "unexpected error in frame 1: Logger failed f [Ship]");
    EXPECT_NONFATAL_FAILURE(HarnessTestExpectAnErrorThatNeverComes(), "an expected error did not come: Logger failed");
}

// A worker thread logs while the test reads the capture (as the transport's worker does while a test
// tears its scene down): every read takes the capture's lock, and nothing logged is lost.
TEST(SceneHarness, TheCaptureIsReadWhileAnotherThreadLogs)
{
    HarnessLog log;
    constexpr int kLines = 3000;
    std::atomic<bool> done{false};
    std::thread worker([&done] {
        for (int i = 0; i < kLines; ++i)
            WarningString("worker line");
        done.store(true);
    });
    while (!done.load())
    {
        EXPECT_TRUE(log.CheckErrors());
        (void)log.Count("worker line");
        (void)log.Find("worker line");
        (void)log.Entries();
        (void)log.Transcript();
        (void)log.Printed();
    }
    worker.join();
    EXPECT_EQ(log.Count("worker line"), static_cast<size_t>(kLines));
    EXPECT_TRUE(log.CheckErrors());
}

TEST(SceneHarness, EngineSwitchesAreSettableAndGoBackAtStop)
{
    {
        SceneHarness harness;
        ASSERT_TRUE(HarnessTestStartLogger(harness, "s")) << harness.GetError();
        EXPECT_FALSE(QuarnEngine::Application::get_isEditor());
        EXPECT_TRUE(QuarnEngine::Application::get_isPlaying());
        EXPECT_EQ(QuarnEngine::Application::get_platform(), 8);

        harness.SetIsEditor(true);
        harness.SetPlatform(11);
        EXPECT_TRUE(QuarnEngine::Application::get_isEditor());
        EXPECT_EQ(QuarnEngine::Application::get_platform(), 11);
        harness.SetIsPlaying(false);
        EXPECT_FALSE(QuarnEngine::Application::get_isPlaying());
        harness.SetIsPlaying(true);

        // The display link follows the target frame rate: 30 frames a second tick every second refresh.
        harness.SetTargetFrameRate(30);
        EXPECT_EQ(GetTargetFrameRate(), 30);
        const uint64_t refreshes = harness.Backend().GetRefreshCount();
        harness.StepFrame();
        EXPECT_EQ(harness.Backend().GetRefreshCount() - refreshes, 2u);

        harness.SetTimeScale(0.5f);
        EXPECT_FLOAT_EQ(QuarnEngine::Time::get_timeScale(), 0.5f);
        harnessscripts::ClearRecords();
        harness.StepFrames(2);
        ASSERT_EQ(harnessscripts::LoggedDeltas().size(), 2u);
        EXPECT_FLOAT_EQ(harnessscripts::LoggedDeltas()[0], 0.01f);
        EXPECT_FLOAT_EQ(harnessscripts::LoggedDeltas()[1], 0.01f);
    }
    EXPECT_FALSE(QuarnEngine::Application::get_isEditor());
    EXPECT_EQ(QuarnEngine::Application::get_platform(), 8);
    EXPECT_EQ(GetTargetFrameRate(), -1);
}

// The cameras' window is the run's screen once the frames walk the cameras, and goes back at the stop:
// the registry outlives the run, and the next run's cameras would measure against the window of this
// one until their first walk.
TEST(SceneHarness, TheCamerasWindowIsTheRunsScreenAndGoesBackAtStop)
{
    SceneHarness harness;
    const Rectf before = GetCameraRegistry().GetWindowRect();
    harness.SetScreen(200, 100, 1.0f);
    ASSERT_TRUE(HarnessTestStartLogger(harness, "window")) << harness.GetError();
    harness.StepFrame();
    EXPECT_TRUE(GetCameraRegistry().GetWindowRect() == Rectf(0.0f, 0.0f, 200.0f, 100.0f));
    harness.Stop();
    EXPECT_TRUE(GetCameraRegistry().GetWindowRect() == before);
}

// The built-in objects of a run go with its shutdown: a sprite renderer of a scene written after the
// run names none of them as its material, and the scene is written.
TEST(SceneHarness, ASpriteRendererMadeAfterARunNamesNoMaterialOfIt)
{
    {
        SceneHarness harness;
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene").AddGameObject("Start"); }))
            << harness.GetError();
        EXPECT_NE(SpriteRenderer::GetDefaultSpriteMaterial(), 0) << "the run's sprite renderers get the built-in material";
    }
    SceneHarness setUp; // the engine's classes, for the writer
    DataFolderWriter data;
    SceneWriter& scene = data.AddScene("Assets/Main.scene");
    GameObject& sprite = scene.AddGameObject("Sprite");
    ASSERT_NE(scene.AddComponent(sprite, "SpriteRenderer"), nullptr) << scene.GetError();
    std::string error;
    ASSERT_TRUE(AddBuiltinResources(data, error)) << error;
    TemporaryFolder folder{"harness-after-run"};
    EXPECT_TRUE(data.Write(folder.Path("Data"))) << data.GetError();
}

TEST(SceneHarness, AStartOnAFolderWithoutMainDataFailsWithTheReason)
{
    SceneHarness harness;
    EXPECT_FALSE(harness.StartFromDataFolder("/nonexistent-harness-data"));
    EXPECT_NE(harness.GetError().find("No mainData file was found"), std::string::npos) << harness.GetError();
    EXPECT_FALSE(harness.IsRunning());
}

// A start that fails before the engine's own sets up none of it, and its shutdown frees only what was
// set up: none of the engine's clean-up runs. An object a test makes after a failed start has shut the script runtime down (its wrapper
// kept by no handle, and gone with the test's reference) outlives the next start unharmed, whether
// that start fails too or runs; the harness's stop then frees it without touching the gone wrapper.
TEST(SceneHarness, AnObjectMadeAfterAFailedStartLeavesTheNextStartAndItsShutdownSound)
{
    for (const bool nextRuns : {false, true})
    {
        SCOPED_TRACE(nextRuns ? "the next start runs" : "the next start fails too");
        SceneHarness harness;
        EXPECT_FALSE(harness.StartFromDataFolder("/nonexistent-harness-data"));
        int32_t made = 0;
        {
            const scripting::Ref<QuarnEngine::GameObject> between = QuarnEngine::GameObject::New("Between");
            ASSERT_TRUE(between);
            made = between->objectId;
        }
        ASSERT_NE(InstanceIDMapFind(made), nullptr);
        if (nextRuns)
        {
            ASSERT_TRUE(HarnessTestStartLogger(harness, "after")) << harness.GetError();
            harness.StepFrame();
            EXPECT_EQ(harness.GetFramesStepped(), 1);
        }
        else
        {
            // Nothing of the engine's is cleaned up: not even the first step, before any object goes.
            PlayerLoopHooks& hooks = GetPlayerLoopHooks();
            const PlayerLoopHooks::Hook kept = hooks.illuminationClear;
            static int s_Cleared = 0;
            s_Cleared = 0;
            hooks.illuminationClear = [] { ++s_Cleared; };
            EXPECT_FALSE(harness.StartFromDataFolder("/nonexistent-harness-data"));
            hooks.illuminationClear = kept;
            EXPECT_EQ(s_Cleared, 0) << "the failed start's shutdown ran the engine's clean-up";
        }
        harness.Stop();
        EXPECT_EQ(InstanceIDMapFind(made), nullptr) << "the harness's stop frees what the test left";
    }
}
