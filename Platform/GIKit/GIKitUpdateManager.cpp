/*
 * Runs the kit's solve on an update thread and carries the engine's changes over to it. Manager
 * calls check their arguments, note GUIDs in owner-side sets and queue small payloads that later
 * edit the worker's tables. Update posts a step request and blocks until the thread has run the
 * queued commands and the step; this handshake, not a lock, keeps the two sides apart. Texture
 * uploads and releases are collected in the tables and done on the owner's side by OwnerTail.
 * While no update thread runs, steps run on the calling thread.
 */
#include "Platform/GIKit/GIKitUpdateManager.h"

#include <cmath>
#include <cstring>

#include "Platform/GIKit/GIKitGpu.h"
#include "Platform/GIKit/GIKitThreading.h"
#include "Platform/GIKit/Internal/GIKitState.h"
#include "Runtime/Core/Log.h"

namespace Enlighten
{
namespace
{
constexpr size_t kCommandRingBytes = 64 * 1024;

// The kit's own commands: a payload whose Run does the change on the update thread (or at once).
// Payloads own nothing in their destructors: every queued command is executed before the ring goes.
template<class Payload>
class UpdateKitCommand : public Command
{
public:
    explicit UpdateKitCommand(const Payload& payload) : m_Payload(payload) {}
    void Execute(MultithreadCpuWorker* worker) override { m_Payload.Run(*worker, Internal::Solver::Tables(*worker)); }

private:
    Payload m_Payload;
};

// The payload is copied into the command, so a temporary may be passed. Whatever a pointer inside
// it refers to must stay valid until the command has run.
template<class Payload>
void UpdateQueue(MultithreadCpuWorker& worker, const Payload& payload)
{
    EnqueueCommand(&worker, UpdateKitCommand<Payload>(payload));
}

struct UpdateAddSystem
{
    CpuSystem* system;
    void Run(MultithreadCpuWorker&, Internal::WorkerTables& tables) const
    {
        CpuSystem*& slot = tables.systems[system->GetId()];
        // A different object under the same GUID is released before its slot is overwritten, or
        // its last pointer would be lost. The second test matters when the same object is added
        // again: releasing it would leave the table with a dead pointer.
        if (slot != nullptr && slot != system)
            slot->Release();
        slot = system;
    }
};

struct UpdateRemoveSystem
{
    Geo::GeoGuid guid;
    void Run(MultithreadCpuWorker&, Internal::WorkerTables& tables) const
    {
        auto found = tables.systems.find(guid);
        // An unknown GUID is no error, because RemoveSystem queues this command without checking
        // whether the system exists.
        if (found == tables.systems.end())
            return;
        CpuSystem* system = found->second;
        // The entry leaves the table before the release, so the table does not hold a pointer to a
        // released system.
        tables.systems.erase(found);
        system->Release();
    }
};

struct UpdateAddProbeSet
{
    BaseProbeSet* probeSet;
    void Run(MultithreadCpuWorker&, Internal::WorkerTables& tables) const
    {
        BaseProbeSet*& slot = tables.probeSets[probeSet->GetId()];
        // Same replacement rule as for systems: release another object, keep the same one.
        if (slot != nullptr && slot != probeSet)
            slot->Release();
        slot = probeSet;
    }
};

struct UpdateRemoveProbeSet
{
    Geo::GeoGuid guid;
    void Run(MultithreadCpuWorker&, Internal::WorkerTables& tables) const
    {
        auto found = tables.probeSets.find(guid);
        if (found == tables.probeSets.end())
            return;
        BaseProbeSet* probeSet = found->second;
        // The pointer was taken out above because erasing makes the iterator unusable.
        tables.probeSets.erase(found);
        probeSet->Release();
    }
};

struct UpdateAddCubeMap
{
    BaseCubeMap* cubeMap;
    void Run(MultithreadCpuWorker&, Internal::WorkerTables& tables) const
    {
        BaseCubeMap*& slot = tables.cubeMaps[cubeMap->GetId()];
        if (slot != nullptr && slot != cubeMap)
            Internal::Solver::ReleaseCubeMapOnUpdateThread(tables, slot);
        slot = cubeMap;
    }
};

struct UpdateRemoveCubeMap
{
    Geo::GeoGuid guid;
    void Run(MultithreadCpuWorker&, Internal::WorkerTables& tables) const
    {
        auto found = tables.cubeMaps.find(guid);
        if (found == tables.cubeMaps.end())
            return;
        BaseCubeMap* cubeMap = found->second;
        tables.cubeMaps.erase(found);
        Internal::Solver::ReleaseCubeMapOnUpdateThread(tables, cubeMap);
    }
};

struct UpdateSetLight
{
    Geo::GeoGuid guid;
    Internal::LightEntry entry;
    void Run(MultithreadCpuWorker&, Internal::WorkerTables& tables) const
    {
        // Adding and updating are the same step: the whole entry is replaced, so nothing of an
        // earlier light with this GUID survives, its falloff table included.
        tables.lights[guid] = entry;
        tables.rearmAll = true;
    }
};

struct UpdateRemoveLight
{
    Geo::GeoGuid guid;
    void Run(MultithreadCpuWorker&, Internal::WorkerTables& tables) const
    {
        // The flag is raised only when a light was really erased; removing an unknown one changes
        // nothing.
        if (tables.lights.erase(guid) != 0)
            tables.rearmAll = true;
    }
};

// Takes ownership of the face buffer that SetEnvironment allocated. The table entry owns it from
// here on, so each queued command must run exactly once.
struct UpdateSetEnvironment
{
    Geo::GeoGuid guid;
    Internal::EnvironmentEntry entry;
    void Run(MultithreadCpuWorker&, Internal::WorkerTables& tables) const
    {
        Internal::EnvironmentEntry& slot = tables.environments[guid];
        // The old faces have to be freed before the assignment overwrites the only pointer to
        // them.
        Geo::GeoFree(slot.faces, "Environment");
        slot = entry;
        tables.rearmAll = true;
    }
};

struct UpdateRemoveEnvironment
{
    Geo::GeoGuid guid;
    void Run(MultithreadCpuWorker&, Internal::WorkerTables& tables) const
    {
        auto found = tables.environments.find(guid);
        if (found == tables.environments.end())
            return;
        // The map entry does not free its faces itself here, so they go first, while the entry can
        // still be read.
        Geo::GeoFree(found->second.faces, "Environment");
        tables.environments.erase(found);
        tables.rearmAll = true;
    }
};

struct UpdateMarkEnvironmentChanged
{
    void Run(MultithreadCpuWorker&, Internal::WorkerTables& tables) const { tables.rearmAll = true; }
};

struct UpdateSetWorkerProperties
{
    UpdateManagerWorkerProperties properties;
    void Run(MultithreadCpuWorker&, Internal::WorkerTables& tables) const
    {
        tables.properties = properties;
        tables.rearmAll = true;
    }
};

struct UpdateSetCounters
{
    int32_t count;
    void Run(MultithreadCpuWorker&, Internal::WorkerTables& tables) const { Internal::Solver::SetCounters(tables, count); }
};

struct UpdateReset
{
    void Run(MultithreadCpuWorker&, Internal::WorkerTables& tables) const { Internal::Solver::ReleaseAll(tables); }
};

// Turns down NaN, infinities and negative values; zero is allowed.
bool UpdateFiniteScale(float value) { return std::isfinite(value) && value >= 0.0f; }
} // namespace

// ---- the queueing calls of EnqueueCommand

bool IsUpdateThreadRunning(const MultithreadCpuWorker* worker) { return worker->IsUpdateThreadRunning(); }
void* ReserveCommand(MultithreadCpuWorker* worker, size_t size) { return worker->ReserveCommand(size); }
void CommitCommand(MultithreadCpuWorker* worker) { worker->CommitCommand(); }
void SetCommandEvent(MultithreadCpuWorker* worker, int32_t value) { worker->SetCommandEvent(value); }
void FinishImmediateCommand(MultithreadCpuWorker* worker) { worker->FinishImmediateCommand(); }

// The unnamed last parameter only selects the overload by its type. Its value is not read.
BaseSystem* FindCommandTarget(MultithreadCpuWorker* worker, const Geo::GeoGuid& guid, BaseSystem*) { return worker->FindSystem(guid); }
BaseProbeSet* FindCommandTarget(MultithreadCpuWorker* worker, const Geo::GeoGuid& guid, BaseProbeSet*) { return worker->FindProbeSet(guid); }
BaseCubeMap* FindCommandTarget(MultithreadCpuWorker* worker, const Geo::GeoGuid& guid, BaseCubeMap*) { return worker->FindCubeMap(guid); }

// ---- the worker

MultithreadCpuWorker::MultithreadCpuWorker(const UpdateManagerProperties& properties)
    : m_Tables(Geo::GeoNew<Internal::WorkerTables>("WorkerTables"))
{
    // A failed allocation leaves a worker without tables. The manager's calls test for that and do
    // nothing or return false, and the update thread is then not started.
    if (m_Tables == nullptr)
        return;
    m_Tables->ring.Initialise(kCommandRingBytes);
    m_Tables->threadGroup = properties.m_ThreadGroup;
    m_Tables->limiter = properties.m_Limiter;
    const int32_t threads = m_Tables->threadGroup != nullptr ? m_Tables->threadGroup->GetNumThreads() : 0;
    if (threads > 0)
    {
        m_Tables->processors = static_cast<TaskProcessor*>(Geo::GeoAlloc(sizeof(TaskProcessor) * threads, 16, "TaskProcessor"));
        // The count is set only once the array exists, so a failed allocation does not leave a
        // count with no processors behind it.
        if (m_Tables->processors != nullptr)
            m_Tables->numProcessors = threads;
    }
    m_UpdateThread.SetName("GIUpdateThread");
}

// The thread is stopped first, as it uses the tables until it ends. ReleaseAll may leave textures
// for the owner, so OwnerTail must follow it and come before the tables are deleted.
MultithreadCpuWorker::~MultithreadCpuWorker()
{
    StopUpdateThread();
    if (m_Tables == nullptr)
        return;
    Internal::Solver::ReleaseAll(*m_Tables);
    OwnerTail();
    Geo::GeoFree(m_Tables->processors, "TaskProcessor");
    Geo::GeoDelete(m_Tables, "WorkerTables");
}

// May return null: when the ring is full and no update thread runs, or when the size does not fit
// even after the flush. A flush blocks the caller until the queued commands have finished.
void* MultithreadCpuWorker::ReserveCommand(size_t size)
{
    void* slot = m_Tables->ring.Reserve(size);
    if (slot == nullptr && m_Running.load())
    {
        // A full ring: let the update thread run what is queued, then there is room.
        RunOnUpdateThread(kRequestFlush);
        // The flushed commands may have left textures to upload or release, and this thread is the
        // one to do it.
        OwnerTail();
        slot = m_Tables->ring.Reserve(size);
    }
    return slot;
}

void MultithreadCpuWorker::CommitCommand() { m_Tables->ring.Commit(); }

void MultithreadCpuWorker::FinishImmediateCommand() { OwnerTail(); }

// Reads the tables directly, so it must run on the update thread or while that thread waits for a
// request. The destination is cleared before the lookup, so an unknown system yields null and not
// a stale pointer.
void MultithreadCpuWorker::CopyInputLightingBuffer(CopyInputLightingBufferInfo* info)
{
    if (info == nullptr || info->m_Destination == nullptr)
        return;
    *info->m_Destination = nullptr;
    auto found = m_Tables->systems.find(info->m_SystemId);
    if (found == m_Tables->systems.end())
        return;
    Internal::Solver::CopyInputLighting(*found->second, info->m_Destination);
}

// Looks in the worker's table, not in the owner's GUID set. A system whose add command is still
// queued is not found yet, but a command queued after that add will find it.
BaseSystem* MultithreadCpuWorker::FindSystem(const Geo::GeoGuid& guid) const
{
    auto found = m_Tables->systems.find(guid);
    return found != m_Tables->systems.end() ? found->second : nullptr;
}

BaseProbeSet* MultithreadCpuWorker::FindProbeSet(const Geo::GeoGuid& guid) const
{
    auto found = m_Tables->probeSets.find(guid);
    return found != m_Tables->probeSets.end() ? found->second : nullptr;
}

BaseCubeMap* MultithreadCpuWorker::FindCubeMap(const Geo::GeoGuid& guid) const
{
    auto found = m_Tables->cubeMaps.find(guid);
    return found != m_Tables->cubeMaps.end() ? found->second : nullptr;
}

// Each request gets exactly one done signal. A flush only runs the queued commands, a step also
// solves, and a quit leaves the loop and signals after the thread group has stopped.
void* MultithreadCpuWorker::UpdateThreadMain(void* self)
{
    MultithreadCpuWorker& worker = *static_cast<MultithreadCpuWorker*>(self);
    if (worker.m_Tables->threadGroup != nullptr)
        worker.m_Tables->threadGroup->StartThreads();
    for (;;)
    {
        worker.m_RequestSignal.WaitForSignal();
        const int32_t request = worker.m_Request.load();
        // Commands run before the request type is looked at, so a step sees the changes queued
        // before it, and commands still waiting at a quit are carried out, not dropped.
        worker.ExecuteQueuedCommands();
        if (request == kRequestQuit)
            break;
        if (request == kRequestStep)
            Internal::Solver::RunStep(worker);
        worker.m_DoneSignal.Signal();
    }
    if (worker.m_Tables->threadGroup != nullptr)
        worker.m_Tables->threadGroup->StopThreads();
    // The break skipped the signal inside the loop, and the owner is still waiting in
    // RunOnUpdateThread for this one.
    worker.m_DoneSignal.Signal();
    return nullptr;
}

void MultithreadCpuWorker::StartUpdateThread()
{
    // Does nothing if the thread already runs, if there are no tables, or while the ring still
    // holds commands.
    if (m_Running.load() || m_Tables == nullptr || !m_Tables->ring.IsEmpty())
        return;
    // From here on commands are queued; the thread starts its workers before it takes the first request.
    m_Running.store(true);
    if (m_UpdateThread.TryStartThread(&MultithreadCpuWorker::UpdateThreadMain, this, 0, -1))
        return;
    // The owner runs each step itself then, and asks again at the next update.
    m_Running.store(false);
    if (m_UpdateThreadRefusedTold)
        return;
    // The warning is given once per worker, although each later Update tries to start the thread
    // again.
    m_UpdateThreadRefusedTold = true;
    char reason[128] = {};
    // The pointer returned by strerror_r is printed, not the buffer: the GNU form may return a
    // fixed text and leave the buffer unused.
    WarningString(FormatToString("The GIUpdateThread thread could not start (%s); the GI update runs on the thread that asks for it",
                                 strerror_r(m_UpdateThread.GetStartError(), reason, sizeof(reason))));
}

// Must not be called from the update thread, which would then wait for itself. The request is a
// single slot, so only one caller may be in here at a time.
void MultithreadCpuWorker::RunOnUpdateThread(Request request)
{
    // The request is stored before the signal, so the thread cannot wake and read the previous
    // one.
    m_Request.store(request);
    m_RequestSignal.Signal();
    m_DoneSignal.WaitForSignal();
    // The command event is reset only after the done signal, when the commands that could depend
    // on it have finished.
    m_CommandEvent.store(0);
}

void MultithreadCpuWorker::ExecuteQueuedCommands()
{
    while (Command* command = m_Tables->ring.Peek())
    {
        // The command is executed in place in the ring, so it must be popped only afterwards;
        // popping first would free its memory for reuse while it still runs.
        command->Execute(this);
        m_Tables->ring.Pop();
    }
}

// Must run on the owner's side while the update thread is idle, because it reads and empties lists
// in the tables. Cube maps in pendingUploads are dereferenced here and so must still be alive. A
// cube map without a texture, or a texture without an updater, is skipped.
void MultithreadCpuWorker::OwnerTail()
{
    if (m_Tables == nullptr)
        return;
    for (BaseCubeMap* cubeMap : m_Tables->pendingUploads)
        if (IGpuTexture* texture = cubeMap->GetGpuTexture())
            if (IGpuTextureUpdater* updater = texture->GetUpdater())
                updater->Upload();
    m_Tables->pendingUploads.clear();
    // Releases come after the uploads, so a texture is not given up before an upload in the same
    // pass could use it.
    for (IGpuTexture* texture : m_Tables->pendingReleases)
        texture->Release();
    m_Tables->pendingReleases.clear();
}

// Calling it again is harmless, as the first test returns early. Once it is done, Update will try
// to start the thread anew.
void MultithreadCpuWorker::StopUpdateThread()
{
    if (!m_Running.load())
        return;
    RunOnUpdateThread(kRequestQuit);
    // The done signal comes shortly before the thread function returns, so the join is still
    // needed. The running flag drops only after it.
    m_UpdateThread.Join(false);
    m_Running.store(false);
    OwnerTail();
}

// ---- the manager

MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties, void*)
    : m_Properties(properties), m_Worker(properties)
{
}

