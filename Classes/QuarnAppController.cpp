#include "Classes/QuarnAppController.h"

#include "Platform/Defaults/PlayerPrefs.h"
#include "Platform/Shell/DeferredShellEvents.h"
#include "Platform/Shell/ShellBackend.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/MotionSensors.h"
#include "Runtime/Input/TouchTracking.h"

void QuarnAppController::ApplicationDidFinishLaunching(ShellApplication&)
{
    LogPrintf("-> applicationDidFinishLaunching()\n");
    StartMotionSensors();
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
    StopMotionSensors();
    PrefsFlush();
}

void QuarnAppController::ApplicationDidReceiveMemoryWarning(ShellApplication&)
{
    LogPrintf("WARNING -> applicationDidReceiveMemoryWarning()\n");
}

void QuarnAppController::DisplayLinkTick(ShellApplication& application)
{
    if (m_AppInactive)
        return;
    // One frame: what the shell deferred to it, then the picture (a plain clear until the renderer
    // draws the scene).
    DispatchDeferredShellEvents();
    // The input state of the frame: the sensors, then the touches (which end with the controllers).
    PollMotionSensors();
    AdvanceTouchFrame();
    UpdateInput();
    ShellBackend& backend = application.GetBackend();
    backend.ClearSurface(0.08f, 0.10f, 0.16f, 1.0f);
    backend.SwapBuffers();
    ClearFrameInput();
    ++m_Repaints;
}
