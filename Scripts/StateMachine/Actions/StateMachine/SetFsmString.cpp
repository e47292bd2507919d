/*
 * Sends a string to a string variable of a machine on another game object, once on Enter or again
 * on each Tick with everyFrame set.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SetFsmString::~SetFsmString() = default;

void SetFsmString::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    setValue = nullptr;
}

void SetFsmString::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void SetFsmString::Tick()
{
    Work();
}

void SetFsmString::Work()
{
    // Three strings travel here with different roles: fsmName picks the machine, variableName
    // picks the variable, and setValue is the content. They share one type, so swapping them would
    // still compile.
    otherMachine.WriteFrom(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), setValue.Get(),
                           &FsmVariableSet::FindStringVariable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SetFsmString, FsmStoredNames::kStandardActionsLibrary, "SetFsmString", SET_FSM_STRING_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Set the value of a String Variable in another FSM.");
}
