// The application controller and the shell's engine calls: start-up on a Tools-built data folder,
// the failures that end the process, pausing in the background, a quit from a script, the rendering
// interface choice, the display link and the main-queue scheduling of the second start-up stage.
#include <gtest/gtest.h>

#include <any>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Classes/QuarnAppController.h"
#include "Classes/RenderingApiChoice.h"
#include "Classes/ShellEngine.h"
#include "Classes/ShellProcessState.h"
#include "Platform/Defaults/PlayerPrefs.h"
#include "Platform/Metal/MetalRecorder.h"
#include "Platform/Shell/NotificationCenter.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Platform/Shell/ReceivedLocalNotifications.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellAssertion.h"
#include "Platform/Shell/TargetFrameRate.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/PlayerLifecycle/PlayerPause.h"
#include "PlayerScenario.h"
#include "Tools/SceneWriter/SceneWriter.h"

#include "Runtime/Core/Sanitizers.h"

#if defined(QUARN_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
// A start-up failure ends the process where it happens, with the engine as it is: nothing of it is
// a leak.
void ControllerTestsExpectAbandonedEngine()
{
#if defined(QUARN_ADDRESS_SANITIZER)
    // Leak checking ignores what is allocated after this call, so it has to come before the engine
    // allocates anything. It is not switched on again because the process is about to end. Without
    // the address sanitizer the function is empty.
    __lsan_disable();
#endif
}

// The consistency handler is a plain function pointer, so its texts are collected in a global. The
// list serves tests within this process; a death test's child has its own copy, which the parent
// cannot read, and uses the printing handler below.
std::vector<std::string> g_ConsistencyFailures;
void ControllerTestsRecordFailure(const char* text) { g_ConsistencyFailures.push_back(text); }
void ControllerTestsTellFailure(const char* text) { std::fprintf(stderr, "consistency: %s\n", text); }

// The controller without the engine: what it does before the engine starts.
class AppControllerTest : public ::testing::Test
{
protected:
    // The process state, the consistency handler and the target frame rate are shared by all
    // tests, so each test starts from defaults and TearDown restores them for the suites that
    // follow.
    void SetUp() override
    {
        // The call returns a reference, so the assignment replaces the whole state at once,
        // including flags set by an earlier test.
        GetShellProcessState() = ShellProcessState();
        g_ConsistencyFailures.clear();
        SetInternalConsistencyHandler(&ControllerTestsRecordFailure);
        SetTargetFrameRate(-1);
    }
    void TearDown() override
    {
        SetInternalConsistencyHandler(nullptr);
        SetTargetFrameRate(-1);
        GetShellProcessState() = ShellProcessState();
    }
    ScriptedShellBackend m_Backend;
    // The path names no bundle, so the engine has no data to start from here. The tests set the
    // process state's flags themselves where they need a started engine.
    QuarnAppController m_Controller{"/nonexistent-bundle"};
    // Takes the backend and the controller, so it is declared after both and destroyed before
    // them.
    ShellApplication m_Application{m_Backend, m_Controller};
};
}

