#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
FloatChanged::~FloatChanged() = default;

void FloatChanged::RestoreDefaults()
{
    floatVariable = nullptr;
    changedEvent = nullptr;
    storeResult = nullptr;
}

void FloatChanged::Enter()
{
    if (!floatVariable || floatVariable->IsUnset())
    {
        MarkFinished();
        return;
    }
    previousValue = floatVariable->ReadValue();
}

void FloatChanged::Tick()
{
    if (storeResult)
        storeResult->WriteValue(false);
    if (floatVariable->ReadValue() == previousValue)
        return;
    previousValue = floatVariable->ReadValue();
    if (storeResult)
        storeResult->WriteValue(true);
    GetInstance()->RaiseEvent(changedEvent.Get());
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::FloatChanged, FsmStoredNames::kStandardActionsLibrary, "FloatChanged", FLOAT_CHANGED_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Tests if the value of a Float variable changed. Use this to send an event on change, or store a bool that can be used in other operations.");
}
