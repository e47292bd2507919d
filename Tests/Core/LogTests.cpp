#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StackTraceLogType.h"
#include "Runtime/Core/StringHelpers.h"
#include "Tests/Support/StreamCapture.h"

namespace
{
struct Printed
{
    int level;
    std::string text;
};

std::vector<Printed> g_Printed;
std::mutex g_PrintedLock; // the hook is called from every reporting thread
int g_HookResult = 0;

int RecordingPrintHook(int level, const char* format, va_list args)
{
    std::lock_guard<std::mutex> lock(g_PrintedLock);
    g_Printed.push_back({level, FormatToStringV(format, args)});
    return g_HookResult;
}

struct Heard
{
    std::string message;
    int type;
};
std::vector<Heard> g_Heard;

void RecordingListener(const std::string& message, const std::string&, int type)
{
    g_Heard.push_back({message, type});
}

void ReportingListener(const std::string& message, const std::string&, int type)
{
    g_Heard.push_back({message, type});
    ReportMessage("nested", 0, "", 1, kLogModeError, 0);
}

struct Observed
{
    std::string message;
    int32_t mode;
    int instanceID;
};
std::vector<Observed> g_Observed;
std::mutex g_ObservedLock; // the observer hears every reporting thread

void RecordingObserver(const char* message, int32_t mode, int instanceID)
{
    std::lock_guard<std::mutex> lock(g_ObservedLock);
    g_Observed.push_back({message, mode, instanceID});
}

class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Printed.clear();
        g_Heard.clear();
        g_HookResult = 0;
        SetPrintHook(&RecordingPrintHook);
    }
    void TearDown() override
    {
        SetLogListener(nullptr);
        SetLogEntryObserver(nullptr);
        g_Observed.clear();
        SetPrintHook(nullptr);
        ClearReportedMessages();
        for (int type = 0; type < kLogTypeCount; ++type)
            SetStackTraceLogType(type, kStackTraceLogScriptOnly);
    }
};
}

// Every entry takes one of four forms, chosen by the error number and by a line feed in the console
// text (the message, then the stack text on a line of its own when there is one, even an empty one).
TEST_F(LogTest, EveryEntryTakesTheFormOfItsErrorNumberAndLineFeed)
{
    struct Case
    {
        const char* message;
        const char* consoleStack; // null: none
        int errorNumber;
        const char* file;
        const char* printed;
    };
    const Case cases[] = {
        {"msg", "", 0, "", "msg\n \n(Filename:  Line: 3)\n\n"},
        {"msg", "", 5, "", "msg\n \n(Error: 5 Filename:  Line: 3)\n\n"},
        {"one line", nullptr, 0, "f.cpp", "one line (Filename: f.cpp Line: 3)\n"},
        {"one line", nullptr, 7, "f.cpp", "one line (Error: 7 Filename: f.cpp Line: 3)\n"},
        {"one line", nullptr, 0, "", "one line (Filename:  Line: 3)\n"},
        {"top", "at A\nat B\n", 0, "", "top\nat A\nat B\n \n(Filename:  Line: 3)\n\n"},
        {"top", "at A", 7, "f.cpp", "top\nat A \n(Error: 7 Filename: f.cpp Line: 3)\n\n"},
        // A line feed of the message alone chooses the spread-out form too.
        {"first\nsecond", nullptr, 0, "f.cpp", "first\nsecond \n(Filename: f.cpp Line: 3)\n\n"},
        {"", nullptr, 0, "", " (Filename:  Line: 3)\n"},
    };
    for (const Case& c : cases)
    {
        g_Printed.clear();
        FormatAndDispatchLog(c.message, "", c.consoleStack, c.errorNumber, c.file, 3, kLogModeError, 0);
        ASSERT_EQ(g_Printed.size(), 1u);
        EXPECT_EQ(g_Printed[0].text, c.printed) << c.message;
    }
    // ReportMessage passes a console stack text, empty without a hook: the spread-out form, in which two
    // blanks stand between "Filename:" and "Line:" for the empty file.
    const struct
    {
        int errorNumber;
        const char* printed;
    } reported[] = {
        {0, "msg\n \n(Filename:  Line: 12)\n\n"},
        {5, "msg\n \n(Error: 5 Filename:  Line: 12)\n\n"},
    };
    for (const auto& c : reported)
    {
        g_Printed.clear();
        ReportMessage("msg", c.errorNumber, "", 12, kLogModeError, 0);
        ASSERT_EQ(g_Printed.size(), 1u);
        EXPECT_EQ(g_Printed[0].text, c.printed) << c.errorNumber;
    }
}

