/*
 * Copies a variable of any kind between another object's machine and this one, with setValue as
 * the holder that names it. The value arrives in this machine's variable of that name. The copy
 * member keeps the machine and the linked variables between ticks.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
SetFsmVariable::~SetFsmVariable() = default;

void SetFsmVariable::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    // A fresh empty holder rather than null, unlike the typed set actions.
    setValue = scripting::MakeRef<FsmAnyValue>();
}

void SetFsmVariable::Enter()
{
    copy.Initialise(*this, gameObject.Get(), fsmName.Get(), setValue.Get());
    copy.Copy(*this, gameObject.Get(), fsmName.Get(), setValue.Get());
    if (!everyFrame)
        MarkFinished();
}

void SetFsmVariable::Tick()
{
    // Copy initialises by itself, so no separate call is needed here: if gameObject switches from
    // object A to B, this tick relinks and then copies.
    copy.Copy(*this, gameObject.Get(), fsmName.Get(), setValue.Get());
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SetFsmVariable, FsmStoredNames::kStandardActionsLibrary, "SetFsmVariable",
                               SET_FSM_VARIABLE_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Set the value of a variable in another FSM.");
}
