/*
 * Keeps a count of pending signals under a mutex, with a condition variable for threads that find
 * it zero. Signal raises the count, and each wait that gets through lowers it by one.
 */
#include "Runtime/Threads/Semaphore.h"

Semaphore::Semaphore()
{
    pthread_mutex_init(&m_Mutex, nullptr);
    pthread_cond_init(&m_Condition, nullptr);
}

Semaphore::~Semaphore()
{
    pthread_cond_destroy(&m_Condition);
    pthread_mutex_destroy(&m_Mutex);
}

void Semaphore::Signal(int count)
{
    if (count <= 0)
        return;
    pthread_mutex_lock(&m_Mutex);
    m_Count += count;
    pthread_mutex_unlock(&m_Mutex);
    // One signal lets one waiter through, so waking one is enough. Signal(3) with five waiters
    // wakes them all; three take a signal and two wait again.
    if (count == 1)
        pthread_cond_signal(&m_Condition);
    else
        pthread_cond_broadcast(&m_Condition);
}

void Semaphore::WaitForSignal()
{
    pthread_mutex_lock(&m_Mutex);
    // A wake-up without a signal (spurious, or taken by another waiter) waits again.
    while (m_Count == 0)
        pthread_cond_wait(&m_Condition, &m_Mutex);
    --m_Count;
    pthread_mutex_unlock(&m_Mutex);
}

bool Semaphore::TryWait()
{
    pthread_mutex_lock(&m_Mutex);
    const bool taken = m_Count > 0;
    if (taken)
        --m_Count;
    pthread_mutex_unlock(&m_Mutex);
    return taken;
}

void Semaphore::Reset()
{
    pthread_mutex_lock(&m_Mutex);
    m_Count = 0;
    pthread_mutex_unlock(&m_Mutex);
}
