// Native implementations of QuarnEngine.Behaviour and QuarnEngine.ScriptBehaviour: the enabled flag,
// calls by name after a delay, and coroutines.
#include "Runtime/Bindings/BehaviourBindings.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptObjectServices.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

using namespace behaviour_bindings;

namespace
{
// Each text is shared by the two members that refuse in the same way, so starting by name and
// starting by enumerator report a wrong receiver identically.
const char* const kCoroutineStartRefused = "Coroutines can only be started from a ScriptBehaviour";
const char* const kCoroutineStopRefused = "Coroutines can only be stopped on a ScriptBehaviour";

bool IsScriptBehaviour(const Object& object)
{
    // An instance ID of 0 rules the object out even when its class fits, so the delayed-call and
    // coroutine services below never receive such an object.
    return object.GetInstanceID() != 0 && IsDerivedFrom(object.GetClassID(), ClassIDs::ScriptBehaviour);
}

Behaviour& UnwrapBehaviour(Wrapper self)
{
    Object& object = UnwrapNativeObject(self);
    // A wrapper bound to an object of another class would have its memory read and written as a
    // behaviour's flags.
    if (!IsDerivedFrom(object.GetClassID(), ClassIDs::Behaviour))
        ThrowArgumentException("The object is not a Behaviour");
    return static_cast<Behaviour&>(object);
}

// The receiver as a script behaviour: System.ArgumentException with the member's text when it is not one.
ScriptBehaviour& UnwrapScriptBehaviour(Wrapper self, const char* refusal)
{
    Object& object = UnwrapNativeObject(self);
    // Here a wrong receiver raises, whereas UnwrapScriptBehaviourOrNull lets it pass quietly.
    // Which of the two a member uses decides whether the script hears about the mistake.
    if (!IsScriptBehaviour(object))
        ThrowArgumentException("%s", refusal);
    return static_cast<ScriptBehaviour&>(object);
}

// Members without their own check still need a script behaviour to work on: the delayed-call and
// coroutine services would treat any other object's memory as a script behaviour's, so such a receiver
// is left alone.
ScriptBehaviour* UnwrapScriptBehaviourOrNull(Wrapper self)
{
    // Only an object of the wrong kind yields null. The unwrapping itself is the same as in the
    // strict variant, so a missing native object is not turned into null here.
    Object& object = UnwrapNativeObject(self);
    return IsScriptBehaviour(object) ? &static_cast<ScriptBehaviour&>(object) : nullptr;
}

// A null name is replaced by empty text, so the services behind Invoke, CancelInvoke and
// StopCoroutine can count on a real string.
const char* NameOrEmpty(const char* name) { return name != nullptr ? name : ""; }

int32_t Behaviour_GetEnabled(Wrapper self) { return UnwrapBehaviour(self).GetEnabled() ? 1 : 0; }
void Behaviour_SetEnabled(Wrapper self, int32_t enabled) { UnwrapBehaviour(self).SetEnabled(enabled != 0); }
int32_t Behaviour_GetIsActiveAndEnabled(Wrapper self) { return UnwrapBehaviour(self).IsActiveAndEnabled() ? 1 : 0; }

void ScriptBehaviour_InvokeRepeating(Wrapper self, const char* methodName, float time, float repeatRate)
{
    if (ScriptBehaviour* behaviour = UnwrapScriptBehaviourOrNull(self))
        InvokeRepeatingByName(behaviour, NameOrEmpty(methodName), time, repeatRate);
}

void ScriptBehaviour_Invoke(Wrapper self, const char* methodName, float time)
{
    // A repeat rate of 0 is how a single call is expressed: Invoke("Fire", 2) becomes
    // InvokeRepeating("Fire", 2, 0). Both names thus share one path, including the quiet handling
    // of a wrong receiver.
    ScriptBehaviour_InvokeRepeating(self, methodName, time, 0.0f);
}

void ScriptBehaviour_CancelInvoke(Wrapper self, const char* methodName)
{
    if (ScriptBehaviour* behaviour = UnwrapScriptBehaviourOrNull(self))
        CancelInvokeByName(behaviour, NameOrEmpty(methodName));
}

ObjectRef ScriptBehaviour_StartCoroutineAuto(Wrapper self, Wrapper routine)
{
    // The routine is checked before the receiver, so a null routine is what gets reported when
    // both are wrong.
    ThrowIfNull(routine);
    ScriptBehaviour& behaviour = UnwrapScriptBehaviour(self, kCoroutineStartRefused);
    return WrapCoroutine(StartCoroutineManaged(behaviour, routine));
}

ObjectRef ScriptBehaviour_StartCoroutine(Wrapper self, const char* methodName, const scripting::Value& value)
{
    // Starting refuses a null name, while stopping and cancelling turn it into empty text.
    ThrowIfNull(methodName);
    ScriptBehaviour& behaviour = UnwrapScriptBehaviour(self, kCoroutineStartRefused);
    // The argument comes in by reference, so the pointer handed on is never null, even when the
    // script gave no meaningful value.
    return WrapCoroutine(StartCoroutineByName(behaviour, methodName, &value));
}

void ScriptBehaviour_StopCoroutine(Wrapper self, const char* methodName)
{
    // Stopping by name is lenient where starting is strict: an object that is not a script
    // behaviour is ignored without an exception.
    if (ScriptBehaviour* behaviour = UnwrapScriptBehaviourOrNull(self))
        StopCoroutineByName(*behaviour, NameOrEmpty(methodName));
}

void ScriptBehaviour_StopCoroutineViaEnumeratorAuto(Wrapper self, Wrapper routine)
{
    ThrowIfNull(routine);
    StopCoroutineByEnumerator(UnwrapScriptBehaviour(self, kCoroutineStopRefused), routine);
}

void ScriptBehaviour_StopCoroutineAuto(Wrapper self, Wrapper handle)
{
    // The record is only compared with the behaviour's own coroutines, never followed.
    auto* record = dynamic_cast<ScriptingHandleObject*>(handle);
    // Three cases end in the same exception: a null handle, since dynamic_cast of null gives null,
    // an object of another type, and a handle object whose pointer is null. After this line record
    // can be used without a test.
    ThrowIfNull(record != nullptr ? record->handlePtr : nullptr);
    // handlePtr carries no type, so the cast back to Coroutine relies on the handle having been
    // made for a coroutine.
    StopCoroutineByHandle(UnwrapScriptBehaviour(self, kCoroutineStopRefused), static_cast<Coroutine*>(record->handlePtr));
}

void ScriptBehaviour_StopAllCoroutines(Wrapper self)
{
    if (ScriptBehaviour* behaviour = UnwrapScriptBehaviourOrNull(self))
        StopAllCoroutines(*behaviour);
}

void ScriptBehaviour_SetUseGUILayout(Wrapper self, int32_t use)
{
    if (ScriptBehaviour* behaviour = UnwrapScriptBehaviourOrNull(self))
        behaviour->SetUseGUILayout(use != 0);
}
} // namespace

