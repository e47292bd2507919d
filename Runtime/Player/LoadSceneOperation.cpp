#include "Runtime/Player/LoadSceneOperation.h"

#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Player/AssetBundleManager.h"
#include "Runtime/Player/LevelLoadModules.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/PreloadData.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
// Progress once the loader thread is through; 1 comes with the scene's activation.
constexpr float kSceneReadShare = 0.9f;
constexpr uint32_t kSceneDontSaveHideFlag = 4;

void SceneLoadPushForIntegration(int32_t instanceID, void* queue) { static_cast<IntegrationQueue*>(queue)->Push(instanceID); }

// The objects of a scene whose reads damaged data stopped: none of them woke, and nothing has made
// their links agree (a game object may list a component twice, list its transform twice, or list one
// that another game object lists too), so every walk through those links would reach some object
// twice or after it is gone. Nothing outside the scene can reach them: they were never entered in the
// instance-ID map. Each is destroyed once, as it is, without a walk; the queue is left holding objects
// that are gone, and is cleared next.
void DestroyHalfReadSceneObjects(const AwakeFromLoadQueue& queue)
{
    std::vector<Object*> objects;
    for (int bucket = 0; bucket < AwakeFromLoadQueue::kBucketCount; ++bucket)
        for (const AwakeFromLoadQueue::Item& item : queue.GetBucket(bucket))
            if (item.object != nullptr)
                objects.push_back(item.object);
    if (objects.empty())
        return;
    std::sort(objects.begin(), objects.end());
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    DeletionBatch batch;
    BeginDeletionBatch(batch, static_cast<int32_t>(std::min<size_t>(objects.size(), DeletionBatch::kMaxCount)));
    for (Object* object : objects)
        AddToDeletionBatch(object, batch);
    CommitDeletionBatch(batch);
}
}

LoadSceneOperation::LoadSceneOperation(const std::string& levelPath, const std::string& sharedAssetsPath,
                                       int32_t levelIndex, int32_t mode, bool mustCompleteNextFrame)
    : m_PreloadList(kMemDynamicArray), m_LevelIndex(levelIndex), m_LevelPath(levelPath),
      m_SharedAssetsPath(sharedAssetsPath), m_Mode(mode), m_MustCompleteNextFrame(mustCompleteNextFrame),
      m_AwakeQueue(kMemSerialization)
{
}

LoadSceneOperation::~LoadSceneOperation() = default;

void LoadSceneOperation::ReadPreloadData()
{
    PersistentManager& manager = GetPersistentManager();
    const int32_t instanceID = manager.PathAndPathIDToInstanceID(m_SharedAssetsPath, PreloadData::kLocalID);
    PersistentObject* found = nullptr;
    {
        ObjectTableLock lock;
        found = InstanceIDMapFind(instanceID);
    }
    if (found == nullptr)
        found = manager.ReadObjectNow(instanceID);
    auto* preload = dynamic_cast<PreloadData*>(found);
    if (preload == nullptr)
        return;
    std::vector<int32_t> list;
    list.reserve(preload->m_Assets.size());
    for (const PPtr<Object>& asset : preload->m_Assets)
        list.push_back(asset.GetInstanceID());
    if (AssetBundleManager* bundles = GetAssetBundleManagerPtr())
        bundles->ResolvePreloadOrder(preload->m_Dependencies, list, false);
    m_PreloadList.assign(list.data(), list.data() + list.size());
}

void LoadSceneOperation::CollectLevelObjects(std::vector<int64_t>& pathIDs, std::vector<size_t>& awakePositions)
{
    std::vector<int64_t> fileIDs;
    std::vector<int32_t> classIDs;
    GetPersistentManager().GetObjectPathIDsAndClassIDs(m_LevelPath, fileIDs, classIDs);
    for (size_t i = 0; i < fileIDs.size(); ++i)
    {
        const int32_t classID = classIDs[i];
        // The global managers came with the start-up; an added scene brings no level managers but
        // its lightmap settings, which are merged into the loaded ones.
        if (IsDerivedFrom(classID, ClassIDs::GlobalGameManager))
            continue;
        if (IsDerivedFrom(classID, ClassIDs::LevelGameManager) && m_Mode == kLoadAdditiveScene &&
            classID != ClassIDs::LightmapSettings)
            continue;
        pathIDs.push_back(fileIDs[i]);
        if (!IsSceneAssetClass(classID))
            awakePositions.push_back(pathIDs.size() - 1);
    }
}

void LoadSceneOperation::CloseLoadedSceneFiles()
{
    PersistentManager& manager = GetPersistentManager();
    for (const std::string* path : {&m_LevelPath, &m_SharedAssetsPath})
        if (!path->empty() && !manager.IsExternalStream(*path))
            manager.UnloadStream(*path, false);
}

