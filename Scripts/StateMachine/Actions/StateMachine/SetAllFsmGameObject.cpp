/*
 * Ends on entry, or stays active for as long as its state does when everyFrame is set. Entry reads
 * no parameter but everyFrame and writes no variable.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SetAllFsmGameObject::~SetAllFsmGameObject() = default;

// Leaves each parameter at its present value, everyFrame included.
void SetAllFsmGameObject::RestoreDefaults() {}

void SetAllFsmGameObject::Enter()
{
    // With everyFrame set the action stays unfinished, which also holds back the end of its state.
    if (!everyFrame)
        MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SetAllFsmGameObject, FsmStoredNames::kStandardActionsLibrary,
                               "SetAllFsmGameObject", SET_ALL_FSM_GAME_OBJECT_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Set the value of a Game Object Variable in another All FSM. Accept null reference");
}
