/*
 * Reads a Vector2 variable of the state machine chosen by gameObject and fsmName into storeValue.
 * Work forwards the settings to otherMachine.ReadInto and picks the type by passing
 * FindVector2Variable. Enter performs the first read and finishes, unless everyFrame asks for more
 * reads from Tick.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GetFsmVector2::~GetFsmVector2() = default;

// The output is dropped to null, but variableName and everyFrame stay as set.
void GetFsmVector2::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    storeValue = nullptr;
}

void GetFsmVector2::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void GetFsmVector2::Tick()
{
    Work();
}

void GetFsmVector2::Work()
{
    otherMachine.ReadInto(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), storeValue.Get(),
                          &FsmVariableSet::FindVector2Variable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GetFsmVector2, FsmStoredNames::kStandardActionsLibrary, "GetFsmVector2", GET_FSM_VECTOR2_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Get the value of a Vector2 Variable from another FSM.");
}