// The stack-trace setting of a log type is read where the script stack is taken: the log prints and
// hands on every entry's texts, file and line whatever it says, and ReportMessage's entries keep the
// spread-out form.
TEST_F(LogTest, TheStackTraceSettingLeavesEveryEntrysTextsPositionAndForm)
{
    struct Stacked
    {
        std::string stack;
        int type;
    };
    static std::vector<Stacked> heard;
    heard.clear();
    SetLogListener([](const std::string&, const std::string& stack, int type) { heard.push_back({stack, type}); });
    for (int type = 0; type < kLogTypeCount; ++type)
        SetStackTraceLogType(type, kStackTraceLogNone);
    SetStackTraceLogType(kLogTypeError, kStackTraceLogScriptOnly);
    EXPECT_EQ(GetStackTraceLogType(kLogTypeLog), kStackTraceLogNone);
    EXPECT_EQ(GetStackTraceLogType(kLogTypeError), kStackTraceLogScriptOnly);
    EXPECT_EQ(GetStackTraceLogType(17), kStackTraceLogScriptOnly) << "a type outside the table";
    const struct
    {
        int32_t mode;
        const char* file;
        const char* printed;
    } cases[] = {
        {0x4400, "", "logged\nat Game.Enemy\n \n(Filename:  Line: 1)\n\n"}, // script log
        {0x4400, "Debug.cpp", "logged\nat Game.Enemy\n \n(Filename: Debug.cpp Line: 1)\n\n"},
        {0x4200, "Debug.cpp", "logged\nat Game.Enemy\n \n(Filename: Debug.cpp Line: 1)\n\n"}, // script warning
        {0x4100, "Debug.cpp", "logged\nat Game.Enemy\n \n(Filename: Debug.cpp Line: 1)\n\n"}, // script error
        {0x20104, "", "logged\nat Game.Enemy\n \n(Filename:  Line: 1)\n\n"},                   // exception
    };
    for (const auto& c : cases)
    {
        g_Printed.clear();
        heard.clear();
        FormatAndDispatchLog("logged", "heard", "at Game.Enemy\n", 0, c.file, 1, c.mode, 0);
        ASSERT_EQ(g_Printed.size(), 1u);
        EXPECT_EQ(g_Printed[0].text, c.printed) << c.mode;
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].stack, "heard") << c.mode;
    }
    for (int32_t mode : {kLogModeWarning, kLogModeInfo})
    {
        g_Printed.clear();
        ReportMessage("reported", 0, "Player.cpp", 51, mode, 0);
        ASSERT_EQ(g_Printed.size(), 1u);
        EXPECT_EQ(g_Printed[0].text, "reported\n \n(Filename: Player.cpp Line: 51)\n\n") << mode;
    }
}

TEST_F(LogTest, ModeMapsToListenerTypeAndConsoleLevel)
{
    struct Case
    {
        int32_t mode;
        int type;
        int level;
    };
    const Case cases[] = {
        {0x1, 0, 0}, {0x4, 3, 3}, {0x200, 2, 2}, {0x100, 0, 0}, {0x8011, 0, 0}, {0x804, 0, 3},
        {0x4400, 3, 3}, {0x4200, 2, 2}, {0x4100, 0, 0}, {0x204000, 1, 1}, {0x20104, 4, 3}, {0x1000, 2, 0},
    };
    SetLogListener(&RecordingListener);
    for (const Case& c : cases)
    {
        g_Printed.clear();
        g_Heard.clear();
        ReportMessage("m", 0, "", 0, c.mode, 0);
        ASSERT_EQ(g_Heard.size(), 1u) << std::hex << c.mode;
        EXPECT_EQ(g_Heard[0].type, c.type) << std::hex << c.mode;
        ASSERT_EQ(g_Printed.size(), 1u);
        EXPECT_EQ(g_Printed[0].level, c.level) << std::hex << c.mode;
    }
}

TEST_F(LogTest, ListenerHearsOtherThreadsOnlyWhenAllowed)
{
    SetLogListener(&RecordingListener, false);
    std::thread([] { ReportMessage("worker", 0, "", 0, kLogModeError, 0); }).join();
    EXPECT_TRUE(g_Heard.empty());
    EXPECT_EQ(g_Printed.size(), 1u);

    SetLogListener(&RecordingListener, true);
    std::thread([] { ReportMessage("worker", 0, "", 0, kLogModeError, 0); }).join();
    EXPECT_EQ(g_Heard.size(), 1u);
}

