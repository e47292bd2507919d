/*
 * Keeps a pointer to the process arguments and answers questions about flags by scanning them from
 * the start. SetupCommandLine has to run first; until then the argument list is empty and no flag
 * is found. The two interactive-run flags are looked up once there and kept, while other queries
 * scan the array anew.
 */
#include "Runtime/Files/CommandLine.h"

namespace
{
int g_ArgumentCount = 0;
const char* const* g_Arguments = nullptr;
bool g_BatchMode = false;
bool g_Automated = false;

char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsFlag(const char* argument, const char* name)
{
    if (argument == nullptr || argument[0] != '-')
        return false;
    const char* a = argument + 1;
    for (; *a != '\0' && *name != '\0'; ++a, ++name)
    {
        if (ToLowerAscii(*a) != ToLowerAscii(*name))
            return false;
    }
    // Both texts must end together: for the name "batchmode", "-BatchMode" matches, but "-batch"
    // and "-batchmodes" do not.
    return *a == '\0' && *name == '\0';
}

int FlagIndex(const char* name)
{
    for (int i = 0; i < g_ArgumentCount; ++i)
    {
        if (IsFlag(g_Arguments[i], name))
            return i;
    }
    return -1;
}
}

void SetupCommandLine(int argc, const char* const* argv)
{
    g_ArgumentCount = argv != nullptr && argc > 0 ? argc : 0;
    g_Arguments = argv;
    // The lookups read the count and the array, so both are stored first.
    g_BatchMode = HasCommandLineFlag("batchmode");
    g_Automated = HasCommandLineFlag("automated");
}

bool HasCommandLineFlag(const char* name) { return FlagIndex(name) >= 0; }

std::vector<std::string> GetCommandLineValues(const char* name)
{
    std::vector<std::string> values;
    int index = FlagIndex(name);
    if (index < 0)
        return values;
    // Only the first match is used. With "-list a b -x c", asking for "list" gives "a" and "b".
    for (int i = index + 1; i < g_ArgumentCount; ++i)
    {
        const char* argument = g_Arguments[i];
        if (argument == nullptr || argument[0] == '-')
            break;
        values.emplace_back(argument);
    }
    return values;
}

std::string GetFirstCommandLineValue(const char* name)
{
    std::vector<std::string> values = GetCommandLineValues(name);
    return values.empty() ? std::string() : values.front();
}

bool IsInteractiveRun() { return !g_BatchMode && !g_Automated; }

int GetCommandLineArgumentCount() { return g_ArgumentCount; }
const char* const* GetCommandLineArguments() { return g_Arguments; }
