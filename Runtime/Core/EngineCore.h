#pragma once

// Once per process: records the main thread, sets up its memory and runs the start-up pass.
void StartEngineCore(int argc, const char* const* argv);
// Runs the clean-up pass and tears the memory system down again.
void StopEngineCore();
bool IsEngineCoreStarted();

// Areas above the core whose global object must exist before the start-up pass and outlive the
// clean-up pass (the file system) hook in here from a static registrar, since the core cannot
// call up into them. Any member may be null. The stop hooks run in reverse registration order.
struct EngineCoreHooks
{
    void (*beforeStartupPass)(int argc, const char* const* argv);
    void (*afterStartupPass)(int argc, const char* const* argv);
    void (*afterCleanupPass)();
};
constexpr int kMaxEngineCoreHooks = 8;
// Registration belongs to static initialisation; a full list ends the process after saying so.
void RegisterEngineCoreHooks(const EngineCoreHooks& hooks);
