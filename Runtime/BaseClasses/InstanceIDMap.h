#pragma once
#include <cstddef>
#include <cstdint>

class Object;

// Open-addressing hash map from instance ID to object. Key -1 answers for an empty bucket and -2 marks
// an erased one; neither is ever an instance ID. The bucket count is a power of two, never below 32.
// Not locked: the process-wide map is guarded by the object lock (see Object.h).
//
// Each bucket carries the stamp the table had when the bucket was written, and a bucket with an older
// stamp is empty: emptying the table takes a new stamp rather than writing every bucket, which a load
// does each time it drops the erasures of the scene before it. Stamps only grow, so that an older
// stamp is a smaller one; the buckets are written empty for real only when a table is made or the
// stamp would wrap.
class InstanceIDMap
{
public:
    static constexpr int32_t kEmptyKey = -1;
    static constexpr int32_t kErasedKey = -2;
    static constexpr size_t kMinBucketCount = 32;
    // How many entries ahead InsertEach fetches the buckets. Neighbouring IDs share lines, so that
    // this many entries of a run reach only a few lines ahead.
    static constexpr size_t kInsertFetchAhead = 16;

    explicit InstanceIDMap(size_t bucketCount = kMinBucketCount);
    ~InstanceIDMap();
    InstanceIDMap(const InstanceIDMap&) = delete;
    InstanceIDMap& operator=(const InstanceIDMap&) = delete;

    // Enters (key, object) unless the key is present already (then nothing changes); false when the
    // key was present or is one of the two marker keys.
    bool Insert(int32_t key, Object* object);
    // Insert for a caller that worked out HashKey(key) already. Inline: a load enters thousands of
    // objects in a row, nearly all of them through the first branch.
    bool InsertHashed(int32_t key, uint32_t hash, Object* object)
    {
        if (IsMarkerKey(key))
            return false;
        // With no shrink check due and room left, as through a reserved batch, the insertion is one
        // walk along the key's probes.
        if (!m_ConsiderShrink && m_UsedCount + 1 <= m_EnlargeThreshold)
        {
            size_t bucket = 0;
            size_t firstErased = 0;
            if (ProbeForInsertion(key, hash, bucket, firstErased))
                return false;
            Place(key, object, bucket, firstErased);
            return true;
        }
        return InsertResizing(key, hash, object);
    }
    // InsertHashed for the key and object that keyAt(index) and objectAt(index) answer, for 0 to
    // count - 1 in that order; whether every one was entered. Each key is hashed once, and its bucket
    // is fetched a few entries ahead: after a Reserve for all of them the bucket fetched stays where
    // the entry goes.
    template<class KeyAt, class ObjectAt>
    bool InsertEach(size_t count, KeyAt&& keyAt, ObjectAt&& objectAt)
    {
        // A table with room for every key and no shrink check due (a Reserve for them made it so)
        // grows and shrinks at none of them: the walk runs with the table in locals.
        if (!m_ConsiderShrink && m_UsedCount <= m_EnlargeThreshold && count <= m_EnlargeThreshold - m_UsedCount)
            return InsertEachWithRoom(count, keyAt, objectAt);
        constexpr size_t kAhead = kInsertFetchAhead;
        uint32_t hashes[kAhead];
        for (size_t i = 0; i < count && i < kAhead; ++i)
        {
            hashes[i] = HashKey(keyAt(i));
            PrefetchHashed(hashes[i]);
        }
        bool all = true;
        for (size_t i = 0; i < count; ++i)
        {
            const int32_t key = keyAt(i);
            const uint32_t hash = hashes[i % kAhead];
            if (i + kAhead < count)
            {
                hashes[i % kAhead] = HashKey(keyAt(i + kAhead));
                PrefetchHashed(hashes[i % kAhead]);
            }
            if (IsMarkerKey(key))
            {
                all = false;
                continue;
            }
            if (m_ConsiderShrink || m_UsedCount + 1 > m_EnlargeThreshold)
            {
                all = InsertResizing(key, hash, objectAt(i)) && all;
                continue;
            }
            size_t bucket = 0;
            size_t firstErased = 0;
            if (ProbeForInsertion(key, hash, bucket, firstErased))
            {
                all = false;
                continue;
            }
            Place(key, objectAt(i), bucket, firstErased);
        }
        return all;
    }
    // InsertEach into a table known to have room for all count keys with no shrink check due: what
    // InsertHashed does for each, with the buckets, the mask and the counts kept in locals, since the
    // stores into the buckets could otherwise alias the members and have them read again per key.
    template<class KeyAt, class ObjectAt>
    bool InsertEachWithRoom(size_t count, KeyAt& keyAt, ObjectAt& objectAt)
    {
        constexpr size_t kAhead = kInsertFetchAhead;
        Bucket* const buckets = m_Buckets;
        const size_t bucketCount = m_BucketCount;
        const size_t mask = bucketCount - 1;
        const uint64_t stampBase = m_StampBase;
        const uint64_t erasedTag = stampBase | static_cast<uint32_t>(kErasedKey);
        size_t used = m_UsedCount;
        size_t erased = m_ErasedCount;
        bool all = true;
        // ProbeForInsertion and Place, as InsertHashed does them.
        const auto place = [&](size_t i, int32_t key, uint32_t hash) {
            if (IsMarkerKey(key))
            {
                all = false;
                return;
            }
            const uint64_t tag = stampBase | static_cast<uint32_t>(key);
            size_t bucket = hash & mask;
            size_t firstErased = bucketCount;
            for (size_t probe = 1;; ++probe)
            {
                const uint64_t found = buckets[bucket].tag;
                if (found == tag)
                {
                    all = false;
                    return;
                }
                if (found < stampBase)
                    break;
                if (found == erasedTag && firstErased == bucketCount)
                    firstErased = bucket;
                bucket = (bucket + probe) & mask;
            }
            if (firstErased != bucketCount)
            {
                buckets[firstErased] = Bucket{tag, objectAt(i)};
                --erased;
            }
            else
            {
                buckets[bucket] = Bucket{tag, objectAt(i)};
                ++used;
            }
        };
        // Whole blocks of kAhead keys: the next block's keys are hashed four at a time and their
        // buckets fetched before the current block's keys are placed. The keys after the last
        // whole block go one by one.
        static_assert(kAhead % 4 == 0);
        const auto hashBlock = [&](size_t start, uint32_t* hashes) {
            for (size_t j = 0; j < kAhead; j += 4)
            {
                const KeyLanes keys = {static_cast<uint32_t>(keyAt(start + j)), static_cast<uint32_t>(keyAt(start + j + 1)),
                                       static_cast<uint32_t>(keyAt(start + j + 2)), static_cast<uint32_t>(keyAt(start + j + 3))};
                const KeyLanes lanes = HashBits(keys);
                for (size_t k = 0; k < 4; ++k)
                    hashes[j + k] = lanes[k];
            }
            for (size_t j = 0; j < kAhead; ++j)
                __builtin_prefetch(&buckets[hashes[j] & mask]);
        };
        size_t i = 0;
        uint32_t next[kAhead];
        if (count >= kAhead)
            hashBlock(0, next);
        for (; i + kAhead <= count; i += kAhead)
        {
            uint32_t current[kAhead];
            for (size_t j = 0; j < kAhead; ++j)
                current[j] = next[j];
            if (i + 2 * kAhead <= count)
                hashBlock(i + kAhead, next);
            for (size_t j = 0; j < kAhead; ++j)
                place(i + j, keyAt(i + j), current[j]);
        }
        for (; i < count; ++i)
        {
            const int32_t key = keyAt(i);
            place(i, key, HashKey(key));
        }
        m_UsedCount = used;
        m_ErasedCount = erased;
        return all;
    }

