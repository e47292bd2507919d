/*
 * Takes a Quaternion variable from the state machine that gameObject and fsmName select and stores
 * it in storeValue. The selector, names and output are passed to otherMachine.ReadInto afresh on
 * each call of Work, so changed settings reach the next read. Enter makes the first call, and Tick
 * makes further ones while everyFrame keeps the action unfinished.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GetFsmQuaternion::~GetFsmQuaternion() = default;

// Turns everyFrame off, so the action is back to a single read.
void GetFsmQuaternion::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    variableName = FsmString::FromString("");
    storeValue = nullptr;
    everyFrame = false;
}

void GetFsmQuaternion::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void GetFsmQuaternion::Tick()
{
    Work();
}

void GetFsmQuaternion::Work()
{
    otherMachine.ReadInto(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), storeValue.Get(),
                          &FsmVariableSet::FindQuaternionVariable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GetFsmQuaternion, FsmStoredNames::kStandardActionsLibrary, "GetFsmQuaternion", GET_FSM_QUATERNION_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Get the value of a Quaternion Variable from another FSM.");
}
