/*
 * Exercises the stack allocator and the block-based linear allocator that takes its overflow: the
 * order in which space comes back, growth after a frame, reallocation in place and by moving,
 * ownership queries and spilling to the heap. The fixture joins a 64 KiB stack to an overflow
 * allocator, while the linear allocator's tests build small ones of their own. One test lets four
 * threads work on a shared allocator and looks for overwritten fill bytes. The last one needs
 * AddressSanitizer and is skipped elsewhere.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Core/MemoryPoisoning.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Memory/AllocationRouter.h"
#include "Runtime/Memory/LowLevelAllocator.h"
#include "Runtime/Memory/QuarnDefaultAllocator.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Threads/Thread.h"

namespace
{
constexpr size_t kKiB = 1024;
constexpr size_t kMiB = 1024 * 1024;

class StackAllocatorTest : public ::testing::Test
{
protected:
    // Declared before the stack, which is given its address: members are destroyed in reverse
    // order, so the overflow allocator outlives the stack that points to it.
    ThreadsafeLinearAllocator m_Overflow{256 * 1024, 8, "TEST_TEMP_JOB"};
    StackAllocator m_Stack{64 * kKiB, "TEST_STACK", &m_Overflow};
};
}

TEST_F(StackAllocatorTest, OutOfOrderFreesComeBackWhenTheBlocksAboveAreGone)
{
    void* a = m_Stack.Allocate(100, 16);
    void* b = m_Stack.Allocate(200, 32);
    void* c = m_Stack.Allocate(300, 16);
    ASSERT_TRUE(m_Stack.IsInBuffer(a) && m_Stack.IsInBuffer(b) && m_Stack.IsInBuffer(c));
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 32, 0u);
    // 100 + 200 + 300: the requested sizes alone, without headers or alignment padding.
    EXPECT_EQ(m_Stack.GetUsedBytes(), 600u);
    EXPECT_EQ(m_Stack.GetAllocationCount(), 3u);

    m_Stack.Deallocate(b);
    // The count drops by B's 200 at once, although C still sits above it.
    EXPECT_EQ(m_Stack.GetUsedBytes(), 400u);
    // B's space is not reusable yet: the next block goes above C.
    void* d = m_Stack.Allocate(10, 16);
    EXPECT_GT(d, c);
    m_Stack.Deallocate(d);
    m_Stack.Deallocate(c);
    // C was on top; B below it was already freed, so A is on top now and the next block follows it.
    void* e = m_Stack.Allocate(10, 16);
    EXPECT_LT(e, b);
    EXPECT_GT(e, a);
    m_Stack.Deallocate(e);
    m_Stack.Deallocate(a);
    EXPECT_TRUE(m_Stack.IsEmpty());
    EXPECT_EQ(m_Stack.GetUsedBytes(), 0u);
    EXPECT_EQ(m_Stack.GetOverheadBytes(), 0u);
    EXPECT_EQ(m_Stack.GetAllocationCount(), 0u);
    // The peak stays at 600, because D and E came after frees: with them the totals were only 410
    // and 110.
    EXPECT_EQ(m_Stack.GetPeakUsedBytes(), 600u);
}

TEST_F(StackAllocatorTest, OverflowGrowsTheBufferAfterTheFrame)
{
    void* fill = m_Stack.Allocate(60 * kKiB, 16);
    // 60 of the 64 KiB are taken, so another 10 KiB cannot fit in the buffer.
    void* spill = m_Stack.Allocate(10 * kKiB, 16);
    ASSERT_TRUE(m_Stack.IsInBuffer(fill));
    ASSERT_FALSE(m_Stack.IsInBuffer(spill));
    EXPECT_TRUE(m_Stack.Contains(spill));
    EXPECT_GE(m_Overflow.FindBlock(spill), 0) << "overflow goes to the job allocator";
    EXPECT_EQ(m_Stack.GetOverflowBytes(), 10 * kKiB);

    // Nothing grows while blocks are live.
    m_Stack.PerFrameUpkeep(false);
    EXPECT_EQ(m_Stack.GetBufferSize(), 64 * kKiB);
    m_Stack.Deallocate(spill);
    m_Stack.Deallocate(fill);
    EXPECT_EQ(m_Stack.GetOverflowBytes(), 0u);
    EXPECT_EQ(m_Stack.GetPeakOverflowBytes(), 10 * kKiB);
    // The stack is empty now, so upkeep may replace the buffer. 70 KiB were wanted at once, more
    // than the 64 KiB it had, and the next power of two is 128 KiB. The same call sets the peak
    // overflow back to zero.
    m_Stack.PerFrameUpkeep(false);
    EXPECT_EQ(m_Stack.GetBufferSize(), 128 * kKiB);
    EXPECT_EQ(m_Stack.GetReservedBytes(), 128 * kKiB);
    EXPECT_EQ(m_Stack.GetPeakOverflowBytes(), 0u);
    void* fits = m_Stack.Allocate(74 * kKiB, 16);
    EXPECT_TRUE(m_Stack.IsInBuffer(fits));
    m_Stack.Deallocate(fits);

    struct Case
    {
        size_t needed, grown;
    };
    // Expected sizes are powers of two up to 1 MiB and whole MiB above that: 74 KiB gives 128 KiB,
    // while 2 MiB and one byte gives 3 MiB, not 4. A size that is already round, such as 1 MiB or
    // 1 byte, stays as it is.
    const Case cases[] = {{74 * kKiB, 128 * kKiB}, {kMiB + 100 * kKiB, 2 * kMiB}, {2 * kMiB + 1, 3 * kMiB}, {kMiB, kMiB}, {1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(StackAllocator::GrownSize(c.needed), c.grown) << c.needed;
}

TEST_F(StackAllocatorTest, ReallocateGrowsTheTopInPlaceAndMovesLowerBlocks)
{
    char* low = static_cast<char*>(m_Stack.Allocate(64, 16));
    char* top = static_cast<char*>(m_Stack.Allocate(64, 16));
    // Ten bytes are the nine characters and the terminating null, so the copies can be compared as
    // strings later.
    std::memcpy(low, "low block", 10);
    std::memcpy(top, "top block", 10);
    EXPECT_EQ(m_Stack.Reallocate(top, 4000, 16), top);
    EXPECT_EQ(m_Stack.GetBlockSize(top), 4000u);
    // 64 + 4000: the top block's former 64 bytes are replaced by the new size, not added to it.
    EXPECT_EQ(m_Stack.GetUsedBytes(), 4064u);
    EXPECT_EQ(m_Stack.Reallocate(low, 32, 16), low) << "shrinking stays in place";
    // With another block above it, this one has no room to grow where it is. It is copied to a new
    // place on top of the stack.
    char* moved = static_cast<char*>(m_Stack.Reallocate(low, 128, 16));
    EXPECT_NE(moved, low);
    EXPECT_STREQ(moved, "low block");
    EXPECT_GT(moved, top);
    // The top block cannot grow past the buffer: it moves to the overflow allocator.
    char* spilled = static_cast<char*>(m_Stack.Reallocate(moved, 100 * kKiB, 16));
    ASSERT_NE(spilled, nullptr);
    EXPECT_FALSE(m_Stack.IsInBuffer(spilled));
    EXPECT_STREQ(spilled, "low block");
    char* again = static_cast<char*>(m_Stack.Reallocate(spilled, 120 * kKiB, 16));
    EXPECT_STREQ(again, "low block");
    EXPECT_EQ(m_Stack.GetOverflowBytes(), 120 * kKiB);
    // 100 + 120 KiB: the contents are copied to the new block before the old one is freed, so a
    // reallocation in the overflow allocator briefly needs both.
    EXPECT_EQ(m_Stack.GetPeakOverflowBytes(), 220 * kKiB) << "the old and the new block were live together";
    m_Stack.Deallocate(again);
    m_Stack.Deallocate(top);
    m_Stack.Deallocate(low);
    EXPECT_TRUE(m_Stack.IsEmpty());
}

TEST_F(StackAllocatorTest, OwnershipNeedsALiveStack)
{
    void* p = m_Stack.Allocate(32, 16);
    EXPECT_TRUE(m_Stack.Contains(p));
    m_Stack.Deallocate(p);
    EXPECT_FALSE(m_Stack.Contains(p)) << "an empty stack owns nothing in its buffer";
    QuarnDefaultAllocator<LowLevelAllocator> other("OTHER");
    void* foreign = other.Allocate(32, 16);
    EXPECT_FALSE(m_Stack.Contains(foreign));
    EXPECT_FALSE(m_Stack.DeallocateIfOwned(foreign));
    EXPECT_TRUE(other.Contains(foreign));
    other.Deallocate(foreign);
    // The stack is empty here, as Resize demands, and shrinking is accepted as well as growing.
    EXPECT_TRUE(m_Stack.Resize(16 * kKiB));
    EXPECT_EQ(m_Stack.GetBufferSize(), 16 * kKiB);
    void* live = m_Stack.Allocate(8, 16);
    EXPECT_FALSE(m_Stack.Resize(32 * kKiB)) << "only an empty stack is resized";
    m_Stack.Deallocate(live);
}

TEST(ThreadsafeLinearAllocator, HeadersCarryMarkersAndLargeRequestsGoToTheHeap)
{
    ThreadsafeLinearAllocator allocator(4096, 4, "TEST_LINEAR");
    EXPECT_EQ(allocator.GetBlockCount(), 1);
    EXPECT_EQ(allocator.GetReservedBytes(), 4096u);
    void* p = allocator.Allocate(100, 16);
    EXPECT_EQ(allocator.FindBlock(p), 0);
    EXPECT_EQ(ThreadsafeLinearAllocator::ReadMarker(p), 0xCACEF00Du);
    EXPECT_EQ(allocator.GetBlockSize(p), 100u);
    EXPECT_TRUE(allocator.Contains(p));
    allocator.Deallocate(p);
    // The marker can still be read after the free because p lies in the allocator's own 4096-byte
    // block, which is kept for reuse.
    EXPECT_EQ(ThreadsafeLinearAllocator::ReadMarker(p), 0xCDCDCDCDu);
    EXPECT_FALSE(allocator.Contains(p)) << "a freed block is no longer owned";

    // Every case below frees its block before the next one starts, so this count serves as the
    // baseline for all of them.
    BaseAllocator* overflowAllocator = GetAllocationRouter().GetAllocatorForLabel(kMemTempOverflow);
    uint32_t overflowCount = overflowAllocator->GetAllocationCount();
    struct Case
    {
        size_t size, alignment;
        bool heap;
    };
    // The pairs sit on either side of what one 4096-byte block can hold once the alignment and 16
    // more bytes are set aside. At alignment 16, 4064 bytes fit and 4065 go to the heap; at 64,
    // 4016 fit and 4017 do not. 100000 is larger than a whole block.
    const Case cases[] = {{4096 - 16 - 16, 16, false}, {4096 - 16 - 15, 16, true}, {4096 - 64 - 16, 64, false},
                          {4096 - 64 - 15, 64, true}, {100000, 16, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        void* q = allocator.Allocate(c.size, c.alignment);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % c.alignment, 0u);
        EXPECT_EQ(allocator.FindBlock(q) < 0, c.heap);
        EXPECT_EQ(allocator.GetHeapBlockCount(), c.heap ? 1 : 0);
        EXPECT_TRUE(allocator.Contains(q));
        if (c.heap && !IsMallocOnlyMode())
        {
            EXPECT_EQ(overflowAllocator->GetAllocationCount(), overflowCount + 1) << "heap blocks are made under TempOverflow";
        }
        allocator.Deallocate(q);
        EXPECT_EQ(allocator.GetHeapBlockCount(), 0);
        EXPECT_FALSE(allocator.Contains(q));
    }
}

TEST(ThreadsafeLinearAllocator, BusyBlocksSendRequestsToTheHeapUntilOneEmpties)
{
    ThreadsafeLinearAllocator allocator(4096, 4, "TEST_LINEAR");
    std::vector<std::vector<void*>> byBlock(4);
    std::vector<void*> heap;
    // 80 requests of 200 bytes make 16000. With 16 more bytes for each they come to 17280, past
    // the 16384 bytes of four blocks, so some must go to the heap.
    for (int i = 0; i < 80; ++i)
    {
        void* p = allocator.Allocate(200, 16);
        ASSERT_NE(p, nullptr);
        int block = allocator.FindBlock(p);
        if (block < 0)
            heap.push_back(p);
        else
            byBlock[block].push_back(p);
    }
    EXPECT_EQ(allocator.GetBlockCount(), 4);
    // No block can be current: each of the four holds live allocations, and a used-up block is not
    // refilled until the last of them is freed.
    EXPECT_EQ(allocator.GetCurrentBlock(), -1);
    EXPECT_FALSE(heap.empty());
    EXPECT_EQ(allocator.GetHeapBlockCount(), static_cast<int>(heap.size()));
    EXPECT_GT(allocator.GetUsedBytes(), 3u * 4096);

    for (void* p : byBlock[2])
        allocator.Deallocate(p);
    EXPECT_EQ(allocator.GetCurrentBlock(), 2) << "the emptied block is current again at once";
    void* next = allocator.Allocate(200, 16);
    EXPECT_EQ(allocator.FindBlock(next), 2);
    EXPECT_EQ(next, byBlock[2].front()) << "filled from its start again";

    char* grown = static_cast<char*>(allocator.Reallocate(next, 150, 16));
    EXPECT_EQ(grown, next) << "a smaller size keeps the block";
    std::memcpy(grown, "kept", 5);
    // Growing moves the data although nothing was allocated after this block. Reallocate gives the
    // old address back itself, so only the new one is freed below.
    char* moved = static_cast<char*>(allocator.Reallocate(grown, 300, 16));
    EXPECT_NE(moved, grown);
    EXPECT_STREQ(moved, "kept");
    allocator.Deallocate(moved);
    // Block 2 is left out because its pointers were freed above; going through them again would
    // free them twice.
    for (int block : {0, 1, 3})
        for (void* p : byBlock[block])
            allocator.Deallocate(p);
    for (void* p : heap)
        allocator.Deallocate(p);
    EXPECT_EQ(allocator.GetHeapBlockCount(), 0);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
}

namespace
{
// Each thread gets its own instance with its own seed, while the two pointers lead to the
// allocator and the counter that all of them share.
struct StressShared
{
    ThreadsafeLinearAllocator* allocator;
    int seed;
    std::atomic<int>* corrupted;
};

// Takes 3000 random steps. Each one either allocates a block and fills it with a single byte
// value, or picks a live block, checks that it still holds its value and frees it. A changed byte
// means that someone else wrote into memory this thread owned.
void* StressLinearAllocator(void* userData)
{
    auto* shared = static_cast<StressShared*>(userData);
    std::mt19937 random(shared->seed);
    struct Live
    {
        unsigned char* p;
        size_t size;
        unsigned char fill;
    };
    std::vector<Live> live;
    for (int step = 0; step < 3000; ++step)
    {
        // An empty set has to allocate and a set of 16 has to free. In between, two steps in three
        // allocate, so the set tends to stay nearly full. A thread holds at most 16 * 700 = 11200
        // bytes at a time.
        if (live.size() < 16 && (random() % 3 != 0 || live.empty()))
        {
            size_t size = 1 + random() % 700;
            auto* p = static_cast<unsigned char*>(shared->allocator->Allocate(size, 16));
            unsigned char fill = static_cast<unsigned char>(random());
            std::memset(p, fill, size);
            live.push_back({p, size, fill});
            continue;
        }
        size_t index = random() % live.size();
        for (size_t i = 0; i < live[index].size; ++i)
        {
            if (live[index].p[i] != live[index].fill)
            {
                // The scan stops at the first wrong byte, so a damaged block is counted once
                // however much of it was overwritten.
                shared->corrupted->fetch_add(1);
                break;
            }
        }
        shared->allocator->Deallocate(live[index].p);
        // Order does not matter here, so the last entry fills the gap. If the chosen entry is the
        // last one, it is copied onto itself and then popped.
        live[index] = live.back();
        live.pop_back();
    }
    // What is left is freed so that the test can expect zero used bytes; these blocks are not
    // checked for their fill.
    for (const Live& block : live)
        shared->allocator->Deallocate(block.p);
    return nullptr;
}
}

TEST(ThreadsafeLinearAllocator, ThreadsNeverShareBytes)
{
    ThreadsafeLinearAllocator allocator(8192, 6, "TEST_LINEAR");
    std::atomic<int> corrupted{0};
    const int kThreads = 4;
    Thread threads[kThreads];
    StressShared shared[kThreads];
    for (int i = 0; i < kThreads; ++i)
    {
        // Seeds 100 to 103 give every thread a repeatable sequence of its own, though the
        // interleaving still varies. The entry is filled before its thread starts and stays in
        // this frame until the joins.
        shared[i] = StressShared{&allocator, 100 + i, &corrupted};
        threads[i].StartThread(&StressLinearAllocator, &shared[i]);
    }
    for (Thread& thread : threads)
        thread.Join(false);
    EXPECT_EQ(corrupted.load(), 0);
    EXPECT_EQ(allocator.GetHeapBlockCount(), 0);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
}

// Under AddressSanitizer the part of the buffer above the top block is poisoned, and so is a block
// freed out of order (its header stays readable until the blocks above it go).
TEST_F(StackAllocatorTest, UnusedBufferIsPoisonedUnderTheSanitizer)
{
#if !defined(QUARN_ADDRESS_SANITIZER)
    GTEST_SKIP() << "needs AddressSanitizer";
#else
    char* a = static_cast<char*>(m_Stack.Allocate(100, 16));
    char* b = static_cast<char*>(m_Stack.Allocate(200, 16));
    ASSERT_TRUE(m_Stack.IsInBuffer(a) && m_Stack.IsInBuffer(b));
    EXPECT_FALSE(IsMemoryPoisoned(a));
    EXPECT_FALSE(IsMemoryPoisoned(b + 199));
    // 64 bytes past the end keeps the check clear of any padding behind the block.
    EXPECT_TRUE(IsMemoryPoisoned(b + 200 + 64)) << "above the top block";

    m_Stack.Deallocate(a); // out of order
    EXPECT_TRUE(IsMemoryPoisoned(a));
    EXPECT_FALSE(IsMemoryPoisoned(a - 8)) << "the header is read when the stack comes down";
    // The write goes through a volatile pointer so that the compiler cannot drop it. The death
    // test runs it in a child process, so the stack here stays as it was.
    EXPECT_DEATH(static_cast<volatile char*>(a)[10] = 1, "use-after-poison");

    EXPECT_EQ(m_Stack.Reallocate(b, 50, 16), b);
    // AddressSanitizer tracks memory in granules of 8 bytes. The 50 bytes end inside the granule
    // 48 to 55, so 56 is the first offset whose granule lies wholly past the block.
    EXPECT_TRUE(IsMemoryPoisoned(b + 56)) << "a shrunk block gives its tail back";
    // A was freed earlier, so freeing B takes the stack down past both of them.
    m_Stack.Deallocate(b);
    EXPECT_TRUE(m_Stack.IsEmpty());
    EXPECT_TRUE(IsMemoryPoisoned(b));
    m_Stack.Deallocate(b); // a stale pointer above the top: nothing to read, nothing happens
    EXPECT_EQ(m_Stack.GetUsedBytes(), 0u);
#endif
}
