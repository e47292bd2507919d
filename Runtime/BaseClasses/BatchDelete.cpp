/*
 * Deletes objects in two steps: the calling thread takes them out of the instance-ID map under the
 * object lock, then a background thread does the costlier freeing. A batch's slots are reserved
 * directly in a ring buffer, filled in place and published on commit, so the pointers are never
 * copied. When the thread isn't running, the same calls use a temporary array and free the objects
 * on the spot. Two counters, batches committed and batches freed, let a caller wait for the thread
 * to catch up. Begin, add and commit must run in that order, with no start or stop of the thread
 * between begin and commit.
 */
#include "Runtime/BaseClasses/BatchDelete.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/Jobs/StreamRingBuffer.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Threads/Thread.h"

namespace
{
constexpr uint32_t kRingSize = 0x100000;
// After the object model (order 0) at start-up, and so before it at shutdown.
constexpr int kStartupOrder = 1;

struct BatchDeleteThread
{
    Thread thread;
    StreamRingBuffer ring;
};

BatchDeleteThread* g_Thread = nullptr;
std::atomic<uint64_t> g_Committed{0};
std::atomic<uint64_t> g_Freed{0};

// The thread's loop: one record per batch, a count of 0 ends it.
void* BatchDeleteLoop(void* userData)
{
    StreamRingBuffer& ring = static_cast<BatchDeleteThread*>(userData)->ring;
    for (;;)
    {
        // Must mirror the order in which BeginDeletionBatch writes: first the count, then that
        // many pointers aligned to 8.
        const int32_t count = ring.ReadValueType<int32_t>();
        if (count <= 0)
        {
            ring.PublishRead();
            break;
        }
        auto* objects = static_cast<Object* const*>(ring.GetReadDataPointer(uint32_t(count) * sizeof(Object*), 8));
        if (objects != nullptr)
            for (int32_t i = 0; i < count; ++i)
                DeleteUnregisteredObject(objects[i]);
        // The slots lie in the ring itself, so their space is given back only after the last one
        // has been read. The batch is counted after its deletions, so a waiter that sees the count
        // knows the destructors have run.
        ring.PublishRead();
        g_Freed.fetch_add(1);
        g_Freed.notify_all();
    }
    return nullptr;
}

void StartAtStartup(void*) { StartBatchDeleteThread(); }
void StopAtShutdown(void*) { StopBatchDeleteThread(); }

struct StartupRegistrar
{
    StartupRegistrar() { RegisterStartupCleanupCallbacks(&StartAtStartup, &StopAtShutdown, kStartupOrder, nullptr); }
} g_Registrar;
}

void StartBatchDeleteThread()
{
    if (g_Thread != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(BatchDeleteThread), kMemGarbageCollector, alignof(BatchDeleteThread), "", __LINE__);
    g_Thread = new (memory) BatchDeleteThread();
    g_Thread->ring.Create(StreamRingBuffer::kModeThreaded, kRingSize);
    g_Thread->thread.SetName("BatchDeleteObjects");
    g_Thread->thread.SetPriority(kBelowNormalPriority);
    if (g_Thread->thread.TryStartThread(&BatchDeleteLoop, g_Thread))
        return;
    // Without the thread, batches are deleted where they are made, as before the thread starts. The
    // start is asked for again at each engine start; the refusal is told once.
    static std::atomic<bool> s_Told{false};
    char reason[128] = {};
    if (!s_Told.exchange(true))
        WarningString(FormatToString("The BatchDeleteObjects thread could not start (%s); objects are deleted on the thread that deletes them",
                                     strerror_r(g_Thread->thread.GetStartError(), reason, sizeof(reason))));
    // A null g_Thread is what sends later batches down the path that frees on the calling thread,
    // so the half-built state is torn down completely.
    g_Thread->ring.Destroy();
    g_Thread->~BatchDeleteThread();
    FreeWithLabel(g_Thread, kMemGarbageCollector);
    g_Thread = nullptr;
}

void StopBatchDeleteThread()
{
    if (g_Thread == nullptr)
        return;
    // Records are read in order, so batches published earlier are still freed before this 0 ends
    // the loop. The join must come before the ring is destroyed, because the loop reads from it
    // until then.
    g_Thread->ring.WriteValueType<int32_t>(0);
    g_Thread->ring.PublishWrite();
    g_Thread->thread.Join(false);
    g_Thread->ring.Destroy();
    g_Thread->~BatchDeleteThread();
    FreeWithLabel(g_Thread, kMemGarbageCollector);
    g_Thread = nullptr;
}

bool IsBatchDeleteThreadRunning() { return g_Thread != nullptr; }

