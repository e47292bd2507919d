// The player-service providers: the environment's choice, and the local provider's store of
// achievements and best scores, which survives a restart, is written through a temporary name, keeps
// what other players sharing the file saved, and sets a damaged file aside instead of loading part of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Tests/Support/LogCapture.h"
#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/GameServices/GameServicesProvider.h"
#include "Platform/GameServices/LocalGameServices.h"
#include "Tests/Shell/Stores/StoreLockFiles.h"
#include "Tests/Support/FolderLock.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/UsersLinks.h"
#include "Tests/Support/WithoutReadOverride.h"

namespace
{
std::string ReadGameServicesFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

void WriteGameServicesFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The names in a folder, in order.
std::vector<std::string> GameServicesFolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs one request to its answer.
struct LocalProviderCalls
{
    LocalGameServicesProvider& provider;

    void SignIn()
    {
        provider.Authenticate([](bool) {});
        provider.Drain();
    }
    std::string ReportAchievement(const std::string& id, double percent)
    {
        std::string answer = "unanswered";
        provider.ReportAchievement(GameServicesAchievement{id, percent}, [&](const std::string& error) { answer = error; });
        provider.Drain();
        return answer;
    }
    std::string ResetAchievements()
    {
        std::string answer = "unanswered";
        provider.ResetAchievements([&](const std::string& error) { answer = error; });
        provider.Drain();
        return answer;
    }
    std::string ReportScore(const std::string& category, int64_t value)
    {
        std::string answer = "unanswered";
        provider.ReportScore(category, value, [&](const std::string& error) { answer = error; });
        provider.Drain();
        return answer;
    }
    std::vector<GameServicesAchievement> Achievements(std::string* errorOut = nullptr)
    {
        std::vector<GameServicesAchievement> result;
        provider.LoadAchievements([&](const std::string& error, std::vector<GameServicesAchievement> achievements) {
            result = std::move(achievements);
            if (errorOut != nullptr)
                *errorOut = error;
        });
        provider.Drain();
        return result;
    }
    GameServicesLeaderboard Scores(GameServicesLeaderboardQuery query)
    {
        GameServicesLeaderboard result;
        provider.LoadScores(std::move(query), [&](const std::string&, GameServicesLeaderboard board) { result = std::move(board); });
        provider.Drain();
        return result;
    }
};

// A variable that chooses the provider, set for a while: the provider is chosen again after it is set
// and after it is put back.
class ScopedGameServicesVariable
{
public:
    ScopedGameServicesVariable(const char* name, const char* value) : m_Variable(std::in_place, name, value) { ResetGameServicesProvider(); }
    ~ScopedGameServicesVariable()
    {
        m_Variable.reset();
        ResetGameServicesProvider();
    }

private:
    std::optional<ScopedEnvironmentVariable> m_Variable;
};
} // namespace

TEST(GameServicesProvider, TheEnvironmentChoosesNoneByDefaultTheLocalProviderBesideThePreferencesAndReportsOtherValues)
{
    {
        ScopedGameServicesVariable unset("QUARN_GAME_SERVICES", nullptr);
        EXPECT_EQ(GetGameServicesProvider(), nullptr);
    }
    {
        ScopedGameServicesVariable none("QUARN_GAME_SERVICES", "none");
        EXPECT_EQ(GetGameServicesProvider(), nullptr);
    }
    {
        // A value told already is not told again in the process: each run of the test gives a new one.
        static int run = 0;
        const std::string online = "online" + std::to_string(run++);
        LogCapture log;
        ScopedGameServicesVariable other("QUARN_GAME_SERVICES", online.c_str());
        EXPECT_EQ(GetGameServicesProvider(), nullptr);
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_NE(log.messages[0].find("QUARN_GAME_SERVICES=\"" + online + "\" is not none or local; using none"), std::string::npos)
            << log.messages[0];
    }
    {
        ScopedGameServicesVariable local("QUARN_GAME_SERVICES", "local");
        ScopedGameServicesVariable player("QUARN_GAME_SERVICES_PLAYER", "Ada");
        auto* provider = dynamic_cast<LocalGameServicesProvider*>(GetGameServicesProvider());
        ASSERT_NE(provider, nullptr);
        EXPECT_EQ(GetGameServicesProvider(), provider) << "made once";
        EXPECT_EQ(provider->GetStorePath(),
                  (std::filesystem::path(DefaultsStore::StandardPath()).parent_path() / "game-services.bin").string())
            << "beside the preferences file";
        EXPECT_EQ(provider->LocalPlayer().alias, "Ada");
        EXPECT_FALSE(provider->IsAuthenticated());
    }
}

// The player tells the settings while it starts; the choice a script's sign-in makes later tells them
// no second time. The player's name is looked at only when the local provider is chosen.
TEST(GameServicesProvider, TheSettingsAreToldBeforeAnyChoiceAndNotAgainByIt)
{
    // A value told already is not told again in the process: a run of the test after the first gives
    // each value a mark of its own (and the empty name, which can take none, another unusable one).
    static int run = 0;
    const std::string mark = run == 0 ? std::string() : std::to_string(run);
    const std::string empty = run == 0 ? std::string() : "\t" + mark;
    ++run;
    const struct
    {
        std::string kind; // "-": unset
        std::string player;
        std::string told; // empty: nothing
    } cases[] = {
        {"cloud" + mark, "-", "QUARN_GAME_SERVICES=\"cloud" + mark + "\" is not none or local; using none"},
        {"local", empty, "QUARN_GAME_SERVICES_PLAYER=\"" + empty + "\" is not a name of 1 to 64 printable bytes; using "},
        {"local", "A\tda" + mark, "QUARN_GAME_SERVICES_PLAYER=\"A\tda" + mark + "\" is not a name of 1 to 64 printable bytes; using "},
        {"none", "B\tob" + mark, ""},
        {"-", "C\tarl" + mark, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind + " " + c.player);
        ScopedGameServicesVariable kind("QUARN_GAME_SERVICES", c.kind == "-" ? nullptr : c.kind.c_str());
        ScopedGameServicesVariable player("QUARN_GAME_SERVICES_PLAYER", c.player == "-" ? nullptr : c.player.c_str());
        LogCapture log;
        ReportGameServicesSettings();
        if (!c.told.empty())
        {
            ASSERT_EQ(log.messages.size(), 1u) << log.printed;
            EXPECT_EQ(log.messages[0].rfind(c.told, 0), 0u) << log.messages[0];
        }
        else
            EXPECT_TRUE(log.messages.empty()) << log.printed;
        const size_t toldAtStart = log.messages.size();
        GetGameServicesProvider();
        EXPECT_EQ(log.messages.size(), toldAtStart) << log.printed;
    }
}

