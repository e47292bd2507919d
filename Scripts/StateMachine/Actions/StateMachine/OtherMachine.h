#pragma once
#include <string>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmVariableSet.h"

namespace Quarn::StateMachine
{
class FsmAction;
class FsmOwnerOrObject;
class FsmString;
class PlovanFSM;
} // namespace Quarn::StateMachine

namespace Quarn::StateMachine::Actions
{
// The machine component on another game object whose variables an action reads or writes, kept
// between calls and state visits. Readers look it up again only when the object changes; writers
// also when the machine name changes.
class OtherMachine
{
public:
    OtherMachine();
    ~OtherMachine();

    // The variables of the machine on the selected object; null for no object or no machine.
    scripting::Ref<FsmVariableSet> ForGet(FsmAction& action, const FsmOwnerOrObject* selector, const FsmString* machineName);
    // The same for writers. With warnMissing a missing machine writes a warning naming the machine.
    scripting::Ref<FsmVariableSet> ForSet(FsmAction& action, const FsmOwnerOrObject* selector, const FsmString* machineName,
                                          bool warnMissing);

    // The getters' step: the variable the lookup gives for the name (a Find… lookup: the machine's
    // own, else the global one, else the zero value) read into store. No store, object or machine
    // reads nothing.
    template<class Store, class Found>
    void ReadInto(FsmAction& action, const FsmOwnerOrObject* selector, const FsmString* machineName, const FsmString* variableName,
                  Store* store, Found (FsmVariableSet::*lookup)(FsmNameArg) const)
    {
        if (store == nullptr)
            return;
        const scripting::Ref<FsmVariableSet> variables = ForGet(action, selector, machineName);
        if (!variables)
            return;
        store->WriteValue((variables.Get()->*lookup)(NameOf(variableName))->ReadValue());
    }
    // The setters' step: source's value written into the variable the lookup gives for the name, a
    // missing machine warned about. A Get… lookup gives only the machine's own variable, and a name
    // it lacks is warned about and changes nothing; a Find… one falls back to the global variable.
    // No source, object or machine writes nothing.
    template<class Source, class Found>
    void WriteFrom(FsmAction& action, const FsmOwnerOrObject* selector, const FsmString* machineName, const FsmString* variableName,
                   const Source* source, Found (FsmVariableSet::*lookup)(FsmNameArg) const)
    {
        if (source == nullptr)
            return;
        const scripting::Ref<FsmVariableSet> variables = ForSet(action, selector, machineName, true);
        if (!variables)
            return;
        const std::string name = NameOf(variableName);
        const Found variable = (variables.Get()->*lookup)(name);
        if (!variable)
        {
            WarnNoVariable(action, name);
            return;
        }
        variable->WriteValue(source->ReadValue());
    }

    // The text of a name parameter; the empty text for a missing one.
    static std::string NameOf(const FsmString* text);

    static constexpr const char* kNoMachineText = "Could not find FSM: ";
    static constexpr const char* kNoVariableText = "Could not find variable: ";
    static constexpr const char* kKindMismatchText = "Variables of this name differ in type: ";

    // The object the selector names for the action's machine, or null (none, destroyed, no machine).
    static scripting::Ref<QuarnEngine::GameObject> ResolveTarget(FsmAction& action, const FsmOwnerOrObject* selector);
    // The component's variables; null for a missing or destroyed component, or one without a machine.
    static scripting::Ref<FsmVariableSet> VariablesOf(const PlovanFSM* component);
    // Warns through the action that its machine has no variable of the name.
    static void WarnNoVariable(FsmAction& action, const std::string& name);

private:
    scripting::Ref<QuarnEngine::GameObject> m_Object;
    scripting::Ref<PlovanFSM> m_Machine;
    std::string m_MachineName;
};
} // namespace Quarn::StateMachine::Actions
