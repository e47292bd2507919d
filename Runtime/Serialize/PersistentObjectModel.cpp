/*
 * Holds the process-wide pointer to the installed object model and the fallback behaviour a model
 * inherits when it overrides nothing. The bulk fallbacks reduce to the single-object virtuals, so
 * a model that supplies only those still works; queued entries are filtered, then take the same
 * awake path as loaded objects.
 */
#include "Runtime/Serialize/PersistentObjectModel.h"

#include <atomic>
#include <vector>

#include "Runtime/Serialize/ActivationQueue.h"

namespace
{
std::atomic<PersistentObjectModel*> g_Model{nullptr};
}

void SetPersistentObjectModel(PersistentObjectModel* model) { g_Model.store(model); }

PersistentObjectModel* GetPersistentObjectModel() { return g_Model.load(); }

// Positions are kept: with only 5 in memory, {5, 0, 7} becomes {0, 0, 7}.
void PersistentObjectModel::ClearLiveInstanceIDs(int32_t* instanceIDs, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (instanceIDs[i] != 0 && FindObject(instanceIDs[i]) != nullptr)
            instanceIDs[i] = 0;
}

size_t PersistentObjectModel::ProduceObjects(int32_t classID, MemoryLabel label, const int32_t* instanceIDs,
                                             PersistentObject** out, size_t count)
{
    size_t made = 0;
    // The bound is tested first, so out[count] is never written. If the third of four fails,
    // out[2] is null, out[3] stays untouched and 2 is returned.
    while (made < count && (out[made] = ProduceObject(classID, instanceIDs != nullptr ? instanceIDs[made] : 0, label)) != nullptr)
        ++made;
    return made;
}

bool PersistentObjectModel::CanProduceAhead(int32_t) { return true; }

void PersistentObjectModel::PostLoadOnLoadingThread(PersistentObject*) {}

bool PersistentObjectModel::HasLoadingThreadStep(int32_t) { return true; }

void PersistentObjectModel::PostLoad(PersistentObject*, int32_t) {}

void PersistentObjectModel::BindProducedScript(PersistentObject*, int32_t, PersistentObject*) {}

void PersistentObjectModel::BeginReadBatch() {}

void PersistentObjectModel::EndReadBatch() {}

void PersistentObjectModel::AwakeLoadedObjects(const LoadedObject* objects, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        RegisterInstanceID(objects[i].object, objects[i].instanceID);
    // A separate pass, so that every object of the batch is already registered when the first
    // PostLoad runs.
    for (size_t i = 0; i < count; ++i)
        PostLoad(objects[i].object, 3);
}

void PersistentObjectModel::AwakeQueuedObjects(const ActivationEntry* entries, size_t count)
{
    std::vector<LoadedObject> objects;
    objects.reserve(count);
    for (size_t i = 0; i < count; ++i)
        if (entries[i].instanceID != ActivationQueue::kEmptyKey && entries[i].instanceID != ActivationQueue::kDeletedKey &&
            entries[i].object != nullptr)
            objects.push_back(LoadedObject{entries[i].object, entries[i].instanceID});
    // Virtual call, so an overridden awake order applies here too; count may be 0.
    AwakeLoadedObjects(objects.data(), objects.size());
}

void PersistentObjectModel::RepairLinksOfLoaded(PersistentObject* const*, size_t) {}
