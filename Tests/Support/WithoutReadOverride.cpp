/*
 * Drops the calling thread's two read-bypassing capabilities through raw system calls, and writes
 * the saved sets back on destruction. A second guard puts a folder's mode back.
 */
#include "Tests/Support/WithoutReadOverride.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <utility>
#include <unistd.h>

WithoutReadOverride::WithoutReadOverride()
{
    m_Header.version = _LINUX_CAPABILITY_VERSION_3;
    m_Header.pid = 0;
    if (syscall(SYS_capget, &m_Header, m_Saved) != 0)
        return;
    // Version 3 splits each set over two 32-bit words; both bits lie in the first. The permitted
    // set stays, so the effective bits can be raised again.
    __user_cap_data_struct lowered[2] = {m_Saved[0], m_Saved[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    m_Lowered = syscall(SYS_capset, &m_Header, lowered) == 0;
}

WithoutReadOverride::~WithoutReadOverride()
{
    if (m_Lowered)
        syscall(SYS_capset, &m_Header, m_Saved);
}

bool WithoutReadOverride::CannotRead(const std::string& path) const
{
    // O_NONBLOCK keeps a FIFO without a writer from blocking the probe.
    const int probe = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (probe >= 0)
        close(probe);
    return probe < 0;
}

FolderReopenedAtEnd::FolderReopenedAtEnd(std::string path) : m_Path(std::move(path)) {}

FolderReopenedAtEnd::~FolderReopenedAtEnd() { chmod(m_Path.c_str(), 0755); }