    // Marks the key's bucket erased; false when the key is absent.
    bool Erase(int32_t key);
    // Grows the table at once to hold count more entries, so that inserting them does not grow it
    // step by step.
    void Reserve(size_t count);
    // The object under the key, or null.
    Object* Find(int32_t key) const;
    // The bucket holding the key, or the bucket count when the key is absent.
    size_t FindBucket(int32_t key) const;
    // A hint to the processor to fetch the key's first bucket; reads nothing.
    void Prefetch(int32_t key) const { PrefetchHashed(HashKey(key)); }
    void PrefetchHashed(uint32_t hash) const { __builtin_prefetch(&m_Buckets[hash & (m_BucketCount - 1)]); }

    size_t GetBucketCount() const { return m_BucketCount; }
    size_t GetLiveCount() const { return m_UsedCount - m_ErasedCount; }
    size_t GetUsedCount() const { return m_UsedCount; }
    size_t GetErasedCount() const { return m_ErasedCount; }

    // Walking the live entries in bucket order: the first live bucket at or after the given one, or
    // the bucket count when there is none.
    size_t SkipFree(size_t bucket) const;
    // A bucket of an older stamp answers as an empty one.
    int32_t KeyAt(size_t bucket) const
    {
        const uint64_t tag = m_Buckets[bucket].tag;
        return IsCurrent(tag) ? static_cast<int32_t>(static_cast<uint32_t>(tag)) : kEmptyKey;
    }
    Object* ObjectAt(size_t bucket) const { return IsCurrent(m_Buckets[bucket].tag) ? m_Buckets[bucket].object : nullptr; }

    // Inline: the load fetches the bucket of each object it is about to register.
    //
    // Four IDs in a row (IDs go two apart) share a 64-byte line of four buckets: bits 1 and 2 of the
    // key pick the bucket within the line, and the rest of the key, mixed, picks the line. A load
    // enters and looks up its objects in runs of neighbouring IDs, which then touch a quarter of the
    // lines they would if every key had a line of its own. Keys that agree in those bits and differ
    // elsewhere, such as keys apart by a multiple of the bucket count, still go to unrelated lines.
    // Negative keys make groups in the same way (-16 to -10 is one); odd keys, which instance IDs
    // are not, make groups of their own (bit 0 goes into the mix), so that they do not contend with
    // their even neighbours for the same four buckets.
    static uint32_t HashKey(int32_t key) { return HashBits(static_cast<uint32_t>(key)); }

private:
    friend struct InstanceIDMapTestAccess;

