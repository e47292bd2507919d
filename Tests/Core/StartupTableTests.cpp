/*
 * Checks the table that runs start-up functions by ascending order number and clean-up functions
 * in reverse, and the labelled static objects built on it. The callbacks append text to g_Calls,
 * so a test clears that log, runs a pass and compares what was written. The labelled objects
 * belong to the process-wide table instead of a local one, and their test relies on the test main
 * having run the start-up pass beforehand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/StartupTable.h"

namespace
{
std::vector<std::string> g_Calls;
StartupTable* g_Table;

void Start(void* data) { g_Calls.push_back("start " + std::string(static_cast<const char*>(data))); }
void Clean(void* data) { g_Calls.push_back("clean " + std::string(static_cast<const char*>(data))); }
void StartAndRegister(void* data)
{
    Start(data);
    // Order -5 sorts before the entry now running at 0, yet the entry must still start within the
    // current pass.
    g_Table->Register(&Start, &Clean, -5, const_cast<char*>("late"));
}
}

TEST(StartupTable, RunsByOrderAndCleansUpInReverse)
{
    StartupTable table;
    g_Calls.clear();
    table.Register(&Start, &Clean, 1, const_cast<char*>("one"));
    table.Register(&Start, &Clean, -1, const_cast<char*>("minus"));
    table.Register(&Start, &Clean, 0, const_cast<char*>("zero"));
    // A null start function is skipped while its clean-up still runs, which gives three starts but
    // four clean-ups.
    table.Register(nullptr, &Clean, 0, const_cast<char*>("cleanonly"));
    table.RunStartup();
    table.RunStartup(); // a second pass only starts entries added since
    std::vector<std::string> starts(g_Calls.begin(), g_Calls.end());
    EXPECT_EQ(starts, (std::vector<std::string>{"start minus", "start zero", "start one"}));

    g_Calls.clear();
    table.RunCleanup();
    ASSERT_EQ(g_Calls.size(), 4u);
    EXPECT_EQ(g_Calls.front(), "clean one");
    EXPECT_EQ(g_Calls.back(), "clean minus");
}

TEST(StartupTable, EntryRegisteredDuringPassRunsInSamePass)
{
    StartupTable table;
    // Must be set before the pass, because StartAndRegister reaches the table only through this
    // pointer.
    g_Table = &table;
    g_Calls.clear();
    table.Register(&StartAndRegister, nullptr, 0, const_cast<char*>("first"));
    table.RunStartup();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"start first", "start late"}));
}

TEST(StartupTableDeathTest, FullTableSaysWhyBeforeStopping)
{
    auto table = std::make_unique<StartupTable>();
    for (int i = 0; i < kStartupTableCapacity; ++i)
        table->Register(&Start, &Clean, 0, const_cast<char*>("filler"));
    // Exactly the capacity fits; the next registration ends the process, which the death test
    // observes in a child.
    EXPECT_EQ(table->GetCount(), kStartupTableCapacity);
    EXPECT_DEATH(table->Register(&Start, &Clean, 0, const_cast<char*>("one too many")), "Start-up table is full");
}

namespace
{
struct Counted
{
    Counted() { ++alive; }
    ~Counted() { --alive; }
    static int alive;
    int value = 7;
};
// Initialised with a constant, so it is already zero when the constructor of g_CreatedNow runs and
// counts its object.
int Counted::alive = 0;

// Registered in the process table like every labelled static object: they must outlive the
// clean-up pass that StopEngineCore runs after the tests.
LabelledStatic<Counted> g_CreatedInStartupPass(kMemUtility, "Tests", "StartupPass", kCreateInStartupPass);
// Null area and name are stored as empty strings.
LabelledStatic<Counted> g_CreatedNow(kMemUtility, nullptr, nullptr, kCreateNow);
LabelledStatic<Counted> g_CreatedOnFirstUse(kMemUtility, "Tests", "a name that is much longer than thirty-one characters",
                                            kCreateOnFirstUse);
}

TEST(StartupTable, LabelledStaticObjectsAreCreatedByTheirMode)
{
    // The test main has run the start-up pass, as the player does.
    ASSERT_NE(g_CreatedInStartupPass.Get(), nullptr);
    EXPECT_EQ(g_CreatedInStartupPass.Get()->value, 7);
    ASSERT_NE(g_CreatedNow.Get(), nullptr);
    EXPECT_EQ(std::string(g_CreatedNow.GetRecord().area), "");
    EXPECT_EQ(std::string(g_CreatedNow.GetRecord().name), "");

    EXPECT_EQ(g_CreatedOnFirstUse.Get(), nullptr);
    // Objects of the other modes are alive already, so the count is compared with this value, not
    // with zero.
    const int before = Counted::alive;
    EXPECT_EQ(g_CreatedOnFirstUse.GetOrCreate().value, 7);
    EXPECT_EQ(&g_CreatedOnFirstUse.GetOrCreate(), g_CreatedOnFirstUse.Get()); // created once
    EXPECT_EQ(Counted::alive, before + 1);
    // The stored name is cut to its first 31 characters.
    EXPECT_EQ(std::string(g_CreatedOnFirstUse.GetRecord().name), "a name that is much longer than");
    EXPECT_EQ(std::string(g_CreatedOnFirstUse.GetRecord().area), "Tests");
    EXPECT_EQ(g_CreatedOnFirstUse.GetRecord().label, kMemUtility);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(g_CreatedOnFirstUse.Get()) % 16, 0u);

    // Destroying runs the destructor and clears the pointer; the clean-up pass then skips it.
    auto& record = const_cast<LabelledStaticRecord&>(g_CreatedOnFirstUse.GetRecord());
    // The record passes itself, since destroy is a plain function pointer that has to be told
    // which object to end.
    record.destroy(&record);
    EXPECT_EQ(Counted::alive, before);
    EXPECT_EQ(g_CreatedOnFirstUse.Get(), nullptr);
}
