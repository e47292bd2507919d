#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/MemoryLabels.h"

namespace skarvel::memory
{
// What the skeletal-animation records are allocated through, so that a family of records can share one
// block and be released together.
class Allocator
{
public:
    virtual ~Allocator() = default;
    // Null when the engine refuses the memory.
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;
};

// Engine memory under one label, aligned: the allocator of an Animator's records, of its recorder and of
// short-lived poses (the temporary label).
class SkarvelAllocator final : public Allocator
{
public:
    explicit SkarvelAllocator(MemoryLabel label) : m_Label(label) {}
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    MemoryLabel GetLabel() const { return m_Label; }

private:
    MemoryLabel m_Label;
};

// A cursor over a region the caller owns: aligned bumps while the region lasts, then null with the
// cursor left where it was. Deallocate does nothing.
class InPlaceAllocator final : public Allocator
{
public:
    InPlaceAllocator(void* start, size_t capacity) : m_Cursor(static_cast<uint8_t*>(start)), m_Start(static_cast<uint8_t*>(start)), m_Capacity(capacity) {}
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}
    size_t GetUsed() const { return size_t(m_Cursor - m_Start); }

private:
    uint8_t* m_Cursor;
    uint8_t* m_Start;
    size_t m_Capacity;
};

// A bump allocator over a chain of blocks under the "Animation" label, 16-byte aligned. Nothing is freed
// on its own: Reset (and the destructor) frees every block at once. One owner, one thread at a time.
class ChainedAllocator final : public Allocator
{
public:
    explicit ChainedAllocator(size_t blockSize = 4096) : m_BlockSize(blockSize) {}
    ~ChainedAllocator() override { Reset(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}
    // Appends one block ahead of a batch of known size, so that the batch lands in one piece: exactly
    // `size` bytes when there is no block yet, else max(block size, size). Nothing for 0; false (and
    // nothing changes) when the engine refuses the block.
    bool Reserve(size_t size);
    // The same for a size read from a file, which only hints at the batch: at most
    // kStoredReserveLimit bytes are set aside at once, and a larger batch takes further blocks as it
    // goes, so a file claiming gigabytes gets no gigabytes.
    static constexpr size_t kStoredReserveLimit = size_t(1) << 20;
    bool ReserveStored(size_t storedSize) { return Reserve(storedSize < kStoredReserveLimit ? storedSize : kStoredReserveLimit); }
    void Reset();

    bool IsEmpty() const { return m_Head == nullptr; }
    size_t GetBlockSize() const { return m_BlockSize; }
    int GetBlockCount() const;
    // Bytes the data areas of all blocks hold.
    size_t GetCapacity() const;

private:
    struct Block
    {
        Block* next;
        uint8_t* start;
        size_t capacity;
    };
    Block* NewBlock(size_t capacity);

    Block* m_Head = nullptr;
    Block* m_Tail = nullptr;
    uint8_t* m_Cursor = nullptr;
    size_t m_BlockSize;
};
} // namespace skarvel::memory
