// The game-services bridge over a provider that has what the local one lacks: friends, other players
// and photos (a PNG made here, a failed load, bytes that are no image), answering on its own worker
// thread. Photos decode into textures (anything unreadable gives the placeholder), each request counts
// its own photos, new achievements carry the completion banner only from system 5.0 on and when asked,
// and a leaderboard request hears "SetScores" only through a member that takes the one array.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Quarn/GameCenterBridge.h"
#include "GameCenterTestSupport.h"
#include "Platform/GameServices/GameServicesWorker.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace GameCenterPhotoTests
{
using gamecentertest::DescriptionRecord;
using gamecentertest::Note;
using gamecentertest::ScoreRecord;
using gamecentertest::UserRecord;

// "none", or the texture's size and format, with its first stored pixel when it is not the 76 x 76
// placeholder (whose pixels are never written).
std::string DescribeImage(scripting::ScriptObject* object)
{
    auto* texture = dynamic_cast<Texture2D*>(GetWrapperCachedPtr(object));
    if (texture == nullptr)
        return "none";
    const SharedTextureData* data = texture->GetTextureData();
    std::string text = std::to_string(texture->GetSourceWidth()) + "x" + std::to_string(texture->GetSourceHeight()) + "/" +
                       (data != nullptr ? std::to_string(int(data->GetFormat())) : std::string("-"));
    if (texture->GetSourceWidth() != 76 && data != nullptr)
    {
        const ColorRGBAf pixel = texture->GetPixel(0, 0, 0);
        for (float channel : {pixel.r, pixel.g, pixel.b, pixel.a})
            text += " " + std::to_string(int(std::lround(channel * 255.0f)));
    }
    return text;
}
std::string DescribeImage(const scripting::Value& image) { return image.IsNull() ? "null" : DescribeImage(image.GetObject()); }

class Platform : public scripting::ScriptObject
{
public:
    static void AuthenticateCallbackWrapper(int32_t result) { Note("AuthenticateCallbackWrapper " + std::to_string(result)); }
    static void ClearFriends(int32_t count) { Note("ClearFriends " + std::to_string(count)); }
    static void SetFriends(UserRecord user, int32_t index)
    {
        Note("SetFriends " + user.userName + " " + user.userID + " friend=" + std::to_string(user.isFriend) + " image=" +
             DescribeImage(user.image) + " " + std::to_string(index));
    }
    static void SetFriendImage(scripting::Value image, int32_t index) { Note("SetFriendImage " + DescribeImage(image) + " " + std::to_string(index)); }
    static void TriggerFriendsCallbackWrapper(int32_t result) { Note("TriggerFriendsCallbackWrapper " + std::to_string(result)); }
    static void ClearUsers(int32_t count) { Note("ClearUsers " + std::to_string(count)); }
    static void SetUser(UserRecord user, int32_t index) { Note("SetUser " + user.userID + " " + std::to_string(index)); }
    static void SetUserImage(scripting::Value image, int32_t index) { Note("SetUserImage " + DescribeImage(image) + " " + std::to_string(index)); }
    static void TriggerUsersCallbackWrapper() { Note("TriggerUsersCallbackWrapper"); }
    static void ClearAchievementDescriptions(int32_t count) { Note("ClearAchievementDescriptions " + std::to_string(count)); }
    static void SetAchievementDescription(DescriptionRecord record, int32_t index)
    {
        Note("SetAchievementDescription " + record.identifier + " image=" + DescribeImage(record.image) + " " + std::to_string(index));
    }
    static void SetAchievementDescriptionImage(scripting::Value image, int32_t index)
    {
        Note("SetAchievementDescriptionImage " + DescribeImage(image) + " " + std::to_string(index));
    }
    static void TriggerAchievementDescriptionCallback() { Note("TriggerAchievementDescriptionCallback"); }
    static void ProgressCallbackWrapper(int32_t result) { Note("ProgressCallbackWrapper " + std::to_string(result)); }
    static void LeaderboardCallbackWrapper(int32_t result) { Note("LeaderboardCallbackWrapper " + std::to_string(result)); }
};

// A leaderboard request whose members take what the bridge hands them.
class Board : public ScriptingHandleObject
{
public:
    void SetScores(scripting::Ref<scripting::Array<ScoreRecord>> scores)
    {
        std::string text = "SetScores";
        for (const ScoreRecord& score : *scores)
            text += " " + score.playerID + "=" + std::to_string(score.low) + "#" + std::to_string(score.rank);
        Note(text);
    }
    void SetLocalScore(ScoreRecord score) { Note("SetLocalScore " + score.playerID + "=" + std::to_string(score.low)); }
    void SetMaxRange(uint32_t range) { Note("SetMaxRange " + std::to_string(range)); }
    void SetTitle(std::string title) { Note("SetTitle " + title); }
};
// One whose SetScores takes a second parameter: the bridge leaves it alone.
class OddBoard : public ScriptingHandleObject
{
public:
    void SetScores(scripting::Ref<scripting::Array<ScoreRecord>> scores, int32_t extra)
    {
        Note("OddSetScores " + std::to_string(scores != nullptr ? scores->Length() : -1) + " " + std::to_string(extra));
    }
    void SetLocalScore(ScoreRecord score) { Note("OddSetLocalScore " + score.playerID); }
    void SetMaxRange(uint32_t range) { Note("OddSetMaxRange " + std::to_string(range)); }
    void SetTitle(std::string title) { Note("OddSetTitle " + title); }
};
} // namespace GameCenterPhotoTests

