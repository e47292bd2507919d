/*
 * Picks an event by looking up an integer in a list of values. Test reads the variable once and
 * passes an equality test to RaiseFirstMatchingCase, along with the value list and the event list.
 * Enter and Tick share Test, and everyFrame decides whether Enter finishes the action.
 */
#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/Actions/Logic/SwitchCases.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
IntSwitch::~IntSwitch() = default;

void IntSwitch::RestoreDefaults()
{
    intVariable = nullptr;
    compareTo = scripting::Array<scripting::Ref<FsmInteger>>::New(1);
    sendEvent = scripting::Array<scripting::Ref<FsmNamedEvent>>::New(1);
    everyFrame = false;
}

void IntSwitch::Enter()
{
    Test();
    if (!everyFrame)
        MarkFinished();
}

void IntSwitch::Tick()
{
    Test();
}

void IntSwitch::Test()
{
    if (!intVariable || intVariable->IsUnset() || !compareTo)
        return;
    const int32_t value = intVariable->ReadValue();
    // With entries 3, 7 and 7 and a value of 7, the second entry is the one that counts and the
    // third has no effect.
    RaiseFirstMatchingCase(*this, *compareTo, sendEvent.Get(), [&value](int32_t entry) { return value == entry; });
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::IntSwitch, FsmStoredNames::kStandardActionsLibrary, "IntSwitch", INT_SWITCH_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Sends an Event based on the value of an Integer Variable.");
}
