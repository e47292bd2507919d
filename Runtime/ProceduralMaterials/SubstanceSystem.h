#pragma once
// The substance system: the one object that runs procedural-texture generation. It owns the kit's
// engine context, the worker thread "QuarnSubstanceThread" and the lists through which procedural
// materials travel: waiting for packing, input changes not yet asked for (uncommitted), waiting for
// the worker (queued), being computed (current job) and computed but not shown (finished). The worker
// packs and computes; the main thread commits changes, animates materials and uploads the finished
// textures once a frame.
//
// Lock nesting (each list has its own recursive mutex): animated-list -> packing -> pending-packing
// (removal); uncommitted-list -> queued-list (moving a job); queued-list -> current-job (taking a
// job); animated-list -> the inputs mutex (SubstanceInputsMutex) -> queued, uncommitted or
// pending-packing (animation). The worker holds the packing lock for a whole packing batch. The
// handle-users lock is taken alone. Nothing of the worker takes the object lock, which the main thread
// holds while it destroys a material and waits in RemoveMaterial for the worker's current job.
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/ProceduralMaterials/SubstanceTypes.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

class SubstanceArchive;

// Memory budget levels: 64 MiB, 128 MiB, 256 MiB, then none (0) at the top level; any other level 1.
uint64_t SubstanceBudgetForLevel(int level);
constexpr int kSubstanceTopBudgetLevel = 3;
// The per-core bytes of the hardware-resources record for a core-usage mode and processor count.
void FillSubstanceCoreUsage(uint8_t cores[32], int coreUsageMode, int processorCount);

class SubstanceSystem
{
public:
    static constexpr int kStepsPerWake = 40;
    static constexpr int kJobsPerUpdate = 40; // the budget: one call integrates at most this many + 1

    // The post-initialise callback of the procedural-material class; a second call logs and changes
    // nothing. Installs the player's per-frame step.
    static void Initialize();
    // The class's clean-up callback: stops the worker, frees the jobs left in the lists with their
    // pixel blocks and the engine context. Nothing without a system.
    static void Shutdown();

    // Main thread, once a frame (discardQueued drops the queued jobs afterwards).
    void Update(bool discardQueued);
    // False while a material of the current load stamp waits in any list or is being computed.
    bool IsIdle();
    void WaitForIdle();

    void QueueGeneration(ProceduralMaterial* material);
    void QueuePacking(ProceduralMaterial* material);
    void SetInputValueAsync(ProceduralMaterial* material, const std::string& name, const SubstanceValue& value);
    void RegisterAnimated(ProceduralMaterial* material);
    // Before the material is destroyed: out of every list; waits while its handle is being computed.
    void RemoveMaterial(ProceduralMaterial* material);
    void RemoveTexture(ProceduralTexture* texture);
    // Before a package is destroyed: waits for the batch being packed and unhooks the materials
    // waiting to be packed from the package, so their packing fails instead of reading freed bytes.
    void ForgetPackage(SubstanceArchive* package);

    void SetMemoryBudget(ProceduralMaterial* material, bool active, bool fromCallback);
    void ActivateBudget();
    // False (nothing taken) when no job is being computed; blocks the copy replaces are freed.
    bool SetCurrentJobOutputs(const SubstanceOutputMap& outputs);
    // The material took a texture input through the handle; ReleaseInputImages frees the converted
    // images of every material listed for the handle and empties its list. Materials leave every list
    // in RemoveMaterial, before they are destroyed, so the worker never needs the object lock to tell
    // whether a listed material still exists.
    void RegisterHandleUser(SubstanceEngineHandle* handle, ProceduralMaterial* material);
    void ReleaseInputImages(SubstanceEngineHandle* handle);

    // Worker steps (public for the worker routine and for tests that drive the worker by hand).
    void ProcessStep();
    void PackPending();

    // Engine callbacks.
    static void* OnMalloc(size_t bytes, size_t alignment);
    static void OnFree(void* block);
    static void OnOutputReady(SubstanceEngineHandle* handle, unsigned int outputIndex, void* userData);
    static void OnBudgetExceeded(SubstanceEngineHandle* handle, void* userData);
    static void OnTextureInputNeeded(SubstanceEngineHandle* handle, void* userData, unsigned int inputIndex,
                                     unsigned int inputIdentifier, const SubstanceTextureInput* request);

    // Frees a job's pixel blocks and the job.
    static void DestroyJob(SubstanceJob* job);

    SubstanceContext* context = nullptr;
    std::map<uint32_t, ProceduralTexture*> outputTargets;
    std::atomic<int32_t> loadStamp{0};
    std::list<SubstanceJob*> uncommittedJobs;
    std::list<SubstanceJob*> queuedJobs;
    std::list<SubstanceJob*> finishedJobs;
    std::vector<ProceduralMaterial*> pendingPacking;
    Thread worker;
    Mutex queuedLock;
    Mutex finishedLock;
    Mutex currentJobLock;
    Mutex pendingPackingLock;
    Mutex uncommittedLock;
    SubstanceJob* currentJob = nullptr;
    SubstanceOutputReadyRoutine outputCallback = nullptr;
    ProceduralMaterial* lastBudgetedMaterial = nullptr;
    Mutex budgetLock;
    std::vector<ProceduralMaterial*> animatedMaterials;
    int32_t coreUsageMode = 0;
    int32_t processorCount = 1;
    Mutex packingLock;
    Mutex animatedLock;
    std::atomic<bool> waiting{false};
    Semaphore wakeSemaphore;
    std::atomic<int32_t> wakeFlag{0};
    std::atomic<int32_t> wakeSignals{0}; // signals sent so far (what the wake rule can be checked by)
    // The system refused the worker's thread: Update takes the worker's steps itself, one caller at a
    // time (the step lock), and finished jobs are integrated in the same Update.
    bool workerRefused = false;
    Mutex inlineStepLock;
    std::map<SubstanceEngineHandle*, std::set<ProceduralMaterial*>> handleUsers;
    Mutex handleUsersLock;

private:
    SubstanceSystem() = default;
    ~SubstanceSystem() = default;
    void WakeWorker();
    bool HasWork();
    static void* SubstanceThreadMain(void* userData);
    SubstanceJob* FindJob(std::list<SubstanceJob*>& jobs, ProceduralMaterial* material);
};

// The system, or null before Initialize and after Shutdown.
SubstanceSystem* GetSubstanceSystem();