// Follows one whole run in a child: launch, three steps, two misuses of the controller, and a
// quit. The printed line gathers the state after the first frames, and the expected text fixes its
// order against the script's messages.
TEST(PlayerStartDeathTest, AToolsBuiltFolderStartsOnTheTestDeviceAndRunsTheFirstScenesScript)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The first step is the start-up frame with Update 1. With a link interval of 2 only one of
    // the next two steps ticks, which gives Update 2 and no third. The second calls of
    // SelectRenderingAPI and StartQuarn are reported and return, so the run can still quit in the
    // normal way.
    EXPECT_EXIT(
        {
            playerscenario::PrepareChild();
            playerscenario::PlayerRun run(playerscenario::WriteBundle([](DataFolderWriter& data) {
                // Comes back as orientation=3 in the printed line.
                data.GetPlayerSettings().defaultScreenOrientation = 3;
                // Takes bit 0 out of the allowed orientations; the other three stay, which prints
                // as mask=14 (2 + 4 + 8).
                data.GetPlayerSettings().allowedAutorotateToPortrait = false;
                // Eight samples asked for; the display takes at most four.
                auto* quality = static_cast<QualitySettings*>(data.GetManager(kQualitySettingsSlot));
                // All levels are changed, so the result does not depend on which one the player
                // selects. The request for 8 is printed as msaa=4.
                for (QualitySetting& level : quality->GetLevelsForEditing())
                    level.antiAliasing = 8;
            }));
            run.Steps(3); // the start-up frame, then one tick: the link starts at every second refresh
            // The build lists Metal first: the framework was asked for a device, had none, and OpenGL ES 3 followed.
            // Launching started the device's orientation notices.
            // The device's frame timing runs from the first scene on.
            std::fprintf(stderr, "api=%d started=%d link=%d orientation=%d mask=%d metal-asked=%zu notices=%d msaa=%d timing=%d\n",
                         run.controller.RenderingAPI(), GetShellProcessState().engineStarted, run.application.GetDisplayLink().GetFrameInterval(),
                         static_cast<int>(run.controller.InterfaceOrientation()), GetScreenManager().GetAllowedAutorotations(),
                         FindMetalCalls("MTLCreateSystemDefaultDevice").size(), AreOrientationNotificationsRunning(), GetMSAASampleCount(0),
                         GetGfxDevice().GetFrameStats().IsTimingActive());
            // Programming errors of the shell's own code go to the assertion handler.
            SetInternalConsistencyHandler(&ControllerTestsTellFailure);
            run.controller.SelectRenderingAPI();
            run.controller.StartQuarn();
            run.application.RequestQuit();
            run.application.Step();
            playerscenario::End("terminated");
        },
        ::testing::ExitedWithCode(0),
        "Initialize engine version: 5\\.1\\.2p3 \\(65486b59c7a9\\)\n.*probe: Awake\nprobe: Start\nprobe: Update 1\n"
        "probe: OnApplicationFocus true\nprobe: Update 2\napi=3 started=1 link=2 orientation=3 mask=14 metal-asked=1 notices=1 msaa=4 timing=1\n"
        "consistency: \\[QuarnAppController selectRenderingApi\\] called twice\n"
        "consistency: \\[QuarnAppController startQuarn:\\] called after Quarn has been initialized\n"
        ".*-> applicationWillTerminate\\(\\)\nprobe: OnApplicationQuit\nscenario: terminated\nprobe: quits=1 device=none\n");
}

// Each case breaks one thing in a fresh child and expects both the message and exit status 1. The
// cases follow the start-up in order: the data folder, the managers, then the device and its
// abilities.
TEST(PlayerStartDeathTest, StartUpFailuresEndTheProcessWithStatusOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        // prepare runs inside the child, so what it changes in the process, such as a device
        // creator or the system version, does not reach the next case. It hands back the bundle
        // path to launch from.
        const char* name;
        void (*prepare)(std::string& bundle);
        const char* expected;
    };
    // The expected texts are regular expressions: literal dots and brackets are escaped. The cases
    // that end in quits=0 also prove that scripts were not sent a quit message.
    const Case cases[] = {
        {"no mainData",
         [](std::string& bundle) { bundle = playerscenario::WriteBundle(nullptr) + "-without-data"; },
         "No mainData file was found, quitting player!\n   engine intialization failed\n.*probe: quits=0 device=none\n"},
        {"no quality settings",
         [](std::string& bundle) { bundle = playerscenario::WriteBundle([](DataFolderWriter& data) { data.OmitManager(kQualitySettingsSlot); }); },
         "PlayerInitEngineNoGraphics settings: Could\\.\\.\\.\\.\\. not preload global game manager #11   i=4\n"
         "   engine intialization failed\n.*probe: quits=0 device=none\n"},
        {"no OpenGL ES device",
         [](std::string& bundle) {
             // The folder is complete; only the creator for the OpenGL ES family is taken away.
             // The application therefore gets as far as becoming active before the start fails.
             bundle = playerscenario::WriteBundle(nullptr);
             RegisterApiGfxDeviceCreator(kGfxApiFamilyGLES, nullptr);
         },
         "-> applicationDidBecomeActive\\(\\)\n.*   gfx device intialization failed\n.*probe: quits=0 device=none\n"},
        {"a system older than every interface the build asks for",
         [](std::string& bundle) {
             // Naming both interfaces makes the message give two reasons, one for each.
             bundle = playerscenario::WriteBundle([](DataFolderWriter& data) {
                 data.GetBuildSettings().m_GraphicsAPIs = {BuildSettings::kGraphicsAPIMetal, BuildSettings::kGraphicsAPIOpenGLES3};
             });
             // 6.0 is below the 7.0 that OpenGL ES 3 needs and the 8.0 that Metal needs, so no
             // candidate is left. It is set before the player run is built, because the choice
             // reads these flags.
             SetSystemVersionFlags("6.0");
         },
         "No rendering interface the build asks for can start: Metal needs system version 8\\.0 or later, and this is [^;]*; "
         "OpenGL ES 3 needs system version 7\\.0 or later, and this is [^\n]*\n.*   gfx device intialization failed\n"},
        {"GPU below the OpenGL ES level asked for",
         [](std::string& bundle) {
             bundle = playerscenario::WriteBundle(nullptr);
             // The build's interface needs OpenGL ES 3.0 and these values claim 2.0. The message
             // repeats the renderer's name and the version, so the expected text depends on the
             // values written here.
             GraphicsCaps& caps = GetGraphicsCaps();
             caps.rendererString = "Old GPU";
             caps.gles.level = 2;
             caps.gles.glMajorVersion = 2;
             caps.gles.glMinorVersion = 0;
         },
         "PlayerInitEngineGraphics: GPU not supported; OpenGL ES 3\\.0 is required\\. Your GPU \\(Old GPU\\) or OpenGL ES drivers only "
         "supports OpenGL 2\\.0\n   gfx intialization failed\n"},
    };
    for (const Case& c : cases)
    {
        // The loop runs the same statement for all cases, so the name is what tells which one
        // failed.
        SCOPED_TRACE(c.name);
        // Leak checking is switched off before prepare, because the engine is left as it stands
        // when the start fails. A case that does start reaches End, which leaves with status 0 and
        // so fails the expected status 1.
        EXPECT_EXIT(
            {
                playerscenario::PrepareChild();
                ControllerTestsExpectAbandonedEngine();
                std::string bundle;
                c.prepare(bundle);
                playerscenario::PlayerRun run(bundle);
                run.Steps(2);
                playerscenario::End("started");
            },
            ::testing::ExitedWithCode(1), c.expected);
    }
}

