/*
 * Answers the manager's questions about one child and registers these task classes with the script
 * runtime. In most of the decorators MayContinue decides from a stored status whether the child
 * may begin, ChildFinished overwrites that status, and Conclude clears it so the next run starts
 * fresh. AdjustStatus and FinalStatus change what the parent gets to see without touching the
 * stored result. ConditionalEvaluator also drives a second task that gates the child, and
 * TaskGuard keeps a running count that other guards change too, so its increments and decrements
 * must stay paired.
 */
#include "Scripts/BehaviourTree/Tasks/Decorators/DecoratorTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/BehaviorManager.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree::Tasks
{
namespace
{
// The child has not finished yet: it has not begun, or it is still running.
bool DecoratorChildPending(TaskStatus status)
{
    // Any other status closes the gate, so a decorator built on this test runs its child to one
    // result per run and starts no second pass until Conclude has reset the status.
    return status == TaskStatus::NotRunning || status == TaskStatus::Running;
}
} // namespace

// The three decorators that run their child once and rewrite its result differ only in the rewrite.
#define REWRITING_DECORATOR_DEFINITION(Class)             \
    Class::~Class() = default;                            \
    bool Class::MayContinue()                             \
    {                                                     \
        return DecoratorChildPending(executionStatus);    \
    }                                                     \
    void Class::ChildFinished(TaskStatus status)          \
    {                                                     \
        executionStatus = status;                         \
    }                                                     \
    void Class::Conclude()                                \
    {                                                     \
        executionStatus = TaskStatus::NotRunning;         \
    }

// Each expansion supplies the shared status bookkeeping; AdjustStatus is written by hand below.
// The raw child result is what gets stored, so the rewrite never influences MayContinue.
REWRITING_DECORATOR_DEFINITION(Inverter)
REWRITING_DECORATOR_DEFINITION(ReturnFailure)
REWRITING_DECORATOR_DEFINITION(ReturnSuccess)
#undef REWRITING_DECORATOR_DEFINITION

TaskStatus Inverter::AdjustStatus(TaskStatus status)
{
    // Returning at once keeps the two swaps apart: a success turned into failure cannot reach the
    // second test and be turned back.
    if (status == TaskStatus::Success)
        return TaskStatus::Failure;
    if (status == TaskStatus::Failure)
        return TaskStatus::Success;
    // Running and not-running have no opposite and pass through, so the parent still sees an
    // unfinished child as unfinished.
    return status;
}

TaskStatus ReturnFailure::AdjustStatus(TaskStatus status)
{
    // Only success is rewritten; failure already has the wanted value, and a running child must
    // keep reporting running or the parent would take it as finished.
    return status == TaskStatus::Success ? TaskStatus::Failure : status;
}

TaskStatus ReturnSuccess::AdjustStatus(TaskStatus status)
{
    // The mirror of ReturnFailure: failure becomes success, while success and running pass
    // unchanged.
    return status == TaskStatus::Failure ? TaskStatus::Success : status;
}

UntilFailure::~UntilFailure() = default;

bool UntilFailure::MayContinue()
{
    // Success reopens the gate, which is what makes the loop. With results success, success,
    // failure the child begins three times, and the stored failure then answers false.
    return executionStatus == TaskStatus::NotRunning || executionStatus == TaskStatus::Success;
}

void UntilFailure::ChildFinished(TaskStatus status)
{
    // Only the latest result is kept; earlier passes leave no trace.
    executionStatus = status;
}

void UntilFailure::Conclude()
{
    // Without this reset the failure that ended the loop would still be stored, and the next run
    // could not begin the child at all.
    executionStatus = TaskStatus::NotRunning;
}

UntilSuccess::~UntilSuccess() = default;

bool UntilSuccess::MayContinue()
{
    // Here failure reopens the gate and success closes it: results failure, failure, success give
    // three passes.
    return executionStatus == TaskStatus::NotRunning || executionStatus == TaskStatus::Failure;
}

void UntilSuccess::ChildFinished(TaskStatus status)
{
    executionStatus = status;
}

void UntilSuccess::Conclude()
{
    // Clears the success that ended the loop, which would otherwise block the child in the next
    // run.
    executionStatus = TaskStatus::NotRunning;
}

Repeater::~Repeater() = default;

bool Repeater::MayContinue()
{
    // The count is compared before a pass begins. With count 3 the child may begin while
    // executionCount is 0, 1 or 2 and not at 3; a count of 0 or less allows no pass unless
    // repeatForever is set. Both variables are read anew on every call, so a change during the run
    // takes effect at the next question.
    const bool more = repeatForever->ReadValue() || executionCount < count->ReadValue();
    // endOnFailure overrides both the remaining count and repeatForever: with count 3 and a
    // failure on the first pass, the loop stops at executionCount 1.
    return more && (!endOnFailure->ReadValue() || executionStatus != TaskStatus::Failure);
}

void Repeater::ChildFinished(TaskStatus status)
{
    // Counts finished passes whatever their result, so failures use up the count as well when
    // endOnFailure is off.
    ++executionCount;
    executionStatus = status;
}

void Repeater::Conclude()
{
    // The count belongs to one run; left standing, it would shorten or prevent the next one.
    executionCount = 0;
    executionStatus = TaskStatus::NotRunning;
}

void Repeater::RestoreDefaults()
{
    count = SharedInt::FromInt(0);
    endOnFailure = SharedBool::FromBool(true);
}

Interrupt::~Interrupt() = default;

bool Interrupt::MayContinue()
{
    return DecoratorChildPending(executionStatus);
}

void Interrupt::ChildFinished(TaskStatus status)
{
    executionStatus = status;
}

TaskStatus Interrupt::InterruptStatus()
{
    return interruptStatus;
}

void Interrupt::Conclude()
{
    // Back to the default, so a status given to DoInterrupt in one run does not carry over into a
    // later one.
    interruptStatus = TaskStatus::Failure;
    executionStatus = TaskStatus::NotRunning;
}

void Interrupt::DoInterrupt(TaskStatus status)
{
    // Stored before the manager is called, so InterruptStatus already returns the new value
    // whenever the manager asks for it. With no manager instance only the status is kept and
    // nothing is unwound.
    interruptStatus = status;
    if (BehaviorManager* manager = BehaviorManager::Instance())
        manager->InterruptTask(Owner, this);
}

ConditionalEvaluator::~ConditionalEvaluator() = default;

void ConditionalEvaluator::Awaken()
{
    if (conditionalTask == nullptr)
        return;
    // The held task gets this decorator's owner, game object and transform before its own Awaken,
    // so that Awaken can already rely on them.
    conditionalTask->SetOwner(Owner);
    conditionalTask->SetGameObject(GameObject);
    conditionalTask->SetTransform(Transform);
    conditionalTask->Awaken();
}

void ConditionalEvaluator::Begin()
{
    conditionalTask->Begin();
}

TaskStatus ConditionalEvaluator::Step()
{
    const TaskStatus status = conditionalTask->Step();
    // Only failure blocks the child; a condition that reports running lets it begin just as
    // success does. MayContinue and FinalStatus both read this flag, so every Step, including one
    // made for a re-evaluation, can change their answers.
    conditionalTaskFailed = status == TaskStatus::Failure;
    return status;
}

bool ConditionalEvaluator::MayContinue()
{
    // The condition is evaluated once, before the child first begins.
    if (checkConditionalTask)
    {
        // Lowered so that later calls in the same run reuse the recorded outcome instead of
        // stepping the condition again; Conclude raises it for the next run.
        checkConditionalTask = false;
        Step();
    }
    // Step's return value is not used above because its effect arrives through
    // conditionalTaskFailed, which must therefore be tested after the check.
    return !conditionalTaskFailed && DecoratorChildPending(executionStatus);
}

void ConditionalEvaluator::ChildFinished(TaskStatus status)
{
    executionStatus = status;
}

bool ConditionalEvaluator::WantsReevaluation()
{
    return reevaluate->ReadValue();
}

TaskStatus ConditionalEvaluator::FinalStatus(TaskStatus status)
{
    // A failed condition outweighs the child's status: if a re-evaluation fails while the child is
    // running, the branch reports failure rather than running.
    return conditionalTaskFailed ? TaskStatus::Failure : status;
}

void ConditionalEvaluator::Conclude()
{
    executionStatus = TaskStatus::NotRunning;
    // conditionalTaskFailed may keep its old value here, because the raised flag makes the next
    // run's first MayContinue step the condition and overwrite it before reading it.
    checkConditionalTask = true;
    conditionalTask->Conclude();
}

void ConditionalEvaluator::RestoreDefaults()
{
    conditionalTask = nullptr;
}

TaskGuard::~TaskGuard() = default;

bool TaskGuard::MayContinue()
{
    // The executing test limits this guard to one child start per run, even when slots are free.
    // With a maximum of 1 and two guards listing each other, the first start raises both counts to
    // 1, and the second guard then finds 1 < 1 false.
    return executingTasks < maxTaskAccessCount->ReadValue() && !executing;
}

void TaskGuard::ChildBegan()
{
    // The slot is taken when the child really begins, not when MayContinue agrees, so a permission
    // that is not used costs nothing.
    TaskExecution(true);
    executing = true;
    if (linkedTaskGuards != nullptr)
        for (int32_t i = 0; i < linkedTaskGuards->Length(); ++i)
            (*linkedTaskGuards)[i]->TaskExecution(true);
}

TaskStatus TaskGuard::FinalStatus(TaskStatus status)
{
    // executing stays true from the child's start until Conclude, so it also tells a guard whose
    // child ran from one that was turned away.
    if (executing)
        return status;
    return waitUntilTaskAvailable->ReadValue() ? TaskStatus::Running : status;
}

void TaskGuard::Conclude()
{
    // A guard that was turned away took no slot; giving one back here would push the counts below
    // the number of children really running.
    if (!executing)
        return;
    TaskExecution(false);
    // Walks the same list as ChildBegan, so the list must not change between the two or some
    // guard's count stays off. Counts are lowered by one rather than zeroed, because other guards'
    // children may still be running.
    if (linkedTaskGuards != nullptr)
        for (int32_t i = 0; i < linkedTaskGuards->Length(); ++i)
            (*linkedTaskGuards)[i]->TaskExecution(false);
    executing = false;
}

void TaskGuard::RestoreDefaults()
{
    // Drops only the links; the maximum, the waiting option and the running count stay as they
    // are.
    linkedTaskGuards = nullptr;
}

void TaskGuard::TaskExecution(bool increase)
{
    // Also called by other guards that list this one, so the count can be above zero while this
    // guard's own child is idle.
    executingTasks += increase ? 1 : -1;
}

Entry::~Entry() = default;

int32_t Entry::ChildLimit()
{
    // A tree has a single root, so the entry accepts one child.
    return 1;
}
} // namespace Quarn::BehaviourTree::Tasks

