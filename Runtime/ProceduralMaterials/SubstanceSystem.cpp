/*
 * Generates procedural textures on a worker thread and hands the results to the thread that calls
 * Update. A material without an engine handle first waits in pendingPacking; its job then goes
 * from queuedJobs to currentJob and on to finishedJobs, from which Update uploads the pixels.
 * Input changes gather in a job in uncommittedJobs until QueueGeneration moves it to the queue,
 * and the engine's callbacks find their material through currentJob. Each list has its own lock,
 * and nested locks keep one order: animated, packing, pending, and uncommitted, queued, current.
 * If the worker cannot start, WakeWorker runs its steps itself.
 */
#include "Runtime/ProceduralMaterials/SubstanceSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Platform/Shell/PlatformInfo.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Player/LevelLoadModules.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/ProceduralMaterials/ProceduralMaterial.h"
#include "Runtime/ProceduralMaterials/ProceduralTexture.h"
#include "Runtime/ProceduralMaterials/SubstancePacking.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
// The release store in Initialize pairs with the acquire load in GetSubstanceSystem: a thread that
// sees the pointer also sees the fields set before it.
std::atomic<SubstanceSystem*> g_SubstanceSystem{nullptr};

// Nothing is left to do when a compute ends, as OnOutputReady collects the outputs one by one.
void SubstanceComputeDone(SubstanceEngineHandle*, void*) {}

void SubstanceSystemPlayerStep()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->Update(false);
}

// Loader thread, at the start of every load: the materials the load makes carry the new stamp.
void SubstanceSystemAdvanceLoadStamp()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->loadStamp.fetch_add(1);
}

// Without a system there is nothing to wait for, so a load is not held up.
bool SubstanceSystemLoadingIdle()
{
    SubstanceSystem* system = GetSubstanceSystem();
    return system == nullptr || system->IsIdle();
}

// A load that is being stopped drops the queued jobs instead of having them generated.
void SubstanceSystemLoadingStep(bool stopping)
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->Update(stopping);
}

// The cast is unchecked: the caller must pass a procedural material.
Material* SubstanceSystemCloneMaterial(Material& source)
{
    return static_cast<ProceduralMaterial&>(source).Clone();
}

void SubstanceSystemReloadTextures(bool release, bool regenerate) { ProceduralMaterial::ReloadAll(release, regenerate); }

// The kit takes callbacks of different signatures through one pointer type. The cast drops the
// signature, so the compiler no longer checks that a routine fits its slot.
template<class Routine>
SubstanceCallbackRoutine AsSubstanceCallback(Routine routine)
{
    return reinterpret_cast<SubstanceCallbackRoutine>(routine);
}
} // namespace

SubstanceSystem* GetSubstanceSystem() { return g_SubstanceSystem.load(std::memory_order_acquire); }

// In bytes: level 1 gives 128 << 20 = 134217728. The 1 for a level outside the table is a mark
// that SetMemoryBudget tests; 0 could not serve as that mark because it is the top level's value.
uint64_t SubstanceBudgetForLevel(int level)
{
    switch (level)
    {
        case 0: return 64ull << 20;
        case 1: return 128ull << 20;
        case 2: return 256ull << 20;
        case kSubstanceTopBudgetLevel: return 0;
        default: return 1;
    }
}

// Mode 1 gives 9 to core 0 alone, mode 2 to the first half, and other modes to all 32 entries.
// With mode 2 and 8 processors, entries 0 to 3 get 9 and entries 4 to 31 get 1. The max keeps the
// half at 1 on a single processor.
void FillSubstanceCoreUsage(uint8_t cores[32], int coreUsageMode, int processorCount)
{
    const int half = std::max(1, processorCount / 2);
    for (int j = 0; j < 32; ++j)
        cores[j] = ((coreUsageMode == 1 && j > 0) || (coreUsageMode == 2 && j >= half)) ? 1 : 9;
}

