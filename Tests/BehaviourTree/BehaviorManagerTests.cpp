/*
 * Runs behaviour trees under a real BehaviorManager and compares what happens with exact
 * expectations. The fixture's helpers build a tree in memory and hand it to an owner; starting the
 * owner awakens the tasks and begins the root, and the children run once the manager ticks,
 * directly or through an engine frame. Scripted tasks write their callbacks into one shared
 * journal, so the order of calls across a whole tree can be checked beside the log and the
 * manager's runtime record. External trees come from recipes in a file-level map, which the
 * fixture must empty after each test.
 */
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "BehaviourTreeTestSupport.h"
#include "ManagerTestTasks.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/Core/PlayEnvironment.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/BehaviourTree/BehaviorGameGUI.h"
#include "Scripts/BehaviourTree/BehaviorManager.h"
#include "Scripts/BehaviourTree/ExternalTreeAsset.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/TreeReferenceTask.h"
#include "Scripts/BehaviourTree/VariableHolder.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Collision2D.h"
#include "Scripts/Engine/ControllerColliderHit.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "TreeSceneTestSupport.h"

using namespace Quarn::BehaviourTree;
using namespace ManagerTestTasks;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
// What each stored form of an external tree builds.
std::unordered_map<const SerializedTreeData*, std::function<void(TreeSource&)>> s_ManagerRecipes;

// Finds the recipe by the address of the stored form, not by its contents. Data that no test
// registered leaves the target untouched.
void ManagerRecipeLoader(const SerializedTreeData* data, TreeSource& target)
{
    auto recipe = s_ManagerRecipes.find(data);
    if (recipe != s_ManagerRecipes.end())
        recipe->second(target);
}

// Variables are shared unless the caller says otherwise; the override test passes false to get a
// plain value holder under the same kind of name.
Ref<SharedFloat> ManagerFloat(const char* name, float value, bool shared = true)
{
    Ref<SharedFloat> variable = MakeRef<SharedFloat>();
    variable->SetName(name);
    variable->SetIsShared(shared);
    variable->WriteValue(value);
    return variable;
}

// The calls of the journal that contain the text, in order.
std::vector<std::string> ManagerCallsOf(const Journal& journal, const std::string& text)
{
    std::vector<std::string> found;
    for (const std::string& call : journal)
        if (call.find(text) != std::string::npos)
            found.push_back(call);
    return found;
}

// Whether the calls appear in the journal in this order, others allowed between them.
bool ManagerInOrder(const Journal& journal, const std::vector<std::string>& calls)
{
    size_t next = 0;
    for (const std::string& call : journal)
        if (next < calls.size() && call == calls[next])
            ++next;
    return next == calls.size();
}

// A missing list and an empty one both come out as an empty vector. Tests that must tell them
// apart compare the list with nullptr directly.
std::vector<int32_t> ManagerItems(const Ref<TaskIndexList>& list)
{
    return list != nullptr ? list->Items() : std::vector<int32_t>{};
}

// Notes, when destroyed, which manager Instance gives at that moment.
class ManagerWitness : public QuarnEngine::ScriptBehaviour
{
public:
    void OnDestroy()
    {
        destroyed = true;
        // Instance has to be read inside the callback, because its answer changes to nullptr once
        // the manager's object is gone.
        seen = BehaviorManager::Instance();
    }
    bool destroyed = false;
    BehaviorManager* seen = nullptr;
};

int s_ManagerStops = 0;
TreeTask* s_ManagerStoppedTask = nullptr;
// Reports through file-level variables because it is installed as a plain function pointer, which
// can carry no captured state. A test using it must zero the counter first.
void ManagerCountStop(TreeTask* task)
{
    ++s_ManagerStops;
    s_ManagerStoppedTask = task;
}
} // namespace

// Gives the script runtime the witness's base class and its OnDestroy under that name, so that the
// class can be added to an object as a component and be told of its destruction.
SCRIPT_REGISTER_CLASS(ManagerWitness, "Quarn.BehaviourTree.TestTasks.dll", "Quarn.BehaviourTree.TestTasks", "ManagerWitness")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&ManagerWitness::OnDestroy>("OnDestroy");
}

// Gives each test a scene with one manager, plus helpers that build tasks, branches, references,
// external assets and owners. Nothing starts by itself: owners made here wait for StartTree unless
// the test switches that back on.
class BehaviorManagerTest : public TreeSceneTest
{
protected:
    void SetUp() override
    {
        TreeSceneTest::SetUp();
        // Both kinds of stored form are sent to the recipe loader, so the external trees of a test
        // come from its own lambdas and not from serialized data.
        TreeSource::SetStoredFormLoaders(&ManagerRecipeLoader, &ManagerRecipeLoader);
        manager = AddBehaviour<BehaviorManager>("Manager");
        ASSERT_NE(manager, nullptr);
        // Owners do not receive the manager from the tests, so a different Instance would leave
        // the tests inspecting a manager that runs none of their trees.
        ASSERT_EQ(BehaviorManager::Instance(), manager.Get());
    }
    void TearDown() override
    {
        // The scene goes first, while the assets its trees refer to still exist. The recipes go
        // last: their keys are addresses inside the assets, and a key left behind could match the
        // data of a later asset at the same address.
        TreeSceneTest::TearDown();
        for (const Ref<ExternalTreeAsset>& asset : m_Assets)
            QuarnEngine::Object::DestroyImmediate(asset);
        m_Assets.clear();
        TreeSource::RestoreStoredFormLoaders();
        s_ManagerRecipes.clear();
    }

