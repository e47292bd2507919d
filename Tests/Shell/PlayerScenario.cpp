/*
 * Runs the player inside a test's child process and reports what happened as text on standard
 * error. PrepareChild comes first, since it routes the console, registers a device creator and
 * assembles the engine; WriteBundle then makes the data folder that a PlayerRun or GraphicsRun
 * launches from. The probe script placed in the first scene prints a line per callback and reads
 * its quit and throw frames from file-wide globals, so those are set before the frame in question.
 * End finishes the child, and the exit handler then adds the quit count.
 */
#include "PlayerScenario.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "Classes/PlayerEngineAssembly.h"
#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchTracking.h"
#include "Runtime/PlayerLifecycle/PlayerInit.h"
#include "Runtime/PlayerLifecycle/PlayerShutdown.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Tools/BuiltinResources/BuiltinResources.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace ScenarioGame
{
// The probe: notes each call the player makes on it.
class Probe : public QuarnEngine::ScriptBehaviour
{
public:
    void Awake() { playerscenario::Note("Awake"); }
    void Start() { playerscenario::Note("Start"); }
    void Update();
    void OnApplicationPause(bool paused) { playerscenario::Note(paused ? "OnApplicationPause true" : "OnApplicationPause false"); }
    void OnApplicationFocus(bool focus) { playerscenario::Note(focus ? "OnApplicationFocus true" : "OnApplicationFocus false"); }
    void OnApplicationQuit();
    void OnPluginMessage(std::string text) { playerscenario::Note("plugin " + text); }
};
}

// WriteBundle names the script by these same three strings, so a rename has to be made in both
// places.
SCRIPT_REGISTER_CLASS(ScenarioGame::Probe, "ScenarioGame.dll", "ScenarioGame", "Probe")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&ScenarioGame::Probe::Awake>("Awake");
    c.Method<&ScenarioGame::Probe::Start>("Start");
    c.Method<&ScenarioGame::Probe::Update>("Update");
    c.Method<&ScenarioGame::Probe::OnApplicationPause>("OnApplicationPause");
    c.Method<&ScenarioGame::Probe::OnApplicationFocus>("OnApplicationFocus");
    c.Method<&ScenarioGame::Probe::OnApplicationQuit>("OnApplicationQuit");
    c.Method<&ScenarioGame::Probe::OnPluginMessage>("OnPluginMessage");
}

namespace
{
// Zero means never for both frames: Update raises the count before it compares, so the first value
// compared is 1.
int g_ScenarioQuitFrame = 0;
int g_ScenarioThrowFrame = 0;
int g_ScenarioUpdates = 0;
std::atomic<int> g_ScenarioQuits{0};

int ScenarioConsoleToStandardError(int, const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
    return 0;
}

GfxThreadableDevice* ScenarioCreateTestDevice(int) { return new NullGfxDevice(kGfxRendererOpenGLES3x); }

// Runs as an exit handler, so it follows End as well as a plain return from main; a process that
// aborts prints no such line.
void ScenarioTellQuits()
{
    std::fprintf(stderr, "probe: quits=%d device=%s\n", g_ScenarioQuits.load(), GetGfxDevicePtr() != nullptr ? "made" : "none");
}
}

void ScenarioGame::Probe::Update()
{
    // With QuitInUpdate(2), the second call raises the count to 2, notes "Update 2" and then
    // requests the quit. The note comes first, so a frame that throws still leaves its line.
    ++g_ScenarioUpdates;
    playerscenario::Note("Update " + std::to_string(g_ScenarioUpdates));
    if (g_ScenarioUpdates == g_ScenarioQuitFrame)
        if (InputManager* input = GetInputManager())
            input->SetShouldQuit(true); // what Application.Quit does
    // Kept last: a frame set for both quitting and throwing has made its quit request before the
    // exception leaves.
    if (g_ScenarioUpdates == g_ScenarioThrowFrame)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
}

void ScenarioGame::Probe::OnApplicationQuit()
{
    ++g_ScenarioQuits;
    playerscenario::Note("OnApplicationQuit");
}

