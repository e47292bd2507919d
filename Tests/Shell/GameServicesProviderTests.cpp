// The player-service providers: the environment's choice, and the local provider's store of
// achievements and best scores, which survives a restart, is written through a temporary name and
// sets a damaged file aside instead of loading part of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Tests/Support/LogCapture.h"
#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/GameServices/GameServicesProvider.h"
#include "Platform/GameServices/LocalGameServices.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// Reads the bytes unchanged. A file that cannot be opened gives an empty string, which the decoder
// refuses, so a missing store fails the checks that decode it.
std::string ReadGameServicesFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// Replaces what the file held. The stream is a temporary, so it is flushed and closed by the end
// of the statement, before a provider opens the path.
void WriteGameServicesFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder in which nothing may be added or moved, root included where the file system has the flag;
// false when neither the flag nor the permissions can lock it here.
bool GameServicesFolderLocked(const std::string& path, bool locked)
{
    // The flag calls need a descriptor of the folder itself. If it cannot be opened, ok stays
    // false and the permissions are tried instead.
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    bool ok = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // Only the immutable bit changes; the folder's other flags are written back as they were read.
    // If reading them failed, the value is not used, because ok stops the second ioctl.
    flags = locked ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        close(fd);
    if (ok)
        return true;
    // Fallback for a file system without the flag or a process that may not set it: 0500 takes the
    // write permission away, 0700 gives it back.
    chmod(path.c_str(), locked ? 0500 : 0700);
    // Root passes permission checks whatever the mode, so a lock counts only if access now refuses
    // writing. Unlocking by this path reports true without a check.
    return !locked || access(path.c_str(), W_OK) != 0;
}

// Runs one request to its answer.
struct LocalProviderCalls
{
    // Held by reference, so the provider must outlive this helper; the tests declare the provider
    // first.
    LocalGameServicesProvider& provider;

