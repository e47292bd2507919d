#include "Platform/Shell/ConsolePrintHook.h"

#include <syslog.h>
#include <unistd.h>

namespace
{
int SystemLogPriority(int level)
{
    switch (level)
    {
        case 0:
        case 1: return LOG_ERR;
        case 2: return LOG_WARNING;
        default: return LOG_INFO;
    }
}
}

int LogToSystemConsole(int level, const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    vsyslog(LOG_USER | SystemLogPriority(level), format, copy);
    va_end(copy);
    return 1;
}

bool InstallPrintHook(PrintHookSetter setPrintHook, FILE* output)
{
    if (output == nullptr || setPrintHook == nullptr)
        return false;
    // A console or a file has a position; a detached output (a pipe, a socket) has none. Asking
    // the descriptor finds out without printing anything.
    std::fflush(output);
    if (lseek(fileno(output), 0, SEEK_CUR) >= 0)
        return false;
    setPrintHook(&LogToSystemConsole);
    return true;
}
