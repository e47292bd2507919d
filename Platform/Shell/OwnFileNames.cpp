#include "Platform/Shell/OwnFileNames.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Shell/OwnFileIdentity.h"

namespace
{
// What marks a temporary of a save's: "<name>.quarn-save.<pid>.<n>".
constexpr std::string_view kOwnTemporaryMark = ".quarn-save.";
std::atomic<unsigned> g_OwnTemporaryCount{0};
constexpr size_t kOwnTemporaryTailMax = kOwnTemporaryMark.size() + 10 + 1 + 10;
// "~" and the sixteen hex digits of a long name's hash.
constexpr size_t kOwnTemporaryHashLength = 1 + 16;
} // namespace

std::string OwnFileFolder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string OwnFileLeafName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string OwnFileSaveTarget(const std::string& path)
{
    // Looked at as whoever the save is made as: a run as root follows a user's links as that user.
    const OwnFileIdentity acting(path);
    std::string target = path;
    // As many links as the system itself follows; a loop of links ends at the last one looked at.
    for (int hop = 0; hop < 40; ++hop)
    {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return target;
        char resolved[PATH_MAX];
        if (realpath(target.c_str(), resolved) != nullptr)
            return resolved;
        // A link to nothing: the path it names, taken one link at a time.
        char named[PATH_MAX];
        const ssize_t length = readlink(target.c_str(), named, sizeof(named) - 1);
        if (length <= 0)
            return target;
        std::string next(named, static_cast<size_t>(length));
        target = next[0] == '/' ? next : OwnFileFolder(target) + "/" + next;
    }
    return target;
}

std::string OwnTemporaryStem(std::string_view name)
{
    if (name.size() + kOwnTemporaryTailMax <= NAME_MAX)
        return std::string(name);
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // Cut between characters, not inside one.
    size_t keep = NAME_MAX - kOwnTemporaryTailMax - kOwnTemporaryHashLength;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    char digits[kOwnTemporaryHashLength + 1];
    std::snprintf(digits, sizeof(digits), "~%016llx", static_cast<unsigned long long>(hash));
    return std::string(name.substr(0, keep)) + digits;
}

std::string NewOwnTemporaryName(const std::string& stem)
{
    return stem + std::string(kOwnTemporaryMark) + std::to_string(getpid()) + "." +
           std::to_string(g_OwnTemporaryCount.fetch_add(1, std::memory_order_relaxed));
}

unsigned NextOwnTemporaryNumber() { return g_OwnTemporaryCount.load(std::memory_order_relaxed); }

long OwnTemporaryPid(std::string_view entry, std::string_view name)
{
    const size_t mark = entry.rfind(kOwnTemporaryMark);
    if (mark == std::string_view::npos || mark == 0)
        return 0;
    const std::string_view stem = entry.substr(0, mark);
    if (!name.empty() && stem != name && (name.size() + kOwnTemporaryTailMax <= NAME_MAX || stem != OwnTemporaryStem(name)))
        return 0;
    std::string_view rest = entry.substr(mark + kOwnTemporaryMark.size());
    const size_t dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot > 10 || dot + 1 == rest.size() || rest.size() - dot - 1 > 10)
        return 0;
    long pid = 0;
    for (size_t i = 0; i < rest.size(); ++i)
    {
        if (i == dot)
            continue;
        if (std::isdigit(static_cast<unsigned char>(rest[i])) == 0)
            return 0;
        if (i < dot)
            pid = pid * 10 + (rest[i] - '0');
    }
    return pid > 0 && pid <= INT32_MAX ? pid : 0;
}

bool IsOwnTemporaryName(std::string_view name) { return OwnTemporaryPid(name, std::string_view()) != 0; }

std::string OwnFileLockPath(const std::string& target)
{
    constexpr std::string_view kLockSuffix = ".lock";
    const std::string leaf = OwnFileLeafName(target);
    if (leaf.size() + kLockSuffix.size() <= NAME_MAX)
        return target + std::string(kLockSuffix);
    return target.substr(0, target.size() - leaf.size()) + OwnTemporaryStem(leaf) + std::string(kLockSuffix);
}

bool OwnFileNameTooLong(const std::string& path)
{
    for (size_t start = 0; start < path.size();)
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end - start > NAME_MAX)
            return true;
        start = end + 1;
    }
    // A save makes its temporary and its lock file beside the file: a path without room for their names
    // would have its folders made and then fail.
    const std::string leaf = OwnFileLeafName(path);
    const size_t temporary = path.size() - leaf.size() + OwnTemporaryStem(leaf).size() + kOwnTemporaryTailMax;
    return std::max({path.size(), temporary, OwnFileLockPath(path).size()}) >= PATH_MAX;
}

std::string OwnFileDescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

std::string OwnFileSystemReason(int error) { return std::string(" (") + std::strerror(error) + ")"; }
