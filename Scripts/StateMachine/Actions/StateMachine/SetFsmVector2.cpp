/*
 * Writes a two-component vector into another machine's variable through Work, on Enter and then on
 * each Tick while everyFrame is set.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SetFsmVector2::~SetFsmVector2() = default;

void SetFsmVector2::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    setValue = nullptr;
}

void SetFsmVector2::Enter()
{
    Work();
    // everyFrame is read only here, after the first write; clearing it later does not finish an
    // action that is already repeating.
    if (!everyFrame)
        MarkFinished();
}

void SetFsmVector2::Tick()
{
    Work();
}

void SetFsmVector2::Work()
{
    // The target is named afresh on each write, so a changed gameObject or variableName takes
    // effect on the next Tick.
    otherMachine.WriteFrom(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), setValue.Get(),
                           &FsmVariableSet::FindVector2Variable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SetFsmVector2, FsmStoredNames::kStandardActionsLibrary, "SetFsmVector2", SET_FSM_VECTOR2_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Set the value of a Vector2 Variable in another FSM.");
}
