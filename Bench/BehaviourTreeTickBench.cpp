// Behaviour trees as the game runs them, on the headless player: one tree of 1,000 tasks (nested
// sequences and selectors, trivial actions of which some run for a tick, conditions under
// AbortLowerBranches sequences) ticked through BehaviorManager::TickAll for 10,000 frames, beside
// the same tasks' Begin, Step and Conclude called directly in a loop; then 100 trees of 10 tasks.
// Each run also counts heap allocations per tick once the trees are warm.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Core/EngineCore.h"
#include "Scripts/BehaviourTree/BehaviorManager.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/BehaviourTree/TreeBranchTask.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/Engine/GameObject.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/IsolatedHome.h"
#include "Tools/SceneWriter/SceneWriter.h"

#include "Runtime/Core/Sanitizers.h"

#if defined(QUARN_ADDRESS_SANITIZER)
// Builds trees from small task classes of its own, starts them, and times the manager's ticks in
// pairs with direct calls on the very same task objects. BenchMakeForest nests the tasks under
// owners and also keeps them in one flat list, which the direct loop walks and the per-task
// figures divide by. BenchTrees then takes the forest through warm ticks, timed pairs, the
// allocation count and destruction, in that order. The direct calls change the state inside the
// tasks, such as the activation counts, so both sides of a pair share it. The engine core and the
// headless player must be running before a forest is built.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
// Defined in address sanitizer builds alone. Elsewhere the name is undefined, which #if reads as
// 0, so the counter, its hooks and the counting loop drop out together.
#define BENCH_TREE_COUNTS_ALLOCATIONS 1
#endif

using namespace Quarn::BehaviourTree;
using scripting::MakeRef;
using scripting::Ref;

namespace BenchTree
{
// Succeeds, or every period-th activation runs for one tick first.
class BenchAction final : public TreeAction
{
public:
    // 0 means the action never returns Running. With 7, activations 7, 14, 21 and so on take one
    // extra Step.
    int32_t period = 0;
    bool fails = false;
    // Begin adds to this before Step reads it, so the first activation is number 1. It is not
    // reset, and the direct loop advances it too.
    int32_t activations = 0;
    bool ranOnce = false;
    void Begin() override
    {
        ++activations;
        ranOnce = false;
    }
    TaskStatus Step() override
    {
        // With period 3, the third activation's first Step sees 3 % 3 == 0 and returns Running.
        // The second Step finds ranOnce set and gives the final status. The test on period comes
        // first because a remainder by 0 is undefined.
        if (period > 0 && activations % period == 0 && !ranOnce)
        {
            ranOnce = true;
            return TaskStatus::Running;
        }
        return fails ? TaskStatus::Failure : TaskStatus::Success;
    }
    void Conclude() override {}
};

// Its Step has one answer, Success, so a condition never stops the sequence that holds it and the
// actions behind it get their turn.
class BenchCondition final : public TreeCondition
{
public:
    TaskStatus Step() override { return TaskStatus::Success; }
};

// A sequence, or with selector set a selector.
class BenchComposite final : public TreeComposite
{
public:
    bool selector = false;
    void SetAbortKind(ConditionalAbortKind kind) { AbortKind = kind; }
    int32_t ActiveChildIndex() override { return m_Active; }
    // The child index must be in range and the last child's status must not have settled the
    // result: Success settles a selector, Failure a sequence. The children are read without a null
    // test, so a composite needs its children before this is asked.
    bool MayContinue() override
    {
        return m_Active < GetChildren()->Count() && m_Status != (selector ? TaskStatus::Success : TaskStatus::Failure);
    }
    void ChildFinished(TaskStatus status) override
    {
        m_Status = status;
        ++m_Active;
    }
    // Hands back the given status while no child has reported or another child may still run, and
    // otherwise the last child's status. For a selector over two failures and a success, the index
    // is 3 of 3 after the last child, so Success comes out. Had all three failed, Failure would.
    TaskStatus FinalStatus(TaskStatus status) override { return m_Status == TaskStatus::NotRunning || MayContinue() ? status : m_Status; }
    // Goes back to the aborted child. The status is cleared as well, because an old Failure in a
    // sequence would keep MayContinue false and the child would not run again.
    void AbortedAt(int32_t childIndex) override
    {
        m_Active = childIndex;
        m_Status = TaskStatus::NotRunning;
    }
    // Resets the composite for its next activation. Begin is not overridden here, so without this
    // a restarted tree would find the index past the last child and run nothing.
    void Conclude() override
    {
        m_Active = 0;
        m_Status = TaskStatus::NotRunning;
    }

private:
    int32_t m_Active = 0;
    TaskStatus m_Status = TaskStatus::NotRunning;
};
} // namespace BenchTree

