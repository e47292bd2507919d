#pragma once
#include <cstdint>

#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Threads/Mutex.h"

class Tlsf;

// Carves blocks from large pools, each a two-level segregated-fit heap built inside the pool's own
// memory; requests too large for the pools get a C-heap block of their own ("large" blocks, with
// the header of AllocationHeader). Pools are kept most recently used first; a pool goes back to
// the C heap as soon as its last block is freed.
template<class LLAlloc>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    // Requests whose rounded size is below splitSize use the first pool list, all others the
    // second. With useLocking every operation holds the mutex.
    DynamicHeapAllocator(uint32_t poolSize, size_t splitSize, bool useLocking, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* p, size_t size, size_t alignment) override;
    void Deallocate(void* p) override;
    // Null answers true; a block this allocator did not hand out answers false and changes nothing.
    bool DeallocateIfOwned(void* p) override;
    bool Contains(const void* p) const override;
    size_t GetBlockSize(const void* p) const override;
    bool SelfCheck() override;

    int GetPoolCount() const;
    // The size a request is served with: rounded to the alignment, then above 32 bytes to 1/32 of
    // its power of two.
    static size_t RequestSize(size_t size, size_t alignment);

private:
    struct Pool
    {
        Pool* prev;
        Pool* next;
        char* memory;
        uint32_t size;
        Tlsf* heap;
        uint32_t liveBlocks;
    };
    struct PoolList
    {
        Pool* head = nullptr;
        Pool* tail = nullptr;
    };
    struct LargeAllocation
    {
        LargeAllocation* next;
        void* raw;
        void* user;
        size_t rawSize;
        size_t size;
    };
    class ScopedLock;

    void* AllocateFromPools(PoolList& list, size_t size, size_t request, size_t alignment);
    void* AllocateLarge(size_t size, size_t alignment);
    Pool* FindPool(const void* p) const;
    LargeAllocation* FindLarge(const void* p) const;
    void ReleasePool(PoolList& list, Pool* pool);
    static void Unlink(PoolList& list, Pool* pool);
    static void PushFront(PoolList& list, Pool* pool);
    PoolList& ListOf(const Pool* pool);

    uint32_t m_PoolSize;
    size_t m_SplitSize;
    bool m_UseLocking;
    PoolList m_Lists[2];
    LargeAllocation* m_Large = nullptr;
    mutable Mutex m_Mutex;
};

struct LowLevelAllocator;
extern template class DynamicHeapAllocator<LowLevelAllocator>;