// The global pointer and the hooks are set last, because other threads and the frame loop can
// reach the system from then on. A second call reports an error and leaves the first system as it
// is.
void SubstanceSystem::Initialize()
{
    if (GetSubstanceSystem() != nullptr)
    {
        ErrorString("The SubstanceSystem can only be initialized once.");
        return;
    }
    SubstanceSystem* system = new SubstanceSystem();
    system->processorCount = ProcessorCount();
    // A failure here does not stop the start: PackSubstances marks its materials broken when it
    // finds no context.
    if (substanceContextInit(&system->context, system, Substance_Context_Version, 0) == 0 && system->context != nullptr)
    {
        substanceContextSetCallback(system->context, Substance_Callback_Malloc, AsSubstanceCallback(&SubstanceSystem::OnMalloc));
        substanceContextSetCallback(system->context, Substance_Callback_Free, AsSubstanceCallback(&SubstanceSystem::OnFree));
        substanceContextSetCallback(system->context, Substance_Callback_TextureInput,
                                    AsSubstanceCallback(&SubstanceSystem::OnTextureInputNeeded));
        substanceContextSetCallback(system->context, Substance_Callback_ComputeDone, AsSubstanceCallback(&SubstanceComputeDone));
        substanceContextSetCallback(system->context, Substance_Callback_BudgetExceeded,
                                    AsSubstanceCallback(&SubstanceSystem::OnBudgetExceeded));
        substanceContextSetCallback(system->context, Substance_Callback_OutputReady, AsSubstanceCallback(&SubstanceSystem::OnOutputReady));
        system->outputCallback = &SubstanceSystem::OnOutputReady;
    }
    system->worker.SetName("QuarnSubstanceThread");
    // The thread may start before the global pointer is set, since it works on the pointer passed
    // to it and first waits on wakeSemaphore. If it is refused, workerRefused sends the steps
    // through WakeWorker.
    if (!system->worker.TryStartThread(&SubstanceSystem::SubstanceThreadMain, system, 0, -1))
    {
        system->workerRefused = true;
        char reason[128] = {};
        WarningString(FormatToString("The QuarnSubstanceThread thread could not start (%s); procedural textures are generated in the frame update",
                                     strerror_r(system->worker.GetStartError(), reason, sizeof(reason))));
    }
    system->coreUsageMode = 1;
    system->worker.SetPriority(kLowestPriority);
    g_SubstanceSystem.store(system, std::memory_order_release);
    GetPlayerLoopHooks().proceduralMaterialsUpdate = &SubstanceSystemPlayerStep;
    LevelLoadModules& loading = GetLevelLoadModules();
    loading.advanceProceduralLoadingGeneration = &SubstanceSystemAdvanceLoadStamp;
    loading.proceduralLoadingIdle = &SubstanceSystemLoadingIdle;
    loading.proceduralLoadingStep = &SubstanceSystemLoadingStep;
    Material::SetProceduralCloneRoutine(&SubstanceSystemCloneMaterial);
    SetProceduralTextureReloadRoutine(&SubstanceSystemReloadTextures);
}

// A hook is cleared just when it still holds the routine that Initialize put there, so a routine
// set by someone else stays. The worker is joined before the jobs are destroyed, which is why the
// lists can then be walked without their locks.
void SubstanceSystem::Shutdown()
{
    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr)
        return;
    if (GetPlayerLoopHooks().proceduralMaterialsUpdate == &SubstanceSystemPlayerStep)
        GetPlayerLoopHooks().proceduralMaterialsUpdate = nullptr;
    LevelLoadModules& loading = GetLevelLoadModules();
    if (loading.advanceProceduralLoadingGeneration == &SubstanceSystemAdvanceLoadStamp)
        loading.advanceProceduralLoadingGeneration = nullptr;
    if (loading.proceduralLoadingIdle == &SubstanceSystemLoadingIdle)
        loading.proceduralLoadingIdle = nullptr;
    if (loading.proceduralLoadingStep == &SubstanceSystemLoadingStep)
        loading.proceduralLoadingStep = nullptr;
    if (Material::GetProceduralCloneRoutine() == &SubstanceSystemCloneMaterial)
        Material::SetProceduralCloneRoutine(nullptr);
    if (GetProceduralTextureReloadRoutine() == &SubstanceSystemReloadTextures)
        SetProceduralTextureReloadRoutine(nullptr);
    // The quit request comes before the signal: the worker sleeps on the semaphore and tests the
    // request after its steps, so without the signal the join would not end.
    system->worker.RequestQuit();
    system->wakeSemaphore.Signal();
    system->worker.Join(true);
    // The jobs left behind are not generated; their pixel blocks and records go with them.
    for (std::list<SubstanceJob*>* jobs : {&system->uncommittedJobs, &system->queuedJobs, &system->finishedJobs})
    {
        for (SubstanceJob* job : *jobs)
            DestroyJob(job);
        jobs->clear();
    }
    if (system->currentJob != nullptr)
        DestroyJob(system->currentJob);
    system->currentJob = nullptr;
    // Released while the system still exists, because the context was created with a pointer to
    // it.
    if (system->context != nullptr)
        substanceContextRelease(system->context);
    system->context = nullptr;
    g_SubstanceSystem.store(nullptr, std::memory_order_release);
    delete system;
}