SCRIPT_REGISTER_CLASS(GameCenterPhotoTests::Board, "GameCenterPhotoTests.dll", "GameCenterPhotoTests", "Board")
{
    using GameCenterPhotoTests::Board;
    c.Method<&Board::SetScores>("SetScores");
    c.Method<&Board::SetLocalScore>("SetLocalScore");
    c.Method<&Board::SetMaxRange>("SetMaxRange");
    c.Method<&Board::SetTitle>("SetTitle");
}
SCRIPT_REGISTER_CLASS(GameCenterPhotoTests::OddBoard, "GameCenterPhotoTests.dll", "GameCenterPhotoTests", "OddBoard")
{
    using GameCenterPhotoTests::OddBoard;
    c.Method<&OddBoard::SetScores>("SetScores");
    c.Method<&OddBoard::SetLocalScore>("SetLocalScore");
    c.Method<&OddBoard::SetMaxRange>("SetMaxRange");
    c.Method<&OddBoard::SetTitle>("SetTitle");
}
SCRIPT_REGISTER_CLASS(GameCenterPhotoTests::Platform, "GameCenterPhotoTests.dll", "GameCenterPhotoTests", "Platform")
{
    using GameCenterPhotoTests::Platform;
    c.Method<&Platform::AuthenticateCallbackWrapper>("AuthenticateCallbackWrapper");
    c.Method<&Platform::ClearFriends>("ClearFriends");
    c.Method<&Platform::SetFriends>("SetFriends");
    c.Method<&Platform::SetFriendImage>("SetFriendImage");
    c.Method<&Platform::TriggerFriendsCallbackWrapper>("TriggerFriendsCallbackWrapper");
    c.Method<&Platform::ClearUsers>("ClearUsers");
    c.Method<&Platform::SetUser>("SetUser");
    c.Method<&Platform::SetUserImage>("SetUserImage");
    c.Method<&Platform::TriggerUsersCallbackWrapper>("TriggerUsersCallbackWrapper");
    c.Method<&Platform::ClearAchievementDescriptions>("ClearAchievementDescriptions");
    c.Method<&Platform::SetAchievementDescription>("SetAchievementDescription");
    c.Method<&Platform::SetAchievementDescriptionImage>("SetAchievementDescriptionImage");
    c.Method<&Platform::TriggerAchievementDescriptionCallback>("TriggerAchievementDescriptionCallback");
    c.Method<&Platform::ProgressCallbackWrapper>("ProgressCallbackWrapper");
    c.Method<&Platform::LeaderboardCallbackWrapper>("LeaderboardCallbackWrapper");
}

