#include "Tests/Support/UsersLinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <grp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "Platform/Shell/OwnFileIdentity.h"
#include "Tests/Support/UserReach.h"

namespace
{
// How many times the racing user changes the name, at least, for a race to have taken place.
constexpr unsigned long kUsersRaceChanges = 100;

bool MakeFolderOf(const std::string& path, uid_t owner, mode_t mode)
{
    return mkdir(path.c_str(), 0700) == 0 && chown(path.c_str(), owner, owner) == 0 && chmod(path.c_str(), mode) == 0;
}

// Written where a file or nothing stands at the path, its owner and mode set on the file opened: a link
// there is not followed.
bool PutFileOf(const std::string& path, uid_t owner, mode_t mode, const std::string& bytes)
{
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    bool written = true;
    for (size_t at = 0; written && at < bytes.size();)
    {
        const ssize_t wrote = write(file, bytes.data() + at, bytes.size() - at);
        if (wrote > 0)
            at += static_cast<size_t>(wrote);
        else
            written = wrote < 0 && errno == EINTR;
    }
    const bool made = written && fchown(file, owner, owner) == 0 && fchmod(file, mode) == 0;
    return close(file) == 0 && made;
}

// The names of a file's extended attributes and their values, as one text.
std::string UsersAttributesOf(const std::string& path)
{
    char names[4096];
    const ssize_t size = llistxattr(path.c_str(), names, sizeof(names));
    std::string all;
    for (ssize_t at = 0; size > 0 && at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1)
    {
        char value[1024];
        const ssize_t length = lgetxattr(path.c_str(), names + at, value, sizeof(value));
        all += std::string(names + at) + "=" + (length > 0 ? std::string(value, static_cast<size_t>(length)) : std::string()) + ";";
    }
    return all;
}

std::string UsersBytesOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Each entry under top but the skipped folders (and what they hold), a line each: its path, kind,
// owner, group and mode, its extended attributes where asked for, and a file's bytes.
std::string UsersTreeState(const std::string& top, const std::vector<std::string>& skipped, bool attributes)
{
    std::ostringstream all;
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(top, error); entry != std::filesystem::recursive_directory_iterator();
         entry.increment(error))
    {
        const std::string path = entry->path().string();
        if (std::find(skipped.begin(), skipped.end(), path) != skipped.end())
        {
            entry.disable_recursion_pending();
            continue;
        }
        struct stat info;
        if (lstat(path.c_str(), &info) != 0)
            continue;
        all << path << " " << std::oct << (info.st_mode & S_IFMT) << " " << std::dec << info.st_uid << ":" << info.st_gid << " " << std::oct
            << (info.st_mode & 07777) << std::dec;
        if (attributes)
            all << " [" << UsersAttributesOf(path) << "]";
        if (S_ISREG(info.st_mode))
            all << " '" << UsersBytesOf(path) << "'";
        all << "\n";
    }
    return all.str();
}
} // namespace

bool MakeUsersLink(const std::string& to, const std::string& at)
{
    return symlink(to.c_str(), at.c_str()) == 0 && lchown(at.c_str(), kLinkingUser, kLinkingUser) == 0;
}

namespace
{
// Makes top, a folder of root's, and lets others through the test's folder that holds it: a run as root
// works in the user's home as the user, who must reach it.
bool UsersTopMade(const std::string& top, char (&real)[PATH_MAX])
{
    if ((mkdir(top.c_str(), 0755) != 0 && errno != EEXIST) || realpath(top.c_str(), real) == nullptr)
        return false;
    const std::string holder = std::filesystem::path(real).parent_path().string();
    return chmod(holder.c_str(), 0755) == 0;
}

// Whether a race goes on with another run: its runs, for up to 4 s; then, on a loaded machine whose user
// has hardly had a turn yet, until the user has changed the name more than a hundred times, for up to
// 30 s, so that the race the test is about has taken place.
bool UsersRaceGoesOn(int at, int runs, std::chrono::steady_clock::time_point start, unsigned long changes)
{
    const auto spent = std::chrono::steady_clock::now() - start;
    if (at < runs && spent < std::chrono::seconds(4))
        return true;
    return changes <= kUsersRaceChanges && spent < std::chrono::seconds(30);
}
} // namespace

