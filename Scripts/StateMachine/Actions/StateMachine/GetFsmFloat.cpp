/*
 * Fetches a Float variable from the state machine that gameObject and fsmName select, through
 * otherMachine.ReadInto with FindFloatVariable as the lookup, once in Enter or again on each Tick
 * when everyFrame is set.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GetFsmFloat::~GetFsmFloat() = default;

void GetFsmFloat::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    storeValue = nullptr;
}

void GetFsmFloat::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void GetFsmFloat::Tick()
{
    Work();
}

void GetFsmFloat::Work()
{
    // An output that exists but is unset ends the call before any lookup. A null output passes
    // this test and goes on to ReadInto. Enter still finishes after an early return here.
    if (storeValue && storeValue->IsUnset())
        return;
    otherMachine.ReadInto(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), storeValue.Get(),
                          &FsmVariableSet::FindFloatVariable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GetFsmFloat, FsmStoredNames::kStandardActionsLibrary, "GetFsmFloat", GET_FSM_FLOAT_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Get the value of a Float Variable from another FSM.");
}
