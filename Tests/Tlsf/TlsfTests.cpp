/*
 * Runs a Tlsf heap inside plain byte vectors and checks addresses, contents and pool structure
 * after allocating, resizing, freeing and failing. Most tests share a fixture whose vector holds
 * both the control structure and the first pool, and they judge the outcome by walking that pool
 * and running the heap's own checks. The central one is a seeded random run that mirrors the live
 * blocks in a list and compares their fill bytes before blocks are given up. The pool test builds
 * its heap by hand from separate buffers, and the sanitizer test does its work only in builds that
 * define the sanitizer macro.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Core/MemoryPoisoning.h"
#include "Runtime/Tlsf/Tlsf.h"

namespace
{
struct PoolSummary
{
    size_t freeBlocks = 0;
    size_t usedBlocks = 0;
    size_t freeBytes = 0;
    size_t largestFree = 0;
};

// Counts the pool's blocks in one walk. The callback captures nothing and reaches the summary
// through the user pointer, so the summary has to outlive the walk, which it does as a local here.
PoolSummary Summarize(const void* pool)
{
    PoolSummary summary;
    Tlsf::WalkPool(pool, [](void*, size_t size, bool used, void* user) {
        auto* s = static_cast<PoolSummary*>(user);
        if (used)
            ++s->usedBlocks;
        else
        {
            ++s->freeBlocks;
            s->freeBytes += size;
            if (size > s->largestFree)
                s->largestFree = size;
        }
    }, &summary);
    return summary;
}

class TlsfHeap : public ::testing::Test
{
protected:
    static constexpr size_t kBytes = 256 * 1024;
    void SetUp() override
    {
        // The heap lives inside this vector's storage, so the vector must keep its size from here
        // on: a reallocation would leave m_Heap and every block pointer dangling.
        m_Memory.resize(kBytes);
        m_Heap = Tlsf::Create(m_Memory.data(), m_Memory.size());
        ASSERT_NE(m_Heap, nullptr);
        ASSERT_NE(m_Heap->GetFirstPool(), nullptr);
        // Taken before any allocation, this is the figure a fully freed heap has to return to.
        m_InitialFree = Summarize(m_Heap->GetFirstPool()).freeBytes;
    }
    // Two separate checks are joined: one asks the heap, the other walks the first pool's blocks.
    // Corruption seen by just one of them still fails.
    bool Consistent() const { return m_Heap->Check() && Tlsf::CheckPool(m_Heap->GetFirstPool()); }

    std::vector<unsigned char> m_Memory;
    Tlsf* m_Heap = nullptr;
    size_t m_InitialFree = 0;
};

// The size is what was asked for, not the possibly larger BlockSize, so only bytes the caller was
// promised are filled and compared.
struct LiveBlock
{
    unsigned char* data;
    size_t size;
    unsigned char fill;
};

void Fill(const LiveBlock& block) { std::memset(block.data, block.fill, block.size); }
// A block of size 0 counts as intact, which the random run needs because it also asks for zero
// bytes.
bool Intact(const LiveBlock& block)
{
    for (size_t i = 0; i < block.size; ++i)
        if (block.data[i] != block.fill)
            return false;
    return true;
}
}

TEST_F(TlsfHeap, FreshPoolIsOneFreeBlockCoveringItsMemory)
{
    PoolSummary summary = Summarize(m_Heap->GetFirstPool());
    EXPECT_EQ(summary.freeBlocks, 1u);
    EXPECT_EQ(summary.usedBlocks, 0u);
    EXPECT_EQ(summary.freeBytes, kBytes - Tlsf::ControlSize() - Tlsf::PoolOverhead());
    EXPECT_TRUE(Consistent());
}

TEST_F(TlsfHeap, RandomAllocateResizeAndFreeKeepContentsAndStructure)
{
    // The fixed seed makes each run draw the same numbers, so a step number in a failure message
    // can be reproduced.
    std::mt19937 random(1234);
    const size_t alignments[] = {1, 8, 16, 32, 64, 128, 4096};
    std::vector<LiveBlock> live;
    for (int step = 0; step < 4000; ++step)
    {
        int action = static_cast<int>(random() % 10);
        // Of the ten outcomes, 0 to 4 allocate, 5 to 7 free and 8 to 9 resize. An empty list
        // forces an allocation, since the other branches take a remainder by live.size() and would
        // divide by zero.
        if (action < 5 || live.empty())
        {
            size_t size = random() % 3000;
            size_t alignment = alignments[random() % 7];
            void* p = m_Heap->AllocateAligned(size, alignment);
            // Running out of room is a legal outcome here. The continue also skips the periodic
            // check at the end of the step.
            if (p == nullptr)
                continue;
            // Blocks are expected on 16 bytes even when less is asked for: a request for 8 is
            // checked against 16, one for 128 against 128.
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % (alignment < 16 ? 16 : alignment), 0u);
            ASSERT_GE(Tlsf::BlockSize(p), size);
            live.push_back({static_cast<unsigned char*>(p), size, static_cast<unsigned char>(random())});
            Fill(live.back());
        }
        else if (action < 8)
        {
            size_t index = random() % live.size();
            ASSERT_TRUE(Intact(live[index])) << "step " << step;
            m_Heap->Free(live[index].data);
            // The last entry fills the gap, so removal does not shift the list. Order carries no
            // meaning here.
            live[index] = live.back();
            live.pop_back();
        }
        else
        {
            size_t index = random() % live.size();
            size_t size = random() % 4000;
            // Only the first four alignments are drawn, so resizes ask for at most 32.
            size_t alignment = alignments[random() % 4];
            LiveBlock& block = live[index];
            void* p = m_Heap->Resize(block.data, size, alignment);
            if (p == nullptr)
            {
                // A refused resize must leave the old block allocated and unchanged, because it
                // stays in the list and is freed later.
                ASSERT_TRUE(Intact(block));
                continue;
            }
            // Only the smaller of both sizes survives a resize: going from 3000 to 100 bytes or
            // from 100 to 3000 compares 100 bytes either way. The comparison needs the old fill,
            // so the entry is replaced only afterwards.
            size_t kept = size < block.size ? size : block.size;
            for (size_t i = 0; i < kept; ++i)
            {
                ASSERT_EQ(static_cast<unsigned char*>(p)[i], block.fill) << "step " << step;
            }
            block = {static_cast<unsigned char*>(p), size, static_cast<unsigned char>(random())};
            Fill(block);
        }
        if (step % 50 == 0)
        {
            ASSERT_TRUE(Consistent()) << "step " << step;
        }
    }
    for (const LiveBlock& block : live)
    {
        ASSERT_TRUE(Intact(block));
        m_Heap->Free(block.data);
    }
    ASSERT_TRUE(Consistent());
    PoolSummary summary = Summarize(m_Heap->GetFirstPool());
    EXPECT_EQ(summary.freeBlocks, 1u);
    // Matching the starting figure shows that no bytes stayed behind in headers or alignment gaps
    // after thousands of splits and merges.
    EXPECT_EQ(summary.freeBytes, m_InitialFree);
}

// Every case starts from a pool that is one free block, because the previous case freed all it
// took. That makes the layout behind the first block predictable.
TEST_F(TlsfHeap, ResizeGrowsInPlaceIntoAFreeNeighbourAndMovesOtherwise)
{
    struct Case
    {
        const char* name;
        bool neighbourUsed;
        size_t from, to, alignment;
        bool samePointer;
    };
    const Case cases[] = {
        {"shrink", true, 1000, 100, 16, true},
        {"grow into free tail", false, 100, 5000, 16, true},
        {"grow past a used neighbour", true, 100, 5000, 16, false},
        {"same size", true, 256, 256, 16, true},
        {"misaligned for the new alignment", false, 100, 100, 8192, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        void* a = m_Heap->Allocate(c.from);
        // Allocated straight after a, this small block occupies the space a would grow into.
        // Without it the rest of the pool behind a is free, so growing from 100 to 5000 bytes can
        // keep the pointer. Where it is null, the Free calls below receive null.
        void* b = c.neighbourUsed ? m_Heap->Allocate(64) : nullptr;
        ASSERT_NE(a, nullptr);
        // A pointer that happens to sit on the large alignment already would stay put: skip it.
        if (c.alignment > 16 && reinterpret_cast<uintptr_t>(a) % c.alignment == 0)
        {
            m_Heap->Free(a);
            m_Heap->Free(b);
            continue;
        }
        std::memset(a, 0x5A, c.from);
        void* r = m_Heap->Resize(a, c.to, c.alignment);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r == a, c.samePointer);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(r) % c.alignment, 0u);
        EXPECT_GE(Tlsf::BlockSize(r), c.to);
        size_t kept = c.from < c.to ? c.from : c.to;
        for (size_t i = 0; i < kept; ++i)
        {
            ASSERT_EQ(static_cast<unsigned char*>(r)[i], 0x5A);
        }
        EXPECT_TRUE(Consistent());
        m_Heap->Free(r);
        m_Heap->Free(b);
        // Besides checking the merge, this guards the starting layout the next case relies on.
        EXPECT_EQ(Summarize(m_Heap->GetFirstPool()).freeBlocks, 1u);
    }
}

TEST_F(TlsfHeap, FailedRequestsLeaveTheHeapUntouched)
{
    void* a = m_Heap->Allocate(1000);
    std::memset(a, 0x11, 1000);
    EXPECT_EQ(m_Heap->Allocate(kBytes), nullptr);
    EXPECT_EQ(m_Heap->AllocateAligned(kBytes / 2, 1 << 20), nullptr);
    EXPECT_EQ(m_Heap->AllocateAligned(100, 48), nullptr) << "alignment that is not a power of two";
    // Rounding SIZE_MAX up or adding a header to it would wrap around to a small number, so a
    // request this large has to be turned away rather than computed with.
    EXPECT_EQ(m_Heap->Allocate(SIZE_MAX), nullptr);
    // The failed resize must not release a: its bytes are compared next and it is freed at the
    // end.
    EXPECT_EQ(m_Heap->Resize(a, kBytes, 16), nullptr);
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_EQ(static_cast<unsigned char*>(a)[i], 0x11);
    }
    EXPECT_TRUE(Consistent());
    m_Heap->Free(a);
}

TEST_F(TlsfHeap, ExhaustedHeapCoalescesBackToOneBlock)
{
    std::vector<void*> blocks;
    while (void* p = m_Heap->Allocate(48))
        blocks.push_back(p);
    EXPECT_GT(blocks.size(), 1000u);
    // Any leftover too small for another request must have gone to a used block instead of
    // remaining as a free one.
    EXPECT_EQ(Summarize(m_Heap->GetFirstPool()).freeBlocks, 0u);
    // Free every other block first so that merging runs both ways.
    for (size_t i = 0; i < blocks.size(); i += 2)
        m_Heap->Free(blocks[i]);
    // About half the pool is free now, but each hole lies between used blocks and held just one
    // 48-byte request, so the total does not help a request for 200.
    EXPECT_EQ(m_Heap->Allocate(200), nullptr);
    EXPECT_TRUE(Consistent());
    // These blocks have free neighbours on both sides, except possibly the last, so each Free
    // joins up to three pieces into one.
    for (size_t i = 1; i < blocks.size(); i += 2)
        m_Heap->Free(blocks[i]);
    EXPECT_TRUE(Consistent());
    // A request for the whole initial amount can succeed only if everything merged back into a
    // single block.
    EXPECT_NE(m_Heap->Allocate(m_InitialFree), nullptr);
}

TEST(Tlsf, PoolsAreAddedInPlaceAndRemovedOnlyWhenEmpty)
{
    // The 32 spare bytes pay for the misaligned start below: one is skipped, and 31 remain for
    // rounding the address up.
    std::vector<unsigned char> control(Tlsf::ControlSize() + 32);
    Tlsf* heap = Tlsf::CreateControl(control.data() + 1, control.size() - 1);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(heap->Allocate(16), nullptr) << "a heap without pools has nothing to give";

    std::vector<unsigned char> first(4096), second(64 * 1024);
    void* poolA = heap->AddPool(first.data() + 3, first.size() - 3);
    void* poolB = heap->AddPool(second.data(), second.size());
    ASSERT_NE(poolA, nullptr);
    ASSERT_NE(poolB, nullptr);
    EXPECT_EQ(heap->AddPool(first.data(), 40), nullptr);

    // This exceeds the 4096 bytes of the first buffer, so it must come from the second. It keeps
    // poolB in use while poolA stays empty, which is what the two removals below tell apart.
    void* big = heap->Allocate(20000);
    ASSERT_NE(big, nullptr);
    EXPECT_GE(static_cast<unsigned char*>(big), second.data());
    EXPECT_LT(static_cast<unsigned char*>(big), second.data() + second.size());
    EXPECT_FALSE(heap->RemovePool(poolB));
    EXPECT_TRUE(heap->RemovePool(poolA));
    // Only the remaining pool serves now.
    void* small = heap->Allocate(100);
    ASSERT_NE(small, nullptr);
    EXPECT_GE(static_cast<unsigned char*>(small), second.data());
    heap->Free(small);
    heap->Free(big);
    EXPECT_TRUE(heap->Check());
    EXPECT_TRUE(Tlsf::CheckPool(poolB));
    EXPECT_TRUE(heap->RemovePool(poolB));
    EXPECT_TRUE(heap->Check());
    EXPECT_EQ(heap->Allocate(16), nullptr);

    EXPECT_EQ(Tlsf::Create(control.data(), 8), nullptr);
}

TEST_F(TlsfHeap, CheckFindsABrokenBlockHeader)
{
    void* a = m_Heap->Allocate(100);
    void* b = m_Heap->Allocate(100);
    m_Heap->Free(a);
    ASSERT_TRUE(Consistent());
    // Overrunning b's neighbour header (the size word just before b) breaks the chain.
    size_t* sizeWord = reinterpret_cast<size_t*>(static_cast<char*>(b) - 8);
    // The word is kept so that it can be put back: the last check then shows that the changed bit
    // alone caused the failure.
    size_t saved = *sizeWord;
    *sizeWord = saved | 1; // claims to be free while it is not in any list
    EXPECT_FALSE(Tlsf::CheckPool(m_Heap->GetFirstPool()));
    *sizeWord = saved;
    EXPECT_TRUE(Consistent());
}

// Under AddressSanitizer a free block's data is poisoned behind its free-list links, so that a
// read or write through a dangling pointer is reported; handed-out blocks are fully accessible.
TEST_F(TlsfHeap, FreeBlocksArePoisonedUnderTheSanitizer)
{
#if !defined(QUARN_ADDRESS_SANITIZER)
    GTEST_SKIP() << "needs AddressSanitizer";
#else
    char* a = static_cast<char*>(m_Heap->Allocate(200));
    char* b = static_cast<char*>(m_Heap->AllocateAligned(100, 256));
    char* c = static_cast<char*>(m_Heap->Allocate(64));
    for (char* p : {a, b, c})
    {
        ASSERT_NE(p, nullptr);
        // AddressSanitizer tracks memory in units of 8 bytes, so stepping by 8 visits each unit
        // once.
        for (size_t i = 0; i < Tlsf::BlockSize(p); i += 8)
            ASSERT_FALSE(IsMemoryPoisoned(p + i)) << i;
    }
    m_Heap->Free(a);
    EXPECT_FALSE(IsMemoryPoisoned(a)) << "the free-list links stay readable";
    // The first 16 bytes hold the links, so poison starts right behind them; offset 192 probes the
    // far end of the 200 bytes.
    EXPECT_TRUE(IsMemoryPoisoned(a + 16));
    EXPECT_TRUE(IsMemoryPoisoned(a + 192));
    EXPECT_FALSE(IsMemoryPoisoned(b)) << "the neighbour in use is untouched";
    // The death test runs the write in a child process, so the parent's heap stays as it was. The
    // volatile access keeps the store from being optimized away.
    EXPECT_DEATH(static_cast<volatile char*>(a)[40] = 1, "use-after-poison");

    // Freed neighbours merge: the header between them is now free data as well.
    m_Heap->Free(b);
    m_Heap->Free(c);
    EXPECT_TRUE(IsMemoryPoisoned(c - 8));
    EXPECT_TRUE(Consistent());

    char* again = static_cast<char*>(m_Heap->Allocate(300));
    ASSERT_NE(again, nullptr);
    // This writes over memory that was poisoned while free, so it is reported unless Allocate
    // lifted the poison from the full request.
    std::memset(again, 0x5A, 300);
    // The sanitizer marks the cookie in front of an array from new[] in the caller's block, where
    // the free-list links go once it is freed: freeing it must not be reported.
    PoisonMemoryRegion(again, 8);
    m_Heap->Free(again);
    EXPECT_TRUE(Consistent());

    // A pool taken out of the heap goes back to its owner fully accessible.
    void* pool = m_Heap->GetFirstPool();
    ASSERT_TRUE(m_Heap->RemovePool(pool));
    for (size_t i = Tlsf::ControlSize(); i < m_Memory.size(); i += 8)
        ASSERT_FALSE(IsMemoryPoisoned(m_Memory.data() + i)) << i;
#endif
}
