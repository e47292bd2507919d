#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "Classes/QuarnAppController.h"
#include "Platform/Shell/GLESContextBridge.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/ShellEGL/EglHeadlessContext.h"

class DataFolderWriter;
class SceneWriter;

// The player as the program runs it, inside a test: the engine assembled from the start-up lists, a
// data folder written by the Tools' scene writer, the application controller over a window system,
// and the graphics device from the test-only creator unless a test installs another. Start-up
// failures and script quits end the process, so every run happens in a death test's child; what the
// child saw reaches the parent through standard error, where the console lines go as well.
namespace playerscenario
{
// A script component's record of what it heard, as "probe: <what>" lines on standard error, and the
// number of "OnApplicationQuit" it got, told as "probe: quits=<n>" when the process ends.
void Note(const std::string& line);

// The console to standard error; the null device for OpenGL ES; the engine assembly installed.
void PrepareChild();
// A bundle folder under the test's home holding "Data", written from a data folder the test fills
// (the first scene holds a game object "Probe" with the probe script when withProbe is set), with the
// engine's built-in resources as the Tools write them unless withBuiltins is cleared.
std::string WriteBundle(const std::function<void(DataFolderWriter&)>& fill, bool withProbe = true, bool withBuiltins = true);
// What the probe script does in its Update: nothing, or ask the application to quit in the frame
// given (1 for the first).
void QuitInUpdate(int frame);
// What the probe script does in its Update besides: throw an exception that nothing catches in the
// frame given (0: never).
void ThrowInUpdate(int frame);
// The preferences go to a file of the child's own from here on, and each save of them notes how the
// backend's window stands as the file is written: "probe: saved with the window shown" (or "gone").
void NoteTheWindowAtEachSave(const ScriptedShellBackend& backend);

// Launches the application with the options given; Steps steps it that many refreshes. The controller
// and backend stay alive for the rest of the child's life.
struct PlayerRun
{
    ScriptedShellBackend backend;
    QuarnAppController controller;
    ShellApplication application;
    explicit PlayerRun(const std::string& bundle, const ShellLaunchOptions& options = {});
    void Steps(int count);
};

// A scripted window system whose contexts are Mesa's, made headless through EGL: the player starts
// its views and displays on it as on a real window system.
class EglScriptedBackend : public ScriptedShellBackend, public GLESContextProvider
{
public:
    bool CreateMainContext(int apiLevel) override { return m_Egl.CreateMainContext(apiLevel); }
    bool MakeMainContextCurrent() override { return m_Egl.MakeMainContextCurrent(); }
    void ClearCurrentContext() override { m_Egl.ClearCurrentContext(); }
    void* CurrentContext() override { return m_Egl.CurrentContext(); }
    void* MainContext() override { return m_Egl.MainContext(); }
    void* GetProcAddress(const char* name) override { return m_Egl.GetProcAddress(name); }
    void Present() override
    {
        ++presents;
        m_Egl.Present();
    }
    const char* LastError() override { return m_Egl.LastError(); }

    int presents = 0;

private:
    EglHeadlessContext m_Egl;
};

// The player on that window system with the OpenGL ES device, launched as PlayerRun launches it: the
// views, the displays and the device start as in the program. The application ends by itself after
// maxFrames; Finish steps it until then.
struct GraphicsRun
{
    EglScriptedBackend backend;
    QuarnAppController controller;
    ShellApplication application;
    GraphicsRun(const std::string& bundle, uint64_t maxFrames);
    void Finish();
};

// Ends the child after telling how it ended.
[[noreturn]] void End(const std::string& how);
}
