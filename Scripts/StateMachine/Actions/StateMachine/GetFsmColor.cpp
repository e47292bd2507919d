/*
 * Fetches a Color variable from the state machine that gameObject and fsmName select and stores it
 * in storeValue. The typed part is the FindColorVariable lookup that Work gives to
 * otherMachine.ReadInto. Without everyFrame the action ends after the read in Enter; with it, Tick
 * reads again.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GetFsmColor::~GetFsmColor() = default;

// Clears target, machine name and output; variableName and everyFrame keep their values.
void GetFsmColor::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    storeValue = nullptr;
}

void GetFsmColor::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void GetFsmColor::Tick()
{
    Work();
}

void GetFsmColor::Work()
{
    otherMachine.ReadInto(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), storeValue.Get(),
                          &FsmVariableSet::FindColorVariable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GetFsmColor, FsmStoredNames::kStandardActionsLibrary, "GetFsmColor", GET_FSM_COLOR_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Get the value of a Color Variable from another FSM.");
}
