#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Shell/ApplicationEvents.h"
#include "Platform/Shell/DisplayLink.h"
#include "Platform/Shell/KeySink.h"
#include "Platform/Shell/TouchSink.h"

class ShellBackend;
class ShellApplication;
struct ShellEvent;

// The application's own handlers, told before the registered life-cycle listeners. Each is optional.
class ShellApplicationDelegate
{
public:
    virtual ~ShellApplicationDelegate() = default;
    virtual void ApplicationDidFinishLaunching(ShellApplication&) {}
    virtual void ApplicationDidBecomeActive(ShellApplication&) {}
    virtual void ApplicationWillResignActive(ShellApplication&) {}
    virtual void ApplicationDidEnterBackground(ShellApplication&) {}
    virtual void ApplicationWillEnterForeground(ShellApplication&) {}
    virtual void ApplicationWillTerminate(ShellApplication&) {}
    virtual void ApplicationDidReceiveMemoryWarning(ShellApplication&) {}
    // One display-link tick: the frame to draw. Not called while in the background.
    virtual void DisplayLinkTick(ShellApplication&) {}

    // What the platform delivers to a running application.
    virtual void ApplicationDidReceiveLocalNotification(ShellApplication&, const ShellLocalNotification&) {}
    virtual void ApplicationDidReceiveRemoteNotification(ShellApplication&, const PropertyListDictionary&) {}
    virtual void ApplicationDidRegisterForRemoteNotifications(ShellApplication&, const std::vector<uint8_t>&) {}
    virtual void ApplicationDidFailToRegisterForRemoteNotifications(ShellApplication&, const ShellError&) {}
    // A URL handed to the application (each argument may be absent); answers whether it was taken.
    virtual bool ApplicationOpenURL(ShellApplication&, const std::optional<std::string>&, const std::optional<std::string>&,
                                    const PropertyListValue&)
    {
        return false;
    }
};

// The application over a window backend: its life cycle, the display link that drives frames, and
// the touches (the mouse counts as one finger). Main thread only.
class ShellApplication
{
public:
    enum State
    {
        kNotLaunched,
        kInactive,
        kActive,
        kBackground,
        kTerminated,
    };

    // Starts from the engine's target frame rate and follows its changes (TargetFrameRate.h) until destroyed.
    ShellApplication(ShellBackend& backend, ShellApplicationDelegate& delegate);
    ~ShellApplication();
    ShellApplication(const ShellApplication&) = delete;
    ShellApplication& operator=(const ShellApplication&) = delete;

    void SetTouchSink(TouchSink* sink) { m_TouchSink = sink; }
    TouchSink* GetTouchSink() const { return m_TouchSink; }
    // Where hardware keys go; without a sink they are dropped. Keys held when the application resigns
    // active (or the sink changes) are released first, so that none stays down unseen.
    void SetKeySink(KeySink* sink);
    // Asked first about every hardware key going down while active (null: none); a key it takes
    // never reaches the key sink. Views over the game use it (Escape closes a web page).
    static void SetKeyFilter(bool (*filter)(int32_t code));
    KeySink* GetKeySink() const { return m_KeySink; }
    // Ends the run by itself after that many ticks; 0 runs until quit.
    void SetMaxFrames(uint64_t frames) { m_MaxFrames = frames; }
    // The engine's target frame rate: sets the display link's interval (the link starts at the
    // interval for the rate known at launch, -1 until the engine says otherwise).
    void SetTargetFrameRate(int rate);

    // Opens the window with the screen setting's size, makes an OpenGL ES context (3, else 2), tells
    // of the launch and becomes active. False, with the reason in LastError, when the window or the
    // context cannot be made.
    bool Launch();
    // One display refresh: handles pending events, waits for the refresh and ticks the link when it
    // is due. A quit request or quit signal (QuitSignals.h) terminates the application here. False
    // once the application has terminated.
    bool Step();
    // Launch, then Step until the end. 0 on a clean end, 1 when launching failed.
    int Run();
    // Ends the run at the next step, as a quit from the window system would.
    void RequestQuit() { m_QuitRequested = true; }
    // Terminate is under way (or done): a resign-active told now is the quit's.
    bool IsTerminating() const { return m_Terminating; }
    // Takes the window off the screen for the rest of the run, once its last frame is drawn, as a
    // phone's application leaves the screen before it is told that it terminates: what the end still
    // does (the saves, which may wait for a lock another process holds; the engine's shutdown) is not
    // seen as a frozen window. The window and its context stay, hidden, until Terminate closes them.
    // Terminate does it after the delegate resigned active, before it is told of the end; a delegate
    // that saves while it resigns at a quit does it itself after its last frame.
    void LeaveScreen();

