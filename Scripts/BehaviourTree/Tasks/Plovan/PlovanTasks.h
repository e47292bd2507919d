#pragma once
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

namespace Quarn::StateMachine
{
class FsmInstance;
class PlovanFSM;
} // namespace Quarn::StateMachine

// Tasks that drive a state machine held by a machine component: run one to completion within a
// step, start one and wait for its answer, send it an event, stop and restart it. A machine started
// to be waited on answers through its Resume From Plovan action (ResumeFromPlovan).
namespace Quarn::BehaviourTree::Tasks::Plovan
{
inline constexpr scripting::ScriptLibrary kPlovanTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Plovan"};

// The defaults tree data starts from, and the error of a machine search that found nothing.
inline constexpr const char* kDefaultMachineName = "FSM";
inline constexpr const char* kDefaultStartEventName = "StartFSM";
inline constexpr const char* kDefaultSendEventName = "Event";
inline constexpr const char* kDefaultEndEventName = "StopFSM";
inline constexpr const char* kMachineNotFoundText = "Unable to find the Plovan FSM named ";
inline constexpr const char* kMachineNotFoundOnText = " attached to the GameObject ";

// The registry kind under which a task waiting for a machine is held by the behavior manager.
inline constexpr int32_t kMachineObjectKind = 0;

// The machine component a task works on: the target (or the task's own object) when it carries one;
// with two or more, the first whose machine is named fsmName, else the first. Null when none; the
// not-found error is logged only when asked.
StateMachine::PlovanFSM* FindMachineComponent(const TreeTask& task, const scripting::Ref<SharedGameObject>& targetGameObject,
                                              const scripting::Ref<SharedString>& fsmName, bool logWhenMissing);

// Disables and enables the machine's component with restart-on-enable forced on, so the machine
// leaves its state and enters its start state again; the flag is put back after.
void RestartMachine(StateMachine::FsmInstance* machine);

#define PLOVAN_RUN_FSM_FIELDS(FIELD)                                                                                                   \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, ,                                                                \
          .Attr<TooltipNote>("The GameObject that the Plovan FSM component is attached to"))                                          \
    FIELD(public, scripting::Ref<SharedString>, fsmName, ,                                                                             \
          .Attr<TooltipNote>("The name of the FSM component. This allows you to have multiple FSM components on a single GameObject")) \
    FIELD(public, scripting::Ref<SharedString>, eventName, ,                                                                           \
          .Attr<TooltipNote>("The name of the event to fire to start executing the FSM within Plovan"))

// Runs the machine inside one Step: registers itself for the machine, raises the start event, and
// returns what the machine reported while handling it (failure when it reported nothing).
class RunFSM : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(RunFSM, PLOVAN_RUN_FSM_FIELDS);
    RunFSM();
    ~RunFSM() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    StateMachine::PlovanFSM* GetMachineComponent() const;
    void SetReportedStatus(int32_t value) { m_Status = value; }
    int32_t GetReportedStatus() const { return m_Status; }

private:
    scripting::Ref<StateMachine::PlovanFSM> m_FsmComponent;
    int32_t m_Status = 0;
};

#define PLOVAN_SEND_FSM_EVENT_FIELDS(FIELD)                                                                                            \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, ,                                                                \
          .Attr<TooltipNote>("The GameObject that the Plovan FSM component is attached to"))                                          \
    FIELD(public, scripting::Ref<SharedString>, fsmName, ,                                                                             \
          .Attr<TooltipNote>("The name of the FSM component. This allows you to have multiple FSM components on a single GameObject")) \
    FIELD(public, scripting::Ref<SharedString>, eventName, , .Attr<TooltipNote>("The name of the event to send to the FSM within Plovan"))

class SendFSMEvent : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SendFSMEvent, PLOVAN_SEND_FSM_EVENT_FIELDS);
    SendFSMEvent();
    ~SendFSMEvent() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;

