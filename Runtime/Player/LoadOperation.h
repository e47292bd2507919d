#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Player/IntegrationQueue.h"
#include "Runtime/Player/PreloadManagerOperation.h"

class PersistentObject;

// Loads a list of objects: the loader thread reads them, and the main thread integrates each one
// while the read goes on (textures, meshes and clips the moment they are read, the rest at the end).
class LoadOperation : public PreloadManagerOperation
{
public:
    LoadOperation() = default;

    void RunOnLoaderThread() override;
    bool IntegrateStep(int32_t budgetMilliseconds) override;
    void FinishOnMainThread() override;

    // Filled before the operation is queued.
    std::vector<int32_t>& GetInstanceIDs() { return m_InstanceIDs; }
    IntegrationQueue& GetIntegrationQueue() { return m_IntegrationQueue; }

protected:
    // The reading half, run with the persistent manager locked.
    void LoadListedObjects();

private:
    std::vector<int32_t> m_InstanceIDs;
    IntegrationQueue m_IntegrationQueue;
};

// A script's asynchronous resource load.
class LoadResourceOperation : public LoadOperation
{
public:
    LoadResourceOperation() = default;
};

// Closes the serialized files nothing is loaded from on the loader thread, then collects unused assets
// on the main thread; the loader thread loads nothing in between.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    UnloadUnusedAssetsOperation() = default;

    void RunOnLoaderThread() override;
    void FinishOnMainThread() override;
    bool LoaderMayContinue() override { return false; }
};

// The resources under the path (every resource for the empty path) with their dependencies; one
// reference for the caller. Queued, unless nothing matches: then it is returned already done.
LoadResourceOperation* CreateLoadResourceOperation(const std::string& path);
// Queued; one reference for the caller.
UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation();

// The per-object step of a load: objects whose class needs main-thread work are queued at once.
void QueueForIntegration(PersistentObject* object, int32_t instanceID, void* queue);
// Textures, meshes and animation clips (and what derives from them).
bool NeedsMainThreadIntegration(int32_t classID);
// Materials and sprites, and what NeedsMainThreadIntegration holds for.
bool IsSceneAssetClass(int32_t classID);
