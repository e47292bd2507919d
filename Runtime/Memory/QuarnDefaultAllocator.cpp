#include "Runtime/Memory/QuarnDefaultAllocator.h"

#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/AllocationHeader.h"
#include "Runtime/Memory/LowLevelAllocator.h"

template<class LLAlloc>
QuarnDefaultAllocator<LLAlloc>::QuarnDefaultAllocator(const char* name) : BaseAllocator(name)
{
}

template<class LLAlloc>
bool QuarnDefaultAllocator<LLAlloc>::RegisterBlock(void* user, size_t size)
{
    bool reportRegions = false;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (!m_Table.Add(user))
            return false;
        AddUsed(size);
        m_BlockOverheadBytes += kBlockOverhead;
        m_OverheadBytes = m_BlockOverheadBytes + m_Table.GetOverheadBytes();
        m_ReservedBytes += size + kBlockOverhead;
        ++m_NumAllocations;
        if (m_Table.UsesExtraRegions() && !m_ReportedExtraRegions)
            reportRegions = m_ReportedExtraRegions = true;
    }
    if (reportRegions)
        ReportExtraRegionsOnce();
    return true;
}

template<class LLAlloc>
void QuarnDefaultAllocator<LLAlloc>::ReportExtraRegionsOnce()
{
    // Such blocks are still recorded (in further regions); the message only tells that the address
    // space is spread wider than the built-in regions cover. Said once: on Linux it is common.
    ReportMessage("Using memoryadresses from more that 16GB of memory", 0, "", 121, kLogModeError, 0);
}

template<class LLAlloc>
void QuarnDefaultAllocator<LLAlloc>::UnregisterBlock(void* user, size_t size)
{
    m_Table.Remove(user);
    m_UsedBytes -= size;
    m_BlockOverheadBytes -= kBlockOverhead;
    m_OverheadBytes = m_BlockOverheadBytes + m_Table.GetOverheadBytes();
    m_ReservedBytes -= size + kBlockOverhead;
    --m_NumAllocations;
}

template<class LLAlloc>
void* QuarnDefaultAllocator<LLAlloc>::Allocate(size_t size, size_t alignment)
{
    size_t rawSize = AllocationHeader::RawSize(size, alignment);
    if (rawSize == 0)
        return nullptr;
    void* raw = LLAlloc::Malloc(rawSize);
    if (raw == nullptr)
        return nullptr;
    void* user = AllocationHeader::Write(raw, size, alignment);
    if (!RegisterBlock(user, size))
    {
        // A block that cannot be recorded could never be freed through this allocator.
        LLAlloc::Free(raw);
        return nullptr;
    }
    return user;
}

template<class LLAlloc>
void* QuarnDefaultAllocator<LLAlloc>::Reallocate(void* p, size_t size, size_t alignment)
{
    if (p == nullptr)
        return Allocate(size, alignment);
    size_t rawSize = AllocationHeader::RawSize(size, alignment);
    if (rawSize == 0)
        return nullptr;
    size_t oldSize = AllocationHeader::GetSize(p);
    // The new block is made and recorded before the old one is let go, so that a failure at any
    // point leaves the old block as it was and still owned here.
    void* raw = LLAlloc::Malloc(rawSize);
    if (raw == nullptr)
        return nullptr;
    void* user = AllocationHeader::Write(raw, size, alignment);
    std::memcpy(user, p, oldSize < size ? oldSize : size);
    if (!RegisterBlock(user, size))
    {
        LLAlloc::Free(raw);
        return nullptr;
    }
    Deallocate(p);
    return user;
}

template<class LLAlloc>
void QuarnDefaultAllocator<LLAlloc>::Deallocate(void* p)
{
    DeallocateIfOwned(p);
}

template<class LLAlloc>
bool QuarnDefaultAllocator<LLAlloc>::DeallocateIfOwned(void* p)
{
    if (p == nullptr)
        return false;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (!m_Table.Contains(p))
            return false;
        UnregisterBlock(p, AllocationHeader::GetSize(p));
    }
    LLAlloc::Free(AllocationHeader::GetRaw(p));
    return true;
}

template<class LLAlloc>
bool QuarnDefaultAllocator<LLAlloc>::Contains(const void* p) const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Table.Contains(p);
}

template<class LLAlloc>
size_t QuarnDefaultAllocator<LLAlloc>::GetBlockSize(const void* p) const
{
    return AllocationHeader::GetSize(p);
}

template class QuarnDefaultAllocator<LowLevelAllocator>;
