#pragma once
#include <exception>
#include <string>
#include <vector>

// Start and stop of the script runtime, its domain and the threads attached to it.
namespace scripting
{
// The one domain scripts run in.
class Domain
{
public:
    explicit Domain(std::string name) : m_Name(std::move(name)) {}
    const std::string& GetName() const { return m_Name; }

private:
    std::string m_Name;
};

// Settings passed before initialisation.
void SetUnhandledExceptionPolicy(int policy);
int GetUnhandledExceptionPolicy();
void SetScriptCommandLine(const std::vector<std::string>& arguments);
const std::vector<std::string>& GetScriptCommandLine();
void SetScriptDataFolder(const std::string& folder);
void SetScriptConfigFolder(const std::string& folder);
const std::string& GetScriptDataFolder();
const std::string& GetScriptConfigFolder();

// Builds every registered class, creates the root domain and attaches the calling thread.
// Returns the domain (the same one when called again).
Domain* InitializeScriptRuntime(const char* rootDomainName = "Quarn Root Domain", const char* runtimeVersion = "v2.0.50727");
// Detaches the calling thread and drops the domain; registered classes stay.
void ShutdownScriptRuntime();
bool IsScriptRuntimeInitialized();
const std::string& GetScriptRuntimeVersion();

// Null before initialisation.
Domain* GetScriptDomain();
// The domain the calling thread is attached to; null when not attached.
Domain* GetCurrentThreadDomain();
bool IsScriptThreadAttached();
void AttachScriptThread(Domain* domain);
void DetachScriptThread();

// Objects are freed when their last reference goes; a full collection has nothing to free.
void CollectGarbage();

// The unhandled-exception event: handlers run in the order added. Without any handler the
// exception is reported through the log as an error with its class, message and stack.
using UnhandledExceptionHandler = void (*)(std::exception_ptr exception, void* userData);
void AddUnhandledExceptionHandler(UnhandledExceptionHandler handler, void* userData);
void RemoveUnhandledExceptionHandler(UnhandledExceptionHandler handler, void* userData);
void RaiseUnhandledException(std::exception_ptr exception);
} // namespace scripting
