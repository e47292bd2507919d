#include "Runtime/Networking/Cloud/CloudWebServicesManager.h"

#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Networking/Cloud/CloudServiceHandlerBehaviour.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Time/ElapsedTime.h"

QUARN_IMPLEMENT_OBJECT_CLASS(CloudWebServicesManager, kConcreteClass);

CloudWebServicesManager* GetCloudWebServicesManagerPtr()
{
    GameManager* manager = GetGlobalManager(kCloudWebServicesManagerSlot);
    return manager != nullptr && manager->GetClassID() == CloudWebServicesManager::kClassID ? static_cast<CloudWebServicesManager*>(manager)
                                                                                            : nullptr;
}

CloudWebServicesManager::CloudWebServicesManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    EngineHookTable* hooks = GetEngineHookTable();
    hooks->scriptClassesChanged.Register(&StopAllCloudServices);
    hooks->reserved17.Register(&StopAllCloudServices);
    GetPlayerLoopHooks().cloudServicesUpdate = &UpdateCloudServices;
}

CloudWebServicesManager::~CloudWebServicesManager()
{
    EngineHookTable* hooks = GetEngineHookTable();
    hooks->scriptClassesChanged.Unregister(&StopAllCloudServices);
    hooks->reserved17.Unregister(&StopAllCloudServices);
    if (GetPlayerLoopHooks().cloudServicesUpdate == &UpdateCloudServices)
        GetPlayerLoopHooks().cloudServicesUpdate = nullptr;
    m_Active.clear();
    m_Handlers.clear();
}

void CloudWebServicesManager::UpdateCloudServices()
{
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->Step(ElapsedTimeSeconds());
}

void CloudWebServicesManager::StopAllCloudServices()
{
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->StopAll();
}

void CloudWebServicesManager::Step(double now)
{
    // A script called from a handler's step may stop or destroy any handler: walk a copy, and step
    // only handlers still in the list.
    const std::vector<CloudServiceHandlerBehaviour*> walk(m_Active.begin(), m_Active.end());
    for (CloudServiceHandlerBehaviour* handler : walk)
    {
        auto found = std::find(m_Active.begin(), m_Active.end(), handler);
        if (found == m_Active.end())
            continue;
        if (!handler->IsStarted())
        {
            m_Active.erase(found);
            continue;
        }
        handler->StepService(now);
    }
}

void CloudWebServicesManager::StopAll()
{
    const std::vector<CloudServiceHandlerBehaviour*> handlers = [this] {
        std::vector<CloudServiceHandlerBehaviour*> list;
        for (const auto& entry : m_Handlers)
            list.push_back(entry.second);
        return list;
    }();
    for (CloudServiceHandlerBehaviour* handler : handlers)
        handler->StopCloudService();
}

bool CloudWebServicesManager::RegisterHandler(int32_t key, CloudServiceHandlerBehaviour* handler)
{
    auto found = m_Handlers.find(key);
    if (found != m_Handlers.end() && found->second != handler)
        return false;
    m_Handlers[key] = handler;
    return true;
}

void CloudWebServicesManager::UnregisterHandler(int32_t key, CloudServiceHandlerBehaviour* handler)
{
    auto found = m_Handlers.find(key);
    if (found != m_Handlers.end() && found->second == handler)
        m_Handlers.erase(found);
}

void CloudWebServicesManager::AddActive(CloudServiceHandlerBehaviour* handler)
{
    if (std::find(m_Active.begin(), m_Active.end(), handler) == m_Active.end())
        m_Active.push_back(handler);
}

void CloudWebServicesManager::RemoveActive(CloudServiceHandlerBehaviour* handler) { m_Active.remove(handler); }
