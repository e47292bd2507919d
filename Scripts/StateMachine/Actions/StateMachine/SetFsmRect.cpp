/*
 * Stores a rect in a rect variable that belongs to a machine on another game object. Both entry
 * points, Enter and Tick, funnel into Work, so the one-shot and repeating modes write in exactly
 * the same way.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SetFsmRect::~SetFsmRect() = default;

void SetFsmRect::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    variableName = FsmString::FromString("");
    setValue = nullptr;
    everyFrame = false;
}

void SetFsmRect::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void SetFsmRect::Tick()
{
    Work();
}

void SetFsmRect::Work()
{
    // The lookup passed last selects the variable class and must fit setValue's type; this Find
    // lookup also reaches a global variable when the machine has none of that name.
    otherMachine.WriteFrom(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), setValue.Get(),
                           &FsmVariableSet::FindRectVariable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SetFsmRect, FsmStoredNames::kStandardActionsLibrary, "SetFsmRect", SET_FSM_RECT_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Set the value of a Rect Variable in another FSM.");
}
