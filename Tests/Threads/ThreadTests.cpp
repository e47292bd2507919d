/*
 * Runs real threads through the engine's thread and mutex wrappers and checks what the caller sees
 * of quit requests, joins, names, sleep lengths and refused starts. Thread bodies are plain
 * functions over a void pointer, so a test hands in the thread itself, a string or a counter and
 * reads the outcome after the join. The print hook and the start gate are shared by the whole
 * process, so the tests that change them put them back before they end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <sys/types.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/RefusedThreadStarts.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"

TEST(Thread, PriorityCodesMapToPolicyRange)
{
    struct Case
    {
        int code;
        int expected;
    };
    // With 15, 47 and 31 as the bounds and the middle, code 1 gives 23, halfway from 15 to 31, and
    // code 4 gives 47. The unknown code 99 falls back to 15.
    const Case cases[] = {{0, 15}, {1, 23}, {2, 31}, {3, 15}, {4, 47}, {99, 15}};
    for (const Case& c : cases)
        EXPECT_EQ(Thread::ComputeOsPriority(c.code, 15, 47, 31), c.expected) << c.code;
}

namespace
{
// Does not end by itself: a thread running this must get a quit signal, or its join blocks
// forever.
void* LoopUntilQuit(void* data)
{
    auto* thread = static_cast<Thread*>(data);
    while (!thread->IsQuitSignaled())
        std::this_thread::yield();
    return nullptr;
}

void* RecordName(void* data)
{
    // Twice the 16 bytes Linux keeps for a name, so a cut seen by the test was not made by this
    // buffer.
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    *static_cast<std::string*>(data) = name;
    return nullptr;
}
}

TEST(Thread, JoinWithoutSignalWaitsForRequestQuit)
{
    Thread thread;
    thread.SetPriority(kBelowNormalPriority);
    thread.StartThread(&LoopUntilQuit, &thread);
    EXPECT_TRUE(thread.IsRunning());
    // Join(false) blocks this thread without asking for the quit, so the request has to come from
    // another one. It may arrive before or after the join begins.
    std::thread quitter([&] { thread.RequestQuit(); });
    thread.Join(false);
    quitter.join();
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, JoinSignalsQuitAndNeverStartedIsIdle)
{
    Thread idle;
    // With no thread started there is nothing to wait for, so this has to return at once.
    idle.Join(true);
    EXPECT_FALSE(idle.IsRunning());

    Thread thread;
    thread.StartThread(&LoopUntilQuit, &thread);
    thread.Join(true);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.IsQuitSignaled());
}

TEST(Thread, NameIsCutToWhatLinuxKeeps)
{
    std::string seen;
    Thread thread;
    thread.SetName("AsyncReadManagerWithALongName");
    thread.StartThread(&RecordName, &seen);
    // The string is written by the other thread, so it may be read only after the join.
    thread.Join(true);
    // Linux keeps 15 characters and the terminating zero.
    EXPECT_EQ(seen, "AsyncReadManage");
}

TEST(Mutex, RecursiveLockMustBeReleasedAsOften)
{
    Mutex mutex;
    // Two locks by one thread need two unlocks: after the first unlock the other thread must still
    // be refused.
    mutex.Lock();
    mutex.Lock();
    std::atomic<bool> taken{true};
    std::thread([&] { taken = mutex.TryLock(); }).join();
    EXPECT_FALSE(taken);
    mutex.Unlock();
    std::thread([&] { taken = mutex.TryLock(); }).join();
    EXPECT_FALSE(taken);
    mutex.Unlock();
    // This probe succeeds, so it also unlocks: the mutex belongs to the thread that locked it and
    // must be free before it is destroyed.
    std::thread([&] {
        taken = mutex.TryLock();
        if (taken)
            mutex.Unlock();
    }).join();
    EXPECT_TRUE(taken);
}

TEST(Thread, MainThreadIsRecorded)
{
    EXPECT_TRUE(IsMainThread());
    // Starts as true, so that false can only come from the other thread's answer.
    bool other = true;
    std::thread([&] { other = IsMainThread(); }).join();
    EXPECT_FALSE(other);
}

TEST(Thread, SleepDurationInWholeSecondsAndMicroseconds)
{
    struct Case
    {
        double seconds;
        bool sleeps;
        long whole;
        long micro;
    };
    // 2.5 splits into 2 seconds and 500000 microseconds, and 1e30 is capped at the largest 32-bit
    // int. A negative request means no sleep even when it is shorter than a microsecond, while
    // zero still counts as a sleep.
    const Case cases[] = {
        {0.0000015, true, 0, 1},
        {2.5, true, 2, 500000},
        {0.0, true, 0, 0},
        {-1.0, false, 0, 0},
        {-0.0000001, false, 0, 0},
        // Rounded to a float these land just above the request; the sleep must not turn invalid.
        {33.9999985, true, 33, 999999},
        {16777217.5, true, 16777217, 500000},
        {1e30, true, 2147483647, 0},
    };
    for (const Case& c : cases)
    {
        // The -1 shows whether both parts were written; they are compared only when a sleep is
        // due.
        long whole = -1, micro = -1;
        EXPECT_EQ(ThreadSleepDuration(c.seconds, whole, micro), c.sleeps) << c.seconds;
        if (!c.sleeps)
            continue;
        EXPECT_EQ(whole, c.whole) << c.seconds;
        EXPECT_EQ(micro, c.micro) << c.seconds;
    }
    long whole = 0, micro = 0;
    EXPECT_FALSE(ThreadSleepDuration(std::nan(""), whole, micro));
    ThreadSleep(-1.0); // returns at once
}

namespace
{
std::vector<std::string> g_Printed;
std::mutex g_PrintedLock;

// Formats at once, because the argument list is valid only during the call. The lock is needed
// since the hook runs on whichever thread prints.
int RecordPrint(int, const char* format, va_list args)
{
    std::lock_guard<std::mutex> lock(g_PrintedLock);
    g_Printed.push_back(FormatToStringV(format, args));
    return 0;
}

// The kernel's id of the thread that joins itself: it ends detached, so the test can only wait for
// its task to leave the process.
std::atomic<pid_t> g_SelfJoinerTask{0};

void* JoinItself(void* data)
{
    g_SelfJoinerTask.store(gettid());
    static_cast<Thread*>(data)->Join(false);
    return nullptr;
}
}

TEST(Thread, JoiningItselfReportsBothErrorsAndGoesOn)
{
    g_Printed.clear();
    g_SelfJoinerTask.store(0);
    // Set before the thread starts, so that neither of its lines can be missed.
    SetPrintHook(&RecordPrint);
    Thread thread;
    thread.SetName("SelfJoiner");
    thread.StartThread(&JoinItself, &thread);
    while (thread.IsRunning())
        std::this_thread::yield();
    thread.Join(true); // the handle is already forgotten: nothing left to join
    // Its own join marked it stopped while it was still running; the detached thread is gone only
    // when its task is, and the process must not end before (its memory would still be in use).
    while (g_SelfJoinerTask.load() == 0)
        std::this_thread::yield();
    const std::string task = "/proc/self/task/" + std::to_string(g_SelfJoinerTask.load());
    while (access(task.c_str(), F_OK) == 0)
        std::this_thread::yield();
    SetPrintHook(nullptr);

    std::lock_guard<std::mutex> lock(g_PrintedLock);
    ASSERT_EQ(g_Printed.size(), 2u);
    // The order matters: first the notice that the thread joins itself, then the error code of the
    // join that was tried all the same.
    EXPECT_EQ(g_Printed[0], "***Thread 'SelfJoiner' tried to join itself!***\n \n(Filename:  Line: 97)\n\n");
    EXPECT_EQ(g_Printed[1], FormatToString("Error joining threads: %d\n \n(Filename:  Line: 104)\n\n", EDEADLK));
    EXPECT_FALSE(thread.IsRunning());
}

namespace
{
void* CountRun(void* data)
{
    static_cast<std::atomic<int>*>(data)->fetch_add(1);
    return nullptr;
}
}

// The engine core installs the gate the setting drives; the setting names the threads to refuse.
TEST(ThreadStartGate, TheSettingRefusesTheThreadsItNamesAndTheEngineCoreInstallsIt)
{
    EXPECT_EQ(GetThreadStartGate(), &EnvironmentThreadStartGate);
    struct Case
    {
        const char* setting; // null: unset
        const char* name;
        bool starts;
    };
    // The setting is a comma-separated list of whole names: "Quarn" and "QuarnWorker2" do not
    // match "QuarnWorker", and empty entries match nothing, not even an empty name. A lone "*"
    // refuses every start, unnamed threads included, but "A*" is no pattern and lets "AB" start.
    const Case cases[] = {
        {nullptr, "QuarnWorker", true},
        {"", "QuarnWorker", true},
        {"*", "QuarnWorker", false},
        {"*", nullptr, false},
        {"QuarnWorker", "QuarnWorker", false},
        {"QuarnWorker", "QuarnWorker2", true},
        {"QuarnWorker", "Quarn", true},
        {"QuarnWorker", nullptr, true},
        {"AsyncReadManager,QuarnWorker", "QuarnWorker", false},
        {"AsyncReadManager,QuarnWorker", "AsyncReadManager", false},
        {",,EnlightenWorker,", "EnlightenWorker", false},
        {",,EnlightenWorker,", "", true},
        {"Silent sound output", "Silent sound output", false},
        {"A*", "AB", true},
    };
    for (const Case& c : cases)
    {
        {
            // The variable is needed only while the setting is read; the gate is asked after this
            // scope and answers from what was read.
            ScopedEnvironmentVariable setting("QUARN_FAIL_THREAD_START", c.setting);
            ReadThreadStartFailureSetting();
        }
        EXPECT_EQ(EnvironmentThreadStartGate(c.name), c.starts) << (c.setting ? c.setting : "(unset)") << " / " << (c.name ? c.name : "(none)");
    }
    // Reads once more with the variable back as it was, so the last case does not stay in force
    // for later tests.
    ReadThreadStartFailureSetting();
}

TEST(ThreadStartGate, ARefusedStartReportsTheErrorLeavesNothingRunningAndTheNextStartWorks)
{
    std::atomic<int> runs{0};
    Thread thread;
    thread.SetName("GateProbe");
    {
        RefusedThreadStarts refuse("GateProbe");
        EXPECT_FALSE(thread.TryStartThread(&CountRun, &runs));
        EXPECT_EQ(thread.GetStartError(), EAGAIN);
        EXPECT_FALSE(thread.IsRunning());
        thread.Join(true); // nothing to join
        EXPECT_EQ(refuse.Refused(), 1);
    }
    // The same object starts again after the refusal. The stored error goes back to 0, and the
    // single run counted below shows that the refused start never called the function.
    ASSERT_TRUE(thread.TryStartThread(&CountRun, &runs));
    EXPECT_EQ(thread.GetStartError(), 0);
    thread.Join(false);
    EXPECT_EQ(runs.load(), 1);
}

// A thread the program cannot do without ends it with one line naming the thread, not a hang.
TEST(ThreadStartGateDeathTest, ARefusedThreadTheProgramNeedsEndsItWithOneLineAndStatusOne)
{
    // This style runs the statement in a freshly executed copy of the test program instead of a
    // bare fork, which is unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char* name;
        const char* line;
    };
    const Case cases[] = {
        {"AsyncReadManager", "^The system could not start the thread \"AsyncReadManager\" \\(Resource temporarily unavailable\\); the program ends\\.\n$"},
        {nullptr, "^The system could not start the thread \"unnamed\" \\(Resource temporarily unavailable\\); the program ends\\.\n$"},
    };
    for (const Case& c : cases)
    {
        // If StartThread returned, the child would print "went on" and leave with status 0; the
        // anchored pattern and the expected status 1 would both fail.
        EXPECT_EXIT(
            {
                RefusedThreadStarts refuse(nullptr);
                std::atomic<int> runs{0};
                Thread thread;
                thread.SetName(c.name);
                thread.StartThread(&CountRun, &runs);
                std::fprintf(stderr, "went on\n");
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(1), c.line);
    }
}

TEST(ThreadStartGateDeathTest, TheLineCarriesTheSystemsReason)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Called directly with another error code, so the reason in the line must come from the code
    // passed in and not be a fixed text.
    EXPECT_EXIT(ExitForMissingThread("QNET", ENOMEM), ::testing::ExitedWithCode(1),
                "^The system could not start the thread \"QNET\" \\(Cannot allocate memory\\); the program ends\\.\n$");
}
