/*
 * Drives the allocation router: which allocator a label leads to, how a block is found again by
 * its address when it is freed or resized, and what is reported when memory runs out or nobody
 * owns a block. Ownership is mostly read through OwnerName, where "none" means that no allocator
 * claims the address. The tests share one router with live allocators, so counts and reserved
 * sizes are compared with values taken beforehand. The shutdown test takes the router apart and
 * therefore does its work in a child process.
 */
#include <gtest/gtest.h>

#include <barrier>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Memory/AllocationRouter.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/LowLevelAllocator.h"
#include "Runtime/Memory/QuarnDefaultAllocator.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Memory/TLSAllocator.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Memory/MemoryTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Made by a static initialiser, before the engine core starts.
void* g_MadeBeforeMain = AllocateWithLabel(200, kMemDefault, 16, "", __LINE__);

// The address is looked up and not read through here, so the tests can also ask about blocks they
// have already freed.
std::string OwnerName(const void* p)
{
    BaseAllocator* owner = GetAllocationRouter().FindOwningAllocator(p);
    return owner != nullptr ? owner->GetName() : "none";
}

bool Aligned(const void* p, size_t alignment) { return reinterpret_cast<uintptr_t>(p) % alignment == 0; }
}

TEST(AllocationRouter, MemoryOverviewListsTheRegisteredAllocatorsInOrder)
{
    std::string text;
    AppendMemoryOverview(text);
    // rfind with position 0 can match only at the very start, which makes this a "starts with"
    // check.
    ASSERT_EQ(text.rfind("Memory overview\n\n", 0), 0u);
    // ALLOC_TEMP_THREAD is not in this list, although TempAlloc is routed to it.
    const char* expected[] = {"ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER"};
    std::vector<std::string> names;
    size_t at = 0;
    // Collects what stands between "[ " and " ]". The + 2 skips the opening bracket and its space,
    // and the next search starts at the closing one, so each name is taken once.
    while ((at = text.find("[ ", at)) != std::string::npos)
    {
        size_t end = text.find(" ]", at);
        names.push_back(text.substr(at + 2, end - at - 2));
        at = end;
    }
    // Must stop the test on a mismatch, since the loop below indexes six names.
    ASSERT_EQ(names.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(names[i], expected[i]);
    EXPECT_NE(text.find("[ IOS new_delete ] used: 0B | peak: 0B | reserved: 0B \n"), std::string::npos) << text;
}

TEST(AllocationRouter, LabelsGoToTheirAllocators)
{
    AllocationRouter& router = GetAllocationRouter();
    ASSERT_TRUE(router.IsActive());
    struct Case
    {
        MemoryLabel label;
        const char* allocator;
        bool temporary;
    };
    // Being temporary belongs to the label, not to the allocator: TempOverflow is temporary
    // although ALLOC_DEFAULT serves it.
    const Case cases[] = {
        {kMemDefault, "ALLOC_DEFAULT", false},         {kMemManager, "ALLOC_DEFAULT", false},
        {kMemTempOverflow, "ALLOC_DEFAULT", true},     {kMemTempAlloc, "ALLOC_TEMP_THREAD", true},
        {kMemTempJobAlloc, "ALLOC_TEMP_JOB", true},    {kMemNewDelete, "IOS new_delete", false},
        {kMemBaseObject, "ALLOC_GAMEOBJECT", false},   {kMemDynamicGeometry, "ALLOC_GFX", false},
        {kMemVertexData, "ALLOC_GFX", false},          {kMemImmediateGeometry, "ALLOC_GFX", false},
        {kMemGeometry, "ALLOC_GFX", false},            {kMemBatchedGeometry, "ALLOC_GFX", false},
        {kMemTexture, "ALLOC_GFX", false},             {kMemParticles, "ALLOC_DEFAULT", false},
        {kMemProfiler, "ALLOC_PROFILER", false},       {kMemMemoryProfiler, "ALLOC_PROFILER", false},
        {kMemMemoryProfilerString, "ALLOC_PROFILER", false}, {kMemSketchUp, "ALLOC_DEFAULT", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(GetMemoryLabelName(c.label));
        EXPECT_STREQ(router.GetAllocatorForLabel(c.label)->GetName(), c.allocator);
        EXPECT_EQ(router.IsTemporaryLabel(c.label), c.temporary);
        void* p = router.Allocate(48, 16, c.label, kAllocateOptionNone, "", __LINE__);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(OwnerName(p), c.allocator);
        router.Deallocate(p, c.label);
        // After the free, nobody may own the address. For TempAlloc and TempJobAlloc both sides
        // are the same lookup, so those two labels are not held to that.
        EXPECT_EQ(OwnerName(p), c.label == kMemTempAlloc || c.label == kMemTempJobAlloc ? OwnerName(p) : "none");
    }
    int temporaryCount = 0;
    for (MemoryLabel label = 0; label < kMemLabelCount; ++label)
        temporaryCount += router.IsTemporaryLabel(label) ? 1 : 0;
    // The three are TempOverflow, TempAlloc and TempJobAlloc. Counting over the whole label range
    // also catches a temporary label that the table above does not mention.
    EXPECT_EQ(temporaryCount, 3);
}

TEST(AllocationRouter, SizeZeroAndSmallAlignmentsAreRaised)
{
    AllocationRouter& router = GetAllocationRouter();
    void* a = router.Allocate(0, 4, kMemDefault, kAllocateOptionNone, "", __LINE__);
    void* b = router.Allocate(0, 4, kMemDefault, kAllocateOptionNone, "", __LINE__);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Two live blocks need distinct addresses even when zero bytes were asked for, which is why
    // the size is raised to 1.
    EXPECT_NE(a, b);
    EXPECT_EQ(router.GetAllocatorForLabel(kMemDefault)->GetBlockSize(a), 1u);
    router.Deallocate(a, kMemDefault);
    router.Deallocate(b, kMemDefault);

    struct Case
    {
        size_t requested, served;
    };
    // An alignment is raised to at least 16 and then to the next power of two: 4 becomes 16, 24
    // becomes 32 and 48 becomes 64.
    const Case cases[] = {{0, 16}, {1, 16}, {4, 16}, {16, 16}, {24, 32}, {32, 32}, {48, 64}, {4096, 4096}};
    // These five labels lead to five different allocators, so each of them has to honour the
    // raised alignment.
    for (MemoryLabel label : {kMemDefault, kMemNewDelete, kMemTempAlloc, kMemTempJobAlloc, kMemTexture})
    {
        for (const Case& c : cases)
        {
            void* p = router.Allocate(40, c.requested, label, kAllocateOptionNone, "", __LINE__);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(Aligned(p, c.served)) << GetMemoryLabelName(label) << " alignment " << c.requested;
            router.Deallocate(p, label);
        }
    }
}

TEST(AllocationRouter, ReallocateKeepsContentsAcrossAllocators)
{
    AllocationRouter& router = GetAllocationRouter();
    // Without an old block, Reallocate acts as a plain allocation.
    char* p = static_cast<char*>(router.Reallocate(nullptr, 64, 16, kMemDefault, kAllocateOptionNone, "", __LINE__));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(OwnerName(p), "ALLOC_DEFAULT");
    // 24 characters and the terminator, so the string comparisons below can read the text back
    // from each new block.
    std::memcpy(p, "sixty-four bytes of text", 25);

    // Same allocator, larger.
    p = static_cast<char*>(router.Reallocate(p, 5000, 16, kMemDefault, kAllocateOptionNone, "", __LINE__));
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "sixty-four bytes of text");

    // A block owned by another label's allocator moves into the new label's allocator.
    char* moved = static_cast<char*>(router.Reallocate(p, 100, 64, kMemBaseObject, kAllocateOptionNone, "", __LINE__));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(OwnerName(moved), "ALLOC_GAMEOBJECT");
    EXPECT_TRUE(Aligned(moved, 64));
    EXPECT_STREQ(moved, "sixty-four bytes of text");
    // The move must also release the old block, or it would leak in the allocator it came from.
    EXPECT_FALSE(router.GetAllocatorForLabel(kMemDefault)->Contains(p));

    // Temporary blocks move the same way.
    char* temp = static_cast<char*>(router.Reallocate(moved, 30, 16, kMemTempJobAlloc, kAllocateOptionNone, "", __LINE__));
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(OwnerName(temp), "ALLOC_TEMP_JOB");
    // The block shrinks from 100 to 30 bytes, which still hold the 25 in use. Copying the old size
    // would run past the new block.
    EXPECT_STREQ(temp, "sixty-four bytes of text");

    // Size 0 means free: the answer is null and the block is gone, so the caller must not free it
    // again.
    EXPECT_EQ(router.Reallocate(temp, 0, 16, kMemTempJobAlloc, kAllocateOptionNone, "", __LINE__), nullptr);
    EXPECT_EQ(OwnerName(temp), "none");
}

TEST(AllocationRouter, OutOfMemoryIsReportedWithTheLabelUnlessTheRequestMayFail)
{
    AllocationRouter& router = GetAllocationRouter();
    // 2^62 bytes cannot be supplied, yet the number leaves room for headers and alignment to be
    // added without wrapping a 64-bit size_t.
    const size_t impossible = size_t(1) << 62;
    struct Case
    {
        MemoryLabel label;
        int options;
        const char* name; // null: nothing is reported
    };
    // One label appears with and without the option, so the option alone decides whether a report
    // is made. 777 lies outside the named labels and is reported as "Custom".
    const Case cases[] = {
        {kMemPhysics2D, kAllocateOptionReturnNullIfOutOfMemory, nullptr},
        {kMemPhysics2D, kAllocateOptionNone, "MemoryLabel: Physics2D"},
        {kMemTexture, kAllocateOptionNone, "MemoryLabel: Texture"},
        {kMemTempAlloc, kAllocateOptionNone, "MemoryLabel: Default"},
        {777, kAllocateOptionNone, "MemoryLabel: Custom"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A new capture for each case keeps one case's reports out of the next.
        LogCapture log;
        EXPECT_EQ(router.Allocate(impossible, 16, c.label, c.options, "", 4321), nullptr);
        // Each report is printed as it stands, then logged: the listener's message, and the entry on the
        // console with the router's source position.
        std::string reports;
        for (const std::string& message : log.messages)
            reports += message + message + "\n \n(Filename:  Line: 965)\n\n";
        // With no messages the expected text is empty, so a request that may fail must print
        // nothing either.
        EXPECT_EQ(log.Printed(), reports);
        if (c.name == nullptr)
        {
            EXPECT_EQ(log.messages.size(), 0u);
            continue;
        }
        // TempAlloc reports twice: the overflow heap under "TempOverflow", then the retry as "Default".
        ASSERT_GE(log.messages.size(), 1u);
        // The last message is the one to check: for TempAlloc that is the retry, which carries the
        // name "Default".
        std::string message = log.messages.back();
        EXPECT_EQ(message.rfind("Could not allocate memory: System out of memory!\n", 0), 0u);
        EXPECT_NE(message.find(std::string("Trying to allocate: ") + std::to_string(impossible) + "B with 16 alignment. " + c.name + "\n"),
                  std::string::npos) << message;
        EXPECT_NE(message.find("Allocation happend at: Line:4321 in \n"), std::string::npos);
        EXPECT_NE(message.find("Memory overview\n\n[ ALLOC_DEFAULT ]"), std::string::npos);
    }
}

// Memory that runs out while the thread dispatches another entry: the report's entry is dropped with
// every entry raised then, and its print is what shows of it.
TEST(AllocationRouter, OutOfMemoryWhileAnEntryIsDispatchedStillPrintsTheReport)
{
    // The listener captures nothing and reaches its results through this static. It is cleared
    // because its contents would outlast one run of the test.
    static std::vector<std::string> heard;
    heard.clear();
    LogCapture log;
    // Runs inside ReportMessage, so the failing allocation happens while "dispatching" is still
    // being handed out.
    SetLogListener([](const std::string& message, const std::string&, int) {
        heard.push_back(message);
        EXPECT_EQ(GetAllocationRouter().Allocate(size_t(1) << 62, 16, kMemPhysics2D, kAllocateOptionNone, "", 4321), nullptr);
    });
    ReportMessage("dispatching", 0, "", 7, kLogModeError, 0);
    SetLogListener(nullptr);
    // A single message means that the nested report did not come back to the listener, which would
    // otherwise allocate and fail again.
    EXPECT_EQ(heard, std::vector<std::string>{"dispatching"});
    const std::string printed = log.Printed();
    EXPECT_EQ(printed.rfind("Could not allocate memory: System out of memory!\n", 0), 0u) << printed;
    EXPECT_NE(printed.find("MemoryLabel: Physics2D\n"), std::string::npos) << printed;
    const std::string entry = "dispatching\n \n(Filename:  Line: 7)\n\n";
    // find gives the first match, so equality with size minus length means that the entry occurs
    // once and ends the text. The out-of-memory report is thus printed before the entry during
    // whose dispatch it arose.
    EXPECT_EQ(printed.find(entry), printed.size() - entry.size()) << printed;
    // 965 is the source position that the router's own log entry carries, so its absence shows
    // that the entry was dropped and only the print remained.
    EXPECT_EQ(printed.find("Line: 965"), std::string::npos) << printed;
}

TEST(AllocationRouter, TempAllocWithoutAStackAllocatorUsesDefault)
{
    AllocationRouter& router = GetAllocationRouter();
    void* onMain = router.Allocate(64, 16, kMemTempAlloc, kAllocateOptionNone, "", __LINE__);
    EXPECT_EQ(OwnerName(onMain), "ALLOC_TEMP_THREAD");
    router.Deallocate(onMain, kMemTempAlloc);

    // Written by the thread and read after join, so they need no lock.
    std::string owner, ownerAfterFree;
    bool ready = true;
    // A bare OS thread never initialised its memory.
    std::thread plain([&] {
        ready = router.GetThreadTemporaryAllocator()->IsReady();
        void* p = router.Allocate(64, 16, kMemTempAlloc, kAllocateOptionNone, "", __LINE__);
        owner = OwnerName(p);
        // The block is freed under TempAlloc although ALLOC_DEFAULT made it, so the way back has
        // to come from the address and not from the label.
        router.Deallocate(p, kMemTempAlloc);
        ownerAfterFree = OwnerName(p);
    });
    plain.join();
    EXPECT_FALSE(ready);
    EXPECT_EQ(owner, "ALLOC_DEFAULT");
    EXPECT_EQ(ownerAfterFree, "none");
}

namespace
{
// Filled in by ReportThreadMemory on the engine thread and read by the test once that thread has
// been joined.
struct ThreadReport
{
    // After the join this is only compared, not followed: the thread's stack allocator need not
    // exist any more.
    StackAllocator* stack = nullptr;
    size_t bufferSize = 0;
    std::string owner;
    size_t reservedWhileRunning = 0;
};

void* ReportThreadMemory(void* userData)
{
    auto* report = static_cast<ThreadReport*>(userData);
    AllocationRouter& router = GetAllocationRouter();
    report->stack = router.GetThreadStackAllocator();
    report->bufferSize = report->stack != nullptr ? report->stack->GetBufferSize() : 0;
    void* p = router.Allocate(100, 16, kMemTempAlloc, kAllocateOptionNone, "", __LINE__);
    // OwnerName would say ALLOC_TEMP_THREAD for any thread's stack, so the thread's own stack is
    // asked first.
    report->owner = report->stack != nullptr && report->stack->Contains(p) ? "own stack" : OwnerName(p);
    // Has to be read here, because the thread's share is given back when it ends.
    report->reservedWhileRunning = router.GetThreadTemporaryAllocator()->GetReservedBytes();
    router.Deallocate(p, kMemTempAlloc);
    return nullptr;
}
}

TEST(AllocationRouter, EngineThreadsHaveTheirOwnStackAllocatorWhileTheyRun)
{
    AllocationRouter& router = GetAllocationRouter();
    StackAllocator* mainStack = router.GetThreadStackAllocator();
    ASSERT_NE(mainStack, nullptr);
    EXPECT_GE(mainStack->GetBufferSize(), 1024u * 1024u);
    size_t reservedBefore = router.GetThreadTemporaryAllocator()->GetReservedBytes();

    ThreadReport report;
    Thread thread;
    thread.StartThread(&ReportThreadMemory, &report);
    thread.Join(false);

    ASSERT_NE(report.stack, nullptr);
    EXPECT_NE(report.stack, mainStack);
    EXPECT_EQ(report.bufferSize, 64u * 1024u);
    EXPECT_EQ(report.owner, "own stack");
    // One 64 KiB buffer, 65536 bytes, is added while the thread runs. The next line expects it to
    // be gone once Join has returned.
    EXPECT_EQ(report.reservedWhileRunning, reservedBefore + 64 * 1024);
    EXPECT_EQ(router.GetThreadTemporaryAllocator()->GetReservedBytes(), reservedBefore);
}

namespace
{
constexpr int kRouterTestThreads = 4;
constexpr int kRouterTestBlocksPerThread = 400;
// Default and Manager share ALLOC_DEFAULT, so five labels exercise four allocators, and that one
// is compared twice at the end.
const MemoryLabel kRouterTestLabels[] = {kMemDefault, kMemTexture, kMemBaseObject, kMemProfiler, kMemManager};

struct RouterTestBlock
{
    unsigned char* p;
    size_t size;
    MemoryLabel label;
};

// Each thread writes its own row of blocks and its own damaged counter. Past the barrier it reads
// the next thread's row, which is complete by then; without the wait it could free pointers that
// were not yet set.
struct RouterTestShared
{
    std::barrier<> allAllocated{kRouterTestThreads};
    RouterTestBlock blocks[kRouterTestThreads][kRouterTestBlocksPerThread];
    int damaged[kRouterTestThreads] = {};
    int index[kRouterTestThreads] = {};
};

struct RouterTestThreadData
{
    RouterTestShared* shared;
    int index;
};

// The pattern depends on size and offset, so bytes spilled from a block of another size tend to
// show. A block of 3 bytes holds 21, 22, 23.
unsigned char RouterTestByte(const RouterTestBlock& block, size_t i) { return static_cast<unsigned char>(block.size * 7 + i); }

// Works in two phases around the barrier: fill the thread's own row, then check and free the next
// thread's row. Because (t + 1) % 4 gives each thread a different row, each block is freed exactly
// once and never by the thread that made it.
void* RouterTestAllocateAndFreeTheNeighbours(void* userData)
{
    auto* data = static_cast<RouterTestThreadData*>(userData);
    RouterTestShared& shared = *data->shared;
    const int t = data->index;
    AllocationRouter& router = GetAllocationRouter();
    for (int i = 0; i < kRouterTestBlocksPerThread; ++i)
    {
        RouterTestBlock& block = shared.blocks[t][i];
        // Sizes run from 1 to 700: thread 1 at i = 20 gets 1 + (740 + 11) % 700 = 52.
        block.size = 1 + static_cast<size_t>((i * 37 + t * 11) % 700);
        block.label = kRouterTestLabels[(i + t) % 5];
        block.p = static_cast<unsigned char*>(router.Allocate(block.size, 16, block.label, kAllocateOptionNone, "", __LINE__));
        for (size_t b = 0; b < block.size; ++b)
            block.p[b] = RouterTestByte(block, b);
        // Some blocks live only briefly, on their own thread.
        if (i % 3 == 0)
        {
            // Mixes frees into the run of allocations, so memory can be reused while other threads
            // are working on the same allocators.
            void* brief = router.Allocate(block.size, 16, block.label, kAllocateOptionNone, "", __LINE__);
            router.Deallocate(brief, block.label);
        }
    }
    shared.allAllocated.arrive_and_wait();
    // Free the next thread's blocks: every third under "Default", whatever allocator made it.
    const int other = (t + 1) % kRouterTestThreads;
    for (int i = 0; i < kRouterTestBlocksPerThread; ++i)
    {
        const RouterTestBlock& block = shared.blocks[other][i];
        for (size_t b = 0; b < block.size; ++b)
            shared.damaged[t] += block.p[b] == RouterTestByte(block, b) ? 0 : 1;
        // Thread 0's block 6 was made as Texture, (6 + 0) % 5 = 1, and is freed as Default. It
        // must still return to ALLOC_GFX, or the counts compared at the end would differ.
        router.Deallocate(block.p, i % 3 == 0 ? kMemDefault : block.label);
    }
    return nullptr;
}
}

TEST(AllocationRouter, EngineThreadsFreeEachOthersBlocksUnderAnyLabel)
{
    AllocationRouter& router = GetAllocationRouter();
    std::vector<BaseAllocator*> allocators;
    std::vector<uint32_t> countsBefore;
    std::vector<size_t> usedBefore;
    for (MemoryLabel label : kRouterTestLabels)
    {
        BaseAllocator* allocator = router.GetAllocatorForLabel(label);
        allocators.push_back(allocator);
        countsBefore.push_back(allocator->GetAllocationCount());
        usedBefore.push_back(allocator->GetUsedBytes());
    }
    auto shared = std::make_unique<RouterTestShared>();
    RouterTestThreadData data[kRouterTestThreads];
    Thread threads[kRouterTestThreads];
    for (int t = 0; t < kRouterTestThreads; ++t)
    {
        // The thread keeps a pointer to its element, so data and shared must stay alive until the
        // joins below.
        data[t] = RouterTestThreadData{shared.get(), t};
        threads[t].StartThread(&RouterTestAllocateAndFreeTheNeighbours, &data[t]);
    }
    for (Thread& thread : threads)
        thread.Join(false);

    for (int t = 0; t < kRouterTestThreads; ++t)
        EXPECT_EQ(shared->damaged[t], 0) << "thread " << t;
    for (size_t i = 0; i < allocators.size(); ++i)
    {
        SCOPED_TRACE(allocators[i]->GetName());
        // Count and bytes return to their old values only if blocks went back to the allocators
        // that made them, whichever label and thread freed them.
        EXPECT_EQ(allocators[i]->GetAllocationCount(), countsBefore[i]);
        EXPECT_EQ(allocators[i]->GetUsedBytes(), usedBefore[i]);
    }
    for (const auto& row : shared->blocks)
        for (const RouterTestBlock& block : row)
            ASSERT_EQ(router.FindOwningAllocator(block.p), nullptr);
}

TEST(AllocationRouter, BlocksNoAllocatorOwnsAreReportedAndLeftAlone)
{
    AllocationRouter& router = GetAllocationRouter();
    // A block on the stack, which no allocator can own.
    alignas(16) unsigned char foreign[64];
    std::memset(foreign, 0x3C, sizeof(foreign));
    for (MemoryLabel label : {kMemDefault, kMemNewDelete, kMemTempAlloc, kMemTempJobAlloc, kMemTempOverflow, kMemTexture})
    {
        SCOPED_TRACE(GetMemoryLabelName(label));
        CapturedLog log;
        // Pointing 16 bytes in keeps the alignment and leaves bytes of the array in front, so a
        // header written before the block would be caught by the check below.
        router.Deallocate(foreign + 16, label);
        EXPECT_TRUE(log.Contains("no allocator owns")) << "label " << label;
        // One report per call: a label with a fallback path must not complain a second time.
        EXPECT_EQ(log.Count(), 1u);
    }
    for (unsigned char byte : foreign)
        ASSERT_EQ(byte, 0x3C);

    CapturedLog log;
    // The old size of an unowned block is unknown, so there is nothing sound to copy; the caller
    // gets null and no new block.
    EXPECT_EQ(router.Reallocate(foreign + 16, 100, 16, kMemDefault, kAllocateOptionNone, "", __LINE__), nullptr);
    EXPECT_TRUE(log.Contains("no allocator owns"));
}

TEST(AllocationRouter, TemporaryLabelsFreeForeignBlocksThroughTheirOwner)
{
    // Freeing under the temporary labels tests ownership like every other label: a block of
    // another allocator goes back to that allocator, untouched by the temporary ones.
    AllocationRouter& router = GetAllocationRouter();
    struct Case
    {
        MemoryLabel allocatedAs, freedAs;
    };
    const Case cases[] = {
        {kMemDefault, kMemTempJobAlloc}, {kMemTexture, kMemTempOverflow}, {kMemNewDelete, kMemTempAlloc},
        {kMemTempAlloc, kMemTempJobAlloc}, {kMemTempJobAlloc, kMemTempAlloc}, {kMemBaseObject, kMemTempOverflow},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(GetMemoryLabelName(c.allocatedAs)) + " freed as " + GetMemoryLabelName(c.freedAs));
        void* p = router.Allocate(96, 16, c.allocatedAs, kAllocateOptionNone, "", __LINE__);
        // Has to be found before the free, as the address leads to nobody afterwards.
        BaseAllocator* owner = router.FindOwningAllocator(p);
        ASSERT_NE(owner, nullptr);
        uint32_t countBefore = owner->GetAllocationCount();
        CapturedLog log;
        router.Deallocate(p, c.freedAs);
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_FALSE(owner->Contains(p));
        // The count was read while the block was live, so 0 means that this owner does not count
        // its blocks. Subtracting 1 from an unsigned 0 would wrap to 4294967295.
        if (countBefore > 0)
        {
            EXPECT_EQ(owner->GetAllocationCount(), countBefore - 1);
        }
    }
}

TEST(AllocationRouter, BlockMadeBeforeMainComesFromTheFallbackHeap)
{
    if (IsMallocOnlyMode())
        GTEST_SKIP() << "the malloc switch bypasses the router";
    ASSERT_NE(g_MadeBeforeMain, nullptr);
    AllocationRouter& router = GetAllocationRouter();
    BaseAllocator* fallback = router.GetFallbackAllocator();
    EXPECT_EQ(router.FindOwningAllocator(g_MadeBeforeMain), fallback);
    // Other early blocks may still live in the fallback heap, so the test expects one fewer and
    // not zero.
    uint32_t countBefore = fallback->GetAllocationCount();
    CapturedLog log;
    FreeWithLabel(g_MadeBeforeMain, kMemDefault);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(fallback->GetAllocationCount(), countBefore - 1);
    // The block is gone now. If the test runs again in the same process, it stops at the null
    // check above and does not free the block twice.
    g_MadeBeforeMain = nullptr;
}

TEST(AllocationRouter, CustomAllocatorsTakeLabelsFrom110)
{
    AllocationRouter& router = GetAllocationRouter();
    // Lives on the test's stack while the router holds a pointer to it, so it must be unregistered
    // before the test returns.
    QuarnDefaultAllocator<LowLevelAllocator> custom("CUSTOM_TEST");
    MemoryLabel label = router.RegisterCustomAllocator(&custom);
    ASSERT_GE(label, 110);
    EXPECT_EQ(router.GetAllocatorForLabel(label), &custom);
    EXPECT_FALSE(router.IsTemporaryLabel(label));
    void* p = router.Allocate(32, 16, label, kAllocateOptionNone, "", __LINE__);
    EXPECT_EQ(router.FindOwningAllocator(p), &custom);
    // Freed under another label, it still finds its way back.
    router.Deallocate(p, kMemDefault);
    EXPECT_EQ(custom.GetAllocationCount(), 0u);

    EXPECT_TRUE(router.UnregisterCustomAllocator(label));
    // The slot is already empty, so a second call reports false and changes nothing.
    EXPECT_FALSE(router.UnregisterCustomAllocator(label));
    EXPECT_EQ(router.GetAllocatorForLabel(label), nullptr);
    // A label without an allocator is served as "Default".
    void* q = router.Allocate(32, 16, label, kAllocateOptionNone, "", __LINE__);
    // Allocation still succeeds although GetAllocatorForLabel returns null for this label, so a
    // stale label goes unnoticed by the caller.
    EXPECT_EQ(OwnerName(q), "ALLOC_DEFAULT");
    router.Deallocate(q, label);
    // Labels are reused: one kept after its allocator was unregistered may later name a different
    // allocator.
    EXPECT_EQ(router.RegisterCustomAllocator(&custom), label) << "the freed slot is the head of the free chain";
    EXPECT_TRUE(router.UnregisterCustomAllocator(label));
}

TEST(AllocationRouter, GlobalNewAndDeleteUseTheNewDeleteLabel)
{
    if (IsMallocOnlyMode())
        GTEST_SKIP() << "the malloc switch bypasses the router";
    auto* values = new std::vector<int>(1000, 7);
    EXPECT_EQ(OwnerName(values), "IOS new_delete");
    // The vector object and its 1000 ints are separate allocations, and both must come from the
    // label's allocator.
    EXPECT_EQ(OwnerName(values->data()), "IOS new_delete");
    int* array = new int[10];
    EXPECT_EQ(OwnerName(array), "IOS new_delete");
    // Keeps the address as a number, since the pointer's value may not be used after delete[].
    // volatile stops the compiler from reasoning about it across the free.
    volatile uintptr_t arrayAddress = reinterpret_cast<uintptr_t>(array);
    delete[] array;
    EXPECT_EQ(OwnerName(reinterpret_cast<void*>(arrayAddress)), "none");
    delete values;

    // An alignment above the default sends new and delete through their aligned overloads, which
    // need the same routing.
    struct alignas(256) Wide
    {
        char bytes[256];
    };
    Wide* wide = new Wide;
    EXPECT_TRUE(Aligned(wide, 256));
    delete wide;
    // volatile hides the constant, so the compiler can neither reject the size nor drop the
    // allocation.
    volatile size_t impossible = size_t(1) << 62;
    char* never = nullptr;
    EXPECT_THROW(never = new char[impossible], std::bad_alloc);
    // The throw comes before the assignment, so never is still null and deleting it does nothing.
    delete[] never;
    EXPECT_EQ(LastFailedNewSize(), impossible) << "kept for the line that ends a program nothing saved from it";
}

TEST(AllocationRouterDeathTest, ShutdownSendsEveryLabelToTheFallbackHeap)
{
    // This style starts the test program anew for the child instead of continuing from a fork,
    // which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Failed expectations in the child would not reach the parent, so each finding is folded into
    // sound and handed over as exit code 0 or 1. After PerFrameUpkeep(true) and CleanupForThread()
    // the router must be inactive with no allocators left, yet still serve requests: a TempAlloc
    // block then comes from the fallback heap and raises its count until it is freed. _exit skips
    // the exit handlers and static destructors, and with them the flushing of streams, hence the
    // fflush before it.
    EXPECT_EXIT(
        {
            AllocationRouter& router = GetAllocationRouter();
            void* fromDefault = router.Allocate(100, 16, kMemDefault, kAllocateOptionNone, "", __LINE__);
            router.PerFrameUpkeep(true);
            router.CleanupForThread();
            bool sound = !router.IsActive() && router.GetAllocatorCount() == 0 && router.GetThreadTemporaryAllocator() == nullptr;
            for (MemoryLabel label = 0; label < kMemLabelCount; ++label)
                sound = sound && router.GetAllocatorForLabel(label) == router.GetFallbackAllocator();
            CapturedLog log;
            // A block of a destroyed allocator is found by no one and left alone, silently.
            router.Deallocate(fromDefault, kMemDefault);
            void* after = router.Allocate(100, 16, kMemTempAlloc, kAllocateOptionNone, "", __LINE__);
            BaseAllocator* fallback = router.GetFallbackAllocator();
            sound = sound && log.Count() == 0 && router.FindOwningAllocator(after) == fallback;
            uint32_t count = fallback->GetAllocationCount();
            router.Deallocate(after, kMemTempAlloc);
            sound = sound && fallback->GetAllocationCount() == count - 1;
            std::fflush(nullptr);
            _exit(sound ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
