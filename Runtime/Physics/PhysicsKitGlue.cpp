/*
 * Lends the physics kit the engine's memory, log and job workers, and steps a scene to its end on
 * the calling thread. During a step the kit submits tasks to the dispatcher, each becoming an
 * engine job, and its last task raises the flag that SimulateAndWait polls. The flag must be reset
 * before each simulate, or the one left by the previous step would end the wait at once.
 */
#include "Runtime/Physics/PhysicsKitGlue.h"

#include <atomic>
#include <thread>

#include "Runtime/Core/Log.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
std::atomic<bool> g_KitAllocationsFail{false};

void RunKitTask(void* userData)
{
    KitTask* task = static_cast<KitTask*>(userData);
    task->run();
    // The kit may reuse or free the task from here on, so nothing touches it after this call.
    task->release();
}
}

PhysicsKitAllocator& GetPhysicsKitAllocator()
{
    static PhysicsKitAllocator s_Allocator;
    return s_Allocator;
}

PhysicsKitErrorStream& GetPhysicsKitErrorStream()
{
    static PhysicsKitErrorStream s_Errors;
    return s_Errors;
}

PhysicsKitJobDispatcher& GetPhysicsKitJobDispatcher()
{
    static PhysicsKitJobDispatcher s_Dispatcher;
    return s_Dispatcher;
}

void* PhysicsKitAllocator::allocate(size_t size, const char*, const char*, int)
{
    void* block = g_KitAllocationsFail.load(std::memory_order_relaxed)
                      ? nullptr
                      : AllocateAlignedWithLabel(size, 16, kMemPhysics, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
    if (block == nullptr)
        ExitForMissingMemory("the 3D physics kit", size);
    return block;
}

void SetPhysicsKitAllocationsFail(bool fail) { g_KitAllocationsFail.store(fail, std::memory_order_relaxed); }

void PhysicsKitAllocator::deallocate(void* pointer) { FreeWithLabel(pointer, kMemPhysics); }

void PhysicsKitErrorStream::reportError(int32_t code, const char* message, const char* file, int line)
{
    if (code == kKitErrorDebugWarning || code == kKitErrorPerfWarning)
        return;
    if (code == kKitErrorDebugInfo)
        ReportMessage(message, 0, "", line, kLogModeInfo, 0);
    ReportMessage(message, 0, file != nullptr ? file : "", line, kLogModeError, 0);
}

void PhysicsKitJobDispatcher::submitTask(KitTask& task)
{
    JobFence fence;
    ScheduleJob(fence, &RunKitTask, &task, kJobFlagPushAtOnce);
}

uint32_t PhysicsKitJobDispatcher::getWorkerCount() const
{
    const int workers = GetWorkerCount();
    // A count below zero becomes zero instead of wrapping to a huge unsigned number.
    return workers > 0 ? static_cast<uint32_t>(workers) : 0u;
}

void CompletionTask::Reset(KitScene* scene)
{
    m_Scene = scene;
    // Relaxed is enough: the kit has not been handed the task yet.
    m_Done.store(false, std::memory_order_relaxed);
}

void CompletionTask::run() { m_Done.store(true, std::memory_order_release); }

bool SimulateAndWait(KitScene& scene, CompletionTask& task, float dt)
{
    task.Reset(&scene);
    // A refused step never runs the task: waiting for it would never end. The kit has said why.
    if (!scene.simulate(dt, &task))
        return false;
    // The main thread helps the workers instead of blocking.
    while (!task.IsDone())
        if (!ExecuteOneQueuedJob())
            std::this_thread::yield();
    // Fetched on the calling thread, so the kit's event callbacks run here and not on a worker.
    scene.fetchResults(true);
    return true;
}
