/*
 * Forwards delayed calls by name and coroutine control from script components to the native
 * behaviour functions. Each forwarding member passes this object as the receiver together with raw
 * pointers to its arguments, and the native side does the scheduling. The public start and stop
 * overloads that take a routine or a handle go through the _Auto members, while those that take a
 * method name reach their slots directly. Started coroutines come back as a general object and are
 * cast to Coroutine in one helper. The registration at the end exposes the overloads to scripts
 * under shared names.
 */
#include "Scripts/Engine/ScriptBehaviour.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/BehaviourBindings.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
using namespace behaviour_bindings;

// Each slot is keyed by the full script signature, parameter types included, so overloads such as
// the two forms of StopCoroutine get separate native functions. A changed signature needs its text
// here changed with it.
struct ScriptBehaviourWrapperSlots
{
    detail::WrapperSlot<InvokeFn> invoke{"QuarnEngine.ScriptBehaviour::Invoke(System.String,System.Single)"};
    detail::WrapperSlot<InvokeRepeatingFn> invokeRepeating{
        "QuarnEngine.ScriptBehaviour::InvokeRepeating(System.String,System.Single,System.Single)"};
    detail::WrapperSlot<ByName> cancelInvoke{"QuarnEngine.ScriptBehaviour::CancelInvoke(System.String)"};
    detail::WrapperSlot<StartFromEnumerator> startCoroutineAuto{
        "QuarnEngine.ScriptBehaviour::StartCoroutine_Auto(System.Collections.IEnumerator)"};
    detail::WrapperSlot<StartByName> startCoroutineByName{"QuarnEngine.ScriptBehaviour::StartCoroutine(System.String,System.Object)"};
    detail::WrapperSlot<ByName> stopCoroutineByName{"QuarnEngine.ScriptBehaviour::StopCoroutine(System.String)"};
    detail::WrapperSlot<StopWithObject> stopCoroutineViaEnumerator{
        "QuarnEngine.ScriptBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)"};
    detail::WrapperSlot<StopWithObject> stopCoroutineAuto{"QuarnEngine.ScriptBehaviour::StopCoroutine_Auto(QuarnEngine.Coroutine)"};
    detail::WrapperSlot<StopAll> stopAllCoroutines{"QuarnEngine.ScriptBehaviour::StopAllCoroutines()"};
    detail::WrapperSlot<SetFlag> setUseGUILayout{"QuarnEngine.ScriptBehaviour::set_useGUILayout(System.Boolean)"};
};
ScriptBehaviourWrapperSlots g_ScriptBehaviourSlots;

// Shared by both start paths, by routine and by name, so the cast from the native result to the
// handle type is in one place.
scripting::Ref<Coroutine> ScriptBehaviourHandleOf(const scripting::Ref<scripting::ScriptObject>& made)
{
    return scripting::RefCast<Coroutine>(made);
}
} // namespace

void ScriptBehaviour::Invoke(const std::string& methodName, float time)
{
    // The character pointer belongs to methodName and is good only while that string lives
    // unchanged.
    g_ScriptBehaviourSlots.invoke()(this, methodName.c_str(), time);
}

void ScriptBehaviour::InvokeRepeating(const std::string& methodName, float time, float repeatRate)
{
    // The delay and the rate go through unchanged; the limits on the rate are applied behind the
    // slot.
    g_ScriptBehaviourSlots.invokeRepeating()(this, methodName.c_str(), time, repeatRate);
}

void ScriptBehaviour::CancelInvoke(const std::string& methodName)
{
    g_ScriptBehaviourSlots.cancelInvoke()(this, methodName.c_str());
}

scripting::Ref<Coroutine> ScriptBehaviour::StartCoroutine(const scripting::Ref<scripting::IEnumerator>& routine)
{
    return StartCoroutine_Auto(routine);
}

scripting::Ref<Coroutine> ScriptBehaviour::StartCoroutine_Auto(const scripting::Ref<scripting::IEnumerator>& routine)
{
    // The routine is held through its interface, so GetObject supplies the object behind it for
    // the native call.
    return ScriptBehaviourHandleOf(g_ScriptBehaviourSlots.startCoroutineAuto()(this, routine.GetObject()));
}

scripting::Ref<Coroutine> ScriptBehaviour::StartCoroutine(const std::string& methodName, scripting::Value value)
{
    return ScriptBehaviourHandleOf(g_ScriptBehaviourSlots.startCoroutineByName()(this, methodName.c_str(), value));
}

scripting::Ref<Coroutine> ScriptBehaviour::StartCoroutine(const std::string& methodName)
{
    // An empty Value stands for the missing argument, so both forms by name share one native path.
    return StartCoroutine(methodName, scripting::Value());
}

