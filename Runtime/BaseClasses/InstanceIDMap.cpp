#include "Runtime/BaseClasses/InstanceIDMap.h"

#include "Runtime/Memory/Allocation.h"

namespace
{
constexpr size_t kBucketAlignment = 16;
}

InstanceIDMap::InstanceIDMap(size_t bucketCount)
{
    size_t count = kMinBucketCount;
    while (count < bucketCount)
        count *= 2;
    SetBucketCount(count);
}

InstanceIDMap::~InstanceIDMap()
{
    FreeWithLabel(m_Buckets, kMemSTL);
}

void InstanceIDMap::SetBucketCount(size_t count)
{
    m_Buckets = static_cast<Bucket*>(AllocateWithLabel(count * sizeof(Bucket), kMemSTL, kBucketAlignment, "", __LINE__));
    m_BucketCount = count;
    ClearBuckets();
}

void InstanceIDMap::ClearBuckets()
{
    // Through locals: the stored pointers could otherwise alias the members, which would then be
    // read again for every bucket and keep the loop from being vectorised.
    Bucket* const buckets = m_Buckets;
    const size_t count = m_BucketCount;
    // Four at a time (the count is a power of two, never below 32): a load's table of tens of
    // thousands of buckets is cleared whenever the erasures before it are dropped.
    static_assert(kMinBucketCount % 4 == 0);
    for (size_t i = 0; i < count; i += 4)
    {
        buckets[i] = Bucket{kEmptyKey, nullptr};
        buckets[i + 1] = Bucket{kEmptyKey, nullptr};
        buckets[i + 2] = Bucket{kEmptyKey, nullptr};
        buckets[i + 3] = Bucket{kEmptyKey, nullptr};
    }
    m_UsedCount = 0;
    m_ErasedCount = 0;
    m_EnlargeThreshold = m_BucketCount / 2;
    m_ShrinkThreshold = m_BucketCount / 5;
}

void InstanceIDMap::PlaceRebuilt(const Bucket& entry)
{
    const size_t mask = m_BucketCount - 1;
    size_t bucket = HashKey(entry.key) & mask;
    for (size_t probe = 1; m_Buckets[bucket].key != kEmptyKey; ++probe)
        bucket = (bucket + probe) & mask;
    m_Buckets[bucket] = entry;
    ++m_UsedCount;
}

void InstanceIDMap::Rebuild(size_t newBucketCount)
{
    // The live entries are entered again in the order of their old buckets, whichever way the table
    // is remade, so that a rebuild lays them out the same way. The walk ends at the last live entry.
    const size_t live = GetLiveCount();
    if (newBucketCount == m_BucketCount)
    {
        // Only the erased entries go: the table is cleared where it is, and the few live entries wait
        // aside meanwhile, rather than a new table of the same size being made and the old one freed.
        constexpr size_t kAsideOnStack = 64;
        Bucket onStack[kAsideOnStack];
        Bucket* aside = live <= kAsideOnStack ? onStack
                                              : static_cast<Bucket*>(AllocateWithLabel(live * sizeof(Bucket), kMemSTL, kBucketAlignment, "", __LINE__));
        if (aside != nullptr)
        {
            size_t gathered = 0;
            for (size_t i = 0; gathered < live; ++i)
                if (!IsMarkerKey(m_Buckets[i].key))
                    aside[gathered++] = m_Buckets[i];
            ClearBuckets();
            for (size_t i = 0; i < live; ++i)
                PlaceRebuilt(aside[i]);
            if (aside != onStack)
                FreeWithLabel(aside, kMemSTL);
            return;
        }
        // Without memory for the aside copy the table is remade the ordinary way, which needs more.
    }
    Bucket* old = m_Buckets;
    SetBucketCount(newBucketCount);
    for (size_t i = 0, moved = 0; moved < live; ++i)
    {
        if (IsMarkerKey(old[i].key))
            continue;
        PlaceRebuilt(old[i]);
        ++moved;
    }
    FreeWithLabel(old, kMemSTL);
}

