#include "Runtime/Jobs/JobQueue.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Log.h"
#include "Runtime/Jobs/Internal/JobGroup.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// Shared by every queue. Nodes on them stay allocated while any queue exists, because a thread that
// lost a race on a stack may still read a node's link after another thread has taken it, and a fence
// kept by a queue's user still reads its group's version.
AtomicStack g_FreeGroupNodes;
AtomicStack g_FreeJobs;
// Queue nodes without a group: the dummy nodes of queues that shut down. Nodes move between queues
// (a dequeue hands back the old head), so a dummy may still be read by another queue's consumer.
AtomicStack g_SpareQueueNodes;

// Guards the count of live queues, so that a queue being created cannot pop from the free stacks
// while the last queue to shut down empties them.
Mutex& QueueLifetimeLock()
{
    static Mutex lock;
    return lock;
}
int g_LiveQueues = 0;

// The jobs this thread is running, innermost first, to catch a wait that could never end.
struct RunningJob
{
    JobGroup* group;
    uint32_t fenceVersion;
    RunningJob* outer;
};
thread_local RunningJob* t_RunningJobs = nullptr;

AtomicQueueNode* AllocateQueueNode()
{
    if (AtomicNode* spare = g_SpareQueueNodes.Pop())
        return static_cast<AtomicQueueNode*>(spare);
    void* memory = AllocateWithLabel(sizeof(AtomicQueueNode), kMemThread, 16, "", __LINE__);
    return new (memory) AtomicQueueNode();
}

void FreeQueueNode(AtomicQueueNode* node)
{
    node->~AtomicQueueNode();
    FreeWithLabel(node, kMemThread);
}

JobGroup* GroupOfNode(AtomicNode* node)
{
    return static_cast<JobGroup*>(static_cast<AtomicQueueNode*>(node)->GetPayload(0));
}

JobNode* TakeFreeJob()
{
    if (AtomicNode* node = g_FreeJobs.Pop())
        return static_cast<JobNode*>(node);
    void* memory = AllocateWithLabel(sizeof(JobNode), kMemThread, 16, "", __LINE__);
    return new (memory) JobNode();
}

// Called with the group's remaining count at zero: the group may be reused from here on.
void RecycleGroup(JobGroup* group)
{
    g_FreeGroupNodes.Push(group->node);
}

bool IsWaitFromInsideGroup(JobGroup* group, uint32_t fenceVersion)
{
    for (RunningJob* running = t_RunningJobs; running != nullptr; running = running->outer)
    {
        if (running->group == group && running->fenceVersion == fenceVersion)
            return true;
    }
    return false;
}

void ReleaseFreeStacks()
{
    for (AtomicNode* node = g_FreeGroupNodes.PopAll(); node != nullptr;)
    {
        AtomicNode* next = node->Next();
        JobGroup* group = GroupOfNode(node);
        group->~JobGroup();
        FreeWithLabel(group, kMemThread);
        FreeQueueNode(static_cast<AtomicQueueNode*>(node));
        node = next;
    }
    for (AtomicNode* node = g_FreeJobs.PopAll(); node != nullptr;)
    {
        AtomicNode* next = node->Next();
        JobNode* job = static_cast<JobNode*>(node);
        job->~JobNode();
        FreeWithLabel(job, kMemThread);
        node = next;
    }
    for (AtomicNode* node = g_SpareQueueNodes.PopAll(); node != nullptr;)
    {
        AtomicNode* next = node->Next();
        FreeQueueNode(static_cast<AtomicQueueNode*>(node));
        node = next;
    }
}
}

void ReleaseFreeJobMemory()
{
    Mutex::AutoLock lock(QueueLifetimeLock());
    if (g_LiveQueues == 0)
        ReleaseFreeStacks();
}

