#include "Runtime/Player/PreloadManager.h"

#include <atomic>
#include <initializer_list>
#include <memory>

#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Memory/AllocationRouter.h"
#include "Runtime/Player/LevelLoadModules.h"
#include "Runtime/Player/LoadingServices.h"
#include "Runtime/Player/PreloadManagerOperation.h"
#include "Runtime/Serialize/CacheReaderBase.h"

namespace
{
std::unique_ptr<PreloadManager> g_PreloadManager;
}

PreloadManager::PreloadManager()
{
    m_Thread.SetName("QuarnPreload");
    m_Thread.SetPriority(kBelowNormalPriority);
}

PreloadManager::~PreloadManager() { LetLoaderGo(); }

int32_t PreloadManager::IntegrationBudgetForPriority(int priorityCode)
{
    switch (priorityCode)
    {
        case 0: return 2;
        case 2: return 10;
        case 4: return 50;
        default: return 4; // 1, 3 and anything else
    }
}

void PreloadManager::QueueOperation(PreloadManagerOperation* operation)
{
    if (operation == nullptr)
        return;
    Mutex::AutoLock lock(m_Mutex);
    operation->Retain();
    m_Queue.push_back(operation);
    m_QueueSemaphore.Signal();
}

bool PreloadManager::HasPendingOperations()
{
    Mutex::AutoLock lock(m_Mutex);
    return !m_Queue.empty() || !m_Integration.empty();
}

void PreloadManager::UpdateLoadQueue()
{
    bool completeAll = false;
    {
        // Only the survey holds the mutex: completing everything waits on the loader thread, which
        // needs the mutex to take its next operation.
        Mutex::AutoLock lock(m_Mutex);
        for (PreloadManagerOperation* operation : m_Queue)
            completeAll = completeAll || operation->RequiresImmediateCompletion();
        for (PreloadManagerOperation* operation : m_Integration)
            completeAll = completeAll || operation->RequiresImmediateCompletion();
    }
    if (completeAll)
        CompleteAllOperations();
    else
        IntegrateFrontOperation(0);
}

void PreloadManager::StartThreadIfNeeded(bool stopping)
{
    if (stopping || m_Thread.IsRunning())
        return;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (m_Queue.empty())
            return;
        m_ScriptDomain = scripting::GetScriptDomain();
    }
    // A thread that ended on a stop is joined before it is started again.
    m_Thread.Join(false);
    m_Thread.StartThread(&PreloadManager::ThreadMain, this, kLoaderStackSize, 1);
}

void* PreloadManager::ThreadMain(void* userData)
{
    auto* manager = static_cast<PreloadManager*>(userData);
    GetAllocationRouter().ResizeThreadTemporaryAllocator(kLoaderTemporaryBlockSize);
    scripting::Domain* domain = nullptr;
    {
        Mutex::AutoLock lock(manager->m_Mutex);
        domain = manager->m_ScriptDomain;
        manager->m_ScriptDomain = nullptr;
    }
    if (domain != nullptr)
        scripting::AttachScriptThread(domain);
    for (;;)
    {
        manager->m_QueueSemaphore.WaitForSignal();
        // Looked at only after a wake-up: the operation in hand always completes, and nothing queued
        // is started once the flag is up.
        if (manager->m_Thread.IsQuitSignaled())
            break;
        manager->RunOneOperation();
        GetAllocationRouter().ThreadTemporaryFrameMaintenance();
    }
    if (domain != nullptr)
        scripting::DetachScriptThread();
    return nullptr;
}

PreloadManagerOperation* PreloadManager::TakeNextOperation()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Queue.empty())
        return nullptr;
    size_t chosen = 0;
    int32_t best = m_Queue[0]->GetPriority();
    for (size_t i = 1; i < m_Queue.size(); ++i)
    {
        int32_t priority = m_Queue[i]->GetPriority();
        if (priority > best) // equal priorities keep queue order
        {
            best = priority;
            chosen = i;
        }
    }
    PreloadManagerOperation* operation = m_Queue[chosen];
    m_Queue.erase(m_Queue.begin() + static_cast<std::ptrdiff_t>(chosen));
    m_Integration.push_back(operation);
    return operation;
}

