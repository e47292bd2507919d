#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
FloatCompare::~FloatCompare() = default;

void FloatCompare::RestoreDefaults()
{
    float1 = FsmFloat::FromFloat(0.0f);
    float2 = FsmFloat::FromFloat(0.0f);
    tolerance = FsmFloat::FromFloat(0.0f);
    equal = nullptr;
    lessThan = nullptr;
    greaterThan = nullptr;
    everyFrame = false;
}

void FloatCompare::Enter()
{
    Test();
    if (!everyFrame)
        MarkFinished();
}

void FloatCompare::Tick()
{
    Test();
}

void FloatCompare::Test()
{
    if (!float1 || !float2 || !tolerance)
        return;
    const float a = float1->ReadValue();
    const float b = float2->ReadValue();
    // In single precision, as the values are held: 1 and 1.05 differ by 0.04999995.
    const float difference = std::fabs(a - b);
    if (difference <= tolerance->ReadValue())
        GetInstance()->RaiseEvent(equal.Get());
    else if (a < b)
        GetInstance()->RaiseEvent(lessThan.Get());
    else if (a > b)
        GetInstance()->RaiseEvent(greaterThan.Get());
}

std::string FloatCompare::ProblemText()
{
    if (FsmNamedEvent::IsNullOrEmpty(equal.Get()) && FsmNamedEvent::IsNullOrEmpty(lessThan.Get()) && FsmNamedEvent::IsNullOrEmpty(greaterThan.Get()))
        return kNoEventsText;
    return std::string();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::FloatCompare, FsmStoredNames::kStandardActionsLibrary, "FloatCompare", FLOAT_COMPARE_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Sends Events based on the comparison of 2 Floats.");
}
