#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/BehaviourTree/TreeBranchTask.h"

// The decorators, which change when or how often their one child runs or what its result means to
// the parent, and the entry task that holds a tree's root. Like the composites they only answer
// the manager's branch questions; the manager begins a child at most once per tick in its default
// mode, so a decorator that repeats its child runs it once per tick and reports running between.
namespace Quarn::BehaviourTree::Tasks
{
#define DECORATOR_NO_FIELDS(FIELD)

// Passes the child's success up as failure and its failure as success.
class Inverter : public TreeDecorator
{
    SCRIPT_DECLARE_FIELDS(Inverter, DECORATOR_NO_FIELDS);
    ~Inverter() override;
    bool MayContinue() override;
    void ChildFinished(TaskStatus status) override;
    TaskStatus AdjustStatus(TaskStatus status) override;
    void Conclude() override;

private:
    TaskStatus executionStatus = TaskStatus::NotRunning;
};

class ReturnFailure : public TreeDecorator
{
    SCRIPT_DECLARE_FIELDS(ReturnFailure, DECORATOR_NO_FIELDS);
    ~ReturnFailure() override;
    bool MayContinue() override;
    void ChildFinished(TaskStatus status) override;
    TaskStatus AdjustStatus(TaskStatus status) override;
    void Conclude() override;

private:
    TaskStatus executionStatus = TaskStatus::NotRunning;
};

class ReturnSuccess : public TreeDecorator
{
    SCRIPT_DECLARE_FIELDS(ReturnSuccess, DECORATOR_NO_FIELDS);
    ~ReturnSuccess() override;
    bool MayContinue() override;
    void ChildFinished(TaskStatus status) override;
    TaskStatus AdjustStatus(TaskStatus status) override;
    void Conclude() override;

private:
    TaskStatus executionStatus = TaskStatus::NotRunning;
};

// Runs the child again after every success; ends with failure.
class UntilFailure : public TreeDecorator
{
    SCRIPT_DECLARE_FIELDS(UntilFailure, DECORATOR_NO_FIELDS);
    ~UntilFailure() override;
    bool MayContinue() override;
    void ChildFinished(TaskStatus status) override;
    void Conclude() override;

private:
    TaskStatus executionStatus = TaskStatus::NotRunning;
};

// Runs the child again after every failure; ends with success.
class UntilSuccess : public TreeDecorator
{
    SCRIPT_DECLARE_FIELDS(UntilSuccess, DECORATOR_NO_FIELDS);
    ~UntilSuccess() override;
    bool MayContinue() override;
    void ChildFinished(TaskStatus status) override;
    void Conclude() override;

private:
    TaskStatus executionStatus = TaskStatus::NotRunning;
};

#define REPEATER_FIELDS(FIELD)                                                                                                           \
    FIELD(public, scripting::Ref<SharedInt>, count, SharedInt::FromInt(1),                                                               \
          .Attr<TooltipNote>("The number of times to repeat the execution of its child task"))                                          \
    FIELD(public, scripting::Ref<SharedBool>, repeatForever, , .Attr<TooltipNote>("Allows the repeater to repeat forever"))              \
    FIELD(public, scripting::Ref<SharedBool>, endOnFailure, , .Attr<TooltipNote>("Should the task return if the child task returns a failure"))

// Runs the child count times (or without end), stopping at the first failure with endOnFailure.
class Repeater : public TreeDecorator
{
    SCRIPT_DECLARE_FIELDS(Repeater, REPEATER_FIELDS);
    ~Repeater() override;
    bool MayContinue() override;
    void ChildFinished(TaskStatus status) override;
    void Conclude() override;
    // count becomes a new variable holding 0 and endOnFailure one holding true; repeatForever stays.
    void RestoreDefaults() override;

private:
    int32_t executionCount = 0;
    TaskStatus executionStatus = TaskStatus::NotRunning;
};

// Ends its child's branch when interrupted, reporting the status it was interrupted with.
class Interrupt : public TreeDecorator
{
    SCRIPT_DECLARE_FIELDS(Interrupt, DECORATOR_NO_FIELDS);
    ~Interrupt() override;
    bool MayContinue() override;
    void ChildFinished(TaskStatus status) override;
    TaskStatus InterruptStatus() override;
    void Conclude() override;
    // Keeps the status and asks the manager to unwind every stack running through this decorator
    // when it next comes to them.
    void DoInterrupt(TaskStatus status);

private:
    TaskStatus interruptStatus = TaskStatus::Failure;
    TaskStatus executionStatus = TaskStatus::NotRunning;
};

#define CONDITIONAL_EVALUATOR_FIELDS(FIELD)                                                                              \
    FIELD(public, scripting::Ref<SharedBool>, reevaluate, ,                                                              \
          .Attr<TooltipNote>("Should the conditional task be reevaluated every tick?"))                                 \
    FIELD(public, scripting::Ref<TreeTask>, conditionalTask, ,                                                           \
          .Attr<TooltipNote>("The conditional task to evaluate").Attr<InlineTaskNote>())

// Runs its child only while a task it holds (normally a condition, kept outside the tree's task
// list) succeeds or runs; the decorator drives that task's Awaken, Begin, Step and Conclude.
class ConditionalEvaluator : public TreeDecorator
{
    SCRIPT_DECLARE_FIELDS(ConditionalEvaluator, CONDITIONAL_EVALUATOR_FIELDS);
    ~ConditionalEvaluator() override;
    void Awaken() override;
    void Begin() override;
    // The held task's result; also what the manager's per-tick re-evaluation asks for.
    TaskStatus Step() override;
    bool MayContinue() override;
    void ChildFinished(TaskStatus status) override;
    bool WantsReevaluation() override;
    TaskStatus FinalStatus(TaskStatus status) override;
    void Conclude() override;
    void RestoreDefaults() override;

private:
    TaskStatus executionStatus = TaskStatus::NotRunning;
    bool checkConditionalTask = true;
    bool conditionalTaskFailed = false;
};

class TaskGuard;
using TaskGuardArray = scripting::Array<scripting::Ref<TaskGuard>>;

#define TASK_GUARD_FIELDS(FIELD)                                                                                                    \
    FIELD(public, scripting::Ref<SharedInt>, maxTaskAccessCount, ,                                                                  \
          .Attr<TooltipNote>("The number of times the child tasks can be accessed by parallel tasks at once"))                     \
    FIELD(public, scripting::Ref<TaskGuardArray>, linkedTaskGuards, ,                                                               \
          .Attr<TooltipNote>("The linked tasks that also guard a task. If the task guard is not linked against any other tasks it " \
                             "doesn't have much purpose. Marked as LinkedTask to ensure all tasks linked are linked to the same "  \
                             "set of tasks")                                                                                        \
              .Attr<LinkedTaskNote>())                                                                                              \
    FIELD(public, scripting::Ref<SharedBool>, waitUntilTaskAvailable, ,                                                             \
          .Attr<TooltipNote>("If true the task will wait until the child task is available. If false then any unavailable child "   \
                             "tasks will be skipped over"))

// Lets its child run only while fewer than maxTaskAccessCount children of it and of its linked
// guards run. Each guard counts for itself and updates the guards it lists, so linked guards list
// each other.
class TaskGuard : public TreeDecorator
{
    SCRIPT_DECLARE_FIELDS(TaskGuard, TASK_GUARD_FIELDS);
    ~TaskGuard() override;
    bool MayContinue() override;
    void ChildBegan() override;
    // The child's status when it ran; otherwise running while waiting for a turn, or unchanged so
    // the parent moves on as if the guard were skipped.
    TaskStatus FinalStatus(TaskStatus status) override;
    void Conclude() override;
    void RestoreDefaults() override;
    // One more (true) or one fewer (false) guarded child running.
    void TaskExecution(bool increase);
    int32_t GetExecutingTasks() const { return executingTasks; }

private:
    int32_t executingTasks = 0;
    bool executing = false;
};

#define ENTRY_FIELDS(FIELD)

// Holds a tree's root.
class Entry : public TreeBranchTask
{
    SCRIPT_DECLARE_FIELDS(Entry, ENTRY_FIELDS);
    ~Entry() override;
    int32_t ChildLimit() override;
};
} // namespace Quarn::BehaviourTree::Tasks
