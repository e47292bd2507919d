#pragma once
#include <cstdint>
#include <list>
#include <map>

#include "Runtime/BaseClasses/GameManager.h"

class CloudServiceHandlerBehaviour;

// The cloud web-services manager (global manager slot 18): the program's service handlers by key, and
// the started ones, which its per-frame step drives (finished downloads, the idle flush of events).
// Its two engine-hook callbacks stop every handler. Main thread only.
class CloudWebServicesManager : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(CloudWebServicesManager, GlobalGameManager)
    explicit CloudWebServicesManager(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~CloudWebServicesManager() override;

    // The player loop's cloud-services step.
    static void UpdateCloudServices();
    // The engine-hook callbacks: stop every registered handler.
    static void StopAllCloudServices();

    void Step(double now);
    void StopAll();

    // False when the key holds another handler.
    bool RegisterHandler(int32_t key, CloudServiceHandlerBehaviour* handler);
    // Only when the key holds this handler.
    void UnregisterHandler(int32_t key, CloudServiceHandlerBehaviour* handler);
    void AddActive(CloudServiceHandlerBehaviour* handler);
    void RemoveActive(CloudServiceHandlerBehaviour* handler);

    const std::map<int32_t, CloudServiceHandlerBehaviour*>& GetHandlers() const { return m_Handlers; }
    const std::list<CloudServiceHandlerBehaviour*>& GetActiveHandlers() const { return m_Active; }

private:
    std::map<int32_t, CloudServiceHandlerBehaviour*> m_Handlers;
    std::list<CloudServiceHandlerBehaviour*> m_Active;
};

// The manager of slot 18, or null.
CloudWebServicesManager* GetCloudWebServicesManagerPtr();
