/*
 * Exercises TreeOwnerBehavior without real stored trees: a test files a recipe under the address
 * of an owner's or asset's serialized data, and the loader installed here looks that recipe up and
 * builds a small task tree and variable list from it. The loader counts its runs, which lets a
 * test tell a call that loads from one that does not. Recipes and counter are shared by the whole
 * file, so the fixture resets the counter and installs the loader before a test, then restores the
 * loaders and drops the recipes after it.
 */
#include <string>
#include <unordered_map>

#include "BehaviourTreeTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/ExternalTreeAsset.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Tests/Support/LogCapture.h"

using namespace Quarn::BehaviourTree;
using BehaviourTreeTests::CountingAction;
using BehaviourTreeTests::DerivedCountingAction;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
// What each stored form builds: its "speed" and whether "extra" exists, and the root's class.
struct OwnerTreeRecipe
{
    float speed = 0.0f;
    bool extra = false;
    // Null leaves the root with just its two fixed children.
    const scripting::ScriptClass* childClass = nullptr;
};
// The keys are bare addresses that keep nothing alive. Entries must not outlast their test, or
// later data allocated at the same address would pick up an old recipe.
std::unordered_map<const SerializedTreeData*, OwnerTreeRecipe> s_OwnerRecipes;
int s_OwnerLoads = 0;

Ref<SharedFloat> OwnerFloat(const char* name, float value)
{
    Ref<SharedFloat> variable = MakeRef<SharedFloat>();
    variable->SetName(name);
    variable->WriteValue(value);
    return variable;
}

// A composite root named "root" over X (CountingAction, "x") and Y (DerivedCountingAction, "y"),
// then a child of the recipe's class named "x".
void OwnerRecipeLoader(const SerializedTreeData* data, TreeSource& target)
{
    ++s_OwnerLoads;
    // Data with no recipe gets a default one here, because operator[] inserts it: speed 0, no
    // extra variable and no third child.
    const OwnerTreeRecipe recipe = s_OwnerRecipes[data];
    Ref<BehaviourTreeTests::PatrolComposite> root = MakeRef<BehaviourTreeTests::PatrolComposite>();
    root->SetDisplayName("root");
    Ref<CountingAction> x = MakeRef<CountingAction>();
    x->SetDisplayName("x");
    Ref<DerivedCountingAction> y = MakeRef<DerivedCountingAction>();
    y->SetDisplayName("y");
    root->InsertChild(x, 0);
    root->InsertChild(y, 1);
    if (recipe.childClass != nullptr)
    {
        // CreateInstance hands back a boxed object, so the recipe's class must be a TreeTask for
        // the unboxing to work.
        Ref<TreeTask> extra = scripting::Unbox<Ref<TreeTask>>(recipe.childClass->CreateInstance());
        // Shares its name with the first child on purpose, so a search for "x" has two matches in
        // a known order.
        extra->SetDisplayName("x");
        root->InsertChild(extra, 2);
    }
    target.SetTasks(nullptr, root, nullptr);
    Ref<VariableList> variables = VariableList::New();
    variables->Add(OwnerFloat("speed", recipe.speed));
    if (recipe.extra)
        variables->Add(OwnerFloat("extra", 5.0f));
    target.SetVariables(variables);
}
} // namespace

class TreeOwnerTest : public BehaviourTreeTest
{
protected:
    void SetUp() override
    {
        s_OwnerLoads = 0;
        // Both loader slots get the same function, so the count and the recipe lookup work
        // whichever one the source uses.
        TreeSource::SetStoredFormLoaders(&OwnerRecipeLoader, &OwnerRecipeLoader);
    }
    void TearDown() override
    {
        TreeSource::RestoreStoredFormLoaders();
        s_OwnerRecipes.clear();
    }
    // Registers the recipe but loads nothing, so a test can still check how the owner behaves
    // before its first load.
    Ref<TreeOwnerBehavior> MakeOwner(OwnerTreeRecipe recipe = {})
    {
        Ref<TreeOwnerBehavior> owner = MakeRef<TreeOwnerBehavior>();
        s_OwnerRecipes[owner->GetSource()->GetSerializedData().Get()] = recipe;
        return owner;
    }
};