private:
    scripting::Ref<StateMachine::FsmInstance> m_FsmInstance;
};

#define PLOVAN_START_FSM_FIELDS(FIELD)                                                                                                 \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, ,                                                                \
          .Attr<TooltipNote>("The GameObject that the Plovan FSM component is attached to"))                                          \
    FIELD(public, scripting::Ref<SharedString>, fsmName, ,                                                                             \
          .Attr<TooltipNote>("The name of the FSM component. This allows you to have multiple FSM components on a single GameObject")) \
    FIELD(public, scripting::Ref<SharedString>, startEventName, ,                                                                      \
          .Attr<TooltipNote>("The name of the event to fire to start executing the FSM within Plovan"))                               \
    FIELD(public, scripting::Ref<SharedString>, pauseEventName, ,                                                                      \
          .Attr<TooltipNote>("The name of the event to fire to pause executing the FSM within Plovan"))                               \
    FIELD(public, scripting::Ref<SharedString>, resumeEventName, ,                                                                     \
          .Attr<TooltipNote>("The name of the event to fire to resume executing the FSM within Plovan"))                              \
    FIELD(public, scripting::Ref<SharedString>, endEventName, ,                                                                        \
          .Attr<TooltipNote>("The name of the event to fire to end executing the FSM within Plovan"))                                 \
    FIELD(public, scripting::Ref<SharedBool>, waitUntilComplete, ,                                                                     \
          .Attr<TooltipNote>("Should the task wait for the FSM to complete its execution?"))                                          \
    FIELD(public, scripting::Ref<SharedBool>, resetOnComplete, ,                                                                       \
          .Attr<TooltipNote>("When the Plovan FSM is complete should we restart the FSM back to its original state? This variable is " \
                             "used by the Behavior Manager"))                                                                          \
    FIELD(public, scripting::Ref<SharedBool>, synchronizeLocalVariables, ,                                                             \
          .Attr<TooltipNote>("Should the local variables be synchronized between Skellan and Plovan?"))                               \
    FIELD(public, scripting::Ref<SharedBool>, synchronizeGlobalVariables, ,                                                            \
          .Attr<TooltipNote>("Should the global variables be synchronized between Skellan and Plovan?"))

// Starts the machine with its start event. Waiting, it registers itself for the machine and runs
// until the machine reports; when the tree pops it, the end event goes out and, with
// resetOnComplete, the machine restarts. Without waiting it succeeds at once.
class StartFSM : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(StartFSM, PLOVAN_START_FSM_FIELDS);
    StartFSM();
    ~StartFSM() override;
    void Begin() override;
    TaskStatus Step() override;
    void SetPaused(bool paused) override;
    void Conclude() override;
    void RestoreDefaults() override;
    StateMachine::PlovanFSM* GetMachineComponent() const;
    void SetReportedStatus(int32_t value) { m_Status = value; }
    int32_t GetReportedStatus() const { return m_Status; }

private:
    scripting::Ref<StateMachine::PlovanFSM> m_FsmComponent;
    int32_t m_Status = 0;
};

#define PLOVAN_STOP_FSM_FIELDS(FIELD)                                                                                                  \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, ,                                                                \
          .Attr<TooltipNote>("The GameObject that the Plovan FSM component is attached to"))                                          \
    FIELD(public, scripting::Ref<SharedString>, fsmName, ,                                                                             \
          .Attr<TooltipNote>("The name of the FSM component. This allows you to have multiple FSM components on a single GameObject")) \
    FIELD(public, scripting::Ref<SharedString>, endEventName, ,                                                                        \
          .Attr<TooltipNote>("The name of the event to fire to end executing the FSM within Plovan"))

class StopFSM : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(StopFSM, PLOVAN_STOP_FSM_FIELDS);
    StopFSM();
    ~StopFSM() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;

private:
    scripting::Ref<StateMachine::FsmInstance> m_FsmInstance;
};
} // namespace Quarn::BehaviourTree::Tasks::Plovan
