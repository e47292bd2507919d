/*
 * Copies one variable of another state machine into the variable of the same name in this one,
 * whatever its kind. FsmVariableCopyFromOther finds the machine and links both variables by the
 * holder's name, then moves the value from source to holder to target. GetFsmVariable drives it
 * from Enter and Tick.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
void FsmVariableCopyFromOther::Initialise(FsmAction& action, const FsmOwnerOrObject* selector, const FsmString* machineName,
                                          FsmAnyValue* holder)
{
    const scripting::Ref<QuarnEngine::GameObject> target = OtherMachine::ResolveTarget(action, selector);
    // The links are kept while the target stays the same, so the search and its warnings are not
    // repeated on each copy.
    if (!target || target == m_InitialisedFor || holder == nullptr)
        return;
    m_Machine = FsmActionUtil::FindFsmComponent(target, OtherMachine::NameOf(machineName));
    const scripting::Ref<FsmVariableSet> otherVariables = OtherMachine::VariablesOf(m_Machine.Get());
    if (!otherVariables)
    {
        m_Machine = nullptr;
        return;
    }
    m_Link = LinkFromOtherMachine(action, *otherVariables, *holder);
    // Recorded last, so a target without a machine or variables is looked up again on the next
    // call.
    m_InitialisedFor = target;
}

void FsmVariableCopyFromOther::Copy(FsmAction& action, const FsmOwnerOrObject* selector, const FsmString* machineName, FsmAnyValue* holder)
{
    if (holder == nullptr || holder->IsUnset())
        return;
    // Run on each copy so that a selector that now gives another object gets new links.
    Initialise(action, selector, machineName, holder);
    if (!OtherMachine::ResolveTarget(action, selector) || !OtherMachine::VariablesOf(m_Machine.Get()))
        return;
    // A missing source leaves the holder's last value, which is written again.
    holder->TakeValueFrom(m_Link.source.Get());
    holder->ApplyValueTo(m_Link.target.Get());
}

GetFsmVariable::~GetFsmVariable() = default;

void GetFsmVariable::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    // A fresh holder, not null, so the copy helper has an object to work with after a reset.
    storeValue = scripting::MakeRef<FsmAnyValue>();
}

void GetFsmVariable::Enter()
{
    // Copy returns before linking when the holder is unset, so linking is done here first, which
    // also sets the holder's kind.
    copy.Initialise(*this, gameObject.Get(), fsmName.Get(), storeValue.Get());
    copy.Copy(*this, gameObject.Get(), fsmName.Get(), storeValue.Get());
    if (!everyFrame)
        MarkFinished();
}

void GetFsmVariable::Tick()
{
    copy.Copy(*this, gameObject.Get(), fsmName.Get(), storeValue.Get());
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
