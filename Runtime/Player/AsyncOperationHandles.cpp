#include "Runtime/Player/AsyncOperationHandles.h"

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Runtime/Player/AsyncOperation.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
HandleRecordSet& LiveAsyncOperationHandles()
{
    static HandleRecordSet s_Live;
    return s_Live;
}
}

scripting::Ref<scripting::ScriptObject> WrapAsyncOperation(AsyncOperation* operation, const scripting::ScriptClass* scriptClass)
{
    if (operation == nullptr)
        return nullptr;
    ScriptingManager* manager = GetScriptingManager();
    scripting::Ref<scripting::ScriptObject> object =
        manager != nullptr ? manager->NewInstance(scriptClass) : NewManagedObject(scriptClass);
    auto* handle = dynamic_cast<ScriptingHandleObject*>(object.Get());
    if (handle == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    handle->handlePtr = operation;
    LiveAsyncOperationHandles().Add(operation);
    return object;
}

AsyncOperation& ReadAsyncOperationHandle(scripting::ScriptObject* self)
{
    return *static_cast<AsyncOperation*>(ReadHandleRecord(self, LiveAsyncOperationHandles()));
}

AsyncOperation* FindAsyncOperationHandle(scripting::ScriptObject* self)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    if (handle == nullptr || !LiveAsyncOperationHandles().Contains(handle->handlePtr))
        return nullptr;
    return static_cast<AsyncOperation*>(handle->handlePtr);
}

void ReleaseAsyncOperationHandle(scripting::ScriptObject* self)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    if (handle == nullptr || handle->handlePtr == nullptr)
        ThrowNullReferenceFormatted("GetRef");
    // Already released: the pointer may name a deleted operation.
    if (!LiveAsyncOperationHandles().Contains(handle->handlePtr))
        return;
    auto* operation = static_cast<AsyncOperation*>(handle->handlePtr);
    LiveAsyncOperationHandles().Remove(operation);
    operation->Release();
}

namespace
{
AsyncOperation* OperationOfHandle(void* operation) { return static_cast<AsyncOperation*>(operation); }

const CoroutineOperationHooks kAsyncOperationCoroutineHooks = {
    .find = [](scripting::ScriptObject* object) -> void* { return FindAsyncOperationHandle(object); },
    .isDone = [](void* operation) { return OperationOfHandle(operation)->IsDone(); },
    .hasCallback = [](void* operation) { return OperationOfHandle(operation)->HasCompletionCallback(); },
    .setCallback =
        [](void* operation, CoroutineOperationHooks::Continue resume, Object* waiting, void* userData,
           CoroutineOperationHooks::Cleanup cleanup) { OperationOfHandle(operation)->SetCompletionCallback(resume, waiting, userData, cleanup); },
    .clearCallback = [](void* operation) { OperationOfHandle(operation)->SetCompletionCallback(nullptr, nullptr, nullptr, nullptr); },
    .retain = [](void* operation) { OperationOfHandle(operation)->Retain(); },
    .release = [](void* operation) { OperationOfHandle(operation)->Release(); },
};
}

void InstallAsyncOperationCoroutineHooks() { SetCoroutineOperationHooks(&kAsyncOperationCoroutineHooks); }
