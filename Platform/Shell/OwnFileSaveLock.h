#pragma once
#include <string>
#include <string_view>
#include <sys/types.h>

#include "Platform/Shell/OwnFileNames.h"

class OwnFileIdentity;

// Holds the lock that every saver of one own file takes from its read to its rename, so that players
// sharing the file save one after the other and each lays its change over what the others saved. The
// lock file is "<file>.lock" beside the file that is written (a link's target), so that two links to
// one file share one lock; for a name too long to take ".lock", the shortened stem its temporaries
// have stands for "<file>". The lock needs no write access: a lock file that can only be read (another
// user's, or one made read-only) serves all the same, and one made here is readable to every user
// whatever the umask from the moment it has a name (made without one and linked to it, where the file
// system allows), so that no other user's saver is kept from it; so is one of this user's own that
// not every user may read (an empty file with one link, opened without following a link: never another
// file that a name there leads to). One made here beside another user's file is given to that file's
// owner and group, where this process may. A run as root makes and locks it, in another user's hands,
// as that user (OwnFileIdentity.h); where it may not take their identity, it makes and holds nothing,
// and Problem says why.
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
    struct Wait;
    // The lock file's part: opened (made where nothing stands) and locked whole, or Problem says why it
    // cannot serve. False when the save is to go on no further: another process held it through the wait,
    // or there is no folder to make it in.
    // folder is -1 where it cannot be reached, and unreachable then says why.
    bool TakeLockFile(int folder, int unreachable, const std::string& leaf, const Wait& wait, const OwnFileIdentity& acting);
    // The folder's part: locked shared beside the lock file, whole in its place.
    void TakeFolderLock(int folder, int unreachable, const Wait& wait, const OwnFileIdentity& acting);
    void NoteHeldElsewhere(const Wait& wait, std::string what);
    void Release();

    std::string m_Path;
    std::string m_Problem;
    std::string m_StandInProblem;
    std::string m_HeldElsewhere;
    std::string m_Unassured;
    // For a lock file or folder that a run as root, working as another user, may not open: as whom it
    // worked (OwnFileIdentity::DeniedAfterReason), told after the last reason.
    std::string m_AsWhom;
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
    // What of this lock's problems is still to be told; it counts as told from here on. Beside a save that
    // a run as root may not make at all for want of the rights of the user it works as (deniedSave), a
    // lock file that cannot serve is part of that one failure: it is left to be told by a later save.
    OwnFileLockTell Next(const OwnFileSaveLock& saving, bool deniedSave = false);

private:
    bool m_ToldUnusable = false;
    bool m_ToldUnassured = false;
    bool m_ToldHeldElsewhere = false;
};
