#include "Tests/Support/ObjectModelFixture.h"

#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Object.h"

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
    std::vector<Object*> objects;
    FindObjectsOfClass(ClassIDs::Object, &objects, false);
    for (Object* object : objects)
        DestroyObjectNow(object);
}