UsersLinks::UsersLinks(const std::string& top, const std::string& bytes)
{
    char real[PATH_MAX];
    if (!UsersTopMade(top, real))
        return;
    m_Top = real;
    m_Home = m_Top + "/home";
    m_UsersFolder = m_Top + "/kept";
    const std::string roots = m_Top + "/roots";
    const std::string others = m_Top + "/others";
    const std::string unreadable = "could not be read (Permission denied)";
    m_Targets = {
        {"a name in a folder of root's where nothing stands", roots + "/newfile", false, false,
         "no file could be made in '" + roots + "' (Permission denied)"},
        {"another user's file", others + "/prefs.bin", false, true, unreadable},
        {"a file of root's", roots + "/rootfile", false, true, unreadable},
        {"a file of the user's own", m_UsersFolder + "/own.bin", true, false, ""},
        {"a name in a folder of the user's where nothing stands", m_UsersFolder + "/new.bin", true, false, ""},
    };
    m_Ready = chmod(m_Top.c_str(), 0755) == 0 && MakeFolderOf(m_Home, kLinkingUser, 0755) && MakeFolderOf(m_UsersFolder, kLinkingUser, 0755) &&
              mkdir(roots.c_str(), 0755) == 0 && MakeFolderOf(others, kLinkedOtherUser, 0700) &&
              PutFileOf(m_Targets[1].path, kLinkedOtherUser, 0600, bytes) && PutFileOf(m_Targets[2].path, 0, 0600, bytes) &&
              PutFileOf(m_Targets[3].path, kLinkingUser, 0600, bytes);
}

std::string UsersLinks::UserCannotReachIt() const
{
    return UserCannotReach(kLinkingUser, kLinkingUser, {{UserNeed::kWriteIn, m_Home}, {UserNeed::kWriteIn, m_UsersFolder}});
}

std::string UsersLinks::AsTheUser() const
{
    return ": a run as root works there as uid " + std::to_string(kLinkingUser) + ", whose folder '" + m_Home + "' is on the way, and that user may not";
}

bool UsersLinks::Link(const std::string& inHome, const UsersLinkTarget& target) const
{
    std::string folder = m_Home;
    for (size_t slash = inHome.find('/'); slash != std::string::npos; slash = inHome.find('/', slash + 1))
    {
        folder = m_Home + "/" + inHome.substr(0, slash);
        struct stat info;
        if (lstat(folder.c_str(), &info) != 0 && !MakeFolderOf(folder, kLinkingUser, 0755))
            return false;
    }
    return MakeUsersLink(target.path, m_Home + "/" + inHome);
}

std::string UsersLinks::NotTheUsers() const { return UsersTreeState(m_Top, {m_Home, m_UsersFolder}, false); }

