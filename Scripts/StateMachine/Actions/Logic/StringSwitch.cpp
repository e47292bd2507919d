/*
 * Picks an event by the value of a string variable, using two parallel arrays: the entry of
 * compareTo that matches selects the event at the same index of sendEvent. Enter tests once and
 * finishes unless everyFrame keeps Tick testing.
 */
#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/Actions/Logic/SwitchCases.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
StringSwitch::~StringSwitch() = default;

void StringSwitch::RestoreDefaults()
{
    stringVariable = nullptr;
    compareTo = scripting::Array<scripting::Ref<FsmString>>::New(1);
    sendEvent = scripting::Array<scripting::Ref<FsmNamedEvent>>::New(1);
    everyFrame = false;
}

void StringSwitch::Enter()
{
    Test();
    if (!everyFrame)
        MarkFinished();
}

void StringSwitch::Tick()
{
    Test();
}

void StringSwitch::Test()
{
    if (!stringVariable || stringVariable->IsUnset() || !compareTo)
        return;
    const std::string& value = stringVariable->ReadValue();
    // For the value "b" and the entries "a", "b", "b", index 1 matches and its event is raised;
    // index 2 is never reached. sendEvent may be null or shorter than compareTo, as the helper
    // checks the index against it.
    RaiseFirstMatchingCase(*this, *compareTo, sendEvent.Get(), [&value](const std::string& entry) { return value == entry; });
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::StringSwitch, FsmStoredNames::kStandardActionsLibrary, "StringSwitch", STRING_SWITCH_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Sends an Event based on the value of a String Variable.");
}
