/*
 * Decides for each composite task which child runs next, when to stop and which status results.
 * ActiveChildIndex names the child and MayContinue says whether it may begin; the ChildBeganAt,
 * ChildFinished and ChildFinishedAt callbacks then update the state those two read. Sequential
 * composites keep a position and the last status, random ones a shuffled stack, and parallel ones
 * a status per child. Awaken has to run before the random and parallel composites start, since it
 * sizes their lists. Conclude resets the run state, and the registrations at the end declare the
 * classes with their editor texts.
 */
#include "Scripts/BehaviourTree/Tasks/Composites/CompositeTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/BehaviorManager.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/Engine/Random.h"

namespace Quarn::BehaviourTree::Tasks
{
namespace
{
// A branch whose child list was never created counts as having no children. Callers in this file
// index Children only below this count, which also spares them a null check.
int32_t CompositeChildCount(const TreeBranchTask& branch)
{
    return branch.GetChildren() != nullptr ? branch.GetChildren()->Count() : 0;
}

// One status per child, all not running; sized by the child count at Awaken.
void CompositeResetStatuses(std::vector<TaskStatus>& statuses)
{
    for (TaskStatus& status : statuses)
        status = TaskStatus::NotRunning;
}

// An index outside the list is dropped. This matters because the list is sized once at Awaken, so
// a child added later has no slot.
void CompositeRecordStatus(std::vector<TaskStatus>& statuses, int32_t childIndex, TaskStatus status)
{
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < statuses.size())
        statuses[static_cast<size_t>(childIndex)] = status;
}

// An empty list answers false for any status, which decides what a parallel composite without
// children returns.
bool CompositeAnyIs(const std::vector<TaskStatus>& statuses, TaskStatus wanted)
{
    for (TaskStatus status : statuses)
        if (status == wanted)
            return true;
    return false;
}
} // namespace

Sequence::~Sequence() = default;

// After the last child has finished this equals the child count, so it names a real child only
// while MayContinue is true.
int32_t Sequence::ActiveChildIndex()
{
    return currentChildIndex;
}

// Both conditions are needed: the first ends the run after the last child, the second ends it
// early. With three children of which the second fails, the index is 2 and still below 3, but the
// Failure stops the sequence.
bool Sequence::MayContinue()
{
    return currentChildIndex < CompositeChildCount(*this) && executionStatus != TaskStatus::Failure;
}

void Sequence::ChildFinished(TaskStatus status)
{
    // Advances on failure as well; it is the stored status, not the position, that keeps the next
    // child from starting.
    ++currentChildIndex;
    executionStatus = status;
}

// Resumes at the given child instead of starting over. The status is cleared too, because a
// Failure left from before the abort would make MayContinue refuse that child.
void Sequence::AbortedAt(int32_t childIndex)
{
    currentChildIndex = childIndex;
    executionStatus = TaskStatus::NotRunning;
}

// Puts both fields back to their starting values; otherwise the next run would begin past the last
// child or with an old Failure and run nothing.
void Sequence::Conclude()
{
    currentChildIndex = 0;
    executionStatus = TaskStatus::NotRunning;
}

Selector::~Selector() = default;

int32_t Selector::ActiveChildIndex()
{
    return currentChildIndex;
}

// Mirror of Sequence: a Failure moves on to the next child and a Success ends the run. If the
// first of three children succeeds, the index is 1 but no further child may begin.
bool Selector::MayContinue()
{
    return currentChildIndex < CompositeChildCount(*this) && executionStatus != TaskStatus::Success;
}

// The last child's status stays in executionStatus, so after every child has failed it holds
// Failure.
void Selector::ChildFinished(TaskStatus status)
{
    ++currentChildIndex;
    executionStatus = status;
}

// Goes back to the given child and forgets the last result, since a remaining Success would block
// the restart.
void Selector::AbortedAt(int32_t childIndex)
{
    currentChildIndex = childIndex;
    executionStatus = TaskStatus::NotRunning;
}

void Selector::Conclude()
{
    currentChildIndex = 0;
    executionStatus = TaskStatus::NotRunning;
}

PrioritySelector::~PrioritySelector() = default;

