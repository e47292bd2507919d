#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/InstanceIDMap.h"

// The stamp the map empties its buckets with, which only the tests set.
struct InstanceIDMapTestAccess
{
    static uint32_t Stamp(const InstanceIDMap& map) { return static_cast<uint32_t>(map.m_StampBase >> 32); }
    // Only on a map whose buckets are all still of the stamp it was made with.
    static void SetStamp(InstanceIDMap& map, uint32_t stamp) { map.m_StampBase = uint64_t{stamp} << 32; }
    // How many buckets a look-up of the key reads.
    static size_t Probes(const InstanceIDMap& map, int32_t key)
    {
        size_t probes = 0;
        map.FindBucketCounting(key, probes);
        return probes;
    }
    static uintptr_t BucketAddress(const InstanceIDMap& map, size_t bucket) { return reinterpret_cast<uintptr_t>(&map.m_Buckets[bucket]); }
};

namespace
{
Object* FakeObject(int32_t key) { return reinterpret_cast<Object*>(static_cast<intptr_t>(key) * 16 + 0x1000); }

// Keys with even values, as instance IDs are.
int32_t Key(int i) { return 2 * (i + 1); }

TEST(InstanceIDMap, ShrinksOnTheInsertionAfterLiveEntriesDropBelowAFifth)
{
    struct Case
    {
        size_t liveAfterErasing;
        size_t expectedBuckets;
    };
    // 131072 buckets: the shrink threshold is 26214.
    const Case cases[] = {{26213, 65536}, {26214, 131072}, {5000, 16384}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.liveAfterErasing);
        InstanceIDMap map(131072);
        const int inserted = 30000;
        for (int i = 0; i < inserted; ++i)
            ASSERT_TRUE(map.Insert(Key(i), FakeObject(Key(i))));
        ASSERT_EQ(map.GetBucketCount(), 131072u);
        for (int i = 0; i < inserted - static_cast<int>(c.liveAfterErasing); ++i)
            ASSERT_TRUE(map.Erase(Key(i)));
        EXPECT_EQ(map.GetBucketCount(), 131072u); // erasing never resizes

        ASSERT_TRUE(map.Insert(-4, FakeObject(-4)));
        EXPECT_EQ(map.GetBucketCount(), c.expectedBuckets);
        EXPECT_EQ(map.GetLiveCount(), c.liveAfterErasing + 1);
        // Every live entry survives the rebuild; erased ones are gone.
        for (int i = 0; i < inserted; ++i)
        {
            const bool live = i >= inserted - static_cast<int>(c.liveAfterErasing);
            ASSERT_EQ(map.Find(Key(i)), live ? FakeObject(Key(i)) : nullptr) << i;
        }
        EXPECT_EQ(map.Find(-4), FakeObject(-4));
    }
}

TEST(InstanceIDMap, GrowsWhenUsedBucketsWouldPassHalf)
{
    InstanceIDMap map;
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(map.Insert(Key(i), FakeObject(Key(i))));
    EXPECT_EQ(map.GetBucketCount(), 32u);
    ASSERT_TRUE(map.Insert(Key(16), FakeObject(Key(16))));
    EXPECT_EQ(map.GetBucketCount(), 64u);
    for (int i = 0; i <= 16; ++i)
        EXPECT_EQ(map.Find(Key(i)), FakeObject(Key(i)));
}

TEST(InstanceIDMap, ReserveGrowsOnceToWhatTheInsertionsWouldGrowItTo)
{
    struct Case
    {
        int before;
        int erased;
        int reserved;
    };
    // From an empty map, past erasures that would otherwise shrink it (with a reserve that needs more
    // room than the map has and one that fits in its buckets, where the shrink would come first), and
    // a reserve that fits already.
    const Case cases[] = {{0, 0, 20000}, {3000, 2990, 5000}, {3000, 3000, 1000}, {10, 0, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reserved);
        InstanceIDMap grown, reserved;
        for (int i = 0; i < c.before; ++i)
        {
            grown.Insert(Key(i), FakeObject(Key(i)));
            reserved.Insert(Key(i), FakeObject(Key(i)));
        }
        for (int i = 0; i < c.erased; ++i)
        {
            grown.Erase(Key(i));
            reserved.Erase(Key(i));
        }
        reserved.Reserve(size_t(c.reserved));
        const size_t bucketsAfterReserve = reserved.GetBucketCount();
        for (int i = c.before; i < c.before + c.reserved; ++i)
        {
            grown.Insert(Key(i), FakeObject(Key(i)));
            reserved.Insert(Key(i), FakeObject(Key(i)));
        }
        EXPECT_EQ(reserved.GetBucketCount(), bucketsAfterReserve) << "no growth on the way";
        EXPECT_EQ(reserved.GetLiveCount(), grown.GetLiveCount());
        for (int i = 0; i < c.before + c.reserved; ++i)
            ASSERT_EQ(reserved.Find(Key(i)), i < c.erased ? nullptr : FakeObject(Key(i))) << i;
    }
}

