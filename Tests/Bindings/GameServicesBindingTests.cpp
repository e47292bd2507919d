// The game-services bindings: every registration string resolves and forwards its converted arguments to
// the installed bridge; without one, the first call says so and every answer is that of a missing
// player service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BindingsTestSupport.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Runtime/Bindings/GameServicesBindings.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
using namespace gamecenter_bindings;

// The preprocessor glues this prefix to the member literal that follows it, so a lookup string
// comes out whole, such as the class path, "::" and then "Internal_UserName()". The "::" is part
// of the prefix, so members are written without it.
#define GC_PLATFORM "QuarnEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"
#define GC_BOARD "QuarnEngine.SocialPlatforms.GameCenter.GcLeaderboard::"

// Each member resolves its registration string in its default initializer, so constructing the
// struct is already the lookup of the whole table. Both tests construct it before they change the
// bridge, and the calls still reach the bridge set afterwards: the bridge is looked up when a
// binding is called, not when it is resolved.
struct GameCenterBindingCalls
{
    Call authenticate = ResolvedBinding<Call>(GC_PLATFORM "Internal_Authenticate()");
    Flag authenticated = ResolvedBinding<Flag>(GC_PLATFORM "Internal_Authenticated()");
    Text userName = ResolvedBinding<Text>(GC_PLATFORM "Internal_UserName()");
    Text userID = ResolvedBinding<Text>(GC_PLATFORM "Internal_UserID()");
    Flag underage = ResolvedBinding<Flag>(GC_PLATFORM "Internal_Underage()");
    Image userImage = ResolvedBinding<Image>(GC_PLATFORM "Internal_UserImage()");
    Call loadFriends = ResolvedBinding<Call>(GC_PLATFORM "Internal_LoadFriends()");
    Call loadDescriptions = ResolvedBinding<Call>(GC_PLATFORM "Internal_LoadAchievementDescriptions()");
    Call loadAchievements = ResolvedBinding<Call>(GC_PLATFORM "Internal_LoadAchievements()");
    // The parameter list belongs to the lookup string. It has to agree with the function type in
    // the angle brackets, because the call is made through that type.
    ReportProgress reportProgress = ResolvedBinding<ReportProgress>(GC_PLATFORM "Internal_ReportProgress(System.String,System.Double)");
    ReportScore reportScore = ResolvedBinding<ReportScore>(GC_PLATFORM "Internal_ReportScore(System.Int64,System.String)");
    LoadScores loadScores = ResolvedBinding<LoadScores>(GC_PLATFORM "Internal_LoadScores(System.String)");
    Call showAchievements = ResolvedBinding<Call>(GC_PLATFORM "Internal_ShowAchievementsUI()");
    // This takes no arguments, yet it ends in the same bridge method as showSpecific. The binding
    // supplies a null category and a time scope of 2 itself.
    Call showLeaderboard = ResolvedBinding<Call>(GC_PLATFORM "Internal_ShowLeaderboardUI()");
    LoadUsers loadUsers = ResolvedBinding<LoadUsers>(GC_PLATFORM "Internal_LoadUsers(System.String[])");
    Call reset = ResolvedBinding<Call>(GC_PLATFORM "Internal_ResetAllAchievements()");
    ShowDefaultAchievementBanner banner =
        ResolvedBinding<ShowDefaultAchievementBanner>(GC_PLATFORM "Internal_ShowDefaultAchievementBanner(System.Boolean)");
    ShowSpecificLeaderboard showSpecific =
        ResolvedBinding<ShowSpecificLeaderboard>(GC_PLATFORM "Internal_ShowSpecificLeaderboardUI(System.String,System.Int32)");
    LeaderboardLoadScores boardLoad = ResolvedBinding<LeaderboardLoadScores>(
        GC_BOARD "Internal_LoadScores(System.String,System.Int32,System.Int32,System.Int32,System.Int32)");
    LeaderboardLoadScoresWithUsers boardLoadUsers =
        ResolvedBinding<LeaderboardLoadScoresWithUsers>(GC_BOARD "Internal_LoadScoresWithUsers(System.String,System.Int32,System.String[])");
    LeaderboardLoading boardLoading = ResolvedBinding<LeaderboardLoading>(GC_BOARD "Loading()");
    LeaderboardDispose boardDispose = ResolvedBinding<LeaderboardDispose>(GC_BOARD "Dispose()");
};

