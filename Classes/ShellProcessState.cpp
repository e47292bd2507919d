#include "Classes/ShellProcessState.h"

#include <cctype>
#include <cstdio>

#include "Platform/Shell/ConsolePrintHook.h"
#include "Platform/Shell/CrashHandling.h"
#include "Runtime/Core/Log.h"

ShellProcessState& GetShellProcessState()
{
    static ShellProcessState s_State;
    return s_State;
}

int CompareSystemVersions(const char* a, const char* b)
{
    while (*a != '\0' && *b != '\0')
    {
        if (std::isdigit(static_cast<unsigned char>(*a)) && std::isdigit(static_cast<unsigned char>(*b)))
        {
            // Leading zeros do not count; a longer run is the larger number.
            while (*a == '0' && std::isdigit(static_cast<unsigned char>(a[1])))
                ++a;
            while (*b == '0' && std::isdigit(static_cast<unsigned char>(b[1])))
                ++b;
            const char* endA = a;
            const char* endB = b;
            while (std::isdigit(static_cast<unsigned char>(*endA)))
                ++endA;
            while (std::isdigit(static_cast<unsigned char>(*endB)))
                ++endB;
            if (endA - a != endB - b)
                return endA - a < endB - b ? -1 : 1;
            for (; a != endA; ++a, ++b)
                if (*a != *b)
                    return *a < *b ? -1 : 1;
            continue;
        }
        if (*a != *b)
            return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b) ? -1 : 1;
        ++a;
        ++b;
    }
    if (*a == *b)
        return 0;
    return *a == '\0' ? -1 : 1;
}

void SetSystemVersionFlags(const char* systemVersion)
{
    ShellProcessState& state = GetShellProcessState();
    const auto atLeast = [systemVersion](const char* version) {
        return systemVersion == nullptr || CompareSystemVersions(systemVersion, version) >= 0;
    };
    state.osAtLeast7 = atLeast("7.0");
    state.osAtLeast8 = atLeast("8.0");
    state.osAtLeast81 = atLeast("8.1");
    state.osAtLeast82 = atLeast("8.2");
}

void ShellEarlyInit(const char* systemVersion)
{
    InstallUncaughtExceptionHandler();
    SetSystemVersionFlags(systemVersion);
    // A line break opens the output, then its position tells a console or a file (the lines stay
    // there) from an output nobody keeps, whose lines are copied to the system log.
    std::fputc('\n', stdout);
    InstallPrintHook(&SetPrintHook);
}
