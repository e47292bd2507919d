/*
 * Watches a string variable for a change while its state is active. Enter records the value as the
 * reference, and Tick compares the current value with it, writing true to storeResult and raising
 * changedEvent when they differ.
 */
#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
StringChanged::~StringChanged() = default;

void StringChanged::RestoreDefaults()
{
    stringVariable = nullptr;
    changedEvent = nullptr;
    storeResult = nullptr;
}

void StringChanged::Enter()
{
    // With nothing to watch the action finishes at once. Tick reads the variable without a null
    // check of its own and relies on this one.
    if (!stringVariable || stringVariable->IsUnset())
    {
        MarkFinished();
        return;
    }
    previousValue = stringVariable->ReadValue();
}

void StringChanged::Tick()
{
    if (stringVariable->ReadValue() == previousValue)
        return;
    // The optional flag is written before the event, so a reaction to the event finds it set.
    if (storeResult)
        storeResult->WriteValue(true);
    GetInstance()->RaiseEvent(changedEvent.Get());
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::StringChanged, FsmStoredNames::kStandardActionsLibrary, "StringChanged", STRING_CHANGED_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Tests if the value of a string variable has changed. Use this to send an event on change, or store a bool that can be used in other operations.");
}