// Builds the order by insertion sort, highest score first, from scratch on each start so that
// changed priorities count. Scores 1, 3, 3 for children 0, 1, 2 give [0], then [1, 0], then [1, 2,
// 0].
void PrioritySelector::Begin()
{
    childrenExecutionOrder.clear();
    const int32_t count = CompositeChildCount(*this);
    for (int32_t i = 0; i < count; ++i)
    {
        const float score = (*Children)[i]->PriorityScore();
        // Before the first child that scores lower: equal scores stay in child order.
        size_t position = 0;
        // Placed children are asked for their score again at each comparison, so the order is only
        // reliable if PriorityScore gives steady answers throughout Begin. The negated less-than
        // walks past equal scores.
        while (position < childrenExecutionOrder.size() && !((*Children)[childrenExecutionOrder[position]]->PriorityScore() < score))
            ++position;
        childrenExecutionOrder.insert(childrenExecutionOrder.begin() + static_cast<std::ptrdiff_t>(position), i);
    }
}

int32_t PrioritySelector::ActiveChildIndex()
{
    // Past the end (a finished order) no child exists; the manager then begins none.
    if (currentChildIndex < 0 || static_cast<size_t>(currentChildIndex) >= childrenExecutionOrder.size())
        return -1;
    // Translates a position in the order into a child index: with the order [1, 2, 0], position 2
    // means child 0.
    return childrenExecutionOrder[static_cast<size_t>(currentChildIndex)];
}

bool PrioritySelector::MayContinue()
{
    return currentChildIndex < CompositeChildCount(*this) && executionStatus != TaskStatus::Success;
}

// Moves along the priority order, not the child list; the finished child's own index plays no
// part.
void PrioritySelector::ChildFinished(TaskStatus status)
{
    ++currentChildIndex;
    executionStatus = status;
}

void PrioritySelector::AbortedAt(int32_t childIndex)
{
    // The child's index is taken as a position in the priority order.
    currentChildIndex = childIndex;
    executionStatus = TaskStatus::NotRunning;
}

void PrioritySelector::Conclude()
{
    // Only the position and status are reset; the old order stays until the next Begin rebuilds
    // it.
    currentChildIndex = 0;
    executionStatus = TaskStatus::NotRunning;
}

// Fills the pool with 0 to childCount - 1 and empties the drawn order. It does not shuffle, so
// nothing can be taken until Shuffle has run.
void ShuffledChildOrder::Reset(int32_t childCount)
{
    childIndexList.clear();
    for (int32_t i = 0; i < childCount; ++i)
        childIndexList.push_back(i);
    childrenExecutionOrder.clear();
}

// A Fisher-Yates shuffle that records each draw. With [0, 1, 2] and draws j = 0, 1, 0, the order
// becomes [0, 1, 2] while the pool ends as [2, 1, 0]. The pool always keeps each index once, so it
// can be shuffled again without Reset. The order is only appended to, so it must be empty
// beforehand or children would appear twice.
void ShuffledChildOrder::Shuffle()
{
    for (auto k = static_cast<int32_t>(childIndexList.size()); k > 0; --k)
    {
        // The draw has to stay below k, since entries from k onward were already taken in this
        // pass.
        const int32_t j = QuarnEngine::Random::RandomRangeInt(0, k);
        const int32_t drawn = childIndexList[static_cast<size_t>(j)];
        childrenExecutionOrder.push_back(drawn);
        // Swaps the drawn index with the last undrawn one, which puts it out of reach once k
        // shrinks.
        childIndexList[static_cast<size_t>(j)] = childIndexList[static_cast<size_t>(k - 1)];
        childIndexList[static_cast<size_t>(k - 1)] = drawn;
    }
}

// Takes from the back, so the order is used up in reverse of the draws. An empty order is left
// alone, because pop_back on an empty vector is undefined.
void ShuffledChildOrder::Pop()
{
    if (!childrenExecutionOrder.empty())
        childrenExecutionOrder.pop_back();
}

