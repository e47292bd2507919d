#pragma once
#include <cstdint>

#include "Runtime/Memory/AddressTable.h"
#include "Runtime/Memory/BaseAllocator.h"

// Serves the global new and delete straight from the system heap ("IOS new_delete"). It keeps no
// statistics. The system heap cannot answer for pointers it did not hand out, so the allocator
// records the start of every block it gives out and answers ownership from that record.
//
// Threads: any thread may allocate and free at once, without a lock. Each thread keeps a few freed
// small blocks per size for its next allocations (in its slot, AllocatorThreadSlots): such a block
// stays recorded but marked in the record, so that it is not owned (Contains answers false) and a
// second free of it is refused. A freed block its thread has no room for goes straight back to the
// system heap; kept blocks go back when their thread cleans up (CleanupForThread) or when the
// allocator is destroyed.
class IphoneNewLabelAllocator final : public BaseAllocator
{
public:
    IphoneNewLabelAllocator();
    ~IphoneNewLabelAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* p, size_t size, size_t alignment) override;
    // Frees only blocks this allocator handed out; anything else is left alone.
    void Deallocate(void* p) override;
    bool DeallocateIfOwned(void* p) override;
    // As DeallocateIfOwned, for a block the caller knows was allocated with the given size (the
    // sized delete): the size tells how the block may serve again (for the plain free, the class
    // noted in the record when the block was made).
    bool DeallocateSizedIfOwned(void* p, size_t size);
    bool Contains(const void* p) const override;
    // The system heap's usable size of the block (at least the requested size); 0 when not ours.
    size_t GetBlockSize(const void* p) const override;

    // Returns the blocks the calling thread keeps for reuse to the system heap.
    void CleanupForThread() override;

    // Kept blocks are sorted in 16-byte steps: class c holds blocks of at least 16c usable bytes,
    // up to this many classes.
    static constexpr size_t kKeepClasses = 33;
    static constexpr uint32_t kKeepPerClass = 32;
    // At most this many bytes (16 per class step) kept by one thread.
    static constexpr uint32_t kKeepBytes = 128 * 1024;

    struct ThreadSlot;

private:
    static constexpr uint8_t kLargeBlockTag = 255;
    static_assert(kKeepClasses <= kLargeBlockTag, "a class must fit the record's tag");

    ThreadSlot* CurrentSlot() const;
    // A block from the system heap, recorded with the class it was made for (kLargeBlockTag for
    // sizes beyond the kept classes).
    void* AllocateFresh(size_t size, size_t alignment, uint8_t keepClass);
    // Keeps a block this thread marked in the class given, or lets it go when there is no room.
    void Keep(void* p, size_t keepClass);
    void ReleaseKeptBlocks(ThreadSlot& slot);

    AddressTable m_Table;
    ThreadSlot* m_Slots = nullptr; // AllocatorThreadSlots::kSlotCount of them, each on its own cache lines
    void* m_SlotMemory = nullptr;
};
