// The game-services bridge in a running player: the engine installs it and its frame step, the
// answers of the provider's thread reach script code on the main thread (data first, then one
// completion notice per frame), the achievement cache decides which progress is reported, scores
// travel as two 32-bit words, and with the local provider a score survives into the next run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Quarn/GameCenterBridge.h"
#include "GameCenterTestSupport.h"
#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/GameServices/LocalGameServices.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"
#include "Tests/Support/TemporaryFolder.h"

namespace GameCenterBridgeTests
{
using gamecentertest::AchievementRecord;
using gamecentertest::DescriptionRecord;
using gamecentertest::ScoreRecord;
using gamecentertest::UserRecord;

// Stands for the script platform class: every call the bridge makes is written down.
class Platform : public scripting::ScriptObject
{
public:
    // Board writes through this too, so the calls of both classes land in one record in the order
    // they were made. That is what lets a trace show SetTitle ahead of LeaderboardCallbackWrapper.
    static void Note(const std::string& call) { gamecentertest::Note(call); }

    // The result is kept as the number that arrived rather than as yes or no: the traces expect 0
    // for a refused sign-in and 1 for a granted one.
    static void AuthenticateCallbackWrapper(int32_t result) { Note("AuthenticateCallbackWrapper " + std::to_string(result)); }
    static void FriendsCallbackWrapper(int32_t result) { Note("FriendsCallbackWrapper " + std::to_string(result)); }
    static void ClearUsers(int32_t count) { Note("ClearUsers " + std::to_string(count)); }
    // The order is name, ID, index, so the local player reads "SetUser Ada L:Ada 0". The index is
    // the user's place within the count that ClearUsers announced just before.
    static void SetUser(UserRecord user, int32_t index) { Note("SetUser " + user.userName + " " + user.userID + " " + std::to_string(index)); }
    // Only the presence of an image is written down, so a placeholder picture and a real photo
    // both read as "texture"; "null" would mean that no image object came at all.
    static void SetUserImage(scripting::Value image, int32_t index)
    {
        Note(std::string("SetUserImage ") + (image.IsNull() ? "null" : "texture") + " " + std::to_string(index));
    }
    static void TriggerUsersCallbackWrapper() { Note("TriggerUsersCallbackWrapper"); }
    static void TriggerFriendsCallbackWrapper(int32_t result) { Note("TriggerFriendsCallbackWrapper " + std::to_string(result)); }
    static void ProgressCallbackWrapper(int32_t result) { Note("ProgressCallbackWrapper " + std::to_string(result)); }
    static void ScoreCallbackWrapper(int32_t result) { Note("ScoreCallbackWrapper " + std::to_string(result)); }
    static void TriggerResetAchievementCallback(int32_t result) { Note("TriggerResetAchievementCallback " + std::to_string(result)); }
    static void ClearAchievementDescriptions(int32_t count) { Note("ClearAchievementDescriptions " + std::to_string(count)); }
    // Points come before the index: "collector collector 0 0" is identifier, title, no points,
    // first place. The local provider's title is the identifier again, which is why the word
    // appears twice.
    static void SetAchievementDescription(DescriptionRecord record, int32_t index)
    {
        Note("SetAchievementDescription " + record.identifier + " " + record.title + " " + std::to_string(record.points) + " " +
             std::to_string(index));
    }
    static void TriggerAchievementDescriptionCallback() { Note("TriggerAchievementDescriptionCallback"); }
    // A whole load arrives as one call, so it makes one entry however many records it holds; an
    // empty array leaves the bare method name.
    static void AchievementCallbackWrapper(scripting::Ref<scripting::Array<AchievementRecord>> records)
    {
        std::string text = "AchievementCallbackWrapper";
        // The percentage loses its fraction in the cast to int, and "!" marks a completed record:
        // 40 percent reads "collector=40" and a finished one "done=100!". A test that needs
        // fractions of a percent would not see them here.
        for (const AchievementRecord& record : *records)
            text += " " + record.identifier + "=" + std::to_string(static_cast<int>(record.percent)) + (record.completed ? "!" : "");
        Note(text);
    }
    // Writes the two words as they came as well as the joined value, so a trace shows both how the
    // score was split and that it can be put together again.
    static void ScoreLoaderCallbackWrapper(scripting::Ref<scripting::Array<ScoreRecord>> records)
    {
        std::string text = "ScoreLoaderCallbackWrapper";
        for (const ScoreRecord& record : *records)
        {
            // The low word must pass through uint32_t before it is widened. Low -2147483648 with
            // high 0 then gives 2147483648; widened as a signed number it would fill the upper
            // half with ones and spoil the result. High 256 with low 0 gives 256 times 2^32, which
            // is 1099511627776. The shift is done unsigned and binds tighter than the bitwise or.
            const int64_t value = int64_t(uint64_t(uint32_t(record.high)) << 32 | uint32_t(record.low));
            text += " " + record.category + " low=" + std::to_string(record.low) + " high=" + std::to_string(record.high) +
                    " value=" + std::to_string(value) + " rank=" + std::to_string(record.rank) + " by=" + record.playerID;
        }
        Note(text);
    }
    static void LeaderboardCallbackWrapper(int32_t result) { Note("LeaderboardCallbackWrapper " + std::to_string(result)); }
};

// Stands for the script leaderboard request: the native record in handlePtr, the results written down.
class Board : public ScriptingHandleObject
{
public:
    // Only the number of scores is noted; their contents are checked through
    // ScoreLoaderCallbackWrapper instead.
    void SetScores(scripting::Ref<scripting::Array<ScoreRecord>> scores) { Platform::Note("SetScores " + std::to_string(scores->Length())); }
    // Just the low word is written, so a score of 2^40 shows as 0 here. That is the value the
    // leaderboard trace expects, not a lost score.
    void SetLocalScore(ScoreRecord score) { Platform::Note("SetLocalScore " + score.playerID + " " + std::to_string(score.low)); }
    void SetMaxRange(uint32_t range) { Platform::Note("SetMaxRange " + std::to_string(range)); }
    void SetTitle(std::string title) { Platform::Note("SetTitle " + title); }
};
} // namespace GameCenterBridgeTests