namespace
{
// A 3 x 2 RGBA photo, rows stored bottom first; its first stored pixel is (200, 10, 20, 255).
std::vector<uint8_t> PhotoTestPng()
{
    const uint8_t pixels[2][3][4] = {{{200, 10, 20, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
                                     {{255, 255, 255, 255}, {0, 0, 0, 255}, {9, 9, 9, 128}}};
    dynamic_array<uint8_t> bytes;
    if (!WritePNGImage(pixels, 3, 2, 12, kTexFormatRGBA32, &bytes, AppendToByteSink))
        return {};
    return std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.size());
}

// A player service with friends and photos. Its answers run on its one worker thread in request
// order; held photo answers wait until the test releases them, in the order it chooses. The settings
// are made before the first request and only read afterwards.
class PhotoTestProvider : public GameServicesProvider
{
public:
    struct Photo
    {
        std::string error;
        std::vector<uint8_t> png;
    };

    std::vector<std::string> friendIDs;
    std::map<std::string, GameServicesPlayer> players;
    std::map<std::string, Photo> photos; // a player without one fails to load
    std::vector<GameServicesAchievementDescription> descriptions;
    std::map<std::string, Photo> descriptionImages; // keyed by identifier; none fails to load
    bool holdPhotos = false;
    std::string scoresError;
    GameServicesLeaderboard board;

    bool IsAuthenticated() const override { return m_Authenticated; }
    GameServicesPlayer LocalPlayer() const override { return {"Me", "P:me", false, false}; }
    void Authenticate(std::function<void(bool)> done) override
    {
        Post([this, done] {
            m_Authenticated = true;
            done(true);
        });
    }
    void LoadFriends(std::function<void(const std::string&, std::vector<std::string>)> done) override
    {
        Post([this, done] { done("", friendIDs); });
    }
    void LoadPlayers(std::vector<std::string> ids, std::function<void(const std::string&, std::vector<GameServicesPlayer>)> done) override
    {
        Post([this, ids, done] {
            std::vector<GameServicesPlayer> found;
            for (const std::string& id : ids)
                if (auto player = players.find(id); player != players.end())
                    found.push_back(player->second);
            done("", found);
        });
    }
    void LoadPlayerPhoto(std::string playerID, std::function<void(const std::string&, GameServicesPhoto)> done) override
    {
        auto answer = [this, playerID, done] {
            auto photo = photos.find(playerID);
            if (photo == photos.end())
                return done("The photo of " + playerID + " could not be loaded", GameServicesPhoto{});
            done(photo->second.error, GameServicesPhoto{photo->second.png});
        };
        if (!holdPhotos)
            return Post(answer);
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Held.push_back(answer);
    }
    void LoadAchievementDescriptions(std::function<void(const std::string&, std::vector<GameServicesAchievementDescription>)> done) override
    {
        Post([this, done] { done("", descriptions); });
    }
    void LoadAchievementDescriptionImage(std::string identifier, std::function<void(const std::string&, GameServicesPhoto)> done) override
    {
        Post([this, identifier, done] {
            auto image = descriptionImages.find(identifier);
            if (image == descriptionImages.end())
                return done("No image for " + identifier, GameServicesPhoto{});
            done(image->second.error, GameServicesPhoto{image->second.png});
        });
    }
    void LoadAchievements(std::function<void(const std::string&, std::vector<GameServicesAchievement>)> done) override
    {
        Post([done] { done("", {}); });
    }
    void ReportAchievement(GameServicesAchievement achievement, std::function<void(const std::string&)> done) override
    {
        Post([this, achievement, done] {
            {
                std::lock_guard<std::mutex> lock(m_Lock);
                m_Reported.push_back(achievement);
            }
            done("");
        });
    }
    void ResetAchievements(std::function<void(const std::string&)> done) override
    {
        Post([done] { done(""); });
    }
    void ReportScore(std::string, int64_t, std::function<void(const std::string&)> done) override
    {
        Post([done] { done(""); });
    }
    void LoadScores(GameServicesLeaderboardQuery, std::function<void(const std::string&, GameServicesLeaderboard)> done) override
    {
        Post([this, done] { done(scoresError, scoresError.empty() ? board : GameServicesLeaderboard{}); });
    }

    // Waits until every answer let go so far has run.
    void Drain() { m_Worker.Drain(); }
    size_t HeldPhotos()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Held.size();
    }
    // Lets the held photo answer at the position go.
    void ReleasePhoto(size_t position)
    {
        std::function<void()> answer;
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            answer = std::move(m_Held.at(position));
            m_Held.erase(m_Held.begin() + static_cast<std::ptrdiff_t>(position));
        }
        Post(std::move(answer));
    }
    std::vector<GameServicesAchievement> Reported()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Reported;
    }