TEST(LocalGameServices, SignsInWhenAskedAndRefusesRequestsBeforeWithoutStoringThem)
{
    TemporaryFolder folder("gameservices");
    LocalGameServicesProvider provider(folder / "game-services.bin", "Ada");
    LocalProviderCalls calls{provider};
    EXPECT_EQ(calls.ReportAchievement("first.win", 100.0), "The local player is not authenticated.");
    std::string error;
    EXPECT_TRUE(calls.Achievements(&error).empty());
    EXPECT_EQ(error, "The local player is not authenticated.");
    EXPECT_FALSE(std::filesystem::exists(folder / "game-services.bin"));

    bool answered = false;
    provider.Authenticate([&](bool authenticated) { answered = authenticated; });
    provider.Drain();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(provider.IsAuthenticated());

    std::vector<std::string> friends{"x"};
    std::string friendsError = "unanswered";
    provider.LoadFriends([&](const std::string& e, std::vector<std::string> ids) { friendsError = e, friends = std::move(ids); });
    std::vector<GameServicesPlayer> players;
    provider.LoadPlayers({"L:Ada", "someone"}, [&](const std::string&, std::vector<GameServicesPlayer> found) { players = std::move(found); });
    provider.Drain();
    EXPECT_EQ(friendsError, "");
    EXPECT_TRUE(friends.empty()) << "no friends";
    ASSERT_EQ(players.size(), 1u) << "only the local player is known";
    EXPECT_EQ(players[0].alias, "Ada");

    // Identifiers are length-checked and stored as given, never used as paths.
    EXPECT_NE(calls.ReportAchievement(std::string(257, 'a'), 10.0), "");
    EXPECT_NE(calls.ReportScore("", 5), "");
    EXPECT_EQ(calls.ReportAchievement("../../etc/passwd", 10.0), "");
    ASSERT_EQ(calls.Achievements().size(), 1u);
    EXPECT_EQ(calls.Achievements()[0].identifier, "../../etc/passwd");
    EXPECT_EQ(GameServicesFolderNames(folder.Path()), (std::vector<std::string>{"game-services.bin", "game-services.bin.lock"}))
        << "only the store and its lock file, and no temporary file left behind";
}

TEST(LocalGameServices, AchievementsAndBestScoresSurviveARestartAndEachAchievementDescribesItself)
{
    TemporaryFolder folder("gameservices");
    const std::string path = folder / "prefs/game-services.bin";
    {
        LocalGameServicesProvider provider(path, "Ada");
        LocalProviderCalls calls{provider};
        calls.SignIn();
        EXPECT_EQ(calls.ReportAchievement("first.win", 100.0), "");
        EXPECT_EQ(calls.ReportAchievement("collector", 40.0), "");
        EXPECT_EQ(calls.ReportScore("arena", int64_t(1) << 40), "");
        EXPECT_EQ(calls.ReportScore("arena", 5), "") << "a lower score is no error";
    }
    LocalGameServicesProvider provider(path, "Ada");
    LocalProviderCalls calls{provider};
    calls.SignIn();
    const std::vector<GameServicesAchievement> achievements = calls.Achievements();
    ASSERT_EQ(achievements.size(), 2u);
    EXPECT_EQ(achievements[0].identifier, "collector");
    EXPECT_DOUBLE_EQ(achievements[0].percentComplete, 40.0);
    EXPECT_FALSE(achievements[0].completed);
    EXPECT_EQ(achievements[1].identifier, "first.win");
    EXPECT_TRUE(achievements[1].completed);
    EXPECT_GT(achievements[1].lastReportedDate, 0);

    std::vector<GameServicesAchievementDescription> descriptions;
    provider.LoadAchievementDescriptions(
        [&](const std::string&, std::vector<GameServicesAchievementDescription> loaded) { descriptions = std::move(loaded); });
    provider.Drain();
    ASSERT_EQ(descriptions.size(), 2u);
    EXPECT_EQ(descriptions[0].title, "collector");
    EXPECT_EQ(descriptions[0].maximumPoints, 0);

    GameServicesLeaderboard top = calls.Scores({"arena", 2, 0, 1, 1, {}});
    ASSERT_EQ(top.scores.size(), 1u);
    EXPECT_EQ(top.scores[0].value, int64_t(1) << 40) << "the best score is kept";
    EXPECT_EQ(top.scores[0].rank, 1);
    EXPECT_EQ(top.scores[0].playerID, "L:Ada");
    EXPECT_TRUE(top.hasLocalPlayerScore);
    EXPECT_TRUE(calls.Scores({"arena", 2, 0, 2, 10, {}}).scores.empty()) << "rank 1 lies outside a range from 2";
    EXPECT_TRUE(calls.Scores({"arena", 2, 0, 5, 10, {"someone"}}).scores.empty()) << "a player filter without the player";
    EXPECT_EQ(calls.Scores({"arena", 2, 0, 5, 10, {"L:Ada"}}).scores.size(), 1u) << "the filter, not the range, decides";
    EXPECT_TRUE(calls.Scores({"unknown", 2, 0, 1, 10, {}}).scores.empty());

    std::string resetError = "unanswered";
    provider.ResetAchievements([&](const std::string& error) { resetError = error; });
    provider.Drain();
    EXPECT_EQ(resetError, "");
    EXPECT_TRUE(calls.Achievements().empty());
    LocalGameServicesProvider again(path, "Ada");
    LocalProviderCalls againCalls{again};
    againCalls.SignIn();
    EXPECT_TRUE(againCalls.Achievements().empty()) << "the reset is stored";
    EXPECT_EQ(againCalls.Scores({"arena", 2, 0, 1, 1, {}}).scores.size(), 1u) << "scores are not reset";
}

TEST(LocalGameServices, ADamagedStoreIsReportedOnceKeptAsideAndReplacedByAnEmptyOne)
{
    LocalGameServicesData sample;
    sample.achievements["a"] = GameServicesAchievement{"a", 50.0, false, false, 7};
    sample.scores["s"] = LocalGameServicesData::Best{9, 8};
    const std::string good = EncodeLocalGameServicesData(sample);
    LocalGameServicesData decoded;
    ASSERT_TRUE(DecodeLocalGameServicesData(good, decoded));
    EXPECT_EQ(decoded.scores["s"].value, 9);
    EXPECT_DOUBLE_EQ(decoded.achievements["a"].percentComplete, 50.0);

    std::string wrongMagic = good;
    wrongMagic[0] = 'X';
    std::string hugeCount = good;
    hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = '\xff';
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short", good.substr(0, good.size() - 3)},
        {"trailing bytes", good + "x"},
        {"wrong magic", wrongMagic},
        {"huge count", hugeCount},
    };
    for (const auto& damaged : cases)
    {
        SCOPED_TRACE(damaged.name);
        TemporaryFolder folder("gameservices");
        const std::string path = folder / "game-services.bin";
        WriteGameServicesFile(path, damaged.bytes);
        LogCapture log;
        {
            LocalGameServicesProvider provider(path, "Ada");
            LocalProviderCalls calls{provider};
            calls.SignIn();
            EXPECT_TRUE(calls.Achievements().empty()) << "nothing is loaded half";
            EXPECT_EQ(calls.ReportScore("s", 3), "");
        }
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0], "The game-services store " + path + " is damaged; it was kept as " + path +
                                       ".corrupt and an empty store is used");
        EXPECT_EQ(ReadGameServicesFile(path + ".corrupt"), damaged.bytes) << "the damaged file is kept as it was";
        LocalGameServicesData rewritten;
        EXPECT_TRUE(DecodeLocalGameServicesData(ReadGameServicesFile(path), rewritten));
        EXPECT_EQ(rewritten.scores.size(), 1u);
    }
}

