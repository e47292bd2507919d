/*
 * Runs behaviour trees: it builds a record for a tree that starts, keeps it in m_TreeMap and in
 * either the active or the paused list, and drives it through stacks of task indexes. ActivateTree
 * pushes the root, StartTaskOnStack and EndTaskOnStack push and pop, and a root that ends leads to
 * RestartRecord or StopRecord. Ticks come from Update, from a timed routine or from a caller,
 * depending on the mode. Task callbacks and event handlers can stop or restart a tree in the
 * middle of a call, which is why records are held by reference and tested again after such calls.
 */
#include "Scripts/BehaviourTree/BehaviorManager.h"

#include <cmath>
#include <cstdio>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/BehaviourTree/ExternalTreeAsset.h"
#include "Scripts/BehaviourTree/InstancePool.h"
#include "Scripts/BehaviourTree/Internal/ManagerRunning.h"
#include "Scripts/BehaviourTree/Internal/ManagerTrace.h"
#include "Scripts/BehaviourTree/Internal/RecordTaskKinds.h"
#include "Scripts/BehaviourTree/Internal/TreeEngineLog.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/TreeBranchTask.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/YieldInstruction.h"

namespace Quarn::BehaviourTree
{
namespace
{
// Holds no reference. Awake stores the newest manager here, CreateIfMissing fills it when Awake
// has not, and the destructor clears it only when it still points at the manager going away.
BehaviorManager* s_BehaviorManagerInstance = nullptr;
// One stop operation for each kind, shared by all managers. A null slot means that none is
// installed, which StopIntegrationTask reports in the log.
BehaviorManager::IntegrationStopOperation s_IntegrationStops[BehaviorManager::kIntegrationKindCount] = {};

// The name the timed tick routine is started and stopped by.
constexpr const char* kManagerTickRoutineName = TreeStoredNames::kIntervalRoutineName;
// Used in log messages only. The index is the kind, as in s_IntegrationStops, so both arrays have
// to keep the same order.
constexpr const char* kIntegrationKindNames[BehaviorManager::kIntegrationKindCount] = {
    "state machine", "integration kind 1", "integration kind 2", "integration kind 3", "integration kind 4"};

// Removes the first entry that points at the record and returns at once, because the erase makes
// the iterator unusable. A record that is not in the list changes nothing.
template<class Container>
void ManagerEraseRecord(Container& records, const TreeRuntimeRecord* record)
{
    for (auto it = records.begin(); it != records.end(); ++it)
        if (it->Get() == record)
        {
            records.erase(it);
            return;
        }
}
} // namespace

BehaviorManager::BehaviorManager() = default;

BehaviorManager::~BehaviorManager()
{
    // The stored manager is a plain pointer: the script object going away must not leave it dangling.
    if (s_BehaviorManagerInstance == this)
        s_BehaviorManagerInstance = nullptr;
}

BehaviorManager* BehaviorManager::Instance()
{
    // Set by Awake and never cleared: a destroyed manager compares equal to none, so it is none here.
    BehaviorManager* manager = s_BehaviorManagerInstance;
    return manager != nullptr && manager->nativePtr != nullptr ? manager : nullptr;
}

// Returns the new manager, or null when one exists already or the application is not playing. A
// caller that just wants the current manager has to ask Instance().
scripting::Ref<BehaviorManager> BehaviorManager::CreateIfMissing()
{
    if (Instance() != nullptr || !QuarnEngine::Application::get_isPlaying())
        return nullptr;
    scripting::Ref<QuarnEngine::GameObject> holder = QuarnEngine::GameObject::New(TreeStoredNames::kBehaviorManagerObjectName);
    scripting::Ref<BehaviorManager> manager = holder->AddComponent<BehaviorManager>();
    // Awake normally stores the manager while the component is added. This covers the case where
    // it has not done so by now, so that Instance() finds the manager right after this call.
    if (manager != nullptr && Instance() == nullptr)
        s_BehaviorManagerInstance = manager.Get();
    return manager;
}

void BehaviorManager::SetMode(TickMode mode)
{
    m_Mode = mode;
    ApplyTickMode();
}

void BehaviorManager::SetTickSeconds(float seconds)
{
    m_TickSeconds = seconds;
    // The wait object is built from the seconds in ApplyTickMode, so storing the number alone
    // would leave a running routine on its old interval.
    ApplyTickMode();
}

void BehaviorManager::SetOnTreeActivated(scripting::Ref<ManagerHandler> handler)
{
    m_OnTreeActivated = std::move(handler);
}

void BehaviorManager::AddTaskBreakpointHandler(const scripting::Ref<ManagerHandler>& handler)
{
    m_OnTaskBreakpoint = ManagerHandler::Combine(m_OnTaskBreakpoint, handler);
}

void BehaviorManager::RemoveTaskBreakpointHandler(const scripting::Ref<ManagerHandler>& handler)
{
    m_OnTaskBreakpoint = ManagerHandler::Remove(m_OnTaskBreakpoint, handler);
}

// Brings the script's enabled state and the timed routine in line with m_Mode. The old routine is
// stopped first whatever the mode, so repeated calls never leave two of them ticking the same
// trees.
void BehaviorManager::ApplyTickMode()
{
    StopCoroutine(kManagerTickRoutineName);
    if (m_Mode == TickMode::FixedSeconds)
    {
        // Disabled so that "Update" does not tick as well.
        set_enabled(false);
        if (QuarnEngine::Application::get_isPlaying())
        {
            m_Wait = scripting::MakeRef<QuarnEngine::WaitForSeconds>(m_TickSeconds);
            StartCoroutine(kManagerTickRoutineName);
        }
        return;
    }
    // Reached by the other two modes: EachFrame enables the script so that Update ticks, while
    // OnDemand leaves it disabled with no routine, so trees move only when something calls
    // TickAll.
    set_enabled(m_Mode == TickMode::EachFrame);
}

scripting::Ref<scripting::IEnumerator> BehaviorManager::TimedTickRoutine()
{
    for (;;)
    {
        // Ticks before it waits, so a newly started routine does not let a whole interval pass
        // before its first tick. The loop has no exit of its own and ends through StopCoroutine.
        TickAll();
        co_yield m_Wait;
    }
}

bool BehaviorManager::IsTreeRunning(TreeOwnerBehavior* owner) const
{
    return ManagerOwnerRunning(!m_TreeMap.empty(), owner);
}

bool BehaviorManager::IsTreePaused(TreeOwnerBehavior* owner) const
{
    return m_PausedTrees.find(owner) != m_PausedTrees.end();
}

// Looks only in m_TreeMap, where a paused tree keeps its entry, so a record found here does not
// prove that the tree runs. Callers that need a running tree ask IsTreeRunning as well.
TreeRuntimeRecord* BehaviorManager::RecordOf(TreeOwnerBehavior* owner) const
{
    auto found = m_TreeMap.find(owner);
    return found != m_TreeMap.end() ? found->second.Get() : nullptr;
}

scripting::Ref<scripting::List<scripting::Ref<TreeTask>>> BehaviorManager::TaskListOf(TreeOwnerBehavior* owner) const
{
    if (!IsTreeRunning(owner))
        return nullptr;
    TreeRuntimeRecord* record = RecordOf(owner);
    return record != nullptr ? record->TaskList : nullptr;
}

// Null means that the tree is not running, an empty list that it runs with no action on top of a
// stack. Only the top of each stack is looked at; the parents below it are not listed.
scripting::Ref<scripting::List<scripting::Ref<TreeTask>>> BehaviorManager::ActiveActionTasks(TreeOwnerBehavior* owner) const
{
    TreeRuntimeRecord* record = IsTreeRunning(owner) ? RecordOf(owner) : nullptr;
    if (record == nullptr)
        return nullptr;
    auto actions = scripting::List<scripting::Ref<TreeTask>>::New();
    for (size_t j = 0; j < record->ActiveStacks.size(); ++j)
        if (TreeTask* top = record->TaskAt(record->TopOf(static_cast<int32_t>(j))))
            if (dynamic_cast<TreeAction*>(top) != nullptr)
                actions->Add(scripting::Ref<TreeTask>(top));
    return actions;
}

// Does nothing for a running tree, resumes a paused one from its kept record, and otherwise builds
// a new record. A new tree goes through fixed steps: build the task list, awaken the tasks, enter
// the lists, tell the handlers, then push the root. A failed build is logged and leaves no trace
// in the lists.
void BehaviorManager::ActivateTree(TreeOwnerBehavior* owner)
{
    if (owner == nullptr || IsTreeRunning(owner))
        return;
    auto paused = m_PausedTrees.find(owner);
    if (paused != m_PausedTrees.end())
    {
        // Taken as a reference of its own before the paused entry is erased. The stacks are as the
        // pause left them, so no task is begun again; the tasks are only told that the pause is
        // over.
        scripting::Ref<TreeRuntimeRecord> record = paused->second;
        m_ActiveTrees.push_back(record);
        m_PausedTrees.erase(paused);
        owner->SetExecutionStatus(TaskStatus::Running);
        for (int32_t i = 0; i < record->TaskCount(); ++i)
            if (TreeTask* task = record->TaskAt(i))
                task->SetPaused(false);
        return;
    }

    scripting::Ref<TreeBuildState> state = InstancePool::TakeInstance<TreeBuildState>();
    state->Reset();
    owner->EnsureLoaded();
    scripting::Ref<TreeSource> source = owner->GetSource();
    scripting::Ref<TreeTask> root = source != nullptr ? source->GetRootTask() : nullptr;
    if (root == nullptr)
    {
        // The build state is pooled, so it goes back on this early exit as well. The record has
        // not been taken yet at this point.
        InstancePool::ReturnInstance(state);
        TreeEngineLog(2, "The behavior tree " + (source != nullptr ? source->GetTreeName() : std::string()) + " of " +
                             owner->OwnerDisplayName() + " has no root task and cannot run");
        return;
    }

    scripting::Ref<TreeRuntimeRecord> record = InstancePool::TakeInstance<TreeRuntimeRecord>();
    record->Reset(scripting::Ref<TreeOwnerBehavior>(owner));
    // These arrays are indexed by task, and the root is task 0. Its -1 entries end the upward
    // walks: EndTaskOnStack tells no parent, and DispatchMessage stops climbing.
    record->ParentIndex.push_back(-1);
    record->RelativeChildIndex.push_back(-1);
    record->ParentCompositeIndex.push_back(-1);
    bool hasExternalTree = QuarnEngine::Object::OperatorNotEqual(owner->GetExternalTree(), nullptr);
    const int32_t outcome = AddTaskSubtree(record.Get(), root, hasExternalTree, *state);
    // Has to come before the state is reset, because the message takes the name and index of the
    // failing task from it.
    if (outcome < 0)
        LogBuildFailure(owner, outcome, *state);
    state->Reset();
    InstancePool::ReturnInstance(state);
    if (outcome < 0 || record->TaskCount() == 0)
    {
        // Emptied before it goes back to the pool, so that the pooled record does not hold on to
        // the owner or to a half-built list.
        record->Reset(nullptr);
        InstancePool::ReturnInstance(record);
        return;
    }

    record->NoteTaskKinds();
    m_TreesChanged = true;
    if (QuarnEngine::Object::OperatorNotEqual(owner->GetExternalTree(), nullptr) && owner->GetExternalTree()->Source != nullptr)
        source->SetEntryTask(owner->GetExternalTree()->Source->GetEntryTask());
    // The source now names the task that really runs, which is entry 0 of the built list. The
    // entry exists, since an empty list has returned above.
    source->SetRootTask(record->TaskList->Items()[0]);
    if (owner->GetRestoreValuesOnRestart())
        owner->SaveOrRestoreDefaults();

    // ActiveStacks, InterruptionIndex and StackStatus share the stack index and have to grow
    // together. The list comes from the pool, so it is cleared before use.
    scripting::Ref<TaskIndexList> stack = InstancePool::TakeInstance<TaskIndexList>();
    stack->Clear();
    record->ActiveStacks.push_back(stack);
    record->InterruptionIndex.push_back(-1);
    record->StackStatus.push_back(TaskStatus::NotRunning);

    if (owner->GetTraceTaskChanges())
        for (int32_t i = 0; i < record->TaskCount(); ++i)
            ManagerTraceTaskListed(record->TaskAt(i), i);
    // Every task is awakened before the root is pushed, because StartTaskOnStack calls Begin at
    // once and a task could otherwise begin while others are not yet awake.
    for (int32_t i = 0; i < record->TaskCount(); ++i)
        if (TreeTask* task = record->TaskAt(i))
            task->Awaken();

    m_ActiveTrees.push_back(record);
    m_TreeMap[owner] = record;
    // The local reference keeps the handler alive while it runs, even if it replaces the stored
    // one through SetOnTreeActivated.
    if (scripting::Ref<ManagerHandler> activated = m_OnTreeActivated)
        activated->Invoke();

    owner->RaiseTreeStarted();
    owner->SetExecutionStatus(TaskStatus::Running);
    // The root is pushed last: StartTaskOnStack turns away a record that does not count as
    // running, so the lists and the owner's status have to be set first.
    StartTaskOnStack(record.Get(), 0, 0);
}

void BehaviorManager::DeactivateTree(TreeOwnerBehavior* owner)
{
    DeactivateTree(owner, false, nullptr);
}

void BehaviorManager::DeactivateTree(TreeOwnerBehavior* owner, bool pause)
{
    DeactivateTree(owner, pause, nullptr);
}

// Pauses or stops a tree. finalStatus is given by EndTaskOnStack when the root has ended by
// itself; null means a stop from outside, where the status left by the unwinding is stored.
void BehaviorManager::DeactivateTree(TreeOwnerBehavior* owner, bool pause, const TaskStatus* finalStatus)
{
    if (owner == nullptr)
        return;
    if (!IsTreeRunning(owner) || RecordOf(owner) == nullptr)
    {
        if (pause || !IsTreePaused(owner))
            return;
        // Stopping a paused tree: its tasks hear of the resume before they are unwound.
        ActivateTree(owner);
        // Tested again because the resume may not have brought the tree back; then there is
        // nothing to stop.
        if (!IsTreeRunning(owner) || RecordOf(owner) == nullptr)
            return;
    }
    scripting::Ref<TreeRuntimeRecord> record(RecordOf(owner));
    if (owner->GetTraceTaskChanges())
        ManagerTraceTreeChange(pause ? "Pause" : "Stop", owner);
    if (pause)
    {
        if (IsTreePaused(owner))
            return;
        // A pause moves the record from the active to the paused list and leaves its stacks and
        // its m_TreeMap entry alone. The resume in ActivateTree reverses exactly these steps, so a
        // change here needs its counterpart there.
        m_PausedTrees[owner] = record;
        owner->SetExecutionStatus(TaskStatus::NotRunning);
        for (int32_t i = 0; i < record->TaskCount(); ++i)
            if (TreeTask* task = record->TaskAt(i))
                task->SetPaused(true);
        ManagerEraseRecord(m_ActiveTrees, record.Get());
        return;
    }
    StopRecord(record.Get(), finalStatus);
}

// Ends every task on every stack, the highest stack first, since an emptied stack above 0 is
// removed and would shift those after it. One pop can also remove several stacks, so the index is
// tested again on each round.
void BehaviorManager::EmptyStacks(TreeRuntimeRecord* record, TaskStatus& status)
{
    for (int32_t j = static_cast<int32_t>(record->ActiveStacks.size()) - 1; j >= 0; --j)
    {
        if (static_cast<size_t>(j) >= record->ActiveStacks.size())
            continue;
        scripting::Ref<TaskIndexList> stack = record->ActiveStacks[static_cast<size_t>(j)];
        // A pop that changes nothing (the tree stopped on the way) ends the unwinding.
        while (stack->Count() > 0)
        {
            const int32_t before = stack->Count();
            // The last argument is false so that popping the root does not restart or stop the
            // tree by itself; the caller does that afterwards. With true, StopRecord would be
            // entered again from its own unwinding.
            EndTaskOnStack(record, stack->Items().back(), j, status, true, false);
            if (stack->Count() >= before)
                break;
        }
    }
}

void BehaviorManager::StopRecord(TreeRuntimeRecord* record, const TaskStatus* finalStatus)
{
    scripting::Ref<TreeRuntimeRecord> keep(record);
    scripting::Ref<TreeOwnerBehavior> owner = record->Owner;
    // Used as the first status of the unwinding. When stack 0 still holds tasks, its last pop
    // turns this into NotRunning, and that is what an outside stop stores. When the root has ended
    // already there is nothing to pop and it stays Success.
    TaskStatus status = TaskStatus::Success;
    EmptyStacks(record, status);
    // A task's Conclude may have stopped the tree already.
    if (record->Owner != owner)
        return;
    DropRechecksOfComposite(*record, -1);
    for (int32_t i = 0; i < record->TaskCount(); ++i)
        if (TreeTask* task = record->TaskAt(i))
            task->TreeCompleted();
    // A tree that finished stores its own result before OnTreeEnded: the stop's Success there would tell
    // the handlers of a tree whose root failed that it succeeded (a failure reported as success).
    owner->SetExecutionStatus(finalStatus != nullptr ? *finalStatus : status);
    // Out of the lists before the handlers run: a handler may start the tree again, and removing the
    // owner from the map after it would drop the new run's entry, leaving a tree that ticks but can no
    // longer be paused or stopped.
    auto mapped = m_TreeMap.find(owner.Get());
    // The entry is erased only while it still belongs to this record, so a newer run of the same
    // owner keeps its own.
    if (mapped != m_TreeMap.end() && mapped->second.Get() == record)
        m_TreeMap.erase(mapped);
    ManagerEraseRecord(m_ActiveTrees, record);
    owner->RaiseTreeEnded();
    // The reset comes after the handlers and clears the owner. That cleared owner is how callers
    // further up, such as EndTaskOnStack and DispatchMessage, notice that the tree has stopped
    // under them.
    record->Reset(nullptr);
    InstancePool::ReturnInstance(keep);
}

// Unwinds a running tree and starts it again on the same record. A paused or stopped tree is not
// restarted.
void BehaviorManager::RestartTree(TreeOwnerBehavior* owner)
{
    if (!IsTreeRunning(owner))
        return;
    TreeRuntimeRecord* record = RecordOf(owner);
    if (record == nullptr)
        return;
    scripting::Ref<TreeRuntimeRecord> keep(record);
    TaskStatus status = TaskStatus::Success;
    EmptyStacks(record, status);
    // A task that is concluded during the unwinding may have stopped the tree, and then the record
    // must not be started again.
    if (RecordRunning(record))
        RestartRecord(record);
}

// Starts the root again without a new build: the tasks get TreeRestarted in place of a second
// Awaken. Stack 0 has to be empty by now, because StartTaskOnStack ignores a task that is already
// on top of its stack and the tree would stand still.
void BehaviorManager::RestartRecord(TreeRuntimeRecord* record)
{
    TreeOwnerBehavior* owner = record->Owner.Get();
    if (owner->GetTraceTaskChanges())
        ManagerTraceTreeChange("Restart", owner);
    DropRechecksOfComposite(*record, -1);
    if (owner->GetRestoreValuesOnRestart())
        owner->SaveOrRestoreDefaults();
    for (int32_t i = 0; i < record->TaskCount(); ++i)
        if (TreeTask* task = record->TaskAt(i))
            task->TreeRestarted();
    owner->RaiseTreeRestarted();
    StartTaskOnStack(record, 0, 0);
}

// Pushes a task and begins it. Nothing happens for a tree that is not running, a stack index out
// of range, a missing task, or a task already on top of that stack, so a repeated call does not
// begin it twice.
void BehaviorManager::StartTaskOnStack(TreeRuntimeRecord* record, int32_t taskIndex, int32_t stackIndex)
{
    if (!RecordRunning(record) || stackIndex < 0 || static_cast<size_t>(stackIndex) >= record->ActiveStacks.size())
        return;
    TreeTask* task = record->TaskAt(taskIndex);
    TaskIndexList& stack = *record->ActiveStacks[static_cast<size_t>(stackIndex)];
    if (task == nullptr || (stack.Count() > 0 && stack.Items().back() == taskIndex))
        return;
    stack.Add(taskIndex);
    record->StackStatus[static_cast<size_t>(stackIndex)] = TaskStatus::Running;
    ++record->ExecutionCount;
    if (TaskRunInfo* info = task->GetRunInfo().Get())
    {
        info->PushTime = QuarnEngine::Time::get_realtimeSinceStartup();
        info->ExecutionStatus = static_cast<int32_t>(TaskStatus::Running);
        // The breakpoint is reported after the push but before Begin, so handlers see the task on
        // its stack before it has done anything.
        if (info->Breakpoint)
        {
            m_AtBreakpoint = true;
            if (scripting::Ref<ManagerHandler> handler = m_OnTaskBreakpoint)
                handler->Invoke();
        }
    }
    if (record->Owner->GetTraceTaskChanges())
        ManagerTraceTask("Push", record->Owner.Get(), task, taskIndex, stackIndex, nullptr);
    task->Begin();
    if (TreeBranchTask* branch = RecordBranchAt(*record, taskIndex, task))
        if (branch->WantsReevaluation())
            record->BranchRechecks.push_back(taskIndex);
}

// Pops a task that is on top of its stack and passes its result on. status goes in as the task's
// result and comes out as what the caller continues with: the value adjusted by the parent,
// Running once a side stack is gone, or NotRunning once stack 0 is empty. unwindChildren also ends
// descendants on higher stacks, and finishTree lets an emptied stack 0 restart or stop the tree.
void BehaviorManager::EndTaskOnStack(TreeRuntimeRecord* record, int32_t taskIndex, int32_t stackIndex, TaskStatus& status,
                                     bool unwindChildren, bool finishTree)
{
    if (!RecordRunning(record) || stackIndex < 0 || static_cast<size_t>(stackIndex) >= record->ActiveStacks.size())
        return;
    // A tick in progress holds its record already. A stack leaves the record only for the instance
    // pool, which keeps it: after the calls below it is compared with the record's, not held.
    scripting::Ref<TreeRuntimeRecord> keep(record != m_TickingRecord ? record : nullptr);
    TaskIndexList* stack = record->ActiveStacks[static_cast<size_t>(stackIndex)].Get();
    if (stack->Count() == 0 || stack->Items().back() != taskIndex)
        return;
    TreeTask* task = record->TaskAt(taskIndex);
    scripting::Ref<TreeTask> keepTask(task);
    // Popped before Conclude runs. If Conclude stops the tree, the unwinding no longer finds this
    // task on top and cannot conclude it a second time.
    stack->RemoveAt(stack->Count() - 1);
    record->StackStatus[static_cast<size_t>(stackIndex)] = TaskStatus::NotRunning;
    if (!m_IntegrationByTask.empty())
        StopIntegrationTask(task);
    task->Conclude();
    TaskRunInfo* info = task->GetRunInfo().Get();
    if (info != nullptr)
    {
        info->PushTime = -1.0f;
        info->PopTime = QuarnEngine::Time::get_realtimeSinceStartup();
        info->ExecutionStatus = static_cast<int32_t>(status);
    }
    TreeOwnerBehavior* owner = record->Owner.Get();
    // Conclude may have stopped the tree and reset the record. The arrays indexed below would then
    // no longer describe this task.
    if (owner == nullptr)
        return;
    if (owner->GetTraceTaskChanges())
        ManagerTraceTask("Pop", owner, task, taskIndex, stackIndex, &status);

    const int32_t parentIndex = record->ParentIndex[static_cast<size_t>(taskIndex)];
    if (parentIndex != -1)
    {
        const int32_t compositeIndex = record->ParentCompositeIndex[static_cast<size_t>(taskIndex)];
        // Only a condition leaves a watch behind, and only under a composite that has an abort
        // kind. The watch keeps the last result after the condition has left the stack.
        TreeComposite* composite = RecordIsConditionAt(*record, taskIndex, task) ? RecordCompositeAt(*record, compositeIndex) : nullptr;
        if (composite != nullptr && composite->GetAbortKind() != ConditionalAbortKind::NoAbort)
        {
            const ConditionalAbortKind kind = composite->GetAbortKind();
            if (ConditionalRecheck* existing = record->FindRecheck(taskIndex))
            {
                // A condition has at most one watch. When it ends again the existing one takes the
                // new result and goes back to -1, the value that DispatchMessage skips.
                existing->CompositeIndex = -1;
                existing->LastStatus = status;
                if (info != nullptr)
                    info->Rechecking = false;
            }
            else
            {
                scripting::Ref<ConditionalRecheck> recheck = InstancePool::TakeInstance<ConditionalRecheck>();
                recheck->TaskIndex = taskIndex;
                recheck->LastStatus = status;
                // With AbortLowerBranches the watch waits at -1 until its composite ends. For
                // condition 3 under composite 2 inside composite 0 it starts at -1 and becomes 0
                // when composite 2 ends; with AbortBoth it starts at 2 and then becomes 0.
                recheck->CompositeIndex = kind == ConditionalAbortKind::AbortLowerBranches ? -1 : compositeIndex;
                recheck->StackIndex = stackIndex;
                record->Rechecks.push_back(recheck);
                record->MapRecheck(taskIndex, recheck);
                if (info != nullptr)
                    info->Rechecking = kind == ConditionalAbortKind::AbortOwnBranch || kind == ConditionalAbortKind::AbortBoth;
            }
        }
        if (TreeBranchTask* parent = RecordBranchAt(*record, parentIndex))
        {
            // A parallel parent has several children under way, so it is told which one ended, and
            // the status stays as it is. Any other parent can change the result through
            // AdjustStatus, and the changed value is what the caller gets.
            if (parent->RunsChildrenInParallel())
                parent->ChildFinishedAt(record->RelativeChildIndex[static_cast<size_t>(taskIndex)], status);
            else
            {
                parent->ChildFinished(status);
                status = parent->AdjustStatus(status);
            }
        }
    }

    if (TreeBranchTask* branch = RecordBranchAt(*record, taskIndex, task))
    {
        if (branch->WantsReevaluation())
            for (auto it = record->BranchRechecks.rbegin(); it != record->BranchRechecks.rend(); ++it)
                if (*it == taskIndex)
                {
                    // base() of a reverse iterator lies one element further on, so the iterator is
                    // advanced first. In the list 4, 7 with the match at 7, next(it).base() points
                    // at 7, while it.base() would be the end. The search runs from the back
                    // because the latest start is added last.
                    record->BranchRechecks.erase(std::next(it).base());
                    break;
                }
        if (TreeComposite* composite = RecordCompositeAt(*record, taskIndex, task))
        {
            const ConditionalAbortKind kind = composite->GetAbortKind();
            // An empty stack means that the composite was the lowest task on it, so no parent goes
            // on from here on this stack, and the watches are dropped with it.
            const bool stackEmpty = stack->Count() == 0;
            if (kind == ConditionalAbortKind::NoAbort || kind == ConditionalAbortKind::AbortOwnBranch || stackEmpty)
                DropRechecksOfComposite(*record, taskIndex);
            else
            {
                // Its conditions and the watches that ran during it now watch the enclosing composite.
                const int32_t enclosing = record->ParentCompositeIndex[static_cast<size_t>(taskIndex)];
                if (const TaskIndexList* conditions = record->ChildConditionIndex[static_cast<size_t>(taskIndex)].Get())
                    for (int32_t condition : conditions->Items())
                        if (ConditionalRecheck* recheck = record->FindRecheck(condition))
                        {
                            recheck->CompositeIndex = enclosing;
                            if (TreeTask* conditionTask = record->TaskAt(condition))
                                if (TaskRunInfo* conditionInfo = conditionTask->GetRunInfo().Get())
                                    conditionInfo->Rechecking = true;
                        }
                for (const scripting::Ref<ConditionalRecheck>& recheck : record->Rechecks)
                    if (recheck->CompositeIndex == taskIndex)
                        recheck->CompositeIndex = enclosing;
            }
        }
    }

    // Ends the branches that a parallel task still has on higher stacks. If task 1 ends on stack 0
    // while its descendants run on stacks 1 and 2, stack 2 is emptied first and then stack 1, both
    // starting with Failure. The walk goes downwards because each emptied stack is removed.
    if (unwindChildren)
        for (int32_t j = static_cast<int32_t>(record->ActiveStacks.size()) - 1; j > stackIndex; --j)
        {
            if (static_cast<size_t>(j) >= record->ActiveStacks.size())
                continue;
            scripting::Ref<TaskIndexList> above = record->ActiveStacks[static_cast<size_t>(j)];
            if (above->Count() == 0 || !IsAncestor(*record, taskIndex, above->Items().back()))
                continue;
            TaskStatus childStatus = TaskStatus::Failure;
            while (above->Count() > 0)
            {
                const int32_t before = above->Count();
                EndTaskOnStack(record, above->Items().back(), j, childStatus, false, finishTree);
                if (above->Count() >= before)
                    break;
            }
        }

    // The calls above may have removed this stack or put another in its place. Only the same
    // stack, still at its index and now empty, goes on to the ending below; otherwise the status
    // is already what the caller needs.
    if (static_cast<size_t>(stackIndex) >= record->ActiveStacks.size() || record->ActiveStacks[static_cast<size_t>(stackIndex)].Get() != stack ||
        stack->Count() != 0)
        return;
    if (stackIndex != 0)
    {
        RemoveStack(*record, stackIndex);
        // A side stack has ended but the tree has not, so its result goes no further than the
        // parent that was told above.
        status = TaskStatus::Running;
    }
    else if (!finishTree)
        status = TaskStatus::NotRunning;
    else if (owner->GetRestartOnComplete())
    {
        RestartRecord(record);
        status = TaskStatus::NotRunning;
    }
    else
    {
        const TaskStatus finalStatus = status;
        scripting::Ref<TreeOwnerBehavior> keepOwner(owner);
        DeactivateTree(owner, false, &finalStatus);
        owner->SetExecutionStatus(finalStatus);
        status = TaskStatus::NotRunning;
    }
}

// Ties an object that runs outside the tree to the task that started it. False means that a null
// was passed or that the object is registered already; in both cases the task keeps whatever it
// had registered before.
bool BehaviorManager::RegisterIntegrationTask(const scripting::Ref<scripting::ScriptObject>& object, const scripting::Ref<TreeTask>& task,
                                              int32_t kind)
{
    if (object == nullptr || task == nullptr)
        return false;
    if (m_IntegrationByObject.find(object.Get()) != m_IntegrationByObject.end())
    {
        // A kind out of range gives an empty name here instead of reading past the array.
        const char* kindName = kind >= 0 && kind < kIntegrationKindCount ? kIntegrationKindNames[kind] : "";
        TreeEngineLog(2, std::string("Unable to run the ") + kindName + " object with the task " + task->GetDisplayName() +
                             ": another task already runs it");
        return false;
    }
    // A task that starts a second object gives up the first. Adding the second beside the first would
    // leave the first object registered to a task that no longer runs it: the task's unregistering
    // removes only the second, and every later registration of the first object is refused for good.
    UnregisterIntegrationTask(task.Get());
    scripting::Ref<IntegrationTaskRecord> record = InstancePool::TakeInstance<IntegrationTaskRecord>();
    record->Task = task;
    record->Kind = kind;
    // The two maps mirror each other and have to change together. The first holds references to
    // the object and, through the record, to the task, which keeps the plain pointers in both maps
    // valid.
    m_IntegrationByObject[object.Get()] = {object, record};
    m_IntegrationByTask[task.Get()] = object.Get();
    return true;
}

scripting::Ref<TreeTask> BehaviorManager::IntegrationTaskOf(const scripting::ScriptObject* object) const
{
    auto found = m_IntegrationByObject.find(object);
    return found != m_IntegrationByObject.end() ? found->second.second->Task : nullptr;
}

void BehaviorManager::UnregisterIntegrationTask(const TreeTask* task)
{
    auto byTask = m_IntegrationByTask.find(task);
    if (byTask == m_IntegrationByTask.end())
        return;
    // Looked up before the erase, since the key is read through the iterator that the erase makes
    // unusable.
    auto byObject = m_IntegrationByObject.find(byTask->second);
    m_IntegrationByTask.erase(byTask);
    if (byObject == m_IntegrationByObject.end())
        return;
    scripting::Ref<IntegrationTaskRecord> record = byObject->second.second;
    m_IntegrationByObject.erase(byObject);
    // The task is let go before the record returns to the pool, which would otherwise keep it
    // alive.
    record->Task = nullptr;
    InstancePool::ReturnInstance(record);
}

void BehaviorManager::SetIntegrationStopOperation(int32_t kind, IntegrationStopOperation operation)
{
    if (kind >= 0 && kind < kIntegrationKindCount)
        s_IntegrationStops[kind] = operation;
}

BehaviorManager::IntegrationStopOperation BehaviorManager::GetIntegrationStopOperation(int32_t kind)
{
    return kind >= 0 && kind < kIntegrationKindCount ? s_IntegrationStops[kind] : nullptr;
}

// Called as a task leaves its stack, before its Conclude. A task without a registration is
// ignored.
void BehaviorManager::StopIntegrationTask(TreeTask* task)
{
    if (m_IntegrationByTask.empty())
        return;
    auto byTask = m_IntegrationByTask.find(task);
    if (byTask == m_IntegrationByTask.end())
        return;
    auto byObject = m_IntegrationByObject.find(byTask->second);
    const int32_t kind = byObject != m_IntegrationByObject.end() ? byObject->second.second->Kind : -1;
    if (kind >= 0 && kind < kIntegrationKindCount)
    {
        if (IntegrationStopOperation stop = s_IntegrationStops[kind])
            stop(task);
        else
            TreeEngineLog(2, std::string("No stop operation is installed for the ") + kIntegrationKindNames[kind] + " object of the task " +
                                 task->GetDisplayName() + ": the object keeps running");
    }
    // Runs after the stop operation, so that operation can still find the registration, and also
    // when none is installed, so the object can be registered again.
    UnregisterIntegrationTask(task);
}

// Hands one engine message to the tasks of a running tree: first to the top task of each stack and
// its parents up to the root, then to the conditions that are being watched. An ancestor shared by
// several stacks is called once for each of them. Sizes and owner are read anew on every round
// because a handler may change both.
template<class Argument>
void BehaviorManager::DispatchMessage(TreeOwnerBehavior* owner, void (TreeTask::*handler)(Argument*), Argument* argument)
{
    if (!IsTreeRunning(owner))
        return;
    scripting::Ref<TreeRuntimeRecord> record(RecordOf(owner));
    if (record == nullptr)
        return;
    // A handler may stop the tree; the record then no longer belongs to the owner.
    for (size_t j = 0; j < record->ActiveStacks.size() && record->Owner.Get() == owner; ++j)
        for (int32_t index = record->TopOf(static_cast<int32_t>(j)); index != -1 && record->Owner.Get() == owner;
             index = record->ParentIndex[static_cast<size_t>(index)])
        {
            TreeTask* task = record->TaskAt(index);
            // A disabled or missing task ends the climb on this stack, so its parents do not get
            // the message from here.
            if (task == nullptr || (task->GetRunInfo() != nullptr && task->GetRunInfo()->Disabled))
                break;
            (task->*handler)(argument);
        }
    for (size_t i = 0; i < record->Rechecks.size() && record->Owner.Get() == owner; ++i)
    {
        const ConditionalRecheck& recheck = *record->Rechecks[i];
        TreeTask* condition = record->TaskAt(recheck.TaskIndex);
        // A watch at -1 is not in force yet, so its condition hears nothing.
        if (recheck.CompositeIndex == -1 || condition == nullptr || (condition->GetRunInfo() != nullptr && condition->GetRunInfo()->Disabled))
            continue;
        (condition->*handler)(argument);
    }
}

// This and the forwarders below differ only in the task method they name; DispatchMessage ignores
// an owner whose tree is not running.
void BehaviorManager::OnCollisionEnter(QuarnEngine::Collision* collision, TreeOwnerBehavior* owner)
{
    DispatchMessage(owner, &TreeTask::OnCollisionEnter, collision);
}
void BehaviorManager::OnCollisionExit(QuarnEngine::Collision* collision, TreeOwnerBehavior* owner)
{
    DispatchMessage(owner, &TreeTask::OnCollisionExit, collision);
}
void BehaviorManager::OnCollisionStay(QuarnEngine::Collision* collision, TreeOwnerBehavior* owner)
{
    DispatchMessage(owner, &TreeTask::OnCollisionStay, collision);
}
void BehaviorManager::OnTriggerEnter(QuarnEngine::Collider* other, TreeOwnerBehavior* owner)
{
    DispatchMessage(owner, &TreeTask::OnTriggerEnter, other);
}
void BehaviorManager::OnTriggerExit(QuarnEngine::Collider* other, TreeOwnerBehavior* owner)
{
    DispatchMessage(owner, &TreeTask::OnTriggerExit, other);
}
void BehaviorManager::OnTriggerStay(QuarnEngine::Collider* other, TreeOwnerBehavior* owner)
{
    DispatchMessage(owner, &TreeTask::OnTriggerStay, other);
}
void BehaviorManager::OnCollisionEnter2D(QuarnEngine::Collision2D* collision, TreeOwnerBehavior* owner)
{
    DispatchMessage(owner, &TreeTask::OnCollisionEnter2D, collision);
}
void BehaviorManager::OnCollisionExit2D(QuarnEngine::Collision2D* collision, TreeOwnerBehavior* owner)
{
    DispatchMessage(owner, &TreeTask::OnCollisionExit2D, collision);
}
void BehaviorManager::OnCollisionStay2D(QuarnEngine::Collision2D* collision, TreeOwnerBehavior* owner)
{
    DispatchMessage(owner, &TreeTask::OnCollisionStay2D, collision);
}
void BehaviorManager::OnTriggerEnter2D(QuarnEngine::Collider2D* other, TreeOwnerBehavior* owner)
{
    DispatchMessage(owner, &TreeTask::OnTriggerEnter2D, other);
}
void BehaviorManager::OnTriggerExit2D(QuarnEngine::Collider2D* other, TreeOwnerBehavior* owner)
{
    DispatchMessage(owner, &TreeTask::OnTriggerExit2D, other);
}
void BehaviorManager::OnTriggerStay2D(QuarnEngine::Collider2D* other, TreeOwnerBehavior* owner)
{
    DispatchMessage(owner, &TreeTask::OnTriggerStay2D, other);
}
void BehaviorManager::OnControllerColliderHit(QuarnEngine::ControllerColliderHit* hit, TreeOwnerBehavior* owner)
{
    DispatchMessage(owner, &TreeTask::OnControllerColliderHit, hit);
}

// Runs one step method on the top task of each stack, for the trees whose owner has the flag of
// that event kind set. The record is held by its own reference because a step may stop the tree
// and take it out of the list.
void BehaviorManager::StepTopTasks(int32_t handlesKind, void (TreeTask::*step)())
{
    for (size_t i = 0; i < m_ActiveTrees.size(); ++i)
    {
        scripting::Ref<TreeRuntimeRecord> record = m_ActiveTrees[i];
        if (record->Owner == nullptr || !record->Owner->GetHandlesEvent()[static_cast<size_t>(handlesKind)])
            continue;
        for (int32_t j = static_cast<int32_t>(record->ActiveStacks.size()) - 1; j >= 0; --j)
            if (TreeTask* top = record->TaskAt(record->TopOf(j)))
                (top->*step)();
    }
}

void BehaviorManager::Awake()
{
    // A manager that awakes later replaces the earlier one as the result of Instance().
    s_BehaviorManagerInstance = this;
    ApplyTickMode();
}

void BehaviorManager::Update()
{
    TickAll();
}

void BehaviorManager::LateUpdate()
{
    StepTopTasks(static_cast<int32_t>(TreeEventKind::LateStep), &TreeTask::LateStep);
}

void BehaviorManager::FixedUpdate()
{
    StepTopTasks(static_cast<int32_t>(TreeEventKind::FixedStep), &TreeTask::FixedStep);
}

void BehaviorManager::StopEveryTree()
{
    // Walks backwards, and a stop may remove more than the tree asked for. With 5 trees, if
    // stopping the last one also ends two others, 2 remain and i becomes min(4, 2) = 2, so the
    // next index is 1 and not past the end.
    for (size_t i = m_ActiveTrees.size(); i > 0; i = std::min(i - 1, m_ActiveTrees.size()))
    {
        scripting::Ref<TreeRuntimeRecord> record = m_ActiveTrees[i - 1];
        DeactivateTree(record->Owner.Get(), false);
    }
}

void BehaviorManager::OnDestroy()
{
    StopEveryTree();
}

void BehaviorManager::OnApplicationQuit()
{
    // Both shutdown messages stop the trees, and whichever comes second finds only what is still
    // active.
    StopEveryTree();
}

// Turns the negative result of AddTaskSubtree into a log line. The task name and index appear only
// for the outcomes that blame a single task; any other number logs nothing.
void BehaviorManager::LogBuildFailure(TreeOwnerBehavior* owner, int32_t outcome, const TreeBuildState& state) const
{
    scripting::Ref<TreeSource> source = owner->GetSource();
    const std::string tree = "The behavior tree " + (source != nullptr ? source->GetTreeName() : std::string()) + " of " + owner->OwnerDisplayName();
    const std::string task = state.ErrorTaskName + " (index " + std::to_string(state.ErrorTaskIndex) + ")";
    switch (outcome)
    {
    case -1:
        TreeEngineLog(2, tree + " cannot run: the parent task " + task + " has no children");
        break;
    case -2:
        TreeEngineLog(2, tree + " cannot run: a reference task has no external trees or an external tree has no root task");
        break;
    case -3:
        TreeEngineLog(2, tree + " cannot run: the task " + task + " has a missing child");
        break;
    case -4:
        TreeEngineLog(2, tree + " cannot run: a reference task names more external trees than its parent task can take");
        break;
    case -5:
        TreeEngineLog(2, tree + " cannot run: the reference task " + task + " names an external tree that is missing");
        break;
    case -6:
        TreeEngineLog(2, tree + " cannot run: its root task " + task + " is disabled");
        break;
    default:
        break;
    }
}
} // namespace Quarn::BehaviourTree

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::TickMode, TreeStoredNames::kRuntimeLibrary.assembly, TreeStoredNames::kRuntimeLibrary.nameSpace,
                      "TickMode")
{
    using Quarn::BehaviourTree::TickMode;
    // The registered names are separate strings, so renaming an enumerator in C++ does not change
    // the name that scripts see.
    c.Item("EachFrame", TickMode::EachFrame);
    c.Item("FixedSeconds", TickMode::FixedSeconds);
    c.Item("OnDemand", TickMode::OnDemand);
}

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::RepeatPolicy, TreeStoredNames::kRuntimeLibrary.assembly, TreeStoredNames::kRuntimeLibrary.nameSpace,
                      "RepeatPolicy")
{
    using Quarn::BehaviourTree::RepeatPolicy;
    c.Item("NoRepeats", RepeatPolicy::NoRepeats);
    c.Item("CountLimited", RepeatPolicy::CountLimited);
}

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::BehaviorManager, TreeStoredNames::kRuntimeLibrary.assembly, TreeStoredNames::kRuntimeLibrary.nameSpace,
                      "BehaviorManager")
{
    using Quarn::BehaviourTree::BehaviorManager;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Skellan/Behavior Manager");
    c.Method<&BehaviorManager::Awake>("Awake");
    c.Method<&BehaviorManager::Update>("Update");
    c.Method<&BehaviorManager::LateUpdate>("LateUpdate");
    c.Method<&BehaviorManager::FixedUpdate>("FixedUpdate");
    c.Method<&BehaviorManager::OnDestroy>("OnDestroy");
    c.Method<&BehaviorManager::OnApplicationQuit>("OnApplicationQuit");
    // Registered along with the engine's messages because ApplyTickMode starts and stops the
    // routine by name and not by a direct call.
    c.Method<&BehaviorManager::TimedTickRoutine>("TimedTickRoutine", scripting::kMethodPrivate);
}