// The thread group is released last: the update thread stops the group's threads on its way out,
// so it must have ended before. The worker is a member and is destroyed after this body, when its
// tables have already been emptied.
MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager()
{
    m_Worker.StopUpdateThread();
    if (m_Worker.m_Tables != nullptr)
    {
        Internal::Solver::ReleaseAll(*m_Worker.m_Tables);
        m_Worker.OwnerTail();
    }
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->Release();
    m_Properties.m_ThreadGroup = nullptr;
}

// Ends the object itself, so it must have been allocated with the kit allocator and must not be
// used afterwards.
void MultithreadCpuUpdateManager::Release()
{
    this->~MultithreadCpuUpdateManager();
    Geo::GeoFree(this, "MultithreadCpuUpdateManager");
}

// Blocks for the whole step when the update thread runs. Starting the thread here, and not in the
// constructor, also brings it back after ShutdownWorker.
void MultithreadCpuUpdateManager::Update()
{
    if (m_Worker.m_Tables == nullptr)
        return;
    if (!m_Worker.IsUpdateThreadRunning())
        m_Worker.StartUpdateThread();
    if (m_Worker.IsUpdateThreadRunning())
        m_Worker.RunOnUpdateThread(MultithreadCpuWorker::kRequestStep);
    else
        Internal::Solver::RunStep(m_Worker); // no thread could be started: the step runs here
    m_Worker.OwnerTail();
}

