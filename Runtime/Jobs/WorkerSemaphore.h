#pragma once
#include <atomic>
#include <cstdint>
#include "Platform/Shell/DispatchSemaphore.h"

// The counting semaphore of a job queue's workers. A positive count is a number of pending wake-ups,
// never more than the cap (the worker count); a negative count is the number of sleeping workers.
// Only a wait that finds no pending wake-up touches the blocking semaphore.
class WorkerSemaphore
{
public:
    explicit WorkerSemaphore(int32_t cap);
    ~WorkerSemaphore();
    WorkerSemaphore(const WorkerSemaphore&) = delete;
    WorkerSemaphore& operator=(const WorkerSemaphore&) = delete;

    void Signal();
    void Signal(int32_t times);
    void Wait();
    // Releases the blocking semaphore; done by the owner after every waiter has gone.
    void Release();

    int32_t GetCount() const { return m_Count.load(std::memory_order_acquire); }
    int32_t GetCap() const { return m_Cap; }

private:
    std::atomic<int32_t> m_Count{0};
    int32_t m_Cap;
    DispatchSemaphore::Holder m_Blocking;
};
