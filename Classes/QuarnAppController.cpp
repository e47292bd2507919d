#include "Classes/QuarnAppController.h"

#include "Classes/ShellEngine.h"
#include "Classes/ShellProcessState.h"
#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Classes/UI/KeyboardDelegate.h"
#include "Classes/UI/QuarnView.h"
#include "Classes/UI/ShellView.h"
#include "Classes/UI/ShellViews.h"
#include "Classes/UI/ViewHandling.h"
#include "Platform/Defaults/PlayerPrefs.h"
#include "Platform/Net/URLConnection.h"
#include "Platform/Shell/LocationService.h"
#include "Platform/Shell/GLESContextBridge.h"
#include "Platform/Shell/NotificationCenter.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Platform/Shell/ReceivedLocalNotifications.h"
#include "Platform/Shell/ShellAssertion.h"
#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Input/MotionSensors.h"
#include "Runtime/Player/PlayerSettings.h"

const char* const kQuarnDidReceiveLocalNotification = "kQuarnDidReceiveLocalNotification";
const char* const kQuarnDidReceiveRemoteNotification = "kQuarnDidReceiveRemoteNotification";
const char* const kQuarnDidRegisterForRemoteNotificationsWithDeviceToken = "kQuarnDidRegisterForRemoteNotificationsWithDeviceToken";
const char* const kQuarnDidFailToRegisterForRemoteNotificationsWithError = "kQuarnDidFailToRegisterForRemoteNotificationsWithError";
const char* const kQuarnOnOpenURL = "kQuarnOnOpenURL";

namespace
{
QuarnAppController* g_AppController = nullptr;
}

QuarnAppController* GetAppController() { return g_AppController; }

// The platform's controller refused subclasses that still overrode its retired hooks (the old view
// and hierarchy builders); here those hooks were never declared, so a subclass that defines them
// overrides nothing and there is nothing to check.
QuarnAppController::QuarnAppController(std::string bundleFolder) : m_BundleFolder(std::move(bundleFolder))
{
    g_AppController = this;
}

QuarnAppController::QuarnAppController() : QuarnAppController(BundlePath()) {}

QuarnAppController::~QuarnAppController()
{
    if (m_RenderDelegate != nullptr && GetShellRenderDelegate() == m_RenderDelegate)
        SetShellRenderDelegate(nullptr);
    if (g_AppController == this)
        g_AppController = nullptr;
}

void QuarnAppController::SetRenderDelegate(RenderPluginDelegateProtocol* renderDelegate)
{
    m_RenderDelegate = renderDelegate;
    SetShellRenderDelegate(renderDelegate);
}

void QuarnAppController::ApplicationDidFinishLaunching(ShellApplication& application)
{
    m_Application = &application;
    LogPrintf("-> applicationDidFinishLaunching()\n");
    // A notification that launched the application is kept for scripts; nobody is told of it.
    if (const std::optional<ShellLocalNotification>& launchedBy = application.GetLaunchOptions().localNotification)
        StoreReceivedLocalNotification(*launchedBy);
    if (!AreOrientationNotificationsRunning())
        StartOrientationNotifications();
    // Unless the program installed a location source of its own, scripts that start the location
    // service get the platform's.
    if (GetLocationSource() == nullptr)
        UsePlatformLocationSource();
    ShellInitEngine(m_BundleFolder);
    SelectRenderingAPI();
    // Views and displays need a window system with OpenGL ES contexts, or Metal, whose layers the
    // views carry themselves; a scripted backend without either runs the player on the controller's
    // stand-ins.
    if (GetGLESContextProvider() != nullptr || QuarnSelectedRenderingAPI() == kShellRenderingApiMetal)
    {
        StartShellViews(application, RenderingAPI());
        m_ViewsStarted = true;
    }
    PreStartQuarn();
    KeyboardDelegate::Initialize();
}

void QuarnAppController::ApplicationDidBecomeActive(ShellApplication& application)
{
    m_Application = &application;
    LogPrintf("-> applicationDidBecomeActive()\n");
    ShellProcessState& state = GetShellProcessState();
    // The snapshot goes and the game's own view is the window's front view again.
    if (m_SnapshotView != nullptr)
    {
        m_SnapshotView->removeFromSuperview();
        m_SnapshotView.reset();
        if (ViewHandling* views = GetViewHandling(); views != nullptr && views->window() != nullptr)
            views->window()->bringSubviewToFront(views->rootView());
    }
    if (state.engineStarted)
    {
        if (ShellIsPaused())
        {
            ShellSetPause(false);
            ShellWillResume();
        }
        ShellSetPlayerFocus(true);
    }
    else if (!state.startScheduled)
    {
        // Queued, never called from here: the activation handler returns first.
        state.startScheduled = true;
        application.PerformOnMainQueue([this] { StartQuarn(); });
    }
    state.appInactive = false;
}

void QuarnAppController::StartQuarn()
{
    ShellProcessState& state = GetShellProcessState();
    if (state.engineStarted)
    {
        RaiseInternalConsistencyFailure("[QuarnAppController startQuarn:] called after Quarn has been initialized");
        return;
    }
    ShellInitGraphics();
    if (!ShellIsStoppingOnFailure())
        ShellStartFirstScene();
    if (!ShellIsStoppingOnFailure())
        ShowGameUI();
    if (ShellIsStoppingOnFailure())
    {
        EndRunOnFailure();
        return;
    }
    CreateDisplayLink();
    ShellSetPlayerFocus(true);
}

void QuarnAppController::EndRunOnFailure()
{
    GetShellProcessState().exitStatus = 1;
    if (m_Application != nullptr)
        m_Application->RequestQuit();
}

