#pragma once
#include <cstddef>

// A two-level segregated-fit heap that lives entirely inside memory its caller provides: the
// control structure at the front of one buffer, the pools in the same or further buffers. Every
// operation is O(1) apart from the copy of a moved block. Not thread-safe: the owner locks.
//
// Block layout: a 16-byte header (the previous physical block and the size word) before every
// block's data; data addresses are 16-byte aligned and block sizes multiples of 16. A pool ends in a
// zero-sized used sentinel block, so walking a pool needs no length.
class Tlsf
{
public:
    // Called for every block of a pool in address order.
    using Walker = void (*)(void* data, size_t size, bool used, void* userData);

    // The bytes the control structure takes at the front of a buffer.
    static size_t ControlSize();
    // The bytes a pool spends on its own bookkeeping (first header and the end sentinel).
    static size_t PoolOverhead();
    // The largest block a pool can hold.
    static size_t MaxBlockSize();

    // Builds the control structure at the front of memory; the rest (when large enough) becomes the
    // first pool. Null when memory cannot hold the control structure.
    static Tlsf* Create(void* memory, size_t bytes);
    // Builds a control structure without a pool.
    static Tlsf* CreateControl(void* memory, size_t bytes);
    // Nothing to release: the memory belongs to the caller. Kept so that callers say when a heap ends.
    void Destroy() {}

    // Adds a pool in place; the handle it answers is what RemovePool, WalkPool and CheckPool take.
    // Null when the memory is too small or too large for one pool.
    void* AddPool(void* memory, size_t bytes);
    // Takes a pool out again; every block of it must be free. Answers false (and changes nothing)
    // when a block is still in use.
    bool RemovePool(void* pool);
    // The pool built by Create, or null.
    void* GetFirstPool() const { return m_FirstPool; }

    void* Allocate(size_t size);
    // alignment: a power of two; up to 16 costs nothing extra.
    void* AllocateAligned(size_t size, size_t alignment);
    void Free(void* data);
    // Resizes a block with a given alignment inside this heap: in place when the block is aligned
    // and it or its free neighbour behind it is large enough, else a new aligned block with the
    // contents copied and the old one freed. Null (the old block untouched) when nothing fits.
    void* Resize(void* data, size_t size, size_t alignment);

    // The usable bytes of a block (its size rounded up to 16, or more when a split did not pay).
    static size_t BlockSize(const void* data);

    // Consistency of the free lists and the two bitmaps; answers false on the first fault found.
    bool Check() const;
    // Consistency of one pool walked block by block (flags, back links, no two free neighbours).
    static bool CheckPool(const void* pool);
    static void WalkPool(const void* pool, Walker walker, void* userData);

    Tlsf(const Tlsf&) = delete;
    Tlsf& operator=(const Tlsf&) = delete;

private:
    Tlsf() = default;
    struct Block;

    static constexpr int kSecondLevelLog2 = 5;
    static constexpr int kSecondLevelCount = 1 << kSecondLevelLog2;
    static constexpr int kAlignLog2 = 4;
    static constexpr int kFirstLevelShift = kSecondLevelLog2 + kAlignLog2;
    static constexpr int kFirstLevelMax = 32;
    static constexpr int kFirstLevelCount = kFirstLevelMax - kFirstLevelShift + 1;

    // The free-list class (first and second level) a block of size bytes belongs to.
    static void ClassOf(size_t size, int& fl, int& sl);
    void Insert(Block* block);
    void Remove(Block* block);
    Block* FindFree(size_t size);
    Block* FindInOwnClass(size_t size);
    Block* MergeWithPrevious(Block* block);
    Block* MergeWithNext(Block* block);
    void TrimTail(Block* block, size_t size);
    void* MarkUsed(Block* block, size_t size);

    unsigned m_FirstLevelMap = 0;
    unsigned m_SecondLevelMap[kFirstLevelCount] = {};
    Block* m_Heads[kFirstLevelCount][kSecondLevelCount] = {};
    void* m_FirstPool = nullptr;
};
