/*
 * Sends a float to a variable of another machine. Work does the write for both Enter and Tick: one
 * write on entry, then one per tick if everyFrame holds the action open.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SetFsmFloat::~SetFsmFloat() = default;

void SetFsmFloat::RestoreDefaults()
{
    // The name of the variable and the everyFrame choice are not touched here.
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    setValue = nullptr;
}

void SetFsmFloat::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void SetFsmFloat::Tick()
{
    Work();
}

void SetFsmFloat::Work()
{
    // The parameters are passed afresh on each call, so a tick uses their present values and not
    // those of the entry.
    otherMachine.WriteFrom(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), setValue.Get(),
                           &FsmVariableSet::FindFloatVariable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SetFsmFloat, FsmStoredNames::kStandardActionsLibrary, "SetFsmFloat", SET_FSM_FLOAT_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Set the value of a Float Variable in another FSM.");
}
