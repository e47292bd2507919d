/*
 * Pushes an object reference into another machine's object variable, found by name. Enter makes
 * the first write through Work, and Tick repeats it while everyFrame keeps the action unfinished.
 * The target search is left to the OtherMachine member.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SetFsmObject::~SetFsmObject() = default;

void SetFsmObject::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    variableName = FsmString::FromString("");
    setValue = nullptr;
    everyFrame = false;
}

void SetFsmObject::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void SetFsmObject::Tick()
{
    Work();
}

void SetFsmObject::Work()
{
    // setValue is not marked as a required field, unlike the material action's, so a null pointer
    // can be passed on from here.
    otherMachine.WriteFrom(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), setValue.Get(),
                           &FsmVariableSet::FindObjectVariable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SetFsmObject, FsmStoredNames::kStandardActionsLibrary, "SetFsmObject", SET_FSM_OBJECT_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Set the value of an Object Variable in another FSM.");
}
