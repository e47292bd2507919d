#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/Value.h"

class ScriptBehaviour;
namespace scripting
{
class ScriptMethod;
class ScriptObject;
}

// One running script coroutine, owned by its behaviour and counted by reference: the start call,
// every scheduled step, a waiter relation and each running step hold one.
struct Coroutine
{
    Coroutine* prev = nullptr;
    Coroutine* next = nullptr;
    scripting::Ref<scripting::IEnumerator> enumerator;
    const scripting::ScriptMethod* method = nullptr; // null when started from an enumerator
    ScriptBehaviour* owner = nullptr;                // cleared when stopped
    int32_t refCount = 0;
    bool referencedByManaged = false;
    bool done = false;
    bool linked = false;
    Coroutine* waiter = nullptr;
    Coroutine* waitingOn = nullptr;
};

// Starting. Each answers null when no coroutine keeps running.
Coroutine* StartCoroutineManaged(ScriptBehaviour& behaviour, scripting::ScriptObject* enumerator);
Coroutine* StartCoroutineByName(ScriptBehaviour& behaviour, const char* methodName, const scripting::Value* argument);
Coroutine* CreateCoroutine(ScriptBehaviour& behaviour, scripting::ScriptObject* enumerator, const scripting::ScriptMethod* method);
// A new QuarnEngine.Coroutine object holding the record; null for null or when that class is unknown.
scripting::Ref<scripting::ScriptObject> WrapCoroutine(Coroutine* coroutine);
// The finalizer path of the script-side handle.
void CleanupCoroutineFromManaged(Coroutine* coroutine);

// Stopping.
void StopCoroutineByName(ScriptBehaviour& behaviour, const char* name);
void StopCoroutineByEnumerator(ScriptBehaviour& behaviour, scripting::ScriptObject* enumerator);
void StopCoroutineByHandle(ScriptBehaviour& behaviour, Coroutine* coroutine);
void StopAllCoroutines(ScriptBehaviour& behaviour);

// Calls the method on the behaviour's instance with the optional argument; a returned enumerator
// starts a coroutine (answered), anything else answers null.
Coroutine* InvokeMethodOrCoroutine(ScriptBehaviour& behaviour, const scripting::ScriptMethod* method, const scripting::Value* argument);
Coroutine* StartCoroutineIfEnumerator(ScriptBehaviour& behaviour, const scripting::ScriptMethod* method, const scripting::Value& result);
// Calls without logging; false when the call was refused or threw (the exception goes to exceptionOut).
bool InvokeMethodWithArgument(ScriptBehaviour& behaviour, const scripting::ScriptMethod* method, const scripting::Value* argument,
                              scripting::Value& result, std::exception_ptr& exceptionOut);
