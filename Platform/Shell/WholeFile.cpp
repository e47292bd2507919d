#include "Platform/Shell/WholeFile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

#include "Runtime/Core/Log.h"

bool ReadWholeFile(const std::string& path, std::string& out)
{
    out.clear();
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (file == nullptr)
        return false;
    // Files under /proc and /sys report no size: read until the end.
    char buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        out.append(buffer, count);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

std::string FileKindReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return "is a folder, not a file";
    if (S_ISFIFO(mode))
        return "is a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is a device, not a file";
    if (S_ISSOCK(mode))
        return "is a socket, not a file";
    return "is not a file";
}

int OpenFileDescriptor(const std::string& path, int access, bool anyKind, std::string& reason, int* error)
{
    reason.clear();
    int failed = 0;
    auto refuse = [&](std::string why, int code) {
        reason = std::move(why);
        failed = code;
        if (error != nullptr)
            *error = failed;
        return -1;
    };
    auto cannot = [&](int code) { return refuse(std::string("cannot be opened (") + std::strerror(code) + ")", code); };
    struct stat info;
    if (!anyKind && stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return refuse(FileKindReason(info.st_mode), 0);
    // Without waiting, so that a pipe put there after the look cannot stall the open either.
    const int fd = open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return cannot(errno);
    if (!anyKind)
    {
        if (fstat(fd, &info) != 0)
        {
            const int code = errno;
            close(fd);
            return cannot(code);
        }
        if (!S_ISREG(info.st_mode))
        {
            close(fd);
            return refuse(FileKindReason(info.st_mode), 0);
        }
    }
    // Reads and writes of what was opened wait as usual.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (error != nullptr)
        *error = 0;
    return fd;
}

namespace
{
OwnFileResult OwnFileRefused(OwnFileRead outcome, std::string reason, int error = 0)
{
    OwnFileResult result;
    result.outcome = outcome;
    result.reason = std::move(reason);
    result.error = error;
    return result;
}

OwnFileResult OwnFileFailed(int error)
{
    return OwnFileRefused(OwnFileRead::kFailed, std::string("could not be read (") + std::strerror(error) + ")", error);
}

OwnFileResult OwnFileTooLarge(unsigned long long size, size_t maxBytes)
{
    return OwnFileRefused(OwnFileRead::kTooLarge, "holds " + std::to_string(size) + " bytes, more than the " +
                                                      std::to_string(maxBytes) + " it may hold");
}

// Whether what stands at the path may be read: a regular file within the bound.
bool OwnFileCheck(const struct stat& info, size_t maxBytes, OwnFileResult& refused)
{
    if (!S_ISREG(info.st_mode))
    {
        refused = OwnFileRefused(OwnFileRead::kNotAFile, FileKindReason(info.st_mode));
        return false;
    }
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxBytes)
    {
        refused = OwnFileTooLarge(static_cast<unsigned long long>(info.st_size), maxBytes);
        return false;
    }
    return true;
}
} // namespace

