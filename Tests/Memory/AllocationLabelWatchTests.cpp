#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Memory/Allocation.h"
#include "Runtime/Memory/AllocationLabelWatch.h"

namespace
{
TEST(AllocationLabelWatch, EveryLabelledEntryReportsItsLabelOnTheWatchingThreadOnly)
{
    AllocationLabelWatch watch;
    void* first = AllocateWithLabel(40, kMemGfxThread, 16, "", __LINE__);
    void* second = AllocateAlignedWithLabel(24, 64, kMemAnimation, kAllocateOptionNone, "", __LINE__);
    EXPECT_EQ(watch.AllocatedLabel(first), kMemGfxThread);
    EXPECT_EQ(watch.AllocatedLabel(second), kMemAnimation);
    EXPECT_EQ(watch.FreedLabel(first), -1) << "live";
    ASSERT_EQ(watch.GetBlockCount(), 2u);
    EXPECT_EQ(watch.GetBlock(0).size, 40u);
    EXPECT_EQ(watch.GetBlock(1).block, second);

    // Another thread's blocks are its own business (asked while every block seen here is live).
    void* elsewhere = nullptr;
    std::thread([&elsewhere] { elsewhere = AllocateWithLabel(8, kMemNetwork, 16, "", __LINE__); }).join();
    EXPECT_EQ(watch.AllocatedLabel(elsewhere), -1);
    ASSERT_EQ(watch.GetBlockCount(), 2u);

    // A block that moves is freed where it was and allocated anew.
    void* moved = ReallocateWithLabel(first, 1 << 20, 16, kMemGfxThread, kAllocateOptionNone, "", __LINE__);
    ASSERT_NE(moved, nullptr);
    if (moved != first)
        EXPECT_EQ(watch.FreedLabel(first), kMemGfxThread);
    EXPECT_EQ(watch.AllocatedLabel(moved), kMemGfxThread);

    FreeWithLabel(moved, kMemGfxThread);
    FreeWithLabel(second, kMemAnimation);
    FreeWithLabel(elsewhere, kMemNetwork);
    EXPECT_EQ(watch.FreedLabel(moved), kMemGfxThread);
    EXPECT_EQ(watch.FreedLabel(second), kMemAnimation);
    {
        // The innermost watch is told; the outer one hears again once it is gone.
        AllocationLabelWatch inner;
        void* p = AllocateWithLabel(8, kMemTempAlloc, 16, "", __LINE__);
        EXPECT_EQ(inner.AllocatedLabel(p), kMemTempAlloc);
        EXPECT_EQ(watch.AllocatedLabel(p), -1);
        FreeWithLabel(p, kMemTempAlloc);
    }
    void* after = AllocateWithLabel(8, kMemDefault, 16, "", __LINE__);
    EXPECT_EQ(watch.AllocatedLabel(after), kMemDefault);
    FreeWithLabel(after, kMemDefault);
}
} // namespace