// Compares behaviour 0, which pauses on resigning, with behaviour 2, which keeps the player
// unpaused. In both cases the two steps taken while inactive run no Update.
TEST(PlayerStartDeathTest, ResigningPausesOnlyWhenTheBackgroundBehaviourSaysSo)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        int behaviour;
        const char* expected;
    };
    // With 0, Update 2 comes before the paused note, so that frame is drawn inside ResignActive
    // itself. OnApplicationPause false comes after the second note, so it belongs to the next step
    // and not to BecomeActive.
    const Case cases[] = {
        // Paused: the last frame before the pause hears "OnApplicationPause" true, the first after it false.
        // The shell without views has no window for a snapshot to cover (PlayerGraphics shows the snapshot).
        {0, "probe: resign\n-> applicationWillResignActive\\(\\)\nprobe: OnApplicationFocus false\nprobe: OnApplicationPause true\n"
            "probe: Update 2\nprobe: paused=1 snapshot=0\nprobe: become active\n-> applicationDidBecomeActive\\(\\)\n"
            "probe: OnApplicationFocus true\nprobe: paused=0 snapshot=0\nprobe: OnApplicationPause false\nprobe: Update 3\nscenario: done\n"},
        // Kept running: focus only; no frame is drawn while inactive, none is forced.
        {2, "probe: resign\n-> applicationWillResignActive\\(\\)\nprobe: OnApplicationFocus false\nprobe: paused=0 snapshot=0\n"
            "probe: become active\n-> applicationDidBecomeActive\\(\\)\nprobe: OnApplicationFocus true\nprobe: paused=0 snapshot=0\n"
            "probe: Update 2\nscenario: done\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.behaviour);
        const int behaviour = c.behaviour;
        // The notes are written between the calls, which ties each script message to the call that
        // caused it. The single step after BecomeActive yields Update 3 when the resign forced a
        // frame, and Update 2 when it did not.
        EXPECT_EXIT(
            {
                playerscenario::PrepareChild();
                playerscenario::PlayerRun run(playerscenario::WriteBundle([behaviour](DataFolderWriter& data) { data.GetPlayerSettings().iosAppInBackgroundBehavior = behaviour; }));
                run.Steps(1); // the start-up frame: Update 1
                playerscenario::Note("resign");
                run.application.ResignActive();
                playerscenario::Note("paused=" + std::to_string(ShellIsPaused()) + " snapshot=" + std::to_string(run.controller.IsSnapshotShown()));
                run.Steps(2);
                playerscenario::Note("become active");
                run.application.BecomeActive();
                playerscenario::Note("paused=" + std::to_string(ShellIsPaused()) + " snapshot=" + std::to_string(run.controller.IsSnapshotShown()));
                run.application.Step();
                playerscenario::End("done");
            },
            ::testing::ExitedWithCode(0), c.expected);
    }
}