// One wake runs kStepsPerWake steps, and a step that finds the queue empty returns early. wakeFlag
// stays 1 meanwhile, so WakeWorker adds no further signals. Work left over waits for the next
// wake, which Update asks for on each call while HasWork finds something.
void* SubstanceSystem::SubstanceThreadMain(void* userData)
{
    SubstanceSystem* system = static_cast<SubstanceSystem*>(userData);
    while (!system->worker.IsQuitSignaled())
    {
        system->wakeSemaphore.WaitForSignal();
        for (int step = 0; step < kStepsPerWake; ++step)
            system->ProcessStep();
        // From whatever it holds: a wake by Shutdown finds it 0 already.
        int32_t expected = system->wakeFlag.load();
        while (!system->wakeFlag.compare_exchange_strong(expected, 0, std::memory_order_seq_cst))
        {
        }
    }
    return nullptr;
}

// A job owns the pixel blocks still set in its outputs, but not its material. The caller has to
// drop its own pointer to the job.
void SubstanceSystem::DestroyJob(SubstanceJob* job)
{
    if (job == nullptr)
        return;
    for (auto& output : job->outputs)
        if (output.second.buffer != nullptr)
            FreeWithLabel(output.second.buffer, kMemSubstance);
    delete job;
}

// The caller must hold the lock of the list it passes.
SubstanceJob* SubstanceSystem::FindJob(std::list<SubstanceJob*>& jobs, ProceduralMaterial* material)
{
    for (SubstanceJob* job : jobs)
        if (job->material == material)
            return job;
    return nullptr;
}

// Takes one lock at a time, so the answer can be out of date by the time it returns. That is
// enough for WakeWorker, because the next Update asks again.
bool SubstanceSystem::HasWork()
{
    {
        Mutex::AutoLock lock(pendingPackingLock);
        if (!pendingPacking.empty())
            return true;
    }
    {
        Mutex::AutoLock lock(uncommittedLock);
        if (!uncommittedJobs.empty())
            return true;
    }
    {
        Mutex::AutoLock lock(queuedLock);
        if (!queuedJobs.empty())
            return true;
    }
    {
        Mutex::AutoLock lock(finishedLock);
        if (!finishedJobs.empty())
            return true;
    }
    Mutex::AutoLock lock(currentJobLock);
    return currentJob != nullptr;
}

void SubstanceSystem::WakeWorker()
{
    if (!HasWork())
        return;
    // With no worker, the calling thread pays for the packing and generation itself. The lock
    // keeps the steps to one thread at a time, as ProcessStep relies on a single currentJob and a
    // single outputTargets.
    if (workerRefused)
    {
        // A caller that finds another one stepping leaves the steps to it.
        if (!inlineStepLock.TryLock())
            return;
        for (int step = 0; step < kStepsPerWake; ++step)
            ProcessStep();
        inlineStepLock.Unlock();
        return;
    }
    int32_t expected = 0;
    // Just the caller that turns the flag from 0 to 1 signals, so several calls during one round
    // of steps do not pile up wakes in the semaphore.
    if (wakeFlag.compare_exchange_strong(expected, 1, std::memory_order_seq_cst))
    {
        wakeSignals.fetch_add(1);
        wakeSemaphore.Signal();
    }
}