// A folder, a pipe, a device or a file over the bound where the store should be is damage of the
// store: reported once, set aside as it is, and an empty store saved in its place. A store that
// cannot be read, or set aside, is reported and never written over: every change fails with why.
TEST(LocalGameServices, AnythingButAStoreFileIsSetAsideAndWhatCannotBeIsNeverWrittenOver)
{
    const struct
    {
        const char* name;
        std::function<bool(const std::string& path)> arrange;
        const char* told;
        std::filesystem::file_type kind; // of what was set aside
    } cases[] = {
        {"a folder", [](const std::string& path) { return std::filesystem::create_directory(path); }, "is a folder, not a file",
         std::filesystem::file_type::directory},
        {"a named pipe", [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }, "is a named pipe, not a file",
         std::filesystem::file_type::fifo},
        {"a link to a device", [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; },
         "is a device, not a file", std::filesystem::file_type::symlink},
        {"a sparse file of 8 GiB",
         [](const std::string& path) { return std::ofstream(path).good() && truncate(path.c_str(), off_t(8) << 30) == 0; },
         "holds 8589934592 bytes, more than the 67108864 it may hold", std::filesystem::file_type::regular},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder("gameservices");
        const std::string path = folder / "game-services.bin";
        ASSERT_TRUE(c.arrange(path));
        LogCapture log;
        {
            LocalGameServicesProvider provider(path, "Ada");
            LocalProviderCalls calls{provider};
            calls.SignIn();
            EXPECT_EQ(calls.ReportScore("s", 3), "");
        }
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0], "The game-services store " + path + " " + c.told + "; it was kept as " + path +
                                       ".corrupt and an empty store is used");
        EXPECT_EQ(std::filesystem::symlink_status(path + ".corrupt").type(), c.kind) << "set aside as it was";
        LocalGameServicesData rewritten;
        EXPECT_TRUE(DecodeLocalGameServicesData(ReadGameServicesFile(path), rewritten));
        EXPECT_EQ(rewritten.scores.size(), 1u);
    }

    // A pipe in a folder nothing may be moved in.
    TemporaryFolder folder("gameservices");
    const std::string path = folder / "game-services.bin";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    FolderLock locked(folder.Path());
    if (!locked.Locked())
        GTEST_SKIP() << "a folder cannot be made read-only here";
    LogCapture log;
    std::string answer;
    {
        LocalGameServicesProvider provider(path, "Ada");
        LocalProviderCalls calls{provider};
        calls.SignIn();
        answer = calls.ReportScore("s", 3);
    }
    ASSERT_TRUE(locked.Unlock());
    const std::string why = locked.Refusal();
    ASSERT_EQ(log.messages.size(), 1u);
    const std::string told = "The game-services store " + path + " is a named pipe, not a file, and could not be set aside (";
    EXPECT_EQ(log.messages[0], told + why + "); an empty store is used and the file is left as it is");
    EXPECT_EQ(answer, "The game-services store " + path + " is not saved over: it is a named pipe, not a file, and could not be set aside (" +
                          why + ")");
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), std::filesystem::file_type::fifo);
}

// A store that is a symbolic link stays one: a report is saved to the file it leads to.
TEST(LocalGameServices, AStoreThatIsALinkStaysOneAndItsTargetGetsTheSave)
{
    TemporaryFolder folder("gameservices");
    const std::string path = folder / "prefs/game-services.bin";
    const std::string target = folder / "kept/store.bin";
    std::filesystem::create_directories(folder / "prefs");
    std::filesystem::create_directories(folder / "kept");
    {
        LocalGameServicesProvider provider(target, "Ada");
        LocalProviderCalls calls{provider};
        calls.SignIn();
        ASSERT_EQ(calls.ReportScore("old", 1), "");
    }
    ASSERT_EQ(symlink("../kept/store.bin", path.c_str()), 0);
    {
        LocalGameServicesProvider provider(path, "Ada");
        LocalProviderCalls calls{provider};
        calls.SignIn();
        ASSERT_EQ(calls.ReportScore("new", 2), "");
    }
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), std::filesystem::file_type::symlink) << "the link stays";
    LocalGameServicesData stored;
    ASSERT_TRUE(DecodeLocalGameServicesData(ReadGameServicesFile(target), stored));
    EXPECT_EQ(stored.scores.size(), 2u) << "the target holds what it held and the new score";
    struct stat info;
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the player's own";
    EXPECT_EQ(GameServicesFolderNames(folder / "kept"), (std::vector<std::string>{"store.bin", "store.bin.lock"}))
        << "the lock beside the target, and no temporary left there";
    EXPECT_EQ(GameServicesFolderNames(folder / "prefs"), std::vector<std::string>{"game-services.bin"}) << "nothing beside the link";
}

