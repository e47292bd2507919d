#pragma once
#include <cstdint>
#include <vector>

#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/BehaviourTree/TreeBranchTask.h"

// The composites: in which order the children of a branch run and what the branch reports. A
// composite never steps a child; it answers the manager's branch questions (which child next, may
// another begin, the branch's own status) and records what the manager tells it. Run state lives
// from Begin (or Awaken) to Conclude and is never stored.
namespace Quarn::BehaviourTree::Tasks
{
#define COMPOSITE_NO_FIELDS(FIELD)

// Children left to right until one fails (the sequence fails) or all have succeeded.
class Sequence : public TreeComposite
{
    SCRIPT_DECLARE_FIELDS(Sequence, COMPOSITE_NO_FIELDS);
    ~Sequence() override;
    int32_t ActiveChildIndex() override;
    bool MayContinue() override;
    void ChildFinished(TaskStatus status) override;
    void AbortedAt(int32_t childIndex) override;
    void Conclude() override;

private:
    int32_t currentChildIndex = 0;
    TaskStatus executionStatus = TaskStatus::NotRunning;
};

// Children left to right until one succeeds (the selector succeeds) or all have failed.
class Selector : public TreeComposite
{
    SCRIPT_DECLARE_FIELDS(Selector, COMPOSITE_NO_FIELDS);
    ~Selector() override;
    int32_t ActiveChildIndex() override;
    bool MayContinue() override;
    void ChildFinished(TaskStatus status) override;
    void AbortedAt(int32_t childIndex) override;
    void Conclude() override;

private:
    int32_t currentChildIndex = 0;
    TaskStatus executionStatus = TaskStatus::NotRunning;
};

// A selector over its children ordered by descending PriorityScore, asked anew at every Begin;
// equal scores keep child order.
class PrioritySelector : public TreeComposite
{
    SCRIPT_DECLARE_FIELDS(PrioritySelector, COMPOSITE_NO_FIELDS);
    ~PrioritySelector() override;
    void Begin() override;
    int32_t ActiveChildIndex() override;
    bool MayContinue() override;
    void ChildFinished(TaskStatus status) override;
    // Resumes at the aborting child, wherever the priorities placed it.
    void AbortedAt(int32_t childIndex) override;
    void Conclude() override;
    const std::vector<int32_t>& GetChildrenExecutionOrder() const { return childrenExecutionOrder; }

private:
    int32_t currentChildIndex = 0;
    TaskStatus executionStatus = TaskStatus::NotRunning;
    std::vector<int32_t> childrenExecutionOrder;
};

#define RANDOM_COMPOSITE_FIELDS(FIELD)                                                                             \
    FIELD(public, int32_t, seed, 0, .Attr<TooltipNote>("Seed the random number generator to make things easier to debug")) \
    FIELD(public, bool, useSeed, false, .Attr<TooltipNote>("Do we want to use the seed?"))

// The shuffled order both random composites run their children in. Draws come from the engine's
// shared generator, which a set seed reseeds for every other user too.
class ShuffledChildOrder
{
public:
    // Every child index, 0 to count - 1, in child order; the stack emptied.
    void Reset(int32_t childCount);
    // Pushes every index of the list in a new random order, permuting the list as it goes.
    void Shuffle();
    bool Empty() const { return childrenExecutionOrder.empty(); }
    int32_t Top() const { return childrenExecutionOrder.back(); }
    void Pop();
    void Clear() { childrenExecutionOrder.clear(); }
    // The children in the order they will run, the next first.
    std::vector<int32_t> PendingOrder() const { return {childrenExecutionOrder.rbegin(), childrenExecutionOrder.rend()}; }

private:
    std::vector<int32_t> childIndexList;
    // Used as a stack: the back runs next.
    std::vector<int32_t> childrenExecutionOrder;
};

// A selector over its children in a shuffled order.
class RandomSelector : public TreeComposite
{
    SCRIPT_DECLARE_FIELDS(RandomSelector, RANDOM_COMPOSITE_FIELDS);
    ~RandomSelector() override;
    void Awaken() override;
    void Begin() override;
    int32_t ActiveChildIndex() override;
    bool MayContinue() override;
    void ChildFinished(TaskStatus status) override;
    // Ignores the index: the rest of the order is dropped and a new one drawn over all children.
    void AbortedAt(int32_t childIndex) override;
    void Conclude() override;
    void RestoreDefaults() override;
    std::vector<int32_t> PendingOrder() const { return m_Order.PendingOrder(); }

private:
    TaskStatus executionStatus = TaskStatus::NotRunning;
    ShuffledChildOrder m_Order;
};

// A sequence over its children in a shuffled order.
class RandomSequence : public TreeComposite
{
    SCRIPT_DECLARE_FIELDS(RandomSequence, RANDOM_COMPOSITE_FIELDS);
    ~RandomSequence() override;
    void Awaken() override;
    void Begin() override;
    int32_t ActiveChildIndex() override;
    bool MayContinue() override;
    void ChildFinished(TaskStatus status) override;
    void AbortedAt(int32_t childIndex) override;
    void Conclude() override;
    void RestoreDefaults() override;
    std::vector<int32_t> PendingOrder() const { return m_Order.PendingOrder(); }

private:
    TaskStatus executionStatus = TaskStatus::NotRunning;
    ShuffledChildOrder m_Order;
};

// Begins every child at once, each on a stack of its own, and keeps one status per child. An
// abort ignores the index: every child begins again at the next run.
class Parallel : public TreeComposite
{
    SCRIPT_DECLARE_FIELDS(Parallel, COMPOSITE_NO_FIELDS);
    ~Parallel() override;
    void Awaken() override;
    bool RunsChildrenInParallel() override;
    int32_t ActiveChildIndex() override;
    bool MayContinue() override;
    void ChildBeganAt(int32_t childIndex) override;
    void ChildFinishedAt(int32_t childIndex, TaskStatus status) override;
    // Failure when any child failed, else running while any runs, else success.
    TaskStatus FinalStatus(TaskStatus status) override;
    void AbortedAt(int32_t childIndex) override;
    void Conclude() override;

private:
    int32_t currentChildIndex = 0;
    std::vector<TaskStatus> executionStatus;
};

class ParallelSelector : public TreeComposite
{
    SCRIPT_DECLARE_FIELDS(ParallelSelector, COMPOSITE_NO_FIELDS);
    ~ParallelSelector() override;
    void Awaken() override;
    bool RunsChildrenInParallel() override;
    int32_t ActiveChildIndex() override;
    bool MayContinue() override;
    void ChildBeganAt(int32_t childIndex) override;
    void ChildFinishedAt(int32_t childIndex, TaskStatus status) override;
    // Success when any child succeeded, else running while any runs, else failure.
    TaskStatus FinalStatus(TaskStatus status) override;
    void AbortedAt(int32_t childIndex) override;
    void Conclude() override;

private:
    int32_t currentChildIndex = 0;
    std::vector<TaskStatus> executionStatus;
};

// A selector whose children each run on a stack of their own and whose earlier children are tried
// again every tick: when one of them succeeds or runs, the child that was running is interrupted.
class SelectorEvaluator : public TreeComposite
{
    SCRIPT_DECLARE_FIELDS(SelectorEvaluator, COMPOSITE_NO_FIELDS);
    ~SelectorEvaluator() override;
    bool RunsChildrenInParallel() override;
    bool WantsReevaluation() override;
    int32_t ActiveChildIndex() override;
    void ChildBeganAt(int32_t childIndex) override;
    bool MayContinue() override;
    void ChildFinishedAt(int32_t childIndex, TaskStatus status) override;
    TaskStatus FinalStatus(TaskStatus status) override;
    void AbortedAt(int32_t childIndex) override;
    void Conclude() override;
    bool ReevaluationBegin() override;
    void ReevaluationDone(TaskStatus status) override;

private:
    int32_t currentChildIndex = 0;
    TaskStatus executionStatus = TaskStatus::NotRunning;
    // -1 while no re-evaluation is under way.
    int32_t storedCurrentChildIndex = -1;
    TaskStatus storedExecutionStatus = TaskStatus::NotRunning;
};
} // namespace Quarn::BehaviourTree::Tasks