// The template argument is the C++ base of the registered class, here and in the two registrations
// below.
SCRIPT_REGISTER_CLASS(BenchTree::BenchAction, "Bench.dll", "BenchTree", "BenchAction") { DeclareTaskClass<TreeAction>(c); }
SCRIPT_REGISTER_CLASS(BenchTree::BenchCondition, "Bench.dll", "BenchTree", "BenchCondition") { DeclareTaskClass<TreeCondition>(c); }
SCRIPT_REGISTER_CLASS(BenchTree::BenchComposite, "Bench.dll", "BenchTree", "BenchComposite") { DeclareTaskClass<TreeComposite>(c); }

namespace
{
constexpr int kBigTreeFrames = 10000;
constexpr int kSmallTreeFrames = 10000;
// These ticks run before timing starts and are left out of the figures.
constexpr int kWarmFrames = 200;

#if BENCH_TREE_COUNTS_ALLOCATIONS
// Shared by both benchmarks, so BenchTrees sets it to zero before each count.
long s_BenchTreeMallocs = 0;
// The hook is called for the whole process, so allocations by other threads during the count are
// included. It must not allocate itself, or it would be called again from inside its own call.
void BenchTreeMallocHook(const volatile void*, size_t)
{
    ++s_BenchTreeMallocs;
}
// Empty because the install call takes its two hooks as a pair and only allocations are counted.
void BenchTreeFreeHook(const volatile void*) {}
#endif

struct BenchForest
{
    Ref<QuarnEngine::GameObject> managerObject;
    Ref<BehaviorManager> manager;
    std::vector<Ref<QuarnEngine::GameObject>> objects;
    std::vector<Ref<TreeOwnerBehavior>> owners;
    // Every task of every tree, flat and in order of creation. A task left out of this list would
    // be missed by the direct loop and would make the big tree larger than its 1000 tasks.
    std::vector<Ref<TreeTask>> tasks;
};

Ref<BenchTree::BenchAction> BenchAction(BenchForest& forest, int32_t period)
{
    Ref<BenchTree::BenchAction> action = MakeRef<BenchTree::BenchAction>();
    action->period = period;
    forest.tasks.push_back(action);
    return action;
}

Ref<BenchTree::BenchComposite> BenchComposite(BenchForest& forest, bool selector, ConditionalAbortKind abort = ConditionalAbortKind::NoAbort)
{
    Ref<BenchTree::BenchComposite> composite = MakeRef<BenchTree::BenchComposite>();
    composite->selector = selector;
    composite->SetAbortKind(abort);
    forest.tasks.push_back(composite);
    return composite;
}

// Appends the child. A branch without children may have a null list, which counts as length 0.
void BenchAdd(const Ref<TreeBranchTask>& branch, const Ref<TreeTask>& child)
{
    branch->InsertChild(child, branch->GetChildren() != nullptr ? branch->GetChildren()->Count() : 0);
}

// A group of 12 tasks: an AbortLowerBranches sequence of a condition, a selector over two failing
// and one succeeding action, an action, and a sequence of four actions; every seventh action runs a
// tick before it succeeds.
Ref<TreeTask> BenchGroup(BenchForest& forest)
{
    // The tasks add up as group 1, condition 1, selector 1 with 3 actions, single action 1, and
    // sequence 1 with 4 actions, which is 12. BenchMakeForest relies on that number.
    Ref<BenchTree::BenchComposite> group = BenchComposite(forest, false, ConditionalAbortKind::AbortLowerBranches);
    Ref<BenchTree::BenchCondition> condition = MakeRef<BenchTree::BenchCondition>();
    forest.tasks.push_back(condition);
    BenchAdd(group, condition);
    Ref<BenchTree::BenchComposite> choose = BenchComposite(forest, true);
    for (int i = 0; i < 2; ++i)
    {
        Ref<BenchTree::BenchAction> failing = BenchAction(forest, 0);
        // Both fail each time, so the selector has to go on to its third action, and it is that
        // one's success that lets the group continue.
        failing->fails = true;
        BenchAdd(choose, failing);
    }
    BenchAdd(choose, BenchAction(forest, 7));
    BenchAdd(group, choose);
    BenchAdd(group, BenchAction(forest, 7));
    Ref<BenchTree::BenchComposite> walk = BenchComposite(forest, false);
    // The third step has period 7, like two other actions of the group. A full pass begins each of
    // them once, so their counts reach a multiple of 7 in the same pass.
    for (int i = 0; i < 4; ++i)
        BenchAdd(walk, BenchAction(forest, i == 2 ? 7 : 0));
    BenchAdd(group, walk);
    return group;
}

void BenchAddOwner(BenchForest& forest, const Ref<TreeTask>& root, int index)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Tree" + std::to_string(index));
    Ref<TreeOwnerBehavior> owner = object->AddComponent<TreeOwnerBehavior>();
    // Nothing starts on enabling. BenchMakeForest calls StartTree itself once all the trees are
    // complete.
    owner->SetStartOnEnable(false);
    // Without the restart a finished tree would have nothing left to run, and the later frames
    // would time an idle manager.
    owner->SetRestartOnComplete(true);
    owner->GetSource()->SetTasks(nullptr, root, nullptr);
    owner->GetSource()->SetHasLoaded(true);
    forest.objects.push_back(object);
    forest.owners.push_back(owner);
}

