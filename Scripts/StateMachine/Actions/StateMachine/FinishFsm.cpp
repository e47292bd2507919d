/*
 * Stops the owning machine on entry; the remainder registers the class with the script runtime.
 */
#include "Scripts/StateMachine/Actions/StateMachine/FinishFsm.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
FinishFsm::~FinishFsm() = default;

void FinishFsm::Enter()
{
    // Nothing may be added after this call that relies on the state still being active, since
    // stopping leaves it.
    GetInstance()->Stop();
}
} // namespace Quarn::StateMachine::Actions

// The action has no settings, so its field macro expands to nothing.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::FinishFsm, FsmStoredNames::kStandardActionsLibrary, "FinishFsm",
                               FINISH_FSM_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Stop this FSM. If this FSM was launched by a Run FSM action, it will trigger a Finish event in that state.");
}