// A script's quit ends the process from inside its frame, after one quit message; the window leaves the
// screen before the shutdown's save, which may wait for a lock another process holds.
TEST(PlayerStartDeathTest, AScriptQuitEndsTheProcessWithStatusZeroAfterOneQuitMessageAndSavesUnseen)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The quit is set for the second Update, which the third step reaches, so five steps are
    // enough. The preference written before them gives the shutdown something to save. End is
    // reached only if the quit failed to end the process, and the closing $ lets nothing follow
    // the final probe line.
    EXPECT_EXIT(
        {
            playerscenario::PrepareChild();
            playerscenario::QuitInUpdate(2);
            playerscenario::PlayerRun run(playerscenario::WriteBundle(nullptr));
            playerscenario::NoteTheWindowAtEachSave(run.backend);
            PrefsSetString("during", "run");
            run.Steps(5);
            playerscenario::End("still running");
        },
        ::testing::ExitedWithCode(0),
        "probe: Update 2\nprobe: OnApplicationQuit\nprobe: saved with the window gone\nprobe: quits=1 device=none\n$");
}

// A script exception that nothing caught ends the game, but nobody asked for that end: the run ends
// through the life cycle with status 1, after the frame it came in; no further frame runs and the
// scripts hear of no focus change.
TEST(PlayerStartDeathTest, AnUncaughtScriptExceptionEndsTheRunThroughTheLifeCycleWithStatusOne)
{
    // Two statuses are involved. The run's own status is 1 and is read from the process state; the
    // child then leaves through End with 0, which is what the test expects of the process. Eight
    // steps go well past the second Update, so a further frame would print between the exception
    // and the terminate lines, where the expected text leaves no room for it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            playerscenario::PrepareChild();
            playerscenario::ThrowInUpdate(2);
            playerscenario::PlayerRun run(playerscenario::WriteBundle(nullptr));
            run.Steps(8);
            playerscenario::Note("terminated=" + std::to_string(run.application.GetState() == ShellApplication::kTerminated) +
                                 " status=" + std::to_string(GetShellProcessState().exitStatus));
            playerscenario::End("done");
        },
        ::testing::ExitedWithCode(0),
        "probe: Update 2\n"
        "System\\.NullReferenceException: Object reference not set to an instance of an object\n  at ScenarioGame\\.Probe\\.Update \\(\\)\n"
        " \n\\(Filename: [^\n]*\n\n"
        "Unhandled Exception: System\\.NullReferenceException: Object reference not set to an instance of an object\n"
        "  at ScenarioGame\\.Probe\\.Update \\(\\)\n \n\\(Filename: [^\n]*\n\n"
        "-> applicationWillResignActive\\(\\)\n-> applicationWillTerminate\\(\\)\nprobe: OnApplicationQuit\n"
        "probe: terminated=1 status=1\nscenario: done\n");
}