void QuarnAppController::ApplicationWillResignActive(ShellApplication& application)
{
    LogPrintf("-> applicationWillResignActive()\n");
    ShellProcessState& state = GetShellProcessState();
    bool preferencesWritten = false;
    // At a quit nothing is drawn after this: the window leaves the screen before the save, which may
    // wait for a lock that another process holds.
    const auto leaveScreenAtQuit = [&application] {
        if (application.IsTerminating())
            application.LeaveScreen();
    };
    // A player stopping on a failure tells its scripts nothing more and draws no last frame.
    if (state.engineStarted && !ShellIsStoppingOnFailure())
    {
        ShellStopMovie();
        ShellSetPlayerFocus(false);
        const PlayerSettings* settings = GetPlayerSettings();
        const int behaviour = settings != nullptr ? settings->iosAppInBackgroundBehavior : 0;
        if (behaviour == 0 || behaviour == 1)
        {
            ShellWillPause();
            // The last frame shows the state the player pauses in.
            Repaint();
            leaveScreenAtQuit();
            ShellSetPause(true);
            preferencesWritten = true;
            ShowSnapshotView();
        }
    }
    // The process may not come back: what the player saved so far goes to disk now.
    if (!preferencesWritten)
    {
        leaveScreenAtQuit();
        PrefsFlush();
    }
    state.appInactive = true;
}

void QuarnAppController::ShowSnapshotView()
{
    ViewHandling* views = GetViewHandling();
    if (views == nullptr || views->window() == nullptr)
        return;
    m_SnapshotView.reset(views->createSnapshotView());
    if (m_SnapshotView == nullptr)
        return;
    views->window()->addSubview(m_SnapshotView.get());
    views->window()->bringSubviewToFront(m_SnapshotView.get());
}

void QuarnAppController::ApplicationDidEnterBackground(ShellApplication&) { LogPrintf("-> applicationDidEnterBackground()\n"); }

void QuarnAppController::ApplicationWillEnterForeground(ShellApplication&)
{
    LogPrintf("-> applicationWillEnterForeground()\n");
    // The window may have changed while the application was away: the main surface is rebuilt when it
    // no longer fits.
    if (GetShellProcessState().engineStarted)
        if (QuarnView* view = GetAppQuarnView())
            view->recreateGLESSurfaceIfNeeded();
}

void QuarnAppController::ApplicationWillTerminate(ShellApplication& application)
{
    LogPrintf("-> applicationWillTerminate()\n");
    if (m_TerminationReport != nullptr)
        m_TerminationReport(application, m_TerminationContext);
    // The displays release their surfaces while the device and its context still exist.
    if (m_ViewsStarted)
    {
        // The snapshot leaves with the window it covers.
        m_SnapshotView.reset();
        StopShellViews();
        m_ViewsStarted = false;
    }
    ShellShutdown();
    KeyboardDelegate::Destroy();
    ReleaseRenderingHooks();
    // The device went with the engine; the window's contexts go with the window.
    SetGLESContextProvider(nullptr);
    StopMotionSensors();
}

void QuarnAppController::ApplicationDidReceiveMemoryWarning(ShellApplication&)
{
    LogPrintf("WARNING -> applicationDidReceiveMemoryWarning()\n");
}

void QuarnAppController::ApplicationDidReceiveLocalNotification(ShellApplication&, const ShellLocalNotification& notification)
{
    NotificationCenter::Default().Post(kQuarnDidReceiveLocalNotification, this, notification);
    StoreReceivedLocalNotification(notification);
}

void QuarnAppController::ApplicationDidReceiveRemoteNotification(ShellApplication&, const PropertyListDictionary& payload)
{
    NotificationCenter::Default().Post(kQuarnDidReceiveRemoteNotification, this, payload);
}

void QuarnAppController::ApplicationDidRegisterForRemoteNotifications(ShellApplication&, const std::vector<uint8_t>& deviceToken)
{
    NotificationCenter::Default().Post(kQuarnDidRegisterForRemoteNotificationsWithDeviceToken, this, deviceToken);
}

void QuarnAppController::ApplicationDidFailToRegisterForRemoteNotifications(ShellApplication&, const ShellError& error)
{
    NotificationCenter::Default().Post(kQuarnDidFailToRegisterForRemoteNotificationsWithError, this, error);
}

bool QuarnAppController::ApplicationOpenURL(ShellApplication&, const std::optional<std::string>& url,
                                            const std::optional<std::string>& sourceApplication, const PropertyListValue& annotation)
{
    PropertyListDictionary info;
    if (url)
        info.emplace_back("url", *url);
    if (sourceApplication)
        info.emplace_back("sourceApplication", *sourceApplication);
    if (!annotation.IsNull())
        info.emplace_back("annotation", annotation);
    NotificationCenter::Default().Post(kQuarnOnOpenURL, this, std::move(info));
    return true;
}

bool QuarnAppController::Paused() const { return ShellIsPaused(); }
void QuarnAppController::SetPaused(bool paused) { ShellSetPause(paused); }

void QuarnAppController::ShowGameUI()
{
    ShellProcessState& state = GetShellProcessState();
    state.engineStarted = true;
    // The first frame is drawn now; the screens show it with the next present.
    state.suppressPresent = true;
    if (m_ViewsStarted)
        ShellViewsGraphicsStarted(); // brings the main surface up to date and repaints through the views
    else
        Repaint();
    state.suppressPresent = false;
}

void QuarnAppController::CheckOrientationRequest()
{
    // The views turn the interface themselves at the start of the frame; without them the controller
    // takes the orientation the screen manager shows.
    if (ViewHandling* views = GetViewHandling())
    {
        m_CurOrientation = views->curOrientation();
        return;
    }
    const int orientation = GetShellOrientation();
    if (orientation >= 1 && orientation <= 4)
        m_CurOrientation = orientation;
}