    // The label becomes both the journal prefix and the display name, so "a" shows up as "a.Step"
    // in the journal and as "a" in the record and in log lines. Tasks made without this helper
    // write no journal.
    template<class T>
    Ref<T> Task(const char* label)
    {
        Ref<T> task = MakeRef<T>();
        task->label = label;
        task->journal = &journal;
        task->SetDisplayName(label);
        return task;
    }
    // The script lists the results of successive steps and its last entry goes on applying:
    // {Running} runs until stopped, {Running, Failure} fails at the second step. With no script
    // the action succeeds at its first step.
    Ref<ScriptedAction> Action(const char* label, std::vector<TaskStatus> script = {})
    {
        Ref<ScriptedAction> action = Task<ScriptedAction>(label);
        action->script = std::move(script);
        return action;
    }
    Ref<MinimalSequence> Sequence(const char* label, std::initializer_list<Ref<TreeTask>> children, bool selector = false,
                                  ConditionalAbortKind abort = ConditionalAbortKind::NoAbort)
    {
        Ref<MinimalSequence> sequence = Task<MinimalSequence>(label);
        sequence->selector = selector;
        sequence->SetAbortKind(abort);
        // The child list may be null until a first child is added, which counts as position 0.
        // After that the current count is the append position, so children keep the order of the
        // initializer list.
        for (const Ref<TreeTask>& child : children)
            sequence->InsertChild(child, sequence->GetChildren() != nullptr ? sequence->GetChildren()->Count() : 0);
        return sequence;
    }
    // Appends children as Sequence does, but to a branch of any type, and returns it with its own
    // type so that the call can be nested inside another builder call.
    template<class Branch>
    Ref<Branch> With(Ref<Branch> branch, std::initializer_list<Ref<TreeTask>> children)
    {
        for (const Ref<TreeTask>& child : children)
            branch->InsertChild(child, branch->GetChildren() != nullptr ? branch->GetChildren()->Count() : 0);
        return branch;
    }
    // An owner whose tree is the given root, loaded already; it starts only when told to.
    Ref<TreeOwnerBehavior> Owner(const char* name, const Ref<TreeTask>& root)
    {
        Ref<TreeOwnerBehavior> owner = AddBehaviour<TreeOwnerBehavior>(name);
        // Turned off so that a test can still change settings, attach handlers or clear the
        // journal before the first callback.
        owner->SetStartOnEnable(false);
        owner->GetSource()->SetTasks(nullptr, root, nullptr);
        // The root was handed over in memory, so the source is flagged as loaded and has no stored
        // form to read.
        owner->GetSource()->SetHasLoaded(true);
        return owner;
    }
    // An external tree asset whose every load builds a fresh tree through the recipe.
    Ref<ExternalTreeAsset> Asset(std::function<void(TreeSource&)> recipe)
    {
        Ref<ExternalTreeAsset> asset = QuarnEngine::ScriptableObject::New<ExternalTreeAsset>();
        // The key must be the same pointer that ManagerRecipeLoader will be given, so it is taken
        // from the asset's own source. Registration happens before any tree naming the asset can
        // start.
        s_ManagerRecipes[asset->Source->GetSerializedData().Get()] = std::move(recipe);
        m_Assets.push_back(asset);
        return asset;
    }
    Ref<ExternalTreeAsset> ActionAsset(const char* label)
    {
        // Each load runs the lambda again and so makes a new action, which lets one asset appear
        // twice in a tree without sharing tasks. The label is captured as a pointer and must
        // outlive the asset, as a string literal does.
        return Asset([this, label](TreeSource& target) { target.SetTasks(nullptr, Action(label, {TaskStatus::Running}), nullptr); });
    }
    // An empty vector gives an array of length zero, which is not the same as leaving the array
    // unset: the first starts nothing quietly, the second fails to build with -2. Null entries are
    // kept as they are and lead to -5.
    Ref<TreeReferenceTask> Reference(std::vector<Ref<ExternalTreeAsset>> assets)
    {
        Ref<TreeReferenceTask> reference = MakeRef<TreeReferenceTask>();
        reference->SetDisplayName("reference");
        reference->ExternalTrees = scripting::Array<Ref<ExternalTreeAsset>>::New(static_cast<int32_t>(assets.size()));
        for (size_t i = 0; i < assets.size(); ++i)
            (*reference->ExternalTrees)[static_cast<int32_t>(i)] = assets[i];
        return reference;
    }
    std::vector<std::string> TaskNames(const TreeRuntimeRecord& record)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < record.TaskCount(); ++i)
            names.push_back(record.TaskAt(i)->GetDisplayName());
        return names;
    }
    // The outcome of building the owner's tree into a fresh record.
    int32_t BuildOutcome(const Ref<TreeOwnerBehavior>& owner)
    {
        Ref<TreeRuntimeRecord> record = MakeRef<TreeRuntimeRecord>();
        record->Reset(owner);
        // These three entries are the row of the root at index 0, which has no parent, no position
        // in a parent and no enclosing composite. They have to be in place before the subtree is
        // added beneath them.
        record->ParentIndex.push_back(-1);
        record->RelativeChildIndex.push_back(-1);
        record->ParentCompositeIndex.push_back(-1);
        Ref<TreeBuildState> state = MakeRef<TreeBuildState>();
        bool external = false;
        const int32_t outcome = manager->AddTaskSubtree(record.Get(), owner->GetSource()->GetRootTask(), external, *state);
        // The record is used for this one build only, so it lets go of the owner before it is
        // dropped.
        record->Reset(nullptr);
        return outcome;
    }

    // Tasks hold the address of this one journal, so calls from different tasks, and from
    // different trees, land in a single sequence. Tests clear it to look at one phase alone.
    Journal journal;
    Ref<BehaviorManager> manager;

private:
    // Keeps the assets reachable until TearDown destroys them, since they belong to no scene
    // object.
    std::vector<Ref<ExternalTreeAsset>> m_Assets;
};

