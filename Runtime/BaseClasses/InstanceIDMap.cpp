#include "Runtime/BaseClasses/InstanceIDMap.h"

#include "Runtime/Memory/Allocation.h"

namespace
{
// A whole line, so that the four buckets HashKey gives neighbouring keys are one line.
constexpr size_t kBucketAlignment = 64;
constexpr size_t kAsideAlignment = 16;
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
    WriteEmptyBuckets();
    ResetCounts();
}

void InstanceIDMap::WriteEmptyBuckets()
{
    // Through locals: the stored pointers could otherwise alias the members, which would then be
    // read again for every bucket and keep the loop from being vectorised.
    Bucket* const buckets = m_Buckets;
    const size_t count = m_BucketCount;
    // Four at a time (the count is a power of two, never below 32). Stamp 0 is older than any the
    // table takes; the empty key beside it is for a reader of the raw memory only.
    static_assert(kMinBucketCount % 4 == 0);
    const Bucket empty{static_cast<uint32_t>(kEmptyKey), nullptr};
    for (size_t i = 0; i < count; i += 4)
    {
        buckets[i] = empty;
        buckets[i + 1] = empty;
        buckets[i + 2] = empty;
        buckets[i + 3] = empty;
    }
    m_StampBase = uint64_t{kFirstStamp} << 32;
}

void InstanceIDMap::ClearBuckets()
{
    // Every bucket written so far has the current stamp or an older one: the next stamp leaves them
    // all empty. After the last stamp there is no later one, and the buckets are written again.
    if ((m_StampBase >> 32) == UINT32_MAX)
        WriteEmptyBuckets();
    else
        m_StampBase += uint64_t{1} << 32;
    ResetCounts();
}

void InstanceIDMap::ResetCounts()
{
    m_UsedCount = 0;
    m_ErasedCount = 0;
    m_EnlargeThreshold = m_BucketCount / 2;
    m_ShrinkThreshold = m_BucketCount / 5;
}

void InstanceIDMap::PlaceRebuilt(int32_t key, Object* object)
{
    const size_t mask = m_BucketCount - 1;
    size_t bucket = HashKey(key) & mask;
    for (size_t probe = 1; IsCurrent(m_Buckets[bucket].tag); ++probe)
        bucket = (bucket + probe) & mask;
    m_Buckets[bucket] = Bucket{TagOf(key), object};
    ++m_UsedCount;
}

void InstanceIDMap::Rebuild(size_t newBucketCount)
{
    // The live entries are entered again in the order of their old buckets, whichever way the table
    // is remade, so that a rebuild lays them out the same way. The walk ends at the last live entry.
    const size_t live = GetLiveCount();
    if (newBucketCount == m_BucketCount)
    {
        // Only the erased entries go: the table is emptied where it is, and the few live entries wait
        // aside meanwhile, rather than a new table of the same size being made and the old one freed.
        constexpr size_t kAsideOnStack = 64;
        Bucket onStack[kAsideOnStack];
        Bucket* aside = live <= kAsideOnStack ? onStack
                                              : static_cast<Bucket*>(AllocateAlignedWithLabel(live * sizeof(Bucket), kAsideAlignment, kMemSTL, kAllocateOptionNone, "", __LINE__));
        if (aside != nullptr)
        {
            size_t gathered = 0;
            for (size_t i = 0; gathered < live; ++i)
                if (IsLive(m_Buckets[i].tag))
                    aside[gathered++] = m_Buckets[i];
            ClearBuckets();
            for (size_t i = 0; i < live; ++i)
                PlaceRebuilt(static_cast<int32_t>(static_cast<uint32_t>(aside[i].tag)), aside[i].object);
            if (aside != onStack)
                FreeWithLabel(aside, kMemSTL);
            return;
        }
        // Without memory for the aside copy the table is remade the ordinary way, which needs more.
    }
    Bucket* old = m_Buckets;
    const uint64_t oldStampBase = m_StampBase;
    SetBucketCount(newBucketCount);
    for (size_t i = 0, moved = 0; moved < live; ++i)
    {
        // Live under the old table's stamp, which the new table has replaced.
        const uint64_t tag = old[i].tag;
        if (tag - oldStampBase >= static_cast<uint32_t>(kErasedKey))
            continue;
        PlaceRebuilt(static_cast<int32_t>(static_cast<uint32_t>(tag)), old[i].object);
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

size_t InstanceIDMap::FindBucketCounting(int32_t key, size_t& probes) const
{
    probes = 0;
    if (IsMarkerKey(key))
        return m_BucketCount;
    const size_t mask = m_BucketCount - 1;
    const uint64_t tag = TagOf(key);
    size_t bucket = HashKey(key) & mask;
    // Every table keeps at least half its buckets empty, so the walk ends.
    for (size_t probe = 1;; ++probe)
    {
        probes = probe;
        const uint64_t found = m_Buckets[bucket].tag;
        if (found == tag)
            return bucket;
        if (found < m_StampBase)
            return m_BucketCount;
        bucket = (bucket + probe) & mask;
    }
}

size_t InstanceIDMap::FindBucket(int32_t key) const
{
    size_t probes = 0;
    return FindBucketCounting(key, probes);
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
    m_Buckets[bucket] = Bucket{TagOf(kErasedKey), nullptr};
    ++m_ErasedCount;
    m_ConsiderShrink = true;
    return true;
}

size_t InstanceIDMap::SkipFree(size_t bucket) const
{
    while (bucket < m_BucketCount && !IsLive(m_Buckets[bucket].tag))
        ++bucket;
    return bucket;
}
