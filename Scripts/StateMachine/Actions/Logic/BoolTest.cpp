#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
BoolTest::~BoolTest() = default;

void BoolTest::RestoreDefaults()
{
    boolVariable = nullptr;
    isTrue = nullptr;
    isFalse = nullptr;
    everyFrame = false;
}

void BoolTest::Enter()
{
    Test();
    if (!everyFrame)
        MarkFinished();
}

void BoolTest::Tick()
{
    Test();
}

void BoolTest::Test()
{
    if (!boolVariable)
        return;
    GetInstance()->RaiseEvent(boolVariable->ReadValue() ? isTrue.Get() : isFalse.Get());
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::BoolTest, FsmStoredNames::kStandardActionsLibrary, "BoolTest", BOOL_TEST_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Sends Events based on the value of a Boolean Variable.");
}
