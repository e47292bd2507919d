#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
BoolAllTrue::~BoolAllTrue() = default;

void BoolAllTrue::RestoreDefaults()
{
    boolVariables = nullptr;
    sendEvent = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

void BoolAllTrue::Enter()
{
    Test();
    if (!everyFrame)
        MarkFinished();
}

void BoolAllTrue::Tick()
{
    Test();
}

void BoolAllTrue::Test()
{
    if (!boolVariables || boolVariables->Length() == 0)
        return;
    for (int32_t i = 0; i < boolVariables->Length(); ++i)
    {
        const FsmBool* variable = (*boolVariables)[i].Get();
        if (variable == nullptr || !variable->ReadValue())
        {
            if (storeResult)
                storeResult->WriteValue(false);
            return;
        }
    }
    GetInstance()->RaiseEvent(sendEvent.Get());
    if (storeResult)
        storeResult->WriteValue(true);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::BoolAllTrue, FsmStoredNames::kStandardActionsLibrary, "BoolAllTrue", BOOL_ALL_TRUE_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Tests if all the given Bool Variables are True.");
}