    // Whether the sign-in succeeded is dropped here; a failed one shows up as an error from the
    // next request.
    void SignIn()
    {
        provider.Authenticate([](bool) {});
        provider.Drain();
    }
    std::string ReportAchievement(const std::string& id, double percent)
    {
        // An empty answer means success, so the starting text differs from it: a callback that
        // never ran cannot pass for a success.
        std::string answer = "unanswered";
        provider.ReportAchievement(GameServicesAchievement{id, percent}, [&](const std::string& error) { answer = error; });
        // The callback writes to a local variable through a reference, so the request has to be
        // answered before this method returns.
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
    // An empty list can mean an error as well as no achievements; pass errorOut to tell them
    // apart.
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
    // The error text is dropped, so a refused query and a board without scores can look the same
    // to the caller.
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
    // The member is initialised before the constructor body runs, so the reset already sees the
    // new value.
    ScopedGameServicesVariable(const char* name, const char* value) : m_Variable(std::in_place, name, value) { ResetGameServicesProvider(); }
    ~ScopedGameServicesVariable()
    {
        // The variable is put back by hand first. Members are destroyed after the destructor body,
        // so left to itself it would be restored only after the reset, and the provider could be
        // chosen from the old setting.
        m_Variable.reset();
        ResetGameServicesProvider();
    }

private:
    // An optional so that the destructor can end the variable's life at a moment it picks.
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
        // Capturing starts before the variable is set, so the message is caught whether the choice
        // is made at the reset or at the first request for the provider.
        LogCapture log;
        ScopedGameServicesVariable other("QUARN_GAME_SERVICES", "online");
        EXPECT_EQ(GetGameServicesProvider(), nullptr);
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_NE(log.messages[0].find("QUARN_GAME_SERVICES=\"online\" is not none or local; using none"), std::string::npos)
            << log.messages[0];
    }
    {
        ScopedGameServicesVariable local("QUARN_GAME_SERVICES", "local");
        // Setting the second variable resets the provider again, so the one fetched below is made
        // with both in place. They are undone in reverse order.
        ScopedGameServicesVariable player("QUARN_GAME_SERVICES_PLAYER", "Ada");
        auto* provider = dynamic_cast<LocalGameServicesProvider*>(GetGameServicesProvider());
        ASSERT_NE(provider, nullptr);
        EXPECT_EQ(GetGameServicesProvider(), provider) << "made once";
        EXPECT_EQ(provider->GetStorePath(),
                  (std::filesystem::path(DefaultsStore::StandardPath()).parent_path() / "game-services.bin").string())
            << "beside the preferences file";
        EXPECT_EQ(provider->LocalPlayer().alias, "Ada");
        // Choosing the provider does not sign the player in; that takes a call to Authenticate.
        EXPECT_FALSE(provider->IsAuthenticated());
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
    // Checked after a refused report and a refused load: neither may create the store.
    EXPECT_FALSE(std::filesystem::exists(folder / "game-services.bin"));

    bool answered = false;
    provider.Authenticate([&](bool authenticated) { answered = authenticated; });
    provider.Drain();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(provider.IsAuthenticated());

    // Starts with an entry so that an empty list afterwards proves the callback replaced it.
    std::vector<std::string> friends{"x"};
    std::string friendsError = "unanswered";
    provider.LoadFriends([&](const std::string& e, std::vector<std::string> ids) { friendsError = e, friends = std::move(ids); });
    std::vector<GameServicesPlayer> players;
    provider.LoadPlayers({"L:Ada", "someone"}, [&](const std::string&, std::vector<GameServicesPlayer> found) { players = std::move(found); });
    // One drain answers both requests above, the friends and the players.
    provider.Drain();
    EXPECT_EQ(friendsError, "");
    EXPECT_TRUE(friends.empty()) << "no friends";
    // Two identifiers were asked for; the unknown one is left out of the answer and not returned
    // as an empty player.
    ASSERT_EQ(players.size(), 1u) << "only the local player is known";
    EXPECT_EQ(players[0].alias, "Ada");

    // Identifiers are length-checked and stored as given, never used as paths.
    EXPECT_NE(calls.ReportAchievement(std::string(257, 'a'), 10.0), "");
    EXPECT_NE(calls.ReportScore("", 5), "");
    // Looks like a path but is accepted, as its length is within bounds. The folder count below
    // shows that it led to no additional file there.
    EXPECT_EQ(calls.ReportAchievement("../../etc/passwd", 10.0), "");
    ASSERT_EQ(calls.Achievements().size(), 1u);
    EXPECT_EQ(calls.Achievements()[0].identifier, "../../etc/passwd");
    // The distance between a directory iterator and the end iterator is the number of entries in
    // the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()), 1)
        << "only the store, and no temporary file left behind";
}

TEST(LocalGameServices, AchievementsAndBestScoresSurviveARestartAndEachAchievementDescribesItself)
{
    TemporaryFolder folder("gameservices");
    // The test does not create the "prefs" folder, so the first save has to.
    const std::string path = folder / "prefs/game-services.bin";
    {
        // The inner scope destroys the first provider, so the one made after it can know only what
        // the file holds.
        LocalGameServicesProvider provider(path, "Ada");
        LocalProviderCalls calls{provider};
        calls.SignIn();
        EXPECT_EQ(calls.ReportAchievement("first.win", 100.0), "");
        EXPECT_EQ(calls.ReportAchievement("collector", 40.0), "");
        // 1 << 40 is 1099511627776, beyond 32 bits: cut to 32 bits anywhere on the way to the file
        // and back, it would come out as 0.
        EXPECT_EQ(calls.ReportScore("arena", int64_t(1) << 40), "");
        EXPECT_EQ(calls.ReportScore("arena", 5), "") << "a lower score is no error";
    }
    LocalGameServicesProvider provider(path, "Ada");
    LocalProviderCalls calls{provider};
    calls.SignIn();
    const std::vector<GameServicesAchievement> achievements = calls.Achievements();
    ASSERT_EQ(achievements.size(), 2u);
    // The list is ordered by identifier, not by time of report: "first.win" was reported first but
    // comes second.
    EXPECT_EQ(achievements[0].identifier, "collector");
    EXPECT_DOUBLE_EQ(achievements[0].percentComplete, 40.0);
    EXPECT_FALSE(achievements[0].completed);
    EXPECT_EQ(achievements[1].identifier, "first.win");
    // The report gave only an identifier and a percentage; the provider itself marks 100 as
    // completed, leaves 40 open and sets the date.
    EXPECT_TRUE(achievements[1].completed);
    EXPECT_GT(achievements[1].lastReportedDate, 0);

    std::vector<GameServicesAchievementDescription> descriptions;
    provider.LoadAchievementDescriptions(
        [&](const std::string&, std::vector<GameServicesAchievementDescription> loaded) { descriptions = std::move(loaded); });
    provider.Drain();
    ASSERT_EQ(descriptions.size(), 2u);
    // Nothing supplies descriptions here, so the provider makes one for each reported achievement,
    // with the identifier as title and no points.
    EXPECT_EQ(descriptions[0].title, "collector");
    EXPECT_EQ(descriptions[0].maximumPoints, 0);

    // The fourth value is the rank the range starts from, and the last is the list of players to
    // filter by, empty for none.
    GameServicesLeaderboard top = calls.Scores({"arena", 2, 0, 1, 1, {}});
    ASSERT_EQ(top.scores.size(), 1u);
    EXPECT_EQ(top.scores[0].value, int64_t(1) << 40) << "the best score is kept";
    EXPECT_EQ(top.scores[0].rank, 1);
    EXPECT_EQ(top.scores[0].playerID, "L:Ada");
    EXPECT_TRUE(top.hasLocalPlayerScore);
    EXPECT_TRUE(calls.Scores({"arena", 2, 0, 2, 10, {}}).scores.empty()) << "rank 1 lies outside a range from 2";
    EXPECT_TRUE(calls.Scores({"arena", 2, 0, 5, 10, {"someone"}}).scores.empty()) << "a player filter without the player";
    // Rank 1 lies outside a range that starts from 5, yet the score is found because a player
    // filter is given.
    EXPECT_EQ(calls.Scores({"arena", 2, 0, 5, 10, {"L:Ada"}}).scores.size(), 1u) << "the filter, not the range, decides";
    EXPECT_TRUE(calls.Scores({"unknown", 2, 0, 1, 10, {}}).scores.empty());

    std::string resetError = "unanswered";
    provider.ResetAchievements([&](const std::string& error) { resetError = error; });
    provider.Drain();
    EXPECT_EQ(resetError, "");
    EXPECT_TRUE(calls.Achievements().empty());
    // A third provider on the same path, made while the second is still alive, sees only what the
    // reset has already written to the file.
    LocalGameServicesProvider again(path, "Ada");
    LocalProviderCalls againCalls{again};
    againCalls.SignIn();
    EXPECT_TRUE(againCalls.Achievements().empty()) << "the reset is stored";
    EXPECT_EQ(againCalls.Scores({"arena", 2, 0, 1, 1, {}}).scores.size(), 1u) << "scores are not reset";
}

TEST(LocalGameServices, ADamagedStoreIsReportedOnceKeptAsideAndReplacedByAnEmptyOne)
{
    // A small store built by hand is encoded once, and every damaged case except the empty one is
    // derived from those good bytes.
    LocalGameServicesData sample;
    sample.achievements["a"] = GameServicesAchievement{"a", 50.0, false, false, 7};
    sample.scores["s"] = LocalGameServicesData::Best{9, 8};
    const std::string good = EncodeLocalGameServicesData(sample);
    LocalGameServicesData decoded;
    // The round trip is checked first; if the good bytes did not decode, the damaged variants
    // would prove nothing.
    ASSERT_TRUE(DecodeLocalGameServicesData(good, decoded));
    EXPECT_EQ(decoded.scores["s"].value, 9);
    EXPECT_DOUBLE_EQ(decoded.achievements["a"].percentComplete, 50.0);

    std::string wrongMagic = good;
    wrongMagic[0] = 'X';
    std::string hugeCount = good;
    // Four 0xff bytes make 4294967295 as an unsigned 32-bit count in either byte order, far more
    // entries than the few bytes present can hold.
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
        // Made before the provider, so that a message logged during its construction is caught
        // too.
        LogCapture log;
        {
            // The provider is gone before the files are read back, and the log is counted after
            // its whole life: a sign-in, a load and a save together give one message.
            LocalGameServicesProvider provider(path, "Ada");
            LocalProviderCalls calls{provider};
            calls.SignIn();
            EXPECT_TRUE(calls.Achievements().empty()) << "nothing is loaded half";
            // The save must succeed although the old file was damaged; it is also what puts a new
            // store at the path.
            EXPECT_EQ(calls.ReportScore("s", 3), "");
        }
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0], "The game-services store " + path + " is damaged; it was kept as " + path +
                                       ".corrupt and an empty store is used");
        EXPECT_EQ(ReadGameServicesFile(path + ".corrupt"), damaged.bytes) << "the damaged file is kept as it was";
        LocalGameServicesData rewritten;
        EXPECT_TRUE(DecodeLocalGameServicesData(ReadGameServicesFile(path), rewritten));
        // Only the score reported above is there. The sample's own "s" had the value 9, but
        // nothing of the damaged bytes was taken over.
        EXPECT_EQ(rewritten.scores.size(), 1u);
    }
}

