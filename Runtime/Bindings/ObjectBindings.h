#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

namespace scripting
{
class ScriptClass;
}

// Signatures of the native implementations behind QuarnEngine.Object. The
// script object of an instance member arrives first; engine objects cross as
// their script objects (possibly null) and come back as the wrapper of the
// native object (null when there is none). Members that need the native object
// raise System.NullReferenceException with an empty message when it is gone.
namespace object_bindings
{
using ObjectGetName = std::string (*)(scripting::ScriptObject* self);
using ObjectSetName = void (*)(scripting::ScriptObject* self, const std::string& name);
using ObjectGetHideFlags = int32_t (*)(scripting::ScriptObject* self);
using ObjectSetHideFlags = void (*)(scripting::ScriptObject* self, int32_t hideFlags);
// "name (class)"; "null" for a null or destroyed object.
using ObjectToString = std::string (*)(scripting::ScriptObject* self);
using ObjectCloneSingle = scripting::ScriptObject* (*)(scripting::ScriptObject* source);
using ObjectInstantiateSingle = scripting::ScriptObject* (*)(scripting::ScriptObject* source, const Vector3f* position,
                                                             const Quaternionf* rotation);
// Null or destroyed targets are ignored.
using ObjectDestroy = void (*)(scripting::ScriptObject* target, float delay);
using ObjectDestroyImmediate = void (*)(scripting::ScriptObject* target, bool allowDestroyingAssets);
// A new array of the requested class, or null (after a logged error) when the
// type is not usable.
using ObjectFindObjectsOfType = scripting::Ref<scripting::ScriptObject> (*)(const scripting::ScriptClass* type);
// Keeps the object across level loads; a null or destroyed object is ignored.
using ObjectDontDestroyOnLoad = void (*)(scripting::ScriptObject* target);

// QuarnEngine.Resources. Paths cross as UTF-8 text (null for a null string), types as their script class.
using ResourcesLoad = scripting::Ref<scripting::ScriptObject> (*)(const char* path, const scripting::ScriptClass* type);
// A new QuarnEngine.ResourceRequest for the path and type.
using ResourcesLoadAsync = scripting::Ref<scripting::ScriptObject> (*)(const char* path, const scripting::ScriptClass* type);
// A new array of every resource under the path.
using ResourcesLoadAll = scripting::Ref<scripting::ScriptObject> (*)(const char* path, const scripting::ScriptClass* type);
using ResourcesFindObjectsOfTypeAll = scripting::Ref<scripting::ScriptObject> (*)(const scripting::ScriptClass* type);
using ResourcesUnloadAsset = void (*)(scripting::ScriptObject* asset);

// QuarnEngine.TextAsset: the bytes as UTF-8 text up to the first zero byte.
using TextAssetGetText = std::string (*)(scripting::ScriptObject* self);

// QuarnEngine.ScriptableObject. Creating binds a new native object to a script object that has none.
using ScriptableObjectCreate = void (*)(scripting::ScriptObject* self);
using ScriptableObjectCreateInstance = scripting::Ref<scripting::ScriptObject> (*)(const char* className);
using ScriptableObjectCreateInstanceFromType = scripting::Ref<scripting::ScriptObject> (*)(const scripting::ScriptClass* type);
} // namespace object_bindings
