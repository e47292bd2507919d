#include "Scripts/StateMachine/Actions/Logic/FsmStateSwitch.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Logic/SwitchCases.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
scripting::Ref<PlovanFSM> WatchedMachine(const scripting::Ref<QuarnEngine::GameObject>& gameObject, const std::string& machineName,
                                         scripting::Ref<QuarnEngine::GameObject>& previousObject, scripting::Ref<PlovanFSM>& machine)
{
    if (!QuarnEngine::Object::OperatorBool(gameObject))
        return nullptr;
    if (QuarnEngine::Object::OperatorNotEqual(gameObject, previousObject))
    {
        machine = FsmActionUtil::FindFsmComponent(gameObject, machineName);
        previousObject = gameObject;
    }
    return QuarnEngine::Object::OperatorBool(machine) ? machine : nullptr;
}

FsmStateSwitch::~FsmStateSwitch() = default;

void FsmStateSwitch::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = nullptr;
    compareTo = scripting::Array<scripting::Ref<FsmString>>::New(1);
    (*compareTo)[0] = FsmString::FromString(std::string());
    sendEvent = scripting::Array<scripting::Ref<FsmNamedEvent>>::New(1);
    everyFrame = false;
}

void FsmStateSwitch::Enter()
{
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { Work(); });
}

void FsmStateSwitch::Tick()
{
    Work();
}

void FsmStateSwitch::Work()
{
    const scripting::Ref<PlovanFSM> watched = WatchedMachine(ValueOr(gameObject, scripting::Ref<QuarnEngine::GameObject>()),
                                                             ValueOr(fsmName, std::string()), previousGo, fsm);
    if (!watched || !compareTo)
        return;
    const std::string stateName = watched->GetActiveStateName();
    RaiseFirstMatchingCase(*this, *compareTo, sendEvent.Get(), [&stateName](const std::string& entry) { return entry == stateName; });
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::FsmStateSwitch, FsmStoredNames::kStandardActionsLibrary, "FsmStateSwitch",
                               FSM_STATE_SWITCH_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Sends Events based on the current State of an FSM.");
}