UsersRacer::UsersRacer(uid_t user, gid_t group, const std::vector<gid_t>& groups, std::function<bool()> step)
{
    void* shared = mmap(nullptr, sizeof(unsigned long), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        return;
    m_Count = static_cast<volatile unsigned long*>(shared);
    *m_Count = 0;
    const pid_t parent = getpid();
    m_Child = fork();
    if (m_Child != 0)
        return;
    if (setgroups(groups.size(), groups.empty() ? nullptr : groups.data()) != 0 || setgid(group) != 0 || setuid(user) != 0)
        _exit(1);
    // The child goes with the test program, however it ends. Asked for once it is the user: a change of
    // its credentials clears the signal. A parent gone before it was asked for is not told of it.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
        _exit(1);
    for (;;)
        if (step())
            __atomic_add_fetch(m_Count, 1, __ATOMIC_RELAXED);
}

UsersRacer::~UsersRacer()
{
    Stop();
    if (m_Count != nullptr)
        munmap(const_cast<unsigned long*>(m_Count), sizeof(unsigned long));
}

void UsersRacer::Stop()
{
    if (m_Child > 0 && !m_Reaped)
    {
        kill(m_Child, SIGKILL);
        waitpid(m_Child, nullptr, 0);
        m_Reaped = true;
    }
}

unsigned long UsersRacer::Changes() const { return m_Count != nullptr ? __atomic_load_n(m_Count, __ATOMIC_RELAXED) : 0; }

void UsersRacer::WaitForChangesPast(unsigned long changes, std::chrono::milliseconds bound) const
{
    const auto end = std::chrono::steady_clock::now() + bound;
    while (Changes() <= changes && std::chrono::steady_clock::now() < end)
        usleep(100);
}

bool UsersRacer::Racing() const
{
    // The first change comes within moments of the start, or the child could not become the user; a
    // loaded machine may take longer, and the wait ends at the first change.
    for (int waited = 0; waited < 30000 && m_Child > 0 && !m_Reaped; ++waited)
    {
        if (Changes() > 0)
            return true;
        if (waitpid(m_Child, nullptr, WNOHANG) == m_Child)
        {
            m_Reaped = true;
            return false;
        }
        usleep(1000);
    }
    return false;
}

UsersLinkSwapper::UsersLinkSwapper(uid_t user, gid_t group, std::string link, std::vector<std::string> targets)
    : UsersRacer(user, group, {}, [link, spare = link + ".swap", targets, next = size_t(0)]() mutable {
        const char* to = targets[next].c_str();
        next = (next + 1) % targets.size();
        unlink(spare.c_str());
        return symlink(to, spare.c_str()) == 0 && rename(spare.c_str(), link.c_str()) == 0;
    })
{
}

UsersSwapPlaces::UsersSwapPlaces(const std::string& top)
{
    char real[PATH_MAX];
    if (!UsersTopMade(top, real))
        return;
    const std::string at = real;
    m_Home = at + "/home";
    m_Own = m_Home + "/own";
    m_Roots = at + "/roots";
    m_Ready = chmod(at.c_str(), 0755) == 0 && MakeFolderOf(m_Home, kLinkingUser, 0755) && MakeFolderOf(m_Own, kLinkingUser, 0755) &&
              mkdir(m_Roots.c_str(), 0700) == 0;
}

std::string UsersSwapPlaces::UserCannotReachIt() const
{
    return UserCannotReach(kLinkingUser, kLinkingUser, {{UserNeed::kWriteIn, m_Home}, {UserNeed::kWriteIn, m_Own}});
}

std::string UsersSwapPlaces::UserCannotWorkThere() const
{
    if (std::string unreachable = UserCannotReachIt(); !unreachable.empty())
        return unreachable;
    const std::string probe = m_Home + "/probe";
    const OwnFileIdentity identity(probe);
    return identity.Refused().empty() ? std::string() : "'" + probe + "' " + identity.Refused();
}

bool UsersSwapPlaces::PutRoots(const std::string& name, const std::string& bytes) const
{
    const std::string path = m_Roots + "/" + name;
    if (!PutFileOf(path, 0, 0600, bytes))
        return false;
    // Kept where the file system keeps such attributes, so that a copy of root's onto the user's shows.
    lsetxattr(path.c_str(), "user.root-secret", "RootSecret", 10, 0);
    return true;
}

bool UsersSwapPlaces::PutUsers(const std::string& path, const std::string& bytes) const { return PutFileOf(path, kLinkingUser, 0600, bytes); }

bool UsersSwapPlaces::MakeUsersFolder(const std::string& inHome) const { return MakeFolderOf(m_Home + "/" + inHome, kLinkingUser, 0755); }

std::string UsersSwapPlaces::RootsState() const { return UsersTreeState(m_Roots, {}, true); }

std::vector<std::string> UsersSwapPlaces::HomeFilesHolding(const std::string& text) const
{
    std::vector<std::string> holding;
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(m_Home, error); entry != std::filesystem::recursive_directory_iterator();
         entry.increment(error))
    {
        const std::string path = entry->path().string();
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (UsersBytesOf(path).find(text) != std::string::npos || UsersAttributesOf(path).find(text) != std::string::npos)
            holding.push_back(path);
    }
    return holding;
}

