#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "Scripts/BehaviourTree/Tasks/Composites/CompositeTasks.h"
#include "Scripts/Engine/Random.h"

using namespace Quarn::BehaviourTree;
using namespace Quarn::BehaviourTree::Tasks;
using scripting::MakeRef;
using scripting::Ref;
using namespace FlowTestTasks::Statuses;

namespace
{

using CompositeMaker = std::function<Ref<TreeComposite>()>;

template<class T>
CompositeMaker CompositeOf()
{
    return [] { return Ref<TreeComposite>(MakeRef<T>()); };
}
} // namespace

class CompositeTaskTest : public FlowTest
{
};

TEST_F(CompositeTaskTest, SequentialCompositesRunChildrenInOrderAndStopAtTheirStopStatus)
{
    struct Case
    {
        const char* name;
        CompositeMaker make;
        std::vector<std::vector<TaskStatus>> children;
        std::vector<TaskStatus> ticks;
        std::vector<std::string> began;
    };
    const Case cases[] = {
        {"sequence stops at the first failure", CompositeOf<Sequence>(), {{S}, {F}, {S}}, {F}, {"c0", "c1"}},
        {"sequence succeeds when all succeed", CompositeOf<Sequence>(), {{S}, {S}}, {S}, {"c0", "c1"}},
        {"sequence waits for a running child", CompositeOf<Sequence>(), {{S}, {R, R, S}, {S}}, {R, R, S}, {"c0", "c1", "c2"}},
        {"selector stops at the first success", CompositeOf<Selector>(), {{F}, {S}, {F}}, {S}, {"c0", "c1"}},
        {"selector fails when all fail", CompositeOf<Selector>(), {{F}, {F}}, {F}, {"c0", "c1"}},
        {"selector goes on after a running child fails", CompositeOf<Selector>(), {{R, F}, {S}}, {R, S}, {"c0", "c1"}},
        {"priority selector with equal scores keeps child order", CompositeOf<PrioritySelector>(), {{F}, {F}, {S}}, {S}, {"c0", "c1", "c2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        journal.clear();
        Ref<TreeComposite> composite = c.make();
        for (size_t i = 0; i < c.children.size(); ++i)
            composite->InsertChild(Action("c" + std::to_string(i), c.children[i]), static_cast<int32_t>(i));
        ASSERT_NE(StartTree(composite), nullptr);
        EXPECT_EQ(Ticks(static_cast<int>(c.ticks.size())), c.ticks);
        EXPECT_EQ(Calls("Begin"), c.began);
    }
}

TEST_F(CompositeTaskTest, ACompositeWithoutChildrenBeginsNothingAndReportsWhatItRanWith)
{
    // The manager refuses to build a tree with a childless branch, so these are the composite's own
    // answers: no child may begin; the sequential ones pass on the status they ran with, the
    // parallel ones give their verdict over no children.
    struct Case
    {
        const char* name;
        CompositeMaker make;
        TaskStatus ranWith;
        TaskStatus expected;
    };
    const Case cases[] = {
        {"Sequence", CompositeOf<Sequence>(), S, S},
        {"Selector", CompositeOf<Selector>(), F, F},
        {"PrioritySelector", CompositeOf<PrioritySelector>(), S, S},
        {"RandomSelector", CompositeOf<RandomSelector>(), F, F},
        {"RandomSequence", CompositeOf<RandomSequence>(), S, S},
        {"Parallel", CompositeOf<Parallel>(), F, S},
        {"ParallelSelector", CompositeOf<ParallelSelector>(), S, F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<TreeComposite> composite = c.make();
        composite->Awaken();
        composite->Begin();
        EXPECT_FALSE(composite->MayContinue());
        EXPECT_EQ(composite->FinalStatus(c.ranWith), c.expected);
    }
}

TEST_F(CompositeTaskTest, ParallelCompositesRunAllChildrenAtOnceAndEndTheRestWhenDecided)
{
    struct Case
    {
        const char* name;
        CompositeMaker make;
        std::vector<std::vector<TaskStatus>> children;
        std::vector<TaskStatus> ticks;
        // Children still running when the composite ended, which it pops with failure.
        std::vector<int> poppedWithFailure;
    };
    const Case cases[] = {
        {"parallel: a failure ends it at once", CompositeOf<Parallel>(), {{F}, {R}}, {F}, {1}},
        {"parallel: a failure after a running child", CompositeOf<Parallel>(), {{R}, {F}}, {F}, {0}},
        {"parallel: succeeds when all succeed", CompositeOf<Parallel>(), {{S}, {R, S}}, {R, S}, {}},
        {"parallel: a later failure", CompositeOf<Parallel>(), {{R}, {R, F}}, {R, F}, {0}},
        {"parallel selector: a success ends it at once", CompositeOf<ParallelSelector>(), {{R}, {S}}, {S}, {0}},
        {"parallel selector: fails when all fail", CompositeOf<ParallelSelector>(), {{F}, {R, F}}, {R, F}, {}},
        {"parallel selector: a later success", CompositeOf<ParallelSelector>(), {{F}, {R, S}, {R}}, {R, S}, {2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        journal.clear();
        Ref<TreeComposite> composite = c.make();
        std::vector<Ref<FlowTestTasks::ScriptedAction>> children;
        for (size_t i = 0; i < c.children.size(); ++i)
        {
            children.push_back(Action("c" + std::to_string(i), c.children[i]));
            composite->InsertChild(children.back(), static_cast<int32_t>(i));
        }
        ASSERT_NE(StartTree(composite), nullptr);
        // Every child begins in the first tick.
        EXPECT_EQ(Tick(), c.ticks[0]);
        EXPECT_EQ(Calls("Begin").size(), c.children.size());
        for (size_t t = 1; t < c.ticks.size(); ++t)
            EXPECT_EQ(Tick(), c.ticks[t]);
        EXPECT_EQ(Calls("Conclude").size(), c.children.size()) << "every child is popped when the composite ends";
        for (int index : c.poppedWithFailure)
            EXPECT_EQ(children[static_cast<size_t>(index)]->GetRunInfo()->ExecutionStatus, static_cast<int32_t>(F)) << "child " << index;
    }
}

TEST_F(CompositeTaskTest, PrioritySelectorOrdersByScoreAnewAtEveryStart)
{
    std::vector<Ref<FlowTestTasks::ScriptedAction>> children = {Action("c0", {F}), Action("c1", {F}), Action("c2", {F})};
    Ref<PrioritySelector> selector = With(MakeRef<PrioritySelector>(), {children[0], children[1], children[2]});
    Ref<TreeOwnerBehavior> owner = StartTree(selector);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(Tick(), F);
    EXPECT_EQ(Calls("Begin"), (std::vector<std::string>{"c0", "c1", "c2"})) << "all scores 0: child order";

    // Scores change between two starts: the order follows at the next Begin; equal scores keep child order.
    struct Case
    {
        std::vector<float> scores;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 5.0f}, {"c2", "c0", "c1"}},
        {{1.0f, 3.0f, 3.0f}, {"c1", "c2", "c0"}},
        {{-1.0f, 0.0f, -2.0f}, {"c1", "c0", "c2"}},
    };
    for (const Case& c : cases)
    {
        for (size_t i = 0; i < children.size(); ++i)
            children[i]->priority = c.scores[i];
        journal.clear();
        owner->StartTree();
        EXPECT_EQ(Tick(), F);
        EXPECT_EQ(Calls("Begin"), c.order);
    }
}

TEST_F(CompositeTaskTest, APrioritySelectorTakesTheAbortingChildsIndexAsAPositionInItsOrder)
{
    // Child 1 (the condition) scores higher and runs first; when it turns to success, the selector
    // goes on at position 1 of its order, which holds child 0, and not at the condition.
    Ref<FlowTestTasks::ScriptedAction> idle = Action("c0", {R});
    idle->priority = -1.0f;
    Ref<FlowTestTasks::ScriptedCondition> condition = Condition("c1", F);
    Ref<PrioritySelector> selector = With(MakeRef<PrioritySelector>(), {idle, condition});
    SetAbortKind(*selector, ConditionalAbortKind::AbortOwnBranch);
    ASSERT_NE(StartTree(selector), nullptr);
    EXPECT_EQ(Tick(), R);
    EXPECT_EQ(Calls("Begin"), (std::vector<std::string>{"c1", "c0"}));
    condition->result = S;
    journal.clear();
    EXPECT_EQ(Tick(), R);
    EXPECT_EQ(Calls("Begin"), (std::vector<std::string>{"c0"}));
}

TEST_F(CompositeTaskTest, RandomCompositesRunEveryChildOnceInASeededShuffle)
{
    // With one seed and no other use of the engine's generator in between, two activations give one
    // order; the order is a permutation of the children.
    auto runOnce = [this](bool useSeed, int32_t seed) {
        journal.clear();
        Ref<RandomSequence> sequence = MakeRef<RandomSequence>();
        sequence->useSeed = useSeed;
        sequence->seed = seed;
        for (int32_t i = 0; i < 8; ++i)
            sequence->InsertChild(Action("c" + std::to_string(i), {S}), i);
        EXPECT_EQ(RunTree(sequence), S);
        return Calls("Begin");
    };
    const std::vector<std::string> first = runOnce(true, 42);
    QuarnEngine::Random::RandomRangeInt(0, 100); // other users of the generator are reseeded along
    const std::vector<std::string> second = runOnce(true, 42);
    EXPECT_EQ(first, second);
    std::vector<std::string> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7"}));
    EXPECT_NE(runOnce(true, 43), first) << "another seed, another order";
    // Unseeded, the shared generator goes on from where it is: two activations differ (8! orders).
    EXPECT_NE(runOnce(false, 0), runOnce(false, 0));

    // A random selector stops at the first success of its order.
    journal.clear();
    Ref<RandomSelector> selector = MakeRef<RandomSelector>();
    for (int32_t i = 0; i < 5; ++i)
        selector->InsertChild(Action("c" + std::to_string(i), {i == 3 ? S : F}), i);
    EXPECT_EQ(RunTree(selector), S);
    ASSERT_FALSE(Calls("Begin").empty());
    EXPECT_EQ(Calls("Begin").back(), "c3");
}

TEST_F(CompositeTaskTest, AfterAConditionalAbortASequenceResumesAtTheChildWhileARandomSequenceDrawsANewOrder)
{
    // Children: two actions that succeed, the watched condition (child 2), then an action that runs.
    // When the condition turns to failure, a sequence resumes at child 2 and fails; a random sequence
    // drops its order and draws one over all children, so a child that ran before the condition can
    // run again.
    auto build = [this](Ref<TreeComposite> composite, Ref<FlowTestTasks::ScriptedCondition>& condition) {
        condition = Condition("c2", S);
        composite->InsertChild(Action("c0", {S}), 0);
        composite->InsertChild(Action("c1", {S}), 1);
        composite->InsertChild(condition, 2);
        composite->InsertChild(Action("c3", {R}), 3);
        SetAbortKind(*composite, ConditionalAbortKind::AbortOwnBranch);
        return composite;
    };

    Ref<FlowTestTasks::ScriptedCondition> condition;
    ASSERT_NE(StartTree(build(MakeRef<Sequence>(), condition)), nullptr);
    EXPECT_EQ(Tick(), R);
    condition->result = F;
    journal.clear();
    EXPECT_EQ(Tick(), F);
    EXPECT_EQ(Count("c3.Conclude"), 1);
    EXPECT_EQ(Calls("Begin"), (std::vector<std::string>{"c2"})) << "child 2 runs next; the children before it do not";

    // A random sequence draws its new order over all children: across seeds, children that ran
    // before the condition run again after the abort, which a sequence never does. A seed whose
    // first order put the running child before the condition never watches it.
    int rerunning = 0;
    int aborted = 0;
    for (int32_t seed = 0; seed < 24; ++seed)
    {
        SCOPED_TRACE(seed);
        Ref<RandomSequence> random = MakeRef<RandomSequence>();
        build(random, condition);
        random->useSeed = true;
        random->seed = seed;
        journal.clear();
        ASSERT_NE(StartTree(random), nullptr);
        EXPECT_EQ(Tick(), R);
        const std::vector<std::string> before = Calls("Begin");
        if (std::find(before.begin(), before.end(), "c2") == before.end())
            continue;
        ++aborted;
        condition->result = F;
        journal.clear();
        Tick();
        std::vector<std::string> after = Calls("Begin");
        ASSERT_FALSE(after.empty());
        EXPECT_TRUE(after.back() == "c2" || after.back() == "c3");
        if (after.size() > 1 || after[0] != "c2")
            ++rerunning;
        std::sort(after.begin(), after.end());
        EXPECT_EQ(std::adjacent_find(after.begin(), after.end()), after.end()) << "each child once per order";
        LastOwner()->StopTree(false);
    }
    EXPECT_GT(aborted, 0);
    EXPECT_GT(rerunning, 0);
}

TEST_F(CompositeTaskTest, SelectorEvaluatorInterruptsTheRunningChildWhenAnEarlierOneCanRun)
{
    Ref<FlowTestTasks::ScriptedAction> first = Action("c0", {F});
    Ref<FlowTestTasks::ScriptedAction> third = Action("c2", {R});
    Ref<SelectorEvaluator> evaluator = With(MakeRef<SelectorEvaluator>(), {first, Action("c1", {F}), third});
    ASSERT_NE(StartTree(evaluator), nullptr);
    EXPECT_EQ(Tick(), R);
    EXPECT_EQ(Calls("Begin"), (std::vector<std::string>{"c0", "c1", "c2"}));

    // The earlier children fail again: the third goes on undisturbed.
    journal.clear();
    EXPECT_EQ(Tick(), R);
    EXPECT_EQ(Calls("Begin"), (std::vector<std::string>{"c0", "c1"}));
    EXPECT_EQ(Count("c2.Conclude"), 0);
    EXPECT_EQ(Count("c2.Step"), 1);

    // The first child can now run: it begins on a stack of its own and the third is interrupted.
    first->script = {R};
    first->steps = 0;
    journal.clear();
    EXPECT_EQ(Tick(), R);
    EXPECT_EQ(Calls("Begin"), (std::vector<std::string>{"c0"}));
    EXPECT_EQ(Count("c2.Conclude"), 1);
    ASSERT_NE(manager->RecordOf(LastOwner().Get()), nullptr);
    EXPECT_EQ(manager->RecordOf(LastOwner().Get())->ActiveStacks.size(), 2u);

    // Running its first child, it re-evaluates nothing.
    journal.clear();
    EXPECT_EQ(Tick(), R);
    EXPECT_TRUE(Calls("Begin").empty());
    EXPECT_EQ(Count("c0.Step"), 1);

    // The first child succeeding ends the evaluator with success.
    first->script = {S};
    first->steps = 0;
    EXPECT_EQ(Tick(), S);
}