// The library and namespace strings have to equal the ones BridgeRun passes to its base, since the
// classes are found by name and not by C++ type.
SCRIPT_REGISTER_CLASS(GameCenterBridgeTests::Board, "GameCenterBridgeTests.dll", "GameCenterBridgeTests", "Board")
{
    using GameCenterBridgeTests::Board;
    // Methods are bound by string as well, so renaming one means changing the name here and the
    // text its body notes, which the expected traces match.
    c.Method<&Board::SetScores>("SetScores");
    c.Method<&Board::SetLocalScore>("SetLocalScore");
    c.Method<&Board::SetMaxRange>("SetMaxRange");
    c.Method<&Board::SetTitle>("SetTitle");
}
// Both classes share one library and namespace. Platform has only static methods, so the tests
// never create an instance of it, while Board is created for a leaderboard request.
SCRIPT_REGISTER_CLASS(GameCenterBridgeTests::Platform, "GameCenterBridgeTests.dll", "GameCenterBridgeTests", "Platform")
{
    using GameCenterBridgeTests::Platform;
    // The callback queue carries method names as text, as in Queue("ScoreCallbackWrapper", 1), so
    // a name registered here must be spelled exactly as the notice that is queued.
    c.Method<&Platform::AuthenticateCallbackWrapper>("AuthenticateCallbackWrapper");
    c.Method<&Platform::FriendsCallbackWrapper>("FriendsCallbackWrapper");
    c.Method<&Platform::ClearUsers>("ClearUsers");
    c.Method<&Platform::SetUser>("SetUser");
    c.Method<&Platform::SetUserImage>("SetUserImage");
    c.Method<&Platform::TriggerUsersCallbackWrapper>("TriggerUsersCallbackWrapper");
    c.Method<&Platform::TriggerFriendsCallbackWrapper>("TriggerFriendsCallbackWrapper");
    c.Method<&Platform::ProgressCallbackWrapper>("ProgressCallbackWrapper");
    c.Method<&Platform::ScoreCallbackWrapper>("ScoreCallbackWrapper");
    c.Method<&Platform::TriggerResetAchievementCallback>("TriggerResetAchievementCallback");
    c.Method<&Platform::ClearAchievementDescriptions>("ClearAchievementDescriptions");
    c.Method<&Platform::SetAchievementDescription>("SetAchievementDescription");
    c.Method<&Platform::TriggerAchievementDescriptionCallback>("TriggerAchievementDescriptionCallback");
    // The array parameter is part of the bound signature: the records reach the method as one
    // script array of AchievementRecord, not one call per record.
    c.Method<&Platform::AchievementCallbackWrapper>("AchievementCallbackWrapper");
    c.Method<&Platform::ScoreLoaderCallbackWrapper>("ScoreLoaderCallbackWrapper");
    c.Method<&Platform::LeaderboardCallbackWrapper>("LeaderboardCallbackWrapper");
}