TEST_F(TreeOwnerTest, FindTaskMatchesTheExactClassWithoutLoadingAndFindTasksLoadsAndTakesDerivedClasses)
{
    Ref<TreeOwnerBehavior> owner = MakeOwner();
    // Searches the root held now: a tree not loaded yet has none, which the search does not skip.
    EXPECT_THROW(owner->FindTask<CountingAction>(), System::NullReferenceException);
    // The failed search must not have run the loader. FindTasks below is the call that brings the
    // count to 1.
    EXPECT_EQ(s_OwnerLoads, 0);

    Ref<scripting::List<Ref<CountingAction>>> counting = owner->FindTasks<CountingAction>();
    EXPECT_EQ(s_OwnerLoads, 1);
    ASSERT_EQ(counting->Count(), 2);
    EXPECT_EQ((*counting)[0]->GetDisplayName(), "x");
    EXPECT_EQ((*counting)[1]->GetDisplayName(), "y");
    EXPECT_EQ(owner->FindTask<CountingAction>()->GetDisplayName(), "x");
    EXPECT_EQ(owner->FindTask<DerivedCountingAction>()->GetDisplayName(), "y");
    // A root of the class is found before its children.
    EXPECT_EQ(owner->FindTask<BehaviourTreeTests::PatrolComposite>()->GetDisplayName(), "root");
    // Every task derives from TreeTask, so the root counts too: root, x and y make 3.
    EXPECT_EQ(owner->FindTasks<TreeTask>()->Count(), 3);
}

TEST_F(TreeOwnerTest, TaskSearchesByNameWalkDepthFirst)
{
    Ref<TreeOwnerBehavior> owner = MakeOwner({0.0f, false, scripting::ClassOf<TreeAction>()});
    EXPECT_EQ(owner->FindTaskByName("x"), nullptr); // not loaded: no root
    EXPECT_EQ(owner->FindTasksByName("x")->Count(), 0);
    owner->EnsureLoaded();
    ASSERT_NE(owner->FindTaskByName("x"), nullptr);
    // The class tells the two tasks named "x" apart: the walk meets the CountingAction at child 0
    // before the TreeAction at child 2.
    EXPECT_EQ(owner->FindTaskByName("x")->GetClass(), scripting::ClassOf<CountingAction>());
    Ref<TaskList> both = owner->FindTasksByName("x");
    ASSERT_EQ(both->Count(), 2);
    EXPECT_EQ((*both)[1]->GetClass(), scripting::ClassOf<TreeAction>());
    // Names are compared with case.
    EXPECT_EQ(owner->FindTaskByName("X"), nullptr);
}

TEST_F(TreeOwnerTest, OnlyHandlersTheTasksOwnClassesDefineAreForwarded)
{
    // One row gives the class of the third child and the flags expected once the tree is loaded.
    // The null row shows that the root, x and y contribute neither flag.
    struct Case
    {
        const scripting::ScriptClass* childClass;
        bool trigger;
        bool lateStep;
    };
    const Case cases[] = {
        {scripting::ClassOf<BehaviourTreeTests::TriggerWatcher>(), true, true},
        {scripting::ClassOf<BehaviourTreeTests::InheritedWatcher>(), false, false},
        {nullptr, false, false},
    };
    for (const Case& c : cases)
    {
        Ref<TreeOwnerBehavior> owner = MakeOwner({0.0f, false, c.childClass});
        owner->ComputeHandledEvents(); // not loaded yet: nothing
        EXPECT_FALSE(owner->GetHandlesEvent()[static_cast<size_t>(TreeEventKind::TriggerEnter)]);
        owner->EnsureLoaded();
        // The earlier call saw no tasks, so the flags are computed again now that the tree exists.
        owner->ComputeHandledEvents();
        EXPECT_EQ(owner->GetHandlesEvent()[static_cast<size_t>(TreeEventKind::TriggerEnter)], c.trigger);
        EXPECT_EQ(owner->GetHandlesEvent()[static_cast<size_t>(TreeEventKind::LateStep)], c.lateStep);
        // Stays false in every row, so handling TriggerEnter does not switch on its counterpart.
        EXPECT_FALSE(owner->GetHandlesEvent()[static_cast<size_t>(TreeEventKind::TriggerExit)]);
    }
}

TEST_F(TreeOwnerTest, AnExternalTreeTakesTheOwnersVariablesOnItsFirstLoadOnly)
{
    Ref<TreeOwnerBehavior> owner = MakeOwner({3.0f, false, nullptr});
    Ref<ExternalTreeAsset> asset = MakeRef<ExternalTreeAsset>();
    asset->nativePtr = reinterpret_cast<::Object*>(asset.Get()); // a live asset; never followed
    // The asset has its own serialized data and so its own recipe. Its speed of 8 differs from the
    // owner's 3, which shows whose value wins below.
    s_OwnerRecipes[asset->Source->GetSerializedData().Get()] = {8.0f, true, nullptr};
    owner->SetExternalTree(asset);

    // Nothing has called EnsureLoaded yet, so this lookup has to trigger the load itself.
    ASSERT_NE(owner->FindVariable("speed"), nullptr);
    EXPECT_EQ(owner->FindVariable("speed")->GetValue().ToDouble(), 3.0); // the owner's value
    EXPECT_EQ(owner->FindVariable("extra")->GetValue().ToDouble(), 5.0); // the external tree's own
    EXPECT_TRUE(owner->GetHasInheritedVariables());
    EXPECT_EQ(asset->Source->GetOwner(), static_cast<ITreeOwner*>(asset.Get()));
    // Compares against the count so far, not a fixed number: what matters is that a repeated
    // EnsureLoaded runs the loader no further.
    const int loads = s_OwnerLoads;
    owner->EnsureLoaded();
    EXPECT_EQ(s_OwnerLoads, loads);
    // Cleared before the asset is released, since the pointer was only the asset's own address
    // cast to another type.
    asset->nativePtr = nullptr;
}

