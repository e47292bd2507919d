#include <gtest/gtest.h>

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
    g_Table = &table;
    g_Calls.clear();
    table.Register(&StartAndRegister, nullptr, 0, const_cast<char*>("first"));
    table.RunStartup();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"start first", "start late"}));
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
int Counted::alive = 0;
}

TEST(StartupTable, LabelledStaticObjectLivesBetweenPasses)
{
    // Static: the records join the process table, whose clean-up pass reads them after the test.
    static LabelledStatic<Counted> onFirstUse(kMemUtility, "Tests", "a name that is much longer than thirty-one characters", kCreateOnFirstUse);
    EXPECT_EQ(onFirstUse.Get(), nullptr);
    EXPECT_EQ(onFirstUse.GetOrCreate().value, 7);
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(std::string(onFirstUse.GetRecord().name), "a name that is much longer than");
    EXPECT_EQ(std::string(onFirstUse.GetRecord().area), "Tests");

    static LabelledStatic<Counted> now(kMemUtility, nullptr, nullptr, kCreateNow);
    EXPECT_NE(now.Get(), nullptr);
    EXPECT_EQ(Counted::alive, 2);
    EXPECT_EQ(std::string(now.GetRecord().area), "");
    // Objects registered in the process table are destroyed by its clean-up pass; do it by hand here.
    now.GetRecord().destroy(const_cast<LabelledStaticRecord*>(&now.GetRecord()));
    onFirstUse.GetRecord().destroy(const_cast<LabelledStaticRecord*>(&onFirstUse.GetRecord()));
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(now.Get(), nullptr);
}
