// The navigation module's registration: at engine start it listens for loaded scenes, so that the data of
// an additively loaded scene joins the mesh. It adds no per-frame work: agents are placed and retargeted,
// but nothing moves them along their paths.
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/Navigation/NavMeshRuntime.h"

namespace
{
void StartNavigationModule()
{
    CallbackArray<LoadedObjectsHookFunction>& hooks = GetEngineHookTable()->beforeLoadedObjectsAwake;
    // An engine started again in the same process finds the hook still there.
    if (!hooks.Contains(&NavMeshRuntime::SceneLoaded))
        hooks.Register(&NavMeshRuntime::SceneLoaded);
}

void ShutDownNavigationModule() {}
} // namespace

QUARN_IMPLEMENT_MODULE(Navigation, &StartNavigationModule, &ShutDownNavigationModule);