void LoadSceneOperation::RunOnLoaderThread()
{
    if (void (*advance)() = GetLevelLoadModules().advanceProceduralLoadingGeneration)
        advance();
    PersistentManager& manager = GetPersistentManager();
    if (!m_SharedAssetsPath.empty())
        ReadPreloadData();

    std::vector<int64_t> levelList;
    std::vector<size_t> awakePositions;
    if (!m_LevelPath.empty())
    {
        manager.Lock();
        std::string error = manager.GetLoadError(m_LevelPath);
        // A file that is not there at all is no error of the manager's, and the load would then switch
        // to an empty level and tell the scripts it was loaded, saying nothing: a failure reported as
        // success. It is one here, told as missing. Either way nothing of the file is read, and the
        // scene in place stays (FinishOnMainThread says why).
        if (error.empty() && !manager.IsStreamLoaded(m_LevelPath))
            error = FormatToString("Failed to load '%s' because it is missing.", EscapeStoredText(m_LevelPath).c_str());
        if (!error.empty())
        {
            ErrorString(error);
            m_LevelFileError = true;
        }
        else
        {
            CollectLevelObjects(levelList, awakePositions);
        }
        manager.Unlock();
    }

    LoadProgress progress;
    progress.output = ProgressDestination();
    progress.maximum = kSceneReadShare;
    progress.total = static_cast<float>(levelList.size() + m_PreloadList.size());
    progress.callback = &QueueForIntegration;
    progress.userData = &GetIntegrationQueue();

    manager.LoadObjectsThreaded(m_PreloadList.data(), m_PreloadList.size(), progress);
    if (!m_SharedAssetsPath.empty())
    {
        std::vector<int64_t> pathIDs;
        std::vector<int32_t> instanceIDs;
        manager.LoadStreamThreaded(m_SharedAssetsPath, pathIDs, instanceIDs, -1, false, progress);
    }

    manager.Lock();
    if (!levelList.empty())
    {
        std::vector<int32_t> instanceIDs;
        manager.LoadStreamThreaded(m_LevelPath, levelList, instanceIDs, static_cast<int32_t>(levelList.size()), true,
                                   progress);
        std::vector<int32_t> awakeIDs;
        awakeIDs.reserve(awakePositions.size());
        for (size_t position : awakePositions)
            if (position < instanceIDs.size() && instanceIDs[position] != 0)
                awakeIDs.push_back(instanceIDs[position]);
        std::vector<PersistentObjectModel::LoadedObject> taken;
        manager.TakeQueuedForAwake(awakeIDs.data(), awakeIDs.size(), taken);
        m_AwakeQueue.Reserve(taken.size());
        for (const PersistentObjectModel::LoadedObject& loaded : taken)
        {
            auto* object = dynamic_cast<Object*>(loaded.object);
            if (object == nullptr)
                continue;
            object->SetInstanceID(loaded.instanceID);
            m_AwakeQueue.Add(*object);
        }
    }
    // The scene's objects are handed to the main thread once, after the level file is read as well as
    // the shared assets: the first integration makes their links agree (and tells what it repaired), and
    // by then damage anywhere in the scene's files has stopped the reads, so whether a repair is told
    // never depends on how far the loader thread got before the main thread's next frame. (Textures,
    // meshes and clips are queued the moment they are read; their integration repairs nothing.)
    manager.PushQueuedIDs(&SceneLoadPushForIntegration, &GetIntegrationQueue());
    CloseLoadedSceneFiles();
    manager.Unlock();
    SetProgress(kSceneReadShare);
}

void LoadSceneOperation::FinishOnMainThread()
{
    LoadOperation::FinishOnMainThread();
    // A level file that could not be read leaves the scene in place: switching would destroy it for a
    // level none of whose objects were read, name that level as the loaded one and send the scripts
    // its level-loaded message, a failure reported as success. Damaged data the program stops over:
    // the scene in place stays too, and nothing of the half-read one wakes; its objects go at once.
    if (!m_LevelFileError && !AreObjectReadsStopped())
    {
        switch (m_Mode)
        {
            case kLoadSingleScene: LoadLevelOnMainThread(m_LevelIndex, m_LevelPath, m_AwakeQueue); break;
            case kLoadAdditiveScene: IntegrateAdditiveScene(m_LevelPath, m_AwakeQueue, m_Mode); break;
            case kLoadMainData: IntegrateMainData(m_AwakeQueue); break;
            default: break;
        }
    }
    else if (AreObjectReadsStopped())
        DestroyHalfReadSceneObjects(m_AwakeQueue);
    ReleaseLoadData();
    SetProgress(1.0f);
}

void LoadSceneOperation::ReleaseLoadData()
{
    m_PreloadList.clear();
    m_AwakeQueue.Clear();
    GetIntegrationQueue().FreeBlocks();
}

LoadSceneOperation* CreateLoadSceneOperation(const std::string& levelPath, const std::string& sharedAssetsPath,
                                             int32_t levelIndex, int32_t mode, bool mustCompleteNextFrame)
{
    auto* operation = new LoadSceneOperation(levelPath, sharedAssetsPath, levelIndex, mode, mustCompleteNextFrame);
    PreloadManager& preload = GetPreloadManager();
    preload.QueueOperation(operation);
    // Runs right behind the scene: what the old scene alone used goes. The queue holds the only reference.
    if (mode == kLoadSingleScene)
        CreateUnloadUnusedAssetsOperation()->Release();
    return operation;
}

void CollectSceneGameObjects(std::vector<int32_t>& instanceIDs)
{
    std::vector<Object*> gameObjects;
    FindObjectsOfClass(ClassIDs::GameObject, &gameObjects, false);
    for (Object* object : gameObjects)
        if (!object->IsPersistent() && (object->GetHideFlags() & kSceneDontSaveHideFlag) == 0)
            instanceIDs.push_back(object->GetInstanceID());
}
