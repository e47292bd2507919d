/*
 * Checks when the print hook is installed and what its return value means for further printing.
 * The installer is handed a recording function in place of the real setter, so the choice lands in
 * g_Installed and the process keeps its own hook. The last test does set the real hook, and has to
 * clear it again for later tests.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "Platform/Shell/ConsolePrintHook.h"
#include "Runtime/Core/Log.h"
#include "Tests/Support/StreamCapture.h"

namespace
{
ConsolePrintHook g_Installed = nullptr;
void RecordInstall(ConsolePrintHook hook) { g_Installed = hook; }

// Packs plain arguments into the va_list a hook takes. The list is rebuilt for each call because a
// hook may use it up.
int CallHook(ConsolePrintHook hook, int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int result = hook(level, format, args);
    va_end(args);
    return result;
}
}

TEST(ConsolePrintHook, InstalledOnlyWhenOutputIsNotSeekable)
{
    // A pipe has no readable position, like a detached console.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The stream takes over the write end, so fclose closes it and only the read end is closed by
    // hand.
    FILE* pipeOut = fdopen(fds[1], "w");
    ASSERT_NE(pipeOut, nullptr);
    g_Installed = nullptr;
    EXPECT_TRUE(InstallPrintHook(&RecordInstall, pipeOut));
    EXPECT_EQ(g_Installed, &LogToSystemConsole);
    fclose(pipeOut);
    // Finding out printed nothing.
    char written[4] = {};
    // With the write end closed, read gives 0 at end of file instead of blocking. A byte left in
    // the stream's buffer would have been flushed by fclose and counted here.
    EXPECT_EQ(read(fds[0], written, sizeof(written)), 0);
    close(fds[0]);

    // A regular file is seekable: no hook installed, nothing written.
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    g_Installed = nullptr;
    EXPECT_FALSE(InstallPrintHook(&RecordInstall, file));
    EXPECT_EQ(g_Installed, nullptr);
    EXPECT_EQ(std::ftell(file), 0);
    std::fclose(file);
}

TEST(ConsolePrintHook, SystemLogHookLetsPrintingGoOn)
{
    for (int level : {0, 1, 2, 3, 5})
        EXPECT_NE(CallHook(&LogToSystemConsole, level, "shell hook test %d %s\n", level, "text"), 0) << level;
}

TEST(ConsolePrintHook, EngineConsoleStillPrintsWithSystemLogHook)
{
    SetPrintHook(&LogToSystemConsole);
    StreamCapture output(STDOUT_FILENO);
    LogPrintf("plain %d\n", 1);
    ReportMessage("entry", 0, "", 3, kLogModeInfo, 0);
    const std::string out = output.Finish();
    SetPrintHook(nullptr);
    EXPECT_EQ(out, "plain 1\nentry\n \n(Filename:  Line: 3)\n\n");
}