// Runs the queued commands without solving. With no thread running there is no request to make,
// and only the owner's texture work is left.
void MultithreadCpuUpdateManager::FlushCommands()
{
    if (m_Worker.IsUpdateThreadRunning())
        m_Worker.RunOnUpdateThread(MultithreadCpuWorker::kRequestFlush);
    m_Worker.OwnerTail();
}

void MultithreadCpuUpdateManager::ShutdownWorker() { m_Worker.StopUpdateThread(); }

void MultithreadCpuUpdateManager::ResetWorker()
{
    if (m_Worker.m_Tables == nullptr)
        return;
    // The reset is queued behind the earlier commands, so objects whose adds are still waiting
    // reach the tables first and are released along with the rest.
    UpdateQueue(m_Worker, UpdateReset{});
    m_Worker.m_Tables->ownerSystems.clear();
    m_Worker.m_Tables->ownerProbeSets.clear();
    m_Worker.m_Tables->ownerCubeMaps.clear();
    // The flush makes the reset complete on return: the owner's sets and the worker's tables are
    // then both empty.
    FlushCommands();
}

CpuSystem* MultithreadCpuUpdateManager::CreateCpuSystem(const CpuSystemParams& params)
{
    return Geo::GeoNew<CpuSystem>("CpuSystem", params);
}

