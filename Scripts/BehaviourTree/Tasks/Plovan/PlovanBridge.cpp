#include "Scripts/BehaviourTree/Tasks/Plovan/PlovanBridge.h"

#include <string>

#include "Scripts/BehaviourTree/BehaviorManager.h"
#include "Scripts/BehaviourTree/Tasks/Plovan/PlovanTasks.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::BehaviourTree::Tasks::Plovan::PlovanBridge
{
namespace
{
StateMachine::FsmInstance* MachineOf(StateMachine::PlovanFSM* component)
{
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(component)) || component->GetMachine() == nullptr)
        return nullptr;
    return component->GetInstance();
}

// The manager ends a popped waiting task through this; installed with the library.
void StopMachineOfTask(TreeTask* task)
{
    StopFsmTask(task);
}

struct StopOperationInstaller
{
    StopOperationInstaller() { BehaviorManager::SetIntegrationStopOperation(kMachineObjectKind, &StopMachineOfTask); }
};
const StopOperationInstaller s_Installer;
} // namespace

void ReportFsmResult(BehaviorManager* manager, StateMachine::FsmInstance* machine, int32_t status)
{
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(manager)) || machine == nullptr)
        return;
    scripting::Ref<TreeTask> task = manager->IntegrationTaskOf(machine);
    if (task == nullptr)
        return;
    if (auto* start = dynamic_cast<StartFSM*>(task.Get()))
    {
        if (MachineOf(start->GetMachineComponent()) == machine)
            start->SetReportedStatus(status);
    }
    else if (auto* run = dynamic_cast<RunFSM*>(task.Get()))
    {
        if (MachineOf(run->GetMachineComponent()) == machine)
            run->SetReportedStatus(status);
    }
}

bool StopFsmTask(TreeTask* task)
{
    auto* start = dynamic_cast<StartFSM*>(task);
    if (start == nullptr)
        return true;
    scripting::Ref<StateMachine::FsmInstance> machine(MachineOf(start->GetMachineComponent()));
    if (machine == nullptr)
        return true;
    const std::string endEvent = start->endEventName != nullptr ? start->endEventName->ReadValue() : std::string();
    if (!endEvent.empty())
        machine->RaiseEventByName(endEvent);
    if (start->resetOnComplete != nullptr && start->resetOnComplete->ReadValue())
        RestartMachine(machine.Get());
    return true;
}
} // namespace Quarn::BehaviourTree::Tasks::Plovan::PlovanBridge
