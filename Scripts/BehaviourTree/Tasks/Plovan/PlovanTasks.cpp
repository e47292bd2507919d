/*
 * Lets behavior tree tasks drive a state machine by raising named events on it. Begin finds the
 * machine through FindMachineComponent and keeps it for Step, so Begin has to run first. RunFSM,
 * SendFSMEvent and StopFSM raise their event in Step, while StartFSM raises its start event in
 * Begin and then only hands out m_Status. A task that needs the machine's answer registers with
 * the behavior manager before raising the event, because the answer may arrive while the event is
 * still being handled.
 */
#include "Scripts/BehaviourTree/Tasks/Plovan/PlovanTasks.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/BehaviourTree/BehaviorManager.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/Tasks/Plovan/PlovanBridge.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::BehaviourTree::Tasks::Plovan
{
namespace
{
using StateMachine::FsmInstance;
using StateMachine::PlovanFSM;

// The tree data gives every field its variable: a missing one raises the null-reference error.
std::string TextOf(const scripting::Ref<SharedString>& variable)
{
    return variable->ReadValue();
}

bool FlagOf(const scripting::Ref<SharedBool>& variable)
{
    return variable->ReadValue();
}

// The variables of the tree that runs the task; null outside a tree.
IVariableSource* TreeSourceOf(const TreeTask& task)
{
    TreeOwnerBehavior* owner = task.GetOwnerBehavior();
    return owner != nullptr ? owner->GetSource().Get() : nullptr;
}

// The engine's test takes a Ref to a non-const object, so const is dropped for this call only; a
// null component becomes a null Ref.
bool IsLive(const PlovanFSM* component)
{
    return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(const_cast<PlovanFSM*>(component)));
}

// Registers the task as the one waiting for the component's machine; false when the manager refuses
// (it logs why) or there is no manager to hold the registration.
bool RegisterFor(PlovanFSM* component, TreeTask* task)
{
    BehaviorManager* manager = BehaviorManager::Instance();
    if (manager == nullptr)
        return false;
    // The key is the machine instance, not its component. ResumeFromPlovan reports with its own
    // instance, which is how an answer is matched to the waiting task.
    return manager->RegisterIntegrationTask(scripting::Ref<scripting::ScriptObject>(component->GetInstance()),
                                            scripting::Ref<TreeTask>(task), kMachineObjectKind);
}
} // namespace

PlovanFSM* FindMachineComponent(const TreeTask& task, const scripting::Ref<SharedGameObject>& targetGameObject,
                                const scripting::Ref<SharedString>& fsmName, bool logWhenMissing)
{
    scripting::Ref<QuarnEngine::GameObject> given = targetGameObject != nullptr ? targetGameObject->ReadValue() : nullptr;
    // A given object that fails the engine's test counts as not given: the search moves to the
    // task's own object, and the error text leaves out the object's name.
    const bool givenLive = QuarnEngine::Object::OperatorBool(given);
    scripting::Ref<QuarnEngine::GameObject> target = task.TargetOrOwnGameObject(givenLive ? given : nullptr);
    PlovanFSM* found = nullptr;
    if (QuarnEngine::Object::OperatorBool(target))
    {
        scripting::Ref<QuarnEngine::ComponentArray<PlovanFSM>> components = target->GetComponents<PlovanFSM>();
        const int32_t count = components != nullptr ? components->Length() : 0;
        // The first component stands unless a name match replaces it. With machines named A, FSM
        // and FSM, wanting FSM gives index 1 and wanting B gives index 0. A single component is
        // taken without reading fsmName, so its name is not compared.
        if (count > 0)
            found = (*components)[0].Get();
        if (count > 1)
        {
            const std::string wanted = TextOf(fsmName);
            for (int32_t i = 0; i < count; ++i)
            {
                PlovanFSM* candidate = (*components)[i].Get();
                // A component may hold no machine, so that is tested before its machine name is
                // compared.
                if (candidate != nullptr && candidate->GetMachine() != nullptr && candidate->GetMachineName() == wanted)
                {
                    found = candidate;
                    break;
                }
            }
        }
    }
    if (found == nullptr && logWhenMissing)
    {
        std::string text = std::string(kMachineNotFoundText) + TextOf(fsmName);
        if (givenLive)
            text += std::string(kMachineNotFoundOnText) + given->get_name();
        QuarnEngine::Debug::LogError(scripting::Value(text));
    }
    return found;
}

