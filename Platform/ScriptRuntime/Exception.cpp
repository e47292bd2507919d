/*
 * Implements the script exceptions, the text of the script call stack and the functions that throw
 * by class name. An exception takes its stack text from this thread's frame list when it is
 * constructed, and copies carry that text along. ThrowException looks a class up in the registry,
 * constructs it by reflection and throws it through the virtual Throw, which keeps its own type.
 * The registrations at the end supply the classes and string constructors that this lookup needs.
 */
#include "Platform/ScriptRuntime/Exception.h"

#include <cstdio>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"

namespace scripting::detail
{
// Null while the thread is in no script call. constinit guarantees that no dynamic initialization
// is needed before the first use.
constinit thread_local ScriptStackFrame* t_TopFrame = nullptr;
}

namespace System
{

// The stack is recorded here, at construction, not at the throw: an exception made in one method
// and thrown in another shows the first.
Exception::Exception() : m_StackTrace(scripting::CurrentScriptStackTrace()) {}

Exception::Exception(std::string message) : m_Message(std::move(message)), m_StackTrace(scripting::CurrentScriptStackTrace()) {}

Exception::Exception(std::string message, std::exception_ptr innerException)
    : m_Message(std::move(message)), m_StackTrace(scripting::CurrentScriptStackTrace()), m_Inner(std::move(innerException))
{
}

// Copies the stack text instead of taking a new one, so an exception rethrown by Throw or kept by
// Clone still names the place where it was first made.
Exception::Exception(const Exception& other)
    : scripting::ScriptObject(other), std::exception(other), m_Message(other.m_Message), m_StackTrace(other.m_StackTrace),
      m_Inner(other.m_Inner)
{
}

Exception::~Exception() = default;

const Exception* Exception::GetInnerException() const
{
    if (!m_Inner)
        return nullptr;
    // The exception object lives as long as the pointer that holds it.
    try
    {
        std::rethrow_exception(m_Inner);
    }
    catch (const Exception& inner)
    {
        return &inner;
    }
    catch (...)
    {
        return nullptr;
    }
}

std::string Exception::GetClassName() const
{
    return GetClass()->GetFullName();
}

// Builds class name, message, inner exception and then this exception's own stack text. With
// message "a", an inner exception with message "b" and no stack text, the result is
// "System.Exception: a ---> System.Exception: b", a line break and the end marker. The inner text
// comes from the same method, so a chain of inner exceptions nests. An empty message also drops
// the colon.
std::string Exception::ToString() const
{
    std::string text = GetClassName();
    if (!m_Message.empty())
        text += ": " + m_Message;
    if (const Exception* inner = GetInnerException())
        text += " ---> " + inner->ToString() + "\n  --- End of inner exception stack trace ---";
    if (!m_StackTrace.empty())
        text += "\n" + m_StackTrace;
    return text;
}

// A throw expression uses the static type, so this body throws a plain Exception. Each derived
// class has to override both Throw and Clone, or its copies would be cut down to the base class.
void Exception::Throw() const
{
    throw *this;
}

scripting::Ref<Exception> Exception::Clone() const
{
    return scripting::Ref<Exception>(new Exception(*this));
}

// The base is initialized before m_ParamName, so paramName is still intact when the message is
// built and is moved from only afterwards. For example, "Bad value" with "index" gives "Bad
// value\nParameter name: index", while an empty name leaves the message as it is.
ArgumentException::ArgumentException(std::string message, std::string paramName)
    : SystemException(paramName.empty() ? message : message + "\nParameter name: " + paramName), m_ParamName(std::move(paramName))
{
}
} // namespace System