BenchForest BenchMakeForest(bool oneBigTree)
{
    BenchForest forest;
    forest.managerObject = QuarnEngine::GameObject::New("Behavior Manager");
    forest.manager = forest.managerObject->AddComponent<BehaviorManager>();
    // The ticks come from the benchmark's own TickAll calls, which is what makes a frame here one
    // tick.
    forest.manager->SetMode(TickMode::OnDemand);
    if (oneBigTree)
    {
        Ref<BenchTree::BenchComposite> root = BenchComposite(forest, false);
        // The root is already in the list, so 83 groups bring it to 1 + 83 * 12 = 997. Another
        // group would make 1009, so the loop below fills up with 3 single actions to exactly 1000.
        while (forest.tasks.size() + 12 <= 1000)
            BenchAdd(root, BenchGroup(forest));
        while (forest.tasks.size() < 1000)
            BenchAdd(root, BenchAction(forest, 0));
        BenchAddOwner(forest, root, 0);
    }
    else
        for (int t = 0; t < 100; ++t)
        {
            Ref<BenchTree::BenchComposite> root = BenchComposite(forest, false, ConditionalAbortKind::AbortLowerBranches);
            Ref<BenchTree::BenchCondition> condition = MakeRef<BenchTree::BenchCondition>();
            forest.tasks.push_back(condition);
            BenchAdd(root, condition);
            // Root, condition and 8 actions make 10 tasks. The fifth action has period 3, so a
            // tree does not finish in the same way on every pass.
            for (int i = 0; i < 8; ++i)
                BenchAdd(root, BenchAction(forest, i == 4 ? 3 : 0));
            BenchAddOwner(forest, root, t);
        }
    for (const Ref<TreeOwnerBehavior>& owner : forest.owners)
        owner->StartTree();
    return forest;
}

void BenchDestroyForest(BenchForest& forest)
{
    // The owners' objects go first, while the manager they ran under still exists.
    for (const Ref<QuarnEngine::GameObject>& object : forest.objects)
        QuarnEngine::Object::DestroyImmediate(object);
    QuarnEngine::Object::DestroyImmediate(forest.managerObject);
}

// The tasks' own calls, each task once per frame: what a tick costs without the manager.
void BenchDirectCalls(const BenchForest& forest, int frames)
{
    for (int frame = 0; frame < frames; ++frame)
        for (const Ref<TreeTask>& task : forest.tasks)
        {
            // Each task is called on its own, with no regard to the tree: a composite does not run
            // its children here, and an action that returns Running is concluded all the same.
            task->Begin();
            benchmark::DoNotOptimize(task->Step());
            task->Conclude();
        }
}

