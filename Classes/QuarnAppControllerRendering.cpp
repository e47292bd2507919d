// The controller's rendering half: the rendering interface, the display link and the repaint.
#include "Classes/QuarnAppController.h"

#include "Classes/Quarn/DisplayManager.h"
#include "Classes/RenderingApiChoice.h"
#include "Classes/ShellEngine.h"
#include "Classes/ShellProcessState.h"
#include "Classes/UI/ShellViews.h"
#include "Classes/UI/ViewHandling.h"
#include "Platform/Net/URLConnection.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/DisplayLink.h"
#include "Platform/Shell/GLESContextBridge.h"
#include "Platform/Shell/RenderPluginDelegate.h"
#include "Platform/Shell/ShellAssertion.h"
#include "Platform/Shell/ShellBackend.h"
#include "Platform/Shell/TargetFrameRate.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Metal/MetalShellInterface.h"
#include "Runtime/GfxDevice/Metal/MetalState.h"
#include "Runtime/Math/Rectf.h"
#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
int g_SelectedRenderingAPI = 0;

// The Metal device's calls into the shell, installed when Metal is chosen.
std::shared_ptr<MetalDevice> RenderingMetalDevice() { return GetMetalDevice(); }

void RenderingMetalMainSurfaces(RenderSurfaceMetal** color, RenderSurfaceMetal** depth)
{
    QuarnDisplaySurfaceBase* surface = GetMainDisplaySurface();
    *color = surface != nullptr ? static_cast<RenderSurfaceMetal*>(surface->engineColorSurface) : nullptr;
    *depth = surface != nullptr ? static_cast<RenderSurfaceMetal*>(surface->engineDepthSurface) : nullptr;
}

// The frame is shown on every display unless the views or the controller hold it back.
void RenderingMetalPresent(const void*)
{
    if (const ViewHandling* handling = GetViewHandling(); handling != nullptr && handling->suppressPresent)
        return;
    if (GetAppController() != nullptr && !NotifyFramePresent())
        return;
    DisplayManager::Instance().present();
}

void RenderingMetalWindowRect(float x, float y, float width, float height)
{
    if (CameraRegistry* registry = GetCameraRegistryPtr())
        registry->SetWindowRect(Rectf(x, y, width, height));
}

// The on-screen camera pass the camera area installed, run after the clear below.
PlayerLoopHooks::Hook g_RenderingCamerasOnscreen = nullptr;

// The on-screen camera pass starts with a clear of the back buffer, so that each frame starts from a
// known picture also where no camera draws (a scene without cameras, cameras that clear nothing);
// the cameras' walk follows it and draws over it.
void RenderingClearOnscreen()
{
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        if (!device->IsInsideFrame())
            device->BeginFrame();
        device->Clear(kGfxClearAll, ColorRGBAf(0.08f, 0.10f, 0.16f, 1.0f), 1.0f, 0);
    }
    if (g_RenderingCamerasOnscreen != nullptr)
        g_RenderingCamerasOnscreen();
}
}

void QuarnAppController::SelectRenderingAPI()
{
    if (g_SelectedRenderingAPI != 0)
    {
        RaiseInternalConsistencyFailure("[QuarnAppController selectRenderingApi] called twice");
        return;
    }
    std::vector<int32_t> buildAPIs;
    if (const BuildSettings* settings = GetBuildSettings())
        buildAPIs.assign(settings->m_GraphicsAPIs.begin(), settings->m_GraphicsAPIs.end());
    const ShellProcessState& state = GetShellProcessState();
    // The window's OpenGL ES context was made with the window; a version needs a context of it.
    const int glVersion = m_Application != nullptr ? m_Application->GetGLVersion() : 0;
    // Metal is asked for at run time; the framework here has no device, so OpenGL ES follows it.
    g_SelectedRenderingAPI = ChooseRenderingAPI(buildAPIs, glVersion, state.osAtLeast7, state.osAtLeast8, &ProbeMetalDevice);
    SetSelectedRenderingApi(g_SelectedRenderingAPI);
    // The graphics device cannot start then: the line says which interfaces the build asked for and why
    // none of them can run here.
    if (g_SelectedRenderingAPI == 0)
        LogPrintf("No rendering interface the build asks for can start: %s\n",
                  DescribeRenderingApiRefusal(buildAPIs, glVersion, state.osAtLeast7, state.osAtLeast8,
                                              SystemVersion() != nullptr ? SystemVersion() : "").c_str());
    if (g_SelectedRenderingAPI == kShellRenderingApiMetal)
    {
        MetalShellInterface shell;
        shell.getScreenSize = &StartMainRendering;
        shell.getMetalDevice = &RenderingMetalDevice;
        shell.getMainDisplayCommandQueue = &GetMainDisplayCommandQueue;
        shell.startFrameRendering = &StartFrameOnAllDisplays;
        shell.getMainDisplaySurfaces = &RenderingMetalMainSurfaces;
        shell.callbackPresent = &RenderingMetalPresent;
        shell.setWindowRect = &RenderingMetalWindowRect;
        SetMetalShellInterface(&shell);
    }
    if (g_SelectedRenderingAPI == kShellRenderingApiGLES2 || g_SelectedRenderingAPI == kShellRenderingApiGLES3)
        if (auto* contexts = m_Application != nullptr ? dynamic_cast<GLESContextProvider*>(&m_Application->GetBackend()) : nullptr)
            SetGLESContextProvider(contexts);
}