// A folder, a pipe, a device or a file over the bound where the store should be is damage of the
// store: reported once, set aside as it is, and an empty store saved in its place. A store that
// cannot be read, or set aside, is reported and never written over: every change fails with why.
TEST(LocalGameServices, AnythingButAStoreFileIsSetAsideAndWhatCannotBeIsNeverWrittenOver)
{
    // Each case names its obstacle, creates it at the store's path, and gives the words expected
    // in the log and the file type expected after the move. The sparse file is extended by
    // truncate without writing data; 8 << 30 is 8589934592, too large for a 32-bit int, hence the
    // cast to off_t.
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
        // If the obstacle cannot be created the test stops here, since the checks below would then
        // run against a missing store.
        ASSERT_TRUE(c.arrange(path));
        LogCapture log;
        {
            LocalGameServicesProvider provider(path, "Ada");
            LocalProviderCalls calls{provider};
            calls.SignIn();
            // Opening a pipe can block and /dev/zero never ends, so getting an answer here also
            // shows that the provider did not try to read the store to its end.
            EXPECT_EQ(calls.ReportScore("s", 3), "");
        }
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0], "The game-services store " + path + " " + c.told + "; it was kept as " + path +
                                       ".corrupt and an empty store is used");
        // symlink_status does not follow links: the link to the device must have been moved as a
        // link, and would otherwise be seen as a character device.
        EXPECT_EQ(std::filesystem::symlink_status(path + ".corrupt").type(), c.kind) << "set aside as it was";
        LocalGameServicesData rewritten;
        EXPECT_TRUE(DecodeLocalGameServicesData(ReadGameServicesFile(path), rewritten));
        EXPECT_EQ(rewritten.scores.size(), 1u);
    }

    // A pipe in a folder nothing may be moved in.
    TemporaryFolder folder("gameservices");
    const std::string path = folder / "game-services.bin";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Locked once the pipe exists and before the provider is made, so the provider meets a store
    // it can neither read nor move. A skip here comes after the cases above have run.
    if (!GameServicesFolderLocked(folder.Path(), true))
        GTEST_SKIP() << "a folder cannot be made read-only here";
    LogCapture log;
    std::string answer;
    {
        LocalGameServicesProvider provider(path, "Ada");
        LocalProviderCalls calls{provider};
        calls.SignIn();
        // Kept in a variable and compared later, because the expected text contains a system
        // reason that is first taken from the log.
        answer = calls.ReportScore("s", 3);
    }
    // Unlocked before any assertion: ASSERT returns from the test at once, and the temporary
    // folder could not then be emptied.
    GameServicesFolderLocked(folder.Path(), false);
    ASSERT_EQ(log.messages.size(), 1u);
    const std::string told = "The game-services store " + path + " is a named pipe, not a file, and could not be set aside (";
    // rfind from position 0 is a test for a prefix. It must hold before the text after the prefix
    // is cut out below.
    ASSERT_EQ(log.messages[0].rfind(told, 0), 0u) << log.messages[0];
    // Takes what stands between the opening bracket and the next closing one. The immutable flag
    // gives "Operation not permitted", missing write permission gives "Permission denied", so
    // either is accepted.
    const std::string why = log.messages[0].substr(told.size(), log.messages[0].find(')', told.size()) - told.size());
    EXPECT_TRUE(why == "Operation not permitted" || why == "Permission denied") << why;
    EXPECT_EQ(log.messages[0], told + why + "); an empty store is used and the file is left as it is");
    // The caller gets the same reason as the log. The report fails instead of being answered as
    // saved.
    EXPECT_EQ(answer, "The game-services store " + path + " is not saved over: it is a named pipe, not a file, and could not be set aside (" +
                          why + ")");
    // The pipe is still at its own path: it was neither moved nor replaced by a store.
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
        // The first store is written through its real path, so the link made below leads to a file
        // that already holds one score.
        LocalGameServicesProvider provider(target, "Ada");
        LocalProviderCalls calls{provider};
        calls.SignIn();
        ASSERT_EQ(calls.ReportScore("old", 1), "");
    }
    // A relative link is resolved from the folder it lies in, so "../kept/store.bin" in "prefs"
    // leads to the target in "kept".
    ASSERT_EQ(symlink("../kept/store.bin", path.c_str()), 0);
    {
        LocalGameServicesProvider provider(path, "Ada");
        LocalProviderCalls calls{provider};
        calls.SignIn();
        ASSERT_EQ(calls.ReportScore("new", 2), "");
    }
    // Renaming a finished temporary file onto this path would replace the link with a regular
    // file, so the save has to go to the resolved target.
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), std::filesystem::file_type::symlink) << "the link stays";
    LocalGameServicesData stored;
    ASSERT_TRUE(DecodeLocalGameServicesData(ReadGameServicesFile(target), stored));
    // Two scores, "old" and "new", show that the provider loaded through the link before it saved;
    // without the load only "new" would be there.
    EXPECT_EQ(stored.scores.size(), 2u) << "the target holds what it held and the new score";
    // The rename takes place in the target's folder, so that is where a leftover temporary file
    // would be found.
    for (const auto& entry : std::filesystem::directory_iterator(folder / "kept"))
        EXPECT_EQ(entry.path().filename(), "store.bin") << "no temporary is left beside the target";
}
