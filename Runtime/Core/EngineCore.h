#pragma once

// Once per process: records the main thread, sets up its memory and runs the start-up pass.
void StartEngineCore(int argc, const char* const* argv);
// Runs the clean-up pass and tears the memory system down again.
void StopEngineCore();
bool IsEngineCoreStarted();