TEST_F(BehaviorManagerTest, ASequenceOfThreeActionsBuildsFlatIndexLists)
{
    Ref<TreeOwnerBehavior> owner =
        Owner("Guard", Sequence("sequence", {Action("a1", {TaskStatus::Running}), Action("a2"), Action("a3")}));
    owner->StartTree();
    TreeRuntimeRecord* record = manager->RecordOf(owner.Get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(TaskNames(*record), (std::vector<std::string>{"sequence", "a1", "a2", "a3"}));
    // Indices follow the order in which tasks are added, parent before children: the sequence is 0
    // and the actions are 1 to 3. Each action therefore names 0 as its parent, with relative
    // positions 0, 1 and 2.
    EXPECT_EQ(record->ParentIndex, (std::vector<int32_t>{-1, 0, 0, 0}));
    EXPECT_EQ(record->RelativeChildIndex, (std::vector<int32_t>{-1, 0, 1, 2}));
    ASSERT_EQ(record->ChildrenIndex.size(), 4u);
    EXPECT_EQ(ManagerItems(record->ChildrenIndex[0]), (std::vector<int32_t>{1, 2, 3}));
    // A leaf has a null child list rather than an empty one, while the outer vector still has one
    // slot per task.
    EXPECT_EQ(record->ChildrenIndex[1], nullptr);
    EXPECT_EQ(record->ChildrenIndex[3], nullptr);
    for (int32_t i = 0; i < 4; ++i)
    {
        // A task's id equals its index in the record, which lets a task be traced back to its row
        // in the index lists.
        EXPECT_EQ(record->TaskAt(i)->GetId(), i);
        EXPECT_EQ(record->TaskAt(i)->GetOwner(), owner.Get());
    }
    EXPECT_EQ(owner->GetExecutionStatus(), TaskStatus::Running);
    EXPECT_EQ(manager->TaskListOf(owner.Get()), record->TaskList);
}

TEST_F(BehaviorManagerTest, AConditionUnderADecoratorBelongsToTheEnclosingComposite)
{
    Ref<SettableCondition> condition = Task<SettableCondition>("c");
    Ref<PassDecorator> decorator = With(Task<PassDecorator>("d"), {condition});
    Ref<TreeOwnerBehavior> owner = Owner("Guard", Sequence("s", {decorator, Action("a")}));
    owner->StartTree();
    TreeRuntimeRecord* record = manager->RecordOf(owner.Get());
    ASSERT_NE(record, nullptr);
    // The order is s = 0, d = 1, c = 2, a = 3. The condition's direct parent is 1, but a decorator
    // is no composite, so its enclosing composite is 0.
    EXPECT_EQ(record->ParentCompositeIndex, (std::vector<int32_t>{-1, 0, 0, 0}));
    // The condition is listed with the sequence that could abort because of it, and the decorator
    // it hangs under lists none.
    EXPECT_EQ(ManagerItems(record->ChildConditionIndex[0]), (std::vector<int32_t>{2}));
    EXPECT_EQ(ManagerItems(record->ChildConditionIndex[1]), (std::vector<int32_t>{}));
}

TEST_F(BehaviorManagerTest, BrokenTreesFailToBuildWithTheirOutcomeAndOneErrorLine)
{
    struct Case
    {
        // Trees are given as functions because each case needs two separate ones: the first gives
        // the outcome code, the second is started through its owner to see the error line and the
        // state left behind.
        const char* name;
        std::function<Ref<TreeTask>()> make;
        int32_t outcome;
    };
    auto disabledRoot = [this] {
        Ref<ScriptedAction> root = Action("root");
        root->GetRunInfo()->Disabled = true;
        return Ref<TreeTask>(root);
    };
    // The child list exists and holds one null entry, so this differs from a branch that has no
    // children at all: -3 here against -1 there.
    auto missingChild = [this] {
        Ref<MinimalSequence> root = Sequence("s", {});
        root->InsertChild(nullptr, 0);
        return Ref<TreeTask>(root);
    };
    auto noArray = [] {
        Ref<TreeReferenceTask> reference = MakeRef<TreeReferenceTask>();
        return Ref<TreeTask>(reference);
    };
    const Case cases[] = {
        {"branch without children", [this] { return Ref<TreeTask>(Sequence("s", {})); }, -1},
        {"reference without array", noArray, -2},
        {"missing child", missingChild, -3},
        {"two trees at the root", [this] { return Ref<TreeTask>(Reference({ActionAsset("x"), ActionAsset("y")})); }, -4},
        {"two trees under a decorator",
         [this] { return Ref<TreeTask>(Sequence("s", {With(Task<PassDecorator>("d"), {Reference({ActionAsset("x"), ActionAsset("y")})})})); }, -4},
        {"missing external tree", [this] { return Ref<TreeTask>(Reference({nullptr})); }, -5},
        {"disabled root", disabledRoot, -6},
    };
    for (const Case& c : cases)
    {
        Ref<TreeOwnerBehavior> probe = Owner("Probe", c.make());
        EXPECT_EQ(BuildOutcome(probe), c.outcome) << c.name;
        Ref<TreeOwnerBehavior> owner = Owner("Guard", c.make());
        // Cleared after the probe build, so that the single message counted below can only come
        // from StartTree.
        log.messages.clear();
        owner->StartTree();
        ASSERT_EQ(log.messages.size(), 1u) << c.name;
        EXPECT_NE(log.messages[0].find("Guard"), std::string::npos) << log.messages[0];
        EXPECT_FALSE(manager->IsTreeRunning(owner.Get())) << c.name;
        // A failed build must leave no trace in the manager: no record, no active tree, and an
        // owner that still counts as not running.
        EXPECT_EQ(manager->RecordOf(owner.Get()), nullptr) << c.name;
        EXPECT_TRUE(manager->GetActiveTrees().empty()) << c.name;
        EXPECT_EQ(owner->GetExecutionStatus(), TaskStatus::NotRunning) << c.name;
    }
}

TEST_F(BehaviorManagerTest, AReferenceAtTheRootNamingNoTreeStartsNothingQuietly)
{
    // The array exists but has length 0. That is a valid reference to nothing, so unlike an unset
    // array it gives no error line, and with no task at the root there is no tree to keep either.
    Ref<TreeOwnerBehavior> owner = Owner("Guard", Reference({}));
    owner->StartTree();
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(manager->RecordOf(owner.Get()), nullptr);
    EXPECT_TRUE(manager->GetActiveTrees().empty());
}

TEST_F(BehaviorManagerTest, ReferencesSpliceFreshCopiesOfTheirTreesIntoTheParent)
{
    Ref<ExternalTreeAsset> first = ActionAsset("t1");
    Ref<ExternalTreeAsset> second = ActionAsset("t2");
    // The second reference names the first asset again, to show that each mention loads its own
    // tasks. Both references sit in the middle or at the end of a parent that gains children
    // during the build.
    Ref<MinimalSequence> root = Sequence("root", {Action("a0"), Reference({first, second}), Reference({first})}, true);
    Ref<TreeOwnerBehavior> owner = Owner("Guard", root);
    owner->StartTree();
    TreeRuntimeRecord* record = manager->RecordOf(owner.Get());
    ASSERT_NE(record, nullptr);
    // The first tree takes the reference's place, the second joins the parent's end.
    EXPECT_EQ(TaskNames(*record), (std::vector<std::string>{"root", "a0", "t1", "t2", "t1"}));
    EXPECT_EQ(record->ParentIndex, (std::vector<int32_t>{-1, 0, 0, 0, 0}));
    // The children begin as a0, reference, reference. The first reference turns into t1 at
    // position 1 and appends t2 at position 3; only then is the second one reached, at position 2.
    // So tasks 1 to 4 have positions 0, 1, 3 and 2.
    EXPECT_EQ(record->RelativeChildIndex, (std::vector<int32_t>{-1, 0, 1, 3, 2}));
    // Read by position instead of by index, the same result is 1, 2, 4, 3: task 3 was built before
    // task 4 but comes after it in the parent.
    EXPECT_EQ(ManagerItems(record->ChildrenIndex[0]), (std::vector<int32_t>{1, 2, 4, 3}));
    // The splice changes the branch itself and not just the record. Both must agree, because the
    // branch names its next child by position and the record turns that position into a task
    // index.
    ASSERT_EQ(root->GetChildren()->Count(), 4);
    EXPECT_EQ((*root->GetChildren())[1].Get(), record->TaskAt(2));
    EXPECT_EQ((*root->GetChildren())[2].Get(), record->TaskAt(4));
    EXPECT_EQ((*root->GetChildren())[3].Get(), record->TaskAt(3));
    EXPECT_NE(record->TaskAt(2), record->TaskAt(4)); // one asset, two sets of tasks
    EXPECT_EQ(record->TaskAt(4)->GetOwner(), owner.Get());
}

TEST_F(BehaviorManagerTest, SplicedRootsTakeTheEditorPositionOfTheirReference)
{
    auto placed = [this](const char* label) {
        return Asset([this, label](TreeSource& target) {
            Ref<ScriptedAction> root = Action(label, {TaskStatus::Running});
            // A position of its own, different from those of the references, shows in the result
            // which of the two was kept.
            root->GetRunInfo()->Position = QuarnEngine::Vector2(7.0f, 7.0f);
            target.SetTasks(nullptr, root, nullptr);
        });
    };
    Ref<TreeReferenceTask> moved = Reference({placed("t1"), placed("t2")});
    moved->GetRunInfo()->Position = QuarnEngine::Vector2(4.0f, 5.0f);
    // Equal to (0, 0) as vectors compare: the spliced root keeps its own position.
    Ref<TreeReferenceTask> unmoved = Reference({placed("t3")});
    unmoved->GetRunInfo()->Position = QuarnEngine::Vector2(1e-6f, 0.0f);
    Ref<TreeOwnerBehavior> owner = Owner("Guard", Sequence("root", {moved, unmoved}, true));
    owner->StartTree();
    TreeRuntimeRecord* record = manager->RecordOf(owner.Get());
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(TaskNames(*record), (std::vector<std::string>{"root", "t1", "t2", "t3"}));
    // Tasks 1 and 2 come from the moved reference and both take (4, 5), so the appended tree is
    // treated like the one that takes the reference's place. Task 3 keeps its (7, 7).
    const struct
    {
        int32_t task;
        float x, y;
    } expected[] = {{1, 4.0f, 5.0f}, {2, 4.0f, 5.0f}, {3, 7.0f, 7.0f}};
    for (const auto& e : expected)
    {
        EXPECT_FLOAT_EQ(record->TaskAt(e.task)->GetRunInfo()->Position.x, e.x) << e.task;
        EXPECT_FLOAT_EQ(record->TaskAt(e.task)->GetRunInfo()->Position.y, e.y) << e.task;
    }

    // A reference at the root hands its own position to the tree it names.
    Ref<TreeReferenceTask> top = Reference({placed("t4")});
    top->GetRunInfo()->Position = QuarnEngine::Vector2(2.0f, 3.0f);
    Ref<TreeOwnerBehavior> single = Owner("Single", top);
    single->StartTree();
    TreeRuntimeRecord* singleRecord = manager->RecordOf(single.Get());
    ASSERT_NE(singleRecord, nullptr);
    EXPECT_FLOAT_EQ(singleRecord->TaskAt(0)->GetRunInfo()->Position.x, 2.0f);
    EXPECT_FLOAT_EQ(singleRecord->TaskAt(0)->GetRunInfo()->Position.y, 3.0f);
}

TEST_F(BehaviorManagerTest, SplicedTasksTakeTheOwnersVariablesAndTheReferenceOverrides)
{
    struct Case
    {
        bool overrideShared;
    };
    for (const Case c : {Case{true}, Case{false}})
    {
        // Filled in by the recipe, because the task does not exist before the tree is loaded. The
        // recipe refers to this local variable and so may run only within this round of the loop.
        Ref<VariableAction> spliced;
        Ref<ExternalTreeAsset> asset = Asset([&spliced](TreeSource& target) {
            spliced = MakeRef<VariableAction>();
            spliced->SetDisplayName("spliced");
            spliced->speed = ManagerFloat("speed", 8.0f);
            spliced->extra = ManagerFloat("extra", 5.0f);
            target.SetTasks(nullptr, spliced, nullptr);
            Ref<VariableList> variables = VariableList::New();
            // The list holds the same objects as the task's fields, so at first the task and its
            // tree share them. Splicing has to redirect the fields, not just merge the lists.
            variables->Add(spliced->speed);
            variables->Add(spliced->extra);
            target.SetVariables(variables);
        });
        Ref<TreeReferenceTask> reference = Reference({asset});
        Ref<NamedVariableHolder> holder = MakeRef<NamedVariableHolder>();
        // The override is matched by name, and this name is absent from the owner's variables, so
        // the result for "extra" cannot be confused with the rule that the owner's variable wins.
        holder->Name = "extra";
        holder->TypeName = "Quarn.BehaviourTree.Tasks.SharedFloat";
        Ref<SharedFloat> overriding = ManagerFloat("extra", 11.0f, c.overrideShared);
        holder->Value = overriding;
        reference->Variables = scripting::Array<Ref<SharedNamedVariableHolder>>::New(1);
        (*reference->Variables)[0] = SharedNamedVariableHolder::FromHolder(holder);

        Ref<TreeOwnerBehavior> owner = Owner("Guard", Sequence("root", {reference}));
        Ref<VariableList> own = VariableList::New();
        own->Add(ManagerFloat("speed", 3.0f));
        owner->GetSource()->SetVariables(own);
        owner->StartTree();
        ASSERT_NE(spliced, nullptr);
        ASSERT_TRUE(manager->IsTreeRunning(owner.Get()));
        // A variable both define stays the owner's, and the spliced task points at it.
        EXPECT_EQ(spliced->speed.Get(), owner->FindVariable("speed").Get());
        // The external tree said 8 and the owner 3. The owner's value survives, and the spliced
        // task reads it through the owner's own variable.
        EXPECT_EQ(spliced->speed->ReadValue(), 3.0f);
        if (c.overrideShared)
            EXPECT_EQ(spliced->extra.Get(), overriding.Get()); // a shared override replaces the field
        else
        {
            EXPECT_NE(spliced->extra.Get(), overriding.Get()); // a plain one only gives its value
            // The field keeps a variable of its own whose value went from 5 to 11. Later changes
            // to the overriding variable would not reach it.
            EXPECT_EQ(spliced->extra->ReadValue(), 11.0f);
            EXPECT_FALSE(spliced->extra->GetIsShared());
        }
    }
}

TEST_F(BehaviorManagerTest, PausingKeepsTheStacksAndStoppingAPausedTreeResumesItFirst)
{
    Ref<TreeOwnerBehavior> owner = Owner("Guard", Sequence("s", {Action("a", {TaskStatus::Running})}));
    // Counts real ends only. Over the two pauses, the resume and the final stop it must reach
    // exactly 1.
    int ended = 0;
    owner->OnTreeEnded = TreeLifecycleHandler::FromFunction([&ended] { ++ended; });
    owner->StartTree();
    // Starting awakens the tasks, parent first, and begins the root alone. The action's Begin
    // waits for the first tick.
    EXPECT_EQ(journal, (Journal{"s.Awaken", "a.Awaken", "s.Begin"}));
    manager->TickAll();
    journal.clear();

    manager->ActivateTree(owner.Get()); // running already: nothing
    EXPECT_TRUE(journal.empty());
    owner->StopTree(true);
    EXPECT_EQ(journal, (Journal{"s.Paused", "a.Paused"}));
    EXPECT_TRUE(manager->IsTreePaused(owner.Get()));
    EXPECT_EQ(owner->GetExecutionStatus(), TaskStatus::NotRunning);
    manager->TickAll();
    EXPECT_EQ(journal.size(), 2u); // a paused tree is not ticked

    journal.clear();
    owner->StartTree();
    EXPECT_EQ(journal, (Journal{"s.Resumed", "a.Resumed"})); // no Awaken, no Begin
    manager->TickAll();
    EXPECT_EQ(journal.back(), "a.Step");

    owner->StopTree(true);
    journal.clear();
    owner->StopTree(false);
    // The tasks are resumed first, so each hears a Resumed for its Paused. Then the stack unwinds
    // from leaf to root, with the stopped child reported to its parent as a success, and finally
    // Completed goes out parent first.
    EXPECT_EQ(journal, (Journal{"s.Resumed", "a.Resumed", "a.Conclude", "s.ChildSuccess", "s.Conclude", "s.Completed", "a.Completed"}));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(manager->IsTreeRunning(owner.Get()));
    EXPECT_FALSE(manager->IsTreePaused(owner.Get()));
    // Unlike a pause, a full stop drops the record, so the next start would have to build the tree
    // again.
    EXPECT_EQ(manager->RecordOf(owner.Get()), nullptr);
}

TEST_F(BehaviorManagerTest, DisablingWithPauseOnDisablePausesAndEnablingResumes)
{
    Ref<TreeOwnerBehavior> owner = Owner("Guard", Action("a", {TaskStatus::Running}));
    // With this set, disabling the component does what StopTree(true) does, and enabling it takes
    // the same tree up again in place of starting a new one.
    owner->SetPauseOnDisable(true);
    owner->StartTree();
    manager->TickAll();
    journal.clear();
    owner->set_enabled(false);
    EXPECT_EQ(journal, (Journal{"a.Paused"}));
    EXPECT_TRUE(owner->GetIsPaused());
    owner->set_enabled(true);
    EXPECT_EQ(journal, (Journal{"a.Paused", "a.Resumed"}));
    EXPECT_FALSE(owner->GetIsPaused());
    EXPECT_TRUE(manager->IsTreeRunning(owner.Get()));
}

TEST_F(BehaviorManagerTest, RestartOnCompleteRestartsEveryTaskAndBeginsTheRootInTheSameTick)
{
    Ref<TreeOwnerBehavior> owner = Owner("Guard", Sequence("s", {Action("a")}));
    owner->SetRestartOnComplete(true);
    int restarted = 0;
    owner->OnTreeRestarted = TreeLifecycleHandler::FromFunction([&restarted] { ++restarted; });
    owner->StartTree();
    journal.clear();
    manager->TickAll();
    // The restart happens inside the tick that completed the tree. Restarted goes out parent first
    // and the root begins at once, but a.Begin is not there: the child waits for the next tick,
    // which keeps an instantly succeeding tree from looping forever within one.
    EXPECT_EQ(journal, (Journal{"a.Begin", "a.Step", "a.Conclude", "s.ChildSuccess", "s.Conclude", "s.Restarted", "a.Restarted", "s.Begin"}));
    EXPECT_EQ(restarted, 1);
    EXPECT_TRUE(manager->IsTreeRunning(owner.Get()));
}

TEST_F(BehaviorManagerTest, TheEndedHandlersSeeHowTheTreeEnded)
{
    for (TaskStatus result : {TaskStatus::Failure, TaskStatus::Success})
    {
        Ref<TreeOwnerBehavior> owner = Owner("Guard", Action("a", {result}));
        // Starts with a value the tree cannot end with, so a handler that was not called would
        // show.
        TaskStatus seen = TaskStatus::Running;
        // The handler is kept by the owner it reads, so a raw pointer is enough. The status must
        // be set before the handler runs, not merely by the time TickAll returns.
        owner->OnTreeEnded = TreeLifecycleHandler::FromFunction([&seen, raw = owner.Get()] { seen = raw->GetExecutionStatus(); });
        owner->StartTree();
        manager->TickAll();
        EXPECT_EQ(seen, result);
        EXPECT_EQ(owner->GetExecutionStatus(), result);
        EXPECT_FALSE(manager->IsTreeRunning(owner.Get()));
    }
}

TEST_F(BehaviorManagerTest, TickAllTicksTreesStartedDuringItAndSkipsNoneWhenOneStops)
{
    Ref<TreeOwnerBehavior> late = Owner("Late", Action("late", {TaskStatus::Running}));
    Ref<ScriptedAction> starter = Action("starter", {TaskStatus::Running});
    Ref<TreeOwnerBehavior> first = Owner("First", starter);
    Ref<ScriptedAction> stopper = Action("stopper", {TaskStatus::Running});
    Ref<TreeOwnerBehavior> second = Owner("Second", stopper);
    Ref<TreeOwnerBehavior> third = Owner("Third", Action("third", {TaskStatus::Running}));
    // Starting and stopping from inside a step changes the manager's list of active trees while
    // TickAll is walking it.
    starter->onStep = [raw = late.Get()] { raw->StartTree(); };
    stopper->onStep = [raw = second.Get()] { raw->StopTree(false); };
    first->StartTree();
    second->StartTree();
    third->StartTree();
    journal.clear();
    manager->TickAll();
    // The list begins as First, Second, Third, and Late joins at its end. When Second at index 1
    // goes away, Third moves from 2 to 1; a walk that simply went on to index 2 would miss it.
    EXPECT_EQ(ManagerCallsOf(journal, ".Step"), (std::vector<std::string>{"starter.Step", "stopper.Step", "third.Step", "late.Step"}));
    EXPECT_FALSE(manager->IsTreeRunning(second.Get()));
}

TEST_F(BehaviorManagerTest, RepeatPoliciesBoundTheWorkOfOneTick)
{
    // NoRepeats: a branch whose next child does not advance waits for the next tick.
    {
        Ref<MinimalSequence> stuck = Sequence("s", {Action("a1"), Action("a2")});
        // The branch goes on naming the child that has just finished, so without the repeat check
        // the tick would push a1 again and again.
        stuck->stuck = true;
        Ref<TreeOwnerBehavior> owner = Owner("Guard", stuck);
        owner->StartTree();
        manager->TickAll();
        EXPECT_EQ(ManagerCallsOf(journal, ".Step"), (std::vector<std::string>{"a1.Step"}));
        EXPECT_TRUE(manager->IsTreeRunning(owner.Get()));
        // Stopped so that the later ticks in this test step only the tree of the second part.
        owner->StopTree(false);
    }
    // CountLimited: at most one task pushed per tick.
    journal.clear();
    manager->SetRepeats(RepeatPolicy::CountLimited);
    manager->SetMaxTaskRunsPerTick(1);
    Ref<TreeOwnerBehavior> owner = Owner("Guard", Sequence("s", {Action("a1"), Action("a2")}));
    owner->StartTree();
    // Cleared after the start, so that the one message expected is the notice that the limit was
    // reached; it names both the tree and the limit of 1.
    log.messages.clear();
    manager->TickAll();
    // The root was pushed by StartTree and does not count. This tick spends its single push on a1
    // and must leave a2 for the next one.
    EXPECT_EQ(ManagerCallsOf(journal, ".Step"), (std::vector<std::string>{"a1.Step"}));
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("Guard"), std::string::npos);
    EXPECT_NE(log.messages[0].find("1"), std::string::npos);
    manager->TickAll();
    EXPECT_EQ(ManagerCallsOf(journal, ".Step"), (std::vector<std::string>{"a1.Step", "a2.Step"}));
    // The second tick pushes a2 with a new allowance of 1, and then only pops remain. Pops are not
    // limited, so the tree can finish in that same tick.
    EXPECT_EQ(owner->GetExecutionStatus(), TaskStatus::Success);
}

