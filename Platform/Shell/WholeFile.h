#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// The whole of a file (a system file under /proc or /sys, or one of the shell's own) into out. The
// file is opened close-on-exec, so a program the process starts meanwhile does not inherit it. False
// when it cannot be opened or read; out then holds what was read.
bool ReadWholeFile(const std::string& path, std::string& out);

// The files the player keeps in its own folders (the shader cache, the preferences, the game-services
// store, the vendor identifier, ...) are read only through ReadOwnFile: whatever stands at such a path
// (a folder, a named pipe, a link to a device, a sparse file of many gigabytes) neither blocks the
// player nor makes it read or allocate more than the caller's bound.
//
// The bound that every store of the player's own folders reads with, far above anything the engine
// writes there: a store whose contents would come to more is not written.
constexpr size_t kOwnFileMaxBytes = size_t(64) << 20;

enum class OwnFileRead
{
    kRead,     // out holds the whole file
    kMissing,  // nothing stands at the path, or a folder on the way is missing or is not a folder
    kNotAFile, // a folder, a named pipe, a device or a socket stands there; it is not opened
    kTooLarge, // a file of more than the bound; none of it is read
    kFailed,   // it could not be opened or read (the reason is the system's)
};

struct OwnFileResult
{
    OwnFileRead outcome = OwnFileRead::kRead;
    // Why the file was not read, as a phrase that follows the file's name ("is a named pipe, not a
    // file"); empty when it was read or is missing.
    std::string reason;
    int error = 0; // errno for kFailed
};

// What stands at a path that is not a regular file, as the end of a sentence about it ("is a named
// pipe, not a file"). The engine's file layer tells its refusals in the same words.
std::string FileKindReason(mode_t mode);

// The one open of a file by path for the engine's file layer and the platform's readers. It never
// waits: a named pipe or a device opens without blocking, and unless anyKind only a regular file is
// opened at all; anything else is refused unopened (looked at first: opening a device can have effects
// of its own) and the reason is its kind. The descriptor is close-on-exec, never a controlling
// terminal, and in blocking mode once open. access holds O_RDONLY, O_WRONLY or O_RDWR and any of
// O_CREAT, O_TRUNC, O_APPEND, O_NOFOLLOW. -1 on failure, with the reason ("is a named pipe, not a
// file", "cannot be opened (Permission denied)") and, when given, errno (0 for a refused kind).
int OpenFileDescriptor(const std::string& path, int access, bool anyKind, std::string& reason, int* error = nullptr);

// The folder that holds the path: "." for a bare name, "/" for a name at the root.
std::string OwnFileFolder(const std::string& path);
// Whether no file can be saved at the path whatever is made on the way to it: a name in it is longer than
// a folder entry takes, or the whole, or a name a save makes beside it (its lock file, a temporary with
// the longest tail it may take), is longer than a path may be.
bool OwnFileNameTooLong(const std::string& path);

// What a run as root makes in a folder of another user's (a folder, an own file, a lock file) is given to
// that folder's owner and group, so that the user's own runs can write it later; made by another user, or
// in a folder of root's, it stays as it was made. GiveToFolderOwner gives the file or folder open at fd,
// made in folder.
void GiveToFolderOwner(int fd, const std::string& folder);
// mkdir(2), and the folder made given as above. False, with errno set, when it was not made (EEXIST for
// anything that stands there).
bool MakeOwnFolder(const std::string& path, mode_t mode);

using OwnFileReadFunction = ssize_t (*)(int fd, void* data, size_t size);

// Reads the regular file at path, of at most maxBytes, into out (emptied first, and left empty unless
// the whole file was read). A link is followed, to a regular file only. The file is opened without
// blocking, so a pipe put there after the check cannot stall the read either. readBytes stands in for
// read(2) where tests need a failing one.
OwnFileResult ReadOwnFile(const std::string& path, size_t maxBytes, std::string& out, OwnFileReadFunction readBytes = nullptr);