void ScriptBehaviour::StopCoroutine(const std::string& methodName)
{
    g_ScriptBehaviourSlots.stopCoroutineByName()(this, methodName.c_str());
}

void ScriptBehaviour::StopCoroutine(const scripting::Ref<scripting::IEnumerator>& routine)
{
    // Stopping by enumerator and stopping by handle use different slots, because the native side
    // receives a different kind of object in each case.
    StopCoroutineViaEnumerator_Auto(routine);
}

void ScriptBehaviour::StopCoroutineViaEnumerator_Auto(const scripting::Ref<scripting::IEnumerator>& routine)
{
    g_ScriptBehaviourSlots.stopCoroutineViaEnumerator()(this, routine.GetObject());
}

void ScriptBehaviour::StopCoroutine(const scripting::Ref<Coroutine>& routine)
{
    StopCoroutine_Auto(routine);
}

void ScriptBehaviour::StopCoroutine_Auto(const scripting::Ref<Coroutine>& routine)
{
    // Only a plain pointer is passed; the caller's reference keeps the handle alive during the
    // call.
    g_ScriptBehaviourSlots.stopCoroutineAuto()(this, routine.Get());
}

void ScriptBehaviour::StopAllCoroutines()
{
    g_ScriptBehaviourSlots.stopAllCoroutines()(this);
}

void ScriptBehaviour::set_useGUILayout(bool use)
{
    // The native flag is an integer, so true goes over as 1 and false as 0.
    g_ScriptBehaviourSlots.setUseGUILayout()(this, use ? 1 : 0);
}

void ScriptBehaviour::print(scripting::Value message)
{
    // The message is taken by value and moved on, which spares a second copy.
    Debug::Log(std::move(message));
}
} // namespace QuarnEngine

using ScriptBehaviourCoroutineRef = scripting::Ref<QuarnEngine::Coroutine>;
using ScriptBehaviourRoutineRef = const scripting::Ref<scripting::IEnumerator>&;

SCRIPT_REGISTER_CLASS(QuarnEngine::ScriptBehaviour, "QuarnEngine.dll", "QuarnEngine", "ScriptBehaviour")
{
    using QuarnEngine::ScriptBehaviour;
    c.Base<QuarnEngine::Behaviour>();
    c.Method<&ScriptBehaviour::Invoke>("Invoke");
    c.Method<&ScriptBehaviour::InvokeRepeating>("InvokeRepeating");
    c.Method<&ScriptBehaviour::CancelInvoke>("CancelInvoke");
    // The casts choose one overload each, since the bare name of an overloaded member does not
    // tell the template which function is meant. Three StartCoroutine forms end up under one
    // script name, told apart by their parameters.
    c.Method<static_cast<ScriptBehaviourCoroutineRef (ScriptBehaviour::*)(ScriptBehaviourRoutineRef)>(&ScriptBehaviour::StartCoroutine)>(
        "StartCoroutine");
    c.Method<&ScriptBehaviour::StartCoroutine_Auto>("StartCoroutine_Auto");
    c.Method<static_cast<ScriptBehaviourCoroutineRef (ScriptBehaviour::*)(const std::string&, scripting::Value)>(
        &ScriptBehaviour::StartCoroutine)>("StartCoroutine");
    c.Method<static_cast<ScriptBehaviourCoroutineRef (ScriptBehaviour::*)(const std::string&)>(&ScriptBehaviour::StartCoroutine)>(
        "StartCoroutine");
    c.Method<static_cast<void (ScriptBehaviour::*)(const std::string&)>(&ScriptBehaviour::StopCoroutine)>("StopCoroutine");
    c.Method<static_cast<void (ScriptBehaviour::*)(ScriptBehaviourRoutineRef)>(&ScriptBehaviour::StopCoroutine)>("StopCoroutine");
    c.Method<&ScriptBehaviour::StopCoroutineViaEnumerator_Auto>("StopCoroutineViaEnumerator_Auto");
    c.Method<static_cast<void (ScriptBehaviour::*)(const ScriptBehaviourCoroutineRef&)>(&ScriptBehaviour::StopCoroutine)>(
        "StopCoroutine");
    c.Method<&ScriptBehaviour::StopCoroutine_Auto>("StopCoroutine_Auto");
    c.Method<&ScriptBehaviour::StopAllCoroutines>("StopAllCoroutines");
    // Registered as a method with the special-name flag instead of as a property; this class
    // declares a setter and no getter.
    c.Method<&ScriptBehaviour::set_useGUILayout>("set_useGUILayout", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Method<&ScriptBehaviour::print>("print");
}
