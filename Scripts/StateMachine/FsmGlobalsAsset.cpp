#include "Scripts/StateMachine/FsmGlobalsAsset.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"

namespace Quarn::StateMachine
{
namespace
{
scripting::Ref<FsmGlobalsAsset>& GlobalsAssetInstance()
{
    static scripting::Ref<FsmGlobalsAsset> s_Instance;
    return s_Instance;
}

// A destroyed asset counts as missing; one that never had a native object (made where no engine
// runs) counts as present.
bool GlobalsAssetPresent(const FsmGlobalsAsset* asset)
{
    return asset != nullptr && (asset->GetObjectId() == 0 || FsmIsAlive(asset));
}

scripting::Ref<FsmGlobalsAsset> GlobalsAssetNewEmpty()
{
    scripting::Ref<FsmGlobalsAsset> made = QuarnEngine::ScriptableObject::CreateInstance<FsmGlobalsAsset>();
    if (!made)
        made = scripting::MakeRef<FsmGlobalsAsset>();
    return made;
}

// Loads into the cached slot. While playing, the new asset is cached before the loaded one's contents
// are copied into it, so a loaded asset without variables or event names fails this once and leaves
// the empty asset in place.
void GlobalsAssetLoad(scripting::Ref<FsmGlobalsAsset>& cached)
{
    const scripting::ScriptClass* type = scripting::ClassOf<FsmGlobalsAsset>();
    const scripting::Ref<QuarnEngine::Object> loaded = QuarnEngine::Resources::Load(FsmStoredNames::kGlobalsResourceName, type);
    if (!FsmIsAlive(loaded.Get()))
    {
        cached = GlobalsAssetNewEmpty();
        return;
    }
    const scripting::Ref<FsmGlobalsAsset> asset = scripting::RefCast<FsmGlobalsAsset>(loaded);
    if (!QuarnEngine::Application::get_isPlaying())
    {
        cached = asset;
        return;
    }
    if (!asset)
        throw System::InvalidCastException("Specified cast is not valid.");
    // Playing: the game changes a copy, never the asset.
    cached = GlobalsAssetNewEmpty();
    FsmGlobalsAsset& copy = *cached;
    copy.SetVariables(scripting::MakeRef<FsmVariableSet>(&FsmRequire(asset->GetVariables().Get())));
    const scripting::List<std::string>& names = FsmRequire(asset->GetEventNames().Get());
    scripting::Ref<scripting::List<std::string>> namesCopy = scripting::List<std::string>::New();
    for (int32_t i = 0; i < names.Count(); ++i)
        namesCopy->Add(names[i]);
    copy.SetEventNames(namesCopy);
}
} // namespace

FsmGlobalsAsset::FsmGlobalsAsset() : variables(scripting::MakeRef<FsmVariableSet>()), eventNames(scripting::List<std::string>::New()) {}

FsmGlobalsAsset::~FsmGlobalsAsset() = default;

void FsmGlobalsAsset::SetVariables(scripting::Ref<FsmVariableSet> newVariables)
{
    variables = std::move(newVariables);
}

scripting::Ref<FsmNamedEvent> FsmGlobalsAsset::AddEvent(const std::string& eventName)
{
    FsmRequire(eventNames.Get()).Add(eventName);
    scripting::Ref<FsmNamedEvent> event = FsmNamedEvent::FindEvent(eventName);
    if (!event)
        event = FsmNamedEvent::GetOrCreate(eventName);
    event->SetGlobal(true);
    return event;
}

FsmGlobalsAsset* FsmGlobalsAsset::GetInstance()
{
    scripting::Ref<FsmGlobalsAsset>& cached = GlobalsAssetInstance();
    if (!GlobalsAssetPresent(cached.Get()))
        GlobalsAssetLoad(cached);
    return cached.Get();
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
    return FsmRequire(GetInstance()).variables.Get();
}
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmGlobalsAsset, FsmStoredNames::kStateMachineLibrary, "FsmGlobalsAsset",
                               FSM_GLOBALS_ASSET_FIELDS)
{
    c.Base<QuarnEngine::ScriptableObject>();
}
