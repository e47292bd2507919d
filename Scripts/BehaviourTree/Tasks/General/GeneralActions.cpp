/*
 * Implements the general actions: staying busy without end, logging text, waiting for a time and
 * interrupting other tasks. Wait is the one that keeps state between calls: Begin fixes its start
 * and duration, Step compares them with the clock, and SetPaused moves the start. The others do
 * their work within a single Step.
 */
#include "Scripts/BehaviourTree/Tasks/General/GeneralActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"

namespace Quarn::BehaviourTree::Tasks
{
Idle::~Idle() = default;

TaskStatus Idle::Step()
{
    // Never finishes by itself, so something outside the task has to end it.
    return TaskStatus::Running;
}

Log::~Log() = default;

TaskStatus Log::Step()
{
    // Null text is replaced by the placeholder, whereas empty text is logged as it is.
    const std::string message = text->IsValueNull() ? std::string(kNoTextPlaceholder) : text->ReadValue();
    if (logError->ReadValue())
        QuarnEngine::Debug::LogError(scripting::Value(message));
    else
        QuarnEngine::Debug::Log(scripting::Value(message));
    return TaskStatus::Success;
}

void Log::RestoreDefaults()
{
    text = SharedString::FromString("");
    logError = SharedBool::FromBool(false);
}

Wait::~Wait() = default;

// Has to run before Step. The random duration is drawn once here, so it stays fixed for the whole
// wait.
void Wait::Begin()
{
    startTime = QuarnEngine::Time::get_time();
    waitDuration = randomWait->ReadValue() ? QuarnEngine::Random::Range(randomWaitMin->ReadValue(), randomWaitMax->ReadValue())
                                           : waitTime->ReadValue();
}

TaskStatus Wait::Step()
{
    // The comparison is strict: with a start of 10 and a duration of 2, time 12 still gives
    // Running and the first later time gives Success.
    return startTime + waitDuration < QuarnEngine::Time::get_time() ? TaskStatus::Success : TaskStatus::Running;
}

void Wait::SetPaused(bool paused)
{
    if (paused)
        pauseTime = QuarnEngine::Time::get_time();
    else
        startTime += QuarnEngine::Time::get_time() - pauseTime;
}

void Wait::RestoreDefaults()
{
    waitTime = SharedFloat::FromFloat(1.0f);
    randomWait = SharedBool::FromBool(false);
    randomWaitMin = SharedFloat::FromFloat(1.0f);
    randomWaitMax = SharedFloat::FromFloat(1.0f);
}

PerformInterruption::~PerformInterruption() = default;

// interruptSuccess decides the status given to the interrupted tasks; this task itself reports
// Success either way.
TaskStatus PerformInterruption::Step()
{
    const TaskStatus status = interruptSuccess->ReadValue() ? TaskStatus::Success : TaskStatus::Failure;
    // A null array means there is nothing to interrupt, but the entries of a present array must
    // not be null.
    if (interruptTasks != nullptr)
        for (int32_t i = 0; i < interruptTasks->Length(); ++i)
            (*interruptTasks)[i]->DoInterrupt(status);
    return TaskStatus::Success;
}

void PerformInterruption::RestoreDefaults()
{
    interruptTasks = nullptr;
    interruptSuccess = SharedBool::FromBool(false);
}
} // namespace Quarn::BehaviourTree::Tasks

using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::IconNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::kGeneralTasks;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// As with the other tasks, the field list macro supplies the fields and the block adds the class
// notes.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Idle, kGeneralTasks, "Idle", IDLE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<DescriptionNote>("Returns a TaskStatus of running. Will only stop when interrupted or a conditional abort is triggered.");
    c.ClassAttr<IconNote>("{SkinColor}IdleIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "Idle"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Log, kGeneralTasks, "Log", LOG_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<DescriptionNote>("Log is a simple task which will output the specified text and return success. It can be used for debugging.");
    c.ClassAttr<IconNote>("{SkinColor}LogIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "Log"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PerformInterruption, kGeneralTasks, "PerformInterruption", PERFORM_INTERRUPTION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<DescriptionNote>("Perform the actual interruption. This will immediately stop the specified tasks from running and will return "
                                 "success or failure depending on the value of interrupt success.");
    c.ClassAttr<IconNote>("{SkinColor}PerformInterruptionIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "PerformInterruption"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Wait, kGeneralTasks, "Wait", TREE_WAIT_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<DescriptionNote>("Wait a specified amount of time. The task will return running until the task is done waiting. It will return "
                                 "success after the wait time has elapsed.");
    c.ClassAttr<IconNote>("{SkinColor}WaitIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "Wait"));
}
