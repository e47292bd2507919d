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
    RunningProgram(const std::string& path, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {}, const std::function<void(pid_t pid)>& beforeStart = {});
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
                         const std::vector<std::string>& environment = {});

// The path of the test program running now, for a test that starts it again (a player of its own, a test
// in a process of its own); empty, with errno set, when it cannot be read.
std::string ThisTestProgram();
