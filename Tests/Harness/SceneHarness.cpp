#include "Tests/Harness/SceneHarness.h"

#include <chrono>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "Classes/PlayerEngineAssembly.h"
#include "Classes/ShellEngine.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Platform/Shell/GameControllerSystem.h"
#include "Platform/Shell/ScriptedGameControllerSystem.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellSettings.h"
#include "Platform/Shell/TargetFrameRate.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/PlayEnvironment.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Input/GameControllers.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/ShellKeyInput.h"
#include "Runtime/Input/ShellTouchInput.h"
#include "Runtime/Input/TouchTracking.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/PlayerLifecycle/PlayerInit.h"
#include "Runtime/PlayerLifecycle/PlayerLoop.h"
#include "Runtime/PlayerLifecycle/PlayerPause.h"
#include "Runtime/PlayerLifecycle/PlayerShutdown.h"
#include "Runtime/Scripting/ScriptRuntimeStartup.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Harness/FakeModules.h"
#include "Tests/Support/ObjectModelFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/BuiltinResources/BuiltinResources.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
// The one clock of a harness run, in seconds since its start: the time manager's real time and the
// shell's event times.
double g_HarnessClock = 0.0;
double HarnessClockNow() { return g_HarnessClock; }

ScriptedGameControllerSystem& HarnessControllerSystem()
{
    static ScriptedGameControllerSystem system;
    return system;
}

// As the player starts it, unless it runs already; then the harness's entries of the binding table.
bool HarnessStartScriptRuntime(const std::string& managedFolder)
{
    if (!scripting::IsScriptRuntimeInitialized())
    {
        const char* arguments[] = {""};
        if (!StartScriptRuntime(managedFolder.c_str(), managedFolder.c_str(), 1, arguments, &RegisterInternalCalls))
            return false;
    }
    // The stand-ins and recorders go in before any script runs: a script-side member resolves its
    // native once, on its first call.
    InstallHarnessBindings();
    return true;
}

}

// The engine's contents are kept for the whole process: the harness installs no disassembly.
void SceneHarness::PrepareProcess()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    SetEngineAssembly(&AssemblePlayerEngine);
    AssemblePlayerEngine();
    InitTouches();
    SetGameControllerSystem(&HarnessControllerSystem());
    InitGameControllers();
}

// The application's handlers: the display-link tick is the player's repaint.
class SceneHarness::Delegate : public ShellApplicationDelegate
{
public:
    explicit Delegate(SceneHarness& harness) : m_Harness(harness) {}
    void DisplayLinkTick(ShellApplication&) override { m_Harness.RunTickFrame(); }

private:
    SceneHarness& m_Harness;
};

// Input for the next frame that does not travel as a shell event.
struct SceneHarness::Pending
{
    struct Key
    {
        int32_t code;
        bool pressed;
    };
    struct Axis
    {
        int32_t joystick, axis;
        float value;
    };
    std::vector<Key> keys;
    std::vector<Axis> axes;
    std::unique_ptr<TemporaryFolder> folder;
    ShellTouchInput touches;
    ShellKeyInput hardwareKeys;
    ScreenSettings savedScreen;
    DeviceIdentity savedIdentity;
    bool screenChanged = false;
    // The cameras' window: a run's frames give it the run's screen, and the registry keeps it for the
    // process; until the next run's first camera walk its cameras would measure against it.
    std::optional<Rectf> savedCameraWindow;
};

SceneHarness::SceneHarness() : m_Log(std::make_unique<HarnessLog>()), m_Pending(std::make_unique<Pending>())
{
    PrepareProcess();
    m_Pending->savedScreen = GetScreenSettings();
    m_Pending->savedIdentity = GetDeviceIdentity();
    if (const CameraRegistry* registry = GetCameraRegistryPtr())
        m_Pending->savedCameraWindow = registry->GetWindowRect();
    HarnessControllerSystem().Clear();
    g_HarnessClock = 0.0;
}

SceneHarness::~SceneHarness()
{
    Stop();
    m_Log->CheckErrors();
}

void SceneHarness::SetScreen(int width, int height, float scale, float dpi)
{
    ScreenSettings screen = GetScreenSettings();
    screen.width = width;
    screen.height = height;
    screen.scale = scale;
    SetScreenSettings(screen);
    DeviceIdentity identity = GetDeviceIdentity();
    identity.dpi = dpi > 0.0f ? dpi : 0.0f;
    SetDeviceIdentity(identity);
    m_Pending->screenChanged = true;
}

