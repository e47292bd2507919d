/*
 * Searches one string for another, optionally stores whether it was found and raises the matching
 * event. Enter runs the search once and finishes, or with everyFrame leaves the action running so
 * that Tick searches again.
 */
#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
StringContains::~StringContains() = default;

void StringContains::RestoreDefaults()
{
    stringVariable = nullptr;
    containsString = FsmString::FromString("");
    trueEvent = nullptr;
    falseEvent = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

void StringContains::Enter()
{
    Test();
    if (!everyFrame)
        MarkFinished();
}

void StringContains::Tick()
{
    Test();
}

void StringContains::Test()
{
    // Both strings must be present and set; otherwise the test ends without a result, and
    // falseEvent is not raised.
    if (!stringVariable || !containsString || stringVariable->IsUnset() || containsString->IsUnset())
        return;
    // find returns a position, and 0 is a valid one, hence the comparison with npos: "do" in
    // "door" gives 0 and counts as contained.
    const bool contains = stringVariable->ReadValue().find(containsString->ReadValue()) != std::string::npos;
    if (storeResult)
        storeResult->WriteValue(contains);
    GetInstance()->RaiseEvent(contains ? trueEvent.Get() : falseEvent.Get());
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::StringContains, FsmStoredNames::kStandardActionsLibrary, "StringContains", STRING_CONTAINS_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Tests if a String contains another String.");
}