JobQueue::JobQueue(int32_t workerCount, int firstProcessor, const char* threadName, bool workersRequired)
    : m_WorkerCount(workerCount < 0 ? 0 : workerCount), m_Semaphore(workerCount < 0 ? 0 : workerCount)
{
    {
        Mutex::AutoLock lock(QueueLifetimeLock());
        ++g_LiveQueues;
    }
    void* queueMemory = AllocateWithLabel(sizeof(AtomicQueue), kMemThread, 16, "", __LINE__);
    m_GroupQueue = new (queueMemory) AtomicQueue(AllocateQueueNode());
    if (m_WorkerCount == 0)
        return;
    void* threadMemory = AllocateWithLabel(sizeof(Thread) * m_WorkerCount, kMemThread, 16, "", __LINE__);
    m_Workers = static_cast<Thread*>(threadMemory);
    for (int32_t i = 0; i < m_WorkerCount; ++i)
        new (&m_Workers[i]) Thread();
    int32_t started = 0;
    int startError = 0;
    for (int32_t i = 0; i < m_WorkerCount; ++i)
    {
        int hint = firstProcessor < 0 ? -1 : (1 << (firstProcessor + i));
        m_Workers[i].SetName(threadName);
        if (workersRequired)
        {
            m_Workers[i].StartThread(&JobQueue::WorkerLoop, this, 0, hint);
            ++started;
            continue;
        }
        if (!m_Workers[i].TryStartThread(&JobQueue::WorkerLoop, this, 0, hint))
        {
            // The system gives no more threads; the ones that started do the work. A worker slot
            // without a thread joins as a no-op and only makes its wake-up signals spare ones.
            startError = m_Workers[i].GetStartError();
            break;
        }
        ++started;
    }
    if (started == m_WorkerCount)
        return;
    char reason[128] = {};
    WarningString(FormatToString("%d of the %d \"%s\" worker threads could not start (%s); %s", m_WorkerCount - started, m_WorkerCount,
                                 threadName != nullptr ? threadName : "", strerror_r(startError, reason, sizeof(reason)),
                                 started != 0 ? "the others run the jobs" : "jobs run on the threads that wait for them"));
    if (started != 0)
        return;
    // No worker at all: the queue becomes one without workers, whose fences run their jobs on the
    // waiting thread. No thread of the queue exists yet, so the count may still change.
    for (int32_t i = m_WorkerCount - 1; i >= 0; --i)
        m_Workers[i].~Thread();
    FreeWithLabel(m_Workers, kMemThread);
    m_Workers = nullptr;
    m_WorkerCount = 0;
}

JobQueue::~JobQueue()
{
    Shutdown(kJobQueueQuitNow);
    m_Semaphore.Release();
}

void JobQueue::Shutdown(int quitMode)
{
    int expected = kJobQueueRunning;
    if (quitMode == kJobQueueRunning || !m_QuitMode.compare_exchange_strong(expected, quitMode))
        return;
    m_Semaphore.Signal(m_WorkerCount);
    for (int32_t i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].Join(true);
    for (int32_t i = m_WorkerCount - 1; i >= 0; --i)
        m_Workers[i].~Thread();
    if (m_Workers != nullptr)
        FreeWithLabel(m_Workers, kMemThread);
    m_Workers = nullptr;

    // The workers are gone, but jobs may be left on the ready stack (pushed at once, or the rest of a
    // claimed group) and groups in the group queue. Their fences would never finish and their
    // completions (which may own memory, as a fence list does) would never run: run them here.
    while (ExecuteOneJob())
    {
    }

    // Another queue may still be popping from the shared free stacks; only the last one empties them.
    g_SpareQueueNodes.Push(m_GroupQueue->Destroy());
    {
        Mutex::AutoLock lock(QueueLifetimeLock());
        if (--g_LiveQueues == 0)
            ReleaseFreeStacks();
    }
    m_GroupQueue->~AtomicQueue();
    FreeWithLabel(m_GroupQueue, kMemThread);
    m_GroupQueue = nullptr;
}

void JobQueue::SetWorkerPriority(int priorityCode)
{
    for (int32_t i = 0; i < m_WorkerCount && m_Workers != nullptr; ++i)
        m_Workers[i].SetPriority(priorityCode);
}

JobFence JobQueue::ScheduleJobOnQueue(JobFunc function, void* userData, const JobFence& dependency, bool pushAtOnce)
{
    JobGroup* group = CreateGroup(1, dependency);
    group->FirstJob()->Set(function, userData);
    return SubmitGroup(group, pushAtOnce);
}

JobGroup* JobQueue::CreateGroup(uint32_t jobCount, const JobFence& dependency)
{
    JobGroup* group;
    AtomicQueueNode* node;
    if (AtomicNode* freeNode = g_FreeGroupNodes.Pop())
    {
        node = static_cast<AtomicQueueNode*>(freeNode);
        group = GroupOfNode(node);
    }
    else
    {
        void* memory = AllocateWithLabel(sizeof(JobGroup), kMemThread, 16, "", __LINE__);
        group = new (memory) JobGroup();
        AtomicStoreTagged(&group->word, TaggedPointer{nullptr, 0});
        node = AllocateQueueNode();
        node->SetPayload(0, group);
    }
    node->SetNext(nullptr);
    group->node = node;
    group->lastJob = nullptr;
    group->completion = nullptr;
    group->completionData = nullptr;
    group->dependency = dependency;
    group->remaining.store(jobCount, std::memory_order_release);
    if (jobCount == 0)
        return group;

    JobNode* first = TakeFreeJob();
    JobNode* last = first;
    first->group = group;
    for (uint32_t i = 1; i < jobCount; ++i)
    {
        JobNode* job = TakeFreeJob();
        job->group = group;
        last->SetNext(job);
        last = job;
    }
    last->SetNext(nullptr);
    group->lastJob = last;
    AtomicStoreTagged(&group->word, TaggedPointer{first, group->Version()});
    return group;
}

