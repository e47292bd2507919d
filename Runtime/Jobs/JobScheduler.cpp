/*
 * Turns scheduling calls into job groups on one shared main queue. An entry first completes the
 * fence it was handed, then creates a group, fills in its jobs, submits it and stores the fence
 * that names it. With no queue the same entries run the work inline, so callers need no second
 * path. Fence lists build on this: a list gathers the fences of several groups, and one more job
 * waits for them all. The helpers at the end choose how many slices a parallel-for gets and cut
 * the range.
 */
#include "Runtime/Jobs/JobScheduler.h"

#include <new>

#include "Platform/Shell/PlatformInfo.h"
#include "Runtime/Jobs/Internal/JobGroup.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
JobQueue* g_MainQueue = nullptr;

constexpr int kMaxWorkers = 128;
constexpr int kMaxJobsPerParallelFor = 16;

// Header and fences share one allocation; the array really extends to capacity entries.
struct JobFenceList
{
    uint32_t capacity;
    uint32_t count;
    JobFence fences[1];
};

// The struct already contains one fence, so capacity 4 adds three more, while 0 and 1 need the
// same size.
size_t FenceListBytes(int capacity)
{
    return sizeof(JobFenceList) + sizeof(JobFence) * static_cast<size_t>(capacity > 1 ? capacity - 1 : 0);
}

JobFenceList* FenceListOf(const JobFence& listFence) { return reinterpret_cast<JobFenceList*>(listFence.group); }

// Owns the list and frees it, so it must run once per list. Waiting here also runs jobs of the
// listed groups that no worker has taken.
void CompleteFenceListJob(void* userData)
{
    JobFenceList* list = static_cast<JobFenceList*>(userData);
    for (uint32_t i = 0; i < list->count; ++i)
        CompleteJobFence(list->fences[i]);
    FreeWithLabel(list, kMemTempJobAlloc);
}

bool PushAtOnce(int flags) { return (flags & kJobFlagPushAtOnce) != 0; }

void RunForEachInline(JobForEachFunc function, void* userData, int count, JobFunc completion)
{
    for (int i = 0; i < count; ++i)
        function(userData, static_cast<uint32_t>(i));
    if (completion != nullptr)
        completion(userData);
}
}

void CreateWorkerPool()
{
    if (g_MainQueue != nullptr)
        return;
    // Leaves one processor for the calling thread: 8 processors give 7 workers. With 0 workers the
    // queue still exists, and its jobs run on threads that complete fences.
    int workers = ProcessorCount() - 1;
    if (workers > kMaxWorkers)
        workers = kMaxWorkers;
    if (workers < 0)
        workers = 0;
    void* memory = EngineAlloc(sizeof(JobQueue));
    g_MainQueue = new (memory) JobQueue(workers, -1, "QuarnWorker");
}

void DestroyWorkerPool()
{
    if (g_MainQueue == nullptr)
        return;
    JobQueue* queue = g_MainQueue;
    // Shutdown runs leftover jobs, and those may schedule or complete fences through g_MainQueue,
    // so the pointer is cleared only afterwards. The destructor's own Shutdown call then returns
    // at once.
    queue->Shutdown(kJobQueueQuitNow);
    g_MainQueue = nullptr;
    queue->~JobQueue();
    EngineFree(queue);
}

JobQueue* GetJobQueue() { return g_MainQueue; }

int GetWorkerCount() { return g_MainQueue != nullptr ? g_MainQueue->GetWorkerCount() : 0; }

void ScheduleJob(JobFence& fence, JobFunc function, void* userData, int flags)
{
    ScheduleJobDepends(fence, function, userData, JobFence(), flags);
}

void ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData, const JobFence& dependency, int flags)
{
    CompleteJobFence(fence);
    if (g_MainQueue == nullptr)
    {
        function(userData);
        return;
    }
    JobGroup* group = JobQueue::CreateGroup(1, dependency);
    group->FirstJob()->Set(function, userData);
    fence = g_MainQueue->SubmitGroup(group, PushAtOnce(flags));
}

void ScheduleJobMultiple(JobFence& fence, const JobDescriptor* jobs, int count, const JobFence& dependency, int flags)
{
    // Tested before the old fence is completed, so an empty call does not wait either.
    if (count <= 0)
        return;
    CompleteJobFence(fence);
    if (g_MainQueue == nullptr)
    {
        for (int i = 0; i < count; ++i)
            jobs[i].function(jobs[i].userData);
        return;
    }
    JobGroup* group = JobQueue::CreateGroup(static_cast<uint32_t>(count), dependency);
    // CreateGroup linked exactly count nodes. They must all be filled before SubmitGroup, since a
    // worker may run them as soon as the group is published.
    JobNode* job = group->FirstJob();
    for (int i = 0; i < count; ++i, job = job->NextJob())
        job->Set(jobs[i].function, jobs[i].userData);
    fence = g_MainQueue->SubmitGroup(group, PushAtOnce(flags));
}

void ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, int count, JobFunc completion,
                        int flags)
{
    ScheduleJobForEachDepends(fence, function, userData, count, JobFence(), completion, flags);
}