TEST_F(LogTest, EntryObserverHearsModeAndContextFromEveryThread)
{
    SetLogEntryObserver(&RecordingObserver);
    ReportMessage("main", 0, "", 0, kLogModeWarning | kLogModeScript, 42);
    ReportMessageOnce("once", kLogModeError, 7);
    ReportMessageOnce("once", kLogModeError, 7);
    std::thread([] { ReportMessage("worker", 0, "", 0, kLogModeInfo, 0); }).join();
    ASSERT_EQ(g_Observed.size(), 3u);
    EXPECT_EQ(g_Observed[0].message, "main");
    EXPECT_EQ(g_Observed[0].mode, kLogModeWarning | kLogModeScript);
    EXPECT_EQ(g_Observed[0].instanceID, 42);
    EXPECT_EQ(g_Observed[1].instanceID, 7);
    EXPECT_EQ(g_Observed[2].message, "worker");
    EXPECT_EQ(GetLogEntryObserver(), &RecordingObserver);

    SetLogEntryObserver(nullptr);
    ReportMessage("unheard", 0, "", 0, kLogModeError, 0);
    EXPECT_EQ(g_Observed.size(), 3u);
}

TEST_F(LogTest, ReportFromInsideListenerIsDropped)
{
    SetLogListener(&ReportingListener);
    ReportMessage("outer", 0, "", 0, kLogModeError, 0);
    ASSERT_EQ(g_Heard.size(), 1u);
    EXPECT_EQ(g_Heard[0].message, "outer");
    ASSERT_EQ(g_Printed.size(), 1u);
    // The guard is released afterwards.
    ReportMessage("next", 0, "", 0, kLogModeError, 0);
    EXPECT_EQ(g_Heard.size(), 2u);
}

TEST_F(LogTest, PrintHookDecidesWhetherConsoleGetsOutput)
{
    StreamCapture output(STDOUT_FILENO);
    g_HookResult = 0;
    LogPrintf("hidden %d\n", 1);
    g_HookResult = 1;
    LogPrintf("shown %d\n", 2);
    std::string out = output.Finish();
    EXPECT_EQ(out, "shown 2\n");
    ASSERT_EQ(g_Printed.size(), 2u);
    EXPECT_EQ(g_Printed[0].level, kConsoleLevelPlain);
}

// Whatever a message quotes, the console stream and standard error get nothing a terminal would act
// on: ESC, BEL and the other C0 controls but line feed, tab and carriage return, DEL, the C1 controls
// raw or encoded, and bytes that are not UTF-8 are written \xNN; printable text, valid UTF-8 and the
// backslash stay, so a name the loading messages escaped already passes unchanged. The print hook, the
// listener and the entry observer keep the text as it was given.
TEST_F(LogTest, TheWritersEscapeWhatATerminalWouldActOnAndTheHooksHearTheTextAsGiven)
{
    using namespace std::string_literals;
    struct Case
    {
        const char* name;
        std::string given;
        std::string printed;
    };
    const Case cases[] = {
        {"plain text", "SpriteShaderChoice: no shader", "SpriteShaderChoice: no shader"},
        {"an escape sequence and the bell", "De\x1b[31m\x07que Sprite", "De\\x1b[31m\\x07que Sprite"},
        {"a title sequence", "\x1b]0;owned\x1b\\", "\\x1b]0;owned\\x1b\\"},
        {"other C0 controls", "\x01\x08\x0b\x0c\x1a\x1f", "\\x01\\x08\\x0b\\x0c\\x1a\\x1f"},
        {"DEL", "a\x7f" "b", "a\\x7fb"},
        {"a raw C1 CSI", "ch\x9b" "31m", "ch\\x9b31m"},
        {"an encoded C1 CSI and NEL", "ch\xc2\x9b" "31m\xc2\x85", "ch\\xc2\\x9b31m\\xc2\\x85"},
        {"bytes that are never UTF-8", "\xff\xfe\xc0\xaf", "\\xff\\xfe\\xc0\\xaf"},
        {"a sequence cut short, at the end and by a plain byte", "\xe2\x82z\xe2\x82", "\\xe2\\x82z\\xe2\\x82"},
        {"overlong forms and a surrogate", "\xe0\x80\xaf\xf0\x80\x80\xaf\xed\xa0\x80", "\\xe0\\x80\\xaf\\xf0\\x80\\x80\\xaf\\xed\\xa0\\x80"},
        {"a lone continuation byte", "a\x80z", "a\\x80z"},
        {"valid UTF-8 of printable characters", "Caf\xc3\xa9 \xc2\xa0\xe6\x97\xa5\xf0\x9f\x8e\xae", "Caf\xc3\xa9 \xc2\xa0\xe6\x97\xa5\xf0\x9f\x8e\xae"},
        {"line breaks and tabs", "a\tb\r\nc", "a\tb\r\nc"},
        {"backslashes", "C:\\data\\x1b", "C:\\data\\x1b"},
        {"a name the loading messages escaped", EscapeStoredText("sh\x1b[31m\\ared\n\x00"s), "sh\\x1b[31m\\\\ared\\x0a\\x00"},
    };
    static std::vector<Observed> observed;
    SetLogListener(&RecordingListener);
    SetLogEntryObserver([](const char* message, int32_t mode, int instanceID) { observed.push_back({message, mode, instanceID}); });
    g_HookResult = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EscapeTerminalText(c.given), c.printed);
        g_Printed.clear();
        g_Heard.clear();
        observed.clear();

        StreamCapture plainOutput(STDOUT_FILENO);
        LogPrintf("%s", c.given.c_str());
        const std::string plain = plainOutput.Finish();
        EXPECT_EQ(plain, c.printed);

        StreamCapture reportedOutput(STDOUT_FILENO);
        ReportMessage(c.given.c_str(), 0, "", 1, kLogModeWarning, 0);
        const std::string reported = reportedOutput.Finish();
        EXPECT_EQ(reported, c.printed + "\n \n(Filename:  Line: 1)\n\n");

        // A script exception's message and its stack both come from script code.
        StreamCapture exceptionOutput(STDOUT_FILENO);
        FormatAndDispatchLog(c.given.c_str(), "", c.given.c_str(), 0, "", 1, 0x20104, 0);
        const std::string exception = exceptionOutput.Finish();
        EXPECT_EQ(exception, c.printed + "\n" + c.printed + " \n(Filename:  Line: 1)\n\n");

        StreamCapture fatalOutput(STDERR_FILENO);
        PrintToStandardError("%s", c.given.c_str());
        const std::string fatal = fatalOutput.Finish();
        EXPECT_EQ(fatal, c.printed);

        ASSERT_EQ(g_Printed.size(), 3u);
        EXPECT_EQ(g_Printed[0].text, c.given);
        EXPECT_EQ(g_Printed[1].text, c.given + "\n \n(Filename:  Line: 1)\n\n");
        ASSERT_EQ(g_Heard.size(), 2u);
        EXPECT_EQ(g_Heard[0].message, c.given);
        EXPECT_EQ(g_Heard[1].message, c.given);
        ASSERT_EQ(observed.size(), 2u);
        EXPECT_EQ(observed[0].message, c.given);

        // A shader listing: each line printed on its own.
        if (c.given.find_first_of("\r\n") == std::string::npos)
        {
            StreamCapture listingOutput(STDOUT_FILENO);
            PrintLongText(c.given.c_str());
            const std::string listing = listingOutput.Finish();
            EXPECT_EQ(listing, c.printed + "\n");
        }
    }
    // A NUL the format itself writes, and a text longer than the writer's stack buffer with the
    // control bytes at its far end.
    StreamCapture output(STDOUT_FILENO);
    LogPrintf("a%cb\n", 0);
    const std::string longText(5000, 'x');
    LogPrintf("%s\x1b[2J\x9b\n", longText.c_str());
    const std::string out = output.Finish();
    EXPECT_EQ(out, "a\\x00b\n" + longText + "\\x1b[2J\\x9b\n");
    observed.clear();
}