bool SceneHarness::Fail(const std::string& reason)
{
    m_Error = reason;
    // Before the engine started nothing else shuts the script runtime down.
    if (!m_EngineStarted && scripting::IsScriptRuntimeInitialized())
        ShutdownScriptRuntime();
    Stop();
    return false;
}

bool SceneHarness::Start(const std::function<void(DataFolderWriter&)>& fill)
{
    if (m_Running)
        return Fail("the harness is already running");
    // Script components hold instances of their classes while written: the runtime runs first.
    if (!HarnessStartScriptRuntime("Data/Managed"))
        return Fail("the script runtime failed to initialize");
    m_Pending->folder = std::make_unique<TemporaryFolder>("harness");
    const std::string folder = m_Pending->folder->Path("Bundle/Data");
    const size_t firstWriteEntry = m_Log->Entries().size();
    {
        DataFolderWriter data;
        if (fill)
            fill(data);
        // The player loads the error and clear shaders from the built-in file at graphics start-up.
        std::string error;
        if (!AddBuiltinResources(data, error))
            return Fail("the built-in resources could not be added: " + error);
        if (!data.Write(folder))
            return Fail("the data folder could not be written: " + data.GetError());
    }
    // Writing script fields loads the script manager as the player's start does, with the same
    // known absences.
    m_Log->Tolerate(firstWriteEntry, {"Unable to find type [", "Unable to find method ", "Managed Class "});
    m_DataFolder = folder;
    return StartFromDataFolder(folder);
}

bool SceneHarness::StartFromDataFolder(const std::string& dataFolder)
{
    if (m_Running)
        return Fail("the harness is already running");
    m_Running = true;
    m_Frames = 0;
    m_Ticks = 0;
    g_HarnessClock = 0.0;
    m_Log->SetFrame(0);
    m_PreviousDirectory = GetCurrentDirectory();

    // The window first, as the player opens it before the engine starts.
    m_Backend = std::make_unique<ScriptedShellBackend>();
    m_Delegate = std::make_unique<Delegate>(*this);
    m_Application = std::make_unique<ShellApplication>(*m_Backend, *m_Delegate);
    m_Application->SetTouchSink(&m_Pending->touches);
    m_Application->SetKeySink(&m_Pending->hardwareKeys);
    if (!m_Application->Launch())
        return Fail(std::string("the application could not launch: ") + m_Application->LastError());

    // The player's start-up: the script runtime, the engine without graphics, the graphics half on
    // the null device, then the first scene.
    m_EngineStarted = true;
    const size_t firstStartEntry = m_Log->Entries().size();
    const std::string bundle = DirectoryOfPath(dataFolder);
    if (!HarnessStartScriptRuntime(JoinPath(dataFolder, "Managed")))
        return Fail("the script runtime failed to initialize");
    if (!PlayerInitEngineNoGraphics(dataFolder, bundle))
        return Fail("engine initialization failed: " + m_Log->Printed());
    if (TimeManager* time = GetTimeManager())
        time->SetClock(&HarnessClockNow);
    GfxDevice* device = m_DeviceMaker != nullptr ? m_DeviceMaker() : new NullGfxDevice(kGfxRendererOpenGLES3x);
    if (device == nullptr)
        return Fail("the graphics device could not be made");
    SetGfxDevice(device);
    if (!PlayerInitEngineGraphics())
        return Fail("graphics initialization failed: " + m_Log->Printed());
    TimeManager* time = GetTimeManager();
    if (time == nullptr)
        return Fail("the data folder has no time manager");
    time->SetClock(&HarnessClockNow);
    // The engine looks up, while it starts, script classes and methods that later parts of the script
    // API bring; their absence is known and fails no test.
    m_Log->Tolerate(firstStartEntry, {"Unable to find type [", "Unable to find method ", "Managed Class "});
    ResetTouches();
    // The player's main display has its surface once the graphics run, before the first scene wakes:
    // the screen has the window's size in pixels from then on.
    int width = 0, height = 0;
    m_Backend->DrawableSize(&width, &height);
    SetCurrentScreenSize(static_cast<unsigned>(width), static_cast<unsigned>(height));
    PlayerStartFirstScene();
    return true;
}

