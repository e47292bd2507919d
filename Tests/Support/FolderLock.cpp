/*
 * Makes a path unchangeable by trying the immutable flag first and, for a folder only, dropping
 * its write bits when that fails. The constructor records in m_By which way took hold, and Unlock,
 * which the destructor also runs, undoes just that one.
 */
#include "Tests/Support/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<bool> ImmutableFlag(const std::string& path, std::optional<bool> to)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO; O_NOFOLLOW makes it fail on a link.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok && to.has_value() && ((flags & FS_IMMUTABLE_FL) != 0) != *to)
    {
        flags = *to ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    // close may overwrite errno, which callers read for the ioctl's reason.
    const int error = errno;
    close(fd);
    errno = error;
    return ok ? std::optional<bool>((flags & FS_IMMUTABLE_FL) != 0) : std::nullopt;
}

FolderLock::FolderLock(const std::string& path) : m_Path(path)
{
    const std::optional<bool> found = ImmutableFlag(path);
    if (found.has_value() && (*found || ImmutableFlag(path, true).has_value()))
    {
        m_By = *found ? By::kFlagFound : By::kFlag;
        m_Held = true;
        return;
    }
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    m_Mode = info.st_mode & 07777;
    // Clears write for owner, group and others: 0755 becomes 0555.
    if (chmod(path.c_str(), m_Mode & ~mode_t(0222)) != 0)
        return;
    m_By = By::kMode;
    m_Held = true;
    // Root writes in a folder whatever its mode says.
    if (access(path.c_str(), W_OK) == 0)
    {
        // Must run while m_By is still kMode, or the mode would not be restored.
        Unlock();
        m_By = By::kNothing;
    }
}

FolderLock::~FolderLock() { Unlock(); }

std::string FolderLock::Refusal() const
{
    return std::strerror(m_By == By::kFlag || m_By == By::kFlagFound ? EPERM : EACCES);
}

bool FolderLock::Unlock()
{
    if (!m_Held)
        return true;
    // Cleared first, so the destructor after an explicit Unlock does nothing.
    m_Held = false;
    switch (m_By)
    {
    case By::kFlag:
        return ImmutableFlag(m_Path, false).has_value();
    case By::kFlagFound:
        return true;
    case By::kMode:
        return chmod(m_Path.c_str(), m_Mode) == 0;
    case By::kNothing:
        break;
    }
    return true;
}