    // The main queue: a block queued here runs on the main thread once the current handler has
    // returned, in queue order, at the next point where the step drains the queue (after the pending
    // events, and again after the display link's tick). Blocks queued by a running block run in the
    // same drain. Zero-delay scheduling goes through it as well.
    void PerformOnMainQueue(std::function<void()> block);
    size_t GetPendingMainQueueBlocks() const { return m_MainQueue.size(); }
    // Runs every queued block now.
    void DrainMainQueue();

    // The life-cycle transitions. Each one that does not apply to the current state is ignored;
    // those that need an earlier one (becoming active from the background, say) make it first.
    void BecomeActive();
    void ResignActive();
    void EnterBackground();
    void EnterForeground();
    void Terminate();

    void HandleEvent(const ShellEvent& event);

    // The options the platform launches the application with; set before Launch, read by the
    // delegate while it launches.
    void SetLaunchOptions(ShellLaunchOptions options) { m_LaunchOptions = std::move(options); }
    const ShellLaunchOptions& GetLaunchOptions() const { return m_LaunchOptions; }
    // Deliveries from the platform's notification and URL services, handed to the delegate. Ignored
    // before launch and after termination (OpenURL then answers false).
    void ReceiveLocalNotification(const ShellLocalNotification& notification);
    void ReceiveRemoteNotification(const PropertyListDictionary& payload);
    void RegisteredForRemoteNotifications(const std::vector<uint8_t>& deviceToken);
    void FailedToRegisterForRemoteNotifications(const ShellError& error);
    bool OpenURL(const std::optional<std::string>& url, const std::optional<std::string>& sourceApplication,
                 const PropertyListValue& annotation);

    State GetState() const { return m_State; }
    DisplayLink& GetDisplayLink() { return m_DisplayLink; }
    ShellBackend& GetBackend() { return m_Backend; }
    uint64_t GetFrameCount() const { return m_Frames; }
    int GetGLVersion() const { return m_GLVersion; }
    const char* LastError() const { return m_Error; }

private:
    void HandleTouch(const ShellEvent& event);
    void HandleMouse(const ShellEvent& event);
    void HandleHardwareKey(const ShellEvent& event);
    // A key (or a mouse button other than the left) going down or up, to the key sink.
    void HandleKeyChange(int32_t code, bool pressed);
    void ReleaseHeldKeys();
    void UpdateTouch(int64_t id, int phase, float pixelX, float pixelY, double timestamp);
    int TapCountFor(float x, float y, double timestamp);

    ShellBackend& m_Backend;
    ShellApplicationDelegate& m_Delegate;
    TouchSink* m_TouchSink = nullptr;
    KeySink* m_KeySink = nullptr;
    std::set<int32_t> m_HeldKeys;
    DisplayLink m_DisplayLink;
    State m_State = kNotLaunched;
    bool m_QuitRequested = false;
    bool m_Terminating = false;
    bool m_LeftScreen = false;
    bool m_MouseDown = false;
    uint64_t m_MaxFrames = 0;
    uint64_t m_Frames = 0;
    int m_TargetFrameRate = -1;
    int m_GLVersion = 0;
    const char* m_Error = "";
    ShellLaunchOptions m_LaunchOptions;

    std::deque<std::function<void()>> m_MainQueue;
    std::map<int64_t, ShellTouch> m_Touches;
    // Where and when the last finger left the screen, for counting taps.
    float m_LastTapX = 0.0f, m_LastTapY = 0.0f;
    double m_LastTapTime = -1.0;
    int m_LastTapCount = 0;
};
