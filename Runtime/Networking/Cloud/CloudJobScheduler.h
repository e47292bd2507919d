#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Threads/Mutex.h"

class JobQueue;

namespace QuarnEngine::CloudWebService
{
using CloudJobFunction = void (*)(void* argument);

// Queue indexes of a cloud service's scheduler.
enum CloudJobQueueIndex : int
{
    kCloudFileSystemQueue = 0,
    kCloudWebRequestQueue = 1,
};

class ICloudJobScheduler
{
public:
    virtual ~ICloudJobScheduler() = default;
    virtual int Start() = 0;
    virtual int Stop() = 0;
    // Runs function(argument) on the queue's thread after what was queued there before; 0 when the
    // job was not queued (no such queue, or the scheduler is stopped).
    virtual int ScheduleJob(int queueIndex, CloudJobFunction function, void* argument) = 0;
};

// Two job queues of one thread each: the file-system queue and the web-request queue. Each queue
// runs its jobs one after another in the order they were scheduled. Any thread may schedule; Start
// and Stop belong to the owner's thread.
class CloudJobScheduler : public ICloudJobScheduler
{
public:
    CloudJobScheduler() = default;
    ~CloudJobScheduler() override;
    CloudJobScheduler(const CloudJobScheduler&) = delete;
    CloudJobScheduler& operator=(const CloudJobScheduler&) = delete;

    // 0 when already started.
    int Start() override;
    // 0 when not started. Every job scheduled before a queue is detached still runs once (on the
    // queue's thread, or on the calling thread while the queue shuts down); later ones are refused.
    int Stop() override;
    int ScheduleJob(int queueIndex, CloudJobFunction function, void* argument) override;

    bool IsStarted() const { return m_Started.load(std::memory_order_acquire) != 0; }

private:
    std::atomic<uint8_t> m_Started{0};
    // Guards the queue pointers between a scheduling thread and Stop, so that no job is handed to a
    // queue that is being shut down and freed.
    Mutex m_QueueLock;
    JobQueue* m_Queues[2] = {nullptr, nullptr};
};
} // namespace QuarnEngine::CloudWebService
