#pragma once
#include <pthread.h>

// A counting semaphore: each Signal lets one WaitForSignal through, whether the signal comes before
// or after the wait. Any thread may signal or wait.
class Semaphore
{
public:
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void Signal(int count = 1);
    // Blocks until a signal is pending, then takes it.
    void WaitForSignal();
    // Takes a pending signal without blocking; false when none is pending.
    bool TryWait();
    // Drops every pending signal. No thread may be waiting.
    void Reset();

private:
    pthread_mutex_t m_Mutex;
    pthread_cond_t m_Condition;
    int m_Count = 0;
};
