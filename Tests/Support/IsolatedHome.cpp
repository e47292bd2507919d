#include "Tests/Support/IsolatedHome.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace
{
// Set to the isolated home while the program runs: a test program that a test starts again (a
// death test's child) keeps its parent's home, which the parent removes.
const char kMarker[] = "QUARN_TEST_HOME";

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

const struct
{
    const char* variable;
    const char* underHome;
} kUserBases[] = {{"XDG_CONFIG_HOME", "/.config"}, {"XDG_DATA_HOME", "/.local/share"}, {"XDG_CACHE_HOME", "/.cache"}};

// The mount an entry of a folder is on: its id where the system tells it (a bind mount of a folder of the
// same file system has an id of its own), and its device.
struct HomeEntryMount
{
    uint64_t id = 0; // 0: not told
    dev_t device = 0;

    bool Other(const HomeEntryMount& folder) const { return device != folder.device || (id != 0 && folder.id != 0 && id != folder.id); }
};

bool FindHomeEntryMount(int folder, const char* name, HomeEntryMount& mount)
{
    struct statx info;
    if (statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (name[0] == '\0' ? AT_EMPTY_PATH : 0), STATX_MNT_ID, &info) != 0)
        return false;
    mount.id = (info.stx_mask & STATX_MNT_ID) != 0 ? info.stx_mnt_id : 0;
    mount.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    return true;
}

// Removes what the folder open at the descriptor (at the path, for what is told) holds, through
// descriptors of the folders under it and never through a path: the tests make files and folders of
// other users' in it, whose processes may still rename what they own, and a name swapped for a link
// meanwhile leads nowhere here. Nothing on another mount than the folder's is entered or removed (a
// folder or file mounted there while the program ran): it is named in mounts, and stays.
void RemoveWhatTheFolderHolds(int folder, const std::string& path, const HomeEntryMount& within, std::vector<std::string>& mounts)
{
    const int listed = dup(folder);
    DIR* listing = listed >= 0 ? fdopendir(listed) : nullptr;
    if (listing == nullptr)
    {
        if (listed >= 0)
            close(listed);
        return;
    }
    // The copy shares its place in the listing with every process that holds the folder open.
    rewinddir(listing);
    std::vector<std::string> names;
    while (const dirent* entry = readdir(listing))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    closedir(listing);
    for (const std::string& name : names)
    {
        struct stat info;
        HomeEntryMount mount;
        if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !FindHomeEntryMount(folder, name.c_str(), mount))
            continue;
        if (mount.Other(within))
        {
            mounts.push_back(path + "/" + name);
            continue;
        }
        if (S_ISDIR(info.st_mode))
        {
            const int inner = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // The folder opened is judged again, as it may not be the one looked at.
            HomeEntryMount opened;
            if (inner >= 0 && (!FindHomeEntryMount(inner, "", opened) || opened.Other(within)))
            {
                close(inner);
                mounts.push_back(path + "/" + name);
                continue;
            }
            if (inner >= 0)
            {
                RemoveWhatTheFolderHolds(inner, path + "/" + name, within, mounts);
                close(inner);
            }
        }
        unlinkat(folder, name.c_str(), S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0);
    }
}

// Removes the folder made at the path, open at the descriptor: what it holds, and then its name, where
// that still names this folder. A mount found in it is told on the stream, and left with the folders on
// the way to it.
void RemoveMadeFolder(int folder, const char* path, std::FILE* told)
{
    HomeEntryMount within;
    std::vector<std::string> mounts;
    if (FindHomeEntryMount(folder, "", within))
        RemoveWhatTheFolderHolds(folder, path, within, mounts);
    for (const std::string& mount : mounts)
        if (told != nullptr)
            std::fprintf(told, "The test program's removal of its folders left '%s' as it is: a mount point, not entered.\n", mount.c_str());
    if (told != nullptr)
        std::fflush(told);
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr || !mounts.empty())
        return;
    const std::string holder = slash == path ? std::string("/") : std::string(path, slash);
    const int above = open(holder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat made, named;
    if (above >= 0 && fstat(folder, &made) == 0 && fstatat(above, slash + 1, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == made.st_dev && named.st_ino == made.st_ino)
        unlinkat(above, slash + 1, AT_REMOVEDIR);
    if (above >= 0)
        close(above);
}

// The name a kill watch goes by (its process's command name): a watch of a test program that the run
// started is waited for rather than ended, as it ends that program's own run.
constexpr const char kKillWatchName[] = "quarn-killwatch";

// A process of the run's session, as /proc tells it.
struct HomeSessionProcess
{
    pid_t pid = 0;
    bool watch = false;
};

// The session of the process, read from its /proc entry, and whether it is a watch; false where it has
// gone, or has ended and only waits to be reaped (it does nothing more).
bool ReadHomeSessionOf(pid_t pid, pid_t& session, bool& watch)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return false;
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    char state = 0;
    long parent = 0, group = 0, sessionId = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %ld %ld %ld", &state, &parent, &group, &sessionId) != 4 || state == 'Z' || state == 'X')
        return false;
    session = static_cast<pid_t>(sessionId);
    watch = line.compare(open + 1, close - open - 1, kKillWatchName) == 0;
    return true;
}

