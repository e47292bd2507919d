#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace scripting
{
class ScriptClass;
}

// Signatures of the native implementations behind QuarnEngine.LayerMask, QuarnEngine.AssetBundle,
// QuarnEngine.AssetBundleCreateRequest, QuarnEngine.Coroutine and QuarnEngine.UnhandledExceptionHandler
// (the scriptable-object ones are in ObjectBindings.h).
namespace asset_bindings
{
// Layers outside 0 to 31 log "Layer index out of bounds" and give "".
using LayerToNameFunction = std::string (*)(int32_t layer);
using NameToLayerFunction = int32_t (*)(const char* name);
using BundleLoadAsset = scripting::ScriptObject* (*)(scripting::ScriptObject* self, const char* name, const scripting::ScriptClass* type);
using BundleLoadAssetWithSubAssets = scripting::Ref<scripting::ScriptObject> (*)(scripting::ScriptObject* self, const char* name,
                                                                                 const scripting::ScriptClass* type);
using CreateRequestGetBundle = scripting::ScriptObject* (*)(scripting::ScriptObject* self);
using CreateRequestAction = void (*)(scripting::ScriptObject* self);
using CoroutineRelease = void (*)(scripting::ScriptObject* self);
using UnhandledExceptionAction = void (*)();
} // namespace asset_bindings
