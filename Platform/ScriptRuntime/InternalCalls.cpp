/*
 * Keeps a process-wide map from names to native function addresses. Registration, lookup and
 * counting each take the table's mutex, and a lookup that finds nothing returns null, leaving it
 * to the caller to raise the missing-method exception.
 */
#include "Platform/ScriptRuntime/InternalCalls.h"

#include <map>
#include <string>

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Threads/Mutex.h"

namespace scripting
{
namespace
{
struct BindingTable
{
    Mutex mutex;
    // The transparent comparison lets find take a string_view without building a std::string.
    std::map<std::string, const void*, std::less<>> entries;
};

BindingTable& Table()
{
    // Registration may run from static initialisers, so the table is made on first use and
    // lives to the end of the process.
    static BindingTable* s_Table = new BindingTable();
    return *s_Table;
}
} // namespace

void RegisterInternalCall(const char* name, const void* function)
{
    BindingTable& table = Table();
    Mutex::AutoLock lock(table.mutex);
    table.entries[name] = function;
}

const void* ResolveInternalCall(std::string_view signature)
{
    BindingTable& table = Table();
    Mutex::AutoLock lock(table.mutex);
    auto found = table.entries.find(signature);
    if (found != table.entries.end())
        return found->second;
    // An overload may be registered by its full signature, while a plain name serves the rest:
    // "A::B(int)" without an entry of its own falls back to "A::B".
    size_t open = signature.find('(');
    if (open == std::string_view::npos)
        return nullptr;
    found = table.entries.find(signature.substr(0, open));
    return found != table.entries.end() ? found->second : nullptr;
}

size_t GetInternalCallCount()
{
    BindingTable& table = Table();
    Mutex::AutoLock lock(table.mutex);
    return table.entries.size();
}

void ThrowMissingInternalCall(const char* signature)
{
    throw System::MissingMethodException(std::string("No native implementation is registered for '") + signature + "'.");
}
} // namespace scripting