TEST_F(BehaviorManagerTest, ANonInstantActionIsPoppedAtTheNextTickBeforeItsParentGoesOn)
{
    Ref<ScriptedAction> slow = Action("slow", {TaskStatus::Success});
    slow->SetIsInstant(false);
    Ref<TreeOwnerBehavior> owner = Owner("Guard", Sequence("s", {slow, Action("next", {TaskStatus::Running})}));
    owner->StartTree();
    journal.clear();
    manager->TickAll();
    // The step has already returned Success, yet neither Conclude nor the parent's callback
    // follows in this tick: the action stays on the stack.
    EXPECT_EQ(journal, (Journal{"slow.Begin", "slow.Step"}));
    journal.clear();
    manager->TickAll();
    // The pop comes first, and the sequence then moves on within the same tick. A non-instant
    // action costs one extra tick, not two.
    EXPECT_EQ(journal, (Journal{"slow.Conclude", "s.ChildSuccess", "next.Begin", "next.Step"}));
}

TEST_F(BehaviorManagerTest, ADisabledChildIsNeverPushedAndItsParentHearsNotRunning)
{
    Ref<ScriptedAction> disabled = Action("off");
    disabled->GetRunInfo()->Disabled = true;
    Ref<TreeOwnerBehavior> owner = Owner("Guard", Sequence("s", {disabled, Action("on", {TaskStatus::Running})}));
    owner->StartTree();
    journal.clear();
    manager->TickAll();
    // The journal has no entry from "off", not even a Begin. The sequence is told that the child
    // did not run and carries on to the next position.
    EXPECT_EQ(journal, (Journal{"s.ChildNotRunning", "on.Begin", "on.Step"}));
}

