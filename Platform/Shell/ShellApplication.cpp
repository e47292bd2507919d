/*
 * Turns what a window backend reports into an application's life cycle, frames, touches and keys.
 * Launch opens the window and a context, and after that Step is the heartbeat: it polls events
 * into HandleEvent, acts on a quit, drains the main queue, waits for the refresh and ticks the
 * delegate when the display link is due. m_State gates nearly everything, so handlers and queued
 * blocks may change it at any time and callers check it again afterwards. Touches and keys still
 * down are kept in m_Touches and m_HeldKeys, so that losing focus or terminating can end them
 * properly. Terminate undoes what Launch set up, and a terminated application cannot be launched
 * again.
 */
#include "Platform/Shell/ShellApplication.h"

#include <cmath>

#include "Platform/Shell/LifeCycleListener.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Platform/Shell/QuitSignals.h"
#include "Platform/Shell/ShellBackend.h"
#include "Platform/Shell/ShellScreenEvents.h"
#include "Platform/Shell/ShellSettings.h"
#include "Platform/Shell/SystemKeyboard.h"
#include "Platform/Shell/TargetFrameRate.h"

namespace
{
// A tap follows the previous one when it starts this soon and this near (in points) after it ended.
const double kTapInterval = 0.35;
const float kTapDistance = 20.0f;

// The screen sleep handler is a plain function with no context argument, so the backend it acts on
// is kept here. Launch sets it; Terminate or the destructor clears it.
ShellBackend* g_ScreenSleepBackend = nullptr;
void ApplyScreenSleep(bool allowed)
{
    if (g_ScreenSleepBackend != nullptr)
        g_ScreenSleepBackend->SetScreenSleepAllowed(allowed);
}
}

ShellApplication::ShellApplication(ShellBackend& backend, ShellApplicationDelegate& delegate)
    : m_Backend(backend), m_Delegate(delegate)
{
    // The engine's rate reaches the display link through this application while it lives.
    m_TargetFrameRate = GetTargetFrameRate();
    // The lambda captures nothing, so it converts to a plain function pointer, and this object
    // travels as the raw context pointer. The destructor therefore has to take the listener away
    // again.
    SetTargetFrameRateListener([](int rate, void* self) { static_cast<ShellApplication*>(self)->SetTargetFrameRate(rate); }, this);
}

ShellApplication::~ShellApplication()
{
    SetTargetFrameRateListener(nullptr, nullptr);
    // One that goes without terminating leaves nothing that reaches for its backend, which may go with it.
    if (g_ScreenSleepBackend == &m_Backend)
    {
        SetScreenSleepHandler(nullptr);
        g_ScreenSleepBackend = nullptr;
    }
    // Compared first, so that a backend registered by someone else stays registered.
    if (GetShellScreenBackend() == &m_Backend)
        SetShellScreenBackend(nullptr);
}

void ShellApplication::SetTargetFrameRate(int rate)
{
    // Before launch the rate is just remembered; Launch turns it into the new link's interval.
    m_TargetFrameRate = rate;
    if (m_State != kNotLaunched)
        m_DisplayLink.SetFrameInterval(FrameIntervalForRateChange(rate));
}

bool ShellApplication::Launch()
{
    // A repeated call changes nothing: true while the application runs, false once it has
    // terminated.
    if (m_State != kNotLaunched)
        return m_State != kTerminated;

    const ScreenSettings& screen = GetScreenSettings();
    ShellWindowParams params;
    // The settings are in points, the window in pixels. A width of 375 at scale 1.5 gives 562.5,
    // which lround takes to 563.
    params.width = static_cast<int>(std::lround(screen.width * screen.scale));
    params.height = static_cast<int>(std::lround(screen.height * screen.scale));
    if (!m_Backend.OpenWindow(params))
    {
        // m_Error keeps the pointer the backend returns, not a copy of the text. The state is
        // still kNotLaunched here, so Launch may be tried again.
        m_Error = m_Backend.LastError();
        return false;
    }
    for (int version : {3, 2})
    {
        if (m_Backend.CreateGLContext(version))
        {
            m_GLVersion = version;
            break;
        }
    }
    // Still 0 when neither version could be made. The window is closed again, so a failed launch
    // leaves none open.
    if (m_GLVersion == 0)
    {
        m_Error = m_Backend.LastError();
        m_Backend.CloseWindow();
        return false;
    }
    // The global hooks go in once nothing can fail any more, and before the delegate hears of the
    // launch, so its handler can already use them.
    g_ScreenSleepBackend = &m_Backend;
    SetScreenSleepHandler(&ApplyScreenSleep);
    SetShellScreenBackend(&m_Backend);
    m_DisplayLink.SetFrameInterval(FrameIntervalForNewLink(m_TargetFrameRate));

    // Set before the delegate is told, so that its handler may already call the transitions. If it
    // terminates the application, BecomeActive below does nothing and the next Step answers false.
    m_State = kInactive;
    m_Delegate.ApplicationDidFinishLaunching(*this);
    PostLifeCycleNotice(LifeCycleNotice::kDidFinishLaunching);
    BecomeActive();
    return true;
}

