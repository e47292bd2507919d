/*
 * Carries out the main-thread half of scene loads and keeps the record of which level is loaded. A
 * level name goes through ResolveLevelLoad, which turns it into file paths and a build index; once
 * the objects have been read, LoadLevelOnMainThread, IntegrateAdditiveScene or IntegrateMainData
 * receives them in a queue. All three pass that queue to IntegrateLevelAwakeQueue, and only the
 * single-scene path destroys the old world first. The CurrentLevel record links the steps:
 * resolving leaves a pending bundle name there, which a single-scene load takes over. Steps of
 * other modules are reached through slots that may be empty.
 */
#include "Runtime/Player/LevelLoading.h"

#include <chrono>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectSearch.h"
#include "Runtime/BaseClasses/LoadedHierarchyRepair.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Player/AssetBundle.h"
#include "Runtime/Player/AssetBundleManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/LevelLoadModules.h"
#include "Runtime/Player/LoadSceneOperation.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
constexpr uint32_t kLevelDontSaveHideFlag = 4;
// Delayed calls run once a level has loaded.
constexpr int32_t kAfterLevelLoadCallMask = 16;

CurrentLevel* g_CurrentLevel = nullptr;

void CreateCurrentLevel(void*) { g_CurrentLevel = new CurrentLevel(); }
void DestroyCurrentLevel(void*)
{
    delete g_CurrentLevel;
    g_CurrentLevel = nullptr;
}
StartupCallbackRegistrar g_CurrentLevelRegistrar(&CreateCurrentLevel, &DestroyCurrentLevel);

LevelLoadModules g_LevelLoadModules;

void RunLevelModuleStep(void (*step)())
{
    if (step != nullptr)
        step();
}

float LevelElapsedMilliseconds(std::chrono::steady_clock::time_point start)
{
    // Whole nanoseconds become seconds and then milliseconds: 2500000 becomes 0.0025 and then 2.5,
    // so fractions of a millisecond survive.
    const auto nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    return static_cast<float>(static_cast<double>(nanoseconds) * 1e-9) * 1000.0f;
}

// Adds the game object, its components and then, through the transform, each child hierarchy in
// the same way. An ID can enter the list twice when a parent and its child are both kept; the
// marking loop in LoadLevelOnMainThread tolerates that, because the second visit finds the flag
// already set.
void CollectKeptGameObjectHierarchy(GameObject& gameObject, std::vector<int32_t>& instanceIDs)
{
    instanceIDs.push_back(gameObject.GetInstanceID());
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Component* component = gameObject.GetComponentAt(i))
            instanceIDs.push_back(component->GetInstanceID());
    if (auto* transform = static_cast<Transform*>(gameObject.FindComponentOfClass(ClassIDs::Transform)))
        for (Transform* child : transform->GetChildren())
            if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                CollectKeptGameObjectHierarchy(*child->GetGameObjectPtr(), instanceIDs);
}

// The object with everything it owns. A component cannot outlive its game object, so keeping one
// keeps the whole game object with its children.
void CollectKeptObjectTree(Object& object, std::vector<int32_t>& instanceIDs)
{
    auto* gameObject = dynamic_cast<GameObject*>(&object);
    if (gameObject == nullptr)
        if (auto* component = dynamic_cast<Component*>(&object))
            gameObject = component->GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        instanceIDs.push_back(object.GetInstanceID());
        return;
    }
    CollectKeptGameObjectHierarchy(*gameObject, instanceIDs);
}

