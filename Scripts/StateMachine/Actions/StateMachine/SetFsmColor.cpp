/*
 * Copies a colour into a variable of another machine. Entry makes the first write through Work,
 * and with everyFrame set each tick makes another, so later changes of setValue are passed on.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SetFsmColor::~SetFsmColor() = default;

void SetFsmColor::RestoreDefaults()
{
    // Only these three are reset; variableName and everyFrame stay as they were.
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    setValue = nullptr;
}

void SetFsmColor::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void SetFsmColor::Tick()
{
    Work();
}

void SetFsmColor::Work()
{
    // FindColorVariable is passed as the lookup, which fixes the kind of variable that WriteFrom
    // handles here.
    otherMachine.WriteFrom(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), setValue.Get(),
                           &FsmVariableSet::FindColorVariable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SetFsmColor, FsmStoredNames::kStandardActionsLibrary, "SetFsmColor", SET_FSM_COLOR_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Set the value of a Color Variable in another FSM.");
}
