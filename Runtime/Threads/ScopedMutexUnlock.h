#pragma once
#include "Runtime/Threads/Mutex.h"

// Unlocks a mutex the caller has already locked when the scope ends, on every path out of it.
class ScopedMutexUnlock
{
public:
    explicit ScopedMutexUnlock(Mutex& lockedMutex) : m_Mutex(&lockedMutex) {}
    ~ScopedMutexUnlock()
    {
        if (m_Mutex != nullptr)
            m_Mutex->Unlock();
    }
    ScopedMutexUnlock(const ScopedMutexUnlock&) = delete;
    ScopedMutexUnlock& operator=(const ScopedMutexUnlock&) = delete;

    // Keeps the mutex locked past the scope.
    void Dismiss() { m_Mutex = nullptr; }

private:
    Mutex* m_Mutex;
};
