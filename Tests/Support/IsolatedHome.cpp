#include "Tests/Support/IsolatedHome.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// Removes what the folder open at the descriptor holds, through descriptors of the folders under it
// and never through a path: the tests make files and folders of other users' in it, whose processes may
// still rename what they own, and a name swapped for a link meanwhile leads nowhere here.
void RemoveWhatTheFolderHolds(int folder)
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
        if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
        {
            const int inner = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0)
            {
                RemoveWhatTheFolderHolds(inner);
                close(inner);
            }
        }
        unlinkat(folder, name.c_str(), S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0);
    }
}

// Removes the folder made at the path, open at the descriptor: what it holds, and then its name, where
// that still names this folder.
void RemoveMadeFolder(int folder, const char* path)
{
    RemoveWhatTheFolderHolds(folder);
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr)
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

// The kill watch (IsolatedHome::StartKillWatch), in a process of its own: it waits on its end of the pair
// until the program's process tells it that the folders are gone, or until no process holds the other
// end any more (the program and its tests have ended, a KILL among them), and then removes them.
[[noreturn]] void WatchForAKill(int watch, int programs, int folder, const char* path)
{
    close(programs);
    // Not ended with the program by a signal its process group gets (a shell's job control, a stop with
    // Ctrl-C, which the program hands on to its tests), nor holding what the program's reader waits on.
    setpgid(0, 0);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU})
        std::signal(signal, SIG_IGN);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        dup2(null, stream);
    if (null > STDERR_FILENO)
        close(null);
    char told = 0;
    ssize_t got = 0;
    do
        got = read(watch, &told, 1);
    while (got < 0 && errno == EINTR);
    if (got == 0)
        RemoveMadeFolder(folder, path);
    _exit(0);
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
    const std::string root = Environment("TMPDIR").empty() ? "/tmp" : Environment("TMPDIR");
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
        RemoveMadeFolder(g_HomeFolderToRemove, g_HomeToRemove);
}

void IsolatedHome::Remove() const
{
    if (m_Folder >= 0)
        RemoveMadeFolder(m_Folder, m_Root.c_str());
}

IsolatedHome::~IsolatedHome()
{
    if (m_Folder >= 0 && m_Root.size() < sizeof(g_HomeToRemove))
    {
        std::memcpy(g_HomeToRemove, m_Root.c_str(), m_Root.size() + 1);
        g_HomeFolderToRemove = m_Folder;
    }
}

void IsolatedHome::StartKillWatch()
{
    int ends[2];
    if (m_Folder < 0 || m_KillWatch >= 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    // Started by a process that ends at once, so that the watch is no child of this one: a time-out's
    // end of a test (CTest's) kills the program's children and theirs with it.
    const pid_t starter = fork();
    if (starter == 0)
    {
        if (fork() == 0)
            WatchForAKill(ends[1], ends[0], m_Folder, m_Root.c_str());
        _exit(0);
    }
    close(ends[1]);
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
    const char gone = 1;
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
