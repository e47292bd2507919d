#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/StateMachine/FsmVariableBase.h"

namespace Quarn::StateMachine
{
class FsmAnyValue;
class FsmInstance;
class FsmTemplate;
class FsmVariableSet;

#define FSM_VARIABLE_OVERRIDE_FIELDS(FIELD)                                                               \
    FIELD(public, scripting::Ref<FsmVariableBase>, variable, , .Attr<QuarnEngine::SerializeField>())     \
    FIELD(public, scripting::Ref<FsmAnyValue>, value, , .Attr<QuarnEngine::SerializeField>())            \
    FIELD(public, bool, isEdited, false, .Attr<QuarnEngine::SerializeField>())

// One value for the variable of a name in a machine made from a template. Matched by name only:
// the value carries the kind. The value may itself stand for a variable of the host machine.
class FsmVariableOverride final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(FsmVariableOverride, FSM_VARIABLE_OVERRIDE_FIELDS);
    FsmVariableOverride();
    // The variable itself as the target (shared); its kind, name and value copied into a new value.
    explicit FsmVariableOverride(const scripting::Ref<FsmVariableBase>& source);
    // A copy: a new plain variable of the source target's name, a copy of the value, the flag. A null
    // source (or one without a target) raises System.NullReferenceException.
    explicit FsmVariableOverride(const FsmVariableOverride* source);
    ~FsmVariableOverride() override;

    // The set's variable of the target's name (any kind) becomes the target, and the value is written
    // into it; with none of the name, nothing is written and a plain variable of the name becomes
    // the target. A null value raises System.NullReferenceException.
    void Apply(const FsmVariableSet* variables);
};

// A variable that is only a name: what a copied override targets until it is applied.
class FsmNamedVariable final : public FsmVariableBase
{
public:
    FsmNamedVariable() = default;
    explicit FsmNamedVariable(FsmNameArg variableName) : FsmVariableBase(variableName) {}
    ~FsmNamedVariable() override;
    std::string ToString() const override { return GetName(); }
};

using FsmVariableOverrideArray = scripting::Array<scripting::Ref<FsmVariableOverride>>;

#define FSM_SUB_MACHINE_CONTROL_FIELDS(FIELD)                                                                           \
    FIELD(public, scripting::Ref<FsmTemplate>, fsmTemplate, , .Attr<QuarnEngine::SerializeField>())                   \
    FIELD(public, scripting::Ref<FsmVariableOverrideArray>, overrides, FsmVariableOverrideArray::New(0),               \
          .Attr<QuarnEngine::SerializeField>())                                                                        \
    FIELD(protected, scripting::Ref<FsmInstance>, machine, )                                                          \
    FIELD(protected, int32_t, machineId, 0)

// The action parameter that runs a template as a sub-machine: the template, the overrides of its
// variables, and the machine made from it with its identifier among the host's sub-machines.
class FsmSubMachineControl final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(FsmSubMachineControl, FSM_SUB_MACHINE_CONTROL_FIELDS);
    FsmSubMachineControl();
    // Template shared, overrides copied deep; machine and identifier not copied. Null: an empty control.
    explicit FsmSubMachineControl(const FsmSubMachineControl* source);
    ~FsmSubMachineControl() override;

    int32_t GetMachineId() const { return machineId; }
    void SetMachineId(int32_t value) { machineId = value; }
    FsmInstance* GetMachine() const { return machine.Get(); }
    void SetMachine(scripting::Ref<FsmInstance> value);
    FsmTemplate* GetTemplate() const { return fsmTemplate.Get(); }
    const scripting::Ref<FsmVariableOverrideArray>& GetOverrides() const { return overrides; }

    // Stores the template, then rebuilds the overrides from its variables.
    void SetTemplate(scripting::Ref<FsmTemplate> value);
    void ClearOverrides();
    // Keeps every override and adds one for each template variable no override names yet.
    void UpdateOverrides();
    // Copies of the source's overrides, in order. Null raises System.NullReferenceException.
    void CopyOverrides(const FsmSubMachineControl* source);
    // A copy of the template's machine, stored here, with the overrides applied. No template raises
    // System.NullReferenceException.
    scripting::Ref<FsmInstance> InstantiateMachine();
    // Values bound to host variables take those variables' current values.
    void RefreshOverrideValues();
    void ApplyOverrides(FsmInstance* target);
};
} // namespace Quarn::StateMachine
