/*
 * Checks how task and variable classes are found by name, constructed, and examined for fields and
 * attributes, and how spare objects are pooled. The fixture swaps the platform lookup for one that
 * records the text of each search and then asks the real registry, so a test sees both the result
 * and the number of searches. The type cache, the lookup and the pool are static state that
 * outlives a test, so SetUp starts from an empty cache and TearDown restores the lookup and
 * empties the cache and the pool.
 */
#include <string>
#include <vector>

#include "BehaviourTreeTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/BehaviourTree/InstancePool.h"
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/TaskReflection.h"
#include "Scripts/BehaviourTree/TaskRunInfo.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/TreeReferenceTask.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/Engine/GameObject.h"

using namespace Quarn::BehaviourTree;
using scripting::ClassOf;
using scripting::Ref;

namespace
{
// The texts searched for, in order. The recording lookup is a free function, so its record has to
// live outside the fixture.
std::vector<std::string> s_ReflectionLookups;

const scripting::ScriptClass* ReflectionCountingLookup(std::string_view text)
{
    // Copied into a string, since the characters behind the view need not outlive the call.
    s_ReflectionLookups.emplace_back(text);
    return scripting::ScriptRegistry::Get().FindType(text);
}

// Keeps the order of the list, so comparing the result checks the order of the walk as well as the
// names.
std::vector<std::string> FieldNames(const TaskReflection::FieldList& fields)
{
    std::vector<std::string> names;
    for (const scripting::ScriptField* field : fields)
        names.push_back(field->GetName());
    return names;
}
} // namespace

class TaskReflectionTest : public BehaviourTreeTest
{
protected:
    void SetUp() override
    {
        // Has to be empty before each test: a name resolved earlier would be answered from the
        // cache without a lookup, and the checks on recorded searches would fail.
        TaskReflection::ClearTypeCache();
        s_ReflectionLookups.clear();
        // The lookup in place before is kept so that TearDown can put it back.
        m_Previous = TaskReflection::SetPlatformLookup(&ReflectionCountingLookup);
    }
    void TearDown() override
    {
        TaskReflection::SetPlatformLookup(m_Previous);
        TaskReflection::ClearTypeCache();
        // Spares left behind would change what a later test counts or takes from the pool.
        InstancePool::Clear();
    }

private:
    TaskReflection::PlatformLookup m_Previous = nullptr;
};

TEST_F(TaskReflectionTest, AKnownNameIsResolvedOnceAndAnUnknownOneIsSearchedEveryTime)
{
    const std::string known = "Quarn.BehaviourTree.TestTasks.PatrolComposite";
    EXPECT_EQ(TaskReflection::FindTaskTypeByName(known), ClassOf<BehaviourTreeTests::PatrolComposite>());
    // One name may take several lookups, so the count is remembered instead of being expected to
    // be 1. The second call must add nothing to it.
    const size_t afterFirst = s_ReflectionLookups.size();
    EXPECT_GT(afterFirst, 0u);
    EXPECT_EQ(TaskReflection::FindTaskTypeByName(known), ClassOf<BehaviourTreeTests::PatrolComposite>());
    EXPECT_EQ(s_ReflectionLookups.size(), afterFirst);

    s_ReflectionLookups.clear();
    EXPECT_EQ(TaskReflection::FindTaskTypeByName("Quarn.BehaviourTree.TestTasks.Missing"), nullptr);
    const size_t firstSearch = s_ReflectionLookups.size();
    EXPECT_GT(firstSearch, 2u); // the runtime's, the bare name, then every assembly
    EXPECT_EQ(TaskReflection::FindTaskTypeByName("Quarn.BehaviourTree.TestTasks.Missing"), nullptr);
    // A miss is not cached: the second call repeats the whole search, so n lookups become 2n.
    // Repeated requests for an unknown name therefore cost a full search each time.
    EXPECT_EQ(s_ReflectionLookups.size(), 2 * firstSearch);
}