// The two random composites differ only in the status that stops them.
#define RANDOM_COMPOSITE_DEFINITION(Class, stopStatus)                      \
    Class::~Class() = default;                                              \
    void Class::Awaken()                                                    \
    {                                                                       \
        if (useSeed)                                                        \
            QuarnEngine::Random::set_seed(seed);                            \
        m_Order.Reset(CompositeChildCount(*this));                          \
    }                                                                       \
    void Class::Begin()                                                     \
    {                                                                       \
        m_Order.Shuffle();                                                  \
    }                                                                       \
    int32_t Class::ActiveChildIndex()                                       \
    {                                                                       \
        return m_Order.Empty() ? -1 : m_Order.Top();                        \
    }                                                                       \
    bool Class::MayContinue()                                               \
    {                                                                       \
        return !m_Order.Empty() && executionStatus != (stopStatus);         \
    }                                                                       \
    void Class::ChildFinished(TaskStatus status)                            \
    {                                                                       \
        m_Order.Pop();                                                      \
        executionStatus = status;                                           \
    }                                                                       \
    void Class::AbortedAt(int32_t)                                          \
    {                                                                       \
        m_Order.Clear();                                                    \
        executionStatus = TaskStatus::NotRunning;                           \
        m_Order.Shuffle();                                                  \
    }                                                                       \
    void Class::Conclude()                                                  \
    {                                                                       \
        executionStatus = TaskStatus::NotRunning;                           \
        m_Order.Clear();                                                    \
    }                                                                       \
    void Class::RestoreDefaults()                                           \
    {                                                                       \
        seed = 0;                                                           \
        useSeed = false;                                                    \
    }

// RandomSelector stops on Success, RandomSequence on Failure. Each finished child is popped, so an
// empty order means that all have run. An abort does not resume at the given child: it clears the
// order and shuffles all children anew, with Clear first because Shuffle appends. The seed is
// applied once in Awaken through a static call, so it reseeds a generator that other users of
// Random share.
RANDOM_COMPOSITE_DEFINITION(RandomSelector, TaskStatus::Success)
RANDOM_COMPOSITE_DEFINITION(RandomSequence, TaskStatus::Failure)
#undef RANDOM_COMPOSITE_DEFINITION

// The two parallel composites differ only in how the children's statuses combine.
#define PARALLEL_COMPOSITE_DEFINITION(Class)                                          \
    Class::~Class() = default;                                                        \
    void Class::Awaken()                                                              \
    {                                                                                 \
        executionStatus.assign(static_cast<size_t>(CompositeChildCount(*this)), TaskStatus::NotRunning); \
    }                                                                                 \
    bool Class::RunsChildrenInParallel()                                              \
    {                                                                                 \
        return true;                                                                  \
    }                                                                                 \
    int32_t Class::ActiveChildIndex()                                                 \
    {                                                                                 \
        return currentChildIndex;                                                     \
    }                                                                                 \
    bool Class::MayContinue()                                                         \
    {                                                                                 \
        return currentChildIndex < CompositeChildCount(*this);                        \
    }                                                                                 \
    void Class::ChildBeganAt(int32_t childIndex)                                      \
    {                                                                                 \
        ++currentChildIndex;                                                          \
        CompositeRecordStatus(executionStatus, childIndex, TaskStatus::Running);      \
    }                                                                                 \
    void Class::ChildFinishedAt(int32_t childIndex, TaskStatus status)                \
    {                                                                                 \
        CompositeRecordStatus(executionStatus, childIndex, status);                   \
    }                                                                                 \
    void Class::AbortedAt(int32_t)                                                    \
    {                                                                                 \
        currentChildIndex = 0;                                                        \
        CompositeResetStatuses(executionStatus);                                      \
    }                                                                                 \
    void Class::Conclude()                                                            \
    {                                                                                 \
        currentChildIndex = 0;                                                        \
        CompositeResetStatuses(executionStatus);                                      \
    }

PARALLEL_COMPOSITE_DEFINITION(Parallel)
PARALLEL_COMPOSITE_DEFINITION(ParallelSelector)
#undef PARALLEL_COMPOSITE_DEFINITION

TaskStatus Parallel::FinalStatus(TaskStatus)
{
    // Failure is looked for first, so one failed child decides the result even while others run:
    // Success, Failure, Running gives Failure. The passed status is ignored in favour of the
    // recorded ones.
    if (CompositeAnyIs(executionStatus, TaskStatus::Failure))
        return TaskStatus::Failure;
    // Success is what remains when no child has failed or is running, and therefore also the
    // result without children.
    return CompositeAnyIs(executionStatus, TaskStatus::Running) ? TaskStatus::Running : TaskStatus::Success;
}