TEST(InstanceIDMap, ErasedBucketIsReusedAndDoesNotEndALookup)
{
    // Three keys whose probes start in the same bucket of a 32-bucket map.
    std::vector<int32_t> same;
    const uint32_t target = InstanceIDMap::HashKey(2) & 31;
    for (int32_t key = 2; same.size() < 3; key += 2)
        if ((InstanceIDMap::HashKey(key) & 31) == target)
            same.push_back(key);

    InstanceIDMap map;
    ASSERT_TRUE(map.Insert(same[0], FakeObject(same[0])));
    ASSERT_TRUE(map.Insert(same[1], FakeObject(same[1])));
    const size_t firstBucket = map.FindBucket(same[0]);
    EXPECT_EQ(firstBucket, target);
    EXPECT_EQ(map.FindBucket(same[1]), (target + 1) & 31);

    ASSERT_TRUE(map.Erase(same[0]));
    EXPECT_EQ(map.Find(same[1]), FakeObject(same[1])); // the probe walks past the erased bucket
    EXPECT_EQ(map.GetErasedCount(), 1u);

    ASSERT_TRUE(map.Insert(same[2], FakeObject(same[2])));
    EXPECT_EQ(map.FindBucket(same[2]), firstBucket);
    EXPECT_EQ(map.GetErasedCount(), 0u);
    EXPECT_EQ(map.GetUsedCount(), 2u);
    EXPECT_FALSE(map.Erase(same[0]));
}

TEST(InstanceIDMap, InsertingAPresentKeyOrAMarkerChangesNothing)
{
    InstanceIDMap map;
    ASSERT_TRUE(map.Insert(-12, FakeObject(1)));
    EXPECT_FALSE(map.Insert(-12, FakeObject(2)));
    EXPECT_EQ(map.Find(-12), FakeObject(1));
    EXPECT_FALSE(map.Insert(InstanceIDMap::kEmptyKey, FakeObject(3)));
    EXPECT_FALSE(map.Insert(InstanceIDMap::kErasedKey, FakeObject(3)));
    EXPECT_EQ(map.Find(InstanceIDMap::kEmptyKey), nullptr);
    EXPECT_EQ(map.GetLiveCount(), 1u);
}