// Packing comes first, so a material packed in this step can have its job taken in the same step.
// The generation itself runs with neither the queue's lock nor the current job's lock held by this
// function, so other threads can go on queueing.
void SubstanceSystem::ProcessStep()
{
    PackPending();
    SubstanceJob* job = nullptr;
    {
        Mutex::AutoLock queued(queuedLock);
        if (queuedJobs.empty())
            return;
        // Both locks are held during the move, so a job that leaves the queue is already visible
        // as the current one to whoever checks the queue first and currentJob second.
        Mutex::AutoLock current(currentJobLock);
        job = queuedJobs.front();
        queuedJobs.pop_front();
        currentJob = job;
    }
    ProceduralMaterial* material = job->material;
    // Changes gathered by other threads reach the material here, right before the generation that
    // needs them.
    for (const auto& change : job->inputChanges)
        material->ApplyInputValue(change.first, change.second);
    // Forgets the previous job's textures, so that OnOutputReady cannot match an output to one of
    // them.
    outputTargets.clear();
    const bool ok = material->GenerateTextures(job->outputs);
    // PackPending puts this flag on the last material of a batch. Once that material's job has
    // run, the engine goes back to its idle budget and the input images of the materials
    // registered for the handle are freed.
    if ((material->GetFlags() & kProceduralLastOfBatch) != 0)
    {
        SetMemoryBudget(material, false, false);
        ReleaseInputImages(material->GetEngineHandle());
        material->ClearFlags(kProceduralLastOfBatch);
    }
    if (ok)
    {
        Mutex::AutoLock finished(finishedLock);
        finishedJobs.push_back(job);
    }
    else
        DestroyJob(job);
    Mutex::AutoLock current(currentJobLock);
    currentJob = nullptr;
}

// The batch is copied and packed without pendingPackingLock, so other threads can add materials
// meanwhile; those wait for the next call. packingLock is held throughout, which makes
// RemoveMaterial and ForgetPackage wait until the batch is done with its materials and packages.
void SubstanceSystem::PackPending()
{
    {
        Mutex::AutoLock pending(pendingPackingLock);
        if (pendingPacking.empty())
            return;
    }
    Mutex::AutoLock packing(packingLock);
    std::vector<ProceduralMaterial*> batch;
    {
        Mutex::AutoLock pending(pendingPackingLock);
        batch = pendingPacking;
    }
    // RemoveMaterial may have emptied the list between the first look and the copy, and
    // batch.back() below needs an element.
    if (batch.empty())
        return;
    PackSubstances(batch);
    for (ProceduralMaterial* material : batch)
    {
        if (!material->IsBroken())
        {
            // The two do-nothing behaviours generate after packing just when the flag asks for it,
            // which QueueGeneration sets; other behaviours generate at once.
            const int32_t behavior = material->GetLoadingBehavior();
            if ((material->GetFlags() & kProceduralGenerateAfterPacking) != 0 ||
                (behavior != kProceduralLoadDoNothing && behavior != kProceduralLoadDoNothingAndCache))
                QueueGeneration(material);
        }
        // Taken off the list after its job is queued, so that IsIdle, which looks at this list
        // first, does not miss the material in between. It is looked up anew because earlier
        // erasures shift the positions.
        Mutex::AutoLock pending(pendingPackingLock);
        auto found = std::find(pendingPacking.begin(), pendingPacking.end(), material);
        if (found != pendingPacking.end())
            pendingPacking.erase(found);
    }
    batch.back()->AddFlags(kProceduralLastOfBatch);
}

// Drives the system from the frame loop or a load: wakes the worker, advances animations and
// uploads finished textures. With discardQueued it starts no animation work and drops the queue at
// the end, though finished jobs are still uploaded and a running job goes on.
void SubstanceSystem::Update(bool discardQueued)
{
    WakeWorker();
    {
        // Input changes last until this point: a job that QueueGeneration has not moved to the
        // queue by now is dropped together with its changes.
        Mutex::AutoLock lock(uncommittedLock);
        for (SubstanceJob* job : uncommittedJobs)
            DestroyJob(job);
        uncommittedJobs.clear();
    }
    // Animations stand still during WaitForIdle, because the changes they make could keep bringing
    // new work and prolong the wait.
    if (!waiting.load() && !discardQueued)
    {
        Mutex::AutoLock lock(animatedLock);
        TimeManager* timeManager = GetTimeManager();
        const float time = timeManager != nullptr ? float(timeManager->GetCurTime()) : 0.0f;
        for (size_t i = 0; i < animatedMaterials.size(); ++i)
            animatedMaterials[i]->UpdateAnimation(time);
    }
    int budget = kJobsPerUpdate;
    for (;;)
    {
        SubstanceJob* job = nullptr;
        {
            // The lock covers just the removal from the list, so the worker can add finished jobs
            // while an upload runs.
            Mutex::AutoLock lock(finishedLock);
            if (finishedJobs.empty())
                break;
            job = finishedJobs.front();
            finishedJobs.pop_front();
        }
        for (auto& output : job->outputs)
            output.first->UploadGeneratedData(output.second);
        DestroyJob(job);
        if (budget == 0)
            break;
        --budget;
    }
    if (discardQueued)
    {
        Mutex::AutoLock lock(queuedLock);
        for (SubstanceJob* job : queuedJobs)
            DestroyJob(job);
        queuedJobs.clear();
    }
}

