#pragma once
#include <cstdint>

class Object;

// Objects are unregistered on the calling thread in batches of up to 256 and freed on the
// "BatchDeleteObjects" thread. A batch reaches the thread only when it is committed.
struct DeletionBatch
{
    static constexpr int32_t kMaxCount = 256;
    int32_t capacity = 0;
    int32_t count = 0;
    Object** objects = nullptr; // the reserved slots inside the ring (or a local array without the thread)
};

// Called by engine start-up and shutdown; both are registered in the start-up table.
void StartBatchDeleteThread();
void StopBatchDeleteThread();
bool IsBatchDeleteThreadRunning();

void BeginDeletionBatch(DeletionBatch& batch, int32_t wantedCount);
void AddToDeletionBatch(Object* object, DeletionBatch& batch);
void CommitDeletionBatch(DeletionBatch& batch);
// Deletes the live objects of the IDs (IDs without one are passed over), in batches of up to 256.
void BatchDeleteObjects(const int32_t* instanceIDs, int32_t count);
// The same as an unload: an object read from a file keeps its file identity under its instance ID,
// so that a later reference to it reads it again from its file instead of finding it destroyed.
void BatchUnloadObjects(const int32_t* instanceIDs, int32_t count);

// Blocks until the thread has freed everything committed so far.
void WaitForBatchDeletes();
// Batches committed since start-up.
uint64_t GetCommittedDeletionBatchCount();
