#include "Scripts/StateMachine/Actions/StateMachine/ReturnToPreviousState.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
ReturnToPreviousState::~ReturnToPreviousState() = default;

void ReturnToPreviousState::Enter()
{
    FsmInstance* machine = GetInstance();
    if (const FsmStateNode* previous = machine->GetPreviousState())
    {
        WriteLog(kReturnText + previous->GetName());
        machine->GotoPreviousState();
    }
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::ReturnToPreviousState, FsmStoredNames::kStandardActionsLibrary,
                               "ReturnToPreviousState", RETURN_TO_PREVIOUS_STATE_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Immediately return to the previously active state.");
}