// Two providers over one file, each made before the other reported: each report is laid over what
// the file holds then, so neither loses the other's, and a score is judged against the file's best.
TEST(LocalGameServices, ProvidersSharingAFileKeepEachOthersReportsAndJudgeScoresByTheFilesBest)
{
    TemporaryFolder folder("gameservices");
    const std::string path = folder / "game-services.bin";
    LocalGameServicesProvider first(path, "Ada");
    LocalGameServicesProvider second(path, "Ada");
    LocalProviderCalls one{first}, other{second};
    one.SignIn();
    other.SignIn();
    EXPECT_EQ(one.ReportScore("arena", 10), "");
    EXPECT_EQ(one.ReportAchievement("first.win", 100.0), "");
    EXPECT_EQ(other.ReportScore("arena", 5), "") << "a lower score than the file's best is no error";
    EXPECT_EQ(other.ReportAchievement("collector", 40.0), "");
    LocalGameServicesData stored;
    ASSERT_TRUE(DecodeLocalGameServicesData(ReadGameServicesFile(path), stored));
    EXPECT_EQ(stored.scores["arena"].value, 10) << "the better score saved by the other stays";
    EXPECT_EQ(stored.achievements.size(), 2u);
    // The provider that saved last answers from what it saved, the other's reports with its own.
    GameServicesLeaderboard board = other.Scores({"arena", 2, 0, 1, 1, {}});
    ASSERT_EQ(board.scores.size(), 1u);
    EXPECT_EQ(board.scores[0].value, 10);
    EXPECT_EQ(other.Achievements().size(), 2u);

    // A reset clears the achievements in the file, the other's too, and keeps the scores.
    EXPECT_EQ(one.ResetAchievements(), "");
    EXPECT_EQ(other.ReportScore("arena", 12), "");
    ASSERT_TRUE(DecodeLocalGameServicesData(ReadGameServicesFile(path), stored));
    EXPECT_TRUE(stored.achievements.empty());
    EXPECT_EQ(stored.scores["arena"].value, 12);

    // A file damaged meanwhile is told (on the console: the worker thread reports it), set aside, and
    // the report saved in an empty store.
    WriteGameServicesFile(path, "QGS1 damaged");
    {
        LogCapture log;
        EXPECT_EQ(one.ReportScore("maze", 3), "");
        const std::string told = "The game-services store " + path + " is damaged; it was kept as " + path +
                                 ".corrupt and an empty store is used";
        const std::string printed = log.Printed();
        ASSERT_NE(printed.find(told), std::string::npos) << printed;
        EXPECT_EQ(printed.find(told, printed.find(told) + 1), std::string::npos) << "told once";
    }
    EXPECT_EQ(ReadGameServicesFile(path + ".corrupt"), "QGS1 damaged");
    ASSERT_TRUE(DecodeLocalGameServicesData(ReadGameServicesFile(path), stored));
    EXPECT_EQ(stored.scores.size(), 1u);
    EXPECT_EQ(stored.scores["maze"].value, 3);

    // A report that cannot be written is answered with where it failed, and the file keeps what it had.
    const std::string before = ReadGameServicesFile(path);
    FolderLock locked(folder.Path());
    if (!locked.Locked())
        GTEST_SKIP() << "a folder cannot be made read-only here";
    const std::string answer = other.ReportScore("arena", 20);
    ASSERT_TRUE(locked.Unlock());
    const std::string told = "Could not write the game-services store " + path + ": no file could be made in '" + folder.Path() + "' (";
    EXPECT_EQ(answer.rfind(told + locked.Refusal() + ")", 0), 0u) << answer;
    EXPECT_EQ(ReadGameServicesFile(path), before);
    EXPECT_TRUE(other.Scores({"arena", 2, 0, 1, 1, {}}).scores.empty()) << "what was not saved is not answered";
    EXPECT_EQ(other.Scores({"maze", 2, 0, 1, 1, {}}).scores.size(), 1u) << "what the file held is";
}

namespace
{
// What one player of several started together answered: "" for each report saved.
struct PlayerAnswers
{
    int player = -1;
    std::vector<std::string> answers;
};

// Tells a reporting player (this test program run again) its number, whether it meets the files as a
// user who is not root would (1) or not (0), the pipes it shares with the test and its store:
// "<player>:<lowered>:<ready>:<go>:<answers>:<path>".
constexpr const char* kReportingPlayerVariable = "QUARN_TEST_REPORTING_PLAYER";

// Starts one player per store path, each a process of its own that makes its provider over the file
// and signs in; once all have, each at once reports a score in a leaderboard of its own ("own<i>" =
// i + 1), one in the leaderboard they share ("shared" = 100 + i) and an achievement of its own
// ("done<i>"). The players are this test program run afresh (ReportingPlayer), so that each starts
// its worker thread in a process of its own making; with lowered, each meets the files as a user who
// is not root would, and player i < users.size() runs as users[i].
std::vector<PlayerAnswers> ReportTogether(const std::vector<std::string>& paths, StorePlayersLowered lowered = StorePlayersLowered::kNone,
                                          const std::vector<StorePlayerUser>& users = {})
{
    std::string self = ThisTestProgram();
    int ready[2], go[2], answers[2];
    if (self.empty() || pipe(ready) != 0 || pipe(go) != 0 || pipe(answers) != 0)
        return {};
    std::string filter = "--gtest_filter=LocalGameServices.ReportingPlayer";
    char* const arguments[] = {self.data(), filter.data(), nullptr};
    std::vector<pid_t> children;
    for (size_t i = 0; i < paths.size(); ++i)
    {
        // Made before the fork: the child only changes its descriptors and starts the program.
        std::vector<std::string> variables;
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (std::string(*variable).rfind(std::string(kReportingPlayerVariable) + "=", 0) != 0)
                variables.push_back(*variable);
        variables.push_back(std::string(kReportingPlayerVariable) + "=" + std::to_string(i) + ":" + (StorePlayerLowered(lowered, i) ? "1:" : "0:") +
                            std::to_string(ready[1]) + ":" +
                            std::to_string(go[0]) + ":" + std::to_string(answers[1]) + ":" + paths[i]);
        std::vector<char*> environment;
        for (std::string& variable : variables)
            environment.push_back(variable.data());
        environment.push_back(nullptr);
        const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        const pid_t child = fork();
        if (child == 0)
        {
            close(ready[0]);
            close(go[1]);
            close(answers[0]);
            if (quiet >= 0)
                dup2(quiet, STDOUT_FILENO); // the player's test report; its failures go to standard error
            // Before the program starts, so that it runs as that user from its start.
            if (i < users.size() && !BecomeStorePlayerUser(users[i]))
                _exit(126);
            execve(self.c_str(), arguments, environment.data());
            _exit(127);
        }
        if (quiet >= 0)
            close(quiet);
        if (child > 0)
            children.push_back(child);
    }
    close(ready[1]);
    close(go[0]);
    close(answers[1]);
    // Every provider has read the file before any reports.
    size_t made = 0;
    char byte = 0;
    while (made < children.size())
    {
        const ssize_t n = read(ready[0], &byte, 1);
        if (n == 1)
            ++made;
        else if (n == 0 || errno != EINTR)
            break; // a player that ended before it was ready
    }
    close(ready[0]);
    close(go[1]);
    const std::string all = ReadStorePipeToEnd(answers[0]);
    close(answers[0]);
    bool allEnded = true;
    for (pid_t child : children)
    {
        int status = 0;
        allEnded = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && allEnded;
    }
    EXPECT_TRUE(allEnded) << "every player ran its test to a pass";
    std::vector<PlayerAnswers> result;
    std::istringstream lines(all);
    for (std::string line; std::getline(lines, line);)
    {
        PlayerAnswers player;
        std::istringstream fields(line);
        std::string field;
        std::getline(fields, field, '\t');
        player.player = std::atoi(field.c_str());
        while (std::getline(fields, field, '\t'))
            player.answers.push_back(field);
        player.answers.resize(3, "unanswered");
        result.push_back(player);
    }
    return result;
}
} // namespace

