/*
 * Checks how fixed-size callback lists register, remove and run plain functions, both in the
 * process-wide engine hook table and in module callback tables. The registered functions take no
 * arguments, so each one appends its own number to a shared vector, and a test compares that
 * vector with the expected run order. A second vector gathers log messages, which lets a test
 * prove that a dropped registration reports nothing. The engine tests share one list through a
 * global pointer that the fixture sets before each test; the module tests build their own tables
 * and reset the shared vectors themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ModuleCallbackTable.h"

namespace
{
std::vector<int> g_HookCalls;
std::vector<std::string> g_HookErrors;
// Callbacks receive no arguments, so those that change the list during a run reach it through this
// pointer.
CallbackArray<EngineHookFunction>* g_HookList = nullptr;

// Each N gives a separate function, so the number left in g_HookCalls tells which callback ran.
template<int N>
void Record()
{
    g_HookCalls.push_back(N);
}

// The negative marker cannot be confused with a number from kTwentyFive's functions.
void UnregisterLaterSlot()
{
    g_HookCalls.push_back(-1);
    g_HookList->Unregister(&Record<7>);
}

void RegisterWhileRunning()
{
    g_HookCalls.push_back(-2);
    g_HookList->Register(&Record<8>);
}

void CollectErrors(const std::string& message, const std::string&, int)
{
    g_HookErrors.push_back(message);
}

using HookFunctions = std::vector<EngineHookFunction>;
// One function more than the 24 slots of a list. TearDown also walks this array, so a test that
// registers a Record with a number above 24 would leave it behind in the process's table.
const HookFunctions kTwentyFive = {
    &Record<0>,  &Record<1>,  &Record<2>,  &Record<3>,  &Record<4>,  &Record<5>,  &Record<6>,  &Record<7>,  &Record<8>,
    &Record<9>,  &Record<10>, &Record<11>, &Record<12>, &Record<13>, &Record<14>, &Record<15>, &Record<16>, &Record<17>,
    &Record<18>, &Record<19>, &Record<20>, &Record<21>, &Record<22>, &Record<23>, &Record<24>,
};

// Each test works on a list of the process's table and leaves it empty again.
class EngineHookTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_HookCalls.clear();
        g_HookErrors.clear();
        g_HookList = &GetEngineHookTable()->unused15;
        SetLogListener(&CollectErrors);
    }
    // Removes every function a test might have registered, whether or not it did, because the list
    // outlives the test and a leftover would take up a slot in the next one.
    void TearDown() override
    {
        SetLogListener(nullptr);
        for (EngineHookFunction function : kTwentyFive)
            g_HookList->Unregister(function);
        g_HookList->Unregister(&UnregisterLaterSlot);
        g_HookList->Unregister(&RegisterWhileRunning);
    }
};
}

TEST_F(EngineHookTableTest, TableIsOneProcessWideBlockOf21ListsThatStartEmpty)
{
    EngineHookTable* table = GetEngineHookTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table, GetEngineHookTable());
    EXPECT_EQ(table->levelLoaded.GetListIndex(), 0);
    EXPECT_EQ(table->afterLevelLoad.GetListIndex(), 5);
    EXPECT_EQ(table->beforeGfxDeviceCreated.GetListIndex(), 8);
    EXPECT_EQ(table->sceneCullingFinished.GetListIndex(), kEngineHookListCount - 1);
    EXPECT_EQ(table->reserved17.GetRegisteredCount(), 0);
    table->reserved17.Invoke(); // an empty list runs nothing
}

TEST_F(EngineHookTableTest, TwentyFifthRegistrationIsDroppedSilentlyWhileTheFirst24KeepRunning)
{
    for (int i = 0; i < 24; ++i)
        EXPECT_TRUE(g_HookList->Register(kTwentyFive[i]));
    EXPECT_FALSE(g_HookList->Register(kTwentyFive[24]));
    EXPECT_TRUE(g_HookErrors.empty());
    EXPECT_FALSE(g_HookList->Contains(kTwentyFive[24]));

    g_HookList->Invoke();
    std::vector<int> expected;
    for (int i = 0; i < 24; ++i)
        expected.push_back(i);
    EXPECT_EQ(g_HookCalls, expected);
}

TEST_F(EngineHookTableTest, UnregisteringClearsEverySlotOfTheFunctionAndLeavesGapsForTheNextRegistration)
{
    // The slots now hold 0, 1, 0, 3, 4. Removing Record<0> empties slots 0 and 2 and moves
    // nothing.
    g_HookList->Register(&Record<0>);
    g_HookList->Register(&Record<1>);
    g_HookList->Register(&Record<0>);
    g_HookList->Register(&Record<3>);
    g_HookList->Register(&Record<4>);
    g_HookList->Unregister(&Record<0>);
    EXPECT_EQ(g_HookList->GetSlot(0), nullptr);
    EXPECT_EQ(g_HookList->GetSlot(2), nullptr);
    EXPECT_EQ(g_HookList->GetSlot(3), &Record<3>) << "slots are not compacted";

    // The lowest empty slot is taken first: Record<5> goes to 0 and Record<6> to 2, so slot 5 is
    // never reached.
    g_HookList->Register(&Record<5>);
    g_HookList->Register(&Record<6>);
    EXPECT_EQ(g_HookList->GetSlot(0), &Record<5>);
    EXPECT_EQ(g_HookList->GetSlot(2), &Record<6>);
    EXPECT_EQ(g_HookList->GetSlot(5), nullptr);

    g_HookList->Unregister(&Record<3>); // slot 3 of 5 used slots
    g_HookList->Register(&Record<7>);
    EXPECT_EQ(g_HookList->GetSlot(3), &Record<7>);
}

TEST_F(EngineHookTableTest, RunSeesEachSlotAsItIsWhenReached)
{
    g_HookList->Register(&UnregisterLaterSlot);
    g_HookList->Register(&Record<7>);
    g_HookList->Register(&RegisterWhileRunning); // puts Record<8> into slot 1, already passed
    g_HookList->Register(&Record<9>);
    // Slot 0 records -1 and empties slot 1, so 7 never runs. Slot 2 records -2 and refills slot 1
    // behind the run, and slot 3 records 9.
    g_HookList->Invoke();
    EXPECT_EQ(g_HookCalls, (std::vector<int>{-1, -2, 9}));
    EXPECT_EQ(g_HookList->GetSlot(1), &Record<8>);

    g_HookCalls.clear();
    // Slots 0 and 2 become free while slot 1 still holds Record<8> from the first run, which is
    // why that one is removed too before the next Invoke.
    g_HookList->Unregister(&UnregisterLaterSlot);
    g_HookList->Unregister(&RegisterWhileRunning);
    g_HookList->Register(&RegisterWhileRunning); // slot 0; Record<8> now lands in slot 1, still ahead
    g_HookList->Unregister(&Record<8>);
    g_HookList->Invoke();
    EXPECT_EQ(g_HookCalls, (std::vector<int>{-2, 8, 9}));
}

TEST(ModuleCallbackTable, IsAllocatedEmptyOnFirstUseAndModulesFillThreeListsInOrder)
{
    ModuleCallbackTable* table = GetModuleCallbackTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(GetModuleCallbackTable(), table);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(table) % 16, 0u);

    // A table of our own, as the registration functions see it.
    ModuleCallbackTable modules;
    EXPECT_FALSE(modules.registrationsDone);
    g_HookCalls.clear();
    RegisterModuleCallbacks(modules, nullptr, &Record<1>, &Record<11>);
    // A null callback is stored as EmptyModuleCallback, so both modules keep the same slot index
    // in all three lists. Initialize therefore records 1 and 2, and cleanup records 11 and then
    // nothing for the second module.
    RegisterModuleCallbacks(modules, nullptr, &Record<2>, nullptr);
    EXPECT_EQ(modules.startup.GetSlot(0), &EmptyModuleCallback);
    EXPECT_EQ(modules.startup.GetSlot(1), &EmptyModuleCallback);
    EXPECT_EQ(modules.cleanup.GetSlot(1), &EmptyModuleCallback);
    modules.initialize.Invoke();
    modules.cleanup.Invoke();
    EXPECT_EQ(g_HookCalls, (std::vector<int>{1, 2, 11}));
}

TEST(ModuleCallbackTable, ARegistrationIntoAFullListIsLostWithoutAReport)
{
    ModuleCallbackTable modules;
    g_HookErrors.clear();
    SetLogListener(&CollectErrors);
    // Duplicates are not merged: the same function registered 24 times fills all 24 slots.
    for (int i = 0; i < 24; ++i)
        modules.cleanup.Register(&Record<0>);
    // Each list is filled independently, so the full cleanup list loses Record<2> while initialize
    // still takes Record<1>.
    RegisterModuleCallbacks(modules, nullptr, &Record<1>, &Record<2>);
    SetLogListener(nullptr);
    EXPECT_TRUE(modules.initialize.Contains(&Record<1>));
    EXPECT_FALSE(modules.cleanup.Contains(&Record<2>));
    EXPECT_TRUE(g_HookErrors.empty());
}
