#pragma once
#include "Runtime/Core/CallbackArray.h"

// The optional engine modules' initialise and clean-up functions. The engine fills the table once by
// running the module registration functions (RunModuleRegistrationsOnce, beside the module list), runs
// the initialise list at engine initialisation and the clean-up list at shutdown. Main thread only.

struct ModuleCallbackTable;
using ModuleCallback = void (*)();
using ModuleOneTimeCallback = void (*)(ModuleCallbackTable& table);

struct ModuleCallbackTable
{
    // 0: each module's initialise function; run at engine initialisation, right after the registrations.
    CallbackArray<ModuleCallback> initialize{0};
    // 1: each module's start-up function (all empty); nothing runs this list.
    CallbackArray<ModuleCallback> startup{1};
    // 2: each module's clean-up function; run at engine shutdown, after the graphics device has drained.
    CallbackArray<ModuleCallback> cleanup{2};
    // 3: one-time functions, run once by the registration pass; no module of this build fills it.
    CallbackArray<ModuleOneTimeCallback> oneTime{3};
    bool registrationsDone = false;
};

// The process's table, allocated (zeroed) on the first call and freed by the clean-up pass of the
// start-up table. A call after the clean-up pass makes a new, empty table.
ModuleCallbackTable* GetModuleCallbackTable();

// What a module registration function does: its start-up function into list 1, its initialise function
// into list 0 and its clean-up function into list 2, each into the first free slot.
void RegisterModuleCallbacks(ModuleCallbackTable& table, ModuleCallback startup, ModuleCallback initialize,
                             ModuleCallback cleanup);

// A module's registration function: enters the module's callbacks into the given table.
using ModuleRegistrationFunction = void (*)(ModuleCallbackTable& table);

// Defines the registration function Register<Name>Module(ModuleCallbackTable&) of a module: one line
// beside the module's code. The module list calls it by that name, so the definition always reaches the
// program. A null initialise or clean-up function registers the empty one.
//     QUARN_IMPLEMENT_MODULE(Physics2D, &InitializePhysics2DModule, &CleanupPhysics2DModule);
#define QUARN_IMPLEMENT_MODULE(Name, initialize, cleanup)                             \
    void Register##Name##Module(ModuleCallbackTable& table)                           \
    {                                                                                 \
        RegisterModuleCallbacks(table, &EmptyModuleCallback, (initialize), (cleanup)); \
    }                                                                                 \
    static_assert(true, "")

// The start-up function every module registers, and the stand-in for functions a module does not have.
void EmptyModuleCallback();
