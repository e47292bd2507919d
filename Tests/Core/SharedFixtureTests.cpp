#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "Runtime/Core/Log.h"
#include "Tests/Support/LogCapture.h"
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