// One player of PlayersReportingAtOnceThroughLinksToOneFileLoseNoneOfTheirReports, run by it alone.
TEST(LocalGameServices, ReportingPlayer)
{
    const char* told = std::getenv(kReportingPlayerVariable);
    if (told == nullptr)
        GTEST_SKIP() << "run by PlayersReportingAtOnceThroughLinksToOneFileLoseNoneOfTheirReports";
    int player = 0, lowered = 0, ready = -1, go = -1, answers = -1, used = 0;
    ASSERT_EQ(std::sscanf(told, "%d:%d:%d:%d:%d:%n", &player, &lowered, &ready, &go, &answers, &used), 5) << told;
    const std::string path = told + used;
    // The players take turns: each waits out the others' saves, however slow the disk.
    const StoreLockWait busyDisk(kStoreLockWaitOnABusyDisk, kStoreLockWaitOnABusyDisk);
    // Before the provider starts its worker, which then starts with the power lowered too.
    std::optional<WithoutReadOverride> power;
    if (lowered != 0)
        power.emplace();
    LocalGameServicesProvider provider(path, "Ada");
    LocalProviderCalls calls{provider};
    calls.SignIn();
    const char made = 'r';
    ASSERT_EQ(write(ready, &made, 1), 1);
    close(ready);
    char byte = 0;
    // The test closing its end lets every player go at once.
    while (read(go, &byte, 1) < 0 && errno == EINTR)
    {
    }
    std::vector<std::string> replies(3, "unanswered");
    provider.ReportScore("own" + std::to_string(player), player + 1, [&](const std::string& e) { replies[0] = e; });
    provider.ReportScore("shared", 100 + player, [&](const std::string& e) { replies[1] = e; });
    provider.ReportAchievement(GameServicesAchievement{"done" + std::to_string(player), 50.0},
                               [&](const std::string& e) { replies[2] = e; });
    provider.Drain();
    std::string line = std::to_string(player) + "\t";
    for (const std::string& reply : replies)
        line += reply + "\t";
    line += "\n";
    EXPECT_EQ(write(answers, line.data(), line.size()), static_cast<ssize_t>(line.size()));
}

namespace
{
// Whether the stored file lost a report that ReportTogether's players were answered was saved: each
// one's own score and achievement, and the best of the shared scores answered.
bool ReportsLost(const std::vector<PlayerAnswers>& players, LocalGameServicesData& stored)
{
    bool lost = false;
    int64_t bestShared = 0;
    for (const PlayerAnswers& player : players)
    {
        const std::string id = std::to_string(player.player);
        EXPECT_EQ(player.answers, std::vector<std::string>(3, "")) << "player " << id;
        if (player.answers[0].empty())
            lost = lost || stored.scores.count("own" + id) == 0 || stored.scores["own" + id].value != player.player + 1;
        if (player.answers[1].empty())
            bestShared = std::max<int64_t>(bestShared, 100 + player.player);
        if (player.answers[2].empty())
            lost = lost || stored.achievements.count("done" + id) == 0;
    }
    return lost || (bestShared != 0 && stored.scores["shared"].value != bestShared);
}
} // namespace

// Players started together over one file, one through its name and two through links of their own in
// folders of their own, each made before any reported: every report answered as saved is in the file
// afterwards, whichever saved last.
TEST(LocalGameServices, PlayersReportingAtOnceThroughLinksToOneFileLoseNoneOfTheirReports)
{
    constexpr int kRounds = 20;
    int roundsLosing = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        TemporaryFolder folder("gameservices-race");
        for (const char* name : {"kept", "a", "b"})
            std::filesystem::create_directories(folder / name);
        const std::string target = folder / "kept/game-services.bin";
        LocalGameServicesData seed;
        seed.scores["first"] = LocalGameServicesData::Best{1, 1};
        WriteGameServicesFile(target, EncodeLocalGameServicesData(seed));
        const std::vector<std::string> paths = {target, folder / "a/game-services.bin", folder / "b/game-services.bin"};
        ASSERT_EQ(symlink("../kept/game-services.bin", paths[1].c_str()), 0);
        ASSERT_EQ(symlink("../kept/game-services.bin", paths[2].c_str()), 0);

        const std::vector<PlayerAnswers> players = ReportTogether(paths);
        ASSERT_EQ(players.size(), paths.size());
        LocalGameServicesData stored;
        ASSERT_TRUE(DecodeLocalGameServicesData(ReadGameServicesFile(target), stored));
        const bool lost = stored.scores.count("first") == 0;
        roundsLosing += (ReportsLost(players, stored) || lost) ? 1 : 0;
        for (size_t i = 1; i < paths.size(); ++i)
            EXPECT_EQ(std::filesystem::symlink_status(paths[i]).type(), std::filesystem::file_type::symlink) << "the link stays";
    }
    EXPECT_EQ(roundsLosing, 0) << "rounds in which the file lost a report answered as saved";
}

// Eight players report at once behind a lock file they cannot write (another user's, or one made
// read-only), which serves as the lock all the same, or one that cannot serve some or all of them (one
// that root alone can open, a link, a pipe, a folder), for which the folder's lock stands in: every
// report is saved, and every report answered as saved is in the file.
TEST(LocalGameServices, PlayersBehindALockFileTheyCannotWriteOrUseLoseNoneOfTheirReports)
{
    constexpr int kPlayers = 8;
    constexpr int kRounds = 3;
    for (const StoreLockFile& kind : StoreLockFiles())
    {
        SCOPED_TRACE(kind.name);
        int roundsLosing = 0;
        for (int round = 0; round < kRounds; ++round)
        {
            TemporaryFolder folder("gameservices-lock");
            const std::string path = folder / "game-services.bin";
            ASSERT_TRUE(kind.put(path + ".lock"));
            const std::vector<PlayerAnswers> players = ReportTogether(std::vector<std::string>(kPlayers, path), StorePlayersLowered::kEveryOther);
            ASSERT_EQ(players.size(), size_t(kPlayers));
            LocalGameServicesData stored;
            ASSERT_TRUE(DecodeLocalGameServicesData(ReadGameServicesFile(path), stored));
            roundsLosing += ReportsLost(players, stored) ? 1 : 0;
        }
        EXPECT_EQ(roundsLosing, 0) << "rounds in which the file lost a report answered as saved";
    }
}

