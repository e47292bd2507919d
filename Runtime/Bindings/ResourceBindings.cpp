// Native implementations of QuarnEngine.Resources, QuarnEngine.TextAsset and QuarnEngine.AsyncOperation.
// The resource rules themselves live beside the resource manager; these only cross the boundary.
#include "Runtime/Bindings/ResourceBindings.h"

#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Bindings/ObjectBindings.h"
#include "Runtime/Player/AsyncOperation.h"
#include "Runtime/Player/AsyncOperationHandles.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptObjectServices.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Scripting/TextAsset.h"

using namespace object_bindings;
using namespace resource_bindings;

namespace
{
// Carries script calls about resources, text assets and asynchronous operations into native code.
// Small adapters turn script wrappers and class pointers into what the native functions take, and
// the registration blocks at the end tie script method names to those adapters, or straight to a
// shared function where no adapter is needed. The operation members work through the handle held
// by the receiver, so they need an operation that has not been released yet.
scripting::Ref<scripting::ScriptObject> Resources_FindObjectsOfTypeAll(const scripting::ScriptClass* type)
{
    // A null type travels as the default Value, so FromType is called only with a real class.
    return FindAllObjectsOfType(type != nullptr ? scripting::Value::FromType(type) : scripting::Value(), kFindObjectsAll);
}

scripting::Ref<scripting::ScriptObject> Resources_Load(const char* path, const scripting::ScriptClass* type)
{
    return scripting::Ref<scripting::ScriptObject>(LoadResourceForScript(path, type));
}

void Resources_UnloadAsset(scripting::ScriptObject* asset)
{
    // A wrapper with no cached native object is skipped without an error, so nothing is unloaded
    // for it.
    if (Object* object = GetWrapperCachedPtr(asset))
        UnloadAssetFromScript(object);
}

// Text stored as the five bytes 'a', 'b', 0, 'c', 'd' reaches the script as the two characters
// "ab".
std::string TextAsset_GetText(scripting::ScriptObject* self)
{
    // Casting the address rather than the reference makes a wrong native class give null, and so
    // an empty string, where a reference cast would throw std::bad_cast.
    auto* asset = dynamic_cast<TextAsset*>(&UnwrapNativeObject(self));
    if (asset == nullptr)
        return std::string();
    // Made as from a C string: the text ends at its first zero byte.
    return std::string(asset->GetScript().c_str());
}

// Ends the handle's use: once it is released, the members below raise instead of answering.
void AsyncOperation_InternalDestroy(scripting::ScriptObject* self) { ReleaseAsyncOperationHandle(self); }
bool AsyncOperation_GetIsDone(scripting::ScriptObject* self) { return ReadAsyncOperationHandle(self).IsDone(); }
float AsyncOperation_GetProgress(scripting::ScriptObject* self) { return ReadAsyncOperationHandle(self).GetProgress(); }
void AsyncOperation_SetAllowSceneActivation(scripting::ScriptObject* self, bool allow)
{
    ReadAsyncOperationHandle(self).SetAllowSceneActivation(allow);
}
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Resources)
{
    RegisterBinding<ResourcesFindObjectsOfTypeAll>("QuarnEngine.Resources::FindObjectsOfTypeAll", &Resources_FindObjectsOfTypeAll);
    RegisterBinding<ResourcesLoad>("QuarnEngine.Resources::Load", &Resources_Load);
    // LoadAsync and LoadAll bind the shared loader functions directly, since their signatures
    // already match.
    RegisterBinding<ResourcesLoadAsync>("QuarnEngine.Resources::LoadAsync", &LoadResourceAsyncForScript);
    RegisterBinding<ResourcesLoadAll>("QuarnEngine.Resources::LoadAll", &LoadAllResourcesForScript);
    RegisterBinding<ResourcesUnloadAsset>("QuarnEngine.Resources::UnloadAsset", &Resources_UnloadAsset);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_TextAsset)
{
    RegisterBinding<TextAssetGetText>("QuarnEngine.TextAsset::get_text", &TextAsset_GetText);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_AsyncOperation)
{
    RegisterBinding<AsyncOperationDestroy>("QuarnEngine.AsyncOperation::InternalDestroy", &AsyncOperation_InternalDestroy);
    RegisterBinding<AsyncOperationGetBool>("QuarnEngine.AsyncOperation::get_isDone", &AsyncOperation_GetIsDone);
    RegisterBinding<AsyncOperationGetProgress>("QuarnEngine.AsyncOperation::get_progress", &AsyncOperation_GetProgress);
    RegisterBinding<AsyncOperationSetBool>("QuarnEngine.AsyncOperation::set_allowSceneActivation",
                                           &AsyncOperation_SetAllowSceneActivation);
    // Coroutines that yield an operation wait for it through the same handles.
    InstallAsyncOperationCoroutineHooks();
}
