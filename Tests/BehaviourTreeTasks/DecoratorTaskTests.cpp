/*
 * Runs the decorator tasks around scripted children and compares the tree's status tick by tick.
 * The children write their Begin, Step and Conclude calls to a shared journal, and the tests count
 * its entries to learn how often a child really ran. Because the journal keeps growing, tests with
 * several parts clear it before each one. Later tests cover tasks that act on one another, such as
 * interrupts and linked guards, and the last two check ownership, child limits and defaults.
 */
#include <functional>
#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/Tasks/Composites/CompositeTasks.h"
#include "Scripts/BehaviourTree/Tasks/Decorators/DecoratorTasks.h"
#include "Scripts/BehaviourTree/Tasks/General/GeneralActions.h"

using namespace Quarn::BehaviourTree;
using namespace Quarn::BehaviourTree::Tasks;
using scripting::MakeRef;
using scripting::Ref;
using namespace FlowTestTasks::Statuses;

namespace
{

using DecoratorMaker = std::function<Ref<TreeDecorator>()>;

// Returns a maker instead of a decorator, so a case table can be built without creating tasks, and
// each case makes its own when it runs.
template<class T>
DecoratorMaker DecoratorOf()
{
    return [] { return Ref<TreeDecorator>(MakeRef<T>()); };
}

// The count has no effect when forever is set: the table below uses a count of 1 with forever and
// still expects a run in each of four ticks.
Ref<Repeater> MakeRepeater(int32_t count, bool endOnFailure, bool forever = false)
{
    Ref<Repeater> repeater = MakeRef<Repeater>();
    repeater->count = SharedInt::FromInt(count);
    repeater->endOnFailure = SharedBool::FromBool(endOnFailure);
    repeater->repeatForever = SharedBool::FromBool(forever);
    return repeater;
}
} // namespace

// Adds nothing to the flow fixture; it gives these tests a suite name of their own.
class DecoratorTaskTest : public FlowTest
{
};