// Where a save of the file at path goes: the path itself, or, when a symbolic link stands there, the
// file the link leads to in the end (for a link to nothing, the path that the last link names). A
// save writes its temporary file beside that target and renames it onto the target, so the link stays
// and its target gets the new bytes.
std::string OwnFileSaveTarget(const std::string& path);

// A run as root (the player started with sudo in a user's home) follows a link that another user may
// have chosen (one in a folder of theirs, or one of theirs in a folder others may write in too) only to
// what that user could write themselves: a file of theirs, or a new name in a folder of theirs that
// they may write in (where folders are still to be made, the first of them; where a folder, a named
// pipe or anything else but a file stands, whoever's, a name a save puts a file in). It reaches the
// file one name at a time, following each link on the way itself, and saves in the folder it reached,
// held open.
// Elsewhere (a name in a folder of root's, another user's file, a file of root's) WriteOwnFile writes
// nothing there and fails, and OwnFileSaveLock makes no lock file; OwnFileLinkRefusal says why, as a
// phrase that follows the path's name ("is a link in a folder of uid 1000's to '/root/prefs.bin', a
// new name in a folder of root's: ..."), for the store to tell before it reads, makes folders or saves.
// Empty for any other run, and where every such link leads where its user could write.
std::string OwnFileLinkRefusal(const std::string& path);

// Keeps a damaged file under the first free name of "<path>.corrupt", "<path>.corrupt.1", ... (a set-aside
// copy never replaces an earlier one), naming it in aside. A link is moved itself, never its target.
// False, with errno set, when it cannot.
bool SetAsideDamagedFile(const std::string& path, std::string& aside);

// The one write of the player's own files (the preferences, the game-services store, the vendor
// identifier, the caches' records and files, the cloud event blocks). The bytes go whole to a temporary
// file of this process's own beside the file, "<name>.quarn-save.<pid>.<n>" (for a name too long to
// take that tail within a folder entry's 255 bytes, the name's start and "~" and a hash of the whole
// name in place of <name>), made where whatever stood at that name was removed first
// (O_CREAT|O_EXCL|O_NOFOLLOW|O_NONBLOCK: a link or a pipe planted there is neither followed nor waited
// on), flushed to the disk, and renamed over the file: a reader, and a kill at any moment, finds the
// old file or the new one whole, never a mix. Its names are made, looked at and renamed in the file's
// folder as the write found it, held open meanwhile: a folder or a link put on the way as it writes
// takes nothing of the save. A file made anew keeps the whole mode of the one it
// replaces (a 0600 file stays 0600, a set-group bit stays), its extended attributes (its access list
// among them: the users and groups it names keep their access), and its owner and group where the
// saver may give them (root saving over a user's file leaves it the user's; a user saving over
// another's file makes it the user's own, with the group kept where the user belongs to it). An access
// list that cannot be kept leaves the owning group its own entry's access, not the list's mask, so
// that nobody gains access by the save. A file made where none stood is given as GiveToFolderOwner
// says.

// Where the new file goes.
enum class OwnFileWriteTarget
{
    kName,       // the name itself: whatever stands there, a link too, gives way (caches)
    kLinkTarget, // a link at the name stays and the file it leads to is replaced (stores a user may link)
};

// How much of the save must survive a power loss.
enum class OwnFileSync
{
    kFile,          // the file's bytes reach the disk before its name does: the old or the new file, whole
    kFileAndFolder, // and the folder's entry as well: a save that returned survives (the stores)
};

// Stand in for write(2), link(2) and fsetxattr(2) where tests need failing ones.
using OwnFileWriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
using OwnFileLinkFunction = int (*)(const char* existing, const char* name);
using OwnFileSetAttributeFunction = int (*)(int fd, const char* name, const void* value, size_t size, int flags);

struct OwnFileWriteOptions
{
    OwnFileWriteTarget target = OwnFileWriteTarget::kName;
    OwnFileSync sync = OwnFileSync::kFileAndFolder;
    // The file is made only where nothing stands: the whole temporary is linked to the name, which
    // never replaces one, so of several writers the first wins and the others find its file
    // (kExists). Where the file system has no hard links, the name is made O_CREAT|O_EXCL and written
    // in place, and a reader may meanwhile find it short.
    bool createOnly = false;
    mode_t mode = 0644; // of a file made where none stood (the umask applies)
    OwnFileWriteFunction writeBytes = nullptr;
    OwnFileLinkFunction linkName = nullptr;
    OwnFileSetAttributeFunction setAttribute = nullptr;
};