TEST_F(BehaviorManagerTest, AnOwnBranchConditionThatChangesAbortsTheRunningChild)
{
    Ref<SettableCondition> condition = Task<SettableCondition>("c");
    Ref<MinimalSequence> sequence =
        Sequence("s", {Action("a0"), condition, Action("a2", {TaskStatus::Running})}, false, ConditionalAbortKind::AbortOwnBranch);
    Ref<TreeOwnerBehavior> owner = Owner("Guard", Sequence("root", {sequence}, true));
    owner->StartTree();
    manager->TickAll();
    // The condition succeeded and has left the stack, yet it is marked as watched because its
    // composite aborts its own branch while still running.
    EXPECT_TRUE(condition->GetRunInfo()->Rechecking);
    journal.clear();
    manager->TickAll(); // unchanged: no abort
    // The watched condition is stepped before the running action, without a Begin or Conclude. Its
    // result is still Success, so nothing else happens.
    EXPECT_EQ(journal, (Journal{"c.Step", "a2.Step"}));

    condition->result = TaskStatus::Failure;
    journal.clear();
    manager->TickAll();
    // The result turned from Success to Failure, so a2 is concluded and the sequence is sent back
    // to the condition. That runs again as a normal child and fails, which ends the sequence and
    // then the selector above it.
    EXPECT_TRUE(ManagerInOrder(journal, {"c.Step", "a2.Conclude", "s.AbortedAt0", "s.AbortedAt1", "c.Begin", "c.Step", "s.Conclude"}))
        << testing::PrintToString(journal);
    // The last abort call sets where the sequence goes on. Ending with 1 makes it restart at the
    // condition and leaves a0, at position 0, alone.
    EXPECT_EQ(ManagerCallsOf(journal, "AbortedAt").back(), "s.AbortedAt1"); // the condition's position comes last
    EXPECT_EQ(owner->GetExecutionStatus(), TaskStatus::Failure);
}

TEST_F(BehaviorManagerTest, ALowerBranchesConditionWatchesOnlyAfterItsCompositeFinished)
{
    Ref<SettableCondition> condition = Task<SettableCondition>("c");
    Ref<MinimalSequence> first = Sequence("first", {condition, Action("a1", {TaskStatus::Running, TaskStatus::Failure})}, false,
                                          ConditionalAbortKind::AbortLowerBranches);
    Ref<TreeOwnerBehavior> owner = Owner("Guard", Sequence("root", {first, Action("a2", {TaskStatus::Running})}, true));
    owner->StartTree();
    manager->TickAll();
    EXPECT_FALSE(condition->GetRunInfo()->Rechecking); // dormant while its own composite runs

    // The result is changed while the condition is dormant. The next tick must not step it, and
    // the change has to wait until the watch is active.
    condition->result = TaskStatus::Failure;
    journal.clear();
    manager->TickAll(); // a1 fails: the first composite finishes, the selector goes on with a2
    EXPECT_TRUE(ManagerCallsOf(journal, "c.").empty()) << testing::PrintToString(journal);
    EXPECT_TRUE(ManagerInOrder(journal, {"a1.Step", "first.Conclude", "a2.Begin", "a2.Step"}));
    // The composite ended with a1's failure, which wakes the watch: the condition now guards the
    // lower-priority branch running a2.
    EXPECT_TRUE(condition->GetRunInfo()->Rechecking);

    journal.clear();
    manager->TickAll(); // now the changed result aborts the lower branch
    // The change alone triggers the abort, even though the new result is a failure. The root is
    // sent back to position 0, where "first" sits, and "first" to position 0, where the condition
    // sits, so both start over.
    EXPECT_TRUE(ManagerInOrder(journal, {"c.Step", "a2.Conclude", "root.AbortedAt0", "first.AbortedAt0", "first.Begin", "c.Begin"}))
        << testing::PrintToString(journal);
}

