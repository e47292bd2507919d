#pragma once
#include <atomic>
#include <cstdint>
#include <pthread.h>

using ThreadID = pthread_t;

ThreadID CurrentThreadID();
ThreadID MainThreadID();
// Stores the calling thread as the main thread.
void RecordMainThread();
bool IsMainThread();

// Sleeps for the given seconds with microsecond resolution; a negative time returns at once.
void ThreadSleep(double seconds);
// The whole seconds and microseconds (0 to 999,999) that ThreadSleep waits; false when it returns at once.
bool ThreadSleepDuration(double seconds, long& wholeSeconds, long& microseconds);

// Code that detects a fatal internal condition asks this and stops the program when it answers false.
bool MayContinueAfterFatalCheck();

// Asked with a thread's name (null for one without) before the engine creates it; false makes the
// start fail as if the system had refused it (EAGAIN). The engine core installs
// EnvironmentThreadStartGate when it starts; tests install their own to make starts fail.
using ThreadStartGate = bool (*)(const char* name);
void SetThreadStartGate(ThreadStartGate gate);
ThreadStartGate GetThreadStartGate();
// Reads QUARN_FAIL_THREAD_START now: the names of the threads whose start is to fail, separated by
// commas, or "*" for every thread. Unset or empty, every thread starts.
void ReadThreadStartFailureSetting();
// The gate the engine installs: false for the threads the setting above names.
bool EnvironmentThreadStartGate(const char* name);

// For a thread the program cannot go on without: ends the process at once with exit status 1 after
// one line on standard error, "The system could not start the thread "<name>" (<reason>); the
// program ends." Allocates nothing.
[[noreturn]] void ExitForMissingThread(const char* name, int error);

// Priority codes of a Thread.
enum ThreadPriority
{
    kLowestPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 4,
};

// One operating-system thread the engine starts itself. The body runs between the per-thread set-up
// and tear-down of the memory system and polls IsQuitSignaled to end its loop.
class Thread
{
public:
    using EntryFunction = void* (*)(void* userData);

    Thread() = default;
    ~Thread() = default; // the owner joins first
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // A stack size of 0 means the system default. For a thread the caller can do without: false when
    // the system (or the start gate) refused it, with the reason in GetStartError; the thread is then
    // not running and Join does nothing.
    [[nodiscard]] bool TryStartThread(EntryFunction entry, void* userData, uint32_t stackSize = 0, int processor = -1);
    // For a thread the program cannot go on without: a refused start ends the program through
    // ExitForMissingThread, with the thread's name.
    void StartThread(EntryFunction entry, void* userData, uint32_t stackSize = 0, int processor = -1);
    // The error number of the last refused start; 0 after one that succeeded.
    int GetStartError() const { return m_StartError; }
    void RequestQuit();
    // Sets the quit flag first when signalQuit is true and the thread runs; then waits for it to end.
    void Join(bool signalQuit = true);

    void SetPriority(int priorityCode);
    int GetPriority() const { return m_Priority; }
    // The text is not copied: it must outlive the thread.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    bool IsRunning() const { return m_Running.load(std::memory_order_seq_cst); }
    bool IsQuitSignaled() const { return m_QuitRequested.load(std::memory_order_seq_cst); }
    bool IsCurrentThread() const;

    // The OS priority the code maps to, for a policy with the given range and default priority.
    static int ComputeOsPriority(int priorityCode, int minimum, int maximum, int defaultPriority);

private:
    static void* ThreadEntry(void* self);
    bool CreateOsThread(uint32_t stackSize, int processor);
    void JoinOsThread();
    void ApplyThreadPriority();
    void SetCurrentThreadName();

    pthread_t m_Thread = 0;
    bool m_HasThread = false;
    int m_DefaultOsPriority = 0;
    int m_Processor = -1;
    void* m_UserData = nullptr;
    EntryFunction m_Entry = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitRequested{false};
    int m_Priority = kNormalPriority;
    int m_StartError = 0;
    const char* m_Name = nullptr;
};