private:
    void Post(std::function<void()> job) { m_Worker.Post(std::move(job)); }

    std::atomic<bool> m_Authenticated{false};
    std::mutex m_Lock;
    std::vector<std::function<void()>> m_Held;
    std::vector<GameServicesAchievement> m_Reported;
    GameServicesWorker m_Worker; // last: goes first, running the answers still posted
};

void PhotoTestSystemVersion(const std::string& version)
{
    DeviceIdentity identity = GetDeviceIdentity();
    identity.systemVersion = version;
    SetDeviceIdentity(identity);
}

// A running player whose bridge calls the recording classes over the test provider, on the system
// version given.
struct PhotoBridgeRun : gamecentertest::GameCenterTestRun
{
    explicit PhotoBridgeRun(PhotoTestProvider& provider, const std::string& systemVersion = "5.0")
        : GameCenterTestRun("GameCenterPhotoTests.dll", "GameCenterPhotoTests", false, [&provider, &systemVersion] {
              PhotoTestSystemVersion(systemVersion);
              SetGameServicesProvider(&provider);
          }),
          provider(provider)
    {
    }
    // Lets every answer in, then runs frames, writing down what each delivered.
    void Frames(int count)
    {
        GameCenterTestRun::Frames(count, [this] {
            provider.Drain();
            return true;
        });
    }
    PhotoTestProvider& provider;
};

GameCenterBridge& PhotoTestBridge() { return *GetGameCenterBridge(); }

// The trace as a pattern that matches it alone.
std::string PhotoTestTrace(const std::vector<std::string>& lines)
{
    std::string pattern = "trace:\n";
    for (const std::string& line : lines)
    {
        for (char c : "gc: " + line)
        {
            if (std::string("[](){}.*+?^$|\\").find(c) != std::string::npos)
                pattern += '\\';
            pattern += c;
        }
        pattern += '\n';
    }
    return pattern + "done\n";
}

void AddPhotoTestPlayer(PhotoTestProvider& provider, const std::string& id, const std::string& alias, bool isFriend)
{
    provider.players[id] = GameServicesPlayer{alias, id, isFriend, false};
}
} // namespace

// Friends from system 5.0 on: the count, each record without an image, then one image per photo as it
// arrives (a PNG decoded at its own size; a failed load without an image the placeholder; bytes that
// are no image and a cut PNG the image loader's error image), then the one notice. The local player's
// photo becomes the user image.
namespace
{
[[noreturn]] void RunFriendsPhotosDecodeIntoTexturesAndUnreadableOnesShowTheErrorImage()
{
    PhotoTestProvider provider;
    const std::vector<uint8_t> png = PhotoTestPng();
    provider.friendIDs = {"F:ada", "F:bo", "F:cy", "F:di", "F:ed"};
    AddPhotoTestPlayer(provider, "F:ada", "Ada", true);
    AddPhotoTestPlayer(provider, "F:bo", "Bo", true);
    AddPhotoTestPlayer(provider, "F:cy", "Cy", true);
    AddPhotoTestPlayer(provider, "F:di", "Di", true);
    AddPhotoTestPlayer(provider, "F:ed", "Ed", true);
    provider.photos["P:me"] = {"", png};
    provider.photos["F:ada"] = {"", png};
    // F:bo has none: its load fails.
    provider.photos["F:cy"] = {"", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}};
    provider.photos["F:di"] = {"", std::vector<uint8_t>(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2))};
    // An error that still brings an image: the image is used.
    provider.photos["F:ed"] = {"Partly loaded", png};
    PhotoBridgeRun bridge(provider);
    PhotoTestBridge().Authenticate();
    bridge.Frames(1);
    bridge.Write("user image " + GameCenterPhotoTests::DescribeImage(PhotoTestBridge().LocalPlayerImage().Get()));
    PhotoTestBridge().LoadFriends();
    bridge.Frames(2);
    bridge.End();
}
} // namespace

