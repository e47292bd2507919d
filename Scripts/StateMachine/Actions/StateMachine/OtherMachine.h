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

    // The text of a name parameter; the empty text for a missing one.
    static std::string NameOf(const FsmString* text);

    static constexpr const char* kNoMachineText = "Could not find FSM: ";
    static constexpr const char* kNoVariableText = "Could not find variable: ";
    static constexpr const char* kKindMismatchText = "Variables of this name differ in type: ";

    // The object the selector names for the action's machine, or null (none, destroyed, no machine).
    static scripting::Ref<QuarnEngine::GameObject> ResolveTarget(FsmAction& action, const FsmOwnerOrObject* selector);
    // The component's variables; null for a missing or destroyed component, or one without a machine.
    static scripting::Ref<FsmVariableSet> VariablesOf(const PlovanFSM* component);

private:
    scripting::Ref<QuarnEngine::GameObject> m_Object;
    scripting::Ref<PlovanFSM> m_Machine;
    std::string m_MachineName;
};
} // namespace Quarn::StateMachine::Actions