void SceneHarness::Stop()
{
    if (!m_Running)
        return;
    m_Running = false;
    // The application ends first and the engine shuts down after it, as in the player; the end also
    // takes the shell's pointers to the backend back.
    if (m_Application != nullptr)
        m_Application->Terminate();
    if (m_EngineStarted)
    {
        m_EngineStarted = false;
        PlayerShutdown(true);
        // The shutdown leaves the player paused for good, as a process about to end; the next run
        // starts unpaused, as a new process would.
        StorePlayerPause(0);
        SetCurrentDirectory(m_PreviousDirectory);
        DestroyAllLiveObjects();
        StopEngineServices();
        if (GetPersistentManagerPtr() != nullptr)
            CleanupPersistentManager();
        if (IsBatchDeleteThreadRunning())
            StopBatchDeleteThread();
    }
    m_Application.reset();
    m_Delegate.reset();
    m_Backend.reset();
    m_Pending->keys.clear();
    m_Pending->axes.clear();
    m_Pending->touches = ShellTouchInput();
    // The touch table lives with the process, and the shutdown empties it but not its mouse
    // emulation's memory of the run's fingers (a press still held, where the last touch left the
    // pointer): the next run starts from none, as a new process does, rather than with a release of a
    // finger it never saw or a jump of the pointer.
    InitTouches();
    HarnessControllerSystem().Clear();
    SetPlayEnvironment(PlayEnvironment());
    ::SetTargetFrameRate(-1);
    ClearReportedMessages();
    // The screen's size and the requests the run made go with it, as with the player's process.
    ResetShellScreenState();
    if (CameraRegistry* registry = GetCameraRegistryPtr(); registry != nullptr && m_Pending->savedCameraWindow)
        registry->SetWindowRect(*m_Pending->savedCameraWindow);
    if (m_Pending->screenChanged)
    {
        SetScreenSettings(m_Pending->savedScreen);
        SetDeviceIdentity(m_Pending->savedIdentity);
        m_Pending->screenChanged = false;
    }
    g_HarnessClock = 0.0;
}

void SceneHarness::StepFrame()
{
    if (!m_Running || m_Application == nullptr)
    {
        ADD_FAILURE() << "a frame was stepped on a harness that is not running";
        return;
    }
    // Refreshes pass until the display link ticks; the link runs at the target frame rate's interval.
    const int ticksBefore = m_Ticks;
    for (int refresh = 0; refresh < 64 && m_Ticks == ticksBefore; ++refresh)
        if (!m_Application->Step())
            break;
    if (m_Ticks == ticksBefore)
        ADD_FAILURE() << "the display link did not tick";
}

void SceneHarness::StepFrames(int count)
{
    for (int i = 0; i < count; ++i)
        StepFrame();
}

bool SceneHarness::StepFramesUntil(const std::function<bool()>& done, double wallSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done())
    {
        if (!m_Running || std::chrono::steady_clock::now() >= deadline)
            return false;
        // A busy machine may run the other work on this thread's core.
        std::this_thread::yield();
        StepFrame();
    }
    return true;
}

void SceneHarness::RunTickFrame()
{
    ++m_Ticks;
    ++m_Frames;
    m_Log->SetFrame(m_Frames);
    g_HarnessClock += m_FrameTime;
    if (InputManager* input = GetInputManager())
    {
        for (const Pending::Key& key : m_Pending->keys)
            input->SetKeyState(key.code, key.pressed);
        for (const Pending::Axis& axis : m_Pending->axes)
            input->SetJoystickAxis(axis.joystick, axis.axis, axis.value);
    }
    m_Pending->keys.clear();
    m_Pending->axes.clear();
    // What the player's repaint does between the deferred work and the views: the input state (the
    // touch frame and the controllers), then one frame. A quit request is left to the test.
    ShellBeforeRepaint();
    ShellUpdateInputState();
    PlayerLoop(false, true, nullptr);
}

double SceneHarness::GetClock() const { return g_HarnessClock; }
void SceneHarness::AdvanceClock(double seconds) { g_HarnessClock += seconds; }

bool SceneHarness::QuitRequested() const
{
    const InputManager* input = m_Running ? GetInputManager() : nullptr;
    return input != nullptr && input->ShouldQuit();
}

