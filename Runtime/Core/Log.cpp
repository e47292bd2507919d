/*
 * Turns engine reports into output. ReportMessage lets the message hook supply stack texts and
 * change the file and line, then FormatAndDispatchLog passes the entry to the observer, the
 * listener and last the console. Console text first goes to the print hook, which can suppress it,
 * and is then escaped and written to stdout. The mode bits choose the listener's log type and the
 * console level separately. Hooks and settings are atomics shared between threads, the once-only
 * keys have a mutex, and a per-thread flag drops entries raised while that thread is already
 * dispatching.
 */
#include "Runtime/Core/Log.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <set>

#include "Runtime/Core/StackTraceLogType.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// A mode belongs to a group when it shares at least one bit with the mask. kLogModeInternalError
// (0x8011) is an error through 0x10 and 0x1; its 0x8000 is in none of these masks.
constexpr int32_t kExceptionBits = 0x20000;
constexpr int32_t kErrorGroup = 0x102951;
constexpr int32_t kType1Group = 0x200002;
constexpr int32_t kWarningGroup = 0x1280;
constexpr int32_t kConsoleLogBits = 0x404;
constexpr int32_t kConsoleWarningBits = 0x280;
constexpr size_t kFormatBufferSize = 10240;

// Hooks are installed and removed while other threads may be reporting.
std::atomic<PrintHook> g_PrintHook{nullptr};
std::atomic<LogMessageHook> g_MessageHook{nullptr};
std::atomic<LogListener> g_Listener{nullptr};
std::atomic<bool> g_ListenerAnyThread{false};
std::atomic<LogEntryObserver> g_EntryObserver{nullptr};
// Null until the first print that the print hook lets through, which stores stdout here.
std::atomic<FILE*> g_Console{nullptr};
std::atomic<int> g_StackTraceLogTypes[kLogTypeCount] = {kStackTraceLogScriptOnly, kStackTraceLogScriptOnly, kStackTraceLogScriptOnly,
                                                        kStackTraceLogScriptOnly, kStackTraceLogScriptOnly};

// Per thread, so one thread's dispatch never suppresses an entry raised on another.
thread_local bool t_Dispatching = false;

struct OnceKey
{
    std::string message;
    int32_t mode;
    int32_t instanceID;
};

// Orders by the two integers first, so the texts are compared only when both match.
struct OnceKeyLess
{
    bool operator()(const OnceKey& a, const OnceKey& b) const
    {
        if (a.instanceID != b.instanceID)
            return a.instanceID < b.instanceID;
        if (a.mode != b.mode)
            return a.mode < b.mode;
        // std::string compares bytes as unsigned chars, the shorter text first on a common prefix.
        return a.message < b.message;
    }
};

// The once-store is shared by every reporting thread, so it has its own lock.
struct OnceStore
{
    Mutex lock;
    std::set<OnceKey, OnceKeyLess> keys;
};

LabelledStatic<OnceStore> g_OnceStore(kMemUtility, "LogMessages", "", kCreateInStartupPass);
}

// The first match wins, so the order of the tests is the priority: 0x20001 also holds an error bit
// but counts as an exception. A mode that meets no mask, such as 0x4000 alone, is a plain log.
int LogTypeForMode(int32_t mode)
{
    if (mode & kExceptionBits)
        return kLogTypeException;
    if (mode & kErrorGroup)
        return kLogTypeError;
    if (mode & kType1Group)
        return kLogTypeAssert;
    if (mode & kWarningGroup)
        return kLogTypeWarning;
    return kLogTypeLog;
}

// Tests the log bits first, unlike LogTypeForMode, so the two can differ: 0x204 is of type warning
// but prints at level 3. Errors and exceptions fall through to 0, and so does 0x1000, a warning
// bit that kConsoleWarningBits lacks.
int ConsoleLevelForMode(int32_t mode)
{
    if (mode & kConsoleLogBits)
        return 3;
    if (mode & kConsoleWarningBits)
        return 2;
    if (mode & kType1Group)
        return 1;
    return 0;
}

// A type outside 0 to 4 is ignored, which keeps the index inside the array.
void SetStackTraceLogType(int logType, StackTraceLogType stackTrace)
{
    if (logType >= 0 && logType < kLogTypeCount)
        g_StackTraceLogTypes[logType].store(stackTrace);
}

StackTraceLogType GetStackTraceLogType(int logType)
{
    if (logType < 0 || logType >= kLogTypeCount)
        return kStackTraceLogScriptOnly;
    return static_cast<StackTraceLogType>(g_StackTraceLogTypes[logType].load());
}

