#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "Runtime/Threads/Thread.h"

// The one thread a player-service provider answers on: jobs run in the order they were posted.
// Going away, it still runs the jobs posted before, then stops; a provider keeps it as its last
// member so that those jobs find the provider's other members alive.
class GameServicesWorker
{
public:
    GameServicesWorker();
    ~GameServicesWorker();
    GameServicesWorker(const GameServicesWorker&) = delete;
    GameServicesWorker& operator=(const GameServicesWorker&) = delete;

    void Post(std::function<void()> job);
    // Waits until every job posted so far has run.
    void Drain();

private:
    static void* ThreadMain(void* self);
    void Run();

    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<std::function<void()>> m_Jobs;
    bool m_Busy = false;
    bool m_Stop = false;
    Thread m_Thread;
};
