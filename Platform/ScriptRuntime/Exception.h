#pragma once
#include <cstdarg>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "Platform/ScriptRuntime/ScriptObject.h"

// Script exceptions: C++ exceptions thrown by value and caught by reference, in a hierarchy under
// System::Exception. Each carries a message, an optional inner exception and the script stack text
// of the place it was made. They are script objects too, so reflection names their class and a
// copy can be kept (Clone) after the catch.
namespace System
{
class Exception : public scripting::ScriptObject, public std::exception
{
public:
    Exception();
    explicit Exception(std::string message);
    // The inner exception is the one being handled, usually std::current_exception().
    Exception(std::string message, std::exception_ptr innerException);
    Exception(const Exception& other);
    ~Exception() override;

    const char* what() const noexcept override { return m_Message.c_str(); }
    const std::string& GetMessage() const { return m_Message; }
    // Null when there is none, or when the inner one is not a script exception.
    const Exception* GetInnerException() const;
    std::exception_ptr GetInnerExceptionPointer() const { return m_Inner; }
    // "  at Ns.Class.Method ()" lines, innermost first; empty outside script calls.
    const std::string& GetStackTrace() const { return m_StackTrace; }
    void SetStackTrace(std::string stackTrace) { m_StackTrace = std::move(stackTrace); }
    // "Ns.Class: message", then the stack text, then " ---> " and the inner exception's text.
    std::string ToString() const;
    // The full name of the exception's class ("System.ArgumentException").
    std::string GetClassName() const;

    // Throws a copy of this exception as its own class.
    [[noreturn]] virtual void Throw() const;
    // A copy on the heap, to keep after the catch.
    virtual scripting::Ref<Exception> Clone() const;

private:
    std::string m_Message;
    std::string m_StackTrace;
    std::exception_ptr m_Inner;
};

// Declares an exception class with the constructors of its base; used for every class below and
// by later areas for their own exceptions.
#define SCRIPT_EXCEPTION_CLASS(Name, BaseName)                                                                                  \
    class Name : public BaseName                                                                                                \
    {                                                                                                                           \
    public:                                                                                                                     \
        using ExceptionBase = BaseName;                                                                                         \
        using ExceptionBase::ExceptionBase;                                                                                     \
        [[noreturn]] void Throw() const override { throw *this; }                                                               \
        ::scripting::Ref<::System::Exception> Clone() const override { return ::scripting::Ref<::System::Exception>(new Name(*this)); } \
    }

SCRIPT_EXCEPTION_CLASS(SystemException, Exception);
SCRIPT_EXCEPTION_CLASS(NullReferenceException, SystemException);
SCRIPT_EXCEPTION_CLASS(IndexOutOfRangeException, SystemException);
SCRIPT_EXCEPTION_CLASS(InvalidCastException, SystemException);
SCRIPT_EXCEPTION_CLASS(InvalidOperationException, SystemException);
SCRIPT_EXCEPTION_CLASS(NotSupportedException, SystemException);
SCRIPT_EXCEPTION_CLASS(NotImplementedException, SystemException);
SCRIPT_EXCEPTION_CLASS(OverflowException, SystemException);
SCRIPT_EXCEPTION_CLASS(FormatException, SystemException);
SCRIPT_EXCEPTION_CLASS(MissingMethodException, SystemException);

// The argument family carries the parameter's name; the message then ends in
// "\nParameter name: <name>".
class ArgumentException : public SystemException
{
public:
    using SystemException::SystemException;
    ArgumentException(std::string message, std::string paramName);
    const std::string& GetParamName() const { return m_ParamName; }
    [[noreturn]] void Throw() const override { throw *this; }
    scripting::Ref<Exception> Clone() const override { return scripting::Ref<Exception>(new ArgumentException(*this)); }

private:
    std::string m_ParamName;
};

class ArgumentNullException : public ArgumentException
{
public:
    ArgumentNullException() : ArgumentException("Value cannot be null.") {}
    // "Value cannot be null.\nParameter name: <paramName>"
    explicit ArgumentNullException(std::string paramName) : ArgumentException("Value cannot be null.", std::move(paramName)) {}
    ArgumentNullException(std::string paramName, std::string message) : ArgumentException(std::move(message), std::move(paramName)) {}
    [[noreturn]] void Throw() const override { throw *this; }
    scripting::Ref<Exception> Clone() const override { return scripting::Ref<Exception>(new ArgumentNullException(*this)); }
};

class ArgumentOutOfRangeException : public ArgumentException
{
public:
    ArgumentOutOfRangeException() : ArgumentException("Specified argument was out of the range of valid values.") {}
    explicit ArgumentOutOfRangeException(std::string paramName)
        : ArgumentException("Specified argument was out of the range of valid values.", std::move(paramName))
    {
    }
    ArgumentOutOfRangeException(std::string paramName, std::string message) : ArgumentException(std::move(message), std::move(paramName)) {}
    [[noreturn]] void Throw() const override { throw *this; }
    scripting::Ref<Exception> Clone() const override { return scripting::Ref<Exception>(new ArgumentOutOfRangeException(*this)); }
};

namespace Collections::Generic
{
SCRIPT_EXCEPTION_CLASS(KeyNotFoundException, SystemException);
}
namespace Security
{
SCRIPT_EXCEPTION_CLASS(SecurityException, SystemException);
}
} // namespace System

