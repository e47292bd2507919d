#pragma once
#include <functional>
#include <sys/types.h>

// Runs the body in a process of its own in a new pid namespace, as a sandboxed player sharing the
// user's folders runs: it sees only the processes of its namespace, and takes every process outside it
// (this one too) for gone. Making a pid namespace takes root, or a system that lets users make one:
// where none can be made, nothing runs and a test skips.
class PidNamespaceRun
{
public:
    // The body runs as the namespace's first process; what it returns is that process's exit status.
    // It must end by itself: a body waiting on this process is let go by what this process writes or
    // closes, never by this process ending.
    explicit PidNamespaceRun(const std::function<int()>& body);
    // Waits for the run to end.
    ~PidNamespaceRun();
    PidNamespaceRun(const PidNamespaceRun&) = delete;
    PidNamespaceRun& operator=(const PidNamespaceRun&) = delete;

    bool Made() const { return m_Made; }
    // Waits for the run to end; true when the body returned 0.
    bool Ended();

private:
    pid_t m_Process = -1;
    bool m_Made = false;
    bool m_Waited = false;
    bool m_Succeeded = false;
};