TEST_F(TaskReflectionTest, NamesResolveInTheStoredOrderToAnyClassTheRuntimeKnows)
{
    // The runtime's own assembly is tried first, then the name as it is.
    EXPECT_EQ(TaskReflection::FindTaskTypeByName("Quarn.BehaviourTree.TreeComposite"), ClassOf<TreeComposite>());
    ASSERT_GE(s_ReflectionLookups.size(), 1u);
    EXPECT_EQ(s_ReflectionLookups[0], std::string("Quarn.BehaviourTree.TreeComposite") + TreeStoredNames::kRuntimeAssemblyQualifier);

    struct Case
    {
        const char* name;
        const scripting::ScriptClass* expected;
    };
    // The names come in several forms: a bare full name, a name with its assembly after a comma,
    // built-in and engine types, and an enum. A miss gives null, not an exception, so callers have
    // to check the result.
    const Case cases[] = {
        {TreeStoredNames::kSharedFloatClassName, ClassOf<SharedFloat>()},
        {"Quarn.BehaviourTree.Tasks.SharedColor, Quarn.BehaviourTree.Tasks", ClassOf<SharedColor>()},
        {"System.Single", ClassOf<float>()},
        {"System.String", ClassOf<std::string>()},
        {"QuarnEngine.Vector2", ClassOf<QuarnEngine::Vector2>()},
        {"Quarn.BehaviourTree.TaskStatus", ClassOf<TaskStatus>()},
        // Classes of other bases are found too: the loaders refuse them when they make the task.
        {"QuarnEngine.GameObject", ClassOf<QuarnEngine::GameObject>()},
        {"Quarn.BehaviourTree.TreeOwnerBehavior", ClassOf<TreeOwnerBehavior>()},
        {"Quarn.BehaviourTree.TaskRunInfo", ClassOf<TaskRunInfo>()},
        {"Quarn.BehaviourTree.TestTasks.Missing", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaskReflection::FindTaskTypeByName(c.name), c.expected) << c.name;
}

TEST_F(TaskReflectionTest, CreateInstanceRefusesAClassOfAnotherBaseBeforeConstructingIt)
{
    // The counter is a running total over all instances made so far, so the checks compare with
    // its starting value and not with zero.
    const int32_t before = BehaviourTreeTests::CountingAction::constructed;
    EXPECT_THROW(TaskReflection::CreateInstance(ClassOf<BehaviourTreeTests::CountingAction>(), ClassOf<SharedVariable>()),
                 System::InvalidCastException);
    EXPECT_EQ(BehaviourTreeTests::CountingAction::constructed, before);

    // The typed form returns a reference to the base, while the object keeps the class that was
    // asked for.
    Ref<TreeTask> task = TaskReflection::CreateInstanceOf<TreeTask>(ClassOf<BehaviourTreeTests::CountingAction>());
    EXPECT_EQ(BehaviourTreeTests::CountingAction::constructed, before + 1);
    EXPECT_EQ(task->GetClass(), ClassOf<BehaviourTreeTests::CountingAction>());

    // SharedVariable meets the required base, being that base itself, so the failure reported is
    // that it cannot be constructed. A wrong base, a class that cannot be constructed and a null
    // class thus raise three different exceptions.
    EXPECT_THROW(TaskReflection::CreateInstance(ClassOf<SharedVariable>(), ClassOf<SharedVariable>()), System::MissingMethodException);
    EXPECT_THROW(TaskReflection::CreateInstance(nullptr, ClassOf<TreeTask>()), System::ArgumentNullException);
}

TEST_F(TaskReflectionTest, FieldWalkTakesTheClassFirstAndStopsAtTheRuntimeBases)
{
    // The class's own fields come first and AbortKind, from the TreeComposite base, comes last.
    // The public walk below drops visited and AbortKind, so the serializable walk takes in
    // non-public fields as well.
    EXPECT_EQ(FieldNames(TaskReflection::GetSerializableFields(ClassOf<BehaviourTreeTests::PatrolComposite>())),
              (std::vector<std::string>{"speed", "visited", "laps", "AbortKind"}));
    EXPECT_EQ(FieldNames(TaskReflection::GetPublicFields(ClassOf<BehaviourTreeTests::PatrolComposite>())),
              (std::vector<std::string>{"speed", "laps"}));
    EXPECT_TRUE(TaskReflection::GetPublicFields(ClassOf<BehaviourTreeTests::PrivateOnlyAction>()).empty());
    // The walk ends at TreeAction, so none of the base task's own fields are offered for a plain
    // action.
    EXPECT_TRUE(TaskReflection::GetSerializableFields(ClassOf<TreeAction>()).empty());
    // A variable class yields its typed value, none of the base variable's fields.
    EXPECT_EQ(FieldNames(TaskReflection::GetSerializableFields(ClassOf<SharedFloat>())), (std::vector<std::string>{"StoredValue"}));
    EXPECT_TRUE(TaskReflection::GetSerializableFields(nullptr).empty());
}

TEST_F(TaskReflectionTest, SharedValueTypeKnowsTheSevenBasicVariablesOnly)
{
    struct Case
    {
        const scripting::ScriptClass* variable;
        const scripting::ScriptClass* value;
    };
    // SharedColor and SharedVector4 are variables with a typed value too, yet they give null like
    // a class that is no variable at all. Null therefore does not mean that the class is not a
    // shared variable.
    const Case cases[] = {
        {ClassOf<SharedInt>(), ClassOf<int32_t>()},
        {ClassOf<SharedFloat>(), ClassOf<float>()},
        {ClassOf<SharedBool>(), ClassOf<bool>()},
        {ClassOf<SharedString>(), ClassOf<std::string>()},
        {ClassOf<SharedVector2>(), ClassOf<QuarnEngine::Vector2>()},
        {ClassOf<SharedVector3>(), ClassOf<QuarnEngine::Vector3>()},
        {ClassOf<SharedGameObject>(), ClassOf<QuarnEngine::GameObject>()},
        {ClassOf<SharedColor>(), nullptr},
        {ClassOf<SharedVector4>(), nullptr},
        {ClassOf<TreeTask>(), nullptr},
        {nullptr, nullptr},
    };
    // The last row has a null class, so the message checks for it before asking for the name.
    for (const Case& c : cases)
        EXPECT_EQ(TaskReflection::SharedValueType(c.variable), c.value) << (c.variable ? c.variable->GetFullName() : "null");
}

TEST_F(TaskReflectionTest, IsTypeNamedAndHasAttributeAnswerForTheClassItself)
{
    EXPECT_TRUE(TaskReflection::IsTypeNamed(ClassOf<SharedFloat>(), "Quarn.BehaviourTree.Tasks.SharedFloat"));
    EXPECT_FALSE(TaskReflection::IsTypeNamed(ClassOf<SharedInt>(), "Quarn.BehaviourTree.Tasks.SharedFloat"));
    EXPECT_FALSE(TaskReflection::IsTypeNamed(nullptr, "Quarn.BehaviourTree.Tasks.SharedFloat"));

    const scripting::ScriptField* trees = ClassOf<TreeReferenceTask>()->GetField("ExternalTrees");
    EXPECT_TRUE(TaskReflection::HasAttribute(trees, ClassOf<TooltipNote>()));
    // The field does carry a tooltip, so false here shows that the attribute's class is compared
    // and not merely that some attribute is present.
    EXPECT_FALSE(TaskReflection::HasAttribute(trees, ClassOf<InlineTaskNote>()));
    EXPECT_FALSE(TaskReflection::HasAttribute(nullptr, ClassOf<TooltipNote>()));
    EXPECT_TRUE(TaskReflection::HasAttribute(ClassOf<TreeReferenceTask>(), ClassOf<DescriptionNote>()));
}

TEST_F(TaskReflectionTest, ThePoolHandsBackWhatWasReturnedFirstAndCreatesWhenEmpty)
{
    using ChildList = scripting::List<Ref<TreeTask>>;
    EXPECT_EQ(InstancePool::CountSpares(ClassOf<ChildList>()), 0);
    // The pool has no spares yet, so this list is newly created.
    Ref<ChildList> made = InstancePool::TakeInstance<ChildList>();
    ASSERT_NE(made, nullptr);
    // The child marks this list, so that the check after taking it back can tell that the pool did
    // not clear it.
    made->Add(scripting::MakeRef<TreeAction>());

    Ref<ChildList> other = ChildList::New();
    InstancePool::ReturnInstance(made);
    InstancePool::ReturnInstance(other);
    // A null return is ignored: three returns leave two spares.
    InstancePool::ReturnInstance(Ref<ChildList>());
    EXPECT_EQ(InstancePool::CountSpares(ClassOf<ChildList>()), 2);

    Ref<ChildList> first = InstancePool::TakeInstance<ChildList>();
    // Spares leave in the order they came in: made first, then other. The third take finds the
    // pool empty and creates a list, which leaves no spare behind.
    EXPECT_EQ(first, made);
    EXPECT_EQ(first->Count(), 1); // given back as it was: the taker clears it
    EXPECT_EQ(InstancePool::TakeInstance<ChildList>(), other);
    EXPECT_NE(InstancePool::TakeInstance<ChildList>(), nullptr);
    EXPECT_EQ(InstancePool::CountSpares(ClassOf<ChildList>()), 0);
}
