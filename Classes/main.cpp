// The player's entry point.
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <syslog.h>

#include "Classes/PlayerEngineAssembly.h"
#include "Classes/PlayerOptions.h"
#include "Classes/Quarn/DisplayManager.h"
#include "Classes/QuarnAppController.h"
#include "Classes/ShellProcessState.h"
#include "Classes/UI/WebViewController.h"
#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/Defaults/PlayerPrefs.h"
#include "Platform/GameServices/GameServicesProvider.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/EnvironmentSettings.h"
#include "Platform/Shell/LibraryEnvironment.h"
#include "Platform/Shell/LocationSources.h"
#include "Platform/Shell/QuitSignals.h"
#include "Platform/Shell/Reachability.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/ShellSettings.h"
#include "Platform/Shell/StandInMotionDevice.h"
#include "Platform/ShellSDL/SdlGameControllerSystem.h"
#include "Platform/ShellSDL/SdlMotionDevice.h"
#include "Platform/ShellSDL/SdlOpenURL.h"
#include "Platform/ShellSDL/SdlShellBackend.h"
#include "Platform/SoundKitSDL/SdlSoundDevice.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Input/GameControllers.h"
#include "Runtime/Input/MotionSensors.h"
#include "Runtime/Input/ShellKeyInput.h"
#include "Runtime/Input/ShellTouchInput.h"
#include "Runtime/Input/TouchTracking.h"
#include "Runtime/PlayerLifecycle/HardwareReport.h"
#include "Runtime/PlayerLifecycle/PlayerInit.h"
#include "Runtime/PlayerLifecycle/PlayerShutdown.h"

