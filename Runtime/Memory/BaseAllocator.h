#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/NonCopyable.h"

// The interface every allocator behind the allocation router implements. Alignments are powers of
// two of at least 16 when they come from the router.
class BaseAllocator : public NonCopyable
{
public:
    explicit BaseAllocator(const char* name) : m_Name(name) {}
    virtual ~BaseAllocator() = default;

    // A block of at least size bytes aligned to alignment, or null.
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    // Resizes a block this allocator owns; null allocates. Null means failure: the old block stays valid.
    virtual void* Reallocate(void* p, size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* p) = 0;
    // Frees the block when this allocator owns it and says whether it did.
    virtual bool DeallocateIfOwned(void* p);
    // Whether the block was handed out by this allocator.
    virtual bool Contains(const void* p) const = 0;
    // The requested size where the allocator records it, else the usable size.
    virtual size_t GetBlockSize(const void* p) const = 0;

    virtual bool IsReady() const { return true; }
    virtual bool SelfCheck() { return true; }

    virtual size_t GetUsedBytes() const { return m_UsedBytes; }
    virtual size_t GetReservedBytes() const { return m_ReservedBytes; }
    virtual size_t GetPeakUsedBytes() const { return m_PeakUsedBytes; }
    virtual size_t GetOverheadBytes() const { return m_OverheadBytes; }
    virtual uint32_t GetAllocationCount() const { return m_NumAllocations; }

    // Binds a stack allocator to the calling thread (the thread temporary allocator only).
    virtual void InitializeForThread(BaseAllocator* stackAllocator) {}
    // Releases what the calling thread holds in this allocator.
    virtual void CleanupForThread() {}
    virtual void PerFrameUpkeep(bool cleanup) {}

    const char* GetName() const { return m_Name; }

protected:
    void AddUsed(size_t bytes)
    {
        m_UsedBytes += bytes;
        if (m_UsedBytes > m_PeakUsedBytes)
            m_PeakUsedBytes = m_UsedBytes;
    }

    const char* m_Name;
    uint32_t m_NumAllocations = 0;
    size_t m_UsedBytes = 0;
    size_t m_ReservedBytes = 0;
    size_t m_PeakUsedBytes = 0;
    size_t m_OverheadBytes = 0;
};
