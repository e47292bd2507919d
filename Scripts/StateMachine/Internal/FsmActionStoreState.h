#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "Scripts/StateMachine/FsmActionStore.h"

namespace Quarn::StateMachine
{
// The action store's class-wide state: caches that live for the run, the build in progress, and the
// working lists of by-name matching. Main thread.
struct FsmActionStoreStatics
{
    std::unordered_map<std::string, const scripting::ScriptClass*> classCache;
    std::unordered_map<const scripting::ScriptClass*, std::vector<const scripting::ScriptField*>> fieldCache;
    std::unordered_map<const scripting::ScriptClass*, int32_t> signatureCache;
    FsmActionBuildContext buildContext;
    bool rewriteNeeded = false;
    std::vector<int32_t> consumedParams;
    std::vector<const scripting::ScriptField*> assignedFields;
};

FsmActionStoreStatics& ActionStoreStatics();
} // namespace Quarn::StateMachine
