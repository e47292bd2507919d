#pragma once
#include "Runtime/Memory/BaseAllocator.h"

// Forwards every request to the calling thread's own allocator of type T, kept in a thread-local
// slot. Threads are given theirs with InitializeForThread and lose it with CleanupForThread. Only
// one instance may exist, as the slot is global. A table lists the allocators of up to 128 threads
// for the statistics.
template<class T>
class TLSAllocator : public BaseAllocator
{
public:
    static constexpr int kMaxThreads = 128;

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    // Null when the calling thread has no allocator of its own.
    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* p, size_t size, size_t alignment) override;
    void Deallocate(void* p) override;
    // False when the calling thread has no allocator or its allocator does not own the block.
    bool DeallocateIfOwned(void* p) override;
    bool Contains(const void* p) const override;
    size_t GetBlockSize(const void* p) const override;
    bool IsReady() const override;

    size_t GetUsedBytes() const override;
    size_t GetReservedBytes() const override;
    size_t GetOverheadBytes() const override;
    size_t GetPeakUsedBytes() const override { return 0; }
    uint32_t GetAllocationCount() const override { return 0; }

    void InitializeForThread(BaseAllocator* allocator) override;
    // Destroys the calling thread's allocator and frees it under "Manager" through the router.
    void CleanupForThread() override;
    void PerFrameUpkeep(bool cleanup) override;

    // The calling thread's allocator, or null.
    T* GetCurrentAllocator() const;
    static int GetInstanceCount();
};

class StackAllocator;
extern template class TLSAllocator<StackAllocator>;
