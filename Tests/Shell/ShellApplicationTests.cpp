/*
 * Drives ShellApplication without a real window system: a scripted backend supplies window,
 * refreshes and queued events, and recording delegates, listeners and sinks note what comes out.
 * Tests feed events straight in through HandleEvent, or queue them and call Step or Run, then
 * compare the record with an exact expected sequence. Life-cycle notices share one global log, so
 * the order between delegate and listener can be checked, while ticks, keys and touches are kept
 * apart. Screen settings, listeners, the target frame rate and signal handlers belong to the whole
 * process, so the tests that change them have to put them back.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "Platform/Shell/LifeCycleListener.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Platform/Shell/QuitSignals.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellScreenEvents.h"
#include "Platform/Shell/ShellSettings.h"
#include "Platform/Shell/TargetFrameRate.h"

namespace
{
// Shared by the delegate and the listener so that one vector shows their relative order. SetUp
// empties it for each test; a test that launches several applications must clear it itself.
std::vector<std::string> g_Log;

// Turns each notice into one short line of g_Log. Missing optional text is written as "?", so an
// absent body shows up in a comparison instead of failing on an empty optional.
class RecordingDelegate : public ShellApplicationDelegate
{
public:
    void ApplicationDidFinishLaunching(ShellApplication& application) override
    {
        g_Log.push_back("launch");
        // A notification that started the application is found in the launch options, not
        // delivered through ApplicationDidReceiveLocalNotification, so it gets a line of its own
        // here.
        if (const auto& notification = application.GetLaunchOptions().localNotification)
            g_Log.push_back("launched by " + notification->alertBody.value_or("?"));
    }
    void ApplicationDidReceiveLocalNotification(ShellApplication&, const ShellLocalNotification& notification) override
    {
        g_Log.push_back("local " + notification.alertBody.value_or("?"));
    }
    void ApplicationDidReceiveRemoteNotification(ShellApplication&, const PropertyListDictionary& payload) override
    {
        // Counts the top-level entries only: a payload of "aps" with an empty dictionary inside
        // gives "remote 1".
        g_Log.push_back("remote " + std::to_string(payload.size()));
    }
    void ApplicationDidRegisterForRemoteNotifications(ShellApplication&, const std::vector<uint8_t>& token) override
    {
        g_Log.push_back("token " + std::to_string(token.size()));
    }
    void ApplicationDidFailToRegisterForRemoteNotifications(ShellApplication&, const ShellError& error) override
    {
        g_Log.push_back("error " + error.description);
    }
    bool ApplicationOpenURL(ShellApplication&, const std::optional<std::string>& url, const std::optional<std::string>&,
                            const PropertyListValue&) override
    {
        g_Log.push_back("url " + url.value_or("?"));
        // Returning true lets a test tell from OpenURL's result whether the delegate was asked:
        // the same call gives false before launch and after termination.
        return true;
    }
    void ApplicationDidBecomeActive(ShellApplication&) override { g_Log.push_back("active"); }
    void ApplicationWillResignActive(ShellApplication&) override { g_Log.push_back("resign"); }
    void ApplicationDidEnterBackground(ShellApplication&) override { g_Log.push_back("background"); }
    void ApplicationWillEnterForeground(ShellApplication&) override { g_Log.push_back("foreground"); }
    void ApplicationWillTerminate(ShellApplication&) override { g_Log.push_back("terminate"); }
    void ApplicationDidReceiveMemoryWarning(ShellApplication&) override { g_Log.push_back("memory"); }
    void DisplayLinkTick(ShellApplication& application) override
    {
        // The cast holds only because these tests run the delegate on a ScriptedShellBackend.
        // Ticks are kept as refresh numbers outside g_Log, so they show their spacing and do not
        // disturb the life-cycle sequences.
        ticksAt.push_back(static_cast<ScriptedShellBackend&>(application.GetBackend()).GetRefreshCount());
    }
    std::vector<uint64_t> ticksAt;
};

// Hears what the delegate heard, after it: listeners come second.
class RecordingListener : public LifeCycleListener
{
public:
    // The leading plus sign tells a listener's line from the delegate's line for the same notice.
    void DidFinishLaunching(LifeCycleNotice) override { g_Log.push_back("+launch"); }
    void DidBecomeActive(LifeCycleNotice) override { g_Log.push_back("+active"); }
    void WillResignActive(LifeCycleNotice) override { g_Log.push_back("+resign"); }
    void DidEnterBackground(LifeCycleNotice) override { g_Log.push_back("+background"); }
    void WillEnterForeground(LifeCycleNotice) override { g_Log.push_back("+foreground"); }
    void WillTerminate(LifeCycleNotice) override { g_Log.push_back("+terminate"); }
};

class RecordingKeys : public KeySink
{
public:
    // The sign gives the direction and the number the key code, so pressing key 100 is "+100" and
    // releasing it "-100".
    void KeyChanged(int32_t code, bool pressed) override { calls.push_back((pressed ? "+" : "-") + std::to_string(code)); }
    std::vector<std::string> calls;
};

class RecordingTouches : public TouchSink
{
public:
    // Keeps copies of both lists, so a test can look at an earlier call after later events have
    // changed the fingers.
    void ProcessTouches(const std::vector<ShellTouch>& changed, const std::vector<ShellTouch>& all) override
    {
        calls.push_back({changed, all});
    }
    struct Call
    {
        std::vector<ShellTouch> changed, all;
    };
    std::vector<Call> calls;
};

ShellEvent Event(ShellEvent::Type type)
{
    ShellEvent event;
    event.type = type;
    return event;
}

// Coordinates are in pixels, as the window system gives them; the application turns them into
// points. Button 1 is the left one, and touch events leave it at that default.
ShellEvent Pointer(ShellEvent::Type type, int64_t finger, float x, float y, double time, int button = 1)
{
    ShellEvent event;
    event.type = type;
    event.finger = finger;
    event.x = x;
    event.y = y;
    event.timestamp = time;
    event.button = button;
    return event;
}

class ShellApplicationTest : public ::testing::Test
{
protected:
    // The listener list and the screen settings outlive a test, so both are put into a known state
    // here, and TearDown clears the one and restores the other.
    void SetUp() override
    {
        g_Log.clear();
        UnregisterAllLifeCycleListeners();
        m_SavedScreen = GetScreenSettings();
        // 320 by 480 points at scale 2. The pixel figures in the tests below rest on this: a 640
        // by 960 window, and touch positions halved.
        SetScreenSettings(ScreenSettings{320, 480, 2.0f, 1});
    }
    void TearDown() override
    {
        UnregisterAllLifeCycleListeners();
        SetScreenSettings(m_SavedScreen);
    }
    // Makes strings of the literals so that the result compares by content with g_Log.
    std::vector<std::string> Lines(std::initializer_list<const char*> items) { return {items.begin(), items.end()}; }

    ScreenSettings m_SavedScreen;
    // The backend and the delegate are members, so they outlive an application made in a test's
    // body, which holds on to both.
    ScriptedShellBackend m_Backend;
    RecordingDelegate m_Delegate;
};
}

// An application that goes without terminating, its backend with it (a test's may), leaves nothing that
// reaches for that backend: the screen backend and the screen-sleep handler it set are let go.
TEST_F(ShellApplicationTest, AnApplicationGoneWithoutTerminatingLeavesNoWayToItsBackend)
{
    {
        // Declared before the application and therefore destroyed after it, so the application can
        // still reach its backend while it goes.
        ScriptedShellBackend backend;
        ShellApplication application(backend, m_Delegate);
        ASSERT_TRUE(application.Launch());
        EXPECT_EQ(GetShellScreenBackend(), &backend);
    }
    EXPECT_EQ(GetShellScreenBackend(), nullptr);
    const bool allowed = GetScreenSleepAllowed();
    // Both calls would go through the handler if it were still set, and the backend behind it is
    // gone by now. The second call puts the setting back as it was found.
    SetScreenSleepAllowed(!allowed);
    SetScreenSleepAllowed(allowed);
}

TEST_F(ShellApplicationTest, LaunchOpensTheScreenSizedWindowAndBecomesActive)
{
    RecordingListener listener;
    // Registered before Launch, as the launch notice itself is one of those expected.
    RegisterLifeCycleListener(&listener);
    ShellApplication application(m_Backend, m_Delegate);
    ASSERT_TRUE(application.Launch());
    EXPECT_TRUE(m_Backend.IsWindowOpen());
    // 320 points times scale 2 gives 640 pixels, and 480 times 2 gives 960.
    EXPECT_EQ(m_Backend.GetWindowParams().width, 640);
    EXPECT_EQ(m_Backend.GetWindowParams().height, 960);
    EXPECT_EQ(application.GetGLVersion(), 3);
    EXPECT_EQ(application.GetState(), ShellApplication::kActive);
    // Each notice goes to the delegate and then to the listener before the next notice starts, so
    // the lines alternate rather than come in two blocks.
    EXPECT_EQ(g_Log, Lines({"launch", "+launch", "active", "+active"}));
}

TEST_F(ShellApplicationTest, LifeCycleEventsFollowTheStates)
{
    // The events are fed in order to an application that has just launched and is active; heard is
    // everything logged after that launch, and state is where it must end.
    struct Case
    {
        const char* name;
        std::vector<ShellEvent::Type> events;
        std::vector<std::string> heard;
        ShellApplication::State state;
    };
    // Notices follow changes of state, not events. After launch the application is already active,
    // so a first kFocusGained is silent, and of two kFocusLost only the first gives "resign".
    // Minimising or quitting from active resigns first, while a quit from the background goes
    // straight to "terminate" because the resigning was done on the way there.
    const Case cases[] = {
        {"focus lost and back", {ShellEvent::kFocusLost, ShellEvent::kFocusGained}, {"resign", "active"},
         ShellApplication::kActive},
        {"repeated focus changes are heard once",
         {ShellEvent::kFocusGained, ShellEvent::kFocusLost, ShellEvent::kFocusLost}, {"resign"},
         ShellApplication::kInactive},
        {"minimise resigns first", {ShellEvent::kMinimized}, {"resign", "background"}, ShellApplication::kBackground},
        {"restore comes through the foreground", {ShellEvent::kMinimized, ShellEvent::kRestored},
         {"resign", "background", "foreground", "active"}, ShellApplication::kActive},
        {"the system's own background notices",
         {ShellEvent::kWillEnterBackground, ShellEvent::kDidEnterBackground, ShellEvent::kWillEnterForeground,
          ShellEvent::kDidEnterForeground},
         {"resign", "background", "foreground", "active"}, ShellApplication::kActive},
        {"quit while active", {ShellEvent::kQuit}, {"resign", "terminate"}, ShellApplication::kTerminated},
        {"quit from the background", {ShellEvent::kMinimized, ShellEvent::kQuit},
         {"resign", "background", "terminate"}, ShellApplication::kTerminated},
        {"nothing after the end", {ShellEvent::kQuit, ShellEvent::kFocusGained, ShellEvent::kQuit},
         {"resign", "terminate"}, ShellApplication::kTerminated},
        {"memory warning", {ShellEvent::kLowMemory}, {"memory"}, ShellApplication::kActive},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Backend, delegate and application are new for each case, since several cases end
        // terminated and a terminated application takes no further events.
        ScriptedShellBackend backend;
        RecordingDelegate delegate;
        ShellApplication application(backend, delegate);
        ASSERT_TRUE(application.Launch());
        // Drops the "launch" and "active" lines, so the expected lists hold only what the case's
        // events caused.
        g_Log.clear();
        for (ShellEvent::Type type : c.events)
            application.HandleEvent(Event(type));
        EXPECT_EQ(g_Log, c.heard);
        EXPECT_EQ(application.GetState(), c.state);
    }
}

namespace
{
// Hears the life cycle with how the window stands at each notice: "shown", "hidden" (open, its context
// still there) or "closed".
class WindowWatchingDelegate : public ShellApplicationDelegate
{
public:
    explicit WindowWatchingDelegate(ScriptedShellBackend& backend) : m_Backend(backend) {}
    void ApplicationWillResignActive(ShellApplication&) override { Heard("resign"); }
    void ApplicationDidEnterBackground(ShellApplication&) override { Heard("background"); }
    void ApplicationWillTerminate(ShellApplication&) override { Heard("terminate"); }
    std::vector<std::string> heard;

private:
    void Heard(const std::string& notice)
    {
        // Hidden asks for three things at once: open, not shown, and a context version other than
        // 0. A window that is open but has lost its context is therefore reported as "closed",
        // which makes the test fail if the context goes too early.
        const bool hidden = m_Backend.IsWindowOpen() && !m_Backend.IsWindowShown() && m_Backend.GetContextVersion() != 0;
        heard.push_back(notice + (m_Backend.IsWindowShown() ? " shown" : hidden ? " hidden" : " closed"));
    }
    // Only a reference, so the backend has to outlive this delegate; the tests declare it first.
    ScriptedShellBackend& m_Backend;
};
}

// At the end the window leaves the screen once the application has resigned active (its last frame),
// before the delegate hears of the end and saves, and is closed after; a focus loss or a minimise alone
// leaves it where it is.
TEST_F(ShellApplicationTest, AtTheEndTheWindowLeavesTheScreenBeforeTheEndIsTold)
{
    struct Case
    {
        const char* name;
        std::vector<ShellEvent::Type> events;
        std::vector<std::string> heard;
    };
    // Resigning is heard with the window still shown in each case. After a focus loss the later
    // quit does not resign again, so its row has the same two lines as a plain quit. From the
    // background the window still counts as shown until the quit hides it.
    const Case cases[] = {
        {"quit while active", {ShellEvent::kQuit}, {"resign shown", "terminate hidden"}},
        {"quit after the focus went", {ShellEvent::kFocusLost, ShellEvent::kQuit}, {"resign shown", "terminate hidden"}},
        {"quit from the background", {ShellEvent::kMinimized, ShellEvent::kQuit}, {"resign shown", "background shown", "terminate hidden"}},
        {"the focus lost alone", {ShellEvent::kFocusLost}, {"resign shown"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedShellBackend backend;
        WindowWatchingDelegate delegate(backend);
        ShellApplication application(backend, delegate);
        ASSERT_TRUE(application.Launch());
        for (ShellEvent::Type type : c.events)
            application.HandleEvent(Event(type));
        EXPECT_EQ(delegate.heard, c.heard);
        // One condition serves all cases: after a quit the window must be neither open nor shown,
        // and after a focus loss alone it must be both.
        EXPECT_EQ(backend.IsWindowOpen(), application.GetState() != ShellApplication::kTerminated);
        EXPECT_EQ(backend.IsWindowShown(), application.GetState() != ShellApplication::kTerminated);
    }
    // The frame limit ends the run as a quit does.
    WindowWatchingDelegate delegate(m_Backend);
    ShellApplication application(m_Backend, delegate);
    // Run would otherwise go on until something asks it to quit, and no event is queued here.
    application.SetMaxFrames(2);
    EXPECT_EQ(application.Run(), 0);
    EXPECT_EQ(delegate.heard, Lines({"resign shown", "terminate hidden"}));
    EXPECT_FALSE(m_Backend.IsWindowOpen());
}

TEST_F(ShellApplicationTest, PlatformDeliveriesReachTheDelegateOnlyWhileTheApplicationRuns)
{
    ShellApplication application(m_Backend, m_Delegate);
    // Sends one delivery of each kind. Only OpenURL's answer is returned; whether the other four
    // arrived is seen in the log.
    auto deliverAll = [&application] {
        application.ReceiveLocalNotification(ShellLocalNotification{"Wake up", {}});
        application.ReceiveRemoteNotification(PropertyListDictionary{{"aps", PropertyListDictionary{}}});
        application.RegisteredForRemoteNotifications({0xAB, 0xCD});
        application.FailedToRegisterForRemoteNotifications(ShellError{"push", 3000, "no service"});
        return application.OpenURL("quarn://level/2", std::nullopt, PropertyListValue());
    };
    EXPECT_FALSE(deliverAll()) << "before launch";
    ShellLaunchOptions options;
    // Launch options must be set before Launch, because the delegate reads them in its launch
    // notice.
    options.localNotification = ShellLocalNotification{"Reminder", {}};
    application.SetLaunchOptions(options);
    ASSERT_TRUE(application.Launch());
    EXPECT_TRUE(deliverAll());
    application.Terminate();
    EXPECT_FALSE(deliverAll()) << "after termination";
    // Each delivery appears once although deliverAll ran three times, so the calls before launch
    // and after termination reached nobody and were not kept for later. The launch notification
    // comes before "active".
    EXPECT_EQ(g_Log, Lines({"launch", "launched by Reminder", "active", "local Wake up", "remote 1", "token 2", "error no service",
                            "url quarn://level/2", "resign", "terminate"}));
}

TEST_F(ShellApplicationTest, DisplayLinkTicksAtTheRateOverTheInterval)
{
    ShellApplication application(m_Backend, m_Delegate);
    // The limit counts ticks of the link, not refreshes of the screen: four frames at every second
    // refresh end the run at refresh 8.
    application.SetMaxFrames(4);
    EXPECT_EQ(application.Run(), 0);
    // The engine's first target rate (-1) runs the link at 30 per second: every second refresh.
    EXPECT_EQ(m_Delegate.ticksAt, (std::vector<uint64_t>{2, 4, 6, 8}));
    EXPECT_EQ(application.GetState(), ShellApplication::kTerminated);
    EXPECT_FALSE(m_Backend.IsWindowOpen());
    EXPECT_EQ(g_Log.back(), "terminate");

    // The intervals fit 60 divided by the rate, rounded down and never below 1: 25 gives 2.4 and
    // so 2, 45 gives 1.33 and so 1, 120 gives 0.5 and is held at 1. A rate of 0 or -1 counts as 30
    // here and gives 2.
    const std::pair<int, int> newLink[] = {{-1, 2}, {0, 2}, {25, 2}, {30, 2}, {45, 1}, {60, 1}, {120, 1}, {15, 4}};
    for (auto [rate, interval] : newLink)
        EXPECT_EQ(FrameIntervalForNewLink(rate), interval) << rate;
    // The same division for a link that already runs, except that 0 and -1 give 1 instead of 2.
    // The two functions are therefore not interchangeable when no rate is set.
    const std::pair<int, int> change[] = {{0, 1}, {-1, 1}, {45, 1}, {25, 2}, {20, 3}, {1, 60}, {200, 1}};
    for (auto [rate, interval] : change)
        EXPECT_EQ(FrameIntervalForRateChange(rate), interval) << rate;
}

TEST_F(ShellApplicationTest, LinkIsSilentInTheBackgroundAndFollowsRateChanges)
{
    ShellApplication application(m_Backend, m_Delegate);
    ASSERT_TRUE(application.Launch());
    // An event queued for refresh 2 is taken up by the step that follows that refresh, so the tick
    // at 2 still happens.
    m_Backend.QueueEvent(Event(ShellEvent::kMinimized), 2);
    m_Backend.QueueEvent(Event(ShellEvent::kRestored), 6);
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(application.Step());
    // Refreshes 4 and 6 fall into the background and give no tick. After the restore, handled in
    // the seventh step, the every-second-refresh rhythm ticks next at 8, and nothing is made up
    // for the missed ones.
    EXPECT_EQ(m_Delegate.ticksAt, (std::vector<uint64_t>{2, 8}));

    application.SetTargetFrameRate(60);
    for (int i = 0; i < 3; ++i)
        application.Step();
    // At 60 per second the interval is 1, so the next three refreshes, 9, 10 and 11, each tick.
    EXPECT_EQ(m_Delegate.ticksAt, (std::vector<uint64_t>{2, 8, 9, 10, 11}));

    application.RequestQuit();
    EXPECT_FALSE(application.Step());
    // A second Step after the end must keep answering false, so a loop that calls once too often
    // does not revive the application.
    EXPECT_FALSE(application.Step());
}

TEST_F(ShellApplicationTest, TheEnginesTargetFrameRateReachesTheLinkOfTheLivingApplication)
{
    // Set while no application exists, so the value has to be stored and picked up when the link
    // is made.
    SetTargetFrameRate(20);
    {
        ShellApplication application(m_Backend, m_Delegate);
        ASSERT_TRUE(application.Launch());
        // 20 per second gives an interval of 3. The change to 25 below must alter the same link at
        // once, to 2.
        EXPECT_EQ(application.GetDisplayLink().GetFrameInterval(), FrameIntervalForNewLink(20));
        SetTargetFrameRate(25);
        EXPECT_EQ(application.GetDisplayLink().GetFrameInterval(), FrameIntervalForRateChange(25));
        application.RequestQuit();
        application.Step();
    }
    // The application is gone: a change reaches nobody and is kept for the next one.
    SetTargetFrameRate(-1);
    // The rate belongs to the process and the fixture does not restore it, so going back to -1
    // also matters to tests that expect a tick at every second refresh.
    EXPECT_EQ(GetTargetFrameRate(), -1);
}

TEST_F(ShellApplicationTest, LaunchFailsCleanly)
{
    m_Backend.FailWindow("no display");
    ShellApplication application(m_Backend, m_Delegate);
    EXPECT_EQ(application.Run(), 1);
    EXPECT_STREQ(application.LastError(), "no display");
    // Checked before the other applications below launch, since they log through the same
    // delegate. A window that cannot open means no launch notice, not a launch followed by a
    // termination.
    EXPECT_TRUE(g_Log.empty());

    ScriptedShellBackend onlyTwo;
    // Contexts of version 3 and above fail, so Launch has to try again with 2 and report that
    // version.
    onlyTwo.FailGLContextFrom(3);
    ShellApplication fallback(onlyTwo, m_Delegate);
    ASSERT_TRUE(fallback.Launch());
    EXPECT_EQ(fallback.GetGLVersion(), 2);

    ScriptedShellBackend none;
    none.FailGLContextFrom(1);
    ShellApplication failing(none, m_Delegate);
    EXPECT_FALSE(failing.Launch());
    // The window was needed to try for a context, so a launch that finds none must close it again.
    EXPECT_FALSE(none.IsWindowOpen());
    EXPECT_NE(std::string(failing.LastError()).find("OpenGL ES"), std::string::npos);
}

TEST_F(ShellApplicationTest, MouseAndFingersBecomeTouches)
{
    RecordingTouches touches;
    ShellApplication application(m_Backend, m_Delegate);
    application.SetTouchSink(&touches);
    ASSERT_TRUE(application.Launch());

    // Pixels become points (scale 2). The mouse is a finger only while the left button is down.
    application.HandleEvent(Pointer(ShellEvent::kMouseMove, 0, 10, 10, 0.0));
    // Button 3 is not the left button, so this press is no touch even though it lies where the
    // next one does.
    application.HandleEvent(Pointer(ShellEvent::kMouseDown, 0, 100, 50, 1.0, 3));
    EXPECT_TRUE(touches.calls.empty());
    application.HandleEvent(Pointer(ShellEvent::kMouseDown, 0, 100, 50, 1.0));
    application.HandleEvent(Pointer(ShellEvent::kTouchDown, 7, 200, 300, 1.1));
    application.HandleEvent(Pointer(ShellEvent::kMouseMove, 0, 110, 60, 1.2));
    application.HandleEvent(Pointer(ShellEvent::kTouchUp, 7, 202, 302, 1.3));
    application.HandleEvent(Pointer(ShellEvent::kMouseUp, 0, 110, 60, 1.4));
    // A move or end of a finger never seen going down is dropped.
    application.HandleEvent(Pointer(ShellEvent::kTouchMove, 9, 1, 1, 1.5));

    // Five of the eight events count: mouse down, finger 7 down, mouse move, finger 7 up, mouse
    // up. The move with no button held, the press of button 3 and the move of finger 9 give no
    // call.
    ASSERT_EQ(touches.calls.size(), 5u);
    const ShellTouch& first = touches.calls[0].changed[0];
    EXPECT_EQ(first.id, kMouseTouchId);
    EXPECT_EQ(first.phase, kTouchBegan);
    // Pixel 100, 50 divided by scale 2 is point 50, 25.
    EXPECT_EQ(first.x, 50.0f);
    EXPECT_EQ(first.y, 25.0f);

    const auto& second = touches.calls[1];
    EXPECT_EQ(second.changed[0].id, 7);
    // The full list also holds fingers that did not change, each marked stationary, while the
    // changed list holds just finger 7.
    ASSERT_EQ(second.all.size(), 2u);
    EXPECT_EQ(second.all[0].phase, kTouchStationary); // the mouse, which did not move

    EXPECT_EQ(touches.calls[2].changed[0].phase, kTouchMoved);
    EXPECT_EQ(touches.calls[2].changed[0].x, 55.0f);
    EXPECT_EQ(touches.calls[3].changed[0].phase, kTouchEnded);
    // The end carries its own position: finger 7 went down at pixel 200 and came up at 202, which
    // is point 101.
    EXPECT_EQ(touches.calls[3].changed[0].x, 101.0f);
    EXPECT_EQ(touches.calls[4].changed[0].phase, kTouchEnded);
    // The touch that ends is still in the full list of its own call, and finger 7, which ended in
    // the call before, is no longer there.
    EXPECT_EQ(touches.calls[4].all.size(), 1u);
}

// Hardware keys reach the sink once per press and release; a key held when the application stops
// being active comes up then, and an inactive application hears no new key.
TEST_F(ShellApplicationTest, HardwareKeysReachTheSinkAndNoneStaysHeldAcrossResigning)
{
    RecordingKeys keys;
    ShellApplication application(m_Backend, m_Delegate);
    application.SetKeySink(&keys);
    ASSERT_TRUE(application.Launch());
    auto key = [&](ShellEvent::Type type, int code) {
        ShellEvent event;
        event.type = type;
        event.key = code;
        application.HandleEvent(event);
    };
    key(ShellEvent::kHardwareKeyDown, 100);
    key(ShellEvent::kHardwareKeyDown, 100); // still down: not pressed again
    // The left shift code is 304, as the expected list shows. It is left held on purpose, so that
    // resigning has a key to release.
    key(ShellEvent::kHardwareKeyDown, kShellKeyCodeLeftShift);
    key(ShellEvent::kHardwareKeyUp, 100);
    key(ShellEvent::kHardwareKeyUp, 97);   // never went down
    key(ShellEvent::kHardwareKeyDown, 0);  // no key
    key(ShellEvent::kHardwareKeyDown, 323); // a mouse button's code: no keyboard key
    EXPECT_EQ(keys.calls, (std::vector<std::string>{"+100", "+304", "-100"}));

    keys.calls.clear();
    // Releases the held shift and forgets it, which is why the real key-up that follows adds no
    // second "-304".
    application.ResignActive();
    key(ShellEvent::kHardwareKeyDown, 97);
    key(ShellEvent::kHardwareKeyUp, kShellKeyCodeLeftShift);
    EXPECT_EQ(keys.calls, (std::vector<std::string>{"-304"})) << "shift came up as the application resigned, once";
    application.BecomeActive();
    key(ShellEvent::kHardwareKeyDown, 97);
    application.Terminate();
    // The press of 97 while inactive was not remembered as held; otherwise the press after
    // BecomeActive would count as a repeat and "+97" would be missing. Terminating then releases
    // 97 without a key-up event.
    EXPECT_EQ(keys.calls, (std::vector<std::string>{"-304", "+97", "-97"}));
}

// The scripted window system delivers queued hardware keys in step order, as the SDL one sends them.
TEST_F(ShellApplicationTest, QueuedHardwareKeysArriveAtTheirRefresh)
{
    RecordingKeys keys;
    ShellApplication application(m_Backend, m_Delegate);
    application.SetKeySink(&keys);
    ASSERT_TRUE(application.Launch());
    // A key queued for the current refresh count arrives in the very next Step. The release two
    // refreshes later therefore comes in the third Step, not the second.
    m_Backend.QueueHardwareKey(100, true, m_Backend.GetRefreshCount());
    m_Backend.QueueHardwareKey(100, false, m_Backend.GetRefreshCount() + 2);
    application.Step();
    EXPECT_EQ(keys.calls, (std::vector<std::string>{"+100"}));
    application.Step();
    application.Step();
    EXPECT_EQ(keys.calls, (std::vector<std::string>{"+100", "-100"}));
}

TEST_F(ShellApplicationTest, QuickTapsNearEachOtherCountUp)
{
    RecordingTouches touches;
    ShellApplication application(m_Backend, m_Delegate);
    application.SetTouchSink(&touches);
    ASSERT_TRUE(application.Launch());
    struct Tap
    {
        float x;
        double down, up;
        int count;
    };
    // Positions are pixels and times seconds. The second tap starts 0.2 after the first ended and
    // 4 pixels away, so it counts 2, and the third counts 3. The fourth starts 0.65 after the last
    // release and begins again at 1. The fifth is soon enough, but 300 pixels away.
    const Tap taps[] = {
        {100, 0.0, 0.1, 1}, {104, 0.3, 0.35, 2}, {100, 0.5, 0.55, 3}, // quick and near
        {100, 1.2, 1.3, 1},                                            // too late
        {400, 1.4, 1.5, 1},                                            // too far
    };
    for (const Tap& tap : taps)
    {
        touches.calls.clear();
        application.HandleEvent(Pointer(ShellEvent::kTouchDown, 1, tap.x, 100, tap.down));
        application.HandleEvent(Pointer(ShellEvent::kTouchUp, 1, tap.x, 100, tap.up));
        ASSERT_EQ(touches.calls.size(), 2u);
        // The count must be known when the finger goes down, so it is read from the began call and
        // not from the end.
        EXPECT_EQ(touches.calls[0].changed[0].tapCount, tap.count) << tap.down;
    }
}

TEST_F(ShellApplicationTest, QuitCancelsFingersStillDown)
{
    RecordingTouches touches;
    ShellApplication application(m_Backend, m_Delegate);
    application.SetTouchSink(&touches);
    ASSERT_TRUE(application.Launch());
    application.HandleEvent(Pointer(ShellEvent::kTouchDown, 3, 10, 10, 0.0));
    application.HandleEvent(Pointer(ShellEvent::kTouchDown, 4, 20, 20, 0.0));
    application.HandleEvent(Event(ShellEvent::kQuit));
    // Two calls for the fingers going down and two for the cancels: each finger is cancelled in a
    // call of its own. In the last call only one finger is listed, as the other was taken out
    // after its cancel.
    ASSERT_EQ(touches.calls.size(), 4u);
    EXPECT_EQ(touches.calls[2].changed[0].phase, kTouchCanceled);
    EXPECT_EQ(touches.calls[3].changed[0].phase, kTouchCanceled);
    EXPECT_EQ(touches.calls[3].all.size(), 1u);
}

TEST_F(ShellApplicationTest, ResizeChangesTheScreenAndSleepSettingReachesTheWindow)
{
    ShellApplication application(m_Backend, m_Delegate);
    ASSERT_TRUE(application.Launch());
    ShellEvent resized = Event(ShellEvent::kResized);
    // Window sizes come in pixels and screen settings are in points, so 1000 by 600 becomes 500 by
    // 300 at scale 2.
    resized.width = 1000;
    resized.height = 600;
    application.HandleEvent(resized);
    EXPECT_EQ(GetScreenSettings().width, 500);
    EXPECT_EQ(GetScreenSettings().height, 300);

    SetScreenSleepAllowed(false);
    EXPECT_FALSE(m_Backend.IsScreenSleepAllowed());
    SetScreenSleepAllowed(true);
    EXPECT_TRUE(m_Backend.IsScreenSleepAllowed());
    application.RequestQuit();
    application.Step();
}

TEST_F(ShellApplicationTest, QuitSignalEndsTheRunCleanly)
{
    // Must come before the raise below, since the default action of SIGTERM would end the whole
    // test program.
    InstallQuitSignalHandlers();
    ShellApplication application(m_Backend, m_Delegate);
    ASSERT_TRUE(application.Launch());
    EXPECT_TRUE(application.Step());
    std::raise(SIGTERM);
    // raise returns only after the handler has run, so the flag can be read straight away. The
    // handler itself ends nothing; the next Step sees the flag and terminates in the usual order.
    EXPECT_TRUE(QuitSignalReceived());
    EXPECT_FALSE(application.Step());
    EXPECT_EQ(g_Log.back(), "terminate");
    // The flag and the handlers belong to the process. Left set, the flag could end the run of a
    // later test's application at its first Step.
    ClearQuitSignal();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

// The main queue: what a handler queues runs once the handler has returned, in order, before the
// next refresh (or right after the tick that queued it); blocks queued by a block join the same drain.
TEST_F(ShellApplicationTest, MainQueueBlocksRunAfterTheHandlerInOrder)
{
    class QueueingDelegate : public RecordingDelegate
    {
    public:
        void ApplicationDidBecomeActive(ShellApplication& application) override
        {
            g_Log.push_back("active");
            // Capturing the application by reference is sound here because the block runs inside
            // one of its own steps.
            application.PerformOnMainQueue([&application] {
                g_Log.push_back("first");
                application.PerformOnMainQueue([] { g_Log.push_back("queued by first"); });
            });
            application.PerformOnMainQueue([] { g_Log.push_back("second"); });
            g_Log.push_back("active returns");
        }
        void DisplayLinkTick(ShellApplication& application) override
        {
            g_Log.push_back("tick");
            application.PerformOnMainQueue([] { g_Log.push_back("after tick"); });
        }
    } queueing;
    ShellApplication application(m_Backend, queueing);
    // At interval 1 the first Step already ticks, so a single step shows both drains: the one
    // before the refresh and the one after the tick.
    application.SetTargetFrameRate(60);
    ASSERT_TRUE(application.Launch());
    // Launch leaves the queue alone; the two blocks wait for the first Step. The nested block is
    // not counted yet, because "first" has not run.
    EXPECT_EQ(application.GetPendingMainQueueBlocks(), 2u);
    ASSERT_TRUE(application.Step());
    // "queued by first" comes after "second", as a block queued during a drain goes to the end of
    // the queue, yet it still runs before the tick.
    EXPECT_EQ(g_Log, Lines({"launch", "active", "active returns", "first", "second", "queued by first", "tick", "after tick"}));
    EXPECT_EQ(application.GetPendingMainQueueBlocks(), 0u);
    // A terminated application runs nothing more.
    application.PerformOnMainQueue([] { g_Log.push_back("too late"); });
    application.RequestQuit();
    EXPECT_FALSE(application.Step());
    // The block queued just before the quit must not run after the end, or "too late" would be the
    // last line.
    EXPECT_EQ(g_Log.back(), "terminate");
}