void RunWhileTheUserSwapsTheirLink(const UsersSwapRound& round, const std::function<void(const UsersSwapPlaces&, int run)>& run,
                                   const std::function<void(const UsersSwapPlaces&)>& ready)
{
    const UsersSwapPlaces places(round.top);
    ASSERT_TRUE(places.Ready());
    if (const std::string unreachable = places.UserCannotReachIt(); !unreachable.empty())
        GTEST_SKIP() << unreachable;
    ASSERT_TRUE(places.PutRoots(round.store, round.roots));
    if (!round.own.empty())
        ASSERT_TRUE(places.PutUsers(places.Own() + "/" + round.store, round.own));
    // A link at the store's own name stands in a folder of the user's.
    const bool toFile = round.link == round.path;
    if (toFile)
        ASSERT_TRUE(places.MakeUsersFolder(round.path.substr(0, round.path.rfind('/'))));
    if (ready)
        ready(places);
    if (::testing::Test::HasFatalFailure())
        return;
    const std::string before = places.RootsState();
    const UsersLinkSwapper swapper(kLinkingUser, kLinkingUser, places.Home() + "/" + round.link,
                                   {places.Home() + "/" + round.theirs, toFile ? places.Roots() + "/" + round.store : places.Roots()});
    ASSERT_TRUE(swapper.Racing());
    // It is a race, bounded in time; without the user's identity it is lost within moments.
    const auto start = std::chrono::steady_clock::now();
    for (int at = 0; UsersRaceGoesOn(at, round.runs, start, swapper.Changes()); ++at)
    {
        run(places, at);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    EXPECT_GT(swapper.Changes(), kUsersRaceChanges) << "the user hardly swapped";
    EXPECT_EQ(places.RootsState(), before) << "a run as root changed, moved or made something in root's folder";
    EXPECT_EQ(places.HomeFilesHolding(round.secret), std::vector<std::string>()) << round.secretWhere;
}

namespace
{
// Each entry of root's in a folder of another user's in the folder (given open) and under it, named
// under its name. Each folder is looked at through what was opened, its entries beside it: the user
// may move it meanwhile.
void RootsInUsersFoldersUnder(int folder, const std::string& name, std::vector<std::string>& found)
{
    struct stat holder;
    DIR* listing = fstat(folder, &holder) == 0 ? fdopendir(dup(folder)) : nullptr;
    if (listing == nullptr)
        return;
    while (const dirent* entry = readdir(listing))
    {
        const std::string child = entry->d_name;
        struct stat info;
        if (child == "." || child == ".." || fstatat(folder, child.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (info.st_uid == 0 && holder.st_uid != 0)
            found.push_back(name + "/" + child);
        if (!S_ISDIR(info.st_mode))
            continue;
        const int inner = openat(folder, child.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner < 0)
            continue;
        RootsInUsersFoldersUnder(inner, name + "/" + child, found);
        close(inner);
    }
    closedir(listing);
}

std::vector<std::string> RootsInUsersFolders(const std::string& top)
{
    std::vector<std::string> found;
    const int folder = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
    {
        RootsInUsersFoldersUnder(folder, top, found);
        close(folder);
    }
    return found;
}

// Busy for the while, making no system call: the user keeps what they made a moment, as long as a
// save's few steps take, so that a run that found the name missing finds it there.
void UsersRaceHold(long microseconds)
{
    timespec start, now;
    clock_gettime(CLOCK_MONOTONIC, &start);
    do
        clock_gettime(CLOCK_MONOTONIC, &now);
    while ((now.tv_sec - start.tv_sec) * 1000000L + (now.tv_nsec - start.tv_nsec) / 1000 < microseconds);
}

// The state of root's folder, its paths within it: the user may have left it at their own folder's name.
std::string UsersRaceRootsState(const std::string& folder)
{
    std::string state = UsersTreeState(folder, {}, true);
    for (size_t at = state.find(folder); at != std::string::npos; at = state.find(folder, at + 1))
        state.replace(at, folder.size(), ".");
    return state;
}

// The name in the folder whose entry is the given one (by its device and inode), or none.
std::string UsersRaceNameOf(const std::string& folder, const struct stat& wanted)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        struct stat info;
        if (lstat(entry.path().c_str(), &info) == 0 && info.st_dev == wanted.st_dev && info.st_ino == wanted.st_ino)
            return entry.path().string();
    }
    return std::string();
}

enum class UsersSharedFolder
{
    kEveryUser,
    kUsersGroup,
    kStickyEveryUser,
};

void RunWhileTheUserRacesForANameIn(UsersSharedFolder kind, const std::string& top, const UsersRaceRound& round,
                                    const std::function<void(const std::string& path, int run)>& run)
{
    char real[PATH_MAX];
    ASSERT_TRUE(UsersTopMade(top, real));
    ASSERT_EQ(chmod(real, 0755), 0);
    const std::string shared = std::string(real) + "/shared";
    const std::string cfg = shared + "/cfg", theirs = shared + "/theirs";
    const bool sticky = kind == UsersSharedFolder::kStickyEveryUser;
    const bool group = kind == UsersSharedFolder::kUsersGroup;
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(chown(shared.c_str(), 0, group ? kUsersSharedGroup : 0), 0);
    ASSERT_EQ(chmod(shared.c_str(), sticky ? 01777 : group ? 02775 : 0777), 0);
    // Root's folder: at the raced name, or, where the user makes that name, out of the way.
    const std::string roots = sticky ? std::string(real) + "/roots" : cfg;
    ASSERT_EQ(mkdir(roots.c_str(), 0700), 0);
    ASSERT_TRUE(PutFileOf(roots + "/" + round.store, 0, 0600, round.roots));
    lsetxattr((roots + "/" + round.store).c_str(), "user.root-secret", "RootSecret", 10, 0);
    const std::vector<gid_t> groups = group ? std::vector<gid_t>{kUsersSharedGroup} : std::vector<gid_t>{};
    if (!sticky)
    {
        ASSERT_TRUE(MakeFolderOf(theirs, kLinkingUser, 0755));
        ASSERT_TRUE(PutFileOf(theirs + "/" + round.store, kLinkingUser, 0600, round.own));
    }
    // The user reaches the shared folder through the folders above it.
    if (const std::string unreachable = UserCannotReach(kLinkingUser, kLinkingUser, {{UserNeed::kRead, real}}); !unreachable.empty())
        GTEST_SKIP() << unreachable;
    struct stat rootsFolder;
    ASSERT_EQ(lstat(roots.c_str(), &rootsFolder), 0);
    const std::string before = UsersRaceRootsState(roots);
    // The user makes the name and keeps it a moment, then removes it and makes it again soon after; or
    // exchanges what stands at it with their own folder.
    const std::function<bool()> makes = [cfg] {
        if (mkdir(cfg.c_str(), 0755) != 0)
            return false;
        UsersRaceHold(200);
        rmdir(cfg.c_str());
        UsersRaceHold(20);
        return true;
    };
    const std::function<bool()> exchanges = [cfg, theirs] {
        return renameat2(AT_FDCWD, cfg.c_str(), AT_FDCWD, theirs.c_str(), RENAME_EXCHANGE) == 0;
    };
    UsersRacer racer(kLinkingUser, kLinkingUser, groups, sticky ? makes : exchanges);
    ASSERT_TRUE(racer.Racing());
    // It is a race, bounded in time; as root, it is lost within moments.
    const auto start = std::chrono::steady_clock::now();
    for (int at = 0; UsersRaceGoesOn(at, round.runs, start, racer.Changes()); ++at)
    {
        run(cfg + "/" + round.store, at);
        if (::testing::Test::HasFatalFailure())
            return;
        const std::vector<std::string> made = RootsInUsersFolders(shared);
        EXPECT_EQ(made, std::vector<std::string>()) << "a run as root made something as root in a folder of the user's";
        if (!made.empty())
            break;
        // What the run made at the name is removed, so that the user may make it again, and the next run
        // waits until they have. The name is free only in that moment between runs: on a core the runs
        // share with other work, the user's turns come while a run has the name, and their makes fail
        // (by the million in half a minute) with hardly one landing.
        if (sticky)
        {
            std::error_code ignored;
            std::filesystem::remove_all(cfg, ignored);
            racer.WaitForChangesPast(racer.Changes(), std::chrono::seconds(1));
        }
    }
    racer.Stop();
    EXPECT_GT(racer.Changes(), kUsersRaceChanges) << "the user hardly raced";
    const std::string rootsNow = sticky ? roots : UsersRaceNameOf(shared, rootsFolder);
    ASSERT_FALSE(rootsNow.empty()) << "root's folder is gone from the shared folder";
    EXPECT_EQ(UsersRaceRootsState(rootsNow), before) << "a run as root changed, moved or made something in root's folder";
    std::vector<std::string> holding;
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(real, error); entry != std::filesystem::recursive_directory_iterator();
         entry.increment(error))
    {
        const std::string path = entry->path().string();
        if (path == rootsNow)
        {
            entry.disable_recursion_pending();
            continue;
        }
        struct stat info;
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            (UsersBytesOf(path).find(round.secret) != std::string::npos || UsersAttributesOf(path).find(round.secret) != std::string::npos))
            holding.push_back(path);
    }
    EXPECT_EQ(holding, std::vector<std::string>()) << round.secretWhere;
}
} // namespace