void RestartMachine(FsmInstance* machine)
{
    if (machine == nullptr)
        return;
    PlovanFSM* owner = machine->GetOwner();
    if (!IsLive(owner))
        return;
    // Disabling the component can run code that drops other references to the machine, and the
    // flag still has to be put back on it at the end.
    scripting::Ref<FsmInstance> keep(machine);
    const bool restart = machine->GetRestartOnEnable();
    // Must be set before the component is toggled, since it decides what the machine does when
    // enabled again. The earlier value was saved above, so a machine with the flag off gets it
    // back as off.
    machine->SetRestartOnEnable(true);
    owner->set_enabled(false);
    owner->set_enabled(true);
    machine->SetRestartOnEnable(restart);
}

// Each task is built with the values RestoreDefaults gives (its target is null from the start either way).
RunFSM::RunFSM()
{
    // The qualified name makes it plain that this class's version runs; virtual dispatch in a
    // constructor would not reach a derived class anyway.
    RunFSM::RestoreDefaults();
}

RunFSM::~RunFSM() = default;

void RunFSM::RestoreDefaults()
{
    targetGameObject = nullptr;
    fsmName = SharedString::FromString(kDefaultMachineName);
    eventName = SharedString::FromString(kDefaultStartEventName);
}

void RunFSM::Begin()
{
    // The component is kept even when it holds no machine; Step tests for that.
    m_FsmComponent = scripting::Ref<PlovanFSM>(FindMachineComponent(*this, targetGameObject, fsmName, true));
}

PlovanFSM* RunFSM::GetMachineComponent() const
{
    return m_FsmComponent.Get();
}

TaskStatus RunFSM::Step()
{
    // Set before anything else, so a result left from an earlier run is cleared and a machine that
    // does not report during the event yields Failure.
    m_Status = static_cast<int32_t>(TaskStatus::Failure);
    if (!IsLive(m_FsmComponent.Get()) || m_FsmComponent->GetMachine() == nullptr)
        return TaskStatus::Failure;
    // Registration has to come before the event. A machine that answers while handling it would
    // otherwise find no task to report to.
    if (!RegisterFor(m_FsmComponent.Get(), this))
        return TaskStatus::Failure;
    // Keeps the task alive while the machine, handling the event, may end the tree that holds it.
    scripting::Ref<RunFSM> keep(this);
    m_FsmComponent->GetInstance()->RaiseEventByName(TextOf(eventName));
    // The manager is fetched again because handling the event may have changed it. Unregistering
    // happens whether or not the machine reported, so no wait outlasts this step.
    if (BehaviorManager* manager = BehaviorManager::Instance())
        manager->UnregisterIntegrationTask(this);
    // Read only after the event: it holds what was reported through SetReportedStatus meanwhile,
    // or still the Failure from the top.
    return static_cast<TaskStatus>(m_Status);
}

SendFSMEvent::SendFSMEvent()
{
    SendFSMEvent::RestoreDefaults();
}

SendFSMEvent::~SendFSMEvent() = default;

void SendFSMEvent::RestoreDefaults()
{
    targetGameObject = nullptr;
    fsmName = SharedString::FromString(kDefaultMachineName);
    eventName = SharedString::FromString(kDefaultSendEventName);
}

void SendFSMEvent::Begin()
{
    PlovanFSM* component = FindMachineComponent(*this, targetGameObject, fsmName, true);
    // One null stands for both a missing component and a component without a machine, so Step
    // needs a single test.
    m_FsmInstance = component != nullptr && component->GetMachine() != nullptr ? scripting::Ref<FsmInstance>(component->GetInstance()) : nullptr;
}

