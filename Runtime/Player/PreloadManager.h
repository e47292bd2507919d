#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

class PreloadManagerOperation;
namespace scripting
{
class Domain;
}

// Runs the player's asynchronous loading: operations queued here are performed one at a time on the
// loader thread, highest priority first, then integrated and finished on the main thread in the order
// the thread took them. One per process.
class PreloadManager
{
public:
    // Flags of IntegrateFrontOperation.
    enum IntegrateFlags
    {
        kStopping = 1,    // do not start the thread; finish even when activation is held back
        kCompleteAll = 2, // finish even when activation is held back
    };

    static constexpr uint32_t kLoaderStackSize = 131072;
    static constexpr uint32_t kLoaderTemporaryBlockSize = 262144;

    PreloadManager();
    ~PreloadManager(); // lets the loader go, as LetLoaderGo
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Main thread. Takes a reference on the operation until it is done or cancelled.
    void QueueOperation(PreloadManagerOperation* operation);
    // Once per frame: completes everything when an operation asks for it, otherwise one step.
    void UpdateLoadQueue();
    // One main-thread step: starts the thread when needed, integrates the front operation within the
    // budget and finishes at most one operation.
    void IntegrateFrontOperation(int flags);
    // Blocks until nothing is queued or awaiting integration.
    void CompleteAllOperations();
    bool HasPendingOperations();
    // Lets the operation in hand finish, joins the thread, cancels and releases the never-taken ones.
    void StopLoaderThread();
    // Joins the thread once it has finished the operation in hand, integrating nothing, and cancels
    // and releases every operation not done: what the process end may still do.
    void LetLoaderGo();

    // The main-thread budget per step, in milliseconds, for a loader thread priority code.
    static int32_t IntegrationBudgetForPriority(int priorityCode);

    Thread& GetThread() { return m_Thread; }

private:
    static void* ThreadMain(void* userData);
    void RunOneOperation();
    PreloadManagerOperation* TakeNextOperation();
    void StartThreadIfNeeded(bool stopping);

    Thread m_Thread;
    std::vector<PreloadManagerOperation*> m_Queue;       // waiting, in queued order
    std::vector<PreloadManagerOperation*> m_Integration; // taken, in the order the thread took them
    Semaphore m_QueueSemaphore;
    Semaphore m_IntegrationSemaphore;
    Mutex m_Mutex; // guards both lists and the stored domain
    scripting::Domain* m_ScriptDomain = nullptr;
};

// The manager, made on the first call; its thread starts with the first step that finds work.
PreloadManager& GetPreloadManager();
// Stops the loader thread when the manager exists (quit).
void StopPreloadManager();
// Stops and destroys the manager (shutdown).
void ReleasePreloadManager();