// The sweep that enters a load's objects must leave the table exactly as inserting them one by one
// does, whether it was reserved for them, has to grow on the way, has erasures to shrink for first, or
// has room and erased buckets its keys take again; and refuse what Insert refuses (a marker key, a key
// present already or met twice).
TEST(InstanceIDMap, InsertEachLeavesTheTableAsInsertingOneByOneDoes)
{
    struct Case
    {
        const char* name;
        int before;    // entries inserted first
        int erased;    // of those, erased again
        bool reserve;  // room made for the sweep
        bool settled;  // an insertion after the erasures ran the shrink check, which kept the size
    };
    const Case cases[] = {
        {"reserved", 5, 0, true, false},
        {"growing", 5, 0, false, false},
        {"after erasures", 400, 390, false, false},
        {"reserved after erasures", 400, 390, true, false},
        {"room and erased buckets", 400, 60, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> keys;
        for (int i = 0; i < 3 * int(InstanceIDMap::kInsertFetchAhead) + 7; ++i)
            keys.push_back(Key(1000 + 3 * i));
        keys[4] = InstanceIDMap::kErasedKey;
        keys[9] = keys[2];              // met twice
        keys[12] = Key(c.before - 1);   // present already, unless erased
        InstanceIDMap one(64);
        InstanceIDMap swept(64);
        for (InstanceIDMap* map : {&one, &swept})
        {
            for (int i = 0; i < c.before; ++i)
                ASSERT_TRUE(map->Insert(Key(i), FakeObject(Key(i))));
            for (int i = 0; i < c.erased; ++i)
                ASSERT_TRUE(map->Erase(Key(i)));
            if (c.settled)
            {
                const size_t bucketCount = map->GetBucketCount();
                ASSERT_TRUE(map->Insert(Key(5000), FakeObject(Key(5000))));
                ASSERT_EQ(map->GetBucketCount(), bucketCount);
                ASSERT_GT(map->GetErasedCount(), 0u);
            }
            if (c.reserve)
                map->Reserve(keys.size());
        }
        const size_t erasedBefore = one.GetErasedCount();
        bool all = true;
        for (int32_t key : keys)
            all = one.Insert(key, FakeObject(key + 1)) && all;
        EXPECT_FALSE(all);
        EXPECT_EQ(swept.InsertEach(keys.size(), [&keys](size_t i) { return keys[i]; },
                                   [&keys](size_t i) { return FakeObject(keys[i] + 1); }),
                  all);
        if (c.settled)
            ASSERT_LT(one.GetErasedCount(), erasedBefore) << "no key of the sweep took an erased bucket";
        ASSERT_EQ(swept.GetBucketCount(), one.GetBucketCount());
        EXPECT_EQ(swept.GetUsedCount(), one.GetUsedCount());
        EXPECT_EQ(swept.GetErasedCount(), one.GetErasedCount());
        for (size_t b = 0; b < one.GetBucketCount(); ++b)
        {
            ASSERT_EQ(swept.KeyAt(b), one.KeyAt(b)) << b;
            ASSERT_EQ(swept.ObjectAt(b), one.ObjectAt(b)) << b;
        }
    }

    // A sweep of keys that are all new, into a reserved table, enters every one.
    InstanceIDMap map;
    map.Reserve(40);
    EXPECT_TRUE(map.InsertEach(40, [](size_t i) { return Key(int(i)); }, [](size_t i) { return FakeObject(Key(int(i))); }));
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(map.Find(Key(i)), FakeObject(Key(i))) << i;
}

TEST(InstanceIDMap, SkipFreeVisitsEveryLiveEntryOnce)
{
    InstanceIDMap map;
    for (int i = 0; i < 10; ++i)
        map.Insert(Key(i), FakeObject(Key(i)));
    map.Erase(Key(3));
    std::vector<int32_t> seen;
    for (size_t b = map.SkipFree(0); b < map.GetBucketCount(); b = map.SkipFree(b + 1))
        seen.push_back(map.KeyAt(b));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int32_t>{2, 4, 6, 10, 12, 14, 16, 18, 20}));
}
}

TEST(InstanceIDMap, RebuildAtTheSameSizeDropsErasedEntriesAndLaysOutLiveOnesAsANewTableWould)
{
    // Live counts that the rebuild keeps aside on the stack (up to 64) and on the heap.
    for (const int live : {0, 1, 64, 65, 3000})
    {
        SCOPED_TRACE(live);
        const int inserted = 12000;
        InstanceIDMap map(32768);
        for (int i = 0; i < inserted; ++i)
            ASSERT_TRUE(map.Insert(Key(i), FakeObject(Key(i))));
        // The survivors are spread over the table: every fourth key from the end.
        std::vector<bool> keep(inserted, false);
        for (int i = 0, kept = 0; kept < live; ++i, ++kept)
            keep[size_t(inserted - 1 - 4 * i)] = true;
        for (int i = 0; i < inserted; ++i)
            if (!keep[size_t(i)])
                ASSERT_TRUE(map.Erase(Key(i)));
        // A new table of the size, given the survivors in the order of their buckets.
        InstanceIDMap expected(32768);
        for (size_t b = map.SkipFree(0); b < map.GetBucketCount(); b = map.SkipFree(b + 1))
            ASSERT_TRUE(expected.Insert(map.KeyAt(b), map.ObjectAt(b)));

        // Room for 12000 more needs the 32768 buckets the map has, once the erased entries are gone.
        map.Reserve(12000);
        ASSERT_EQ(map.GetBucketCount(), 32768u);
        EXPECT_EQ(map.GetErasedCount(), 0u);
        EXPECT_EQ(map.GetUsedCount(), size_t(live));
        for (size_t b = 0; b < map.GetBucketCount(); ++b)
        {
            ASSERT_EQ(map.KeyAt(b), expected.KeyAt(b)) << b;
            if (map.KeyAt(b) >= 0)
                ASSERT_EQ(map.ObjectAt(b), expected.ObjectAt(b)) << b;
        }
        for (int i = 0; i < 12000; ++i)
            ASSERT_TRUE(map.Insert(Key(inserted + i), FakeObject(Key(inserted + i))));
        EXPECT_EQ(map.GetBucketCount(), 32768u) << "the reserved room holds";
        for (int i = 0; i < inserted; ++i)
            ASSERT_EQ(map.Find(Key(i)), keep[size_t(i)] ? FakeObject(Key(i)) : nullptr) << i;
    }
}

