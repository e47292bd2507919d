#include "Runtime/Utilities/IndexHandlePool.h"

#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/Allocation.h"

IndexHandlePool::IndexHandlePool(MemoryLabel label) : m_Label(label)
{
    // Entry 0 is a placeholder that no handle matches, so handle 0 means "none".
    Append(kIndexMask);
    m_FreeHead = 1;
}

IndexHandlePool::~IndexHandlePool()
{
    FreeWithLabel(m_Entries, m_Label);
    m_Entries = nullptr;
    m_Count = 0;
    m_Capacity = 0;
    m_FreeHead = 0xFFFFFFFFu;
}

void IndexHandlePool::Append(uint32_t entry)
{
    if (m_Count == m_Capacity)
    {
        const size_t capacity = m_Capacity == 0 ? 1 : m_Capacity * 2;
        auto* grown = static_cast<uint32_t*>(AllocateWithLabel(capacity * sizeof(uint32_t), m_Label, alignof(uint32_t), "", __LINE__));
        if (m_Count != 0)
            std::memcpy(grown, m_Entries, m_Count * sizeof(uint32_t));
        FreeWithLabel(m_Entries, m_Label);
        m_Entries = grown;
        m_Capacity = capacity;
    }
    m_Entries[m_Count++] = entry;
}

uint32_t IndexHandlePool::Allocate()
{
    if (m_FreeHead == m_Count)
    {
        if (m_Count >= kMaxEntries)
        {
            ErrorString("IndexHandlePool has no free index left; no handle was allocated.");
            return 0;
        }
        Append(uint32_t(m_Count + 1));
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
    return index < m_Count && m_Entries[index] == handle;
}

void IndexHandlePool::Free(uint32_t handle)
{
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
    for (size_t i = 1; i < m_Count; ++i)
    {
        if ((m_Entries[i] & kIndexMask) == i)
            Free(m_Entries[i]);
    }
}
