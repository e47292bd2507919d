#include "Runtime/Serialize/ActivationQueue.h"

ActivationQueue::ActivationQueue() : m_Buckets(kMinBuckets) {}

uint32_t ActivationQueue::HashKey(int32_t key)
{
    uint32_t a = static_cast<uint32_t>(key);
    a = (a + 0x7ed55d16u) + (a << 12);
    a = (a ^ 0xc761c23cu) ^ (a >> 19);
    a = (a + 0x165667b1u) + (a << 5);
    a = (a + 0xd3a2646cu) ^ (a << 9);
    a = (a + 0xfd7046c5u) + (a << 3);
    a = (a ^ 0xb55a4f09u) ^ (a >> 16);
    return a;
}

size_t ActivationQueue::FindSlot(int32_t instanceID) const
{
    const size_t mask = m_Buckets.size() - 1;
    size_t bucket = HashKey(instanceID) & mask;
    for (size_t step = 1; step <= m_Buckets.size(); ++step)
    {
        int32_t key = m_Buckets[bucket].instanceID;
        if (key == instanceID)
            return bucket;
        if (key == kEmptyKey)
            break;
        bucket = (bucket + step) & mask;
    }
    return m_Buckets.size();
}

ActivationEntry* ActivationQueue::Find(int32_t instanceID)
{
    if (instanceID == kEmptyKey || instanceID == kDeletedKey)
        return nullptr;
    size_t slot = FindSlot(instanceID);
    return slot < m_Buckets.size() ? &m_Buckets[slot] : nullptr;
}

void ActivationQueue::Rehash(size_t bucketCount)
{
    std::vector<ActivationEntry> old(bucketCount);
    old.swap(m_Buckets);
    m_Size = 0;
    m_Occupied = 0;
    // The keys are distinct and the new table is empty and large enough: each entry goes where an
    // insertion would put it, without looking for it first.
    for (const ActivationEntry& entry : old)
        if (entry.instanceID != kEmptyKey && entry.instanceID != kDeletedKey)
            Place(entry);
}

ActivationEntry* ActivationQueue::Place(const ActivationEntry& entry)
{
    const size_t mask = m_Buckets.size() - 1;
    size_t bucket = HashKey(entry.instanceID) & mask;
    for (size_t step = 1; m_Buckets[bucket].instanceID != kEmptyKey && m_Buckets[bucket].instanceID != kDeletedKey; ++step)
        bucket = (bucket + step) & mask;
    if (m_Buckets[bucket].instanceID == kEmptyKey)
        ++m_Occupied;
    m_Buckets[bucket] = entry;
    ++m_Size;
    return &m_Buckets[bucket];
}

ActivationEntry* ActivationQueue::Insert(const ActivationEntry& entry)
{
    if (entry.instanceID == kEmptyKey || entry.instanceID == kDeletedKey)
        return nullptr;
    if (ActivationEntry* existing = Find(entry.instanceID))
    {
        *existing = entry;
        return existing;
    }
    return InsertAbsent(entry);
}

ActivationEntry* ActivationQueue::InsertAbsent(const ActivationEntry& entry)
{
    if (entry.instanceID == kEmptyKey || entry.instanceID == kDeletedKey)
        return nullptr;
    if ((m_Occupied + 1) * 2 > m_Buckets.size())
        Rehash((m_Size + 1) * 2 > m_Buckets.size() ? m_Buckets.size() * 2 : m_Buckets.size());
    return Place(entry);
}

bool ActivationQueue::Erase(int32_t instanceID)
{
    ActivationEntry* entry = Find(instanceID);
    if (entry == nullptr)
        return false;
    *entry = ActivationEntry();
    entry->instanceID = kDeletedKey;
    --m_Size;
    if (m_Buckets.size() > kMinBuckets && m_Size * 5 < m_Buckets.size())
        Rehash(m_Buckets.size() / 2);
    return true;
}

void ActivationQueue::Clear()
{
    m_Buckets.assign(kMinBuckets, ActivationEntry());
    m_Size = 0;
    m_Occupied = 0;
}
