// The network transport's entry in the module table. Its library starts on the first script call that
// asks for it, so the module's callbacks have nothing to do.
#include "Runtime/Core/ModuleCallbackTable.h"

namespace
{
void StartupTransportModule() {}
void InitializeTransportModule() {}
void CleanupTransportModule() {}
} // namespace

void RegisterTransportModule(ModuleCallbackTable& table)
{
    RegisterModuleCallbacks(table, &StartupTransportModule, &InitializeTransportModule, &CleanupTransportModule);
}