TaskStatus SendFSMEvent::Step()
{
    // Having no machine counts as success here, unlike in RunFSM, which fails.
    if (m_FsmInstance == nullptr)
        return TaskStatus::Success;
    const std::string name = TextOf(eventName);
    if (!name.empty())
        m_FsmInstance->RaiseEventByName(name);
    return TaskStatus::Success;
}

StartFSM::StartFSM()
{
    StartFSM::RestoreDefaults();
}

StartFSM::~StartFSM() = default;

void StartFSM::RestoreDefaults()
{
    targetGameObject = nullptr;
    fsmName = SharedString::FromString(kDefaultMachineName);
    startEventName = SharedString::FromString(kDefaultStartEventName);
    pauseEventName = SharedString::FromString("");
    resumeEventName = SharedString::FromString("");
    endEventName = SharedString::FromString("");
    // With this default the task registers itself and stays Running until a status is reported.
    waitUntilComplete = SharedBool::FromBool(true);
    resetOnComplete = SharedBool::FromBool(false);
    synchronizeLocalVariables = SharedBool::FromBool(false);
    synchronizeGlobalVariables = SharedBool::FromBool(false);
}

PlovanFSM* StartFSM::GetMachineComponent() const
{
    return m_FsmComponent.Get();
}

void StartFSM::Begin()
{
    m_FsmComponent = scripting::Ref<PlovanFSM>(FindMachineComponent(*this, targetGameObject, fsmName, true));
    if (!IsLive(m_FsmComponent.Get()) || m_FsmComponent->GetMachine() == nullptr)
    {
        // Nothing to run: the task fails at its step instead of waiting for a report that never comes.
        m_Status = static_cast<int32_t>(TaskStatus::Failure);
        return;
    }
    // Read once, so that the registration and the status below agree on whether the task waits.
    const bool wait = FlagOf(waitUntilComplete);
    if (wait && !RegisterFor(m_FsmComponent.Get(), this))
    {
        m_Status = static_cast<int32_t>(TaskStatus::Failure);
        return;
    }
    // Has to be set before the start event. If the machine reports Success while handling that
    // event, setting Running afterwards would overwrite the answer and leave the task waiting.
    m_Status = static_cast<int32_t>(wait ? TaskStatus::Running : TaskStatus::Success);
    // Handling the event may end the tree that holds this task, so a reference is kept until Begin
    // returns.
    scripting::Ref<StartFSM> keep(this);
    // Tree values go in before the start event, so the states it leads to already see them. The
    // globals below follow for the same reason.
    if (FlagOf(synchronizeLocalVariables))
        PlovanBridge::CopyTreeVariablesToFsm(m_FsmComponent->GetVariableSet().Get(), TreeSourceOf(*this));
    if (FlagOf(synchronizeGlobalVariables))
        PlovanBridge::CopyTreeGlobalsToFsm();
    m_FsmComponent->GetInstance()->RaiseEventByName(TextOf(startEventName));
}

TaskStatus StartFSM::Step()
{
    // Does no work of its own: the status changes between steps when SetReportedStatus is called.
    return static_cast<TaskStatus>(m_Status);
}

void StartFSM::SetPaused(bool paused)
{
    // The component may be gone by now, or Begin may not have found one; in both cases there is
    // nothing to notify.
    if (!IsLive(m_FsmComponent.Get()) || m_FsmComponent->GetMachine() == nullptr)
        return;
    // Only the name for the requested direction is read, and an empty one raises no event.
    const std::string name = TextOf(paused ? pauseEventName : resumeEventName);
    if (!name.empty())
        m_FsmComponent->GetInstance()->RaiseEventByName(name);
}

