#include "Classes/PlayerEngineAssembly.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/GUIDispatch/GUIDispatcher.h"

namespace
{
bool g_PlayerEngineAssembled = false;
}

void AssemblePlayerEngine()
{
    if (g_PlayerEngineAssembled)
        return;
    g_PlayerEngineAssembled = true;
    RegisterNativeClasses();
    RegisterAllClasses();
    // Message IDs first, so that the class initialisers can enter their handlers; then the table of
    // which classes handle which messages.
    CreateMessageRegistry();
    CallClassInitializers();
    BuildMessageHandlerTables();
    CallClassPostInitializers();
    ModuleCallbackTable& modules = *GetModuleCallbackTable();
    RunModuleRegistrationsOnce(modules);
    modules.initialize.Invoke();
    // The immediate-mode GUI's steps of the frame; engine initialisation makes its dispatcher.
    InstallGUIHooks();
}

void DisassemblePlayerEngine()
{
    if (!g_PlayerEngineAssembled)
        return;
    ModuleCallbackTable& modules = *GetModuleCallbackTable();
    RunModuleRegistrationsOnce(modules);
    modules.cleanup.Invoke();
    RunClassCleanups();
}
