#include "Scripts/StateMachine/Actions/StateMachine/GetPreviousStateName.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GetPreviousStateName::~GetPreviousStateName() = default;

void GetPreviousStateName::RestoreDefaults()
{
    storeName = nullptr;
}

void GetPreviousStateName::Enter()
{
    const FsmStateNode* previous = GetInstance()->GetPreviousState();
    if (storeName)
        storeName->WriteValue(previous != nullptr ? previous->GetName() : std::string());
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GetPreviousStateName, FsmStoredNames::kStandardActionsLibrary,
                               "GetPreviousStateName", GET_PREVIOUS_STATE_NAME_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Gets the name of the previously active state and stores it in a String Variable.");
}