// Registers the queued objects, fills the scene-manager slots, then wakes everything between the
// before-awake and after-awake hook lists. An added scene leaves the open scene's managers in their
// slots; its own managers, already woken, stay queued so that the hooks can merge them. (Filled as a
// single load fills them, every added scene's lightmap settings would be reported as a duplicate
// manager, and the slot could be given the added scene's own, which the merge then destroys, leaving
// the slot empty.)
void IntegrateLevelAwakeQueue(const char* path, AwakeFromLoadQueue& queue, int32_t mode, bool intoOpenScene)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    // The lock covers registration only and is released before the hooks and wake-up steps, which
    // run other modules' code.
    if (manager != nullptr)
        manager->Lock();
    queue.RegisterAll();
    if (manager != nullptr)
        manager->Unlock();
    // Damaged files can link objects that disagree; every walk below trusts the links.
    RepairLoadedHierarchy(queue);
    if (intoOpenScene)
        CollectManagersAfterAdditiveLoad(queue);
    else
        CollectManagersAfterSceneLoad(queue);
    EngineHookTable* hooks = GetEngineHookTable();
    hooks->beforeLoadedObjectsAwake.Invoke(path, queue, static_cast<int>(mode));
    if (intoOpenScene)
    {
        // The managers' bucket was woken when the slots were filled.
        for (int bucket = 1; bucket < AwakeFromLoadQueue::kBucketCount; ++bucket)
            queue.PostLoadBucket(bucket, kPostLoadFromFile);
    }
    else
    {
        queue.PostLoadAll();
    }
    hooks->afterLoadedObjectsAwake.Invoke(path, queue, static_cast<int>(mode));
}

void LoadLevelIllumination(const std::string& path)
{
    if (void (*load)(const std::string&) = g_LevelLoadModules.loadIllumination)
        load(path);
}
}

LevelLoadModules& GetLevelLoadModules() { return g_LevelLoadModules; }

CurrentLevel::CurrentLevel() : keepAcrossLoads(kMemDynamicArray)
{
    // Index -1 with fromAssetBundle false means no scene yet, and GetLoadedLevelName then answers
    // an empty string.
    levelIndex = -1;
    fromAssetBundle = false;
}

CurrentLevel* GetCurrentLevel() { return g_CurrentLevel; }

void ResetCurrentLevel(int32_t index)
{
    CurrentLevel* level = GetCurrentLevel();
    if (level == nullptr)
        return;
    level->keepAcrossLoads.clear();
    level->levelIndex = index;
    level->levelPath.clear();
    level->fromAssetBundle = false;
    level->loadedBundleSceneName.clear();
    level->pendingBundleSceneName.clear();
}

// Stores the ID rather than the pointer, so an object destroyed before the next load is not found
// there and drops out.
void KeepAcrossLevelLoads(Object* object)
{
    if (CurrentLevel* level = GetCurrentLevel())
        level->keepAcrossLoads.push_back(object != nullptr ? object->GetInstanceID() : 0);
}

bool IsStreamedSceneAvailable(const std::string& name)
{
    AssetBundleManager* bundles = GetAssetBundleManagerPtr();
    PersistentManager* manager = GetPersistentManagerPtr();
    if (bundles == nullptr || manager == nullptr)
        return false;
    const std::string path = bundles->GetStreamedScenePath(name);
    return !path.empty() && manager->IsExternalStream(path);
}

bool ResolveLevelLoad(const std::string& name, int32_t index, std::string& levelPath, std::string& sharedAssetsPath,
                      int32_t& resolvedIndex)
{
    levelPath.clear();
    sharedAssetsPath.clear();
    resolvedIndex = -1;
    CloseReleasedBundleSources();
    // Bundle scenes come first, so an open bundle scene wins over a build scene of the same name,
    // but an index other than -1 skips them. resolvedIndex stays -1 here, and a negative index is
    // what LoadLevelOnMainThread reads as a bundle scene.
    if (index == -1 && IsStreamedSceneAvailable(name))
    {
        levelPath = GetAssetBundleManager().GetStreamedScenePath(name);
        sharedAssetsPath = levelPath + ".sharedAssets";
        if (CurrentLevel* level = GetCurrentLevel())
            level->pendingBundleSceneName = name;
        return true;
    }
    BuildSettings* settings = GetBuildSettings();
    // An explicit index is used as it is, and the name then serves only the error text.
    if (index == -1 && settings != nullptr)
        index = settings->GetSceneIndex(name);
    const std::string fileName = settings != nullptr ? settings->GetLevelFileName(index) : std::string();
    PersistentManager* manager = GetPersistentManagerPtr();
    // The file as the persistent manager will open it.
    if (!fileName.empty() && manager != nullptr && FileExists(manager->RemapPath(fileName)))
    {
        levelPath = fileName;
        resolvedIndex = index;
        // The shared file goes by build index, so index 3 gives sharedassets3.assets.
        sharedAssetsPath = FormatToString("sharedassets%d.assets", index);
        return true;
    }
    ErrorString(FormatToString("Level '%s' (%d) couldn't be loaded because it has not been added to the build "
                               "settings.\nTo add a level to the build settings use the menu File->Build Settings...",
                               EscapeStoredText(name).c_str(), index));
    return false;
}

