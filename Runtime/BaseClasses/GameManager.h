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

protected:
    // Puts a stored setting right: value becomes used, the value the manager's own rule gives for it.
    // With tell set (after a load that ran no consistency pass, as the player's loads do), a value
    // that differs from the one used is said as a warning on this manager, with the stored value, the
    // rule it breaks (a sentence) and the value used:
    //   TimeManager "Fixed Timestep" stored as 0: The fixed timestep must be from 0.0001 to 10 seconds. Using 0.0001.
    // A stored value that is not a number always differs.
    void ReplaceStoredValue(float& value, float used, const char* field, const char* rule, bool tell);
    void ReplaceStoredValue(int32_t& value, int32_t used, const char* field, const char* rule, bool tell);
};

// Base of the per-scene managers (slots 19 to 23). Named after its class.
class LevelGameManager : public GameManager
{
    QUARN_DECLARE_OBJECT_CLASS(LevelGameManager, GameManager)
    explicit LevelGameManager(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : GameManager(label, mode) {}
    const char* GetName() const override;
};