// Counts just the materials that carry the current load stamp: with the stamp at 3, a job for a
// material stamped 2 does not keep the system busy. The lists are read in the order a material
// passes through them, so one that moves on during the check is met again further along.
bool SubstanceSystem::IsIdle()
{
    const int32_t stamp = loadStamp.load();
    {
        Mutex::AutoLock lock(pendingPackingLock);
        for (ProceduralMaterial* material : pendingPacking)
            if (material->GetLoadStamp() == stamp)
                return false;
    }
    for (const auto& jobs : {std::make_pair(&uncommittedJobs, &uncommittedLock), std::make_pair(&queuedJobs, &queuedLock)})
    {
        Mutex::AutoLock lock(*jobs.second);
        for (SubstanceJob* job : *jobs.first)
            if (job->material->GetLoadStamp() == stamp)
                return false;
    }
    {
        Mutex::AutoLock lock(currentJobLock);
        if (currentJob != nullptr && currentJob->material->GetLoadStamp() == stamp)
            return false;
    }
    Mutex::AutoLock lock(finishedLock);
    for (SubstanceJob* job : finishedJobs)
        if (job->material->GetLoadStamp() == stamp)
            return false;
    return true;
}

// Finished jobs leave their list in Update, so the main thread has to keep calling it here or the
// wait would not end. Another thread just sleeps and depends on the main thread's updates.
void SubstanceSystem::WaitForIdle()
{
    waiting.store(true);
    while (!IsIdle())
    {
        if (IsMainThread())
            Update(false);
        ThreadSleep(0.001);
    }
    waiting.store(false);
}

void SubstanceSystem::QueueGeneration(ProceduralMaterial* material)
{
    if (material->IsBroken())
        return;
    // Without an engine handle the request turns into a packing request. The do-nothing behaviours
    // need the flag, since PackPending would otherwise pack them and stop there.
    if (material->GetSubstanceHandle() == nullptr)
    {
        const int32_t behavior = material->GetLoadingBehavior();
        if (behavior == kProceduralLoadDoNothing || behavior == kProceduralLoadDoNothingAndCache)
            material->AddFlags(kProceduralGenerateAfterPacking);
        QueuePacking(material);
        return;
    }
    {
        // A job already waiting in the queue will generate the textures, so a second request adds
        // nothing.
        Mutex::AutoLock lock(queuedLock);
        if (FindJob(queuedJobs, material) != nullptr)
            return;
    }
    SubstanceJob* job = nullptr;
    {
        // A job with gathered changes moves over as it is, so its changes are applied with this
        // generation. Both locks are held, so the move is not seen half done.
        Mutex::AutoLock lock(uncommittedLock);
        if ((job = FindJob(uncommittedJobs, material)) != nullptr)
            uncommittedJobs.remove(job);
        Mutex::AutoLock queued(queuedLock);
        if (job == nullptr)
        {
            job = new SubstanceJob();
            job->material = material;
        }
        queuedJobs.push_back(job);
    }
}

// A material enters the list once, and just while it has no engine handle. A job with gathered
// changes is dissolved into the material instead of waiting: packing marks the stored values to be
// pushed, so the first generation carries them.
void SubstanceSystem::QueuePacking(ProceduralMaterial* material)
{
    if (material->IsBroken() || material->GetSubstanceHandle() != nullptr)
        return;
    SubstanceJob* uncommitted = nullptr;
    {
        Mutex::AutoLock lock(uncommittedLock);
        if ((uncommitted = FindJob(uncommittedJobs, material)) != nullptr)
            uncommittedJobs.remove(uncommitted);
    }
    // Folded in after the list lock is released: applying takes the inputs mutex, which the main
    // thread's animation holds while it takes the list locks.
    if (uncommitted != nullptr)
    {
        for (const auto& change : uncommitted->inputChanges)
            material->ApplyInputValue(change.first, change.second);
        DestroyJob(uncommitted);
    }
    Mutex::AutoLock lock(pendingPackingLock);
    if (std::find(pendingPacking.begin(), pendingPacking.end(), material) == pendingPacking.end())
        pendingPacking.push_back(material);
}

