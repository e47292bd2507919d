/*
 * Checks the task base classes on their own, without running a tree: the defaults when nothing is
 * overridden, how a branch edits its child list, how a task picks its target object, and what
 * reflection reports about handlers and editor notes. The tasks are made directly with MakeRef and
 * are given no owner, so calls that need a missing owner or object are expected to raise.
 */
#include <limits>

#include "BehaviourTreeTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/TreeReferenceTask.h"
#include "Scripts/BehaviourTree/ExternalTreeAsset.h"
#include "Scripts/Engine/Coroutine.h"

using namespace Quarn::BehaviourTree;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
// Exposes the task's own object for the target test.
class OwnObjectAction : public TreeAction
{
public:
    const Ref<QuarnEngine::GameObject>& Own() const { return GameObject; }
};
} // namespace

class TaskModelTest : public BehaviourTreeTest
{
};

TEST_F(TaskModelTest, ATaskThatOverridesNothingSucceedsWithTheDocumentedDefaults)
{
    Ref<TreeAction> task = MakeRef<TreeAction>();
    EXPECT_EQ(task->Step(), TaskStatus::Success);
    EXPECT_EQ(task->PriorityScore(), 0.0f);
    EXPECT_EQ(task->GetReferenceNumber(), -1);
    EXPECT_EQ(task->GetId(), -1);
    EXPECT_TRUE(task->GetIsInstant());
    EXPECT_TRUE(task->GetDisplayName().empty());
    // The run info is there as soon as the task is made, while the owner stays null until
    // something sets it.
    ASSERT_NE(task->GetRunInfo(), nullptr);
    EXPECT_EQ(task->GetOwnerBehavior(), nullptr);

    Ref<TreeComposite> composite = MakeRef<TreeComposite>();
    // The largest int means no practical limit on children, against the decorator's limit of 1
    // below.
    EXPECT_EQ(composite->ChildLimit(), std::numeric_limits<int32_t>::max());
    // The list itself is null until a child is added, not an empty list, so code that walks the
    // children has to check it first.
    EXPECT_EQ(composite->GetChildren(), nullptr);
    EXPECT_EQ(composite->GetAbortKind(), ConditionalAbortKind::NoAbort);
    EXPECT_EQ(composite->InterruptStatus(), TaskStatus::Running);
    // Both calls return the status they are given, so a composite that overrides neither leaves it
    // unchanged.
    EXPECT_EQ(composite->AdjustStatus(TaskStatus::Failure), TaskStatus::Failure);
    EXPECT_EQ(composite->FinalStatus(TaskStatus::Success), TaskStatus::Success);
    EXPECT_FALSE(composite->RunsChildrenInParallel());
    EXPECT_TRUE(composite->MayContinue());
    EXPECT_EQ(MakeRef<TreeDecorator>()->ChildLimit(), 1);
}

TEST_F(TaskModelTest, InsertChildMakesTheListAndPlaceChildAppendsAtTheCountAndReplacesBelowIt)
{
    Ref<TreeComposite> branch = MakeRef<TreeComposite>();
    Ref<TreeAction> a = MakeRef<TreeAction>(), b = MakeRef<TreeAction>(), c = MakeRef<TreeAction>(), d = MakeRef<TreeAction>();
    branch->InsertChild(a, 0);
    ASSERT_NE(branch->GetChildren(), nullptr);
    branch->PlaceChild(b, 1); // at the count: appended
    ASSERT_EQ(branch->GetChildren()->Count(), 2);
    branch->PlaceChild(c, 0); // below the count: replaced, nothing shifts
    ASSERT_EQ(branch->GetChildren()->Count(), 2);
    EXPECT_EQ((*branch->GetChildren())[0], c);
    EXPECT_EQ((*branch->GetChildren())[1], b);
    // Inserting shifts what follows: [c, b] becomes [c, d, b], where PlaceChild at 1 would have
    // overwritten b.
    branch->InsertChild(d, 1);
    EXPECT_EQ((*branch->GetChildren())[1], d);
    EXPECT_EQ((*branch->GetChildren())[2], b);

    Ref<TreeComposite> empty = MakeRef<TreeComposite>();
    // PlaceChild also makes a missing list: index 0 equals the count of 0, so the child is
    // appended.
    empty->PlaceChild(a, 0);
    EXPECT_EQ(empty->GetChildren()->Count(), 1);
    // With one child only 0 and 1 are valid indexes, so 3 lies past the end and -1 below the
    // start. Both calls throw before changing the list, as the count of 1 afterwards shows.
    EXPECT_THROW(empty->InsertChild(b, 3), System::ArgumentOutOfRangeException);
    EXPECT_THROW(empty->PlaceChild(b, -1), System::ArgumentOutOfRangeException);
    EXPECT_EQ(empty->GetChildren()->Count(), 1);
}