TaskStatus ParallelSelector::FinalStatus(TaskStatus)
{
    // The opposite priority to Parallel: a single Success outweighs both failed and running
    // children.
    if (CompositeAnyIs(executionStatus, TaskStatus::Success))
        return TaskStatus::Success;
    // Without any children this ends in Failure, where Parallel would report Success.
    return CompositeAnyIs(executionStatus, TaskStatus::Running) ? TaskStatus::Running : TaskStatus::Failure;
}

SelectorEvaluator::~SelectorEvaluator() = default;

// Declared parallel although MayContinue lets only one child run in normal operation; during
// re-evaluation an earlier child may begin while the stored one has not yet been interrupted.
bool SelectorEvaluator::RunsChildrenInParallel()
{
    return true;
}

bool SelectorEvaluator::WantsReevaluation()
{
    return true;
}

int32_t SelectorEvaluator::ActiveChildIndex()
{
    return currentChildIndex;
}

// The index moves on at the start of a child, not at its end, so while child 2 runs it is 3. The
// re-evaluation code relies on this when it subtracts 1 to find the running child.
void SelectorEvaluator::ChildBeganAt(int32_t)
{
    ++currentChildIndex;
    executionStatus = TaskStatus::Running;
}

bool SelectorEvaluator::MayContinue()
{
    // A running child blocks the next one, which makes this a selector despite the parallel flag.
    // Only a Failure or a fresh start lets another child begin.
    if (executionStatus == TaskStatus::Success || executionStatus == TaskStatus::Running)
        return false;
    // While re-evaluating, only the children before the one that was running may begin.
    if (storedCurrentChildIndex != -1)
        return currentChildIndex < storedCurrentChildIndex - 1;
    return currentChildIndex < CompositeChildCount(*this);
}

void SelectorEvaluator::ChildFinishedAt(int32_t, TaskStatus status)
{
    // Only final results are taken over. A Failure replaces Running here and thereby opens the way
    // for the next child in MayContinue.
    if (status == TaskStatus::Success || status == TaskStatus::Failure)
        executionStatus = status;
}

TaskStatus SelectorEvaluator::FinalStatus(TaskStatus)
{
    return executionStatus;
}

// Sets the position to the child itself, not one past it, because ChildBeganAt will advance it
// when that child begins again.
void SelectorEvaluator::AbortedAt(int32_t childIndex)
{
    currentChildIndex = childIndex;
    executionStatus = TaskStatus::NotRunning;
}

void SelectorEvaluator::Conclude()
{
    currentChildIndex = 0;
    executionStatus = TaskStatus::NotRunning;
}

// Parks the current position and status, then restarts the selection from child 0. If child 2 was
// running, 3 is stored and MayContinue admits children 0 and 1. If child 0 was running, 1 is
// stored and none may begin.
bool SelectorEvaluator::ReevaluationBegin()
{
    // With no child begun there is nothing to compare against, so the pass is declined and the
    // stored values stay untouched.
    if (executionStatus == TaskStatus::NotRunning)
        return false;
    storedCurrentChildIndex = currentChildIndex;
    storedExecutionStatus = executionStatus;
    currentChildIndex = 0;
    executionStatus = TaskStatus::NotRunning;
    return true;
}

void SelectorEvaluator::ReevaluationDone(TaskStatus)
{
    // NotRunning means that no earlier child began, Failure that those tried did not succeed.
    // Either way the running child keeps its place, and its position and status are put back.
    if (executionStatus == TaskStatus::NotRunning || executionStatus == TaskStatus::Failure)
    {
        currentChildIndex = storedCurrentChildIndex;
        executionStatus = storedExecutionStatus;
    }
    else
    {
        // A child before the running one won: the running one gives way.
        const int32_t previous = storedCurrentChildIndex - 1;
        // Here an earlier child is Running or has succeeded, and the current fields already
        // describe it, so they are kept. With 3 stored, child 2 is interrupted. The range check
        // covers a stored position of 0, which gives -1, and a child list that has become shorter.
        if (BehaviorManager* manager = BehaviorManager::Instance())
            if (previous >= 0 && previous < CompositeChildCount(*this))
                manager->InterruptTask(Owner, (*Children)[previous].Get(), this);
    }
    // The value -1 marks that no re-evaluation is under way. If the old position stayed,
    // MayContinue would go on limiting later runs to the children before it.
    storedCurrentChildIndex = -1;
    storedExecutionStatus = TaskStatus::NotRunning;
}
} // namespace Quarn::BehaviourTree::Tasks

