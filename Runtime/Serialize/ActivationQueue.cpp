#include "Runtime/Serialize/ActivationQueue.h"

#include <algorithm>

namespace
{
// The bucket count that holds count entries without growing: at most half full, never below the minimum.
size_t BucketsFor(size_t count)
{
    size_t buckets = ActivationQueue::kMinBuckets;
    while (buckets < count * 2)
        buckets *= 2;
    return buckets;
}

bool IsLiveKey(int32_t key) { return key != ActivationQueue::kEmptyKey && key != ActivationQueue::kDeletedKey; }
}

void ActivationQueue::BucketArrays::Ensure(size_t bucketCount)
{
    if (capacity >= bucketCount)
        return;
    // The contents are not kept: callers fill what they use.
    keys = std::make_unique_for_overwrite<int32_t[]>(bucketCount);
    positions = std::make_unique_for_overwrite<uint32_t[]>(bucketCount);
    capacity = bucketCount;
}

ActivationQueue::ActivationQueue()
{
    m_Buckets.Ensure(kMinBuckets);
    Clear();
}

ActivationQueue::~ActivationQueue() = default;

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
    const int32_t* keys = m_Buckets.keys.get();
    const size_t mask = m_BucketCount - 1;
    size_t bucket = HashKey(instanceID) & mask;
    for (size_t step = 1; step <= m_BucketCount; ++step)
    {
        const int32_t key = keys[bucket];
        if (key == instanceID)
            return bucket;
        if (key == kEmptyKey)
            break;
        bucket = (bucket + step) & mask;
    }
    return m_BucketCount;
}

ActivationEntry* ActivationQueue::Find(int32_t instanceID)
{
    if (!IsLiveKey(instanceID))
        return nullptr;
    PlaceWaiting();
    const size_t slot = FindSlot(instanceID);
    return slot < m_BucketCount ? &m_Entries[m_Buckets.positions[slot]] : nullptr;
}

void ActivationQueue::Rehash(size_t bucketCount)
{
    m_Spare.Ensure(bucketCount);
    std::fill_n(m_Spare.keys.get(), bucketCount, kEmptyKey);
    std::swap(m_Buckets, m_Spare);
    const size_t oldCount = m_BucketCount;
    m_BucketCount = bucketCount;
    m_Occupied = 0;
    // The keys are distinct and the new table is empty and large enough: each key goes where an
    // insertion would put it, in the order of the old buckets, without looking for it first.
    const int32_t* oldKeys = m_Spare.keys.get();
    const uint32_t* oldPositions = m_Spare.positions.get();
    for (size_t bucket = 0; bucket < oldCount; ++bucket)
        if (IsLiveKey(oldKeys[bucket]))
            PlaceKey(oldKeys[bucket], oldPositions[bucket]);
}

size_t ActivationQueue::PlaceKey(int32_t instanceID, uint32_t position)
{
    int32_t* keys = m_Buckets.keys.get();
    const size_t mask = m_BucketCount - 1;
    size_t bucket = HashKey(instanceID) & mask;
    for (size_t step = 1; IsLiveKey(keys[bucket]); ++step)
        bucket = (bucket + step) & mask;
    if (keys[bucket] == kEmptyKey)
        ++m_Occupied;
    keys[bucket] = instanceID;
    m_Buckets.positions[bucket] = position;
    return bucket;
}

void ActivationQueue::PlaceWaitingKeys()
{
    // The live entries the table held when the first waiting key was inserted, and then one more per key.
    size_t sizeBefore = m_Size - (m_Entries.size() - m_Placed);
    for (; m_Placed < m_Entries.size(); ++m_Placed, ++sizeBefore)
    {
        if ((m_Occupied + 1) * 2 > m_BucketCount)
            Rehash((sizeBefore + 1) * 2 > m_BucketCount ? m_BucketCount * 2 : m_BucketCount);
        PlaceKey(m_Entries[m_Placed].instanceID, uint32_t(m_Placed));
    }
}

ActivationEntry* ActivationQueue::Insert(const ActivationEntry& entry)
{
    if (!IsLiveKey(entry.instanceID))
        return nullptr;
    if (ActivationEntry* existing = Find(entry.instanceID))
    {
        *existing = entry;
        return existing;
    }
    return InsertAbsent(entry);
}

bool ActivationQueue::Erase(int32_t instanceID)
{
    if (!IsLiveKey(instanceID))
        return false;
    PlaceWaiting();
    const size_t slot = FindSlot(instanceID);
    if (slot == m_BucketCount)
        return false;
    ActivationEntry& entry = m_Entries[m_Buckets.positions[slot]];
    entry = ActivationEntry();
    entry.instanceID = kDeletedKey;
    m_Buckets.keys[slot] = kDeletedKey;
    --m_Size;
    if (m_Size == 0)
    {
        m_Entries.clear();
        m_Placed = 0;
    }
    else if (m_Entries.size() > 2 * m_Size + kMinBuckets)
        CompactEntries();
    if (m_BucketCount > kMinBuckets && m_Size * 5 < m_BucketCount)
        Rehash(m_BucketCount / 2);
    return true;
}

void ActivationQueue::CompactEntries()
{
    // In insertion order, so that each survivor moves at most once; its bucket learns the new position.
    size_t kept = 0;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const int32_t key = m_Entries[i].instanceID;
        if (!IsLiveKey(key))
            continue;
        if (kept != i)
        {
            m_Entries[kept] = m_Entries[i];
            m_Buckets.positions[FindSlot(key)] = uint32_t(kept);
        }
        ++kept;
    }
    m_Entries.resize(kept);
    m_Placed = kept;
}

void ActivationQueue::Clear()
{
    m_BucketCount = kMinBuckets;
    std::fill_n(m_Buckets.keys.get(), m_BucketCount, kEmptyKey);
    m_Entries.clear();
    m_Size = 0;
    m_Occupied = 0;
    m_Placed = 0;
}

void ActivationQueue::ClearSwappingEntries(std::vector<ActivationEntry>& entries)
{
    m_Entries.swap(entries);
    Clear();
}

void ActivationQueue::Reserve(size_t count)
{
    const size_t buckets = BucketsFor(m_Size + count);
    m_Entries.reserve(m_Entries.size() + count);
    m_Spare.Ensure(buckets);
    if (m_Buckets.capacity >= buckets)
        return;
    // The live buckets move to larger storage as they are: same count, same keys in the same places.
    BucketArrays larger;
    larger.Ensure(buckets);
    std::copy_n(m_Buckets.keys.get(), m_BucketCount, larger.keys.get());
    for (size_t bucket = 0; bucket < m_BucketCount; ++bucket)
        if (IsLiveKey(m_Buckets.keys[bucket]))
            larger.positions[bucket] = m_Buckets.positions[bucket];
    std::swap(m_Buckets, larger);
}