TEST(GameCenterPhotoDeathTest, FriendsPhotosDecodeIntoTexturesAndUnreadableOnesShowTheErrorImage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunFriendsPhotosDecodeIntoTexturesAndUnreadableOnesShowTheErrorImage(), ::testing::ExitedWithCode(0),
                (PhotoTestTrace({"frame: [AuthenticateCallbackWrapper 1]", "user image 3x2/5 200 10 20 255",
                        "frame: [ClearFriends 5] [SetFriends Ada F:ada friend=1 image=null 0] [SetFriends Bo F:bo friend=1 image=null 1] "
                        "[SetFriends Cy F:cy friend=1 image=null 2] [SetFriends Di F:di friend=1 image=null 3] "
                        "[SetFriends Ed F:ed friend=1 image=null 4] "
                        "[SetFriendImage 3x2/5 200 10 20 255 0] [SetFriendImage 76x76/5 1] [SetFriendImage 8x8/3 255 255 255 255 2] "
                        "[SetFriendImage 8x8/3 255 255 255 255 3] [SetFriendImage 3x2/5 200 10 20 255 4] [TriggerFriendsCallbackWrapper 1]",
                        "frame:"})));
}

// Below system 5.0 no photo is asked for: each record carries a placeholder and the notice follows at once.
namespace
{
[[noreturn]] void RunBeforeSystemFiveFriendsCarryThePlaceholderAndNoPhotoIsLoaded()
{
    PhotoTestProvider provider;
    provider.holdPhotos = true;
    provider.friendIDs = {"F:ada", "F:bo"};
    AddPhotoTestPlayer(provider, "F:ada", "Ada", true);
    AddPhotoTestPlayer(provider, "F:bo", "Bo", false);
    PhotoBridgeRun bridge(provider, "4.3");
    PhotoTestBridge().Authenticate();
    bridge.Frames(1);
    PhotoTestBridge().LoadFriends();
    bridge.Frames(1);
    bridge.Write("photos asked " + std::to_string(provider.HeldPhotos()));
    bridge.End();
}
} // namespace

TEST(GameCenterPhotoDeathTest, BeforeSystemFiveFriendsCarryThePlaceholderAndNoPhotoIsLoaded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunBeforeSystemFiveFriendsCarryThePlaceholderAndNoPhotoIsLoaded(), ::testing::ExitedWithCode(0),
                (PhotoTestTrace({"frame: [AuthenticateCallbackWrapper 1]",
                        "frame: [ClearFriends 2] [SetFriends Ada F:ada friend=1 image=76x76/5 0] "
                        "[SetFriends Bo F:bo friend=0 image=76x76/5 1] [TriggerFriendsCallbackWrapper 1]",
                        "photos asked 0"})));
}