namespace
{
// What every bucket answers, in bucket order.
std::vector<std::pair<int32_t, Object*>> Buckets(const InstanceIDMap& map)
{
    std::vector<std::pair<int32_t, Object*>> buckets;
    for (size_t b = 0; b < map.GetBucketCount(); ++b)
        buckets.emplace_back(map.KeyAt(b), map.ObjectAt(b));
    return buckets;
}

std::vector<int32_t> LiveKeys(const InstanceIDMap& map)
{
    std::vector<int32_t> keys;
    for (size_t b = map.SkipFree(0); b < map.GetBucketCount(); b = map.SkipFree(b + 1))
        keys.push_back(map.KeyAt(b));
    std::sort(keys.begin(), keys.end());
    return keys;
}

// A load's round: the scene before is destroyed (its entries erased), and the room reserved for the
// next one empties the table at its size, which leaves the scene's buckets behind under an older
// stamp. Each round enters keys that the stale buckets of the rounds before still hold, with other
// objects. Whatever the stamp, across its wrap too, the table must answer as a new one given the
// same entries: no stale bucket found, walked, counted, refused as present or reused as erased.
TEST(InstanceIDMap, EmptyingLeavesNoStaleBucketVisibleAcrossRoundsAndTheStampsWrap)
{
    const uint32_t firstStamps[] = {1, UINT32_MAX - 2};
    for (const uint32_t firstStamp : firstStamps)
    {
        SCOPED_TRACE(firstStamp);
        InstanceIDMap map(32768);
        InstanceIDMapTestAccess::SetStamp(map, firstStamp);
        // Entries that outlive every round, as the persistent objects of a game do.
        std::vector<int32_t> kept;
        for (int i = 0; i < 50; ++i)
        {
            kept.push_back(-4 - 6 * i);
            ASSERT_TRUE(map.Insert(kept.back(), FakeObject(kept.back())));
        }
        const int sceneSize = 12000;
        bool wrapped = false;
        // The room a load reserves for its scene: after erasures, at the table's size, with a new stamp.
        const auto reserve = [&] {
            const uint32_t stampBefore = InstanceIDMapTestAccess::Stamp(map);
            const bool erasures = map.GetErasedCount() != 0;
            map.Reserve(sceneSize);
            ASSERT_EQ(map.GetBucketCount(), 32768u) << "the table keeps its size";
            const uint32_t stampAfter = InstanceIDMapTestAccess::Stamp(map);
            if (!erasures)
                EXPECT_EQ(stampAfter, stampBefore) << "room there was already";
            else if (stampBefore == UINT32_MAX)
            {
                EXPECT_EQ(stampAfter, 1u) << "past the last stamp the buckets are written empty";
                wrapped = true;
            }
            else
                EXPECT_EQ(stampAfter, stampBefore + 1);
        };
        for (int round = 0; round < 4; ++round)
        {
            SCOPED_TRACE(round);
            reserve();
            const int firstKey = 3000 * round; // overlaps the two rounds before
            const auto object = [round](int32_t key) { return FakeObject(key + 2 * round + 1); };
            for (int i = firstKey; i < firstKey + sceneSize; ++i)
                ASSERT_TRUE(map.Insert(Key(i), object(Key(i)))) << "a stale bucket read as present: " << Key(i);
            for (int i = firstKey; i < firstKey + sceneSize; ++i)
                ASSERT_EQ(map.Find(Key(i)), object(Key(i)));
            for (int i = firstKey; i < firstKey + sceneSize; ++i)
                ASSERT_TRUE(map.Erase(Key(i)));

            reserve();
            InstanceIDMap expected(32768);
            for (size_t b = map.SkipFree(0); b < map.GetBucketCount(); b = map.SkipFree(b + 1))
                ASSERT_TRUE(expected.Insert(map.KeyAt(b), map.ObjectAt(b)));
            EXPECT_EQ(map.GetUsedCount(), kept.size());
            EXPECT_EQ(map.GetErasedCount(), 0u);
            EXPECT_EQ(LiveKeys(map), LiveKeys(expected));
            ASSERT_EQ(Buckets(map), Buckets(expected));
            for (int i = firstKey; i < firstKey + sceneSize; ++i)
            {
                ASSERT_EQ(map.Find(Key(i)), nullptr) << Key(i);
                ASSERT_EQ(map.FindBucket(Key(i)), map.GetBucketCount()) << Key(i);
                ASSERT_FALSE(map.Erase(Key(i))) << Key(i);
            }
            // The next scene's first keys go where a new table puts them, not into stale erased buckets.
            std::vector<int32_t> next;
            for (int i = firstKey; i < firstKey + 40; ++i)
                next.push_back(Key(i));
            EXPECT_EQ(map.InsertEach(next.size(), [&next](size_t i) { return next[i]; }, [&next](size_t i) { return FakeObject(next[i]); }),
                      expected.InsertEach(next.size(), [&next](size_t i) { return next[i]; }, [&next](size_t i) { return FakeObject(next[i]); }));
            ASSERT_EQ(Buckets(map), Buckets(expected));
            EXPECT_EQ(map.GetUsedCount(), expected.GetUsedCount());
            for (int32_t key : next)
                ASSERT_TRUE(map.Erase(key));
        }
        EXPECT_EQ(wrapped, firstStamp != 1);
        for (int32_t key : kept)
            EXPECT_EQ(map.Find(key), FakeObject(key));
    }
}

// A table remade at another size takes only the live entries of the current stamp along.
TEST(InstanceIDMap, RemadeTableLeavesStaleBucketsBehind)
{
    struct Case
    {
        const char* name;
        int inserted; // after the emptying
        int erased;   // of those, then one more insertion runs the shrink check
        size_t expectedBuckets;
    };
    const Case cases[] = {{"grows", 9000, 0, 32768}, {"shrinks", 3000, 2990, 32}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InstanceIDMap map(16384);
        for (int i = 0; i < 6000; ++i)
            ASSERT_TRUE(map.Insert(Key(i), FakeObject(Key(i))));
        for (int i = 0; i < 6000; ++i)
            ASSERT_TRUE(map.Erase(Key(i)));
        map.Reserve(6000); // empties the table at its size
        ASSERT_EQ(map.GetBucketCount(), 16384u);
        ASSERT_EQ(map.GetUsedCount(), 0u);

        // The new entries are keys the stale buckets do not hold.
        const int first = 10000;
        for (int i = first; i < first + c.inserted; ++i)
            ASSERT_TRUE(map.Insert(Key(i), FakeObject(Key(i))));
        for (int i = first; i < first + c.erased; ++i)
            ASSERT_TRUE(map.Erase(Key(i)));
        ASSERT_TRUE(map.Insert(-4, FakeObject(-4)));
        ASSERT_EQ(map.GetBucketCount(), c.expectedBuckets);

        std::vector<int32_t> live{-4};
        for (int i = first + c.erased; i < first + c.inserted; ++i)
            live.push_back(Key(i));
        std::sort(live.begin(), live.end());
        EXPECT_EQ(LiveKeys(map), live);
        EXPECT_EQ(map.GetUsedCount(), live.size());
        EXPECT_EQ(map.GetErasedCount(), 0u);
        for (int i = 0; i < 6000; ++i)
            ASSERT_EQ(map.Find(Key(i)), nullptr) << Key(i);
    }
}
}

