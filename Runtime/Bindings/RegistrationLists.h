#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The three start-up lists that assemble the engine from its areas. Nothing registers by static
// construction: each list names every item of its kind that goes into this player, and start-up calls the
// lists at fixed points. See docs/registration.md for how an item joins a list.

struct ModuleCallbackTable;

// Enters every native binding with the script runtime's binding table; called first of all by the script
// runtime's start, before the runtime is created.
void RegisterInternalCalls();
// Enters every native class's callbacks in the class callback table; called right before RegisterAllClasses.
void RegisterNativeClasses();
// Enters the nine optional engine modules into the module callback table (the process's table when none is
// given), in this order: navigation, animation, audio, particles, legacy particles, 3D physics, 2D physics,
// text rendering, UI.
void RegisterStaticModules();
void RegisterStaticModules(ModuleCallbackTable& table);

// Fills the module table once: the module registrations, then the start-up functions of the start-up table
// that have not run yet, then the table's one-time list. Later calls do nothing. Engine initialisation calls
// it and then runs the initialise list; engine shutdown calls it (a no-op by then) and runs the clean-up list.
void RunModuleRegistrationsOnce(ModuleCallbackTable& table);

// The lists' entries, in call order, for the programs and tests that check them.
struct NativeClassListEntry
{
    int32_t classID;
    const char* name;
    void (*registerClass)();
};
struct InternalCallListEntry
{
    const char* className; // the full script class name, "QuarnEngine.Quaternion"
    void (*registerInternalCalls)();
};
struct StaticModuleListEntry
{
    const char* name;
    void (*registerModule)(ModuleCallbackTable& table);
};
std::span<const NativeClassListEntry> GetNativeClassList();
std::span<const InternalCallListEntry> GetInternalCallList();
std::span<const StaticModuleListEntry> GetStaticModuleList();

// Runs the binding list again and answers every registration string it adds, in call order, repeats
// included. Registering again stores the same addresses, so the binding table is unchanged.
std::vector<std::string> CollectRegistrationStrings();
