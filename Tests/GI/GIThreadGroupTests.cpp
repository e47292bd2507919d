/*
 * Runs phases of counted tasks on a worker thread group and checks which threads did the work. A
 * recording task list hands out indices from a shared atomic counter, and one processor per worker
 * draws from it until it hears that nothing is left. The tests start the group, run one or more
 * phases and release it, reading the recorded data after each phase has returned. They also cover
 * threads that the system refuses to start and groups that were not started, where the dispatching
 * thread has to do the work.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <pthread.h>
#include <set>
#include <string>
#include <vector>

#include "Runtime/GI/HLRTThreadGroup.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RefusedThreadStarts.h"

namespace
{
// A task list of a given length that records, per task, which thread ran it, and per processor
// index how often it was asked for a task.
class ThreadGroupRecordingTasks : public Enlighten::TaskWorker
{
public:
    // The vector of atomics gets its final size here, one zeroed counter per processor, because
    // atomics can be neither copied nor moved when a vector grows. The count given must match the
    // group's thread count.
    explicit ThreadGroupRecordingTasks(int32_t count, int32_t processors) : m_Count(count), asked(static_cast<size_t>(processors)) {}
    // Returns 1 after a task and 0 when none is left. The index is that of the processor, not of
    // the thread running it, so a dispatcher standing in for a worker is counted under that
    // worker's index.
    int32_t ExecuteTask(int32_t threadIndex) override
    {
        asked[static_cast<size_t>(threadIndex)].fetch_add(1);
        // The counter keeps rising past the task count: each refusal adds one too. After a full
        // phase it stands at the tasks plus the processors that were turned away.
        const int32_t index = m_Next.fetch_add(1);
        if (index >= m_Count)
            return 0;
        char name[32] = {};
        // Reads the name back from the system. Linux allows 15 characters plus the terminator,
        // which "EnlightenWorker" fills exactly.
        pthread_getname_np(pthread_self(), name, sizeof(name));
        // The lock guards the vector and the set, which several workers fill at once; the two
        // counters are atomic and need none.
        std::lock_guard<std::mutex> lock(m_Mutex);
        ranOn.push_back(pthread_self());
        names.insert(name);
        return 1;
    }

    std::atomic<int32_t> m_Next{0};
    int32_t m_Count;
    std::vector<std::atomic<int32_t>> asked;
    std::mutex m_Mutex;
    std::vector<pthread_t> ranOn;
    std::set<std::string> names;
};

// Asks for a stop at every check, the tightest limit a phase can be given.
class ThreadGroupStopAlways : public Enlighten::ILimiter
{
public:
    bool ShouldStop() override { return true; }
};

// Gives every worker one processor, all drawing from the same task list. The processors live in a
// local vector passed by pointer, so the phase must be over when RunTaskProcessors returns.
void ThreadGroupRunPhase(HLRTThreadGroup& group, Enlighten::TaskWorker& tasks, Enlighten::ILimiter* limiter = nullptr)
{
    std::vector<Enlighten::TaskProcessor> processors(static_cast<size_t>(group.GetNumThreads()));
    for (size_t i = 0; i < processors.size(); ++i)
        processors[i] = {&tasks, limiter, static_cast<int32_t>(i)};
    group.RunTaskProcessors(processors.data(), "Enlighten Solvers");
}

size_t ThreadGroupCount(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}
} // namespace

TEST(GIThreadGroup, StartThreadsAnnouncesNamesAndLowersEveryWorker)
{
    LogCapture capture;
    HLRTThreadGroup* group = HLRTThreadGroup::Create(3);
    group->StartThreads();
    ThreadGroupRecordingTasks tasks(30, 3);
    ThreadGroupRunPhase(*group, tasks);

    EXPECT_EQ(ThreadGroupCount(capture.printed, "Setting up 3 worker threads for Enlighten.\n"), 1u);
    EXPECT_EQ(ThreadGroupCount(capture.printed, " -> priority: 1 \n"), 3u);
    EXPECT_EQ(ThreadGroupCount(capture.printed, "  Thread -> id: "), 3u);
    ASSERT_EQ(group->GetThreads().size(), 3u);
    for (Thread* thread : group->GetThreads())
    {
        ASSERT_NE(thread, nullptr);
        EXPECT_STREQ(thread->GetName(), "EnlightenWorker");
        EXPECT_EQ(thread->GetPriority(), 1);
        EXPECT_TRUE(thread->IsRunning());
    }
    EXPECT_EQ(tasks.names, std::set<std::string>({"EnlightenWorker"}));
    EXPECT_EQ(tasks.ranOn.size(), 30u);
    // Rebuilds the line each worker printed from the thread ID recorded with the task. This ties
    // the announced threads to the ones that really ran the work.
    for (pthread_t thread : tasks.ranOn)
    {
        char line[64];
        std::snprintf(line, sizeof(line), "  Thread -> id: %lx -> priority: 1 \n", static_cast<unsigned long>(thread));
        EXPECT_NE(capture.printed.find(line), std::string::npos) << "a task ran on a thread that did not announce itself";
    }

    // A second start stops the first workers and starts new ones.
    group->StartThreads();
    ThreadGroupRecordingTasks again(6, 3);
    ThreadGroupRunPhase(*group, again);
    // The capture still holds the first start's output, so the counts are totals: 2 starts and 3 +
    // 3 worker lines.
    EXPECT_EQ(ThreadGroupCount(capture.printed, "Setting up 3 worker threads for Enlighten.\n"), 2u);
    EXPECT_EQ(ThreadGroupCount(capture.printed, " -> priority: 1 \n"), 6u);
    EXPECT_EQ(again.ranOn.size(), 6u);
    group->Release();
}

TEST(GIThreadGroup, OneWorkerRunsThePhaseWhileTheCallerWaits)
{
    LogCapture capture;
    HLRTThreadGroup* group = HLRTThreadGroup::Create(1);
    group->StartThreads();
    ThreadGroupRecordingTasks tasks(10, 1);
    ThreadGroupRunPhase(*group, tasks);
    ASSERT_EQ(tasks.ranOn.size(), 10u);
    for (pthread_t thread : tasks.ranOn)
    {
        EXPECT_FALSE(pthread_equal(thread, pthread_self())) << "the dispatching thread ran a task itself";
        EXPECT_TRUE(pthread_equal(thread, tasks.ranOn[0]));
    }
    // The processor asked once more and heard that no task was left.
    EXPECT_EQ(tasks.asked[0].load(), 11);
    group->Release();
}

TEST(GIThreadGroup, EmptyPhaseWakesEachWorkerOnceAndReturns)
{
    LogCapture capture;
    HLRTThreadGroup* group = HLRTThreadGroup::Create(4);
    group->StartThreads();
    // Repeating the phase on the same workers would reveal a wake-up left over from the previous
    // one, as some processor would then be asked twice or not at all.
    for (int phase = 0; phase < 3; ++phase)
    {
        ThreadGroupRecordingTasks empty(0, 4);
        ThreadGroupRunPhase(*group, empty);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(empty.asked[static_cast<size_t>(i)].load(), 1) << "worker " << i << " in phase " << phase;
        EXPECT_TRUE(empty.ranOn.empty());
    }
    group->Release();
}

TEST(GIThreadGroup, LimiterEndsEachProcessorAfterOneTask)
{
    LogCapture capture;
    HLRTThreadGroup* group = HLRTThreadGroup::Create(2);
    group->StartThreads();
    ThreadGroupRecordingTasks tasks(50, 2);
    ThreadGroupStopAlways limiter;
    ThreadGroupRunPhase(*group, tasks, &limiter);
    // The limiter is consulted after a task has run, so each of the two processors completes one
    // and stops; 48 of the 50 stay undone.
    EXPECT_EQ(tasks.ranOn.size(), 2u);
    // The workers are ready for the next phase.
    ThreadGroupRecordingTasks next(8, 2);
    ThreadGroupRunPhase(*group, next);
    EXPECT_EQ(next.ranOn.size(), 8u);
    group->Release();
}

TEST(GIThreadGroup, StopThreadsWithoutWorkersAndTwiceIsHarmless)
{
    HLRTThreadGroup* group = HLRTThreadGroup::Create(2);
    group->StopThreads();
    group->StopThreads();
    // Before the first start the list has no entries. After a start and a stop the entries remain
    // but are null, which is what the loop further down checks.
    EXPECT_TRUE(group->GetThreads().empty());
    EXPECT_EQ(group->GetNumThreads(), 2);
    {
        LogCapture capture;
        group->StartThreads();
        group->StopThreads();
        group->StopThreads();
    }
    for (Thread* thread : group->GetThreads())
        EXPECT_EQ(thread, nullptr);
    group->Release();
}

// Workers the system would not start: their share of each phase runs on the dispatching thread, so
// that the phase still ends and every task runs once.
TEST(GIThreadGroup, WorkersTheSystemRefusesLeaveTheirShareToTheDispatcher)
{
    struct Case
    {
        // How many starts of the named thread go through before the rest are refused.
        int allowed;
        const char* warning; // null: none
    };
    const Case cases[] = {
        {0, "3 of the 3 EnlightenWorker threads could not start (Resource temporarily unavailable); their share of the work runs on the GI update thread"},
        {2, "1 of the 3 EnlightenWorker threads could not start (Resource temporarily unavailable); their share of the work runs on the GI update thread"},
        {3, nullptr},
    };
    for (const Case& c : cases)
    {
        LogCapture capture;
        // Must exist before StartThreads, since it acts on the starts themselves, and it lasts
        // until the end of this case.
        RefusedThreadStarts refuse("EnlightenWorker", c.allowed);
        HLRTThreadGroup* group = HLRTThreadGroup::Create(3);
        group->StartThreads();
        EXPECT_EQ(capture.Count(c.warning != nullptr ? c.warning : ""), c.warning != nullptr ? 1u : 0u) << c.allowed;
        for (int phase = 0; phase < 2; ++phase)
        {
            ThreadGroupRecordingTasks tasks(40, 3);
            ThreadGroupRunPhase(*group, tasks);
            EXPECT_EQ(tasks.ranOn.size(), 40u) << c.allowed;
            // Forty tasks plus one refusal for each of the three processors gives 43, whoever ran
            // them.
            EXPECT_EQ(tasks.m_Next.load(), 40 + 3) << "every processor asked until the list was empty";
            for (int i = 0; i < 3; ++i)
                EXPECT_GE(tasks.asked[static_cast<size_t>(i)].load(), 1) << "processor " << i << " never ran";
            // With two workers allowed this is not checked: they may empty the list before the
            // dispatcher draws from it. Only the cases of none and all three have a fixed answer.
            const bool dispatcherRan = std::any_of(tasks.ranOn.begin(), tasks.ranOn.end(), [](pthread_t t) { return pthread_equal(t, pthread_self()) != 0; });
            if (c.allowed == 0)
                EXPECT_TRUE(std::all_of(tasks.ranOn.begin(), tasks.ranOn.end(), [](pthread_t t) { return pthread_equal(t, pthread_self()) != 0; }));
            if (c.allowed == 3)
                EXPECT_FALSE(dispatcherRan);
        }
        group->StopThreads();
        group->Release();
    }
}

// A kit whose update thread could not start runs its phases on its own caller, with the workers never
// started: every processor still runs.
TEST(GIThreadGroup, APhaseOnAGroupWhoseWorkersNeverStartedRunsOnTheCaller)
{
    HLRTThreadGroup* group = HLRTThreadGroup::Create(2);
    ThreadGroupRecordingTasks tasks(9, 2);
    ThreadGroupRunPhase(*group, tasks);
    EXPECT_EQ(tasks.ranOn.size(), 9u);
    // Nine tasks and two refusals make 11 calls. Only the sum is checked, as the split between the
    // processors is left open.
    EXPECT_EQ(tasks.asked[0].load() + tasks.asked[1].load(), 9 + 2);
    for (pthread_t thread : tasks.ranOn)
        EXPECT_TRUE(pthread_equal(thread, pthread_self()));
    group->Release();
}
