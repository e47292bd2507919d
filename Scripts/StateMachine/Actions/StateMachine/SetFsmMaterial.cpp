/*
 * Writes a material into a named variable of a state machine on another game object. Enter and
 * Tick share Work, which hands the current field values to the OtherMachine helper. The everyFrame
 * flag decides whether the write happens once or keeps repeating.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SetFsmMaterial::~SetFsmMaterial() = default;

void SetFsmMaterial::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    variableName = FsmString::FromString("");
    setValue = nullptr;
    everyFrame = false;
}

void SetFsmMaterial::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void SetFsmMaterial::Tick()
{
    Work();
}

void SetFsmMaterial::Work()
{
    // The fields are read anew on each call, so a setValue reassigned between ticks is what the
    // next write uses.
    otherMachine.WriteFrom(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), setValue.Get(),
                           &FsmVariableSet::FindMaterialVariable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SetFsmMaterial, FsmStoredNames::kStandardActionsLibrary, "SetFsmMaterial", SET_FSM_MATERIAL_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Set the value of a Material Variable in another FSM.");
}
