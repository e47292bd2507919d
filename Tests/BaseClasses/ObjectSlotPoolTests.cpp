#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ObjectSlotPool.h"
#include "Runtime/Core/MemoryPoisoning.h"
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
    // Two slabs, both full: where the second one lies, the heap decides.
    for (size_t i = 0; i < 2 * ObjectSlotPool::kSlotsPerSlab; ++i)
        slots.push_back(static_cast<char*>(pool.Allocate()));
    for (size_t i = 0; i < slots.size(); ++i)
    {
        ASSERT_NE(slots[i], nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(slots[i]) % 32, 0u);
        if (i % ObjectSlotPool::kSlotsPerSlab != 0)
        {
            EXPECT_EQ(slots[i] - slots[i - 1], 64) << i;
        }
    }
    EXPECT_EQ(pool.GetSlabCount(), 2u);

    // Freed out of order, taken back lowest address first, the second slab's slot before the first's
    // when the second slab lies below the first.
    std::vector<char*> freed = {slots[9], slots[2], slots[ObjectSlotPool::kSlotsPerSlab + 1]};
    for (char* slot : freed)
        ASSERT_TRUE(pool.Free(slot));
    std::sort(freed.begin(), freed.end(), std::less<char*>());
    for (char* slot : freed)
        EXPECT_EQ(pool.Allocate(), slot);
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

TEST_F(ObjectSlotPoolTest, SlotsFreedInFullSlabsAreTakenAgainBeforeANewSlab)
{
    // Every slab full, then a slot freed in the slab made first and one in the slab made last: the
    // next two slots are those, lowest address first, taken one by one or in one request, and only
    // the slot after them takes a new slab.
    const size_t perSlab = ObjectSlotPool::kSlotsPerSlab;
    for (const bool oneRequest : {false, true})
    {
        SCOPED_TRACE(oneRequest ? "one request" : "one by one");
        ObjectSlotPool pool(16, 16, kMemBaseObject);
        std::vector<void*> slots;
        for (size_t i = 0; i < 3 * perSlab; ++i)
            slots.push_back(pool.Allocate());
        ASSERT_EQ(pool.GetSlabCount(), 3u);
        void* const first = slots[5];
        void* const last = slots[3 * perSlab - 1];
        ASSERT_TRUE(pool.Free(last));
        ASSERT_TRUE(pool.Free(first));
        void* taken[2] = {};
        if (oneRequest)
            ASSERT_EQ(pool.TakeSlots(taken, 2), 2u);
        else
        {
            taken[0] = pool.Allocate();
            taken[1] = pool.Allocate();
        }
        EXPECT_EQ(taken[0], std::min(first, last, std::less<void*>()));
        EXPECT_EQ(taken[1], std::max(first, last, std::less<void*>()));
        EXPECT_EQ(pool.GetSlabCount(), 3u);
        void* const next = pool.Allocate();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(pool.GetSlabCount(), 4u);
        ASSERT_TRUE(pool.Free(next));
        for (void* slot : slots)
            ASSERT_TRUE(pool.Free(slot));
        EXPECT_EQ(pool.GetSlabCount(), 0u);
    }
}

TEST_F(ObjectSlotPoolTest, FreeSlotsArePoisonedUnderTheSanitizer)
{
#if !defined(QUARN_ADDRESS_SANITIZER)
    GTEST_SKIP() << "needs AddressSanitizer";
#else
    ObjectSlotPool pool(64, 16, kMemBaseObject);
    char* first = static_cast<char*>(pool.Allocate());
    char* second = static_cast<char*>(pool.Allocate());
    EXPECT_FALSE(IsMemoryPoisoned(first + 63));
    EXPECT_TRUE(IsMemoryPoisoned(second + 64)) << "slots never handed out";
    ASSERT_TRUE(pool.Free(first));
    EXPECT_TRUE(IsMemoryPoisoned(first));
    EXPECT_DEATH(static_cast<volatile char*>(first)[8] = 1, "use-after-poison");
    EXPECT_EQ(pool.Allocate(), first);
    EXPECT_FALSE(IsMemoryPoisoned(first + 32));
    ASSERT_TRUE(pool.Free(first));
    ASSERT_TRUE(pool.Free(second));

    // A destroyed transform's storage is caught the same way.
    auto* transform = static_cast<Transform*>(ProduceObject(ClassIDs::Transform, 0, kMemBaseObject, kCreateObjectDefault));
    auto* keep = static_cast<Transform*>(ProduceObject(ClassIDs::Transform, 0, kMemBaseObject, kCreateObjectDefault));
    delete transform;
    EXPECT_TRUE(IsMemoryPoisoned(transform));
    delete keep;
#endif
}

