/*
 * Lets a state machine send events to, start and stop the behaviour trees on a game object. Each
 * action's Enter looks its tree up with FindTree and keeps it in m_BehaviorTree. Sending and
 * stopping finish within Enter, while starting can stay active: Tick polls the tree's status and
 * Leave copies variables back. When variables are shared, Enter copies them into the tree before
 * it starts and Leave copies them the other way.
 */
#include "Scripts/BehaviourTree/Tasks/Plovan/TreeControlActions.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/Tasks/Plovan/PlovanBridge.h"
#include "Scripts/BehaviourTree/Tasks/Plovan/PlovanTasks.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmInstance.h"

namespace Quarn::BehaviourTree::Tasks::Plovan
{
namespace
{
using StateMachine::FsmBool;
using StateMachine::FsmInteger;

// Makes a new variable on each call, so that no two fields or actions end up sharing a default.
scripting::Ref<FsmBool> NewBool(bool value)
{
    scripting::Ref<FsmBool> variable = scripting::MakeRef<FsmBool>();
    variable->WriteValue(value);
    return variable;
}

scripting::Ref<FsmInteger> NewInteger(int32_t value)
{
    scripting::Ref<FsmInteger> variable = scripting::MakeRef<FsmInteger>();
    variable->WriteValue(value);
    return variable;
}

// A flag without a variable reads as false, so a missing waitUntilFinished means no waiting and a
// missing pause means a full stop.
bool IsOn(const scripting::Ref<FsmBool>& variable)
{
    return variable != nullptr && variable->ReadValue();
}

// Uses the engine's object test instead of a plain null comparison. Tick and Leave repeat it
// because the tree was looked up back in Enter.
bool IsLive(const scripting::Ref<TreeOwnerBehavior>& tree)
{
    return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(tree.Get()));
}

// The selected object's tree: with two or more, the first of the group, else the first. Looked
// up afresh at each entry, so a target without a tree holds none.
scripting::Ref<TreeOwnerBehavior> FindTree(const StateMachine::FsmAction& action, const StateMachine::FsmOwnerOrObject* selector,
                                           const scripting::Ref<FsmInteger>& group)
{
    StateMachine::FsmInstance* machine = action.GetInstance();
    if (machine == nullptr)
        return nullptr;
    scripting::Ref<QuarnEngine::GameObject> target = machine->ResolveOwnerOrObject(selector);
    if (!QuarnEngine::Object::OperatorBool(target))
        return nullptr;
    scripting::Ref<QuarnEngine::ComponentArray<TreeOwnerBehavior>> trees = target->GetComponents<TreeOwnerBehavior>();
    // A null array is treated like an empty one, so both end in no tree.
    const int32_t count = trees != nullptr ? trees->Length() : 0;
    if (count == 0)
        return nullptr;
    // The group matters just when there is a choice. With trees in groups 3 and 7, asking for 7
    // gives the second and asking for 5 falls back to the first; a lone tree in group 3 is
    // returned even when 7 is asked for.
    if (count > 1)
    {
        const int32_t wanted = group != nullptr ? group->ReadValue() : 0;
        for (int32_t i = 0; i < count; ++i)
            if ((*trees)[i] != nullptr && (*trees)[i]->GetGroupNumber() == wanted)
                return (*trees)[i];
    }
    return (*trees)[0];
}

// Returns a raw pointer without a Ref of its own, null when the action has no machine. The callers
// pass it straight to the bridge and do not store it.
StateMachine::FsmVariableSet* MachineVariables(const StateMachine::FsmAction& action)
{
    StateMachine::FsmInstance* machine = action.GetInstance();
    return machine != nullptr ? machine->GetVariableSet().Get() : nullptr;
}
} // namespace

SendBehaviorTreeEventAction::SendBehaviorTreeEventAction()
{
    group = NewInteger(0);
}

SendBehaviorTreeEventAction::~SendBehaviorTreeEventAction() = default;

void SendBehaviorTreeEventAction::RestoreDefaults()
{
    gameObject = nullptr;
    group = NewInteger(0);
    eventName = scripting::MakeRef<StateMachine::FsmString>();
    eventName->WriteValue(std::string());
}

void SendBehaviorTreeEventAction::Enter()
{
    m_BehaviorTree = FindTree(*this, gameObject.Get(), group);
    if (IsLive(m_BehaviorTree))
        m_BehaviorTree->SendEvent(eventName != nullptr ? eventName->ReadValue() : std::string());
    // Finishing happens with or without a tree, so a missing target does not hold up the state.
    MarkFinished();
}