size_t InstanceIDMap::ShrunkBucketCount() const
{
    const size_t live = GetLiveCount();
    if (!m_ConsiderShrink || live >= m_ShrinkThreshold || m_BucketCount <= kMinBucketCount)
        return m_BucketCount;
    size_t newCount = m_BucketCount / 2;
    // live < newCount / 5 exactly, without rounding the fifth.
    while (newCount > kMinBucketCount && live * 5 < newCount)
        newCount /= 2;
    return newCount;
}

bool InstanceIDMap::ShrinkIfErasedEnough()
{
    if (!m_ConsiderShrink)
        return false;
    const size_t newCount = ShrunkBucketCount();
    m_ConsiderShrink = false;
    if (newCount == m_BucketCount)
        return false;
    Rebuild(newCount);
    return true;
}

size_t InstanceIDMap::FindBucket(int32_t key) const
{
    if (IsMarkerKey(key))
        return m_BucketCount;
    const size_t mask = m_BucketCount - 1;
    size_t bucket = HashKey(key) & mask;
    // Every table keeps at least half its buckets empty, so the walk ends.
    for (size_t probe = 1;; ++probe)
    {
        int32_t found = m_Buckets[bucket].key;
        if (found == key)
            return bucket;
        if (found == kEmptyKey)
            return m_BucketCount;
        bucket = (bucket + probe) & mask;
    }
}

Object* InstanceIDMap::Find(int32_t key) const
{
    size_t bucket = FindBucket(key);
    return bucket == m_BucketCount ? nullptr : m_Buckets[bucket].object;
}

bool InstanceIDMap::Insert(int32_t key, Object* object) { return InsertHashed(key, HashKey(key), object); }

bool InstanceIDMap::InsertResizing(int32_t key, uint32_t hash, Object* object)
{
    // One walk along the key's probes finds it when it is present and otherwise where it goes: the
    // first erased bucket met, else the empty bucket that ends the walk. A rebuild moves that place,
    // and the walk is then made again in the new table.
    size_t bucket = 0;
    size_t firstErased = 0;
    if (ProbeForInsertion(key, hash, bucket, firstErased))
        return false;

    bool rebuilt = ShrinkIfErasedEnough();
    if (m_UsedCount + 1 > m_EnlargeThreshold)
    {
        const size_t wanted = GetLiveCount() + 1;
        size_t newCount = kMinBucketCount;
        while (wanted >= newCount / 2)
            newCount *= 2;
        Rebuild(newCount);
        rebuilt = true;
    }
    if (rebuilt)
        ProbeForInsertion(key, hash, bucket, firstErased);
    Place(key, object, bucket, firstErased);
    return true;
}

void InstanceIDMap::Reserve(size_t count)
{
    // After erasures the next insertion would first shrink the table and then grow it again step by
    // step; the shrink is taken into account here so that the room made now is kept.
    const size_t shrunk = ShrunkBucketCount();
    if (shrunk == m_BucketCount && m_UsedCount + count <= m_EnlargeThreshold)
        return;
    // The size the insertions would grow the table to.
    const size_t wanted = GetLiveCount() + count;
    size_t newCount = kMinBucketCount;
    while (wanted >= newCount / 2)
        newCount *= 2;
    if (shrunk != m_BucketCount)
        newCount = newCount > shrunk ? newCount : shrunk;
    else if (newCount <= m_BucketCount)
        return;
    Rebuild(newCount);
    // The rebuilt table holds no erased entries: nothing for the next insertion to shrink for.
    m_ConsiderShrink = false;
}

bool InstanceIDMap::Erase(int32_t key)
{
    size_t bucket = FindBucket(key);
    if (bucket == m_BucketCount)
        return false;
    m_Buckets[bucket] = Bucket{kErasedKey, nullptr};
    ++m_ErasedCount;
    m_ConsiderShrink = true;
    return true;
}

size_t InstanceIDMap::SkipFree(size_t bucket) const
{
    while (bucket < m_BucketCount && IsMarkerKey(m_Buckets[bucket].key))
        ++bucket;
    return bucket;
}
