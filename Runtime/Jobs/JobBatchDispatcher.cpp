/*
 * Collects single-job groups in a chain and hands the chain to the job queue in one go: once
 * enough jobs have gathered, on Kick or on destruction. Without a job queue each job runs at once
 * in the caller.
 */
#include "Runtime/Jobs/JobBatchDispatcher.h"

#include "Runtime/Jobs/Internal/JobGroup.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobScheduler.h"

JobBatchDispatcher::JobBatchDispatcher(int flags, int kickSize) : m_Flags(flags), m_KickSize(kickSize)
{
    if (m_KickSize == kKickPerWorker)
    {
        int workers = GetWorkerCount();
        m_KickSize = workers < 1 ? 1 : workers;
    }
}

JobBatchDispatcher::~JobBatchDispatcher()
{
    Kick();
}

void JobBatchDispatcher::ScheduleJob(JobFence& fence, JobFunc function, void* userData, const JobFence& dependency)
{
    // The fence is about to be overwritten, so the job it still stands for has to finish first.
    CompleteJobFence(fence);
    JobQueue* queue = GetJobQueue();
    if (queue == nullptr)
    {
        function(userData);
        return;
    }
    JobGroup* group = JobQueue::CreateGroup(1, dependency.IsEmpty() ? m_DefaultDependency : dependency);
    group->FirstJob()->Set(function, userData);
    // Counted as queued from now on, so that a thread completing the fence before the kick leaves the
    // node for the queue's consumer to recycle.
    group->remaining.fetch_or(kGroupQueuedBit, std::memory_order_acq_rel);
    if (m_LastGroup != nullptr)
        m_LastGroup->node->SetNext(group->node);
    else
        m_FirstGroup = group;
    m_LastGroup = group;
    fence.group = group;
    // A run takes the group's version up by 2: at version 6 the fence gets 8, so 6 and 7 read as
    // pending and 8 does not.
    fence.version = static_cast<uint32_t>(group->Version() + 2);
    ++m_PendingJobs;
    if (m_KickSize != kNeverKick && m_PendingJobs >= m_KickSize)
        Kick();
}

void JobBatchDispatcher::Kick()
{
    if (m_FirstGroup == nullptr || m_PendingJobs == 0)
        return;
    if (JobQueue* queue = GetJobQueue())
        queue->EnqueueGroupChain(m_FirstGroup, m_LastGroup);
    m_FirstGroup = nullptr;
    m_LastGroup = nullptr;
    m_PendingJobs = 0;
}