void BenchTrees(benchmark::State& state, bool oneBigTree, int frames)
{
    BenchForest forest = BenchMakeForest(oneBigTree);
    for (int i = 0; i < kWarmFrames; ++i)
        forest.manager->TickAll();
    PairedTiming timing(true);
    long pushes = 0;
    for (auto _ : state)
    {
        timing.Workload([&] {
            for (int frame = 0; frame < frames; ++frame)
            {
                forest.manager->TickAll();
                // Summed after each tick, which takes ExecutionCount as the number of task runs in
                // that tick. The reading is inside the timed part, at one addition per active tree
                // and frame.
                for (const Ref<TreeRuntimeRecord>& record : forest.manager->GetActiveTrees())
                    pushes += record->ExecutionCount;
            }
        });
        timing.Baseline([&] { BenchDirectCalls(forest, frames); });
    }
    timing.Report(state);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["task_runs_per_tick"] = static_cast<double>(pushes) / (iterations * frames);
    // Per task run beside per direct Begin+Step+Conclude: the wall clock's, and the thread CPU
    // time's, which leaves out waits for a processor on a loaded machine.
    const double directCalls = iterations * frames * static_cast<double>(forest.tasks.size());
    // The manager's time is divided by the runs it really made, since a tick need not run each
    // task once as the direct loop does. For example, 0.5 s over 10,000,000 runs is 50 ns. With no
    // runs the figure is 0 instead of a division by zero.
    const double managerNs = pushes > 0 ? timing.WorkloadSeconds() * 1e9 / static_cast<double>(pushes) : 0.0;
    // For one iteration the divisor is 10,000 frames * 1000 tasks = 10,000,000 calls, and it is
    // the same for both benchmarks, as 100 trees of 10 also make 1000 tasks.
    const double directNs = timing.BaselineSeconds() * 1e9 / directCalls;
    const double managerCpuNs = pushes > 0 ? timing.WorkloadCpuSeconds() * 1e9 / static_cast<double>(pushes) : 0.0;
    const double directCpuNs = timing.BaselineCpuSeconds() * 1e9 / directCalls;
    state.counters["manager_ns_per_task_run"] = managerNs;
    state.counters["direct_ns_per_task"] = directNs;
    state.counters["per_run_ratio"] = directNs > 0.0 ? managerNs / directNs : 0.0;
    state.counters["manager_cpu_ns_per_task_run"] = managerCpuNs;
    state.counters["direct_cpu_ns_per_task"] = directCpuNs;
    state.counters["per_run_cpu_ratio"] = directCpuNs > 0.0 ? managerCpuNs / directCpuNs : 0.0;
#if BENCH_TREE_COUNTS_ALLOCATIONS
    // The count has 1000 ticks of its own after the timed loop, and the sum is divided by the same
    // 1000 below.
    s_BenchTreeMallocs = 0;
    __sanitizer_install_malloc_and_free_hooks(&BenchTreeMallocHook, &BenchTreeFreeHook);
    for (int frame = 0; frame < 1000; ++frame)
        forest.manager->TickAll();
    __sanitizer_install_malloc_and_free_hooks(nullptr, nullptr);
    state.counters["allocations_per_tick"] = static_cast<double>(s_BenchTreeMallocs) / 1000.0;
#else
    state.counters["allocations_per_tick"] = -1.0; // counted in sanitizer builds only
#endif
    BenchDestroyForest(forest);
}

void OneTreeOfAThousandTasks(benchmark::State& state)
{
    BenchTrees(state, true, kBigTreeFrames);
}
// One iteration already holds 10,000 frames of each side, so the library is kept from choosing a
// count of its own.
BENCHMARK(OneTreeOfAThousandTasks)->Unit(benchmark::kMillisecond)->Iterations(1);

void AHundredTreesOfTenTasks(benchmark::State& state)
{
    BenchTrees(state, false, kSmallTreeFrames);
}
BENCHMARK(AHundredTreesOfTenTasks)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    // Made before the engine starts and destroyed after it stops, so it is in place for the
    // engine's whole run.
    IsolatedHome home;
    StartEngineCore(argc, argv);
    {
        // The inner block ends the harness before StopEngineCore is called, because the player
        // runs on top of the engine core.
        SceneHarness harness;
        if (!harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); }))
        {
            fprintf(stderr, "the player did not start: %s\n", harness.GetError().c_str());
            return 1;
        }
        harness.StepFrames(3);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    StopEngineCore();
    return 0;
}