void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc function, void* userData, int count,
                               const JobFence& dependency, JobFunc completion, int flags)
{
    CompleteJobFence(fence);
    if (count <= 0)
        return; // a group without jobs would never be run or recycled; the fence stays empty
    if (g_MainQueue == nullptr)
    {
        RunForEachInline(function, userData, count, completion);
        return;
    }
    JobGroup* group = JobQueue::CreateGroup(static_cast<uint32_t>(count), dependency);
    JobNode* job = group->FirstJob();
    for (int i = 0; i < count; ++i, job = job->NextJob())
        job->SetIndexed(function, userData, static_cast<uint32_t>(i));
    // Set before submitting, because the group may finish before SubmitGroup returns. The queue
    // calls the completion before it writes the final version, so a finished fence means the
    // completion has returned too.
    group->completion = completion;
    group->completionData = userData;
    fence = g_MainQueue->SubmitGroup(group, PushAtOnce(flags));
}

void CompleteJobFence(JobFence& fence)
{
    if (g_MainQueue == nullptr)
    {
        fence.Clear();
        return;
    }
    g_MainQueue->CompleteFence(fence);
}

bool IsJobFenceDone(const JobFence& fence)
{
    // Reads the group's version, so a variable that currently holds a fence list must not be
    // passed.
    return fence.IsEmpty() || !IsFenceVersionPending(fence.group->Version(), fence.version);
}

bool ExecuteOneQueuedJob()
{
    return g_MainQueue != nullptr && g_MainQueue->ExecuteOneJob();
}

void CreateJobFenceList(JobFence& listFence, int capacity)
{
    CompleteJobFence(listFence);
    if (capacity < 0)
        capacity = 0;
    void* memory = AllocateWithLabel(FenceListBytes(capacity), kMemTempJobAlloc, 16, "", __LINE__);
    JobFenceList* list = static_cast<JobFenceList*>(memory);
    list->capacity = static_cast<uint32_t>(capacity);
    list->count = 0;
    for (int i = 0; i < capacity; ++i)
        new (&list->fences[i]) JobFence();
    // The variable carries the list in its group field until the list is scheduled.
    listFence.group = reinterpret_cast<JobGroup*>(list);
    listFence.version = 0;
}

void AddForEachToFenceList(JobFence& listFence, JobForEachFunc function, void* userData, int count,
                           const JobFence& dependency, JobFunc completion, int flags)
{
    JobFenceList* list = FenceListOf(listFence);
    JobFence fence;
    ScheduleJobForEachDepends(fence, function, userData, count, dependency, completion, flags);
    // The count is a plain integer, so only one thread at a time may add to a list. With capacity
    // 2, the third group is waited for here.
    if (list->count < list->capacity)
        list->fences[list->count++] = fence;
    else
        CompleteJobFence(fence); // no room to remember it: the list's wait must still cover it
}

void ScheduleFenceListCompletion(JobFence& listFence, int flags)
{
    JobFenceList* list = FenceListOf(listFence);
    // ScheduleJob completes the fence it is given and would take the list pointer for a JobGroup,
    // so the variable is emptied first. The job now owns the list; without a pool it has run and
    // freed it before this function returns.
    listFence.Clear();
    ScheduleJob(listFence, &CompleteFenceListJob, list, flags);
}

int GetJobCountForIterations(int iterations, int minimumPerJob)
{
    int workers = GetWorkerCount();
    if (workers == 0)
        return 1;
    if (minimumPerJob < 1)
        minimumPerJob = 1;
    // With 7 workers the limit is 16. For 100 iterations and a minimum of 10, needed is 10 and
    // wins; for 1000 iterations needed is 100, so 16 stays.
    int count = 2 * workers + 2;
    int needed = iterations <= 0 ? 0 : (iterations + minimumPerJob - 1) / minimumPerJob;
    if (needed < count)
        count = needed;
    if (kMaxJobsPerParallelFor < count)
        count = kMaxJobsPerParallelFor;
    return count;
}

int SplitJobRange(JobRange* ranges, int iterations, int jobCount)
{
    if (iterations <= 0)
        return 0;
    if (jobCount < 1)
        jobCount = 1;
    // Rounding up can leave fewer ranges than jobCount, so the number is computed again: 10
    // iterations over 6 jobs give 2 per job and 5 ranges. Over 4 jobs they give 3, 3, 3 and 1.
    int perJob = (iterations + jobCount - 1) / jobCount;
    int rangeCount = (iterations + perJob - 1) / perJob;
    for (int i = 0; i < rangeCount; ++i)
    {
        int start = i * perJob;
        int left = iterations - start;
        ranges[i].start = static_cast<uintptr_t>(start);
        ranges[i].count = static_cast<uintptr_t>(left < perJob ? left : perJob);
        ranges[i].rangeCount = static_cast<uintptr_t>(rangeCount);
    }
    return rangeCount;
}

int SplitJobRangeForIterations(JobRange* ranges, int iterations, int minimumPerJob)
{
    // The job count never exceeds kMaxJobsPerParallelFor, so room for that many ranges is enough.
    return SplitJobRange(ranges, iterations, GetJobCountForIterations(iterations, minimumPerJob));
}
