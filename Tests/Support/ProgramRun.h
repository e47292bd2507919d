#pragma once
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Runs a program of the build (the player, the tools) as a user would, with standard output and
// standard error gathered into one text.
struct ProgramResult
{
    int status = -1; // exit status, -1 when ended by a signal
    int signal = 0;  // the signal that ended it, 0 when it exited
    std::string output;
};

class RunningProgram
{
public:
    // environment: "NAME=VALUE" sets or replaces a variable, "NAME" alone removes it. beforeStart, when
    // given, runs here once the child is forked and before it starts the program, with the child's pid,
    // which the program keeps: a test plants what the program will find under its pid.
    // hidden, when given, are folders of the machine's that the program finds empty and leaves as they
    // were: it runs in a mount namespace of its own with a tmpfs over each (see HiddenFoldersUnavailable).
    RunningProgram(const std::string& path, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {}, const std::function<void(pid_t pid)>& beforeStart = {},
                   const std::vector<std::string>& hidden = {});
    pid_t Pid() const { return m_Pid; }
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Reads the output until it holds the text (true) or the program closes it (false).
    bool ReadUntil(const std::string& text);
    void Signal(int signal);
    // Reads the rest of the output and waits for the end.
    ProgramResult Finish();

private:
    bool ReadMore();

    pid_t m_Pid = -1;
    int m_Output = -1;
    std::string m_Text;
    bool m_Finished = false;
};

ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {}, const std::vector<std::string>& hidden = {});

// A run as root in a user's home gives the libraries it starts root's home from the user database, where
// they make and write their own files (the GL driver's shader cache, the sound server client's folder):
// a test runs such a program with that home hidden, so that it touches no real folder of the machine's.
std::string RootsHomeFolder();
// Why a program cannot be run here with the folders hidden (only root can hide them, a system that makes
// no mount namespace, or a path the run needs, such as the program or the test's home, inside one of
// them, which the run would not find), as a reason to skip; empty where it can.
std::string HiddenFoldersUnavailable(const std::vector<std::string>& hidden, const std::vector<std::string>& needed);

// The path of the test program running now, for a test that starts it again (a player of its own, a test
// in a process of its own); empty, with errno set, when it cannot be read.
std::string ThisTestProgram();