namespace scripting
{
std::string CurrentScriptStackTrace()
{
    std::string text;
    for (const ScriptStackFrame* frame = detail::t_TopFrame; frame != nullptr; frame = frame->m_Previous)
    {
        if (!text.empty())
            text += '\n';
        text += "  at ";
        text += frame->m_ClassName;
        text += '.';
        text += frame->m_MethodName;
        text += " ()";
    }
    return text;
}

ExceptionInfo DescribeException(std::exception_ptr exception)
{
    ExceptionInfo info;
    // Rethrowing a null exception_ptr is undefined, so a null one is answered here with three
    // empty strings.
    if (!exception)
        return info;
    try
    {
        std::rethrow_exception(exception);
    }
    catch (const System::Exception& scriptException)
    {
        info.className = scriptException.GetClassName();
        info.message = scriptException.GetMessage();
        info.stackTrace = scriptException.GetStackTrace();
    }
    catch (const std::exception& nativeException)
    {
        info.className = "System.Exception";
        info.message = nativeException.what();
    }
    catch (...)
    {
        info.className = "System.Exception";
        info.message = "An exception of an unknown type was thrown.";
    }
    return info;
}

// The first assembly with a suitable class wins. A class that does not derive from
// System.Exception, or has no constructor taking one string, is passed over and the search goes
// on.
void ThrowException(std::string_view nameSpace, std::string_view className, std::string message)
{
    ScriptRegistry& registry = ScriptRegistry::Get();
    const ScriptClass* exceptionClass = ClassOf<System::Exception>();
    for (const Assembly* assembly : registry.GetAssemblies())
    {
        const ScriptClass* candidate = assembly->GetClass(nameSpace, className);
        if (candidate == nullptr || !candidate->IsSubclassOf(exceptionClass))
            continue;
        const ScriptMethod* constructor = candidate->GetConstructor({ClassOf<std::string>()});
        if (constructor == nullptr)
            continue;
        // The message is copied, not moved, because the fallback after the loop may still need it.
        Value made = constructor->Invoke(nullptr, {Value(message)});
        // Throw is virtual and throws a copy as the object's own class, so the exception does not
        // depend on the object held by made.
        if (auto* exception = dynamic_cast<System::Exception*>(made.GetObject()))
            exception->Throw();
    }
    throw System::Exception(std::move(message));
}

void ThrowExceptionFormattedV(std::string_view nameSpace, std::string_view className, const char* format, va_list args)
{
    // The terminating null takes one of these bytes, which leaves 5119 for the text.
    char buffer[5120];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    ThrowException(nameSpace, className, buffer);
}

void ThrowExceptionFormatted(std::string_view nameSpace, std::string_view className, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ThrowExceptionFormattedV(nameSpace, className, format, args);
}

void ThrowNullReferenceForRef()
{
    throw System::NullReferenceException("Object reference not set to an instance of an object");
}

namespace detail
{
// Either class may be null: a value without a class is shown as 'null' and an unknown destination
// as '?'.
void ThrowInvalidCast(const Value& from, const ScriptClass* to)
{
    const ScriptClass* fromClass = from.GetClass();
    throw System::InvalidCastException("Cannot cast from source type '" + (fromClass != nullptr ? fromClass->GetFullName() : std::string("null")) +
                                       "' to destination type '" + (to != nullptr ? to->GetFullName() : std::string("?")) + "'.");
}

void ThrowNullReference(const char* message)
{
    throw System::NullReferenceException(message);
}

// Uses the short class name, unlike the cast message, and "the type" when the class is null.
void ThrowOverflow(const ScriptClass* to)
{
    throw System::OverflowException("Value was either too large or too small for " + (to != nullptr ? to->GetName() : std::string("the type")) + ".");
}
} // namespace detail
} // namespace scripting

namespace
{
using scripting::ClassBuilder;

// The template keyword is required because c's type depends on E. Only System::Exception registers
// these shared members; the classes below name their base instead of repeating them.
template<class E>
void RegisterExceptionMembers(ClassBuilder<E>& c)
{
    c.template Constructor<std::string>();
    c.template Property<&System::Exception::GetMessage>("Message");
    c.template Property<&System::Exception::GetStackTrace>("StackTrace");
    c.template Method<&System::Exception::ToString>("ToString");
}
} // namespace

