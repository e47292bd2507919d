/*
 * Reads listed objects on the loader thread and finishes them on the main thread in time slices.
 * RunOnLoaderThread fills the integration queue while reading, IntegrateStep drains it within a
 * budget at each call, and FinishOnMainThread does the last texture uploads and frees the queue's
 * blocks. The two creating functions at the end hand their operations to the preload manager,
 * except for a resource load that matches nothing, which is returned already done.
 */
#include "Runtime/Player/LoadOperation.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Player/LevelLoadModules.h"
#include "Runtime/Player/LoadingServices.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PersistentObjectModel.h"

namespace
{
// Progress while objects are read; the end of the thread part makes it 1.
constexpr float kLoadOperationReadingShare = 0.9f;

void PushForIntegration(int32_t instanceID, void* queue) { static_cast<IntegrationQueue*>(queue)->Push(instanceID); }
}

bool NeedsMainThreadIntegration(int32_t classID)
{
    // Derived classes count too, so every kind of texture is included.
    return IsDerivedFrom(classID, ClassIDs::AnimationClip) || IsDerivedFrom(classID, ClassIDs::Texture) ||
           IsDerivedFrom(classID, ClassIDs::Mesh);
}

bool IsSceneAssetClass(int32_t classID)
{
    return IsDerivedFrom(classID, ClassIDs::Material) || IsDerivedFrom(classID, ClassIDs::Sprite) ||
           NeedsMainThreadIntegration(classID);
}

// Progress callback of LoadListedObjects: a null object, or one whose class needs no integration,
// is not queued from here.
void QueueForIntegration(PersistentObject* object, int32_t instanceID, void* queue)
{
    if (object != nullptr && NeedsMainThreadIntegration(object->GetClassID()))
        static_cast<IntegrationQueue*>(queue)->Push(instanceID);
}

void LoadOperation::LoadListedObjects()
{
    LoadProgress progress;
    progress.output = ProgressDestination();
    progress.maximum = kLoadOperationReadingShare;
    progress.total = static_cast<float>(m_InstanceIDs.size());
    progress.callback = &QueueForIntegration;
    progress.userData = &m_IntegrationQueue;
    PersistentManager& manager = GetPersistentManager();
    manager.LoadObjectsThreaded(m_InstanceIDs.data(), m_InstanceIDs.size(), progress);
    // What the read pulled in besides the list, and what was not queued at once, integrates too.
    manager.PushQueuedIDs(&PushForIntegration, &m_IntegrationQueue);
}

void LoadOperation::RunOnLoaderThread()
{
    if (void (*advance)() = GetLevelLoadModules().advanceProceduralLoadingGeneration)
        advance();
    PersistentManager& manager = GetPersistentManager();
    // One lock spans both the threaded read and the push of the leftover IDs in LoadListedObjects.
    manager.Lock();
    LoadListedObjects();
    manager.Unlock();
    m_InstanceIDs.clear();
    SetProgress(1.0f);
}

bool LoadOperation::IntegrateStep(int32_t budgetMilliseconds)
{
    // IntegrateFor answers true only if the queue was already empty on entry, so the step that
    // takes the last object still returns false and completion waits for a later step.
    if (!m_IntegrationQueue.IntegrateFor(budgetMilliseconds))
        return false;
    // The textures the loaded procedural materials generate are part of the load.
    bool (*idle)() = GetLevelLoadModules().proceduralLoadingIdle;
    return idle == nullptr || idle();
}

void LoadOperation::FinishOnMainThread()
{
    UploadPendingTextures();
    // Freeing the blocks requires that the loader thread has finished pushing.
    m_IntegrationQueue.FreeBlocks();
}

void UnloadUnusedAssetsOperation::RunOnLoaderThread()
{
    GetPersistentManager().UnloadUnusedStreams();
}

void UnloadUnusedAssetsOperation::FinishOnMainThread()
{
    // After damaged data stopped the reads nothing is collected: the player stops, and the assets read
    // stay until it shuts down.
    if (!AreObjectReadsStopped())
        CollectUnusedAssets();
    SetProgress(1.0f);
}

LoadResourceOperation* CreateLoadResourceOperation(const std::string& path)
{
    auto* operation = new LoadResourceOperation;
    ResourceManager* resources = GetResourceManager();
    ResourceManager::Range range{};
    if (resources != nullptr)
        range = path.empty() ? resources->AllEntries() : resources->FindPath(path);
    // Without a resource manager or a match the operation is never queued. It gets full progress
    // and passes through performed to done at once, so a caller waiting on it is not held up.
    if (resources == nullptr || range.first == range.second)
    {
        operation->SetProgress(1.0f);
        operation->SetState(PreloadManagerOperation::kPerformed);
        operation->SetState(PreloadManagerOperation::kDone);
        return operation;
    }
    for (auto it = range.first; it != range.second; ++it)
        resources->CollectDependencies(it->second.GetInstanceID(), operation->GetInstanceIDs());
    GetPreloadManager().QueueOperation(operation);
    return operation;
}

UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation()
{
    auto* operation = new UnloadUnusedAssetsOperation;
    GetPreloadManager().QueueOperation(operation);
    return operation;
}
