#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Platform/Shell/PlatformInfo.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
void CountShutdownJob(void* data) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }

struct RangeRecord
{
    std::atomic<int> indices{0};
    std::atomic<int> completions{0};
};

void RangeJob(void* data, uint32_t) { static_cast<RangeRecord*>(data)->indices.fetch_add(1); }
void RangeCompletion(void* data) { static_cast<RangeRecord*>(data)->completions.fetch_add(1); }
}

// Work nobody ran before the queue shut down still runs exactly once, whichever way the queue quits
// and whether the jobs went onto the ready stack at once or waited in the group queue.
TEST(JobQueue, ShutdownRunsTheWorkLeftOnTheReadyStackAndInTheGroupQueue)
{
    struct Case
    {
        int workers;
        int quitMode;
        bool pushAtOnce;
    };
    const Case cases[] = {
        {0, kJobQueueQuitWhenIdle, true}, {0, kJobQueueQuitWhenIdle, false},
        {0, kJobQueueQuitNow, true},      {0, kJobQueueQuitNow, false},
        {1, kJobQueueQuitWhenIdle, true}, {1, kJobQueueQuitNow, false},
    };
    for (const Case& c : cases)
    {
        std::atomic<int> ran{0};
        JobQueue queue(c.workers, -1, "ShutdownQueue");
        for (int i = 0; i < 8; ++i)
            queue.ScheduleJobOnQueue(&CountShutdownJob, &ran, JobFence(), c.pushAtOnce);
        queue.Shutdown(c.quitMode);
        EXPECT_EQ(ran.load(), 8) << c.workers << " workers, quit mode " << c.quitMode << ", at once " << c.pushAtOnce;
    }
}

TEST(JobScheduler, DestroyingThePoolRunsPendingRangesAndTheirCompletions)
{
    for (int flags : {kJobFlagNone, kJobFlagPushAtOnce})
    {
        SetProcessorCountOverride(1); // no workers: nothing runs before the pool goes
        CreateWorkerPool();
        RangeRecord record;
        JobFence fence;
        ScheduleJobForEach(fence, &RangeJob, &record, 8, &RangeCompletion, flags);

        // A fence list frees its own block in its completing job: left behind, it would leak.
        std::atomic<int> listed{0};
        JobFence listFence;
        CreateJobFenceList(listFence, 2);
        AddForEachToFenceList(listFence, &RangeJob, &record, 3, JobFence(), nullptr, flags);
        ScheduleFenceListCompletion(listFence, flags);
        JobFence single;
        ScheduleJob(single, &CountShutdownJob, &listed, flags);

        DestroyWorkerPool();
        SetProcessorCountOverride(0);
        EXPECT_EQ(record.indices.load(), 11) << flags;
        EXPECT_EQ(record.completions.load(), 1) << flags;
        EXPECT_EQ(listed.load(), 1) << flags;
    }
}

// The free groups and jobs are shared by every queue: destroying the main pool must leave them alone
// while another queue still takes from them and waits on its fences.
TEST(JobScheduler, PoolComesAndGoesWhileAnotherQueueWorks)
{
    JobQueue other(2, -1, "OtherQueue");
    std::atomic<bool> stop{false};
    std::atomic<int> ran{0};
    std::thread user([&] {
        InitializeMemoryForThread();
        while (!stop.load())
        {
            JobFence fences[4];
            for (JobFence& fence : fences)
                fence = other.ScheduleJobOnQueue(&CountShutdownJob, &ran, JobFence(), false);
            for (JobFence& fence : fences)
                other.CompleteFence(fence);
        }
        CleanupMemoryForThread();
    });

    RangeRecord record;
    for (int round = 0; round < 200; ++round)
    {
        SetProcessorCountOverride(3);
        CreateWorkerPool();
        JobFence fence;
        ScheduleJobForEach(fence, &RangeJob, &record, 6, &RangeCompletion);
        CompleteJobFence(fence);
        DestroyWorkerPool();
        SetProcessorCountOverride(0);
    }
    stop.store(true);
    user.join();
    other.Shutdown(kJobQueueQuitWhenIdle);
    EXPECT_EQ(record.completions.load(), 200);
    EXPECT_EQ(record.indices.load(), 1200);
    EXPECT_GT(ran.load(), 0);
}
