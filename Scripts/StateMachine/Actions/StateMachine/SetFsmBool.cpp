/*
 * Writes a bool into a variable of another machine, found by game object, machine name and
 * variable name. Enter writes once and Tick repeats it while everyFrame keeps the action active;
 * both go through Work.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SetFsmBool::~SetFsmBool() = default;

void SetFsmBool::RestoreDefaults()
{
    // variableName and everyFrame keep their values.
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    setValue = nullptr;
}

void SetFsmBool::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void SetFsmBool::Tick()
{
    Work();
}

void SetFsmBool::Work()
{
    // The shared helper does the finding and writing; the member pointer tells it to look among
    // the bool variables.
    otherMachine.WriteFrom(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), setValue.Get(),
                           &FsmVariableSet::GetBoolVariable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SetFsmBool, FsmStoredNames::kStandardActionsLibrary, "SetFsmBool", SET_FSM_BOOL_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Set the value of a Bool Variable in another FSM.");
}