TEST_F(DecoratorTaskTest, DecoratorsRunTheirChildAndReportItsStatusRewrittenTickByTick)
{
    // The child's statuses are used up one per step and carry on across its runs, with the last
    // one repeating. So {F, F, S} under UntilSuccess means three runs, while {S} serves any number
    // of them.
    struct Case
    {
        const char* name;
        DecoratorMaker make;
        std::vector<TaskStatus> child;
        std::vector<TaskStatus> ticks;
        // How often the child begins.
        int runs;
    };
    // With a count of 3 and statuses S, F, S, ending on failure gives R then F after two runs, and
    // the third status is not reached. Without it the failure is passed over and the ticks read R,
    // R, S. An inverter leaves running alone and turns only the final status round.
    const Case cases[] = {
        {"inverter over a child running three ticks", DecoratorOf<Inverter>(), {R, R, R, S}, {R, R, R, F}, 1},
        {"inverter over a failure", DecoratorOf<Inverter>(), {F}, {S}, 1},
        {"return success over a failure", DecoratorOf<ReturnSuccess>(), {F}, {S}, 1},
        {"return success over a success", DecoratorOf<ReturnSuccess>(), {S}, {S}, 1},
        {"return success over a running child", DecoratorOf<ReturnSuccess>(), {R, R}, {R, R}, 1},
        {"return failure over a success", DecoratorOf<ReturnFailure>(), {S}, {F}, 1},
        {"return failure over a running child", DecoratorOf<ReturnFailure>(), {R, S}, {R, F}, 1},
        {"until success: fails twice, then succeeds", DecoratorOf<UntilSuccess>(), {F, F, S}, {R, R, S}, 3},
        {"until failure: succeeds twice, then fails", DecoratorOf<UntilFailure>(), {S, S, F}, {R, R, F}, 3},
        {"interrupt never interrupted passes its child on", DecoratorOf<Interrupt>(), {R, F}, {R, F}, 1},
        {"repeater 3 over success: one run per tick", [] { return Ref<TreeDecorator>(MakeRepeater(3, false)); }, {S}, {R, R, S}, 3},
        {"repeater 3 ending on failure: stops after the second run", [] { return Ref<TreeDecorator>(MakeRepeater(3, true)); }, {S, F, S}, {R, F}, 2},
        {"repeater 3 not ending on failure: runs all three", [] { return Ref<TreeDecorator>(MakeRepeater(3, false)); }, {S, F, S}, {R, R, S}, 3},
        {"repeater 2 reports the last run's status", [] { return Ref<TreeDecorator>(MakeRepeater(2, false)); }, {S, F}, {R, F}, 2},
        {"repeater forever", [] { return Ref<TreeDecorator>(MakeRepeater(1, false, true)); }, {S}, {R, R, R, R}, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        journal.clear();
        Ref<TreeDecorator> decorator = With(c.make(), {Action("child", c.child)});
        ASSERT_NE(StartTree(decorator), nullptr);
        // The number of ticks comes from the expected list, so a decorator that ends too early or
        // too late shows up as a different list.
        EXPECT_EQ(Ticks(static_cast<int>(c.ticks.size())), c.ticks);
        EXPECT_EQ(Count("child.Begin"), c.runs);
    }
}

TEST_F(DecoratorTaskTest, ARepeaterOfCountZeroNeverRunsItsChild)
{
    // Run after a succeeding child, it reports that status unchanged.
    Ref<Sequence> root = With(MakeRef<Sequence>(), {Action("before", {S}), With(MakeRepeater(0, false), {Action("child")})});
    // The success comes from the action before the repeater; the zero count neither fails the
    // sequence nor keeps it running.
    EXPECT_EQ(RunTree(root), S);
    EXPECT_EQ(Count("child.Begin"), 0);
}

TEST_F(DecoratorTaskTest, ConditionalEvaluatorRunsItsChildOnlyWhileItsConditionHolds)
{
    // A failing condition: the child never begins and the decorator fails at once.
    Ref<FlowTestTasks::ScriptedCondition> condition = Condition("condition", F);
    // The same evaluator and condition serve all three parts of this test. Between the parts only
    // the condition's result, the reevaluate flag and the child change.
    Ref<ConditionalEvaluator> evaluator = MakeRef<ConditionalEvaluator>();
    evaluator->reevaluate = SharedBool::FromBool(false);
    evaluator->conditionalTask = condition;
    With(evaluator, {Action("child", {R})});
    ASSERT_NE(StartTree(evaluator), nullptr);
    EXPECT_EQ(Tick(), F);
    EXPECT_EQ(Count("child.Begin"), 0);
    EXPECT_EQ(Calls("Begin"), (std::vector<std::string>{"condition"}));
    // The condition is not a child of the tree, so the evaluator has to step and conclude it
    // itself, once each.
    EXPECT_EQ(Count("condition.Step"), 1);
    EXPECT_EQ(Count("condition.Conclude"), 1);

    // A succeeding condition is evaluated once; the decorator reports its child's status.
    journal.clear();
    condition->result = S;
    Ref<FlowTestTasks::ScriptedAction> child = Action("child", {R, S});
    // A new child takes the old one's place, so its statuses start from the beginning.
    evaluator->GetChildren()->Set(0, child);
    ASSERT_NE(StartTree(evaluator), nullptr);
    EXPECT_EQ(Ticks(2), (std::vector<TaskStatus>{R, S}));
    EXPECT_EQ(Count("condition.Step"), 1) << "without reevaluate the condition is not asked again";

    // With reevaluate, a condition turning false stops the child's branch in the next tick.
    journal.clear();
    evaluator->reevaluate = SharedBool::FromBool(true);
    evaluator->GetChildren()->Set(0, Action("child", {R}));
    Ref<Sequence> root = With(MakeRef<Sequence>(), {Ref<TreeTask>(evaluator)});
    ASSERT_NE(StartTree(root), nullptr);
    EXPECT_EQ(Ticks(2), (std::vector<TaskStatus>{R, R}));
    EXPECT_EQ(Count("condition.Step"), 2) << "asked before the child began and again in the second tick";
    // The condition turns false while the child is still running. The next tick must conclude the
    // child and must not begin it again. The condition itself is concluded only once, although it
    // was asked repeatedly.
    condition->result = F;
    Tick();
    EXPECT_EQ(Count("child.Conclude"), 1);
    EXPECT_EQ(Count("condition.Conclude"), 1);
    EXPECT_EQ(Count("child.Begin"), 1);
}

TEST_F(DecoratorTaskTest, AnInterruptEndsItsBranchWithTheStatusItWasInterruptedWith)
{
    struct Case
    {
        const char* name;
        TaskStatus interruptWith;
        TaskStatus tree;
        bool afterRuns;
    };
    // A success lets the sequence move on to "after", which keeps the tree running. A failure ends
    // the sequence and the tree with it, so "after" does not begin.
    const Case cases[] = {{"success", S, R, true}, {"failure", F, F, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        journal.clear();
        Ref<Interrupt> interrupt = With(MakeRef<Interrupt>(), {Action("child", {R})});
        Ref<Sequence> root = With(MakeRef<Sequence>(), {Ref<TreeTask>(interrupt), Action("after", {R})});
        ASSERT_NE(StartTree(root), nullptr);
        EXPECT_EQ(Tick(), R);
        // The call only leaves a request. The child would run forever by itself, so its conclusion
        // in the next tick can come from nothing else.
        interrupt->DoInterrupt(c.interruptWith);
        EXPECT_EQ(Count("child.Conclude"), 0) << "nothing ends before the stack is next run";
        EXPECT_EQ(Tick(), c.tree);
        EXPECT_EQ(Count("child.Conclude"), 1);
        EXPECT_EQ(interrupt->GetRunInfo()->ExecutionStatus, static_cast<int32_t>(c.interruptWith));
        EXPECT_EQ(Count("after.Begin"), c.afterRuns ? 1 : 0) << "the sequence hears the interruption status";
    }

    // A second run reports its child's status again.
    journal.clear();
    // The first run uses up R and is interrupted with success. The second goes on with F, so a
    // status left over from the interruption would show as S here.
    Ref<Interrupt> interrupt = With(MakeRef<Interrupt>(), {Action("child", {R, F})});
    ASSERT_NE(StartTree(interrupt), nullptr);
    EXPECT_EQ(Tick(), R);
    interrupt->DoInterrupt(S);
    EXPECT_EQ(Tick(), S);
    LastOwner()->StartTree();
    EXPECT_EQ(Tick(), F);
}

TEST_F(DecoratorTaskTest, PerformInterruptionEndsEveryListedInterruptWithItsStatus)
{
    Ref<Interrupt> first = With(MakeRef<Interrupt>(), {Action("first", {R})});
    Ref<Interrupt> second = With(MakeRef<Interrupt>(), {Action("second", {R})});
    Ref<PerformInterruption> perform = MakeRef<PerformInterruption>();
    // The task holds a list of its targets, and both must be hit by a single run of it.
    perform->interruptTasks = InterruptArray::New(2);
    (*perform->interruptTasks)[0] = first;
    (*perform->interruptTasks)[1] = second;
    // False selects failure as the status given to the interrupted branches, which keeps it apart
    // from the success the trigger's own sequence reports.
    perform->interruptSuccess = SharedBool::FromBool(false);
    // The interruption comes in the second tick, after a wait of one tick.
    Ref<Sequence> trigger = With(MakeRef<Sequence>(), {Action("wait", {R, S}), perform});
    // Both interrupts stand before the trigger, so their children are already running when it
    // fires. The selector ends with success as soon as the trigger's sequence does, even though
    // the two interrupted branches failed.
    Ref<ParallelSelector> root = With(MakeRef<ParallelSelector>(), {first, second, trigger});
    ASSERT_NE(StartTree(root), nullptr);
    EXPECT_EQ(Tick(), R);
    EXPECT_EQ(Tick(), S) << "the trigger's sequence succeeds";
    EXPECT_EQ(first->GetRunInfo()->ExecutionStatus, static_cast<int32_t>(F));
    EXPECT_EQ(second->GetRunInfo()->ExecutionStatus, static_cast<int32_t>(F));
    EXPECT_EQ(Count("first.Conclude"), 1);
    EXPECT_EQ(Count("second.Conclude"), 1);
}

TEST_F(DecoratorTaskTest, LinkedTaskGuardsNeverRunTheirChildrenTogether)
{
    struct Case
    {
        const char* name;
        bool wait;
        int secondRuns;
        std::vector<TaskStatus> ticks;
    };
    // The first child needs three ticks and the second two. Waiting puts them one after the other,
    // which gives five ticks; skipping leaves only the first child's three, and the skipped guard
    // does not make the parallel fail.
    const Case cases[] = {
        // The second guard reports running until the first child has finished, then runs its own.
        {"waiting for the resource", true, 1, {R, R, R, R, S}},
        // The second guard is skipped: its child never runs.
        {"skipping when busy", false, 0, {R, R, S}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        journal.clear();
        // Both children report to this one counter, so its highest value tells whether they were
        // ever running at the same time.
        FlowTestTasks::RunningCount running;
        Ref<FlowTestTasks::ScriptedAction> firstChild = Action("first", {R, R, S});
        Ref<FlowTestTasks::ScriptedAction> secondChild = Action("second", {R, S});
        firstChild->running = &running;
        secondChild->running = &running;
        Ref<TaskGuard> guards[2] = {With(MakeRef<TaskGuard>(), {firstChild}), With(MakeRef<TaskGuard>(), {secondChild})};
        for (int i = 0; i < 2; ++i)
        {
            // One access is allowed across the linked pair, not one for each guard: the second
            // guard must also count what the first is executing.
            guards[i]->maxTaskAccessCount = SharedInt::FromInt(1);
            guards[i]->waitUntilTaskAvailable = SharedBool::FromBool(c.wait);
            // Each guard lists the other, as 1 - i turns 0 into 1 and 1 into 0. Both guards must
            // exist before either can be linked.
            guards[i]->linkedTaskGuards = TaskGuardArray::New(1);
            (*guards[i]->linkedTaskGuards)[0] = guards[1 - i];
        }
        Ref<Parallel> root = With(MakeRef<Parallel>(), {guards[0], guards[1]});
        ASSERT_NE(StartTree(root), nullptr);
        EXPECT_EQ(Ticks(static_cast<int>(c.ticks.size())), c.ticks);
        EXPECT_EQ(running.most, 1);
        EXPECT_EQ(Count("first.Begin"), 1);
        EXPECT_EQ(Count("second.Begin"), c.secondRuns);
        // A share that was not returned would keep a waiting guard waiting for good, so the counts
        // are checked after success and after a skip.
        EXPECT_EQ(guards[0]->GetExecutingTasks(), 0) << "every guard gives its share back";
        EXPECT_EQ(guards[1]->GetExecutingTasks(), 0);
    }
}

TEST_F(DecoratorTaskTest, ATreeSourceThatGoesCutsTheLinksBetweenItsGuards)
{
    // Linked guards list each other; without the cut, the pair would keep itself alive.
    Ref<TaskGuard> guards[2] = {MakeRef<TaskGuard>(), MakeRef<TaskGuard>()};
    for (int i = 0; i < 2; ++i)
    {
        guards[i]->linkedTaskGuards = TaskGuardArray::New(1);
        (*guards[i]->linkedTaskGuards)[0] = guards[1 - i];
    }
    {
        // The inner block ends the source's life before the checks below, while the test's own
        // references keep the guards alive to be looked at.
        Ref<TreeSource> source = MakeRef<TreeSource>();
        // The guards hang under the source's tree, which is how it can reach them to clear their
        // links when it goes.
        source->SetTasks(nullptr, With(MakeRef<Sequence>(), {guards[0], guards[1]}), nullptr);
        EXPECT_EQ(guards[0]->GetRefCount(), 3) << "this test, the sequence and the other guard";
    }
    for (const Ref<TaskGuard>& guard : guards)
    {
        EXPECT_EQ(guard->linkedTaskGuards, nullptr);
        // One reference left means that the sequence and the other guard have both let go.
        EXPECT_EQ(guard->GetRefCount(), 1) << "only this test holds it now";
    }
}

TEST_F(DecoratorTaskTest, DecoratorsAndTheEntryTaskHoldOneChild)
{
    // The entry task is included because it is a branch as well and must lead to a single root.
    const Ref<TreeBranchTask> branches[] = {MakeRef<Inverter>(), MakeRef<Repeater>(), MakeRef<TaskGuard>(), MakeRef<ConditionalEvaluator>(),
                                            MakeRef<Interrupt>(), MakeRef<Entry>()};
    for (const Ref<TreeBranchTask>& branch : branches)
        EXPECT_EQ(branch->ChildLimit(), 1) << branch->GetClass()->GetName();
    // Restoring a repeater's defaults gives new variables: count 0, ending on failure.
    Ref<Repeater> repeater = MakeRepeater(5, false);
    // Keeping the old variable alive makes the comparison below sound: once freed, its address
    // could be given to the new one.
    Ref<SharedInt> oldCount = repeater->count;
    repeater->RestoreDefaults();
    EXPECT_NE(repeater->count, oldCount);
    // The restored count is 0, while a newly made repeater has 1, as the last line checks. The two
    // sets of defaults differ and must not be merged.
    EXPECT_EQ(repeater->count->ReadValue(), 0);
    EXPECT_TRUE(repeater->endOnFailure->ReadValue());
    EXPECT_EQ(MakeRef<Repeater>()->count->ReadValue(), 1);
}
