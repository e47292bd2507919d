#include "Platform/Shell/OwnFileSaveLock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Platform/Shell/OwnFileAttributes.h"
#include "Platform/Shell/OwnFileIdentity.h"
#include "Platform/Shell/OwnFileWrite.h"
#include "Platform/Shell/OwnFileNames.h"
#include "Platform/Shell/WholeFile.h"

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
// no more. One made here is readable to every user from the moment it has a name, whatever the umask:
// made without a name, opened to all and then linked to its name, where a file system allows, so that no
// other user's saver finds it closed to them in between and stands in beside this one's lock.
int OpenOwnFileLock(int folder, const std::string& name, bool& made)
{
    constexpr int kLockOpen = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    made = false;
    int fd = openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    if (fd >= 0)
    {
        struct stat info;
        const std::string self = OwnFileDescriptorPath(fd);
        if (fstat(fd, &info) == 0 && fchmod(fd, (info.st_mode & 07777) | 0444) == 0 &&
            linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        {
            made = true;
            return fd;
        }
        const int error = errno;
        close(fd);
        fd = -1;
        errno = error;
    }
    // Where nothing without a name can be made or linked (no such files on the file system, no /proc), or
    // something stands at the name already.
    if (errno != EEXIST)
        fd = openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | kLockOpen, 0644);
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

// How long this save waits, and what a lock held through the wait counts as.
struct OwnFileSaveLock::Wait
{
    std::chrono::steady_clock::time_point deadline;
    int milliseconds = 0;
    // Tried once, a lock held elsewhere is left for a later try; any other held through the wait is
    // held elsewhere.
    bool busyIsHeldElsewhere = true;
};

OwnFileSaveLock::OwnFileSaveLock(const std::string& path, OwnFileLockWait wait)
{
    // Made, opened and locked as whoever the file is saved as: a run as root does it in a user's folder
    // as that user.
    const OwnFileIdentity acting(path);
    // Made and opened in the folder of the file that is written, held open meanwhile.
    const OwnFileSavePlace place(path, OwnFileWriteTarget::kLinkTarget);
    m_Path = OwnFileLockPath(place.file);
    if (!acting.Refused().empty())
    {
        // Nothing is made or held there; the write is refused too.
        m_Problem = acting.Refused();
        m_StandInProblem = "cannot be opened" + OwnFileSystemReason(EPERM);
        return;
    }
    const bool waitedOutBefore = wait != OwnFileLockWait::kTryOnce && OwnFileLockWasHeldElsewhere(m_Path);
    Wait waiting;
    // A save at the quit tries once a lock whose wait ran out already, and finding it held counts as
    // held elsewhere, as a wait run out does.
    waiting.busyIsHeldElsewhere = wait != OwnFileLockWait::kTryOnce;
    waiting.milliseconds = wait == OwnFileLockWait::kTryOnce                                   ? 0
                           : waitedOutBefore && wait == OwnFileLockWait::kWaitUnlessRanOut ? 0
                           : waitedOutBefore                                                ? g_OwnFileSaveLockRetryWait.load()
                                                                                            : g_OwnFileSaveLockWait.load();
    waiting.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waiting.milliseconds);
    // What cannot be reached meets every open as the system's reason; a lock file's name longer than a
    // path may be is one no other program can open: neither is it made here.
    const int unreachable = place.folder < 0 || place.error != 0 ? place.error : m_Path.size() >= PATH_MAX ? ENAMETOOLONG : 0;
    if (!TakeLockFile(unreachable == 0 ? place.folder : -1, unreachable, place.leaf, waiting, acting))
        return;
    TakeFolderLock(place.folder >= 0 && place.error == 0 ? place.folder : -1, place.error, waiting, acting);
    if (m_Held && waitedOutBefore)
        NoteOwnFileLockHeldElsewhere(m_Path, false);
}

void OwnFileSaveLock::NoteHeldElsewhere(const Wait& wait, std::string what)
{
    if (!wait.busyIsHeldElsewhere)
        return;
    NoteOwnFileLockHeldElsewhere(m_Path, true);
    m_TimedOut = true;
    m_HeldElsewhere = std::move(what) + OwnFileWaitText(wait.milliseconds);
}