// Asks the owner's set, which changes at the moment of the call, not the worker's table, which
// changes when the command runs. Two adds of one GUID in a row are therefore told apart even with
// the first still queued.
bool MultithreadCpuUpdateManager::HasSystem(const Geo::GeoGuid& guid) const
{
    return m_Worker.m_Tables != nullptr && m_Worker.m_Tables->ownerSystems.count(guid) != 0;
}

// Returns null if any part is refused. The parameters carry the record pointers, not copies, so
// the records must stay alive as long as the system uses them.
CpuSystem* MultithreadCpuUpdateManager::AllocateSystem(const RadSystemCore* core, const InputWorkspace* workspace,
                                                       const RadDataBlock* visibility, int32_t numLightingBuffers)
{
    Internal::SystemCoreView coreView;
    Internal::InputWorkspaceView workspaceView;
    Internal::VisibilityView visibilityView;
    if (!Internal::ParseSystemCore(core, coreView) || !Internal::ParseInputWorkspace(workspace, workspaceView))
        return nullptr;
    // The core and workspace must belong to the same system, which their shared GUID shows.
    if (workspace->m_Guid != core->m_Guid)
        return nullptr;
    if (visibility != nullptr && !Internal::ParseVisibility(visibility, visibilityView))
        return nullptr;
    // The blocks are checked against each other only after each has been parsed by itself, since
    // the check works on the filled views.
    if (numLightingBuffers < 1 || !Internal::CheckSystemBlocks(coreView, workspaceView, visibility != nullptr ? &visibilityView : nullptr))
        return nullptr;
    Internal::SystemState* state = Internal::CreateSystemState(coreView, workspaceView, visibility != nullptr ? &visibilityView : nullptr);
    if (state == nullptr)
        return nullptr;
    CpuSystemParams params;
    params.core = core;
    params.workspace = workspace;
    params.visibility = visibility;
    params.state = state;
    CpuSystem* system = CreateCpuSystem(params);
    if (system == nullptr)
        Internal::DestroySystemState(state);
    return system;
}