OwnFileResult ReadOwnFile(const std::string& path, size_t maxBytes, std::string& out, OwnFileReadFunction readBytes)
{
    out.clear();
    // Looked at before it is opened: opening a device can have effects of its own.
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
    {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return OwnFileRefused(OwnFileRead::kMissing, std::string());
        return OwnFileFailed(error);
    }
    OwnFileResult refused;
    if (!OwnFileCheck(info, maxBytes, refused))
        return refused;
    std::string reason;
    int openError = 0;
    const int fd = OpenFileDescriptor(path, O_RDONLY, false, reason, &openError);
    if (fd < 0)
    {
        if (openError == ENOENT || openError == ENOTDIR)
            return OwnFileRefused(OwnFileRead::kMissing, std::string());
        if (openError == 0)
            return OwnFileRefused(OwnFileRead::kNotAFile, reason);
        return OwnFileFailed(openError);
    }
    // What was opened may have been put there after the look.
    if (fstat(fd, &info) != 0)
    {
        const int error = errno;
        close(fd);
        return OwnFileFailed(error);
    }
    if (!OwnFileCheck(info, maxBytes, refused))
    {
        close(fd);
        return refused;
    }
    if (readBytes == nullptr)
        readBytes = &read;
    std::string bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = readBytes(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            const int error = errno;
            close(fd);
            return OwnFileFailed(error);
        }
        if (n == 0)
            break;
        // A file that grows while it is read is held to the bound all the same.
        if (static_cast<size_t>(n) > maxBytes - bytes.size())
        {
            close(fd);
            return OwnFileRefused(OwnFileRead::kTooLarge,
                                  "grew past the " + std::to_string(maxBytes) + " bytes it may hold while it was read");
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    out = std::move(bytes);
    return OwnFileResult();
}

std::string OwnFileFolder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string OwnFileSaveTarget(const std::string& path)
{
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

bool SetAsideDamagedFile(const std::string& path, std::string& aside)
{
    // A hard link claims a name atomically; link(2) does not follow a symbolic link, so a link is
    // set aside as the link it is.
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        aside = path + ".corrupt" + (attempt == 0 ? std::string() : "." + std::to_string(attempt));
        if (link(path.c_str(), aside.c_str()) == 0)
            return unlink(path.c_str()) == 0;
        if (errno == EEXIST)
            continue;
        // File systems without hard links: take the name if it is free.
        struct stat info;
        if (lstat(aside.c_str(), &info) == 0)
            continue;
        return std::rename(path.c_str(), aside.c_str()) == 0;
    }
    return false;
}

namespace
{
// What marks a temporary of WriteOwnFile's: "<name>.quarn-save.<pid>.<n>".
constexpr std::string_view kOwnTemporaryMark = ".quarn-save.";
std::atomic<unsigned> g_OwnTemporaryCount{0};
// The most a temporary's name adds after its stem: the mark, a pid and a count of up to ten digits each.
constexpr size_t kOwnTemporaryTailMax = kOwnTemporaryMark.size() + 10 + 1 + 10;
// "~" and the sixteen hex digits of a long name's hash.
constexpr size_t kOwnTemporaryHashLength = 1 + 16;

std::string OwnFileLeafName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What a temporary's name starts with: the file's own name, or, where that name and the tail would
// be longer than a folder entry may be, its start (cut between characters, not inside one) with "~"
// and a hash of the whole name, so that files whose names differ only past the cut keep temporaries of
// their own. The same name always gives the same stem, so that the clean-up finds what a killed write left.
std::string OwnTemporaryStem(std::string_view name)
{
    if (name.size() + kOwnTemporaryTailMax <= NAME_MAX)
        return std::string(name);
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    size_t keep = NAME_MAX - kOwnTemporaryTailMax - kOwnTemporaryHashLength;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    char digits[kOwnTemporaryHashLength + 1];
    std::snprintf(digits, sizeof(digits), "~%016llx", static_cast<unsigned long long>(hash));
    return std::string(name.substr(0, keep)) + digits;
}

// "<file>.lock" beside the file; for a name too long to take ".lock" within a folder entry, the name's
// shortened stem, as its temporaries have, so that such a file has a lock too.
std::string OwnFileLockPath(const std::string& target)
{
    constexpr std::string_view kLockSuffix = ".lock";
    const std::string leaf = OwnFileLeafName(target);
    if (leaf.size() + kLockSuffix.size() <= NAME_MAX)
        return target + std::string(kLockSuffix);
    return target.substr(0, target.size() - leaf.size()) + OwnTemporaryStem(leaf) + std::string(kLockSuffix);
}

std::string SystemReason(int error) { return std::string(" (") + std::strerror(error) + ")"; }

// The folder that holds what stands at the path, a trailing "/" aside.
std::string OwnFileFolderOfEntry(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return OwnFileFolder(path);
}

// The folder that a save's files (its temporary, the file, its lock file) are made in, held open for
// the save: every name is made, looked at and renamed relative to it, so that a folder or a link put on
// the way meanwhile cannot lead the save anywhere else.
struct OwnFileSavePlace
{
    int folder = -1;      // the folder, opened O_PATH; -1 when it cannot be reached (error says why)
    std::string leaf;     // the file's name in it
    int error = 0;
    std::string refused;  // why a run as root does not save there, a phrase after the path's name
    OwnFileSavePlace() = default;
    OwnFileSavePlace(const OwnFileSavePlace&) = delete;
    OwnFileSavePlace& operator=(const OwnFileSavePlace&) = delete;
    ~OwnFileSavePlace()
    {
        if (folder >= 0)
            close(folder);
    }
    void Reach(int fd)
    {
        if (folder >= 0)
            close(folder);
        folder = fd;
    }
};

constexpr int kOwnFilePlaceOpen = O_PATH | O_DIRECTORY | O_CLOEXEC;
// As many links as the system itself follows in one path.
constexpr int kOwnFileLinkHops = 40;

std::string OwnFileWhose(uid_t user) { return user == 0 ? std::string("root's") : "uid " + std::to_string(user) + "'s"; }

// Pushes the names of a path onto those still to be walked, its first name last.
void PushOwnFileNames(std::string_view path, std::vector<std::string>& names)
{
    std::vector<std::string> parts;
    for (size_t start = 0; start < path.size();)
    {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    names.insert(names.end(), parts.rbegin(), parts.rend());
}

// A run as root reaches the file one name at a time, following each link itself (never the system on
// its behalf), so that it sees every link on the way: one in a folder of another user's (or of another
// user's own, in a folder they share with others) is that user's choice of where root writes. Such a
// link is followed only to what that user could write themselves: a file of theirs, or a new name in a
// folder of theirs that they may write in (the first folder still to be made, when folders are missing
// on the way; root makes them, and they become that user's, as the folder is). Anything but a file at
// the name (a folder, a named pipe, a device) is judged as a new name is, whoever's it is: a save makes
// its lock file and temporary beside it and puts a file in its place where it can, so it is the folder
// that must be theirs. Elsewhere (a name in a folder of root's, a file of another user's or of root's)
// nothing is made or changed there, and refused says why.
void WalkOwnFileLinksAsRoot(const std::string& path, OwnFileSavePlace& place)
{
    struct Chooser
    {
        uid_t user;
        std::string link;  // where the link stands
        bool inTheirFolder; // the link is in a folder of the user's, not only a link of theirs
    };
    std::vector<Chooser> choosers;
    std::vector<std::string> names;
    PushOwnFileNames(path, names);
    // Where the walk stands, as a path to name in what is told.
    std::string at = "/";
    const bool relative = path.empty() || path[0] != '/';
    if (relative)
    {
        char here[PATH_MAX];
        at = getcwd(here, sizeof(here)) != nullptr ? here : ".";
    }
    auto within = [&at](const std::string& name) { return at == "/" ? "/" + name : at + "/" + name; };
    place.Reach(open(relative ? "." : "/", kOwnFilePlaceOpen));
    if (place.folder < 0)
    {
        place.error = errno;
        return;
    }
    int hops = 0;
    bool missingOnTheWay = false;
    struct stat there;
    mode_t standing = 0; // what stands at the file's name, when that is neither missing nor a link
    while (!names.empty())
    {
        const std::string name = std::move(names.back());
        names.pop_back();
        const bool last = names.empty();
        if (name == ".")
            continue;
        if (fstatat(place.folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0)
        {
            place.error = errno;
            place.leaf = name;
            // Nothing stands at the file's name: a new one. A folder missing on the way is the first
            // of those a save would make.
            missingOnTheWay = !last;
            if (last && place.error == ENOENT)
                place.error = 0;
            break;
        }
        if (S_ISLNK(there.st_mode) && hops < kOwnFileLinkHops)
        {
            ++hops;
            // The link itself is held while its owner and where it leads are read, so that both are
            // of one link, not of another put in its place in between.
            const int link = openat(place.folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
            const bool held = link >= 0 && fstat(link, &there) == 0;
            if (held && !S_ISLNK(there.st_mode))
            {
                // Something else took the link's place since it was looked at: looked at again.
                close(link);
                names.push_back(name);
                continue;
            }
            char named[PATH_MAX];
            ssize_t length = held ? readlinkat(link, "", named, sizeof(named) - 1) : -1;
            int error = length < 0 ? errno : 0;
            if (link >= 0)
                close(link);
            struct stat folder;
            if (length > 0 && fstat(place.folder, &folder) != 0)
            {
                error = errno;
                length = -1;
            }
            if (length <= 0)
            {
                place.error = length == 0 ? ENOENT : error;
                place.leaf = name;
                missingOnTheWay = true;
                break;
            }
            if (folder.st_uid != 0)
                choosers.push_back({folder.st_uid, within(name), true});
            // A link's owner may not change where it leads, only put another in its place, and only in
            // a folder that others than its owner may write in (one every user may write in, a group's;
            // an access list's grants show in the group bits): elsewhere the folder's owner chose it.
            if (there.st_uid != 0 && there.st_uid != folder.st_uid && (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0)
                choosers.push_back({there.st_uid, within(name), false});
            const std::string_view next(named, static_cast<size_t>(length));
            PushOwnFileNames(next, names);
            if (next[0] == '/')
            {
                at = "/";
                place.Reach(open("/", kOwnFilePlaceOpen));
            }
            if (place.folder < 0)
            {
                place.error = errno;
                return;
            }
            continue;
        }
        if (last)
        {
            // The file, or what stands in its place; past the last hop, the last link looked at.
            place.leaf = name;
            standing = S_ISLNK(there.st_mode) ? 0 : there.st_mode;
            break;
        }
        const int next = openat(place.folder, name.c_str(), kOwnFilePlaceOpen | O_NOFOLLOW);
        if (next < 0)
        {
            place.error = errno;
            place.leaf = name;
            missingOnTheWay = true;
            break;
        }
        place.Reach(next);
        at = name == ".." ? OwnFileFolder(at) : within(name);
    }
    // What the names end in is a folder ("/", "..", a link to one), not a file.
    if (place.leaf.empty() && place.error == 0)
        place.error = EISDIR;
    // A folder whose name is longer than a path may be is reached by no other program: refused as the
    // system refuses a path so long.
    if (at.size() >= PATH_MAX && place.error == 0)
        place.error = ENAMETOOLONG;
    if (choosers.empty() || place.leaf.empty())
        return;
    struct stat folder;
    if (fstat(place.folder, &folder) != 0)
    {
        place.error = errno;
        return;
    }
    // A folder on the way that cannot be looked at leaves nothing to judge; the save fails there.
    if (missingOnTheWay && place.error != ENOENT)
        return;
    const std::string where = within(place.leaf);
    const bool aFile = S_ISREG(standing);
    for (const Chooser& chooser : choosers)
    {
        const bool theirs = aFile ? there.st_uid == chooser.user
                                  : folder.st_uid == chooser.user && (folder.st_mode & (S_IWUSR | S_IXUSR)) == (S_IWUSR | S_IXUSR);
        if (theirs)
            continue;
        const std::string whose = OwnFileWhose(chooser.user);
        const std::string link = chooser.inTheirFolder ? "a link in a folder of " + whose : "a link of " + whose;
        const std::string in = folder.st_uid == chooser.user ? std::string("a folder of theirs that they may not write in")
                                                             : "a folder of " + OwnFileWhose(folder.st_uid);
        const std::string what = aFile           ? "a file of " + OwnFileWhose(there.st_uid)
                                 : standing != 0 ? "which " + FileKindReason(standing) + ", in " + in
                                                 : "a new name in " + in;
        place.refused = (chooser.link == path ? "is " + link : "leads through '" + chooser.link + "', " + link + ",") + " to '" + where +
                        "', " + what +
                        ": a run as root follows another user's link only to a file of theirs or to a new name in a folder of "
                        "theirs that they may write in";
        return;
    }
}

// Where a save of the file at path makes its files: the folder of the file itself (kName), or of the
// file its links lead to (kLinkTarget), which a run as root reaches as WalkOwnFileLinksAsRoot says.
void FindOwnFileSavePlace(const std::string& path, OwnFileWriteTarget target, OwnFileSavePlace& place)
{
    if (target == OwnFileWriteTarget::kLinkTarget && geteuid() == 0)
        WalkOwnFileLinksAsRoot(path, place);
    else
    {
        const std::string file = target == OwnFileWriteTarget::kLinkTarget ? OwnFileSaveTarget(path) : path;
        place.Reach(open(OwnFileFolder(file).c_str(), kOwnFilePlaceOpen));
        place.error = place.folder < 0 ? errno : 0;
        place.leaf = OwnFileLeafName(file);
    }
}

// The pid a temporary's name carries, or 0 when the name is not one of WriteOwnFile's temporaries. With
// name, the temporary must be of the file of that name: its stem is the name, or the name's shortened
// stem where the name is too long to take the tail.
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
            info.st_uid != geteuid())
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

bool LinkUnsupported(int error)
{
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK || error == EXDEV;
}

OwnFileWriteResult OwnWriteFailed(std::string reason, int error)
{
    OwnFileWriteResult result;
    result.outcome = OwnFileWrite::kFailed;
    result.reason = std::move(reason);
    result.error = error;
    return result;
}

// Every piece, again after an interrupted or short write; false (errno set) when a write fails.
bool WritePieces(int fd, const std::vector<std::string_view>& pieces, OwnFileWriteFunction writeBytes)
{
    for (std::string_view piece : pieces)
    {
        size_t done = 0;
        while (done < piece.size())
        {
            const ssize_t written = writeBytes(fd, piece.data() + done, piece.size() - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
            {
                if (written == 0)
                    errno = EIO;
                return false;
            }
            done += static_cast<size_t>(written);
        }
    }
    return true;
}

// Writes, flushes and closes the file; the reason names path (the file the bytes are for) when any of
// that fails. keptMode is the whole mode the file keeps, 0 for none.
bool FinishOwnFile(int fd, const std::string& path, const std::vector<std::string_view>& pieces, OwnFileWriteFunction writeBytes,
                   mode_t keptMode, std::string& reason, int& error)
{
    bool ok = WritePieces(fd, pieces, writeBytes != nullptr ? writeBytes : &write);
    // A write by a saver who may not keep them clears the set-user and set-group bits: they are set
    // again once the bytes are in.
    if (ok && (keptMode & (S_ISUID | S_ISGID)) != 0)
        fchmod(fd, keptMode);
    if (!ok)
    {
        error = errno;
        reason = "'" + path + "' could not be written" + SystemReason(error);
    }
    else if (fsync(fd) != 0)
    {
        error = errno;
        reason = "'" + path + "' could not be flushed to the disk" + SystemReason(error);
        ok = false;
    }
    if (close(fd) != 0 && ok)
    {
        error = errno;
        reason = "'" + path + "' could not be written" + SystemReason(error);
        ok = false;
    }
    return ok;
}

void SyncFolder(int folder)
{
    const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// GiveToFolderOwner, for the folder open at folder.
void GiveToOwnerOfFolder(int fd, int folder)
{
    struct stat info;
    if (geteuid() != 0 || fstat(folder, &info) != 0 || info.st_uid == 0)
        return;
    // What a run makes in a folder of the user's is the user's, as the folder is.
    if (fchown(fd, info.st_uid, info.st_gid) != 0)
    {
        // It stays root's, and the user's runs tell that they cannot write it.
    }
}

// The access list a file keeps in an extended attribute: a version word, then eight bytes an entry (a
// tag, the permission bits, an id), little-endian.
constexpr const char* kAccessListAttribute = "system.posix_acl_access";
constexpr uint16_t kAccessListUser = 0x02;
constexpr uint16_t kAccessListOwningGroup = 0x04;
constexpr uint16_t kAccessListGroup = 0x08;
constexpr uint16_t kAccessListMask = 0x10;

// Calls entry(tag, permissions) for each entry of an access list; false for a list that is no list.
template <typename Entry>
bool ForEachAccessListEntry(const std::string& list, Entry entry)
{
    if (list.size() < 4 || (list.size() - 4) % 8 != 0)
        return false;
    for (size_t at = 4; at < list.size(); at += 8)
    {
        const auto byte = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(list[at + i])); };
        entry(static_cast<uint16_t>(byte(0) | (byte(1) << 8)), static_cast<mode_t>(byte(2) & 07));
    }
    return true;
}

// The group bits a file keeps in place of an access list it could not keep: the owning group's own
// entry within the list's mask. The mode's group bits hold the mask, which also covers the users and
// groups the list names, so kept as they are they would give the owning group their access.
mode_t GroupBitsWithoutAccessList(const std::string& list, mode_t groupBits)
{
    mode_t owningGroup = 0;
    mode_t mask = 07;
    const bool isList = ForEachAccessListEntry(list, [&](uint16_t tag, mode_t permissions) {
        if (tag == kAccessListOwningGroup)
            owningGroup = permissions;
        else if (tag == kAccessListMask)
            mask = permissions;
    });
    return isList ? ((owningGroup & mask) << 3) & groupBits : 0;
}

// The value of one extended attribute, into value: get(data, size) is getxattr(2) of it.
template <typename Get>
bool ReadAttributeWith(Get get, std::string& value)
{
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return false;
        value.resize(static_cast<size_t>(size));
        const ssize_t got = get(value.data(), value.size());
        if (got >= 0)
        {
            value.resize(static_cast<size_t>(got));
            return true;
        }
        // Grown between the two calls: asked again.
        if (errno != ERANGE)
            return false;
    }
    return false;
}

// The value of one extended attribute of the file at path (a link is not followed), into value.
bool ReadOwnFileAttribute(const std::string& path, const char* name, std::string& value)
{
    return ReadAttributeWith([&](void* data, size_t size) { return lgetxattr(path.c_str(), name, data, size); }, value);
}

// What each kind of user may do (rwx, 0 to 7) with what fd is open to: its owner, its owning group and
// others by its mode, and with an access list, the owning group and each user and group the list names,
// within its mask.
std::vector<mode_t> OwnFileAccessOfEachUser(int fd, const struct stat& info)
{
    std::vector<mode_t> access{(info.st_mode >> 6) & 07, (info.st_mode >> 3) & 07, info.st_mode & 07};
    std::string list;
    if (!ReadAttributeWith([&](void* data, size_t size) { return fgetxattr(fd, kAccessListAttribute, data, size); }, list))
        return access;
    std::vector<mode_t> listed;
    mode_t mask = 07;
    const bool isList = ForEachAccessListEntry(list, [&](uint16_t tag, mode_t permissions) {
        if (tag == kAccessListUser || tag == kAccessListOwningGroup || tag == kAccessListGroup)
            listed.push_back(permissions);
        else if (tag == kAccessListMask)
            mask = permissions;
    });
    if (!isList)
        return access;
    // The mode's group bits are the mask then, not any user's access.
    access.erase(access.begin() + 1);
    for (const mode_t permissions : listed)
        access.push_back(permissions & mask);
    return access;
}

// Gives the new file at fd the extended attributes of the file it replaces at path, its access list
// among them; the saver owns the new file still and may write it. A file system without extended
// attributes has none to keep. What could not be kept is added to notKept; an access list that could
// not be kept narrows mode's group bits so that nobody gains access. One the new file was given by its
// folder's default list goes first: the file's attributes share one block on some file systems, and the
// inherited list would take the room of those the new file must keep.
void KeepOwnFileAttributes(int fd, const std::string& path, OwnFileSetAttributeFunction setAttribute, mode_t& mode,
                           std::string& notKept)
{
    auto lost = [&](const std::string& what, int error) {
        notKept += (notKept.empty() ? "" : ", and ") + ("lost " + what) + SystemReason(error);
    };
    std::string names;
    ssize_t size = -1;
    for (int attempt = 0; attempt < 4 && size < 0; ++attempt)
    {
        size = llistxattr(path.c_str(), nullptr, 0);
        if (size < 0)
            break;
        names.resize(static_cast<size_t>(size));
        size = llistxattr(path.c_str(), names.data(), names.size());
        if (size < 0 && errno != ERANGE)
            break;
    }
    if (size < 0)
    {
        const int error = errno;
        if (error != ENOTSUP && error != EOPNOTSUPP)
            lost("its extended attributes", error);
        return;
    }
    names.resize(static_cast<size_t>(size));
    fremovexattr(fd, kAccessListAttribute);
    for (size_t at = 0; at < names.size();)
    {
        const std::string name = names.c_str() + at;
        at += name.size() + 1;
        if (name.empty())
            continue;
        const bool accessList = name == kAccessListAttribute;
        std::string value;
        if (!ReadOwnFileAttribute(path, name.c_str(), value))
        {
            // One gone since it was listed has nothing to keep. An access list that cannot be read
            // leaves its group nothing, as its entries are not known.
            const int error = errno;
            if (error == ENODATA)
                continue;
            lost(accessList ? std::string("its access list") : "its attribute '" + name + "'", error);
            if (accessList)
                mode &= ~static_cast<mode_t>(070);
            continue;
        }
        if (setAttribute(fd, name.c_str(), value.data(), value.size(), 0) == 0)
            continue;
        const int error = errno;
        if (accessList)
        {
            lost("its access list", error);
            mode = (mode & ~static_cast<mode_t>(070)) | GroupBitsWithoutAccessList(value, mode & 070);
        }
        else
            lost("its attribute '" + name + "'", error);
    }
}

// Where the file system has no hard links: the name (leaf in the folder open at folder) made only
// where it is free, then written.
OwnFileWriteResult CreateOwnFileInPlace(const std::string& target, int folder, const std::string& leaf,
                                        const std::vector<std::string_view>& pieces, const OwnFileWriteOptions& options)
{
    const int fd = openat(folder, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, options.mode);
    if (fd < 0)
    {
        if (errno == EEXIST)
        {
            OwnFileWriteResult exists;
            exists.outcome = OwnFileWrite::kExists;
            exists.written = target;
            return exists;
        }
        const int error = errno;
        return OwnWriteFailed("'" + target + "' could not be made" + SystemReason(error), error);
    }
    GiveToOwnerOfFolder(fd, folder);
    std::string reason;
    int error = 0;
    if (!FinishOwnFile(fd, target, pieces, options.writeBytes, 0, reason, error))
    {
        // Left short it would be taken for the file.
        unlinkat(folder, leaf.c_str(), 0);
        return OwnWriteFailed(reason, error);
    }
    OwnFileWriteResult result;
    result.written = target;
    return result;
}
} // namespace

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

void GiveToFolderOwner(int fd, const std::string& folder)
{
    if (geteuid() != 0)
        return;
    const int opened = open(folder.c_str(), kOwnFilePlaceOpen);
    if (opened < 0)
        return;
    GiveToOwnerOfFolder(fd, opened);
    close(opened);
}

std::string OwnFileLinkRefusal(const std::string& path)
{
    if (geteuid() != 0)
        return std::string();
    OwnFileSavePlace place;
    WalkOwnFileLinksAsRoot(path, place);
    return place.refused;
}

bool MakeOwnFolder(const std::string& path, mode_t mode)
{
    if (mkdir(path.c_str(), mode) != 0)
        return false;
    if (geteuid() == 0)
    {
        // The folder just made, opened without following: a link put in its place meanwhile is left alone.
        const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0)
        {
            GiveToFolderOwner(fd, OwnFileFolderOfEntry(path));
            close(fd);
        }
    }
    return true;
}

OwnFileWriteResult WriteOwnFile(const std::string& path, std::string_view bytes, const OwnFileWriteOptions& options)
{
    return WriteOwnFile(path, std::vector<std::string_view>{bytes}, options);
}

OwnFileWriteResult WriteOwnFile(const std::string& path, const std::vector<std::string_view>& pieces, const OwnFileWriteOptions& options)
{
    const std::string target = options.target == OwnFileWriteTarget::kLinkTarget ? OwnFileSaveTarget(path) : path;
    const std::string folder = OwnFileFolder(target);
    OwnFileSavePlace place;
    FindOwnFileSavePlace(path, options.target, place);
    if (!place.refused.empty())
        return OwnWriteFailed("'" + path + "' " + place.refused, EACCES);
    if (place.folder < 0 || place.error != 0)
        return OwnWriteFailed("no file could be made in '" + folder + "'" + SystemReason(place.error), place.error);
    const std::string& leaf = place.leaf;
    // The owner, group and mode of the file replaced, when a regular file is replaced.
    struct stat info;
    const bool keepsFile = !options.createOnly && fstatat(place.folder, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
    const std::string stem = OwnTemporaryStem(leaf);
    // The temporary's path as a name, as the link hook is given it: one longer than a path may be is
    // refused as the system refuses such a path, so that nothing is made that no program can name.
    const std::string named = target.substr(0, target.size() - OwnFileLeafName(target).size()) + stem;
    std::string temporary;
    int fd = -1;
    int error = 0;
    // A name of this process's own: whatever stands there is a leftover of a process that had this pid,
    // or was put there. A folder there stays, and the next name is taken.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt)
    {
        temporary = stem + std::string(kOwnTemporaryMark) + std::to_string(getpid()) + "." +
                    std::to_string(g_OwnTemporaryCount.fetch_add(1, std::memory_order_relaxed));
        if (named.size() + temporary.size() - stem.size() >= PATH_MAX)
        {
            error = ENAMETOOLONG;
            break;
        }
        unlinkat(place.folder, temporary.c_str(), 0);
        fd = openat(place.folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                    options.mode);
        error = fd < 0 ? errno : 0;
        if (fd < 0 && error != EEXIST)
            break;
    }
    if (fd < 0)
        return OwnWriteFailed("no file could be made in '" + folder + "'" + SystemReason(error), error);
    if (!keepsFile)
        GiveToOwnerOfFolder(fd, place.folder);
    mode_t keptMode = keepsFile ? info.st_mode & 07777 : 0;
    std::string notKept;
    if (keepsFile)
    {
        // First, while the new file is the saver's own and open to its writes: the owner may have
        // given others access through the file's access list, or kept notes of its own on it.
        KeepOwnFileAttributes(fd, target, options.setAttribute != nullptr ? options.setAttribute : &fsetxattr, keptMode, notKept);
        // Root saving over a user's file gives it back to the user, so that the user's next run can
        // read and save it. A saver who may not give a file away keeps at least its group where the
        // saver belongs to it.
        if (fchown(fd, info.st_uid, info.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), info.st_gid) != 0)
        {
            // Neither: the new file is the saver's own, and the save goes on.
        }
        // After the owner, as a change of owner clears the set-user and set-group bits; before the
        // bytes, so that those of a file only its owner may read are never open to others. With an
        // access list the group bits are its mask, which the list keeps.
        fchmod(fd, keptMode);
    }
    std::string reason;
    // A failure names the file, not the temporary, whose number changes at every save: the same
    // failure reads the same each time it comes.
    if (!FinishOwnFile(fd, target, pieces, options.writeBytes, keptMode, reason, error))
    {
        unlinkat(place.folder, temporary.c_str(), 0);
        return OwnWriteFailed(reason, error);
    }
    OwnFileWriteResult result;
    result.written = target;
    result.notKept = std::move(notKept);
    if (options.createOnly)
    {
        // A link never replaces a name: the first writer's file is the one.
        const bool linked = options.linkName != nullptr
                                ? options.linkName((named + temporary.substr(stem.size())).c_str(), target.c_str()) == 0
                                : linkat(place.folder, temporary.c_str(), place.folder, leaf.c_str(), 0) == 0;
        error = linked ? 0 : errno;
        unlinkat(place.folder, temporary.c_str(), 0);
        if (!linked && LinkUnsupported(error))
            result = CreateOwnFileInPlace(target, place.folder, leaf, pieces, options);
        else if (!linked && error == EEXIST)
            result.outcome = OwnFileWrite::kExists;
        else if (!linked)
            return OwnWriteFailed("the new file could not be linked to '" + target + "'" + SystemReason(error), error);
    }
    else if (renameat(place.folder, temporary.c_str(), place.folder, leaf.c_str()) != 0)
    {
        error = errno;
        unlinkat(place.folder, temporary.c_str(), 0);
        return OwnWriteFailed("the new file could not be renamed to '" + target + "'" + SystemReason(error), error);
    }
    // The new name is an entry of the folder: synced too, so that it survives a power loss.
    if (options.sync == OwnFileSync::kFileAndFolder && result.outcome == OwnFileWrite::kWritten)
        SyncFolder(place.folder);
    return result;
}

namespace
{
// What of each file's saves has been told as not kept.
std::mutex g_OwnFileNotKeptToldLock;
std::set<std::pair<std::string, std::string>> g_OwnFileNotKeptTold;
} // namespace

std::string OwnFileNotKeptToTell(const OwnFileWriteResult& written)
{
    if (written.notKept.empty())
        return std::string();
    std::lock_guard<std::mutex> guard(g_OwnFileNotKeptToldLock);
    if (!g_OwnFileNotKeptTold.emplace(written.written, written.notKept).second)
        return std::string();
    return "'" + written.written + "' was saved but " + written.notKept;
}

void TellOwnFileNotKept(const OwnFileWriteResult& written)
{
    if (const std::string told = OwnFileNotKeptToTell(written); !told.empty())
        WarningString(told + ".");
}

namespace
{
std::atomic<int> g_OwnFileSaveLockWait{OwnFileSaveLock::kWaitMilliseconds};
std::atomic<int> g_OwnFileSaveLockRetryWait{OwnFileSaveLock::kRetryWaitMilliseconds};
// The lock files another process held through a whole wait: until one is had again, a save waits for
// it only the retry wait, so that a holder stopped for good holds the quit's saves (a report each, the
// preferences at the pause and at the end) for about one wait, not one each, while a healthy saver's
// hold, which ends within the retry wait, is still waited out.
std::mutex g_OwnFileLocksHeldElsewhereLock;
std::set<std::string> g_OwnFileLocksHeldElsewhere;

bool OwnFileLockWasHeldElsewhere(const std::string& path)
{
    std::lock_guard<std::mutex> guard(g_OwnFileLocksHeldElsewhereLock);
    return g_OwnFileLocksHeldElsewhere.count(path) != 0;
}

void NoteOwnFileLockHeldElsewhere(const std::string& path, bool held)
{
    std::lock_guard<std::mutex> guard(g_OwnFileLocksHeldElsewhereLock);
    if (held)
        g_OwnFileLocksHeldElsewhere.insert(path);
    else
        g_OwnFileLocksHeldElsewhere.erase(path);
}

// Opens the lock file (name, in the folder open at folder) for locking, making it when nothing stands
// there; made tells which. One that cannot be opened for writing is opened for reading: flock asks for
// no more.
int OpenOwnFileLock(int folder, const std::string& name, bool& made)
{
    constexpr int kLockOpen = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    made = false;
    int fd = openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | kLockOpen, 0644);
    if (fd >= 0)
    {
        made = true;
        return fd;
    }
    if (errno == EEXIST)
        fd = openat(folder, name.c_str(), O_RDWR | kLockOpen);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        fd = openat(folder, name.c_str(), O_RDONLY | kLockOpen);
    return fd;
}

// The owner and group of the file, or its group alone where this user may give no file away; false
// when neither could be given.
bool GiveOwnFileLockTo(int fd, const struct stat& file)
{
    return fchown(fd, file.st_uid, file.st_gid) == 0 || fchown(fd, static_cast<uid_t>(-1), file.st_gid) == 0;
}

enum class OwnFileLockTry
{
    kHad,
    kBusy,   // another open of it holds it, through the whole wait
    kFailed, // it cannot be locked at all; error says why
};

// Takes the lock of fd (LOCK_EX or LOCK_SH) before the deadline. Polled rather than waited on in the
// kernel, so that a holder that never lets go (stopped mid-save) ends the wait at the bound.
OwnFileLockTry LockOwnFileBefore(int fd, int operation, std::chrono::steady_clock::time_point deadline, int& error)
{
    for (;;)
    {
        if (flock(fd, operation | LOCK_NB) == 0)
            return OwnFileLockTry::kHad;
        error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK)
            return OwnFileLockTry::kFailed;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return OwnFileLockTry::kBusy;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(2), deadline - now));
    }
}

