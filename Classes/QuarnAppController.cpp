#include "Classes/QuarnAppController.h"

#include "Platform/Net/URLConnection.h"

#include "Platform/Defaults/PlayerPrefs.h"
#include "Platform/Shell/DeferredShellEvents.h"
#include "Platform/Shell/GLESContextBridge.h"
#include "Platform/Shell/ShellBackend.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/MotionSensors.h"
#include "Runtime/Input/TouchTracking.h"
#include "Runtime/PlayerLifecycle/PlayerLoop.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"

void QuarnAppController::ApplicationDidFinishLaunching(ShellApplication& application)
{
    LogPrintf("-> applicationDidFinishLaunching()\n");
    StartGraphicsDevice(application);
    StartMotionSensors();
}

namespace
{
// Until cameras render the scene, the on-screen camera pass is a clear of the back buffer, so that
// each frame starts from a known picture.
void ControllerClearOnscreen()
{
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        if (!device->IsInsideFrame())
            device->BeginFrame();
        device->Clear(kGfxClearAll, ColorRGBAf(0.08f, 0.10f, 0.16f, 1.0f), 1.0f, 0);
    }
}
}

void QuarnAppController::StartGraphicsDevice(ShellApplication& application)
{
    // Only a window system with OpenGL ES contexts can carry the device; without one (a scripted
    // backend) the frames stay plain clears of the window.
    auto* contexts = dynamic_cast<GLESContextProvider*>(&application.GetBackend());
    if (contexts == nullptr)
        return;
    SetGLESContextProvider(contexts);
    RegisterGfxDeviceGLES();
    SetSelectedRenderingApi(application.GetGLVersion() >= 3 ? kShellRenderingApiGLES3 : kShellRenderingApiGLES2);
    if (!InitializeGfxDevice())
    {
        LogPrintf("   %s\n", "gfx device intialization failed");
        m_GraphicsDeviceFailed = true;
        SetGLESContextProvider(nullptr);
        application.RequestQuit();
        return;
    }
    // The shader globals (default texture records, built-in keywords, the device's property look-ups);
    // the start-up pass has normally set them up already.
    InitializeShaderLangGlobals();
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    if (hooks.renderOnscreenCameras == nullptr)
        hooks.renderOnscreenCameras = &ControllerClearOnscreen;
    // Shaders whose programs failed while drawing are rechecked or set to the default once a frame.
    if (hooks.shaderDeferredReleases == nullptr)
        hooks.shaderDeferredReleases = &Shader::ProcessPendingChanges;
}

void QuarnAppController::StopGraphicsDevice()
{
    // Before the window's context goes, while the device's GL calls still work.
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    if (hooks.renderOnscreenCameras == &ControllerClearOnscreen)
        hooks.renderOnscreenCameras = nullptr;
    if (hooks.shaderDeferredReleases == &Shader::ProcessPendingChanges)
        hooks.shaderDeferredReleases = nullptr;
    GfxDevice* device = GetGfxDevicePtr();
    SetGfxDevice(nullptr);
    delete device;
    SetGLESContextProvider(nullptr);
}

void QuarnAppController::ApplicationDidBecomeActive(ShellApplication&)
{
    LogPrintf("-> applicationDidBecomeActive()\n");
    SetDidBecomeActiveEvent();
    m_AppInactive = false;
}

void QuarnAppController::ApplicationWillResignActive(ShellApplication&)
{
    LogPrintf("-> applicationWillResignActive()\n");
    SetWillResignActiveEvent();
    // The process may not come back: what the player saved so far goes to disk now.
    PrefsFlush();
    m_AppInactive = true;
}

void QuarnAppController::ApplicationDidEnterBackground(ShellApplication&)
{
    LogPrintf("-> applicationDidEnterBackground()\n");
}

void QuarnAppController::ApplicationWillEnterForeground(ShellApplication&)
{
    LogPrintf("-> applicationWillEnterForeground()\n");
}

void QuarnAppController::ApplicationWillTerminate(ShellApplication&)
{
    LogPrintf("-> applicationWillTerminate()\n");
    StopGraphicsDevice();
    StopMotionSensors();
    PrefsFlush();
}

void QuarnAppController::ApplicationDidReceiveMemoryWarning(ShellApplication&)
{
    LogPrintf("WARNING -> applicationDidReceiveMemoryWarning()\n");
}

void QuarnAppController::DisplayLinkTick(ShellApplication& application)
{
    // Web transfers advance on every tick, also while inactive: their callbacks arrive here, on the
    // main thread.
    PumpURLConnections();
    // A quit asked for by scripts (or by an unhandled script exception) ends the run at the next step.
    if (const InputManager* input = GetInputManager(); input != nullptr && input->ShouldQuit())
    {
        application.RequestQuit();
        return;
    }
    if (m_AppInactive)
        return;
    // The input state of the frame: the sensors, then the touches (which end with the controllers);
    // the frame itself hands what the shell deferred to the scripts.
    PollMotionSensors();
    AdvanceTouchFrame();
    PlayerLoop(false, true, nullptr);
    if (GetGfxDevicePtr() == nullptr)
    {
        // Without a device the window still shows the frame: a plain clear.
        ShellBackend& backend = application.GetBackend();
        backend.ClearSurface(0.08f, 0.10f, 0.16f, 1.0f);
        backend.SwapBuffers();
    }
    ++m_Repaints;
    if (const InputManager* input = GetInputManager(); input != nullptr && input->ShouldQuit())
        application.RequestQuit();
}
