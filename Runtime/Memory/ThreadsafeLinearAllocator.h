#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Memory/AddressTable.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Threads/Mutex.h"

// Temporary memory shared by all threads: large blocks filled front to back by atomic additions.
// A block is reused once everything in it is freed; when every block is busy, requests go to the
// heap under "TempOverflow". The mutex is taken only to switch blocks.
//
// Every allocation carries a 16-byte header directly before its data: the requested size (64-bit),
// a 32-bit word (bits 9 to 31: distance from the raw space to the data; bits 1 to 8: block index;
// bit 0: came from the heap), and a 32-bit marker that reads kLiveMarker while the allocation is
// live and kFreedMarker once it is freed.
class ThreadsafeLinearAllocator : public BaseAllocator
{
public:
    static constexpr uint32_t kLiveMarker = 0xCACEF00D;
    static constexpr uint32_t kFreedMarker = 0xCDCDCDCD;
    static constexpr uint32_t kMaxBlockCount = 256; // the index field holds 8 bits

    ThreadsafeLinearAllocator(uint32_t blockSize, uint32_t maxBlocks, const char* name);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* p, size_t size, size_t alignment) override;
    void Deallocate(void* p) override;
    bool DeallocateIfOwned(void* p) override;
    // A live allocation inside one of the blocks, or a heap allocation this allocator made.
    bool Contains(const void* p) const override;
    size_t GetBlockSize(const void* p) const override;
    size_t GetUsedBytes() const override;
    size_t GetReservedBytes() const override;

    int GetBlockCount() const { return m_NumBlocks.load(); }
    int GetCurrentBlock() const { return m_Current.load(); }
    int GetHeapBlockCount() const { return m_HeapBlocks.load(); }
    uint32_t GetBlockSizeLimit() const { return m_BlockSize; }
    // The block whose memory holds p, or -1.
    int FindBlock(const void* p) const;
    static uint32_t ReadMarker(const void* p);

private:
    struct Block
    {
        char* memory;
        std::atomic<uint32_t> used;
        std::atomic<uint32_t> live;
    };

    bool SwitchToFreeBlock();
    void* AllocateFromHeap(size_t size, size_t alignment, size_t need);
    static void* WriteHeader(char* raw, size_t size, size_t alignment, uint32_t location);

    Block* m_Blocks = nullptr;
    std::atomic<int> m_Current{-1};
    std::atomic<int> m_NumBlocks{0};
    std::atomic<int> m_HeapBlocks{0};
    uint32_t m_BlockSize;
    uint32_t m_MaxBlocks;
    Mutex m_Mutex;
    // The heap allocations made here, so that ownership of them is answered exactly.
    mutable Mutex m_HeapMutex;
    AddressTable m_HeapTable;
};