namespace
{
// A running player whose bridge calls the recording classes over the given provider (none for null).
struct BridgeRun : gamecentertest::GameCenterTestRun
{
    // fromEnvironment: the provider QUARN_GAME_SERVICES chooses.
    explicit BridgeRun(GameServicesProvider* provider, bool fromEnvironment = false)
        : GameCenterTestRun("GameCenterBridgeTests.dll", "GameCenterBridgeTests", true, [provider, fromEnvironment] {
              // With fromEnvironment set the provider argument is ignored, and the callers that
              // use it pass null. Both values are captured by copy, so the callable does not
              // depend on the constructor's parameters still being there when the base runs it.
              if (fromEnvironment)
                  ResetGameServicesProvider();
              else
                  SetGameServicesProvider(provider);
          })
    {
    }
    // Lets the provider answer (the one the bridge uses when none is given), then runs frames,
    // writing down what each frame delivered.
    void Frames(LocalGameServicesProvider* provider, int count)
    {
        // The pointer is captured by reference so that a provider found in one frame is kept for
        // the later frames of the same call.
        GameCenterTestRun::Frames(count, [&provider] {
            // The lookup happens inside the frame step, not once before it, so it sees the
            // provider the bridge holds at that moment. The cast yields null both when there is no
            // provider and when it is of another kind.
            if (provider == nullptr)
                provider = dynamic_cast<LocalGameServicesProvider*>(GetGameCenterState().provider);
            // With nothing to drain the frame still runs: the first test passes null, has no
            // provider, and still expects four frames in its trace.
            if (provider == nullptr)
                return false;
            provider->Drain();
            return true;
        });
    }
    using GameCenterTestRun::End;
    // Ends the child once the player has quit, taking the provider's folder away first: the child's
    // exit runs no destructor of the test's own.
    [[noreturn]] void End(std::unique_ptr<TemporaryFolder>& folder)
    {
        // The folder is taken by reference, so the caller's pointer is empty afterwards and the
        // files are gone before the process exits. Tests without a folder of their own use the
        // inherited End.
        GameCenterTestRun::End([&folder] { folder.reset(); });
    }
};

// The pointer is dereferenced without a check, so call this only once a BridgeRun exists in the
// process.
GameCenterBridge& Bridge() { return *GetGameCenterBridge(); }
} // namespace

