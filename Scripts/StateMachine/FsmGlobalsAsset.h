#pragma once
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/ScriptableObject.h"

namespace Quarn::StateMachine
{
class FsmNamedEvent;
class FsmVariableSet;

#define FSM_GLOBALS_ASSET_FIELDS(FIELD)                                                                  \
    FIELD(protected, scripting::Ref<FsmVariableSet>, variables, , .Attr<QuarnEngine::SerializeField>()) \
    FIELD(protected, scripting::Ref<scripting::List<std::string>>, eventNames, , .Attr<QuarnEngine::SerializeField>())

// What every machine shares: the global variables that by-name lookups fall back to, and the names
// of the global events in the order they were added. The game ships one as a resource; the runtime
// loads it on first use and, while playing, works on a copy, so a running game never changes the
// asset. Without the resource an empty asset stands in. Main thread only.
class FsmGlobalsAsset final : public QuarnEngine::ScriptableObject
{
    SCRIPT_DECLARE_FIELDS(FsmGlobalsAsset, FSM_GLOBALS_ASSET_FIELDS);
    // Empty variables and event names; the native object is bound by whoever makes the asset.
    FsmGlobalsAsset();
    ~FsmGlobalsAsset() override;

    const scripting::Ref<FsmVariableSet>& GetVariables() const { return variables; }
    void SetVariables(scripting::Ref<FsmVariableSet> newVariables);
    const scripting::Ref<scripting::List<std::string>>& GetEventNames() const { return eventNames; }
    void SetEventNames(scripting::Ref<scripting::List<std::string>> names) { eventNames = std::move(names); }

    // Appends the name to this asset's event names, and marks the registered event of the name
    // (registered first when new) global, which lists it in the current instance's names once.
    scripting::Ref<FsmNamedEvent> AddEvent(const std::string& eventName);

    // The current asset, loaded first when there is none or it was destroyed; while playing never
    // null (outside play, a resource of another class gives null). While no engine runs to make
    // engine objects, an asset without a native object stands in and is kept.
    static FsmGlobalsAsset* GetInstance();
    // Makes the asset current without loading (programs that hold their own, tests).
    static void SetInstance(scripting::Ref<FsmGlobalsAsset> asset);
    // Forgets the current asset; the next GetInstance loads again.
    static void ResetInstance();
    // The current asset's variables.
    static FsmVariableSet* GetVariableSet();
};
} // namespace Quarn::StateMachine