namespace
{
void AddRun(std::vector<int32_t>& keys, int32_t first, int32_t step, int count)
{
    for (int i = 0; i < count; ++i)
        keys.push_back(first + step * i);
}

// Four IDs in a row, starting at a multiple of eight, sit in one 64-byte line, positive or negative.
TEST(InstanceIDMap, FourNeighbouringIDsShareOneLine)
{
    const int32_t firstKeys[] = {8, 80000, 1 << 30, -16, -80000, INT32_MIN};
    for (const int32_t first : firstKeys)
    {
        SCOPED_TRACE(first);
        InstanceIDMap map(65536);
        ASSERT_EQ(InstanceIDMapTestAccess::BucketAddress(map, 0) % 64, 0u);
        std::vector<uintptr_t> lines;
        for (int32_t key = first; key < first + 8; key += 2)
        {
            ASSERT_TRUE(map.Insert(key, FakeObject(key)));
            const size_t bucket = map.FindBucket(key);
            ASSERT_LT(bucket, map.GetBucketCount());
            EXPECT_EQ(InstanceIDMapTestAccess::Probes(map, key), 1u) << key;
            lines.push_back(InstanceIDMapTestAccess::BucketAddress(map, bucket) / 64);
        }
        EXPECT_EQ(std::count(lines.begin(), lines.end(), lines[0]), 4) << "one line for the four";
    }
}

// Grouping neighbours in lines must not build long probe chains: not for a load's run of IDs, nor
// for keys that a plain function of the low bits would send to the same buckets (apart by multiples
// of the bucket count), nor for every integer in a row (odd keys beside even ones) or runs of
// negative IDs beside positive ones. The table is reserved for the keys and entered in one sweep,
// as a load does.
TEST(InstanceIDMap, ProbeChainsStayShortForRunsAndKeysApartByMultiplesOfTheBucketCount)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> (*keys)(size_t bucketCount);
        size_t bucketCount; // what the reserve for the keys makes
    };
    const Case cases[] = {
        {"a load's run and keys apart by multiples of the bucket count",
         [](size_t bucketCount) {
             std::vector<int32_t> keys;
             AddRun(keys, 2, 2, 20000);
             for (const int32_t multiple : {1, 2, 3, 4, 8})
                 AddRun(keys, 2 + multiple * int32_t(bucketCount), 2, 3000);
             return keys;
         },
         131072},
        {"every integer in a row",
         [](size_t) {
             std::vector<int32_t> keys;
             AddRun(keys, 1, 1, 30000);
             return keys;
         },
         65536},
        {"negative and positive runs",
         [](size_t) {
             std::vector<int32_t> keys;
             AddRun(keys, -4, -2, 20000); // -2 and -1 are the markers
             AddRun(keys, 2, 2, 20000);
             return keys;
         },
         131072},
        {"a small table filled to its limit",
         [](size_t) {
             std::vector<int32_t> keys;
             AddRun(keys, 2, 2, 511);
             return keys;
         },
         1024},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<int32_t> keys = c.keys(c.bucketCount);
        InstanceIDMap map;
        map.Reserve(keys.size());
        ASSERT_EQ(map.GetBucketCount(), c.bucketCount);
        ASSERT_TRUE(map.InsertEach(keys.size(), [&keys](size_t i) { return keys[i]; }, [&keys](size_t i) { return FakeObject(keys[i]); }));
        ASSERT_EQ(map.GetBucketCount(), c.bucketCount);
        size_t total = 0;
        size_t longest = 0;
        for (const int32_t key : keys)
        {
            ASSERT_EQ(map.Find(key), FakeObject(key));
            const size_t probes = InstanceIDMapTestAccess::Probes(map, key);
            total += probes;
            longest = std::max(longest, probes);
        }
        // Look-ups of absent keys end at an empty bucket soon too: keys apart from the present ones
        // by a multiple of the bucket count.
        size_t longestMiss = 0;
        for (size_t i = 0; i < keys.size(); i += 7)
            for (const int32_t miss : {keys[i] + 2 * int32_t(c.bucketCount) * 16, keys[i] - 2 * int32_t(c.bucketCount) * 16})
                if (map.Find(miss) == nullptr)
                    longestMiss = std::max(longestMiss, InstanceIDMapTestAccess::Probes(map, miss));
        const double mean = double(total) / double(keys.size());
        EXPECT_LE(mean, 2.5);
        EXPECT_LE(longest, 24u);
        EXPECT_LE(longestMiss, 32u);
    }
}
}