// Three notices are queued and four frames run: the first three deliver one each in queue order,
// and the empty fourth shows that nothing is repeated or left behind.
TEST(GameCenterBridgeDeathTest, TheEngineInstallsTheBridgeAndEachFrameDeliversOneQueuedNoticeInOrder)
{
    // In this style googletest starts the test program again for the child instead of just
    // forking, so the child does not inherit a process in which other threads may be running. The
    // code before EXPECT_EXIT therefore runs in the child too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            BridgeRun bridge(nullptr);
            bridge.Write(std::string("wired ") + (bridge.wired ? "yes" : "no"));
            GameCenterCallbackQueue& queue = GetGameCenterCallbackQueue();
            std::thread worker([&] {
                // Queued from a second thread, as a provider would. The join comes before the
                // first frame, which fixes the order and leaves no race in the trace. A notice
                // queued without a number is delivered without one.
                queue.Queue("ScoreCallbackWrapper", 1);
                queue.Queue("TriggerUsersCallbackWrapper");
                queue.Queue("ProgressCallbackWrapper", 0);
            });
            worker.join();
            bridge.Frames(nullptr, 4);
            bridge.End();
        },
        ::testing::ExitedWithCode(0),
        "trace:\ngc: wired yes\ngc: frame: \\[ScoreCallbackWrapper 1\\]\ngc: frame: \\[TriggerUsersCallbackWrapper\\]\n"
        "gc: frame: \\[ProgressCallbackWrapper 0\\]\ngc: frame:\n");
}

// Sign-in and friends are answered with 0 inside the call itself, which Tell shows before any
// frame has run. The one queued notice belongs to the empty user list; the empty second frame
// shows that progress and score reports without a provider produce no notice.
TEST(GameCenterBridgeDeathTest, WithoutAProviderThePlayerIsUnauthenticatedAndTheAnswersComeAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            BridgeRun bridge(nullptr);
            Bridge().Authenticate();
            bridge.Tell("authenticate");
            bridge.Write("name=\"" + Bridge().LocalPlayerAlias() + "\" id=\"" + Bridge().LocalPlayerID() + "\" authenticated=" +
                                 std::to_string(Bridge().IsAuthenticated()));
            Bridge().LoadFriends();
            bridge.Tell("friends");
            // Players to load find no provider and hear nothing; an empty list is answered at once.
            Bridge().LoadUsers({"U:1"});
            Bridge().LoadUsers({});
            bridge.Write("queued " + std::to_string(GetGameCenterCallbackQueue().PendingNotices()));
            Bridge().ReportProgress("first.win", 50.0);
            Bridge().ReportScore(5, "arena");
            bridge.Frames(nullptr, 2);
            bridge.End();
        },
        ::testing::ExitedWithCode(0),
        "trace:\ngc: authenticate: \\[AuthenticateCallbackWrapper 0\\]\ngc: name=\"\" id=\"\" authenticated=0\n"
        "gc: friends: \\[FriendsCallbackWrapper 0\\]\ngc: queued 1\ngc: frame: \\[TriggerUsersCallbackWrapper\\]\ngc: frame:\n");
}

// Friends asked for before sign-in fail at once. The first Authenticate shows nothing until a
// frame delivers the answer, while the second, with the player already signed in, answers inside
// the call. Both views are reported as shown until the next frame lets the provider run, after
// which neither is.
TEST(GameCenterBridgeDeathTest, WithTheLocalProviderAuthenticationUsersAndViewsAnswerOnTheMainThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto folder = std::make_unique<TemporaryFolder>("gamecenter");
            LocalGameServicesProvider provider(*folder / "game-services.bin", "Ada");
            BridgeRun bridge(&provider);
            Bridge().LoadFriends();
            bridge.Tell("friends before");
            Bridge().Authenticate();
            bridge.Tell("authenticate");
            bridge.Frames(&provider, 2);
            bridge.Write("name=" + Bridge().LocalPlayerAlias() + " image=" + (Bridge().LocalPlayerImage() != nullptr ? "yes" : "no"));
            Bridge().Authenticate();
            bridge.Tell("again");
            // The users answer: the count, each record, its photo (the placeholder: the local player has
            // none), then the notice.
            Bridge().LoadUsers({"L:Ada"});
            bridge.Frames(&provider, 1);
            Bridge().ShowAchievementsUI();
            Bridge().ShowLeaderboardUI(nullptr, 2);
            bridge.Write(std::string("shown ") + (GetShownAchievementWrapper() != nullptr ? "yes" : "no") + " " +
                                 (GetShownLeaderboardWrapper() != nullptr ? "yes" : "no"));
            bridge.Frames(&provider, 1);
            bridge.Write(std::string("shown ") + (GetShownAchievementWrapper() != nullptr ? "yes" : "no") + " " +
                                 (GetShownLeaderboardWrapper() != nullptr ? "yes" : "no"));
            bridge.End(folder);
        },
        ::testing::ExitedWithCode(0),
        "trace:\ngc: friends before: \\[FriendsCallbackWrapper 0\\]\ngc: authenticate:\n"
        "gc: frame: \\[AuthenticateCallbackWrapper 1\\]\ngc: frame:\ngc: name=Ada image=yes\n"
        "gc: again: \\[AuthenticateCallbackWrapper 1\\]\n"
        "gc: frame: \\[ClearUsers 1\\] \\[SetUser Ada L:Ada 0\\] \\[SetUserImage texture 0\\] \\[TriggerUsersCallbackWrapper\\]\n"
        "gc: shown yes yes\ngc: frame:\ngc: shown no no\n");
}

