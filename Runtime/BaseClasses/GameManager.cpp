#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerTable.h"

QUARN_IMPLEMENT_OBJECT_CLASS(GameManager, kAbstractClass);
QUARN_IMPLEMENT_OBJECT_CLASS(GlobalGameManager, kAbstractClass);
QUARN_IMPLEMENT_OBJECT_CLASS(LevelGameManager, kAbstractClass);

void GameManager::ReleaseBeforeDestroy()
{
    GlobalManagerTable& table = GetGlobalManagerTable();
    for (GameManager*& slot : table.managers)
        if (slot == this)
            slot = nullptr;
}

void GameManager::StopNetworkingOnQuit() {}
void GameManager::UpdateNetworking() {}

const char* GlobalGameManager::GetName() const { return ClassIDToName(GetCachedClassID()); }
const char* LevelGameManager::GetName() const { return ClassIDToName(GetCachedClassID()); }
