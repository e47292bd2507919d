/*
 * Sets, clears and reads a file's backup mark as an extended attribute, with a set of paths in
 * memory as the fallback when the file system answers ENOTSUP. Setting and reading both resolve
 * the path first, so a relative path or a symbolic link shares the mark of the file it leads to.
 * The disk is asked first, and the set counts only when no one-byte attribute is found there.
 */
#include "Platform/Shell/BackupExclusion.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>

const char* const kBackupExclusionAttribute = "user.com.apple.MobileBackup";

namespace
{
std::mutex g_Lock;
std::set<std::string> g_MarkedInMemory; // canonical paths
std::atomic<bool> g_UsedMemory{false};

// The file system has no room for user attributes on this file (not the file's fault).
bool AttributesRefused(int error) { return error == ENOTSUP; }

// The empty result means that realpath failed, for instance on a missing file; both callers then
// answer false.
std::string CanonicalPath(const char* path)
{
    char resolved[PATH_MAX];
    return realpath(path, resolved) != nullptr ? std::string(resolved) : std::string();
}

void RememberInMemory(const std::string& canonical, bool exclude)
{
    std::lock_guard<std::mutex> lock(g_Lock);
    if (exclude)
        g_MarkedInMemory.insert(canonical);
    else
        g_MarkedInMemory.erase(canonical);
}
}

bool SetExcludeFromBackup(const char* path, bool exclude)
{
    if (path == nullptr || *path == '\0')
        return false;
    std::string canonical = CanonicalPath(path);
    if (canonical.empty())
        return false;

    int result;
    if (exclude)
    {
        const unsigned char value = 1;
        result = setxattr(canonical.c_str(), kBackupExclusionAttribute, &value, 1, 0);
    }
    else
    {
        result = removexattr(canonical.c_str(), kBackupExclusionAttribute);
        // Clearing a mark that was never set leaves the file as asked.
        if (result != 0 && errno == ENODATA)
            result = 0;
    }
    if (result == 0)
    {
        // The disk now holds the answer. An entry left in memory would make a cleared file still
        // read as marked.
        RememberInMemory(canonical, false);
        return true;
    }
    // errno still comes from the attribute call above, so no other call may come between them.
    if (!AttributesRefused(errno))
        return false;
    g_UsedMemory.store(true);
    RememberInMemory(canonical, exclude);
    return true;
}

bool IsExcludedFromBackup(const char* path)
{
    if (path == nullptr)
        return false;
    std::string canonical = CanonicalPath(path);
    if (canonical.empty())
        return false;
    unsigned char value = 0;
    // An attribute longer than one byte fails with ERANGE and is treated like a missing one.
    if (getxattr(canonical.c_str(), kBackupExclusionAttribute, &value, 1) == 1)
        return value == 1;
    std::lock_guard<std::mutex> lock(g_Lock);
    return g_MarkedInMemory.count(canonical) != 0;
}

bool BackupMarkKeptInMemory() { return g_UsedMemory.load(); }
