/*
 * Turns a template into a machine of its own and writes chosen values into that machine's
 * variables. Setting a template builds one override per variable name; InstantiateMachine then
 * copies the template's machine and has each override look up its variable by name in the copy.
 * Applying also retargets the override, so the same list can serve the next machine, because the
 * lookup needs only the name. Values bound to host variables change only through
 * RefreshOverrideValues, which InstantiateMachine does not call.
 */
#include "Scripts/StateMachine/FsmSubMachineControl.h"

#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/StateMachine/FsmAnyValue.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmTemplate.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"

namespace Quarn::StateMachine
{
FsmVariableOverride::FsmVariableOverride() = default;

FsmVariableOverride::FsmVariableOverride(const scripting::Ref<FsmVariableBase>& source)
    : variable(source), value(scripting::MakeRef<FsmAnyValue>(static_cast<const FsmVariableBase*>(source.Get())))
{
}

FsmVariableOverride::FsmVariableOverride(const FsmVariableOverride* source)
{
    const FsmVariableOverride& from = FsmRequire(source);
    const FsmVariableBase& target = FsmRequire(from.variable.Get());
    // A fresh name-only target keeps the copy from sharing a variable with the source. A null name
    // is passed on as null, not as an empty name.
    variable = scripting::MakeRef<FsmNamedVariable>(target.IsNameNull() ? FsmNameArg() : FsmNameArg(target.GetName()));
    value = scripting::MakeRef<FsmAnyValue>(from.value.Get());
    isEdited = from.isEdited;
}

FsmVariableOverride::~FsmVariableOverride() = default;

void FsmVariableOverride::Apply(const FsmVariableSet* variables)
{
    const FsmVariableSet& set = FsmRequire(variables);
    const FsmVariableBase& target = FsmRequire(variable.Get());
    const FsmNameArg targetName = target.IsNameNull() ? FsmNameArg() : FsmNameArg(target.GetName());
    scripting::Ref<FsmVariableBase> found = set.LookupAnyVariable(targetName);
    // Written before the target is replaced, so a null value raises with the old target still in
    // place. The lookup may have found nothing, in which case a null goes in here.
    FsmRequire(value.Get()).ApplyValueTo(found.Get());
    // Without a match the override keeps a named variable, not a null target: the sub-machine action
    // applies the overrides again each time its state is entered, and copies and updates read the
    // target's name, so a null there would raise a null-reference error on the very next entry and
    // one renamed template variable would stop the sub-machine from ever running.
    variable = found ? found : scripting::Ref<FsmVariableBase>(scripting::MakeRef<FsmNamedVariable>(targetName));
}

FsmNamedVariable::~FsmNamedVariable() = default;

FsmSubMachineControl::FsmSubMachineControl() = default;

FsmSubMachineControl::FsmSubMachineControl(const FsmSubMachineControl* source)
{
    if (source == nullptr)
        return;
    // Assigned directly because SetTemplate would build a full set of overrides that CopyOverrides
    // replaces at once.
    fsmTemplate = source->fsmTemplate;
    CopyOverrides(source);
}

FsmSubMachineControl::~FsmSubMachineControl() = default;

// Only stores the machine: no override is applied to it and machineId stays as it was.
void FsmSubMachineControl::SetMachine(scripting::Ref<FsmInstance> value)
{
    machine = std::move(value);
}

void FsmSubMachineControl::SetTemplate(scripting::Ref<FsmTemplate> value)
{
    fsmTemplate = std::move(value);
    // UpdateOverrides keeps what it finds, so without this step overrides for the former
    // template's variables would remain. Setting the same template again therefore also discards
    // edited values.
    ClearOverrides();
    UpdateOverrides();
}

void FsmSubMachineControl::ClearOverrides()
{
    // An empty array, not null: copying, refreshing and applying all raise on a null array.
    overrides = FsmVariableOverrideArray::New(0);
}

void FsmSubMachineControl::UpdateOverrides()
{
    // A destroyed template counts as missing here, and edited overrides are dropped with the rest.
    if (!FsmIsAlive(fsmTemplate.Get()))
    {
        overrides = FsmVariableOverrideArray::New(0);
        return;
    }
    std::vector<scripting::Ref<FsmVariableOverride>> list;
    if (overrides)
        for (int32_t i = 0; i < overrides->Length(); ++i)
            list.push_back((*overrides)[i]);
    const FsmInstance& templateMachine = FsmRequire(fsmTemplate->GetMachine());
    const scripting::Ref<FsmArray<FsmVariableBase>> all = FsmRequire(templateMachine.GetVariableSet().Get()).GetAllVariables();
    for (int32_t i = 0; i < all->Length(); ++i)
    {
        const scripting::Ref<FsmVariableBase>& candidate = (*all)[i];
        const FsmVariableBase& templateVariable = FsmRequire(candidate.Get());
        bool named = false;
        // The list searched includes overrides added earlier in this call, so a repeated name gets
        // only one. With an override for B and template variables A, B, A, the result is B, A.
        for (const scripting::Ref<FsmVariableOverride>& existing : list)
        {
            const FsmVariableBase& target = FsmRequire(FsmRequire(existing.Get()).variable.Get());
            if (target.HasName(templateVariable.IsNameNull() ? FsmNameArg() : FsmNameArg(templateVariable.GetName())))
            {
                named = true;
                break;
            }
        }
        if (!named)
            list.push_back(scripting::MakeRef<FsmVariableOverride>(candidate));
    }
    overrides = FsmVariableOverrideArray::New(static_cast<int32_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
        (*overrides)[static_cast<int32_t>(i)] = list[i];
}

void FsmSubMachineControl::CopyOverrides(const FsmSubMachineControl* source)
{
    const FsmVariableOverrideArray& from = FsmRequire(FsmRequire(source).overrides.Get());
    scripting::Ref<FsmVariableOverrideArray> copy = FsmVariableOverrideArray::New(from.Length());
    for (int32_t i = 0; i < from.Length(); ++i)
        (*copy)[i] = scripting::MakeRef<FsmVariableOverride>(static_cast<const FsmVariableOverride*>(from[i].Get()));
    // Stored only once all copies exist, so a null entry in the source raises and leaves the
    // current overrides untouched.
    overrides = copy;
}

scripting::Ref<FsmInstance> FsmSubMachineControl::InstantiateMachine()
{
    // A destroyed template still holds its machine: only a missing one fails.
    if (!fsmTemplate)
        FsmThrowNullReference();
    // Stored before the overrides run: if one raises, the new machine stays here with only the
    // earlier values written.
    machine = scripting::MakeRef<FsmInstance>(fsmTemplate->GetMachine(), nullptr);
    ApplyOverrides(machine.Get());
    return machine;
}

void FsmSubMachineControl::RefreshOverrideValues()
{
    const FsmVariableOverrideArray& all = FsmRequire(overrides.Get());
    for (int32_t i = 0; i < all.Length(); ++i)
        FsmRequire(FsmRequire(all[i].Get()).value.Get()).RefreshFromVariable();
}

// Runs in array order, so of two overrides with the same name the later value stays.
void FsmSubMachineControl::ApplyOverrides(FsmInstance* target)
{
    const FsmVariableSet* variables = FsmRequire(target).GetVariableSet().Get();
    const FsmVariableOverrideArray& all = FsmRequire(overrides.Get());
    for (int32_t i = 0; i < all.Length(); ++i)
        FsmRequire(all[i].Get()).Apply(variables);
}
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmVariableOverride, FsmStoredNames::kStateMachineLibrary, "FsmVariableOverride",
                               FSM_VARIABLE_OVERRIDE_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}

// Registered with its base instead of a field list, as the class adds no fields of its own.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::FsmNamedVariable, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "FsmNamedVariable")
{
    c.Base<Quarn::StateMachine::FsmVariableBase>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmSubMachineControl, FsmStoredNames::kStateMachineLibrary, "FsmSubMachineControl",
                               FSM_SUB_MACHINE_CONTROL_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
