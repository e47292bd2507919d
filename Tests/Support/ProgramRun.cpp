#include "Tests/Support/ProgramRun.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <climits>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

RunningProgram::RunningProgram(const std::string& path, const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment, const std::function<void(pid_t pid)>& beforeStart)
{
    // Everything the child needs is made before the fork: only exec-safe calls after it.
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry)
        variables.push_back(*entry);
    for (const std::string& change : environment)
    {
        const std::string name = change.substr(0, change.find('='));
        std::erase_if(variables, [&name](const std::string& v) { return v.compare(0, name.size() + 1, name + "=") == 0; });
        if (change.find('=') != std::string::npos)
            variables.push_back(change);
    }
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{path};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    // With beforeStart the child waits for a byte (or the end) on this pipe before it starts the program.
    int go[2] = {-1, -1};
    if (beforeStart && pipe2(go, O_CLOEXEC) != 0)
    {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    m_Pid = fork();
    if (m_Pid == 0)
    {
        if (go[0] >= 0)
        {
            close(go[1]);
            char byte = 0;
            while (read(go[0], &byte, 1) < 0 && errno == EINTR)
            {
            }
        }
        int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        execve(path.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(fds[1]);
    if (go[0] >= 0)
    {
        close(go[0]);
        if (m_Pid > 0)
            beforeStart(m_Pid);
        const char byte = 1;
        while (write(go[1], &byte, 1) < 0 && errno == EINTR)
        {
        }
        close(go[1]);
    }
    m_Output = fds[0];
    if (m_Pid < 0)
    {
        close(m_Output);
        m_Output = -1;
    }
}

RunningProgram::~RunningProgram()
{
    if (!m_Finished && m_Pid > 0)
    {
        kill(m_Pid, SIGKILL);
        Finish();
    }
    if (m_Output >= 0)
        close(m_Output);
}

bool RunningProgram::ReadMore()
{
    if (m_Output < 0)
        return false;
    char buffer[4096];
    ssize_t n;
    do
        n = read(m_Output, buffer, sizeof(buffer));
    while (n < 0 && errno == EINTR);
    if (n <= 0)
    {
        close(m_Output);
        m_Output = -1;
        return false;
    }
    m_Text.append(buffer, static_cast<size_t>(n));
    return true;
}

bool RunningProgram::ReadUntil(const std::string& text)
{
    while (m_Text.find(text) == std::string::npos)
        if (!ReadMore())
            return false;
    return true;
}

void RunningProgram::Signal(int signal)
{
    if (m_Pid > 0 && !m_Finished)
        kill(m_Pid, signal);
}

ProgramResult RunningProgram::Finish()
{
    ProgramResult result;
    while (ReadMore())
    {
    }
    if (m_Pid > 0 && !m_Finished)
    {
        int status = 0;
        while (waitpid(m_Pid, &status, 0) < 0 && errno == EINTR)
        {
        }
        m_Finished = true;
        if (WIFEXITED(status))
            result.status = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            result.signal = WTERMSIG(status);
    }
    result.output = m_Text;
    return result;
}

ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment)
{
    RunningProgram program(path, arguments, environment);
    return program.Finish();
}

std::string ThisTestProgram()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path));
    if (length >= static_cast<ssize_t>(sizeof(path)))
        errno = ENAMETOOLONG;
    return length > 0 && length < static_cast<ssize_t>(sizeof(path)) ? std::string(path, static_cast<size_t>(length)) : std::string();
}
