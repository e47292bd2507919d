#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StackTraceLogType.h"
#include "Runtime/Scripting/ScriptErrorReporting.h"
#include "Runtime/Threads/Thread.h"
#include "ScriptingTestSupport.h"

namespace
{
using ScriptStackTraces = ScriptManagerTest;

struct HookResult
{
    // The two stack texts the hook may rewrite: the listener's form is post-processed, the
    // console's is the plain one.
    std::string listener;
    std::string console;
};

// The entry arrives with a native stack text of its own.
HookResult RunHook(int32_t mode)
{
    // Both texts start as "native frames", so a check for that value proves the hook left the text
    // alone, while an empty one proves it was replaced.
    HookResult result{"native frames", "native frames"};
    std::string file = "Player.cpp";
    int line = 12;
    ExtractStackTraceLogHook("message", result.listener, result.console, 0, file, &line, mode, 0);
    return result;
}

// Returns the exception the way a catch site would hold it: Throw raises it, and current_exception
// keeps the thrown object alive after the handler ends.
std::exception_ptr Thrown(const System::Exception& exception)
{
    try
    {
        exception.Throw();
    }
    catch (...)
    {
        return std::current_exception();
    }
    return nullptr; // Throw always throws
}

TEST_F(ScriptStackTraces, LogEntriesGetTheScriptStackAsTheirModeAsks)
{
    QuarnEngine::StackTraceUtility::s_Stack = "  at Game.Player.Update ()";
    struct Case
    {
        int32_t mode;
        const char* console;
        const char* listener;
    };
    // An error entry gets the script stack plus a line with its file and line, a script entry the
    // stack alone. The last case adds one more mode bit to the error mode, and then neither text
    // is touched. The "processed:" prefix marks the text that went through post-processing.
    const Case cases[] = {
        {kLogModeError, "  at Game.Player.Update ()\n[Player.cpp line 12]", "processed:  at Game.Player.Update ()\n[Player.cpp line 12]"},
        {kLogModeScript, "  at Game.Player.Update ()", "processed:  at Game.Player.Update ()"},
        {kLogModeError | 0x40000, "native frames", "native frames"},
    };
    for (const Case& c : cases)
    {
        HookResult result = RunHook(c.mode);
        EXPECT_EQ(result.console, c.console) << c.mode;
        EXPECT_EQ(result.listener, c.listener) << c.mode;
    }

    // A log type set to carry no stack trace takes none: the entry keeps what it came with.
    SetStackTraceLogType(kLogTypeLog, kStackTraceLogNone);
    HookResult logged = RunHook(kLogModeScript | 0x400);
    // Run while the plain log type still carries no stack, to show that the setting of one log
    // type leaves error entries with theirs.
    HookResult error = RunHook(kLogModeError);
    SetStackTraceLogType(kLogTypeLog, kStackTraceLogScriptOnly);
    EXPECT_EQ(logged.console, "native frames");
    EXPECT_EQ(error.console, "  at Game.Player.Update ()\n[Player.cpp line 12]");

    // An empty script stack empties the entry's stack text and is not post-processed.
    QuarnEngine::StackTraceUtility::s_Stack.clear();
    HookResult empty = RunHook(kLogModeError);
    // Not even the file and line suffix is added: with an empty script stack the console text is
    // exactly empty.
    EXPECT_EQ(empty.console, "");
    EXPECT_EQ(empty.listener, "native frames");
}

TEST_F(ScriptStackTraces, FailuresPrintAndLeaveTheEntryAlone)
{
    QuarnEngine::StackTraceUtility::s_Stack = "  at X ()";
    // Makes the extraction itself throw. The hook must swallow that, keep the native text and only
    // print the failure; a log entry made here would itself ask for a stack trace.
    QuarnEngine::StackTraceUtility::s_ExtractThrows = true;
    LogCapture log;
    HookResult result = RunHook(kLogModeError);
    EXPECT_EQ(result.console, "native frames");
    EXPECT_NE(log.printed.find("Could not extract the script stack trace"), std::string::npos);
    EXPECT_TRUE(log.entries.empty());

    // Other threads keep their native stack text.
    QuarnEngine::StackTraceUtility::s_ExtractThrows = false;
    HookResult other;
    // With throwing switched off and s_Stack still set, the thread is the only reason left for the
    // native text to survive.
    Thread thread;
    thread.StartThread([](void* data) -> void* {
        *static_cast<HookResult*>(data) = RunHook(kLogModeError);
        return nullptr;
    }, &other);
    // The thread writes into the local variable other, so it has to be joined before that is read
    // or goes out of scope.
    thread.Join(false);
    EXPECT_EQ(other.console, "native frames");

    // A post-processing that fails is printed; the listener's form stays as the entry had it, and an
    // exception's post-processed stack stays empty.
    QuarnEngine::StackTraceUtility::s_Stack = "  at Game.Player.Update ()";
    QuarnEngine::StackTraceUtility::s_PostprocessThrows = true;
    // A second capture, so that the exact comparison of printed text below covers just the two
    // failing calls.
    LogCapture failed;
    HookResult unprocessed = RunHook(kLogModeScript);
    EXPECT_EQ(unprocessed.console, "  at Game.Player.Update ()");
    EXPECT_EQ(unprocessed.listener, "native frames");
    ScriptExceptionRecord record;
    ExtractExceptionInfo(Thrown(System::ArgumentException("bad size")), record);
    EXPECT_EQ(record.stackTrace, "  at Game.Probe.Fail ()");
    EXPECT_EQ(record.postprocessedStackTrace, "");
    // One line from the hook run and one from ExtractExceptionInfo. Both go on with the raw stack,
    // and neither failure becomes a log entry.
    EXPECT_EQ(failed.printed, "Failed to postprocess stacktrace\nFailed to postprocess stacktrace\n");
    EXPECT_TRUE(failed.entries.empty());
}

TEST_F(ScriptStackTraces, ScriptExceptionsAreLoggedAsExceptionEntries)
{
    struct Case
    {
        const char* prefix;
        const char* message;
    };
    // The prefix goes straight in front of the class name and message, so it has to bring its own
    // separator.
    const Case cases[] = {
        {"", "System.ArgumentException: bad size"},
        {"Coroutine failed: ", "Coroutine failed: System.ArgumentException: bad size"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        LogScriptException(Thrown(System::ArgumentException("bad size")), 42, c.prefix);
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].message, c.message);
        EXPECT_EQ(log.entries[0].stack, "processed:  at Game.Probe.Fail ()");
        EXPECT_EQ(log.entries[0].type, kLogTypeException);
        EXPECT_NE(log.printed.find("  at Game.Probe.Fail ()"), std::string::npos);
    }

