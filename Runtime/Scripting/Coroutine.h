#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/Value.h"

class Object;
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
    // The loading operation whose completion callback resumes this coroutine: retained, and set only
    // while that callback (and the reference it holds on the record) is outstanding.
    void* waitingOnOperation = nullptr;
    // That operation from its completion until its callback's clean-up lets go of it.
    void* completedOperation = nullptr;
};

// What coroutines need of the loading operation behind a QuarnEngine.AsyncOperation object. The
// operations belong to the player's loading code, which this area cannot see; that code installs the
// table when the AsyncOperation bindings are registered. Without it a yielded operation resumes its
// coroutine at the next frame, as any other value does.
struct CoroutineOperationHooks
{
    using Continue = void (*)(Object* waiting, void* userData);
    using Cleanup = void (*)(void* userData);

    // The live operation the script object stands for; null when it has none or let it go.
    void* (*find)(scripting::ScriptObject* object);
    bool (*isDone)(void* operation);
    bool (*hasCallback)(void* operation);
    // On completion, resume runs once with the waiting object (when it still exists), then cleanup;
    // an operation dropped before completing runs cleanup alone.
    void (*setCallback)(void* operation, Continue resume, Object* waiting, void* userData, Cleanup cleanup);
    // Forgets the callback without running either function.
    void (*clearCallback)(void* operation);
    void (*retain)(void* operation);
    void (*release)(void* operation);
};
// Installs (or, with null, removes) the table. Not owned.
void SetCoroutineOperationHooks(const CoroutineOperationHooks* hooks);
const CoroutineOperationHooks* GetCoroutineOperationHooks();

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
