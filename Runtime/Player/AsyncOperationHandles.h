#pragma once

class AsyncOperation;
namespace scripting
{
class ScriptClass;
class ScriptObject;
template<class T>
class Ref;
}

// The script objects that stand for native asynchronous operations (QuarnEngine.AsyncOperation and its
// subclasses) keep the operation in handlePtr. The operations a script object still holds a reference
// to are recorded, so that a handle read never follows an operation the script object has let go of.
// Main thread.

// A new script object of the class (made without a script constructor) that holds the operation; it
// takes over the caller's reference. Null, with the reference dropped, when the class cannot be made.
scripting::Ref<scripting::ScriptObject> WrapAsyncOperation(AsyncOperation* operation, const scripting::ScriptClass* scriptClass);
// The operation of the script object; System.NullReferenceException "GetRef" when there is none.
AsyncOperation& ReadAsyncOperationHandle(scripting::ScriptObject* self);
// The same, or null instead of the exception.
AsyncOperation* FindAsyncOperationHandle(scripting::ScriptObject* self);
// Drops the script object's reference (the operation deletes itself at zero). The field keeps its
// value, but later reads raise "GetRef" and a second release does nothing. A null handle raises "GetRef".
void ReleaseAsyncOperationHandle(scripting::ScriptObject* self);

// Lets coroutines wait for the operation behind a yielded QuarnEngine.AsyncOperation object (the table
// of Runtime/Scripting/Coroutine.h). The AsyncOperation bindings' registration calls it.
void InstallAsyncOperationCoroutineHooks();