// The manager notes each task's kind when it builds the record; a task put into the running tree's list
// in place of another is still treated as what it is: a condition under an aborting composite gets
// its watch entry, an action none.
TEST_F(BehaviorManagerTest, ATaskPutInPlaceOfAnotherInTheRunningListIsTreatedAsWhatItIs)
{
    struct Case
    {
        const char* name;
        bool conditionFirst;
    };
    for (const Case& c : {Case{"an action where the condition was", true}, Case{"a condition where the action was", false}})
    {
        SCOPED_TRACE(c.name);
        // The casts give both arms of the conditional one type, since a condition and an action
        // have no direct conversion to each other.
        Ref<TreeTask> built = c.conditionFirst ? Ref<TreeTask>(Task<SettableCondition>("built")) : Ref<TreeTask>(Action("built"));
        Ref<TreeTask> placed = c.conditionFirst ? Ref<TreeTask>(Action("placed")) : Ref<TreeTask>(Task<SettableCondition>("placed"));
        Ref<TreeOwnerBehavior> owner =
            Owner("Guard", Sequence("s", {built, Action("a", {TaskStatus::Running})}, false, ConditionalAbortKind::AbortOwnBranch));
        owner->StartTree();
        TreeRuntimeRecord* record = manager->RecordOf(owner.Get());
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->TaskAt(1), built.Get());
        // Swaps index 1 in the list of the running tree after the build, so whatever the manager
        // noted about "built" no longer fits the task found there.
        record->TaskList->Items()[1] = placed;
        journal.clear();
        manager->TickAll();
        EXPECT_TRUE(ManagerInOrder(journal, {"placed.Begin", "placed.Step", "placed.Conclude", "a.Begin", "a.Step"}))
            << testing::PrintToString(journal);
        EXPECT_TRUE(ManagerCallsOf(journal, "built.").empty());
        // A watch entry is made when a condition finishes under an aborting composite. Its
        // presence or absence shows which kind the manager took the task for, by number and by
        // index 1.
        EXPECT_EQ(record->Rechecks.size(), c.conditionFirst ? 0u : 1u);
        EXPECT_EQ(record->FindRecheck(1) != nullptr, !c.conditionFirst);
        owner->StopTree();
    }
}

