/*
 * Takes a Rect variable from the state machine that gameObject and fsmName select and stores it in
 * storeValue. Work gives otherMachine.ReadInto the settings and FindRectVariable, the lookup that
 * fixes the type. Enter reads and then finishes, unless everyFrame is set and Tick is to read
 * again.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GetFsmRect::~GetFsmRect() = default;

// Covers variableName and everyFrame too, so nothing set on the action before carries over in
// these five fields.
void GetFsmRect::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    variableName = FsmString::FromString("");
    storeValue = nullptr;
    everyFrame = false;
}

void GetFsmRect::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void GetFsmRect::Tick()
{
    Work();
}

void GetFsmRect::Work()
{
    otherMachine.ReadInto(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), storeValue.Get(),
                          &FsmVariableSet::FindRectVariable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GetFsmRect, FsmStoredNames::kStandardActionsLibrary, "GetFsmRect", GET_FSM_RECT_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Get the value of a Rect Variable from another FSM.");
}
