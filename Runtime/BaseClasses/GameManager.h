#pragma once
#include "Runtime/BaseClasses/Object.h"

// Base of the project-wide and per-scene managers that the manager table (ManagerTable.h) holds.
class GameManager : public Object
{
    QUARN_DECLARE_OBJECT_CLASS(GameManager, Object)
    explicit GameManager(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Object(label, mode) {}

    // Empties every slot of the manager table that holds this manager.
    void ReleaseBeforeDestroy() override;
    // Only the network managers act on these: on application quit, and once per frame.
    virtual void StopNetworkingOnQuit();
    virtual void UpdateNetworking();
};

// Base of the project-wide managers (slots 0 to 18). Named after its class.
class GlobalGameManager : public GameManager
{
    QUARN_DECLARE_OBJECT_CLASS(GlobalGameManager, GameManager)
    explicit GlobalGameManager(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : GameManager(label, mode) {}
    const char* GetName() const override;
};

// Base of the per-scene managers (slots 19 to 23). Named after its class.
class LevelGameManager : public GameManager
{
    QUARN_DECLARE_OBJECT_CLASS(LevelGameManager, GameManager)
    explicit LevelGameManager(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : GameManager(label, mode) {}
    const char* GetName() const override;
};
