/*
 * Reads a Bool variable out of the state machine picked by gameObject and fsmName and puts it in
 * storeValue. Work hands the target, both names and FindBoolVariable to otherMachine.ReadInto.
 * Enter reads once and finishes unless everyFrame is set, in which case Tick repeats the read.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GetFsmBool::~GetFsmBool() = default;

// Leaves variableName and everyFrame as they were.
void GetFsmBool::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    storeValue = nullptr;
}

void GetFsmBool::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void GetFsmBool::Tick()
{
    Work();
}

void GetFsmBool::Work()
{
    otherMachine.ReadInto(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), storeValue.Get(),
                          &FsmVariableSet::FindBoolVariable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GetFsmBool, FsmStoredNames::kStandardActionsLibrary, "GetFsmBool", GET_FSM_BOOL_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Get the value of a Bool Variable from another FSM.");
}
