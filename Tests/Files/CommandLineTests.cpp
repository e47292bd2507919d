#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Files/CommandLine.h"
#include "Runtime/Files/CopyBuffer.h"

namespace
{
// Restores the process's own command line after a test replaced it.
class CommandLineScope
{
public:
    CommandLineScope(int argc, const char* const* argv)
        : m_Count(GetCommandLineArgumentCount()), m_Arguments(GetCommandLineArguments())
    {
        SetupCommandLine(argc, argv);
    }
    ~CommandLineScope() { SetupCommandLine(m_Count, m_Arguments); }

private:
    int m_Count;
    const char* const* m_Arguments;
};
}

TEST(CommandLine, FlagsMatchWithoutCaseAndCollectTheirValues)
{
    static const char* const argv[] = {"/path/-player", "-BatchMode", "-fmoddebuglevel", "3", "extra", "-novalue", "-last"};
    CommandLineScope scope(7, argv);

    EXPECT_TRUE(HasCommandLineFlag("batchmode"));
    EXPECT_TRUE(HasCommandLineFlag("LAST"));
    EXPECT_FALSE(HasCommandLineFlag("batch")) << "the whole argument must match";
    EXPECT_FALSE(HasCommandLineFlag("automated"));
    EXPECT_FALSE(IsInteractiveRun());

    EXPECT_EQ(GetCommandLineValues("fmoddebuglevel"), (std::vector<std::string>{"3", "extra"}));
    EXPECT_EQ(GetFirstCommandLineValue("fmoddebuglevel"), "3");
    EXPECT_TRUE(GetCommandLineValues("novalue").empty()) << "values stop at the next flag";
    EXPECT_TRUE(GetCommandLineValues("last").empty());
    EXPECT_EQ(GetFirstCommandLineValue("missing"), "");
}

TEST(CommandLine, InteractiveUnlessBatchOrAutomated)
{
    static const char* const plain[] = {"player"};
    static const char* const automated[] = {"player", "-automated"};
    {
        CommandLineScope scope(1, plain);
        EXPECT_TRUE(IsInteractiveRun());
    }
    {
        CommandLineScope scope(2, automated);
        EXPECT_FALSE(IsInteractiveRun());
    }
}

TEST(CommandLine, TheStartUpRecordedTheProcessArguments)
{
    EXPECT_GE(GetCommandLineArgumentCount(), 1);
    ASSERT_NE(GetCommandLineArguments(), nullptr);
}

TEST(CopyBuffer, KeepsTheLastText)
{
    std::string previous = GetCopyBufferText();
    SetCopyBufferText("copied \xE2\x9C\x93");
    EXPECT_EQ(GetCopyBufferText(), "copied \xE2\x9C\x93");
    SetCopyBufferText(previous);
}
