/*
 * Exercises the heap allocators and the address table that records block starts, checking after
 * each step which pointers are owned and what the counters say. Ownership ends when a block is
 * freed, while its memory may be kept and come back at the same address, so the tests treat the
 * two separately. Several tests fill blocks with a pattern tied to address and size, which exposes
 * overlaps and late writes. The threaded tests use barriers to fix the moments when blocks are
 * held, handed over or raced for, and read their totals after joining.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Core/MemoryPoisoning.h"
#include "Runtime/Memory/AddressTable.h"
#include "Runtime/Memory/DynamicHeapAllocator.h"
#include "Runtime/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Memory/LowLevelAllocator.h"
#include "Runtime/Memory/QuarnDefaultAllocator.h"
#include "Tests/Memory/MemoryTestSupport.h"

namespace
{
using DefaultAllocator = QuarnDefaultAllocator<LowLevelAllocator>;
using DynamicHeap = DynamicHeapAllocator<LowLevelAllocator>;
constexpr uint32_t kMiB = 1024 * 1024;

// Builds an address from its upper and lower 32 bits, so FakeAddress(0x7F00, 0x1230) is
// 0x7F0000001230. It needs 64-bit pointers, and the result may only be recorded and looked up,
// never dereferenced.
const void* FakeAddress(uint64_t high, uint32_t low) { return reinterpret_cast<const void*>((high << 32) | low); }
}

TEST(DefaultAllocator, StatisticsFollowEveryBlock)
{
    DefaultAllocator allocator("TEST_DEFAULT");
    void* first = allocator.Allocate(8, 16); // builds the address tables for this neighbourhood
    // One block is live here, so taking one block's overhead off the total leaves the size of the
    // address tables alone.
    size_t tables = allocator.GetOverheadBytes() - DefaultAllocator::kBlockOverhead;
    size_t used = allocator.GetUsedBytes(), reserved = allocator.GetReservedBytes();

    void* p = allocator.Allocate(100, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(allocator.GetUsedBytes(), used + 100);
    // The reserved size grows by the request plus the fixed cost of a block: 100 + 23. The used
    // size above counts the 100 requested bytes only.
    EXPECT_EQ(allocator.GetReservedBytes(), reserved + 123);
    // A lower bound, because the second block may land where the tables need to grow as well.
    EXPECT_GE(allocator.GetOverheadBytes(), tables + 2 * DefaultAllocator::kBlockOverhead);
    EXPECT_EQ(allocator.GetAllocationCount(), 2u);
    EXPECT_EQ(allocator.GetBlockSize(p), 100u);
    EXPECT_GE(allocator.GetPeakUsedBytes(), used + 100);

    allocator.Deallocate(p);
    EXPECT_EQ(allocator.GetUsedBytes(), used);
    EXPECT_EQ(allocator.GetReservedBytes(), reserved);
    EXPECT_EQ(allocator.GetAllocationCount(), 1u);
    allocator.Deallocate(first);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
    // Frees do not lower the peak: it stays at 8 + 100, the moment when both blocks were live.
    EXPECT_EQ(allocator.GetPeakUsedBytes(), 108u);
}

// Ownership is decided by exact block start, not by address range. block + 16 and block + 128 are
// aligned like real blocks and lie inside an owned one, yet must be refused, as must a live block
// of a second allocator of the same type.
TEST(DefaultAllocator, OwnsOnlyTheStartsOfItsOwnBlocks)
{
    DefaultAllocator a("A"), b("B");
    char* block = static_cast<char*>(a.Allocate(256, 16));
    void* other = b.Allocate(256, 16);
    // Aligned to 16 so that the pointer cannot be turned away for its alignment alone.
    alignas(16) char onStack[32];
    struct Case
    {
        const void* p;
        bool owned;
    };
    const Case cases[] = {{block, true}, {block + 1, false}, {block + 16, false}, {block + 128, false},
                          {other, false}, {onStack, false}, {nullptr, false}};
    for (const Case& c : cases)
        EXPECT_EQ(a.Contains(c.p), c.owned) << c.p;
    // A refused free must leave the block untouched, so its real owner is asked about it straight
    // afterwards.
    EXPECT_FALSE(a.DeallocateIfOwned(other));
    EXPECT_TRUE(b.Contains(other));
    EXPECT_TRUE(a.DeallocateIfOwned(block));
    EXPECT_FALSE(a.Contains(block));
    b.Deallocate(other);
}

TEST(DefaultAllocator, ReallocateKeepsDataAndHonoursEachAlignment)
{
    DefaultAllocator allocator("TEST_DEFAULT");
    // The two arrays are read in step and mix growing, shrinking and changes of alignment. For
    // example, step 3 shrinks 3000 bytes to 50 while raising the alignment to 256, and step 4
    // grows those 50 bytes to 70000 at 4096.
    const size_t alignments[] = {16, 32, 64, 256, 4096, 16};
    const size_t sizes[] = {10, 200, 3000, 50, 70000, 5};
    unsigned char* p = static_cast<unsigned char*>(allocator.Allocate(10, 16));
    for (size_t i = 0; i < 10; ++i)
        p[i] = static_cast<unsigned char>(i * 7);
    size_t live = 10;
    for (int step = 0; step < 6; ++step)
    {
        unsigned char* q = static_cast<unsigned char*>(allocator.Reallocate(p, sizes[step], alignments[step]));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % alignments[step], 0u);
        // Only the smaller of the old and new sizes is guaranteed to survive. Going from 200 to
        // 3000 bytes keeps 200; going from 3000 to 50 keeps 50.
        size_t kept = live < sizes[step] ? live : sizes[step];
        for (size_t i = 0; i < kept; ++i)
        {
            ASSERT_EQ(q[i], static_cast<unsigned char>(i * 7)) << "step " << step;
        }
        // Bytes gained by growing hold nothing defined, so the pattern is extended over them.
        // Without this the next step would compare against bytes that were never written.
        for (size_t i = kept; i < sizes[step]; ++i)
            q[i] = static_cast<unsigned char>(i * 7);
        live = sizes[step];
        EXPECT_TRUE(allocator.Contains(q));
        EXPECT_EQ(allocator.GetBlockSize(q), sizes[step]);
        EXPECT_EQ(allocator.GetUsedBytes(), sizes[step]);
        EXPECT_EQ(allocator.GetAllocationCount(), 1u);
        p = q;
    }
    // Adding the 23 bytes of block overhead to this size would wrap around to 14, so an unchecked
    // sum would look like a tiny request that could succeed.
    EXPECT_EQ(allocator.Reallocate(p, SIZE_MAX - 8, 16), nullptr);
    EXPECT_TRUE(allocator.Contains(p)) << "a failed reallocation keeps the old block";
    allocator.Deallocate(p);
}

namespace
{
// Fills a block with bytes derived from its address and size, so that a block handed out twice, or
// written after it was freed, shows as a wrong byte.
void HeapTestFill(void* p, size_t size)
{
    auto* bytes = static_cast<unsigned char*>(p);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>((reinterpret_cast<uintptr_t>(p) >> 4) + i * 31 + size);
}

// Recomputes the pattern, so it must be given the same address and size as the fill; a block that
// was moved or is checked with another size fails. A size of 0 counts as intact.
bool HeapTestIntact(const void* p, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != static_cast<unsigned char>((reinterpret_cast<uintptr_t>(p) >> 4) + i * 31 + size))
            return false;
    return true;
}
}

TEST(DefaultAllocator, FreedBlocksServeAgainWithExactStatistics)
{
    DefaultAllocator allocator("TEST_DEFAULT");
    struct Case
    {
        size_t size, alignment;
    };
    // Small sizes at the alignment most blocks have, the edges of the sizes a freed block may serve
    // again, and larger alignments mixed in.
    const Case cases[] = {{1, 16},  {16, 16}, {17, 16},  {100, 16}, {100, 16}, {489, 16}, {490, 16},
                          {4000, 16}, {24, 32}, {100, 64}, {300, 256}, {16, 16},  {1, 16},   {200, 4096}};
    // Entry i belongs to cases[i], which is how the later checks know each block's size. The
    // vector must be emptied at the end of a round, or the indices would run past the case table.
    std::vector<void*> blocks;
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        size_t used = 0;
        for (const Case& c : cases)
        {
            void* p = allocator.Allocate(c.size, c.alignment);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.alignment, 0u) << c.size << " at " << c.alignment;
            EXPECT_EQ(allocator.GetBlockSize(p), c.size);
            HeapTestFill(p, c.size);
            blocks.push_back(p);
            used += c.size;
        }
        const size_t count = sizeof(cases) / sizeof(cases[0]);
        EXPECT_EQ(allocator.GetAllocationCount(), count);
        EXPECT_EQ(allocator.GetUsedBytes(), used);
        // The overhead is the same for each block whatever its alignment, so even the one aligned
        // to 4096 adds only kBlockOverhead, and padding for alignment does not show up here.
        EXPECT_EQ(allocator.GetReservedBytes(), used + count * DefaultAllocator::kBlockOverhead);
        EXPECT_GE(allocator.GetPeakUsedBytes(), used);
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            EXPECT_TRUE(allocator.Contains(blocks[i]));
            EXPECT_TRUE(HeapTestIntact(blocks[i], cases[i].size)) << "block " << i;
        }
        // Freed in a different order each round.
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            // Round 1 runs backwards; the other rounds step by 5 through the 14 blocks: 0, 5, 10,
            // 1, 6 and so on. Since 5 and 14 share no factor, each block is reached exactly once.
            // A different number of cases must keep that property, or some blocks would be freed
            // twice and others not at all.
            size_t at = round == 1 ? blocks.size() - 1 - i : (i * 5) % blocks.size();
            EXPECT_TRUE(allocator.DeallocateIfOwned(blocks[at]));
            EXPECT_FALSE(allocator.Contains(blocks[at]));
        }
        // Runs after the whole round is freed, so it covers blocks that are being kept for reuse
        // as well as those already returned.
        for (void* p : blocks)
            EXPECT_FALSE(allocator.DeallocateIfOwned(p)) << "a block already freed is refused";
        EXPECT_EQ(allocator.GetAllocationCount(), 0u);
        EXPECT_EQ(allocator.GetUsedBytes(), 0u);
        EXPECT_EQ(allocator.GetReservedBytes(), 0u);
        blocks.clear();
    }
    // The sum of the sizes in the case table, 5854. Three rounds do not add up, because everything
    // is freed before the next round begins; a new case must be added here too.
    EXPECT_EQ(allocator.GetPeakUsedBytes(), 1 + 16 + 17 + 100 + 100 + 489 + 490 + 4000 + 24 + 100 + 300 + 16 + 1 + 200u);
}

// If the second free put the block on a reuse list again, the two allocations that follow would
// both receive it. The counters would suffer as well, so they are compared with exactly two blocks
// of 64 bytes.
TEST(DefaultAllocator, ABlockFreedTwiceIsHandedOutOnce)
{
    DefaultAllocator allocator("TEST_DEFAULT");
    void* p = allocator.Allocate(64, 16);
    allocator.Deallocate(p);
    allocator.Deallocate(p);
    EXPECT_FALSE(allocator.DeallocateIfOwned(p));
    void* a = allocator.Allocate(64, 16);
    void* b = allocator.Allocate(64, 16);
    EXPECT_NE(a, b);
    EXPECT_EQ(allocator.GetAllocationCount(), 2u);
    EXPECT_EQ(allocator.GetUsedBytes(), 128u);
    allocator.Deallocate(a);
    allocator.Deallocate(b);
}

TEST(DefaultAllocator, FreedBlocksArePoisonedUntilHandedOutAgain)
{
#if !defined(QUARN_ADDRESS_SANITIZER)
    GTEST_SKIP() << "needs AddressSanitizer";
#endif
    // GTEST_SKIP returns from the test, so in builds without the sanitizer the code from here on
    // is compiled but not run.
    DefaultAllocator allocator("TEST_DEFAULT");
    for (size_t size : {1u, 40u, 100u, 300u})
    {
        SCOPED_TRACE(size);
        char* p = static_cast<char*>(allocator.Allocate(size, 16));
        allocator.Deallocate(p);
        EXPECT_TRUE(IsMemoryPoisoned(p));
        EXPECT_TRUE(IsMemoryPoisoned(p + size - 1));
        char* q = static_cast<char*>(allocator.Allocate(size, 16));
        EXPECT_FALSE(IsMemoryPoisoned(q));
        EXPECT_FALSE(IsMemoryPoisoned(q + size - 1));
        // Getting the same block back is not promised, so the bytes behind the request are
        // examined only when it happens.
        if (q == p)
        {
            EXPECT_TRUE(IsMemoryPoisoned(q + size)) << "the bytes past the request stay poisoned";
        }
        allocator.Deallocate(q);
    }
}

TEST(DefaultAllocator, ThreadsShareOneAllocatorWithoutLosingBlocksOrCounts)
{
    constexpr int kThreads = 4;
    constexpr int kHeld = 64;
    constexpr size_t kHeldSize = 4000;
    DefaultAllocator allocator("TEST_DEFAULT");
    // Each thread frees, besides its own blocks, those the previous thread left for it.
    std::vector<std::vector<void*>> handedOver(kThreads);
    // The barriers also order memory access. A thread fills only its neighbour's list before
    // handedOverReady, and the neighbour reads it only afterwards, so the lists need no lock.
    std::barrier<> allHolding(kThreads), handedOverReady(kThreads);
    std::vector<int> damaged(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // The thread number is captured by value because the loop changes it while threads are
        // starting; everything else is shared by reference. Each thread writes only its own entry
        // in damaged, so plain integers are enough.
        threads.emplace_back([&, t] {
            // A fixed seed per thread gives each one its own repeatable sequence of slots and
            // sizes, although the interleaving between threads still varies.
            uint32_t state = 7u + 131u * static_cast<uint32_t>(t);
            std::vector<std::pair<void*, size_t>> live(256, {nullptr, 0});
            for (int i = 0; i < 20000; ++i)
            {
                state = state * 1664525u + 1013904223u;
                auto& slot = live[(state >> 8) % live.size()];
                if (slot.first != nullptr)
                {
                    damaged[t] += HeapTestIntact(slot.first, slot.second) ? 0 : 1;
                    allocator.Deallocate(slot.first);
                }
                // Sizes run from 1 to 600, and one request in four asks for an alignment of 64.
                // This mixes small blocks with larger and more strictly aligned ones in the same
                // slots.
                size_t size = 1 + (state >> 20) % 600;
                slot = {allocator.Allocate(size, (state & 3) == 0 ? 64 : 16), size};
                HeapTestFill(slot.first, slot.second);
            }
            std::vector<void*> held;
            for (int i = 0; i < kHeld; ++i)
                held.push_back(allocator.Allocate(kHeldSize, 16));
            // No thread may start freeing until all four hold their 64 blocks of 4000 bytes. That
            // guarantees a moment with at least 1,024,000 bytes in use, which the peak check at
            // the end relies on.
            allHolding.arrive_and_wait();
            for (void* p : held)
                allocator.Deallocate(p);
            for (size_t i = 0; i < live.size(); ++i)
            {
                // Blocks at even indices are freed by the thread that made them; odd ones go to
                // the next thread, with the last wrapping round to thread 0. This covers a free on
                // a different thread from the allocation.
                damaged[t] += HeapTestIntact(live[i].first, live[i].second) ? 0 : 1;
                if (i % 2 == 0)
                    allocator.Deallocate(live[i].first);
                else
                    handedOver[(t + 1) % kThreads].push_back(live[i].first);
            }
            handedOverReady.arrive_and_wait();
            for (void* p : handedOver[t])
                allocator.Deallocate(p);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(damaged[t], 0) << "thread " << t;
    EXPECT_EQ(allocator.GetAllocationCount(), 0u);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
    EXPECT_EQ(allocator.GetReservedBytes(), 0u);
    // Every thread counts on its own, so the peak may miss a high point by a bounded amount, but
    // never the bulk of what all threads held at once.
    const size_t heldByAll = kThreads * kHeld * kHeldSize;
    // The tolerance is one kPeakSlack per thread, so raising the thread count loosens the bound
    // along with the amount held.
    EXPECT_GE(allocator.GetPeakUsedBytes(), heldByAll - kThreads * DefaultAllocator::kPeakSlack);
    for (const auto& list : handedOver)
        for (void* p : list)
            EXPECT_FALSE(allocator.Contains(p));
}

// Three addresses in each of seven ranges make 21 entries, spread from the low end of a range to
// its last 16-byte unit. For 0xFFFFFFF0 the probe at + 16 crosses into the next 4 GiB, so it also
// shows that a carry into the high word is not mistaken for a recorded address.
TEST(AddressTable, RecordsEveryAddressBeyondTheBuiltInRegions)
{
    AddressTable table;
    std::vector<const void*> addresses;
    // Seven distinct 4 GiB ranges: five built-in regions and two more.
    for (uint64_t high = 1; high <= 7; ++high)
        for (uint32_t low : {0x10u, 0x2000u, 0xFFFFFFF0u})
            addresses.push_back(FakeAddress(high * 0x101, low));
    for (const void* p : addresses)
        ASSERT_TRUE(table.Add(p));
    EXPECT_TRUE(table.UsesExtraRegions());
    for (const void* p : addresses)
    {
        EXPECT_TRUE(table.Contains(p)) << p;
        EXPECT_FALSE(table.Contains(static_cast<const char*>(p) + 16)) << p;
    }
    // High word 0 must not alias a region given to another high word.
    EXPECT_FALSE(table.Contains(FakeAddress(0, 0x10)));
    EXPECT_FALSE(table.Contains(FakeAddress(8 * 0x101, 0x10)));
    // Measured while all entries are present, so that the comparison after the removals shows
    // memory being released and not merely entries being cleared.
    size_t overhead = table.GetOverheadBytes();
    for (const void* p : addresses)
        table.Remove(p);
    for (const void* p : addresses)
        EXPECT_FALSE(table.Contains(p));
    EXPECT_LT(table.GetOverheadBytes(), overhead) << "emptied leaves are given back";
}

// A recorded address can be marked once. While marked it is hidden from Contains and Remove, and
// it leaves that state either through Unmark, which makes it live again, or through RemoveMarked,
// which forgets it. The neighbour, one 16-byte unit away, shows that none of these steps disturbs
// adjacent entries.
TEST(AddressTable, AMarkedBlockIsHeldApartUntilItsOwnerLetsItGo)
{
    AddressTable table;
    const void* p = FakeAddress(0x7F00, 0x1230);
    const void* neighbour = FakeAddress(0x7F00, 0x1240); // the same word of the leaf
    ASSERT_TRUE(table.Add(p));
    ASSERT_TRUE(table.Add(neighbour));
    EXPECT_FALSE(table.Mark(FakeAddress(0x7F00, 0x1250))) << "an address never recorded";
    EXPECT_FALSE(table.Mark(FakeAddress(0x7F00, 0x1238))) << "not a block start";

    ASSERT_TRUE(table.Mark(p));
    EXPECT_FALSE(table.Contains(p));
    EXPECT_TRUE(table.Contains(neighbour));
    EXPECT_FALSE(table.Mark(p)) << "marked once only";
    EXPECT_FALSE(table.Remove(p)) << "a marked block is not removed by a plain free";
    table.Unmark(p);
    EXPECT_TRUE(table.Contains(p));

    // Taken with both addresses in one leaf. Removing p and then the neighbour empties that leaf,
    // so the overhead must fall, and adding p again must bring back exactly this value.
    size_t overhead = table.GetOverheadBytes();
    ASSERT_TRUE(table.Mark(p));
    table.RemoveMarked(p);
    EXPECT_FALSE(table.Contains(p));
    EXPECT_FALSE(table.Mark(p));
    EXPECT_TRUE(table.Remove(neighbour));
    EXPECT_LT(table.GetOverheadBytes(), overhead) << "the emptied leaf stops counting";
    ASSERT_TRUE(table.Add(p));
    EXPECT_EQ(table.GetOverheadBytes(), overhead) << "and counts again once used";
    EXPECT_TRUE(table.Contains(p)) << "recorded again without its old mark";
    EXPECT_TRUE(table.Remove(p));
}

// Each address carries a one-byte tag that Mark hands back through its second argument. The tag
// survives Mark and Unmark, and is replaced when the address is removed and added anew, as p shows
// by going from 7 to 3.
TEST(AddressTable, TagsComeBackWithTheMarkAndFollowTheBlockRecordedLast)
{
    AddressTable plain;
    AddressTable table(true);
    const void* p = FakeAddress(0x7F00, 0x1230);
    const void* neighbour = FakeAddress(0x7F00, 0x1240);
    const void* farther = FakeAddress(0x7F00, 0x1FF0); // the last unit of the leaf
    ASSERT_TRUE(plain.Add(p));
    ASSERT_TRUE(table.Add(p, 7));
    ASSERT_TRUE(table.Add(neighbour, 200));
    ASSERT_TRUE(table.Add(farther, 32));
    // All three addresses share one leaf, so the tagged table costs exactly one extra byte for
    // each unit of that leaf, however many entries are in use.
    EXPECT_EQ(table.GetOverheadBytes(), plain.GetOverheadBytes() + AddressTable::kUnitsPerLeaf) << "the tags count as overhead";

    uint8_t tag = 0;
    EXPECT_FALSE(table.Mark(FakeAddress(0x7F00, 0x1250), &tag)) << "an address never recorded";
    ASSERT_TRUE(table.Mark(p, &tag));
    EXPECT_EQ(tag, 7);
    EXPECT_FALSE(table.Mark(p, &tag)) << "marked once only";
    table.Unmark(p);
    ASSERT_TRUE(table.Mark(p, &tag));
    EXPECT_EQ(tag, 7) << "a block handed out again keeps its tag";
    ASSERT_TRUE(table.Mark(farther, &tag));
    EXPECT_EQ(tag, 32);

    table.RemoveMarked(p);
    ASSERT_TRUE(table.Add(p, 3));
    ASSERT_TRUE(table.Mark(p, &tag));
    EXPECT_EQ(tag, 3) << "a block recorded again at the address carries its own tag";
    ASSERT_TRUE(table.Mark(neighbour, &tag));
    EXPECT_EQ(tag, 200);
}

// Runs each size through allocate, free, refused second free and allocate again. Both ways of
// freeing are used, and each must refuse a block that has already gone, even while its memory is
// still kept for the thread.
TEST(NewDeleteAllocator, FreedSmallBlocksServeTheirThreadAgainAndAreOwnedOnlyWhileLive)
{
    IphoneNewLabelAllocator allocator;
    struct Case
    {
        size_t size;
        bool sized; // freed with the size it was made with, as a sized delete does
    };
    const Case cases[] = {{1, false}, {16, true}, {17, false}, {100, true}, {255, false}, {512, true}, {513, true}, {5000, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        void* p = allocator.Allocate(c.size, 16);
        ASSERT_NE(p, nullptr);
        HeapTestFill(p, c.size);
        if (c.sized)
            EXPECT_TRUE(allocator.DeallocateSizedIfOwned(p, c.size));
        else
            EXPECT_TRUE(allocator.DeallocateIfOwned(p));
        EXPECT_FALSE(allocator.Contains(p));
        EXPECT_EQ(allocator.GetBlockSize(p), 0u);
        EXPECT_FALSE(allocator.DeallocateIfOwned(p)) << "a block already freed is refused";
        EXPECT_FALSE(allocator.DeallocateSizedIfOwned(p, c.size));

        void* again = allocator.Allocate(c.size, 16);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(allocator.Contains(again));
        // Only a lower bound, since this allocator reports the usable size, which can exceed the
        // request.
        EXPECT_GE(allocator.GetBlockSize(again), c.size);
        HeapTestFill(again, c.size);
        EXPECT_TRUE(HeapTestIntact(again, c.size));
        // Only sizes up to this limit fall into a kept class and must return the same address.
        // Larger requests may get any address, so nothing is expected of them here.
        if (c.size <= 16 * (IphoneNewLabelAllocator::kKeepClasses - 1))
        {
            EXPECT_EQ(again, p) << "the thread's kept block serves its class";
        }
        // Allocated while again is still live, so an equal address would mean one block had two
        // owners.
        void* other = allocator.Allocate(c.size, 16);
        EXPECT_NE(other, again);
        allocator.Deallocate(other);
        allocator.Deallocate(again);
    }
    EXPECT_EQ(allocator.GetUsedBytes(), 0u) << "keeps no statistics";
    EXPECT_EQ(allocator.GetAllocationCount(), 0u);
}

// Kept blocks belong to the thread that freed them, and CleanupForThread acts for the calling
// thread, so each thread has to call it for itself. The results of the other thread are read only
// after the join.
TEST(NewDeleteAllocator, KeptBlocksServeNoOtherThreadAndGoBackWhenTheirThreadCleansUp)
{
    IphoneNewLabelAllocator allocator;
    void* kept = allocator.Allocate(64, 16);
    allocator.Deallocate(kept);
    void* fromOther = nullptr;
    bool otherStillOwned = false;
    std::thread([&] {
        fromOther = allocator.Allocate(64, 16);
        allocator.Deallocate(fromOther);
        allocator.CleanupForThread();
        otherStillOwned = allocator.Contains(fromOther);
    }).join();
    EXPECT_NE(fromOther, kept) << "a block kept by one thread serves no other";
    EXPECT_FALSE(otherStillOwned);

    void* again = allocator.Allocate(64, 16);
    // Getting the block back also proves that the other thread's clean-up left this thread's kept
    // blocks alone.
    EXPECT_EQ(again, kept);
    allocator.Deallocate(again);
    allocator.CleanupForThread();
    EXPECT_FALSE(allocator.Contains(kept)) << "given back to the system heap, no longer recorded";
    EXPECT_FALSE(allocator.DeallocateIfOwned(kept));
}

TEST(NewDeleteAllocator, KeptBlocksArePoisonedUntilHandedOutAgain)
{
#if !defined(QUARN_ADDRESS_SANITIZER)
    GTEST_SKIP() << "needs AddressSanitizer";
#endif
    IphoneNewLabelAllocator allocator;
    for (size_t size : {1u, 40u, 300u})
    {
        SCOPED_TRACE(size);
        char* p = static_cast<char*>(allocator.Allocate(size, 16));
        allocator.Deallocate(p);
        EXPECT_TRUE(IsMemoryPoisoned(p));
        EXPECT_TRUE(IsMemoryPoisoned(p + size - 1));
        char* q = static_cast<char*>(allocator.Allocate(size, 16));
        EXPECT_FALSE(IsMemoryPoisoned(q));
        EXPECT_FALSE(IsMemoryPoisoned(q + size - 1));
        allocator.Deallocate(q);
    }
    // The blocks are still kept by this thread after their last free, so they are handed back
    // before the allocator goes out of scope.
    allocator.CleanupForThread();
}

TEST(NewDeleteAllocator, AnswersOnlyForItsOwnBlocksWithTheirUsableSize)
{
    IphoneNewLabelAllocator allocator;
    EXPECT_STREQ(allocator.GetName(), "IOS new_delete");
    void* p = allocator.Allocate(13, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(allocator.Contains(p));
    EXPECT_GE(allocator.GetBlockSize(p), 13u);
    DefaultAllocator other("OTHER");
    void* foreign = other.Allocate(64, 16);
    EXPECT_FALSE(allocator.Contains(foreign));
    EXPECT_EQ(allocator.GetBlockSize(foreign), 0u);
    EXPECT_FALSE(allocator.DeallocateIfOwned(foreign));
    // A failed reallocation of a foreign block must not free it either, which the next check
    // confirms with its real owner.
    EXPECT_EQ(allocator.Reallocate(foreign, 100, 16), nullptr);
    EXPECT_TRUE(other.Contains(foreign));
    other.Deallocate(foreign);

    // The text is exactly 13 characters and fills the request without a terminating zero, so it
    // has to be compared by length and not as a string.
    std::memcpy(p, "thirteen byte", 13);
    void* q = allocator.Reallocate(p, 4000, 64);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 64, 0u);
    EXPECT_EQ(std::memcmp(q, "thirteen byte", 13), 0);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u) << "keeps no statistics";
    EXPECT_TRUE(allocator.DeallocateIfOwned(q));
    EXPECT_FALSE(allocator.Contains(q));
}

// With 4 threads, 200 rounds and 64 blocks there are 51200 blocks, and each is offered for freeing
// by all four threads. Exactly one call per block may return true, so the sum of the wins shows
// both lost and doubled frees.
TEST(NewDeleteAllocator, ThreadsShareItWithoutLosingOrDoublingABlock)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    constexpr int kBlocks = 64;
    IphoneNewLabelAllocator allocator;
    // Each round every thread allocates blocks; then all threads race to free every block of the
    // round. Each block must be freed by exactly one of them, and no two live blocks may coincide.
    std::vector<std::vector<void*>> blocks(kThreads, std::vector<void*>(kBlocks, nullptr));
    std::vector<int> wins(kThreads, 0);
    int sharedBlocks = 0;
    // The three barriers split a round into allocating, checking and freeing. The last one matters
    // most: without it a fast thread could overwrite its entries with new blocks while slower
    // threads are still walking them, and the new blocks could be freed within the old round.
    std::barrier<> allocated(kThreads), checked(kThreads), freed(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
            {
                for (int i = 0; i < kBlocks; ++i)
                {
                    // Gives sizes from 16 to 255 that shift with the round, so the same slot asks
                    // for a different size each time. Odd slots ask for an alignment of 32, even
                    // ones for 8.
                    const size_t size = 16 + size_t((i * 37 + round) % 240);
                    blocks[size_t(t)][size_t(i)] = allocator.Allocate(size, (i & 1) != 0 ? 32 : 8);
                }
                allocated.arrive_and_wait();
                // One thread does the check while the others wait at the next barrier, so all
                // blocks are live and sharedBlocks needs no lock.
                if (t == 0)
                {
                    std::vector<void*> all;
                    for (const std::vector<void*>& own : blocks)
                        all.insert(all.end(), own.begin(), own.end());
                    std::sort(all.begin(), all.end());
                    // After sorting, equal addresses are adjacent and unique drops the repeats, so
                    // the difference in length is the number of surplus pointers.
                    sharedBlocks += int(all.size() - size_t(std::unique(all.begin(), all.end()) - all.begin()));
                }
                checked.arrive_and_wait();
                // Every thread walks all blocks, starting at a different thread's.
                for (int k = 0; k < kThreads; ++k)
                    for (void* p : blocks[size_t((t + k) % kThreads)])
                        if (allocator.DeallocateIfOwned(p))
                            ++wins[size_t(t)];
                freed.arrive_and_wait();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    int total = 0;
    for (int w : wins)
        total += w;
    EXPECT_EQ(sharedBlocks, 0);
    EXPECT_EQ(total, kThreads * kRounds * kBlocks) << "every block freed exactly once";
}

// Takes the largest power of two not above the size, divides it by 32 and rounds the size up to a
// multiple of that step, then to the alignment. For 5000 the step is 4096 / 32 = 128, giving 40 *
// 128 = 5120; for 65537 it is 2048, giving 33 * 2048 = 67584. For 33 the step is 1, so only the
// alignment of 16 raises it to 48.
TEST(DynamicHeapAllocator, RequestSizesRoundToAThirtySecondOfTheirPowerOfTwo)
{
    struct Case
    {
        size_t size, alignment, expected;
    };
    const Case cases[] = {{1, 16, 16}, {33, 1, 33}, {33, 16, 48}, {100, 4, 100}, {1000, 16, 1008}, {5000, 16, 5120}, {65537, 16, 67584}};
    for (const Case& c : cases)
        EXPECT_EQ(DynamicHeap::RequestSize(c.size, c.alignment), c.expected) << c.size;
}

TEST(DynamicHeapAllocator, PoolsServeSmallRequestsAndLargeOnesGetTheirOwnBlock)
{
    DynamicHeap heap(kMiB, 0, true, "TEST_FALLBACK");
    void* small = heap.Allocate(100, 16);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(heap.GetPoolCount(), 1);
    EXPECT_EQ(heap.GetReservedBytes(), kMiB);
    // Used bytes count the rounded request, so 100 bytes at an alignment of 16 appear as 112.
    EXPECT_EQ(heap.GetUsedBytes(), 112u);

    // More than a quarter of the pool: from the front pool while it fits there.
    void* medium = heap.Allocate(300000, 16);
    ASSERT_NE(medium, nullptr);
    EXPECT_EQ(heap.GetPoolCount(), 1);
    EXPECT_EQ(heap.GetReservedBytes(), kMiB);
    void* medium2 = heap.Allocate(300000, 16);
    // Each request of 300000 rounds to 303104. Three of them plus the first 112 bytes take 909424
    // of the pool's 1048576, leaving 139152, too little for a fourth.
    void* medium3 = heap.Allocate(300000, 16);
    EXPECT_EQ(heap.GetReservedBytes(), kMiB);
    // The front pool has no room left for another: a large block, no new pool.
    void* medium4 = heap.Allocate(300000, 16);
    EXPECT_EQ(heap.GetPoolCount(), 1);
    // A large block adds the size as requested, 300000, and not the rounded 303104 it would take
    // in a pool.
    EXPECT_EQ(heap.GetReservedBytes(), kMiB + 300000);

    void* huge = heap.Allocate(2 * kMiB, 64);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(huge) % 64, 0u);
    EXPECT_EQ(heap.GetReservedBytes(), kMiB + 300000 + 2 * kMiB);
    EXPECT_EQ(heap.GetBlockSize(huge), 2u * kMiB);
    EXPECT_TRUE(heap.Contains(huge));
    EXPECT_TRUE(heap.SelfCheck());

    // small is left out on purpose: it keeps the pool alive, so the reserved size can be seen to
    // drop back to exactly one pool.
    for (void* p : {huge, medium4, medium3, medium2, medium})
        EXPECT_TRUE(heap.DeallocateIfOwned(p));
    EXPECT_EQ(heap.GetReservedBytes(), kMiB);
    // Freeing the last block of a pool gives the pool back at once.
    heap.Deallocate(small);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
    EXPECT_EQ(heap.GetUsedBytes(), 0u);
    EXPECT_EQ(heap.GetAllocationCount(), 0u);
}

TEST(DynamicHeapAllocator, ForeignPointersAreRefusedAndChangeNothing)
{
    DynamicHeap heap(kMiB, 0, true, "TEST_FALLBACK");
    void* mine = heap.Allocate(64, 16);
    DefaultAllocator other("OTHER");
    void* foreign = other.Allocate(64, 16);
    size_t used = heap.GetUsedBytes();
    EXPECT_FALSE(heap.Contains(foreign));
    EXPECT_FALSE(heap.DeallocateIfOwned(foreign));
    EXPECT_EQ(heap.Reallocate(foreign, 128, 16), nullptr);
    EXPECT_EQ(heap.GetUsedBytes(), used);
    // Null counts as dealt with, unlike a foreign pointer, so a caller trying several allocators
    // in turn would stop here.
    EXPECT_TRUE(heap.DeallocateIfOwned(nullptr));
    EXPECT_TRUE(other.Contains(foreign));
    other.Deallocate(foreign);
    heap.Deallocate(mine);
}

// Follows one block from growth in place, to a large block of its own, back into the pool and
// finally to release. The text is copied with its terminating zero, 8 bytes in all, so it can be
// compared as a string after each move.
TEST(DynamicHeapAllocator, ReallocateGrowsInsideThePoolOrMovesOutOfIt)
{
    DynamicHeap heap(kMiB, 0, true, "TEST_FALLBACK");
    void* anchor = heap.Allocate(16, 16); // keeps the pool alive throughout
    char* p = static_cast<char*>(heap.Allocate(100, 16));
    std::memcpy(p, "payload", 8);
    char* grown = static_cast<char*>(heap.Reallocate(p, 5000, 16));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown, p) << "the free space behind the block is used in place";
    EXPECT_STREQ(grown, "payload");
    EXPECT_GE(heap.GetUsedBytes(), 5000u);
    // Three times the pool size cannot fit inside it, so the contents have to move. The anchor
    // keeps the pool from being given back once the block has left.
    char* large = static_cast<char*>(heap.Reallocate(grown, 3 * kMiB, 16));
    ASSERT_NE(large, nullptr);
    EXPECT_STREQ(large, "payload");
    EXPECT_EQ(heap.GetBlockSize(large), 3u * kMiB);
    char* back = static_cast<char*>(heap.Reallocate(large, 64, 16));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back, "payload");
    // Back to a single pool, which shows that the large block was released after its contents had
    // been copied.
    EXPECT_EQ(heap.GetReservedBytes(), kMiB);
    // A new size of 0 frees the block and returns null, so null is not a failure here; the count
    // of 1 that follows is the anchor alone.
    EXPECT_EQ(heap.Reallocate(back, 0, 16), nullptr);
    EXPECT_EQ(heap.GetAllocationCount(), 1u);
    EXPECT_TRUE(heap.SelfCheck());
    heap.Deallocate(anchor);
}
