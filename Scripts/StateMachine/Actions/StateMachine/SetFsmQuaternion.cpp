/*
 * Copies a quaternion from this action's setValue into a quaternion variable of another game
 * object's machine. Work does the single write; Enter runs it once and Tick runs it again for as
 * long as the action stays active.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SetFsmQuaternion::~SetFsmQuaternion() = default;

void SetFsmQuaternion::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    variableName = FsmString::FromString("");
    setValue = nullptr;
    everyFrame = false;
}

void SetFsmQuaternion::Enter()
{
    Work();
    // Tested after Work, so a one-shot action has already written when it finishes, and a
    // repeating one does not wait for its first Tick.
    if (!everyFrame)
        MarkFinished();
}

void SetFsmQuaternion::Tick()
{
    Work();
}

void SetFsmQuaternion::Work()
{
    otherMachine.WriteFrom(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), setValue.Get(),
                           &FsmVariableSet::FindQuaternionVariable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SetFsmQuaternion, FsmStoredNames::kStandardActionsLibrary, "SetFsmQuaternion", SET_FSM_QUATERNION_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Set the value of a Quaternion Variable in another FSM.");
}
