#pragma once
#include "Runtime/Jobs/JobFence.h"

// Collects single-job groups on the main queue and hands them to the workers together, in one step,
// when kicked. Until then a collected group can still be completed through its fence (the completing
// thread runs it). Kicks when destroyed.
class JobBatchDispatcher
{
public:
    // Kick sizes: kicks by itself once this many jobs are pending; kNeverKick waits for Kick;
    // kKickPerWorker means the worker count at construction, at least 1.
    enum
    {
        kNeverKick = -1,
        kKickPerWorker = -2,
    };

    explicit JobBatchDispatcher(int flags = 0, int kickSize = kNeverKick);
    ~JobBatchDispatcher();
    JobBatchDispatcher(const JobBatchDispatcher&) = delete;
    JobBatchDispatcher& operator=(const JobBatchDispatcher&) = delete;

    // Completes the fence when it is not empty, then adds one job that runs after the dependency (or
    // after the batch's default dependency when none is given) and makes the fence refer to it.
    void ScheduleJob(JobFence& fence, JobFunc function, void* userData, const JobFence& dependency = JobFence());
    void Kick();

    void SetDefaultDependency(const JobFence& dependency) { m_DefaultDependency = dependency; }
    int GetPendingJobCount() const { return m_PendingJobs; }

private:
    JobGroup* m_FirstGroup = nullptr;
    JobGroup* m_LastGroup = nullptr;
    JobFence m_DefaultDependency;
    int m_Flags = 0;
    int m_KickSize = kNeverKick;
    int m_PendingJobs = 0;
};