// Each use loads the pointer once, then tests and calls that copy, so storing null removes a hook
// even while others report. A call already under way can still finish after the store, so the
// hook's code must stay valid.
void SetPrintHook(PrintHook hook) { g_PrintHook.store(hook); }
void SetLogMessageHook(LogMessageHook hook) { g_MessageHook.store(hook); }
void SetLogListener(LogListener listener, bool anyThread)
{
    // Stored before the listener, so a thread that sees the new listener also sees its thread
    // setting.
    g_ListenerAnyThread.store(anyThread);
    g_Listener.store(listener);
}

void SetLogEntryObserver(LogEntryObserver observer) { g_EntryObserver.store(observer); }
LogEntryObserver GetLogEntryObserver() { return g_EntryObserver.load(); }

int FormatToBuffer(char* buffer, size_t bufferSize, const char* format, va_list args)
{
    return std::vsnprintf(buffer, bufferSize, format, args);
}

// Works on a copy of the arguments, as formatting uses a list up. vsnprintf returns the length the
// whole text needs, not what it wrote: for 20,000 the result is the first 10,239 characters. A
// formatting error gives an empty string.
std::string FormatToStringV(const char* format, va_list args)
{
    char buffer[kFormatBufferSize];
    va_list copy;
    va_copy(copy, args);
    int written = FormatToBuffer(buffer, sizeof(buffer), format, copy);
    va_end(copy);
    if (written < 0)
        return std::string();
    return std::string(buffer, static_cast<size_t>(written) < sizeof(buffer) ? static_cast<size_t>(written) : sizeof(buffer) - 1);
}

std::string FormatToString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = FormatToStringV(format, args);
    va_end(args);
    return result;
}

namespace
{
// Long enough for every entry and line the engine prints but a few listings; longer texts are
// formatted again into a buffer of their own.
constexpr size_t kConsoleLineBufferSize = 2048;

// Adapts fwrite to the callback WriteTerminalText takes; the last argument carries the stream.
void WriteToStream(const char* piece, size_t length, void* stream) { std::fwrite(piece, 1, length, static_cast<FILE*>(stream)); }

// Formats the text and writes it to the stream with what a terminal would act on escaped, then
// flushes: a byte of the data quoted in a message cannot colour the terminal, ring it or move its
// cursor. Allocates nothing unless the text is longer than the stack buffer; when even that fails the
// text is written as far as the stack buffer holds it.
void WriteEscaped(FILE* stream, const char* format, va_list args)
{
    char local[kConsoleLineBufferSize];
    va_list copy;
    va_copy(copy, args);
    const int formatted = FormatToBuffer(local, sizeof(local), format, copy);
    va_end(copy);
    if (formatted < 0)
        return;
    size_t length = static_cast<size_t>(formatted);
    const char* text = local;
    std::unique_ptr<char[]> grown;
    // A length equal to the buffer size is already cut, because the terminator takes one byte:
    // 2047 characters fit, 2048 need the larger buffer.
    if (length >= sizeof(local))
    {
        grown.reset(new (std::nothrow) char[length + 1]);
        if (grown != nullptr)
        {
            va_copy(copy, args);
            FormatToBuffer(grown.get(), length + 1, format, copy);
            va_end(copy);
            text = grown.get();
        }
        else
            length = sizeof(local) - 1;
    }
    // One print is one piece of the output however many pieces the escaping writes.
    flockfile(stream);
    WriteTerminalText(text, length, &WriteToStream, stream);
    std::fflush(stream);
    funlockfile(stream);
}
}

void PrintToConsole(int level, const char* format, va_list args)
{
    if (PrintHook hook = g_PrintHook.load())
    {
        // The hook gets its own copy, because the original arguments are still needed for the
        // console below.
        va_list copy;
        va_copy(copy, args);
        int goOn = hook(level, format, copy);
        va_end(copy);
        if (goOn == 0)
            return;
    }
    FILE* console = g_Console.load();
    if (console == nullptr)
    {
        console = stdout;
        g_Console.store(console);
    }
    if (console == nullptr)
        return;
    WriteEscaped(console, format, args);
}

void PrintToStandardError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteEscaped(stderr, format, args);
    va_end(args);
}

static void PrintToConsoleLevel(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintToConsole(level, format, args);
    va_end(args);
}

void LogPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintToConsole(kConsoleLevelPlain, format, args);
    va_end(args);
}

