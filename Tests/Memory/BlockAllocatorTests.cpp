/*
 * Drives the block allocator through rounding, growth, reuse, refusal, double frees and sanitizer
 * poisoning, and checks that STL containers allocate under the label in their type. Elements are
 * taken from a block in address order, and freed ones go on a list that is served first, newest
 * free first; many expectations follow from those two rules. The double-free switch, the registry
 * and the router are shared by the whole process, so tests that touch them restore the old value
 * or compare with a count taken beforehand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <vector>

#include "Runtime/Core/MemoryPoisoning.h"
#include "Runtime/Memory/AllocationRouter.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/BlockAllocator.h"
#include "Runtime/Memory/StlAllocator.h"
#include "Tests/Memory/MemoryTestSupport.h"

// Elements of 4 bytes grow to 8 and block sizes go up to a multiple of 4096, so {4, 5000} becomes
// 8 and 8192, giving 8192 / 8 = 1024 elements. The division rounds down: 4096 / 24 gives 170 and
// 4096 / 328 gives 12, with the remainder left unused.
TEST(BlockAllocator, SizesAreRoundedAsDocumented)
{
    struct Case
    {
        uint32_t elementSize, blockBytes;
        uint32_t expectedElement, expectedBlockBytes, expectedPerBlock;
    };
    const Case cases[] = {
        {4, 5000, 8, 8192, 1024}, {24, 4096, 24, 4096, 170}, {328, 4096, 328, 4096, 12}, {32, 32 * 1024, 32, 32768, 1024}, {8, 1, 8, 4096, 512},
    };
    for (const Case& c : cases)
    {
        BlockAllocator allocator("test", c.elementSize, c.blockBytes, kMemPoolAlloc, 16);
        EXPECT_EQ(allocator.GetElementSize(), c.expectedElement);
        EXPECT_EQ(allocator.GetBlockBytes(), c.expectedBlockBytes);
        EXPECT_EQ(allocator.GetElementsPerBlock(), c.expectedPerBlock);
    }
}

TEST(BlockAllocator, ElementsComeInAddressOrderAndFreedOnesFirst)
{
    BlockAllocator allocator("EventManager", 24, 4096, kMemPoolAlloc, 16);
    std::vector<char*> elements;
    // 170 elements of 24 bytes take 4080 of the 4096 bytes, so they use up exactly one block and
    // the next request has to open another.
    for (int i = 0; i < 170; ++i)
        elements.push_back(static_cast<char*>(allocator.Allocate()));
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
    char* block = elements.front();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    for (int i = 0; i < 170; ++i)
        EXPECT_EQ(elements[i], block + 24 * i);
    EXPECT_LE(elements.back() + 24, block + 4096 - 16) << "the last 16 bytes are never handed out";

    void* next = allocator.Allocate(24);
    EXPECT_EQ(allocator.GetBlockCount(), 2u);
    EXPECT_TRUE(next < block || next >= block + 4096);

    // The free list is last in, first out: 5 then 9 go in, so 9 comes back before 5, and both are
    // preferred to untouched elements of the second block.
    allocator.Deallocate(elements[5]);
    allocator.Deallocate(elements[9]);
    EXPECT_EQ(allocator.Allocate(), elements[9]);
    EXPECT_EQ(allocator.Allocate(), elements[5]);
    allocator.Deallocate(nullptr);
}

TEST(BlockAllocator, OversizeRequestsAreReportedAndRefused)
{
    BlockAllocator allocator("EventManager", 24, 4096, kMemPoolAlloc, 16);
    CapturedLog log;
    // The refusal happens before a block is obtained, which is why the block count is still 0
    // afterwards.
    EXPECT_EQ(allocator.Allocate(25), nullptr);
    EXPECT_TRUE(log.Contains("requested larger amount than block size! requested: 25, blocksize: 24"));
    EXPECT_EQ(allocator.GetBlockCount(), 0u);

    allocator.SetMayGrow(false);
    EXPECT_EQ(allocator.Allocate(), nullptr) << "an allocator that may not grow has nothing to give";
    EXPECT_EQ(log.Count(), 1u);
}

TEST(BlockAllocator, FreeAllStartsOverWithANewBlock)
{
    BlockAllocator allocator("MeshIntermediateRenderer", 328, 4096, kMemPoolAlloc, 16);
    // At 12 elements per block, 30 elements fill two blocks and put 6 in a third. FreeAll releases
    // them together, so their pointers need not be kept.
    for (int i = 0; i < 30; ++i)
        allocator.Allocate();
    EXPECT_EQ(allocator.GetBlockCount(), 3u);
    allocator.FreeAll();
    EXPECT_EQ(allocator.GetBlockCount(), 0u);
    EXPECT_NE(allocator.Allocate(), nullptr);
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
}

TEST(BlockAllocator, DoubleFreesAreReportedWhenChecked)
{
    // The switch is static and applies beyond this one allocator, so its old value is put back at
    // the end for the tests that follow.
    bool previous = BlockAllocator::GetDoubleFreeChecks();
    BlockAllocator::SetDoubleFreeChecks(true);
    BlockAllocator allocator("EventManager", 24, 4096, kMemPoolAlloc, 16);
    void* a = allocator.Allocate();
    void* b = allocator.Allocate();
    allocator.Deallocate(a);
    {
        CapturedLog log;
        allocator.Deallocate(a);
        EXPECT_TRUE(log.Contains("freed twice"));
    }
    // Had the second free gone on the list, a would be handed out twice.
    void* first = allocator.Allocate();
    void* second = allocator.Allocate();
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);
    EXPECT_NE(second, b);
    BlockAllocator::SetDoubleFreeChecks(previous);
}

TEST(BlockAllocator, TrackedAllocatorsJoinTheRegistry)
{
    int before = GetTrackedBlockAllocatorCount();
    void* memory = AllocateWithLabel(sizeof(BlockAllocator), kMemPoolAlloc, 16, "", __LINE__);
    auto* pool = new (memory) BlockAllocator("mempoolalloc", 32, 32 * 1024, kMemPoolAlloc, 16);
    TrackBlockAllocator(pool);
    EXPECT_EQ(GetTrackedBlockAllocatorCount(), before + 1);
    EXPECT_NE(pool->Allocate(), nullptr); // freed with the registry by the clean-up pass
}

TEST(StlAllocator, ContainersLiveUnderTheirLabel)
{
    AllocationRouter& router = GetAllocationRouter();
    BaseAllocator* gameObject = router.GetAllocatorForLabel(kMemBaseObject);
    BaseAllocator* profiler = router.GetAllocatorForLabel(kMemProfiler);
    uint32_t gameObjectCount = gameObject->GetAllocationCount();
    uint32_t profilerCount = profiler->GetAllocationCount();

    std::vector<int, stl_allocator<int, kMemTexture>> values;
    for (int i = 0; i < 1000; ++i)
        values.push_back(i);
    std::map<int, int, std::less<int>, stl_allocator<std::pair<const int, int>, kMemBaseObject>> map;
    std::list<double, stl_allocator<double, kMemProfiler>> list(3, 1.5);
    for (int i = 0; i < 100; ++i)
        map[i] = i * i;
    EXPECT_EQ(values[999], 999);
    EXPECT_EQ(map[12], 144);
    EXPECT_EQ(list.back(), 1.5);
    // The contents have been checked by this point in either mode; only the ownership and count
    // checks below are left out in malloc-only mode.
    if (IsMallocOnlyMode())
        return;
    EXPECT_STREQ(router.FindOwningAllocator(values.data())->GetName(), "ALLOC_GFX");
    // Map and list make one allocation per node, hence 100 and 3 above the counts taken before the
    // containers existed. The vector reallocates as it grows, so the owner of its buffer is
    // checked instead.
    EXPECT_EQ(gameObject->GetAllocationCount(), gameObjectCount + 100);
    EXPECT_EQ(profiler->GetAllocationCount(), profilerCount + 3);
}

TEST(BlockAllocator, FreeElementsArePoisonedUnderTheSanitizer)
{
#if !defined(QUARN_ADDRESS_SANITIZER)
    GTEST_SKIP() << "needs AddressSanitizer";
#else
    BlockAllocator allocator("poison", 64, 4096, kMemPoolAlloc, 16);
    char* first = static_cast<char*>(allocator.Allocate(64));
    char* second = static_cast<char*>(allocator.Allocate(64));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(IsMemoryPoisoned(first + 63));
    EXPECT_TRUE(IsMemoryPoisoned(second + 64 + 8)) << "elements never handed out";
    allocator.Deallocate(first);
    EXPECT_FALSE(IsMemoryPoisoned(first)) << "the free-list link stays readable";
    EXPECT_TRUE(IsMemoryPoisoned(first + 8));
    // The death test performs the write in a child process, so the free list here is unchanged and
    // the next request can still return first.
    EXPECT_DEATH(static_cast<volatile char*>(first)[32] = 1, "use-after-poison");
    EXPECT_EQ(allocator.Allocate(64), first);
    EXPECT_FALSE(IsMemoryPoisoned(first + 32));

    // The sanitizer marks the cookie in front of an array from new[] in the caller's block; freeing
    // that block writes the free-list link there, which must not be reported.
    PoisonMemoryRegion(first, 8);
    allocator.Deallocate(first);
    EXPECT_FALSE(IsMemoryPoisoned(first));
    EXPECT_EQ(allocator.Allocate(64), first);
#endif
}
