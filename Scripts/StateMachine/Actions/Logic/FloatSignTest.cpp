#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
FloatSignTest::~FloatSignTest() = default;

void FloatSignTest::RestoreDefaults()
{
    floatValue = FsmFloat::FromFloat(0.0f);
    isPositive = nullptr;
    isNegative = nullptr;
    everyFrame = false;
}

void FloatSignTest::Enter()
{
    Test();
    if (!everyFrame)
        MarkFinished();
}

void FloatSignTest::Tick()
{
    Test();
}

void FloatSignTest::Test()
{
    if (!floatValue)
        return;
    GetInstance()->RaiseEvent(floatValue->ReadValue() < 0.0f ? isNegative.Get() : isPositive.Get());
}

std::string FloatSignTest::ProblemText()
{
    if (FsmNamedEvent::IsNullOrEmpty(isPositive.Get()) && FsmNamedEvent::IsNullOrEmpty(isNegative.Get()))
        return kNoEventsText;
    return std::string();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::FloatSignTest, FsmStoredNames::kStandardActionsLibrary, "FloatSignTest", FLOAT_SIGN_TEST_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Sends Events based on the sign of a Float.");
}