void PreloadManager::RunOneOperation()
{
    PreloadManagerOperation* operation = TakeNextOperation();
    if (operation == nullptr)
        return;
    // Once the reads are stopped over damaged data, what is still queued ends without its work.
    if (!AreObjectReadsStopped())
        operation->RunOnLoaderThread();
    const bool mayContinue = operation->LoaderMayContinue();
    // After this store the main thread may finish and release the operation: it is not touched again.
    operation->SetState(PreloadManagerOperation::kPerformed);
    if (!mayContinue)
        m_IntegrationSemaphore.WaitForSignal();
}

void PreloadManager::IntegrateFrontOperation(int flags)
{
    StartThreadIfNeeded((flags & kStopping) != 0);
    UploadPendingTextures();
    const LevelLoadModules& modules = GetLevelLoadModules();
    if (modules.proceduralLoadingIdle != nullptr && modules.proceduralLoadingStep != nullptr && !modules.proceduralLoadingIdle())
        modules.proceduralLoadingStep((flags & kStopping) != 0);

    PreloadManagerOperation* operation = nullptr;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (m_Integration.empty())
            return;
        operation = m_Integration.front();
    }
    const int32_t state = operation->GetState();
    if (!operation->IntegrateStep(IntegrationBudgetForPriority(m_Thread.GetPriority())))
        return;
    const bool allowActivation = operation->GetAllowSceneActivation();
    if (state != PreloadManagerOperation::kPerformed)
        return;
    if (!allowActivation && (flags & (kStopping | kCompleteAll)) == 0)
        return;
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Integration.erase(m_Integration.begin());
    }
    operation->FinishOnMainThread();
    if (!operation->LoaderMayContinue())
        m_IntegrationSemaphore.Signal();
    operation->SetState(PreloadManagerOperation::kDone);
    // Nothing waits for a load that stopped over damaged data: no script hears of it.
    if (AreObjectReadsStopped())
        operation->CancelCompletion();
    else
        operation->InvokeCompletion();
    operation->Release();
}

void PreloadManager::CompleteAllOperations()
{
    const int previousPriority = m_Thread.GetPriority();
    m_Thread.SetPriority(kHighPriority);
    while (HasPendingOperations())
    {
        IntegrateFrontOperation(kCompleteAll);
        ThreadSleep(0.01);
        ThreadSleep(0.001);
    }
    m_Thread.SetPriority(previousPriority);
}

void PreloadManager::StopLoaderThread()
{
    m_Thread.RequestQuit();
    m_QueueSemaphore.Signal();
    for (;;)
    {
        bool integrating = false;
        {
            Mutex::AutoLock lock(m_Mutex);
            integrating = !m_Integration.empty();
        }
        if (!m_Thread.IsRunning() && !integrating)
            break;
        IntegrateFrontOperation(kStopping);
        ThreadSleep(0.01);
    }
    m_Thread.Join(true);
    m_QueueSemaphore.Reset();

    Mutex::AutoLock lock(m_Mutex);
    for (PreloadManagerOperation* operation : m_Queue)
    {
        operation->CancelCompletion();
        operation->Release();
    }
    m_Queue.clear();
    m_ScriptDomain = nullptr;
}

void PreloadManager::LetLoaderGo()
{
    // Nothing is integrated or uploaded here: when the process ends under a running loader (a
    // library calling exit() mid-frame), the statics the main-thread half of the work uses may be
    // gone already. The loader finishes the operation in hand and ends; nothing it took completes.
    m_Thread.RequestQuit();
    m_QueueSemaphore.Signal();
    m_IntegrationSemaphore.Signal(); // a loader waiting for a main-thread finish that never comes
    m_Thread.Join(true);

    Mutex::AutoLock lock(m_Mutex);
    for (std::vector<PreloadManagerOperation*>* list : {&m_Queue, &m_Integration})
    {
        for (PreloadManagerOperation* operation : *list)
        {
            operation->CancelCompletion();
            operation->Release();
        }
        list->clear();
    }
    m_ScriptDomain = nullptr;
}

PreloadManager& GetPreloadManager()
{
    if (g_PreloadManager == nullptr)
        g_PreloadManager = std::make_unique<PreloadManager>();
    return *g_PreloadManager;
}

void StopPreloadManager()
{
    if (g_PreloadManager != nullptr)
        g_PreloadManager->StopLoaderThread();
}

void ReleasePreloadManager()
{
    if (g_PreloadManager != nullptr)
        g_PreloadManager->StopLoaderThread();
    g_PreloadManager.reset();
}
