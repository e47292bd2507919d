/*
 * Writes the active state name of a chosen state machine into a string variable, on entry and
 * again on each Tick. Work takes the machine from fsmComponent or, without one, from gameObject
 * and fsmName, and keeps it in fsm for later calls. With no machine it writes an empty name, so an
 * old state name does not remain.
 */
#include "Scripts/StateMachine/Actions/StateMachine/GetFsmState.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GetFsmState::~GetFsmState() = default;

void GetFsmState::RestoreDefaults()
{
    fsmComponent = nullptr;
    gameObject = nullptr;
    fsmName = FsmString::FromString(std::string());
    storeResult = nullptr;
    everyFrame = false;
}

void GetFsmState::Enter()
{
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { Work(); });
}

void GetFsmState::Tick()
{
    Work();
}

void GetFsmState::Work()
{
    // Searches only while no usable machine is held, so later ticks normally skip this block. A
    // search that finds nothing is tried again on the next call.
    if (!QuarnEngine::Object::OperatorBool(fsm))
    {
        // A component set directly wins; gameObject and fsmName are then not consulted.
        if (fsmComponent)
            fsm = fsmComponent;
        else if (const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
                 QuarnEngine::Object::OperatorBool(target))
            fsm = FsmActionUtil::FindFsmComponent(target, ValueOr(fsmName, std::string()));
    }
    std::string stateName;
    if (QuarnEngine::Object::OperatorBool(fsm))
        stateName = fsm->GetActiveStateName();
    if (storeResult)
        storeResult->WriteValue(stateName);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GetFsmState, FsmStoredNames::kStandardActionsLibrary, "GetFsmState",
                               GET_FSM_STATE_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>(
        "Gets the name of the specified FSMs current state. Either reference the fsm component directly, or find it on a game object.");
}
