#pragma once

// Undoes what the engine assembly registered (the modules' clean-up, then the classes'); installed by
// the program beside its engine assembly.
using EngineDisassemblyFunction = void (*)();
void SetEngineDisassembly(EngineDisassemblyFunction disassemble);

// Ends the player: the quit announcement, the loader thread, the preferences written, every object
// destroyed with the managers last, the engine's clean-up, the touches and the persistent manager.
// After a start that failed before the engine's own (InitializeEngine), no object is destroyed and the
// engine's clean-up is left out: that start set none of it up. True when the shutdown ran. Main thread.
bool PlayerShutdown(bool quitting);
// Sets the input manager's quit flag and sends "OnApplicationQuit" to every game object, inactive
// ones too, then the modules' quit steps and the loader thread's stop. Before the engine started (no player
// settings) it does nothing. Always true.
bool PrepareQuit(bool quitting);
// Scene game objects first (those that survive loads in a second pass), then every other object that
// is not a manager, then the global managers from slot 23 down to 1, then whatever remains.
void CleanupAllObjects();
void CleanupEngine();
void CleanupEngineGraphics();
