/*
 * Turns the on-screen state label of the owning FSM on or off when its state is entered, then
 * finishes at once; the class is registered below with its field list, Debug category and tooltip.
 */
#include "Scripts/StateMachine/Actions/Debug/DebugActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
DrawStateLabel::~DrawStateLabel() = default;

void DrawStateLabel::RestoreDefaults()
{
    showLabel = FsmBool::FromBool(true);
}

void DrawStateLabel::Enter()
{
    // An unassigned showLabel leaves the instance's current label setting untouched. The action
    // finishes either way.
    if (showLabel)
        GetInstance()->SetShowStateLabel(showLabel->ReadValue());
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::DrawStateLabel, FsmStoredNames::kStandardActionsLibrary, "DrawStateLabel", DRAW_STATE_LABEL_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Debug);
    c.ClassAttr<FsmTooltipAttribute>("Draws a state label for this FSM in the Game View. The label is drawn on the game object that owns the FSM. Use this to override the global setting in the Plovan Debug menu.");
}