// The object must really be a CpuSystem, as the cast does not check it. On false the caller still
// owns the system; on true it has been handed over and must not be released by the caller.
bool MultithreadCpuUpdateManager::AddSystem(BaseSystem* base)
{
    CpuSystem* system = static_cast<CpuSystem*>(base);
    if (system == nullptr || m_Worker.m_Tables == nullptr || HasSystem(system->GetId()))
        return false;
    // The outputs the solve writes, asked for here on the adding thread.
    system->RequestOutput(0);
    system->RequestOutput(1);
    m_Worker.m_Tables->ownerSystems.insert(system->GetId());
    UpdateQueue(m_Worker, UpdateAddSystem{system});
    return true;
}

void MultithreadCpuUpdateManager::RemoveSystem(const Geo::GeoGuid& guid)
{
    if (m_Worker.m_Tables == nullptr)
        return;
    // The GUID is free again at once, so a new system with it can be added before the removal has
    // run; the commands keep their order.
    m_Worker.m_Tables->ownerSystems.erase(guid);
    UpdateQueue(m_Worker, UpdateRemoveSystem{guid});
}

bool MultithreadCpuUpdateManager::HasProbeSet(const Geo::GeoGuid& guid) const
{
    return m_Worker.m_Tables != nullptr && m_Worker.m_Tables->ownerProbeSets.count(guid) != 0;
}

