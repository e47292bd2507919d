#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

#include "Platform/Shell/OwnFileSaveLock.h"

class OwnFileIdentity;

// The application's entry in the system defaults store: a typed key-value table kept in one file per
// application. Numbers keep the type code they were written with ('i' int, 'q' long long, 'f' float,
// 'd' double, 'c' char/bool, ...) because typed reads depend on it. Writes are visible at once and
// reach the file on Synchronize (temporary file, then rename, then the folder synced), so a crash
// mid-write keeps the old file.
//
// Nothing is lost to a bad file: a damaged file is set aside under a name of its own and the store
// starts empty; a file that exists but cannot be read is kept, reported, and never written over
// until a later read succeeds (values set meanwhile are merged over it then). The file is read as the
// player's own files are (ReadOwnFile): a folder, a pipe or a device in its place, or a file of more
// than kOwnFileMaxBytes, is damage of the file, and a save that would come to more is refused. Every
// failure to read or write is reported as a warning naming the file and the reason.
//
// Several processes (or stores) may share one file, through its name or links to it: a save locks the
// ".lock" companion of the file it writes (OwnFileSaveLock), reads the file again, lays over it only
// the keys this store set or removed since its last save (after a RemoveAll, the keys set since alone),
// and writes the result (WriteOwnFile), so each keeps what the others saved.
//
// A file that is a symbolic link is read through it and saved onto the file it leads to: the link
// stays, and the lock is taken beside the target. The lock file is never followed: a link or anything
// else but a file there, or one that can be opened neither for writing nor for reading, is told once,
// and the store saves under the lock of the file's folder in its place, which every saver of the file
// respects (OwnFileSaveLock). A lock that another process holds longer than
// OwnFileSaveLock waits (one stopped mid-save) is told once until it is had again, and no save is made
// meanwhile: the changes are kept for the next save, and the run's last save tells those it could not
// save. A run as root reads and saves a file in another user's hands as that user (OwnFileIdentity.h),
// and so only what they could: what that user may not read or write (a link of theirs to a file of
// root's) is told once, and this run's values are kept in the store alone.
class DefaultsStore
{
public:
    struct Value
    {
        enum Kind : uint8_t { kNumber = 'n', kString = 's' };
        Kind kind = kNumber;
        char typeCode = 'i'; // numbers only
        int64_t integer = 0;  // integer type codes
        double real = 0.0;    // 'f' and 'd'
        std::string text;     // strings only

        // Float codes: toward zero, saturating at the ends of the range, NaN 0. Integer codes: the
        // low 32 bits, as the platform's intValue gives them.
        int32_t IntValue() const;
        float FloatValue() const;
        bool IsIntegerCode() const;
        bool IsFloatCode() const;
        // The same kind, type code and value, as the file keeps them (a real number to the bit).
        bool SameAs(const Value& other) const;
    };

    explicit DefaultsStore(std::string path);
    ~DefaultsStore();

    // The shared store of this process; its file comes from QUARN_PREFS_PATH, else
    // $XDG_CONFIG_HOME (or $HOME/.config)/quarn3d/<application>/prefs.bin, else, for a user the user
    // database gives no home, /tmp/quarn3d-<uid>/<application>/prefs.bin, in a folder that must be the
    // user's own (made 0700 by them; another user's, or anything but a folder, there is told, and the
    // preferences are not saved).
    static DefaultsStore& Standard();
    // Points the shared store at another file (tests, the command line); unsaved values are flushed first.
    static void SetStandardPath(const std::string& path);
    // The file the shared store uses or will use, without loading it.
    static std::string StandardPath();

    const std::string& GetPath() const { return m_Path; }

    // Reads the file unless that happened already (every other call does it on first use). False
    // when the file exists but could not be read.
    bool Load();

    bool Get(const std::string& key, Value& out);
    void SetInteger(const std::string& key, int64_t value, char typeCode = 'q');
    void SetFloat(const std::string& key, float value);
    void SetDouble(const std::string& key, double value);
    void SetString(const std::string& key, const std::string& value);
    bool Has(const std::string& key);
    void Remove(const std::string& key);
    // Removes every key: the next save leaves in the file only the keys set after this.
    void RemoveAll();
    std::vector<std::string> Keys();

    // Writes this store's changes to its file now (merged with what the file holds); false (after a
    // warning) when the file could not be written, the changes then kept for the next save. Changes
    // that are all what the file holds already (keys set to the values they have there, keys removed
    // that it lacks) are saved as they stand: nothing is written, and no lock is taken or waited for.
    bool Synchronize();
    // The run's last save: as Synchronize, and what it could not save is told as lost, key by key: the
    // keys this run set to other values than the file holds, and removed where the file has them (false
    // then; true when there was nothing to save, or nothing but what the file holds already). The store
    // is then not saved again unless it is changed (its destructor saves nothing more).
    bool SynchronizeAtEnd();

    // The calls that read and write the file's bytes; tests put failing ones in their place. Null
    // restores read(2) and write(2).
    using ReadFunction = ssize_t (*)(int fd, void* data, size_t size);
    using WriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
    static void SetReadFunction(ReadFunction function);
    static void SetWriteFunction(WriteFunction function);

private:
    enum LoadState { kNotLoaded, kLoaded, kUnreadable };

    class ReportingLock
    {
    public:
        explicit ReportingLock(DefaultsStore& store);
        ~ReportingLock();

    private:
        DefaultsStore& m_Store;
    };

    void LoadLocked();
    void ReadFileLocked(bool underSaveLock, const OwnFileIdentity& acting);
    void SetLocked(const std::string& key, Value value);
    bool SynchronizeLocked();
    bool NothingToSaveLocked();
    void MarkSavedLocked();
    std::string UnsavedChangesLocked() const;
    bool ReadFileUnlocked(std::map<std::string, Value>& held, bool& damaged) const;
    bool DropChangesHeldLocked(const std::map<std::string, Value>& held, bool allOrNothing);
    void TellNameTooLong();
    void TellUnusable(const std::string& why);
    bool OwnFolderRefusedLocked(bool make);
    bool IdentityRefusedLocked(const OwnFileIdentity& acting);
    bool SaveUnderLockLocked(const OwnFileIdentity& acting, bool& denied);
    bool WriteFileLocked(const std::string& data, std::string& reason, int& failure);
    void TellLockProblem(const OwnFileSaveLock& saving, size_t at, bool deniedSave);
    void WarnOnce(const std::string& message);

    std::mutex m_Lock;
    std::string m_Path;
    std::map<std::string, Value> m_Values;
    // Keys set and keys removed since the last save: what a save lays over the file as it is then.
    std::set<std::string> m_Changed;
    std::set<std::string> m_Removed;
    bool m_RemovedAll = false; // every key removed since the last save, the file's too
    LoadState m_State = kNotLoaded;
    bool m_Dirty = false;
    std::string m_LastWarning;
    std::string m_ReadError; // why the file could not be read, while it cannot
    // The folder of the user's own the file must be in; none where any may hold it.
    std::string m_OwnFolder;
    // No file can be used at the path (none can stand there, or its own folder is not the user's):
    // nothing is read or saved.
    bool m_Unusable = false;
    // A run as root that may not take the identity of the user in whose hands the path is: nothing is
    // read, made or saved there while it is so.
    bool m_IdentityRefused = false;
    // The last read failed for want of the rights of the user a run as root reads as, and whether that
    // has been told since the last save: it is told once, by the read.
    bool m_ReadDenied = false;
    bool m_DeniedTold = false;
    OwnFileLockProblems m_LockProblems;
    std::vector<std::string> m_Pending; // warnings to report once the lock is released
};
