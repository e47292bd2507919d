#include "Tests/Shell/Stores/StoreLockFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Shell/WholeFile.h"

namespace
{
bool PutStoreLock(const std::string& lockPath, mode_t mode)
{
    const int fd = open(lockPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    close(fd);
    return chmod(lockPath.c_str(), mode) == 0;
}

// Of "nobody", the unprivileged user.
bool PutOthersStoreLock(const std::string& lockPath)
{
    return PutStoreLock(lockPath, 0644) && chown(lockPath.c_str(), 65534, 65534) == 0;
}

bool PutReadOnlyStoreLock(const std::string& lockPath) { return PutStoreLock(lockPath, 0444); }

bool PutUnopenableStoreLock(const std::string& lockPath) { return PutStoreLock(lockPath, 0); }
} // namespace

std::vector<StoreLockFile> StoreLockFiles()
{
    std::vector<StoreLockFile> kinds;
    if (geteuid() == 0)
        kinds.push_back({"another user's lock file", true, &PutOthersStoreLock});
    kinds.push_back({"a read-only lock file", true, &PutReadOnlyStoreLock});
    kinds.push_back({"a lock file that cannot be opened", false, &PutUnopenableStoreLock});
    return kinds;
}

StoreLockHeldElsewhere::StoreLockHeldElsewhere(const std::string& lockPath)
{
    m_File = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    m_Held = m_File >= 0 && flock(m_File, LOCK_EX | LOCK_NB) == 0;
}

StoreLockHeldElsewhere::~StoreLockHeldElsewhere() { Release(); }

void StoreLockHeldElsewhere::Release()
{
    if (m_File >= 0)
        close(m_File);
    m_File = -1;
    m_Held = false;
}

ShortStoreLockWait::ShortStoreLockWait(int milliseconds) { OwnFileSaveLock::SetWaitForTests(milliseconds); }

ShortStoreLockWait::~ShortStoreLockWait() { OwnFileSaveLock::SetWaitForTests(0); }
