#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Tests/Harness/HarnessLog.h"

class DataFolderWriter;
class GameObject;
class GfxDevice;
class ScriptedGameControllerSystem;
class ScriptedShellBackend;
class ShellApplication;

// The player, headless, inside a test: the engine as the player assembles it (its start-up lists),
// the script runtime, the real managers loaded from a Tools-written data folder, the null graphics
// device (or one the test makes), and the shell's application over the scripted window backend. Each stepped frame is one
// display-link tick of that application, which runs what the player's repaint runs (the touch
// frame, then one real player-loop frame) after the clock moved on by the frame time.
//
// No wall clock: the time manager reads the harness clock, which moves only by the frame time, and
// the shell's event times come from it too. The first two frames after a scene load advance by the
// engine's fixed 0.02 s (times the time scale), as the player's do; the default frame time is that
// step, so by default every frame advances alike.
//
//   SceneHarness harness;
//   ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
//       SceneWriter& scene = data.AddScene("Assets/Main.scene");
//       scene.AddScript(scene.AddGameObject("Ship"), "Game.dll", "Game", "Ship");
//   })) << harness.GetError();
//   harness.TouchDown(0, 100, 200);
//   harness.StepFrames(3);
//
// Stop (or the destructor) shuts the player down as the player does, checks the log for unexpected
// errors and puts every switch back. One harness runs at a time. Main thread.
class SceneHarness
{
public:
    static constexpr double kDefaultFrameTime = 0.02;

    SceneHarness();
    ~SceneHarness();
    SceneHarness(const SceneHarness&) = delete;
    SceneHarness& operator=(const SceneHarness&) = delete;

    // Before Start: the screen in points with the points-to-pixels scale, and the density the device
    // reports (0 or less: none).
    void SetScreen(int width, int height, float scale = 2.0f, float dpi = 326.0f);
    // Before Start: what makes the graphics device the engine starts on (null, the default: the null
    // device). The engine owns the device from then on and deletes it when the harness stops; a
    // maker that answers null fails the start.
    using GraphicsDeviceMaker = GfxDevice* (*)();
    void SetGraphicsDeviceMaker(GraphicsDeviceMaker maker) { m_DeviceMaker = maker; }

    // Writes a data folder with the fill under a folder of the harness's own, then starts on it.
    bool Start(const std::function<void(DataFolderWriter&)>& fill);
    // Starts on a data folder (a folder holding "mainData"): the engine without and with graphics, the
    // clocks, the screen sized as the window's drawable (in pixels, as the player's main display gives
    // it), then the first scene with its Awake calls. False, with the reason in GetError.
    bool StartFromDataFolder(const std::string& dataFolder);
    bool IsRunning() const { return m_Running; }
    // Shuts the player down; the screen manager's sizes and requests are back to none. Also done by the
    // destructor.
    void Stop();
    const std::string& GetError() const { return m_Error; }
    // The folder Start(fill) wrote (empty for StartFromDataFolder).
    const std::string& GetDataFolder() const { return m_DataFolder; }

    // Frames.
    void SetFrameTime(double seconds) { m_FrameTime = seconds; }
    double GetFrameTime() const { return m_FrameTime; }
    // Delivers the input queued for it, moves the clock on and runs one whole player-loop frame.
    void StepFrame();
    void StepFrames(int count);
    // Steps frames until the condition holds (asked before each frame), for work that runs beside the
    // frames, such as a background load on the loader thread: how many frames that takes follows the
    // machine, not the harness clock. False when it still does not hold after the wall-clock limit.
    static constexpr double kDefaultWaitSeconds = 60.0;
    bool StepFramesUntil(const std::function<bool()>& done, double wallSeconds = kDefaultWaitSeconds);
    int GetFramesStepped() const { return m_Frames; }
    // The harness clock (seconds since start-up): what the time manager reads as real time.
    double GetClock() const;
    // Moves the clock without a frame, as time spent outside frames would.
    void AdvanceClock(double seconds);
    // True once a script asked the application to quit; the harness keeps running.
    bool QuitRequested() const;

    // Input, delivered before the next stepped frame. Positions are screen pixels with the origin
    // at the bottom left, the way Input reports them back.
    void TouchDown(int64_t finger, float x, float y);
    void TouchMove(int64_t finger, float x, float y);
    void TouchUp(int64_t finger, float x, float y);
    void TouchCancel(int64_t finger);
    // Button 1 left, 2 middle, 3 right.
    void MouseDown(int button, float x, float y);
    void MouseMove(float x, float y);
    void MouseUp(int button, float x, float y);
    // A key (KeyCodes.h) held from the next frame on, or released there, set straight into the input state.
    void SetKey(int32_t keyCode, bool pressed);
    // A hardware keyboard's key going down or up before the next frame, as the window system sends it:
    // through the shell application to the engine's key state, as in the player.
    void PressKey(int32_t keyCode);
    void ReleaseKey(int32_t keyCode);
    // Joystick 1 to 11 (0 for any), axis 0 to 19, held from the next frame on.
    void SetJoystickAxis(int32_t joystick, int32_t axis, float value);
    // Game controllers as the shell's scripted controller system offers them; they are polled every frame.
    ScriptedGameControllerSystem& Controllers();

    // Engine switches, each back to the player's own at Stop.
    void SetIsEditor(bool editor);
    void SetIsPlaying(bool playing);
    void SetPlatform(int32_t platform);
    void SetTargetFrameRate(int rate);
    // Through the time manager, as Time.timeScale does; needs a running engine.
    void SetTimeScale(float scale);

    // The capture of everything logged since the harness was made.
    HarnessLog& Log() { return *m_Log; }
    ScriptedShellBackend& Backend();
    ShellApplication& Application();

    // The first game object of the loaded scenes with the name, or null.
    static GameObject* FindGameObject(const std::string& name);
    // What the process sets up once for every harness: the engine's contents from the player's start-up
    // lists, the touch table and the controllers. A test that makes objects without a run calls it
    // first, so that its objects and a later harness's run share one engine.
    static void PrepareProcess();

private:
    class Delegate;
    struct Pending;
    void RunTickFrame();
    void QueueShellEvent(int type, int64_t finger, int button, float x, float y);
    void QueueHardwareKey(int32_t keyCode, bool pressed);
    bool Fail(const std::string& reason);

    std::unique_ptr<HarnessLog> m_Log;
    std::unique_ptr<Pending> m_Pending;
    std::unique_ptr<ScriptedShellBackend> m_Backend;
    std::unique_ptr<Delegate> m_Delegate;
    std::unique_ptr<ShellApplication> m_Application;
    std::string m_Error;
    std::string m_DataFolder;
    std::string m_OwnFolder;
    std::string m_PreviousDirectory;
    GraphicsDeviceMaker m_DeviceMaker = nullptr;
    double m_FrameTime = kDefaultFrameTime;
    int m_Frames = 0;
    int m_Ticks = 0;
    bool m_Running = false;
    bool m_EngineStarted = false;
};
