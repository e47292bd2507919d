/*
 * Reads a Material variable of the state machine chosen by gameObject and fsmName into storeValue.
 * Work passes its inputs to otherMachine.ReadInto with FindMaterialVariable as the lookup. Enter
 * runs it once and finishes, or leaves the action open for Tick when everyFrame is set.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GetFsmMaterial::~GetFsmMaterial() = default;

// Resets all five settings, variableName and everyFrame included, so a reset action reads once and
// then finishes.
void GetFsmMaterial::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    variableName = FsmString::FromString("");
    storeValue = nullptr;
    everyFrame = false;
}

void GetFsmMaterial::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void GetFsmMaterial::Tick()
{
    Work();
}

void GetFsmMaterial::Work()
{
    otherMachine.ReadInto(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), storeValue.Get(),
                          &FsmVariableSet::FindMaterialVariable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GetFsmMaterial, FsmStoredNames::kStandardActionsLibrary, "GetFsmMaterial", GET_FSM_MATERIAL_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Get the value of a Material Variable from another FSM.");
}
