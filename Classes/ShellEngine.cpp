#include "Classes/ShellEngine.h"

#include <cstdio>
#include <cstdlib>

#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Classes/QuarnAppController.h"
#include "Platform/Defaults/PlayerPrefs.h"
#include "Platform/Shell/DeferredShellEvents.h"
#include "Platform/Shell/OnScreenKeyboard.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/MotionSensors.h"
#include "Runtime/Input/TouchTracking.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/PlayerLifecycle/PlayerInit.h"
#include "Runtime/PlayerLifecycle/PlayerLoop.h"
#include "Runtime/PlayerLifecycle/PlayerPause.h"
#include "Runtime/PlayerLifecycle/PlayerShutdown.h"
#include "Runtime/Scripting/ScriptRuntimeStartup.h"

namespace
{
int g_AutorotationMask = 0;
int g_OrientationRequest = 0;

void ShellEngineFail(const char* what)
{
    LogPrintf("   %s\n", what);
    ShellExitProcess(1);
}
}

void ShellExitProcess(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}

void ShellInitEngine(const std::string& bundleFolder)
{
    const std::string dataFolder = JoinPath(bundleFolder, "Data");
    const std::string managedFolder = JoinPath(dataFolder, "Managed");
    const char* arguments[] = {""};
    if (!StartScriptRuntime(managedFolder.c_str(), managedFolder.c_str(), 1, arguments, &RegisterInternalCalls))
        ShellEngineFail("the script runtime failed to initialize");
    if (!PlayerInitEngineNoGraphics(dataFolder, bundleFolder))
        ShellEngineFail("engine intialization failed");

    const PlayerSettings* settings = GetPlayerSettings();
    if (settings == nullptr)
        return;
    SetAutorotationMask((settings->allowedAutorotateToPortrait ? 1 : 0) | (settings->allowedAutorotateToPortraitUpsideDown ? 2 : 0) |
                        (settings->allowedAutorotateToLandscapeRight ? 8 : 0) | (settings->allowedAutorotateToLandscapeLeft ? 4 : 0));
    switch (settings->defaultScreenOrientation)
    {
        case 0: RequestOrientation(1); break;
        case 1: RequestOrientation(2); break;
        case 2: RequestOrientation(4); break;
        case 3: RequestOrientation(3); break;
        case 4: RequestOrientation(5); break;
        default: break;
    }
}

void ShellInitGraphics()
{
    if (!InitializeGfxDevice())
        ShellEngineFail("gfx device intialization failed");
    NotifyGfxInited();
    if (!PlayerInitEngineGraphics())
        ShellEngineFail("gfx intialization failed");
    StartMotionSensors();
    ResetTouches();
}

void ShellStartFirstScene() { PlayerStartFirstScene(); }

void ShellPlayerLoop()
{
    PlayerLoop(false, true, nullptr);
    const InputManager* input = GetInputManager();
    if (input == nullptr || !input->ShouldQuit())
        return;
    PlayerShutdown(true);
    ProcessTeardown();
    ShellExitProcess(0);
}

void ShellShutdown()
{
    PlayerShutdown(true);
    ProcessTeardown();
}

void ShellSetPause(bool pause)
{
    SetPlayerPause(pause ? 2 : 0);
    PrefsFlush();
}

bool ShellIsPaused() { return GetPlayerPause() == 2; }
void ShellSetPlayerFocus(bool focus) { SetPlayerFocus(focus); }
void ShellWillPause() { SetWillResignActiveEvent(); }
void ShellWillResume() { SetDidBecomeActiveEvent(); }
void ShellStopMovie() {}

void ShellUpdateInputState()
{
    if (GetPlayerPause() != 0)
        return;
    PollMotionSensors();
    AdvanceTouchFrame();
}

// A keyboard a script opened shows on the frame after it was asked for.
void ShellBeforeRepaint() { ShowPendingKeyboard(); }

void SetAutorotationMask(int mask) { g_AutorotationMask = mask; }
int GetAutorotationMask() { return g_AutorotationMask; }
bool IsOrientationEnabled(int orientation)
{
    return orientation >= 1 && orientation <= 4 && (g_AutorotationMask & (1 << (orientation - 1))) != 0;
}
void RequestOrientation(int orientation)
{
    g_OrientationRequest = orientation;
    // The views turn to it at their next frame.
    SetShellOrientationRequest(orientation);
}
int TakeOrientationRequest()
{
    const int request = g_OrientationRequest;
    g_OrientationRequest = 0;
    return request;
}