enum class OwnFileWrite
{
    kWritten,
    kExists, // createOnly: a file stood at the name already; nothing was written
    kFailed,
};

struct OwnFileWriteResult
{
    OwnFileWrite outcome = OwnFileWrite::kWritten;
    // For kFailed, what failed and where, as a phrase of its own: "no file could be made in '/a/b'
    // (Permission denied)", "'/a/b/prefs.bin' could not be written (No space left on device)", "the new
    // file could not be renamed to '/a/b/prefs.bin' (Is a directory)". It names the folder or the file
    // where the write failed (the link's target for kLinkTarget), never the numbered temporary, so
    // that the same failure reads the same at every save.
    std::string reason;
    int error = 0;
    std::string written; // the path the file was written to (the link's target, for kLinkTarget)
    // What of the replaced file the new one could not keep, as a phrase that follows the file's name
    // ("lost its attribute 'user.note' (Operation not supported)"); empty when it kept everything. The
    // file is written all the same, never with more access for anyone than the old one gave.
    std::string notKept;
};

OwnFileWriteResult WriteOwnFile(const std::string& path, std::string_view bytes, const OwnFileWriteOptions& options = {});
// The file is the pieces one after another, never gathered in memory (a cache's head and its block).
OwnFileWriteResult WriteOwnFile(const std::string& path, const std::vector<std::string_view>& pieces,
                                const OwnFileWriteOptions& options = {});
// What a save could not keep, as a sentence to tell ("'/a/prefs.bin' was saved but lost its attribute
// 'user.note' (Operation not supported)"), the first time it comes for that file in this process; empty
// when there is nothing, or nothing new, to tell. The caller tells it when its own locks are let go.
std::string OwnFileNotKeptToTell(const OwnFileWriteResult& written);
// Tells that at once as a warning, for a caller that holds no lock a log listener may need (the caches).
void TellOwnFileNotKept(const OwnFileWriteResult& written);

// Holds the lock that every saver of one own file takes from its read to its rename, so that players
// sharing the file save one after the other and each lays its change over what the others saved. The
// lock file is "<file>.lock" beside the file that is written (a link's target), so that two links to
// one file share one lock; for a name too long to take ".lock", the shortened stem its temporaries
// have stands for "<file>". The lock needs no write access: a lock file that can only be read (another
// user's, or one made read-only) serves all the same, and one made here is made readable to every user
// whatever the umask, so that no other user's saver is kept from it; so is one of this user's own that
// not every user may read (an empty file with one link, opened without following a link: never another
// file that a name there leads to). One made here beside another user's file is given to that file's
// owner and group, where this process may, and one made where the file is still to be made, as
// GiveToFolderOwner says.
//
// The lock file is never followed nor waited on to open: a link there would make (or open) whatever it
// names, and a pipe, a device or a folder is no file to lock. Where it cannot serve (that, one that can
// be opened neither way, one that cannot be locked, or none where none can be made: no room, or a name
// too long), the lock of the folder that holds the file stands in for it, taken whole (StandIn names the
// folder); every saver that holds the lock file also takes the folder's lock, shared, so that a saver
// that cannot use the lock file (root's lock file of 0600 serves root alone) still excludes those that
// can, and they it, while savers of other files in the folder go on side by side. Only where the folder
// cannot be locked either (StandInProblem says why) does the save go on unlocked. Without the lock file
// and the folder to write it in (a folder missing, or one that cannot be written) it goes on unlocked
// too, and its write tells why it failed.
//
// A saver that holds the lock file but cannot lock the folder (one it may write in but not read) keeps
// out every saver that opens the lock file, and only those; one that stands in keeps out every saver
// that locks the folder, and only those; one that holds both keeps out every saver that takes either.
// Where that may leave out a saver of another user's (a lock file not every user may read, which this
// saver cannot change, beside a folder that some may write in but not read), Unassured says so, and
// the save goes on.
//
// A lock that another process holds through a whole wait is not given up on: that process may be
// stopped mid-save, and a save made beside it would be lost when it goes on and renames its own file,
// read before, over this one. The caller does not save then (TimedOut) and keeps its change for a later
// save, so that every save made is made under the lock, and the stopped process's own save, when it
// goes on, replaces nothing that was saved meanwhile.
enum class OwnFileLockWait
{
    // Up to OwnFileSaveLock::kWaitMilliseconds, or kRetryWaitMilliseconds once a wait for this lock ran
    // out, until one has it again.
    kWait,
    // Tried once: a lock held elsewhere is left for a later try, and is not TimedOut.
    kTryOnce,
    // As kWait; but once a wait for this lock ran out it is tried once, and held elsewhere it counts as
    // TimedOut: the saves a quit still makes, so that the quit is held up about one wait in all, however
    // many there are.
    kWaitUnlessRanOut,
};

