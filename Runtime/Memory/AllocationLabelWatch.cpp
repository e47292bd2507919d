#include "Runtime/Memory/AllocationLabelWatch.h"

// The thread's current watch lives beside the allocation entries (Allocation.cpp), which read it on
// every call.

const AllocationLabelWatch::Block* AllocationLabelWatch::Find(const void* block) const
{
    // Newest first: a block freed and handed out again answers for its latest allocation.
    for (size_t i = 0; i < m_Used; ++i)
    {
        const Block& entry = m_Entries[(m_Next + kEntryCount - 1 - i) % kEntryCount];
        if (entry.block == block)
            return &entry;
    }
    return nullptr;
}

AllocationLabelWatch::Block AllocationLabelWatch::GetBlock(size_t index) const
{
    if (index >= m_Used)
        return Block{nullptr, 0, -1, -1};
    return m_Entries[(m_Next + kEntryCount - m_Used + index) % kEntryCount];
}

MemoryLabel AllocationLabelWatch::AllocatedLabel(const void* block) const
{
    const Block* entry = Find(block);
    return entry != nullptr ? entry->allocated : -1;
}

MemoryLabel AllocationLabelWatch::FreedLabel(const void* block) const
{
    const Block* entry = Find(block);
    return entry != nullptr ? entry->freed : -1;
}

void AllocationLabelWatch::NoteAllocation(const void* block, size_t size, MemoryLabel label)
{
    if (block == nullptr)
        return;
    m_Entries[m_Next] = Block{block, size, label, -1};
    m_Next = (m_Next + 1) % kEntryCount;
    if (m_Used < kEntryCount)
        ++m_Used;
}

void AllocationLabelWatch::NoteFree(const void* block, MemoryLabel label)
{
    if (block == nullptr)
        return;
    // The entry written for the block's allocation; Find answers it as const for the readers.
    if (const Block* entry = Find(block); entry != nullptr && entry->freed == -1)
        m_Entries[static_cast<size_t>(entry - m_Entries)].freed = label;
}
