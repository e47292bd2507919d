// The list search helpers over an untyped list, the transform path, and the member-usage registry.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/ScriptableObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Base/PlovanListExtensions.h"
#include "Scripts/StateMachine/Actions/Base/PlovanMemberUsageRegistry.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;

namespace
{
// Builds the untyped list in the given order. A default Value goes in as null, and duplicates are
// kept.
scripting::Ref<System::Collections::ArrayList> ListOf(const std::vector<scripting::Value>& values)
{
    auto list = scripting::MakeRef<System::Collections::ArrayList>();
    for (const scripting::Value& value : values)
        list->Add(value);
    return list;
}

TEST(PlovanListExtensions, SearchesForwardAndBackwardOverARangeAndChecksTheRange)
{
    // The 7 at indices 1 and 3 tells the two search directions apart, and the null at 2 checks
    // that null can be searched for.
    const auto list = ListOf({scripting::Value(5), scripting::Value(7), scripting::Value(), scripting::Value(7)});
    EXPECT_EQ(PlovanListExtensions::IndexOf(list.Get(), scripting::Value(7)), 1);
    EXPECT_EQ(PlovanListExtensions::IndexOf(list.Get(), scripting::Value(7), 2), 3);
    EXPECT_EQ(PlovanListExtensions::IndexOf(list.Get(), scripting::Value()), 2) << "null matches null only";
    EXPECT_EQ(PlovanListExtensions::LastIndexOf(list.Get(), scripting::Value(7)), 3);
    // Searching backward from index 2 passes the null and stops at 1, never reaching the 7 at 3.
    EXPECT_EQ(PlovanListExtensions::LastIndexOf(list.Get(), scripting::Value(7), 2), 1);
    EXPECT_EQ(PlovanListExtensions::LastIndexOf(list.Get(), scripting::Value(9)), -1);
    // The three ranges leave a list of four in different ways: a start of 5 lies past the end, 1 +
    // 4 reaches 5, and three items back from index 1 would need index -1.
    EXPECT_THROW(PlovanListExtensions::IndexOf(list.Get(), scripting::Value(7), 5), System::ArgumentOutOfRangeException);
    EXPECT_THROW(PlovanListExtensions::IndexOf(list.Get(), scripting::Value(7), 1, 4), System::ArgumentOutOfRangeException);
    EXPECT_THROW(PlovanListExtensions::LastIndexOf(list.Get(), scripting::Value(7), 1, 3), System::ArgumentOutOfRangeException);

    const auto empty = ListOf({});
    EXPECT_EQ(PlovanListExtensions::IndexOf(empty.Get(), scripting::Value(1)), -1);
    EXPECT_EQ(PlovanListExtensions::LastIndexOf(empty.Get(), scripting::Value(1)), -1);
    // On an empty list the backward search accepts any of these starts and reports -1, while the
    // forward search still rejects a start of 1.
    EXPECT_EQ(PlovanListExtensions::LastIndexOf(empty.Get(), scripting::Value(1), 3), -1);
    EXPECT_THROW(PlovanListExtensions::IndexOf(empty.Get(), scripting::Value(1), 1), System::ArgumentOutOfRangeException);

    auto ints = scripting::Array<int32_t>::New(3);
    (*ints)[1] = 4;
    EXPECT_TRUE(PlovanListExtensions::ContainsInt(ints, 4));
    EXPECT_FALSE(PlovanListExtensions::ContainsInt(ints, 5));
    // A null array contains nothing, so the answer is false, without an exception.
    EXPECT_FALSE(PlovanListExtensions::ContainsInt(nullptr, 0));
}

class PlovanRegistry : public AddOnActionTest
{
protected:
    void TearDown() override
    {
        // The registry instance is static and would outlive the test, so it is cleared before the
        // base fixture is torn down.
        PlovanMemberUsageRegistry::set_Instance(nullptr);
        AddOnActionTest::TearDown();
    }
};

TEST_F(PlovanRegistry, TheTransformPathStartsWithTheSeparatorAndTheRegistryRecordsUsages)
{
    const GameObjectRef root = Make("A");
    const GameObjectRef child = Make("B", QuarnEngine::Vector3(0, 0, 0), root);
    EXPECT_EQ(PlovanListExtensions::TransformPath(child->get_transform()), "/A/B");

    PlovanMemberUsageRegistry::set_Instance(nullptr);
    EXPECT_TRUE(PlovanMemberUsageRegistry::IsEnabled()) << "no registry: enabled";
    const auto registry = QuarnEngine::ScriptableObject::CreateInstance<PlovanMemberUsageRegistry>();
    ASSERT_TRUE(registry);
    registry->OnEnable();
    ASSERT_EQ(PlovanMemberUsageRegistry::get_Instance().Get(), registry.Get());
    // The assembly part after ", " is cut off, so both calls land under the same type name. A
    // repeated member is stored again, not merged, hence two entries.
    PlovanMemberUsageRegistry::RegisterUsage("QuarnEngine.Transform, QuarnEngine", "position");
    PlovanMemberUsageRegistry::RegisterUsage("QuarnEngine.Transform", "position");
    const auto found = registry->usages().find("QuarnEngine.Transform");
    ASSERT_NE(found, registry->usages().end());
    EXPECT_EQ(found->second, (std::vector<std::string>{"position", "position"}));
    // Cut only where the whole separator stands, and then at its first character.
    PlovanMemberUsageRegistry::RegisterUsage("Pair<A,B>", "first");
    // This name contains ", ", so it is cut, but at its first comma, the one at index 6, which
    // leaves "Pair<A". The name before it has a comma without a space and stays whole.
    PlovanMemberUsageRegistry::RegisterUsage("Pair<A,B>, Game", "second");
    EXPECT_EQ(registry->usages().count("Pair<A,B>"), 1u);
    EXPECT_EQ(registry->usages().count("Pair<A"), 1u);
    // A registry that is present decides by its own flag, unlike the case above where none is set
    // and the answer is true.
    registry->enabled = false;
    EXPECT_FALSE(PlovanMemberUsageRegistry::IsEnabled());
}
} // namespace
