#pragma once
// Thread starts the system refuses, for a while: the engine's start gate made to answer no.
#include <atomic>
#include <string>

#include "Runtime/Threads/Thread.h"

// While the object lives, the starts of the threads with the given name (null: every thread) fail as
// if the system had refused them, after the first `allowed` of them; the gate in place before comes
// back afterwards. One lives at a time.
class RefusedThreadStarts
{
public:
    explicit RefusedThreadStarts(const char* name, int allowed = 0);
    ~RefusedThreadStarts();
    RefusedThreadStarts(const RefusedThreadStarts&) = delete;
    RefusedThreadStarts& operator=(const RefusedThreadStarts&) = delete;

    // How many starts were refused so far.
    int Refused() const { return m_Refused.load(); }

private:
    static bool Gate(const char* name);

    ThreadStartGate m_Previous;
    bool m_Every;
    std::string m_Name;
    std::atomic<int> m_Allowed;
    std::atomic<int> m_Refused{0};
};