namespace playerscenario
{
void Note(const std::string& line) { std::fprintf(stderr, "probe: %s\n", line.c_str()); }

void PrepareChild()
{
    SetPrintHook(&ScenarioConsoleToStandardError);
    RegisterApiGfxDeviceCreator(kGfxApiFamilyGLES, &ScenarioCreateTestDevice);
    SetEngineAssembly(&AssemblePlayerEngine);
    SetEngineDisassembly(&DisassemblePlayerEngine);
    AssemblePlayerEngine();
    InitTouches();
    // Exit handlers run in reverse order of registration, so this one reports before handlers that
    // the calls above registered.
    std::atexit(&ScenarioTellQuits);
}

std::string WriteBundle(const std::function<void(DataFolderWriter&)>& fill, bool withProbe, bool withBuiltins)
{
    const char* home = std::getenv("HOME");
    // The process id keeps children apart: with HOME at /home/t and process 4321 the result is
    // /home/t/bundle-4321. A second call in the same process gets the same path.
    const std::string bundle = std::string(home != nullptr ? home : "/tmp") + "/bundle-" + std::to_string(getpid());
    DataFolderWriter data;
    // Added before fill runs, so the probe's scene precedes the scenes a test adds.
    SceneWriter& first = data.AddScene("Assets/Scenes/Probe.scene");
    if (withProbe)
        first.AddScript(first.AddGameObject("Probe"), "ScenarioGame.dll", "ScenarioGame", "Probe");
    // Tests may pass nullptr, and calling an empty std::function would throw.
    if (fill)
        fill(data);
    std::string error;
    if (withBuiltins && !AddBuiltinResources(data, error))
        End("the built-in resources could not be added: " + error);
    if (!data.Write(bundle + "/Data"))
        End("the data folder could not be written: " + data.GetError());
    return bundle;
}

void QuitInUpdate(int frame) { g_ScenarioQuitFrame = frame; }
void ThrowInUpdate(int frame) { g_ScenarioThrowFrame = frame; }

namespace
{
const ScriptedShellBackend* g_ScenarioSaveWindow = nullptr;

// Stands in for the system write and hands back its result, so short writes and errors still reach
// the store.
ssize_t ScenarioNoteTheWindowAndWrite(int fd, const void* data, size_t size)
{
    Note(std::string("saved with the window ") + (g_ScenarioSaveWindow->IsWindowShown() ? "shown" : "gone"));
    return write(fd, data, size);
}
}

void NoteTheWindowAtEachSave(const ScriptedShellBackend& backend)
{
    const char* home = std::getenv("HOME");
    DefaultsStore::SetStandardPath(std::string(home != nullptr ? home : "/tmp") + "/prefs-" + std::to_string(getpid()) + ".bin");
    // Set before the write function is installed, because that function uses the pointer without a
    // null check. Only the address is kept: the backend must outlive the last save.
    g_ScenarioSaveWindow = &backend;
    DefaultsStore::SetWriteFunction(&ScenarioNoteTheWindowAndWrite);
}

PlayerRun::PlayerRun(const std::string& bundle, const ShellLaunchOptions& options) : controller(bundle), application(backend, controller)
{
    application.SetLaunchOptions(options);
    if (!application.Launch())
        End(std::string("no launch: ") + application.LastError());
}

void PlayerRun::Steps(int count)
{
    // Step's result is ignored, so the loop makes the full count of calls even if the application
    // has ended; zero or less makes none.
    for (int i = 0; i < count; ++i)
        application.Step();
}

GraphicsRun::GraphicsRun(const std::string& bundle, uint64_t maxFrames) : controller(bundle), application(backend, controller)
{
    // Must come after PrepareChild, which registers the null device for OpenGL ES, and before
    // Launch.
    RegisterGfxDeviceGLES();
    application.SetMaxFrames(maxFrames);
    if (!application.Launch())
        End("no launch");
}

void GraphicsRun::Finish()
{
    while (application.Step())
    {
    }
}

void End(const std::string& how)
{
    std::fprintf(stderr, "scenario: %s\n", how.c_str());
    std::fflush(stderr);
    // The status is 0 for failures too, so a test has to match the printed text to tell them from
    // success. Exit handlers run, but destructors of the callers' local objects do not.
    std::exit(0);
}
}
