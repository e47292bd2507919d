#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ObjectSlotPool.h"
#include "Runtime/Memory/Allocation.h"
#include "SceneTestSupport.h"

namespace
{
class ObjectSlotPoolTest : public SceneTest
{
};

TEST_F(ObjectSlotPoolTest, SlotsLieSideBySideAndTheLowestFreeOneIsTakenFirst)
{
    ObjectSlotPool pool(40, 32, kMemBaseObject);
    ASSERT_EQ(pool.GetSlotSize(), 64u);
    std::vector<char*> slots;
    for (size_t i = 0; i < ObjectSlotPool::kSlotsPerSlab + 3; ++i)
        slots.push_back(static_cast<char*>(pool.Allocate()));
    for (size_t i = 0; i < slots.size(); ++i)
    {
        ASSERT_NE(slots[i], nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(slots[i]) % 32, 0u);
        if (i % ObjectSlotPool::kSlotsPerSlab != 0)
            EXPECT_EQ(slots[i] - slots[i - 1], 64) << i;
    }
    EXPECT_EQ(pool.GetSlabCount(), 2u);

    // Freed out of order, taken back lowest address first.
    ASSERT_TRUE(pool.Free(slots[9]));
    ASSERT_TRUE(pool.Free(slots[2]));
    ASSERT_TRUE(pool.Free(slots[ObjectSlotPool::kSlotsPerSlab + 1]));
    EXPECT_EQ(pool.Allocate(), slots[2]);
    EXPECT_EQ(pool.Allocate(), slots[9]);
    EXPECT_EQ(pool.Allocate(), slots[ObjectSlotPool::kSlotsPerSlab + 1]);
    EXPECT_EQ(pool.GetLiveCount(), slots.size());

    for (char* slot : slots)
        ASSERT_TRUE(pool.Free(slot));
    EXPECT_EQ(pool.GetLiveCount(), 0u);
    EXPECT_EQ(pool.GetSlabCount(), 0u);
}

TEST_F(ObjectSlotPoolTest, FreeTurnsAwayWhatIsNotALiveSlot)
{
    ObjectSlotPool pool(48, 16, kMemBaseObject);
    char* first = static_cast<char*>(pool.Allocate());
    char* second = static_cast<char*>(pool.Allocate());
    void* elsewhere = AllocateWithLabel(48, kMemBaseObject, 16, "", __LINE__);

    EXPECT_FALSE(pool.Free(elsewhere));
    EXPECT_FALSE(pool.Free(first + 16)); // inside a slot
    EXPECT_FALSE(pool.Free(second + 48)); // the next slot, never handed out
    EXPECT_FALSE(pool.Free(nullptr));
    ASSERT_TRUE(pool.Free(first));
    EXPECT_FALSE(pool.Free(first)); // twice
    EXPECT_EQ(pool.GetLiveCount(), 1u);

    FreeWithLabel(elsewhere, kMemBaseObject);
    ASSERT_TRUE(pool.Free(second));
    EXPECT_FALSE(pool.Free(second));
}

TEST_F(ObjectSlotPoolTest, AnEmptySlabStaysAsTheOnlySpareWhileOthersLive)
{
    ObjectSlotPool pool(16, 16, kMemBaseObject);
    const size_t perSlab = ObjectSlotPool::kSlotsPerSlab;
    std::vector<void*> slots;
    for (size_t i = 0; i < 3 * perSlab; ++i)
        slots.push_back(pool.Allocate());
    ASSERT_EQ(pool.GetSlabCount(), 3u);

    // Emptying the first slab keeps it; emptying the second gives one of them back.
    for (size_t i = 0; i < perSlab; ++i)
        ASSERT_TRUE(pool.Free(slots[i]));
    EXPECT_EQ(pool.GetSlabCount(), 3u);
    for (size_t i = perSlab; i < 2 * perSlab; ++i)
        ASSERT_TRUE(pool.Free(slots[i]));
    EXPECT_EQ(pool.GetSlabCount(), 2u);
    for (size_t i = 2 * perSlab; i < 3 * perSlab; ++i)
        ASSERT_TRUE(pool.Free(slots[i]));
    EXPECT_EQ(pool.GetSlabCount(), 0u);
}

TEST_F(ObjectSlotPoolTest, TransformsAreMadeInThePoolAndGiveTheirSlotBackWhenDestroyed)
{
    auto make = [] { return static_cast<Transform*>(ProduceObject(ClassIDs::Transform, 0, kMemBaseObject, kCreateObjectDefault)); };
    Transform* first = make();
    Transform* second = make();
    Transform* third = make();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % alignof(Transform), 0u);
    EXPECT_EQ(reinterpret_cast<char*>(third) - reinterpret_cast<char*>(second), static_cast<ptrdiff_t>(sizeof(Transform)));

    // The object model's delete hands the storage to the pool: the next transform takes the slot.
    delete second;
    Transform* again = make();
    EXPECT_EQ(again, second);
    for (Transform* t : {first, again, third})
        delete t;
}
}