std::vector<HomeSessionProcess> ProcessesOfHomeSession(pid_t session)
{
    std::vector<HomeSessionProcess> found;
    DIR* processes = opendir("/proc");
    if (processes == nullptr)
        return found;
    while (const dirent* entry = readdir(processes))
    {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        pid_t of = 0;
        bool watch = false;
        if (end != entry->d_name && *end == '\0' && pid > 0 && pid != getpid() && ReadHomeSessionOf(static_cast<pid_t>(pid), of, watch) &&
            of == session)
            found.push_back({static_cast<pid_t>(pid), watch});
    }
    closedir(processes);
    return found;
}

// Ends every process of the run's session that still runs (the run's tests, whatever program they
// started, whoever that became, and what those started in turn, in whatever process group) and waits
// until none is left, for half a minute at most: then nothing of the run writes in the folders any
// more. A kill watch among them (of a test program a test started) is left to end that program's run
// and remove its folders, and waited for.
void EndTheHomeSession(pid_t session)
{
    if (session <= 0)
        return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;)
    {
        const std::vector<HomeSessionProcess> left = ProcessesOfHomeSession(session);
        if (left.empty() || std::chrono::steady_clock::now() > until)
            return;
        for (const HomeSessionProcess& process : left)
        {
            if (process.watch)
                continue;
            // Through a descriptor of the process: one whose id another took meanwhile is in another
            // session, and is left alone.
            const int handle = static_cast<int>(syscall(SYS_pidfd_open, process.pid, 0));
            pid_t of = 0;
            bool watch = false;
            if (handle >= 0 && ReadHomeSessionOf(process.pid, of, watch) && of == session)
                syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0);
            if (handle >= 0)
                close(handle);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The kill watch (IsolatedHome::StartKillWatch), in a process of its own: it waits on its end of the pair,
// learning the run's session first, until the program's process tells it that the folders are gone, or
// until no process holds the other end any more (the program and its tests have ended, a KILL among
// them); then it ends what is left of the run's session and removes them, telling a mount it leaves on
// the program's standard error. The program's own end (program, a descriptor of its process) ends the
// run's session at once: the tests need not end with it (a thread that once took another filesystem user,
// as a run as root in a user's folder does, loses the end its parent's death was to bring it, and a
// process forked from them has none), and would go on through the test list, starting programs, until
// they came to their end.
[[noreturn]] void WatchForAKill(int watch, int programs, int program, int folder, const char* path)
{
    close(programs);
    prctl(PR_SET_NAME, kKillWatchName);
    // Not ended with the program by a signal its process group gets (a shell's job control, a stop with
    // Ctrl-C, which the program hands on to its tests), nor holding what the program's reader waits on
    // but the standard error, which it keeps to tell what it left, and holds only as long as the run's
    // processes live.
    setpgid(0, 0);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU})
        std::signal(signal, SIG_IGN);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO})
        dup2(null, stream);
    if (null > STDERR_FILENO)
        close(null);
    pid_t session = -1;
    for (;;)
    {
        pollfd waits[2] = {{watch, POLLIN, 0}, {program, POLLIN, 0}};
        if (poll(waits, program >= 0 ? 2 : 1, -1) < 0)
            continue;
        if ((waits[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
        {
            // Once: the processes of the run outside its session (forked from the tests, with a session
            // of their own) are still waited for on the pair.
            EndTheHomeSession(session);
            close(program);
            program = -1;
            continue;
        }
        char told[1 + sizeof(pid_t)] = {};
        ssize_t got = 0;
        do
            got = read(watch, told, sizeof(told));
        while (got < 0 && errno == EINTR);
        if (got == static_cast<ssize_t>(sizeof(told)) && told[0] == 'S')
        {
            std::memcpy(&session, told + 1, sizeof(session));
            continue;
        }
        if (got == 0)
        {
            EndTheHomeSession(session);
            RemoveMadeFolder(folder, path, stderr);
        }
        _exit(0);
    }
}

// The GL driver's shader cache folder.
constexpr const char* kShaderCacheVariable = "MESA_SHADER_CACHE_DIR";

// The home the user database gives this user.
std::string UserDatabaseHome()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr || found->pw_dir == nullptr)
        return std::string();
    return found->pw_dir;
}

