#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GetFsmVector2::~GetFsmVector2() = default;

void GetFsmVector2::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    storeValue = nullptr;
}

void GetFsmVector2::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void GetFsmVector2::Tick()
{
    Work();
}

void GetFsmVector2::Work()
{
    if (!storeValue)
        return;
    const scripting::Ref<FsmVariableSet> variables = otherMachine.ForGet(*this, gameObject.Get(), fsmName.Get());
    if (!variables)
        return;
    storeValue->WriteValue(variables->FindVector2Variable(OtherMachine::NameOf(variableName.Get()))->ReadValue());
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GetFsmVector2, FsmStoredNames::kStandardActionsLibrary, "GetFsmVector2", GET_FSM_VECTOR2_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Get the value of a Vector2 Variable from another FSM.");
}
