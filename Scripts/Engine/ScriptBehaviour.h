#pragma once
#include <string>

#include "Platform/ScriptRuntime/Enumerator.h"
#include "Scripts/Engine/Behaviour.h"

namespace QuarnEngine
{
class Coroutine;

// The base of every script component: calls of its own methods by name after a delay, and
// coroutines. No member checks its arguments here; the native side decides (a null routine raises
// System.NullReferenceException, a receiver that is not a script component System.ArgumentException,
// an inactive game object logs an error and starts nothing).
class ScriptBehaviour : public Behaviour
{
public:
    // Calls the named method of this behaviour once, after the delay in seconds.
    void Invoke(const std::string& methodName, float time);
    // First call after the delay, then every repeat rate seconds; a rate of exactly 0 calls once, a
    // rate of at most 0.00001 otherwise raises QuarnEngine.QuarnException and schedules nothing.
    void InvokeRepeating(const std::string& methodName, float time, float repeatRate);
    // Drops the pending calls of the method name on this behaviour.
    void CancelInvoke(const std::string& methodName);

    // Null when the routine was not started, or ran to its end at once.
    scripting::Ref<Coroutine> StartCoroutine(const scripting::Ref<scripting::IEnumerator>& routine);
    scripting::Ref<Coroutine> StartCoroutine_Auto(const scripting::Ref<scripting::IEnumerator>& routine);
    // Calls the named method of the script class with the argument (may be null) and runs the routine
    // it gives.
    scripting::Ref<Coroutine> StartCoroutine(const std::string& methodName, scripting::Value value);
    scripting::Ref<Coroutine> StartCoroutine(const std::string& methodName);

    // Ends the first running coroutine started by that method name; nothing when none runs.
    void StopCoroutine(const std::string& methodName);
    void StopCoroutine(const scripting::Ref<scripting::IEnumerator>& routine);
    void StopCoroutineViaEnumerator_Auto(const scripting::Ref<scripting::IEnumerator>& routine);
    void StopCoroutine(const scripting::Ref<Coroutine>& routine);
    void StopCoroutine_Auto(const scripting::Ref<Coroutine>& routine);
    void StopAllCoroutines();

    // Whether this behaviour's GUI pass runs the layout pass.
    void set_useGUILayout(bool use);

    // Logs like Debug::Log(message).
    static void print(scripting::Value message);
};
} // namespace QuarnEngine