// Progress before sign-in is dropped without a notice. Later, 50 over a cached 40 gives a 1 and
// then, after the reload, a 0. Reporting 30 over 50 and 100 over 100 gives two zeros each, hence
// four frames with a 0 and an empty fifth. The last load still holds 50, so the lower report
// changed nothing.
TEST(GameCenterBridgeDeathTest, TheAchievementCacheDecidesWhichProgressIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto folder = std::make_unique<TemporaryFolder>("gamecenter");
            LocalGameServicesProvider provider(*folder / "game-services.bin", "Ada");
            BridgeRun bridge(&provider);
            Bridge().ReportProgress("collector", 10.0);
            bridge.Tell("before sign-in");
            bridge.Frames(&provider, 1);
            Bridge().Authenticate();
            bridge.Frames(&provider, 2);
            // No cache yet: the reload builds it and the step finds the identifier missing.
            Bridge().ReportProgress("collector", 40.0);
            Bridge().ReportProgress("done", 100.0);
            bridge.Frames(&provider, 3);
            Bridge().LoadAchievements();
            bridge.Frames(&provider, 1);
            bridge.Write("cached " + std::to_string(GetAchievementCache()->size()));
            // With a cache, the report runs at once and again after the reload, which finds it done.
            Bridge().ReportProgress("collector", 50.0);
            bridge.Frames(&provider, 3);
            Bridge().ReportProgress("collector", 30.0);
            Bridge().ReportProgress("done", 100.0);
            bridge.Frames(&provider, 5);
            Bridge().LoadAchievements();
            bridge.Frames(&provider, 1);
            bridge.End(folder);
        },
        ::testing::ExitedWithCode(0),
        "trace:\ngc: before sign-in:\ngc: frame:\n"
        "gc: frame: \\[AuthenticateCallbackWrapper 1\\]\ngc: frame:\n"
        "gc: frame: \\[ProgressCallbackWrapper 1\\]\ngc: frame: \\[ProgressCallbackWrapper 1\\]\ngc: frame:\n"
        "gc: frame: \\[AchievementCallbackWrapper collector=40 done=100!\\]\ngc: cached 2\n"
        "gc: frame: \\[ProgressCallbackWrapper 1\\]\ngc: frame: \\[ProgressCallbackWrapper 0\\]\ngc: frame:\n"
        "(gc: frame: \\[ProgressCallbackWrapper 0\\]\n){4}gc: frame:\n"
        "gc: frame: \\[AchievementCallbackWrapper collector=50 done=100!\\]\n");
}