void ShellApplication::BecomeActive()
{
    if (m_State == kBackground)
        EnterForeground();
    // Checked again because the foreground handlers run in between and may have changed the state.
    // This also drops calls before launch, when already active and after termination.
    if (m_State != kInactive)
        return;
    m_State = kActive;
    m_Delegate.ApplicationDidBecomeActive(*this);
    PostLifeCycleNotice(LifeCycleNotice::kDidBecomeActive);
}

void ShellApplication::ResignActive()
{
    if (m_State != kActive)
        return;
    m_State = kInactive;
    // The releases reach the key sink before the delegate hears of resigning. They go through
    // although the state is no longer active, since that is asked of presses alone.
    ReleaseHeldKeys();
    m_Delegate.ApplicationWillResignActive(*this);
    PostLifeCycleNotice(LifeCycleNotice::kWillResignActive);
}

void ShellApplication::EnterBackground()
{
    ResignActive();
    // An active application has passed through kInactive by now. Any other state means that the
    // call does not apply, or that a handler moved on while resigning.
    if (m_State != kInactive)
        return;
    m_State = kBackground;
    m_Delegate.ApplicationDidEnterBackground(*this);
    PostLifeCycleNotice(LifeCycleNotice::kDidEnterBackground);
}

void ShellApplication::EnterForeground()
{
    if (m_State != kBackground)
        return;
    m_State = kInactive;
    m_Delegate.ApplicationWillEnterForeground(*this);
    PostLifeCycleNotice(LifeCycleNotice::kWillEnterForeground);
}

void ShellApplication::Terminate()
{
    if (m_State == kNotLaunched || m_State == kTerminated)
        return;
    // Set before ResignActive, so that a delegate told to resign can learn from IsTerminating that
    // this is the quit.
    m_Terminating = true;
    ResignActive();
    // Does nothing if the delegate already left the screen while it resigned.
    LeaveScreen();
    // Fingers still down are cancelled, so that nothing waits for their end.
    std::vector<int64_t> down;
    // The ids are copied first because UpdateTouch erases from m_Touches, which would invalidate
    // an iterator over it.
    for (const auto& entry : m_Touches)
        down.push_back(entry.first);
    for (int64_t id : down)
        UpdateTouch(id, kTouchCanceled, -1.0f, -1.0f, m_Backend.Now());
    m_MouseDown = false;
    // From here a Terminate call made by the handlers below is ignored, and so are events and
    // deliveries.
    m_State = kTerminated;
    m_Delegate.ApplicationWillTerminate(*this);
    PostLifeCycleNotice(LifeCycleNotice::kWillTerminate);
    SetScreenSleepHandler(nullptr);
    g_ScreenSleepBackend = nullptr;
    if (GetShellScreenBackend() == &m_Backend)
        SetShellScreenBackend(nullptr);
    // The context goes after the delegate was told, so its handler can still release what it made
    // there, and before the window it belongs to.
    m_Backend.DestroyGLContext();
    m_Backend.CloseWindow();
}

void ShellApplication::LeaveScreen()
{
    if (m_State == kNotLaunched || m_LeftScreen)
        return;
    m_LeftScreen = true;
    m_Backend.HideWindow();
}

void ShellApplication::ReceiveLocalNotification(const ShellLocalNotification& notification)
{
    if (m_State != kNotLaunched && m_State != kTerminated)
        m_Delegate.ApplicationDidReceiveLocalNotification(*this, notification);
}

void ShellApplication::ReceiveRemoteNotification(const PropertyListDictionary& payload)
{
    if (m_State != kNotLaunched && m_State != kTerminated)
        m_Delegate.ApplicationDidReceiveRemoteNotification(*this, payload);
}

