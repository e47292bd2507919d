/*
 * Logs a script exception that nothing caught and then calls the native handler. RegisterUECatcher
 * installs RuntimeEventHandler with the script runtime; when it fires, it turns the exception_ptr
 * into event arguments and passes them to HandleUnhandledException. That method logs through
 * PrintException first and calls the native side last, so the text is already out when the native
 * side decides what follows.
 */
#include "Scripts/Engine/UnhandledExceptionHandler.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Bindings/AssetBindings.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
detail::WrapperSlot<asset_bindings::UnhandledExceptionAction> g_NativeUnhandledExceptionHandler{
    "QuarnEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler()"};

// The exception as a script object; exceptions from outside the script runtime become a
// System.Exception with their text, anything else null.
scripting::Value UnhandledExceptionObjectOf(std::exception_ptr exception)
{
    // An exception_ptr can't be inspected directly, so it is thrown again and sorted by type. The
    // script type is caught first, which keeps a script exception as its own object instead of
    // reducing it to its text.
    try
    {
        std::rethrow_exception(exception);
    }
    catch (const System::Exception& thrown)
    {
        return scripting::Value(thrown.Clone());
    }
    catch (const std::exception& thrown)
    {
        return scripting::Value(scripting::MakeRef<System::Exception>(thrown.what()));
    }
    catch (...)
    {
        return scripting::Value();
    }
}
} // namespace

void UnhandledExceptionHandler::RegisterUECatcher()
{
    // The removal has to come first and name the same function and user data: it takes out the
    // entry an earlier call added. Without it, a second call would have every exception logged and
    // handed on twice.
    scripting::RemoveUnhandledExceptionHandler(&RuntimeEventHandler, nullptr);
    scripting::AddUnhandledExceptionHandler(&RuntimeEventHandler, nullptr);
}

void UnhandledExceptionHandler::RuntimeEventHandler(std::exception_ptr exception, void*)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so it must not reach
    // UnhandledExceptionObjectOf.
    if (!exception)
        return;
    HandleUnhandledException(scripting::Value(), scripting::MakeRef<System::UnhandledExceptionEventArgs>(UnhandledExceptionObjectOf(exception), true));
}

void UnhandledExceptionHandler::HandleUnhandledException(scripting::Value, const scripting::Ref<System::UnhandledExceptionEventArgs>& args)
{
    const scripting::Value exceptionObject = args->get_ExceptionObject();
    // The cast gives null for an object that is not a System::Exception. Nothing is logged then,
    // nor for a null object, but the native handler below still runs. The local Value keeps the
    // object referenced while the raw pointer is in use.
    auto* exception = exceptionObject.IsNull() ? nullptr : dynamic_cast<System::Exception*>(exceptionObject.GetObject());
    if (exception != nullptr)
        PrintException(kUnhandledTitle, scripting::Ref<System::Exception>(exception));
    NativeUnhandledExceptionHandler();
}

void UnhandledExceptionHandler::PrintException(const std::string& title, const scripting::Ref<System::Exception>& exception)
{
    std::string currentTitle = title;
    scripting::Ref<System::Exception> current = exception;
    // One pass per exception, outermost first. An exception A with inner B logs "Unhandled
    // Exception: " with A's text, then "Inner Exception: " with B's, and returns because B has no
    // inner one.
    for (;;)
    {
        if (!current)
            throw System::NullReferenceException("Object reference not set to an instance of an object");
        Debug::LogError(scripting::Value(currentTitle + current->ToString()));
        // This pointer may depend on the object current holds, so it must not be used after
        // current is reassigned below; the clone is complete before the old reference is dropped.
        const System::Exception* inner = current->GetInnerException();
        if (inner == nullptr)
            return;
        // The inner exception lives in its exception_ptr, not as a counted object: keep a copy.
        current = inner->Clone();
        currentTitle = kInnerTitle;
    }
}

void UnhandledExceptionHandler::NativeUnhandledExceptionHandler()
{
    // The first call gets the native function from the slot, the second runs it.
    g_NativeUnhandledExceptionHandler()();
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(System::UnhandledExceptionEventArgs, "corlib.dll", "System", "UnhandledExceptionEventArgs")
{
    c.Property<&System::UnhandledExceptionEventArgs::get_ExceptionObject>("ExceptionObject");
    c.Property<&System::UnhandledExceptionEventArgs::get_IsTerminating>("IsTerminating");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UnhandledExceptionHandler, "QuarnEngine.dll", "QuarnEngine", "UnhandledExceptionHandler")
{
    using QuarnEngine::UnhandledExceptionHandler;
    // RuntimeEventHandler is not registered here; the runtime reaches it through the pointer
    // RegisterUECatcher passes.
    c.Method<&UnhandledExceptionHandler::RegisterUECatcher>("RegisterUECatcher", scripting::kMethodPrivate);
    c.Method<&UnhandledExceptionHandler::HandleUnhandledException>("HandleUnhandledException", scripting::kMethodPrivate);
    c.Method<&UnhandledExceptionHandler::PrintException>("PrintException", scripting::kMethodPrivate);
    c.Method<&UnhandledExceptionHandler::NativeUnhandledExceptionHandler>("NativeUnhandledExceptionHandler", scripting::kMethodPrivate);
}
