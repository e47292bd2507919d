/*
 * Turns printf-style arguments into console output or engine log entries. TransportPrint hands its
 * format and arguments straight to the console, while the other three entries differ only in the
 * log mode they pass to one shared helper, which builds the whole text first.
 */
#include "Runtime/Networking/Transport/TransportLog.h"

#include <cstdarg>
#include <string>

#include "Runtime/Core/Log.h"

namespace
{
// Uses up args, so the caller can only end the list afterwards.
void ReportTransportText(int32_t mode, const char* format, va_list args)
{
    const std::string text = FormatToStringV(format, args);
    ReportMessage(text.c_str(), 0, "", 0, mode, 0);
}
} // namespace

void TransportPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintToConsole(kConsoleLevelPlain, format, args);
    va_end(args);
}

void TransportReportError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ReportTransportText(kLogModeError, format, args);
    va_end(args);
}

void TransportReportWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ReportTransportText(kLogModeWarning, format, args);
    va_end(args);
}

void TransportReportLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ReportTransportText(kLogModeInfo, format, args);
    va_end(args);
}
