// A run as root (the player started with sudo in a user's home) works on the player's own files in
// another user's hands as that user: the thread's filesystem user, group and groups are the user's for
// the while, so that the kernel judges each step as it would the user's own, and root's come back on
// every way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <future>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <stdexcept>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/Shell/OwnFileIdentity.h"
#include "Platform/Shell/OwnFileNames.h"
#include "Platform/Shell/OwnFileSaveLock.h"
#include "Platform/Shell/OwnFileWrite.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/UserDatabase.h"
#include "Platform/Shell/WholeFile.h"
#include "Tests/Shell/Stores/StoreLockFiles.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/UserReach.h"
#include "Tests/Support/UsersLinks.h"
#include "Tests/Support/WithoutReadOverride.h"

namespace
{
// Each test works as root in a folder of root's under the test's temporary folder that the user reaches
// (every folder above it lets others through), named as the system names it, with a folder of the
// user's in it; it skips where this is no run as root, or the user cannot reach the folder.
class OwnFileIdentityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "only a run as root works as another user";
        char real[PATH_MAX];
        ASSERT_NE(realpath(m_Temporary.Path().c_str(), real), nullptr);
        ASSERT_EQ(chmod(real, 0755), 0);
        if (const std::string why = UserCannotReach(kStoreOtherUser, kStoreOtherGroup, {{UserNeed::kRead, real}}); !why.empty())
            GTEST_SKIP() << why;
        m_Top = real;
        m_User = m_Top + "/user";
        ASSERT_TRUE(MakeStoreOtherUsersFolder(m_User, 0755));
    }

    TemporaryFolder m_Temporary{"identity"};
    std::string m_Top;
    std::string m_User;
};