// The output memory belongs to the caller and the kit writes into it, so it must outlive the probe
// set. Interpolation and visibility data are not accepted and must be null.
BaseProbeSet* MultithreadCpuUpdateManager::AllocateProbeSet(const RadProbeSetCore* core, const RadDataBlock* interpolationData,
                                                           const RadDataBlock* visibilityData, int32_t outputKind, void* output,
                                                           int32_t stride)
{
    Internal::ProbeSetView view;
    if (!Internal::ParseProbeSetCore(core, view) || interpolationData != nullptr || visibilityData != nullptr)
        return nullptr;
    // A null output passes only for a set with no probes, where there is nothing to write.
    if (outputKind != kProbeOutputKindL1 || stride < kProbeOutputStrideL1 || (output == nullptr && view.numProbes > 0))
        return nullptr;
    Internal::ProbeSetState* state = Internal::CreateProbeSetState(view);
    if (state == nullptr)
        return nullptr;
    BaseProbeSet* probeSet = Geo::GeoNew<BaseProbeSet>("BaseProbeSet", core, state, output, stride);
    if (probeSet == nullptr)
        Internal::DestroyProbeSetState(state);
    return probeSet;
}

bool MultithreadCpuUpdateManager::AddProbeSet(BaseProbeSet* probeSet)
{
    if (probeSet == nullptr || m_Worker.m_Tables == nullptr || HasProbeSet(probeSet->GetId()))
        return false;
    m_Worker.m_Tables->ownerProbeSets.insert(probeSet->GetId());
    UpdateQueue(m_Worker, UpdateAddProbeSet{probeSet});
    return true;
}

