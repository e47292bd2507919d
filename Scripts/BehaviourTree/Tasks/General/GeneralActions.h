#pragma once
#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Decorators/DecoratorTasks.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// Actions without a category that serve any tree: running on, logging, waiting and interrupting.
namespace Quarn::BehaviourTree::Tasks
{
#define IDLE_FIELDS(FIELD)

// Runs until something outside it pops it: an interruption, a conditional abort, the tree stopping.
class Idle : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Idle, IDLE_FIELDS);
    ~Idle() override;
    TaskStatus Step() override;
};

#define LOG_FIELDS(FIELD)                                                                                             \
    FIELD(public, scripting::Ref<SharedString>, text, SharedString::FromString(""), .Attr<TooltipNote>("Text to output to the log")) \
    FIELD(public, scripting::Ref<SharedBool>, logError, SharedBool::FromBool(false), .Attr<TooltipNote>("Is this text an error?"))

// Writes its text to the engine log, as an error with logError, and succeeds.
class Log : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Log, LOG_FIELDS);
    // Logged when the text variable holds no text at all.
    static constexpr const char* kNoTextPlaceholder = "(no text to log)";

    ~Log() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define TREE_WAIT_FIELDS(FIELD)                                                                                                          \
    FIELD(public, scripting::Ref<SharedFloat>, waitTime, SharedFloat::FromFloat(1.0f), .Attr<TooltipNote>("The amount of time to wait")) \
    FIELD(public, scripting::Ref<SharedBool>, randomWait, SharedBool::FromBool(false), .Attr<TooltipNote>("Should the wait be randomized?")) \
    FIELD(public, scripting::Ref<SharedFloat>, randomWaitMin, SharedFloat::FromFloat(1.0f),                                         \
          .Attr<TooltipNote>("The minimum wait time if random wait is enabled"))                                                   \
    FIELD(public, scripting::Ref<SharedFloat>, randomWaitMax, SharedFloat::FromFloat(1.0f),                                         \
          .Attr<TooltipNote>("The maximum wait time if random wait is enabled"))

// Runs until more than its wait has passed in game time (scaled, so a time scale of 0 keeps it
// waiting) since Begin; time the tree spends paused does not count.
class Wait : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Wait, TREE_WAIT_FIELDS);
    ~Wait() override;
    void Begin() override;
    TaskStatus Step() override;
    void SetPaused(bool paused) override;
    void RestoreDefaults() override;
    float GetWaitDuration() const { return waitDuration; }

private:
    // Seconds of game time.
    float waitDuration = 0.0f;
    float startTime = 0.0f;
    float pauseTime = 0.0f;
};

using InterruptArray = scripting::Array<scripting::Ref<Interrupt>>;

#define PERFORM_INTERRUPTION_FIELDS(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<InterruptArray>, interruptTasks, ,                                                         \
          .Attr<TooltipNote>("The list of tasks to interrupt. Can be any number of tasks"))                                \
    FIELD(public, scripting::Ref<SharedBool>, interruptSuccess, SharedBool::FromBool(false),                                \
          .Attr<TooltipNote>("When we interrupt the task should we return a task status of success?"))

// Interrupts every listed Interrupt decorator, with success or failure by interruptSuccess, and
// succeeds; the interrupted branches end when the manager next comes to their stacks.
class PerformInterruption : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(PerformInterruption, PERFORM_INTERRUPTION_FIELDS);
    ~PerformInterruption() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};
} // namespace Quarn::BehaviourTree::Tasks