void BeginDeletionBatch(DeletionBatch& batch, int32_t wantedCount)
{
    // At least 1, because a record with count 0 would end the thread's loop. A request for 1000
    // gets 256 slots, and BatchDeleteAddOne starts further batches as needed.
    batch.capacity = std::clamp(wantedCount, 1, DeletionBatch::kMaxCount);
    batch.count = 0;
    const size_t bytes = size_t(batch.capacity) * sizeof(Object*);
    if (g_Thread != nullptr)
    {
        // The record's length is fixed here, before anyone knows how many objects will be added,
        // so it is the capacity that is written. CommitDeletionBatch makes up for the difference.
        g_Thread->ring.WriteValueType<int32_t>(batch.capacity);
        batch.objects = static_cast<Object**>(g_Thread->ring.GetWriteDataPointer(uint32_t(bytes), 8));
    }
    else
    {
        // Without the thread the batch is freed on this thread when committed.
        batch.objects = static_cast<Object**>(AllocateWithLabel(bytes, kMemTempAlloc, 16, "", __LINE__));
    }
}

namespace
{
void BatchDeleteAddOne(Object* object, DeletionBatch& batch, bool unload)
{
    // Destroyed, a persistent object is recorded as gone from its file; unloaded, it stays there.
    if (object->IsPersistent() && !unload)
    {
        if (PersistenceHooks* hooks = GetPersistenceHooks())
            hooks->MakeObjectUnpersistent(object->GetInstanceID(), 1);
        object->SetPersistent(false);
    }
    // A full batch is committed and replaced in the same struct, so a caller can add any number of
    // objects and commit once at the end.
    if (batch.count == batch.capacity)
    {
        CommitDeletionBatch(batch);
        BeginDeletionBatch(batch, DeletionBatch::kMaxCount);
    }
    batch.objects[batch.count++] = object;
}
} // namespace

void AddToDeletionBatch(Object* object, DeletionBatch& batch) { BatchDeleteAddOne(object, batch, false); }

void CommitDeletionBatch(DeletionBatch& batch)
{
    {
        ObjectTableLock lock;
        for (int32_t i = 0; i < batch.count; ++i)
            if (batch.objects[i] != nullptr)
                UnregisterObjectBeforeDelete(batch.objects[i]);
        // The thread goes through every reserved slot, not just the used ones. With capacity 10
        // and 7 objects added, slots 7 to 9 are set to null here so that it reads no leftover ring
        // contents.
        for (int32_t i = batch.count; i < batch.capacity; ++i)
            batch.objects[i] = nullptr;
    }
    // Counted before publishing, so the freed count can't overtake the committed one.
    g_Committed.fetch_add(1);
    if (g_Thread != nullptr)
    {
        g_Thread->ring.PublishWrite();
    }
    else
    {
        for (int32_t i = 0; i < batch.count; ++i)
            DeleteUnregisteredObject(batch.objects[i]);
        FreeWithLabel(batch.objects, kMemTempAlloc);
        g_Freed.fetch_add(1);
    }
    batch.objects = nullptr;
    batch.count = 0;
    batch.capacity = 0;
}

namespace
{
void BatchDeleteInChunks(const int32_t* instanceIDs, int32_t count, bool unload)
{
    // 600 IDs make batches of 256, 256 and 88. Each batch is begun with exactly its chunk's size,
    // so BatchDeleteAddOne never has to commit in the middle of a chunk.
    for (int32_t start = 0; start < count; start += DeletionBatch::kMaxCount)
    {
        const int32_t chunk = std::min(count - start, DeletionBatch::kMaxCount);
        DeletionBatch batch;
        BeginDeletionBatch(batch, chunk);
        for (int32_t i = 0; i < chunk; ++i)
        {
            Object* object = InstanceIDMapFind(instanceIDs[start + i]);
            if (object != nullptr)
                BatchDeleteAddOne(object, batch, unload);
            else
                batch.objects[batch.count++] = nullptr;
        }
        CommitDeletionBatch(batch);
    }
}
} // namespace

void BatchDeleteObjects(const int32_t* instanceIDs, int32_t count) { BatchDeleteInChunks(instanceIDs, count, false); }
void BatchUnloadObjects(const int32_t* instanceIDs, int32_t count) { BatchDeleteInChunks(instanceIDs, count, true); }

void WaitForBatchDeletes()
{
    // The target is read once, so batches committed during the wait don't prolong it. The wait
    // returns when the count moves off the value just read, which may be one batch of several,
    // hence the loop.
    const uint64_t target = g_Committed.load();
    for (uint64_t freed = g_Freed.load(); freed < target; freed = g_Freed.load())
        g_Freed.wait(freed);
}

uint64_t GetCommittedDeletionBatchCount() { return g_Committed.load(); }