class OwnFileSaveLock
{
public:
    // How long a save waits for a lock that another process holds, far above what a healthy save takes
    // (milliseconds).
    static constexpr int kWaitMilliseconds = 10000;
    // Once a wait ran out, how long each later save of this process waits for that lock, until one has
    // it again: long enough for any healthy save to end, short enough that a holder stopped for good
    // holds a quit's few saves (the preferences at the pause and at the end) about one wait in all.
    static constexpr int kRetryWaitMilliseconds = 1000;

    // Waits until the lock is held, or until the wait has passed (TimedOut).
    explicit OwnFileSaveLock(const std::string& path, OwnFileLockWait wait = OwnFileLockWait::kWait);
    ~OwnFileSaveLock();
    OwnFileSaveLock(const OwnFileSaveLock&) = delete;
    OwnFileSaveLock& operator=(const OwnFileSaveLock&) = delete;

    // The save is made under a lock every saver of the file respects: the lock file's, or the folder's
    // in its place.
    bool Held() const { return m_Held; }
    // Another process held the lock for the whole wait: the caller does not save now.
    bool TimedOut() const { return m_TimedOut; }
    const std::string& LockPath() const { return m_Path; }
    // Why the lock file cannot serve, as a phrase that follows its name ("is a named pipe, not a file",
    // "cannot be opened (Permission denied)", "cannot be made (No space left on device)"); empty when it
    // serves, when its folder is missing or cannot be written, and when a lock tried once was busy.
    const std::string& Problem() const { return m_Problem; }
    // The folder whose lock stands in for a lock file that cannot serve, while it is held.
    std::string StandIn() const { return m_Held && !m_Problem.empty() ? OwnFileFolder(m_Path) : std::string(); }
    // Why the folder's lock could not stand in either ("cannot be opened (Permission denied)"): the save
    // goes on unlocked.
    const std::string& StandInProblem() const { return m_StandInProblem; }
    // For a lock file that cannot serve, the end of a sentence that tells it after the store's words for
    // the lock file ("Player preferences lock file '/a/prefs.bin.lock' "): the problem, what stands in
    // for it and what the user may remove or change. saved says what the store saves ("preferences are
    // saved"); quote goes around the folder's name.
    std::string UnusableText(std::string_view saved, std::string_view quote) const;
    // Why the lock held may not keep out every other saver of the file, as a phrase that follows the lock
    // file's name, with what the user may change ("is held, but not every user may open it, and its
    // folder '/a', whose lock keeps out those who cannot, cannot be opened (Permission denied): ...");
    // empty when it does.
    const std::string& Unassured() const { return m_Unassured; }
    // For TimedOut, what was held elsewhere, as a phrase that follows the lock file's name ("is still held
    // by another process after 10 seconds").
    const std::string& HeldElsewhere() const { return m_HeldElsewhere; }

    // Tests only: how long a lock held elsewhere is waited for, and waited for again once a wait ran
    // out (0: a tenth of the first); 0 puts back kWaitMilliseconds and kRetryWaitMilliseconds.
    static void SetWaitForTests(int milliseconds, int retryMilliseconds = 0);

private:
    void Release();

