#pragma once
#include <cstdint>
#include "Runtime/Jobs/JobFence.h"

class JobQueue;

// The engine's main job queue and the scheduling entries that use it.
//
// Every scheduling entry first completes the fence it is given when that fence is not empty (a fence
// variable is reused only after its old group finished), then writes the new fence into it. Flags:
// kJobFlagPushAtOnce puts the jobs on the ready stack at once instead of queueing the group.
// Without a worker pool (before CreateWorkerPool or after DestroyWorkerPool) jobs run at once on the
// calling thread and the fence stays empty.

// Starts min(ProcessorCount() - 1, 128) workers named "QuarnWorker"; a single processor gets none.
void CreateWorkerPool();
void DestroyWorkerPool();
JobQueue* GetJobQueue();
int GetWorkerCount();

void ScheduleJob(JobFence& fence, JobFunc function, void* userData, int flags = kJobFlagNone);
void ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData, const JobFence& dependency,
                        int flags = kJobFlagNone);
// One group of count different jobs. A count of 0 does nothing: the fence keeps its old value.
void ScheduleJobMultiple(JobFence& fence, const JobDescriptor* jobs, int count, const JobFence& dependency,
                         int flags = kJobFlagNone);
// One group of count jobs, job i called as function(userData, i); completion (when given) is called
// with userData after the last of them, on the thread that ran it.
void ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, int count, JobFunc completion,
                        int flags = kJobFlagNone);
void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc function, void* userData, int count,
                               const JobFence& dependency, JobFunc completion, int flags = kJobFlagNone);

// Returns when the fence's group has finished, running its jobs meanwhile; the fence is then empty.
// A job must not wait for its own group: that is reported and the call returns without waiting.
void CompleteJobFence(JobFence& fence);
// Whether the fence's group has finished; never waits.
bool IsJobFenceDone(const JobFence& fence);
// Runs one ready job or one queued group on the calling thread; answers whether it ran anything.
bool ExecuteOneQueuedJob();

// Fence lists: the variable holds a list of fences between CreateJobFenceList and
// ScheduleFenceListCompletion, and must not be completed or scheduled into meanwhile.
void CreateJobFenceList(JobFence& listFence, int capacity);
// Schedules a parallel-for as ScheduleJobForEachDepends does and adds its fence to the list. A list
// that is already full waits for the new group at once instead.
void AddForEachToFenceList(JobFence& listFence, JobForEachFunc function, void* userData, int count,
                           const JobFence& dependency, JobFunc completion, int flags = kJobFlagNone);
// Turns the list into one fence that finishes after every listed group.
void ScheduleFenceListCompletion(JobFence& listFence, int flags = kJobFlagNone);

// Parallel-for helpers.
int GetJobCountForIterations(int iterations, int minimumPerJob);
// Splits the iterations into at most jobCount ranges of equal size (the last one takes what is left);
// ranges must have room for jobCount entries. Returns the number of ranges.
int SplitJobRange(JobRange* ranges, int iterations, int jobCount);
int SplitJobRangeForIterations(JobRange* ranges, int iterations, int minimumPerJob);
