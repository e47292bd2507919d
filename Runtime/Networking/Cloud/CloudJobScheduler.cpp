#include "Runtime/Networking/Cloud/CloudJobScheduler.h"

#include <new>

#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Memory/MemoryLabels.h"

namespace QuarnEngine::CloudWebService
{
namespace
{
const char* const kCloudQueueThreadNames[2] = {"CloudJobScheduler::FileSystemJobQueue", "CloudJobScheduler::WWWJobQueue"};
constexpr int kCloudQueuePriority = 1; // halfway between the lowest and the normal priority
}

CloudJobScheduler::~CloudJobScheduler() { Stop(); }

int CloudJobScheduler::Start()
{
    if (IsStarted())
        return 0;
    JobQueue* queues[2];
    for (int i = 0; i < 2; ++i)
    {
        void* memory = AllocateWithLabel(sizeof(JobQueue), kMemCloudService, alignof(JobQueue), "", __LINE__);
        // Nothing waits for these jobs: without its worker a queue would keep them until the end.
        queues[i] = new (memory) JobQueue(1, -1, kCloudQueueThreadNames[i], true);
        queues[i]->SetWorkerPriority(kCloudQueuePriority);
    }
    {
        Mutex::AutoLock lock(m_QueueLock);
        m_Queues[0] = queues[0];
        m_Queues[1] = queues[1];
    }
    m_Started.store(1, std::memory_order_release);
    return 1;
}

int CloudJobScheduler::Stop()
{
    if (!IsStarted())
        return 0;
    for (int i = 0; i < 2; ++i)
    {
        JobQueue* queue;
        {
            Mutex::AutoLock lock(m_QueueLock);
            queue = m_Queues[i];
            m_Queues[i] = nullptr;
        }
        if (queue == nullptr)
            continue;
        queue->Shutdown(kJobQueueQuitWhenIdle);
        queue->~JobQueue();
        FreeWithLabel(queue, kMemCloudService);
    }
    m_Started.store(0, std::memory_order_release);
    return 1;
}

int CloudJobScheduler::ScheduleJob(int queueIndex, CloudJobFunction function, void* argument)
{
    if (queueIndex < 0 || queueIndex > 1 || function == nullptr)
        return 0;
    Mutex::AutoLock lock(m_QueueLock);
    JobQueue* queue = m_Queues[queueIndex];
    if (queue == nullptr)
        return 0;
    queue->ScheduleJobOnQueue(function, argument, JobFence(), false);
    return 1;
}
} // namespace QuarnEngine::CloudWebService