bool IsInside(const std::string& path, const std::string& folder)
{
    return !folder.empty() && (path == folder || path.compare(0, folder.size() + 1, folder + "/") == 0);
}

// For a run as root: why another user could rename what root makes in the folder, and put a link of
// theirs in its place, so that root's tests would work in a folder of theirs choosing; empty where only
// root may change the way to it. Judged on the folder's real path, which the run then uses (real): each
// folder on it must be root's, and one that others may write in must be sticky, where they may not
// rename root's names.
std::string WhyOthersMayRenameIn(const std::string& folder, std::string& real)
{
    char resolved[PATH_MAX];
    if (realpath(folder.c_str(), resolved) == nullptr)
        return std::string();
    real = resolved;
    std::vector<std::string> steps{"/"};
    for (size_t slash = real.find('/', 1); real != "/"; slash = real.find('/', slash + 1))
    {
        steps.push_back(slash == std::string::npos ? real : real.substr(0, slash));
        if (slash == std::string::npos)
            break;
    }
    for (const std::string& step : steps)
    {
        struct stat info;
        if (lstat(step.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return std::string();
        char mode[8];
        std::snprintf(mode, sizeof(mode), "%04o", static_cast<unsigned>(info.st_mode & 07777));
        if (info.st_uid != 0)
            return "'" + step + "' is uid " + std::to_string(info.st_uid) + "'s folder";
        if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0)
            return "others than root may write in '" + step + "' (mode " + mode + "), which is not sticky";
    }
    return std::string();
}
}

IsolatedHome::IsolatedHome()
{
    if (!Environment(kMarker).empty())
        return;
    // A user who turned the hardware report on for their own runs never has a test send one: the tests
    // that send it turn it on themselves, towards a server of their own (a death test's child keeps
    // what its parent set).
    unsetenv("QUARN_SURVEY");
    const std::string home = Environment("HOME");
    for (const auto& base : kUserBases)
    {
        std::string folder = Environment(base.variable);
        if (folder.empty() && !home.empty())
            folder = home + base.underHome;
        if (!folder.empty())
            m_UserFolders.push_back(folder);
    }
    // Libraries that find the home through the user database rather than HOME reach these.
    const std::string userHome = UserDatabaseHome();
    if (!userHome.empty() && userHome != home)
        for (const auto& base : kUserBases)
            m_UserFolders.push_back(userHome + base.underHome);
    const std::string given = Environment("TMPDIR").empty() ? "/tmp" : Environment("TMPDIR");
    std::string root = given;
    // A run as root refuses a temporary folder whose way another user may change: they could rename the
    // program's folders made there and put links in their place, and root's tests, which work through
    // the folders' paths, would make root's files where those lead.
    if (geteuid() == 0)
        if (const std::string why = WhyOthersMayRenameIn(given, root); !why.empty())
        {
            std::fprintf(stderr,
                         "The tests run as root, and their temporary folder TMPDIR '%s' is not root's alone: %s, and another user "
                         "could rename the folders the tests make there and put links in their place. Give the tests a TMPDIR "
                         "that only root may change (a folder of root's, or /tmp).\n",
                         given.c_str(), why.c_str());
            std::exit(2);
        }
    std::string pattern = root + "/quarn-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return;
    // Held open from here on: it is removed through what was made, whatever its path comes to name.
    m_Folder = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_Folder < 0)
    {
        rmdir(pattern.c_str());
        return;
    }
    m_Root = pattern;
    m_Path = m_Root + "/home";
    m_Temporary = m_Root + "/tmp";
    if (chmod(m_Root.c_str(), 0711) != 0 || mkdir(m_Path.c_str(), 0700) != 0 || mkdir(m_Temporary.c_str(), 0700) != 0 ||
        chmod(m_Temporary.c_str(), 01777) != 0)
    {
        m_Temporary.clear();
        m_Path = m_Root;
    }
    setenv(kMarker, m_Path.c_str(), 1);
    if (!m_Temporary.empty())
    {
        setenv("TMPDIR", m_Temporary.c_str(), 1);
        // The folder the test framework gives tests (testing::TempDir) follows a variable of its own. Its
        // captured streams do not: they go to /tmp whatever either says, and are files without a name
        // instead (StreamCapture.h).
        setenv("TEST_TMPDIR", m_Temporary.c_str(), 1);
    }
    // Without a runtime folder of the user's, the sound server's client library makes one of its own
    // in the temporary folder at every connection and leaves it there; the program's own takes its
    // place. A user's real one stays: it holds what that user's desktop session runs on.
    const std::string runtime = m_Root + "/run";
    if (Environment("XDG_RUNTIME_DIR").empty() && mkdir(runtime.c_str(), 0700) == 0)
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("HOME", m_Path.c_str(), 1);
    for (const auto& base : kUserBases)
        setenv(base.variable, (m_Path + base.underHome).c_str(), 1);
    // The GL driver's shader cache, where it is on (a test turns it on for the driver's program binaries,
    // or a program started without the tests' environment), goes to its own variable, and otherwise to
    // the cache folder under the home the user database names, whatever HOME says: a program run with
    // XDG_CACHE_HOME unset would write there. It follows the program's home.
    setenv(kShaderCacheVariable, (m_Path + "/.cache").c_str(), 1);
}