// The thread's supplementary groups.
std::vector<gid_t> IdentityGroups()
{
    std::vector<gid_t> groups(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
    if (!groups.empty())
        groups.resize(static_cast<size_t>(std::max(getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    std::sort(groups.begin(), groups.end());
    return groups;
}

// Another thread, which waits to be let go before it works. A test that ends early, as a failed ASSERT
// ends it, still lets it go and joins it when the object goes: a thread never joined ends the program.
class IdentityOtherThread
{
public:
    explicit IdentityOtherThread(std::function<void()> work)
        : m_Thread([started = m_Go.get_future(), work = std::move(work)]() mutable {
              started.wait();
              work();
          })
    {
    }
    ~IdentityOtherThread() { LetGoAndJoin(); }
    IdentityOtherThread(const IdentityOtherThread&) = delete;
    IdentityOtherThread& operator=(const IdentityOtherThread&) = delete;

    void LetGoAndJoin()
    {
        if (!m_Thread.joinable())
            return;
        m_Go.set_value();
        m_Thread.join();
    }

private:
    std::promise<void> m_Go; // before the thread, which takes its future
    std::thread m_Thread;
};

// The file's bytes, read as root.
std::string IdentityBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Who owns what stands at the path.
uid_t IdentityOwner(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? info.st_uid : static_cast<uid_t>(-1);
}

// The user's links (MakeUsersLink) are the store tests' other user's.
static_assert(kLinkingUser == kStoreOtherUser && kLinkingUser == kStoreOtherGroup);

// The overflow user and group ("nobody", "nogroup"), which stand in for all who may write in a folder,
// and a group that may write in one.
constexpr uid_t kIdentityStandIn = 65534;
constexpr gid_t kIdentitySharedGroup = kUsersSharedGroup;
// A user that only an access list names, whom the user database need not know.
constexpr uid_t kIdentityNamedWriter = 4242;

// The group a user works with: their first group by the user database, else the overflow group.
gid_t IdentityGroupOf(uid_t user)
{
    const struct passwd* entry = getpwuid(user);
    return entry != nullptr ? entry->pw_gid : kIdentityStandIn;
}

// How the stand-in's words name a group: "the group 'users' (gid 100)".
std::string IdentityGroupWords(gid_t group)
{
    const struct group* entry = getgrgid(group);
    return entry != nullptr ? "the group '" + std::string(entry->gr_name) + "' (gid " + std::to_string(group) + ")"
                            : "the group of gid " + std::to_string(group);
}

// Root's folders under top that a user's links in the folder in (of theirs, or one they may write in)
// lead a run as root's preferences to: one only root and root's group may write in ("closed", 0770), and
// one holding root's preferences that only root and root's group may read ("secret", its prefs.bin
// 0640); the links are the owner's ("to-closed", "to-secret"). Through each the run reads nothing of
// root's and makes nothing, and tells once that it could not read the preferences, the system's reason
// followed by asWhom (as whom it worked there); root's folders stay as they were.
void ExpectNothingOfRootsPreferencesThroughTheLinks(const std::string& top, const std::string& in, uid_t owner, gid_t group,
                                                    const std::string& asWhom)
{
    const std::string closed = top + "/closed", secret = top + "/secret";
    ASSERT_EQ(mkdir(closed.c_str(), 0770), 0);
    ASSERT_EQ(chmod(closed.c_str(), 0770), 0);
    ASSERT_EQ(mkdir(secret.c_str(), 0755), 0);
    {
        DefaultsStore seed(secret + "/prefs.bin");
        seed.SetString("RootSecret", "root's");
        ASSERT_TRUE(seed.Synchronize());
    }
    ASSERT_EQ(chmod((secret + "/prefs.bin").c_str(), 0640), 0);
    const std::string roots = IdentityBytes(secret + "/prefs.bin");
    for (const auto& [link, to] : {std::pair{"to-closed", closed}, {"to-secret", secret}})
    {
        ASSERT_EQ(symlink(to.c_str(), (in + "/" + link).c_str()), 0);
        ASSERT_EQ(lchown((in + "/" + link).c_str(), owner, group), 0);
    }
    for (const char* link : {"to-closed", "to-secret"})
    {
        SCOPED_TRACE(link);
        const std::string prefs = in + "/" + link + "/prefs.bin";
        LogCapture log;
        DefaultsStore root(prefs);
        EXPECT_FALSE(root.Has("RootSecret")) << "root's preferences read through the user's link";
        root.SetInteger("K", 1);
        EXPECT_FALSE(root.Synchronize());
        EXPECT_EQ(log.messages, std::vector<std::string>{"Player preferences file '" + prefs + "' could not be read (Permission denied)" +
                                                         asWhom + "; preferences are not saved."});
    }
    EXPECT_EQ(StoreFolderOthers(closed, {}), std::vector<std::string>()) << "made in root's folder the user may not write in";
    EXPECT_EQ(IdentityBytes(secret + "/prefs.bin"), roots) << "root's preferences were changed";
}
} // namespace

// A path is in a user's hands from the first folder of theirs on the way, or the first name of theirs in a
// sticky folder that others than root may write in. It is in the hands of all who may write in a folder
// from a name there that is not there yet, and, in one that is not sticky, from any name there, root's
// too: the overflow user stands in for them, with no groups, as the overflow group where every user may
// write in the folder and as the folder's group where its group may. Up to there it is root's, links of
// root's followed as root made them, and so is a user's link in a folder only root may change.
TEST_F(OwnFileIdentityTest, APathIsInTheHandsOfTheFirstUserWhoMayChangeWhereItLeads)
{
    const std::string& top = m_Top;
    const std::string& user = m_User;
    const std::string roots = top + "/roots", shared = top + "/shared", everyones = top + "/open", grouped = top + "/grouped";
    // A sticky folder every user may write in, one that is not sticky, and one of a group's; root's
    // folder in each.
    ASSERT_EQ(mkdir(roots.c_str(), 0755), 0);
    for (const auto& [folder, owners, mode] :
         {std::tuple{shared, gid_t(0), 01777}, {everyones, gid_t(0), 0777}, {grouped, kIdentitySharedGroup, 02775}})
    {
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(chown(folder.c_str(), 0, owners), 0);
        ASSERT_EQ(chmod(folder.c_str(), static_cast<mode_t>(mode)), 0);
        ASSERT_EQ(mkdir((folder + "/roots").c_str(), 0755), 0);
    }
    PutStoreFile(roots + "/users-file", "theirs");
    ASSERT_EQ(chown((roots + "/users-file").c_str(), kStoreOtherUser, kStoreOtherGroup), 0);
    ASSERT_EQ(symlink(user.c_str(), (roots + "/to-user").c_str()), 0);
    ASSERT_TRUE(MakeUsersLink(user, roots + "/users-link-to-user"));
    ASSERT_TRUE(MakeUsersLink(roots, roots + "/users-link-to-roots"));
    ASSERT_TRUE(MakeUsersLink(roots, shared + "/users-link"));
    ASSERT_TRUE(MakeUsersLink(roots, everyones + "/users-link"));
    ASSERT_EQ(symlink((everyones + "/roots").c_str(), (roots + "/to-open").c_str()), 0);
    const struct
    {
        const char* name;
        std::string path;
        uid_t user;
        std::string where;
    } cases[] = {
        {"root's all the way", roots + "/prefs.bin", 0, ""},
        {"a folder of the user's on the way", user + "/a/prefs.bin", kStoreOtherUser, "folder '" + user + "'"},
        {"the user's folder's own file", user + "/prefs.bin", kStoreOtherUser, "folder '" + user + "'"},
        {"a file of the user's in a folder only root may change", roots + "/users-file", 0, ""},
        {"root's link into the user's folder", roots + "/to-user/prefs.bin", kStoreOtherUser, "folder '" + user + "'"},
        {"the user's link in a folder only root may change, into their folder", roots + "/users-link-to-user/p", kStoreOtherUser,
         "folder '" + user + "'"},
        {"the user's link in a folder only root may change, to root's", roots + "/users-link-to-roots/p", 0, ""},
        {"the user's link in a sticky folder everyone may write in", shared + "/users-link/p", kStoreOtherUser,
         "link '" + shared + "/users-link'"},
        {"through '..' out of the user's folder", user + "/../roots/p", kStoreOtherUser, "folder '" + user + "'"},
        {"root's folder in a sticky folder everyone may write in", shared + "/roots/p", 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const OwnFileHands hands = FindOwnFileHands(c.path);
        EXPECT_EQ(hands.user, c.user);
        EXPECT_EQ(hands.where, c.where);
        EXPECT_EQ(hands.writers, "");
        if (c.user == 0)
            continue;
        // nobody's groups are nogroup alone, by the user database.
        EXPECT_EQ(hands.group, kStoreOtherGroup);
        EXPECT_EQ(hands.groups, std::vector<gid_t>{kStoreOtherGroup});
    }
    // In the hands of all who may write in the folder, whose stand-in has no groups.
    const std::string everyUser = "every user who may write in";
    const std::string group = IdentityGroupWords(kIdentitySharedGroup) + ", which may write in";
    const struct
    {
        const char* name;
        std::string path;
        std::string folder;  // the one others may write in
        gid_t group;         // the stand-in's
        std::string writers; // whom it stands in for
    } standIns[] = {
        {"a name not there yet in a sticky folder everyone may write in", shared + "/new/p", shared, kIdentityStandIn, everyUser},
        {"a last name not there yet in a sticky folder everyone may write in", shared + "/new", shared, kIdentityStandIn, everyUser},
        {"root's folder in a folder everyone may write in", everyones + "/roots/p", everyones, kIdentityStandIn, everyUser},
        {"root's link to it", roots + "/to-open/p", everyones, kIdentityStandIn, everyUser},
        {"the user's link in a folder everyone may write in", everyones + "/users-link/p", everyones, kIdentityStandIn, everyUser},
        {"a name not there yet in a folder everyone may write in", everyones + "/new/p", everyones, kIdentityStandIn, everyUser},
        {"a last name not there yet in a folder everyone may write in", everyones + "/new", everyones, kIdentityStandIn, everyUser},
        {"root's folder in a folder a group may write in", grouped + "/roots/p", grouped, kIdentitySharedGroup, group},
        {"a name not there yet in a folder a group may write in", grouped + "/new/p", grouped, kIdentitySharedGroup, group},
        {"a last name not there yet in a folder a group may write in", grouped + "/new", grouped, kIdentitySharedGroup, group},
    };
    for (const auto& c : standIns)
    {
        SCOPED_TRACE(c.name);
        const OwnFileHands hands = FindOwnFileHands(c.path);
        EXPECT_EQ(hands.user, kIdentityStandIn);
        EXPECT_EQ(hands.where, "folder '" + c.folder + "'");
        EXPECT_EQ(hands.writers, c.writers);
        EXPECT_EQ(hands.group, c.group);
        EXPECT_EQ(hands.groups, std::vector<gid_t>());
    }
    // A relative path goes from the working folder.
    const int here = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(here, 0);
    ASSERT_EQ(chdir(user.c_str()), 0);
    const OwnFileHands relative = FindOwnFileHands("prefs.bin");
    EXPECT_EQ(fchdir(here), 0);
    close(here);
    EXPECT_EQ(relative.user, kStoreOtherUser);
    EXPECT_EQ(relative.where, "folder '" + user + "'");
}

// While the identity is taken the thread makes the user's files, with the user's groups and none of root's,
// and may do only what the user may; another thread goes on as root. Afterwards the thread is root again,
// its groups and its capabilities as they were, lowered ones too.
TEST_F(OwnFileIdentityTest, TheThreadWorksAsTheUserAndNoOtherAndThenAsRootAgain)
{
    const std::string& top = m_Top;
    const std::string& user = m_User;
    // Of root's group, which root's run belongs to and the user does not.
    PutStoreFile(user + "/roots-group", "group");
    ASSERT_EQ(chown((user + "/roots-group").c_str(), 0, 0), 0);
    ASSERT_EQ(chmod((user + "/roots-group").c_str(), 0040), 0);
    const std::vector<gid_t> rootsGroups = IdentityGroups();
    // Started before the identity, since a thread started while it is taken starts with it, and before the
    // lowering, which it would start with too and could then not write in the user's folder.
    IdentityOtherThread other([&] { PutStoreFile(user + "/by-another-thread", "root's"); });
    WithoutReadOverride lowered;
    ASSERT_TRUE(lowered.Lowered());
    {
        const OwnFileIdentity acting(user + "/made");
        ASSERT_TRUE(acting.Acting()) << acting.Refused();
        EXPECT_EQ(acting.User(), kStoreOtherUser);
        EXPECT_EQ(OwnFileUser(), kStoreOtherUser);
        EXPECT_EQ(IdentityGroups(), std::vector<gid_t>{kStoreOtherGroup});
        PutStoreFile(user + "/made", "made");
        struct stat info;
        ASSERT_EQ(stat((user + "/made").c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kStoreOtherUser);
        EXPECT_EQ(info.st_gid, kStoreOtherGroup);
        std::string out;
        const OwnFileResult read = ReadOwnFile(user + "/roots-group", 64, out);
        EXPECT_EQ(read.outcome, OwnFileRead::kFailed) << "read through root's group";
        EXPECT_EQ(read.error, EACCES);
        EXPECT_EQ(acting.DeniedText(read.error), "a run as root works there as uid 65534, whose folder '" + user +
                                                     "' is on the way, and that user may not");
        EXPECT_EQ(acting.DeniedText(ENOSPC), "") << "only a want of permission is the user's";
        // Nested, for the same path or another, it changes nothing, and leaves the user's identity as it is;
        // a step denied within it is told as whom the thread works.
        {
            const OwnFileIdentity again(top + "/elsewhere");
            EXPECT_FALSE(again.Acting());
            EXPECT_EQ(OwnFileUser(), kStoreOtherUser);
            const OwnFileResult denied = ReadOwnFile(user + "/roots-group", 64, out);
            EXPECT_EQ(denied.error, EACCES);
            EXPECT_EQ(again.DeniedText(denied.error), acting.DeniedText(read.error));
        }
        EXPECT_EQ(OwnFileUser(), kStoreOtherUser);
        other.LetGoAndJoin();
        EXPECT_EQ(IdentityOwner(user + "/by-another-thread"), 0u) << "another thread's work keeps its identity";
    }
    EXPECT_EQ(OwnFileUser(), 0u);
    EXPECT_EQ(IdentityGroups(), rootsGroups);
    EXPECT_TRUE(lowered.CannotRead(user + "/roots-group")) << "root's lowered power to read any file came back";
    // root's own folder, and a run of no root's, take nothing.
    const OwnFileIdentity roots(top + "/prefs.bin");
    EXPECT_FALSE(roots.Acting());
    EXPECT_EQ(roots.Refused(), "");
}

// In a folder of root's that others may write in, what the overflow user may not do there is refused
// with words that name the folder and who may write in it: root's folder in one that is not sticky, as
// every user may replace it, and a name not there yet in any, as every user (or the folder's group) may
// make it. What is made there is the stand-in's, of the group of those who may write; root's folder in a
// sticky one stays root's.
TEST_F(OwnFileIdentityTest, InAFolderOthersMayWriteInARunAsRootWorksAsTheirStandIn)
{
    const std::string& top = m_Top;
    const struct
    {
        const char* name;
        mode_t mode;
        gid_t group;
        gid_t madeGroup;     // of what is made there anew
        std::string words;   // what follows "standing in for" at a name not there yet
        bool rootsStayRoots; // root's folder there
    } folders[] = {
        {"every user may write in it", 0777, 0, kIdentityStandIn, "every user who may write in", false},
        {"a group may write in it", 02775, kIdentitySharedGroup, kIdentitySharedGroup,
         IdentityGroupWords(kIdentitySharedGroup) + ", which may write in", false},
        {"a sticky one every user may write in", 01777, 0, kIdentityStandIn, "every user who may write in", true},
    };
    for (const auto& f : folders)
    {
        SCOPED_TRACE(f.name);
        const std::string folder = top + "/" + std::to_string(&f - folders);
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        // Root's preferences in root's folder there, saved before others may write in it.
        const std::string cfg = folder + "/cfg";
        ASSERT_EQ(mkdir(cfg.c_str(), 0700), 0);
        {
            DefaultsStore seed(cfg + "/prefs.bin");
            seed.SetString("RootSecret", "root's");
            ASSERT_TRUE(seed.Synchronize());
        }
        const std::string roots = IdentityBytes(cfg + "/prefs.bin");
        ASSERT_EQ(chown(folder.c_str(), 0, f.group), 0);
        ASSERT_EQ(chmod(folder.c_str(), f.mode), 0);
        const std::string asTheStandIn = "a run as root works there as uid " + std::to_string(kIdentityStandIn) + ", standing in for " +
                                         f.words + " folder '" + folder + "', and that user may not";
        {
            LogCapture log;
            DefaultsStore root(cfg + "/prefs.bin");
            root.SetInteger("K", 1);
            const bool saved = root.Synchronize();
            if (f.rootsStayRoots)
            {
                EXPECT_TRUE(saved);
                EXPECT_EQ(log.messages, std::vector<std::string>());
                EXPECT_EQ(IdentityOwner(cfg + "/prefs.bin"), 0u);
            }
            else
            {
                EXPECT_FALSE(saved);
                EXPECT_EQ(log.messages, std::vector<std::string>{"Player preferences file '" + cfg +
                                                                 "/prefs.bin' could not be read (Permission denied): " + asTheStandIn +
                                                                 "; preferences are not saved."});
                EXPECT_EQ(IdentityBytes(cfg + "/prefs.bin"), roots) << "root's file was changed";
            }
        }
        // A lock file of root's that the stand-in may not open is told so, as whom the run worked there
        // (a step of the lock's own scope, within the store's), and the folder's lock stands in for it.
        PutStoreFile(folder + "/kept.bin.lock", "");
        ASSERT_EQ(chmod((folder + "/kept.bin.lock").c_str(), 0600), 0);
        {
            LogCapture log;
            DefaultsStore kept(folder + "/kept.bin");
            kept.SetInteger("K", 1);
            EXPECT_TRUE(kept.Synchronize());
            EXPECT_EQ(log.messages, std::vector<std::string>{"Player preferences lock file '" + folder +
                                                             "/kept.bin.lock' cannot be opened (Permission denied): " + asTheStandIn +
                                                             "; it is left as it is, and preferences are saved under the lock of its folder '" +
                                                             folder + "' in its place until it is removed."});
        }
        // A name not there yet is made by the stand-in, whatever the folder: a file, and folders on the way.
        ASSERT_EQ(WriteOwnFile(folder + "/made.bin", "new").outcome, OwnFileWrite::kWritten);
        ASSERT_TRUE(MakeFolders(folder + "/a/b"));
        for (const std::string& made : {folder + "/made.bin", folder + "/a", folder + "/a/b"})
        {
            struct stat info;
            ASSERT_EQ(lstat(made.c_str(), &info), 0) << made;
            EXPECT_EQ(info.st_uid, kIdentityStandIn) << made;
            EXPECT_EQ(info.st_gid, f.madeGroup) << made;
        }
        const OwnFileIdentity acting(folder + "/not-there");
        ASSERT_TRUE(acting.Acting()) << acting.Refused();
        EXPECT_EQ(OwnFileUser(), kIdentityStandIn);
        EXPECT_EQ(IdentityGroups(), std::vector<gid_t>()) << "the stand-in has no groups";
    }
}

// Who may write in a folder of root's is read from its mode and, where its group bits show an access
// list's mask, from the list: its named users and groups, and the owning group's own entry, within the
// mask, each needing to write in the folder and to go through it. One user alone is worked as; one group
// alone gives the stand-in that group; several give it the overflow group. Root's own group, with no
// member but root, writes there as root alone, so that the folder stays root's.
TEST_F(OwnFileIdentityTest, WhoMayWriteInAFolderOfRootsIsReadFromItsModeAndAccessList)
{
    using Entry = OwnFileAccessEntry;
    const uid_t named = kIdentityNamedWriter;
    const gid_t namedGroup = kIdentitySharedGroup;
    const std::string oneGroup = IdentityGroupWords(namedGroup) + ", which may write in";
    const std::vector<uid_t> rootsGroup = DatabaseGroupMembers(0);
    const bool rootAloneInRootsGroup = std::all_of(rootsGroup.begin(), rootsGroup.end(), [](uid_t member) { return member == 0; });
    const std::vector<Entry> owner{{Entry::kOwner, 7, 0}}, others{{Entry::kOthers, 5, 0}};
    const auto list = [&](std::vector<Entry> entries) {
        entries.insert(entries.begin(), owner.begin(), owner.end());
        entries.insert(entries.end(), others.begin(), others.end());
        return entries;
    };
    const struct
    {
        const char* name;
        mode_t mode;
        std::vector<Entry> list; // none where empty
        uid_t user;              // 0: root's own
        gid_t group;
        std::string writers;
        bool soleWriter;
    } cases[] = {
        {"root's group may write in it, and has no member but root", 0775, {}, 0, 0, "", false},
        {"every user may write in it but not go through it", 0776, {}, 0, 0, "", false},
        {"its access list lets one user write in it", 0775,
         list({{Entry::kUser, 7, named}, {Entry::kOwningGroup, 5, 0}, {Entry::kMask, 7, 0}}), named, IdentityGroupOf(named), "", true},
        {"its access list's mask keeps the user it names from writing", 0755,
         list({{Entry::kUser, 7, named}, {Entry::kOwningGroup, 5, 0}, {Entry::kMask, 5, 0}}), 0, 0, "", false},
        {"its access list lets a group write in it, and not the owning group", 0775,
         list({{Entry::kOwningGroup, 5, 0}, {Entry::kGroup, 7, namedGroup}, {Entry::kMask, 7, 0}}), kIdentityStandIn, namedGroup, oneGroup,
         false},
        {"its access list lets a user and a group write in it", 0775,
         list({{Entry::kUser, 7, named}, {Entry::kOwningGroup, 5, 0}, {Entry::kGroup, 7, namedGroup}, {Entry::kMask, 7, 0}}), kIdentityStandIn,
         kIdentityStandIn, "every user and group who may write in", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.mode == 0775 && c.list.empty() && !rootAloneInRootsGroup)
        {
            std::printf("Whether a folder only root's group may write in is root's alone is not asked: the user database puts another "
                        "user in root's group here.\n");
            continue;
        }
        const std::string folder = m_Top + "/writers" + std::to_string(&c - cases);
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(mkdir((folder + "/roots").c_str(), 0755), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
        if (!c.list.empty() && !PutUsersAccessList(folder, c.list))
            GTEST_SKIP() << "the temporary folder's file system keeps no access lists: " << std::strerror(errno);
        for (const std::string& path : {folder + "/roots/p", folder + "/new/p", folder + "/new"})
        {
            SCOPED_TRACE(path);
            const OwnFileHands hands = FindOwnFileHands(path);
            EXPECT_EQ(hands.user, c.user);
            EXPECT_EQ(hands.writers, c.writers);
            EXPECT_EQ(hands.soleWriter, c.soleWriter);
            if (c.user == 0)
                continue;
            EXPECT_EQ(hands.where, "folder '" + folder + "'");
            EXPECT_EQ(hands.group, c.group);
            EXPECT_NE(hands.group, 0u) << "given root's group";
            if (!c.soleWriter)
                EXPECT_EQ(hands.groups, std::vector<gid_t>());
        }
    }
}

// A run as root does no more in a folder of root's than those who may write in it could: where an access
// list lets one user write in it, a link of theirs there to a folder of root's they may not write in gets
// nothing made, one to a folder holding root's preferences they may not read gets none of them read, and
// each is told as whom the run worked there; where only root and root's group, with no member but root,
// may write in it, root's run saves there as root, and what it makes is root's.
TEST_F(OwnFileIdentityTest, InAFolderOfRootsARunAsRootDoesNoMoreThanThoseWhoMayWriteThere)
{
    const std::string& top = m_Top;
    const std::string named = top + "/named";
    ASSERT_EQ(mkdir(named.c_str(), 0755), 0);
    if (!PutUsersAccessList(named, UsersListLettingOneUserWrite(kIdentityNamedWriter)))
        GTEST_SKIP() << "the temporary folder's file system keeps no access lists: " << std::strerror(errno);
    // The user's links, where the run's preferences folder is to be.
    ExpectNothingOfRootsPreferencesThroughTheLinks(top, named, kIdentityNamedWriter, IdentityGroupOf(kIdentityNamedWriter),
                                                   ": a run as root works there as uid " + std::to_string(kIdentityNamedWriter) +
                                                       ", the one user besides root who may write in folder '" + named + "', and that user may not");
    if (HasFatalFailure())
        return;
    // Root's run in a folder that only root and root's group may write in saves as root.
    const std::vector<uid_t> rootsGroup = DatabaseGroupMembers(0);
    if (!std::all_of(rootsGroup.begin(), rootsGroup.end(), [](uid_t member) { return member == 0; }))
        GTEST_SKIP() << "the user database puts another user in root's group here";
    const std::string grouped = top + "/roots-group";
    ASSERT_EQ(mkdir(grouped.c_str(), 0700), 0);
    ASSERT_EQ(chmod(grouped.c_str(), 0775), 0);
    {
        LogCapture log;
        DefaultsStore root(grouped + "/cfg/prefs.bin");
        root.SetInteger("K", 1);
        EXPECT_TRUE(root.Synchronize());
        EXPECT_EQ(log.messages, std::vector<std::string>());
    }
    for (const std::string& made : {grouped + "/cfg", grouped + "/cfg/prefs.bin"})
    {
        struct stat info;
        ASSERT_EQ(lstat(made.c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_uid, 0u) << made;
        EXPECT_EQ(info.st_gid, 0u) << made;
    }
}

// A user the user database does not know works with the group of their folder or name that put the path
// in their hands, but never root's group: uid 4242's folder of root's group, and their link of root's
// group in a sticky folder, give the overflow group in its place, while a folder of another group of
// theirs keeps it. So their link there to a folder that only root and root's group may write in gets
// nothing made in it, and one to a folder of root's whose preferences root's group may read gets none of
// them read; each is told as whom the run worked.
TEST_F(OwnFileIdentityTest, AnOwnerTheUserDatabaseDoesNotKnowIsNeverGivenRootsGroup)
{
    constexpr uid_t kUnknown = kIdentityNamedWriter;
    constexpr gid_t kUnknownsGroup = 4243;
    if (getpwuid(kUnknown) != nullptr)
        GTEST_SKIP() << "the user database names uid " << kUnknown << " here";
    const std::string rootsGroup = m_Top + "/roots-group", ownGroup = m_Top + "/own-group", sticky = m_Top + "/sticky";
    for (const auto& [folder, group, mode] : {std::tuple{rootsGroup, gid_t(0), 0755}, {ownGroup, kUnknownsGroup, 0755}, {sticky, gid_t(0), 01777}})
    {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(chown(folder.c_str(), folder == sticky ? 0 : kUnknown, group), 0);
        ASSERT_EQ(chmod(folder.c_str(), static_cast<mode_t>(mode)), 0);
    }
    ASSERT_EQ(symlink(m_User.c_str(), (sticky + "/link").c_str()), 0);
    ASSERT_EQ(lchown((sticky + "/link").c_str(), kUnknown, 0), 0);
    const struct
    {
        const char* name;
        std::string path;
        gid_t group;
        std::string where;
    } cases[] = {
        {"their folder of root's group", rootsGroup + "/p", kIdentityStandIn, "folder '" + rootsGroup + "'"},
        {"their folder of another group", ownGroup + "/p", kUnknownsGroup, "folder '" + ownGroup + "'"},
        {"their link of root's group in a sticky folder", sticky + "/link/p", kIdentityStandIn, "link '" + sticky + "/link'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const OwnFileHands hands = FindOwnFileHands(c.path);
        EXPECT_EQ(hands.user, kUnknown);
        EXPECT_EQ(hands.where, c.where);
        EXPECT_EQ(hands.group, c.group);
        EXPECT_EQ(hands.groups, std::vector<gid_t>());
    }

    ExpectNothingOfRootsPreferencesThroughTheLinks(m_Top, rootsGroup, kUnknown, 0,
                                                   ": a run as root works there as uid " + std::to_string(kUnknown) + ", whose folder '" +
                                                       rootsGroup + "' is on the way, and that user may not");
}

// Run only by OwnFileIdentityTest.AUserTheDatabasePutsInRootsGroupIsNeverGivenIt, in a mount namespace
// whose user and group databases put the owners of the folders QUARN_TEST_IDENTITY_FOLDERS names (':'
// between them) in root's group.
TEST(OwnFileIdentityProbe, DISABLED_NamesNoRootsGroupForTheFoldersOwners)
{
    const char* folders = std::getenv("QUARN_TEST_IDENTITY_FOLDERS");
    ASSERT_NE(folders, nullptr);
    std::istringstream list(folders);
    for (std::string folder; std::getline(list, folder, ':');)
    {
        SCOPED_TRACE(folder);
        struct stat owner;
        ASSERT_EQ(stat(folder.c_str(), &owner), 0) << std::strerror(errno);
        const struct passwd* entry = getpwuid(owner.st_uid);
        ASSERT_NE(entry, nullptr) << "the database the run was given does not name the folder's owner";
        const gid_t first = entry->pw_gid;
        const OwnFileHands hands = FindOwnFileHands(folder + "/p");
        EXPECT_EQ(hands.user, owner.st_uid);
        EXPECT_EQ(hands.group, first == 0 ? kIdentityStandIn : first);
        EXPECT_EQ(std::count(hands.groups.begin(), hands.groups.end(), gid_t(0)), 0) << "root's group among the groups";
        const OwnFileIdentity acting(folder + "/p");
        ASSERT_TRUE(acting.Acting()) << acting.Refused();
        const std::vector<gid_t> working = IdentityGroups();
        EXPECT_EQ(std::count(working.begin(), working.end(), gid_t(0)), 0) << "the thread works with root's group";
    }
}

// A user the user database gives root's group first, and one its entry for root's group names, work in
// their folders with the overflow group in its place and without it among their groups: root's group is
// never taken. The databases are the machine's with those users added, bound over its files in a mount
// namespace of the run's own (unshare), where the program runs its probe.
TEST_F(OwnFileIdentityTest, AUserTheDatabasePutsInRootsGroupIsNeverGivenIt)
{
    const std::string unshareProgram = "/usr/bin/unshare";
    if (access(unshareProgram.c_str(), X_OK) != 0)
        GTEST_SKIP() << "no unshare here to give a run a user database of its own";
    const std::string self = ThisTestProgram();
    ASSERT_FALSE(self.empty()) << std::strerror(errno);
    constexpr uid_t kFirst = 4245, kMember = 4246;
    for (const uid_t user : {kFirst, kMember})
        if (getpwuid(user) != nullptr || getgrgid(user) != nullptr)
            GTEST_SKIP() << "the user database names uid " << user << " here";
    std::string passwd = IdentityBytes("/etc/passwd"), group;
    ASSERT_FALSE(passwd.empty());
    passwd += "quarn-first:x:" + std::to_string(kFirst) + ":0::/nonexistent:/usr/sbin/nologin\nquarn-member:x:" + std::to_string(kMember) +
              ":" + std::to_string(kMember) + "::/nonexistent:/usr/sbin/nologin\n";
    std::istringstream lines(IdentityBytes("/etc/group"));
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("root:", 0) == 0)
            line += line.back() == ':' ? "quarn-member" : ",quarn-member";
        group += line + "\n";
    }
    group += "quarn-member:x:" + std::to_string(kMember) + ":\n";
    PutStoreFile(m_Top + "/passwd", passwd);
    PutStoreFile(m_Top + "/group", group);
    const std::string first = m_Top + "/first", member = m_Top + "/member";
    for (const auto& [folder, owner, owners] : {std::tuple{first, kFirst, gid_t(0)}, {member, kMember, gid_t(kMember)}})
    {
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(chown(folder.c_str(), owner, owners), 0);
    }
    const ProgramResult run = RunProgram(unshareProgram,
                                         {"--mount", "--propagation", "private", "--", "/bin/sh", "-c",
                                          "mount --bind \"$1\" /etc/passwd && mount --bind \"$2\" /etc/group && exec \"$3\" "
                                          "--gtest_filter=OwnFileIdentityProbe.* --gtest_also_run_disabled_tests",
                                          "sh", m_Top + "/passwd", m_Top + "/group", self},
                                         {"QUARN_TEST_IDENTITY_FOLDERS=" + first + ":" + member});
    if (run.status != 0 && run.output.find("[ RUN      ]") == std::string::npos)
        GTEST_SKIP() << "a mount namespace with a user database of the run's own cannot be made here: " << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test."), std::string::npos) << run.output;
}

// Root's identity comes back however the work ends: a return from its midst, an exception.
TEST_F(OwnFileIdentityTest, RootsIdentityComesBackOnEveryWayOut)
{
    const std::string& user = m_User;
    const std::vector<gid_t> rootsGroups = IdentityGroups();
    const auto returnsEarly = [&] {
        const OwnFileIdentity acting(user + "/p");
        if (acting.Acting())
            return OwnFileUser();
        return uid_t(0);
    };
    EXPECT_EQ(returnsEarly(), kStoreOtherUser);
    EXPECT_EQ(OwnFileUser(), 0u);
    try
    {
        const OwnFileIdentity acting(user + "/p");
        ASSERT_TRUE(acting.Acting());
        throw std::runtime_error("midway");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(OwnFileUser(), 0u);
    EXPECT_EQ(IdentityGroups(), rootsGroups);
}

// Where the system refuses the user's identity (a user namespace that maps no such user, here), nothing is
// read, made or changed in the user's folder, the refusal says why, and a store tells it once; so too
// the stand-in's for all who may write in a folder.
TEST_F(OwnFileIdentityTest, WhereTheSystemRefusesTheUsersIdentityNothingThereIsReadOrMade)
{
    const std::string& user = m_User;
    PutStoreFile(user + "/prefs.bin", "theirs");
    ASSERT_EQ(chown((user + "/prefs.bin").c_str(), kStoreOtherUser, kStoreOtherGroup), 0);
    const std::string everyones = m_Top + "/open";
    ASSERT_EQ(mkdir(everyones.c_str(), 0755), 0);
    ASSERT_EQ(chmod(everyones.c_str(), 0777), 0);
    // One that an access list lets one user write in, where the file system keeps access lists.
    const std::string named = m_Top + "/named";
    ASSERT_EQ(mkdir(named.c_str(), 0755), 0);
    const bool listed = PutUsersAccessList(named, UsersListLettingOneUserWrite(kIdentityNamedWriter));
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        close(report[0]);
        // Root alone is mapped in the new namespace: every other user's files stand there as the
        // overflow user's, one no identity can be taken of.
        std::string out;
        const auto put = [](const char* file, const char* text) {
            const int fd = open(file, O_WRONLY | O_CLOEXEC);
            const bool ok = fd >= 0 && write(fd, text, std::strlen(text)) == static_cast<ssize_t>(std::strlen(text));
            if (fd >= 0)
                close(fd);
            return ok;
        };
        if (unshare(CLONE_NEWUSER) != 0 || !put("/proc/self/setgroups", "deny") || !put("/proc/self/uid_map", "0 0 1") ||
            !put("/proc/self/gid_map", "0 0 1"))
            out = "skip: no user namespace can be made here (" + std::string(std::strerror(errno)) + ")";
        else
        {
            const OwnFileIdentity acting(user + "/prefs.bin");
            out += "acting " + std::to_string(acting.Acting()) + "\nrefused " + acting.Refused() + "\n";
            std::string bytes;
            const OwnFileResult read = ReadOwnFile(user + "/prefs.bin", 64, bytes);
            out += "read " + std::to_string(static_cast<int>(read.outcome)) + " " + read.reason + " '" + bytes + "'\n";
            const OwnFileWriteResult written = WriteOwnFile(user + "/prefs.bin", "root's");
            out += "write " + std::to_string(static_cast<int>(written.outcome)) + " " + written.reason + "\n";
            out += "folder " + std::to_string(MakeOwnFolder(user + "/made", 0755)) + "\n";
            out += "folders " + std::to_string(MakeFolders(user + "/deeper/still")) + "\n";
            {
                const OwnFileSaveLock saving(user + "/prefs.bin");
                out += "lock " + std::to_string(saving.Held()) + "\n";
            }
            // A store tells it once, however often it is asked to save, and keeps the run's values.
            LogCapture log;
            {
                DefaultsStore store(user + "/prefs.bin");
                store.SetInteger("K", 1);
                out += "saved " + std::to_string(store.Synchronize());
                store.SetInteger("K", 2);
                out += std::to_string(store.Synchronize());
                DefaultsStore::Value value;
                out += " kept " + std::to_string(store.Get("K", value) && value.IntValue() == 2) + "\n";
            }
            for (const std::string& message : log.messages)
                out += "told " + message + "\n";
            out += "stand-in refused " + OwnFileIdentity(everyones + "/cfg/prefs.bin").Refused() + "\n";
            out += "stand-in write " + std::to_string(static_cast<int>(WriteOwnFile(everyones + "/prefs.bin", "root's").outcome)) + "\n";
            if (listed)
            {
                // The namespace shows the user the list names, whom it does not map, by an id of its own.
                const OwnFileIdentity writer(named + "/cfg/prefs.bin");
                out += "writer " + std::to_string(writer.User()) + " refused " + writer.Refused() + "\n";
            }
        }
        const ssize_t ignored = write(report[1], out.data(), out.size());
        (void)ignored;
        _exit(0);
    }
    close(report[1]);
    std::string out = ReadStorePipeToEnd(report[0]);
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (out.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << out.substr(6);
    const size_t writerAt = out.find("\nwriter ");
    const std::string writer = writerAt == std::string::npos ? "" : out.substr(writerAt + 8, out.find(' ', writerAt + 8) - writerAt - 8);
    const std::string refused = "leads into uid 65534's folder '" + user +
                                "', and this run as root may not take that user's identity to work there (Operation not permitted)";
    EXPECT_EQ(out,
              "acting 0\nrefused " + refused + "\nread " + std::to_string(static_cast<int>(OwnFileRead::kFailed)) + " " + refused +
                  " ''\nwrite " + std::to_string(static_cast<int>(OwnFileWrite::kFailed)) + " '" + user + "/prefs.bin' " + refused +
                  "\nfolder 0\nfolders 0\nlock 0\nsaved 00 kept 1\ntold Player preferences file '" + user + "/prefs.bin' " + refused +
                  "; preferences are not saved.\nstand-in refused leads into folder '" + everyones +
                  "', and this run as root may not take the identity of uid 65534 to work there, standing in for every user who may write in "
                  "it (Operation not permitted)\nstand-in write " +
                  std::to_string(static_cast<int>(OwnFileWrite::kFailed)) + "\n" +
                  (listed ? "writer " + writer + " refused leads into folder '" + named + "', which uid " + writer +
                                " alone may write in besides root, and this run as root may not take that user's identity to work there "
                                "(Operation not permitted)\n"
                          : std::string()));
    EXPECT_EQ(StoreFolderOthers(everyones, {}), std::vector<std::string>()) << "something was made in the folder every user may write in";
    EXPECT_EQ(StoreFileText(user + "/prefs.bin"), "theirs");
    EXPECT_EQ(StoreFolderOthers(user, {"prefs.bin"}), std::vector<std::string>()) << "something was made in the user's folder";
}

// A run as root saves through the links on the way to a file in a user's folder only what the user could:
// a file of theirs, a new name in a folder of theirs they may write in, and through links of root's that
// lead there. Elsewhere (a name in a folder of root's, a file of root's or of another user's, a folder of
// theirs they may not write in, a folder or a pipe of theirs in a folder of root's) the write fails with
// the system's reason and nothing is made or changed there. Root's own links and a user's link in a folder
// only root may change are root's to follow.
TEST_F(OwnFileIdentityTest, ARunAsRootSavesThroughAUsersLinksOnlyWhatThatUserCould)
{
    const std::string& top = m_Top;
    const std::string& user = m_User;
    const std::string shut = top + "/user-shut", roots = top + "/roots", shared = top + "/shared", others = top + "/others";
    ASSERT_TRUE(MakeStoreOtherUsersFolder(shut, 0555));
    ASSERT_EQ(mkdir(roots.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(mkdir(others.c_str(), 0755), 0);
    ASSERT_EQ(chown(others.c_str(), 1000, 1000), 0);
    PutStoreFile(user + "/own", "theirs");
    ASSERT_EQ(chown((user + "/own").c_str(), kStoreOtherUser, kStoreOtherGroup), 0);
    PutStoreFile(roots + "/file", "root's");
    PutStoreFile(others + "/file", "the other user's");
    ASSERT_EQ(chown((others + "/file").c_str(), 1000, 1000), 0);
    // Of the user's, but no files, in a folder of root's; and a pipe of root's in the user's folder.
    ASSERT_EQ(mkdir((roots + "/users-folder").c_str(), 0755), 0);
    ASSERT_EQ(chown((roots + "/users-folder").c_str(), kStoreOtherUser, kStoreOtherGroup), 0);
    ASSERT_EQ(mkfifo((roots + "/users-pipe").c_str(), 0644), 0);
    ASSERT_EQ(chown((roots + "/users-pipe").c_str(), kStoreOtherUser, kStoreOtherGroup), 0);
    ASSERT_EQ(mkfifo((user + "/roots-pipe").c_str(), 0644), 0);
    const std::string denied = "(Permission denied)";
    const struct
    {
        const char* name;
        std::string path;    // saved
        std::string link;    // made before, by the user unless rootsLink
        std::string to;      // what it names
        std::string written; // where the save goes, when it is made
        std::string failed;  // how the write's reason ends, where it is not made
        bool rootsLink = false;
    } cases[] = {
        {"to a file of the user's own", user + "/a", user + "/a", "own", user + "/own", ""},
        {"to a new name in a folder of theirs", user + "/b", user + "/b", "new", user + "/new", ""},
        {"to a new name in a folder of theirs they may not write in", user + "/c", user + "/c", shut + "/new", "", denied},
        {"to a new name in a folder of root's", user + "/d", user + "/d", "../roots/new", "", denied},
        {"to a file of root's", user + "/e", user + "/e", roots + "/file", "", denied},
        {"to another user's file", user + "/f", user + "/f", others + "/file", "", denied},
        {"to folders still to be made in a folder of root's", user + "/g", user + "/g", roots + "/made/deeper/new", "",
         "(No such file or directory)"},
        {"through a link of root's to a file of root's", user + "/h", user + "/h", roots + "/to-file", "", denied},
        {"through a link of root's to the user's own file", user + "/i", user + "/i", roots + "/to-own", user + "/own", ""},
        {"as a folder on the way, to a folder of root's", user + "/j/prefs.bin", user + "/j", roots, "", denied},
        {"of the user's in a folder of root's that every user may write in", shared + "/k", shared + "/k", roots + "/file", "", denied},
        {"of root's own, to a file of root's", roots + "/l", roots + "/l", "file", roots + "/file", "", true},
        {"to a folder of the user's in a folder of root's", user + "/m", user + "/m", roots + "/users-folder", "", denied},
        {"to a named pipe of the user's in a folder of root's", user + "/n", user + "/n", roots + "/users-pipe", "", denied},
        {"to a named pipe of root's in a folder of theirs", user + "/o", user + "/o", "roots-pipe", user + "/roots-pipe", ""},
        {"of the user's in a folder of root's that only root may write in", roots + "/p", roots + "/p", "file", roots + "/file", ""},
    };
    ASSERT_EQ(symlink("file", (roots + "/to-file").c_str()), 0);
    ASSERT_EQ(symlink((user + "/own").c_str(), (roots + "/to-own").c_str()), 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.rootsLink ? symlink(c.to.c_str(), c.link.c_str()) == 0 : MakeUsersLink(c.to, c.link)) << c.link;
        {
            // The lock is taken as the save is made, as the user where the path is in their hands: held
            // exactly where the save may be made, by a lock file whose folder's owner it is.
            const OwnFileSaveLock saving(c.path);
            EXPECT_EQ(saving.Held(), c.failed.empty()) << saving.LockPath();
            if (saving.Held())
            {
                struct stat lock, holder;
                ASSERT_EQ(lstat(saving.LockPath().c_str(), &lock), 0) << saving.LockPath();
                ASSERT_EQ(stat(OwnFileFolder(saving.LockPath()).c_str(), &holder), 0);
                EXPECT_EQ(lock.st_uid, holder.st_uid) << "whose the lock file's folder is";
            }
        }
        OwnFileWriteOptions options;
        options.target = OwnFileWriteTarget::kLinkTarget;
        const OwnFileWriteResult result = WriteOwnFile(c.path, "saved", options);
        EXPECT_EQ(result.outcome, c.failed.empty() ? OwnFileWrite::kWritten : OwnFileWrite::kFailed) << result.reason;
        if (!c.failed.empty())
        {
            EXPECT_TRUE(result.reason.ends_with(c.failed)) << result.reason;
            continue;
        }
        EXPECT_EQ(StoreFileText(c.written), "saved");
        struct stat info, holder;
        ASSERT_EQ(stat(c.written.c_str(), &info), 0);
        ASSERT_EQ(stat(OwnFileFolder(c.written).c_str(), &holder), 0);
        EXPECT_EQ(info.st_uid, holder.st_uid) << "whose the folder is";
    }
    // Nothing was made or changed in a folder of root's, of the other user's, or in the folder the user
    // may not write in, but root's own saves and the links the test made.
    EXPECT_EQ(StoreFolderOthers(roots, {"file", "file.lock", "l", "p", "to-file", "to-own", "users-folder", "users-pipe"}),
              std::vector<std::string>());
    struct stat pipe;
    ASSERT_EQ(lstat((roots + "/users-pipe").c_str(), &pipe), 0);
    EXPECT_TRUE(S_ISFIFO(pipe.st_mode)) << "the user's pipe in a folder of root's was replaced";
    EXPECT_EQ(StoreFolderOthers(others, {"file"}), std::vector<std::string>());
    EXPECT_EQ(StoreFolderOthers(shut, {}), std::vector<std::string>());
    EXPECT_EQ(StoreFileText(others + "/file"), "the other user's");
}

// What a run as root makes in a folder of another user's (the folders on the way to a file, a file made
// anew or only where none stands, a lock file made before its file) is that user's, made by them, so that
// the user's own runs can write it later; what it makes in a folder of root's stays root's.
TEST_F(OwnFileIdentityTest, WhatARunAsRootMakesInAnotherUsersFolderIsTheirs)
{
    const std::string& top = m_Top;
    const struct
    {
        const char* name;
        std::function<bool(const std::string& folder)> make;
        std::vector<std::string> made;
    } makers[] = {
        {"folders on the way", [](const std::string& folder) { return MakeFolders(folder + "/a/b"); }, {"a", "a/b"}},
        {"a folder", [](const std::string& folder) { return MakeOwnFolder(folder + "/c/", 0700); }, {"c"}},
        {"a file made anew",
         [](const std::string& folder) { return WriteOwnFile(folder + "/prefs.bin", "new").outcome == OwnFileWrite::kWritten; },
         {"prefs.bin"}},
        {"a file made only where none stands",
         [](const std::string& folder) {
             OwnFileWriteOptions options;
             options.createOnly = true;
             return WriteOwnFile(folder + "/vendor-identifier", "id", options).outcome == OwnFileWrite::kWritten;
         },
         {"vendor-identifier"}},
        {"a file made where the system has no hard links",
         [](const std::string& folder) {
             OwnFileWriteOptions options;
             options.createOnly = true;
             options.linkName = &StoreNoHardLinks;
             return WriteOwnFile(folder + "/in-place", "id", options).outcome == OwnFileWrite::kWritten;
         },
         {"in-place"}},
        {"a lock file before its file", [](const std::string& folder) { return OwnFileSaveLock(folder + "/store.bin").Held(); },
         {"store.bin.lock"}},
    };
    int round = 0;
    for (const uid_t owner : {kStoreOtherUser, uid_t(0)})
    {
        const gid_t group = owner == 0 ? 0 : kStoreOtherGroup;
        for (const auto& maker : makers)
        {
            SCOPED_TRACE(std::string(maker.name) + (owner == 0 ? " in root's folder" : " in another user's folder"));
            const std::string folder = top + "/" + std::to_string(round++);
            ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
            ASSERT_EQ(chown(folder.c_str(), owner, group), 0);
            ASSERT_TRUE(maker.make(folder));
            for (const std::string& made : maker.made)
            {
                struct stat info;
                ASSERT_EQ(lstat((folder + "/" + made).c_str(), &info), 0) << made;
                EXPECT_EQ(info.st_uid, owner) << made;
                EXPECT_EQ(info.st_gid, group) << made;
            }
        }
    }
}
