#include "Tests/Support/IsolatedHome.h"

#include <cstdlib>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Where the engine keeps the user's files when nothing redirects it.
std::vector<std::string> UserQuarnFolders()
{
    std::vector<std::string> folders;
    const std::string home = Environment("HOME");
    const struct
    {
        const char* variable;
        const char* underHome;
    } bases[] = {{"XDG_CONFIG_HOME", "/.config"}, {"XDG_DATA_HOME", "/.local/share"}, {"XDG_CACHE_HOME", "/.cache"}};
    for (const auto& base : bases)
    {
        std::string folder = Environment(base.variable);
        if (folder.empty() && !home.empty())
            folder = home + base.underHome;
        if (!folder.empty())
            folders.push_back(folder + "/quarn3d");
    }
    return folders;
}

std::map<std::string, std::string>* g_Listing = nullptr;

int ListEntry(const char* path, const struct stat* info, int, FTW*)
{
    (*g_Listing)[path] = std::to_string(info->st_mode) + " " + std::to_string(info->st_size) + " " +
                         std::to_string(info->st_mtim.tv_sec) + "." + std::to_string(info->st_mtim.tv_nsec);
    return 0;
}

int RemoveEntry(const char* path, const struct stat*, int type, FTW*)
{
    if (type == FTW_DP)
        rmdir(path);
    else
        unlink(path);
    return 0;
}

std::map<std::string, std::string> ListUserFiles(const std::vector<std::string>& folders)
{
    std::map<std::string, std::string> listing;
    g_Listing = &listing;
    for (const std::string& folder : folders)
        nftw(folder.c_str(), &ListEntry, 16, FTW_PHYS);
    g_Listing = nullptr;
    return listing;
}

std::vector<std::string> g_UserFolders;
}

IsolatedHome::IsolatedHome()
{
    g_UserFolders = UserQuarnFolders();
    m_UserFilesAtStart = ListUserFiles(g_UserFolders);
    const std::string root = Environment("TMPDIR").empty() ? "/tmp" : Environment("TMPDIR");
    std::string pattern = root + "/quarn-test-home-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return;
    m_Path = pattern;
    setenv("HOME", m_Path.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_Path + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (m_Path + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (m_Path + "/.cache").c_str(), 1);
}

IsolatedHome::~IsolatedHome()
{
    if (!m_Path.empty())
        nftw(m_Path.c_str(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string IsolatedHome::ChangeInUserFolders() const
{
    const std::map<std::string, std::string> now = ListUserFiles(g_UserFolders);
    for (const auto& [path, state] : now)
    {
        auto before = m_UserFilesAtStart.find(path);
        if (before == m_UserFilesAtStart.end())
            return path + " appeared";
        if (before->second != state)
            return path + " changed";
    }
    for (const auto& entry : m_UserFilesAtStart)
        if (now.count(entry.first) == 0)
            return entry.first + " disappeared";
    return std::string();
}
