/*
 * Holds the process-wide state of the script runtime in one lazily created record, and the domain
 * each thread is attached to in a thread-local pointer. Initialisation builds the registered
 * classes, creates the domain and then attaches the caller; shutdown detaches the caller before
 * destroying the domain and leaves settings and handlers in place. An unhandled exception goes to
 * the handlers, or to the log when there are none.
 */
#include "Platform/ScriptRuntime/ScriptRuntime.h"

#include <algorithm>
#include <memory>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Runtime/Core/Log.h"

namespace scripting
{
namespace
{
// Set on the main thread before scripts run, read afterwards.
struct RuntimeState
{
    int unhandledExceptionPolicy = 0;
    std::vector<std::string> commandLine;
    std::string dataFolder;
    std::string configFolder;
    std::string version;
    std::unique_ptr<Domain> domain;
    std::vector<std::pair<UnhandledExceptionHandler, void*>> handlers;
};

RuntimeState& State()
{
    // Allocated once and never deleted, so references returned by the getters outlive static
    // destruction.
    static RuntimeState* s_State = new RuntimeState();
    return *s_State;
}

thread_local Domain* t_AttachedDomain = nullptr;
} // namespace

void SetUnhandledExceptionPolicy(int policy) { State().unhandledExceptionPolicy = policy; }
int GetUnhandledExceptionPolicy() { return State().unhandledExceptionPolicy; }
void SetScriptCommandLine(const std::vector<std::string>& arguments) { State().commandLine = arguments; }
const std::vector<std::string>& GetScriptCommandLine() { return State().commandLine; }
void SetScriptDataFolder(const std::string& folder) { State().dataFolder = folder; }
void SetScriptConfigFolder(const std::string& folder) { State().configFolder = folder; }
const std::string& GetScriptDataFolder() { return State().dataFolder; }
const std::string& GetScriptConfigFolder() { return State().configFolder; }

Domain* InitializeScriptRuntime(const char* rootDomainName, const char* runtimeVersion)
{
    RuntimeState& state = State();
    // While a domain exists, a repeated call ignores both arguments and only attaches the calling
    // thread. After a shutdown the domain is null, so the next call creates a new one.
    if (!state.domain)
    {
        ScriptRegistry::Get().EnsureBuilt();
        state.version = runtimeVersion;
        state.domain = std::make_unique<Domain>(rootDomainName);
    }
    AttachScriptThread(state.domain.get());
    return state.domain.get();
}

void ShutdownScriptRuntime()
{
    // Detaching first keeps this thread from holding a pointer to the destroyed domain.
    DetachScriptThread();
    State().domain.reset();
}

bool IsScriptRuntimeInitialized() { return State().domain != nullptr; }
const std::string& GetScriptRuntimeVersion() { return State().version; }
Domain* GetScriptDomain() { return State().domain.get(); }
Domain* GetCurrentThreadDomain() { return t_AttachedDomain; }
bool IsScriptThreadAttached() { return t_AttachedDomain != nullptr; }
void AttachScriptThread(Domain* domain) { t_AttachedDomain = domain; }
void DetachScriptThread() { t_AttachedDomain = nullptr; }
void CollectGarbage() {}

void AddUnhandledExceptionHandler(UnhandledExceptionHandler handler, void* userData)
{
    State().handlers.emplace_back(handler, userData);
}

void RemoveUnhandledExceptionHandler(UnhandledExceptionHandler handler, void* userData)
{
    auto& handlers = State().handlers;
    // Drops every entry where both handler and userData match; the same handler added with other
    // userData stays, and no match changes nothing.
    handlers.erase(std::remove(handlers.begin(), handlers.end(), std::make_pair(handler, userData)), handlers.end());
}

void RaiseUnhandledException(std::exception_ptr exception)
{
    // Iterates over a copy, so a handler may add or remove handlers without invalidating the loop;
    // such changes count from the next raise.
    auto handlers = State().handlers;
    if (handlers.empty())
    {
        ExceptionInfo info = DescribeException(exception);
        std::string text = info.className + (info.message.empty() ? "" : ": " + info.message);
        if (!info.stackTrace.empty())
            text += "\n" + info.stackTrace;
        ReportMessage(text.c_str(), 0, "", __LINE__, kLogModeError | kLogModeException, 0);
        return;
    }
    for (auto& [handler, userData] : handlers)
        handler(exception, userData);
}
} // namespace scripting
