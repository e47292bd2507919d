#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
BoolAllFalse::~BoolAllFalse() = default;

void BoolAllFalse::RestoreDefaults()
{
    boolVariables = nullptr;
    sendEvent = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

void BoolAllFalse::Enter()
{
    Test();
    if (!everyFrame)
        MarkFinished();
}

void BoolAllFalse::Tick()
{
    Test();
}

void BoolAllFalse::Test()
{
    if (!boolVariables || boolVariables->Length() == 0)
        return;
    for (int32_t i = 0; i < boolVariables->Length(); ++i)
    {
        const FsmBool* variable = (*boolVariables)[i].Get();
        if (variable != nullptr && variable->ReadValue())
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

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::BoolAllFalse, FsmStoredNames::kStandardActionsLibrary, "BoolAllFalse", BOOL_ALL_FALSE_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Tests if all the Bool Variables are False.\nSend an event or store the result.");
}