void ShellApplication::RegisteredForRemoteNotifications(const std::vector<uint8_t>& deviceToken)
{
    if (m_State != kNotLaunched && m_State != kTerminated)
        m_Delegate.ApplicationDidRegisterForRemoteNotifications(*this, deviceToken);
}

void ShellApplication::FailedToRegisterForRemoteNotifications(const ShellError& error)
{
    if (m_State != kNotLaunched && m_State != kTerminated)
        m_Delegate.ApplicationDidFailToRegisterForRemoteNotifications(*this, error);
}

bool ShellApplication::OpenURL(const std::optional<std::string>& url, const std::optional<std::string>& sourceApplication,
                               const PropertyListValue& annotation)
{
    if (m_State == kNotLaunched || m_State == kTerminated)
        return false;
    return m_Delegate.ApplicationOpenURL(*this, url, sourceApplication, annotation);
}

void ShellApplication::HandleEvent(const ShellEvent& event)
{
    if (m_State == kNotLaunched || m_State == kTerminated)
        return;
    switch (event.type)
    {
        case ShellEvent::kQuit: Terminate(); break;
        case ShellEvent::kFocusGained:
        // Overlapping events are harmless because transitions that do not apply are ignored. From
        // the background, kWillEnterForeground, kDidEnterForeground and kFocusGained in a row give
        // one foreground and one active notice.
        case ShellEvent::kDidEnterForeground: BecomeActive(); break;
        case ShellEvent::kFocusLost:
        case ShellEvent::kWillEnterBackground: ResignActive(); break;
        case ShellEvent::kMinimized:
        case ShellEvent::kDidEnterBackground: EnterBackground(); break;
        case ShellEvent::kWillEnterForeground: EnterForeground(); break;
        case ShellEvent::kRestored: BecomeActive(); break;
        case ShellEvent::kLowMemory: m_Delegate.ApplicationDidReceiveMemoryWarning(*this); break;
        case ShellEvent::kResized:
            if (event.width > 0 && event.height > 0)
            {
                ScreenSettings screen = GetScreenSettings();
                // Back from pixels to points, rounded like the launch size: 563 pixels at scale
                // 1.5 are 375.33, so 375. The comparison below then finds no change and posts
                // nothing.
                int width = static_cast<int>(std::lround(event.width / screen.scale));
                int height = static_cast<int>(std::lround(event.height / screen.scale));
                if (width != screen.width || height != screen.height)
                {
                    screen.width = width;
                    screen.height = height;
                    // Stored before the notice, so that a listener reading the settings sees the
                    // new size.
                    SetScreenSettings(screen);
                    PostMainWindowResize(width, height);
                }
            }
            break;
        case ShellEvent::kTouchDown:
        case ShellEvent::kTouchMove:
        case ShellEvent::kTouchUp:
        case ShellEvent::kTouchCancel: HandleTouch(event); break;
        case ShellEvent::kMouseDown:
        case ShellEvent::kMouseMove:
        case ShellEvent::kMouseUp: HandleMouse(event); break;
        case ShellEvent::kOrientationChanged:
            // The device is held differently: the setting follows, and the views hear of it.
            if (event.orientation >= kDeviceOrientationPortrait && event.orientation <= kDeviceOrientationFaceDown)
            {
                ScreenSettings screen = GetScreenSettings();
                // Taken before the setting is overwritten, since the notice carries both
                // orientations.
                const int from = screen.orientation;
                if (from != event.orientation)
                {
                    screen.orientation = event.orientation;
                    SetScreenSettings(screen);
                    PostDeviceOrientationChange(from, event.orientation);
                }
            }
            break;
        case ShellEvent::kScreenConnected: PostScreenDidConnect(event.screen); break;
        case ShellEvent::kScreenDisconnected: PostScreenDidDisconnect(event.screen); break;
        case ShellEvent::kTextInput:
        case ShellEvent::kKeyDown: HandleSystemKeyboardEvent(event); break;
        case ShellEvent::kHardwareKeyDown:
        case ShellEvent::kHardwareKeyUp: HandleHardwareKey(event); break;
        case ShellEvent::kNone: break;
    }
}

void ShellApplication::PerformOnMainQueue(std::function<void()> block)
{
    // An empty function would throw when called, so it is never queued.
    if (block)
        m_MainQueue.push_back(std::move(block));
}

