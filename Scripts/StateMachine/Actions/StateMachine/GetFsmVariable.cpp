#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
GetFsmVariable::~GetFsmVariable() = default;

void GetFsmVariable::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    storeValue = scripting::MakeRef<FsmAnyValue>();
}

void GetFsmVariable::Enter()
{
    Initialise();
    Copy();
    if (!everyFrame)
        MarkFinished();
}

void GetFsmVariable::Tick()
{
    Copy();
}

void GetFsmVariable::Initialise()
{
    const scripting::Ref<QuarnEngine::GameObject> target = OtherMachine::ResolveTarget(*this, gameObject.Get());
    if (!target || target == initialisedFor || !storeValue)
        return;
    machine = FsmActionUtil::FindFsmComponent(target, OtherMachine::NameOf(fsmName.Get()));
    const scripting::Ref<FsmVariableSet> otherVariables = OtherMachine::VariablesOf(machine.Get());
    if (!otherVariables)
    {
        machine = nullptr;
        return;
    }
    link = LinkFromOtherMachine(*this, *otherVariables, *storeValue);
    initialisedFor = target;
}

void GetFsmVariable::Copy()
{
    if (!storeValue || storeValue->IsUnset())
        return;
    Initialise();
    if (!OtherMachine::ResolveTarget(*this, gameObject.Get()) || !OtherMachine::VariablesOf(machine.Get()))
        return;
    // A missing source leaves the holder's last value, which is written again.
    storeValue->TakeValueFrom(link.source.Get());
    storeValue->ApplyValueTo(link.target.Get());
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GetFsmVariable, FsmStoredNames::kStandardActionsLibrary, "GetFsmVariable",
                               GET_FSM_VARIABLE_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Get the value of a variable in another FSM and store it in a variable of the same name in this FSM.");
}
