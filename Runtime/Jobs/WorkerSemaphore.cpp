#include "Runtime/Jobs/WorkerSemaphore.h"

#include "Runtime/Threads/AtomicOps.h"

WorkerSemaphore::WorkerSemaphore(int32_t cap) : m_Cap(cap)
{
    DispatchSemaphore::Create(m_Blocking);
}

WorkerSemaphore::~WorkerSemaphore()
{
    Release();
}

void WorkerSemaphore::Signal()
{
    AtomicMemoryBarrier();
    int32_t old = m_Count.load(std::memory_order_seq_cst);
    do
    {
        if (old == m_Cap)
            return;
    } while (!m_Count.compare_exchange_weak(old, old + 1, std::memory_order_seq_cst));
    if (old < 0)
        DispatchSemaphore::Signal(m_Blocking);
}

void WorkerSemaphore::Signal(int32_t times)
{
    for (int32_t i = 0; i < times; ++i)
        Signal();
}

void WorkerSemaphore::Wait()
{
    int32_t old = m_Count.fetch_sub(1, std::memory_order_seq_cst);
    if (old <= 0)
        DispatchSemaphore::Wait(m_Blocking);
    AtomicMemoryBarrier();
}

void WorkerSemaphore::Release()
{
    DispatchSemaphore::Release(m_Blocking);
}