// The IDs are collected once and looked up again at each use, because destroying one object can
// take others on the list with it. Game objects without a parent or without a transform go first,
// and a second pass destroys what is still alive. The level managers follow, then the
// worldDestroyed hooks run.
void DestroyWorld()
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<int32_t> sceneObjects;
    CollectSceneGameObjects(sceneObjects);
    // Roots first: each takes its children along.
    for (int32_t instanceID : sceneObjects)
    {
        auto* gameObject = dynamic_cast<GameObject*>(InstanceIDMapFind(instanceID));
        if (gameObject == nullptr)
            continue;
        auto* transform = static_cast<Transform*>(gameObject->FindComponentOfClass(ClassIDs::Transform));
        if (transform == nullptr || transform->GetParent() == nullptr)
            DestroyObjectChecked(gameObject, false);
    }
    for (int32_t instanceID : sceneObjects)
        if (Object* left = InstanceIDMapFind(instanceID))
            DestroyObjectChecked(left, false);
    DestroyLevelManagers();
    GetEngineHookTable()->worldDestroyed.Invoke();
    LogPrintf("UnloadTime: %f ms\n", static_cast<double>(LevelElapsedMilliseconds(start)));
}

// The device's cached state is reset before clearRenderStateLookupCache runs, since that cache
// depends on it. LoadLevelOnMainThread calls this after the queue is awake and before it sends
// OnLevelWasLoaded, so the delayed calls updated here run ahead of that message.
void AfterLevelLoad()
{
    GetEngineHookTable()->afterLevelLoad.Invoke();
    RunLevelModuleStep(g_LevelLoadModules.releaseUnusedTemporaryRenderTextures);
    if (GfxDevice* device = GetGfxDevicePtr())
        device->ResetCachedState();
    RunLevelModuleStep(g_LevelLoadModules.clearRenderStateLookupCache);
    RunLevelModuleStep(g_LevelLoadModules.scriptRuntimeAfterLoad);
    RunLevelModuleStep(g_LevelLoadModules.particleRendererStep);
    RunLevelModuleStep(g_LevelLoadModules.physicsAfterLoad);
    if (DelayedCallManager* calls = GetDelayedCallManager())
        calls->Update(kAfterLevelLoadCallMask);
    RunLevelModuleStep(g_LevelLoadModules.applyQualityLevel);
}