// Writes down each forwarded call with its arguments.
class RecordingGameCenterBridge : public GameCenterBridge
{
public:
    // Calls are kept in order and compared as a whole list, so a missing, extra or swapped call
    // fails the test. The query methods leave no entry; their return values are checked directly.
    std::vector<std::string> calls;
    void Note(const std::string& call) { calls.push_back(call); }
    // Brackets around each id keep the boundaries visible: {"b", "a", "b"} becomes "<b><a><b>",
    // and an empty list becomes an empty text.
    static std::string Join(const std::vector<std::string>& ids)
    {
        std::string text;
        for (const std::string& id : ids)
            text += "<" + id + ">";
        return text;
    }

    void Authenticate() override { Note("Authenticate"); }
    // The queries answer with values that differ from the ones given without a bridge (true
    // against false, a name against empty text), so a binding that never forwarded could not pass.
    bool IsAuthenticated() override { return true; }
    std::string LocalPlayerAlias() override { return "Ada"; }
    std::string LocalPlayerID() override { return "L:Ada"; }
    bool LocalPlayerIsUnderage() override { return true; }
    scripting::Ref<scripting::ScriptObject> LocalPlayerImage() override { return image; }
    void LoadFriends() override { Note("LoadFriends"); }
    void LoadUsers(std::vector<std::string> ids) override { Note("LoadUsers " + Join(ids)); }
    void LoadAchievementDescriptions() override { Note("LoadAchievementDescriptions"); }
    void LoadAchievements() override { Note("LoadAchievements"); }
    // std::to_string prints a double with six decimals, which is why 42.5 is expected as
    // "42.500000".
    void ReportProgress(const std::string& id, double progress) override { Note("ReportProgress " + id + " " + std::to_string(progress)); }
    void ReportScore(int64_t value, const std::string& category) override { Note("ReportScore " + std::to_string(value) + " " + category); }
    void LoadScores(const std::string& category) override { Note("LoadScores " + category); }
    void ShowAchievementsUI() override { Note("ShowAchievementsUI"); }
    // The category comes as a pointer so that "no category" (null) stays distinct from an empty
    // category name.
    void ShowLeaderboardUI(const std::string* category, int64_t timeScope) override
    {
        Note("ShowLeaderboardUI " + (category != nullptr ? *category : std::string("(none)")) + " " + std::to_string(timeScope));
    }
    void ResetAllAchievements() override { Note("ResetAllAchievements"); }
    void SetShowDefaultAchievementBanner(bool show) override { Note(std::string("Banner ") + (show ? "on" : "off")); }
    void LeaderboardLoadScores(scripting::ScriptObject* self, const std::string& category, int32_t from, int32_t count, int32_t playerScope,
                               int32_t timeScope) override
    {
        // The receiver is compared by identity with the bridge's own board, so a binding that
        // passed on a different object would be noted as "other". The four numbers are written in
        // parameter order.
        Note(std::string(self == board.Get() ? "board" : "other") + " LoadScores " + category + " " + std::to_string(from) + " " +
             std::to_string(count) + " " + std::to_string(playerScope) + " " + std::to_string(timeScope));
    }
    void LeaderboardLoadScoresWithUsers(scripting::ScriptObject* self, const std::string& category, int32_t timeScope,
                                        std::vector<std::string> ids) override
    {
        Note(std::string(self == board.Get() ? "board" : "other") + " LoadScoresWithUsers " + category + " " + std::to_string(timeScope) +
             " " + Join(ids));
    }
    bool LeaderboardLoading(scripting::ScriptObject*) override { return true; }
    void LeaderboardDispose(scripting::ScriptObject*) override { Note("Dispose"); }

    scripting::Ref<scripting::ScriptObject> image = scripting::MakeRef<ScriptingHandleObject>();
    scripting::Ref<scripting::ScriptObject> board = scripting::MakeRef<ScriptingHandleObject>();
};

