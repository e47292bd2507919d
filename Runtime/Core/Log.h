#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

// Mode bits of a log entry. The log reads the groups below; other bits pass through to the hooks.
enum LogMode : int32_t
{
    kLogModeError = 0x1,            // native errors
    kLogModeAssert = 0x2,           // type-1 group
    kLogModeInfo = 0x4,             // native informational messages
    kLogModeErrorOnce = 0x100,      // once-only errors
    kLogModeWarning = 0x200,        // native warnings
    kLogModeScript = 0x4000,        // entry comes from script code (read by the message hook)
    kLogModeInternalError = 0x8011, // internal failures
    kLogModeException = 0x20000,    // script exceptions
};

// Log type handed to the listener, and console level handed to the printer and the print hook.
enum LogType
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
};
constexpr int kConsoleLevelPlain = 5; // plain output that does not come from a log entry

int LogTypeForMode(int32_t mode);
int ConsoleLevelForMode(int32_t mode);

// The one entry for errors, warnings and informational messages of the native engine.
void ReportMessage(const char* message, int errorNumber, const char* file, int line, int32_t mode,
                   int instanceID, int identifier = 0, int64_t reserved = 0);
// Formats and dispatches an entry whose stack texts are known; consoleStack may be null.
void FormatAndDispatchLog(const char* message, const char* listenerStack, const char* consoleStack, int errorNumber,
                          const char* file, int line, int32_t mode, int instanceID, int identifier = 0, int64_t reserved = 0);
// Reports the first time a (message, mode, instance ID) is seen, until ClearReportedMessages.
void ReportMessageOnce(const std::string& message, int32_t mode, int instanceID);
void ClearReportedMessages();

// Console output: the print hook hears the format and arguments as given; the console stream gets the
// text with what a terminal would act on escaped (EscapeTerminalText), so that nothing a message
// quotes from data or scripts reaches the terminal raw. The listener keeps the message as it was given.
void PrintToConsole(int level, const char* format, va_list args);
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints a long text line by line; -1 means lines of at most 1023 characters.
void PrintLongText(const char* text, int maxLineLength = -1);
// The player's fatal lines: printf-style text to standard error, escaped as the console's is, and
// flushed. No hook hears it.
void PrintToStandardError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// printf into a new string of at most 10,239 characters.
std::string FormatToString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatToStringV(const char* format, va_list args);
int FormatToBuffer(char* buffer, size_t bufferSize, const char* format, va_list args);

// Non-zero lets the console print go on, zero suppresses it.
using PrintHook = int (*)(int level, const char* format, va_list args);
// May fill both stack texts and change the file and line; the message copy is discarded.
using LogMessageHook = void (*)(const std::string& message, std::string& listenerStack, std::string& consoleStack,
                                int errorNumber, std::string& file, int* line, int32_t mode, int instanceID);
using LogListener = void (*)(const std::string& message, const std::string& stack, int logType);
// Hears every dispatched entry, on whichever thread raised it, with its mode and context object (0 for
// none): what a test harness records. The listener above only gets the log type.
using LogEntryObserver = void (*)(const char* message, int32_t mode, int instanceID);

void SetPrintHook(PrintHook hook);
void SetLogMessageHook(LogMessageHook hook);
// Without anyThread the listener hears only messages raised on the main thread.
void SetLogListener(LogListener listener, bool anyThread = false);
void SetLogEntryObserver(LogEntryObserver observer);
LogEntryObserver GetLogEntryObserver();

// Callers pass an empty file text and their own line number.
#define ErrorString(message) ReportMessage(std::string(message).c_str(), 0, "", __LINE__, kLogModeError, 0)
#define ErrorStringObject(message, instanceID) ReportMessage(std::string(message).c_str(), 0, "", __LINE__, kLogModeError, (instanceID))
#define WarningString(message) ReportMessage(std::string(message).c_str(), 0, "", __LINE__, kLogModeWarning, 0)
#define WarningStringObject(message, instanceID) ReportMessage(std::string(message).c_str(), 0, "", __LINE__, kLogModeWarning, (instanceID))
#define LogString(message) ReportMessage(std::string(message).c_str(), 0, "", __LINE__, kLogModeInfo, 0)