// The two scores are picked for their words: 2^40 fills only the high one, and 2147483648 sets the
// top bit of the low one, which makes it negative as a signed number. Both score loads arrive in
// one frame, because data is not held to one delivery per frame as queued notices are. After the
// dispose the board gets no Set call, yet the platform still receives the completion.
TEST(GameCenterBridgeDeathTest, ScoresTravelAsTwoWordsAndLeaderboardResultsReachTheirRequestUntilItIsDisposed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto folder = std::make_unique<TemporaryFolder>("gamecenter");
            LocalGameServicesProvider provider(*folder / "game-services.bin", "Ada");
            BridgeRun bridge(&provider);
            Bridge().Authenticate();
            bridge.Frames(&provider, 1);
            Bridge().ReportScore(int64_t(1) << 40, "arena");
            Bridge().ReportScore(2147483648LL, "bonus");
            bridge.Frames(&provider, 2);
            Bridge().LoadScores("arena");
            Bridge().LoadScores("bonus");
            bridge.Frames(&provider, 1);

            scripting::Ref<GameCenterBridgeTests::Board> board = scripting::MakeRef<GameCenterBridgeTests::Board>();
            Bridge().LeaderboardLoadScoresWithUsers(board.Get(), "arena", 1, {"L:Ada"});
            const auto* record = static_cast<const GameCenterLeaderboard*>(board->handlePtr);
            bridge.Write("query from=" + std::to_string(record->leaderboard.rangeStart) + " count=" +
                         std::to_string(record->leaderboard.rangeLength) + " scope=" + std::to_string(record->leaderboard.playerScope) +
                         " time=" + std::to_string(record->leaderboard.timeScope) + " loading=" + std::to_string(Bridge().LeaderboardLoading(board.Get())));
            bridge.Frames(&provider, 1);
            bridge.Write("loading=" + std::to_string(Bridge().LeaderboardLoading(board.Get())));
            // A second load releases the first record; one disposed before its answer hears nothing.
            Bridge().LeaderboardLoadScores(board.Get(), "arena", 2, 5, 0, 2);
            Bridge().LeaderboardDispose(board.Get());
            Bridge().LeaderboardDispose(board.Get());
            bridge.Write(std::string("handle ") + (board->handlePtr == nullptr ? "null" : "set"));
            bridge.Frames(&provider, 1);
            bridge.End(folder);
        },
        ::testing::ExitedWithCode(0),
        "trace:\ngc: frame: \\[AuthenticateCallbackWrapper 1\\]\n"
        "gc: frame: \\[ScoreCallbackWrapper 1\\]\ngc: frame: \\[ScoreCallbackWrapper 1\\]\n"
        "gc: frame: \\[ScoreLoaderCallbackWrapper arena low=0 high=256 value=1099511627776 rank=1 by=L:Ada\\] "
        "\\[ScoreLoaderCallbackWrapper bonus low=-2147483648 high=0 value=2147483648 rank=1 by=L:Ada\\]\n"
        "gc: query from=1 count=10 scope=0 time=1 loading=1\n"
        "gc: frame: \\[SetScores 1\\] \\[SetLocalScore L:Ada 0\\] \\[SetMaxRange 1\\] \\[SetTitle arena\\] \\[LeaderboardCallbackWrapper 1\\]\n"
        "gc: loading=0\ngc: handle null\ngc: frame: \\[LeaderboardCallbackWrapper 1\\]\ndone\n");
}

