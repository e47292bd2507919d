#pragma once
#include <cstddef>

#include "Runtime/Memory/MemoryLabels.h"

// While a watch lives, the labelled allocation entries (AllocateWithLabel, AllocateAlignedWithLabel,
// ReallocateWithLabel, FreeWithLabel) tell it, on the thread that made it, which label each block
// was allocated and freed under, whether the block comes from the router's allocators or from the
// plain heap of the malloc switch. For diagnosis and tests. Watches on one thread nest; the innermost
// one is told. It keeps the last 256 blocks.
class AllocationLabelWatch
{
public:
    AllocationLabelWatch();
    ~AllocationLabelWatch();
    AllocationLabelWatch(const AllocationLabelWatch&) = delete;
    AllocationLabelWatch& operator=(const AllocationLabelWatch&) = delete;

    struct Block
    {
        const void* block;
        size_t size;           // as asked for
        MemoryLabel allocated; // the label it was allocated under
        MemoryLabel freed;     // the label it was freed under; -1 while it is live
    };

    // The label the block was last allocated under while the watch lived; -1 when it saw none.
    MemoryLabel AllocatedLabel(const void* block) const;
    // The label that allocation was freed under; -1 while it is live or unseen.
    MemoryLabel FreedLabel(const void* block) const;
    // The blocks seen, oldest first.
    size_t GetBlockCount() const { return m_Used; }
    Block GetBlock(size_t index) const;

    // Called by the allocation entries; the watch of the calling thread, or null.
    static AllocationLabelWatch* Current();
    void NoteAllocation(const void* block, size_t size, MemoryLabel label);
    void NoteFree(const void* block, MemoryLabel label);

private:
    static constexpr size_t kEntryCount = 256;
    const Block* Find(const void* block) const;

    Block m_Entries[kEntryCount] = {};
    size_t m_Used = 0; // entries written so far, at most kEntryCount
    size_t m_Next = 0; // where the next one goes
    AllocationLabelWatch* m_Outer;
};
