#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Threads/Semaphore.h"

TEST(Semaphore, CountsSignalsGivenBeforeTheWaitsAndDropsThemOnReset)
{
    Semaphore semaphore;
    EXPECT_FALSE(semaphore.TryWait());
    semaphore.Signal(2);
    semaphore.Signal(0); // nothing
    semaphore.Signal(-3); // nothing
    semaphore.WaitForSignal();
    EXPECT_TRUE(semaphore.TryWait());
    EXPECT_FALSE(semaphore.TryWait());

    semaphore.Signal(5);
    semaphore.Reset();
    EXPECT_FALSE(semaphore.TryWait());
}

TEST(Semaphore, EverySignalLetsExactlyOneWaiterThrough)
{
    // Two threads hand a count back and forth; each wait must be matched by exactly one signal, or a
    // thread would run ahead (counted twice) or block forever.
    Semaphore ping;
    Semaphore pong;
    constexpr int kRounds = 2000;
    int shared = 0; // guarded by the hand-over itself
    std::thread other([&] {
        for (int i = 0; i < kRounds; ++i)
        {
            ping.WaitForSignal();
            ++shared;
            pong.Signal();
        }
    });
    for (int i = 0; i < kRounds; ++i)
    {
        ping.Signal();
        pong.WaitForSignal();
        EXPECT_EQ(shared, i + 1);
    }
    other.join();
    EXPECT_FALSE(ping.TryWait());
    EXPECT_FALSE(pong.TryWait());
}

TEST(Semaphore, OneBroadcastWakesAsManyWaitersAsItCounts)
{
    Semaphore gate;
    Semaphore arrived;
    std::atomic<int> through{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            arrived.Signal();
            gate.WaitForSignal();
            through.fetch_add(1);
        });
    for (int i = 0; i < 4; ++i)
        arrived.WaitForSignal();
    gate.Signal(4);
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(through.load(), 4);
    EXPECT_FALSE(gate.TryWait());
}
