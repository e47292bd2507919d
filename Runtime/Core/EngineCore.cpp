#include "Runtime/Core/EngineCore.h"

#include <cstdio>
#include <cstdlib>

#include "Runtime/Core/StartupTable.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Threads/Thread.h"

namespace
{
bool g_EngineCoreStarted = false;
// Constant-initialised, so registrars in other translation units may run in any order.
EngineCoreHooks g_Hooks[kMaxEngineCoreHooks] = {};
int g_HookCount = 0;
}

void RegisterEngineCoreHooks(const EngineCoreHooks& hooks)
{
    if (g_HookCount >= kMaxEngineCoreHooks)
    {
        std::fprintf(stderr, "Too many engine core hooks (%d); cannot register another.\n", kMaxEngineCoreHooks);
        std::fflush(stderr);
        std::abort();
    }
    g_Hooks[g_HookCount++] = hooks;
}

void StartEngineCore(int argc, const char* const* argv)
{
    if (g_EngineCoreStarted)
        return;
    g_EngineCoreStarted = true;
    RecordMainThread();
    InitializeMemoryForThread();
    // Before any engine thread starts: QUARN_FAIL_THREAD_START makes chosen starts fail, to try what
    // the engine does when the system refuses a thread.
    ReadThreadStartFailureSetting();
    SetThreadStartGate(&EnvironmentThreadStartGate);
    for (int i = 0; i < g_HookCount; ++i)
    {
        if (g_Hooks[i].beforeStartupPass != nullptr)
            g_Hooks[i].beforeStartupPass(argc, argv);
    }
    RunStartupCallbacks();
    for (int i = 0; i < g_HookCount; ++i)
    {
        if (g_Hooks[i].afterStartupPass != nullptr)
            g_Hooks[i].afterStartupPass(argc, argv);
    }
}

void StopEngineCore()
{
    if (!g_EngineCoreStarted)
        return;
    g_EngineCoreStarted = false;
    RunCleanupCallbacks();
    for (int i = g_HookCount; i > 0; --i)
    {
        if (g_Hooks[i - 1].afterCleanupPass != nullptr)
            g_Hooks[i - 1].afterCleanupPass();
    }
    CleanupMemoryForThread();
}

bool IsEngineCoreStarted() { return g_EngineCoreStarted; }
