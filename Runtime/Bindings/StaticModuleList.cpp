// The module list: the optional engine modules of this player, in the order they are set up at engine start
// and torn down at shutdown (both walks go in slot order). Each entry calls the module's registration
// function Register<Name>Module, defined beside the module's code with QUARN_IMPLEMENT_MODULE (or, while its
// code is not in the build, in ModulesWithoutCode.cpp).
#include "Runtime/Bindings/RegistrationLists.h"

#include <iterator>

#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/Core/StartupTable.h"

#define QUARN_STATIC_MODULE_LIST(X) \
    X(Navigation)                   \
    X(Animation)                    \
    X(Audio)                        \
    X(Particles)                    \
    X(LegacyParticles)              \
    X(Physics)                      \
    X(Physics2D)                    \
    X(TextRendering)                \
    X(UI)

#define QUARN_DECLARE_STATIC_MODULE(Name) void Register##Name##Module(ModuleCallbackTable& table);
QUARN_STATIC_MODULE_LIST(QUARN_DECLARE_STATIC_MODULE)
#undef QUARN_DECLARE_STATIC_MODULE
void RegisterTransportModule(ModuleCallbackTable& table);

namespace
{
#define QUARN_STATIC_MODULE_ENTRY(Name) {#Name, &Register##Name##Module},
constexpr StaticModuleListEntry kStaticModuleList[] = {QUARN_STATIC_MODULE_LIST(QUARN_STATIC_MODULE_ENTRY)};
#undef QUARN_STATIC_MODULE_ENTRY
}

std::span<const StaticModuleListEntry> GetStaticModuleList() { return {kStaticModuleList, std::size(kStaticModuleList)}; }

void RegisterStaticModules(ModuleCallbackTable& table)
{
    for (const StaticModuleListEntry& entry : kStaticModuleList)
        entry.registerModule(table);
}

void RegisterStaticModules() { RegisterStaticModules(*GetModuleCallbackTable()); }

void RunModuleRegistrationsOnce(ModuleCallbackTable& table)
{
    if (table.registrationsDone)
        return;
    // The canvas back end and the network transport register themselves ahead of the static list. Both
    // enter only empty callbacks, so the canvas back end's second registration (its list entry, UI)
    // changes nothing a walk does.
    RegisterUIModule(table);
    RegisterTransportModule(table);
    RegisterStaticModules(table);
    RunStartupCallbacks();
    table.oneTime.Invoke(table);
    table.registrationsDone = true;
}
