#pragma once
#include <cstdint>

#include "Platform/GIKit/GIKitThreading.h"
#include "Platform/Shell/DispatchSemaphore.h"
#include "Runtime/Utilities/dynamic_array.h"

class Thread;

// One worker of the GI thread group: its thread, the task processor handed to it for the current phase,
// and the two semaphores of the hand-over (the dispatcher signals start, the worker signals done).
struct WorkerSlot
{
    Thread* thread = nullptr;
    Enlighten::TaskProcessor* task = nullptr;
    DispatchSemaphore::Holder startSemaphore;
    DispatchSemaphore::Holder doneSemaphore;
    // The system refused the worker's thread: the dispatcher runs the slot's processor itself.
    bool runsOnDispatcher = false;
};

// The body of every "EnlightenWorker" thread; the user data is its slot.
void* WorkerThreadMain(void* slot);

// The kit's thread group on engine threads: N workers named "EnlightenWorker". The kit's update thread
// starts and stops them and hands each a task processor per parallel phase, waiting until all are done.
// A worker touches only its own slot and the kit's task list; the dispatcher writes a slot's task before
// signalling its start semaphore and reads nothing back before its done semaphore.
class HLRTThreadGroup : public Enlighten::IThreadGroup
{
public:
    // Under memory label 72, both arrays empty (label 61).
    static HLRTThreadGroup* Create(int32_t threadCount);

    explicit HLRTThreadGroup(int32_t threadCount);
    ~HLRTThreadGroup() override;
    // The destructor, then the label-72 free.
    void Release() override;

    // Stops what runs, then starts N workers afresh. A worker whose thread the system refuses keeps
    // its slot, and its share of each phase runs on the thread that runs the phase.
    void StartThreads() override;
    // Stops and frees every worker and slot; nothing when none runs.
    void StopThreads() override;
    int32_t GetNumThreads() const override { return m_ThreadCount; }
    // One processor per worker (processors[i] to worker i); returns when every worker has signalled done.
    // The processors of workers without a thread run on the calling thread.
    void RunTaskProcessors(Enlighten::TaskProcessor* processors, const char* phaseName) override;

    const dynamic_array<Thread*>& GetThreads() const { return m_Threads; }

private:
    int32_t m_ThreadCount;
    dynamic_array<Thread*> m_Threads;
    dynamic_array<WorkerSlot*> m_Slots;
};
