#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <sys/types.h>
#include <vector>

// "nobody", the unprivileged user (and group) that root's tests save as, and whose files they make.
constexpr uid_t kStoreOtherUser = 65534;
constexpr gid_t kStoreOtherGroup = 65534;

// Runs body in a child process that is kStoreOtherUser (the caller is root) and gives its exit code,
// or one of these: the child could not become the user, or folder is out of its reach (it cannot
// write and search it: a test asks StoreUsersCannotReach first, and skips); -1 when the child did not
// exit.
constexpr int kStoreOtherUserCannotBecome = 2;
constexpr int kStoreOtherUserOutOfReach = 3;
int RunAsStoreOtherUser(const std::string& folder, const std::function<int()>& body);

// A user that a store's player runs as, in a process of its own, and the umask it makes its files under.
struct StorePlayerUser
{
    uid_t uid;
    gid_t gid;
    mode_t umask;
};
constexpr StorePlayerUser kStoreOtherPlayerUser{kStoreOtherUser, kStoreOtherGroup, 022};
// uid 1000, whose umask of 077 makes every file it makes its own alone.
constexpr StorePlayerUser kStorePrivateUser{1000, 1000, 077};
// Becomes the user for good, in a child process of root's; false when it cannot.
bool BecomeStorePlayerUser(const StorePlayerUser& user);
// As RunAsStoreOtherUser, as the given user.
int RunAsStorePlayerUser(const StorePlayerUser& user, const std::string& folder, const std::function<int()>& body);
// What the first of the users that cannot cannot reach of what their players need: the folders they
// make and remove files in, and, with thisProgram, this program, which they run again (UserCannotReach);
// empty when every one reaches all. A test asks before it starts a player of another user's, and skips
// with the answer.
std::string StoreUsersCannotReach(const std::vector<StorePlayerUser>& users, const std::vector<std::string>& folders, bool thisProgram);
// Players of the two users in turn, as many as asked, kStorePrivateUser's first.
std::vector<StorePlayerUser> StoreUsersInTurn(size_t players);
// A lock file of 0600 left beside a store's file before its players save (by an earlier run, or
// copied there), and whose it is.
struct StoreLeftLockFile
{
    const char* name;
    const StorePlayerUser* owner; // null: none is left, the first save of kStorePrivateUser's makes it
};
// None, the folder owner's (kStoreOtherPlayerUser's), the other user's (kStorePrivateUser's) and root's.
const std::vector<StoreLeftLockFile>& StoreLeftLockFiles();
// Makes a folder of kStoreOtherUser's with the mode (0733: one that others may write in but not read).
bool MakeStoreOtherUsersFolder(const std::string& path, mode_t mode);
// Puts an empty lock file of the owner's and group's, with the mode, at the lock's name (the caller is
// root where the owner is another user); false when it cannot.
bool PutStoreLockFileOf(const std::string& lockPath, uid_t owner, gid_t group, mode_t mode);
// Writes the bytes to the path as any program would, through a link there, over what stands there.
void PutStoreFile(const std::string& path, const std::string& bytes);
// What the own-file reader reads of the file (up to 64 MiB); empty where it reads nothing.
std::string StoreFileText(const std::string& path);
// Stands in for the system's hard links (OwnFileWriteOptions::linkName) where it has none: fails with EPERM.
int StoreNoHardLinks(const char* from, const char* to);
// What the folder holds besides the names given, each a name, sorted: a temporary left behind shows here.
std::vector<std::string> StoreFolderOthers(const std::string& folder, std::initializer_list<std::string> known);
// After the first save by the owner of the lock file left before: every user may read the lock file
// now, or, where that owner is root, whose run saves in the user's folder as the user and may not change
// a lock file of root's there, it is left as it was (root's, of 0600) and the folder's owner removes it,
// as the user may, so that the players after start with no lock file. Why not, or empty.
std::string StoreLeftLockFileAfterItsOwnersSave(const StorePlayerUser& owner, const std::string& folder, const std::string& lockPath);
// A path of length bytes in folder: folders of 200-byte names, and a file whose name takes the rest.
std::string StorePathOfLength(const std::string& folder, size_t length);
// All that can be read from fd until its writers have closed it.
std::string ReadStorePipeToEnd(int fd);