// Picks the place where the value will be seen by the next generation. Without an engine handle it
// goes straight into the material; with a job in the queue it joins that job; otherwise it is
// gathered in an uncommitted job, which needs a QueueGeneration before the next Update.
void SubstanceSystem::SetInputValueAsync(ProceduralMaterial* material, const std::string& name, const SubstanceValue& value)
{
    if (material->IsBroken())
        return;
    if (material->GetSubstanceHandle() == nullptr)
    {
        material->ApplyInputValue(name, value);
        return;
    }
    {
        Mutex::AutoLock lock(queuedLock);
        if (SubstanceJob* job = FindJob(queuedJobs, material))
        {
            // A later value for the same input replaces the earlier one: 0.2 and then 0.7 before
            // the job runs applies just 0.7.
            job->inputChanges[name] = value;
            return;
        }
    }
    // Held to the end, so that two threads cannot both find no job and each add one for the same
    // material.
    Mutex::AutoLock uncommitted(uncommittedLock);
    if (SubstanceJob* job = FindJob(uncommittedJobs, material))
    {
        job->inputChanges[name] = value;
        return;
    }
    {
        Mutex::AutoLock pending(pendingPackingLock);
        if (std::find(pendingPacking.begin(), pendingPacking.end(), material) != pendingPacking.end())
        {
            material->ApplyInputValue(name, value);
            return;
        }
    }
    SubstanceJob* job = new SubstanceJob();
    job->material = material;
    job->inputChanges[name] = value;
    uncommittedJobs.push_back(job);
}

// The flag must be set before the call, or the material is ignored. A repeated call does not list
// it twice, which would animate it twice per update.
void SubstanceSystem::RegisterAnimated(ProceduralMaterial* material)
{
    if ((material->GetFlags() & kProceduralAnimated) == 0)
        return;
    Mutex::AutoLock lock(animatedLock);
    if (std::find(animatedMaterials.begin(), animatedMaterials.end(), material) == animatedMaterials.end())
        animatedMaterials.push_back(material);
}

// Waiting for packingLock lets a batch that may be reading this package finish first. Materials
// still pending then lose their package, and PackSubstances marks a material without one as
// broken.
void SubstanceSystem::ForgetPackage(SubstanceArchive* package)
{
    Mutex::AutoLock packing(packingLock);
    Mutex::AutoLock pending(pendingPackingLock);
    for (ProceduralMaterial* material : pendingPacking)
        if (material->GetPackage() == package)
            material->ForgetPackage();
}

// Works through the stages in the order a job takes them: a batch being packed may still queue a
// job, a queued job may become current, and a current one may become finished. Clearing a later
// stage first would let a job slip in behind it. The flag set at the end turns a second call into
// a no-op.
void SubstanceSystem::RemoveMaterial(ProceduralMaterial* material)
{
    if ((material->GetFlags() & kProceduralRemoved) != 0)
        return;
    {
        Mutex::AutoLock animated(animatedLock);
        auto found = std::find(animatedMaterials.begin(), animatedMaterials.end(), material);
        if (found != animatedMaterials.end())
            animatedMaterials.erase(found);
        // PackPending works on a copy of the list, so erasing the entry is not enough; this lock
        // waits until a running batch has let go of the material.
        Mutex::AutoLock packing(packingLock);
        Mutex::AutoLock pending(pendingPackingLock);
        pendingPacking.erase(std::remove(pendingPacking.begin(), pendingPacking.end(), material), pendingPacking.end());
    }
    {
        Mutex::AutoLock lock(queuedLock);
        for (auto it = queuedJobs.begin(); it != queuedJobs.end();)
        {
            if ((*it)->material == material)
            {
                DestroyJob(*it);
                it = queuedJobs.erase(it);
            }
            else
                ++it;
        }
    }
    // A running job cannot be called back, so this waits for it. Engine handles are compared and
    // not materials, because materials packed together share one: a running job of B also holds up
    // the removal of A from the same batch.
    for (;;)
    {
        currentJobLock.Lock();
        const bool busy = currentJob != nullptr && currentJob->material->GetSubstanceHandle() == material->GetSubstanceHandle();
        currentJobLock.Unlock();
        if (!busy)
            break;
        ThreadSleep(0.001);
    }
    {
        Mutex::AutoLock lock(finishedLock);
        for (auto it = finishedJobs.begin(); it != finishedJobs.end();)
        {
            if ((*it)->material == material)
            {
                DestroyJob(*it);
                it = finishedJobs.erase(it);
            }
            else
                ++it;
        }
    }
    {
        // ActivateBudget reads the engine handle of this material when the next job starts, so the
        // pointer must not outlive the removal.
        Mutex::AutoLock lock(budgetLock);
        if (lastBudgetedMaterial == material)
            lastBudgetedMaterial = nullptr;
    }
    // After the wait above: no job of the material runs any more, so nothing lists it again.
    {
        Mutex::AutoLock lock(handleUsersLock);
        for (auto it = handleUsers.begin(); it != handleUsers.end();)
        {
            it->second.erase(material);
            it = it->second.empty() ? handleUsers.erase(it) : std::next(it);
        }
    }
    material->AddFlags(kProceduralRemoved);
}

