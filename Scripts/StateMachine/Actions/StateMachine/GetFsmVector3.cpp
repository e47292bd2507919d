/*
 * Reads a Vector3 variable of the state machine chosen by gameObject and fsmName into storeValue.
 * Work passes these settings and FindVector3Variable to otherMachine.ReadInto. Enter calls it
 * before testing everyFrame, so one read takes place in either mode, and Tick adds the later ones.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GetFsmVector3::~GetFsmVector3() = default;

// Resets where to read from and where to store, not variableName or everyFrame.
void GetFsmVector3::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    storeValue = nullptr;
}

void GetFsmVector3::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void GetFsmVector3::Tick()
{
    Work();
}

void GetFsmVector3::Work()
{
    otherMachine.ReadInto(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), storeValue.Get(),
                          &FsmVariableSet::FindVector3Variable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GetFsmVector3, FsmStoredNames::kStandardActionsLibrary, "GetFsmVector3", GET_FSM_VECTOR3_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Get the value of a Vector3 Variable from another FSM.");
}