TEST_F(ObjectSlotPoolTest, ARunHandsOutAStashLowestFirstAndGivesBackWhatItDidNotHandOut)
{
    ObjectSlotPool pool(32, 16, kMemBaseObject);
    BeginObjectSlotRun();
    BeginObjectSlotRun(); // nested: only the outer end gives back
    std::vector<char*> slots;
    for (int i = 0; i < 3; ++i)
        slots.push_back(static_cast<char*>(pool.Allocate()));
    EXPECT_EQ(slots[1] - slots[0], 32);
    EXPECT_EQ(slots[2] - slots[1], 32);
    // The first fill takes eight: those not handed out count as in use while the run lasts.
    EXPECT_EQ(pool.GetLiveCount(), 8u);
#if defined(QUARN_ADDRESS_SANITIZER)
    EXPECT_FALSE(IsMemoryPoisoned(slots[2] + 31));
    EXPECT_TRUE(IsMemoryPoisoned(slots[2] + 32)) << "stashed, not handed out";
#endif
    ASSERT_TRUE(pool.Free(slots[1]));
    slots.erase(slots.begin() + 1);
    EndObjectSlotRun();
    EXPECT_EQ(pool.GetLiveCount(), 7u);

    // Later fills grow: 8, then 16, then 32, then whole slabs, and the stash hands out every slot.
    for (int i = 0; i < 100; ++i)
        slots.push_back(static_cast<char*>(pool.Allocate()));
    EndObjectSlotRun();
    EXPECT_EQ(pool.GetLiveCount(), 102u);
    std::vector<char*> sorted = slots;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a slot was handed out twice";
    for (char* slot : slots)
        ASSERT_TRUE(pool.Free(slot));
    EXPECT_EQ(pool.GetLiveCount(), 0u);
    EXPECT_EQ(pool.GetSlabCount(), 0u);
    EndObjectSlotRun(); // an end without a run does nothing

    // A pool that goes away during a run leaves nothing behind in the run.
    BeginObjectSlotRun();
    {
        ObjectSlotPool shortLived(32, 16, kMemBaseObject);
        void* slot = shortLived.Allocate();
        ASSERT_TRUE(shortLived.Free(slot));
    }
    void* fromOther = pool.Allocate();
    EndObjectSlotRun();
    EXPECT_EQ(pool.GetLiveCount(), 1u);
    ASSERT_TRUE(pool.Free(fromOther));
}