// What can stand at a store's lock name and keep a saver from opening it for writing: a lock file of
// another user's (mode 0644, as a run as root leaves one beside the user's file), one the user made
// read-only, one that cannot be opened at all (which root alone can lock), and what is no lock file: a
// link to nothing, a named pipe, a folder. A saver that is root here lowers its power to open any file
// first (WithoutReadOverride), so that it meets these as another user would.
struct StoreLockFile
{
    const char* name;
    bool lockable; // a saver can still lock it (it can read it)
    bool (*put)(const std::string& lockPath); // false when it cannot be made here
};

// The kinds; another user's lock file can only be made by root, and is left out otherwise.
std::vector<StoreLockFile> StoreLockFiles();

// Which of the players that share a store meet its files as a user who is not root would.
enum class StorePlayersLowered
{
    kNone,
    kAll,
    // Every other one, so that where the test runs as root, players that can lock a lock file of 0600
    // and players that cannot save one store side by side.
    kEveryOther,
};
bool StorePlayerLowered(StorePlayersLowered lowered, size_t player);

// The lock held by another saver (a descriptor of the test's own: a lock of its open file keeps out
// every other open of the file, this process's too) until the object goes. At a folder, the folder's
// lock, as a saver holds it whose lock file cannot serve.
class StoreLockHeldElsewhere
{
public:
    explicit StoreLockHeldElsewhere(const std::string& lockPath);
    ~StoreLockHeldElsewhere();
    StoreLockHeldElsewhere(const StoreLockHeldElsewhere&) = delete;
    StoreLockHeldElsewhere& operator=(const StoreLockHeldElsewhere&) = delete;

    bool Held() const { return m_Held; }
    void Release();

private:
    int m_File = -1;
    bool m_Held = false;
};

// A lock held elsewhere is waited for this long while the object lives, instead of the saver's own
// bound, and once a wait ran out for retryMilliseconds (0: a tenth of that).
//
// Where a test's savers are all healthy, they wait kStoreLockWaitOnABusyDisk: far longer than any save
// takes, even one of several taking turns beside a process that writes and syncs large files to the
// same disk, so that only a lock that is never let go runs a wait out.
constexpr int kStoreLockWaitOnABusyDisk = 120000;
class StoreLockWait
{
public:
    explicit StoreLockWait(int milliseconds, int retryMilliseconds = 0);
    ~StoreLockWait();
    StoreLockWait(const StoreLockWait&) = delete;
    StoreLockWait& operator=(const StoreLockWait&) = delete;
};

// What one player's two saves were answered.
struct StoreTwoSaves
{
    bool first = false;  // while the holder held the lock
    bool second = false; // after it let go
};

// Players, each a process of its own, each save a change of their own (save(player, false)) while the
// holder holds the store's lock for good, as one stopped mid-save does; once all have been answered, the
// holder lets go and each saves again (save(player, true)), as its next save would. What each save was
// answered, in player order (both false for a player that did not end).
std::vector<StoreTwoSaves> StorePlayersSaveBesideAHolder(int players, StoreLockHeldElsewhere& holder,
                                                         const std::function<bool(int player, bool again)>& save);

// Ends a child process (one left stopped, too) when the object goes, unless it was reaped.
class StoreChildProcess
{
public:
    explicit StoreChildProcess(pid_t pid) : m_Pid(pid) {}
    ~StoreChildProcess();
    StoreChildProcess(const StoreChildProcess&) = delete;
    StoreChildProcess& operator=(const StoreChildProcess&) = delete;

    pid_t Pid() const { return m_Pid; }
    // Waits until it stops; false when it ended instead.
    bool WaitUntilStopped();
    // Lets a stopped one go on and waits for its end: its exit status, or -1.
    int ContinueAndWait();

private:
    pid_t m_Pid;
    bool m_Reaped = false;
};
