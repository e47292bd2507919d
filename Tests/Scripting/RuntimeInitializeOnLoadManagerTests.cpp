/*
 * Checks the manager that runs a stored list of static script methods at load time. A method is
 * stored as an index into a method table, whose entry points into a class table, whose entry in
 * turn points into the name lists. The fixture fills these tables by hand, and the script methods
 * append to one shared call log that the tests compare. Other tests write the manager out and read
 * it back in three ways, and put it in its global slot. The script assemblies have to be loaded
 * before a pass, because classes are looked up by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "ScriptingTestSupport.h"

namespace
{
// Shared by all the script classes here and emptied in SetUp after loading, so each test sees only
// its own calls.
std::vector<std::string> g_Calls;
// Gives the static Rewrite method a way to the manager under test. It is set only between SetUp
// and TearDown.
RuntimeInitializeOnLoadManager* g_Running = nullptr;
}

namespace Boot
{
class EngineSide : public scripting::ScriptObject
{
public:
    static void Prepare() { g_Calls.push_back("engine.Prepare"); }
};
class Startup : public scripting::ScriptObject
{
public:
    static void First() { g_Calls.push_back("First"); }
    static void Second() { g_Calls.push_back("Second"); }
    static void Broken()
    {
        // Logged before the throw, so a test can tell that the method was reached and did not
        // merely fail to resolve.
        g_Calls.push_back("Broken");
        throw System::ArgumentException("boot failed");
    }
    // Changes the manager while the pass walks it.
    static void Rewrite()
    {
        g_Calls.push_back("Rewrite");
        g_Running->m_MethodExecutionOrders.clear();
        g_Running->m_ClassMethodInfos.clear();
    }
};
// Registered under the same namespace and class name as GameTwin but in another assembly. The two
// differ only in what they log, which shows the one that was picked.
class PluginTwin : public scripting::ScriptObject
{
public:
    static void Hello() { g_Calls.push_back("plugin.Hello"); }
};
class GameTwin : public scripting::ScriptObject
{
public:
    static void Hello() { g_Calls.push_back("game.Hello"); }
};
}

SCRIPT_REGISTER_CLASS(Boot::EngineSide, "QuarnEngine.dll", "Boot", "EngineSide")
{
    c.Method<&Boot::EngineSide::Prepare>("Prepare");
}
SCRIPT_REGISTER_CLASS(Boot::Startup, "Game.dll", "Boot", "Startup")
{
    c.Method<&Boot::Startup::First>("First");
    c.Method<&Boot::Startup::Second>("Second");
    c.Method<&Boot::Startup::Broken>("Broken");
    c.Method<&Boot::Startup::Rewrite>("Rewrite");
}
SCRIPT_REGISTER_CLASS(Boot::PluginTwin, "Plugins.dll", "Boot", "Twin")
{
    c.Method<&Boot::PluginTwin::Hello>("Hello");
}
SCRIPT_REGISTER_CLASS(Boot::GameTwin, "Game.dll", "Boot", "Twin")
{
    c.Method<&Boot::GameTwin::Hello>("Hello");
}

namespace
{
using Calls = std::vector<std::string>;

// Loads three assemblies and builds a manager whose tables hold both good entries and ones that
// cannot be resolved. Each test then only has to choose the execution lists.
class RunOnLoadTest : public ScriptManagerTest
{
protected:
    void SetUp() override
    {
        ScriptManagerTest::SetUp();
        LogCapture quiet;
        // The order matters: Plugins.dll comes before Game.dll, and this decides which Twin a
        // lookup by name finds.
        LoadManager({"QuarnEngine.dll", "Plugins.dll", "Game.dll"});
        m_RunOnLoad = static_cast<RuntimeInitializeOnLoadManager*>(
            ProduceObject(ClassIDs::RuntimeInitializeOnLoadManager, 0, kMemBaseObject, kCreateObjectDefault));
        g_Running = m_RunOnLoad;
        g_Calls.clear();

        // Methods 0 to 3 of Startup, 4 of EngineSide, 5 of the twin named under the game assembly,
        // 6 of a class nobody defines, 7 a method Startup lacks, 8 Rewrite.
        m_RunOnLoad->m_AssemblyNames = {"QuarnEngine.dll", "Game.dll"};
        m_RunOnLoad->m_NamespaceNames = {"Boot"};
        // Each row holds the assembly index, namespace index, class name, number of methods, index
        // of the first method and the engine flag. For example, {0, 0, "EngineSide", 1, 4, true}
        // is Boot.EngineSide in QuarnEngine.dll with one method at index 4.
        m_RunOnLoad->m_ClassInfos = {
            {1, 0, "Startup", 5, 0, false},
            {0, 0, "EngineSide", 1, 4, true},
            {1, 0, "Twin", 1, 5, false},
            {1, 0, "Missing", 1, 6, false},
        };
        // Each row holds the class index, method name and order number. Row 4 is {1, "Prepare",
        // 0}, so it leads to class row 1, which is EngineSide.
        m_RunOnLoad->m_ClassMethodInfos = {
            {0, "First", 9}, {0, "Second", 1}, {0, "Broken", 0}, {0, "First", 0}, {1, "Prepare", 0},
            {2, "Hello", 0}, {3, "Anything", 0}, {0, "Absent", 0}, {0, "Rewrite", 0},
        };
    }
    void TearDown() override
    {
        // Cleared before the manager is destroyed, so the static pointer never outlives it.
        g_Running = nullptr;
        DestroyObjectNow(m_RunOnLoad);
        ScriptManagerTest::TearDown();
    }

    RuntimeInitializeOnLoadManager* m_RunOnLoad = nullptr;
};

TEST_F(RunOnLoadTest, EngineMethodsRunFirstThenTheGamesInStoredOrder)
{
    m_RunOnLoad->m_QuarnMethodExecutionOrders = {4};
    // Order numbers say otherwise; the list decides. An index listed twice runs twice.
    m_RunOnLoad->m_MethodExecutionOrders = {1, 0, 1};
    // Engine index 4 gives engine.Prepare. The game list 1, 0, 1 then gives Second, First, Second,
    // although First carries order number 9 and Second carries 1.
    m_RunOnLoad->ExecuteMethods();
    EXPECT_EQ(g_Calls, (Calls{"engine.Prepare", "Second", "First", "Second"}));
}

TEST_F(RunOnLoadTest, FailingAndUnresolvableEntriesNeverStopThePass)
{
    // The invocation logs the exception; the runtime's unhandled-exception event would log it again.
    SetReportUnhandledScriptExceptions(false);
    LogCapture log;
    // Index 6 names an undefined class, 2 throws, 7 names an absent method, and -1 and 99 lie
    // outside the table. The last one, 0, must still run First.
    m_RunOnLoad->m_MethodExecutionOrders = {6, 2, 7, -1, 99, 0};
    m_RunOnLoad->ExecuteMethods();
    EXPECT_EQ(g_Calls, (Calls{"Broken", "First"}));
    ASSERT_EQ(log.entries.size(), 1u) << "only the exception is logged";
    EXPECT_EQ(log.entries[0].message, "System.ArgumentException: boot failed");

    // Indices inside an entry that point outside their lists skip it too.
    g_Calls.clear();
    // This becomes method row 9 with class index 42. The next two lines add class row 4 with
    // assembly index 7, and method row 10 that points to it. Each entry breaks at a different
    // level.
    m_RunOnLoad->m_ClassMethodInfos.push_back({42, "First", 0});
    m_RunOnLoad->m_ClassInfos.push_back({7, 0, "Startup", 1, 0, false});
    m_RunOnLoad->m_ClassMethodInfos.push_back({4, "First", 0});
    m_RunOnLoad->m_MethodExecutionOrders = {9, 10};
    m_RunOnLoad->ExecuteMethods();
    EXPECT_TRUE(g_Calls.empty());
    // The setting is global, so it is put back for the tests that follow.
    SetReportUnhandledScriptExceptions(true);
}

TEST_F(RunOnLoadTest, AClassNameResolvesInSearchOrderWhateverAssemblyIsNamed)
{
    // Row 5 leads to Twin with assembly index 1, which is Game.dll. The copy in Plugins.dll is
    // still the one called, as it was loaded earlier.
    m_RunOnLoad->m_MethodExecutionOrders = {5};
    m_RunOnLoad->ExecuteMethods();
    EXPECT_EQ(g_Calls, Calls{"plugin.Hello"});
}

TEST_F(RunOnLoadTest, TheWalkUsesACopyOfEachList)
{
    // Index 8 runs Rewrite, which empties both the list and the method table. The walk still
    // reaches 0 and 1, but neither has a method row any more.
    m_RunOnLoad->m_MethodExecutionOrders = {8, 0, 1};
    m_RunOnLoad->ExecuteMethods();
    // The list copy goes on; the rewritten method table leaves nothing to resolve.
    EXPECT_EQ(g_Calls, Calls{"Rewrite"});
    EXPECT_TRUE(m_RunOnLoad->m_MethodExecutionOrders.empty());
}

TEST_F(RunOnLoadTest, EveryPassKeepsTheSixListsAndStringsArePadded)
{
    // Name lengths of 1 to 4 cover every amount of padding, from three bytes down to none.
    m_RunOnLoad->m_AssemblyNames = {"A", "Bb", "Ccc", "Dddd"};
    m_RunOnLoad->m_QuarnMethodExecutionOrders = {4};
    m_RunOnLoad->m_MethodExecutionOrders = {1, 0, -5};

    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*m_RunOnLoad, data));
    // A count of 4 is followed by a length and padded characters for each name. That makes 4 bytes
    // plus four times 8, or 36 in all.
    const std::vector<uint8_t> names = {4, 0, 0, 0,   1, 0, 0, 0, 'A', 0, 0, 0,         2, 0, 0, 0, 'B', 'b', 0, 0,
                                        3, 0, 0, 0, 'C', 'c', 'c', 0,                    4, 0, 0, 0, 'D', 'd', 'd', 'd'};
    ASSERT_GE(data.size(), names.size());
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(names.size())), names);
    EXPECT_EQ(data.size() % 4, 0u) << "every field starts on a 4-byte boundary";

    // A failed ASSERT in here leaves only the lambda, so the calling test carries on to its
    // clean-up.
    auto expectCopy = [&](const RuntimeInitializeOnLoadManager& copy) {
        EXPECT_EQ(copy.m_AssemblyNames, m_RunOnLoad->m_AssemblyNames);
        EXPECT_EQ(copy.m_NamespaceNames, std::vector<std::string>{"Boot"});
        ASSERT_EQ(copy.m_ClassInfos.size(), 4u);
        EXPECT_EQ(copy.m_ClassInfos[1].m_ClassName, "EngineSide");
        EXPECT_EQ(copy.m_ClassInfos[1].m_MethodIndex, 4);
        EXPECT_TRUE(copy.m_ClassInfos[1].m_IsQuarnClass);
        EXPECT_EQ(copy.m_ClassInfos[2].m_NumOfMethods, 1);
        ASSERT_EQ(copy.m_ClassMethodInfos.size(), 9u);
        EXPECT_EQ(copy.m_ClassMethodInfos[0].m_OrderNumber, 9);
        EXPECT_EQ(copy.m_ClassMethodInfos[8].m_MethodName, "Rewrite");
        EXPECT_EQ(copy.m_QuarnMethodExecutionOrders, std::vector<int32_t>{4});
        EXPECT_EQ(copy.m_MethodExecutionOrders, (std::vector<int32_t>{1, 0, -5}));
    };
    auto fresh = [] {
        return static_cast<RuntimeInitializeOnLoadManager*>(
            ProduceObject(ClassIDs::RuntimeInitializeOnLoadManager, 0, kMemBaseObject, kCreateObjectDefault));
    };

    RuntimeInitializeOnLoadManager* plain = fresh();
    ASSERT_TRUE(ReadObjectFromVector(*plain, data));
    expectCopy(*plain);

    // Writing and reading must use the same byte-order flag, as the data is given no other sign of
    // its order here.
    std::vector<uint8_t> swapped;
    ASSERT_TRUE(WriteObjectToVector(*m_RunOnLoad, swapped, kTransferSwapByteOrder));
    RuntimeInitializeOnLoadManager* fromSwapped = fresh();
    ASSERT_TRUE(ReadObjectFromVector(*fromSwapped, swapped, kTransferSwapByteOrder));
    expectCopy(*fromSwapped);

    // Here the fields are matched by name against a type tree generated from the source object,
    // rather than by position.
    TypeTree tree;
    GenerateTypeTree(*m_RunOnLoad, tree);
    RuntimeInitializeOnLoadManager* byName = fresh();
    ASSERT_TRUE(ReadObjectByNameFromVector(*byName, data, tree));
    expectCopy(*byName);
    EXPECT_STREQ(FindChildByPath(tree.Root(), "m_ClassInfos.Array.data").TypeString(), "ClassInfo");
    EXPECT_STREQ(FindChildByPath(tree.Root(), "m_ClassMethodInfos.Array.data.m_MethodName").TypeString(), "string");

    for (RuntimeInitializeOnLoadManager* copy : {plain, fromSwapped, byName})
        DestroyObjectNow(copy);
}

TEST_F(RunOnLoadTest, TheManagerLivesInSlotSeventeen)
{
    EXPECT_EQ(GetRuntimeInitializeOnLoadManager(), nullptr);
    SetGlobalManager(kRuntimeInitializeOnLoadManagerSlot, m_RunOnLoad);
    EXPECT_EQ(GetRuntimeInitializeOnLoadManager(), m_RunOnLoad);
    EXPECT_STREQ(ClassIDToName(RuntimeInitializeOnLoadManager::kClassID), "RuntimeInitializeOnLoadManager");
    EXPECT_EQ(GetBaseClassID(RuntimeInitializeOnLoadManager::kClassID), ClassIDs::GlobalGameManager);
    // The slot is emptied before TearDown destroys the manager, so the table is not left with a
    // dangling pointer.
    SetGlobalManager(kRuntimeInitializeOnLoadManagerSlot, nullptr);
}
}
