// What the allocation entries do when memory runs out, and what a thread's first allocation asks of
// the C library.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>

#include "Runtime/Memory/AllocatorThreadSlot.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Memory/LowLevelAllocator.h"
#include "Runtime/Memory/QuarnDefaultAllocator.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Tests/Memory/MemoryTestSupport.h"
#include "Tests/Support/ThreadExitRecords.h"

namespace
{
constexpr size_t kImpossibleRequest = size_t(1) << 62;
constexpr const char* kEngineOutOfMemoryLine =
    "Out of memory: the engine asked for 4611686018427387904 bytes and got none; the program ends\\.\n$";
}

// A caller that can do without the memory is told by a null, as before.
TEST(AllocationEntries, RequestsThatMayFailAnswerNull)
{
    CapturedLog log;
    EXPECT_EQ(AllocateAlignedWithLabel(kImpossibleRequest, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__), nullptr);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(AllocateAlignedWithLabel(kImpossibleRequest, 16, kMemDefault, kAllocateOptionNone, "", __LINE__), nullptr);
    EXPECT_EQ(AllocateAlignedWithLabel(kImpossibleRequest, 64, kMemTexture, kAllocateOptionNone, "", __LINE__), nullptr);
    EXPECT_EQ(::operator new(kImpossibleRequest, std::nothrow), nullptr);
    if (!IsMallocOnlyMode())
        EXPECT_TRUE(log.Contains("Trying to allocate: 4611686018427387904B with 16 alignment. MemoryLabel: Default\n"));
}

// The entry for what the caller builds at (a dynamic array's elements among them) has nothing to hand
// back: a failure ends the program with the one line, never a write through null.
TEST(AllocationEntriesDeathTest, WhatTheCallerBuildsAtEndsTheProgramWithOneLineWhenMemoryRunsOut)
{
    EXPECT_EXIT(AllocateWithLabel(kImpossibleRequest, kMemDefault, 16, "", __LINE__), ::testing::ExitedWithCode(1), kEngineOutOfMemoryLine);
    EXPECT_EXIT(
        {
            dynamic_array<uint64_t> values(kMemDefault);
            values.push_back(1);
            values.push_back(2);
            values.reserve(kImpossibleRequest / sizeof(uint64_t));
            std::_Exit(values[1] == 2 ? 0 : 3);
        },
        ::testing::ExitedWithCode(1), kEngineOutOfMemoryLine);
}

// A thread takes its allocator number on its first allocation, at any time, also when memory has run
// out; the number goes back as the thread ends without the C library recording anything for it (it
// ends the process when such a record cannot be allocated).
TEST(AllocatorThreadSlots, AThreadsNumberIsTakenAndGivenBackWithoutAThreadExitRecord)
{
    IphoneNewLabelAllocator newDelete;
    QuarnDefaultAllocator<LowLevelAllocator> heap("SLOT_TEST");
    struct Allocator
    {
        const char* name;
        BaseAllocator& allocator;
    };
    const Allocator allocators[] = {{"IOS new_delete", newDelete}, {"a default allocator", heap}};
    for (const Allocator& each : allocators)
    {
        SCOPED_TRACE(each.name);
        int slotBefore = 0;
        int slot = -1;
        int records = -1;
        std::thread([&] {
            slotBefore = AllocatorThreadSlots::t_Slot;
            const int recordsBefore = ThreadExitRecordsOfThisThread();
            void* block = each.allocator.Allocate(48, 16);
            slot = AllocatorThreadSlots::t_Slot - 1;
            records = ThreadExitRecordsOfThisThread() - recordsBefore;
            each.allocator.Deallocate(block);
        }).join();
        EXPECT_EQ(slotBefore, 0) << "the thread had taken its number before";
        ASSERT_GE(slot, 0);
        EXPECT_EQ(records, 0);
        AllocatorThreadSlots::SeeEndedThreads();
        EXPECT_EQ(AllocatorThreadSlots::g_SlotsTaken.load() & (uint64_t(1) << slot), 0u) << "the number was not given back";
    }
}
