#include "Classes/QuarnAppController.h"

#include "Classes/ShellEngine.h"
#include "Classes/ShellProcessState.h"
#include "Classes/UI/KeyboardDelegate.h"
#include "Classes/UI/ShellViews.h"
#include "Platform/Defaults/PlayerPrefs.h"
#include "Platform/Net/URLConnection.h"
#include "Platform/Shell/GLESContextBridge.h"
#include "Platform/Shell/ShellAssertion.h"
#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Input/MotionSensors.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
QuarnAppController* g_AppController = nullptr;
}

QuarnAppController* GetAppController() { return g_AppController; }

QuarnAppController::QuarnAppController(std::string bundleFolder) : m_BundleFolder(std::move(bundleFolder))
{
    g_AppController = this;
}

QuarnAppController::QuarnAppController() : QuarnAppController(BundlePath()) {}

QuarnAppController::~QuarnAppController()
{
    if (g_AppController == this)
        g_AppController = nullptr;
}

void QuarnAppController::ApplicationDidFinishLaunching(ShellApplication& application)
{
    m_Application = &application;
    LogPrintf("-> applicationDidFinishLaunching()\n");
    ShellInitEngine(m_BundleFolder);
    SelectRenderingAPI();
    // Views and displays need a window system with OpenGL ES contexts; a scripted backend without
    // one runs the player on the controller's stand-ins.
    if (GetGLESContextProvider() != nullptr)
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
    m_SnapshotShown = false;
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
    ShellStartFirstScene();
    ShowGameUI();
    CreateDisplayLink();
    ShellSetPlayerFocus(true);
}

void QuarnAppController::ApplicationWillResignActive(ShellApplication&)
{
    LogPrintf("-> applicationWillResignActive()\n");
    ShellProcessState& state = GetShellProcessState();
    bool preferencesWritten = false;
    if (state.engineStarted)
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
            ShellSetPause(true);
            preferencesWritten = true;
            m_SnapshotShown = true;
        }
    }
    // The process may not come back: what the player saved so far goes to disk now.
    if (!preferencesWritten)
        PrefsFlush();
    state.appInactive = true;
}

void QuarnAppController::ApplicationDidEnterBackground(ShellApplication&) { LogPrintf("-> applicationDidEnterBackground()\n"); }

void QuarnAppController::ApplicationWillEnterForeground(ShellApplication&) { LogPrintf("-> applicationWillEnterForeground()\n"); }

void QuarnAppController::ApplicationWillTerminate(ShellApplication& application)
{
    LogPrintf("-> applicationWillTerminate()\n");
    if (m_TerminationReport != nullptr)
        m_TerminationReport(application, m_TerminationContext);
    // The displays release their surfaces while the device and its context still exist.
    if (m_ViewsStarted)
    {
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

bool QuarnAppController::Paused() const { return ShellIsPaused(); }
void QuarnAppController::SetPaused(bool paused) { ShellSetPause(paused); }

void QuarnAppController::ShowGameUI()
{
    ShellProcessState& state = GetShellProcessState();
    state.engineStarted = true;
    // The first frame is drawn now; the screens show it with the next present.
    state.suppressPresent = true;
    if (m_ViewsStarted)
        ShellViewsGraphicsStarted(); // builds the main surface and repaints through the views
    else
        Repaint();
    state.suppressPresent = false;
}

void QuarnAppController::CheckOrientationRequest()
{
    const int request = TakeOrientationRequest();
    if (request >= 1 && request <= 4)
        m_CurOrientation = request;
}
