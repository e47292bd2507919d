#include "Runtime/BaseClasses/ManagerTable.h"

#include <algorithm>
#include <functional>
#include <map>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/Core/Log.h"

namespace
{
// Pointers are null before the engine starts; expected ClassIDs come from FillGlobalManagerClassIDs.
constinit GlobalManagerTable g_ManagerTable = {
    {},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
};

constexpr const char* kSlotClassNames[kGlobalManagerSlotCount] = {
    "PlayerSettings", "InputManager", "TagManager", "AudioManager", "ScriptMapper", "ScriptManager",
    "GraphicsSettings", "TimeManager", "DelayedCallManager", "PhysicsManager", "BuildSettings",
    "QualitySettings", "ResourceManager", "NetworkManager", "MasterServerInterface", "NavMeshAreas",
    "Physics2DSettings", "RuntimeInitializeOnLoadManager", "CloudWebServicesManager", "SceneSettings",
    "RenderSettings", "HaloManager", "LightmapSettings", "NavMeshSettings",
};

constexpr int32_t kPreloadSlots[] = {
    kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot, kGraphicsSettingsSlot,
    kQualitySettingsSlot, kRuntimeInitializeOnLoadManagerSlot, kCloudWebServicesManagerSlot,
};

bool IsValidSlot(int32_t slot) { return slot >= 0 && slot < kGlobalManagerSlotCount; }

// Whether the class's code is in this build. A manager known only by name (its module is left out)
// can neither be loaded nor made: its slot stays empty, and that is no error.
bool ManagerClassHasCode(int32_t classID)
{
    const ClassRTTI* rtti = LookupClassRTTI(classID);
    return rtti != nullptr && rtti->factory != nullptr;
}

GameManager* AsGameManager(Object* object)
{
    if (object == nullptr || !IsDerivedFrom(object->GetCachedClassID(), ClassIDs::GameManager))
        return nullptr;
    return static_cast<GameManager*>(object);
}

GameManager* CreateManagerFromCode(int32_t classID)
{
    GameManager* manager = AsGameManager(ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault));
    if (manager == nullptr)
        return nullptr;
    manager->ResetToDefaults();
    manager->PostLoad(kPostLoadDefault);
    manager->SetName(ClassIDToName(classID));
    return manager;
}

class PersistenceLoadingLock
{
public:
    explicit PersistenceLoadingLock(PersistenceHooks* hooks) : m_Hooks(hooks)
    {
        if (m_Hooks != nullptr)
            m_Hooks->Lock();
    }
    ~PersistenceLoadingLock()
    {
        if (m_Hooks != nullptr)
            m_Hooks->Unlock();
    }

private:
    PersistenceHooks* m_Hooks;
};
}

GameManager* GetGlobalManager(int32_t slot) { return IsValidSlot(slot) ? g_ManagerTable.managers[slot] : nullptr; }
bool HasGlobalManager(int32_t slot) { return GetGlobalManager(slot) != nullptr; }

void SetGlobalManager(int32_t slot, GameManager* manager)
{
    if (IsValidSlot(slot))
        g_ManagerTable.managers[slot] = manager;
}

GlobalManagerTable& GetGlobalManagerTable() { return g_ManagerTable; }

void FillGlobalManagerClassIDs()
{
    for (int32_t slot = 0; slot < kGlobalManagerSlotCount; ++slot)
        g_ManagerTable.expectedClassIDs[slot] = ClassNameToID(kSlotClassNames[slot]);
}

void CollectGlobalManagersInFile(const std::string& path, std::vector<GlobalManagerInFile>& list)
{
    PersistenceHooks* hooks = GetPersistenceHooks();
    if (hooks == nullptr)
        return;
    PersistenceLoadingLock lock(hooks);
    std::vector<int64_t> pathIDs;
    std::vector<int32_t> classIDs;
    hooks->GetObjectPathIDsAndClassIDs(path, pathIDs, classIDs);
    const size_t count = std::min(pathIDs.size(), classIDs.size());
    for (size_t i = 0; i < count; ++i)
        if (IsDerivedFrom(classIDs[i], ClassIDs::GlobalGameManager))
            list.push_back({classIDs[i], hooks->PathAndPathIDToInstanceID(path, pathIDs[i])});
    std::sort(list.begin(), list.end(), [](const GlobalManagerInFile& a, const GlobalManagerInFile& b) { return a.classID < b.classID; });
}

Object* FindManagerByClassID(const std::vector<GlobalManagerInFile>& list, int32_t classID)
{
    auto it = std::lower_bound(list.begin(), list.end(), classID,
                               [](const GlobalManagerInFile& entry, int32_t id) { return entry.classID < id; });
    if (it == list.end() || it->classID != classID)
        return nullptr;
    return ResolvePPtr(it->instanceID);
}

std::string PreloadGlobalManagers(const std::string& path)
{
    std::vector<GlobalManagerInFile> list;
    CollectGlobalManagersInFile(path, list);
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kPreloadSlots)); ++i)
    {
        const int32_t slot = kPreloadSlots[i];
        const int32_t expected = g_ManagerTable.expectedClassIDs[slot];
        GameManager* manager = AsGameManager(FindManagerByClassID(list, expected));
        g_ManagerTable.managers[slot] = manager;
        if (manager == nullptr || !IsDerivedFrom(manager->GetCachedClassID(), expected))
            return FormatToString("Could..... not preload global game manager #%i   i=%i", slot, i);
    }
    return std::string();
}

