// The player's entry point.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Classes/PlayerOptions.h"
#include "Classes/QuarnAppController.h"
#include "Platform/Defaults/PlayerPrefs.h"
#include "Platform/Shell/ConsolePrintHook.h"
#include "Platform/Shell/CrashHandling.h"
#include "Platform/Shell/QuitSignals.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/StandInMotionDevice.h"
#include "Platform/ShellSDL/SdlGameControllerSystem.h"
#include "Platform/ShellSDL/SdlMotionDevice.h"
#include "Platform/ShellSDL/SdlShellBackend.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Input/GameControllers.h"
#include "Runtime/Input/ShellTouchInput.h"
#include "Runtime/Input/TouchTracking.h"
#include "Runtime/Player/EngineServices.h"

namespace
{
// The engine's contents come from the three start-up lists: the bindings, the native classes and the
// optional modules, which are then set up in the module list's order.
void AssembleEngine()
{
    RegisterInternalCalls();
    RegisterNativeClasses();
    RegisterAllClasses();
    CallClassInitializers();
    CallClassPostInitializers();
    ModuleCallbackTable& modules = *GetModuleCallbackTable();
    RunModuleRegistrationsOnce(modules);
    modules.initialize.Invoke();

    size_t classes = 0;
    for (const NativeClassListEntry& entry : GetNativeClassList())
        classes += LookupClassRTTI(entry.classID) != nullptr ? 1 : 0;
    LogPrintf("Registered %zu native classes, %zu script bindings and %d engine modules\n", classes,
              scripting::GetInternalCallCount(), modules.initialize.GetRegisteredCount());
}

// Modules are torn down in the order they were set up, then the classes clean up.
void DisassembleEngine()
{
    ModuleCallbackTable& modules = *GetModuleCallbackTable();
    RunModuleRegistrationsOnce(modules);
    modules.cleanup.Invoke();
    RunClassCleanups();
}
}

int main(int argc, char** argv)
{
    InstallUncaughtExceptionHandler();
    // Before anything prints: with no seekable standard output, console lines also go to the system log.
    InstallPrintHook(&SetPrintHook);
    // A closed pipe on standard output must not end the player at its first print.
    std::signal(SIGPIPE, SIG_IGN);
    // Ctrl-C and a polite kill end the player through its normal termination.
    InstallQuitSignalHandlers();

    PlayerOptions options;
    std::string error;
    if (!ParsePlayerOptions(argc, argv, std::getenv("QUARN_MAX_FRAMES"), options, error))
    {
        std::fprintf(stderr, "quarn: %s\n", error.c_str());
        return 2;
    }

    StartEngineCore(argc, argv);
    LogString("Engine core started");
    StartEngineServices();
    AssembleEngine();
    InitTouches();

    int status = 0;
    {
        // Motion comes from the device's sensors where it has them, else from the stand-in, which
        // the command line drives.
        StandInMotionDevice standInMotion;
        if (options.hasAcceleration)
            standInMotion.SetSteadyAcceleration(options.acceleration[0], options.acceleration[1], options.acceleration[2]);
        SdlMotionDevice motion(standInMotion);
        SetMotionSensorDevice(&motion);
        SdlGameControllerSystem controllers;
        SetGameControllerSystem(&controllers);
        InitGameControllers();

        SdlShellBackend backend;
        QuarnAppController controller;
        ShellApplication application(backend, controller);
        ShellTouchInput touches;
        application.SetTouchSink(&touches);
        application.SetMaxFrames(options.maxFrames);
        status = application.Run();
        if (status == 0 && controller.GraphicsDeviceFailed())
            status = 1;
        else if (status != 0)
            ErrorString(std::string("The player could not start: ") + application.LastError());
        else
            LogPrintf("Ran %llu frames on %s\n", static_cast<unsigned long long>(application.GetFrameCount()),
                      backend.VideoDriver());
        ShutdownGameControllers();
        SetGameControllerSystem(nullptr);
        SetMotionSensorDevice(nullptr);
    }
    ShutdownTouches();

    GetEngineHookTable()->playerShutdown.Invoke();
    // Preferences are written before the engine's services go, as shutdown does it.
    PrefsFlush();
    DisassembleEngine();
    StopEngineServices();
    StopEngineCore();
    return status;
}
