#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BaseClassesTestSupport.h"
#include "BehaviourTestSupport.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EngineClock.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Log.h"

namespace
{
using Events = std::vector<std::string>;
Events g_Calls;

void Record(Object*, void* userData) { g_Calls.push_back(static_cast<const char*>(userData)); }
void Cleanup(void* userData) { g_Calls.push_back(std::string("cleanup ") + static_cast<const char*>(userData)); }

class DelayedCallTest : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        g_Calls.clear();
        SetEngineClock(&clock);
        manager = static_cast<DelayedCallManager*>(
            ProduceObject(ClassIDs::DelayedCallManager, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(kDelayedCallManagerSlot, manager);
        owner = Make("owner", nullptr, kNoExtra);
    }
    void TearDown() override
    {
        if (GetDelayedCallManager() != nullptr)
            DestroyObjectNow(manager);
        SetEngineClock(nullptr);
        BehaviourTest::TearDown();
    }
    void Schedule(const char* name, int32_t mode, float delay, float rate = 0.0f, Object* object = nullptr)
    {
        ScheduleDelayedCall(&Record, object != nullptr ? object : owner, const_cast<char*>(name), &Cleanup, mode, delay, rate);
    }
    Events Run(int32_t mask)
    {
        g_Calls.clear();
        manager->Update(mask);
        Events calls;
        calls.swap(g_Calls);
        return calls;
    }

    SettableEngineClock clock;
    DelayedCallManager* manager = nullptr;
    GameObject* owner = nullptr;
};

TEST_F(DelayedCallTest, PassesRunOnlyTheModesTheirMaskSelects)
{
    struct Case
    {
        int32_t mode;
        int32_t mask;
        bool runs;
    };
    const Case cases[] = {
        {0x03, 0x01, true}, {0x03, 0x02, true}, {0x03, 0x20, false}, {0x03, 0x04, false},
        {0x07, 0x04, true}, {0x20, 0x20, true}, {0x20, 0x02, false}, {0x10, 0x10, true},
        {0x10, 0x01, false}, {0x10, 0x02, false}, {0x10, 0x20, false}, {0x01, 0x02, false},
    };
    for (const Case& c : cases)
    {
        Schedule("call", c.mode, 0.0f);
        EXPECT_EQ(Run(c.mask).size(), c.runs ? 2u : 0u) << "mode " << c.mode << " mask " << c.mask;
        manager->ClearAll();
    }
}

TEST_F(DelayedCallTest, NextFrameModeWaitsForTheNextFrame)
{
    clock.frameCount = 4;
    Schedule("next", 0x0A, 0.0f);
    EXPECT_TRUE(Run(0x02).empty());
    EXPECT_TRUE(Run(0x02).empty());
    clock.frameCount = 5;
    EXPECT_EQ(Run(0x02), (Events{"next", "cleanup next"}));
}

TEST_F(DelayedCallTest, DueTimesCountOnTheClockTheModeChooses)
{
    // During a fixed step the fixed clock lags the frame clock.
    clock.fixedTime = 10.0;
    clock.frameTime = 10.5;
    clock.inFixedStep = true;
    Schedule("destroy-like", 0x03, 2.0f);
    Schedule("frame", 0x02, 2.0f);
    Schedule("current", 0x04, 2.0f); // on the fixed clock while the step runs
    clock.inFixedStep = false;
    clock.frameTime = 11.9;
    EXPECT_TRUE(Run(0x07).empty());
    clock.frameTime = 12.0;
    EXPECT_EQ(Run(0x07), (Events{"destroy-like", "cleanup destroy-like", "current", "cleanup current"}));
    clock.frameTime = 12.5;
    EXPECT_EQ(Run(0x02), (Events{"frame", "cleanup frame"}));
}

TEST_F(DelayedCallTest, EqualTimesRunInSchedulingOrderAndPassesSkipWhatTheyScheduled)
{
    Schedule("first", 0x02, 0.0f);
    Schedule("second", 0x02, 0.0f);
    // The first call schedules another due call and cancels a third one before its turn.
    Schedule("cancelled", 0x02, 0.0f);
    static DelayedCallManager* s_Manager;
    static GameObject* s_Owner;
    s_Manager = manager;
    s_Owner = owner;
    auto scheduler = [](Object* object, void*) {
        g_Calls.push_back("scheduler");
        s_Manager->Schedule(&Record, object->GetInstanceID(), const_cast<char*>("late"), &Cleanup, 0x02, 0.0f, 0.0f);
        s_Manager->CancelDelayedCalls(s_Owner->GetInstanceID(), &Record,
                                      [](void* userData, void*) { return std::string(static_cast<char*>(userData)) == "cancelled"; },
                                      nullptr);
    };
    manager->Schedule(scheduler, owner->GetInstanceID(), nullptr, nullptr, 0x02, -1.0f, 0.0f);
    EXPECT_EQ(Run(0x02), (Events{"scheduler", "cleanup cancelled", "first", "cleanup first", "second", "cleanup second"}));
    EXPECT_EQ(Run(0x02), (Events{"late", "cleanup late"}));
    EXPECT_EQ(manager->GetCallCount(), 0u);
}

TEST_F(DelayedCallTest, RepeatingCallsLiveUntilCancelledOrTheirObjectGoes)
{
    // The anchor is due but never selected by mask 0x02: it stays in the walk as a fixed point.
    manager->Schedule([](Object*, void*) { g_Calls.push_back("anchor"); }, owner->GetInstanceID(), nullptr, nullptr, 0x20,
                      1.5f, 0.0f);
    Schedule("tick", 0x02, 0.0f, 1.0f);
    // Re-inserted at 1, before the anchor the walk goes on from: it waits for the next pass.
    EXPECT_EQ(Run(0x02), (Events{"tick"}));
    // Re-inserted at 2, after the anchor and still due: it runs again in the same pass; at 3 no record
    // is left to visit.
    clock.frameTime = 2.5;
    EXPECT_EQ(Run(0x02), (Events{"tick", "tick"}));
    EXPECT_TRUE(Run(0x02).empty());

    // A negative rate with the frame bit runs once per frame.
    Schedule("poll", 0x0A, 0.0f, -1.0f);
    clock.frameCount = 1;
    EXPECT_EQ(Run(0x02), (Events{"poll"}));
    EXPECT_TRUE(Run(0x02).empty());
    clock.frameCount = 2;
    EXPECT_EQ(Run(0x02), (Events{"poll"}));

    // Cancelling runs each clean-up once, in time order; an object that goes takes its calls with it.
    g_Calls.clear();
    manager->CancelDelayedCalls(owner->GetInstanceID(), &Record, nullptr, nullptr);
    EXPECT_EQ(g_Calls, (Events{"cleanup poll", "cleanup tick"}));
    GameObject* doomed = Make("doomed", nullptr, kNoExtra);
    Schedule("orphan", 0x02, 0.0f, 1.0f, doomed);
    DestroyObjectNow(doomed);
    EXPECT_EQ(Run(0x02), (Events{"cleanup orphan"}));
    EXPECT_EQ(manager->GetCallCount(), 1u);
}

TEST_F(DelayedCallTest, ClearingRunsPendingDestroysAndOnlyCleansUpTheRest)
{
    GameObject* doomed = Make("doomed", nullptr, kNoExtra);
    const int32_t doomedID = doomed->GetInstanceID();
    TestThing* asset = static_cast<TestThing*>(ProduceObject(TestThing::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const int32_t assetID = asset->GetInstanceID();
    ScheduleObjectDestroy(doomed, 5.0f);
    ScheduleObjectDestroy(asset, 5.0f);
    Schedule("pending", 0x03, 5.0f);
    g_Calls.clear();

    // Destroying the manager clears it and empties its slot.
    DestroyObjectNow(manager);
    EXPECT_EQ(g_Calls, (Events{"cleanup pending"}));
    EXPECT_EQ(InstanceIDMapFind(doomedID), nullptr);
    EXPECT_EQ(InstanceIDMapFind(assetID), nullptr);
    EXPECT_EQ(GetDelayedCallManager(), nullptr);
}

TEST_F(DelayedCallTest, DelayedDestroyRunsAfterTheDelayInTheFirstMatchingPass)
{
    clock.fixedTime = 1.0;
    clock.frameTime = 1.25;
    TestThing* thing = static_cast<TestThing*>(ProduceObject(TestThing::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const int32_t id = thing->GetInstanceID();
    ScheduleObjectDestroy(thing, 2.0f);
    clock.frameTime = 2.9;
    Run(0x03);
    EXPECT_NE(InstanceIDMapFind(id), nullptr);
    clock.frameTime = 3.0;
    Run(0x20);
    EXPECT_NE(InstanceIDMapFind(id), nullptr);
    Run(0x02);
    EXPECT_EQ(InstanceIDMapFind(id), nullptr);
}

TEST_F(DelayedCallTest, CallWhoseTimeDoesNotCompareNeverRunsAndKeepsTheOrder)
{
    Schedule("nan", 0x02, std::numeric_limits<float>::quiet_NaN());
    Schedule("b", 0x02, 2.0f);
    Schedule("a", 0x02, 1.0f);
    clock.frameTime = 5.0;
    EXPECT_EQ(Run(0x02), (Events{"a", "cleanup a", "b", "cleanup b"}));
    g_Calls.clear();
    manager->ClearAll();
    EXPECT_EQ(g_Calls, (Events{"cleanup nan"}));
}
}
