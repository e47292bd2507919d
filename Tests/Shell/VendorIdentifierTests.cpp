// The vendor identifier kept beside the application folder: the same on every run, the same for
// players started at once, and whatever odd thing stands in its file's place is told and set aside,
// never silently replaced.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <uuid/uuid.h>
#include <vector>

#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/ShellSettings.h"
#include "Platform/Shell/OwnFileTemporaries.h"
#include "Runtime/Core/Log.h"
#include "Tests/Support/FolderLock.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/OddFiles.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/UsersLinks.h"
#include "Tests/Support/WithoutReadOverride.h"

namespace
{
std::string VendorFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

bool IsIdentifier(const std::string& text)
{
    uuid_t parsed;
    return text.size() == 36 && uuid_parse(text.c_str(), parsed) == 0;
}

int LinkRefused(const char*, const char*)
{
    errno = EPERM;
    return -1;
}

// Each test keeps its vendor folder in a temporary folder, and a "run" starts over as a new process
// would: the shell's settings change, which empties every cached answer.
class VendorIdentifierTest : public ::testing::Test
{
protected:
    void SetUp() override { m_SavedFolder = ApplicationDataFolder(); }
    void TearDown() override
    {
        SetVendorIdentifierLinkFunction(nullptr);
        SetApplicationDataFolder(m_SavedFolder);
        NewRun();
    }
    // The vendor folder for the application folder <vendor>/Game.
    void UseVendorFolder(const std::string& vendor)
    {
        SetApplicationDataFolder(vendor + "/Game");
        NewRun();
    }
    static void NewRun() { SetDeviceIdentity(GetDeviceIdentity()); }
    static std::string Run()
    {
        NewRun();
        const char* id = VendorIdentifier();
        return id != nullptr ? id : std::string();
    }

    TemporaryFolder m_Folder{"vendorid"};
    std::string m_SavedFolder;
};

// Starts three players at once in a vendor folder with nothing stored, and gives back what each
// handed out.
std::vector<std::string> StartTogether(int players)
{
    int start[2], answers[2];
    if (pipe(start) != 0 || pipe(answers) != 0)
        return {};
    std::vector<pid_t> children;
    for (int i = 0; i < players; ++i)
    {
        const pid_t child = fork();
        if (child == 0)
        {
            close(start[1]);
            close(answers[0]);
            char go = 0;
            // Every player waits for the others to be started: the parent closing its end lets all go.
            while (read(start[0], &go, 1) < 0 && errno == EINTR)
            {
            }
            SetDeviceIdentity(GetDeviceIdentity());
            const char* id = VendorIdentifier();
            std::string answer = (id != nullptr ? std::string(id) : std::string()) + "\n";
            answer.resize(37, '?');
            const bool sent = write(answers[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
            _exit(sent ? 0 : 1);
        }
        if (child > 0)
            children.push_back(child);
    }
    close(start[0]);
    close(answers[1]);
    close(start[1]);
    std::string all;
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(answers[0], buffer, sizeof(buffer))) != 0)
    {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        all.append(buffer, static_cast<size_t>(n));
    }
    close(answers[0]);
    for (pid_t child : children)
        waitpid(child, nullptr, 0);
    std::vector<std::string> handedOut;
    for (size_t at = 0; at + 37 <= all.size(); at += 37)
        handedOut.push_back(all.substr(at, 36));
    return handedOut;
}
} // namespace

