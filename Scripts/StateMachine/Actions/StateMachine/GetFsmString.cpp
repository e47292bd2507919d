/*
 * Reads a String variable of the state machine chosen by gameObject and fsmName into storeValue.
 * The work is one call to otherMachine.ReadInto with FindStringVariable as the typed lookup. Enter
 * makes it once and finishes, or with everyFrame set stays active so that Tick can make it again.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GetFsmString::~GetFsmString() = default;

// Does not reset variableName or everyFrame.
void GetFsmString::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    storeValue = nullptr;
}

void GetFsmString::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void GetFsmString::Tick()
{
    Work();
}

void GetFsmString::Work()
{
    otherMachine.ReadInto(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), storeValue.Get(),
                          &FsmVariableSet::FindStringVariable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GetFsmString, FsmStoredNames::kStandardActionsLibrary, "GetFsmString", GET_FSM_STRING_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Get the value of a String Variable from another FSM.");
}