bool OwnFileSaveLock::TakeLockFile(int folder, int unreachable, const std::string& leaf, const Wait& wait, const OwnFileIdentity& acting)
{
    const std::string name = OwnFileLockPath(leaf);
    // The lock file itself, unless what stands there cannot serve.
    struct stat info;
    if (folder >= 0 && fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode))
    {
        m_Problem = S_ISLNK(info.st_mode) ? "is a symbolic link, not a file" : FileKindReason(info.st_mode);
        return true;
    }
    bool made = false;
    m_File = folder >= 0 ? OpenOwnFileLock(folder, name, made) : -1;
    const int error = m_File >= 0 ? 0 : folder >= 0 ? errno : unreachable;
    if (m_File < 0 && (error == ENOENT || error == ENOTDIR))
        return false; // no folder there, or one that cannot be written: the write fails too, and tells why
    if (m_File < 0)
    {
        // Nothing stands there, and none can be made (no room, a name too long): nothing is left at
        // the name for the user to remove.
        struct stat there;
        m_Missing = error == ENAMETOOLONG ||
                    (folder >= 0 && fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT);
        m_Problem = m_Missing        ? "cannot be made" + OwnFileSystemReason(error)
                    : error == ELOOP ? "is a symbolic link, not a file"
                                     : "cannot be opened" + OwnFileSystemReason(error);
        m_AsWhom = acting.DeniedAfterReason(error);
        return true;
    }
    // What was opened may have been put there after the look.
    if (fstat(m_File, &info) != 0 || !S_ISREG(info.st_mode))
    {
        m_Problem = "is not a file";
        Release();
        return true;
    }
    // A shared lock needs only reading: one made here is open to every user's savers whatever the
    // umask, so that none of them has to stand in for it. One of this user's own that not every user may
    // read (left by a run before lock files were made so, or copied) is opened to all in the same way,
    // so that its owner's first save ends a split in which two users' savers exclude nothing. A lock
    // file holds nothing and has one name: anything else at the lock's name (a file with bytes, a second
    // link to some file) is another file, and keeps its mode.
    const bool ownLockFile = info.st_uid == OwnFileUser() && info.st_nlink == 1 && info.st_size == 0;
    if ((made || ownLockFile) && (info.st_mode & 0444) != 0444 && fchmod(m_File, (info.st_mode & 07777) | 0444) == 0)
        info.st_mode |= 0444;
    // A lock made by root beside a user's file in a folder of root's would be one the user cannot write:
    // it goes to the file's owner and group, as the file does.
    struct stat file;
    if (made && fstatat(folder, leaf.c_str(), &file, 0) == 0 && (file.st_uid != info.st_uid || file.st_gid != info.st_gid))
        GiveOwnFileLockTo(m_File, file);
    int lockError = 0;
    switch (LockOwnFileBefore(m_File, LOCK_EX, wait.deadline, lockError))
    {
        case OwnFileLockTry::kHad: break;
        case OwnFileLockTry::kBusy:
            NoteHeldElsewhere(wait, "is still held by another process");
            Release();
            return false;
        case OwnFileLockTry::kFailed:
            m_Problem = "cannot be locked" + OwnFileSystemReason(lockError);
            Release();
            break;
    }
    return true;
}

