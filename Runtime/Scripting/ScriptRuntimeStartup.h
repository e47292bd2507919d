#pragma once

// Start and stop of the script runtime for the player.

// Registers every native binding (through the given list, when there is one), sets the unhandled-exception
// policy to 0, passes the command line, sets the configuration folder and the data folder, initialises the
// runtime (its root domain, the calling thread attached) and installs the bridge's wrapper hooks. True on
// success.
bool StartScriptRuntime(const char* configFolder, const char* dataFolder, int argumentCount, const char* const* arguments,
                        void (*registerInternalCalls)() = nullptr);
// Removes the log hook of the script manager and the wrapper hooks, then shuts the runtime down.
void ShutdownScriptRuntime();