TEST_F(BehaviorManagerTest, InterruptingAParallelMarksEveryStackItRunsOnAndUnwindsThemNextTick)
{
    Ref<MinimalParallel> parallel =
        With(Task<MinimalParallel>("p"), {Action("a1", {TaskStatus::Running}), Action("a2", {TaskStatus::Running})});
    Ref<TreeOwnerBehavior> owner = Owner("Guard", parallel);
    // Before the start there is no record to read stacks from, and the answer is null rather than
    // an empty list.
    EXPECT_EQ(owner->ActiveActionTasks(), nullptr);
    owner->StartTree();
    manager->TickAll();
    TreeRuntimeRecord* record = manager->RecordOf(owner.Get());
    ASSERT_NE(record, nullptr);
    // The parallel stays on stack 0 and each of its two children runs on a stack of its own, 1 and
    // 2.
    ASSERT_EQ(record->ActiveStacks.size(), 3u);
    Ref<TaskList> actions = owner->ActiveActionTasks();
    ASSERT_NE(actions, nullptr);
    ASSERT_EQ(actions->Count(), 2); // the parallel on stack 0 is no action
    EXPECT_EQ((*actions)[0]->GetDisplayName(), "a1");
    EXPECT_EQ((*actions)[1]->GetDisplayName(), "a2");

    manager->InterruptTask(owner.Get(), parallel.Get());
    // Every entry holds 0, the index of the interrupted parallel: the children's stacks carry the
    // same mark because their tasks run beneath it. Nothing is unwound yet.
    EXPECT_EQ(record->InterruptionIndex, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_GE(parallel->GetRunInfo()->InterruptTime, 0.0f);
    journal.clear();
    manager->TickAll();
    // The stacks are unwound from the last to the first, so the children conclude before the
    // parallel on stack 0 does.
    EXPECT_EQ(ManagerCallsOf(journal, "Conclude"), (std::vector<std::string>{"a2.Conclude", "a1.Conclude", "p.Conclude"}));
    EXPECT_EQ(owner->GetExecutionStatus(), TaskStatus::Failure); // the parallel's interrupt status
}

// The game GUI's label of a running tree names the action on top of each stack, stack 0 first;
// composites and conditions on top add nothing, the separator follows every name but that of the
// last stack.
TEST_F(BehaviorManagerTest, TheGameGUILabelNamesTheActionsOnTopOfTheStacks)
{
    const std::string separator = BehaviorGameGUI::kTaskSeparator;
    struct Case
    {
        const char* what;
        std::function<Ref<TreeTask>()> tree;
        std::string label;
    };
    const auto waiting = [this](const char* label) {
        Ref<SettableCondition> condition = Task<SettableCondition>(label);
        // A condition that has finished leaves its stack. Keeping it Running is what puts it on
        // top when the label is read.
        condition->result = TaskStatus::Running;
        return condition;
    };
    // The last two cases differ only in order. With the condition first, "Walk" is on the last
    // stack and gets no separator; with the action first, its separator is added although the
    // condition behind it contributes no name.
    const Case cases[] = {
        {"one action under a sequence", [&] { return Ref<TreeTask>(Sequence("s", {Action("Patrol", {TaskStatus::Running})})); }, "Patrol"},
        {"two parallel actions",
         [&] { return Ref<TreeTask>(With(Task<MinimalParallel>("p"), {Action("Look", {TaskStatus::Running}), Action("Walk", {TaskStatus::Running})})); },
         "Look" + separator + "Walk"},
        {"a condition on top", [&] { return Ref<TreeTask>(Sequence("s", {waiting("Sees")})); }, ""},
        {"a parallel of a condition and an action",
         [&] { return Ref<TreeTask>(With(Task<MinimalParallel>("p"), {waiting("Sees"), Action("Walk", {TaskStatus::Running})})); }, "Walk"},
        {"a parallel of an action and a condition",
         [&] { return Ref<TreeTask>(With(Task<MinimalParallel>("p"), {Action("Walk", {TaskStatus::Running}), waiting("Sees")})); },
         "Walk" + separator},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ref<TreeOwnerBehavior> owner = Owner("Guard", c.tree());
        owner->StartTree();
        // StartTree begins only the root, so the actions reach the tops of their stacks with this
        // tick.
        manager->TickAll();
        TreeRuntimeRecord* record = manager->RecordOf(owner.Get());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(BehaviorGameGUI::LabelOf(*record), c.label);
        owner->StopTree();
    }
}

TEST_F(BehaviorManagerTest, PhysicsMessagesReachEveryRunningTaskItsAncestorsAndTheWatchedConditions)
{
    Ref<SettableCondition> condition = Task<SettableCondition>("c");
    Ref<MinimalParallel> parallel =
        With(Task<MinimalParallel>("p"), {Action("a1", {TaskStatus::Running}), Action("a2", {TaskStatus::Running})});
    Ref<TreeOwnerBehavior> owner = Owner("Guard", Sequence("r", {condition, parallel}, false, ConditionalAbortKind::AbortOwnBranch));
    owner->StartTree();
    // Called by hand because no engine frame runs here and the owner's Start, which would do it,
    // has not run.
    owner->ComputeHandledEvents();
    manager->TickAll();
    journal.clear();
    owner->OnTriggerEnter(nullptr);
    // Each stack is walked from its top task up to the root: p, r for stack 0, then a1, p, r and
    // a2, p, r. The shared ancestors p and r hear the message three times, and the watched
    // condition, which is on no stack, comes last.
    EXPECT_EQ(journal, (Journal{"p.TriggerEnter", "r.TriggerEnter", "a1.TriggerEnter", "p.TriggerEnter", "r.TriggerEnter", "a2.TriggerEnter",
                                "p.TriggerEnter", "r.TriggerEnter", "c.TriggerEnter"}));
    // A disabled task ends the walk up its stack.
    parallel->GetRunInfo()->Disabled = true;
    journal.clear();
    owner->OnTriggerEnter(nullptr);
    // Stack 0 has the disabled parallel on top and yields nothing. The walks from a1 and a2 end
    // there too, so r is not reached, while the watched condition is told regardless.
    EXPECT_EQ(journal, (Journal{"a1.TriggerEnter", "a2.TriggerEnter", "c.TriggerEnter"}));
}

TEST_F(BehaviorManagerTest, TheEngineDeliversMessagesAndFrameStepsThroughOwnerAndManager)
{
    Ref<TreeOwnerBehavior> owner = Owner("Guard", Sequence("s", {Action("a", {TaskStatus::Running})}));
    // Switched back on before the first frame, because this test needs the engine to start the
    // tree.
    owner->SetStartOnEnable(true);
    Frame(); // Start starts the tree and notes its handlers; Update ticks; LateUpdate steps the top task
    EXPECT_TRUE(ManagerInOrder(journal, {"s.Begin", "a.Step", "a.LateStep"})) << testing::PrintToString(journal);
    EXPECT_TRUE(ManagerCallsOf(journal, "s.LateStep").empty());

    journal.clear();
    Ref<QuarnEngine::ControllerColliderHit> hit = MakeRef<QuarnEngine::ControllerColliderHit>();
    MessagePayload payload;
    payload.type = kMessageParameterScriptObject;
    payload.scriptObject = hit.Get();
    // The message goes to the native component behind the script object, so it takes the engine's
    // own route to the owner and does not call the owner's method directly.
    static_cast<Component*>(GetWrapperCachedPtr(owner.Get()))->SendMessageToGameObject(EngineMessages::OnControllerColliderHit, payload);
    EXPECT_EQ(journal, (Journal{"a.ControllerHit"}));

    // The 2D messages are script methods of the owner, taking the script-side contact record or
    // collider, so the engine finds them by name as it does the 3D ones; they reach the tasks.
    const scripting::ScriptClass* ownerClass = scripting::ClassOf<TreeOwnerBehavior>();
    for (const char* name : {"OnCollisionEnter2D", "OnCollisionExit2D", "OnCollisionStay2D"})
    {
        // Looked up by name and parameter count, as the delivery of a message requires. A renamed
        // method or a second parameter would fail here rather than leave the message undelivered.
        const scripting::ScriptMethod* method = ownerClass->FindMethod(name, 1);
        ASSERT_NE(method, nullptr) << name;
        EXPECT_EQ(method->GetParameter(0).type, scripting::ClassOf<QuarnEngine::Collision2D>()) << name;
    }
    for (const char* name : {"OnTriggerEnter2D", "OnTriggerExit2D", "OnTriggerStay2D"})
    {
        const scripting::ScriptMethod* method = ownerClass->FindMethod(name, 1);
        ASSERT_NE(method, nullptr) << name;
        EXPECT_EQ(method->GetParameter(0).type, scripting::ClassOf<QuarnEngine::Collider2D>()) << name;
    }
    journal.clear();
    owner->OnCollisionEnter2D(nullptr);
    owner->OnTriggerExit2D(nullptr);
    owner->OnTriggerEnter2D(nullptr); // no task of the tree handles it
    EXPECT_EQ(journal, (Journal{"a.CollisionEnter2D", "a.TriggerExit2D"}));
}

TEST_F(BehaviorManagerTest, ABranchNamingAChildItDoesNotHaveRaisesTheListsIndexErrorFromTheTick)
{
    // (Position -1 is the loop's "previous position" at its first step: under NoRepeats it ends the
    // loop as a repeat before any look-up.)
    for (const int32_t offset : {1, -2})
    {
        SCOPED_TRACE(offset);
        Ref<MinimalSequence> branch = Sequence("s", {Action("a")});
        // The only valid position is 0. One step past the end and one negative value are both
        // tried, so the check has to hold at either side.
        branch->offset = offset; // names position 1 or -2 of its one child
        Ref<TreeOwnerBehavior> owner = Owner("Guard", branch);
        owner->StartTree();
        EXPECT_THROW(manager->TickAll(), System::ArgumentOutOfRangeException);
        EXPECT_TRUE(ManagerCallsOf(journal, "a.").size() == 1u) << testing::PrintToString(journal); // a.Awaken only
        // The error leaves the tree in the manager with the branch still on stack 0. The next tick
        // therefore raises it again, and the frame below relies on that.
        EXPECT_TRUE(manager->IsTreeRunning(owner.Get()));
        ASSERT_NE(manager->RecordOf(owner.Get()), nullptr);
        EXPECT_EQ(manager->RecordOf(owner.Get())->TopOf(0), 0) << "the branch stays on its stack";

        // Ticked by the engine, the error is the manager's Update raising: reported, and the frame goes on.
        log.messages.clear();
        Frame();
        ASSERT_FALSE(log.messages.empty());
        for (const std::string& message : log.messages)
            EXPECT_NE(message.find("ArgumentOutOfRangeException"), std::string::npos) << message;
        EXPECT_NE(log.messages.back().find("BehaviorManager.Update"), std::string::npos) << log.messages.back();
        // A tree left running would raise its error during the next round as well and mix its
        // messages with those of the new tree.
        owner->StopTree(false);
        journal.clear();
    }
}

TEST_F(BehaviorManagerTest, IntegrationTasksStopTheirObjectWhenPopped)
{
    Ref<ScriptedAction> task = Action("runner");
    Ref<ScriptedAction> other = Action("other");
    Ref<ScriptedAction> machine = Action("machine"); // stands for another kit's object
    BehaviorManager::SetIntegrationStopOperation(0, &ManagerCountStop);
    s_ManagerStops = 0;
    EXPECT_TRUE(manager->RegisterIntegrationTask(machine, task, 0));
    // An object can belong to one task at a time. The second claim is refused with one log line,
    // and the first task stays registered.
    EXPECT_FALSE(manager->RegisterIntegrationTask(machine, other, 0));
    EXPECT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(manager->IntegrationTaskOf(machine.Get()), task);

    Ref<TreeOwnerBehavior> owner = Owner("Guard", Sequence("s", {task, Action("rest", {TaskStatus::Running})}));
    owner->StartTree();
    manager->TickAll();
    // The runner succeeds at its first step and is popped, which calls the stop operation of kind
    // 0 with that task. The registration goes with it, so the object is free to be claimed again.
    EXPECT_EQ(s_ManagerStops, 1);
    EXPECT_EQ(s_ManagerStoppedTask, task.Get());
    EXPECT_EQ(manager->IntegrationTaskOf(machine.Get()), nullptr);

    // A kind whose bridge installed nothing is reported rather than left running silently.
    log.messages.clear();
    // No stop operation is installed here for kind 3, yet registering still works; the lack of one
    // matters only when the task is popped.
    EXPECT_TRUE(manager->RegisterIntegrationTask(machine, other, 3));
    // Unregistering by hand frees the object without stopping it or writing to the log, which is
    // why the message count below can still be 1.
    manager->UnregisterIntegrationTask(other.Get());
    EXPECT_EQ(manager->IntegrationTaskOf(machine.Get()), nullptr);
    EXPECT_TRUE(manager->RegisterIntegrationTask(machine, other, 3));
    Ref<TreeOwnerBehavior> second = Owner("Second", other);
    second->StartTree();
    // Ticks only the second tree. Its single action is popped in this tick, and the one message
    // has to name it.
    manager->TickOwner(second.Get());
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("other"), std::string::npos);
    // The operation is held by the class and not by this manager, so it would otherwise still be
    // installed for the tests that follow.
    BehaviorManager::SetIntegrationStopOperation(0, nullptr);
}

