#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/OwnProcessTest.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"
#include "Tests/Support/TemporaryFolder.h"

TEST(TemporaryFolder, IsFreshAndGoesWithEverythingInIt)
{
    std::string path;
    {
        TemporaryFolder first("fixture");
        TemporaryFolder second("fixture");
        path = first.Path();
        EXPECT_NE(path, second.Path());
        EXPECT_NE(path.find("quarn-fixture-"), std::string::npos);
        ASSERT_TRUE(std::filesystem::is_directory(path));
        EXPECT_TRUE(std::filesystem::is_empty(path));
        std::filesystem::create_directory(first / "inner");
        std::ofstream(first.Path("inner/file")) << "bytes";
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TemporaryFolder, ThrowsAndRemovesNothingWhenNoFolderCanBeMade)
{
    TemporaryFolder root("fixture-root");
    const std::string bystander = root.Path("bystander");
    std::ofstream(bystander) << "kept";
    {
        // A temporary root that does not exist: no folder can be made in it.
        ScopedEnvironmentVariable missing("TMPDIR", root.Path("missing").c_str());
        EXPECT_THROW(TemporaryFolder("fixture"), std::runtime_error);
    }
    {
        // A temporary root that is a file.
        ScopedEnvironmentVariable file("TMPDIR", bystander.c_str());
        EXPECT_THROW(TemporaryFolder("fixture"), std::runtime_error);
    }
    EXPECT_TRUE(std::filesystem::exists(bystander));
}

TEST(LogCapture, RecordsMessagesWithTheirTypesAndKeepsPrintsOffTheConsole)
{
    LogCapture log;
    ErrorString("first");
    WarningString("second");
    ErrorString("first");
    LogPrintf("printed %d", 7);
    ASSERT_EQ(log.messages.size(), 3u);
    EXPECT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.types.size(), 3u);
    EXPECT_NE(log.types[0], log.types[1]);
    EXPECT_EQ(log.Count("first"), 2u);
    EXPECT_EQ(log.Count("fir"), 0u);
    EXPECT_NE(log.printed.find("printed 7"), std::string::npos);
}

// Run only by OwnProcessTest.WhatTheTestMeetsThereComesBack, each in a process of its own.
TEST(OwnProcessProbe, DISABLED_Passes)
{
    if (!InProcessOfItsOwn())
        return;
    EXPECT_TRUE(true);
}

TEST(OwnProcessProbe, DISABLED_FailsTwice)
{
    if (!InProcessOfItsOwn())
        return;
    ADD_FAILURE_AT("probe.cpp", 7) << "the first";
    EXPECT_EQ(1, 2) << "the second";
}

TEST(OwnProcessProbe, DISABLED_Skips)
{
    if (!InProcessOfItsOwn())
        return;
    GTEST_SKIP() << "not here";
}

TEST(OwnProcessProbe, DISABLED_EndsWithoutAWord)
{
    if (!InProcessOfItsOwn())
        return;
    std::fflush(nullptr);
    _exit(3);
}

TEST(OwnProcessProbe, DISABLED_IsKilled)
{
    if (!InProcessOfItsOwn())
        return;
    raise(SIGKILL);
}

// Each failure a test run in a process of its own meets comes back with its place, a skip as a skip, and
// an end of the process that no failure tells (or a test the program does not have) as how it ended.
TEST(OwnProcessTest, WhatTheTestMeetsThereComesBack)
{
    const struct
    {
        const char* test;
        std::vector<std::pair<int, std::string>> failures; // the line (0: any) and a part of the message
        const char* skip;
        const char* ended;
    } cases[] = {
        {"DISABLED_Passes", {}, nullptr, ""},
        {"DISABLED_FailsTwice", {{7, "the first"}, {0, "the second"}}, nullptr, ""},
        {"DISABLED_Skips", {}, "not here", ""},
        {"DISABLED_EndsWithoutAWord", {}, nullptr, "ended with status 3 and no failure"},
        {"DISABLED_IsKilled", {}, nullptr, "was ended by signal 9 (Killed)"},
        {"NoSuchTest", {}, nullptr, "never began it (is it in this program?)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.test);
        const OwnProcessRun run = RunTestInOwnProcess(std::string("OwnProcessProbe.") + c.test, false);
        EXPECT_EQ(run.ended, c.ended);
        EXPECT_EQ(run.skipped, c.skip != nullptr);
        EXPECT_EQ(run.skip, c.skip != nullptr ? c.skip : "");
        ASSERT_EQ(run.failures.size(), c.failures.size());
        for (size_t i = 0; i < c.failures.size(); ++i)
        {
            if (c.failures[i].first != 0)
                EXPECT_EQ(run.failures[i].line, c.failures[i].first);
            else
                EXPECT_EQ(run.failures[i].file, __FILE__);
            EXPECT_NE(run.failures[i].message.find(c.failures[i].second), std::string::npos) << run.failures[i].message;
        }
    }
}
