/*
 * Writes a three-component vector into another machine's variable, with Work shared by the first
 * write in Enter and the repeats in Tick.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SetFsmVector3::~SetFsmVector3() = default;

void SetFsmVector3::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    setValue = nullptr;
}

void SetFsmVector3::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void SetFsmVector3::Tick()
{
    Work();
}

void SetFsmVector3::Work()
{
    otherMachine.WriteFrom(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), setValue.Get(),
                           &FsmVariableSet::FindVector3Variable);
}
} // namespace Quarn::StateMachine::Actions

// The field list macro is the same one the class declaration expands, so a field added there
// reaches both the class and its registration.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SetFsmVector3, FsmStoredNames::kStandardActionsLibrary, "SetFsmVector3", SET_FSM_VECTOR3_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Set the value of a Vector3 Variable in another FSM.");
}
