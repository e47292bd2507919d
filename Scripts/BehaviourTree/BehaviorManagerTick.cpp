// The tick of the behaviour manager: running tasks and their children, re-examining branch tasks and
// watched conditions, conditional aborts and interruptions.
#include "Scripts/BehaviourTree/BehaviorManager.h"

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/InstancePool.h"
#include "Scripts/BehaviourTree/Internal/ManagerRunning.h"
#include "Scripts/BehaviourTree/Internal/ManagerTrace.h"
#include "Scripts/BehaviourTree/Internal/RecordTaskKinds.h"
#include "Scripts/BehaviourTree/Internal/TreeEngineLog.h"
#include "Scripts/BehaviourTree/TreeBranchTask.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/Engine/Time.h"

namespace Quarn::BehaviourTree
{
namespace
{
// A task without run info counts as enabled.
bool TickTaskDisabled(const TreeTask* task)
{
    return task->GetRunInfo() != nullptr && task->GetRunInfo()->Disabled;
}

// Does nothing when the index yields no task or the task has no run info, so callers need not
// check first.
void TickSetRechecking(const TreeRuntimeRecord& record, int32_t taskIndex, bool rechecking)
{
    if (TreeTask* task = record.TaskAt(taskIndex))
        if (TaskRunInfo* info = task->GetRunInfo().Get())
            info->Rechecking = rechecking;
}

// Gives the entry back and takes it out of the list and the map.
void TickDropRecheck(TreeRuntimeRecord& record, size_t position)
{
    // This reference keeps the entry alive past the erase, since its TaskIndex is still needed and
    // the entry itself goes to the pool last.
    scripting::Ref<ConditionalRecheck> recheck = record.Rechecks[position];
    TickSetRechecking(record, recheck->TaskIndex, false);
    record.UnmapRecheck(recheck->TaskIndex);
    // Later entries move down by one here, so loops that drop entries walk from the back or
    // correct their index.
    record.Rechecks.erase(record.Rechecks.begin() + static_cast<std::ptrdiff_t>(position));
    InstancePool::ReturnInstance(recheck);
}
} // namespace

void BehaviorManager::TickAll()
{
    // Walks by index because a tick may change the list, which would invalidate iterators.
    for (size_t i = 0; i < m_ActiveTrees.size();)
    {
        // Holds the record through its tick and the comparison after it, even if the tree stops
        // and leaves the list meanwhile.
        scripting::Ref<TreeRuntimeRecord> record = m_ActiveTrees[i];
        TickTree(record.Get());
        // A tree that stopped during its tick left the list: the next one now sits at this position.
        if (i < m_ActiveTrees.size() && m_ActiveTrees[i] == record)
            ++i;
        else
            for (size_t found = 0; found < m_ActiveTrees.size(); ++found)
                if (m_ActiveTrees[found] == record)
                {
                    // The record moved because the list changed around it. With A, B, C and A
                    // leaving during B's tick, B is found at 0 and the walk goes on at 1 with C,
                    // so B is not ticked twice.
                    i = found + 1;
                    break;
                }
    }
}

void BehaviorManager::TickOwner(TreeOwnerBehavior* owner)
{
    if (owner == nullptr || owner->nativePtr == nullptr || !IsTreeRunning(owner))
        return;
    if (TreeRuntimeRecord* record = RecordOf(owner))
        TickTree(record);
}

void BehaviorManager::TickTree(TreeRuntimeRecord* record)
{
    if (record == nullptr)
        return;
    // Tasks run below may stop the tree, and this reference keeps the record valid until the tick
    // returns.
    scripting::Ref<TreeRuntimeRecord> keep(record);
    // Task pops during the tick need not hold the record themselves; a nested tick of another tree
    // names its own and gives this one back when it ends.
    TreeRuntimeRecord* const outerTicking = m_TickingRecord;
    m_TickingRecord = record;
    // Restoring in a destructor covers an exception thrown by a task as well as the normal return.
    struct TickingRestore
    {
        TreeRuntimeRecord*& ticking;
        TreeRuntimeRecord* outer;
        ~TickingRestore() { ticking = outer; }
    } restore{m_TickingRecord, outerTicking};
    // RunBranchTask compares this count with m_MaxTaskRunsPerTick, so the budget starts afresh
    // with each tick of the tree.
    record->ExecutionCount = 0;
    // Both re-examinations come before the stacks run: an interruption requested here is carried
    // out, and an aborted branch picks its new child, in the same tick.
    RecheckBranchTasks(record);
    RecheckConditions(record);
    // From the last stack to the first, so stacks appended for parallel children during this pass
    // are not visited again by it. Stacks can also vanish meanwhile, hence the repeated range
    // checks on j.
    for (int32_t j = static_cast<int32_t>(record->ActiveStacks.size()) - 1; j >= 0; --j)
    {
        TaskStatus status = TaskStatus::NotRunning;
        // An entry other than -1 is the index of the task down to which this stack must be ended.
        // It is reset before tasks end, so the request is handled once.
        if (static_cast<size_t>(j) < record->ActiveStacks.size() && record->InterruptionIndex[static_cast<size_t>(j)] != -1)
        {
            const int32_t target = record->InterruptionIndex[static_cast<size_t>(j)];
            record->InterruptionIndex[static_cast<size_t>(j)] = -1;
            // Held separately because ending tasks may take the stack out of the record; the
            // comparison further down tells whether position j still means this list.
            scripting::Ref<TaskIndexList> stack = record->ActiveStacks[static_cast<size_t>(j)];
            while (stack->Count() > 0 && stack->Items().back() != target)
            {
                const int32_t before = stack->Count();
                EndTaskOnStack(record, stack->Items().back(), j, status, true, true);
                // A call that did not shorten the stack would make this loop endless, so it gives
                // up instead.
                if (stack->Count() >= before)
                    break;
            }
            if (static_cast<size_t>(j) < record->ActiveStacks.size() && record->ActiveStacks[static_cast<size_t>(j)] == stack &&
                stack->Count() > 0 && stack->Items().back() == target)
            {
                // A branch task chooses the status it is interrupted with; another task ends with
                // the status held so far.
                if (TreeBranchTask* branch = RecordBranchAt(*record, target))
                    status = branch->InterruptStatus();
                EndTaskOnStack(record, target, j, status, true, true);
            }
        }
        int32_t previous = -1;
        // Runs whatever is on top, handing each result to the next run, until something is
        // Running, the stack is empty or the tree has stopped.
        while (status != TaskStatus::Running)
        {
            if (static_cast<size_t>(j) >= record->ActiveStacks.size())
                break;
            const int32_t top = record->TopOf(j);
            // A finished task that is not instant stays on top with its result in StackStatus.
            // Seeing the same index twice in a row therefore ends the work on this stack until the
            // next tick.
            if (top == -1 || top == previous || !RecordRunning(record))
                break;
            status = RunTaskAt(record, top, j, status);
            previous = top;
        }
    }
}

// Starts the task if needed, steps it or runs its children, and ends it now or on a later run. A
// missing or disabled task hands previousStatus back, so a skipped child leaves its sibling's
// result in force: Success before it is still Success after it.
TaskStatus BehaviorManager::RunTaskAt(TreeRuntimeRecord* record, int32_t taskIndex, int32_t stackIndex, TaskStatus previousStatus)
{
    TreeTask* task = record->TaskAt(taskIndex);
    if (task == nullptr)
        return previousStatus;
    // The task must outlive its own step, whatever that step does to the tree.
    scripting::Ref<TreeTask> keepTask(task);
    if (TickTaskDisabled(task))
    {
        const int32_t parentIndex = record->ParentIndex[static_cast<size_t>(taskIndex)];
        if (record->Owner->GetTraceTaskChanges())
            ManagerTraceTask("Skip disabled", record->Owner.Get(), task, taskIndex, stackIndex, nullptr);
        // The parent is told even though the task did not run, so that it can move past this
        // child. A parallel parent needs the child's position, as several of its children can be
        // under way.
        if (TreeBranchTask* parent = RecordBranchAt(*record, parentIndex))
        {
            if (parent->RunsChildrenInParallel())
                parent->ChildFinishedAt(record->RelativeChildIndex[static_cast<size_t>(taskIndex)], TaskStatus::NotRunning);
            else
                parent->ChildFinished(TaskStatus::NotRunning);
        }
        return previousStatus;
    }
    // A result left by an earlier run is delivered now: the task is ended with it and not stepped
    // again.
    if (!task->GetIsInstant() && static_cast<size_t>(stackIndex) < record->StackStatus.size())
    {
        TaskStatus finished = record->StackStatus[static_cast<size_t>(stackIndex)];
        if (finished == TaskStatus::Failure || finished == TaskStatus::Success)
        {
            EndTaskOnStack(record, taskIndex, stackIndex, finished, true, true);
            return finished;
        }
    }
    StartTaskOnStack(record, taskIndex, stackIndex);
    // Reporting Running without a step also ends the loop in TickTree, so the stack waits at the
    // breakpoint.
    if (m_AtBreakpoint)
        return TaskStatus::Running;
    TaskStatus status;
    // RunBranchTask takes the stack index by reference and changes it while launching parallel
    // children, so it gets a copy.
    int32_t runStack = stackIndex;
    if (TreeBranchTask* branch = RecordBranchAt(*record, taskIndex, task))
    {
        status = RunBranchTask(record, taskIndex, runStack, previousStatus);
        // The branch has the last word on its result and may replace what its children returned.
        status = branch->FinalStatus(status);
    }
    else
        status = task->Step();
    if (status == TaskStatus::Running)
        return status;
    // An instant task ends in the same run that finished it. Any other keeps its result in
    // StackStatus and is ended when it is next run.
    if (task->GetIsInstant())
    {
        EndTaskOnStack(record, taskIndex, runStack, status, true, true);
        return status;
    }
    // The stack may have been removed while the task ran, so the index is checked again.
    if (static_cast<size_t>(runStack) < record->StackStatus.size())
        record->StackStatus[static_cast<size_t>(runStack)] = status;
    return status;
}

// Runs children until the branch wants no more, a serial child is Running, the tree stops or the
// repeat limit is hit. The status passed in is returned unchanged if no child runs and no limit
// applies.
TaskStatus BehaviorManager::RunBranchTask(TreeRuntimeRecord* record, int32_t taskIndex, int32_t& stackIndex, TaskStatus status)
{
    TreeBranchTask* branch = RecordBranchAt(*record, taskIndex);
    if (branch == nullptr)
        return status;
    const bool parallel = branch->RunsChildrenInParallel();
    // A parallel branch that still answers Running launches nothing here; children already
    // launched advance on their own stacks through TickTree.
    if (parallel && branch->FinalStatus(TaskStatus::Running) == TaskStatus::Running)
        return status;
    const int32_t rememberedStack = stackIndex;
    const TaskIndexList* children = record->ChildrenIndex[static_cast<size_t>(taskIndex)].Get();
    if (branch->MayContinue())
    {
        TaskStatus childStatus = TaskStatus::NotRunning;
        int32_t previousPosition = -1;
        for (;;)
        {
            // A serial branch waits for its running child, while a parallel one goes on to launch
            // the next.
            if (childStatus == TaskStatus::Running && !parallel)
                break;
            // The child just run may have stopped the tree.
            if (!RecordRunning(record))
                break;
            const int32_t position = branch->ActiveChildIndex();
            if (m_Repeats == RepeatPolicy::NoRepeats)
            {
                // The same child chosen twice in a row waits for the next tick. A branch repeating
                // child 0 runs it once, finds position 0 equal to previousPosition 0, and reports
                // Running.
                if (position == previousPosition)
                {
                    status = TaskStatus::Running;
                    break;
                }
            }
            else if (record->ExecutionCount >= m_MaxTaskRunsPerTick)
            {
                TreeEngineLog(1, ManagerTimeStamp() + ": " + record->Owner->ToString() + ": more than " + std::to_string(m_MaxTaskRunsPerTick) +
                                     " tasks would run in one tick; the tree goes on at its next tick");
                status = TaskStatus::Running;
                break;
            }
            if (parallel)
            {
                // Each parallel child gets its own stack. The three lists share one index and must
                // grow together, just as RemoveStack shrinks them together.
                scripting::Ref<TaskIndexList> stack = InstancePool::TakeInstance<TaskIndexList>();
                stack->Clear();
                record->ActiveStacks.push_back(stack);
                record->InterruptionIndex.push_back(-1);
                record->StackStatus.push_back(TaskStatus::NotRunning);
                stackIndex = static_cast<int32_t>(record->ActiveStacks.size()) - 1;
                branch->ChildBeganAt(position);
            }
            else
                branch->ChildBegan();
            // A position outside the children raises the list's index error; a branch built without its
            // list of children (none is ever) would raise the null-reference error.
            if (children == nullptr)
                throw System::NullReferenceException("");
            status = RunTaskAt(record, (*children)[position], stackIndex, status);
            childStatus = status;
            if (!branch->MayContinue())
                break;
            previousPosition = position;
        }
    }
    // The caller's index names the branch's own stack again, not that of the last child launched.
    stackIndex = rememberedStack;
    return status;
}

// Walks from the back and checks the range on each pass, since stepping a task can shorten the
// list.
void BehaviorManager::RecheckBranchTasks(TreeRuntimeRecord* record)
{
    for (int32_t i = static_cast<int32_t>(record->BranchRechecks.size()) - 1; i >= 0; --i)
    {
        if (static_cast<size_t>(i) >= record->BranchRechecks.size())
            continue;
        const int32_t taskIndex = record->BranchRechecks[static_cast<size_t>(i)];
        TreeTask* task = record->TaskAt(taskIndex);
        if (TreeDecorator* decorator = RecordDecoratorAt(*record, taskIndex, task))
        {
            // A failing decorator interrupts itself. This only marks the stacks it runs on;
            // TickTree unwinds them later in the same tick.
            if (decorator->Step() == TaskStatus::Failure)
                InterruptTask(record->Owner.Get(), decorator, decorator);
        }
        else if (TreeComposite* composite = RecordCompositeAt(*record, taskIndex, task))
        {
            // Only a composite that agrees to the re-examination is run, and it then receives the
            // result to decide what follows.
            if (composite->ReevaluationBegin())
            {
                // RunBranchTask needs a variable it can change; the re-examination runs on the
                // first stack.
                int32_t stackIndex = 0;
                composite->ReevaluationDone(RunBranchTask(record, taskIndex, stackIndex, TaskStatus::NotRunning));
            }
        }
    }
}

// Steps each watched condition again and, when its result differs from the last one, ends the
// running work under the aborting composite and points the branches back at the condition.
void BehaviorManager::RecheckConditions(TreeRuntimeRecord* record)
{
    TreeOwnerBehavior* owner = record->Owner.Get();
    for (int32_t i = static_cast<int32_t>(record->Rechecks.size()) - 1; i >= 0; --i)
    {
        // Code run by a condition can end the tree, after which the record no longer belongs to
        // this owner and the walk must stop.
        if (static_cast<size_t>(i) >= record->Rechecks.size() || record->Owner.Get() != owner)
            break;
        // An entry leaves the list only for the instance pool, which keeps it: it is held from here
        // on only when its condition changed and the abort runs.
        ConditionalRecheck* watched = record->Rechecks[static_cast<size_t>(i)].Get();
        // An entry with -1 has no composite to abort for, so its condition is not stepped.
        if (watched->CompositeIndex == -1)
            continue;
        const int32_t c = watched->TaskIndex;
        TreeTask* condition = record->TaskAt(c);
        if (condition == nullptr)
            continue;
        const TaskStatus status = condition->Step();
        // Only a change counts: Failure last time and Success now aborts, while Success both times
        // does nothing.
        if (status == watched->LastStatus)
            continue;
        scripting::Ref<ConditionalRecheck> recheck(watched);

        const int32_t composite = recheck->CompositeIndex;
        // This is the composite closest above the condition, which can lie deeper than the one
        // whose work is aborted.
        const int32_t nearest = record->ParentCompositeIndex[static_cast<size_t>(c)];
        if (owner->GetTraceTaskChanges())
            TreeEngineLog(0, ManagerTimeStamp() + ": " + owner->ToString() + ": Conditional abort by " +
                                 ManagerTaskText(record->TaskAt(nearest), nearest) + " as " + ManagerTaskText(condition, c) + " became " +
                                 ManagerStatusName(status));

        // Unwind every stack whose running work lies within the composite, down to where it meets
        // the condition's branch.
        for (int32_t j = static_cast<int32_t>(record->ActiveStacks.size()) - 1; j >= 0; --j)
        {
            if (static_cast<size_t>(j) >= record->ActiveStacks.size())
                continue;
            int32_t t = record->TopOf(j);
            if (t == -1)
                continue;
            const int32_t meeting = CommonAncestor(*record, c, t);
            // A meeting point outside the composite means this stack runs unrelated work. Say
            // composite 1 holds branch 2 with condition 3, and task 4 is running: 3 and 4 meet at
            // 1, so 4 is ended and the climb stops at 1.
            if (!IsWithin(*record, meeting, composite))
                continue;
            const size_t stackCount = record->ActiveStacks.size();
            // A changed number of stacks means j may now name another one, so nothing more is
            // ended through it.
            while (t != -1 && t != meeting && record->ActiveStacks.size() == stackCount)
            {
                TaskStatus popStatus = TaskStatus::Failure;
                EndTaskOnStack(record, t, j, popStatus, false, true);
                t = record->ParentIndex[static_cast<size_t>(t)];
            }
        }
        // Ending tasks runs their code too, which may have ended the tree.
        if (record->Owner.Get() != owner)
            return;

        // Entries of conditions within the composite end here, this one among them.
        for (int32_t k = static_cast<int32_t>(record->Rechecks.size()) - 1; k >= i; --k)
        {
            if (static_cast<size_t>(k) >= record->Rechecks.size())
                continue;
            // CommonAncestor counts a task as its own ancestor, so this holds exactly when the
            // condition lies at or below the composite.
            if (CommonAncestor(*record, composite, record->Rechecks[static_cast<size_t>(k)]->TaskIndex) == composite)
                TickDropRecheck(*record, static_cast<size_t>(k));
        }

        TreeComposite* nearestComposite = RecordCompositeAt(*record, nearest);
        // Entries below i were not covered above; of these, only conditions sharing the nearest
        // composite are affected. The minimum guards against a list that has become shorter.
        for (int32_t k = std::min(i, static_cast<int32_t>(record->Rechecks.size())) - 1; k >= 0; --k)
        {
            ConditionalRecheck& other = *record->Rechecks[static_cast<size_t>(k)];
            if (record->ParentCompositeIndex[static_cast<size_t>(other.TaskIndex)] != nearest)
                continue;
            if (nearestComposite != nullptr && nearestComposite->GetAbortKind() == ConditionalAbortKind::AbortLowerBranches)
            {
                TickDropRecheck(*record, static_cast<size_t>(k));
                // Removing an entry below i shifts the unvisited ones down. With i at 3 and entry
                // 1 dropped, the old entry 2 sits at 1, and i becomes 2 so that the outer loop
                // steps to 1.
                --i;
                continue;
            }
            // Watch again during the composite that leads from the aborting composite to that condition.
            const TaskIndexList* children = record->ChildrenIndex[static_cast<size_t>(composite)].Get();
            if (children == nullptr)
                continue;
            for (int32_t child : children->Items())
            {
                if (!IsAncestor(*record, child, other.TaskIndex))
                    continue;
                int32_t reached = child;
                // Follows first children down through tasks that are not composites, such as a
                // decorator, until a composite is found or the path ends. Without one, the entry
                // keeps its old composite.
                while (RecordCompositeAt(*record, reached) == nullptr && record->ChildrenIndex[static_cast<size_t>(reached)] != nullptr &&
                       record->ChildrenIndex[static_cast<size_t>(reached)]->Count() > 0)
                    reached = record->ChildrenIndex[static_cast<size_t>(reached)]->Items()[0];
                if (RecordCompositeAt(*record, reached) != nullptr)
                    other.CompositeIndex = reached;
                break;
            }
        }

        // The branch tasks between the condition and the composite restart at the child leading to it.
        m_ParentPath.clear();
        // Collects the path from the bottom up. For composite 1, then 2, then 5, then condition 6,
        // it holds 5, 2, and the calls below tell 1 about 2, 2 about 5 and 5 about 6.
        for (int32_t p = record->ParentIndex[static_cast<size_t>(c)]; p != -1 && p != composite; p = record->ParentIndex[static_cast<size_t>(p)])
            m_ParentPath.push_back(p);
        // With the condition directly under the composite the path is empty, and front and back
        // need an element.
        if (m_ParentPath.empty())
            m_ParentPath.push_back(record->ParentIndex[static_cast<size_t>(c)]);
        auto abortAt = [record](int32_t branchIndex, int32_t childIndex) {
            if (TreeBranchTask* branch = RecordBranchAt(*record, branchIndex))
                branch->AbortedAt(record->RelativeChildIndex[static_cast<size_t>(childIndex)]);
        };
        abortAt(composite, m_ParentPath.back());
        for (int32_t k = static_cast<int32_t>(m_ParentPath.size()) - 2; k >= 0; --k)
            abortAt(m_ParentPath[static_cast<size_t>(k) + 1], m_ParentPath[static_cast<size_t>(k)]);
        abortAt(m_ParentPath.front(), c);
        // Real time since startup does not follow the game's time scale.
        if (TaskRunInfo* info = condition->GetRunInfo().Get())
            info->InterruptTime = QuarnEngine::Time::get_realtimeSinceStartup();
    }
}

void BehaviorManager::InterruptTask(TreeOwnerBehavior* owner, TreeTask* task)
{
    InterruptTask(owner, task, task);
}

// Ends nothing itself: it marks the affected stacks, and TickTree carries the request out. Called
// from a running task, it takes effect in this tick for stacks not yet visited and in the next
// tick for the others.
void BehaviorManager::InterruptTask(TreeOwnerBehavior* owner, TreeTask* task, TreeTask* interruptingTask)
{
    if (task == nullptr || !IsTreeRunning(owner))
        return;
    TreeRuntimeRecord* record = RecordOf(owner);
    if (record == nullptr)
        return;
    int32_t index = -1;
    for (int32_t i = 0; i < record->TaskCount(); ++i)
        if (record->TaskAt(i) != nullptr && record->TaskAt(i)->GetId() == task->GetId())
        {
            index = i;
            break;
        }
    if (index == -1)
        return;
    // Climbs from the top of each stack, so stacks of parallel children below the task are marked
    // too. TickTree ends such a stack's tasks until it is empty, because the target is not on it.
    for (size_t j = 0; j < record->ActiveStacks.size(); ++j)
        for (int32_t t = record->TopOf(static_cast<int32_t>(j)); t != -1; t = record->ParentIndex[static_cast<size_t>(t)])
        {
            if (t != index)
                continue;
            record->InterruptionIndex[j] = index;
            if (owner->GetTraceTaskChanges())
                ManagerTraceTask("Interrupt", owner, task, index, static_cast<int32_t>(j), nullptr);
            if (interruptingTask != nullptr)
                if (TaskRunInfo* info = interruptingTask->GetRunInfo().Get())
                    info->InterruptTime = QuarnEngine::Time::get_realtimeSinceStartup();
            break;
        }
}

// Returns the lowest shared ancestor, with each task counting as its own. If 2 and 3 both have
// parent 1, they meet at 1, and so do 1 and 2. The result is -1 when the chains share nothing.
int32_t BehaviorManager::CommonAncestor(const TreeRuntimeRecord& record, int32_t a, int32_t b)
{
    // Chains are short: each ancestor of b is looked for on a's chain.
    for (int32_t candidate = b; candidate != -1; candidate = record.ParentIndex[static_cast<size_t>(candidate)])
        for (int32_t onA = a; onA != -1; onA = record.ParentIndex[static_cast<size_t>(onA)])
            if (onA == candidate)
                return candidate;
    return -1;
}

// True also when a equals b; an index of -1 lies within nothing.
bool BehaviorManager::IsWithin(const TreeRuntimeRecord& record, int32_t a, int32_t b)
{
    for (int32_t t = a; t != -1; t = record.ParentIndex[static_cast<size_t>(t)])
        if (t == b)
            return true;
    return false;
}

// Unlike IsWithin, a task is not its own ancestor here, and an index outside the tree gives false.
bool BehaviorManager::IsAncestor(const TreeRuntimeRecord& record, int32_t ancestor, int32_t descendant)
{
    if (descendant < 0 || static_cast<size_t>(descendant) >= record.ParentIndex.size())
        return false;
    for (int32_t t = record.ParentIndex[static_cast<size_t>(descendant)]; t != -1; t = record.ParentIndex[static_cast<size_t>(t)])
        if (t == ancestor)
            return true;
    return false;
}

void BehaviorManager::DropRechecksOfComposite(TreeRuntimeRecord& record, int32_t compositeIndex)
{
    // Counting from the size down to 1 keeps the unsigned index from wrapping below zero, and
    // drops do not disturb entries still to be visited.
    for (size_t i = record.Rechecks.size(); i > 0; --i)
        if (record.Rechecks[i - 1]->CompositeIndex == compositeIndex)
            TickDropRecheck(record, i - 1);
}

// Stacks above the removed one move down by one, so an index kept across this call may name
// another stack and must be checked again. An index out of range is ignored.
void BehaviorManager::RemoveStack(TreeRuntimeRecord& record, int32_t stackIndex)
{
    if (stackIndex < 0 || static_cast<size_t>(stackIndex) >= record.ActiveStacks.size())
        return;
    scripting::Ref<TaskIndexList> stack = record.ActiveStacks[static_cast<size_t>(stackIndex)];
    // Emptied before it goes to the pool, so the pooled list keeps no task indices from this tree.
    stack->Clear();
    InstancePool::ReturnInstance(stack);
    record.ActiveStacks.erase(record.ActiveStacks.begin() + stackIndex);
    record.InterruptionIndex.erase(record.InterruptionIndex.begin() + stackIndex);
    record.StackStatus.erase(record.StackStatus.begin() + stackIndex);
}
} // namespace Quarn::BehaviourTree