TEST_F(TreeOwnerTest, VariableValuesByNameAndUnknownNamesAreReported)
{
    Ref<TreeOwnerBehavior> owner = MakeOwner({1.0f, false, nullptr});
    LogCapture log;
    owner->AssignVariableValue("speed", scripting::Value(6.0f));
    EXPECT_EQ(owner->FindVariable("speed")->GetValue().ToDouble(), 6.0);
    owner->AssignVariableValue("nothing", scripting::Value(6.0f));
    // Exactly one message means the write to "speed" was accepted silently and only the unknown
    // name was reported.
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("nothing"), std::string::npos);
    // An unknown name is not added as a new variable.
    EXPECT_EQ(owner->ListVariables()->Count(), 1);
}

TEST_F(TreeOwnerTest, DefaultsSavedOnceAreRestoredLaterLeavingSharedVariablesAlone)
{
    Ref<TreeOwnerBehavior> owner = MakeOwner({2.0f, false, nullptr});
    owner->EnsureLoaded();
    auto root = scripting::RefCast<BehaviourTreeTests::PatrolComposite>(owner->GetSource()->GetRootTask());
    ASSERT_NE(root, nullptr);
    // The first call records the current field values, so it must come before the changes below.
    // The second call writes them back: speed from 9 to 2, laps from 4 to 1.
    owner->SaveOrRestoreDefaults();

    root->speed = 9.0f;
    root->laps = 4;
    owner->FindVariable("speed")->SetValue(scripting::Value(7.0f));
    owner->SaveOrRestoreDefaults();
    EXPECT_EQ(root->speed, 2.0f);
    EXPECT_EQ(root->laps, 1);
    EXPECT_EQ(owner->FindVariable("speed")->GetValue().ToDouble(), 2.0);

    // One map was saved per task: a task added since has none, and the walk takes the index error.
    root->InsertChild(MakeRef<BehaviourTreeTests::CountingAction>(), 0);
    // Changed again so the check after the throw means something: going from 5 back to 2 shows the
    // root was restored before the walk failed, and that the failure does not undo it.
    root->speed = 5.0f;
    EXPECT_THROW(owner->SaveOrRestoreDefaults(), System::ArgumentOutOfRangeException);
    EXPECT_EQ(root->speed, 2.0f) << "the tasks before it were restored";
}

TEST_F(TreeOwnerTest, GizmosFollowTheViewMode)
{
    struct Case
    {
        GizmoViewMode mode;
        bool selected;
        bool runningRoot;
        int32_t xGizmos;
    };
    // The last column counts draws on x. With AllTasks it is 2: one from the walk reaching x
    // itself and one forwarded by the root.
    const Case cases[] = {
        {GizmoViewMode::AllTasks, false, false, 2}, // the root forwards to its children as well
        {GizmoViewMode::RunningTasks, false, false, 0},
        {GizmoViewMode::RunningTasks, false, true, 1}, // through the running root only: x itself does not run
        {GizmoViewMode::WhenSelected, false, false, 0},
        {GizmoViewMode::WhenSelected, true, false, 2},
        {GizmoViewMode::Never, true, true, 0},
    };
    for (const Case& c : cases)
    {
        // A new owner for each row keeps the gizmo counts and the running status from carrying
        // over.
        Ref<TreeOwnerBehavior> owner = MakeOwner();
        // Needed first, because the root whose status is set below exists only after loading.
        owner->EnsureLoaded();
        owner->GizmoViewMode = c.mode;
        if (c.runningRoot)
            owner->GetSource()->GetRootTask()->GetRunInfo()->ExecutionStatus = static_cast<int32_t>(TaskStatus::Running);
        owner->DrawTreeGizmos(c.selected);
        EXPECT_EQ(owner->FindTask<CountingAction>()->gizmos, c.xGizmos) << static_cast<int>(c.mode) << " " << c.selected;
    }
}
