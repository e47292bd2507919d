/*
 * Reports an uncaught C++ exception on standard error and in the system log before the process
 * ends. The terminate handler builds the text from the current exception and call stack, then
 * passes control to the handler that was installed before it. A separate path for fatal script
 * exceptions traps without any report.
 */
#include "Platform/Shell/CrashHandling.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <memory>
#include <new>
#include <sys/syscall.h>
#include <syslog.h>
#include <typeinfo>
#include <unistd.h>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
std::terminate_handler g_Previous = nullptr;
bool g_Installed = false;

// Turns "St13runtime_error" into "std::runtime_error". The demangler allocates with malloc, hence
// std::free; a name it cannot read is returned unchanged.
std::string Demangle(const char* name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

std::string CurrentStack()
{
    // Stacks deeper than 64 frames lose their outermost callers. The symbols come as one allocated
    // block, so a single free releases them all.
    void* frames[64];
    int count = backtrace(frames, 64);
    std::string stack;
    if (char** symbols = backtrace_symbols(frames, count))
    {
        for (int i = 0; i < count; ++i)
            stack += std::string(symbols[i]) + "\n";
        std::free(symbols);
    }
    return stack;
}
}

std::string DescribeUncaughtException(std::exception_ptr exception, const std::string& stack)
{
    std::string name = "unknown";
    std::string reason;
    if (exception)
    {
        try
        {
            // An exception_ptr cannot be inspected directly, so it is thrown again to let the
            // handlers below see its type.
            std::rethrow_exception(exception);
        }
        catch (const std::exception& e)
        {
            name = Demangle(typeid(e).name());
            reason = e.what();
        }
        catch (...)
        {
            // A thrown value outside std::exception has a type but no message: throw 5 is reported
            // as "int" with an empty reason.
            if (const std::type_info* type = abi::__cxa_current_exception_type())
                name = Demangle(type->name());
        }
    }
    else
    {
        name = "std::terminate";
        reason = "called without an active exception";
    }
    return "Uncaught exception: " + name + ": " + reason + "\n" + stack;
}

void InstallUncaughtExceptionHandler()
{
    // A second std::set_terminate would return this very handler, and the one remembered before
    // would be lost.
    if (g_Installed)
        return;
    g_Previous = std::set_terminate(&HandleUncaughtException);
    g_Installed = true;
}

void HandleUncaughtException()
{
    // Out of memory, the report below could not be made (its texts and the stack's symbols need the
    // heap) and the program would die of a second failure with no word said: one line, and it ends.
    if (const std::type_info* type = abi::__cxa_current_exception_type();
        type != nullptr && (*type == typeid(std::bad_alloc) || *type == typeid(std::bad_array_new_length)))
        ExitForMissingMemory("the engine", LastFailedNewSize());
    std::string report = DescribeUncaughtException(std::current_exception(), CurrentStack());
    // The report goes in as an argument, because a percent sign in it would otherwise be read as a
    // format.
    PrintToStandardError("%s", report.c_str());
    syslog(LOG_USER | LOG_CRIT, "%s", report.c_str());
    if (g_Previous != nullptr && g_Previous != &HandleUncaughtException)
        g_Previous();
    // Reached when there is no earlier handler, or when that handler returns.
    std::abort();
}

void CrashTrap() { __builtin_trap(); }

// On Linux the first thread's id equals the process id.
bool IsProcessMainThread() { return static_cast<pid_t>(syscall(SYS_gettid)) == getpid(); }

void NativeUnhandledExceptionHandler()
{
    if (IsProcessMainThread())
        CrashTrap();
}