std::string PlayerLoadGlobalManagers(const std::string& path)
{
    std::vector<GlobalManagerInFile> list;
    CollectGlobalManagersInFile(path, list);
    for (int32_t slot = 0; slot < kFirstLevelManagerSlot; ++slot)
    {
        const int32_t expected = g_ManagerTable.expectedClassIDs[slot];
        if (expected == -1 || !ManagerClassHasCode(expected))
        {
            g_ManagerTable.managers[slot] = nullptr;
            continue;
        }
        GameManager* manager = AsGameManager(FindManagerByClassID(list, expected));
        if (manager == nullptr)
        {
            manager = CreateManagerFromCode(expected);
            LogPrintf("Loading manager failed, creating from code %d\n", expected);
        }
        g_ManagerTable.managers[slot] = manager;
    }

    std::string result = ValidateGlobalManagerTable();
    if (!result.empty())
        return FormatToString("PlayerLoadGlobalManagers: %s\n", result.c_str());

    if (PersistenceHooks* hooks = GetPersistenceHooks())
        hooks->RaiseInstanceIDFloors();
    else
        ReserveRunTimeInstanceIDs();
    return std::string();
}

std::string ValidateGlobalManagerTable()
{
    std::string result;
    std::vector<Object*> managers;
    FindObjectsOfClass(ClassIDs::GameManager, &managers, false);
    for (int32_t slot = 0; slot < kGlobalManagerSlotCount; ++slot)
    {
        const int32_t expected = g_ManagerTable.expectedClassIDs[slot];
        g_ManagerTable.managers[slot] = nullptr;
        if (expected == -1)
            continue;
        GameManager* found = nullptr;
        int count = 0;
        for (Object* object : managers)
        {
            if (!IsDerivedFrom(object->GetCachedClassID(), expected))
                continue;
            found = static_cast<GameManager*>(object);
            ++count;
        }
        if (count == 1)
            g_ManagerTable.managers[slot] = found;
        else if (slot < kFirstLevelManagerSlot && (count > 1 || ManagerClassHasCode(expected)))
            result += std::string(count == 0 ? " Missing " : " Too many instances of ") + ClassIDToName(expected);
    }
    return result;
}

namespace
{
constexpr int kManagerTableManagerBucket = 0;

// Every live manager by its own ClassID, each group ordered by address.
using ManagersByClass = std::map<int32_t, std::vector<GameManager*>>;
ManagersByClass GroupLiveManagersByClass()
{
    std::vector<Object*> managers;
    FindObjectsOfClass(ClassIDs::GameManager, &managers, false);
    ManagersByClass byClass;
    for (Object* object : managers)
        byClass[object->GetCachedClassID()].push_back(static_cast<GameManager*>(object));
    for (auto& [classID, group] : byClass)
        std::sort(group.begin(), group.end(), std::less<GameManager*>());
    return byClass;
}

// The slot gets the live manager of exactly its class, the first of several (reported), or a new one.
void FillManagerSlotFromLive(int32_t slot, int32_t expected, const ManagersByClass& byClass)
{
    auto it = byClass.find(expected);
    if (it == byClass.end() || it->second.empty())
    {
        g_ManagerTable.managers[slot] = CreateManagerFromCode(expected);
        return;
    }
    if (it->second.size() > 1)
    {
        std::string message = FormatToString("Multiple managers are loaded of type: %s", ClassIDToName(expected));
        ReportMessage(message.c_str(), 0, "", __LINE__, kLogModeError, 0);
    }
    g_ManagerTable.managers[slot] = it->second.front();
}
} // namespace

void CollectManagersAfterSceneLoad(AwakeFromLoadQueue& queue)
{
    queue.PostLoadBucket(kManagerTableManagerBucket, kPostLoadFromFile);
    queue.ClearBucket(kManagerTableManagerBucket);

    const ManagersByClass byClass = GroupLiveManagersByClass();
    for (int32_t slot = 0; slot < kGlobalManagerSlotCount; ++slot)
    {
        const int32_t expected = g_ManagerTable.expectedClassIDs[slot];
        if (expected == -1)
            g_ManagerTable.managers[slot] = nullptr;
        else
            FillManagerSlotFromLive(slot, expected, byClass);
    }
}

void CollectManagersAfterAdditiveLoad(AwakeFromLoadQueue& queue)
{
    // The loaded managers stay queued: the after-awake hooks merge them into the open scene's.
    queue.PostLoadBucket(kManagerTableManagerBucket, kPostLoadFromFile);

    const ManagersByClass byClass = GroupLiveManagersByClass();
    for (int32_t slot = 0; slot < kGlobalManagerSlotCount; ++slot)
    {
        const int32_t expected = g_ManagerTable.expectedClassIDs[slot];
        if (expected == -1)
            g_ManagerTable.managers[slot] = nullptr;
        else if (g_ManagerTable.managers[slot] == nullptr)
            FillManagerSlotFromLive(slot, expected, byClass);
    }
}

void CollectLevelManagerIDs(std::vector<int32_t>& instanceIDs)
{
    for (GameManager* manager : g_ManagerTable.managers)
        if (manager != nullptr && IsDerivedFrom(manager->GetCachedClassID(), ClassIDs::LevelGameManager))
            instanceIDs.push_back(manager->GetInstanceID());
}

void DestroyLevelManagers()
{
    std::vector<int32_t> instanceIDs;
    CollectLevelManagerIDs(instanceIDs);
    // Each destruction empties the manager's slot through ReleaseBeforeDestroy.
    for (int32_t instanceID : instanceIDs)
        DestroyObjectNow(InstanceIDMapFind(instanceID));
}
