#pragma once
#include "Runtime/Memory/AddressTable.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Threads/Mutex.h"

// Takes every block from the C heap with a small header in front (AllocationHeader) and records
// where each block starts, so that it can answer for any pointer whether it is one of its blocks.
// The mutex guards the statistics and the record; the C heap calls run outside it.
template<class LLAlloc>
class QuarnDefaultAllocator : public BaseAllocator
{
public:
    explicit QuarnDefaultAllocator(const char* name);

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* p, size_t size, size_t alignment) override;
    void Deallocate(void* p) override;
    bool DeallocateIfOwned(void* p) override;
    bool Contains(const void* p) const override;
    size_t GetBlockSize(const void* p) const override;

    // Bytes per block beyond the requested size: the header and the worst-case padding at 16.
    static constexpr size_t kBlockOverhead = 23;

private:
    bool RegisterBlock(void* user, size_t size);
    void UnregisterBlock(void* user, size_t size);
    void ReportExtraRegionsOnce();

    mutable Mutex m_Mutex;
    AddressTable m_Table;
    size_t m_BlockOverheadBytes = 0;
    bool m_ReportedExtraRegions = false;
};

struct LowLevelAllocator;
extern template class QuarnDefaultAllocator<LowLevelAllocator>;