void JobQueue::DiscardGroup(JobGroup* group)
{
    if (JobNode* first = group->FirstJob())
        g_FreeJobs.PushAll(first, group->lastJob);
    AtomicStoreTagged(&group->word, TaggedPointer{nullptr, group->Version()});
    group->remaining.store(0, std::memory_order_release);
    RecycleGroup(group);
}

JobFence JobQueue::SubmitGroup(JobGroup* group, bool pushAtOnce)
{
    JobFence fence;
    TaggedPointer word = AtomicLoadTagged(&group->word);
    if (word.pointer == nullptr)
        return fence;
    fence.group = group;
    fence.version = static_cast<uint32_t>(word.tag + 2);
    uint32_t jobCount = group->remaining.load(std::memory_order_acquire);
    if (pushAtOnce)
    {
        // Not yet published, so no other thread can swap the word meanwhile.
        AtomicStoreTagged(&group->word, TaggedPointer{nullptr, word.tag + 1});
        m_ReadyStack.PushAll(static_cast<JobNode*>(word.pointer), group->lastJob);
    }
    else
    {
        group->remaining.fetch_or(kGroupQueuedBit, std::memory_order_acq_rel);
        m_GroupQueue->Enqueue(group->node);
    }
    m_Semaphore.Signal(jobCount < static_cast<uint32_t>(m_WorkerCount) ? static_cast<int32_t>(jobCount) : m_WorkerCount);
    return fence;
}

void JobQueue::EnqueueGroupChain(JobGroup* first, JobGroup* last)
{
    uint32_t pending = 0;
    for (JobGroup* group = first; group != nullptr;)
    {
        pending += group->remaining.load(std::memory_order_acquire) & ~kGroupQueuedBit;
        AtomicNode* next = group->node->Next();
        if (group == last || next == nullptr)
            break;
        group = GroupOfNode(next);
    }
    m_GroupQueue->EnqueueAll(first->node, last->node);
    m_Semaphore.Signal(pending < static_cast<uint32_t>(m_WorkerCount) ? static_cast<int32_t>(pending) : m_WorkerCount);
}

void* JobQueue::WorkerLoop(void* queuePointer)
{
    JobQueue* queue = static_cast<JobQueue*>(queuePointer);
    while (queue->m_QuitMode.load(std::memory_order_acquire) != kJobQueueQuitNow)
    {
        if (queue->RunOneReadyJob())
            continue;
        if (queue->RunOneQueuedGroup())
            continue;
        if (queue->m_QuitMode.load(std::memory_order_acquire) == kJobQueueQuitWhenIdle)
            break;
        queue->m_Semaphore.Wait();
    }
    return nullptr;
}

bool JobQueue::ExecuteOneJob()
{
    return RunOneReadyJob() || RunOneQueuedGroup();
}

bool JobQueue::RunOneReadyJob()
{
    JobNode* job = static_cast<JobNode*>(m_ReadyStack.Pop());
    if (job == nullptr)
        return false;
    RunJob(job, static_cast<uint32_t>(job->group->Version() + 1), 1);
    return true;
}

bool JobQueue::RunOneQueuedGroup()
{
    AtomicQueueNode* node = m_GroupQueue->Dequeue();
    if (node == nullptr)
        return false;
    JobGroup* group = GroupOfNode(node);
    group->node = node;
    TaggedPointer word = AtomicLoadTagged(&group->word);
    if (word.pointer != nullptr)
        ClaimAndRun(group, static_cast<JobNode*>(word.pointer), word.tag, kQueuedJobDecrement);
    else
        ReleaseQueuedNode(group);
    return true;
}

void JobQueue::ReleaseQueuedNode(JobGroup* group)
{
    uint32_t left = group->remaining.fetch_add(kGroupQueuedBit, std::memory_order_acq_rel) + kGroupQueuedBit;
    if (left != 0)
        return;
    // The thread that finished the last job may not have written the final version yet.
    while ((group->Version() & 1) != 0)
        YieldProcessor();
    RecycleGroup(group);
}

int JobQueue::ClaimAndRun(JobGroup* group, JobNode* list, uint64_t version, uint32_t decrement)
{
    if (!AtomicCompareExchangeTagged(&group->word, TaggedPointer{list, version}, TaggedPointer{nullptr, version + 1}))
    {
        if (decrement == kQueuedJobDecrement)
            ReleaseQueuedNode(group);
        return 0;
    }
    int result = 1;
    if (list != group->lastJob)
    {
        m_ReadyStack.PushAll(list->NextJob(), group->lastJob);
        result = -1;
    }
    RunJob(list, static_cast<uint32_t>(version + 2), decrement);
    return result;
}

