#include "Platform/Shell/ShellPaths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Shell/EnvironmentSettings.h"
#include "Platform/Shell/LibraryEnvironment.h"
#include "Platform/Shell/OwnFileIdentity.h"
#include "Platform/Shell/OwnFileWrite.h"
#include "Runtime/Core/Log.h"

namespace
{
// Answers are handed out as C texts that stay valid for the process, so replaced values are kept.
struct CachedPath
{
    std::deque<std::string> values;
    bool known = false;

    const char* Set(const std::string& value)
    {
        values.push_back(value);
        known = true;
        return values.back().c_str();
    }
    const char* Get() const { return values.back().c_str(); }
};

std::mutex g_ShellPathsLock;
CachedPath g_Bundle;
CachedPath g_Caches;
CachedPath g_Data;
CachedPath g_Documents;
CachedPath g_Library;

std::string ExecutableFolder()
{
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return std::string();
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// As the player was given it: a run as root in a user's home gives its libraries another.
std::string FromEnvironment(const char* name)
{
    std::string value;
    return GivenEnvironmentText(name, value) ? value : std::string();
}

// $<xdgName>, else <home>/<homeRelative> (GivenHomeFolder), followed by quarn3d/<application>.
std::string UserFolder(const char* xdgName, const char* homeRelative)
{
    std::string base = FromEnvironment(xdgName);
    if (base.empty())
    {
        const std::string home = GivenHomeFolder();
        if (home.empty())
            return std::string();
        base = home + "/" + homeRelative;
    }
    return base + "/quarn3d/" + ApplicationIdentifier();
}

// The folder the variable names, made when missing; the standard folder when it is unusable.
std::string FolderSetting(const char* variable, const std::string& standard)
{
    std::string path;
    if (!PathSettingFromEnvironment(variable, standard, path))
        return standard;
    if (!MakeFolders(path))
    {
        ReportUnusableSetting(variable, path, std::string("is not a folder that can be made (") + std::strerror(errno) + ")",
                              standard);
        return standard;
    }
    return path;
}

// A folder the engine keeps files in and makes on first use. One that cannot be made is told, with the
// system's reason: every later write into it fails, and those failures cannot say why.
void MakeFolderOrReport(const char* what, const std::string& path)
{
    if (!MakeFolders(path))
        WarningString(std::string("The ") + what + " '" + path + "' could not be created (" + std::strerror(errno) + ")");
}

// The application folder is made where the caches folder is, at its first use (the start-up line), so
// that one that cannot be made is told once, before any of the game's saves into it fails.
const char* DataFolderLocked()
{
    if (!g_Data.known)
    {
        const std::string standard = UserFolder("XDG_DATA_HOME", ".local/share");
        const std::string path = FolderSetting("QUARN_DATA_PATH", standard);
        if (path == standard && !path.empty())
            MakeFolderOrReport("application folder", path);
        g_Data.Set(path);
    }
    return g_Data.Get();
}

const char* SubfolderLocked(CachedPath& cache, const char* name, const char* what)
{
    if (!cache.known)
    {
        std::string base = DataFolderLocked();
        std::string path = base.empty() ? std::string() : base + "/" + name;
        if (!path.empty())
            MakeFolderOrReport(what, path);
        cache.Set(path);
    }
    return cache.Get();
}
}

std::string ApplicationIdentifier()
{
    std::string id;
    if (!EnvironmentSettingText("QUARN_APPLICATION_ID", id))
        return "Quarn";
    if (id.empty() || id == "." || id == ".." || id.size() > 255)
    {
        ReportUnusableSetting("QUARN_APPLICATION_ID", id,
                              id.size() > 255 ? "is longer than a folder name may be" : "does not name a folder", "Quarn");
        return "Quarn";
    }
    if (id.find('/') != std::string::npos)
    {
        std::string mapped = id;
        for (char& c : mapped)
            if (c == '/')
                c = '_';
        ReportUnusableSetting("QUARN_APPLICATION_ID", id, "holds '/'", mapped);
        return mapped;
    }
    return id;
}

bool MakeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    // Made and looked at as whoever the player's files there are made as (OwnFileIdentity.h).
    const OwnFileIdentity acting(path);
    if (!acting.Refused().empty())
    {
        errno = EPERM;
        return false;
    }
    for (size_t i = 1; i <= path.size(); ++i)
    {
        if (i != path.size() && path[i] != '/')
            continue;
        std::string prefix = path.substr(0, i);
        if (!MakeOwnFolder(prefix, 0755) && errno != EEXIST)
            return false;
    }
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
    {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

const char* BundlePath()
{
    std::lock_guard<std::mutex> lock(g_ShellPathsLock);
    if (!g_Bundle.known)
    {
        const std::string standard = ExecutableFolder();
        std::string path;
        struct stat info;
        if (!PathSettingFromEnvironment("QUARN_BUNDLE_PATH", standard, path))
            path = standard;
        else if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        {
            ReportUnusableSetting("QUARN_BUNDLE_PATH", path, "is not a folder", standard);
            path = standard;
        }
        g_Bundle.Set(path);
    }
    return g_Bundle.Get();
}

const char* ApplicationDataFolder()
{
    std::lock_guard<std::mutex> lock(g_ShellPathsLock);
    return DataFolderLocked();
}

const char* DocumentsDirectory()
{
    std::lock_guard<std::mutex> lock(g_ShellPathsLock);
    return SubfolderLocked(g_Documents, "Documents", "documents folder");
}

const char* LibraryDirectory()
{
    std::lock_guard<std::mutex> lock(g_ShellPathsLock);
    return SubfolderLocked(g_Library, "Library", "library folder");
}

const char* CachesDirectory()
{
    std::lock_guard<std::mutex> lock(g_ShellPathsLock);
    if (!g_Caches.known)
    {
        const std::string standard = UserFolder("XDG_CACHE_HOME", ".cache");
        std::string path = FolderSetting("QUARN_CACHES_PATH", standard);
        if (path == standard && !path.empty())
            MakeFolderOrReport("caches folder", path);
        g_Caches.Set(path);
    }
    return g_Caches.Get();
}

void SetBundlePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_ShellPathsLock);
    g_Bundle.Set(path);
}

void SetCachesDirectory(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_ShellPathsLock);
    g_Caches.Set(path);
}

void SetApplicationDataFolder(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_ShellPathsLock);
    g_Data.Set(path);
    g_Documents.known = false;
    g_Library.known = false;
}
