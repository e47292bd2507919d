#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
BoolChanged::~BoolChanged() = default;

void BoolChanged::RestoreDefaults()
{
    boolVariable = nullptr;
    changedEvent = nullptr;
    storeResult = nullptr;
}

void BoolChanged::Enter()
{
    if (!boolVariable || boolVariable->IsUnset())
    {
        MarkFinished();
        return;
    }
    previousValue = boolVariable->ReadValue();
}

void BoolChanged::Tick()
{
    if (storeResult)
        storeResult->WriteValue(false);
    if (boolVariable->ReadValue() == previousValue)
        return;
    if (storeResult)
        storeResult->WriteValue(true);
    GetInstance()->RaiseEvent(changedEvent.Get());
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::BoolChanged, FsmStoredNames::kStandardActionsLibrary, "BoolChanged", BOOL_CHANGED_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Tests if the value of a Bool Variable has changed. Use this to send an event on change, or store a bool that can be used in other operations.");
}