using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::IconNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::kGeneralTasks;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// The class is registered under its name in kGeneralTasks, and the body fills in its declaration
// through c. COMPOSITE_NO_FIELDS is used because the position and status are run state, not
// settings.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Sequence, kGeneralTasks, "Sequence", COMPOSITE_NO_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeComposite>(c);
    // The two literals are joined by the compiler, so the space at the end of the first is needed
    // to keep the words apart.
    c.ClassAttr<DescriptionNote>("The sequence task runs its children one after another, left to right. It will return failure as soon as one "
                                 "of its child tasks return failure, and success once every child has succeeded.");
    c.ClassAttr<IconNote>("{SkinColor}SequenceIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "Sequence"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Selector, kGeneralTasks, "Selector", COMPOSITE_NO_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeComposite>(c);
    c.ClassAttr<DescriptionNote>("The selector task runs its children one after another, left to right. It will return success as soon as one "
                                 "of its child tasks return success, and failure once every child has failed.");
    c.ClassAttr<IconNote>("{SkinColor}SelectorIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "Selector"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PrioritySelector, kGeneralTasks, "PrioritySelector", COMPOSITE_NO_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeComposite>(c);
    c.ClassAttr<DescriptionNote>("Similar to the selector task, the priority selector task will return success as soon as a child task returns "
                                 "success. Its children run in the order of their priority, highest first, asked anew each time the task starts.");
    c.ClassAttr<IconNote>("{SkinColor}PrioritySelectorIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "PrioritySelector"));
}

// The random composites pass a field list of their own, as they have settings: the seed and
// whether to use it, which RestoreDefaults sets back to 0 and false.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::RandomSelector, kGeneralTasks, "RandomSelector", RANDOM_COMPOSITE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeComposite>(c);
    c.ClassAttr<DescriptionNote>("Similar to the selector task, the random selector task will return success as soon as a child task returns "
                                 "success. Its children run in an order shuffled each time the task starts; it fails once every child has failed.");
    c.ClassAttr<IconNote>("{SkinColor}RandomSelectorIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "RandomSelector"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::RandomSequence, kGeneralTasks, "RandomSequence", RANDOM_COMPOSITE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeComposite>(c);
    c.ClassAttr<DescriptionNote>("Similar to the sequence task, the random sequence task will return success as soon as every child task returns "
                                 "success. Its children run in an order shuffled each time the task starts; it fails as soon as one child fails.");
    c.ClassAttr<IconNote>("{SkinColor}RandomSequenceIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "RandomSequence"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Parallel, kGeneralTasks, "Parallel", COMPOSITE_NO_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeComposite>(c);
    // The success rule in this text comes from FinalStatus, so a change to the order of its checks
    // has to be reflected here.
    c.ClassAttr<DescriptionNote>("Similar to the sequence task, the parallel task will run each child task until a child task returns failure. All "
                                 "children run at once; the task succeeds when every child has succeeded and ends the others when one fails.");
    c.ClassAttr<IconNote>("{SkinColor}ParallelIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "Parallel"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParallelSelector, kGeneralTasks, "ParallelSelector", COMPOSITE_NO_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeComposite>(c);
    c.ClassAttr<DescriptionNote>("Similar to the selector task, the parallel selector task will return success as soon as a child task returns "
                                 "success. All children run at once; the others are ended when one succeeds, and the task fails when all have failed.");
    c.ClassAttr<IconNote>("{SkinColor}ParallelSelectorIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "ParallelSelector"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SelectorEvaluator, kGeneralTasks, "SelectorEvaluator", COMPOSITE_NO_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeComposite>(c);
    // "Run or succeed" matches ReevaluationDone, which interrupts for an earlier child that is
    // Running as well as for one that has already succeeded.
    c.ClassAttr<DescriptionNote>("The selector evaluator is a selector task which reevaluates its children every tick. When a child before the one "
                                 "that runs can now run or succeed, the running child is interrupted and the earlier one takes its place.");
    c.ClassAttr<IconNote>("{SkinColor}SelectorEvaluatorIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "SelectorEvaluator"));
}