StartBehaviorTreeAction::StartBehaviorTreeAction()
{
    group = NewInteger(0);
    waitUntilFinished = NewBool(true);
    synchronizeLocalVariables = NewBool(false);
    synchronizeGlobalVariables = NewBool(false);
}

StartBehaviorTreeAction::~StartBehaviorTreeAction() = default;

void StartBehaviorTreeAction::RestoreDefaults()
{
    gameObject = nullptr;
    group = NewInteger(0);
    waitUntilFinished = NewBool(true);
    synchronizeLocalVariables = NewBool(false);
    synchronizeGlobalVariables = NewBool(false);
}

void StartBehaviorTreeAction::Enter()
{
    m_BehaviorTree = FindTree(*this, gameObject.Get(), group);
    if (!IsLive(m_BehaviorTree))
    {
        MarkFinished();
        return;
    }
    scripting::Ref<TreeOwnerBehavior> tree = m_BehaviorTree;
    // Both copies must come before StartTree, so that the tree starts with the machine's current
    // values and not its own older ones.
    if (IsOn(synchronizeLocalVariables))
        PlovanBridge::CopyFsmVariablesToTree(MachineVariables(*this), tree->GetSource().Get());
    if (IsOn(synchronizeGlobalVariables))
        PlovanBridge::CopyFsmGlobalsToTree();
    tree->StartTree();
    // Without waiting, the action finishes here and Enter leaves result untouched; the result is
    // written in Tick.
    if (!IsOn(waitUntilFinished))
        MarkFinished();
}

void StartBehaviorTreeAction::Tick()
{
    if (!IsLive(m_BehaviorTree))
        return;
    // Polled on each tick. Once the status is no longer Running, Success stores true and any other
    // status, such as Failure, stores false.
    const TaskStatus status = m_BehaviorTree->GetExecutionStatus();
    if (status == TaskStatus::Running)
        return;
    // The result variable is optional; the action finishes even when there is nowhere to store the
    // outcome.
    if (result != nullptr)
        result->WriteValue(status == TaskStatus::Success);
    MarkFinished();
}

// Runs the copies of Enter in the opposite direction. It does not check the tree's status, so
// leaving the state early copies back whatever values the tree holds at that moment.
void StartBehaviorTreeAction::Leave()
{
    if (!IsLive(m_BehaviorTree))
        return;
    if (IsOn(synchronizeLocalVariables))
        PlovanBridge::CopyTreeVariablesToFsm(MachineVariables(*this), m_BehaviorTree->GetSource().Get());
    if (IsOn(synchronizeGlobalVariables))
        PlovanBridge::CopyTreeGlobalsToFsm();
}

StopBehaviorTreeAction::StopBehaviorTreeAction()
{
    group = NewInteger(0);
    pause = NewBool(false);
}

StopBehaviorTreeAction::~StopBehaviorTreeAction() = default;

void StopBehaviorTreeAction::RestoreDefaults()
{
    gameObject = nullptr;
    group = NewInteger(0);
    pause = NewBool(false);
}

void StopBehaviorTreeAction::Enter()
{
    m_BehaviorTree = FindTree(*this, gameObject.Get(), group);
    if (IsLive(m_BehaviorTree))
        m_BehaviorTree->StopTree(IsOn(pause));
    MarkFinished();
}
} // namespace Quarn::BehaviourTree::Tasks::Plovan

// Registers an action under its C++ class name. The using directive sits inside the body, which
// keeps the state-machine names out of the file's global scope.
#define PLOVAN_REGISTER_TREE_ACTION(Name, FieldsMacro, Tooltip)                                                        \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Plovan::Name, Quarn::BehaviourTree::Tasks::Plovan::kPlovanTasks, #Name, \
                                   FieldsMacro)                                                                       \
    {                                                                                                                  \
        using namespace Quarn::StateMachine;                                                                           \
        c.Base<FsmAction>();                                                                                           \
        c.ClassAttr<FsmCategoryAttribute>(std::string("Skellan"));                                                     \
        c.ClassAttr<FsmTooltipAttribute>(Tooltip);                                                                     \
    }

PLOVAN_REGISTER_TREE_ACTION(SendBehaviorTreeEventAction, SEND_BEHAVIOR_TREE_EVENT_ACTION_FIELDS, "Sends an event to the specified behavior tree.")
PLOVAN_REGISTER_TREE_ACTION(StartBehaviorTreeAction, START_BEHAVIOR_TREE_ACTION_FIELDS, "Starts the specified behavior tree.")
PLOVAN_REGISTER_TREE_ACTION(StopBehaviorTreeAction, STOP_BEHAVIOR_TREE_ACTION_FIELDS, "Stops the specified behavior tree.")
