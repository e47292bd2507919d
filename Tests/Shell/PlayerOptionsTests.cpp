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
        {{"quarn", "-BatchMode", "-frames", "7", "-automated"}, nullptr, true, 7},
        {{"quarn", "-other", "-frames", "7"}, nullptr, false, 0},
        {{"quarn", "-frames", "7", "x"}, nullptr, false, 0},
        {{"quarn", "-frames"}, nullptr, false, 0},
        {{"quarn", "-frames", "-3"}, nullptr, false, 0},
        {{"quarn", "-frames", "12x"}, nullptr, false, 0},
        {{"quarn", "-frames", "99999999999999999999999"}, nullptr, false, 0},
        {{"quarn"}, "many", true, 0}, // told as a warning; no limit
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

TEST(PlayerOptions, AccelerationForTheStandInSensor)
{
    struct Case
    {
        std::vector<const char*> arguments;
        bool good;
        bool set;
        double y;
    };
    const Case cases[] = {
        {{"quarn"}, true, false, 0.0},
        {{"quarn", "-acceleration", "0,-1,0"}, true, true, -1.0},
        {{"quarn", "-frames", "3", "-acceleration", "0.5,0.25,-0.5"}, true, true, 0.25},
        {{"quarn", "-acceleration"}, false, false, 0.0},
        {{"quarn", "-acceleration", "0,-1"}, false, false, 0.0},
        {{"quarn", "-acceleration", "x,y,z"}, false, false, 0.0},
    };
    for (const Case& c : cases)
    {
        PlayerOptions options;
        std::string error;
        const bool good = ParsePlayerOptions(static_cast<int>(c.arguments.size()), c.arguments.data(), nullptr, options, error);
        const std::string trace = c.arguments.size() > 1 ? c.arguments.back() : "-";
        EXPECT_EQ(good, c.good) << trace;
        if (good)
        {
            EXPECT_EQ(options.hasAcceleration, c.set) << trace;
            EXPECT_EQ(options.acceleration[1], c.y) << trace;
        }
    }
}

TEST(PlayerOptions, PreferencesToStoreAndHelp)
{
    const char* arguments[] = {"quarn", "-pref", "name=a=b", "-pref", "empty=", "--help"};
    PlayerOptions options;
    std::string error;
    ASSERT_TRUE(ParsePlayerOptions(6, arguments, nullptr, options, error)) << error;
    ASSERT_EQ(options.preferences.size(), 2u);
    EXPECT_EQ(options.preferences[0].first, "name");
    EXPECT_EQ(options.preferences[0].second, "a=b");
    EXPECT_EQ(options.preferences[1].second, "");
    EXPECT_TRUE(options.help);

    for (const char* bad : {"novalue", "=value"})
    {
        const char* refused[] = {"quarn", "-pref", bad};
        PlayerOptions other;
        EXPECT_FALSE(ParsePlayerOptions(3, refused, nullptr, other, error)) << bad;
        EXPECT_NE(error.find("-pref needs KEY=VALUE"), std::string::npos) << error;
    }
}

// The player's stack texts per log type (error, assert, warning, log, exception; 1 the script stack,
// 0 none): a shipped game's choice unless QUARN_STACK_TRACES says otherwise.
TEST(PlayerOptions, StackTracesPerLogTypeFromTheSetting)
{
    struct Case
    {
        const char* setting;
        bool good;
        int expected[5];
    };
    const Case cases[] = {
        {nullptr, true, {1, 1, 0, 0, 1}},
        {"log=script", true, {1, 1, 0, 1, 1}},
        {"all=none", true, {0, 0, 0, 0, 0}},
        {"all=script,warning=none", true, {1, 1, 0, 1, 1}},
        {"error=none,exception=none", true, {0, 1, 0, 0, 0}},
        {"", false, {1, 1, 0, 0, 1}},
        {"log", false, {1, 1, 0, 0, 1}},
        {"log=full", false, {1, 1, 0, 0, 1}},
        {"log=script,", false, {1, 1, 0, 0, 1}},
        {"debug=none", false, {1, 1, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        int stackTraces[5] = {-1, -1, -1, -1, -1};
        std::string problem;
        EXPECT_EQ(ParseStackTraceSetting(c.setting, stackTraces, problem), c.good) << (c.setting ? c.setting : "(unset)");
        EXPECT_EQ(problem.empty(), c.good) << (c.setting ? c.setting : "(unset)");
        for (int type = 0; type < 5; ++type)
            EXPECT_EQ(stackTraces[type], c.expected[type]) << (c.setting ? c.setting : "(unset)") << " type " << type;
    }
}
