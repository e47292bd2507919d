#include "Tests/Support/UsersLinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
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

UsersLinkSwapper::UsersLinkSwapper(uid_t user, gid_t group, std::string link, std::vector<std::string> targets)
{
    void* shared = mmap(nullptr, sizeof(unsigned long), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        return;
    m_Count = static_cast<volatile unsigned long*>(shared);
    *m_Count = 0;
    const std::string spare = link + ".swap";
    const pid_t parent = getpid();
    m_Child = fork();
    if (m_Child != 0)
        return;
    if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0)
        _exit(1);
    // The child goes with the test program, however it ends. Asked for once it is the user: a change of
    // its credentials clears the signal. A parent gone before it was asked for is not told of it.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
        _exit(1);
    for (size_t next = 0;; next = (next + 1) % targets.size())
    {
        unlink(spare.c_str());
        if (symlink(targets[next].c_str(), spare.c_str()) == 0 && rename(spare.c_str(), link.c_str()) == 0)
            __atomic_add_fetch(m_Count, 1, __ATOMIC_RELAXED);
    }
}

UsersLinkSwapper::~UsersLinkSwapper()
{
    if (m_Child > 0 && !m_Reaped)
    {
        kill(m_Child, SIGKILL);
        waitpid(m_Child, nullptr, 0);
    }
    if (m_Count != nullptr)
        munmap(const_cast<unsigned long*>(m_Count), sizeof(unsigned long));
}

unsigned long UsersLinkSwapper::Swaps() const { return m_Count != nullptr ? __atomic_load_n(m_Count, __ATOMIC_RELAXED) : 0; }

bool UsersLinkSwapper::Swapping() const
{
    // The first swap comes within moments of the start, or the child could not become the user; a loaded
    // machine may take longer, and the wait ends at the first swap.
    for (int waited = 0; waited < 30000 && m_Child > 0; ++waited)
    {
        if (Swaps() > 0)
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
    ASSERT_TRUE(swapper.Swapping());
    // It is a race, bounded in time; without the user's identity it is lost within moments.
    const auto start = std::chrono::steady_clock::now();
    for (int at = 0; at < round.runs && std::chrono::steady_clock::now() - start < std::chrono::seconds(4); ++at)
    {
        run(places, at);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    EXPECT_GT(swapper.Swaps(), 100u) << "the user hardly swapped";
    EXPECT_EQ(places.RootsState(), before) << "a run as root changed, moved or made something in root's folder";
    EXPECT_EQ(places.HomeFilesHolding(round.secret), std::vector<std::string>()) << round.secretWhere;
}
