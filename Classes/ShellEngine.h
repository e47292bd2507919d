#pragma once
#include <string>

// The flat set of engine calls the application shell goes through. Main thread only.

// Ends the process with the status after flushing the console: the start-up failures (1) and a quit
// asked for by scripts (0) end here.
[[noreturn]] void ShellExitProcess(int status);

// Start-up, in the order the controller runs it. Each prints one line and ends the process with
// status 1 when it fails. A file of the player's own data found damaged or missing (told as it was
// found) ends the process there during ShellInitEngine, before anything runs; later it makes the
// player stop on a failure (ShellIsStoppingOnFailure).
// The script runtime over "<bundle>/Data/Managed", the check of the built-in resources file (one line
// naming it when it is missing or damaged), then the engine without graphics over "<bundle>/Data",
// with the files every scene needs checked; then the orientations automatic rotation may use and the
// start-up orientation, from the player settings.
void ShellInitEngine(const std::string& bundleFolder);
// The graphics device for the selected rendering interface, the controller told, the engine's
// graphics half, the motion sensors started and the touch table reset.
void ShellInitGraphics();
// The first scene.
void ShellStartFirstScene();

// True once the player stops on a failure nobody asked for: its own data found damaged, or a script
// exception that nothing caught on the main thread. No frame runs from then on, and the controller
// ends the run through the life cycle with status 1.
bool ShellIsStoppingOnFailure();

// One player-loop frame; a quit asked for during it shuts the player down and ends the process with
// status 0. Nothing runs once the player stops on a failure.
void ShellPlayerLoop();
// The player's shutdown, then the process teardown.
void ShellShutdown();

// Pause state 2 (true) or 0 (false), then the preferences written to disk.
void ShellSetPause(bool pause);
// True only for pause state 2.
bool ShellIsPaused();
void ShellSetPlayerFocus(bool focus);
// The next frame sends "OnApplicationPause" with true (will pause) or false (will resume).
void ShellWillPause();
void ShellWillResume();
// Ends a playing full-screen movie (StopFullScreenMovie).
void ShellStopMovie();
// While running (pause state 0): the motion sensors read, then the touch table's next frame.
void ShellUpdateInputState();
// Work deferred to the start of a repaint.
void ShellBeforeRepaint();

// Bit (orientation - 1) of the screen manager's autorotation mask, for orientations 1 to 4 (false
// without a screen manager).
bool IsOrientationEnabled(int orientation);