// Players of two users report at once to one store, in a folder of one's that the other may write in
// but not read (mode 0733), the other making its files under a umask of 077: the lock file the other's
// first report makes is readable to every user all the same, and one of 0600 left there before (the
// folder owner's or the other user's) is opened to every user by its owner's first report; root's, which a
// run as root (reporting there as the folder's owner) leaves as it is, once the folder's owner removes it.
// From then on every report answered as saved is in the file.
TEST(LocalGameServices, PlayersOfAUserWhoCannotReadTheFolderLoseNoneOfTheirReports)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root starts players of other users";
    constexpr int kRounds = 3;
    constexpr size_t kPlayers = 6;
    const std::vector<StorePlayerUser> users = StoreUsersInTurn(kPlayers);
    for (const StoreLeftLockFile& lock : StoreLeftLockFiles())
    {
        SCOPED_TRACE(lock.name);
        int roundsLosing = 0;
        for (int round = 0; round < kRounds; ++round)
        {
            SCOPED_TRACE("round " + std::to_string(round));
            TemporaryFolder top("gameservices-users");
            ASSERT_EQ(chmod(top.Path().c_str(), 0755), 0);
            const std::string folder = top / "shared";
            const std::string path = folder + "/game-services.bin";
            ASSERT_TRUE(MakeStoreOtherUsersFolder(folder, 0733));
            const std::string unreachable = StoreUsersCannotReach({kStorePrivateUser, kStoreOtherPlayerUser}, {folder}, true);
            if (!unreachable.empty())
                GTEST_SKIP() << unreachable;
            // The folder's owner makes the file, readable to the other user; the lock file's owner reports
            // first after.
            LocalGameServicesData seed;
            seed.scores["first"] = LocalGameServicesData::Best{1, 1};
            WriteGameServicesFile(path, EncodeLocalGameServicesData(seed));
            ASSERT_EQ(chown(path.c_str(), kStoreOtherUser, kStoreOtherGroup), 0);
            ASSERT_EQ(chmod(path.c_str(), 0644), 0);
            const StorePlayerUser& first = lock.owner != nullptr ? *lock.owner : kStorePrivateUser;
            if (lock.owner != nullptr)
                ASSERT_TRUE(PutStoreLockFileOf(path + ".lock", first.uid, first.gid, 0600));
            const std::vector<PlayerAnswers> seeded =
                ReportTogether({path}, StorePlayersLowered::kNone, first.uid == 0 ? std::vector<StorePlayerUser>() : std::vector{first});
            ASSERT_EQ(seeded.size(), 1u);
            ASSERT_EQ(seeded[0].answers, std::vector<std::string>(3, ""));
            // Where the lock file is root's, the players after start with none: the first makes it, open to all.
            EXPECT_EQ(StoreLeftLockFileAfterItsOwnersSave(first, folder, path + ".lock"), "");

            const std::vector<PlayerAnswers> players =
                ReportTogether(std::vector<std::string>(kPlayers, path), StorePlayersLowered::kNone, users);
            ASSERT_EQ(players.size(), kPlayers);
            LocalGameServicesData stored;
            ASSERT_TRUE(DecodeLocalGameServicesData(ReadGameServicesFile(path), stored));
            roundsLosing += (ReportsLost(players, stored) || stored.scores.count("first") == 0) ? 1 : 0;
        }
        EXPECT_EQ(roundsLosing, 0) << "rounds in which the file lost a report answered as saved";
    }
}

// A store whose path leaves no room for the names a save makes beside it (".lock", a temporary) cannot be
// saved: each report is answered so, and nothing is made on the way to it.
TEST(LocalGameServices, AStoreWithoutRoomForASavesNamesIsNotSavedAndNothingIsMade)
{
    TemporaryFolder folder("gameservices");
    const std::string path = StorePathOfLength(folder / "new", PATH_MAX - 2);
    LocalGameServicesProvider provider(path, "Ada");
    LocalProviderCalls calls{provider};
    calls.SignIn();
    const std::string refused = "The game-services store " + path + " cannot be saved: its name is too long (File name too long)";
    EXPECT_EQ(calls.ReportScore("arena", 1), refused);
    EXPECT_EQ(calls.ReportAchievement("first.win", 100.0), refused);
    EXPECT_EQ(GameServicesFolderNames(folder.Path()), std::vector<std::string>()) << "something was made for a store that cannot be";
}

// A store that a run as root made first in a home of another user's, with the folders on the way to it,
// is that user's, and the user's own reports are saved to it.
TEST(LocalGameServices, AStoreARunAsRootMadeFirstInAUsersHomeTakesTheUsersReports)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root makes a store in another user's home here";
    TemporaryFolder top("gameservices-home");
    ASSERT_EQ(chmod(top.Path().c_str(), 0755), 0);
    const std::string home = top / "home";
    ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
    ASSERT_EQ(chown(home.c_str(), kStoreOtherUser, kStoreOtherGroup), 0);
    const std::string unreachable = StoreUsersCannotReach({kStoreOtherPlayerUser}, {home}, true);
    if (!unreachable.empty())
        GTEST_SKIP() << unreachable;
    const std::string path = home + "/.config/quarn3d/Quarn/game-services.bin";
    {
        LocalGameServicesProvider provider(path, "Ada");
        LocalProviderCalls calls{provider};
        calls.SignIn();
        ASSERT_EQ(calls.ReportScore("root", 1), "");
    }
    const std::vector<PlayerAnswers> players = ReportTogether({path}, StorePlayersLowered::kNone, {kStoreOtherPlayerUser});
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].answers, std::vector<std::string>(3, "")) << "the user's reports were saved";
    LocalGameServicesData stored;
    ASSERT_TRUE(DecodeLocalGameServicesData(ReadGameServicesFile(path), stored));
    EXPECT_EQ(stored.scores.count("root"), 1u);
    EXPECT_EQ(stored.scores.count("own0"), 1u);
}

// A run as root reads and saves the store through a user's link as that user, and so only what that user
// could: through a link to a name in a folder of root's, to another user's file or to a file of root's,
// nothing there is read, made or changed, what the user may not do is told once (the read, as the store
// starts) or answered (the save), and each report is answered as not saved, with why. Through a link to a
// file of the user's own, or to a new name in a folder of theirs, the reports are saved, and the store and
// its lock file are the user's.
TEST(LocalGameServices, ARunAsRootSavesThroughAUsersLinkOnlyWhatTheUserCould)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a run as root could write where a user's link leads and the user could not";
    TemporaryFolder top("gameservices-links");
    LocalGameServicesData own;
    own.scores["own"] = LocalGameServicesData::Best{1, 1};
    const UsersLinks links(top / "links", EncodeLocalGameServicesData(own));
    ASSERT_TRUE(links.Ready());
    if (const std::string unreachable = links.UserCannotReachIt(); !unreachable.empty())
        GTEST_SKIP() << unreachable;
    const std::string before = links.NotTheUsers();
    const std::string asTheUser = links.AsTheUser();
    for (const UsersLinkTarget& target : links.Targets())
    {
        SCOPED_TRACE(target.name);
        const std::string inHome = std::to_string(&target - links.Targets().data()) + "/game-services.bin";
        const std::string path = links.Home() + "/" + inHome;
        ASSERT_TRUE(links.Link(inHome, target));
        LogCapture log;
        {
            LocalGameServicesProvider provider(path, "Ada");
            LocalProviderCalls calls{provider};
            calls.SignIn();
            const std::string answer = target.followed     ? ""
                                       : target.readDenied ? "The game-services store " + path + " is not saved over: it " + target.denied + asTheUser
                                                           : "Could not write the game-services store " + path + ": " + target.denied + asTheUser;
            EXPECT_EQ(calls.ReportScore("root", 2), answer);
            EXPECT_EQ(calls.ReportAchievement("first.win", 100.0), answer);
        }
        EXPECT_EQ(log.messages, target.readDenied ? std::vector<std::string>{"The game-services store " + path + " " + target.denied + asTheUser +
                                                                             "; an empty store is used and the file is not saved over"}
                                                  : std::vector<std::string>());
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), std::filesystem::file_type::symlink) << "the link stays";
        if (!target.followed)
            continue;
        LocalGameServicesData stored;
        ASSERT_TRUE(DecodeLocalGameServicesData(ReadGameServicesFile(target.path), stored));
        EXPECT_EQ(stored.scores.count("root"), 1u) << "saved where the link leads";
        for (const std::string& made : {target.path, target.path + ".lock"})
        {
            struct stat info;
            ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
            EXPECT_EQ(info.st_uid, kLinkingUser) << made;
        }
    }
    EXPECT_EQ(links.NotTheUsers(), before) << "a run as root made or changed something outside the user's folders";
}