std::string OwnFileWaitText(int milliseconds)
{
    if (milliseconds <= 0)
        return std::string();
    return " after " + (milliseconds == 1000          ? std::string("1 second")
                        : milliseconds % 1000 == 0 ? std::to_string(milliseconds / 1000) + " seconds"
                                                   : std::to_string(milliseconds) + " milliseconds");
}
} // namespace

void OwnFileSaveLock::SetWaitForTests(int milliseconds, int retryMilliseconds)
{
    const int waits = milliseconds > 0 ? milliseconds : kWaitMilliseconds;
    g_OwnFileSaveLockWait.store(waits);
    g_OwnFileSaveLockRetryWait.store(retryMilliseconds > 0 ? retryMilliseconds
                                     : milliseconds > 0  ? std::max(1, waits / 10)
                                                         : kRetryWaitMilliseconds);
}

OwnFileSaveLock::OwnFileSaveLock(const std::string& path, OwnFileLockWait wait)
{
    const std::string target = OwnFileSaveTarget(path);
    m_Path = OwnFileLockPath(target);
    const std::string folder = OwnFileFolder(target);
    const bool waitedOutBefore = wait != OwnFileLockWait::kTryOnce && OwnFileLockWasHeldElsewhere(m_Path);
    // Tried once, a lock held elsewhere is left for a later try. A save at the quit tries once a lock
    // whose wait ran out already, and finding it held counts as held elsewhere, as a wait run out does.
    const bool busyIsHeldElsewhere = wait != OwnFileLockWait::kTryOnce;
    const int waitMilliseconds = wait == OwnFileLockWait::kTryOnce                                   ? 0
                                 : waitedOutBefore && wait == OwnFileLockWait::kWaitUnlessRanOut ? 0
                                 : waitedOutBefore                                                ? g_OwnFileSaveLockRetryWait.load()
                                                                                                  : g_OwnFileSaveLockWait.load();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    auto heldElsewhere = [&](std::string what) {
        if (!busyIsHeldElsewhere)
            return;
        NoteOwnFileLockHeldElsewhere(m_Path, true);
        m_TimedOut = true;
        m_HeldElsewhere = std::move(what) + OwnFileWaitText(waitMilliseconds);
    };

    // Made and opened in the folder of the file that is written, held open meanwhile. Where a run as
    // root may not save (a user's link to somewhere that user could not write), nothing is made there:
    // the save is not locked, and its write is refused and says why.
    OwnFileSavePlace place;
    FindOwnFileSavePlace(path, OwnFileWriteTarget::kLinkTarget, place);
    if (!place.refused.empty())
        return;
    const std::string name = OwnFileLockPath(place.leaf);
    // What cannot be reached meets every open as the system's reason; a lock file's name longer than a
    // path may be is one no other program can open: neither is it made here.
    const int unreachable = place.folder < 0 || place.error != 0 ? place.error : m_Path.size() >= PATH_MAX ? ENAMETOOLONG : 0;

    // The lock file itself, unless what stands there cannot serve.
    struct stat info;
    if (unreachable == 0 && fstatat(place.folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode))
        m_Problem = S_ISLNK(info.st_mode) ? "is a symbolic link, not a file" : FileKindReason(info.st_mode);
    else
    {
        bool made = false;
        m_File = unreachable == 0 ? OpenOwnFileLock(place.folder, name, made) : -1;
        const int error = unreachable == 0 ? errno : unreachable;
        if (m_File < 0 && (error == ENOENT || error == ENOTDIR))
            return; // no folder there, or one that cannot be written: the write fails too, and tells why
        if (m_File < 0)
        {
            // Nothing stands there, and none can be made (no room, a name too long): nothing is left at
            // the name for the user to remove.
            struct stat there;
            m_Missing = error == ENAMETOOLONG ||
                        (unreachable == 0 && fstatat(place.folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT);
            m_Problem = m_Missing        ? "cannot be made" + SystemReason(error)
                        : error == ELOOP ? "is a symbolic link, not a file"
                                         : "cannot be opened" + SystemReason(error);
        }
        // What was opened may have been put there after the look.
        else if (fstat(m_File, &info) != 0 || !S_ISREG(info.st_mode))
            m_Problem = "is not a file";
        else
        {
            // A shared lock needs only reading: one made here is open to every user's savers whatever the
            // umask, so that none of them has to stand in for it. One of this user's own that not every
            // user may read (left by a run before lock files were made so, or copied) is opened to all in
            // the same way, so that its owner's first save ends a split in which two users' savers exclude
            // nothing. A lock file holds nothing and has one name: anything else at the lock's name (a
            // file with bytes, a second link to some file) is another file, and keeps its mode.
            const bool ownLockFile = info.st_uid == geteuid() && info.st_nlink == 1 && info.st_size == 0;
            if ((made || ownLockFile) && (info.st_mode & 0444) != 0444 && fchmod(m_File, (info.st_mode & 07777) | 0444) == 0)
                info.st_mode |= 0444;
            // A lock made by another user (root, say) beside the user's file would be one the user
            // cannot write: it goes to the file's owner and group, as the file does, and where the file
            // is still to be made, as the file will.
            struct stat file;
            if (made && fstatat(place.folder, place.leaf.c_str(), &file, 0) == 0)
            {
                if (file.st_uid != info.st_uid || file.st_gid != info.st_gid)
                    GiveOwnFileLockTo(m_File, file);
            }
            else if (made)
                GiveToOwnerOfFolder(m_File, place.folder);
            int lockError = 0;
            switch (LockOwnFileBefore(m_File, LOCK_EX, deadline, lockError))
            {
                case OwnFileLockTry::kHad: break;
                case OwnFileLockTry::kBusy:
                    heldElsewhere("is still held by another process");
                    Release();
                    return;
                case OwnFileLockTry::kFailed: m_Problem = "cannot be locked" + SystemReason(lockError); break;
            }
        }
        if (!m_Problem.empty())
            Release();
    }

    // The folder's lock: shared by the savers that hold the lock file, so that they go on side by side,
    // and taken whole where the lock file cannot serve, so that such a saver excludes every other saver
    // of the file, those that can use the lock file too (root's lock file of 0600 serves root alone).
    const bool standsIn = !m_Problem.empty();
    m_Folder = place.folder >= 0 && place.error == 0 ? openat(place.folder, ".", O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC) : -1;
    int folderError = m_Folder >= 0 ? 0 : place.folder >= 0 && place.error == 0 ? errno : place.error;
    m_FolderUnreadable = m_Folder < 0 && folderError == EACCES;
    OwnFileLockTry folderLock = OwnFileLockTry::kFailed;
    if (m_Folder >= 0)
        folderLock = LockOwnFileBefore(m_Folder, standsIn ? LOCK_EX : LOCK_SH, deadline, folderError);
    const auto eachUser = [](int fd) {
        struct stat opened;
        return fstat(fd, &opened) == 0 ? OwnFileAccessOfEachUser(fd, opened) : std::vector<mode_t>{0};
    };
    switch (folderLock)
    {
        case OwnFileLockTry::kHad:
        {
            m_Held = true;
            // A user who may write in the folder but not read it saves without locking it: the folder's
            // lock keeps such a saver out no more than the lock file that this saver cannot use does.
            const std::vector<mode_t> folderAccess = eachUser(m_Folder);
            const bool writerCannotLockFolder = std::any_of(folderAccess.begin(), folderAccess.end(),
                                                            [](mode_t may) { return (may & 03) == 03 && (may & 04) == 0; });
            if (standsIn && writerCannotLockFolder)
                m_Unassured = "cannot serve, and the lock of its folder '" + folder +
                              "' that stands in for it keeps out no player of a user who may write in the folder but not read "
                              "it: such a player may save at the same time as this one, and one of the two saves be lost, until "
                              "every user who may write in the folder may read it";
            // Holding both locks keeps out every saver that takes either, and no other: a saver of a user
            // who can open neither the lock file (another user's, which this one may read but not change)
            // nor the folder saves unlocked beside this one.
            const std::vector<mode_t> lockAccess = standsIn || !writerCannotLockFolder ? std::vector<mode_t>() : eachUser(m_File);
            if (std::any_of(lockAccess.begin(), lockAccess.end(), [](mode_t may) { return (may & 04) == 0; }))
                m_Unassured = "is held, and so is the lock of its folder '" + folder +
                              "', but not every user may open the lock file, and a player of a user who cannot, and who may write "
                              "in the folder but not read it, locks neither: such a player may save at the same time as this "
                              "one, and one of the two saves be lost, until every user may read the lock file or every user who "
                              "may write in the folder may read it";
            break;
        }
        case OwnFileLockTry::kBusy:
            heldElsewhere(standsIn ? m_Problem + ", and the lock of its folder '" + folder + "' that stands in for it is still held by another process"
                                   : "is had, but the lock of its folder '" + folder + "' is still held by another process");
            Release();
            return;
        case OwnFileLockTry::kFailed:
        {
            // A folder that cannot be locked here keeps no saver out: the lock file alone serves, or,
            // where it cannot either, the save goes on unlocked and says why.
            const bool opened = m_Folder >= 0;
            if (opened)
                close(m_Folder);
            m_Folder = -1;
            m_Held = !standsIn;
            const std::string why = (opened ? "cannot be locked" : "cannot be opened") + SystemReason(folderError);
            if (standsIn)
                m_StandInProblem = why;
            // The lock file alone keeps out only the savers that can open it: a saver of a user who
            // cannot, standing in with the folder's lock, saves beside this one.
            const std::vector<mode_t> access = standsIn ? std::vector<mode_t>() : eachUser(m_File);
            if (std::any_of(access.begin(), access.end(), [](mode_t may) { return (may & 04) == 0; }))
                m_Unassured = "is held, but not every user may open it, and its folder '" + folder +
                              "', whose lock keeps out those who cannot, " + why +
                              ": a player of a user who cannot open the lock file may save at the same time as this one, and "
                              "one of the two saves be lost, until every user may read the lock file" +
                              (m_FolderUnreadable ? " or this user the folder" : "");
            break;
        }
    }
    if (m_Held && waitedOutBefore)
        NoteOwnFileLockHeldElsewhere(m_Path, false);
}

void OwnFileSaveLock::Release()
{
    if (m_File >= 0)
        close(m_File); // lets the lock go
    if (m_Folder >= 0)
        close(m_Folder);
    m_File = -1;
    m_Folder = -1;
    m_Held = false;
}

OwnFileSaveLock::~OwnFileSaveLock() { Release(); }

std::string OwnFileSaveLock::UnusableText(std::string_view saved, std::string_view quote) const
{
    const std::string folder = std::string(quote) + OwnFileFolder(m_Path) + std::string(quote);
    if (m_StandInProblem.empty())
        return m_Problem + (m_Missing ? "; " : "; it is left as it is, and ") + std::string(saved) + " under the lock of its folder " +
               folder + " in its place " + (m_Missing ? "while none can be made" : "until it is removed");
    return m_Problem + ", and its folder " + folder + ", whose lock would stand in for it, " + m_StandInProblem + "; " +
           (m_Missing ? "" : "the lock file is left as it is, and ") + std::string(saved) + " without a lock until " +
           (m_Missing ? "a lock file can be made" : "it is removed") + (m_FolderUnreadable ? " or the folder is made readable to this user" : "");
}

OwnFileLockTell OwnFileLockProblems::Next(const OwnFileSaveLock& saving)
{
    if (saving.Held())
        m_ToldHeldElsewhere = false;
    OwnFileLockTell tell;
    if (!saving.Problem().empty() && !m_ToldUnusable)
        tell.unusable = m_ToldUnusable = true;
    if (!saving.Unassured().empty() && !m_ToldUnassured)
        tell.unassured = m_ToldUnassured = true;
    if (saving.TimedOut() && !m_ToldHeldElsewhere)
        tell.heldElsewhere = m_ToldHeldElsewhere = true;
    return tell;
}

bool OwnFileLeftSinceAnySave(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && OwnFileTimeLeftSinceAnySave(info);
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

bool IsOwnTemporaryName(std::string_view name) { return OwnTemporaryPid(name, std::string_view()) != 0; }

unsigned NextOwnTemporaryNumber() { return g_OwnTemporaryCount.load(std::memory_order_relaxed); }
