/*
 * Starts a program with fork and execve, its output and errors going into one pipe, and gathers
 * that text while the caller reads, signals or finishes it. RunProgram is the short form that
 * starts and finishes at once. A run can have folders covered by empty mounts that only its own
 * process sees, and HiddenFoldersUnavailable tries the same mounts in a throwaway child
 * beforehand. A start that fails for want of a pipe or a process throws nothing: it leaves no pid,
 * and Finish then gives status -1, signal 0 and no output.
 */
#include "Tests/Support/ProgramRun.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <climits>
#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr char kHidingFailed[] = "the run could not hide the folders it was to hide\n";

// In a child after its fork: a mount namespace of its own, with a tmpfs over each folder. Only calls that
// are safe there. 0, or the system's reason.
int HideFoldersHere(const std::vector<const char*>& folders)
{
    // The mounts are made private before the first tmpfs goes up: where "/" is shared, a new mount
    // would otherwise spread back to the machine's own namespace.
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return errno;
    for (const char* folder : folders)
        if (mount("tmpfs", folder, "tmpfs", MS_NOSUID | MS_NODEV, "mode=0700") != 0)
            return errno;
    return 0;
}
} // namespace

RunningProgram::RunningProgram(const std::string& path, const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment, const std::function<void(pid_t pid)>& beforeStart,
                               const std::vector<std::string>& hidden)
{
    std::vector<const char*> hiddenFolders;
    for (const std::string& folder : hidden)
        hiddenFolders.push_back(folder.c_str());
    // Everything the child needs is made before the fork: only exec-safe calls after it.
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry)
        variables.push_back(*entry);
    for (const std::string& change : environment)
    {
        // For "HOME=/tmp/a" the name is HOME: an inherited "HOME=/root" goes and the change is
        // added, while "HOMEPAGE=x" stays because the "=" is compared too. Changes apply in order,
        // so the last one for a name wins.
        const std::string name = change.substr(0, change.find('='));
        std::erase_if(variables, [&name](const std::string& v) { return v.compare(0, name.size() + 1, name + "=") == 0; });
        if (change.find('=') != std::string::npos)
            variables.push_back(change);
    }
    // These pointers lead into the strings of variables, which must not change from here to the
    // execve.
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
            // The child's own copy of the write end has to go, or the read below would not end if
            // the parent died without writing.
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
        // Comes after the output is redirected, so that the message reaches the caller's text.
        // Status 125 marks this failure, and 127 an execve that failed, as it also does when the
        // program's path lies in a hidden folder.
        if (!hiddenFolders.empty() && HideFoldersHere(hiddenFolders) != 0)
        {
            [[maybe_unused]] const ssize_t told = write(STDOUT_FILENO, kHidingFailed, sizeof(kHidingFailed) - 1);
            _exit(125);
        }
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
    // Killed first, because Finish reads until the output is closed and would otherwise wait for
    // as long as the program cares to run.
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
    // Searches all the text since the start, so a text that arrived earlier is found without
    // reading, and so is one split between two reads.
    while (m_Text.find(text) == std::string::npos)
        if (!ReadMore())
            return false;
    return true;
}

void RunningProgram::Signal(int signal)
{
    // Once the child has been waited for, the system may give its pid to another process.
    if (m_Pid > 0 && !m_Finished)
        kill(m_Pid, signal);
}

ProgramResult RunningProgram::Finish()
{
    ProgramResult result;
    // The output is read to its end before the wait, as a program blocked on a full pipe would not
    // exit. The end comes when the last holder closes the pipe, which may be a process the program
    // started. A later call gives the same text, but status -1 and signal 0.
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
                         const std::vector<std::string>& environment, const std::vector<std::string>& hidden)
{
    RunningProgram program(path, arguments, environment, {}, hidden);
    return program.Finish();
}

std::string RootsHomeFolder()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is no error for getpwuid_r: it returns 0 and leaves found null.
    if (getpwuid_r(0, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr || found->pw_dir == nullptr)
        return std::string();
    return found->pw_dir;
}

std::string HiddenFoldersUnavailable(const std::vector<std::string>& hidden, const std::vector<std::string>& needed)
{
    if (geteuid() != 0)
        return "only root can hide folders of the machine's from a run";
    for (const std::string& folder : hidden)
    {
        char real[PATH_MAX];
        if (folder.empty() || folder[0] != '/' || realpath(folder.c_str(), real) == nullptr)
            return "the folder '" + folder + "' to hide from the run is no folder here";
        // The closing slash keeps the match to whole names: hiding /root catches /root/bin/player
        // but not /rootfs/player. Both sides are resolved first, so a link into the folder is
        // caught as well.
        const std::string inside = std::string(real) == "/" ? "/" : std::string(real) + "/";
        for (const std::string& path : needed)
        {
            char neededReal[PATH_MAX];
            const std::string at = realpath(path.c_str(), neededReal) != nullptr ? neededReal : path;
            if (at.compare(0, inside.size(), inside) == 0 || at == real)
                return "the run hides '" + std::string(real) + "', and '" + path + "', which it needs, is inside it";
        }
    }
    std::vector<const char*> folders;
    for (const std::string& folder : hidden)
        folders.push_back(folder.c_str());
    int told[2];
    if (pipe2(told, O_CLOEXEC) != 0)
        return std::string("no pipe for the check (") + std::strerror(errno) + ")";
    // The trial runs in a child so that this process keeps its own mount namespace; the trial's
    // mounts go away with the child. Its errno comes back whole through the pipe, and 0 means that
    // the mounts worked.
    const pid_t child = fork();
    if (child == 0)
    {
        const int error = HideFoldersHere(folders);
        _exit(write(told[1], &error, sizeof(error)) == sizeof(error) ? 0 : 1);
    }
    close(told[1]);
    int error = EAGAIN;
    const bool answered = child > 0 && read(told[0], &error, sizeof(error)) == sizeof(error);
    close(told[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    if (!answered || error != 0)
        return "a mount namespace of the run's own with a tmpfs over the folders to hide cannot be made here (" +
               std::string(std::strerror(answered ? error : EAGAIN)) + ")";
    return std::string();
}

std::string ThisTestProgram()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path));
    // readlink cuts a long path without an error and adds no terminator, so a completely filled
    // buffer is taken as too long.
    if (length >= static_cast<ssize_t>(sizeof(path)))
        errno = ENAMETOOLONG;
    return length > 0 && length < static_cast<ssize_t>(sizeof(path)) ? std::string(path, static_cast<size_t>(length)) : std::string();
}
