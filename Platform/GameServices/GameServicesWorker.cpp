/*
 * Runs posted jobs one at a time, in posting order, on a single thread. One mutex guards the queue
 * and both flags, and destruction waits until the queued jobs have run.
 */
#include "Platform/GameServices/GameServicesWorker.h"

#include <utility>

// Answers come only from the worker: a provider cannot go on without it.
GameServicesWorker::GameServicesWorker()
{
    m_Thread.SetName("GameServices");
    m_Thread.StartThread(&GameServicesWorker::ThreadMain, this);
}

void* GameServicesWorker::ThreadMain(void* self)
{
    static_cast<GameServicesWorker*>(self)->Run();
    return nullptr;
}

GameServicesWorker::~GameServicesWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Stop = true;
    }
    m_Wake.notify_all();
    m_Thread.Join(false);
}

void GameServicesWorker::Post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Jobs.push_back(std::move(job));
    }
    m_Wake.notify_all();
}

// Must not be called from a job: m_Busy stays true until that job returns, so the wait would never
// end.
void GameServicesWorker::Drain()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Idle.wait(lock, [this] { return m_Jobs.empty() && !m_Busy; });
}

void GameServicesWorker::Run()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Stop || !m_Jobs.empty(); });
        // Jobs posted before the worker goes still run.
        if (m_Jobs.empty())
            return;
        std::function<void()> job = std::move(m_Jobs.front());
        m_Jobs.pop_front();
        // Set under the same lock as the pop, so Drain cannot take an empty queue for idle while
        // the job runs.
        m_Busy = true;
        lock.unlock();
        job();
        lock.lock();
        m_Busy = false;
        if (m_Jobs.empty())
            m_Idle.notify_all();
    }
}
