#include "Tests/Support/PidNamespaceRun.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

PidNamespaceRun::PidNamespaceRun(const std::function<int()>& body)
{
    int told[2];
    if (pipe2(told, O_CLOEXEC) != 0)
        return;
    m_Process = fork();
    if (m_Process == 0)
    {
        close(told[0]);
        const char answer = unshare(CLONE_NEWPID) == 0 ? 'y' : 'n';
        if (write(told[1], &answer, 1) != 1 || answer == 'n')
            _exit(0);
        close(told[1]);
        // The first child after the unshare is the new namespace's first process.
        const pid_t first = fork();
        if (first == 0)
            _exit(body());
        // This process only waits: it keeps none of the test's pipes open, so that the body sees the end
        // of one that the test closes.
        close_range(3, ~0u, 0);
        int status = 0;
        _exit(first > 0 && waitpid(first, &status, 0) == first && WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }
    close(told[1]);
    char answer = 'n';
    m_Made = m_Process > 0 && read(told[0], &answer, 1) == 1 && answer == 'y';
    close(told[0]);
}

PidNamespaceRun::~PidNamespaceRun() { Ended(); }

bool PidNamespaceRun::Ended()
{
    if (m_Process > 0 && !m_Waited)
    {
        int status = 0;
        m_Waited = true;
        m_Succeeded = waitpid(m_Process, &status, 0) == m_Process && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return m_Made && m_Succeeded;
}
