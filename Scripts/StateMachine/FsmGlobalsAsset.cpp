#include "Scripts/StateMachine/FsmGlobalsAsset.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmVariableSet.h"

namespace Quarn::StateMachine
{
namespace
{
scripting::Ref<FsmGlobalsAsset>& GlobalsAssetInstance()
{
    static scripting::Ref<FsmGlobalsAsset> s_Instance;
    return s_Instance;
}
} // namespace

FsmGlobalsAsset::FsmGlobalsAsset() : variables(scripting::MakeRef<FsmVariableSet>()), eventNames(scripting::List<std::string>::New()) {}

FsmGlobalsAsset::~FsmGlobalsAsset() = default;

void FsmGlobalsAsset::SetVariables(scripting::Ref<FsmVariableSet> newVariables)
{
    variables = std::move(newVariables);
}

FsmGlobalsAsset* FsmGlobalsAsset::GetInstance()
{
    return GlobalsAssetInstance().Get();
}

void FsmGlobalsAsset::SetInstance(scripting::Ref<FsmGlobalsAsset> asset)
{
    GlobalsAssetInstance() = std::move(asset);
}

void FsmGlobalsAsset::ResetInstance()
{
    GlobalsAssetInstance() = nullptr;
}

FsmVariableSet* FsmGlobalsAsset::GetVariableSet()
{
    FsmGlobalsAsset* asset = GetInstance();
    return asset != nullptr ? asset->variables.Get() : nullptr;
}
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmGlobalsAsset, FsmStoredNames::kStateMachineLibrary, "FsmGlobalsAsset",
                               FSM_GLOBALS_ASSET_FIELDS)
{
}