// One run reports a score, the next loads it: both use the provider QUARN_GAME_SERVICES chooses over
// one preferences folder.
TEST(GameCenterBridgeDeathTest, WithTheLocalProviderAScoreReportedInOneRunIsLoadedInTheNext)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each child runs the test again from the start: the folder has a name all of them know, under the
    // test's home, and only the parent clears it.
    const char* home = std::getenv("HOME");
    // Checked before use because building a std::string from a null pointer is undefined.
    ASSERT_NE(home, nullptr);
    const std::string base = std::string(home) + "/gamecenter-two-runs";
    // googletest hands this flag to the child it starts, so an empty value means the parent. If a
    // child cleared the folder, the second one would delete the score the first had stored before
    // it could load it.
    const bool parent = GTEST_FLAG_GET(internal_run_death_test).empty();
    if (parent)
        std::filesystem::remove_all(base);
    // The provider's file lands beside the preferences file: with prefs.bin in base/prefs, the
    // trace expects the store at base/prefs/game-services.bin.
    const std::string prefs = base + "/prefs/prefs.bin";
    // Runs only inside a child and never returns, since End leaves the process. The two runs share
    // nothing in memory, so the score can only pass between them through the folder.
    auto localRun = [&](bool report) {
        // The variables must be set before BridgeRun is built, because that is where the provider
        // is chosen from the environment. The final 1 overwrites a value inherited from the shell.
        setenv("QUARN_PREFS_PATH", prefs.c_str(), 1);
        DefaultsStore::SetStandardPath(prefs);
        // Both runs must name the same player, or the loaded score would not come back as by
        // L:Ada.
        setenv("QUARN_GAME_SERVICES", "local", 1);
        setenv("QUARN_GAME_SERVICES_PLAYER", "Ada", 1);
        BridgeRun bridge(nullptr, true);
        Bridge().Authenticate();
        // Null makes Frames look up the provider the bridge holds, as the test has no pointer to
        // the one chosen from the environment.
        bridge.Frames(nullptr, 1);
        // The load is not preceded by a report in its own run, so the value it finds must have
        // been written by the earlier one.
        if (report)
            Bridge().ReportScore(1234, "arena");
        else
            Bridge().LoadScores("arena");
        bridge.Frames(nullptr, 1);
        bridge.Write("store " + GameServicesStorePath());
        bridge.End();
    };
    // This must come first, as it leaves the score behind. It also pins the full path of the
    // store, which the second expectation leaves open.
    EXPECT_EXIT(localRun(true), ::testing::ExitedWithCode(0),
                "trace:\ngc: frame: \\[AuthenticateCallbackWrapper 1\\]\ngc: frame: \\[ScoreCallbackWrapper 1\\]\ngc: store " + base + "/prefs/game-services.bin\ndone\n");
    // 1234 fits in the low word, so high is 0 and the joined value equals low.
    EXPECT_EXIT(localRun(false), ::testing::ExitedWithCode(0),
                "trace:\ngc: frame: \\[AuthenticateCallbackWrapper 1\\]\n"
                "gc: frame: \\[ScoreLoaderCallbackWrapper arena low=1234 high=0 value=1234 rank=1 by=L:Ada\\]\ngc: store .*\ndone\n");
    if (parent)
        std::filesystem::remove_all(base);
}

// Descriptions come as the count, each record, then (every image load counted, failed ones too) the
// queued trigger; a reset is stored and answered.
TEST(GameCenterBridgeDeathTest, AchievementDescriptionsArriveBeforeTheirTriggerAndAResetEmptiesThem)
{
    // Before sign-in the count is 0 and the trigger follows a frame later; after sign-in count,
    // records and trigger share one frame. The descriptions are those of the achievements reported
    // so far, so a reset brings the count from 2 back to 0.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto folder = std::make_unique<TemporaryFolder>("gamecenter");
            LocalGameServicesProvider provider(*folder / "game-services.bin", "Ada");
            BridgeRun bridge(&provider);
            Bridge().LoadAchievementDescriptions();
            bridge.Frames(&provider, 2);
            Bridge().Authenticate();
            bridge.Frames(&provider, 1);
            Bridge().ReportProgress("collector", 40.0);
            Bridge().ReportProgress("first.win", 100.0);
            bridge.Frames(&provider, 2);
            Bridge().LoadAchievementDescriptions();
            bridge.Frames(&provider, 1);
            Bridge().ResetAllAchievements();
            bridge.Frames(&provider, 1);
            Bridge().LoadAchievementDescriptions();
            bridge.Frames(&provider, 1);
            bridge.End(folder);
        },
        ::testing::ExitedWithCode(0),
        "trace:\ngc: frame: \\[ClearAchievementDescriptions 0\\]\ngc: frame: \\[TriggerAchievementDescriptionCallback\\]\n"
        "gc: frame: \\[AuthenticateCallbackWrapper 1\\]\n"
        "gc: frame: \\[ProgressCallbackWrapper 1\\]\ngc: frame: \\[ProgressCallbackWrapper 1\\]\n"
        "gc: frame: \\[ClearAchievementDescriptions 2\\] \\[SetAchievementDescription collector collector 0 0\\] "
        "\\[SetAchievementDescription first.win first.win 0 1\\] \\[TriggerAchievementDescriptionCallback\\]\n"
        "gc: frame: \\[TriggerResetAchievementCallback 1\\]\n"
        "gc: frame: \\[ClearAchievementDescriptions 0\\] \\[TriggerAchievementDescriptionCallback\\]\ndone\n");
}

