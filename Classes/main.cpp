// The player's entry point.
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Classes/PlayerOptions.h"
#include "Classes/QuarnAppController.h"
#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/Defaults/PlayerPrefs.h"
#include "Platform/Shell/ConsolePrintHook.h"
#include "Platform/Shell/CrashHandling.h"
#include "Platform/Shell/EnvironmentSettings.h"
#include "Platform/Shell/QuitSignals.h"
#include "Platform/Shell/Reachability.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/ShellSettings.h"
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
#include "Runtime/PlayerLifecycle/PlayerInit.h"
#include "Runtime/PlayerLifecycle/PlayerShutdown.h"

namespace
{
// Read here so that every unusable setting is told before the run, in one place.
void ReportStartupSettings()
{
    std::string mallocOnly;
    if (EnvironmentSettingText("QUARN_MALLOC_ONLY", mallocOnly) && mallocOnly != "0" && mallocOnly != "1")
        ReportUnusableSetting("QUARN_MALLOC_ONLY", mallocOnly, mallocOnly.empty() ? "is empty" : "is not 0 or 1",
                              mallocOnly.empty() ? "0 (the allocation router)" : "1 (the plain C heap)");
    const ScreenSettings& screen = GetScreenSettings();
    const DeviceIdentity& identity = GetDeviceIdentity();
    uint32_t reachability = 0;
    ReadReachabilityFlags(&reachability);
    const char* bundle = BundlePath();
    const char* data = ApplicationDataFolder();
    const char* caches = CachesDirectory();
    DefaultsStore& preferences = DefaultsStore::Standard();
    preferences.Load();
    LogPrintf("Screen %dx%d@%g (%ldx%ld pixels), orientation %d, device %s, language %s; bundle %s, data %s, caches %s, "
              "preferences %s\n",
              screen.width, screen.height, screen.scale, std::lround(screen.width * screen.scale),
              std::lround(screen.height * screen.scale), screen.orientation, identity.model.c_str(),
              identity.language.empty() ? "none" : identity.language.c_str(), bundle, data, caches,
              preferences.GetPath().c_str());
}

void StorePreferences(const PlayerOptions& options)
{
    for (const auto& [key, value] : options.preferences)
    {
        std::string before = "unset";
        if (PrefsHasKey(key))
        {
            const std::string none(1, '\0');
            const std::string text = PrefsGetString(key, none);
            before = text == none ? "a value that is not text" : "'" + text + "'";
        }
        PrefsSetString(key, value);
        LogPrintf("Preference '%s' was %s, now '%s'\n", key.c_str(), before.c_str(), value.c_str());
    }
}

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
    // Ctrl-C, a closed terminal and a polite kill end the player through its normal termination.
    InstallQuitSignalHandlers();

    PlayerOptions options;
    std::string error;
    if (!ParsePlayerOptions(argc, argv, std::getenv("QUARN_MAX_FRAMES"), options, error))
    {
        std::fprintf(stderr, "quarn: %s\n%s", error.c_str(), PlayerUsage());
        return 2;
    }
    if (options.help)
    {
        std::fputs(PlayerUsage(), stdout);
        return 0;
    }

    StartEngineCore(argc, argv);
    LogString("Engine core started");
    ReportStartupSettings();
    StorePreferences(options);
    // The engine's services, then its classes, bindings and modules from the start-up lists.
    SetEngineAssembly(&AssembleEngine);
    SetEngineDisassembly(&DisassembleEngine);
    InitializeEngine();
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
        if (!application.Launch())
        {
            status = 1;
            ErrorString(std::string("The player could not start: ") + application.LastError());
        }
        else
        {
            if (!backend.DisplayFallback().empty())
                WarningString(backend.DisplayFallback() + "; running offscreen");
            // Nobody sees an offscreen run, so nobody would end it: it ends by itself unless told.
            if (backend.IsOffscreen() && !options.frameLimitGiven)
            {
                application.SetMaxFrames(kOffscreenFrameLimit);
                LogPrintf("Running offscreen: the player ends by itself after %llu frames (-frames N to choose, 0 for no limit)\n",
                          static_cast<unsigned long long>(kOffscreenFrameLimit));
            }
            status = application.Run();
            // A graphics device that could not be made on the window's context is told by the
            // controller; the run then ends with status 1.
            if (status == 0 && controller.GraphicsDeviceFailed())
                status = 1;
            else
                LogPrintf("Ran %llu frames on %s\n", static_cast<unsigned long long>(application.GetFrameCount()),
                          backend.VideoDriver());
        }
        ShutdownGameControllers();
        SetGameControllerSystem(nullptr);
        SetMotionSensorDevice(nullptr);
    }

    // The quit announcement, the preferences written (a failure is told by the store), every object
    // destroyed, the modules' and classes' clean-up, the touches and the engine's services.
    PlayerShutdown(true);
    StopEngineCore();
    return status;
}
