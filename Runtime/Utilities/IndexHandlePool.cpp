#include "Runtime/Utilities/IndexHandlePool.h"

#include "Runtime/Core/Log.h"

IndexHandlePool::IndexHandlePool(MemoryLabel label) : m_Entries(label)
{
    // Entry 0 is a placeholder that no handle matches, so handle 0 means "none".
    m_Entries.push_back(kIndexMask);
    m_FreeHead = 1;
}

IndexHandlePool::~IndexHandlePool() = default;

uint32_t IndexHandlePool::Allocate()
{
    const size_t count = m_Entries.size();
    if (m_FreeHead == count)
    {
        // One more index would not fit the 24-bit field and would run into the version bits.
        if (count >= kMaxEntries)
        {
            ErrorString("IndexHandlePool has no free index left; no handle was allocated.");
            return 0;
        }
        m_Entries.push_back(uint32_t(count + 1));
    }
    const uint32_t index = m_FreeHead;
    const uint32_t entry = m_Entries[index];
    m_FreeHead = entry & kIndexMask;
    const uint32_t version = ((entry >> kVersionShift) + 1) & 0xFFu;
    const uint32_t handle = index | version << kVersionShift;
    m_Entries[index] = handle;
    return handle;
}

bool IndexHandlePool::IsValid(uint32_t handle) const
{
    const uint32_t index = IndexOf(handle);
    return index < m_Entries.size() && m_Entries[index] == handle;
}

void IndexHandlePool::Free(uint32_t handle)
{
    // A handle that is not allocated (freed already, or stale) would link its index into the free list
    // a second time, and the index would then be handed to two owners.
    if (!IsValid(handle))
    {
        ErrorString(FormatToString("IndexHandlePool::Free was given handle 0x%08X, which is not allocated; nothing was freed.", handle));
        return;
    }
    const uint32_t index = IndexOf(handle);
    m_Entries[index] = (m_Entries[index] & ~kIndexMask) | m_FreeHead;
    m_FreeHead = index;
}

void IndexHandlePool::FreeAll()
{
    for (size_t i = 1; i < m_Entries.size(); ++i)
    {
        if ((m_Entries[i] & kIndexMask) == i)
            Free(m_Entries[i]);
    }
}