namespace
{
// Counted in globals, which the capture-free observers can reach. They change in the child only,
// so they start at 0 there.
int g_ControllerLocalPosts = 0;
int g_ControllerURLPosts = 0;

// Called once after launch and once after the later deliveries, so the two lines can be compared:
// the stored count goes from 1 to 2, the local posts from 0 to 1.
void ControllerTestsTellNotifications()
{
    playerscenario::Note("stored=" + std::to_string(LocalNotificationCount()) + " local posts=" + std::to_string(g_ControllerLocalPosts) +
                         " url posts=" + std::to_string(g_ControllerURLPosts));
}

// The child of the launch-notification test: launched by one notification, then handed another and a URL.
void ControllerTestsLaunchByNotification()
{
    playerscenario::PrepareChild();
    int observer = 0;
    // The observers are added before the run is built. Added later, they would miss a post made
    // during launch, and a count of 0 would prove nothing.
    NotificationCenter::Default().AddObserver(&observer, kQuarnDidReceiveLocalNotification, nullptr,
                                              [](const Notification&) { ++g_ControllerLocalPosts; });
    NotificationCenter::Default().AddObserver(&observer, kQuarnOnOpenURL, nullptr, [](const Notification&) { ++g_ControllerURLPosts; });
    ShellLaunchOptions options;
    // The notification travels in the launch options, not through ReceiveLocalNotification; that
    // difference decides whether it is posted.
    options.localNotification = ShellLocalNotification{"Come back", {}};
    playerscenario::PlayerRun run(playerscenario::WriteBundle(nullptr), options);
    ControllerTestsTellNotifications();
    run.Steps(1);
    run.application.ReceiveLocalNotification(ShellLocalNotification{"Again", {}});
    const bool opened = run.application.OpenURL("quarn://arena", std::nullopt, PropertyListValue());
    ControllerTestsTellNotifications();
    // Index 0 is the oldest entry, here the one that launched the player; the later delivery was
    // added behind it.
    const std::optional<ShellLocalNotification> first = GetReceivedLocalNotification(0);
    // Keeps two failures apart: "none" means that nothing was stored, "?" that a notification was
    // stored without a body.
    playerscenario::Note("opened=" + std::to_string(opened) + " first=" + (first ? first->alertBody.value_or("?") : "none"));
    playerscenario::End("done");
}
} // namespace

TEST(PlayerStartDeathTest, ALaunchingNotificationIsStoredUnpostedAndLaterDeliveriesArePosted)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child's body is a function of its own: the preprocessor splits macro arguments at commas
    // inside bare braces, as in its notification initialisers.
    EXPECT_EXIT(ControllerTestsLaunchByNotification(), ::testing::ExitedWithCode(0),
                "probe: stored=1 local posts=0 url posts=0\n.*probe: stored=2 local posts=1 url posts=1\n"
                "probe: opened=1 first=Come back\nscenario: done\n");
}

TEST(PlayerStartDeathTest, TerminatingBeforeStartUpSkipsTheQuitBroadcastAndTheModulesQuitSteps)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The hooks would each print a note. The expected text puts the settings note directly after
    // the terminate line, so one hook running would break the match. The controller is called
    // directly, since the application here was not launched.
    EXPECT_EXIT(
        {
            playerscenario::PrepareChild();
            PlayerLoopHooks& hooks = GetPlayerLoopHooks();
            hooks.audioApplicationQuit = [] { playerscenario::Note("audio quit"); };
            hooks.legacyNetworkQuit = [] { playerscenario::Note("network quit"); };
            hooks.screenManagerQuit = [] { playerscenario::Note("screen quit"); };
            // The platform ends the application before it launched the engine: no player settings exist.
            ScriptedShellBackend backend;
            QuarnAppController controller("/nonexistent-bundle");
            ShellApplication application(backend, controller);
            controller.ApplicationWillTerminate(application);
            playerscenario::Note("player settings=" + std::to_string(GetPlayerSettings() != nullptr));
            playerscenario::End("terminated");
        },
        ::testing::ExitedWithCode(0),
        "-> applicationWillTerminate\\(\\)\nprobe: player settings=0\nscenario: terminated\nprobe: quits=0 device=none\n$");
}

