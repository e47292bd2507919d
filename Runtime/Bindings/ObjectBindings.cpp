// Native implementations of QuarnEngine.Object: names, hide flags, the text
// form, cloning, destruction, finding and keeping across level loads. The
// native object is reached through the wrapper's cached pointer, which the
// object model clears when the object is destroyed.
#include "Runtime/Bindings/ObjectBindings.h"

#include "Runtime/BaseClasses/GameObjectSearch.h"
#include "Runtime/BaseClasses/Instantiate.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptObjectServices.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

using namespace object_bindings;

namespace
{
std::string Object_GetName(scripting::ScriptObject* self)
{
    const char* name = UnwrapNativeObject(self).GetName();
    return name != nullptr ? std::string(name) : std::string();
}

void Object_SetName(scripting::ScriptObject* self, const std::string& name)
{
    UnwrapNativeObject(self).SetName(name.c_str());
}

int32_t Object_GetHideFlags(scripting::ScriptObject* self)
{
    return static_cast<int32_t>(UnwrapNativeObject(self).GetHideFlags());
}

void Object_SetHideFlags(scripting::ScriptObject* self, int32_t hideFlags)
{
    UnwrapNativeObject(self).SetHideFlags(static_cast<uint32_t>(hideFlags));
}

std::string Object_ToString(scripting::ScriptObject* self)
{
    return DescribeObject(GetWrapperCachedPtr(self));
}

scripting::ScriptObject* Object_CloneSingle(scripting::ScriptObject* source)
{
    return GetOrCreateScriptingWrapper(CopyObject(UnwrapNativeObject(source)));
}

scripting::ScriptObject* Object_InstantiateSingle(scripting::ScriptObject* source, const Vector3f* position, const Quaternionf* rotation)
{
    Object& object = UnwrapNativeObject(source);
    return GetOrCreateScriptingWrapper(InstantiateWithPose(object, *position, *rotation));
}

void Object_Destroy(scripting::ScriptObject* target, float delay)
{
    // A destroyed object keeps its instance ID, which then resolves to nothing.
    if (GetWrapperCachedPtr(target) == nullptr)
        return;
    DestroyFromScript(GetWrapperInstanceID(target), delay);
}

void Object_DestroyImmediate(scripting::ScriptObject* target, bool)
{
    Object* object = GetWrapperCachedPtr(target);
    if (object == nullptr)
        return;
    DestroyImmediateFromScript(object);
}

// Null and destroyed objects are ignored.
void Object_DontDestroyOnLoad(scripting::ScriptObject* target)
{
    if (Object* object = GetWrapperCachedPtr(target))
        KeepAcrossLevelLoads(object);
}

scripting::Ref<scripting::ScriptObject> Object_FindObjectsOfType(const scripting::ScriptClass* type)
{
    return FindAllObjectsOfType(type != nullptr ? scripting::Value::FromType(type) : scripting::Value(), kFindObjectsLiveInScene);
}
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Object)
{
    RegisterBinding<ObjectGetName>("QuarnEngine.Object::get_name", &Object_GetName);
    RegisterBinding<ObjectSetName>("QuarnEngine.Object::set_name", &Object_SetName);
    RegisterBinding<ObjectGetHideFlags>("QuarnEngine.Object::get_hideFlags", &Object_GetHideFlags);
    RegisterBinding<ObjectSetHideFlags>("QuarnEngine.Object::set_hideFlags", &Object_SetHideFlags);
    RegisterBinding<ObjectToString>("QuarnEngine.Object::ToString", &Object_ToString);
    RegisterBinding<ObjectCloneSingle>("QuarnEngine.Object::Internal_CloneSingle", &Object_CloneSingle);
    RegisterBinding<ObjectInstantiateSingle>("QuarnEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle", &Object_InstantiateSingle);
    RegisterBinding<ObjectDestroy>("QuarnEngine.Object::Destroy", &Object_Destroy);
    RegisterBinding<ObjectDestroyImmediate>("QuarnEngine.Object::DestroyImmediate", &Object_DestroyImmediate);
    RegisterBinding<ObjectFindObjectsOfType>("QuarnEngine.Object::FindObjectsOfType", &Object_FindObjectsOfType);
    RegisterBinding<ObjectDontDestroyOnLoad>("QuarnEngine.Object::DontDestroyOnLoad", &Object_DontDestroyOnLoad);
}
