#include "Tests/Support/IsolatedHome.h"

#include <cstdlib>
#include <ftw.h>
#include <unistd.h>
#include <utility>

#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/Shell/ShellPaths.h"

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

int RemoveEntry(const char* path, const struct stat*, int type, FTW*)
{
    if (type == FTW_DP)
        rmdir(path);
    else
        unlink(path);
    return 0;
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
    const std::string home = Environment("HOME");
    for (const auto& base : kUserBases)
    {
        std::string folder = Environment(base.variable);
        if (folder.empty() && !home.empty())
            folder = home + base.underHome;
        if (!folder.empty())
            m_UserFolders.push_back(folder);
    }
    const std::string root = Environment("TMPDIR").empty() ? "/tmp" : Environment("TMPDIR");
    std::string pattern = root + "/quarn-test-home-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return;
    m_Path = pattern;
    setenv(kMarker, m_Path.c_str(), 1);
    setenv("HOME", m_Path.c_str(), 1);
    for (const auto& base : kUserBases)
        setenv(base.variable, (m_Path + base.underHome).c_str(), 1);
}

IsolatedHome::~IsolatedHome()
{
    if (!m_Path.empty())
        nftw(m_Path.c_str(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string IsolatedHome::FirstPathIntoUserFolders() const
{
    std::vector<std::pair<std::string, std::string>> paths;
    paths.emplace_back("HOME", Environment("HOME"));
    for (const auto& base : kUserBases)
        paths.emplace_back(base.variable, Environment(base.variable));
    paths.emplace_back("the preferences file", DefaultsStore::StandardPath());
    paths.emplace_back("the application folder", ApplicationDataFolder());
    paths.emplace_back("the caches folder", CachesDirectory());
    for (const auto& [what, path] : paths)
        for (const std::string& folder : m_UserFolders)
            if (IsInside(path, folder) && !IsInside(path, m_Path))
                return what + ": " + path;
    return std::string();
}