// The script platform itself over the bridge and the local provider: sign-in fills the local user, two
// leaderboard loads in a row both complete into the second callback, and a user filter loads by the
// filter's IDs whatever the range.
TEST(GameCenterBridgeDeathTest, TheScriptPlatformSignsInReportsAndLoadsLeaderboardsThroughTheBridge)
{
    // The recording classes are taken out of the way here, so the frame lines stay empty and the
    // trace is made of what the script callbacks write.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            using namespace QuarnEngine::SocialPlatforms;
            using namespace QuarnEngine::SocialPlatforms::GameCenter;
            auto folder = std::make_unique<TemporaryFolder>("gamecenter");
            LocalGameServicesProvider provider(*folder / "game-services.bin", "Ada");
            BridgeRun bridge(&provider);
            SetGameCenterScriptClasses(nullptr);
            GameCenterPlatform platform;
            auto note = [&](const std::string& what) { return GameCenterPlatform::BoolCallback::FromFunction([&bridge, what](bool ok) {
                                                           // The label is captured by copy because the callback
                                                           // runs after note has returned; the bridge is
                                                           // captured by reference and has to outlive it. The
                                                           // text is written as soon as the callback fires, so
                                                           // "second true" stands above the line of the frame
                                                           // that delivered it.
                                                           bridge.Write(what + (ok ? " true" : " false"));
                                                       }); };
            platform.Authenticate(platform.get_localUser(), note("authenticated"));
            bridge.Frames(&provider, 1);
            bridge.Write("user " + platform.get_localUser()->get_userName() + " " + platform.get_localUser()->get_id() +
                         (platform.get_localUser()->get_authenticated() ? " signed in" : " signed out"));
            platform.ReportScore(int64_t(1) << 40, "arena", note("reported"));
            bridge.Frames(&provider, 1);
            scripting::Ref<Leaderboard> first = platform.CreateLeaderboard();
            first->set_id("arena");
            scripting::Ref<Leaderboard> second = platform.CreateLeaderboard();
            second->set_id("arena");
            second->set_range(Range(5, 1)); // outside rank 1, but the filter decides
            auto filter = scripting::Array<std::string>::New(1);
            (*filter)[0] = platform.get_localUser()->get_id();
            second->SetUserFilter(filter);
            platform.LoadScores(scripting::Ref<scripting::ScriptObject>(first), note("first"));
            platform.LoadScores(scripting::Ref<scripting::ScriptObject>(second), note("second"));
            bridge.Write(std::string("loading ") + (platform.GetLoading(scripting::Ref<scripting::ScriptObject>(first)) ? "yes" : "no"));
            bridge.Frames(&provider, 2);
            for (const scripting::Ref<Leaderboard>& board : {first, second})
                bridge.Write("scores " + std::to_string(board->get_scores()->Length()) + " value " +
                             (board->get_scores()->Length() > 0 ? std::to_string((*board->get_scores())[0]->get_value()) : "-") + " title " +
                             board->get_title() + " max " + std::to_string(board->get_maxRange()));
            bridge.End(folder);
        },
        ::testing::ExitedWithCode(0),
        "trace:\ngc: authenticated true\ngc: frame:\ngc: user Ada L:Ada signed in\ngc: reported true\ngc: frame:\n"
        "gc: loading yes\ngc: second true\ngc: frame:\ngc: second true\ngc: frame:\n"
        "gc: scores 1 value 1099511627776 title arena max 1\ngc: scores 1 value 1099511627776 title arena max 1\ndone\n");
}
