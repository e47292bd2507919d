#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/PlayerOptions.h"

TEST(PlayerOptions, FrameCountFromArgumentsOrEnvironment)
{
    struct Case
    {
        std::vector<const char*> arguments;
        const char* environment;
        bool good;
        uint64_t frames;
    };
    const Case cases[] = {
        {{"quarn"}, nullptr, true, 0},
        {{"quarn", "-frames", "120"}, nullptr, true, 120},
        {{"quarn"}, "300", true, 300},
        {{"quarn", "-frames", "5"}, "300", true, 5},  // the command line wins
        {{"quarn", "-frames", "0"}, "300", true, 0},  // and can lift the limit
        {{"quarn", "-other", "-frames", "7", "x"}, "", true, 7},
        {{"quarn", "-frames"}, nullptr, false, 0},
        {{"quarn", "-frames", "-3"}, nullptr, false, 0},
        {{"quarn", "-frames", "12x"}, nullptr, false, 0},
        {{"quarn", "-frames", "99999999999999999999999"}, nullptr, false, 0},
        {{"quarn"}, "many", false, 0},
    };
    for (const Case& c : cases)
    {
        PlayerOptions options;
        std::string error;
        bool good = ParsePlayerOptions(static_cast<int>(c.arguments.size()), c.arguments.data(), c.environment, options,
                                       error);
        std::string trace = c.arguments.size() > 2 ? c.arguments[2] : (c.environment ? c.environment : "-");
        EXPECT_EQ(good, c.good) << trace;
        EXPECT_EQ(error.empty(), c.good) << trace;
        if (c.good)
        {
            EXPECT_EQ(options.maxFrames, c.frames) << trace;
        }
    }
}