    std::string m_Path;
    std::string m_Problem;
    std::string m_StandInProblem;
    std::string m_HeldElsewhere;
    std::string m_Unassured;
    int m_File = -1;
    int m_Folder = -1;
    bool m_Held = false;
    bool m_TimedOut = false;
    bool m_Missing = false;          // nothing stands at the lock file's name, and none could be made
    bool m_FolderUnreadable = false; // the folder could not be opened for want of read permission
};

// What of a save lock's problems is still to be told.
struct OwnFileLockTell
{
    bool unusable = false;      // the lock file cannot serve (Problem), and what stands in (StandIn, StandInProblem)
    bool unassured = false;     // the lock held may not keep out every saver (Unassured); the store saves
    bool heldElsewhere = false; // another process held it through the whole wait (HeldElsewhere); the store does not save
};

// What a store has told of its save lock's problems, so that each is told once: a lock file that cannot
// serve and a lock that may not keep out every saver, once for the store; a lock another process held
// through a whole wait, once until a save has the lock again (the saves meanwhile are not made).
class OwnFileLockProblems
{
public:
    // What of this lock's problems is still to be told; it counts as told from here on.
    OwnFileLockTell Next(const OwnFileSaveLock& saving);

private:
    bool m_ToldUnusable = false;
    bool m_ToldUnassured = false;
    bool m_ToldHeldElsewhere = false;
};

// A write killed before its rename leaves its temporary behind, and the clean-ups below remove those.
// A temporary is removed only when no save can still be writing it. That its process looks gone does
// not tell so: a player in another pid namespace (a sandboxed one sharing the folder) takes every process
// outside it for gone, and would remove a live save's temporary, whose rename then fails. So a temporary
// whose process looks gone is removed only
// - under the file's save lock, which every saver holds from its read to its rename (the preferences,
//   the game-services store: RemoveStaleSaveTemporaries), or
// - where the file has no save lock (RemoveStaleOwnTemporaries, RemoveStaleOwnTemporariesIn,
//   RemoveStaleTemporariesNamedBy: the vendor identifier, the caches, the cloud event blocks and
//   downloads), once nothing has written it for kOwnSaveStaleSeconds, far longer than any save takes;
//   a killed save's temporary waits that long for a later start.
// Only a regular file of this user's, named as WriteOwnFile names its temporaries, is taken to be one; a
// process's own temporaries, those of a process it sees running and everything else are left alone.
constexpr long kOwnSaveStaleSeconds = 24 * 60 * 60;
// Whether what stands at the path (a link itself, not what it leads to) was last changed at least
// kOwnSaveStaleSeconds ago, so that no save can be under way in it: a temporary that is still being
// written, or a folder whose files a save is still making. False when nothing stands there, and for a
// time ahead of the clock.
bool OwnFileLeftSinceAnySave(const std::string& path);

// The temporaries of the file at path (beside it), or of every file in a folder.
void RemoveStaleOwnTemporaries(const std::string& path);
void RemoveStaleOwnTemporariesIn(const std::string& folder);
// The same clean-up for temporaries that a store's writes named otherwise before they went through
// WriteOwnFile: pidOf gives the pid a name carries, 0 for a name that is no such temporary.
using TemporaryPidFunction = long (*)(std::string_view name);
void RemoveStaleTemporariesNamedBy(const std::string& folder, TemporaryPidFunction pidOf);
// The clean-up for a file that is saved under OwnFileSaveLock, beside the file and beside a link's
// target: only the holder of the file's save lock removes its temporaries, of any age. The lock is tried
// once, and only when a temporary looks stale: when another process holds it, or it cannot be had, the
// temporaries stay for a later start.
void RemoveStaleSaveTemporaries(const std::string& path);
// Whether the name is one WriteOwnFile gives its temporaries (a cache leaves them out of its listing).
bool IsOwnTemporaryName(std::string_view name);
// The number the next temporary this process makes takes: "<name>.quarn-save.<pid>.<number>" (tests
// plant things at the names the next write takes).
unsigned NextOwnTemporaryNumber();