TEST_F(ObjectSlotPoolTest, ASlotRequestForManyGivesTheSlotsThatAsManyAllocationsWouldGive)
{
    // Slots are numbered by their place from the first slot handed out; all requests stay in one slab.
    struct Case
    {
        const char* name;
        bool inRun;
        size_t before; // taken one by one first
        size_t count;
    };
    const Case cases[] = {
        {"first request of a pool", false, 0, 10},
        {"after single slots", false, 5, 20},
        {"in a run whose stash holds slots", true, 1, 20},
        {"in a run, from the stash alone", true, 3, 4},
        {"in a run, before any stash", true, 0, 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ObjectSlotPool pool(48, 16, kMemBaseObject);
        if (c.inRun)
            BeginObjectSlotRun();
        std::vector<char*> slots;
        for (size_t i = 0; i < c.before; ++i)
            slots.push_back(static_cast<char*>(pool.Allocate()));
        std::vector<void*> run(c.count, nullptr);
        ASSERT_EQ(pool.AllocateRun(run.data(), run.size()), c.count);
        for (void* slot : run)
            slots.push_back(static_cast<char*>(slot));
        if (c.inRun)
            EndObjectSlotRun();
        EXPECT_EQ(pool.GetLiveCount(), c.before + c.count) << "the run gave back what it did not hand out";
        for (size_t i = 1; i < slots.size(); ++i)
            EXPECT_EQ(slots[i] - slots[0], static_cast<ptrdiff_t>(i * pool.GetSlotSize())) << i;
#if defined(QUARN_ADDRESS_SANITIZER)
        for (void* slot : run)
            EXPECT_FALSE(IsMemoryPoisoned(static_cast<char*>(slot) + pool.GetSlotSize() - 1));
#endif
        for (char* slot : slots)
            ASSERT_TRUE(pool.Free(slot));
        EXPECT_EQ(pool.GetSlabCount(), 0u);
    }

    // Freed slots are taken first, lowest first; a request past a slab goes on in new slabs.
    ObjectSlotPool pool(48, 16, kMemBaseObject);
    std::vector<void*> slots(ObjectSlotPool::kSlotsPerSlab);
    ASSERT_EQ(pool.AllocateRun(slots.data(), slots.size()), slots.size());
    ASSERT_TRUE(pool.Free(slots[9]));
    ASSERT_TRUE(pool.Free(slots[2]));
    std::vector<void*> more(2 * ObjectSlotPool::kSlotsPerSlab + 2);
    ASSERT_EQ(pool.AllocateRun(more.data(), more.size()), more.size());
    EXPECT_EQ(more[0], slots[2]);
    EXPECT_EQ(more[1], slots[9]);
    EXPECT_EQ(pool.GetSlabCount(), 3u);
    EXPECT_EQ(pool.GetLiveCount(), 3 * ObjectSlotPool::kSlotsPerSlab);
    more.insert(more.end(), slots.begin(), slots.end());
    std::sort(more.begin(), more.end());
    more.erase(std::unique(more.begin(), more.end()), more.end());
    EXPECT_EQ(more.size(), 3 * ObjectSlotPool::kSlotsPerSlab) << "a slot was handed out twice";
    for (void* slot : more)
        ASSERT_TRUE(pool.Free(slot));
    EXPECT_EQ(pool.GetSlabCount(), 0u);
}

TEST_F(ObjectSlotPoolTest, ARunOverMorePoolsThanItHasStashesHandsEachPoolItsOwnSlots)
{
    // Pools of different sizes, taken from in turn, more of them than a run keeps stashes for: the
    // pools past the stashes take their slots one by one, and every slot comes from its own pool.
    std::vector<std::unique_ptr<ObjectSlotPool>> pools;
    for (size_t i = 0; i < 9; ++i)
        pools.push_back(std::make_unique<ObjectSlotPool>(32 + 16 * i, 16, kMemBaseObject));
    std::vector<std::vector<void*>> taken(pools.size());
    BeginObjectSlotRun();
    for (int round = 0; round < 70; ++round)
        for (size_t i = 0; i < pools.size(); ++i)
        {
            void* slot = pools[i]->Allocate();
            ASSERT_NE(slot, nullptr);
            taken[i].push_back(slot);
        }
    EndObjectSlotRun();
    for (size_t i = 0; i < pools.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(pools[i]->GetLiveCount(), 70u) << "the stash gave back what it did not hand out";
        std::vector<void*> sorted = taken[i];
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a slot was handed out twice";
        for (void* slot : taken[i])
            ASSERT_TRUE(pools[i]->Free(slot)) << "a slot of another pool";
        EXPECT_EQ(pools[i]->GetSlabCount(), 0u);
    }
}

TEST_F(ObjectSlotPoolTest, ThreadsTakeAndGiveBackSlotsWithoutSharingOne)
{
    ObjectSlotPool pool(32, 16, kMemBaseObject);
    constexpr int kThreads = 4;
    constexpr int kRounds = 20;
    constexpr size_t kHeld = 100;
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&pool, &failures, t] {
            std::vector<void*> held;
            for (int round = 0; round < kRounds; ++round)
            {
                for (size_t i = 0; i < kHeld; ++i)
                {
                    void* p = pool.Allocate();
                    // Each slot is written whole by its holder; two holders of one slot would race here.
                    std::fill_n(static_cast<char*>(p), 32, static_cast<char>(t));
                    held.push_back(p);
                }
                for (void* p : held)
                {
                    if (static_cast<char*>(p)[31] != static_cast<char>(t) || !pool.Free(p))
                        ++failures[static_cast<size_t>(t)];
                }
                held.clear();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
    EXPECT_EQ(pool.GetLiveCount(), 0u);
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
