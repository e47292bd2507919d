// Native implementations of QuarnEngine.LayerMask, QuarnEngine.AssetBundle,
// QuarnEngine.AssetBundleCreateRequest, QuarnEngine.Coroutine, QuarnEngine.ScriptableObject and
// QuarnEngine.UnhandledExceptionHandler. Each forwards to the native service that owns the rule.
#include "Runtime/Bindings/AssetBindings.h"

#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Bindings/ObjectBindings.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/AssetBundle.h"
#include "Runtime/Player/AssetBundleCreateOperation.h"
#include "Runtime/Player/AsyncOperationHandles.h"
#include "Runtime/PlayerLifecycle/PlayerFailureStop.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptObjectServices.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Threads/Thread.h"

using namespace asset_bindings;
using namespace object_bindings;

namespace
{
std::string LayerMask_LayerToName(int32_t layer)
{
    const TagManager* tags = GetTagManager();
    if (tags == nullptr)
    {
        if (layer < 0 || layer > 31)
            ErrorString("Layer index out of bounds");
        return std::string();
    }
    return tags->LayerToName(layer);
}

int32_t LayerMask_NameToLayer(const char* name)
{
    const TagManager* tags = GetTagManager();
    return tags != nullptr ? tags->NameToLayer(name != nullptr ? name : "") : -1;
}

AssetBundle& UnwrapAssetBundle(scripting::ScriptObject* self)
{
    auto* bundle = dynamic_cast<AssetBundle*>(&UnwrapNativeObject(self));
    if (bundle == nullptr)
        ThrowNullReference();
    return *bundle;
}

scripting::ScriptObject* AssetBundle_LoadAsset(scripting::ScriptObject* self, const char* name, const scripting::ScriptClass* type)
{
    return LoadAssetForScript(UnwrapAssetBundle(self), name, type);
}

scripting::Ref<scripting::ScriptObject> AssetBundle_LoadAssetWithSubAssets(scripting::ScriptObject* self, const char* name,
                                                                           const scripting::ScriptClass* type)
{
    return LoadAssetWithSubAssetsForScript(UnwrapAssetBundle(self), name, type);
}

AssetBundleCreateOperation* CreateRequestOperation(scripting::ScriptObject* self)
{
    return dynamic_cast<AssetBundleCreateOperation*>(FindAsyncOperationHandle(self));
}

scripting::ScriptObject* AssetBundleCreateRequest_GetAssetBundle(scripting::ScriptObject* self)
{
    AssetBundleCreateOperation* operation = CreateRequestOperation(self);
    if (operation == nullptr)
        return nullptr;
    return GetOrCreateScriptingWrapper(ResolvePPtr(operation->GetAssetBundleInstanceID()));
}

// Nothing in this player builds a bundle from downloaded data: bundles come from local archives only.
// Whoever adds such a load keeps the check for data from outside the data folder.
void AssetBundleCreateRequest_DisableCompatibilityChecks(scripting::ScriptObject* self)
{
    if (AssetBundleCreateOperation* operation = CreateRequestOperation(self))
        operation->DisableCompatibilityChecks();
}

void Coroutine_ReleaseCoroutine(scripting::ScriptObject* self)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    if (handle == nullptr || handle->handlePtr == nullptr)
        return;
    CleanupCoroutineFromManaged(static_cast<Coroutine*>(handle->handlePtr));
}

void ScriptableObject_Create(scripting::ScriptObject* self) { CreateNativeForScriptableObject(self); }

scripting::Ref<scripting::ScriptObject> ScriptableObject_CreateInstance(const char* className)
{
    return scripting::Ref<scripting::ScriptObject>(CreateScriptableObjectFromName(className != nullptr ? className : ""));
}

scripting::Ref<scripting::ScriptObject> ScriptableObject_CreateInstanceFromType(const scripting::ScriptClass* type)
{
    if (type == nullptr)
        return nullptr;
    return scripting::Ref<scripting::ScriptObject>(CreateScriptableObjectFromType(scripting::Value::FromType(type)));
}

// The exception has been logged by the script side. A script thread other than the main thread goes on;
// on the main thread the game ends in order, through the same quit request as Application.Quit.
void UnhandledExceptionHandler_Native()
{
    if (!IsMainThread())
        return;
    // The game cannot go on in order: it ends, and as a failure, not as the quit a script asks for.
    RequestPlayerFailureStop();
    if (InputManager* input = GetInputManager())
        input->SetShouldQuit(true);
}
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_LayerMask)
{
    RegisterBinding<LayerToNameFunction>("QuarnEngine.LayerMask::LayerToName", &LayerMask_LayerToName);
    RegisterBinding<NameToLayerFunction>("QuarnEngine.LayerMask::NameToLayer", &LayerMask_NameToLayer);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_AssetBundle)
{
    RegisterBinding<BundleLoadAsset>("QuarnEngine.AssetBundle::LoadAsset_Internal", &AssetBundle_LoadAsset);
    RegisterBinding<BundleLoadAssetWithSubAssets>("QuarnEngine.AssetBundle::LoadAssetWithSubAssets_Internal",
                                                  &AssetBundle_LoadAssetWithSubAssets);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_AssetBundleCreateRequest)
{
    RegisterBinding<CreateRequestGetBundle>("QuarnEngine.AssetBundleCreateRequest::get_assetBundle", &AssetBundleCreateRequest_GetAssetBundle);
    RegisterBinding<CreateRequestAction>("QuarnEngine.AssetBundleCreateRequest::DisableCompatibilityChecks",
                                         &AssetBundleCreateRequest_DisableCompatibilityChecks);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Coroutine)
{
    RegisterBinding<CoroutineRelease>("QuarnEngine.Coroutine::ReleaseCoroutine", &Coroutine_ReleaseCoroutine);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_ScriptableObject)
{
    RegisterBinding<ScriptableObjectCreate>("QuarnEngine.ScriptableObject::Internal_CreateScriptableObject", &ScriptableObject_Create);
    RegisterBinding<ScriptableObjectCreateInstance>("QuarnEngine.ScriptableObject::CreateInstance", &ScriptableObject_CreateInstance);
    RegisterBinding<ScriptableObjectCreateInstanceFromType>("QuarnEngine.ScriptableObject::CreateInstanceFromType",
                                                            &ScriptableObject_CreateInstanceFromType);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_UnhandledExceptionHandler)
{
    RegisterBinding<UnhandledExceptionAction>("QuarnEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
                                              &UnhandledExceptionHandler_Native);
}
