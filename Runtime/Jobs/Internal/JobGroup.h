#pragma once
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Threads/AtomicQueue.h"

struct JobGroup;

// Bit 31 of a job's index word: the function takes an index (the low 31 bits).
constexpr uint32_t kJobIndexCall = 0x80000000u;
// Bit 31 of a group's remaining count: the group's node is in a group queue.
constexpr uint32_t kGroupQueuedBit = 0x80000000u;
// Finishing the first job of a dequeued group also takes its node out of the count.
constexpr uint32_t kQueuedJobDecrement = 0x80000001u;

// One job. Linked through next in its group's list, on the ready stack or on the free-job stack.
struct JobNode : AtomicNode
{
    void* function = nullptr; // a JobFunc, or a JobForEachFunc when the index word has bit 31
    void* userData = nullptr;
    uint32_t indexWord = 0;
    JobGroup* group = nullptr;

    void Set(JobFunc plain, void* data)
    {
        function = reinterpret_cast<void*>(plain);
        userData = data;
        indexWord = 0;
    }
    void SetIndexed(JobForEachFunc indexed, void* data, uint32_t index)
    {
        function = reinterpret_cast<void*>(indexed);
        userData = data;
        indexWord = kJobIndexCall | index;
    }
    JobNode* NextJob() const { return static_cast<JobNode*>(Next()); }
};

// A scheduled set of jobs. The word holds the unclaimed job list and the version: even while idle or
// finished, odd while its list is claimed and running.
struct alignas(16) JobGroup
{
    TaggedPointer word;
    std::atomic<uint32_t> remaining{0};
    JobNode* lastJob = nullptr;
    JobFunc completion = nullptr;
    void* completionData = nullptr;
    AtomicQueueNode* node = nullptr; // carries the group through a group queue and the free-group stack
    JobFence dependency;

    JobNode* FirstJob() const { return static_cast<JobNode*>(__atomic_load_n(&word.pointer, __ATOMIC_ACQUIRE)); }
    uint64_t Version() const { return AtomicLoadTag(&word); }
};

// Fence states read from a group's version.
inline bool IsFenceVersionPending(uint64_t groupVersion, uint32_t fenceVersion)
{
    uint32_t v = static_cast<uint32_t>(groupVersion);
    return v == fenceVersion - 2 || v == fenceVersion - 1;
}