// Base class and derived class are registered separately, each with only its own members; the
// enabled flag is not repeated for ScriptBehaviour.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_Behaviour)
{
    RegisterBinding<GetFlag>("QuarnEngine.Behaviour::get_enabled", &Behaviour_GetEnabled);
    RegisterBinding<SetFlag>("QuarnEngine.Behaviour::set_enabled", &Behaviour_SetEnabled);
    RegisterBinding<GetFlag>("QuarnEngine.Behaviour::get_isActiveAndEnabled", &Behaviour_GetIsActiveAndEnabled);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_ScriptBehaviour)
{
    RegisterBinding<InvokeFn>("QuarnEngine.ScriptBehaviour::Invoke", &ScriptBehaviour_Invoke);
    RegisterBinding<InvokeRepeatingFn>("QuarnEngine.ScriptBehaviour::InvokeRepeating", &ScriptBehaviour_InvokeRepeating);
    RegisterBinding<ByName>("QuarnEngine.ScriptBehaviour::CancelInvoke", &ScriptBehaviour_CancelInvoke);
    RegisterBinding<StartFromEnumerator>("QuarnEngine.ScriptBehaviour::StartCoroutine_Auto", &ScriptBehaviour_StartCoroutineAuto);
    RegisterBinding<StartByName>("QuarnEngine.ScriptBehaviour::StartCoroutine", &ScriptBehaviour_StartCoroutine);
    RegisterBinding<ByName>("QuarnEngine.ScriptBehaviour::StopCoroutine", &ScriptBehaviour_StopCoroutine);
    // The two StopWithObject entries have the same signature, but one expects an enumerator and
    // the other a coroutine handle. Swapping their functions would compile and fail only when a
    // script calls them.
    RegisterBinding<StopWithObject>("QuarnEngine.ScriptBehaviour::StopCoroutineViaEnumerator_Auto",
                                    &ScriptBehaviour_StopCoroutineViaEnumeratorAuto);
    RegisterBinding<StopWithObject>("QuarnEngine.ScriptBehaviour::StopCoroutine_Auto", &ScriptBehaviour_StopCoroutineAuto);
    RegisterBinding<StopAll>("QuarnEngine.ScriptBehaviour::StopAllCoroutines", &ScriptBehaviour_StopAllCoroutines);
    RegisterBinding<SetFlag>("QuarnEngine.ScriptBehaviour::set_useGUILayout", &ScriptBehaviour_SetUseGUILayout);
}
