/*
 * Watches an integer variable and signals each change once. Enter stores the starting value in
 * previousValue, and Tick compares the current value with it and moves it forward on a change.
 * Enter finishes the action when the variable is unset, because Tick has to read it.
 */
#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
IntChanged::~IntChanged() = default;

void IntChanged::RestoreDefaults()
{
    intVariable = nullptr;
    changedEvent = nullptr;
    storeResult = nullptr;
}

void IntChanged::Enter()
{
    if (!intVariable || intVariable->IsUnset())
    {
        MarkFinished();
        return;
    }
    previousValue = intVariable->ReadValue();
}

void IntChanged::Tick()
{
    if (storeResult)
        storeResult->WriteValue(false);
    if (intVariable->ReadValue() == previousValue)
        return;
    // Taken over before the event is raised. Entered with 5, frames of 5, 7 and 7 give false, then
    // true with the event, then false.
    previousValue = intVariable->ReadValue();
    if (storeResult)
        storeResult->WriteValue(true);
    GetInstance()->RaiseEvent(changedEvent.Get());
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::IntChanged, FsmStoredNames::kStandardActionsLibrary, "IntChanged", INT_CHANGED_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Tests if the value of an integer variable changed. Use this to send an event on change, or store a bool that can be used in other operations.");
}
