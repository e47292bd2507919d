#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Memory/AddressTable.h"
#include "Runtime/Memory/AllocatorThreadSlot.h"
#include "Runtime/Memory/BaseAllocator.h"

// Takes every block from the C heap with a small header in front (AllocationHeader) and records
// where each block starts, so that it can answer for any pointer whether it is one of its blocks.
//
// Threads: any thread may allocate and free at once, without a lock of the allocator's own. Each
// thread counts its allocations in its own slot; the statistics are the sums over all slots and
// describe the live blocks only. Each slot also keeps a few freed small blocks per size for the next
// allocations of its thread: such a block stays recorded in the address table but is marked free in
// its header, so that it is not owned (Contains answers false). A freed block its slot has no room
// for goes straight back to the C heap; kept blocks go back when their thread cleans up
// (CleanupForThread) or when the allocator is destroyed.
template<class LLAlloc>
class QuarnDefaultAllocator : public BaseAllocator
{
public:
    explicit QuarnDefaultAllocator(const char* name);
    ~QuarnDefaultAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* p, size_t size, size_t alignment) override;
    void Deallocate(void* p) override;
    bool DeallocateIfOwned(void* p) override;
    bool Contains(const void* p) const override;
    size_t GetBlockSize(const void* p) const override;

    size_t GetUsedBytes() const override;
    size_t GetReservedBytes() const override;
    size_t GetPeakUsedBytes() const override;
    size_t GetOverheadBytes() const override;
    uint32_t GetAllocationCount() const override;

    // Returns the blocks the calling thread keeps for reuse to the C heap.
    void CleanupForThread() override;

    // Bytes per block beyond the requested size: the header and the worst-case padding at 16.
    static constexpr size_t kBlockOverhead = 23;
    // Threads beyond this many at once count in shared totals and keep no blocks for reuse.
    static constexpr int kThreadSlots = AllocatorThreadSlots::kSlotCount;
    // With several threads allocating at once, the peak may miss a high point by up to this many
    // bytes per thread; from one thread it is exact.
    static constexpr int64_t kPeakSlack = 64 * 1024;

    struct ThreadSlot;

private:
    ThreadSlot* CurrentSlot() const;
    void* AllocateFresh(size_t size, size_t alignment, ThreadSlot* slot);
    void Count(ThreadSlot* slot, int64_t blocks, int64_t bytes);
    void UpdatePeak(ThreadSlot* slot);
    int64_t SumUsed() const;
    int64_t SumCount() const;
    // Makes the slot's list of kept blocks when it has none; false when there is no memory for it.
    bool HasKeptBlocks(ThreadSlot& slot);
    void ReleaseBlock(void* user);
    void ReleaseKeptBlocks(ThreadSlot& slot, bool recorded);
    void ReportExtraRegionsOnce();

    AddressTable m_Table;
    ThreadSlot* m_Slots = nullptr; // kThreadSlots of them, each on its own cache lines
    void* m_SlotMemory = nullptr;
    // Counts of threads without a slot.
    std::atomic<int64_t> m_SharedCount{0};
    std::atomic<int64_t> m_SharedUsed{0};
    mutable std::atomic<int64_t> m_Peak{0};
    std::atomic<bool> m_ReportedExtraRegions{false};
};

struct LowLevelAllocator;
extern template class QuarnDefaultAllocator<LowLevelAllocator>;