// Two user loads whose photos answer interleaved: each finishes when its own photos are in, not when
// two photos of any request are.
namespace
{
[[noreturn]] void RunOverlappingUserLoadsEachFinishAfterTheirOwnPhotos()
{
    PhotoTestProvider provider;
    provider.holdPhotos = true;
    AddPhotoTestPlayer(provider, "U:1", "One", false);
    AddPhotoTestPlayer(provider, "U:2", "Two", false);
    provider.photos["U:1"] = {"", PhotoTestPng()};
    PhotoBridgeRun bridge(provider);
    PhotoTestBridge().LoadUsers({"U:1", "U:2"});
    PhotoTestBridge().LoadUsers({"U:2", "U:1"});
    bridge.Frames(1);
    bridge.Write("held " + std::to_string(provider.HeldPhotos()));
    // Held in order: first load's 0 and 1, second load's 0 and 1.
    provider.ReleasePhoto(0); // first load, index 0
    provider.ReleasePhoto(1); // second load, index 0
    bridge.Frames(1);
    provider.ReleasePhoto(1); // second load, index 1
    bridge.Frames(1);
    provider.ReleasePhoto(0); // first load, index 1
    bridge.Frames(2);
    bridge.End();
}
} // namespace

TEST(GameCenterPhotoDeathTest, OverlappingUserLoadsEachFinishAfterTheirOwnPhotos)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunOverlappingUserLoadsEachFinishAfterTheirOwnPhotos(), ::testing::ExitedWithCode(0),
                (PhotoTestTrace({"frame: [ClearUsers 2] [SetUser U:1 0] [SetUser U:2 1] [ClearUsers 2] [SetUser U:2 0] [SetUser U:1 1]", "held 4",
                        "frame: [SetUserImage 3x2/5 200 10 20 255 0] [SetUserImage 76x76/5 0]",
                        "frame: [SetUserImage 3x2/5 200 10 20 255 1] [TriggerUsersCallbackWrapper]",
                        "frame: [SetUserImage 76x76/5 1] [TriggerUsersCallbackWrapper]", "frame:"})));
}

// An achievement the bridge creates shows the completion banner only when scripts asked for it and
// the system is 5.0 or later.
namespace
{
[[noreturn]] void RunNewAchievementsCarryTheCompletionBannerFlagFromSystemFiveOn()
{
    struct Case
    {
        const char* system;
        bool banner;
    };
    const Case cases[] = {{"5.0", true}, {"5.0", false}, {"4.3", true}, {"10.0", true}, {"4.10", true}};
    PhotoTestProvider provider;
    PhotoBridgeRun bridge(provider);
    int n = 0;
    for (const Case& c : cases)
    {
        ResetGameCenterBridge();
        PhotoTestSystemVersion(c.system);
        if (c.banner)
            PhotoTestBridge().SetShowDefaultAchievementBanner(true);
        PhotoTestBridge().ReportProgress("goal." + std::to_string(n++), 100.0);
        bridge.Frames(1);
    }
    // Versions compare by their numbers, not as text; a reset of the bridge forgets the flag.
    ResetGameCenterBridge();
    PhotoTestSystemVersion("5.0");
    PhotoTestBridge().ReportProgress("goal.after", 100.0);
    bridge.Frames(1);
    for (const GameServicesAchievement& reported : provider.Reported())
        bridge.Write(reported.identifier + " " + std::to_string(int(reported.percentComplete)) + " banner " +
                     (reported.showsCompletionBanner ? "yes" : "no"));
    bridge.End();
}
} // namespace

TEST(GameCenterPhotoDeathTest, NewAchievementsCarryTheCompletionBannerFlagFromSystemFiveOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunNewAchievementsCarryTheCompletionBannerFlagFromSystemFiveOn(), ::testing::ExitedWithCode(0),
                (PhotoTestTrace({"frame: [ProgressCallbackWrapper 1]", "frame: [ProgressCallbackWrapper 1]", "frame: [ProgressCallbackWrapper 1]",
                        "frame: [ProgressCallbackWrapper 1]", "frame: [ProgressCallbackWrapper 1]", "frame: [ProgressCallbackWrapper 1]",
                        "goal.0 100 banner yes", "goal.1 100 banner no", "goal.2 100 banner no", "goal.3 100 banner yes",
                        "goal.4 100 banner no", "goal.after 100 banner no"})));
}

