#include "Runtime/Core/EngineCore.h"

#include "Runtime/Core/StartupTable.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Threads/Thread.h"

namespace
{
bool g_EngineCoreStarted = false;
}

void StartEngineCore(int argc, const char* const* argv)
{
    if (g_EngineCoreStarted)
        return;
    g_EngineCoreStarted = true;
    RecordMainThread();
    InitializeMemoryForThread();
    RunStartupCallbacks();
}

void StopEngineCore()
{
    if (!g_EngineCoreStarted)
        return;
    g_EngineCoreStarted = false;
    RunCleanupCallbacks();
    CleanupMemoryForThread();
}

bool IsEngineCoreStarted() { return g_EngineCoreStarted; }