void StartFSM::Conclude()
{
    // Tested anew because the component can be destroyed while the machine runs; nothing is copied
    // back then.
    if (!IsLive(m_FsmComponent.Get()) || m_FsmComponent->GetMachine() == nullptr)
        return;
    // The reverse of the copy in Begin: values the machine changed return to the tree. The flags
    // are read again, so a change made during the run counts here.
    if (FlagOf(synchronizeLocalVariables))
        PlovanBridge::CopyFsmVariablesToTree(m_FsmComponent->GetVariableSet().Get(), TreeSourceOf(*this));
    if (FlagOf(synchronizeGlobalVariables))
        PlovanBridge::CopyFsmGlobalsToTree();
}

StopFSM::StopFSM()
{
    StopFSM::RestoreDefaults();
}

StopFSM::~StopFSM() = default;

void StopFSM::RestoreDefaults()
{
    targetGameObject = nullptr;
    fsmName = SharedString::FromString(kDefaultMachineName);
    endEventName = SharedString::FromString(kDefaultEndEventName);
}

void StopFSM::Begin()
{
    PlovanFSM* component = FindMachineComponent(*this, targetGameObject, fsmName, true);
    // As in SendFSMEvent, null covers both a missing component and one without a machine.
    m_FsmInstance = component != nullptr && component->GetMachine() != nullptr ? scripting::Ref<FsmInstance>(component->GetInstance()) : nullptr;
}

TaskStatus StopFSM::Step()
{
    if (m_FsmInstance == nullptr)
        return TaskStatus::Success;
    // Held locally because the event may run code that clears or replaces the member, and the
    // restart below must act on the same machine.
    scripting::Ref<FsmInstance> machine = m_FsmInstance;
    const std::string name = TextOf(endEventName);
    // The end event goes out before the restart, so the machine handles it in its current state
    // rather than in its start state.
    if (!name.empty())
        machine->RaiseEventByName(name);
    // Done even when the event name is empty, so the machine is restarted either way.
    RestartMachine(machine.Get());
    return TaskStatus::Success;
}
} // namespace Quarn::BehaviourTree::Tasks::Plovan

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::IconNote;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;
using Quarn::BehaviourTree::Tasks::Plovan::kPlovanTasks;

namespace
{
constexpr const char* kPlovanIcon = "{SkinColor}PlovanIcon.png";
}

// The field list is the same macro the header uses to declare the members, so a field added there
// is registered here too.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Plovan::RunFSM, kPlovanTasks, "RunFSM", PLOVAN_RUN_FSM_FIELDS)
{
    // Names the same base as the C++ class; RunFSM is a condition, while the other three tasks are
    // actions.
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<DescriptionNote>("Run a Plovan FSM that completes within the same frame. If the FSM does not complete in time then the task "
                                 "will return failure. The Plovan FSM must contain a Behavior Listener state with the specified event name "
                                 "to start executing and finish with a Resume From Plovan action.");
    c.ClassAttr<IconNote>(kPlovanIcon);
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "RunFSM"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Plovan::SendFSMEvent, kPlovanTasks, "SendFSMEvent", PLOVAN_SEND_FSM_EVENT_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Plovan");
    c.ClassAttr<DescriptionNote>("Sends an event to a Plovan FSM. The task will return success immediately.");
    c.ClassAttr<IconNote>(kPlovanIcon);
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Plovan", "SendFSMEvent"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Plovan::StartFSM, kPlovanTasks, "StartFSM", PLOVAN_START_FSM_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Plovan");
    c.ClassAttr<DescriptionNote>("Start executing a Plovan FSM. The task will stay in a running state until Plovan FSM has returned success or "
                                 "failure. The Plovan FSM must contain a Behavior Listener state with the specified event name to start "
                                 "executing and finish with a Resume From Plovan action.");
    c.ClassAttr<IconNote>(kPlovanIcon);
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Plovan", "StartFSM"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Plovan::StopFSM, kPlovanTasks, "StopFSM", PLOVAN_STOP_FSM_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Plovan");
    c.ClassAttr<DescriptionNote>("Stops executing a Plovan FSM. The task will return success immediately.");
    c.ClassAttr<IconNote>(kPlovanIcon);
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Plovan", "StopFSM"));
}
