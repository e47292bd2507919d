/*
 * Takes an Object variable from the state machine that gameObject and fsmName select and stores it
 * in storeValue. Work is the shared step, calling otherMachine.ReadInto with FindObjectVariable.
 * Enter runs it first, so a value is read on entry even when everyFrame leaves the rest to Tick.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GetFsmObject::~GetFsmObject() = default;

// The names become empty strings rather than null, while the target and the output become null.
void GetFsmObject::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    variableName = FsmString::FromString("");
    storeValue = nullptr;
    everyFrame = false;
}

void GetFsmObject::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void GetFsmObject::Tick()
{
    Work();
}

void GetFsmObject::Work()
{
    otherMachine.ReadInto(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), storeValue.Get(),
                          &FsmVariableSet::FindObjectVariable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GetFsmObject, FsmStoredNames::kStandardActionsLibrary, "GetFsmObject", GET_FSM_OBJECT_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Get the value of an Object Variable from another FSM.");
}