void ShellApplication::DrainMainQueue()
{
    // The state is checked before each block, as one may terminate the application; the rest then
    // stay unrun. A block that queues itself again every time would keep this loop from ending.
    while (!m_MainQueue.empty() && m_State != kTerminated)
    {
        // Taken off the queue before it runs, so that a block which queues more or drains the
        // queue itself cannot run twice.
        std::function<void()> block = std::move(m_MainQueue.front());
        m_MainQueue.pop_front();
        block();
    }
}

bool ShellApplication::Step()
{
    if (m_State == kNotLaunched || m_State == kTerminated)
        return false;
    ShellEvent event;
    // An event may terminate the application and close the window, so the state is checked before
    // the backend is polled again.
    while (m_State != kTerminated && m_Backend.PollEvent(event))
        HandleEvent(event);
    if (m_QuitRequested || QuitSignalReceived())
        Terminate();
    if (m_State == kTerminated)
        return false;
    DrainMainQueue();
    // A block may have terminated the application, and there would be no window left to wait on.
    if (m_State == kTerminated)
        return false;

    // Also waited for in the background, where it keeps the run loop at the refresh pace.
    m_Backend.WaitForRefresh();
    // The link does not run in the background, like the phone's.
    if (m_State != kBackground && m_DisplayLink.OnRefresh())
    {
        // Counted before the tick, so the delegate reads 1 from GetFrameCount during its first
        // frame.
        ++m_Frames;
        m_Delegate.DisplayLinkTick(*this);
        DrainMainQueue();
        // The quit takes effect in the next Step, before that one waits or ticks. With a limit of
        // 1, the first Step draws the frame and the second terminates.
        if (m_MaxFrames != 0 && m_Frames >= m_MaxFrames)
            m_QuitRequested = true;
    }
    return true;
}

int ShellApplication::Run()
{
    if (!Launch())
        return 1;
    while (Step())
    {
    }
    return 0;
}

void ShellApplication::HandleTouch(const ShellEvent& event)
{
    int phase = event.type == ShellEvent::kTouchDown ? kTouchBegan
              : event.type == ShellEvent::kTouchMove ? kTouchMoved
              : event.type == ShellEvent::kTouchUp   ? kTouchEnded
                                                     : kTouchCanceled;
    UpdateTouch(event.finger, phase, event.x, event.y, event.timestamp);
}

void ShellApplication::SetKeySink(KeySink* sink)
{
    if (sink == m_KeySink)
        return;
    // Done before the switch, so the old sink gets the releases for the keys it saw go down.
    ReleaseHeldKeys();
    m_KeySink = sink;
}

namespace
{
// Shared by all applications, as SetKeyFilter is static.
bool (*g_ShellKeyFilter)(int32_t code) = nullptr;
}

void ShellApplication::SetKeyFilter(bool (*filter)(int32_t code)) { g_ShellKeyFilter = filter; }

void ShellApplication::HandleHardwareKey(const ShellEvent& event)
{
    // A press the filter takes never enters m_HeldKeys, so its later release finds nothing to
    // erase and is dropped too. The filter is asked even when there is no key sink.
    if (event.type == ShellEvent::kHardwareKeyDown && m_State == kActive && g_ShellKeyFilter != nullptr &&
        event.key >= kShellKeyCodeFirst && event.key <= kShellKeyCodeLast && g_ShellKeyFilter(event.key))
        return;
    if (m_KeySink == nullptr || event.key < kShellKeyCodeFirst || event.key > kShellKeyCodeLast)
        return;
    HandleKeyChange(event.key, event.type == ShellEvent::kHardwareKeyDown);
}

void ShellApplication::HandleKeyChange(int32_t code, bool pressed)
{
    if (m_KeySink == nullptr)
        return;
    if (pressed)
    {
        // Only the application the user works in hears keys; a key already down is not pressed again.
        if (m_State != kActive || !m_HeldKeys.insert(code).second)
            return;
        m_KeySink->KeyChanged(code, true);
    }
    else if (m_HeldKeys.erase(code) != 0)
        m_KeySink->KeyChanged(code, false);
}

void ShellApplication::ReleaseHeldKeys()
{
    // Emptied before the sink is called, so a callback that comes back here finds no key to
    // release twice. The clear is needed because a moved-from set is valid but may hold anything.
    const std::set<int32_t> held = std::move(m_HeldKeys);
    m_HeldKeys.clear();
    if (m_KeySink != nullptr)
        for (int32_t code : held)
            m_KeySink->KeyChanged(code, false);
}

