#pragma once
#include <optional>
#include <string>
#include <sys/types.h>

// A folder in which nothing may be added, moved or removed while the object lives (or a file that may
// be neither written nor replaced). It locks by the immutable flag where the file system has one and
// the process may set it, which binds root too; a folder it locks otherwise by taking its write
// permission away, which binds only a user who is not root. At its end it puts back exactly what it
// changed, the flag it set or the mode the folder had: the owner may clear a flag that was never set,
// so unlocking by the flag alone would leave a folder locked by its mode without write permission, and
// its files could not be removed; and a folder or file that had the flag before is held by it as it
// is, and keeps it.
class FolderLock
{
public:
    explicit FolderLock(const std::string& path);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False where neither way binds this process (root on a file system without the flag, say, or a
    // file without the flag): nothing was changed.
    bool Locked() const { return m_Held; }
    // The reason a change under the lock meets (met, once unlocked): "Operation not permitted" under the
    // flag, "Permission denied" under the mode.
    std::string Refusal() const;
    // Puts back what the lock changed, at once; false when that failed.
    bool Unlock();

private:
    enum class By
    {
        kNothing,
        kFlag,
        kFlagFound, // the flag was set before the lock: nothing to put back
        kMode,
    };
    std::string m_Path;
    By m_By = By::kNothing;
    bool m_Held = false;
    mode_t m_Mode = 0; // the folder's permissions before a lock by its mode
};

// The immutable flag of a folder or file (never one a link leads to), read, or set to `to` with its other
// flags kept where it is not so already; empty (errno says why) where it cannot be, as on a file system
// without the flag or, to change it, in a process without CAP_LINUX_IMMUTABLE.
std::optional<bool> ImmutableFlag(const std::string& path, std::optional<bool> to = std::nullopt);