TEST_F(VendorIdentifierTest, OddThingsInTheFilesPlaceAreToldSetAsideAndANewIdentifierThenHolds)
{
    struct Case
    {
        const char* name;
        std::function<bool(const std::string& path)> arrange;
        const char* told;
        mode_t kind; // of what was set aside
    };
    const Case cases[] = {
        {"a folder", [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }, "is a folder, not a file", S_IFDIR},
        {"a named pipe", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }, "is a named pipe, not a file",
         S_IFIFO},
        {"a link to a device", [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; },
         "is a device, not a file", S_IFLNK},
        {"a file of 65 bytes", [](const std::string& path) { return std::ofstream(path) << std::string(65, 'A'), true; },
         "holds 65 bytes, more than the 64 it may hold", S_IFREG},
        {"text that is no identifier", [](const std::string& path) { return std::ofstream(path) << "not an identifier\n", true; },
         "does not hold an identifier", S_IFREG},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string vendor = m_Folder / std::to_string(&c - cases);
        const std::string path = vendor + "/vendor-identifier";
        ASSERT_EQ(mkdir(vendor.c_str(), 0755), 0);
        ASSERT_TRUE(c.arrange(path));
        UseVendorFolder(vendor);
        std::string first, second;
        {
            LogCapture log;
            first = Run();
            ASSERT_EQ(log.messages.size(), 1u);
            EXPECT_EQ(log.messages[0], "The vendor identifier file '" + path + "' " + c.told + "; moved to '" + path +
                                           ".corrupt' and a new identifier is stored.");
            EXPECT_EQ(log.types[0], kLogTypeWarning);
        }
        EXPECT_TRUE(IsIdentifier(first)) << first;
        struct stat aside;
        ASSERT_EQ(lstat((path + ".corrupt").c_str(), &aside), 0);
        EXPECT_EQ(aside.st_mode & S_IFMT, c.kind) << "set aside as it was";
        EXPECT_EQ(VendorFileBytes(path), first) << "stored";
        LogCapture quiet;
        second = Run();
        EXPECT_EQ(second, first) << "the next run holds the same identifier";
        EXPECT_TRUE(quiet.messages.empty());
    }
}

TEST_F(VendorIdentifierTest, AFileThatCannotBeReadIsToldAndKeptAndTheRunUsesAnIdentifierOfItsOwn)
{
    const std::string vendor = m_Folder / "vendor";
    const std::string path = vendor + "/vendor-identifier";
    UseVendorFolder(vendor);
    const std::string stored = Run();
    ASSERT_TRUE(IsIdentifier(stored));
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    std::string own, again;
    {
        WithoutReadOverride lowered;
        const int probe = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (probe >= 0)
            close(probe);
        if (probe >= 0 || !lowered.Lowered())
            GTEST_SKIP() << "a file without read permission can be read here";
        LogCapture log;
        own = Run();
        again = VendorIdentifier();
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0], "The vendor identifier file '" + path +
                                       "' could not be read (Permission denied); it is kept as it is, and this run uses an "
                                       "identifier of its own.");
    }
    EXPECT_TRUE(IsIdentifier(own));
    EXPECT_NE(own, stored);
    EXPECT_EQ(again, own) << "one identifier for the whole run";
    chmod(path.c_str(), 0600);
    EXPECT_EQ(VendorFileBytes(path), stored) << "never written over";
    struct stat aside;
    EXPECT_NE(lstat((path + ".corrupt").c_str(), &aside), 0) << "nor moved";
    EXPECT_EQ(Run(), stored) << "once it can be read, it is the identifier again";
}

TEST_F(VendorIdentifierTest, AnOddFileThatCannotBeSetAsideIsToldAndKept)
{
    const std::string vendor = m_Folder / "vendor";
    const std::string path = vendor + "/vendor-identifier";
    ASSERT_EQ(mkdir(vendor.c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    FolderLock locked(vendor);
    if (!locked.Locked())
        GTEST_SKIP() << "a folder cannot be made read-only here";
    UseVendorFolder(vendor);
    std::string own, again;
    {
        LogCapture log;
        own = Run();
        again = VendorIdentifier();
        ASSERT_TRUE(locked.Unlock());
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0], "The vendor identifier file '" + path + "' is a named pipe, not a file, and it could not be moved aside (" +
                                       locked.Refusal() + "); it is kept as it is, and this run uses an identifier of its own.");
    }
    EXPECT_TRUE(IsIdentifier(own));
    EXPECT_EQ(again, own);
    struct stat kept;
    ASSERT_EQ(lstat(path.c_str(), &kept), 0);
    EXPECT_TRUE(S_ISFIFO(kept.st_mode));
}

