#pragma once
#include <cstdint>
#include <string>
#include <vector>

class AwakeFromLoadQueue;
class GameManager;
class Object;

// Slots of the manager table: 0 to 18 hold the project-wide managers, 19 to 23 the scene managers.
enum GlobalManagerSlot : int32_t
{
    kPlayerSettingsSlot = 0,
    kInputManagerSlot = 1,
    kTagManagerSlot = 2,
    kAudioManagerSlot = 3,
    kScriptMapperSlot = 4,
    kScriptManagerSlot = 5,
    kGraphicsSettingsSlot = 6,
    kTimeManagerSlot = 7,
    kDelayedCallManagerSlot = 8,
    kPhysicsManagerSlot = 9,
    kBuildSettingsSlot = 10,
    kQualitySettingsSlot = 11,
    kResourceManagerSlot = 12,
    kNetworkManagerSlot = 13,
    kMasterServerInterfaceSlot = 14,
    kNavMeshAreasSlot = 15,
    kPhysics2DSettingsSlot = 16,
    kRuntimeInitializeOnLoadManagerSlot = 17,
    kCloudWebServicesManagerSlot = 18,
    kSceneSettingsSlot = 19,
    kRenderSettingsSlot = 20,
    kHaloManagerSlot = 21,
    kLightmapSettingsSlot = 22,
    kNavMeshSettingsSlot = 23,
};
constexpr int32_t kGlobalManagerSlotCount = 24;
constexpr int32_t kFirstLevelManagerSlot = 19;

struct GlobalManagerTable
{
    GameManager* managers[kGlobalManagerSlotCount];
    int32_t expectedClassIDs[kGlobalManagerSlotCount]; // -1 when no class is expected
};

// Main thread; reads take no lock. Slots outside 0 to 23 read as empty and ignore writes.
GameManager* GetGlobalManager(int32_t slot);
bool HasGlobalManager(int32_t slot);
void SetGlobalManager(int32_t slot, GameManager* manager);
GlobalManagerTable& GetGlobalManagerTable();
// Sets each slot's expected ClassID from its class name; classes not registered, or registered
// without their code (no factory), leave -1.
void FillGlobalManagerClassIDs();

// Loads the seven managers the engine needs before graphics start; an error text, empty on success.
std::string PreloadGlobalManagers(const std::string& path);
// Loads every global manager (creating missing ones from code) and checks the table; an error text,
// empty on success, after which the instance-ID ranges are moved past the global data.
std::string PlayerLoadGlobalManagers(const std::string& path);
// Fills every slot from the live managers; describes missing and duplicate global managers.
std::string ValidateGlobalManagerTable();
// After a scene file was read: wakes the loaded managers, then fills every slot, creating missing ones.
void CollectManagersAfterSceneLoad(AwakeFromLoadQueue& queue);
// After a scene file was read into an open scene: wakes the loaded managers but leaves them queued,
// and fills only the empty slots, as above. The open scene's managers keep their slots; what the
// added scene brings is left to the after-awake hooks, which merge it.
void CollectManagersAfterAdditiveLoad(AwakeFromLoadQueue& queue);
void CollectLevelManagerIDs(std::vector<int32_t>& instanceIDs);
void DestroyLevelManagers();

// The global managers of a file, sorted by ClassID.
struct GlobalManagerInFile
{
    int32_t classID;
    int32_t instanceID;
};
void CollectGlobalManagersInFile(const std::string& path, std::vector<GlobalManagerInFile>& list);
// The manager of one class from such a list, loaded when needed; null when the list has none.
Object* FindManagerByClassID(const std::vector<GlobalManagerInFile>& list, int32_t classID);
