/*
 * Raises script exceptions from native code by two routes. The named helpers pass their format and
 * argument list unformatted to ThrowScriptExceptionV, which leaves both the class lookup and the
 * formatting to the script runtime. ThrowQuarnException formats its text here and builds an
 * instance of a class found through the script manager, with a native exception type as the
 * fallback.
 */
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cstdio>
#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Scripting/ScriptManager.h"

namespace
{
constexpr size_t kMessageBufferSize = 5120;

std::string FormatMessage(const char* format, va_list args)
{
    char buffer[kMessageBufferSize];
    // vsnprintf counts the terminator in the size it is given, so a 6000-character message keeps
    // its first 5119 characters and loses the last 881.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    return buffer;
}
}

void ThrowScriptExceptionV(const char* nameSpace, const char* className, const char* format, va_list args)
{
    scripting::ThrowExceptionFormattedV(nameSpace, className, format, args);
}

void ThrowScriptException(const char* nameSpace, const char* className, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ThrowScriptExceptionV(nameSpace, className, format, args);
}

// A macro, because va_start has to run inside the variadic function itself and name its last fixed
// parameter. Each function using it must therefore call that parameter "format".
#define QUARN_THROW_FORMATTED(NameSpace, ClassName)                   \
    va_list args;                                                     \
    va_start(args, format);                                           \
    ThrowScriptExceptionV(NameSpace, ClassName, format, args)

void ThrowIndexOutOfRange(const char* format, ...) { QUARN_THROW_FORMATTED("System", "IndexOutOfRangeException"); }
void ThrowNullReferenceFormatted(const char* format, ...) { QUARN_THROW_FORMATTED("System", "NullReferenceException"); }
void ThrowArgumentException(const char* format, ...) { QUARN_THROW_FORMATTED("System", "ArgumentException"); }
void ThrowSecurityException(const char* format, ...) { QUARN_THROW_FORMATTED("System.Security", "SecurityException"); }

#undef QUARN_THROW_FORMATTED

void ThrowQuarnException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = FormatMessage(format, args);
    va_end(args);

    // Stays null when there is no script manager, no first assembly or no such class in it; each
    // case falls through to the native throw at the end.
    const scripting::ScriptClass* exceptionClass = nullptr;
    if (ScriptManager* manager = GetScriptManager())
        if (const scripting::Assembly* engine = manager->GetAssemblyImage(0))
            exceptionClass = engine->GetClass("QuarnEngine", "QuarnException");
    if (exceptionClass != nullptr && exceptionClass->IsSubclassOf(scripting::ClassOf<System::Exception>()))
    {
        if (const scripting::ScriptMethod* constructor = exceptionClass->GetConstructor({scripting::ClassOf<std::string>()}))
        {
            // The message is passed without being moved from, because the fallback throw still
            // needs it when the constructor yields no System::Exception.
            scripting::Value made = constructor->Invoke(nullptr, {scripting::Value(message)});
            if (auto* exception = dynamic_cast<System::Exception*>(made.GetObject()))
                exception->Throw();
        }
    }
    // Without the engine assembly the engine's own exception class is still the one thrown.
    throw QuarnEngine::QuarnException(std::move(message));
}

void ThrowNullReference()
{
    throw System::NullReferenceException(std::string());
}
