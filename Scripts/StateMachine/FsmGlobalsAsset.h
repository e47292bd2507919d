#pragma once
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Quarn::StateMachine
{
class FsmVariableSet;

#define FSM_GLOBALS_ASSET_FIELDS(FIELD)                                                                  \
    FIELD(protected, scripting::Ref<FsmVariableSet>, variables, , .Attr<QuarnEngine::SerializeField>()) \
    FIELD(protected, scripting::Ref<scripting::List<std::string>>, eventNames, , .Attr<QuarnEngine::SerializeField>())

// What every machine shares: the global variables that by-name lookups fall back to, and the names
// of the global events in the order they were added. Until the asset is loaded from the game's
// resources there is no instance: lookups skip the global step and no event name is global;
// whoever holds an asset (the loader, a test) makes it current.
class FsmGlobalsAsset final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(FsmGlobalsAsset, FSM_GLOBALS_ASSET_FIELDS);
    FsmGlobalsAsset();
    ~FsmGlobalsAsset() override;

    const scripting::Ref<FsmVariableSet>& GetVariables() const { return variables; }
    void SetVariables(scripting::Ref<FsmVariableSet> newVariables);
    const scripting::Ref<scripting::List<std::string>>& GetEventNames() const { return eventNames; }
    void SetEventNames(scripting::Ref<scripting::List<std::string>> names) { eventNames = std::move(names); }

    // The current asset; null while there is none.
    static FsmGlobalsAsset* GetInstance();
    static void SetInstance(scripting::Ref<FsmGlobalsAsset> asset);
    static void ResetInstance();
    // The current asset's variables; null without an asset or when it holds none.
    static FsmVariableSet* GetVariableSet();
};
} // namespace Quarn::StateMachine
