/*
 * Drives a pool that hands out 32-bit handles, with the index in the low 24 bits and a version in
 * the top 8. Entry 0 is reserved, so the first index is 1. Freed indices go to the head of a free
 * list and come back with the next version, which is how a stale handle is told from the current
 * one. Expected values are exact, so they also pin the reuse order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/Utilities/IndexHandlePool.h"
#include "Tests/Support/LogCapture.h"

TEST(IndexHandlePool, HandsOutVersionedHandlesAndRefusesStaleOnes)
{
    IndexHandlePool pool(kMemSTL);
    EXPECT_EQ(pool.GetEntryCount(), 1u);
    EXPECT_EQ(pool.GetEntry(0), 0x00FFFFFFu);
    EXPECT_EQ(pool.GetFreeHead(), 1u);
    EXPECT_EQ(pool.GetMemoryLabel(), kMemSTL);

    EXPECT_EQ(pool.Allocate(), 0x01000001u);
    EXPECT_EQ(pool.Allocate(), 0x01000002u);
    // Returns the bare index 3, without the version bits that Allocate puts on top.
    EXPECT_EQ(pool.AllocateIndex(), 3u);
    pool.Free(0x01000001u);
    EXPECT_FALSE(pool.IsValid(0x01000001u));
    EXPECT_EQ(pool.Allocate(), 0x02000001u);
    EXPECT_TRUE(pool.IsValid(0x02000001u));
    EXPECT_FALSE(pool.IsValid(0x01000001u)) << "the old handle of a reused index";
    EXPECT_TRUE(pool.IsValid(0x01000002u));

    // Index 0 under several versions, index 4 before it is allocated, live index 2 with the wrong
    // version, and an index far out of range.
    const uint32_t never[] = {0u, 0x00FFFFFFu, 0x01000000u, 0x01000004u, 0x02000002u, 0xFFFFFFFFu};
    for (uint32_t handle : never)
        EXPECT_FALSE(pool.IsValid(handle)) << std::hex << handle;
}

TEST(IndexHandlePool, FreeingAnInvalidHandleChangesNothing)
{
    IndexHandlePool pool(kMemSTL);
    const uint32_t a = pool.Allocate();
    const uint32_t b = pool.Allocate();
    pool.Free(a);

    // In order: already freed, the reserved index, never allocated, and live index 2 with version
    // 5 instead of 1. Each must log exactly one message and leave the free list alone.
    const uint32_t invalid[] = {a, 0u, 0x01000007u, 0x05000002u};
    for (uint32_t handle : invalid)
    {
        LogCapture log;
        const uint32_t head = pool.GetFreeHead();
        const uint32_t entryA = pool.GetEntry(1);
        pool.Free(handle);
        EXPECT_EQ(log.messages.size(), 1u) << std::hex << handle;
        EXPECT_EQ(pool.GetFreeHead(), head);
        EXPECT_EQ(pool.GetEntry(1), entryA);
    }
    // A double free would have linked index 1 to itself and handed it out twice.
    const uint32_t c = pool.Allocate();
    // Index 1 was the only freed one, so this takes the first unused index, 3.
    const uint32_t d = pool.Allocate();
    EXPECT_EQ(c, 0x02000001u);
    EXPECT_EQ(d, 0x01000003u);
    EXPECT_TRUE(pool.IsValid(b));
}

TEST(IndexHandlePool, FreeAllHandsOutTheHighestIndexFirst)
{
    IndexHandlePool pool(kMemSTL);
    std::vector<uint32_t> handles;
    for (int i = 0; i < 5; ++i)
        handles.push_back(pool.Allocate());
    pool.Free(handles[2]);
    pool.FreeAll();
    for (uint32_t handle : handles)
        EXPECT_FALSE(pool.IsValid(handle));

    // Index 3 was free before and is skipped; the others are freed in index order.
    const uint32_t expected[] = {0x02000005u, 0x02000004u, 0x02000002u, 0x02000001u, 0x02000003u, 0x01000006u};
    for (uint32_t handle : expected)
        EXPECT_EQ(pool.Allocate(), handle);
}

TEST(IndexHandlePool, VersionWrapsAfter256Allocations)
{
    IndexHandlePool pool(kMemSTL);
    const uint32_t first = pool.Allocate();
    uint32_t handle = first;
    // The first allocation has version 1 and pass i gives version i + 1, so pass 255 reaches 256,
    // which is 0 in eight bits.
    for (int i = 1; i < 256; ++i)
    {
        pool.Free(handle);
        handle = pool.Allocate();
        EXPECT_EQ(IndexHandlePool::IndexOf(handle), 1u);
        EXPECT_FALSE(pool.IsValid(first));
    }
    EXPECT_EQ(handle, 0x00000001u) << "version 255 + 1 wraps to 0";
    pool.Free(handle);
    // The version is back at 1, so the very first handle is valid again: a handle is unique only
    // within 256 allocations of its index.
    EXPECT_EQ(pool.Allocate(), first);
    EXPECT_TRUE(pool.IsValid(first));
}

TEST(IndexHandlePool, GrowsToManyDistinctHandles)
{
    IndexHandlePool pool(kMemDefault);
    std::set<uint32_t> seen;
    std::vector<uint32_t> handles;
    for (int i = 0; i < 3000; ++i)
    {
        const uint32_t handle = pool.Allocate();
        EXPECT_TRUE(seen.insert(handle).second);
        handles.push_back(handle);
    }
    EXPECT_EQ(pool.GetEntryCount(), 3001u);
    for (size_t i = 0; i < handles.size(); i += 2)
        pool.Free(handles[i]);
    for (size_t i = 0; i < handles.size(); ++i)
        EXPECT_EQ(pool.IsValid(handles[i]), i % 2 == 1);
    // Freeing keeps the entries for reuse; the count is still 3000 plus the reserved entry.
    EXPECT_EQ(pool.GetEntryCount(), 3001u);
}

TEST(IndexHandlePool, RefusesToAllocateBeyondTheIndexRange)
{
    IndexHandlePool pool(kMemDefault);
    uint32_t last = 0;
    // Starts at 1 because entry 0 already counts towards the limit; the last index is therefore
    // kMaxEntries - 1, or 0xFFFFFE.
    for (uint32_t i = 1; i < IndexHandlePool::kMaxEntries; ++i)
        last = pool.Allocate();
    EXPECT_EQ(last, 0x01FFFFFEu);
    EXPECT_EQ(pool.GetEntryCount(), size_t(IndexHandlePool::kMaxEntries));

    LogCapture log;
    EXPECT_EQ(pool.Allocate(), 0u);
    EXPECT_EQ(log.messages.size(), 1u);
    EXPECT_TRUE(pool.IsValid(0x01000001u)) << "earlier handles stay valid";

    // A full pool still recycles: the freed index 0x123 returns with version 2.
    pool.Free(0x01000123u);
    EXPECT_EQ(pool.Allocate(), 0x02000123u);
}
