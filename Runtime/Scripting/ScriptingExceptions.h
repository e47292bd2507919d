#pragma once
#include <cstdarg>

// Raising script exceptions from native code. Messages are formatted printf-style and cut at 5119
// characters. None of these returns: the script exception unwinds to the script call that entered
// the native code.

[[noreturn]] void ThrowScriptException(const char* nameSpace, const char* className, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void ThrowScriptExceptionV(const char* nameSpace, const char* className, const char* format, va_list args);

[[noreturn]] void ThrowIndexOutOfRange(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void ThrowNullReferenceFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void ThrowArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void ThrowSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// QuarnEngine.QuarnException, looked up in the script manager's first assembly.
[[noreturn]] void ThrowQuarnException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A NullReferenceException with an empty message: for bindings whose native object is gone.
[[noreturn]] void ThrowNullReference();

// The value itself, or a NullReferenceException with the message "(null)".
template<class T>
T* ThrowIfNull(T* value)
{
    if (value == nullptr)
        ThrowNullReferenceFormatted("(null)");
    return value;
}
