#include "Classes/UI/ShellViews.h"

#include <memory>

#include "Classes/Quarn/DisplayManager.h"
#include "Classes/QuarnAppController.h"
#include "Classes/ShellProcessState.h"
#include "Classes/Quarn/DisplaySurfaceGLES.h"
#include "Classes/UI/FullScreenMovie.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Classes/UI/QuarnView.h"
#include "Classes/UI/ViewHandling.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Platform/Shell/ShellApplication.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Input/MotionSensors.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/PlayerLifecycle/PlayerLoop.h"
#include "Runtime/PlayerLifecycle/PlayerPause.h"
#include "Runtime/PlayerLifecycle/PlayerShutdown.h"

namespace
{
std::unique_ptr<ViewHandling> g_ShellViews;
// The application whose touches the main view takes, and who took them before.
ShellApplication* g_ShellViewsApplication = nullptr;
TouchSink* g_ShellViewsPreviousTouchSink = nullptr;

// One frame of the player, as the display link draws it.
void ShellViewsRepaint()
{
    if (QuarnAppController* controller = GetAppController())
        controller->Repaint();
    else
        PlayerLoop(false, true, nullptr);
}
bool ShellViewsPaused() { return GetPlayerPause() != 0; }
void ShellViewsDrainGpuWork()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->DrainGpuWork();
}
} // namespace

void StartShellViews(ShellApplication& application, int renderingApi)
{
    QuarnRenderingView::InitializeForAPI(renderingApi);
    if (!DisplayManager::Exists())
        DisplayManager::Initialize();
    ViewHandling::Host host;
    host.repaint = &ShellViewsRepaint;
    host.isPaused = &ShellViewsPaused;
    host.drainGpuWork = &ShellViewsDrainGpuWork;
    g_ShellViews = std::make_unique<ViewHandling>(host);
    // The rotation handlers and the snapshot follow the rules of the system the shell runs on.
    g_ShellViews->osAtLeast8 = GetShellProcessState().osAtLeast8;
    // Scripts' full-screen movies play over the root view.
    InstallFullScreenMoviePlayer();
    g_ShellViews->createWindow();
    QuarnView* view = g_ShellViews->createQuarnView();
    g_ShellViewsApplication = &application;
    g_ShellViewsPreviousTouchSink = application.GetTouchSink();
    application.SetTouchSink(view);
    if (DisplayConnection* main = DisplayManager::Instance().mainDisplay())
        main->createWithWindow(g_ShellViews->window(), view);
    g_ShellViews->createUI();
    SetMotionContentOrientation(GetAppContentOrientation());
    InstallDisplaySurfaceBridge();
    // The screen manager asks the views to follow the device when the allowed orientations change.
    SetAutorotationRecheck(&AttemptDeviceRotation);
}

void ShellViewsGraphicsInited()
{
    if (g_ShellViews == nullptr || g_ShellViews->gfxInitialized)
        return;
    if (QuarnSelectedRenderingAPI() == kShellRenderingApiMetal)
        InitRenderingMTL();
    else
        InitRenderingGLES();
    g_ShellViews->gfxInitialized = true;
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    if (main == nullptr)
        return;
    main->initRendering();
    // The surface's size becomes the screen's: the engine knows it before any script wakes.
    if (QuarnView* view = g_ShellViews->quarnView())
        view->recreateGLESSurface();
    if (QuarnDisplaySurfaceBase* surface = main->surface())
        surface->allowScreenshot = 1;
}

void ShellViewsGraphicsStarted()
{
    if (g_ShellViews == nullptr)
        return;
    ShellViewsGraphicsInited();
    InstallScreenshotWindowRect();
    DisplayManager::Instance().updateDisplayListInQuarn();
    g_ShellViews->showGameUI();
}

void ShellViewsPrepareFrame()
{
    ViewHandling* views = GetViewHandling();
    if (views == nullptr)
        return;
    views->checkOrientationRequest();
    QuarnView* view = views->quarnView();
    if (views->gfxInitialized && view != nullptr)
        view->recreateGLESSurfaceIfNeeded();
    // The motion sensors turn their readings to the screen as the player sees it; the accelerometer's
    // thread reads the orientation between frames.
    SetMotionContentOrientation(GetAppContentOrientation());
}

void ShellViewsBeginFrame()
{
    if (g_ShellViews == nullptr)
        return;
    QuarnDisplaySurfaceBase* surface = GetMainDisplaySurface();
    StartFrameRendering(surface != nullptr ? surface->engineColorSurface : nullptr, surface != nullptr ? surface->engineDepthSurface : nullptr);
}

void ShellViewsEndFrame()
{
    if (DisplayManager::Exists())
        DisplayManager::Instance().endFrameRendering();
}

void StopShellViews()
{
    // The view goes: touches go back to whoever had them.
    if (g_ShellViewsApplication != nullptr && g_ShellViews != nullptr &&
        g_ShellViewsApplication->GetTouchSink() == g_ShellViews->quarnView())
        g_ShellViewsApplication->SetTouchSink(g_ShellViewsPreviousTouchSink);
    g_ShellViewsApplication = nullptr;
    g_ShellViewsPreviousTouchSink = nullptr;
    StopFullScreenMovie();
    SetFullScreenMoviePlayer(nullptr);
    UninstallDisplaySurfaceBridge();
    if (GetAutorotationRecheck() == &AttemptDeviceRotation)
        SetAutorotationRecheck(nullptr);
    DisplayManager::Destroy();
    g_ShellViews.reset();
    // Without the view the sensors follow the device again.
    SetMotionContentOrientation(0);
}
