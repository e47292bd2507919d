#include "Tests/Support/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
enum class FlagChange
{
    kNone, // it cannot be read or changed
    kAlready, // it was so before
    kMade,
};

// Sets or clears the immutable flag, keeping the others, where it is not so already.
FlagChange SetImmutableFlag(const std::string& path, bool on)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return FlagChange::kNone;
    int flags = 0;
    FlagChange change = FlagChange::kNone;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
    {
        if (((flags & FS_IMMUTABLE_FL) != 0) == on)
            change = FlagChange::kAlready;
        else
        {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            if (ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0)
                change = FlagChange::kMade;
        }
    }
    close(fd);
    return change;
}
} // namespace

FolderLock::FolderLock(const std::string& path) : m_Path(path)
{
    const FlagChange change = SetImmutableFlag(path, true);
    if (change != FlagChange::kNone)
    {
        m_By = change == FlagChange::kMade ? By::kFlag : By::kFlagFound;
        m_Held = true;
        return;
    }
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    m_Mode = info.st_mode & 07777;
    if (chmod(path.c_str(), m_Mode & ~mode_t(0222)) != 0)
        return;
    m_By = By::kMode;
    m_Held = true;
    // Root writes in a folder whatever its mode says.
    if (access(path.c_str(), W_OK) == 0)
    {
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
    m_Held = false;
    switch (m_By)
    {
    case By::kFlag:
        return SetImmutableFlag(m_Path, false) != FlagChange::kNone;
    case By::kFlagFound:
        return true;
    case By::kMode:
        return chmod(m_Path.c_str(), m_Mode) == 0;
    case By::kNothing:
        break;
    }
    return true;
}
