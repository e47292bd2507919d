/*
 * Copies a list of variables from another state machine into the variables of the same names in
 * this one. Initialise finds the machine and builds one link per array slot; Copy then moves each
 * value from source through holder to target. The links are reused until the target object
 * changes. LinkFromOtherMachine, which pairs the two variables, also serves the single-variable
 * action.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include <algorithm>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
FsmVariableCopyLink LinkFromOtherMachine(FsmAction& action, FsmVariableSet& other, FsmAnyValue& holder)
{
    FsmVariableCopyLink link;
    const std::string name = holder.GetName();
    link.source = other.LookupAnyVariable(name);
    link.target = action.GetInstance()->GetVariableSet()->LookupAnyVariable(name);
    // The kind follows this machine's variable and must be set before the comparison below, which
    // reads it back from the holder.
    holder.SetKind(FsmVariableKindOf(link.target.Get()));
    if (!name.empty() && !link.source)
        action.WriteWarning(OtherMachine::kNoVariableText + name);
    else if (link.source && link.target && FsmVariableKindOf(link.source.Get()) != holder.GetKind())
    {
        // The holder takes one kind only; a copy between two kinds would not convert, so none is made.
        action.WriteWarning(OtherMachine::kKindMismatchText + name);
        // Clears both ends. For example, a Float source with an Integer target gives the holder
        // the Integer kind, so the kinds differ and neither variable stays linked.
        link = FsmVariableCopyLink();
    }
    return link;
}

GetFsmVariables::~GetFsmVariables() = default;

void GetFsmVariables::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    getVariables = nullptr;
}

void GetFsmVariables::Enter()
{
    Initialise();
    Copy();
    if (!everyFrame)
        MarkFinished();
}

void GetFsmVariables::Tick()
{
    Copy();
}

void GetFsmVariables::Initialise()
{
    const scripting::Ref<QuarnEngine::GameObject> target = OtherMachine::ResolveTarget(*this, gameObject.Get());
    if (!target || target == initialisedFor || !getVariables)
        return;
    machine = FsmActionUtil::FindFsmComponent(target, OtherMachine::NameOf(fsmName.Get()));
    const scripting::Ref<FsmVariableSet> otherVariables = OtherMachine::VariablesOf(machine.Get());
    if (!otherVariables)
    {
        // Copy tests this machine, so clearing it stops copying through links made for an earlier
        // one.
        machine = nullptr;
        return;
    }
    // One slot per array entry, null holders included, so links and getVariables share the same
    // index.
    links.assign(static_cast<size_t>(getVariables->Length()), FsmVariableCopyLink());
    for (int32_t i = 0; i < getVariables->Length(); ++i)
    {
        FsmAnyValue* holder = (*getVariables)[i].Get();
        if (holder == nullptr)
            continue;
        links[static_cast<size_t>(i)] = LinkFromOtherMachine(*this, *otherVariables, *holder);
    }
    // Set only after linking succeeds, so a failed search is repeated on the next call.
    initialisedFor = target;
}

void GetFsmVariables::Copy()
{
    if (!getVariables)
        return;
    Initialise();
    if (!OtherMachine::ResolveTarget(*this, gameObject.Get()) || !OtherMachine::VariablesOf(machine.Get()))
        return;
    // The links were made for the array as it was when the object was first seen.
    const size_t count = std::min(links.size(), static_cast<size_t>(getVariables->Length()));
    // The smaller size bounds the loop: with 3 links and an array grown to 5, entries 0 to 2 are
    // copied; with the array cut to 2, only 0 and 1.
    for (size_t i = 0; i < count; ++i)
    {
        FsmAnyValue* holder = (*getVariables)[static_cast<int32_t>(i)].Get();
        if (holder == nullptr)
            continue;
        holder->TakeValueFrom(links[i].source.Get());
        holder->ApplyValueTo(links[i].target.Get());
    }
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GetFsmVariables, FsmStoredNames::kStandardActionsLibrary, "GetFsmVariables",
                               GET_FSM_VARIABLES_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Get the values of multiple variables in another FSM and store in variables of the same name in this FSM.");
}
