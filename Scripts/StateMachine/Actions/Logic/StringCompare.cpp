/*
 * Compares a string variable with another string, optionally stores the answer and raises the
 * equal or the not-equal event. Enter tests once and finishes, or with everyFrame leaves the
 * action running for Tick to test again.
 */
#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
StringCompare::~StringCompare() = default;

void StringCompare::RestoreDefaults()
{
    stringVariable = nullptr;
    compareTo = FsmString::FromString("");
    equalEvent = nullptr;
    notEqualEvent = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

void StringCompare::Enter()
{
    Test();
    if (!everyFrame)
        MarkFinished();
}

void StringCompare::Tick()
{
    Test();
}

void StringCompare::Test()
{
    // A missing operand counts as no answer rather than as unequal: notEqualEvent is not raised
    // either.
    if (!stringVariable || !compareTo)
        return;
    // The match is exact, case included: "Door" and "door" raise notEqualEvent.
    const bool equal = stringVariable->ReadValue() == compareTo->ReadValue();
    if (storeResult)
        storeResult->WriteValue(equal);
    GetInstance()->RaiseEvent(equal ? equalEvent.Get() : notEqualEvent.Get());
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::StringCompare, FsmStoredNames::kStandardActionsLibrary, "StringCompare", STRING_COMPARE_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Compares 2 Strings and sends Events based on the result.");
}
