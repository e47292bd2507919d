#include "Tests/Shell/Stores/StoreLockFiles.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

bool PutOthersStoreLock(const std::string& lockPath)
{
    return PutStoreLock(lockPath, 0644) && chown(lockPath.c_str(), kStoreOtherUser, kStoreOtherGroup) == 0;
}

bool PutReadOnlyStoreLock(const std::string& lockPath) { return PutStoreLock(lockPath, 0444); }

bool PutUnopenableStoreLock(const std::string& lockPath) { return PutStoreLock(lockPath, 0); }
} // namespace

int RunAsStoreOtherUser(const std::string& folder, const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0)
    {
        if (setgroups(0, nullptr) != 0 || setgid(kStoreOtherGroup) != 0 || setuid(kStoreOtherUser) != 0)
            _exit(kStoreOtherUserCannotBecome);
        if (access(folder.c_str(), W_OK | X_OK) != 0)
            _exit(kStoreOtherUserOutOfReach);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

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