// Replaces the open scene. The level record is updated after the old world is gone but before the
// queue is woken, so the new objects find the new index and path while they wake. The level
// message, the illumination and the levelLoaded hooks follow once the queue has been woken.
void LoadLevelOnMainThread(int32_t index, const std::string& path, AwakeFromLoadQueue& queue)
{
    RunLevelModuleStep(g_LevelLoadModules.hideKeyboard);
    CurrentLevel* level = GetCurrentLevel();

    // What must survive is marked not to be saved for the time of the destruction; what already was
    // keeps the mark.
    std::vector<int32_t> kept;
    if (level != nullptr)
    {
        dynamic_array<int32_t>& keep = level->keepAcrossLoads;
        for (size_t i = 0; i < keep.size();)
        {
            Object* object = InstanceIDMapFind(keep[i]);
            if (object == nullptr)
            {
                // The last ID fills the gap and i stays put so that it is examined next: with 7,
                // 0, 9 the 0 is overwritten by 9, the list shrinks to 7, 9 and position 1 is
                // looked at again.
                keep[i] = keep.back();
                keep.pop_back();
                continue;
            }
            CollectKeptObjectTree(*object, kept);
            ++i;
        }
    }
    // Only objects marked here are remembered. Flags of 1 become 5 and return to 1 after the
    // destruction, while an object that already had 4 is skipped and still has it afterwards.
    std::vector<int32_t> markedIDs;
    for (int32_t instanceID : kept)
    {
        Object* object = InstanceIDMapFind(instanceID);
        if (object == nullptr || (object->GetHideFlags() & kLevelDontSaveHideFlag) != 0)
            continue;
        object->SetHideFlags(object->GetHideFlags() | kLevelDontSaveHideFlag);
        markedIDs.push_back(instanceID);
    }

    RunLevelModuleStep(g_LevelLoadModules.audioBeforeUnload);
    DestroyWorld();

    for (int32_t instanceID : markedIDs)
        if (Object* object = InstanceIDMapFind(instanceID))
            object->SetHideFlags(object->GetHideFlags() & ~kLevelDontSaveHideFlag);

    if (level != nullptr)
    {
        level->levelIndex = index;
        level->levelPath = path;
        level->fromAssetBundle = false;
        // A negative index means a bundle scene: the pending name left by ResolveLevelLoad becomes
        // the loaded one, and the pending name is empty again.
        if (index < 0)
        {
            level->fromAssetBundle = true;
            level->loadedBundleSceneName = level->pendingBundleSceneName;
            level->pendingBundleSceneName.clear();
        }
    }

    IntegrateLevelAwakeQueue(path.c_str(), queue, kLoadSingleScene, false);
    AfterLevelLoad();

    MessagePayload data;
    data.type = kMessageParameterInt;
    data.intValue = level != nullptr ? level->levelIndex : index;
    SendMessageToAllActiveGameObjects(EngineMessages::OnLevelWasLoaded, data);
    LoadLevelIllumination(path);
    GetEngineHookTable()->levelLoaded.Invoke();
    if (TimeManager* time = GetTimeManager())
        time->NotifyLevelLoaded();
}

// Leaves the level record, the kept objects and the existing world alone, and runs neither
// AfterLevelLoad nor the level message. Merging the added scene's managers is left to the hooks
// around the wake-up.
void IntegrateAdditiveScene(const std::string& path, AwakeFromLoadQueue& queue, int32_t mode)
{
    IntegrateLevelAwakeQueue(path.c_str(), queue, mode, true);
}

// Destroys the old level managers but no game objects. It runs some of the AfterLevelLoad steps
// itself, without the afterLevelLoad hooks, the device reset or the level message.
void IntegrateMainData(AwakeFromLoadQueue& queue)
{
    DestroyLevelManagers();
    IntegrateLevelAwakeQueue("mainData", queue, kLoadMainData, false);
    RunLevelModuleStep(g_LevelLoadModules.physicsAfterLoad);
    if (DelayedCallManager* calls = GetDelayedCallManager())
        calls->Update(kAfterLevelLoadCallMask);
    RunLevelModuleStep(g_LevelLoadModules.applyQualityLevel);
    RunLevelModuleStep(g_LevelLoadModules.particleRendererStep);
    LoadLevelIllumination("mainData");
}

// Covers the preload manager's whole queue, which takes asset loads and unloads too, so it can be
// true with no level on its way.
bool IsLoadingLevel() { return GetPreloadManager().HasPendingOperations(); }

int32_t GetLoadedLevelIndex()
{
    CurrentLevel* level = GetCurrentLevel();
    return level != nullptr ? level->levelIndex : -1;
}

// The build index decides first; the bundle name is used only when the index is negative.
std::string GetLoadedLevelName()
{
    CurrentLevel* level = GetCurrentLevel();
    if (level == nullptr)
        return std::string();
    if (level->levelIndex >= 0)
    {
        BuildSettings* settings = GetBuildSettings();
        return settings != nullptr ? settings->GetSceneName(level->levelIndex) : std::string();
    }
    if (level->fromAssetBundle)
        return level->loadedBundleSceneName;
    return std::string();
}

int32_t GetLevelCount()
{
    BuildSettings* settings = GetBuildSettings();
    return settings != nullptr ? settings->GetSceneCount() : 0;
}