// Jobs hold their outputs by texture pointer and belong to the owning material, so the whole
// material is taken out. A texture without an owner needs nothing.
void SubstanceSystem::RemoveTexture(ProceduralTexture* texture)
{
    if (ProceduralMaterial* owner = texture->GetOwner())
        RemoveMaterial(owner);
}

// Applies to the engine handle, and so to all the materials sharing it, although the levels come
// from this one material. Without an engine handle nothing happens.
void SubstanceSystem::SetMemoryBudget(ProceduralMaterial* material, bool active, bool fromCallback)
{
    SubstanceEngineHandle* engine = material->GetEngineHandle();
    if (engine == nullptr)
        return;
    SubstanceHardwareResources resources;
    std::memset(&resources, 0, sizeof(resources));
    FillSubstanceCoreUsage(resources.cpusUse, coreUsageMode, processorCount);
    // The engine found the budget too small, so the next level is tried: from level 0 to level 1
    // the budget grows from 64 to 128 MiB.
    if (fromCallback)
        ++material->budgetLevel;
    if (active)
    {
        // A level outside the table (value 1) computes with the first level's budget.
        const uint64_t value = SubstanceBudgetForLevel(material->budgetLevel);
        resources.memoryBudget = value == 1 ? SubstanceBudgetForLevel(0) : value;
    }
    else
        resources.memoryBudget = SubstanceBudgetForLevel(material->idleBudgetLevel);
    if (substanceHandleSetHardwareResources(engine, 0, &resources, nullptr, 0) != 0)
        ErrorStringObject("Failed to set substance memory budget", material->GetInstanceID());
    // Outside a callback a compute call puts the new budget into effect. The callback arrives
    // while the engine is already computing, so no compute is started from there.
    if (!fromCallback && substanceHandleCompute(engine, 0) != 0)
        ErrorStringObject("Failed to update substance memory budget", material->GetInstanceID());
}

// Gives the current job's engine its working budget and first puts the previously used engine back
// to its idle one, so that two engines do not both keep a working budget. Materials that share an
// engine skip the step down.
void SubstanceSystem::ActivateBudget()
{
    Mutex::AutoLock lock(budgetLock);
    ProceduralMaterial* material = nullptr;
    {
        Mutex::AutoLock current(currentJobLock);
        if (currentJob != nullptr)
            material = currentJob->material;
    }
    if (material == nullptr)
        return;
    if (lastBudgetedMaterial != nullptr && lastBudgetedMaterial->GetEngineHandle() != material->GetEngineHandle())
        SetMemoryBudget(lastBudgetedMaterial, false, false);
    lastBudgetedMaterial = material;
    SetMemoryBudget(material, true, false);
}

// Gives the current job a new set of outputs and, with it, their pixel blocks. Old blocks that do
// not come back under the same texture are freed: going from A with block p and B with block q to
// A with p and C with r frees q alone. On false no job took the blocks.
bool SubstanceSystem::SetCurrentJobOutputs(const SubstanceOutputMap& outputs)
{
    Mutex::AutoLock lock(currentJobLock);
    if (currentJob == nullptr)
        return false;
    for (auto& output : currentJob->outputs)
    {
        auto replacement = outputs.find(output.first);
        if (output.second.buffer != nullptr && (replacement == outputs.end() || replacement->second.buffer != output.second.buffer))
            FreeWithLabel(output.second.buffer, kMemSubstance);
    }
    currentJob->outputs = outputs;
    return true;
}

