/*
 * Hands its target to the running machine on entry and finishes at once. The machine holds the
 * setting from then on, so this action needs no tick, and it affects only raises made after it has
 * run.
 */
#include "Scripts/StateMachine/Actions/StateMachine/SetEventTarget.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SetEventTarget::~SetEventTarget() = default;

// The target is kept as it is: restoring defaults leaves it to the state data.
void SetEventTarget::RestoreDefaults() {}

void SetEventTarget::Enter()
{
    // Set before finishing, because finishing can complete the state, and the state's finished
    // event follows the current target too.
    GetInstance()->SetEventTarget(eventTarget);
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SetEventTarget, FsmStoredNames::kStandardActionsLibrary, "SetEventTarget",
                               SET_EVENT_TARGET_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Sets the target FSM for all subsequent events sent by this state. The default 'Self' sends events to this FSM.");
}
