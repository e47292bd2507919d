#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
SetFsmVariable::~SetFsmVariable() = default;

void SetFsmVariable::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    setValue = scripting::MakeRef<FsmAnyValue>();
}

void SetFsmVariable::Enter()
{
    Initialise();
    Copy();
    if (!everyFrame)
        MarkFinished();
}

void SetFsmVariable::Tick()
{
    Copy();
}

void SetFsmVariable::Initialise()
{
    const scripting::Ref<QuarnEngine::GameObject> target = OtherMachine::ResolveTarget(*this, gameObject.Get());
    if (!target || target == initialisedFor || !setValue)
        return;
    machine = FsmActionUtil::FindFsmComponent(target, OtherMachine::NameOf(fsmName.Get()));
    const scripting::Ref<FsmVariableSet> otherVariables = OtherMachine::VariablesOf(machine.Get());
    if (!otherVariables)
    {
        machine = nullptr;
        return;
    }
    // This machine's variable is the source and the other machine's the target. Copying the other way,
    // as a get does, would overwrite this machine's value with the other's and leave the other machine's
    // variable as it was: an action that sets a variable in another machine would set nothing there and
    // lose the value it was given.
    const std::string name = setValue->GetName();
    link.source = GetInstance()->GetVariableSet()->LookupAnyVariable(name);
    link.target = otherVariables->LookupAnyVariable(name);
    if (link.source)
        setValue->SetKind(FsmVariableKindOf(link.source.Get()));
    if (!name.empty() && !link.target)
        WriteWarning(OtherMachine::kNoVariableText + name);
    else if (link.target && FsmVariableKindOf(link.target.Get()) != setValue->GetKind())
    {
        // The holder takes one kind only; a copy between two kinds would not convert, so none is made.
        WriteWarning(OtherMachine::kKindMismatchText + name);
        link = FsmVariableCopyLink();
    }
    initialisedFor = target;
}

void SetFsmVariable::Copy()
{
    if (!setValue || setValue->IsUnset())
        return;
    Initialise();
    if (!OtherMachine::ResolveTarget(*this, gameObject.Get()) || !OtherMachine::VariablesOf(machine.Get()))
        return;
    setValue->TakeValueFrom(link.source.Get());
    setValue->ApplyValueTo(link.target.Get());
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SetFsmVariable, FsmStoredNames::kStandardActionsLibrary, "SetFsmVariable",
                               SET_FSM_VARIABLE_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Set the value of a variable in another FSM.");
}
