#include "Platform/Shell/OwnFileTemporaries.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Platform/Shell/OwnFileIdentity.h"
#include "Platform/Shell/OwnFileNames.h"
#include "Platform/Shell/OwnFileSaveLock.h"

namespace
{
// How a clean-up knows that no save is still writing a temporary whose process looks gone.
enum class OwnTemporaryClearance
{
    kUnderSaveLock, // the caller holds the file's save lock
    kPastSaveAge,   // nothing has written it for kOwnSaveStaleSeconds
};

bool OwnFileTimeLeftSinceAnySave(const struct stat& info)
{
    const time_t now = std::time(nullptr);
    return info.st_mtime <= now && now - info.st_mtime >= kOwnSaveStaleSeconds;
}

// Removes the entries of the folder for which pidOf gives the pid of a process that is gone, that the
// clearance lets go, or with remove false only looks for one. Whether there was one.
template <typename PidOf>
bool RemoveStaleTemporaries(const std::string& folder, PidOf pidOf, OwnTemporaryClearance clearance, bool remove = true)
{
    // As whoever the files there are saved as: a run as root removes in a user's folder as that user,
    // and so only what that user may, the user's own temporaries.
    const OwnFileIdentity acting(folder);
    if (!acting.Refused().empty())
        return false;
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return false;
    bool found = false;
    while (dirent* entry = readdir(directory))
    {
        const long pid = pidOf(std::string_view(entry->d_name));
        if (pid == 0 || static_cast<pid_t>(pid) == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        // A link, a folder or another user's file named like one is no temporary of ours.
        struct stat info;
        if (fstatat(dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != OwnFileUser())
            continue;
        if (clearance == OwnTemporaryClearance::kPastSaveAge && !OwnFileTimeLeftSinceAnySave(info))
            continue;
        found = true;
        if (!remove)
            break;
        unlinkat(dirfd(directory), entry->d_name, 0);
    }
    closedir(directory);
    return found;
}

// The temporaries of the file at path, beside it.
bool RemoveStaleTemporariesOf(const std::string& path, OwnTemporaryClearance clearance, bool remove = true)
{
    const std::string name = OwnFileLeafName(path);
    return !name.empty() &&
           RemoveStaleTemporaries(
               OwnFileFolder(path), [&name](std::string_view entry) { return OwnTemporaryPid(entry, name); }, clearance, remove);
}
} // namespace

bool OwnFileLeftSinceAnySave(const std::string& path)
{
    const OwnFileIdentity acting(path);
    struct stat info;
    return acting.Refused().empty() && lstat(path.c_str(), &info) == 0 && OwnFileTimeLeftSinceAnySave(info);
}

void RemoveStaleOwnTemporaries(const std::string& path) { RemoveStaleTemporariesOf(path, OwnTemporaryClearance::kPastSaveAge); }

void RemoveStaleOwnTemporariesIn(const std::string& folder)
{
    RemoveStaleTemporaries(
        folder, [](std::string_view entry) { return OwnTemporaryPid(entry, std::string_view()); }, OwnTemporaryClearance::kPastSaveAge);
}

void RemoveStaleTemporariesNamedBy(const std::string& folder, TemporaryPidFunction pidOf)
{
    RemoveStaleTemporaries(folder, pidOf, OwnTemporaryClearance::kPastSaveAge);
}

void RemoveStaleSaveTemporaries(const std::string& path)
{
    const OwnFileIdentity acting(path);
    if (!acting.Refused().empty())
        return;
    const std::string target = OwnFileSaveTarget(path);
    std::vector<std::string> paths{path};
    if (target != path)
        paths.push_back(target);
    auto looksStale = [](const std::string& file) { return RemoveStaleTemporariesOf(file, OwnTemporaryClearance::kUnderSaveLock, false); };
    // Looked for first, so that a start with nothing to remove neither makes the lock file nor waits.
    if (std::none_of(paths.begin(), paths.end(), looksStale))
        return;
    const OwnFileSaveLock saving(path, OwnFileLockWait::kTryOnce);
    if (!saving.Held())
        return;
    for (const std::string& file : paths)
        RemoveStaleTemporariesOf(file, OwnTemporaryClearance::kUnderSaveLock);
}
