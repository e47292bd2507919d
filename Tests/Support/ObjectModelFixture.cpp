#include "Tests/Support/ObjectModelFixture.h"

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/PersistentManager.h"

void EnsureObjectModelReady(const std::vector<RegistrationFunction>& classes,
                            const std::vector<RegistrationFunction>& messageHandlers)
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    for (RegistrationFunction registration : classes)
        registration();
    RegisterAllClasses();
    CreateMessageRegistry();
    CallClassInitializers();
    for (RegistrationFunction registration : messageHandlers)
        registration();
    BuildMessageHandlerTables();
    FillGlobalManagerClassIDs();
}

void DestroyAllLiveObjects()
{
    // Components first, then their game objects, then the rest: a component leaving its managers as it
    // goes reads its game object (the flare layer looks for its camera, say), and destroying one object
    // here leaves the objects that point to it as they are. The map's order follows the instance IDs,
    // so another order would hold in one process and not in the next.
    for (int32_t classID : {static_cast<int32_t>(ClassIDs::Component), static_cast<int32_t>(ClassIDs::GameObject),
                            static_cast<int32_t>(ClassIDs::Object)})
    {
        std::vector<Object*> objects;
        FindObjectsOfClass(classID, &objects, false);
        for (Object* object : objects)
            DestroyObjectNow(object);
    }
}

std::vector<int32_t> LoadStreamAndIntegrate(const std::string& path, bool preallocate)
{
    PersistentManager& manager = GetPersistentManager();
    std::vector<int64_t> pathIDs;
    std::vector<int32_t> instanceIDs;
    LoadProgress progress;
    manager.Lock();
    manager.LoadStreamThreaded(path, pathIDs, instanceIDs, -1, preallocate, progress);
    manager.Unlock();
    manager.IntegrateAllPending();
    return instanceIDs;
}