    // Exceptions set to carry no script stack are told without one, in the same form and position.
    SetStackTraceLogType(kLogTypeException, kStackTraceLogNone);
    {
        LogCapture log;
        LogScriptException(Thrown(System::ArgumentException("bad size")), 42);
        // Restored before the first ASSERT, which returns from the test when it fails and would
        // otherwise leave the exception type without stacks for later tests.
        SetStackTraceLogType(kLogTypeException, kStackTraceLogScriptOnly);
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].stack, "");
        // The printed form keeps its shape without a stack: message, a line holding a single
        // space, then the placeholder file name with line -1.
        EXPECT_EQ(log.printed, "System.ArgumentException: bad size\n \n(Filename: <file not available> Line: -1)\n\n");
    }
    SetStackTraceLogType(kLogTypeException, kStackTraceLogScriptOnly);

    ScriptExceptionRecord record;
    ExtractExceptionInfo(Thrown(System::ArgumentException("bad size")), record);
    EXPECT_EQ(record.stackTrace, "  at Game.Probe.Fail ()");
    // Without a known source position the line is -1 and the error number 0, but the file still
    // holds some text.
    EXPECT_EQ(record.line, -1);
    EXPECT_EQ(record.errorNumber, 0);
    EXPECT_FALSE(record.file.empty());
}

TEST_F(ScriptStackTraces, AFailingExtractionIsReportedAndTheExceptionStillLogged)
{
    QuarnEngine::StackTraceUtility::s_ExceptionExtractThrows = true;
    LogCapture log;
    LogScriptException(Thrown(System::InvalidOperationException("late")), 0);
    // Two entries are expected. The first names the class of the exception thrown during
    // extraction, System.FormatException, and the second is the original exception, which must not
    // be lost behind it.
    EXPECT_EQ(log.Count("Couldn't extract exception string from exception (another exception of class 'System.FormatException' was "
                        "thrown while processing the stack trace)"),
              1u);
    EXPECT_EQ(log.Count("System.InvalidOperationException: late"), 1u);
}
}
