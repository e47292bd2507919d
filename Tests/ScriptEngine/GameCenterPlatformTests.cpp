// The script-side player-service platform without a signed-in player: guarded requests answer their
// callback at once with the empty result of their kind, the arrays the native side fills keep their
// objects while the size stays, and leaderboard requests release their record once.
#include <gtest/gtest.h>

#include <string>

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Bindings/GameServicesBindings.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"

namespace
{
using namespace QuarnEngine::SocialPlatforms;
using namespace QuarnEngine::SocialPlatforms::GameCenter;

// Runs each test with no bridge installed and puts the previous one back afterwards. The bridge
// and the platform's static members outlive a test, so what a test changes there is visible to the
// next one unless it is reset.
class GameCenterPlatformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Saved = GetGameCenterBridge();
        SetGameCenterBridge(nullptr);
    }
    void TearDown() override
    {
        SetGameCenterBridge(m_Saved);
        // The local user is static too; dropping it makes the next test start without one.
        GameCenterPlatform::s_LocalUser = nullptr;
    }

private:
    GameCenterBridge* m_Saved = nullptr;
};
} // namespace

TEST_F(GameCenterPlatformTest, GuardedRequestsWithoutASignedInPlayerAnswerAtOnceWithTheEmptyResultOfTheirKind)
{
    GameCenterPlatform platform;
    int answers = 0;
    // Starts at the opposite of the expected answer, so a callback that never ran cannot pass for
    // one that answered false.
    bool reported = true;
    platform.ReportProgress("first.win", 50.0, GameCenterPlatform::BoolCallback::FromFunction([&](bool ok) { ++answers, reported = ok; }));
    EXPECT_EQ(answers, 1) << "in the same call";
    EXPECT_FALSE(reported);
    EXPECT_EQ(GameCenterPlatform::s_ProgressCallback, nullptr) << "the request went no further";

    // Three outcomes stay distinct: -1 means the callback never ran, -2 that it got a null array,
    // and 0 that it got an empty one, which is the result wanted.
    int32_t achievements = -1;
    platform.LoadAchievements(GameCenterPlatform::AchievementsCallback::FromFunction(
        [&](scripting::Ref<GameCenterPlatform::AchievementArray> loaded) { achievements = loaded != nullptr ? loaded->Length() : -2; }));
    EXPECT_EQ(achievements, 0) << "an empty array";

    bool leaderboardAnswer = true;
    platform.LoadScores(scripting::Ref<scripting::ScriptObject>(platform.CreateLeaderboard()),
                        GameCenterPlatform::BoolCallback::FromFunction([&](bool ok) { leaderboardAnswer = ok; }));
    EXPECT_FALSE(leaderboardAnswer);
    EXPECT_FALSE(platform.GetLoading(scripting::Ref<scripting::ScriptObject>(platform.CreateLeaderboard())));

    // The guarded answer needs a callback to go to, so a null one is expected to raise instead of
    // being ignored.
    EXPECT_THROW(platform.ReportScore(5, "arena", nullptr), System::NullReferenceException);
}

// With two slots, Ada goes into slot 0 and Bo, sent to slot 5, is dropped without an exception.
// Clearing to 2 again keeps the array and Ada in it; clearing to 1 makes a new array whose only
// slot is null.
TEST_F(GameCenterPlatformTest, FilledArraysKeepTheirProfilesWhileTheSizeStaysAndOutOfRangeRecordsAreDropped)
{
    GameCenterPlatform::ClearFriends(2);
    GameCenterPlatform::SetFriends(GcUserProfileData{"Ada", "L:Ada", 1, nullptr}, 0);
    GameCenterPlatform::SetFriends(GcUserProfileData{"Bo", "L:Bo", 1, nullptr}, 5);
    scripting::Ref<GameCenterPlatform::ProfileArray> before = GameCenterPlatform::s_Friends;
    GameCenterPlatform::ClearFriends(2);
    EXPECT_EQ(GameCenterPlatform::s_Friends, before) << "the same size keeps the array";
    ASSERT_NE((*GameCenterPlatform::s_Friends)[0], nullptr);
    EXPECT_EQ((*GameCenterPlatform::s_Friends)[0]->get_userName(), "Ada");
    GameCenterPlatform::ClearFriends(1);
    EXPECT_NE(GameCenterPlatform::s_Friends, before);
    EXPECT_EQ((*GameCenterPlatform::s_Friends)[0], nullptr);

    GameCenterPlatform::ClearAchievementDescriptions(1);
    // Unlike the friends above, an achievement description outside the array raises: one slot
    // allows only index 0, and 1 is the first index past it.
    EXPECT_THROW(GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData{"a", "A", nullptr, "", "", 0, 0}, 1),
                 System::IndexOutOfRangeException);
}

// The second Dispose must find the handle already null and do nothing more.
TEST_F(GameCenterPlatformTest, ALeaderboardRequestDisposedTwiceReleasesNothingTwice)
{
    auto request = scripting::MakeRef<GcLeaderboard>(scripting::MakeRef<Leaderboard>());
    request->Dispose();
    request->Dispose();
    EXPECT_EQ(request->handlePtr, nullptr);
}