    // Four keys' bits, which HashBits hashes at once.
    typedef uint32_t KeyLanes __attribute__((vector_size(16)));
    // HashKey on the key's bits, for one key or four in a vector: a sweep hashes its keys four at a
    // time, which the compiler does not reliably do for the scalar steps in a loop.
    template<class Bits>
    static Bits HashBits(Bits bits)
    {
        Bits h = (bits >> 3) | (bits << 31);
        h = (h + 0x7ed55d16u) + (h << 12);
        h = (h ^ 0xc761c23cu) ^ (h >> 19);
        h = (h + 0x165667b1u) + (h << 5);
        h = (h + 0xd3a2646cu) ^ (h << 9);
        h = (h + 0xfd7046c5u) + (h << 3);
        h = (h ^ 0xb55a4f09u) ^ (h >> 16);
        return (h << 2) | ((bits >> 1) & 3u);
    }
    // How many buckets share a line, as HashKey lays them out; the table is aligned to whole lines.
    static constexpr size_t kBucketsPerLine = 4;

    struct Bucket
    {
        // The key in the low half and the stamp of the table that wrote it in the high half, so that
        // a probe tests both in one comparison.
        uint64_t tag;
        Object* object;
    };
    static_assert(sizeof(Bucket) == 16 && sizeof(Bucket) * kBucketsPerLine == 64);
    // A stamp of 0 is the one buckets are made with; the table's own starts at 1.
    static constexpr uint32_t kFirstStamp = 1;

    uint64_t TagOf(int32_t key) const { return m_StampBase | static_cast<uint32_t>(key); }
    // Whether the bucket was written under the current stamp (no bucket has a later one).
    bool IsCurrent(uint64_t tag) const { return tag >= m_StampBase; }
    // Whether the bucket holds a live entry: the current stamp, and a key that is no marker.
    bool IsLive(uint64_t tag) const { return tag - m_StampBase < static_cast<uint32_t>(kErasedKey); }

    // Whether the key is one of the two markers (-1 or -2), in one comparison.
    static bool IsMarkerKey(int32_t key) { return static_cast<uint32_t>(key) >= static_cast<uint32_t>(kErasedKey); }

    void Rebuild(size_t newBucketCount);
    void SetBucketCount(size_t count);
    // Empties every bucket, keeping the bucket count: a new stamp, or a real clear when it would wrap.
    void ClearBuckets();
    // Writes every bucket empty under the first stamp.
    void WriteEmptyBuckets();
    void ResetCounts();
    // Enters a live entry of a rebuild: the key is known to be absent and the table to have room.
    void PlaceRebuilt(int32_t key, Object* object);
    // Fills the place a probe walk found: the first erased bucket when there was one, else the empty one.
    void Place(int32_t key, Object* object, size_t empty, size_t firstErased)
    {
        if (firstErased != m_BucketCount)
        {
            m_Buckets[firstErased] = Bucket{TagOf(key), object};
            --m_ErasedCount;
        }
        else
        {
            m_Buckets[empty] = Bucket{TagOf(key), object};
            ++m_UsedCount;
        }
    }
    // The insertion when the table may shrink or grow first.
    bool InsertResizing(int32_t key, uint32_t hash, Object* object);
    // Rebuilds at the shrunk size when erasures call for it; whether it rebuilt.
    bool ShrinkIfErasedEnough();
    // Walks the key's probes (hash is HashKey(key)): true when the key is present; else the empty
    // bucket ending the walk and the first erased bucket before it (the bucket count when none).
    bool ProbeForInsertion(int32_t key, uint32_t hash, size_t& empty, size_t& firstErased) const
    {
        const size_t mask = m_BucketCount - 1;
        const uint64_t tag = TagOf(key);
        const uint64_t erasedTag = TagOf(kErasedKey);
        size_t bucket = hash & mask;
        firstErased = m_BucketCount;
        // Every table keeps at least half its buckets empty, so the walk ends.
        for (size_t probe = 1;; ++probe)
        {
            const uint64_t found = m_Buckets[bucket].tag;
            if (found == tag)
                return true;
            if (found < m_StampBase)
                break;
            if (found == erasedTag && firstErased == m_BucketCount)
                firstErased = bucket;
            bucket = (bucket + probe) & mask;
        }
        empty = bucket;
        return false;
    }
    // FindBucket, counting the buckets it reads.
    size_t FindBucketCounting(int32_t key, size_t& probes) const;
    // The bucket count the next insertion's shrink check would rebuild at (the current one when none).
    size_t ShrunkBucketCount() const;

    Bucket* m_Buckets = nullptr;
    size_t m_BucketCount = 0;
    uint64_t m_StampBase = uint64_t{kFirstStamp} << 32; // the current stamp, in the high half
    size_t m_UsedCount = 0;   // live plus erased entries
    size_t m_ErasedCount = 0;
    size_t m_EnlargeThreshold = 0;
    size_t m_ShrinkThreshold = 0;
    bool m_ConsiderShrink = false; // an erasure happened since the last shrink check
};