// Notes who has input images in use by this engine handle, so that ReleaseInputImages can free
// them together. Registering the same pair twice changes nothing.
void SubstanceSystem::RegisterHandleUser(SubstanceEngineHandle* handle, ProceduralMaterial* material)
{
    if (handle == nullptr || material == nullptr)
        return;
    Mutex::AutoLock lock(handleUsersLock);
    handleUsers[handle].insert(material);
}

// The entry is erased with the images, so a material has to register again before its images are
// freed by a later call.
void SubstanceSystem::ReleaseInputImages(SubstanceEngineHandle* handle)
{
    Mutex::AutoLock lock(handleUsersLock);
    auto found = handleUsers.find(handle);
    if (found == handleUsers.end())
        return;
    for (ProceduralMaterial* material : found->second)
        material->FreeImageInputs();
    handleUsers.erase(found);
}

// A request for 0 bytes still gets a block of one, so null means the memory ran out. The alignment
// is raised to at least 16, and the label must be the one OnFree and DestroyJob free with.
void* SubstanceSystem::OnMalloc(size_t bytes, size_t alignment)
{
    void* block = AllocateAlignedWithLabel(bytes == 0 ? 1 : bytes, std::max<size_t>(alignment, 16), kMemSubstance,
                                           kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
    if (block == nullptr)
        ErrorString("Could not allocate memory in OnMalloc (SubstanceSystem)");
    return block;
}

void SubstanceSystem::OnFree(void* block)
{
    if (block != nullptr)
        FreeWithLabel(block, kMemSubstance);
}

// Takes an output's pixels from the engine as soon as it is computed and stores them in the
// current job, which owns the block from then on.
void SubstanceSystem::OnOutputReady(SubstanceEngineHandle* handle, unsigned int outputIndex, void* userData)
{
    SubstanceSystem* system = static_cast<SubstanceSystem*>(userData);
    SubstanceOutputDesc desc;
    if (substanceHandleGetOutputDesc(handle, outputIndex, &desc) != 0)
        return;
    // An engine handle can serve several materials, so an output that the current job did not ask
    // for is passed over without a message.
    auto found = system->outputTargets.find(desc.identifier);
    if (found == system->outputTargets.end())
        return;
    ProceduralTexture* texture = found->second;
    if (texture->GetCurrentIdentifier() != desc.identifier)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "Received Substance output %08x with no associated texture", desc.identifier);
        WarningStringObject(message, 0);
        return;
    }
    SubstanceJob* job = nullptr;
    {
        Mutex::AutoLock lock(system->currentJobLock);
        job = system->currentJob;
    }
    if (job == nullptr)
        return;
    SubstanceTexture record;
    std::memset(&record, 0, sizeof(record));
    if (substanceHandleGetOutput(handle, Substance_GetOutput_ByIdentifier, desc.identifier, 1, &record) != 0)
    {
        ErrorStringObject("Failed to retrieve substance texture data", job->material->GetInstanceID());
        return;
    }
    // If the same output arrives twice in one job, the newer block replaces the older one, which
    // is freed here. A new entry starts with a null buffer.
    SubstanceTexture& entry = job->outputs[texture];
    if (entry.buffer != nullptr)
        FreeWithLabel(entry.buffer, kMemSubstance);
    entry = record;
}

// Raises the material's budget one level per call until the top level is reached; there the
// request is ignored.
void SubstanceSystem::OnBudgetExceeded(SubstanceEngineHandle*, void* userData)
{
    SubstanceSystem* system = static_cast<SubstanceSystem*>(userData);
    ProceduralMaterial* material = nullptr;
    {
        Mutex::AutoLock lock(system->currentJobLock);
        if (system->currentJob != nullptr)
            material = system->currentJob->material;
    }
    if (material != nullptr && material->budgetLevel != kSubstanceTopBudgetLevel)
        system->SetMemoryBudget(material, true, true);
}

// The engine asks by input index, which is the one PackSubstances stored for this handle, so the
// current job's material can find the input. The lock is released before the material does its
// work.
void SubstanceSystem::OnTextureInputNeeded(SubstanceEngineHandle*, void* userData, unsigned int inputIndex, unsigned int,
                                           const SubstanceTextureInput* request)
{
    SubstanceSystem* system = static_cast<SubstanceSystem*>(userData);
    ProceduralMaterial* material = nullptr;
    {
        Mutex::AutoLock lock(system->currentJobLock);
        if (system->currentJob != nullptr)
            material = system->currentJob->material;
    }
    if (material != nullptr)
        material->ApplyTextureInput(inputIndex, request);
}
