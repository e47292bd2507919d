/*
 * Connects state machines with behaviour trees in both directions. Variables are copied by name:
 * the four public copy functions all end in CopyAll, which runs CopyKind once per variable kind,
 * with a flag for the direction. Results travel from a machine through the manager's registered
 * task into that task's reported status. Stopping runs the other way, through an operation handed
 * to the manager while this file's static objects are being built.
 */
#include "Scripts/BehaviourTree/Tasks/Plovan/PlovanBridge.h"

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/BehaviourTree/BehaviorManager.h"
#include "Scripts/BehaviourTree/Loading/GlobalVariableAsset.h"
#include "Scripts/BehaviourTree/Loading/TreeInterfaces.h"
#include "Scripts/BehaviourTree/SharedVariable.h"
#include "Scripts/BehaviourTree/Tasks/Plovan/PlovanTasks.h"
#include "Scripts/BehaviourTree/Tasks/Plovan/PlovanValues.h"
#include "Scripts/StateMachine/FsmGlobalsAsset.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::BehaviourTree::Tasks::Plovan::PlovanBridge
{
namespace
{
// Gives null for a missing or dead component and for one without a machine, so callers need a
// single null check.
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
    // Building the object is its whole effect; it holds no data.
    StopOperationInstaller() { BehaviorManager::SetIntegrationStopOperation(kMachineObjectKind, &StopMachineOfTask); }
};
// Nothing uses this object by name, but removing it would leave the manager without a stop
// operation for machines.
const StopOperationInstaller s_Installer;

// V is the machine's variable type and T the value type exchanged with the tree. If two machine
// variables share a name, both write to the same tree variable and the later one remains.
template<class V, class T>
void CopyKind(const scripting::Ref<StateMachine::FsmArray<V>>& machineVariables, IVariableSource& source, bool toMachine)
{
    if (machineVariables == nullptr)
        return;
    // A copy of the array: writes into tree variables may run change handlers.
    const std::vector<scripting::Ref<V>> variables(machineVariables->begin(), machineVariables->end());
    // Null entries and names unknown to the tree are skipped one by one, so a gap does not end the
    // copy.
    for (const scripting::Ref<V>& variable : variables)
    {
        if (variable == nullptr)
            continue;
        scripting::Ref<SharedVariable> shared = source.FindVariable(variable->GetName());
        if (shared == nullptr)
            continue;
        // The explicit T makes the boxed value exactly that type. A machine float of 3 reaches the
        // tree as a boxed float, not as another number type.
        if (toMachine)
            variable->WriteValue(MachineValueOf<T>(shared->GetValue()));
        else
            shared->SetValue(scripting::Box(T(variable->ReadValue())));
    }
}

void CopyAll(StateMachine::FsmVariableSet* variables, IVariableSource* source, bool toMachine)
{
    if (variables == nullptr || source == nullptr)
        return;
    // Holds the set for all eleven passes, since a change handler run by one of them could drop
    // the last other reference.
    scripting::Ref<StateMachine::FsmVariableSet> keep(variables);
    CopyKind<StateMachine::FsmBool, bool>(variables->GetBoolArray(), *source, toMachine);
    CopyKind<StateMachine::FsmColor, QuarnEngine::Color>(variables->GetColorArray(), *source, toMachine);
    CopyKind<StateMachine::FsmFloat, float>(variables->GetFloatArray(), *source, toMachine);
    CopyKind<StateMachine::FsmGameObject, scripting::Ref<QuarnEngine::GameObject>>(variables->GetGameObjectArray(), *source, toMachine);
    CopyKind<StateMachine::FsmInteger, int32_t>(variables->GetIntegerArray(), *source, toMachine);
    CopyKind<StateMachine::FsmObject, scripting::Ref<QuarnEngine::Object>>(variables->GetObjectArray(), *source, toMachine);
    CopyKind<StateMachine::FsmQuaternion, QuarnEngine::Quaternion>(variables->GetQuaternionArray(), *source, toMachine);
    CopyKind<StateMachine::FsmRect, QuarnEngine::Rect>(variables->GetRectArray(), *source, toMachine);
    CopyKind<StateMachine::FsmString, std::string>(variables->GetStringArray(), *source, toMachine);
    CopyKind<StateMachine::FsmVector2, QuarnEngine::Vector2>(variables->GetVector2Array(), *source, toMachine);
    CopyKind<StateMachine::FsmVector3, QuarnEngine::Vector3>(variables->GetVector3Array(), *source, toMachine);
}

// Both sides must exist before anything is copied. The local reference to the tree's asset keeps
// it alive during the copy.
void CopyGlobals(bool toMachine)
{
    StateMachine::FsmVariableSet* machineGlobals = StateMachine::FsmGlobalsAsset::GetVariableSet();
    if (machineGlobals == nullptr)
        return;
    scripting::Ref<GlobalVariableAsset> treeGlobals = GlobalVariableAsset::Instance();
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(treeGlobals.Get())))
        return;
    CopyAll(machineGlobals, treeGlobals.Get(), toMachine);
}
} // namespace

// The flag is the only difference from the opposite direction: true writes into the machine, false
// into the tree.
void CopyTreeVariablesToFsm(StateMachine::FsmVariableSet* variables, IVariableSource* source)
{
    CopyAll(variables, source, true);
}

void CopyFsmVariablesToTree(StateMachine::FsmVariableSet* variables, IVariableSource* source)
{
    CopyAll(variables, source, false);
}

void CopyTreeGlobalsToFsm()
{
    CopyGlobals(true);
}

void CopyFsmGlobalsToTree()
{
    CopyGlobals(false);
}

// Only records the status; the task is not ended here. A registered task of another type is
// ignored.
void ReportFsmResult(BehaviorManager* manager, StateMachine::FsmInstance* machine, int32_t status)
{
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(manager)) || machine == nullptr)
        return;
    scripting::Ref<TreeTask> task = manager->IntegrationTaskOf(machine);
    if (task == nullptr)
        return;
    if (auto* start = dynamic_cast<StartFSM*>(task.Get()))
    {
        // The task's component may hold a different machine by now; the comparison keeps a late
        // result of the old one from being taken for the new one's.
        if (MachineOf(start->GetMachineComponent()) == machine)
            start->SetReportedStatus(status);
    }
    else if (auto* run = dynamic_cast<RunFSM*>(task.Get()))
    {
        if (MachineOf(run->GetMachineComponent()) == machine)
            run->SetReportedStatus(status);
    }
}

// Returns true on every path, even when there was nothing to stop. A null task or one that is not
// a StartFSM fails the cast and its machine is left alone.
bool StopFsmTask(TreeTask* task)
{
    auto* start = dynamic_cast<StartFSM*>(task);
    if (start == nullptr)
        return true;
    // An owning reference, because the end event may run code that releases the machine before the
    // restart below.
    scripting::Ref<StateMachine::FsmInstance> machine(MachineOf(start->GetMachineComponent()));
    if (machine == nullptr)
        return true;
    // The event comes before the restart so that the machine handles it in the state it had
    // reached. An empty name means no event.
    const std::string endEvent = start->endEventName->ReadValue();
    if (!endEvent.empty())
        machine->RaiseEventByName(endEvent);
    if (start->resetOnComplete->ReadValue())
        RestartMachine(machine.Get());
    return true;
}
} // namespace Quarn::BehaviourTree::Tasks::Plovan::PlovanBridge