// A user who swaps a link of theirs as fast as it goes, between their own store (or its folder) and
// root's, while a run as root reports to the store through it, takes nothing of root's: none of root's
// achievements lands in a store the user can read, and root's store and folder stay as they were. Each
// round is bounded in time; it is a race, and without the user's identity it is lost within moments.
TEST(LocalGameServices, AUserSwappingTheirLinksTakesNothingOfRootsFromARunAsRoot)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a run as root could reach root's files through a user's link";
    TemporaryFolder top("gameservices-swap");
    LocalGameServicesData roots;
    for (int i = 0; i < 17; ++i)
        roots.achievements["RootSecret." + std::to_string(i)] = GameServicesAchievement{"RootSecret." + std::to_string(i), 100.0};
    LocalGameServicesData own;
    own.scores["own"] = LocalGameServicesData::Best{1, 1};
    const struct
    {
        const char* name;
        std::string link;   // under the home
        std::string theirs; // what the link leads to of the user's, under the home
        std::string path;   // the store, under the home
    } cases[] = {
        {"the store's name", "gs/game-services.bin", "own/game-services.bin", "gs/game-services.bin"},
        {"a folder on the way", "gs", "own", "gs/game-services.bin"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const UsersSwapRound round{.top = top / ("swap" + std::to_string(&c - cases)),
                                   .store = "game-services.bin",
                                   .roots = EncodeLocalGameServicesData(roots),
                                   .own = EncodeLocalGameServicesData(own),
                                   .link = c.link,
                                   .theirs = c.theirs,
                                   .path = c.path,
                                   .secret = "RootSecret",
                                   .secretWhere = "root's achievements are where the user reads them",
                                   .runs = 100};
        RunWhileTheUserSwapsTheirLink(round, [&](const UsersSwapPlaces& places, int run) {
            LocalGameServicesProvider provider(places.Home() + "/" + c.path, "Ada");
            LocalProviderCalls calls{provider};
            calls.SignIn();
            calls.ReportScore("run", run);
        });
        if (HasFatalFailure() || IsSkipped())
            return;
    }
}

// A user who may write in a folder of root's races a run as root there for the name of the folder that
// holds the store, as fast as it goes (exchanging root's folder for one of their own in a folder every
// user, or their group, may write in; making it where it is not there yet in a sticky one), while the
// run reports to the store through it: none of root's achievements lands in a store the user can read,
// root's folder stays as it was, and nothing the run makes in the user's folder is root's.
TEST(LocalGameServices, AUserRacingForANameInAFolderOthersMayWriteInTakesNothingOfRootsFromARunAsRoot)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a run as root could reach root's files through a name the user replaces";
    TemporaryFolder top("gameservices-race");
    LocalGameServicesData roots;
    for (int i = 0; i < 17; ++i)
        roots.achievements["RootSecret." + std::to_string(i)] = GameServicesAchievement{"RootSecret." + std::to_string(i), 100.0};
    LocalGameServicesData own;
    own.scores["own"] = LocalGameServicesData::Best{1, 1};
    LogCapture log;
    const UsersRaceRound round{.top = top / "race",
                               .store = "game-services.bin",
                               .roots = EncodeLocalGameServicesData(roots),
                               .own = EncodeLocalGameServicesData(own),
                               .secret = "RootSecret",
                               .secretWhere = "root's achievements are where the user reads them",
                               .runs = 100};
    RunWhileTheUserRacesForAName(round, [&](const std::string& path, int run) {
        LocalGameServicesProvider provider(path, "Ada");
        LocalProviderCalls calls{provider};
        calls.SignIn();
        EXPECT_EQ(UsersDeniedUntoldAsWhom({calls.ReportScore("run", run)}), std::vector<std::string>());
    });
    EXPECT_EQ(UsersDeniedUntoldAsWhom(log.messages), std::vector<std::string>());
}

// A lock file that can be opened neither way is told once and the reports saved under the folder's lock
// in its place; a lock another player holds for good (stopped mid-save) holds a report only up to the
// bound, which is told, and the report is answered as not saved: saved beside the holder, it would be
// lost when the holder goes on. Once the lock is let go, reports are saved again.
TEST(LocalGameServices, ALockThatCannotBeHadIsToldAndALockHeldElsewhereKeepsTheReportsOut)
{
    TemporaryFolder folder("gameservices");
    const std::string path = folder / "game-services.bin";
    const std::string lock = path + ".lock";
    {
        std::ofstream(lock).put('\n');
        ASSERT_EQ(chmod(lock.c_str(), 0), 0);
        WithoutReadOverride lowered;
        if (geteuid() == 0 && !lowered.Lowered())
            GTEST_SKIP() << "a root test thread cannot lower its power to open any file here";
        LogCapture log;
        LocalGameServicesProvider provider(path, "Ada");
        LocalProviderCalls calls{provider};
        calls.SignIn();
        EXPECT_EQ(calls.ReportScore("arena", 1), "");
        EXPECT_EQ(calls.ReportScore("arena", 2), "");
        const std::string told = "The game-services store's lock file " + lock +
                                 " cannot be opened (Permission denied); it is left as it is, and the store is saved under the lock of "
                                 "its folder " + folder.Path() + " in its place until it is removed";
        const std::string printed = log.Printed();
        ASSERT_NE(printed.find(told), std::string::npos) << printed;
        EXPECT_EQ(printed.find(told, printed.find(told) + 1), std::string::npos) << "told once";
    }
    ASSERT_EQ(unlink(lock.c_str()), 0);
    StoreLockHeldElsewhere stopped(lock);
    ASSERT_TRUE(stopped.Held());
    const StoreLockWait shortWait(1000, 100);
    LogCapture log;
    LocalGameServicesProvider provider(path, "Ada");
    LocalProviderCalls calls{provider};
    calls.SignIn();
    // Reports queued while it is still held (as at a quit) are held up for about the one wait, told once.
    const auto start = std::chrono::steady_clock::now();
    const std::string refused = "The game-services store " + path + " is not saved: its lock file " + lock + " is held by another process";
    EXPECT_EQ(calls.ReportScore("arena", 3), refused);
    EXPECT_EQ(calls.ReportScore("arena", 4), refused);
    EXPECT_EQ(calls.ReportScore("arena", 5), refused);
    // Waiting anew, the three would take three seconds at least; waiting the retry wait, 1.2.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2600)) << "each report waited anew";
    const std::string told = "The game-services store's lock file " + lock +
                             " is still held by another process after 1 second; no report is saved while it is held";
    const std::string printed = log.Printed();
    ASSERT_NE(printed.find(told), std::string::npos) << printed;
    EXPECT_EQ(printed.find(told, printed.find(told) + 1), std::string::npos) << "told once";
    LocalGameServicesData stored;
    ASSERT_TRUE(DecodeLocalGameServicesData(ReadGameServicesFile(path), stored));
    EXPECT_EQ(stored.scores["arena"].value, 2) << "saved beside the holder";
    stopped.Release();
    EXPECT_EQ(calls.ReportScore("arena", 6), "");
    ASSERT_TRUE(DecodeLocalGameServicesData(ReadGameServicesFile(path), stored));
    EXPECT_EQ(stored.scores["arena"].value, 6);
}

