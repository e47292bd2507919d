#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/MemoryLabels.h"

// Hands out elements of one fixed size from blocks taken from the allocation router, keeping free
// elements on an intrusive list (each free element holds the next in its first 8 bytes). Elements
// go back to the router only when the whole allocator is freed. Not thread-safe: its owner guards
// it.
class BlockAllocator
{
public:
    // name identifies the pool to its creator and is not kept. Element sizes below 8 become 8;
    // block bytes are rounded up to a multiple of 4,096.
    BlockAllocator(const char* name, uint32_t elementSize, uint32_t blockBytes, MemoryLabel label, uint32_t alignment);
    ~BlockAllocator();
    BlockAllocator(const BlockAllocator&) = delete;
    BlockAllocator& operator=(const BlockAllocator&) = delete;

    // Frees every block; every element handed out becomes invalid.
    void FreeAll();
    // Null (after a report) when size exceeds the element size or no block can be had.
    void* Allocate(size_t size);
    void* Allocate() { return Allocate(m_ElementSize); }
    // The element must come from this allocator and be live. With double-free checks on, an
    // element that is already free is reported and left as it is.
    void Deallocate(void* element);
    // Takes one more block and puts its elements at the front of the free list.
    void AddBlock();

    void SetMayGrow(bool mayGrow) { m_MayGrow = mayGrow; }
    uint32_t GetElementSize() const { return m_ElementSize; }
    uint32_t GetBlockBytes() const { return m_BlockBytes; }
    uint32_t GetElementsPerBlock() const { return m_ElementsPerBlock; }
    uint32_t GetBlockCount() const { return m_BlockCount; }

    // Double-free checks walk the free list on every release: on by default in debug builds.
    static void SetDoubleFreeChecks(bool enabled);
    static bool GetDoubleFreeChecks();

private:
    bool IsFree(const void* element) const;

    uint32_t m_ElementSize;
    uint32_t m_BlockBytes;
    uint32_t m_ElementsPerBlock;
    void** m_Blocks = nullptr;
    uint32_t m_BlockCount = 0;
    uint32_t m_BlockCapacity = 0;
    void* m_FreeList = nullptr;
    bool m_MayGrow = true;
    uint32_t m_Alignment;
    MemoryLabel m_Label;
};

// Keeps a block allocator that lives for the whole program; the clean-up pass destroys it and frees
// it under "PoolAlloc", so it must have been allocated under that label.
void TrackBlockAllocator(BlockAllocator* allocator);
int GetTrackedBlockAllocatorCount();
