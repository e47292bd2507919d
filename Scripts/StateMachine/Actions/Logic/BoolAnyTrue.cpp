#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
BoolAnyTrue::~BoolAnyTrue() = default;

void BoolAnyTrue::RestoreDefaults()
{
    boolVariables = nullptr;
    sendEvent = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

void BoolAnyTrue::Enter()
{
    Test();
    if (!everyFrame)
        MarkFinished();
}

void BoolAnyTrue::Tick()
{
    Test();
}

void BoolAnyTrue::Test()
{
    if (!boolVariables || boolVariables->Length() == 0)
        return;
    if (storeResult)
        storeResult->WriteValue(false);
    for (int32_t i = 0; i < boolVariables->Length(); ++i)
    {
        const FsmBool* variable = (*boolVariables)[i].Get();
        if (variable != nullptr && variable->ReadValue())
        {
            GetInstance()->RaiseEvent(sendEvent.Get());
            if (storeResult)
                storeResult->WriteValue(true);
            return;
        }
    }
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::BoolAnyTrue, FsmStoredNames::kStandardActionsLibrary, "BoolAnyTrue", BOOL_ANY_TRUE_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Tests if any of the given Bool Variables are True.");
}