void OwnFileSaveLock::TakeFolderLock(int folder, int unreachable, const Wait& wait, const OwnFileIdentity& acting)
{
    const std::string folderName = OwnFileFolder(m_Path);
    // The folder's lock: shared by the savers that hold the lock file, so that they go on side by side,
    // and taken whole where the lock file cannot serve, so that such a saver excludes every other saver
    // of the file, those that can use the lock file too (root's lock file of 0600 serves root alone).
    const bool standsIn = !m_Problem.empty();
    m_Folder = folder >= 0 ? openat(folder, ".", O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC) : -1;
    int folderError = m_Folder >= 0 ? 0 : folder >= 0 ? errno : unreachable;
    m_FolderUnreadable = m_Folder < 0 && folderError == EACCES;
    OwnFileLockTry folderLock = OwnFileLockTry::kFailed;
    if (m_Folder >= 0)
        folderLock = LockOwnFileBefore(m_Folder, standsIn ? LOCK_EX : LOCK_SH, wait.deadline, folderError);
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
                m_Unassured = "cannot serve, and the lock of its folder '" + folderName +
                              "' that stands in for it keeps out no player of a user who may write in the folder but not read "
                              "it: such a player may save at the same time as this one, and one of the two saves be lost, until "
                              "every user who may write in the folder may read it";
            // Holding both locks keeps out every saver that takes either, and no other: a saver of a user
            // who can open neither the lock file (another user's, which this one may read but not change)
            // nor the folder saves unlocked beside this one.
            const std::vector<mode_t> lockAccess = standsIn || !writerCannotLockFolder ? std::vector<mode_t>() : eachUser(m_File);
            if (std::any_of(lockAccess.begin(), lockAccess.end(), [](mode_t may) { return (may & 04) == 0; }))
                m_Unassured = "is held, and so is the lock of its folder '" + folderName +
                              "', but not every user may open the lock file, and a player of a user who cannot, and who may write "
                              "in the folder but not read it, locks neither: such a player may save at the same time as this "
                              "one, and one of the two saves be lost, until every user may read the lock file or every user who "
                              "may write in the folder may read it";
            break;
        }
        case OwnFileLockTry::kBusy:
            NoteHeldElsewhere(wait, standsIn ? m_Problem + ", and the lock of its folder '" + folderName +
                                                   "' that stands in for it is still held by another process"
                                             : "is had, but the lock of its folder '" + folderName + "' is still held by another process");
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
            if (const std::string asWhom = acting.DeniedAfterReason(folderError); !asWhom.empty())
                m_AsWhom = asWhom;
            const std::string why = (opened ? "cannot be locked" : "cannot be opened") + OwnFileSystemReason(folderError);
            if (standsIn)
                m_StandInProblem = why;
            // The lock file alone keeps out only the savers that can open it: a saver of a user who
            // cannot, standing in with the folder's lock, saves beside this one.
            const std::vector<mode_t> access = standsIn ? std::vector<mode_t>() : eachUser(m_File);
            if (std::any_of(access.begin(), access.end(), [](mode_t may) { return (may & 04) == 0; }))
                m_Unassured = "is held, but not every user may open it, and its folder '" + folderName +
                              "', whose lock keeps out those who cannot, " + why + m_AsWhom + (m_AsWhom.empty() ? ": " : "; ") +
                              "a player of a user who cannot open the lock file may save at the same time as this one, and "
                              "one of the two saves be lost, until every user may read the lock file" +
                              (m_FolderUnreadable ? " or this user the folder" : "");
            break;
        }
    }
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
        return m_Problem + m_AsWhom + (m_Missing ? "; " : "; it is left as it is, and ") + std::string(saved) +
               " under the lock of its folder " + folder + " in its place " + (m_Missing ? "while none can be made" : "until it is removed");
    return m_Problem + ", and its folder " + folder + ", whose lock would stand in for it, " + m_StandInProblem + m_AsWhom + "; " +
           (m_Missing ? "" : "the lock file is left as it is, and ") + std::string(saved) + " without a lock until " +
           (m_Missing ? "a lock file can be made" : "it is removed") +
           (m_FolderUnreadable ? " or the folder is made readable to this user" : "");
}

OwnFileLockTell OwnFileLockProblems::Next(const OwnFileSaveLock& saving, bool deniedSave)
{
    if (saving.Held())
        m_ToldHeldElsewhere = false;
    OwnFileLockTell tell;
    if (!saving.Problem().empty() && !m_ToldUnusable && !deniedSave)
        tell.unusable = m_ToldUnusable = true;
    if (!saving.Unassured().empty() && !m_ToldUnassured)
        tell.unassured = m_ToldUnassured = true;
    if (saving.TimedOut() && !m_ToldHeldElsewhere)
        tell.heldElsewhere = m_ToldHeldElsewhere = true;
    return tell;
}
