#include "Classes/ShellEngine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Classes/Quarn/GameCenterBridge.h"
#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Classes/QuarnAppController.h"
#include "Classes/UI/FullScreenMovie.h"
#include "Platform/Ads/AdSource.h"
#include "Platform/Defaults/PlayerPrefs.h"
#include "Platform/Shell/LocationService.h"
#include "Platform/Shell/DeferredShellEvents.h"
#include "Platform/Shell/OnScreenKeyboard.h"
#include "Platform/Shell/ShellApplication.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/MotionSensors.h"
#include "Runtime/Input/TouchTracking.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/PlayerLifecycle/PlayerDataCheck.h"
#include "Runtime/PlayerLifecycle/PlayerFailureStop.h"
#include "Runtime/PlayerLifecycle/PlayerInit.h"
#include "Runtime/PlayerLifecycle/PlayerLoop.h"
#include "Runtime/PlayerLifecycle/PlayerPause.h"
#include "Runtime/PlayerLifecycle/PlayerShutdown.h"
#include "Runtime/Scripting/ScriptRuntimeStartup.h"

namespace
{
void ShellEngineFail(const char* what)
{
    LogPrintf("   %s\n", what);
    ShellExitProcess(1);
}

// The engine's first start-up step found a file of the player's own data damaged or missing (told as
// it was found): nothing runs yet, so the player stops there, as it does without its data.
void ShellExitOnDamagedStartupData()
{
    if (IsPlayerDataDamaged())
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
    // Without the built-in shaders nothing can be drawn: the file is checked before anything starts.
    const std::string builtins = CheckBuiltinResourceFile(bundleFolder);
    std::error_code noFile;
    if (!builtins.empty() && std::filesystem::is_regular_file(JoinPath(dataFolder, "mainData"), noFile))
    {
        LogPrintf("%s\n", builtins.c_str());
        ShellExitProcess(1);
    }
    if (!PlayerInitEngineNoGraphics(dataFolder, bundleFolder))
        ShellEngineFail("engine intialization failed");
    ShellExitOnDamagedStartupData();
    // Scripts reach the player service from here on, and its answers arrive once per frame.
    InstallGameCenterBridge();

    const PlayerSettings* settings = GetPlayerSettings();
    if (settings == nullptr)
        return;
    ScreenManager& screen = GetScreenManager();
    screen.InitAllowedAutorotations();
    if (settings->defaultScreenOrientation == 4)
        screen.RequestOrientation(kScreenOrientationAutoRotation);
    else
        screen.RequestDefaultOrientation(settings->defaultScreenOrientation);
}

void ShellInitGraphics()
{
    if (!InitializeGfxDevice())
        ShellEngineFail("gfx device intialization failed");
    NotifyGfxInited();
    if (!PlayerInitEngineGraphics())
        ShellEngineFail("gfx intialization failed");
    if (IsPlayerFailureStopRequested())
        return;
    StartMotionSensors();
    ResetTouches();
}

void ShellStartFirstScene()
{
    PlayerStartFirstScene();
    // The device's frame timing runs from the first scene on.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->BeginFrameTiming();
}

bool ShellIsStoppingOnFailure() { return IsPlayerFailureStopRequested(); }

void ShellPlayerLoop()
{
    // Once the player stops on a failure no frame runs: the controller ends the run.
    if (IsPlayerFailureStopRequested())
        return;
    PlayerLoop(false, true, nullptr);
    if (IsPlayerFailureStopRequested())
        return;
    const InputManager* input = GetInputManager();
    if (input == nullptr || !input->ShouldQuit())
        return;
    // The script's quit ends the process here: the window leaves the screen before the shutdown's
    // saves, which may wait for a lock that another process holds.
    if (QuarnAppController* controller = GetAppController(); controller != nullptr && controller->GetApplication() != nullptr)
        controller->GetApplication()->LeaveScreen();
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
void ShellStopMovie() { StopFullScreenMovie(); }

void ShellUpdateInputState()
{
    if (GetPlayerPause() != 0)
        return;
    PollMotionSensors();
    AdvanceTouchFrame();
}

// A keyboard a script opened shows on the frame after it was asked for; what the location source
// got since the last frame reaches the service, the ad source answers the ad views, and the video
// players, the full-screen movie and the cameras take their next step.
void ShellBeforeRepaint()
{
    ShowPendingKeyboard();
    PumpLocationService();
    PumpAds();
    PumpShellVideo();
}

bool IsOrientationEnabled(int orientation)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && screen->IsOrientationEnabled(orientation);
}