void MultithreadCpuUpdateManager::RemoveProbeSet(const Geo::GeoGuid& guid)
{
    if (m_Worker.m_Tables == nullptr)
        return;
    m_Worker.m_Tables->ownerProbeSets.erase(guid);
    UpdateQueue(m_Worker, UpdateRemoveProbeSet{guid});
}

bool MultithreadCpuUpdateManager::HasCubeMap(const Geo::GeoGuid& guid) const
{
    return m_Worker.m_Tables != nullptr && m_Worker.m_Tables->ownerCubeMaps.count(guid) != 0;
}

// A cube map can be made without a texture: a missing allocator, a failed creation or an
// unsupported format leaves it null, and the call still succeeds.
BaseCubeMap* MultithreadCpuUpdateManager::AllocateCubeMap(const RadCubeMapCore* core, int32_t cubeMapFlags, int32_t numOutputMips,
                                                         const float transform[16])
{
    Internal::CubeMapView view;
    if (!Internal::ParseCubeMapCore(core, view) || numOutputMips < 1)
        return nullptr;
    Internal::CubeMapState* state = Geo::GeoNew<Internal::CubeMapState>("CubeMapState");
    if (state == nullptr)
        return nullptr;
    state->view = view;
    state->numOutputMips = numOutputMips;
    IGpuTexture* texture = nullptr;
    if (m_Properties.m_GpuTextureAllocator != nullptr)
    {
        texture = m_Properties.m_GpuTextureAllocator->CreateCubeMapTexture(view.resolution, m_Properties.m_CubemapOutputFormat);
        // A texture made for another format is not used.
        IGpuTextureUpdater* updater = texture != nullptr ? texture->GetUpdater() : nullptr;
        if (texture != nullptr && (updater == nullptr || !updater->IsFormatSupported(m_Properties.m_CubemapOutputFormat)))
        {
            texture->Release();
            texture = nullptr;
        }
    }
    BaseCubeMap* cubeMap = Geo::GeoNew<BaseCubeMap>("BaseCubeMap", core, state, texture);
    // Nobody has taken over the texture and the state yet, so both are given back here.
    if (cubeMap == nullptr)
    {
        if (texture != nullptr)
            texture->Release();
        Geo::GeoDelete(state, "CubeMapState");
    }
    return cubeMap;
}

bool MultithreadCpuUpdateManager::AddCubeMap(BaseCubeMap* cubeMap)
{
    if (cubeMap == nullptr || m_Worker.m_Tables == nullptr || HasCubeMap(cubeMap->GetId()))
        return false;
    m_Worker.m_Tables->ownerCubeMaps.insert(cubeMap->GetId());
    UpdateQueue(m_Worker, UpdateAddCubeMap{cubeMap});
    return true;
}

void MultithreadCpuUpdateManager::RemoveCubeMap(const Geo::GeoGuid& guid)
{
    if (m_Worker.m_Tables == nullptr)
        return;
    m_Worker.m_Tables->ownerCubeMaps.erase(guid);
    UpdateQueue(m_Worker, UpdateRemoveCubeMap{guid});
}

void MultithreadCpuUpdateManager::AddOrUpdateLight(const Geo::GeoGuid& guid, const InputLight& light, bool lightsSystems,
                                                   bool shadowsFromSystems, bool precomputedVisibility, bool lightsProbes)
{
    if (m_Worker.m_Tables == nullptr)
        return;
    UpdateSetLight command;
    command.guid = guid;
    command.entry.light = light;
    command.entry.lightsSystems = lightsSystems;
    if (light.m_FalloffTable != nullptr)
    {
        // The table is copied by value because the command may run after this call has returned,
        // when the caller's table could be gone.
        command.entry.falloff = *light.m_FalloffTable;
        command.entry.hasFalloff = true;
    }
    // The copied light still points at the caller's table. The pointer is cleared so that only the
    // entry's own copy can be used.
    command.entry.light.m_FalloffTable = nullptr;
    UpdateQueue(m_Worker, command);
}

