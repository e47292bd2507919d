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
// Sets or clears the immutable flag, keeping the others; false where it cannot be changed.
bool SetImmutableFlag(const std::string& path, bool on)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return ok;
}
} // namespace

FolderLock::FolderLock(const std::string& path) : m_Path(path)
{
    if (SetImmutableFlag(path, true))
    {
        m_By = By::kFlag;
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
    return std::strerror(m_By == By::kFlag ? EPERM : EACCES);
}

bool FolderLock::Unlock()
{
    if (!m_Held)
        return true;
    m_Held = false;
    return m_By == By::kFlag ? SetImmutableFlag(m_Path, false) : chmod(m_Path.c_str(), m_Mode) == 0;
}
