#include "Platform/Shell/OwnFileWrite.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "Platform/Shell/OwnFileIdentity.h"
#include "Platform/Shell/OwnFileNames.h"
#include "Runtime/Core/Log.h"

OwnFileSavePlace::OwnFileSavePlace(const std::string& path, OwnFileWriteTarget target)
    : file(target == OwnFileWriteTarget::kLinkTarget ? OwnFileSaveTarget(path) : path)
{
    folder = open(OwnFileFolder(file).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    error = folder < 0 ? errno : 0;
    leaf = OwnFileLeafName(file);
    // What the names end in is a folder ("/", a trailing "/"), not a file.
    if (error == 0 && leaf.empty())
        error = EISDIR;
}

OwnFileSavePlace::~OwnFileSavePlace()
{
    if (folder >= 0)
        close(folder);
}

bool SetAsideDamagedFile(const std::string& path, std::string& aside)
{
    const OwnFileIdentity acting(path);
    if (!acting.Refused().empty())
    {
        errno = EPERM;
        return false;
    }
    // In the folder as it is found, held open: the names are made and removed there.
    const OwnFileSavePlace place(path, OwnFileWriteTarget::kName);
    if (place.folder < 0 || place.error != 0)
    {
        errno = place.error;
        return false;
    }
    const char* leaf = place.leaf.c_str();
    // A hard link claims a name atomically; link(2) does not follow a symbolic link, so a link is
    // set aside as the link it is.
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        const std::string suffix = ".corrupt" + (attempt == 0 ? std::string() : "." + std::to_string(attempt));
        aside = path + suffix;
        const std::string asideLeaf = place.leaf + suffix;
        if (linkat(place.folder, leaf, place.folder, asideLeaf.c_str(), 0) == 0)
            return unlinkat(place.folder, leaf, 0) == 0;
        if (errno == EEXIST)
            continue;
        // File systems without hard links: take the name if it is free.
        struct stat info;
        if (fstatat(place.folder, asideLeaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        return renameat(place.folder, leaf, place.folder, asideLeaf.c_str()) == 0;
    }
    return false;
}

namespace
{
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
        reason = "'" + path + "' could not be written" + OwnFileSystemReason(error);
    }
    else if (fsync(fd) != 0)
    {
        error = errno;
        reason = "'" + path + "' could not be flushed to the disk" + OwnFileSystemReason(error);
        ok = false;
    }
    if (close(fd) != 0 && ok)
    {
        error = errno;
        reason = "'" + path + "' could not be written" + OwnFileSystemReason(error);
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
        return OwnWriteFailed("'" + target + "' could not be made" + OwnFileSystemReason(error), error);
    }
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

// Why a rename over the file at leaf in the folder was refused (EPERM), where the folder is sticky and
// the file is another user's: only the file's owner, the folder's owner and root may replace a name in
// such a folder, and the saver (whoever the thread works as) is neither. As a phrase that follows the
// system's reason; empty for any other failure.
std::string OwnFileStickyRefusal(int folder, const std::string& leaf, const std::string& folderPath, int error)
{
    struct stat holder, file;
    const uid_t saver = OwnFileUser();
    if (error != EPERM || fstat(folder, &holder) != 0 || (holder.st_mode & S_ISVTX) == 0 || holder.st_uid == saver ||
        fstatat(folder, leaf.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 || file.st_uid == saver)
        return std::string();
    return ": it is uid " + std::to_string(file.st_uid) + "'s file, and in the sticky folder '" + folderPath +
           "' only a file's owner, the folder's owner and root may replace it";
}
} // namespace

bool MakeOwnFolder(const std::string& path, mode_t mode)
{
    const OwnFileIdentity acting(path);
    if (!acting.Refused().empty())
    {
        errno = EPERM;
        return false;
    }
    return mkdir(path.c_str(), mode) == 0;
}

OwnFileWriteResult WriteOwnFile(const std::string& path, std::string_view bytes, const OwnFileWriteOptions& options)
{
    return WriteOwnFile(path, std::vector<std::string_view>{bytes}, options);
}

OwnFileWriteResult WriteOwnFile(const std::string& path, const std::vector<std::string_view>& pieces, const OwnFileWriteOptions& options)
{
    // Every step as whoever the file is saved as: a run as root saves in a user's folder as that user.
    const OwnFileIdentity acting(path);
    if (!acting.Refused().empty())
        return OwnWriteFailed("'" + path + "' " + acting.Refused(), EPERM);
    const OwnFileSavePlace place(path, options.target);
    const std::string& target = place.file;
    const std::string folder = OwnFileFolder(target);
    if (place.folder < 0 || place.error != 0)
        return OwnWriteFailed("no file could be made in '" + folder + "'" + OwnFileSystemReason(place.error), place.error);
    const std::string& leaf = place.leaf;
    // The file replaced, when a regular file is replaced: its owner, group, mode and attributes are
    // all read from the one file held here, whatever is put at its name meanwhile.
    int replaced = options.createOnly ? -1 : openat(place.folder, leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat info;
    if (replaced >= 0 && (fstat(replaced, &info) != 0 || !S_ISREG(info.st_mode)))
    {
        close(replaced);
        replaced = -1;
    }
    const bool keepsFile = replaced >= 0;
    const auto closeReplaced = [&replaced] {
        if (replaced >= 0)
            close(replaced);
        replaced = -1;
    };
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
        temporary = NewOwnTemporaryName(stem);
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
    {
        closeReplaced();
        return OwnWriteFailed("no file could be made in '" + folder + "'" + OwnFileSystemReason(error), error);
    }
    mode_t keptMode = keepsFile ? info.st_mode & 07777 : 0;
    std::string notKept;
    if (keepsFile)
    {
        // First, while the new file is the saver's own and open to its writes: the owner may have
        // given others access through the file's access list, or kept notes of its own on it.
        KeepOwnFileAttributes(fd, replaced, options.setAttribute != nullptr ? options.setAttribute : &fsetxattr, keptMode, notKept);
        closeReplaced();
        // Root saving over a user's file in a folder of root's gives it back to the user, so that the
        // user's next run can read and save it. A saver who may not give a file away keeps at least its
        // group where the saver belongs to it.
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
            return OwnWriteFailed("the new file could not be linked to '" + target + "'" + OwnFileSystemReason(error), error);
    }
    else if (renameat(place.folder, temporary.c_str(), place.folder, leaf.c_str()) != 0)
    {
        error = errno;
        unlinkat(place.folder, temporary.c_str(), 0);
        return OwnWriteFailed("the new file could not be renamed to '" + target + "'" + OwnFileSystemReason(error) +
                                  OwnFileStickyRefusal(place.folder, leaf, folder, error),
                              error);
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
