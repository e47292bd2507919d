#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/Core/StartupTable.h"

namespace
{
// Constant-initialised: every slot is null before any static constructor runs, so areas may register
// from their own start-up code in any order.
constinit EngineHookTable g_EngineHookTable;

// Allocated on first use (zeroed, 16-byte alignment) and freed by the clean-up pass; the start-up pass
// itself allocates nothing for it.
LabelledStatic<ModuleCallbackTable> g_ModuleCallbackTable(kMemManager, "Core", "ModuleCallbackTable", kCreateOnFirstUse);
}

EngineHookTable* GetEngineHookTable() { return &g_EngineHookTable; }

ModuleCallbackTable* GetModuleCallbackTable() { return &g_ModuleCallbackTable.GetOrCreate(); }

void RegisterModuleCallbacks(ModuleCallbackTable& table, ModuleCallback startup, ModuleCallback initialize,
                             ModuleCallback cleanup)
{
    table.startup.Register(startup != nullptr ? startup : &EmptyModuleCallback);
    table.initialize.Register(initialize != nullptr ? initialize : &EmptyModuleCallback);
    table.cleanup.Register(cleanup != nullptr ? cleanup : &EmptyModuleCallback);
}

void EmptyModuleCallback() {}
