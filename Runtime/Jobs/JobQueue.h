#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/WorkerSemaphore.h"
#include "Runtime/Threads/AtomicQueue.h"

class Thread;
struct JobNode;

// Quit modes of a job queue.
enum JobQueueQuitMode
{
    kJobQueueRunning = 0,
    kJobQueueQuitNow = 1,      // workers leave at their next check
    kJobQueueQuitWhenIdle = 2, // workers leave when they find no work
};
// Either way, the thread that shuts the queue down then runs whatever work is left, so that every
// submitted job runs once and every fence of the queue reads finished afterwards.

// A pool of worker threads running groups of jobs, lock-free. Groups wait in the group queue in
// submission order; claimed groups put their jobs on the ready stack, which any thread may run from.
// A thread that completes a fence runs the awaited group's jobs itself when no worker has taken them.
// Groups and jobs come from free stacks shared by every queue.
class JobQueue
{
public:
    // firstProcessor < 0 gives no processor hint; otherwise worker i is hinted at processor first + i.
    // Workers the system refuses leave the jobs to those that started, or, with none, to the threads
    // that complete fences. A queue whose jobs nobody waits for cannot do without them: with
    // workersRequired a refused worker ends the program, naming its thread.
    JobQueue(int32_t workerCount, int firstProcessor, const char* threadName, bool workersRequired = false);
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    void Shutdown(int quitMode);
    void SetWorkerPriority(int priorityCode);
    JobFence ScheduleJobOnQueue(JobFunc function, void* userData, const JobFence& dependency, bool pushAtOnce);

    int32_t GetWorkerCount() const { return m_WorkerCount; }

    // The scheduling steps the scheduler entries and the batch dispatcher are built from.

    // A group of jobCount jobs (to be filled in by the caller) with the dependency (empty for none).
    static JobGroup* CreateGroup(uint32_t jobCount, const JobFence& dependency);
    // Gives back a group that was created but will not be submitted.
    static void DiscardGroup(JobGroup* group);
    // Publishes the group; the empty fence for a group without jobs.
    JobFence SubmitGroup(JobGroup* group, bool pushAtOnce);
    // Returns when the fence's group has finished, running its jobs meanwhile; the fence is then empty.
    void CompleteFence(JobFence& fence);
    // Runs one ready job or one queued group on the calling thread; answers whether it ran anything.
    bool ExecuteOneJob();
    // Enqueues a chain of groups whose nodes are already linked, first to last, in one step.
    void EnqueueGroupChain(JobGroup* first, JobGroup* last);

private:
    static void* WorkerLoop(void* queue);
    bool RunOneReadyJob();
    bool RunOneQueuedGroup();
    // 1: ran the group's only job; -1: ran the first and put the rest on the ready stack; 0: lost the claim.
    int ClaimAndRun(JobGroup* group, JobNode* list, uint64_t version, uint32_t decrement);
    // Answers whether the job finished its group.
    bool RunJob(JobNode* job, uint32_t completionVersion, uint32_t decrement);
    void WaitForGroup(JobGroup* group, uint32_t fenceVersion);
    JobNode* StealJob(JobGroup* group, uint32_t fenceVersion);
    void MoveOneQueuedGroupToReadyStack();
    void ReleaseQueuedNode(JobGroup* group);

    AtomicStack m_ReadyStack;
    AtomicQueue* m_GroupQueue = nullptr;
    int32_t m_WorkerCount = 0;
    Thread* m_Workers = nullptr;
    WorkerSemaphore m_Semaphore;
    std::atomic<int> m_QuitMode{kJobQueueRunning};
};

// Frees the groups and jobs kept for reuse; does nothing while a queue exists (the last queue to
// shut down frees them itself).
void ReleaseFreeJobMemory();
