/*
 * Exercises the texture id map through its public calls. One test walks a single key through
 * insert, replace and erase, one passes the two reserved key values, and one plays thousands of
 * random steps against a std::map that serves as the reference. Besides the contents, the bucket
 * count is checked, since the table has to stay sparse and has to shrink again.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "Runtime/GfxDevice/TextureIdMap.h"

namespace
{
TEST(TextureIdMap, InsertFindReplaceErase)
{
    TextureIdMap map;
    EXPECT_EQ(map.BucketCount(), 32u);
    EXPECT_EQ(map.Find(TextureID(11)), nullptr);
    EXPECT_TRUE(map.Insert(TextureID(11), 100));
    // Inserting a present key replaces its value and still returns true, so Size stays at 1
    // afterwards.
    EXPECT_TRUE(map.Insert(TextureID(11), 200));
    ASSERT_NE(map.Find(TextureID(11)), nullptr);
    EXPECT_EQ(*map.Find(TextureID(11)), 200u);
    EXPECT_EQ(map.Size(), 1u);
    EXPECT_TRUE(map.Erase(TextureID(11)));
    EXPECT_FALSE(map.Erase(TextureID(11)));
    EXPECT_EQ(map.Find(TextureID(11)), nullptr);
    EXPECT_EQ(map.Size(), 0u);
}

TEST(TextureIdMap, ReservedKeysAreRejected)
{
    TextureIdMap map;
    EXPECT_FALSE(map.Insert(TextureID(TextureIdMap::kEmptyKey), 1));
    EXPECT_FALSE(map.Insert(TextureID(TextureIdMap::kDeletedKey), 1));
    EXPECT_EQ(map.Find(TextureID(TextureIdMap::kEmptyKey)), nullptr);
    EXPECT_FALSE(map.Erase(TextureID(TextureIdMap::kDeletedKey)));
    EXPECT_EQ(map.Size(), 0u);
}

// Random inserts and erases checked against an ordered map, through growth, shrinking and many
// deleted buckets.
TEST(TextureIdMap, MatchesReferenceMapThroughGrowthAndShrink)
{
    TextureIdMap map;
    std::map<uint64_t, uintptr_t> reference;
    // A fixed seed gives the same steps on each run, so a failure can be repeated.
    std::mt19937 random(7);
    size_t largest = 0;
    for (int step = 0; step < 20000; ++step)
    {
        const uint64_t key = 11 + random() % 700;
        // Two steps in three insert during the first half and one in three during the second, so
        // the table first fills and then drains.
        if (step < 10000 ? random() % 3 != 0 : random() % 3 == 0)
        {
            map.Insert(TextureID(key), step);
            reference[key] = step;
        }
        else
        {
            EXPECT_EQ(map.Erase(TextureID(key)), reference.erase(key) == 1);
        }
        largest = std::max(largest, map.BucketCount());
        ASSERT_EQ(map.Size(), reference.size());
        // At most half of the buckets may be in use: 16 entries fit in 32 buckets, a 17th needs a
        // larger table.
        ASSERT_LE(map.Size() * 2, map.BucketCount());
    }
    for (uint64_t key = 11; key < 711; ++key)
    {
        const uintptr_t* value = map.Find(TextureID(key));
        auto it = reference.find(key);
        ASSERT_EQ(value != nullptr, it != reference.end()) << key;
        if (value != nullptr)
        {
            EXPECT_EQ(*value, it->second);
        }
    }
    EXPECT_GE(largest, 1024u);
    // Emptying the map and inserting again brings the table back down.
    for (uint64_t key = 11; key < 711; ++key)
        map.Erase(TextureID(key));
    map.Insert(TextureID(5), 5);
    EXPECT_EQ(map.BucketCount(), 32u);
    EXPECT_EQ(*map.Find(TextureID(5)), 5u);
}
} // namespace