void ShellApplication::HandleMouse(const ShellEvent& event)
{
    // The right and middle buttons are no finger: they go to the key sink as the engine's mouse keys
    // 1 and 2, held and released as keyboard keys are.
    if (event.type != ShellEvent::kMouseMove && (event.button == 2 || event.button == 3))
    {
        HandleKeyChange(event.button == 2 ? kShellKeyCodeMouseMiddle : kShellKeyCodeMouseRight, event.type == ShellEvent::kMouseDown);
        return;
    }
    // The mouse is one finger: down while its left button is held.
    if (event.button != 1 && event.type != ShellEvent::kMouseMove)
        return;
    // m_MouseDown pairs each begin with one end: a second down is ignored, and moves without the
    // button held make no touch.
    if (event.type == ShellEvent::kMouseDown && !m_MouseDown)
    {
        m_MouseDown = true;
        UpdateTouch(kMouseTouchId, kTouchBegan, event.x, event.y, event.timestamp);
    }
    else if (event.type == ShellEvent::kMouseMove && m_MouseDown)
        UpdateTouch(kMouseTouchId, kTouchMoved, event.x, event.y, event.timestamp);
    else if (event.type == ShellEvent::kMouseUp && m_MouseDown)
    {
        m_MouseDown = false;
        UpdateTouch(kMouseTouchId, kTouchEnded, event.x, event.y, event.timestamp);
    }
}

int ShellApplication::TapCountFor(float x, float y, double timestamp)
{
    // The time is negative until a first touch has ended. After one ending at 10.0 s at (100,
    // 100), a touch at 10.3 s at (115, 90) counts one more, while one at 10.4 s starts again at 1.
    // The distance is tested per axis, so the area is a square.
    bool follows = m_LastTapTime >= 0.0 && timestamp - m_LastTapTime <= kTapInterval &&
                   std::fabs(x - m_LastTapX) <= kTapDistance && std::fabs(y - m_LastTapY) <= kTapDistance;
    return follows ? m_LastTapCount + 1 : 1;
}

// Negative pixel coordinates keep the touch where it was (a cancel without a position).
void ShellApplication::UpdateTouch(int64_t id, int phase, float pixelX, float pixelY, double timestamp)
{
    float scale = GetScreenSettings().scale;
    auto found = m_Touches.find(id);
    if (phase == kTouchBegan)
    {
        if (found != m_Touches.end())
            return; // a second down of a finger that is already down
        ShellTouch touch;
        touch.id = id;
        touch.x = pixelX / scale;
        touch.y = pixelY / scale;
        touch.timestamp = timestamp < 0.0 ? 0.0 : timestamp;
        touch.tapCount = TapCountFor(touch.x, touch.y, touch.timestamp);
        found = m_Touches.emplace(id, touch).first;
    }
    else if (found == m_Touches.end())
        return; // a move or end of a finger this application never saw go down
    ShellTouch& touch = found->second;
    touch.phase = phase;
    if (pixelX >= 0.0f && pixelY >= 0.0f)
    {
        touch.x = pixelX / scale;
        touch.y = pixelY / scale;
    }
    // Time never runs backwards within a touch; an older or negative timestamp keeps the last one.
    if (timestamp > touch.timestamp)
        touch.timestamp = timestamp;

    // Both lists are copies made before the erase below, so a finger that just ended is still in
    // them with its final phase.
    std::vector<ShellTouch> changed{touch};
    std::vector<ShellTouch> all;
    for (auto& [otherId, other] : m_Touches)
    {
        // Just the finger being updated keeps a fresh phase. With finger 1 begun and finger 2 now
        // going down, the sink gets 1 as stationary and 2 as began.
        if (otherId != id && (other.phase == kTouchBegan || other.phase == kTouchMoved))
            other.phase = kTouchStationary;
        all.push_back(other);
    }
    if (phase == kTouchEnded || phase == kTouchCanceled)
    {
        // A cancelled touch is no tap, so it leaves the record for tap counting alone.
        if (phase == kTouchEnded)
        {
            m_LastTapX = touch.x;
            m_LastTapY = touch.y;
            m_LastTapTime = touch.timestamp;
            m_LastTapCount = touch.tapCount;
        }
        // The touch reference is dead after this, so everything needed from it is read above.
        m_Touches.erase(found);
    }
    // Called last, when m_Touches is up to date, so the sink may call back into the application.
    // Touches are tracked without a sink as well.
    if (m_TouchSink != nullptr)
        m_TouchSink->ProcessTouches(changed, all);
}