// Skips line breaks at the start and after each line, so blank lines are not printed. With a limit
// of 4, "abcdefghij\n\nk" prints as "abcd", "efgh", "ij" and "k".
void PrintLongText(const char* text, int maxLineLength)
{
    // Zero and negative values other than -1 become 1; with a limit of 0 the loop would never
    // advance.
    const size_t limit = maxLineLength == -1 ? 1023 : static_cast<size_t>(maxLineLength < 1 ? 1 : maxLineLength);
    const char* p = text;
    while (*p == '\n' || *p == '\r')
        ++p;
    while (*p != '\0')
    {
        size_t length = std::strcspn(p, "\n\r");
        bool cut = length > limit;
        if (cut)
            length = limit;
        std::string piece(p, length);
        // The text goes in as an argument, so a percent sign in it is not read as a conversion.
        LogPrintf("%s\n", piece.c_str());
        p += length;
        if (!cut)
            while (*p == '\n' || *p == '\r')
                ++p;
    }
}

void FormatAndDispatchLog(const char* message, const char* listenerStack, const char* consoleStack, int errorNumber,
                          const char* file, int line, int32_t mode, int instanceID, int identifier, int64_t reserved)
{
    const int logType = LogTypeForMode(mode);
    // An observer, listener or print hook that reports something itself would otherwise re-enter
    // here without end; its entry is dropped.
    if (t_Dispatching)
        return;
    t_Dispatching = true;

    if (LogEntryObserver observer = g_EntryObserver.load())
        observer(message, mode, instanceID);
    if (LogListener listener = g_Listener.load())
    {
        // On another thread only the listener is skipped; the observer and the console still get
        // the entry.
        if (g_ListenerAnyThread.load() || IsMainThread())
            listener(message, listenerStack ? listenerStack : "", logType);
    }

    // A console stack text, even an empty one, goes on its own line below the message; a text with a
    // line feed takes the spread-out form, one without it a single line.
    std::string consoleText = message;
    if (consoleStack != nullptr)
    {
        consoleText += '\n';
        consoleText += consoleStack;
    }
    const int level = ConsoleLevelForMode(mode);
    const bool lineFeed = consoleText.find('\n') != std::string::npos;
    if (file == nullptr)
        file = "";
    // The error number is printed only when it is not 0.
    if (errorNumber != 0)
        PrintToConsoleLevel(level, lineFeed ? "%s \n(Error: %i Filename: %s Line: %i)\n\n" : "%s (Error: %i Filename: %s Line: %i)\n",
                            consoleText.c_str(), errorNumber, file, line);
    else
        PrintToConsoleLevel(level, lineFeed ? "%s \n(Filename: %s Line: %i)\n\n" : "%s (Filename: %s Line: %i)\n", consoleText.c_str(),
                            file, line);
    t_Dispatching = false;
}

// The hook runs before dispatch because its stack texts, file and line go into the entry. Without
// a hook both stacks stay empty but not null, so the console text still ends in a line feed and
// takes the spread-out form.
void ReportMessage(const char* message, int errorNumber, const char* file, int line, int32_t mode,
                   int instanceID, int identifier, int64_t reserved)
{
    std::string listenerStack;
    std::string consoleStack;
    std::string fileText = file ? file : "";
    if (LogMessageHook hook = g_MessageHook.load())
    {
        std::string messageCopy = message;
        hook(messageCopy, listenerStack, consoleStack, errorNumber, fileText, &line, mode, instanceID);
    }
    FormatAndDispatchLog(message, listenerStack.c_str(), consoleStack.c_str(), errorNumber, fileText.c_str(), line,
                         mode, instanceID, identifier, reserved);
}

void ReportMessageOnce(const std::string& message, int32_t mode, int instanceID)
{
    // Without a store nothing can be remembered, so the message is reported each time.
    if (OnceStore* store = g_OnceStore.Get())
    {
        // The lock ends with this block, before ReportMessage, so a hook or listener may itself
        // call ReportMessageOnce without deadlock.
        Mutex::AutoLock lock(store->lock);
        if (!store->keys.insert(OnceKey{message, mode, instanceID}).second)
            return;
    }
    ReportMessage(message.c_str(), 0, "", 0, mode, instanceID, 0, 0);
}

void ClearReportedMessages()
{
    if (OnceStore* store = g_OnceStore.Get())
    {
        Mutex::AutoLock lock(store->lock);
        store->keys.clear();
    }
}
