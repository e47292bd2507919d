// The social records and the flat records the player-service bridge fills: their defaults, their field
// order (which the bridge fills by position), and the conversions, with scores split into two words.
#include <gtest/gtest.h>

#include <cstdint>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/Engine/SocialPlatforms/SocialRecords.h"

namespace
{
using namespace QuarnEngine::SocialPlatforms;
using namespace QuarnEngine::SocialPlatforms::GameCenter;

// Checks social records built by their constructors, then the flat records and their conversions
// into those types. This helper looks a class up in the script registry and returns its declared
// field names in the registry's order, so a test can compare them with a literal list. A class
// that isn't registered gives an empty list, which shows up as a mismatch instead of a null
// dereference.
std::vector<std::string> SocialFieldNames(const char* className)
{
    const scripting::ScriptClass* found =
        scripting::ScriptRegistry::Get().FindClass("QuarnEngine.dll", "QuarnEngine.SocialPlatforms.GameCenter", className);
    std::vector<std::string> names;
    if (found != nullptr)
        for (const scripting::ScriptField* field : found->GetDeclaredFields())
            names.push_back(field->GetName());
    return names;
}
} // namespace

TEST(SocialRecords, ANewLeaderboardAsksForTheFirstTenOfAllPlayersAndTheAllTimeScope)
{
    Leaderboard board;
    EXPECT_EQ(board.get_range().from, 1);
    EXPECT_EQ(board.get_range().count, 10);
    EXPECT_EQ(board.get_userScope(), 0);
    EXPECT_EQ(board.get_timeScope(), 2);
    EXPECT_FALSE(board.get_loading());
    EXPECT_EQ(board.get_maxRange(), 0u);
    // ASSERT rather than EXPECT, because the next line dereferences the array; a new board holds
    // empty arrays, not null ones.
    ASSERT_NE(board.get_scores(), nullptr);
    EXPECT_EQ(board.get_scores()->Length(), 0);
    ASSERT_NE(board.GetUserFilter(), nullptr);
    EXPECT_EQ(board.GetUserFilter()->Length(), 0);
    ASSERT_NE(board.get_localUserScore(), nullptr);
    EXPECT_EQ(board.get_localUserScore()->get_value(), 0);
    EXPECT_EQ(board.get_localUserScore()->get_leaderboardID(), board.get_id()) << "the same default ID";

    Score score("arena", 7);
    EXPECT_EQ(score.get_rank(), -1);
    EXPECT_EQ(score.get_userID(), kDefaultSocialID);
    EXPECT_EQ(score.get_formattedValue(), "");
    EXPECT_GT(score.get_date().ticks, kTicksAt1970) << "now";
    Achievement achievement("first.win", 50.0);
    EXPECT_FALSE(achievement.get_completed());
    EXPECT_EQ(achievement.get_lastReportedDate().ticks, 0) << "the minimum date";
}

TEST(SocialRecords, TheFlatRecordsKeepTheFieldOrderTheBridgeFillsAndConvert)
{
    // Comparing whole vectors makes a swap of two fields fail as well as a rename or a missing
    // field.
    const std::vector<std::string> score = {"category", "valueLow", "valueHigh", "date", "formattedValue", "playerID", "rank"};
    EXPECT_EQ(SocialFieldNames("GcScoreData"), score);
    const std::vector<std::string> user = {"userName", "userID", "isFriend", "image"};
    EXPECT_EQ(SocialFieldNames("GcUserProfileData"), user);
    const std::vector<std::string> achievement = {"identifier", "percentCompleted", "completed", "hidden", "lastReportedDate"};
    EXPECT_EQ(SocialFieldNames("GcAchievementData"), achievement);
    // Seven fields, matching the seven positional values that build the description record at the
    // end of this test.
    EXPECT_EQ(SocialFieldNames("GcAchievementDescriptionData").size(), 7u);

    // The value is the high word shifted left by 32 bits, joined with the low word read as
    // unsigned. High 256 is 2^8, so it gives 2^40; low INT32_MIN has the bits 0x80000000 and gives
    // 2147483648; two words of -1 set all 64 bits, which reads as -1.
    const struct
    {
        int32_t low, high;
        int64_t value;
    } scores[] = {
        {0, 256, int64_t(1) << 40},
        {INT32_MIN, 0, 2147483648LL}, // the low word's top bit is not a sign
        {-1, -1, -1},
        {5, 0, 5},
    };
    for (const auto& row : scores)
    {
        GcScoreData data{"arena", row.low, row.high, 10, "5 points", "L:Ada", 1};
        scripting::Ref<Score> converted = data.ToScore();
        EXPECT_EQ(converted->get_value(), row.value) << row.low << " " << row.high;
        EXPECT_EQ(converted->get_leaderboardID(), "arena");
        EXPECT_EQ(converted->get_userID(), "L:Ada");
        // The flat date counts seconds from 1970, so 10 becomes ten seconds' worth of ticks on top
        // of the 1970 base.
        EXPECT_EQ(converted->get_date().ticks, kTicksAt1970 + 10 * System::DateTime::kTicksPerSecond);
    }

    // Completed is 2 rather than 1 to show that this flag is tested against zero, unlike isFriend
    // below, which must equal 1.
    GcAchievementData done{"done", 100.0, 2, 0, 60};
    scripting::Ref<Achievement> converted = done.ToAchievement();
    EXPECT_TRUE(converted->get_completed()) << "any non-zero value";
    EXPECT_FALSE(converted->get_hidden());
    EXPECT_EQ(converted->get_lastReportedDate().ticks, kTicksAt1970 + 60 * System::DateTime::kTicksPerSecond);

    GcUserProfileData friendData{"Ada", "L:Ada", 1, nullptr};
    GcUserProfileData other{"Bo", "L:Bo", 2, nullptr};
    EXPECT_TRUE(friendData.ToUserProfile()->get_isFriend());
    EXPECT_FALSE(other.ToUserProfile()->get_isFriend()) << "only 1 is a friend";
    EXPECT_EQ(other.ToUserProfile()->get_state(), 3);

    GcAchievementDescriptionData description{"collector", "Collector", nullptr, "got all", "get all", 1, 0};
    EXPECT_TRUE(description.ToAchievementDescription()->get_hidden());
    EXPECT_EQ(description.ToAchievementDescription()->get_title(), "Collector");
}