// The home goes after everything else in the process: static objects (the preferences store
// saving what tests left unsaved, say) may still write into it while they are destroyed. Functions
// marked as destructors run after those, so the path and the open folder are kept in plain storage
// until then.
static char g_HomeToRemove[PATH_MAX] = {};
static int g_HomeFolderToRemove = -1;

__attribute__((destructor)) static void RemoveIsolatedHome()
{
    if (g_HomeFolderToRemove >= 0)
        RemoveMadeFolder(g_HomeFolderToRemove, g_HomeToRemove, stderr);
}

void IsolatedHome::Remove() const
{
    EndTheHomeSession(m_Session);
    if (m_Folder >= 0)
        RemoveMadeFolder(m_Folder, m_Root.c_str(), stderr);
}

void IsolatedHome::TellTheRun(pid_t session)
{
    m_Session = session;
    char told[1 + sizeof(pid_t)] = {'S'};
    std::memcpy(told + 1, &session, sizeof(session));
    if (m_KillWatch >= 0)
        send(m_KillWatch, told, sizeof(told), MSG_NOSIGNAL);
}

IsolatedHome::~IsolatedHome()
{
    if (m_Folder >= 0 && !m_RemovedByTheWaiter && m_Root.size() < sizeof(g_HomeToRemove))
    {
        std::memcpy(g_HomeToRemove, m_Root.c_str(), m_Root.size() + 1);
        g_HomeFolderToRemove = m_Folder;
    }
}

void IsolatedHome::StartKillWatch()
{
    int ends[2];
    if (m_Folder < 0 || m_KillWatch >= 0 || socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    // This process, as the watch sees it: readable once it has ended. Where the system gives none, the
    // watch knows only the pair's end.
    const int program = static_cast<int>(syscall(SYS_pidfd_open, getpid(), 0));
    // Started by a process that ends at once, so that the watch is no child of this one: a time-out's
    // end of a test (CTest's) kills the program's children and theirs with it.
    const pid_t starter = fork();
    if (starter == 0)
    {
        if (fork() == 0)
            WatchForAKill(ends[1], ends[0], program, m_Folder, m_Root.c_str());
        _exit(0);
    }
    close(ends[1]);
    if (program >= 0)
        close(program);
    if (starter < 0)
    {
        close(ends[0]);
        return;
    }
    while (waitpid(starter, nullptr, 0) < 0 && errno == EINTR)
    {
    }
    m_KillWatch = ends[0];
}

void IsolatedHome::EndKillWatch()
{
    if (m_KillWatch < 0)
        return;
    const char gone = 'G';
    send(m_KillWatch, &gone, 1, MSG_NOSIGNAL);
    // The watch's end closes its end of the pair.
    char byte = 0;
    while (read(m_KillWatch, &byte, 1) < 0 && errno == EINTR)
    {
    }
    close(m_KillWatch);
    m_KillWatch = -1;
}

std::vector<std::string> IsolatedHome::LeftInTemporaryFolder() const
{
    std::vector<std::string> names;
    DIR* folder = m_Temporary.empty() ? nullptr : opendir(m_Temporary.c_str());
    if (folder == nullptr)
        return names;
    while (const dirent* entry = readdir(folder))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
}

std::string IsolatedHome::FirstPathIntoUserFolders() const
{
    std::vector<std::pair<std::string, std::string>> paths;
    paths.emplace_back("HOME", Environment("HOME"));
    for (const auto& base : kUserBases)
        paths.emplace_back(base.variable, Environment(base.variable));
    for (const char* variable : {"QUARN_PREFS_PATH", "QUARN_DATA_PATH", "QUARN_CACHES_PATH", kShaderCacheVariable})
        paths.emplace_back(variable, Environment(variable));
    for (const auto& [what, path] : paths)
        for (const std::string& folder : m_UserFolders)
            if (IsInside(path, folder) && !IsInside(path, m_Path))
                return what + ": " + path;
    return std::string();
}