SCRIPT_REGISTER_CLASS(System::Exception, "corlib.dll", "System", "Exception")
{
    RegisterExceptionMembers(c);
}
SCRIPT_REGISTER_CLASS(System::SystemException, "corlib.dll", "System", "SystemException")
{
    c.Base<System::Exception>();
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_CLASS(System::NullReferenceException, "corlib.dll", "System", "NullReferenceException")
{
    c.Base<System::SystemException>();
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_CLASS(System::IndexOutOfRangeException, "corlib.dll", "System", "IndexOutOfRangeException")
{
    c.Base<System::SystemException>();
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_CLASS(System::InvalidCastException, "corlib.dll", "System", "InvalidCastException")
{
    c.Base<System::SystemException>();
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_CLASS(System::InvalidOperationException, "corlib.dll", "System", "InvalidOperationException")
{
    c.Base<System::SystemException>();
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_CLASS(System::NotSupportedException, "corlib.dll", "System", "NotSupportedException")
{
    c.Base<System::SystemException>();
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_CLASS(System::NotImplementedException, "corlib.dll", "System", "NotImplementedException")
{
    c.Base<System::SystemException>();
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_CLASS(System::OverflowException, "corlib.dll", "System", "OverflowException")
{
    c.Base<System::SystemException>();
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_CLASS(System::FormatException, "corlib.dll", "System", "FormatException")
{
    c.Base<System::SystemException>();
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_CLASS(System::MissingMethodException, "corlib.dll", "System", "MissingMethodException")
{
    c.Base<System::SystemException>();
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_CLASS(System::ArgumentException, "corlib.dll", "System", "ArgumentException")
{
    c.Base<System::SystemException>();
    c.Constructor<std::string>();
    // Message first, then parameter name, as in the C++ constructor.
    c.Constructor<std::string, std::string>();
    c.Property<&System::ArgumentException::GetParamName>("ParamName");
}
SCRIPT_REGISTER_CLASS(System::ArgumentNullException, "corlib.dll", "System", "ArgumentNullException")
{
    c.Base<System::ArgumentException>();
    // The single string is the parameter name here, not the message: "key" gives "Value cannot be
    // null.\nParameter name: key". This also applies when ThrowException makes the exception by
    // name.
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_CLASS(System::ArgumentOutOfRangeException, "corlib.dll", "System", "ArgumentOutOfRangeException")
{
    c.Base<System::ArgumentException>();
    // As with ArgumentNullException, the string names the parameter and the message text is fixed.
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_CLASS(System::Collections::Generic::KeyNotFoundException, "corlib.dll", "System.Collections.Generic", "KeyNotFoundException")
{
    c.Base<System::SystemException>();
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_CLASS(System::Security::SecurityException, "corlib.dll", "System.Security", "SecurityException")
{
    c.Base<System::SystemException>();
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::QuarnException, "QuarnEngine.dll", "QuarnEngine", "QuarnException")
{
    c.Base<System::SystemException>();
    // The parameterless constructor uses kEngineExceptionDefaultMessage as its message.
    c.Constructor<>();
    c.Constructor<std::string>();
    // Registered as a method under an accessor-style name and flagged as a special name, not
    // through Property as Message is.
    c.Method<&QuarnEngine::QuarnException::GetHResult>("get_HResult", scripting::kMethodPublic | scripting::kMethodSpecialName);
}
SCRIPT_REGISTER_CLASS(QuarnEngine::DestroyedObjectException, "QuarnEngine.dll", "QuarnEngine", "DestroyedObjectException")
{
    c.Base<System::SystemException>();
    c.Constructor<>();
    c.Constructor<std::string>();
    c.Method<&QuarnEngine::DestroyedObjectException::GetHResult>("get_HResult", scripting::kMethodPublic | scripting::kMethodSpecialName);
}
