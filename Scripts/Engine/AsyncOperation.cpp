/*
 * Wraps a native asynchronous operation for scripts: its state is read and its scene activation
 * set through wrapper slots that receive the object itself. The destructor gives the native
 * reference back through InternalDestroy, provided handlePtr was ever filled. The request classes
 * for asset bundles build on this class and share that release.
 */
#include "Scripts/Engine/AsyncOperation.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/ResourceBindings.h"
#include "Scripts/Engine/Internal/DestructorRelease.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct AsyncOperationWrapperSlots
{
    detail::WrapperSlot<resource_bindings::AsyncOperationDestroy> internalDestroy{"QuarnEngine.AsyncOperation::InternalDestroy()"};
    detail::WrapperSlot<resource_bindings::AsyncOperationGetBool> getIsDone{"QuarnEngine.AsyncOperation::get_isDone()"};
    detail::WrapperSlot<resource_bindings::AsyncOperationGetProgress> getProgress{"QuarnEngine.AsyncOperation::get_progress()"};
    detail::WrapperSlot<resource_bindings::AsyncOperationSetBool> setAllowSceneActivation{
        "QuarnEngine.AsyncOperation::set_allowSceneActivation(System.Boolean)"};
};
AsyncOperationWrapperSlots g_AsyncOperationSlots;
} // namespace

AsyncOperation::~AsyncOperation()
{
    // An object the native side never filled has no reference to give back. The release must not stop
    // the rest of the object from going; what it raises is reported.
    if (handlePtr == nullptr)
        return;
    // The lambda holds a bare this, so it has to run before the destructor returns.
    detail::ReleaseFromDestructor([this] { InternalDestroy(); });
}

void AsyncOperation::InternalDestroy()
{
    g_AsyncOperationSlots.internalDestroy()(this);
}

bool AsyncOperation::get_isDone()
{
    // Asks the native side on each call; nothing is cached, so a caller can poll it.
    return g_AsyncOperationSlots.getIsDone()(this);
}

float AsyncOperation::get_progress()
{
    return g_AsyncOperationSlots.getProgress()(this);
}

void AsyncOperation::set_allowSceneActivation(bool allow)
{
    g_AsyncOperationSlots.setAllowSceneActivation()(this, allow);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::AsyncOperation, "QuarnEngine.dll", "QuarnEngine", "AsyncOperation")
{
    using QuarnEngine::AsyncOperation;
    // Private to scripts, because the destructor makes this call itself.
    c.Method<&AsyncOperation::InternalDestroy>("InternalDestroy", scripting::kMethodPrivate);
    c.Property<&AsyncOperation::get_isDone>("isDone");
    c.Property<&AsyncOperation::get_progress>("progress");
    // Registered as a flagged method, since there is no getter to make a property from.
    c.Method<&AsyncOperation::set_allowSceneActivation>("set_allowSceneActivation", scripting::kMethodPublic | scripting::kMethodSpecialName);
}