void RunWhileTheUserRacesForAName(const UsersRaceRound& round, const std::function<void(const std::string& path, int run)>& run)
{
    char real[PATH_MAX];
    ASSERT_TRUE(UsersTopMade(round.top, real));
    const struct
    {
        const char* name;
        UsersSharedFolder kind;
    } folders[] = {
        {"root's folder in a folder every user may write in", UsersSharedFolder::kEveryUser},
        {"root's folder in a folder of a group the user is in", UsersSharedFolder::kUsersGroup},
        {"a folder not there yet in a sticky folder every user may write in", UsersSharedFolder::kStickyEveryUser},
    };
    for (const auto& folder : folders)
    {
        SCOPED_TRACE(folder.name);
        RunWhileTheUserRacesForANameIn(folder.kind, std::string(real) + "/" + std::to_string(&folder - folders), round, run);
        if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped())
            return;
    }
}

std::vector<std::string> UsersDeniedUntoldAsWhom(const std::vector<std::string>& lines)
{
    std::vector<std::string> untold;
    for (const std::string& line : lines)
        if (line.find("(Permission denied)") != std::string::npos && line.find(": a run as root works there as uid ") == std::string::npos)
            untold.push_back(line);
    return untold;
}

std::string UsersAccessList(const std::vector<OwnFileAccessEntry>& entries)
{
    std::string list;
    auto add = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            list.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    add(2, 4); // the version
    for (const OwnFileAccessEntry& entry : entries)
    {
        add(entry.kind, 2);
        add(static_cast<uint32_t>(entry.permissions), 2);
        const bool named = entry.kind == OwnFileAccessEntry::kUser || entry.kind == OwnFileAccessEntry::kGroup;
        add(named ? entry.id : 0xFFFFFFFFu, 4);
    }
    return list;
}

bool PutUsersAccessList(const std::string& path, const std::vector<OwnFileAccessEntry>& entries)
{
    const std::string list = UsersAccessList(entries);
    return setxattr(path.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) == 0;
}

std::vector<OwnFileAccessEntry> UsersListLettingOneUserWrite(uid_t user)
{
    return {{OwnFileAccessEntry::kOwner, 7, 0},
            {OwnFileAccessEntry::kUser, 7, user},
            {OwnFileAccessEntry::kOwningGroup, 5, 0},
            {OwnFileAccessEntry::kMask, 7, 0},
            {OwnFileAccessEntry::kOthers, 5, 0}};
}
