/*
 * Brings the loading services up and down as one unit, with a flag that turns repeated calls into
 * no-ops.
 */
#include "Runtime/Player/EngineServices.h"

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
bool g_EngineServicesStarted = false;
}

void StartEngineServices()
{
    if (g_EngineServicesStarted)
        return;
    g_EngineServicesStarted = true;
    // A persistent manager that already exists is kept, so it may have been created before this
    // call.
    if (GetPersistentManagerPtr() == nullptr)
        CreatePersistentManager();
    StartAsyncReader();
    CreateWorkerPool();
}

void StopEngineServices()
{
    if (!g_EngineServicesStarted)
        return;
    g_EngineServicesStarted = false;
    // Workers may still read through the manager's files: they finish first.
    DestroyWorkerPool();
    CleanupPersistentManager();
}

bool AreEngineServicesStarted() { return g_EngineServicesStarted; }