// Nothing stored and no file can be made: told with where it failed, and the run uses an identifier of
// its own, the same for the whole run.
TEST_F(VendorIdentifierTest, AnIdentifierThatCannotBeStoredIsToldWithWhereItFailed)
{
    const std::string vendor = m_Folder / "vendor";
    const std::string path = vendor + "/vendor-identifier";
    ASSERT_EQ(mkdir(vendor.c_str(), 0755), 0);
    FolderLock locked(vendor);
    if (!locked.Locked())
        GTEST_SKIP() << "a folder cannot be made read-only here";
    UseVendorFolder(vendor);
    std::string own, again;
    {
        LogCapture log;
        own = Run();
        again = VendorIdentifier();
        ASSERT_TRUE(locked.Unlock());
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0], "The vendor identifier could not be stored in '" + path + "': no file could be made in '" + vendor + "' (" +
                                       locked.Refusal() + "), and this run uses an identifier of its own.");
    }
    EXPECT_TRUE(IsIdentifier(own));
    EXPECT_EQ(again, own);
    struct stat info;
    EXPECT_NE(lstat(path.c_str(), &info), 0);
}

TEST_F(VendorIdentifierTest, PlayersStartedTogetherHoldTheOneStored)
{
    struct Case
    {
        const char* name;
        VendorIdentifierLinkFunction link;
        int rounds;
    };
    const Case cases[] = {
        {"hard links", nullptr, 50},
        // The name is made in place: the others meanwhile find it empty or short and must wait for it.
        {"no hard links", &LinkRefused, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetVendorIdentifierLinkFunction(c.link);
        int disagreements = 0;
        for (int round = 0; round < c.rounds; ++round)
        {
            TemporaryFolder vendor("vendorid-race");
            UseVendorFolder(vendor.Path());
            const std::vector<std::string> handedOut = StartTogether(3);
            ASSERT_EQ(handedOut.size(), 3u) << "round " << round;
            const std::string stored = VendorFileBytes(vendor / "vendor-identifier");
            ASSERT_TRUE(IsIdentifier(stored)) << "round " << round;
            bool agreed = true;
            for (const std::string& id : handedOut)
                agreed = agreed && id == stored;
            disagreements += agreed ? 0 : 1;
            struct stat aside;
            EXPECT_NE(lstat((vendor / "vendor-identifier.corrupt").c_str(), &aside), 0) << "nothing was taken for damage";
        }
        EXPECT_EQ(disagreements, 0) << "rounds in which a player handed out another identifier than the one stored";
    }
}

// Made in place, the file is empty for a moment: one that gets its identifier soon is waited for, one
// that stays empty is damage.
TEST_F(VendorIdentifierTest, AnEmptyFileIsWaitedForBeforeItIsCalledDamage)
{
    const std::string vendor = m_Folder / "vendor";
    const std::string path = vendor + "/vendor-identifier";
    ASSERT_EQ(mkdir(vendor.c_str(), 0755), 0);
    const std::string written = "0F4A1C2E-9B3D-4E5F-8A7B-6C5D4E3F2A1B";
    std::ofstream(path).flush();
    UseVendorFolder(vendor);
    std::thread writer([&] {
        usleep(50 * 1000);
        std::ofstream(path, std::ios::app) << written;
    });
    std::string found;
    {
        LogCapture log;
        found = Run();
        writer.join();
        EXPECT_TRUE(log.messages.empty());
    }
    EXPECT_EQ(found, written);

    std::ofstream(path, std::ios::trunc).flush();
    LogCapture log;
    const std::string replaced = Run();
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], "The vendor identifier file '" + path + "' is empty; moved to '" + path +
                                   ".corrupt' and a new identifier is stored.");
    EXPECT_TRUE(IsIdentifier(replaced));
    EXPECT_EQ(VendorFileBytes(path), replaced);
}