using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::IconNote;
using Quarn::BehaviourTree::InlineTaskNote;
using Quarn::BehaviourTree::LinkedTaskNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::kGeneralTasks;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// The field list named here is the one the class declaration uses in the header, so a field added
// to that macro reaches both places.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ConditionalEvaluator, kGeneralTasks, "ConditionalEvaluator",
                               CONDITIONAL_EVALUATOR_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeDecorator>(c);
    c.ClassAttr<DescriptionNote>("Evaluates the specified conditional task. If the conditional task returns success then the child task is run "
                                 "and the child status is returned. If the conditional task does not return success then the child task is not "
                                 "run and a failure status is immediately returned.");
    c.ClassAttr<IconNote>("{SkinColor}ConditionalEvaluatorIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "ConditionalEvaluator"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Interrupt, kGeneralTasks, "Interrupt", DECORATOR_NO_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeDecorator>(c);
    c.ClassAttr<DescriptionNote>("The interrupt task will stop all child tasks from running if it is interrupted. The interruption can be "
                                 "triggered by the perform interruption task. Until then it returns the status of its child.");
    c.ClassAttr<IconNote>("{SkinColor}InterruptIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "Interrupt"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Inverter, kGeneralTasks, "Inverter", DECORATOR_NO_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeDecorator>(c);
    c.ClassAttr<DescriptionNote>("The inverter task will invert the return value of the child task after it has finished executing. Success "
                                 "becomes failure and failure becomes success.");
    c.ClassAttr<IconNote>("{SkinColor}InverterIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "Inverter"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Repeater, kGeneralTasks, "Repeater", REPEATER_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeDecorator>(c);
    c.ClassAttr<DescriptionNote>("The repeater task will repeat execution of its child task until the child task has been run a specified "
                                 "number of times. It has the option of continuing to execute the child task even if the child task returns a "
                                 "failure.");
    c.ClassAttr<IconNote>("{SkinColor}RepeaterIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "Repeater"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ReturnFailure, kGeneralTasks, "ReturnFailure", DECORATOR_NO_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeDecorator>(c);
    c.ClassAttr<DescriptionNote>("The return failure task will always return failure except when the child task is running.");
    c.ClassAttr<IconNote>("{SkinColor}ReturnFailureIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "ReturnFailure"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ReturnSuccess, kGeneralTasks, "ReturnSuccess", DECORATOR_NO_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeDecorator>(c);
    c.ClassAttr<DescriptionNote>("The return success task will always return success except when the child task is running.");
    c.ClassAttr<IconNote>("{SkinColor}ReturnSuccessIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "ReturnSuccess"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TaskGuard, kGeneralTasks, "TaskGuard", TASK_GUARD_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeDecorator>(c);
    c.ClassAttr<DescriptionNote>("The task guard task is similar to a semaphore in multithreaded programming. The task guard task is there to "
                                 "ensure a limited resource is not being overused. Guards linked to one another share one count of running "
                                 "children.");
    c.ClassAttr<IconNote>("{SkinColor}TaskGuardIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "TaskGuard"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::UntilFailure, kGeneralTasks, "UntilFailure", DECORATOR_NO_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeDecorator>(c);
    c.ClassAttr<DescriptionNote>("The until failure task will keep executing its child task until the child task returns failure.");
    c.ClassAttr<IconNote>("{SkinColor}UntilFailureIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "UntilFailure"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::UntilSuccess, kGeneralTasks, "UntilSuccess", DECORATOR_NO_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeDecorator>(c);
    c.ClassAttr<DescriptionNote>("The until success task will keep executing its child task until the child task returns success.");
    c.ClassAttr<IconNote>("{SkinColor}UntilSuccessIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "UntilSuccess"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Entry, kGeneralTasks, "Entry", ENTRY_FIELDS)
{
    // Entry names TreeBranchTask as its base, matching its C++ declaration, where the
    // registrations above name TreeDecorator.
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeBranchTask>(c);
    c.ClassAttr<IconNote>("{SkinColor}EntryIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "Entry"));
}
