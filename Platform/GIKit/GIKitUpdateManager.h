#pragma once
#include <atomic>
#include <cstdint>

#include "Platform/GIKit/GIKitCommands.h"
#include "Platform/GIKit/GIKitLights.h"
#include "Platform/GIKit/GIKitObjects.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

// The kit's multithreaded CPU update manager. The thread that owns it (the engine's main thread) adds and
// removes objects, lights and environments and calls Update once per frame. The first Update starts the
// kit's update thread, which starts the thread group's workers before it runs any command; from then on
// changes are queued as commands. The update thread runs only while the owning thread waits for it:
// Update hands it one step (the queued commands, then the three solve phases) and waits until the step
// is done, FlushCommands hands it the queued commands alone. Between those calls no kit thread touches
// memory the owner gave it (albedo buffers, outputs, cube-map faces), so the owner may change that
// memory freely; results come back in the owner's Update. Each solve task writes only its own object, so
// the results do not depend on the number of worker threads.
namespace Enlighten
{
class IGpuTextureAllocator;
class IThreadGroup;
class ILimiter;
class MultithreadCpuUpdateManager;
namespace Internal
{
struct WorkerTables;
}

// What the solve is told every step.
struct UpdateManagerWorkerProperties
{
    int32_t m_NumSolverIterations = 1;
    float m_IndirectOutputScale = 1.0f;
    float m_BounceScale = 0.9f;
    float m_InputLightingDecay = 0.75f;
    // A system at update counter -1 rests once no output value moves by more than this / 1024.
    float m_TemporalCoherenceThreshold = 1.0f;
    float m_ProbeInterpolationBlend = 0.0625f;
    float m_EnvironmentScale = 1.0f;
    bool m_PauseSolve = false;
    bool m_SkipProbeSets = false;
    bool m_UpdateProbeSets = true;
    bool m_UpdateCubeMaps = true;
    bool m_UpdateSystems = true;
    // Set by the engine on properties it has not sent yet; the kit ignores it.
    bool m_Pending = false;
};
static_assert(sizeof(UpdateManagerWorkerProperties) == 36, "the worker properties are sent as one 36-byte record");

using ThreadCreationCommand = void (*)(void* userData);
class IUpdateManagerProfile;

struct UpdateManagerProperties
{
    IGpuTextureAllocator* m_GpuTextureAllocator = nullptr;
    void* m_Reserved0 = nullptr;
    int32_t m_IrradianceOutputFormat = kRGBMOutputFormat;
    int32_t m_CubemapOutputFormat = kRGBMOutputFormat;
    int32_t m_OutputFormatByteOrder = 1; // texels in memory order R, G, B, A
    int32_t m_SolveType = 1;
    int32_t m_ProbeOutputKind = 4;
    int32_t m_Reserved1 = 0;
    int32_t m_FixedInputLightingWorkspaceSize = 0;
    IUpdateManagerProfile* m_StatsProfile = nullptr;
    // Owned by the manager from construction: released with it. Null runs every task on the update thread.
    IThreadGroup* m_ThreadGroup = nullptr;
    ILimiter* m_Limiter = nullptr;
    ThreadCreationCommand m_ThreadCreationCommand = nullptr;
    int32_t m_WorkerThreadAffinity = -1;
    int32_t m_Reserved2 = 0;
    bool m_UseEntireProbeSetSolver = false;

    static constexpr int32_t kRGBMOutputFormat = 6;
};

// The probe-set output kind the kit writes: 12 floats per probe, the constant and the x, y and z terms of
// red, then of green, then of blue.
constexpr int32_t kProbeOutputKindL1 = 4;
constexpr int32_t kProbeOutputStrideL1 = 48;

// The update worker: the object tables, the lights and environments, the command ring and the update
// thread. Everything but the queueing calls and the copy belongs to the update thread while it runs.
class MultithreadCpuWorker
{
public:
    explicit MultithreadCpuWorker(const UpdateManagerProperties& properties);
    ~MultithreadCpuWorker();
    MultithreadCpuWorker(const MultithreadCpuWorker&) = delete;
    MultithreadCpuWorker& operator=(const MultithreadCpuWorker&) = delete;

    bool IsUpdateThreadRunning() const { return m_Running.load(); }
    void* ReserveCommand(size_t size);
    void CommitCommand();
    void SetCommandEvent(int32_t value) { m_CommandEvent.store(value); }
    int32_t GetCommandEvent() const { return m_CommandEvent.load(); }
    void FinishImmediateCommand();

    // The copy of a system's input lighting (see CopyInputLightingBufferInfo).
    void CopyInputLightingBuffer(CopyInputLightingBufferInfo* info);