// The reports still queued as the provider goes (at a quit) are held up about one wait in all beside a
// lock another player holds for good: once a wait for it ran out, each is tried once, answered as not
// saved, and the lock told once. With the lock free, every one of them is saved.
TEST(LocalGameServices, TheReportsQueuedAsTheProviderGoesHoldItUpAboutOneWaitInAll)
{
    constexpr int kReports = 15;
    TemporaryFolder folder("gameservices");
    const std::string path = folder / "game-services.bin";
    const std::string lock = path + ".lock";
    // Each later report waiting anew would hold the provider's end up for 14 retry waits at least.
    const StoreLockWait shortWait(300, 8000);
    auto reportAndGo = [&](std::vector<std::string>& answers) {
        std::optional<LocalGameServicesProvider> provider(std::in_place, path, "Ada");
        LocalProviderCalls{*provider}.SignIn();
        answers.assign(kReports, "unanswered");
        for (int i = 0; i < kReports; ++i)
            provider->ReportAchievement(GameServicesAchievement{"done" + std::to_string(i), 100.0},
                                        [&answers, i](const std::string& error) { answers[static_cast<size_t>(i)] = error; });
        const auto start = std::chrono::steady_clock::now();
        provider.reset();
        return std::chrono::steady_clock::now() - start;
    };
    std::vector<std::string> answers;
    {
        StoreLockHeldElsewhere stopped(lock);
        ASSERT_TRUE(stopped.Held());
        LogCapture log;
        const auto took = reportAndGo(answers);
        EXPECT_LT(took, std::chrono::milliseconds(8000)) << "a report queued at the end waited the retry wait";
        EXPECT_EQ(answers, std::vector<std::string>(kReports, "The game-services store " + path + " is not saved: its lock file " + lock +
                                                                   " is held by another process"));
        const std::string told = "The game-services store's lock file " + lock +
                                 " is still held by another process after 300 milliseconds; no report is saved while it is held";
        const std::string printed = log.Printed();
        ASSERT_NE(printed.find(told), std::string::npos) << printed;
        EXPECT_EQ(printed.find("still held", printed.find(told) + told.size()), std::string::npos) << "told again";
    }
    reportAndGo(answers);
    EXPECT_EQ(answers, std::vector<std::string>(kReports, ""));
    LocalGameServicesData stored;
    ASSERT_TRUE(DecodeLocalGameServicesData(ReadGameServicesFile(path), stored));
    EXPECT_EQ(stored.achievements.size(), size_t(kReports));
}

// Eight players each report a score of their own while a third holds the lock for good: none is
// answered as saved and lost; each saves it when it reports again once the lock is let go.
TEST(LocalGameServices, PlayersBesideAHolderThatNeverLetsGoLoseNoReportAnsweredAsSaved)
{
    constexpr int kPlayers = 8;
    TemporaryFolder folder("gameservices");
    const std::string path = folder / "game-services.bin";
    StoreLockHeldElsewhere holder(path + ".lock");
    ASSERT_TRUE(holder.Held());
    const StoreLockWait shortWait(300, kStoreLockWaitOnABusyDisk);
    // Each player's own, in its process: its lines are kept off the test's output.
    std::optional<LogCapture> quiet;
    std::optional<LocalGameServicesProvider> provider;
    const std::vector<StoreTwoSaves> saves = StorePlayersSaveBesideAHolder(kPlayers, holder, [&](int player, bool again) {
        if (!again)
        {
            quiet.emplace();
            provider.emplace(path, "P" + std::to_string(player));
        }
        LocalProviderCalls calls{*provider};
        calls.SignIn();
        return calls.ReportScore("arena" + std::to_string(player), again ? 2 : 1) == "";
    });
    LocalGameServicesData stored;
    ASSERT_TRUE(DecodeLocalGameServicesData(ReadGameServicesFile(path), stored));
    for (int i = 0; i < kPlayers; ++i)
    {
        SCOPED_TRACE("player " + std::to_string(i));
        EXPECT_FALSE(saves[i].first) << "answered as saved beside the holder";
        EXPECT_TRUE(saves[i].second) << "not saved once the lock was let go";
        const auto score = stored.scores.find("arena" + std::to_string(i));
        EXPECT_TRUE(score != stored.scores.end() && score->second.value >= (saves[i].first ? 1 : 2)) << "a report answered as saved is lost";
    }
}

// A report killed before its rename leaves its temporary beside the store. A provider made later
// removes it, but only under the save lock: while another player holds the lock, a temporary whose
// process this one cannot see (one in another pid namespace) may be that player's live save.
TEST(LocalGameServices, AStaleTemporaryIsRemovedOnlyUnderTheSaveLock)
{
    TemporaryFolder folder("gameservices");
    const std::string path = folder / "game-services.bin";
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    const std::string temporary = path + ".quarn-save." + std::to_string(gone) + ".0";
    WriteGameServicesFile(temporary, "QGS1 half");
    {
        StoreLockHeldElsewhere saving(path + ".lock");
        ASSERT_TRUE(saving.Held());
        LocalGameServicesProvider provider(path, "Ada");
        EXPECT_EQ(ReadGameServicesFile(temporary), "QGS1 half") << "it stays while the lock is held";
    }
    LocalGameServicesProvider provider(path, "Ada");
    EXPECT_FALSE(std::filesystem::exists(temporary));
}