namespace
{
// Read here so that every unusable setting is told before the run, in one place (the log's stack-trace
// setting before the first log entry, in main).
void ReportStartupSettings()
{
    std::string mallocOnly;
    if (EnvironmentSettingText("QUARN_MALLOC_ONLY", mallocOnly) && mallocOnly != "0" && mallocOnly != "1")
        ReportUnusableSetting("QUARN_MALLOC_ONLY", mallocOnly, mallocOnly.empty() ? "is empty" : "is not 0 or 1",
                              mallocOnly.empty() ? "0 (the allocation router)" : "1 (the plain C heap)");
    // The report's host and salt are read only when the user turned the report on.
    if (HardwareReportEnabled())
    {
        HardwareReportURL();
        HardwareReportSalt();
    }
    // The services scripts start are read here too: a run whose scripts never start them would never
    // tell their settings.
    ReportGameServicesSettings();
    FixedLocationFromEnvironment();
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

// The engine's classes and modules, then one line saying what went in.
void AssembleAndReportEngine()
{
    AssemblePlayerEngine();
    size_t classes = 0;
    for (const NativeClassListEntry& entry : GetNativeClassList())
        classes += LookupClassRTTI(entry.classID) != nullptr ? 1 : 0;
    LogPrintf("Registered %zu native classes, %zu script bindings and %d engine modules\n", classes,
              scripting::GetInternalCallCount(), GetModuleCallbackTable()->initialize.GetRegisteredCount());
}

// The null device draws nothing and builds no GPU programs: it reports the null renderer, for which
// every shader counts as supported. It stands where the OpenGL ES device would have made the main
// display's surface, which is what gives the screen its size, so the screen is sized here instead.
GfxThreadableDevice* CreateNullGfxDevice(int)
{
    SizeMainScreenWithoutSurface();
    return new NullGfxDevice(kGfxRendererNone);
}

struct PlayerRun
{
    SdlShellBackend* backend;
};

// The run's last line, told while the engine still runs: after it the player shuts down.
void ReportRunEnd(ShellApplication& application, void* context)
{
    auto* run = static_cast<PlayerRun*>(context);
    LogPrintf("Ran %llu frames on %s\n", static_cast<unsigned long long>(application.GetFrameCount()), run->backend->VideoDriver());
    ShutdownGameControllers();
    SetGameControllerSystem(nullptr);
}
}

int main(int argc, char** argv)
{
    // First of all, before anything can print or flush: a closed pipe on standard output must not end
    // the player at its first print.
    std::signal(SIGPIPE, SIG_IGN);
    // Nor a write past the file-size limit (ulimit -f), the first line's to a file included: it fails
    // with EFBIG instead, and the save that made it is told as failed, the file it would have replaced
    // kept.
    std::signal(SIGXFSZ, SIG_IGN);
    // The system version is known once the settings are read, below.
    ShellEarlyInit(nullptr);
    // Ctrl-C, a closed terminal and a polite kill end the player through its normal termination.
    InstallQuitSignalHandlers();

    PlayerOptions options;
    std::string error;
    if (!ParsePlayerOptions(argc, argv, std::getenv("QUARN_MAX_FRAMES"), options, error))
    {
        PrintToStandardError("quarn: %s\n%s", error.c_str(), PlayerUsage());
        return 2;
    }
    if (options.help)
    {
        std::fputs(PlayerUsage(), stdout);
        return 0;
    }

    // What the log's entries carry is settled before the first of them.
    ApplyStackTraceSetting();
    // Before any library or thread starts: a run as root in another user's home keeps that home for its
    // own folders and gives the libraries root's (LibraryEnvironment.h).
    const std::vector<std::string> handOffs = GiveLibrariesRootsHome();
    InitFromCommandLine(argc, argv);
    // Where the script runtime's registry of modules lives, for reading a crash report against.
    syslog(LOG_USER | LOG_INFO, "Script modules registered at %p", static_cast<const void*>(&scripting::ScriptRegistry::Get()));
    LogString("Engine core started");
    for (const std::string& line : handOffs)
        WarningString(line);
    ReportStartupSettings();
    // The stand-in device runs the newest system unless QUARN_SYSTEM_VERSION names a usable version;
    // the host's own release number says nothing about the phone system the player stands in for.
    const char* systemVersion = std::getenv("QUARN_SYSTEM_VERSION");
    SetSystemVersionFlags(systemVersion != nullptr && GetDeviceIdentity().systemVersion == systemVersion ? systemVersion : nullptr);
    StorePreferences(options);
    SetEngineAssembly(&AssembleAndReportEngine);
    SetEngineDisassembly(&DisassemblePlayerEngine);
    // The controller starts the motion sensors with graphics; until then nothing reads them.
    SetGyroscopeAutoStart(false);

    // Sound goes to SDL's audio device; where there is none the kit plays on its silent output.
    SdlSoundDevice sound;
    SoundKit::SetSoundDevice(&sound);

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
        InitTouches();

        SdlShellBackend backend;
        // Web pages open in the desktop's browser through SDL.
        WebViewController::SetPageOpener(&SdlOpenURL);
        // The window's OpenGL ES contexts carry the OpenGL ES device; without graphics the null
        // device takes its place and nothing is drawn. The Metal device is registered for a shell
        // that chooses Metal; this platform's framework offers no Metal device, so it never does.
        if (options.noGraphics)
            RegisterApiGfxDeviceCreator(kGfxApiFamilyGLES, &CreateNullGfxDevice);
        else
        {
            RegisterGfxDeviceGLES();
            RegisterGfxDeviceMetal();
        }
        PlayerRun run{&backend};
        QuarnAppController controller;
        controller.SetTerminationReport(&ReportRunEnd, &run);
        ShellApplication application(backend, controller);
        ShellTouchInput touches;
        application.SetTouchSink(&touches);
        ShellKeyInput keys;
        application.SetKeySink(&keys);
        application.SetMaxFrames(options.maxFrames);
        // Nobody sees an offscreen run, so nobody would end it: it ends by itself unless told. The
        // frame limit is known before launching, since the first frame is drawn while starting.
        if (!application.Launch())
        {
            status = 1;
            ErrorString(std::string("The player could not start: ") + application.LastError());
            PrefsFlushAtEnd();
            ShutdownGameControllers();
            SetGameControllerSystem(nullptr);
        }
        else
        {
            if (!backend.DisplayFallback().empty())
                WarningString(backend.DisplayFallback() + "; running offscreen");
            if (backend.IsOffscreen() && !options.frameLimitGiven)
            {
                application.SetMaxFrames(kOffscreenFrameLimit);
                LogPrintf("Running offscreen: the player ends by itself after %llu frames (-frames N to choose, 0 for no limit)\n",
                          static_cast<unsigned long long>(kOffscreenFrameLimit));
            }
            status = application.Run();
            // A run that ended because the player could not go on is no clean end.
            if (status == 0)
                status = GetShellProcessState().exitStatus;
        }
        SetMotionSensorDevice(nullptr);
    }
    // Without a launch nothing shut the engine down; after one this does nothing.
    ProcessTeardown();
    SoundKit::SetSoundDevice(nullptr);
    return status;
}
