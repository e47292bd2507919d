/*
 * Passes script-side creation of data objects on to the native engine and registers the class with
 * the script runtime. There are two paths: Internal_CreateScriptableObject hands over a script
 * object that already exists, while the CreateInstance family asks the native side for a new one,
 * by class name or by class, and casts what comes back. All of them go through one shared set of
 * wrapper slots.
 */
#include "Scripts/Engine/ScriptableObject.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/ObjectBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
template<class F>
using ScriptableSlot = detail::WrapperSlot<F>;

struct ScriptableObjectWrapperSlots
{
    // Each slot is tied to a full script signature, parameter types included, so the text has to
    // change together with the binding it names.
    ScriptableSlot<object_bindings::ScriptableObjectCreate> create{
        "QuarnEngine.ScriptableObject::Internal_CreateScriptableObject(QuarnEngine.ScriptableObject)"};
    ScriptableSlot<object_bindings::ScriptableObjectCreateInstance> createInstance{"QuarnEngine.ScriptableObject::CreateInstance(System.String)"};
    ScriptableSlot<object_bindings::ScriptableObjectCreateInstanceFromType> createInstanceFromType{
        "QuarnEngine.ScriptableObject::CreateInstanceFromType(System.Type)"};
};
ScriptableObjectWrapperSlots g_ScriptableObjectSlots;
} // namespace

void ScriptableObject::Internal_CreateScriptableObject(scripting::Ref<ScriptableObject> self)
{
    // The first call gets the native function from the slot and the second runs it. Nothing is
    // returned, because the native side works on the object passed in.
    g_ScriptableObjectSlots.create()(self.Get());
}

scripting::Ref<ScriptableObject> ScriptableObject::CreateInstance(const std::string& className)
{
    return detail::CastReference<ScriptableObject>(g_ScriptableObjectSlots.createInstance()(className.c_str()));
}

scripting::Ref<ScriptableObject> ScriptableObject::CreateInstance(const scripting::ScriptClass* type)
{
    // The public overload adds nothing of its own, so the by-class rules live in
    // CreateInstanceFromType alone.
    return CreateInstanceFromType(type);
}

scripting::Ref<ScriptableObject> ScriptableObject::CreateInstanceFromType(const scripting::ScriptClass* type)
{
    return detail::CastReference<ScriptableObject>(g_ScriptableObjectSlots.createInstanceFromType()(type));
}
} // namespace QuarnEngine

using ScriptableObjectRef = scripting::Ref<QuarnEngine::ScriptableObject>;

SCRIPT_REGISTER_CLASS(QuarnEngine::ScriptableObject, "QuarnEngine.dll", "QuarnEngine", "ScriptableObject")
{
    using QuarnEngine::ScriptableObject;
    c.Base<QuarnEngine::Object>();
    c.Method<&ScriptableObject::Internal_CreateScriptableObject>("Internal_CreateScriptableObject", scripting::kMethodPrivate);
    // CreateInstance is overloaded, so its address is ambiguous without the cast. Both overloads
    // share one script name and differ only in parameter type.
    c.Method<static_cast<ScriptableObjectRef (*)(const std::string&)>(&ScriptableObject::CreateInstance)>("CreateInstance");
    c.Method<static_cast<ScriptableObjectRef (*)(const scripting::ScriptClass*)>(&ScriptableObject::CreateInstance)>("CreateInstance");
    c.Method<&ScriptableObject::CreateInstanceFromType>("CreateInstanceFromType", scripting::kMethodPrivate);
}
