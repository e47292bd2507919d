#pragma once
#include <exception>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"

namespace System
{
class Exception;

// What the runtime's unhandled-exception event hands its handlers.
class UnhandledExceptionEventArgs : public scripting::ScriptObject
{
public:
    UnhandledExceptionEventArgs() = default;
    UnhandledExceptionEventArgs(scripting::Value exceptionObject, bool isTerminating)
        : m_ExceptionObject(std::move(exceptionObject)), m_IsTerminating(isTerminating)
    {
    }
    scripting::Value get_ExceptionObject() const { return m_ExceptionObject; }
    bool get_IsTerminating() const { return m_IsTerminating; }

private:
    scripting::Value m_ExceptionObject;
    bool m_IsTerminating = false;
};
} // namespace System

namespace QuarnEngine
{
// What happens to a script exception nothing caught: it is logged with its inner exceptions, then
// the native side decides (on the main thread the game ends in order; other threads go on).
class UnhandledExceptionHandler : public scripting::ScriptObject
{
public:
    static constexpr const char* kUnhandledTitle = "Unhandled Exception: ";
    static constexpr const char* kInnerTitle = "Inner Exception: ";

    // Makes HandleUnhandledException a handler of the runtime's unhandled-exception event. The native
    // side calls it when the script runtime starts; calling it again leaves one handler.
    static void RegisterUECatcher();
    static void HandleUnhandledException(scripting::Value sender, const scripting::Ref<System::UnhandledExceptionEventArgs>& args);
    // Logs the exception under the title, then each inner exception under the inner title. A null
    // exception raises System.NullReferenceException.
    static void PrintException(const std::string& title, const scripting::Ref<System::Exception>& exception);
    static void NativeUnhandledExceptionHandler();

    // The runtime event's handler (what RegisterUECatcher adds).
    static void RuntimeEventHandler(std::exception_ptr exception, void* userData);
};
} // namespace QuarnEngine