void SceneHarness::QueueShellEvent(int type, int64_t finger, int button, float x, float y)
{
    if (m_Backend == nullptr)
    {
        ADD_FAILURE() << "input was queued on a harness that is not running";
        return;
    }
    int width = 0, height = 0;
    m_Backend->DrawableSize(&width, &height);
    ShellEvent event;
    event.type = static_cast<ShellEvent::Type>(type);
    event.finger = finger;
    event.button = button;
    // Shell events count pixels from the top left.
    event.x = x;
    event.y = static_cast<float>(height) - y;
    // Delivered at the next frame, at that frame's time.
    event.timestamp = g_HarnessClock + m_FrameTime;
    m_Backend->QueueEvent(event, m_Backend->GetRefreshCount());
}

void SceneHarness::TouchDown(int64_t finger, float x, float y) { QueueShellEvent(ShellEvent::kTouchDown, finger, 0, x, y); }
void SceneHarness::TouchMove(int64_t finger, float x, float y) { QueueShellEvent(ShellEvent::kTouchMove, finger, 0, x, y); }
void SceneHarness::TouchUp(int64_t finger, float x, float y) { QueueShellEvent(ShellEvent::kTouchUp, finger, 0, x, y); }
void SceneHarness::TouchCancel(int64_t finger) { QueueShellEvent(ShellEvent::kTouchCancel, finger, 0, -1.0f, -1.0f); }
void SceneHarness::MouseDown(int button, float x, float y) { QueueShellEvent(ShellEvent::kMouseDown, 0, button, x, y); }
void SceneHarness::MouseMove(float x, float y) { QueueShellEvent(ShellEvent::kMouseMove, 0, 0, x, y); }
void SceneHarness::MouseUp(int button, float x, float y) { QueueShellEvent(ShellEvent::kMouseUp, 0, button, x, y); }

void SceneHarness::SetKey(int32_t keyCode, bool pressed) { m_Pending->keys.push_back({keyCode, pressed}); }

void SceneHarness::PressKey(int32_t keyCode) { QueueHardwareKey(keyCode, true); }
void SceneHarness::ReleaseKey(int32_t keyCode) { QueueHardwareKey(keyCode, false); }

void SceneHarness::QueueHardwareKey(int32_t keyCode, bool pressed)
{
    if (m_Backend == nullptr)
    {
        ADD_FAILURE() << "a key was queued on a harness that is not running";
        return;
    }
    m_Backend->QueueHardwareKey(keyCode, pressed, m_Backend->GetRefreshCount());
}
void SceneHarness::SetJoystickAxis(int32_t joystick, int32_t axis, float value) { m_Pending->axes.push_back({joystick, axis, value}); }
ScriptedGameControllerSystem& SceneHarness::Controllers() { return HarnessControllerSystem(); }

void SceneHarness::SetIsEditor(bool editor)
{
    PlayEnvironment environment = GetPlayEnvironment();
    environment.isEditor = editor;
    SetPlayEnvironment(environment);
}

void SceneHarness::SetIsPlaying(bool playing)
{
    PlayEnvironment environment = GetPlayEnvironment();
    environment.isPlaying = playing;
    SetPlayEnvironment(environment);
}

void SceneHarness::SetPlatform(int32_t platform)
{
    PlayEnvironment environment = GetPlayEnvironment();
    environment.platform = platform;
    SetPlayEnvironment(environment);
}

void SceneHarness::SetTargetFrameRate(int rate) { ::SetTargetFrameRate(rate); }

void SceneHarness::SetTimeScale(float scale)
{
    if (TimeManager* time = m_Running ? GetTimeManager() : nullptr)
        time->SetTimeScale(scale);
    else
        ADD_FAILURE() << "the time scale needs a running harness";
}

ScriptedShellBackend& SceneHarness::Backend() { return *m_Backend; }
ShellApplication& SceneHarness::Application() { return *m_Application; }

GameObject* SceneHarness::FindGameObject(const std::string& name)
{
    std::vector<Object*> objects;
    FindObjectsOfClass(ClassIDs::GameObject, &objects, true);
    for (Object* object : objects)
        if (name == object->GetName())
            return static_cast<GameObject*>(object);
    return nullptr;
}