void MultithreadCpuUpdateManager::RemoveLight(const Geo::GeoGuid& guid)
{
    if (m_Worker.m_Tables != nullptr)
        UpdateQueue(m_Worker, UpdateRemoveLight{guid});
}

// Takes six faces of resolution x resolution texels with four floats each, and copies them, so the
// caller keeps its buffer. All values are checked before anything is allocated, and one NaN or
// infinity refuses the whole environment.
bool MultithreadCpuUpdateManager::SetEnvironment(const Geo::GeoGuid& guid, int32_t resolution, const float* faces)
{
    if (m_Worker.m_Tables == nullptr || faces == nullptr || resolution < 1 || resolution > Internal::kMaxEnvironmentResolution)
        return false;
    const size_t texelsPerFace = static_cast<size_t>(resolution) * resolution;
    // For a resolution of 8 this is 64 texels per face and 64 * 6 * 4 = 1536 floats, or 6144
    // bytes.
    const size_t floats = texelsPerFace * 6 * 4;
    for (size_t i = 0; i < floats; ++i)
        if (!std::isfinite(faces[i]))
            return false;
    UpdateSetEnvironment command;
    command.guid = guid;
    command.entry.resolution = resolution;
    command.entry.faces = static_cast<float*>(Geo::GeoAlloc(floats * sizeof(float), 16, "Environment"));
    if (command.entry.faces == nullptr)
        return false;
    std::memcpy(command.entry.faces, faces, floats * sizeof(float));
    for (int face = 0; face < 6; ++face)
    {
        Internal::Vec4 sum;
        // Faces lie one after another: at resolution 8 face 2 starts at float 2 * 64 * 4 = 512.
        const float* texel = faces + face * texelsPerFace * 4;
        for (size_t t = 0; t < texelsPerFace; ++t, texel += 4)
        {
            sum.x += texel[0];
            sum.y += texel[1];
            sum.z += texel[2];
            sum.w += texel[3];
        }
        // The average is a plain mean per channel. The resolution is at least 1, so the divisor is
        // not zero.
        const float inverse = 1.0f / static_cast<float>(texelsPerFace);
        command.entry.faceAverage[face] = Internal::Vec4{sum.x * inverse, sum.y * inverse, sum.z * inverse, sum.w * inverse};
    }
    // From here on the command is responsible for the face buffer, and no failure path follows
    // that would have to free it.
    UpdateQueue(m_Worker, command);
    return true;
}

void MultithreadCpuUpdateManager::RemoveEnvironment(const Geo::GeoGuid& guid)
{
    if (m_Worker.m_Tables != nullptr)
        UpdateQueue(m_Worker, UpdateRemoveEnvironment{guid});
}

void MultithreadCpuUpdateManager::MarkEnvironmentChanged()
{
    if (m_Worker.m_Tables != nullptr)
        UpdateQueue(m_Worker, UpdateMarkEnvironmentChanged{});
}

bool MultithreadCpuUpdateManager::SetWorkerProperties(const UpdateManagerWorkerProperties& properties)
{
    // One bad scale refuses the whole set, so the properties in use stay unchanged.
    if (m_Worker.m_Tables == nullptr || !UpdateFiniteScale(properties.m_IndirectOutputScale) ||
        !UpdateFiniteScale(properties.m_BounceScale) || !UpdateFiniteScale(properties.m_TemporalCoherenceThreshold) ||
        !UpdateFiniteScale(properties.m_EnvironmentScale))
        return false;
    UpdateQueue(m_Worker, UpdateSetWorkerProperties{properties});
    return true;
}

// The count takes effect when the command runs, after the adds queued before it and ahead of the
// next step's solve.
void MultithreadCpuUpdateManager::SetAllUpdateCounters(int32_t count)
{
    if (m_Worker.m_Tables != nullptr)
        UpdateQueue(m_Worker, UpdateSetCounters{count});
}
} // namespace Enlighten