// "SetScores" reaches a request only through a member that takes the one array; the other results and
// the notice come either way. A failed load sets nothing and answers false.
namespace
{
[[noreturn]] void RunSetScoresIsCalledOnlyWhenTheMemberTakesOneArgument()
{
    PhotoTestProvider provider;
    provider.board.scores = {{"arena", 900, 0, "900", "F:ada", 1}, {"arena", 700, 0, "700", "P:me", 2}};
    provider.board.hasLocalPlayerScore = true;
    provider.board.localPlayerScore = {"arena", 700, 0, "700", "P:me", 2};
    provider.board.maxRange = 7;
    provider.board.title = "Arena";
    PhotoBridgeRun bridge(provider);
    scripting::Ref<GameCenterPhotoTests::Board> board = scripting::MakeRef<GameCenterPhotoTests::Board>();
    scripting::Ref<GameCenterPhotoTests::OddBoard> odd = scripting::MakeRef<GameCenterPhotoTests::OddBoard>();
    PhotoTestBridge().LeaderboardLoadScores(board.Get(), "arena", 1, 10, 0, 2);
    bridge.Frames(1);
    PhotoTestBridge().LeaderboardLoadScores(odd.Get(), "arena", 1, 10, 0, 2);
    bridge.Frames(1);
    provider.scoresError = "Offline";
    PhotoTestBridge().LeaderboardLoadScores(board.Get(), "arena", 1, 10, 0, 2);
    bridge.Frames(1);
    bridge.Write(std::string("loading ") + (PhotoTestBridge().LeaderboardLoading(board.Get()) ? "yes" : "no"));
    PhotoTestBridge().LeaderboardDispose(board.Get());
    PhotoTestBridge().LeaderboardDispose(odd.Get());
    bridge.End();
}
} // namespace

TEST(GameCenterPhotoDeathTest, SetScoresIsCalledOnlyWhenTheMemberTakesOneArgument)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunSetScoresIsCalledOnlyWhenTheMemberTakesOneArgument(), ::testing::ExitedWithCode(0),
                (PhotoTestTrace({"frame: [SetScores F:ada=900#1 P:me=700#2] [SetLocalScore P:me=700] [SetMaxRange 7] [SetTitle Arena] "
                        "[LeaderboardCallbackWrapper 1]",
                        "frame: [OddSetLocalScore P:me] [OddSetMaxRange 7] [OddSetTitle Arena] [LeaderboardCallbackWrapper 1]",
                        "frame: [LeaderboardCallbackWrapper 0]", "loading no"})));
}

// Description images: a PNG is decoded and handed on, bytes that are no image as the image loader's
// error image; a failed load and an error hand nothing on but still count towards the one trigger.
namespace
{
[[noreturn]] void RunDescriptionImagesAreHandedOnUnlessTheirLoadFails()
{
    PhotoTestProvider provider;
    for (const char* id : {"gold", "silver", "bronze", "tin"})
        provider.descriptions.push_back(GameServicesAchievementDescription{id, id, "", "", false, 10});
    provider.descriptionImages["gold"] = {"", PhotoTestPng()};
    // "silver" has none.
    provider.descriptionImages["bronze"] = {"", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}};
    provider.descriptionImages["tin"] = {"Server error", PhotoTestPng()};
    PhotoBridgeRun bridge(provider);
    PhotoTestBridge().LoadAchievementDescriptions();
    bridge.Frames(2);
    bridge.End();
}
} // namespace

TEST(GameCenterPhotoDeathTest, DescriptionImagesAreHandedOnUnlessTheirLoadFails)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunDescriptionImagesAreHandedOnUnlessTheirLoadFails(), ::testing::ExitedWithCode(0),
                (PhotoTestTrace({"frame: [ClearAchievementDescriptions 4] [SetAchievementDescription gold image=null 0] "
                                 "[SetAchievementDescription silver image=null 1] [SetAchievementDescription bronze image=null 2] "
                                 "[SetAchievementDescription tin image=null 3] [SetAchievementDescriptionImage 3x2/5 200 10 20 255 0] "
                                 "[SetAchievementDescriptionImage 8x8/3 255 255 255 255 2] [TriggerAchievementDescriptionCallback]",
                                 "frame:"})));
}