int QuarnAppController::RenderingAPI()
{
    if (g_SelectedRenderingAPI == 0)
        RaiseInternalConsistencyFailure("[QuarnAppController renderingAPI] called before [QuarnAppController selectRenderingApi]");
    return g_SelectedRenderingAPI;
}

void QuarnAppController::CreateDisplayLink()
{
    if (m_Application == nullptr)
        return;
    const int interval = FrameIntervalForNewLink(GetTargetFrameRate());
    if (interval < 1)
        RaiseInternalConsistencyFailure("animationFrameInterval >= 1");
    m_Application->GetDisplayLink().SetFrameInterval(interval);
    m_Application->GetDisplayLink().SetPaused(false);
    m_DisplayLinkCreated = true;
}

void QuarnAppController::DisplayLinkTick(ShellApplication& application)
{
    // Web transfers advance on every tick, also while inactive: their callbacks arrive here, on the
    // main thread.
    PumpURLConnections();
    if (!m_DisplayLinkCreated)
        return;
    // Ticks never pile up: the link waits until the repaint it asked for has run.
    DisplayLink& link = application.GetDisplayLink();
    link.SetPaused(true);
    application.PerformOnMainQueue([this, &link] {
        if (!GetShellProcessState().appInactive)
            Repaint();
        link.SetPaused(false);
    });
}

void QuarnAppController::Repaint()
{
    // The views turn the interface and rebuild the main surface first; the controller then reads the
    // orientation they show.
    ShellViewsPrepareFrame();
    CheckOrientationRequest();
    ShellBeforeRepaint();
    // A paused player draws no frame: no display starts or ends one (with Metal, no drawable is taken).
    if (!ShellIsPaused())
    {
        ShellUpdateInputState();
        ShellViewsBeginFrame();
        ShellPlayerLoop();
        if (ShellIsStoppingOnFailure())
            EndRunOnFailure();
        ShellViewsEndFrame();
        // With Metal the frame's command buffer goes to the GPU once the frame is over.
        CommitMetalFrame();
    }
    ++m_Repaints;
}

void QuarnAppController::CallbackGfxInited()
{
    if (g_SelectedRenderingAPI == kShellRenderingApiMetal)
        InitRenderingMTL();
    else if (g_SelectedRenderingAPI == kShellRenderingApiGLES2 || g_SelectedRenderingAPI == kShellRenderingApiGLES3)
        InitRenderingGLES();
    // The shader globals (default texture records, built-in keywords, the device's property look-ups).
    InitializeShaderLangGlobals();
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    if (hooks.renderOnscreenCameras != &RenderingClearOnscreen)
    {
        g_RenderingCamerasOnscreen = hooks.renderOnscreenCameras;
        hooks.renderOnscreenCameras = &RenderingClearOnscreen;
    }
    // Shaders whose programs failed while drawing are rechecked or set to the default once a frame.
    if (hooks.shaderDeferredReleases == nullptr)
        hooks.shaderDeferredReleases = &Shader::ProcessPendingChanges;
    GetShellProcessState().gfxInitialized = true;
    ShouldAttachRenderDelegate();
    // The device made the main display's surface as it started.
    if (m_RenderDelegate != nullptr)
        m_RenderDelegate->MainDisplayInited(GetMainDisplaySurface());
    // The main display's surface is built now, before the first scene loads, so that the screen has
    // its size when the scene's scripts wake.
    if (m_ViewsStarted)
        ShellViewsGraphicsInited();
}

void QuarnAppController::ReleaseRenderingHooks()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    if (hooks.renderOnscreenCameras == &RenderingClearOnscreen)
    {
        hooks.renderOnscreenCameras = g_RenderingCamerasOnscreen;
        g_RenderingCamerasOnscreen = nullptr;
    }
    if (hooks.shaderDeferredReleases == &Shader::ProcessPendingChanges)
        hooks.shaderDeferredReleases = nullptr;
}

bool QuarnAppController::CallbackPresent()
{
    const ShellProcessState& state = GetShellProcessState();
    if (state.suppressPresent || state.appInactive)
        return false;
    ++m_Presents;
    return true;
}

void QuarnAppController::CallbackFramerateChange(int rate)
{
    if (m_Application != nullptr)
        m_Application->GetDisplayLink().SetFrameInterval(FrameIntervalForRateChange(rate));
}

void NotifyGfxInited()
{
    if (QuarnAppController* controller = GetAppController())
        controller->CallbackGfxInited();
}

bool NotifyFramePresent()
{
    QuarnAppController* controller = GetAppController();
    return controller != nullptr && controller->CallbackPresent();
}
