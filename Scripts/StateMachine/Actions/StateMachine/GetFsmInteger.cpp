/*
 * Reads an Integer variable of the state machine chosen by gameObject and fsmName into storeValue.
 * Enter and Tick share Work, which leaves the search and the store to otherMachine.ReadInto and
 * supplies FindIntegerVariable for the type. The action finishes on entry unless everyFrame is
 * set.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GetFsmInteger::~GetFsmInteger() = default;

// The variable name and the repeat flag are not touched by this reset.
void GetFsmInteger::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    storeValue = nullptr;
}

void GetFsmInteger::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void GetFsmInteger::Tick()
{
    Work();
}

void GetFsmInteger::Work()
{
    otherMachine.ReadInto(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), storeValue.Get(),
                          &FsmVariableSet::FindIntegerVariable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GetFsmInteger, FsmStoredNames::kStandardActionsLibrary, "GetFsmInteger", GET_FSM_INTEGER_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Get the value of an Integer Variable from another FSM.");
}
