#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>
#include <string>
#include <thread>

#include "Runtime/Core/Log.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

TEST(Thread, PriorityCodesMapToPolicyRange)
{
    struct Case
    {
        int code;
        int expected;
    };
    const Case cases[] = {{0, 15}, {1, 23}, {2, 31}, {3, 15}, {4, 47}, {99, 15}};
    for (const Case& c : cases)
        EXPECT_EQ(Thread::ComputeOsPriority(c.code, 15, 47, 31), c.expected) << c.code;
}

namespace
{
void* LoopUntilQuit(void* data)
{
    auto* thread = static_cast<Thread*>(data);
    while (!thread->IsQuitSignaled())
        std::this_thread::yield();
    return nullptr;
}

void* RecordName(void* data)
{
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
    std::thread quitter([&] { thread.RequestQuit(); });
    thread.Join(false);
    quitter.join();
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, JoinSignalsQuitAndNeverStartedIsIdle)
{
    Thread idle;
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
    thread.Join(true);
    EXPECT_EQ(seen, "AsyncReadManage");
}

TEST(Mutex, RecursiveLockMustBeReleasedAsOften)
{
    Mutex mutex;
    mutex.Lock();
    mutex.Lock();
    std::atomic<bool> taken{true};
    std::thread([&] { taken = mutex.TryLock(); }).join();
    EXPECT_FALSE(taken);
    mutex.Unlock();
    std::thread([&] { taken = mutex.TryLock(); }).join();
    EXPECT_FALSE(taken);
    mutex.Unlock();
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
    bool other = true;
    std::thread([&] { other = IsMainThread(); }).join();
    EXPECT_FALSE(other);
}

TEST(Thread, NegativeSleepReturnsAtOnce)
{
    ThreadSleep(-1.0);
    ThreadSleep(0.0000015);
    SUCCEED();
}
