#include "Runtime/GI/HLRTThreadGroup.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// Takes tasks from the list the workers share until it is exhausted or the limiter stops the phase.
void RunTaskProcessor(Enlighten::TaskProcessor& processor)
{
    for (;;)
    {
        const int32_t ran = processor.m_Worker->ExecuteTask(processor.m_ThreadIndex);
        if (processor.m_Limiter != nullptr && processor.m_Limiter->ShouldStop())
            break;
        if (ran != 1)
            break;
    }
}
}

void* WorkerThreadMain(void* userData)
{
    WorkerSlot* slot = static_cast<WorkerSlot*>(userData);
    Thread* thread = slot->thread;
    thread->SetPriority(kBelowNormalPriority);
    LogPrintf("  Thread -> id: %lx -> priority: %d \n", static_cast<unsigned long>(CurrentThreadID()), thread->GetPriority());
    while (!thread->IsQuitSignaled())
    {
        DispatchSemaphore::Wait(slot->startSemaphore);
        if (thread->IsQuitSignaled())
            break;
        // Tasks come from one list all workers share; the phase ends when it is exhausted.
        if (Enlighten::TaskProcessor* processor = slot->task)
            RunTaskProcessor(*processor);
        slot->task = nullptr;
        DispatchSemaphore::Reset(slot->startSemaphore);
        DispatchSemaphore::Signal(slot->doneSemaphore);
    }
    return nullptr;
}

HLRTThreadGroup* HLRTThreadGroup::Create(int32_t threadCount)
{
    void* memory = AllocateWithLabel(sizeof(HLRTThreadGroup), kMemGI, alignof(HLRTThreadGroup), "", __LINE__);
    return new (memory) HLRTThreadGroup(threadCount);
}

HLRTThreadGroup::HLRTThreadGroup(int32_t threadCount) : m_ThreadCount(threadCount), m_Threads(kMemDynamicArray), m_Slots(kMemDynamicArray) {}

HLRTThreadGroup::~HLRTThreadGroup()
{
    StopThreads();
    m_Threads.clear();
    m_Slots.clear();
}

void HLRTThreadGroup::Release()
{
    this->~HLRTThreadGroup();
    FreeWithLabel(this, kMemGI);
}

void HLRTThreadGroup::StartThreads()
{
    StopThreads();
    const size_t count = m_ThreadCount > 0 ? static_cast<size_t>(m_ThreadCount) : 0;
    m_Threads.resize_initialized(count, nullptr);
    m_Slots.resize_initialized(count, nullptr);
    for (size_t i = 0; i < count; ++i)
    {
        m_Threads[i] = new (AllocateWithLabel(sizeof(Thread), kMemGI, alignof(Thread), "", __LINE__)) Thread();
        WorkerSlot* slot = new (AllocateWithLabel(sizeof(WorkerSlot), kMemGI, alignof(WorkerSlot), "", __LINE__)) WorkerSlot();
        DispatchSemaphore::Create(slot->startSemaphore);
        DispatchSemaphore::Create(slot->doneSemaphore);
        m_Slots[i] = slot;
    }
    LogPrintf("Setting up %d worker threads for Enlighten.\n", m_ThreadCount);
    int refused = 0;
    int startError = 0;
    for (size_t i = 0; i < count; ++i)
    {
        WorkerSlot* slot = m_Slots[i];
        slot->task = nullptr;
        slot->thread = m_Threads[i];
        DispatchSemaphore::Reset(slot->startSemaphore);
        Thread* thread = m_Threads[i];
        thread->SetName("EnlightenWorker");
        // The worker sets its own priority when it starts; set here too, so that the thread is created with
        // it and the priority is not written from two threads at once.
        thread->SetPriority(kBelowNormalPriority);
        slot->runsOnDispatcher = !thread->TryStartThread(&WorkerThreadMain, slot, 0, -1);
        if (slot->runsOnDispatcher)
            ++refused;
        if (slot->runsOnDispatcher && startError == 0)
            startError = thread->GetStartError();
    }
    if (refused == 0)
        return;
    char reason[128] = {};
    WarningString(FormatToString("%d of the %d EnlightenWorker threads could not start (%s); their share of the work runs on the GI update thread",
                                 refused, m_ThreadCount, strerror_r(startError, reason, sizeof(reason))));
}

void HLRTThreadGroup::StopThreads()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        Thread* thread = m_Threads[i];
        if (thread == nullptr)
            continue;
        thread->RequestQuit();
        if (i < m_Slots.size() && m_Slots[i] != nullptr)
            DispatchSemaphore::Signal(m_Slots[i]->startSemaphore);
        thread->Join(true);
    }
    for (Thread*& thread : m_Threads)
    {
        if (thread == nullptr)
            continue;
        thread->~Thread();
        FreeWithLabel(thread, kMemGI);
        thread = nullptr;
    }
    for (WorkerSlot*& slot : m_Slots)
    {
        if (slot == nullptr)
            continue;
        DispatchSemaphore::Release(slot->startSemaphore);
        DispatchSemaphore::Release(slot->doneSemaphore);
        slot->~WorkerSlot();
        FreeWithLabel(slot, kMemGI);
        slot = nullptr;
    }
}

void HLRTThreadGroup::RunTaskProcessors(Enlighten::TaskProcessor* processors, const char* phaseName)
{
    const size_t count = m_Slots.size();
    for (size_t i = 0; i < count; ++i)
    {
        WorkerSlot* slot = m_Slots[i];
        if (slot == nullptr)
            continue;
        if (slot->runsOnDispatcher)
            continue;
        slot->task = &processors[i];
        DispatchSemaphore::Reset(slot->doneSemaphore);
        DispatchSemaphore::Signal(slot->startSemaphore);
    }
    // A slot without a thread would never signal done: its processor runs here, beside the workers,
    // as do those beyond the slots when the workers were never started (a kit whose update thread
    // could not start runs its phases on its own caller).
    const size_t processorCount = m_ThreadCount > 0 ? static_cast<size_t>(m_ThreadCount) : 0;
    for (size_t i = 0; i < processorCount; ++i)
        if (i >= count || m_Slots[i] == nullptr || m_Slots[i]->runsOnDispatcher)
            RunTaskProcessor(processors[i]);
    for (size_t i = 0; i < count; ++i)
        if (m_Slots[i] != nullptr && !m_Slots[i]->runsOnDispatcher)
            DispatchSemaphore::Wait(m_Slots[i]->doneSemaphore);
}
