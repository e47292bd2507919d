/*
 * Checks that scheduled jobs run exactly once, in dependency order, and finish by the time their
 * fence is completed. Most tests create a worker pool, schedule jobs that count into atomics,
 * complete the fences and then compare the counts. Completing is not just waiting: the calling
 * thread runs queued jobs itself, which is what makes a pool without workers usable. Jobs receive
 * raw pointers to the tests' locals, so a test has to complete its fences before those locals go.
 * Errors are counted inside the jobs and checked afterwards on the test's thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Platform/Shell/PlatformInfo.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Jobs/JobTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RefusedThreadStarts.h"

namespace
{
// Starts the main pool with the given number of workers and stops it again.
class WorkerPool
{
public:
    // One processor is counted for the thread that schedules, so n workers need an override of n +
    // 1; 0 workers means a count of 1.
    explicit WorkerPool(int workers)
    {
        SetProcessorCountOverride(workers + 1);
        CreateWorkerPool();
    }
    ~WorkerPool()
    {
        // The pool is destroyed before the override is taken back, so the next pool starts from
        // the normal setting.
        DestroyWorkerPool();
        SetProcessorCountOverride(0);
    }
};

// Runs a test body once per worker count. The pool is a member, so it is up before the body starts
// and goes after the body's locals; jobs still pending at that point would use dead data.
class JobSchedulerTest : public ::testing::TestWithParam<int>
{
protected:
    int Workers() const { return GetParam(); }
    WorkerPool m_Pool{GetParam()};
};

void CountJob(void* data) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }

// The thread is a plain field, written before the atomic count goes up. It may therefore be read
// once the fence is completed or the new count has been seen.
struct ThreadRecord
{
    std::atomic<int> runs{0};
    ThreadID thread{};
};

void RecordThreadJob(void* data)
{
    ThreadRecord* record = static_cast<ThreadRecord*>(data);
    record->thread = CurrentThreadID();
    record->runs.fetch_add(1);
}

// One counter per index plus what the completion function saw. The vector gets its size in the
// constructor and keeps it, as atomics can be neither copied nor moved.
struct ForEachState
{
    std::vector<std::atomic<int>> hits;
    std::atomic<int> completions{0};
    std::atomic<int> missingAtCompletion{0};
    explicit ForEachState(int count) : hits(count) {}
};

void ForEachJob(void* data, uint32_t index) { static_cast<ForEachState*>(data)->hits[index].fetch_add(1); }

// Looks at the counters at the moment of completion. If an index were still running here, the
// final counts could all be 1 and missingAtCompletion would still give it away.
void ForEachCompletion(void* data)
{
    ForEachState* state = static_cast<ForEachState*>(data);
    for (std::atomic<int>& hit : state->hits)
        if (hit.load() != 1)
            state->missingAtCompletion.fetch_add(1);
    state->completions.fetch_add(1);
}
}

// 0 leaves all work to the waiting thread, 1 has a single worker beside it, and 4 lets workers
// compete for the jobs.
INSTANTIATE_TEST_SUITE_P(Workers, JobSchedulerTest, ::testing::Values(0, 1, 4));

TEST_P(JobSchedulerTest, PoolHasTheInjectedWorkerCount)
{
    EXPECT_EQ(GetWorkerCount(), Workers());
    // A fence that never held a group counts as done, and completing it returns at once and leaves
    // it empty.
    JobFence empty;
    CompleteJobFence(empty);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(IsJobFenceDone(empty));
}

TEST_P(JobSchedulerTest, ForEachRunsEveryIndexOnceThenTheCompletionOnce)
{
    for (int count : {1, 7, 100})
    {
        for (int flags : {kJobFlagNone, kJobFlagPushAtOnce})
        {
            ForEachState state(count);
            JobFence fence;
            ScheduleJobForEach(fence, &ForEachJob, &state, count, &ForEachCompletion, flags);
            CompleteJobFence(fence);
            // Completing also empties the caller's variable, so it can be scheduled into again.
            EXPECT_TRUE(fence.IsEmpty());
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(state.hits[i].load(), 1) << count << " index " << i;
            EXPECT_EQ(state.completions.load(), 1) << count;
            EXPECT_EQ(state.missingAtCompletion.load(), 0) << count;
        }
    }
}

TEST_P(JobSchedulerTest, MultipleRunsEachDifferentJobOnce)
{
    std::atomic<int> a{0}, b{0}, c{0};
    JobDescriptor jobs[] = {{&CountJob, &a}, {&CountJob, &b}, {&CountJob, &c}};
    JobFence fence;
    ScheduleJobMultiple(fence, jobs, 3, JobFence());
    CompleteJobFence(fence);
    // The weights give each job its own decimal digit: if a ran twice and b not at all, the sum
    // would be 2 + 0 + 100 = 102.
    EXPECT_EQ(a.load() + 10 * b.load() + 100 * c.load(), 111);
}

TEST(JobScheduler, WithoutWorkersJobsRunOnlyInsideCompleteOnTheCallingThread)
{
    WorkerPool pool(0);
    ThreadRecord record;
    JobFence fence;
    ScheduleJob(fence, &RecordThreadJob, &record);
    // With no worker to take it, the job stays queued however long the test waits, so these two
    // checks cannot race.
    EXPECT_EQ(record.runs.load(), 0);
    EXPECT_FALSE(IsJobFenceDone(fence));
    CompleteJobFence(fence);
    EXPECT_EQ(record.runs.load(), 1);
    EXPECT_TRUE(pthread_equal(record.thread, CurrentThreadID()));

    // A job that is still only queued can be taken by code that waits for work of its own.
    ScheduleJob(fence, &RecordThreadJob, &record);
    EXPECT_TRUE(ExecuteOneQueuedJob());
    EXPECT_EQ(record.runs.load(), 2);
    EXPECT_TRUE(IsJobFenceDone(fence));
    // The job has already run, so completing must not run it again; the queue is then empty and
    // the next call returns false.
    CompleteJobFence(fence);
    EXPECT_FALSE(ExecuteOneQueuedJob());
}

namespace
{
// A two-way handshake: the job sets started once it occupies a thread, and the test sets release
// to let it go.
struct Blocker
{
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
};

void BlockingJob(void* data)
{
    Blocker* blocker = static_cast<Blocker*>(data);
    blocker->started.store(true);
    while (!blocker->release.load())
        std::this_thread::yield();
}
}

TEST(JobScheduler, ASingleJobNoWorkerTookIsRunByTheCompletingThread)
{
    WorkerPool pool(1);
    Blocker blocker;
    JobFence busy;
    ScheduleJob(busy, &BlockingJob, &blocker, kJobFlagPushAtOnce);
    while (!blocker.started.load()) // the only worker is now held
        std::this_thread::yield();

    // The one worker is stuck in BlockingJob, so this job can finish only if CompleteJobFence runs
    // it on the calling thread.
    ThreadRecord record;
    JobFence fence;
    ScheduleJob(fence, &RecordThreadJob, &record);
    CompleteJobFence(fence);
    EXPECT_EQ(record.runs.load(), 1);
    EXPECT_TRUE(pthread_equal(record.thread, CurrentThreadID()));

    // The release must come before the wait: completing busy first would wait for a job that spins
    // until this store.
    blocker.release.store(true);
    CompleteJobFence(busy);
}

TEST(JobScheduler, RecycledGroupLeavesOldFencesFinished)
{
    WorkerPool pool(0);
    std::atomic<int> first{0}, second{0};
    JobFence fence;
    ScheduleJob(fence, &CountJob, &first);
    // Completing empties the variable fence, so a copy is needed to keep the old group and
    // version.
    JobFence old = fence;
    CompleteJobFence(fence);

    JobFence reused;
    ScheduleJob(reused, &CountJob, &second);
    // The checks after this mean something only when both fences name the same group. Their
    // versions then have to tell the finished use from the new one.
    ASSERT_EQ(reused.group, old.group); // the finished group came back from the free list
    EXPECT_TRUE(IsJobFenceDone(old));
    EXPECT_FALSE(IsJobFenceDone(reused));
    CompleteJobFence(old); // must neither wait nor run the new group's job
    EXPECT_EQ(second.load(), 0);
    CompleteJobFence(reused);
    EXPECT_EQ(first.load() + second.load(), 2);
}

TEST(JobScheduler, FenceVariablesAreCompletedBeforeTheyAreReused)
{
    WorkerPool pool(0);
    std::atomic<int> a{0}, b{0};
    JobFence fence;
    ScheduleJob(fence, &CountJob, &a);
    JobFence held = fence;

    // A count of 0 leaves the variable alone: its group is neither replaced nor completed.
    ScheduleJobMultiple(fence, nullptr, 0, JobFence());
    EXPECT_EQ(fence.group, held.group);
    EXPECT_EQ(fence.version, held.version);
    EXPECT_EQ(a.load(), 0);

    // The variable still refers to a's group, so that group is completed first: a has run when
    // this returns, while b is merely queued.
    ScheduleJob(fence, &CountJob, &b);
    EXPECT_EQ(a.load(), 1);
    EXPECT_EQ(b.load(), 0);
    CompleteJobFence(fence);
    EXPECT_EQ(b.load(), 1);

    // No index runs for a count of 0, so the null data pointer is never used.
    ScheduleJobForEach(fence, &ForEachJob, nullptr, 0, nullptr);
    EXPECT_TRUE(fence.IsEmpty());
}

namespace
{
// One link of a dependency chain. A job of this stage compares the previous stage's done count
// with beforeSize, and counts itself as early when they differ; a null before marks the first
// stage.
struct Stage
{
    std::atomic<int> done{0};
    std::atomic<int>* before = nullptr; // the stage this one depends on
    int beforeSize = 0;
    std::atomic<int> early{0};
};

void StageJob(void* data, uint32_t)
{
    Stage* stage = static_cast<Stage*>(data);
    if (stage->before != nullptr && stage->before->load() != stage->beforeSize)
        stage->early.fetch_add(1);
    stage->done.fetch_add(1);
}
}

TEST_P(JobSchedulerTest, DependentGroupRunsOnlyAfterItsDependencyFinished)
{
    constexpr int kStages = 20;
    for (int flags : {kJobFlagNone, kJobFlagPushAtOnce})
    {
        // Both vectors get their full size up front, because stages point at each other's counters
        // and jobs hold these addresses.
        std::vector<Stage> stages(kStages);
        std::vector<JobFence> fences(kStages);
        for (int s = 0; s < kStages; ++s)
        {
            // Sizes run 1, 2, 3, 4, 5 and start over. Stage 7 has 1 + 7 % 5 = 3 jobs and expects 1
            // + 6 % 5 = 2 from stage 6.
            int count = 1 + s % 5;
            if (s > 0)
            {
                stages[s].before = &stages[s - 1].done;
                stages[s].beforeSize = 1 + (s - 1) % 5;
            }
            ScheduleJobForEachDepends(fences[s], &StageJob, &stages[s], count, s > 0 ? fences[s - 1] : JobFence(),
                                      nullptr, flags);
        }
        // Only the last is completed: its jobs complete the chain before them.
        CompleteJobFence(fences[kStages - 1]);
        for (int s = 0; s < kStages; ++s)
        {
            EXPECT_EQ(stages[s].done.load(), 1 + s % 5) << s;
            EXPECT_EQ(stages[s].early.load(), 0) << s;
        }
        // All stages have finished by now, so these calls return quickly and just empty the
        // remaining fences.
        for (JobFence& fence : fences)
            CompleteJobFence(fence);
    }
}

namespace
{
// Carries a group's own fence into its job. The fence is a plain field: it is written first and
// published by fenceReady.
struct SelfWait
{
    JobFence fence;
    std::atomic<bool> fenceReady{false};
    std::atomic<int> returned{0};
};

void WaitForOwnGroup(void* data)
{
    SelfWait* self = static_cast<SelfWait*>(data);
    // A worker may start the job before the scheduling call has even returned the fence, so the
    // job waits until the test has stored it.
    while (!self->fenceReady.load())
        std::this_thread::yield();
    // Completes a copy, because completing empties the variable it is given, and in the range
    // variant both the index job and the completion function read the shared one.
    JobFence own = self->fence;
    CompleteJobFence(own);
    self->returned.fetch_add(1);
}

void WaitForOwnGroupIndexed(void* data, uint32_t) { WaitForOwnGroup(data); }
}

TEST_P(JobSchedulerTest, WaitingForTheOwnGroupIsReportedInsteadOfHanging)
{
    ReportedErrors errors;
    // From a job, and from a range group's completion function.
    for (int variant = 0; variant < 2; ++variant)
    {
        SelfWait self;
        JobFence fence;
        if (variant == 0)
            ScheduleJob(fence, &WaitForOwnGroup, &self);
        else
            ScheduleJobForEach(fence, &WaitForOwnGroupIndexed, &self, 1, &WaitForOwnGroup);
        self.fence = fence;
        self.fenceReady.store(true);
        CompleteJobFence(fence);
        // The single job waits on itself once. In the range variant the one index and then the
        // completion function both do, which gives two returns and two messages.
        EXPECT_EQ(self.returned.load(), variant == 0 ? 1 : 2) << variant;
        std::vector<std::string> messages = errors.Take();
        ASSERT_EQ(messages.size(), variant == 0 ? 1u : 2u) << variant;
        EXPECT_NE(messages[0].find("CompleteJobFence was called from a job of the group it waits for"), std::string::npos);
    }
}

TEST(JobScheduler, JobCountsAndRangesForParallelLoops)
{
    struct CountCase
    {
        int workers;
        int iterations;
        int minimum;
        int expected;
    };
    // 1000 iterations with a minimum of 256 fill 1000 / 256 rounded up = 4 jobs, even with 8
    // workers. Small minimums run into a limit that depends on the workers: 16 with 8 workers, 4
    // with one. Without workers a single job is enough, no iterations give no jobs, and a minimum
    // of 0 is accepted.
    const CountCase counts[] = {
        {0, 1000, 256, 1}, {1, 1000, 256, 4}, {8, 1000, 256, 4}, {8, 10000, 1, 16},
        {1, 10000, 1, 4},  {2, 5, 1, 5},      {1, 0, 16, 0},     {1, 100, 0, 4},
    };
    for (const CountCase& c : counts)
    {
        WorkerPool pool(c.workers);
        EXPECT_EQ(GetJobCountForIterations(c.iterations, c.minimum), c.expected)
            << c.workers << " workers, " << c.iterations << " / " << c.minimum;
    }

    struct SplitCase
    {
        int iterations;
        int jobs;
        std::vector<std::pair<int, int>> expected;
    };
    // The range size is the quotient rounded up, and the last range takes what remains: 1000 into
    // 3 gives 334, 334 and 332. Rounding can use fewer ranges than asked for: 10 into 6 has size 2
    // and so 5 ranges. A job count of 0 acts as 1.
    const SplitCase splits[] = {
        {1000, 3, {{0, 334}, {334, 334}, {668, 332}}},
        {10, 6, {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}}},
        {7, 1, {{0, 7}}},
        {3, 8, {{0, 1}, {1, 1}, {2, 1}}},
        {0, 4, {}},
        {5, 0, {{0, 5}}},
    };
    for (const SplitCase& c : splits)
    {
        JobRange ranges[16] = {};
        int n = SplitJobRange(ranges, c.iterations, c.jobs);
        // Stops the test on a wrong count, since the loop below indexes the expected list with n.
        ASSERT_EQ(n, static_cast<int>(c.expected.size())) << c.iterations << " into " << c.jobs;
        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ(ranges[i].start, static_cast<uintptr_t>(c.expected[i].first));
            EXPECT_EQ(ranges[i].count, static_cast<uintptr_t>(c.expected[i].second));
            // Each range carries the number actually made, such as 5 for 10 into 6, not the number
            // requested.
            EXPECT_EQ(ranges[i].rangeCount, static_cast<uintptr_t>(n));
        }
    }
}

TEST_P(JobSchedulerTest, BatchIsHiddenFromWorkersUntilKicked)
{
    std::atomic<int> ran{0};
    std::vector<JobFence> fences(6);
    {
        JobBatchDispatcher batch;
        for (JobFence& fence : fences)
            batch.ScheduleJob(fence, &CountJob, &ran);
        EXPECT_EQ(batch.GetPendingJobCount(), 6);
        // Holds even with 4 idle workers, because nothing in the batch has been shown to them yet.
        EXPECT_EQ(ran.load(), 0);
        // A batched job can be completed before the kick: the completing thread runs it.
        CompleteJobFence(fences[2]);
        // Exactly 1: completing one fence must not pull in the other five batched jobs.
        EXPECT_EQ(ran.load(), 1);
        batch.Kick();
        EXPECT_EQ(batch.GetPendingJobCount(), 0);
        // Destroying the dispatcher after the kick must not hand the chain over a second time.
    }
    for (JobFence& fence : fences)
        CompleteJobFence(fence);
    EXPECT_EQ(ran.load(), 6);
}

TEST_P(JobSchedulerTest, BatchKicksByItselfAndHonoursItsDependency)
{
    Stage first;
    Stage second;
    second.before = &first.done;
    second.beforeSize = 3;
    JobFence firstFence;
    ScheduleJobForEach(firstFence, &StageJob, &first, 3, nullptr);

    JobBatchDispatcher batch(0, JobBatchDispatcher::kKickPerWorker);
    // Without workers the batch still kicks after one job, so the sizes are 1, 1 and 4 for 0, 1
    // and 4 workers.
    int kickSize = Workers() < 1 ? 1 : Workers();
    std::vector<JobFence> fences(kickSize);
    for (JobFence& fence : fences)
        batch.ScheduleJob(fence, [](void* data) { StageJob(data, 0); }, &second, firstFence);
    EXPECT_EQ(batch.GetPendingJobCount(), 0); // kicked when the worker count was reached
    for (JobFence& fence : fences)
        CompleteJobFence(fence);
    EXPECT_EQ(second.done.load(), kickSize);
    EXPECT_EQ(second.early.load(), 0);
    CompleteJobFence(firstFence);
}

TEST_P(JobSchedulerTest, FenceListWaitsForEveryListedGroup)
{
    // The second list has room for one fence only; the extra group must still be covered.
    for (int capacity : {3, 1})
    {
        // Jobs hold pointers to the states, so each is allocated on its own; growing the vector
        // then moves the owners, not the states.
        std::vector<std::unique_ptr<ForEachState>> states;
        JobFence list;
        CreateJobFenceList(list, capacity);
        for (int i = 0; i < 3; ++i)
        {
            states.push_back(std::make_unique<ForEachState>(5 + i));
            AddForEachToFenceList(list, &ForEachJob, states.back().get(), 5 + i, JobFence(), &ForEachCompletion);
        }
        // Closes the list: from here on its fence stands for all the groups added, and completing
        // it is the test's only wait.
        ScheduleFenceListCompletion(list);
        EXPECT_FALSE(list.IsEmpty());
        CompleteJobFence(list);
        for (auto& state : states)
        {
            EXPECT_EQ(state->completions.load(), 1) << capacity;
            EXPECT_EQ(state->missingAtCompletion.load(), 0) << capacity;
        }
    }
}

// No fence is kept, so nothing waits for the 50 jobs individually; the shutdown itself has to see
// them through.
TEST(JobQueue, OwnQueueFinishesQueuedJobsWhenShutDownWhenIdle)
{
    std::atomic<int> ran{0};
    JobQueue queue(1, -1, "TestJobQueue");
    queue.SetWorkerPriority(kBelowNormalPriority);
    for (int i = 0; i < 50; ++i)
        queue.ScheduleJobOnQueue(&CountJob, &ran, JobFence(), false);
    queue.Shutdown(kJobQueueQuitWhenIdle);
    EXPECT_EQ(ran.load(), 50);
}

TEST(JobQueue, ManyThreadsScheduleAndStealWithDependencies)
{
    ReportedErrors errors;
    WorkerPool pool(4);
    constexpr int kSchedulers = 3;
    constexpr int kRounds = 150;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kSchedulers; ++t)
    {
        threads.emplace_back([&failures, t] {
            InitializeMemoryForThread();
            std::vector<std::unique_ptr<Stage>> stages;
            std::vector<std::unique_ptr<ForEachState>> states;
            JobFence previous;
            JobFence loose;
            for (int r = 0; r < kRounds; ++r)
            {
                // Sizes vary between 1 and 13. In thread 1, round 2 has 1 + 15 % 13 = 3 jobs and
                // expects 1 + 8 % 13 = 9 from round 1.
                int count = 1 + (r * 7 + t) % 13;
                stages.push_back(std::make_unique<Stage>());
                Stage* stage = stages.back().get();
                if (stages.size() > 1)
                {
                    stage->before = &stages[stages.size() - 2]->done;
                    stage->beforeSize = 1 + ((r - 1) * 7 + t) % 13;
                }
                JobFence next;
                ScheduleJobForEachDepends(next, &StageJob, stage, count, previous, nullptr,
                                          (r & 1) != 0 ? kJobFlagPushAtOnce : kJobFlagNone);
                // The old fence is dropped without being completed; the new group depends on it,
                // so completing the newest one covers the whole chain.
                previous = next;

                // Independent groups in between give the waiting threads other jobs to skip when stealing.
                states.push_back(std::make_unique<ForEachState>(count));
                ScheduleJobForEach(loose, &ForEachJob, states.back().get(), count, &ForEachCompletion);
                if (r % 10 == 9)
                    CompleteJobFence(previous);
            }
            CompleteJobFence(previous);
            // Scheduling into loose completes the group it held before, so only the last group is
            // still open here, yet all states can be checked below.
            CompleteJobFence(loose);
            for (size_t i = 0; i < stages.size(); ++i)
                if (stages[i]->early.load() != 0 || stages[i]->done.load() != 1 + (static_cast<int>(i) * 7 + t) % 13)
                    failures.fetch_add(1);
            for (auto& state : states)
                if (state->completions.load() != 1 || state->missingAtCompletion.load() != 0)
                    failures.fetch_add(1);
            CleanupMemoryForThread();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(errors.Take().empty());
}

// Workers the system would not start: the ones that did, or else the threads that wait, run every job.
TEST(JobScheduler, WorkersTheSystemRefusesLeaveTheJobsToTheOthersOrToTheWaitingThread)
{
    // allowed is how many of the 4 thread starts succeed. The worker count stays 4 as soon as one
    // thread runs, and falls to 0 only when none does.
    struct Case
    {
        int allowed;
        int expectedWorkers;
        const char* warning; // null: none
    };
    const Case cases[] = {
        {0, 0, "4 of the 4 \"QuarnWorker\" worker threads could not start (Resource temporarily unavailable); jobs run on the threads that wait for them"},
        {1, 4, "3 of the 4 \"QuarnWorker\" worker threads could not start (Resource temporarily unavailable); the others run the jobs"},
        {3, 4, "1 of the 4 \"QuarnWorker\" worker threads could not start (Resource temporarily unavailable); the others run the jobs"},
        {4, 4, nullptr},
    };
    for (const Case& c : cases)
    {
        LogCapture capture;
        // Must exist before the pool, whose constructor starts the threads; being declared
        // earlier, it also outlives the pool.
        RefusedThreadStarts refuse("QuarnWorker", c.allowed);
        WorkerPool pool(4);
        EXPECT_EQ(GetWorkerCount(), c.expectedWorkers) << c.allowed;
        // The first refusal ends the asking: the system gives no more.
        EXPECT_EQ(refuse.Refused(), c.allowed < 4 ? 1 : 0);
        EXPECT_EQ(capture.Count(c.warning != nullptr ? c.warning : ""), c.warning != nullptr ? 1u : 0u) << c.allowed;
        for (int count : {1, 64})
        {
            ForEachState state(count);
            JobFence fence;
            ScheduleJobForEach(fence, &ForEachJob, &state, count, &ForEachCompletion, kJobFlagNone);
            // A dependent group behind it, as frames chain them.
            std::atomic<int> after{0};
            // Depends on the range group, so this also shows that a chain moves on when some or
            // all workers are absent.
            JobFence next;
            ScheduleJobDepends(next, &CountJob, &after, fence);
            CompleteJobFence(fence);
            CompleteJobFence(next);
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(state.hits[i].load(), 1) << c.allowed << " / " << count << " index " << i;
            EXPECT_EQ(state.completions.load(), 1) << c.allowed;
            EXPECT_EQ(state.missingAtCompletion.load(), 0) << c.allowed;
            EXPECT_EQ(after.load(), 1) << c.allowed;
        }
    }
}
