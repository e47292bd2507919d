#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/Core/Log.h"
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

// A dropped registration would leave a module or manager silently unhooked from the point it asked
// for; the list stays as it is, and the error says which one is full.
void ReportCallbackArrayFull(const char* tableName, int listIndex)
{
    const std::string message = FormatToString("List %d of the %s is full (%d slots); a callback was not registered.",
                                               listIndex, tableName, kCallbackArraySlotCount);
    ReportMessage(message.c_str(), 0, "", __LINE__, kLogModeError, 0);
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