// The caller owns the returned array through the Ref. The tests pass .Get() of the temporary
// straight into a call, which works because the temporary lives until the end of that full
// expression.
scripting::Ref<scripting::Array<std::string>> GameCenterIds(std::vector<std::string> ids)
{
    auto array = scripting::Array<std::string>::New(static_cast<int32_t>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = ids[i];
    return array;
}

// The installed bridge is state shared by the whole process. The fixture saves it before the test
// body and puts it back afterwards, also when an assertion ends the body early. This matters
// because the first test installs a bridge that lives on its own stack.
class GameServicesBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureBindingsTestEnvironment();
        m_Saved = GetGameCenterBridge();
    }
    void TearDown() override { SetGameCenterBridge(m_Saved); }

private:
    GameCenterBridge* m_Saved = nullptr;
};
} // namespace

TEST_F(GameServicesBindings, EveryBindingForwardsItsConvertedArgumentsToTheBridge)
{
    GameCenterBindingCalls calls;
    RecordingGameCenterBridge bridge;
    SetGameCenterBridge(&bridge);

    EXPECT_TRUE(calls.authenticated());
    EXPECT_EQ(calls.userName(), "Ada");
    EXPECT_EQ(calls.userID(), "L:Ada");
    EXPECT_TRUE(calls.underage());
    // Compares object identity: the binding must hand back the very image object the bridge holds,
    // not an equal one.
    EXPECT_EQ(calls.userImage(), bridge.image);
    EXPECT_TRUE(calls.boardLoading(bridge.board.Get()));

    calls.authenticate();
    calls.loadFriends();
    calls.loadDescriptions();
    calls.loadAchievements();
    calls.reportProgress("collector", 42.5);
    // 1 << 40 is 1099511627776, beyond 32 bits; a score narrowed to 32 bits on the way would
    // arrive as 0.
    calls.reportScore(int64_t(1) << 40, "arena");
    calls.loadScores("arena");
    calls.showAchievements();
    calls.showLeaderboard();
    // Unsorted ids with a repeat show that order and duplicates survive the conversion from script
    // array to vector.
    calls.loadUsers(GameCenterIds({"b", "a", "b"}).Get());
    // A null array reaches the bridge as an empty list, noted as "LoadUsers " with nothing after
    // the space.
    calls.loadUsers(nullptr);
    calls.reset();
    calls.banner(true);
    calls.showSpecific("weekly", 1);
    // The numbers 3, 7, 1 and 0 all differ, so any two swapped arguments would change the recorded
    // text.
    calls.boardLoad(bridge.board.Get(), "arena", 3, 7, 1, 0);
    calls.boardLoadUsers(bridge.board.Get(), "arena", 1, GameCenterIds({"L:Ada", "x"}).Get());
    calls.boardDispose(bridge.board.Get());
    const std::vector<std::string> expected = {
        "Authenticate",
        "LoadFriends",
        "LoadAchievementDescriptions",
        "LoadAchievements",
        "ReportProgress collector 42.500000",
        "ReportScore 1099511627776 arena",
        "LoadScores arena",
        "ShowAchievementsUI",
        "ShowLeaderboardUI (none) 2",
        "LoadUsers <b><a><b>",
        "LoadUsers ",
        "ResetAllAchievements",
        "Banner on",
        "ShowLeaderboardUI weekly 1",
        "board LoadScores arena 3 7 1 0",
        "board LoadScoresWithUsers arena 1 <L:Ada><x>",
        "Dispose",
    };
    EXPECT_EQ(bridge.calls, expected);
}

TEST_F(GameServicesBindings, WithoutABridgeTheFirstCallSaysSoAndEveryAnswerIsThatOfAMissingService)
{
    GameCenterBindingCalls calls;
    SetGameCenterBridge(nullptr);
    // The capture must exist before the first call, since that call is the one that logs.
    BindingsLogCapture log;
    calls.authenticate();
    EXPECT_FALSE(calls.authenticated());
    EXPECT_EQ(calls.userName(), "");
    EXPECT_EQ(calls.userID(), "");
    EXPECT_FALSE(calls.underage());
    EXPECT_EQ(calls.userImage(), nullptr);
    scripting::Ref<scripting::ScriptObject> board = scripting::MakeRef<ScriptingHandleObject>();
    EXPECT_FALSE(calls.boardLoading(board.Get()));
    calls.boardDispose(board.Get());
    // Eight calls were made and one message is expected, so the later calls answer silently. The
    // assertion is fatal because the next line indexes the list.
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], "The game-services bridge is not installed: GameCenterPlatform answers as if no player service were present");
}