// Sends each kind of delivery through the controller and checks name, sender and payload of what
// was posted. The order of the calls below is the order of the entries in heard, and the later
// checks rely on it by index.
TEST_F(AppControllerTest, PlatformDeliveriesArePostedUnderTheirNamesWithTheControllerAsObject)
{
    ClearReceivedLocalNotifications();
    struct Heard
    {
        // storedWhenPosted is read at the moment of the post, which shows whether the notification
        // was stored before or after it. The payload is kept as std::any; a cast to another type
        // than the posted one throws.
        std::string name;
        void* object;
        std::any userInfo;
        int storedWhenPosted;
    };
    std::vector<Heard> heard;
    int observer = 0;
    NotificationCenter::Default().AddObserver(&observer, "", nullptr, [&heard](const Notification& notification) {
        heard.push_back({notification.name, notification.object, notification.userInfo, LocalNotificationCount()});
    });
    const ShellLocalNotification local{"Your crops are ready", {{"farm", 2}}};
    const PropertyListDictionary payload{{"aps", PropertyListDictionary{{"alert", "Raid!"}}}};
    const std::vector<uint8_t> token{0x01, 0xFE};
    const ShellError error{"push", 3010, "remote notifications are not supported"};
    const PropertyListValue annotation = PropertyListDictionary{{"campaign", "spring"}};
    m_Controller.ApplicationDidReceiveLocalNotification(m_Application, local);
    m_Controller.ApplicationDidReceiveRemoteNotification(m_Application, payload);
    m_Controller.ApplicationDidRegisterForRemoteNotifications(m_Application, token);
    m_Controller.ApplicationDidFailToRegisterForRemoteNotifications(m_Application, error);
    // The three calls differ in what they give: everything, no source application, an empty
    // annotation. They become entries 4, 5 and 6.
    EXPECT_TRUE(m_Controller.ApplicationOpenURL(m_Application, "quarn://shop", "mail", annotation));
    EXPECT_TRUE(m_Controller.ApplicationOpenURL(m_Application, "quarn://shop", std::nullopt, annotation));
    EXPECT_TRUE(m_Controller.ApplicationOpenURL(m_Application, "quarn://shop", "mail", PropertyListValue()));
    // The observer writes into a local vector by reference, so it must be gone before the test
    // returns; a later post would write into a dead object.
    NotificationCenter::Default().RemoveObserver(&observer);

    const std::vector<std::string> names = {kQuarnDidReceiveLocalNotification,
                                            kQuarnDidReceiveRemoteNotification,
                                            kQuarnDidRegisterForRemoteNotificationsWithDeviceToken,
                                            kQuarnDidFailToRegisterForRemoteNotificationsWithError,
                                            kQuarnOnOpenURL,
                                            kQuarnOnOpenURL,
                                            kQuarnOnOpenURL};
    // An ASSERT, because the loop and the checks behind it index heard by position.
    ASSERT_EQ(heard.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
    {
        EXPECT_EQ(heard[i].name, names[i]) << i;
        EXPECT_EQ(heard[i].object, &m_Controller) << i;
    }
    // The constants are also compared with literal text: the loop above uses the same constants on
    // both sides and would not notice a changed value.
    EXPECT_EQ(names[0], "kQuarnDidReceiveLocalNotification");
    EXPECT_EQ(names[4], "kQuarnOnOpenURL");

    // Payloads as given; the local notification is stored for scripts after its post.
    EXPECT_EQ(std::any_cast<ShellLocalNotification>(heard[0].userInfo), local);
    // Still 0 during the post and 1 afterwards, so an observer that looks in the store during the
    // post does not find the notification there yet.
    EXPECT_EQ(heard[0].storedWhenPosted, 0);
    ASSERT_EQ(LocalNotificationCount(), 1);
    EXPECT_EQ(GetReceivedLocalNotification(0), local);
    // An index past the end answers nullopt and is no error.
    EXPECT_EQ(GetReceivedLocalNotification(1), std::nullopt);
    EXPECT_EQ(std::any_cast<PropertyListDictionary>(heard[1].userInfo), payload);
    EXPECT_EQ(std::any_cast<std::vector<uint8_t>>(heard[2].userInfo), token);
    EXPECT_EQ(std::any_cast<ShellError>(heard[3].userInfo), error);
    // The opened URL's dictionary leaves out what was not given.
    const PropertyListDictionary full{{"url", "quarn://shop"}, {"sourceApplication", "mail"}, {"annotation", annotation}};
    const PropertyListDictionary noSource{{"url", "quarn://shop"}, {"annotation", annotation}};
    const PropertyListDictionary noAnnotation{{"url", "quarn://shop"}, {"sourceApplication", "mail"}};
    EXPECT_EQ(std::any_cast<PropertyListDictionary>(heard[4].userInfo), full);
    EXPECT_EQ(std::any_cast<PropertyListDictionary>(heard[5].userInfo), noSource);
    EXPECT_EQ(std::any_cast<PropertyListDictionary>(heard[6].userInfo), noAnnotation);
    // The store is shared by the whole process; entries left here would shift the indices of other
    // tests.
    ClearReceivedLocalNotifications();
}

// Activation sets startScheduled and queues one block. The queue is not drained here, so what is
// checked is the scheduling and not the start.
TEST_F(AppControllerTest, ActivationSchedulesTheSecondStageOnceOnTheMainQueue)
{
    // Resigning before the engine started only marks the application inactive.
    m_Controller.ApplicationWillResignActive(m_Application);
    EXPECT_TRUE(GetShellProcessState().appInactive);
    // There is no running player to pause yet, so the pause state stays as it was.
    EXPECT_FALSE(ShellIsPaused());
    m_Controller.ApplicationDidBecomeActive(m_Application);
    EXPECT_FALSE(GetShellProcessState().appInactive);
    EXPECT_TRUE(GetShellProcessState().startScheduled);
    EXPECT_EQ(m_Application.GetPendingMainQueueBlocks(), 1u) << "queued, not run from the handler";
    m_Controller.ApplicationWillResignActive(m_Application);
    m_Controller.ApplicationDidBecomeActive(m_Application);
    // startScheduled is still up from the first activation, which keeps a second block from being
    // queued while the first one waits.
    EXPECT_EQ(m_Application.GetPendingMainQueueBlocks(), 1u) << "a second activation before the start schedules nothing";
}

// The interval is the whole part of 60 / rate: 25 gives 2, 45 gives 1, and 7 gives 8. Creating the
// link and changing the rate later differ for rates below 1: creation takes 30 and so 2, a later
// change gives 1.
TEST_F(AppControllerTest, DisplayLinkIntervalFollowsTheTargetFrameRate)
{
    m_Controller.ApplicationDidBecomeActive(m_Application);
    DisplayLink& link = m_Application.GetDisplayLink();
    // At creation: 0 or less counts as 30 and above 60 as 60.
    const std::pair<int, int> created[] = {{-1, 2}, {0, 2}, {45, 1}, {25, 2}, {120, 1}, {30, 2}};
    for (const auto& [rate, interval] : created)
    {
        SetTargetFrameRate(rate);
        // Reads the rate stored on the line before, whereas the later changes pass theirs as an
        // argument. Creating the link repeatedly is allowed, as the empty failure list at the end
        // shows.
        m_Controller.CreateDisplayLink();
        EXPECT_EQ(link.GetFrameInterval(), interval) << rate;
    }
    // Later changes: below 1 gives 1.
    const std::pair<int, int> changed[] = {{45, 1}, {25, 2}, {0, 1}, {-5, 1}, {7, 8}, {60, 1}};
    for (const auto& [rate, interval] : changed)
    {
        m_Controller.CallbackFramerateChange(rate);
        EXPECT_EQ(link.GetFrameInterval(), interval) << rate;
    }
    EXPECT_TRUE(g_ConsistencyFailures.empty());
}

// The tick pauses the link and leaves the repaint to a block on the main queue; that block resumes
// the link when it has run.
TEST_F(AppControllerTest, ATickWhileInactiveRepaintsNothingButResumesTheLink)
{
    m_Controller.ApplicationDidBecomeActive(m_Application);
    m_Controller.CreateDisplayLink();
    GetShellProcessState().appInactive = true;
    m_Controller.DisplayLinkTick(m_Application);
    EXPECT_TRUE(m_Application.GetDisplayLink().IsPaused()) << "paused from the tick until its repaint has run";
    // The start-up stage queued by the activation stays queued; only the tick's block runs here.
    GetShellProcessState().engineStarted = true;
    m_Application.DrainMainQueue();
    // The block skipped the painting and still resumed the link. If resuming depended on a paint,
    // a tick that fell into an inactive moment would leave the link paused.
    EXPECT_EQ(m_Controller.GetRepaintCount(), 0);
    EXPECT_FALSE(m_Application.GetDisplayLink().IsPaused());
    // Presents are held back while inactive and around the shell's own repaints.
    EXPECT_FALSE(m_Controller.CallbackPresent());
    GetShellProcessState().appInactive = false;
    // The application is active again here, so the refusal on the next line comes from this flag
    // alone. With both flags down the present goes through.
    GetShellProcessState().suppressPresent = true;
    EXPECT_FALSE(m_Controller.CallbackPresent());
    GetShellProcessState().suppressPresent = false;
    EXPECT_TRUE(NotifyFramePresent());
}

TEST_F(AppControllerTest, RenderingInterfaceAskedForBeforeTheChoiceIsAConsistencyFailure)
{
    // The recording handler returns, so the call goes on to answer 0, the same value that means no
    // interface was chosen.
    EXPECT_EQ(m_Controller.RenderingAPI(), 0);
    EXPECT_EQ(g_ConsistencyFailures,
              std::vector<std::string>{"[QuarnAppController renderingAPI] called before [QuarnAppController selectRenderingApi]"});
}

// The build's list is in order of preference, and the first entry that the system, the context
// version and the Metal flag allow wins. The answers are 4 for Metal, 3 for OpenGL ES 3, 2 for
// OpenGL ES 2 and 0 for none.
TEST(RenderingApiChoice, TheFirstUsableCandidateIsChosen)
{
    struct Case
    {
        std::vector<int32_t> build;
        int glVersion;
        bool osAtLeast7, osAtLeast8, metal;
        int expected;
    };
    // An entry that is known but cannot be used is different from a list of other device kinds:
    // {11} on a system below 7.0 ends with 0, while {4, 21} falls back to 2. In {11, 8} with a
    // version 2 context, 11 is passed over and 8 gives 2.
    const Case cases[] = {
        {{16, 11}, 3, true, true, false, 3},  // Metal, then OpenGL ES 3: no Metal here
        {{16, 11}, 3, true, false, true, 3},  // older than 8.0: Metal is skipped even where it exists
        {{16, 11}, 3, true, true, true, 4},
        {{11}, 3, false, false, false, 0},    // OpenGL ES 3 needs 7.0
        {{11, 8}, 2, true, true, false, 2},   // a version 2 context only
        {{4, 21}, 3, true, true, false, 2},   // only other device kinds: OpenGL ES 2
        {{8}, 0, true, true, false, 0},       // no context at all: nothing is chosen
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseRenderingAPI(c.build, c.glVersion, c.osAtLeast7, c.osAtLeast8, c.metal), c.expected)
            << c.build.size() << " " << c.glVersion << " " << c.osAtLeast7 << c.osAtLeast8 << c.metal;
}

// Versions are compared part by part as numbers, not as text: "10.0" is above "8.2", though as
// text it would sort below it, and "8.02" counts as 8.2.
TEST(ShellProcessState, SystemVersionsCompareByTheirNumbers)
{
    struct Case
    {
        const char* version;
        bool at7, at8, at81, at82;
    };
    // A missing part ranks below a 0, so "7" does not reach 7.0 while "7.0" does. In "8.1.2" the
    // second part decides: it reaches 8.1 but not 8.2, and the third part does not help.
    const Case cases[] = {
        {"6.1.3", false, false, false, false}, {"7.0", true, false, false, false}, {"7", false, false, false, false},
        {"8.1.2", true, true, true, false},    {"10.0", true, true, true, true},   {"8.02", true, true, true, true},
    };
    for (const Case& c : cases)
    {
        SetSystemVersionFlags(c.version);
        const ShellProcessState& state = GetShellProcessState();
        EXPECT_EQ((std::vector<bool>{state.osAtLeast7, state.osAtLeast8, state.osAtLeast81, state.osAtLeast82}),
                  (std::vector<bool>{c.at7, c.at8, c.at81, c.at82}))
            << c.version;
    }
    // Null drops the version set by the loop and returns to the default, so later tests do not run
    // as if on the last row's system.
    SetSystemVersionFlags(nullptr);
    EXPECT_TRUE(GetShellProcessState().osAtLeast82) << "the stand-in device runs the newest system";
}

TEST(ShellEngine, PauseAndOrientationAnswers)
{
    for (int state : {0, 1, 2})
    {
        StorePlayerPause(state);
        // Of the three states only 2 counts as paused for the shell; 1 still answers false.
        EXPECT_EQ(ShellIsPaused(), state == 2) << state;
    }
    StorePlayerPause(0);
    // The argument is the answer to fall back on, so 3 comes straight back.
    EXPECT_EQ(GetMSAASampleCount(3), 3) << "without quality settings the default";
    EXPECT_FALSE(IsOrientationEnabled(4)) << "no screen manager";
    // Created only now, because the check above depends on there being no screen manager.
    InitScreenManager();
    // 8 is bit 3 of the mask, and orientation 4 reads the bit one below its own number.
    GetScreenManager().SetAllowedAutorotation(8, true);
    EXPECT_TRUE(IsOrientationEnabled(4)) << "landscape left reads bit 3";
    // The one bit set above must answer for orientation 4 alone; 0 and 5 lie on either side of the
    // range 1 to 4.
    for (int orientation : {0, 1, 2, 3, 5})
        EXPECT_FALSE(IsOrientationEnabled(orientation)) << orientation;
    // Returns the process to having no screen manager, the state the earlier check in this test
    // starts from.
    ReleaseScreenManager();
}