TEST_F(LogTest, OnceStoreReportsEachTripleOnce)
{
    ReportMessageOnce("same", 0x200, 1);
    ReportMessageOnce("same", 0x200, 2);
    ReportMessageOnce("same", 0x200, 1);
    ReportMessageOnce("same", 0x100, 1);
    EXPECT_EQ(g_Printed.size(), 3u);
    ClearReportedMessages();
    ReportMessageOnce("same", 0x200, 1);
    EXPECT_EQ(g_Printed.size(), 4u);
}

TEST_F(LogTest, OnceStoreIsSafeAcrossThreads)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i)
                ReportMessageOnce("threaded " + std::to_string(i % 50), 0x200, 0);
        });
    for (std::thread& t : threads)
        t.join();
    // 50 distinct messages, each reported once however the threads raced.
    EXPECT_EQ(g_Printed.size(), 50u);
}

TEST_F(LogTest, PrintLongTextSplitsLinesAndLongPieces)
{
    g_HookResult = 0;
    PrintLongText("a\r\n\r\nb");
    ASSERT_EQ(g_Printed.size(), 2u);
    EXPECT_EQ(g_Printed[0].text, "a\n");
    EXPECT_EQ(g_Printed[1].text, "b\n");

    g_Printed.clear();
    PrintLongText(std::string(2500, 'x').c_str(), -1);
    ASSERT_EQ(g_Printed.size(), 3u);
    EXPECT_EQ(g_Printed[0].text.size(), 1024u);
    EXPECT_EQ(g_Printed[1].text.size(), 1024u);
    EXPECT_EQ(g_Printed[2].text.size(), 455u);
}

TEST_F(LogTest, FormatToStringCutsAtBufferSize)
{
    std::string big(20000, 'q');
    std::string result = FormatToString("%s", big.c_str());
    EXPECT_EQ(result.size(), 10239u);
    EXPECT_EQ(FormatToString("%d-%s", 42, "x"), "42-x");
}
