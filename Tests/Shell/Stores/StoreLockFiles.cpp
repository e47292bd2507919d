/*
 * Makes, holds and checks lock files for tests in which several savers, some of them other users,
 * share one store. Work done as another user runs in a forked child, and its result comes back
 * through the child's exit code. The things that can stand at a lock's name are made by small
 * functions of one shape, so that a test can loop over them in a table. Locks are flock locks,
 * which belong to an open file that fork shares, so it matters which process closes its
 * descriptors and when.
 */
#include "Tests/Shell/Stores/StoreLockFiles.h"

#include <algorithm>
#include <fcntl.h>
#include <grp.h>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Shell/OwnFileSaveLock.h"
#include "Platform/Shell/WholeFile.h"
#include "Tests/Support/FolderWitness.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/UserReach.h"

namespace
{
bool PutStoreLock(const std::string& lockPath, mode_t mode)
{
    // O_EXCL fails where the name is taken, even by a link, so nothing that already stands there
    // is changed.
    const int fd = open(lockPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    close(fd);
    // chmod ignores the umask, which open's mode does not: under 077, a 0644 given to open would
    // come out as 0600.
    return chmod(lockPath.c_str(), mode) == 0;
}

bool PutOthersStoreLock(const std::string& lockPath)
{
    return PutStoreLock(lockPath, 0644) && chown(lockPath.c_str(), kStoreOtherUser, kStoreOtherGroup) == 0;
}

bool PutReadOnlyStoreLock(const std::string& lockPath) { return PutStoreLock(lockPath, 0444); }

bool PutUnopenableStoreLock(const std::string& lockPath) { return PutStoreLock(lockPath, 0); }

// Nothing is made at the target, so opening the lock's name without O_CREAT fails with ENOENT.
bool PutStoreLockLinkToNothing(const std::string& lockPath) { return symlink((lockPath + ".none").c_str(), lockPath.c_str()) == 0; }

bool PutStoreLockPipe(const std::string& lockPath) { return mkfifo(lockPath.c_str(), 0644) == 0; }

bool PutStoreLockFolder(const std::string& lockPath) { return mkdir(lockPath.c_str(), 0755) == 0; }
} // namespace

int RunAsStoreOtherUser(const std::string& folder, const std::function<int()>& body)
{
    return RunAsStorePlayerUser(kStoreOtherPlayerUser, folder, body);
}

bool BecomeStorePlayerUser(const StorePlayerUser& user)
{
    umask(user.umask);
    // The order matters: groups and gid can only be changed while the process is still root.
    // setuid called by root sets the real, effective and saved ids, so there is no way back.
    return setgroups(0, nullptr) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0;
}

int RunAsStorePlayerUser(const StorePlayerUser& user, const std::string& folder, const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0)
    {
        // _exit, not exit: the child must not run the parent's exit handlers or flush its copy of
        // the parent's buffered output.
        if (!BecomeStorePlayerUser(user))
            _exit(kStoreOtherUserCannotBecome);
        // access judges by the real uid, which setuid has changed too, so the answer is the new
        // user's and not root's.
        if (access(folder.c_str(), W_OK | X_OK) != 0)
            _exit(kStoreOtherUserOutOfReach);
        // Only the low eight bits reach the parent, so 256 would read as 0. A body that returns 2
        // or 3 looks the same as the two failures above.
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::string StoreUsersCannotReach(const std::vector<StorePlayerUser>& users, const std::vector<std::string>& folders, bool thisProgram)
{
    std::vector<UserReachNeed> needs;
    if (thisProgram)
    {
        const std::string self = ThisTestProgram();
        if (self.empty())
            return "this program's path cannot be read (" + std::string(std::strerror(errno)) + ")";
        needs = ProgramRunNeeds(self);
    }
    for (const std::string& folder : folders)
        needs.push_back({UserNeed::kWriteIn, folder});
    for (const StorePlayerUser& user : users)
    {
        const std::string out = UserCannotReach(user.uid, user.gid, needs);
        if (!out.empty())
            return out;
    }
    return std::string();
}

std::vector<StorePlayerUser> StoreUsersInTurn(size_t players)
{
    std::vector<StorePlayerUser> users;
    for (size_t i = 0; i < players; ++i)
        users.push_back(i % 2 == 0 ? kStorePrivateUser : kStoreOtherPlayerUser);
    return users;
}

const std::vector<StoreLeftLockFile>& StoreLeftLockFiles()
{
    // Static, because the table below keeps its address after the function returns.
    static constexpr StorePlayerUser kRoot{0, 0, 022};
    static const std::vector<StoreLeftLockFile> kinds = {
        {"no lock file left: the other user's first save makes it", nullptr},
        {"the folder owner's lock file of 0600", &kStoreOtherPlayerUser},
        {"the other user's lock file of 0600", &kStorePrivateUser},
        {"root's lock file of 0600", &kRoot},
    };
    return kinds;
}

bool MakeStoreOtherUsersFolder(const std::string& path, mode_t mode)
{
    // The mode is set last, by chmod, so that the umask cannot cut it: with 022, mkdir would turn
    // 0733 into 0711.
    return mkdir(path.c_str(), 0700) == 0 && chown(path.c_str(), kStoreOtherUser, kStoreOtherGroup) == 0 && chmod(path.c_str(), mode) == 0;
}

bool PutStoreLockFileOf(const std::string& lockPath, uid_t owner, gid_t group, mode_t mode)
{
    const int fd = open(lockPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool put = fchown(fd, owner, group) == 0 && fchmod(fd, mode) == 0;
    close(fd);
    return put;
}

void PutStoreFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string StoreFileText(const std::string& path)
{
    std::string out;
    ReadOwnFile(path, 1 << 26, out);
    return out;
}

int StoreNoHardLinks(const char*, const char*)
{
    // link gives EPERM on a file system without hard links, and a caller can tell this failure
    // from others by errno alone.
    errno = EPERM;
    return -1;
}

std::vector<std::string> StoreFolderOthers(const std::string& folder, std::initializer_list<std::string> known)
{
    std::vector<std::string> others;
    for (const std::string& name : FolderEntryNames(folder))
        if (std::find(known.begin(), known.end(), name) == known.end())
            others.push_back(name);
    return others;
}

std::string StoreLeftLockFileAfterItsOwnersSave(const StorePlayerUser& owner, const std::string& folder, const std::string& lockPath)
{
    struct stat info;
    if (stat(lockPath.c_str(), &info) != 0)
        return "the lock file is gone (" + std::string(std::strerror(errno)) + ")";
    // All three read bits must be set: 0644 passes, while 0640 fails for want of the last.
    if (owner.uid != 0)
        return (info.st_mode & 0444) == 0444 ? std::string() : "not every user may read the lock file";
    if (info.st_uid != 0 || (info.st_mode & 07777) != 0600)
        return "a run as root changed root's lock file in the user's folder";
    // Removing a name takes write permission on the folder, not on the file, so the owner can
    // remove a file that it cannot open.
    if (RunAsStoreOtherUser(folder, [&] { return unlink(lockPath.c_str()) == 0 ? 0 : 1; }) != 0)
        return "the folder's owner could not remove root's lock file";
    return std::string();
}

std::string StorePathOfLength(const std::string& folder, size_t length)
{
    // Each round adds 201 bytes and leaves at least 2, enough for a slash and a one-byte name.
    // With a folder of 20 bytes and a length of 500, the remainder goes 480, 279, 78: two folders,
    // then a file name of 77. The sizes are unsigned, so length must exceed the folder's by at
    // least 2.
    constexpr size_t kFolderName = 200;
    std::string path = folder;
    while (length - path.size() > kFolderName + 2)
        path += "/" + std::string(kFolderName, 'f');
    return path + "/" + std::string(length - path.size() - 1, 'p');
}

std::string ReadStorePipeToEnd(int fd)
{
    std::string all;
    char buffer[4096];
    // read gives 0 only when every copy of the write end is closed, the caller's own included;
    // until then this blocks. An error other than EINTR ends the loop with what was read so far.
    for (ssize_t n = 0; (n = read(fd, buffer, sizeof(buffer))) != 0;)
    {
        if (n > 0)
            all.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR)
            break;
    }
    return all;
}

std::vector<StoreLockFile> StoreLockFiles()
{
    std::vector<StoreLockFile> kinds;
    if (geteuid() == 0)
        kinds.push_back({"another user's lock file", true, &PutOthersStoreLock});
    kinds.push_back({"a read-only lock file", true, &PutReadOnlyStoreLock});
    kinds.push_back({"a lock file that cannot be opened", false, &PutUnopenableStoreLock});
    kinds.push_back({"a link to nothing", false, &PutStoreLockLinkToNothing});
    kinds.push_back({"a named pipe", false, &PutStoreLockPipe});
    kinds.push_back({"a folder", false, &PutStoreLockFolder});
    return kinds;
}

bool StorePlayerLowered(StorePlayersLowered lowered, size_t player)
{
    // With kEveryOther, players 1, 3, 5 are lowered and player 0 is not.
    return lowered == StorePlayersLowered::kAll || (lowered == StorePlayersLowered::kEveryOther && player % 2 == 1);
}

StoreLockHeldElsewhere::StoreLockHeldElsewhere(const std::string& lockPath)
{
    m_File = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // Opening a folder with O_CREAT fails with EISDIR. flock needs no write access, so a read-only
    // descriptor serves for it.
    if (m_File < 0 && errno == EISDIR)
        m_File = open(lockPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // LOCK_NB never waits: where someone else has the lock, Held() is false, and a test must ask
    // before it relies on the lock.
    m_Held = m_File >= 0 && flock(m_File, LOCK_EX | LOCK_NB) == 0;
}

StoreLockHeldElsewhere::~StoreLockHeldElsewhere() { Release(); }

void StoreLockHeldElsewhere::Release()
{
    // Closing lets the lock go only when no forked process still has a copy of the descriptor. A
    // second call finds -1 and does nothing.
    if (m_File >= 0)
        close(m_File);
    m_File = -1;
    m_Held = false;
}

StoreLockWait::StoreLockWait(int milliseconds, int retryMilliseconds)
{
    OwnFileSaveLock::SetWaitForTests(milliseconds, retryMilliseconds);
}

// Sets 0, not the value from before, so these objects do not nest: the first to go ends the
// other's setting too.
StoreLockWait::~StoreLockWait() { OwnFileSaveLock::SetWaitForTests(0); }

std::vector<StoreTwoSaves> StorePlayersSaveBesideAHolder(int players, StoreLockHeldElsewhere& holder,
                                                         const std::function<bool(int player, bool again)>& save)
{
    // answered carries one byte from each player; go never carries any, and its end of file is the
    // signal to save again.
    int answered[2], go[2];
    if (pipe(answered) != 0 || pipe(go) != 0)
        return std::vector<StoreTwoSaves>(static_cast<size_t>(players));
    std::vector<pid_t> children;
    for (int i = 0; i < players; ++i)
    {
        const pid_t child = fork();
        if (child == 0)
        {
            // The child's copy of the holder's descriptor would keep the lock held after the holder lets go.
            holder.Release();
            close(answered[0]);
            // A copy of the write end kept here would stop this child from ever seeing the end of
            // file it waits for.
            close(go[1]);
            const bool first = save(i, false);
            const char byte = first ? '1' : '0';
            const bool told = write(answered[1], &byte, 1) == 1;
            char wait = 0;
            // The parent closing its end lets all go at once.
            while (read(go[0], &wait, 1) < 0 && errno == EINTR)
            {
            }
            const bool second = save(i, true);
            // Bit 2 is the first save and bit 1 the second, so a player refused at first and then
            // served exits with 1. 4 means its answer never reached the parent.
            _exit(!told ? 4 : (first ? 2 : 0) | (second ? 1 : 0));
        }
        if (child > 0)
            children.push_back(child);
    }
    // Without this, the read below would block for good if a player died before answering, since
    // the parent itself would still be a writer.
    close(answered[1]);
    close(go[0]);
    size_t count = 0;
    char byte = 0;
    while (count < children.size())
    {
        const ssize_t n = read(answered[0], &byte, 1);
        if (n == 1)
            ++count;
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(answered[0]);
    // The lock goes before the signal, so no second save can start while the holder still has it.
    holder.Release();
    close(go[1]);
    std::vector<StoreTwoSaves> saves;
    for (pid_t child : children)
    {
        int status = 0;
        StoreTwoSaves two;
        if (waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) < 4)
        {
            two.first = (WEXITSTATUS(status) & 2) != 0;
            two.second = (WEXITSTATUS(status) & 1) != 0;
        }
        saves.push_back(two);
    }
    saves.resize(static_cast<size_t>(players));
    return saves;
}

StoreChildProcess::~StoreChildProcess()
{
    // A reaped process's id may be given to another process, which the kill would hit. An id of 0
    // or -1 would signal a whole group, or every process within reach.
    if (m_Pid <= 0 || m_Reaped)
        return;
    kill(m_Pid, SIGKILL);
    waitpid(m_Pid, nullptr, 0);
}

bool StoreChildProcess::WaitUntilStopped()
{
    int status = 0;
    pid_t got = -1;
    while ((got = waitpid(m_Pid, &status, WUNTRACED)) < 0 && errno == EINTR)
    {
    }
    if (got != m_Pid)
        return false;
    if (WIFSTOPPED(status))
        return true;
    // waitpid has collected the ended child, so the destructor must leave its id alone.
    m_Reaped = true;
    return false;
}

int StoreChildProcess::ContinueAndWait()
{
    kill(m_Pid, SIGCONT);
    int status = 0;
    pid_t got = -1;
    while ((got = waitpid(m_Pid, &status, 0)) < 0 && errno == EINTR)
    {
    }
    m_Reaped = got == m_Pid;
    // A child ended by a signal gives -1 as well, but still counts as reaped.
    return m_Reaped && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
