#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Quarn::BehaviourTree
{
class VariableSyncEntry;
}

namespace Quarn::BehaviourTree::Tasks::Plovan
{
// The variable synchronizer's link to state-machine variables: Prepare binds an entry to the machine
// variable named by its TargetName (in the global set when TargetIsGlobal, else in the set of the
// PlovanFSM it targets) whose kind matches the entry's tree variable; Synchronize then copies one way.
// The entry keeps the kind's index in BridgeValue and the machine variable in BridgeVariable.
class PlovanSynchronizerLink : public scripting::ScriptObject
{
public:
    static constexpr int32_t kReady = 0;
    static constexpr int32_t kNoVariable = 1;
    static constexpr int32_t kNoMatchingKind = 2;

    // kNoVariable also when the entry names neither the global set nor a machine.
    static int32_t Prepare(const scripting::Ref<VariableSyncEntry>& entry);
    // A kind index outside the table does nothing; a value that does not fit the other side raises
    // System.InvalidCastException (System.NullReferenceException for a null meeting a value kind).
    static void Synchronize(const scripting::Ref<VariableSyncEntry>& entry);
};
} // namespace Quarn::BehaviourTree::Tasks::Plovan