    BaseSystem* FindSystem(const Geo::GeoGuid& guid) const;
    BaseProbeSet* FindProbeSet(const Geo::GeoGuid& guid) const;
    BaseCubeMap* FindCubeMap(const Geo::GeoGuid& guid) const;

private:
    friend class MultithreadCpuUpdateManager;
    friend class Internal::Solver;

    enum Request
    {
        kRequestFlush = 1,
        kRequestStep = 2,
        kRequestQuit = 3,
    };

    static void* UpdateThreadMain(void* self);
    void StartUpdateThread();
    // Hands the request to the update thread and waits until it has been carried out.
    void RunOnUpdateThread(Request request);
    void ExecuteQueuedCommands();
    // After every hand-over: what the update thread left for the owning thread (texture uploads and releases).
    void OwnerTail();
    void StopUpdateThread();

    Internal::WorkerTables* m_Tables;
    Thread m_UpdateThread;
    Semaphore m_RequestSignal;
    Semaphore m_DoneSignal;
    std::atomic<int32_t> m_Request{0};
    std::atomic<bool> m_Running{false};
    // Whether a refused start of the update thread has been told (once per worker).
    bool m_UpdateThreadRefusedTold = false;
    std::atomic<int32_t> m_CommandEvent{0};
};

class MultithreadCpuUpdateManager : public Geo::IGeoReleasable
{
public:
    // reserved must be null.
    MultithreadCpuUpdateManager(const UpdateManagerProperties& properties, void* reserved);
    ~MultithreadCpuUpdateManager() override;
    // The destructor of the most derived class, then the kit allocator's free.
    void Release() override;

    // One update step: the queued commands, then input lighting, solvers and probe and cube-map
    // interpolation. Starts the update thread the first time. Uploads the cube maps the step changed.
    void Update();
    // Returns when every earlier command has run.
    void FlushCommands();
    // Stops the update thread (commands run at once again until the next Update).
    void ShutdownWorker();
    // Removes every object, light and environment (queued, then flushed).
    void ResetWorker();
    MultithreadCpuWorker* GetWorker() { return &m_Worker; }
    const UpdateManagerProperties& GetProperties() const { return m_Properties; }

    // Systems. Allocation runs on the caller: null when the records are not accepted.
    bool HasSystem(const Geo::GeoGuid& guid) const;
    CpuSystem* AllocateSystem(const RadSystemCore* core, const InputWorkspace* workspace, const RadDataBlock* visibility,
                              int32_t numLightingBuffers);
    // Takes the system; false (and the system stays the caller's) for null or a GUID already added.
    // Requests outputs 0 and 1 on the calling thread.
    bool AddSystem(BaseSystem* system);
    void RemoveSystem(const Geo::GeoGuid& guid);

    bool HasProbeSet(const Geo::GeoGuid& guid) const;
    // The output (probes x stride bytes) is written on the update thread during Update.
    BaseProbeSet* AllocateProbeSet(const RadProbeSetCore* core, const RadDataBlock* interpolationData,
                                   const RadDataBlock* visibilityData, int32_t outputKind, void* output, int32_t stride);
    bool AddProbeSet(BaseProbeSet* probeSet);
    void RemoveProbeSet(const Geo::GeoGuid& guid);

    bool HasCubeMap(const Geo::GeoGuid& guid) const;
    // Asks the texture allocator for the cube map's texture (on the caller's thread).
    BaseCubeMap* AllocateCubeMap(const RadCubeMapCore* core, int32_t cubeMapFlags, int32_t numOutputMips,
                                 const float transform[16]);
    bool AddCubeMap(BaseCubeMap* cubeMap);
    void RemoveCubeMap(const Geo::GeoGuid& guid);

    // The light record is copied.
    void AddOrUpdateLight(const Geo::GeoGuid& guid, const InputLight& light, bool lightsSystems, bool shadowsFromSystems,
                          bool precomputedVisibility, bool lightsProbes);
    void RemoveLight(const Geo::GeoGuid& guid);

    // Six faces (+X, -X, +Y, -Y, +Z, -Z) of resolution x resolution linear RGBA floats, copied now.
    bool SetEnvironment(const Geo::GeoGuid& guid, int32_t resolution, const float* faces);
    void RemoveEnvironment(const Geo::GeoGuid& guid);
    // Every object solves again as its environment changed.
    void MarkEnvironmentChanged();

    // False for a record the solve cannot use (a scale that is negative or not a number).
    bool SetWorkerProperties(const UpdateManagerWorkerProperties& properties);
    // The update counter of every object: -1 solve until settled, n steps, 0 rest.
    void SetAllUpdateCounters(int32_t count);

protected:
    // The system factory: a CpuSystem in kit memory; subclasses make their own system class.
    virtual CpuSystem* CreateCpuSystem(const CpuSystemParams& params);

private:
    UpdateManagerProperties m_Properties;
    MultithreadCpuWorker m_Worker;
};
} // namespace Enlighten
