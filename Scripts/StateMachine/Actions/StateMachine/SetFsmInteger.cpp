/*
 * Puts an integer into a variable of another machine, once on entry or again on each tick when
 * everyFrame is set. Enter and Tick share Work, so both write in the same way.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SetFsmInteger::~SetFsmInteger() = default;

void SetFsmInteger::RestoreDefaults()
{
    // variableName and everyFrame are left alone.
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    setValue = nullptr;
}

void SetFsmInteger::Enter()
{
    // The write comes before the everyFrame test, so even a single-shot action has done its work
    // by the time it finishes.
    Work();
    if (!everyFrame)
        MarkFinished();
}

void SetFsmInteger::Tick()
{
    Work();
}

void SetFsmInteger::Work()
{
    otherMachine.WriteFrom(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), setValue.Get(),
                           &FsmVariableSet::FindIntegerVariable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SetFsmInteger, FsmStoredNames::kStandardActionsLibrary, "SetFsmInteger", SET_FSM_INTEGER_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Set the value of an Integer Variable in another FSM.");
}