TEST_F(VendorIdentifierTest, ALinkToNothingGetsTheIdentifierAtItsTargetAndStays)
{
    const std::string vendor = m_Folder / "vendor";
    const std::string path = vendor + "/vendor-identifier";
    const std::string target = m_Folder / "elsewhere/id";
    ASSERT_EQ(mkdir(vendor.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((m_Folder / "elsewhere").c_str(), 0755), 0);
    ASSERT_EQ(symlink("../elsewhere/id", path.c_str()), 0);
    UseVendorFolder(vendor);
    const std::string first = Run();
    EXPECT_TRUE(IsIdentifier(first));
    struct stat info;
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays";
    EXPECT_EQ(VendorFileBytes(target), first);
    EXPECT_EQ(Run(), first);
}

// A run as root reads and stores the vendor identifier through a link in a folder of a user's as that
// user, and so only what they could: through a link to a name in a folder of root's, to another user's
// file or to a file of root's, nothing there is read, made or changed, what the user may not do is told
// once, and the run uses an identifier of its own. Through a link to a file of the user's own it holds
// the identifier stored there, and through one to a new name in a folder of theirs it stores one there,
// the user's.
TEST_F(VendorIdentifierTest, ARunAsRootStoresThroughAUsersLinkOnlyWhatTheUserCould)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a run as root could write where a user's link leads and the user could not";
    const std::string stored = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    const UsersLinks links(m_Folder / "links", stored);
    ASSERT_TRUE(links.Ready());
    if (const std::string unreachable = links.UserCannotReachIt(); !unreachable.empty())
        GTEST_SKIP() << unreachable;
    const std::string before = links.NotTheUsers();
    const std::string asTheUser = links.AsTheUser();
    for (const UsersLinkTarget& target : links.Targets())
    {
        SCOPED_TRACE(target.name);
        const std::string vendor = links.Home() + "/" + std::to_string(&target - links.Targets().data());
        const std::string path = vendor + "/vendor-identifier";
        ASSERT_TRUE(links.Link(std::to_string(&target - links.Targets().data()) + "/vendor-identifier", target));
        UseVendorFolder(vendor);
        LogCapture log;
        const std::string id = Run();
        EXPECT_TRUE(IsIdentifier(id));
        EXPECT_EQ(VendorIdentifier(), id) << "one identifier for the whole run";
        const std::string told = target.readDenied ? "The vendor identifier file '" + path + "' " + target.denied + asTheUser +
                                                         "; it is kept as it is, and this run uses an identifier of its own."
                                                   : "The vendor identifier could not be stored in '" + path + "': " + target.denied + asTheUser +
                                                         ", and this run uses an identifier of its own.";
        EXPECT_EQ(log.messages, target.followed ? std::vector<std::string>() : std::vector<std::string>{told});
        if (!target.followed)
            EXPECT_NE(id, stored) << "the identifier of a file the user may not read was handed out";
        struct stat info;
        ASSERT_EQ(lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays";
        if (!target.followed)
            continue;
        EXPECT_EQ(VendorFileBytes(target.path), id) << "the identifier is the one stored where the link leads";
        ASSERT_EQ(stat(target.path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kLinkingUser);
    }
    EXPECT_EQ(links.NotTheUsers(), before) << "a run as root made or changed something outside the user's folders";
}

// A user who swaps a link of theirs as fast as it goes, between their own identifier (or its folder) and
// root's, while runs as root take the vendor identifier through it, never gets root's identifier handed
// out or finds it in a file they read, and root's file and folder stay as they were: nothing there is
// changed, set aside, removed or made, also where the user's file is damaged and set aside at every
// run. Each round is bounded in time; it is a race, and without the user's identity it is lost within
// moments.
TEST_F(VendorIdentifierTest, AUserSwappingTheirLinksNeverGetsRootsIdentifierFromARunAsRoot)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a run as root could reach root's files through a user's link";
    const std::string roots = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    const std::string own = "0E984725-C51C-4BF4-9960-E1C80E27ABA0";
    const struct
    {
        const char* name;
        std::string link;   // under the home
        std::string theirs; // what the link leads to of the user's, under the home
        bool damaged;       // the user's file is damaged before each run, to be set aside
    } cases[] = {
        {"the file's name", "v/vendor-identifier", "own/vendor-identifier", false},
        {"a folder on the way", "v", "own", false},
        {"a folder whose damaged file is set aside", "v", "own", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        int handedOut = 0;
        const UsersSwapRound round{.top = m_Folder / ("swap" + std::to_string(&c - cases)),
                                   .store = "vendor-identifier",
                                   .roots = roots,
                                   .own = own,
                                   .link = c.link,
                                   .theirs = c.theirs,
                                   .path = "v/vendor-identifier",
                                   .secret = roots,
                                   .secretWhere = "root's identifier is where the user reads it",
                                   .runs = 200};
        RunWhileTheUserSwapsTheirLink(
            round,
            [&](const UsersSwapPlaces& places, int) {
                if (c.damaged)
                    ASSERT_TRUE(places.PutUsers(places.Own() + "/vendor-identifier", "damaged"));
                handedOut += Run() == roots ? 1 : 0;
            },
            [&](const UsersSwapPlaces& places) { UseVendorFolder(places.Home() + "/v"); });
        EXPECT_EQ(handedOut, 0) << "runs that handed out root's identifier";
        if (HasFatalFailure() || IsSkipped())
            return;
    }
}

// A user who may write in a folder of root's races runs as root there for the name of the folder that
// holds the vendor identifier, as fast as it goes (exchanging root's folder for one of their own in a
// folder every user, or their group, may write in; making it where it is not there yet in a sticky
// one): root's identifier is never handed out or found in a file the user reads, root's folder stays
// as it was, and nothing the runs make in the user's folder is root's.
TEST_F(VendorIdentifierTest, AUserRacingForANameInAFolderOthersMayWriteInNeverGetsRootsIdentifierFromARunAsRoot)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a run as root could reach root's files through a name the user replaces";
    const std::string roots = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    const std::string own = "0E984725-C51C-4BF4-9960-E1C80E27ABA0";
    LogCapture log;
    int handedOut = 0;
    const UsersRaceRound round{.top = m_Folder / "race",
                               .store = "vendor-identifier",
                               .roots = roots,
                               .own = own,
                               .secret = roots,
                               .secretWhere = "root's identifier is where the user reads it",
                               .runs = 200};
    RunWhileTheUserRacesForAName(round, [&](const std::string& path, int) {
        UseVendorFolder(path.substr(0, path.rfind('/')));
        handedOut += Run() == roots ? 1 : 0;
    });
    EXPECT_EQ(handedOut, 0) << "runs that handed out root's identifier";
    EXPECT_EQ(UsersDeniedUntoldAsWhom(log.messages), std::vector<std::string>());
}

// A store killed before its link leaves its temporary beside the file it makes (a link's target). The
// next start removes those of players that are gone, left for longer than any save takes, beside the
// file and beside a link's target; a live player's, one written more lately (a player in another pid
// namespace, which this one takes for gone, may still be making it), and another program's files named
// as temporaries of another kind, are left.
TEST_F(VendorIdentifierTest, TemporariesOfPlayersThatAreGoneAreRemovedAndNothingElse)
{
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone);
    struct Case
    {
        const char* name;
        bool linked; // the vendor identifier a link to elsewhere/vendor-identifier
    };
    const Case cases[] = {{"a file", false}, {"a link to a file elsewhere", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string vendor = m_Folder / (std::to_string(&c - cases) + "/vendor");
        const std::string elsewhere = m_Folder / (std::to_string(&c - cases) + "/elsewhere");
        const std::string path = vendor + "/vendor-identifier";
        const std::string written = c.linked ? elsewhere + "/vendor-identifier" : path;
        ASSERT_EQ(mkdir((m_Folder / std::to_string(&c - cases)).c_str(), 0755), 0);
        ASSERT_EQ(mkdir(vendor.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
        if (c.linked)
            ASSERT_EQ(symlink("../elsewhere/vendor-identifier", path.c_str()), 0);
        const std::string beside = written + ".quarn-save." + dead + ".0";
        const std::vector<std::string> stale =
            c.linked ? std::vector<std::string>{beside, path + ".quarn-save." + dead + ".2"} : std::vector<std::string>{beside};
        const std::vector<std::string> left = {
            written + ".quarn-save.1.0", // pid 1 is always there
            written + ".tmp." + dead,    // another program's
            written + ".tmp." + dead + ".0",
        };
        // All left by runs long ago but the recent ones.
        for (const std::vector<std::string>* files : {&stale, &left})
            for (const std::string& file : *files)
            {
                std::ofstream(file) << "0F4A1C2E";
                ASSERT_TRUE(BackdateFile(file, kOwnSaveStaleSeconds)) << file;
            }
        const std::vector<std::string> recent = {written + ".quarn-save." + dead + ".4", path + ".quarn-save." + dead + ".5"};
        for (const std::string& file : recent)
            std::ofstream(file) << "0F4A1C2E";
        UseVendorFolder(vendor);
        const std::string id = Run();
        EXPECT_TRUE(IsIdentifier(id));
        EXPECT_EQ(VendorFileBytes(written), id);
        for (const std::string& file : stale)
            EXPECT_NE(access(file.c_str(), F_OK), 0) << file << " is removed";
        for (const std::vector<std::string>* files : {&left, &recent})
            for (const std::string& file : *files)
                EXPECT_EQ(VendorFileBytes(file), "0F4A1C2E") << file << " is left as it was";
    }
}