TEST_F(TaskModelTest, DrawGizmosOfABranchReachesEveryPresentChild)
{
    Ref<TreeComposite> branch = MakeRef<TreeComposite>();
    // The child list is still null here, and the call must return quietly.
    branch->DrawGizmos(); // no children yet
    Ref<BehaviourTreeTests::CountingAction> first = MakeRef<BehaviourTreeTests::CountingAction>();
    Ref<BehaviourTreeTests::CountingAction> second = MakeRef<BehaviourTreeTests::CountingAction>();
    branch->InsertChild(first, 0);
    // A null entry takes up a slot in the list. DrawGizmos has to step over it and still reach the
    // child at index 2.
    branch->InsertChild(nullptr, 1);
    branch->InsertChild(second, 2);
    branch->DrawGizmos();
    EXPECT_EQ(first->gizmos, 1);
    EXPECT_EQ(second->gizmos, 1);
}

TEST_F(TaskModelTest, TargetOrOwnGameObjectFallsBackToTheTasksObjectForNullOrDestroyedTargets)
{
    Ref<OwnObjectAction> task = MakeRef<OwnObjectAction>();
    Ref<QuarnEngine::GameObject> own = MakeStandInGameObject(10);
    task->SetGameObject(own);
    Ref<QuarnEngine::GameObject> live = MakeStandInGameObject(11);
    // The false makes this a destroyed object: the reference itself is not null, so a plain
    // pointer check would wrongly choose it as the target.
    Ref<QuarnEngine::GameObject> destroyed = MakeStandInGameObject(12, false);
    EXPECT_EQ(task->Own(), own);
    EXPECT_EQ(task->TargetOrOwnGameObject(nullptr), own);
    EXPECT_EQ(task->TargetOrOwnGameObject(destroyed), own);
    EXPECT_EQ(task->TargetOrOwnGameObject(live), live);
}

TEST_F(TaskModelTest, RoutinesAndComponentLookupWithoutOwnerOrObjectRaiseNullReference)
{
    Ref<TreeAction> task = MakeRef<TreeAction>();
    // Without an owner or object these calls are not silent no-ops, so a task needs both set
    // before it uses them.
    EXPECT_THROW(task->StartRoutine("Patrol"), System::NullReferenceException);
    EXPECT_THROW(task->StopAllRoutines(), System::NullReferenceException);
    EXPECT_THROW(task->FindComponent(scripting::ClassOf<QuarnEngine::GameObject>()), System::NullReferenceException);
}

TEST_F(TaskModelTest, OnlyHandlersAClassDefinesItselfAreDeclared)
{
    using namespace BehaviourTreeTests;
    // The result is a mask with one bit per handler. Comparing for equality also catches bits set
    // for handlers the class does not define.
    EXPECT_EQ(GetDeclaredTaskHandlers(scripting::ClassOf<TriggerWatcher>()), kHandlerLateStep | kHandlerTriggerEnter);
    // Handlers that come only from a base class leave the mask at 0; a subclass has to define them
    // again to have them counted.
    EXPECT_EQ(GetDeclaredTaskHandlers(scripting::ClassOf<InheritedWatcher>()), 0u);
    EXPECT_EQ(GetDeclaredTaskHandlers(scripting::ClassOf<PatrolComposite>()), 0u);
    // The bases' empty defaults do not count either.
    EXPECT_EQ(GetDeclaredTaskHandlers(scripting::ClassOf<TreeTask>()), 0u);
    // No class gives an empty mask, not an exception.
    EXPECT_EQ(GetDeclaredTaskHandlers(nullptr), 0u);
}

TEST_F(TaskModelTest, ReferenceTaskCarriesItsEditorTextsAndRestoreDefaultsClearsItsTrees)
{
    const scripting::ScriptClass* referenceClass = scripting::ClassOf<TreeReferenceTask>();
    ASSERT_NE(referenceClass->GetAttribute<DescriptionNote>(), nullptr);
    EXPECT_EQ(referenceClass->GetAttribute<DescriptionNote>()->GetDescription(),
              "Behavior Reference allows you to run another behavior tree within the current behavior tree.");
    EXPECT_EQ(referenceClass->GetAttribute<IconNote>()->GetIconPath(), "BehaviorTreeReferenceIcon.png");
    const scripting::ScriptField* trees = referenceClass->GetField("ExternalTrees");
    ASSERT_NE(trees, nullptr);
    EXPECT_EQ(trees->GetAttribute<TooltipNote>()->GetTooltip(), "External behavior array that this task should reference");
    // AbortKind is not a public field, so the lookup needs the non-public flag; ExternalTrees
    // above is found with the default flags.
    EXPECT_EQ(scripting::ClassOf<TreeComposite>()->GetField("AbortKind", scripting::kBindingInstance | scripting::kBindingNonPublic)
                  ->GetAttribute<TooltipNote>()
                  ->GetTooltip(),
              "Specifies the type of conditional abort.");

    Ref<TreeReferenceTask> task = MakeRef<TreeReferenceTask>();
    // One empty slot is enough, because the checks compare the array reference and not its
    // contents. RestoreDefaults then sets the field to null instead of leaving an empty array.
    task->ExternalTrees = scripting::Array<Ref<ExternalTreeAsset>>::New(1);
    EXPECT_EQ(task->GetExternalTrees(), task->ExternalTrees);
    task->RestoreDefaults();
    EXPECT_EQ(task->GetExternalTrees(), nullptr);
}