bool JobQueue::RunJob(JobNode* job, uint32_t completionVersion, uint32_t decrement)
{
    JobGroup* group = job->group;
    RunningJob running{group, completionVersion, t_RunningJobs};
    t_RunningJobs = &running;

    if (!group->dependency.IsEmpty())
    {
        JobFence dependency = group->dependency;
        CompleteFence(dependency);
    }
    if ((job->indexWord & kJobIndexCall) != 0)
        reinterpret_cast<JobForEachFunc>(job->function)(job->userData, job->indexWord & ~kJobIndexCall);
    else
        reinterpret_cast<JobFunc>(job->function)(job->userData);

    bool finishedGroup = false;
    uint32_t left = group->remaining.fetch_sub(decrement, std::memory_order_acq_rel) - decrement;
    if ((left & ~kGroupQueuedBit) == 0)
    {
        if (group->completion != nullptr)
            group->completion(group->completionData);
        AtomicStoreTagged(&group->word, TaggedPointer{nullptr, completionVersion});
        finishedGroup = true;
    }
    // The completion function still counts as running inside the group: it may not wait for it either.
    t_RunningJobs = running.outer;
    if (finishedGroup && left == 0)
        RecycleGroup(group);
    g_FreeJobs.Push(job);
    return finishedGroup;
}

void JobQueue::CompleteFence(JobFence& fence)
{
    if (!fence.IsEmpty())
    {
        if (IsWaitFromInsideGroup(fence.group, fence.version))
        {
            // The calling job is one of the group's own: the group cannot finish before the wait does.
            ErrorString("CompleteJobFence was called from a job of the group it waits for; the wait would never end and is skipped.");
            return;
        }
        WaitForGroup(fence.group, fence.version);
    }
    if (m_WorkerCount == 0)
        MoveOneQueuedGroupToReadyStack();
    fence.Clear();
}

void JobQueue::WaitForGroup(JobGroup* group, uint32_t fenceVersion)
{
    TaggedPointer word = AtomicLoadTagged(&group->word);
    if (static_cast<uint32_t>(word.tag) == fenceVersion - 2)
    {
        if (word.pointer != nullptr && ClaimAndRun(group, static_cast<JobNode*>(word.pointer), word.tag, 1) == 1)
            return;
        word.tag = group->Version();
    }
    while (static_cast<uint32_t>(word.tag) == fenceVersion - 1)
    {
        if (JobNode* job = StealJob(group, fenceVersion))
        {
            if (RunJob(job, static_cast<uint32_t>(group->Version() + 1), 1))
                return;
        }
        else
        {
            YieldProcessor();
        }
        word.tag = group->Version();
    }
}

JobNode* JobQueue::StealJob(JobGroup* group, uint32_t fenceVersion)
{
    JobNode* found = nullptr;
    JobNode* skippedFirst = nullptr;
    JobNode* skippedLast = nullptr;
    int32_t skipped = 0;
    while (static_cast<uint32_t>(group->Version()) == fenceVersion - 1)
    {
        JobNode* job = static_cast<JobNode*>(m_ReadyStack.Pop());
        if (job == nullptr)
            break;
        // The group may have finished and started again as another submission between the version
        // check and the pop: a job of that newer run must not be taken for one of the awaited run. The
        // popped job keeps its run unfinished, so a version read now tells the two apart.
        bool sameRun = job->group == group && static_cast<uint32_t>(group->Version()) == fenceVersion - 1;
        if (sameRun)
        {
            found = job;
            break;
        }
        // Keep the popped jobs in their order so that the chain goes back as it was.
        if (skippedLast == nullptr)
            skippedFirst = job;
        else
            skippedLast->SetNext(job);
        skippedLast = job;
        ++skipped;
    }
    if (skippedFirst != nullptr)
    {
        m_ReadyStack.PushAll(skippedFirst, skippedLast);
        m_Semaphore.Signal(skipped < m_WorkerCount ? skipped : m_WorkerCount);
    }
    return found;
}

void JobQueue::MoveOneQueuedGroupToReadyStack()
{
    AtomicQueueNode* node = m_GroupQueue->Dequeue();
    if (node == nullptr)
        return;
    JobGroup* group = GroupOfNode(node);
    group->node = node;
    TaggedPointer word = AtomicLoadTagged(&group->word);
    if (word.pointer != nullptr &&
        AtomicCompareExchangeTagged(&group->word, word, TaggedPointer{nullptr, word.tag + 1}))
        m_ReadyStack.PushAll(static_cast<JobNode*>(word.pointer), group->lastJob);
    ReleaseQueuedNode(group);
}
