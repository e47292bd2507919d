#pragma once
#include <functional>
#include <string>

#include "Classes/QuarnAppController.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellApplication.h"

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

// Ends the child after telling how it ended.
[[noreturn]] void End(const std::string& how);
}