namespace QuarnEngine
{
// The error code both engine exceptions carry, and the message of their parameterless constructors.
constexpr int32_t kEngineExceptionHResult = static_cast<int32_t>(0x80004003u);
constexpr const char* kEngineExceptionDefaultMessage = "An engine operation failed.";

// The engine's own exception, which script-facing engine code raises (ThrowQuarnException).
class QuarnException : public System::SystemException
{
public:
    QuarnException() : SystemException(kEngineExceptionDefaultMessage) {}
    explicit QuarnException(std::string message) : SystemException(std::move(message)) {}
    QuarnException(std::string message, std::exception_ptr innerException) : SystemException(std::move(message), innerException) {}
    int32_t GetHResult() const { return kEngineExceptionHResult; }
    [[noreturn]] void Throw() const override { throw *this; }
    ::scripting::Ref<::System::Exception> Clone() const override { return ::scripting::Ref<::System::Exception>(new QuarnException(*this)); }
};

// The engine's second exception: an object the caller relies on has been destroyed (the object pool
// raises it for a reused instance that is gone).
class DestroyedObjectException : public System::SystemException
{
public:
    DestroyedObjectException() : SystemException(kEngineExceptionDefaultMessage) {}
    explicit DestroyedObjectException(std::string message) : SystemException(std::move(message)) {}
    int32_t GetHResult() const { return kEngineExceptionHResult; }
    [[noreturn]] void Throw() const override { throw *this; }
    ::scripting::Ref<::System::Exception> Clone() const override
    {
        return ::scripting::Ref<::System::Exception>(new DestroyedObjectException(*this));
    }
};
} // namespace QuarnEngine

namespace scripting
{
// What a caught exception says: its class's full name, message and stack text. Exceptions that
// are not script exceptions are described as System.Exception with their what() text.
struct ExceptionInfo
{
    std::string className;
    std::string message;
    std::string stackTrace;
};
ExceptionInfo DescribeException(std::exception_ptr exception);

// Makes an exception of the named class (any class deriving System.Exception, found by namespace
// and name in every assembly) with the message, and throws it. An unknown class throws
// System::Exception with the message.
[[noreturn]] void ThrowException(std::string_view nameSpace, std::string_view className, std::string message);
// The same with a printf message of at most 5119 characters (longer ones are cut).
[[noreturn]] void ThrowExceptionFormatted(std::string_view nameSpace, std::string_view className, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void ThrowExceptionFormattedV(std::string_view nameSpace, std::string_view className, const char* format, va_list args);

// The script call stack of this thread: invocation by name and coroutine steps push frames, and
// exceptions take their stack text from it.
class ScriptStackFrame;
namespace detail
{
// The innermost frame of this thread's script call stack.
extern constinit thread_local ScriptStackFrame* t_TopFrame;
}

class ScriptStackFrame
{
public:
    explicit ScriptStackFrame(const char* className, const char* methodName)
        : m_ClassName(className), m_MethodName(methodName), m_Previous(detail::t_TopFrame)
    {
        detail::t_TopFrame = this;
    }
    ~ScriptStackFrame() { detail::t_TopFrame = m_Previous; }
    ScriptStackFrame(const ScriptStackFrame&) = delete;
    ScriptStackFrame& operator=(const ScriptStackFrame&) = delete;

private:
    const char* m_ClassName;
    const char* m_MethodName;
    ScriptStackFrame* m_Previous;
    friend std::string CurrentScriptStackTrace();
};
std::string CurrentScriptStackTrace();
} // namespace scripting
