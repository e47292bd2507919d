#pragma once
#include <string>

// The player's start-up phases, in the order the shell runs them: the engine without graphics while
// the application finishes launching, the graphics half at the first activation, then the first
// scene. Each phase prints one line through the console when it fails and answers false; the shell
// then ends the process with status 1. Main thread only.

// The process-wide initialisation at program entry (once: the main thread, memory, the start-up
// pass, the command line) and its mirror at exit (once, only after the initialisation).
void InitFromCommandLine(int argc, const char* const* argv);
void ProcessTeardown();

// The engine version the graphics phase announces.
extern const char* const kPlayerEngineVersion;

// Registers the native classes, bindings and modules (the program's start-up lists, which live above
// this library). The program installs it before the first phase; without it InitializeEngine fails.
using EngineAssemblyFunction = void (*)();
void SetEngineAssembly(EngineAssemblyFunction assemble);

// Needs a file (not a folder) named "mainData" in the data folder, which must be a folder (what stands
// in its place is told as no folder, not as a missing mainData); makes the persistent manager, makes
// the data folder current, initialises the engine and preloads the seven managers start-up needs.
bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& bundleFolder);
// The engine's services and classes; false only when no engine assembly is installed.
bool InitializeEngine();
// InitializeEngine ran since the last shutdown, which undoes it: a start that failed before it set up
// nothing of the engine's for the shutdown to free.
bool IsEngineInitialized();
void ClearEngineInitialized();
// The rest of the engine once a graphics device exists: announces the version, refuses a GPU whose
// OpenGL version is too old for the level requested, loads every global manager from "mainData"
// (instance-ID floors rise there, once) and sets the shader time values.
bool PlayerInitEngineGraphics();
// Once per process; a second call returns true at once and prints nothing.
bool InitializeEngineGraphics();
bool IsEngineGraphicsInitialized();
// Undone by the shutdown's graphics clean-up.
void ClearEngineGraphicsInitialized();

// The scene managers, the first scene ("mainData" with "sharedassets0.assets", loaded as main data
// and completed at once), then the run-on-load methods, unless the scene's data was found damaged.
void PlayerStartFirstScene();
void LoadFirstScene();
