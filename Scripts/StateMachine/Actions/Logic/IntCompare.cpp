/*
 * Compares two integers and raises one of three events. Enter and Tick share Test, and everyFrame
 * keeps the action running after Enter. ProblemText stands apart from that path: it looks at
 * whether events are set and not at the numbers.
 */
#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
IntCompare::~IntCompare() = default;

void IntCompare::RestoreDefaults()
{
    // Both operands start as 0 and not as null, so an action left at its defaults compares 0 with
    // 0 and takes the equal branch.
    integer1 = FsmInteger::FromInt(0);
    integer2 = FsmInteger::FromInt(0);
    equal = nullptr;
    lessThan = nullptr;
    greaterThan = nullptr;
    everyFrame = false;
}

void IntCompare::Enter()
{
    Test();
    if (!everyFrame)
        MarkFinished();
}

void IntCompare::Tick()
{
    Test();
}

void IntCompare::Test()
{
    if (!integer1 || !integer2)
        return;
    const int32_t a = integer1->ReadValue();
    const int32_t b = integer2->ReadValue();
    if (a == b)
        GetInstance()->RaiseEvent(equal.Get());
    else if (a < b)
        GetInstance()->RaiseEvent(lessThan.Get());
    else
        GetInstance()->RaiseEvent(greaterThan.Get());
}

std::string IntCompare::ProblemText()
{
    // One usable event is enough to pass: with just lessThan set, the condition fails and no
    // problem is reported.
    if (FsmNamedEvent::IsNullOrEmpty(equal.Get()) && FsmNamedEvent::IsNullOrEmpty(lessThan.Get()) && FsmNamedEvent::IsNullOrEmpty(greaterThan.Get()))
        return kNoEventsText;
    return std::string();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::IntCompare, FsmStoredNames::kStandardActionsLibrary, "IntCompare", INT_COMPARE_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Sends Events based on the comparison of 2 Integers.");
}