// The manager's own OnDestroy stops its trees and leaves Instance as it is: until the manager's
// object is gone, a component destroyed after it on the same object still finds it.
TEST_F(BehaviorManagerTest, ADestroyedManagerStaysTheInstanceUntilItsObjectIsGone)
{
    Ref<TreeOwnerBehavior> owner = Owner("Guard", Action("a", {TaskStatus::Running}));
    owner->StartTree();
    Ref<QuarnEngine::GameObject> holder = manager->get_gameObject();
    Ref<ManagerWitness> witness = AddBehaviourTo<ManagerWitness>(holder);
    ASSERT_NE(witness, nullptr);
    QuarnEngine::Object::DestroyImmediate(holder);
    ASSERT_TRUE(witness->destroyed);
    // The reference held by the fixture still allows the comparison and the call below, although
    // the engine object behind the manager has been destroyed.
    EXPECT_EQ(witness->seen, manager.Get());
    EXPECT_FALSE(manager->IsTreeRunning(owner.Get())) << "OnDestroy stopped the tree";
    EXPECT_EQ(BehaviorManager::Instance(), nullptr) << "a destroyed manager is none";
}

TEST_F(BehaviorManagerTest, ABreakpointHoldsEveryTaskRunUntilCleared)
{
    Ref<ScriptedAction> held = Action("held");
    held->GetRunInfo()->Breakpoint = true;
    Ref<TreeOwnerBehavior> owner = Owner("Guard", Sequence("s", {held, Action("after", {TaskStatus::Running})}));
    int breaks = 0;
    manager->AddTaskBreakpointHandler(ManagerHandler::FromFunction([&breaks] { ++breaks; }));
    owner->StartTree();
    journal.clear();
    manager->TickAll();
    manager->TickAll();
    // The first tick begins the task and stops short of its Step; the second does nothing. The
    // handler therefore runs once for the break and not once per tick.
    EXPECT_TRUE(manager->GetAtBreakpoint());
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(journal, (Journal{"held.Begin"}));
    // The task's own Breakpoint flag is still set, so it is the manager's state that held the run;
    // clearing it lets the action take its Step at the next tick.
    manager->SetAtBreakpoint(false);
    manager->TickAll();
    EXPECT_TRUE(ManagerInOrder(journal, {"held.Step", "after.Begin", "after.Step"}));
}

TEST_F(BehaviorManagerTest, TheTickModeDecidesWhatTicks)
{
    Ref<ScriptedAction> action = Action("a", {TaskStatus::Running});
    Ref<TreeOwnerBehavior> owner = Owner("Guard", action);
    owner->StartTree();
    manager->SetMode(TickMode::OnDemand);
    // The mode works through the component's enabled state: disabled, the manager gets no Update
    // from the engine, and only explicit ticks advance a tree.
    EXPECT_FALSE(manager->get_enabled());
    Frame();
    EXPECT_EQ(action->steps, 0u);
    manager->TickOwner(owner.Get());
    EXPECT_EQ(action->steps, 1u);

    // In play mode FixedSeconds ticks from the timed routine, not from "Update".
    PlayEnvironment environment = GetPlayEnvironment();
    environment.isPlaying = true;
    // Play mode has to be in force before the mode is set, because the timed routine starts within
    // SetMode.
    SetPlayEnvironment(environment);
    manager->SetMode(TickMode::FixedSeconds);
    EXPECT_FALSE(manager->get_enabled());
    EXPECT_EQ(action->steps, 2u); // the routine ticks once as it starts
    Frame();
    Frame();
    // One on-demand step and one at the start of the routine make 2. How many more fall into two
    // frames depends on the interval, so only a lower bound is checked.
    EXPECT_GE(action->steps, 3u);
    environment.isPlaying = false;
    // Written back once the timed mode has been checked, so that play mode does not carry over
    // into later tests.
    SetPlayEnvironment(environment);
    manager->SetMode(TickMode::EachFrame);
    EXPECT_TRUE(manager->get_enabled());
    const size_t steps = action->steps;
    Frame();
    // Measured from the count taken just before, since the timed phase gives no fixed total.
    // Exactly one more step also shows that the timed routine has stopped ticking beside Update.
    EXPECT_EQ(action->steps, steps + 1);
}

TEST_F(BehaviorManagerTest, ASelectedOwnerDrawsItsIconUnlessTurnedOff)
{
    Ref<TreeOwnerBehavior> owner = Owner("Guard", Action("a"));
    // The recorder is shared beyond this test, so it is emptied before the icons are counted.
    RecordedGizmoIcons().clear();
    owner->OnDrawGizmosSelected();
    ASSERT_EQ(RecordedGizmoIcons().size(), 1u);
    EXPECT_EQ(RecordedGizmoIcons()[0], "Behavior Tree Icon.png");
    owner->ShowGizmoIcon = false;
    owner->OnDrawGizmosSelected();
    // The list was not cleared in between; a count still at 1 means that the second call drew
    // nothing.
    EXPECT_EQ(RecordedGizmoIcons().size(), 1u);
}

TEST_F(BehaviorManagerTest, ATracedTreeLogsItsTasksPushesPopsAndStop)
{
    for (bool traced : {true, false})
    {
        Ref<TreeOwnerBehavior> owner = Owner("Guard", Sequence("s", {Action("a")}));
        owner->SetTraceTaskChanges(traced);
        log.messages.clear();
        owner->StartTree();
        // The action succeeds at once, so this single tick covers the whole life of the tree after
        // its root was pushed.
        manager->TickAll();
        if (!traced)
        {
            EXPECT_TRUE(log.messages.empty());
            continue;
        }
        // The listing of both tasks, the pushes of s and a, the pops of a and s, then the stop.
        ASSERT_EQ(log.messages.size(), 7u) << testing::PrintToString(log.messages);
        // Messages 0 and 1 list the tasks, 2 and 3 are the pushes, 4 and 5 the pops and 6 is the
        // stop. The child is pushed after its parent and popped before it.
        EXPECT_NE(log.messages[0].find("Task s"), std::string::npos);
        EXPECT_NE(log.messages[3].find("Push a"), std::string::npos);
        EXPECT_NE(log.messages[4].find("Pop a"), std::string::npos);
        EXPECT_NE(log.messages[4].find("with Success"), std::string::npos);
        EXPECT_NE(log.messages[4].find("Guard - Behavior"), std::string::npos);
        EXPECT_NE(log.messages[6].find("Stop Guard - Behavior"), std::string::npos);
    }
}

TEST_F(BehaviorManagerTest, RestartTreeUnwindsAndRestoresTheSavedValues)
{
    // Not made through Task, so it writes no journal, and the expected calls below are those of
    // the action alone.
    Ref<BehaviourTreeTests::PatrolComposite> patrol = MakeRef<BehaviourTreeTests::PatrolComposite>();
    Ref<ScriptedAction> action = Action("a", {TaskStatus::Running});
    patrol->InsertChild(action, 0);
    Ref<TreeOwnerBehavior> owner = Owner("Guard", patrol);
    // Must be set before StartTree, since that is when the values to return to are saved.
    owner->SetRestoreValuesOnRestart(true);
    owner->StartTree(); // saves the values as built
    manager->TickAll();
    patrol->speed = 9.0f;
    journal.clear();
    manager->RestartTree(owner.Get());
    // The field was 2 when the tree started and 9 just before the restart, so the saved value has
    // replaced the later change.
    EXPECT_EQ(patrol->speed, 2.0f);
    // The action is unwound and told of the restart but gets no Begin yet; as after an automatic
    // restart, it waits for the next tick.
    EXPECT_EQ(journal, (Journal{"a.Conclude", "a.Restarted"}));
    EXPECT_TRUE(manager->IsTreeRunning(owner.Get()));
    EXPECT_EQ(manager->RecordOf(owner.Get())->TopOf(0), 0); // the root begun again
}
