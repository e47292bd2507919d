#pragma once
#include <cstddef>
#include <cstdint>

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
