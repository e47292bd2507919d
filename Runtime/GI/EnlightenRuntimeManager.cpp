/*
 * Sets up and tears down the realtime GI module and keeps the state linking loaded lighting data
 * to the kit's solver. Start-up installs the kit allocator, creates the scene manager, then builds
 * the runtime manager, which registers itself as a client; the player hooks reach it through the
 * scene manager. Albedo work has two stages: a renderer's request waits in m_PendingAlbedo, and
 * once rendered the GUID waits in m_PendingUploads for its buffers to be enqueued. The kit's
 * update manager is made on first use, and replacing it empties the records of registered objects
 * so they get added again.
 */
#include "Runtime/GI/EnlightenRuntimeManager.h"

#include <cstring>
#include <new>

#include "Platform/Shell/PlatformInfo.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/GI/GIAtlasTextures.h"
#include "Runtime/GI/GICommands.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/GI/HLRTThreadGroup.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Player/LevelLoadModules.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"

// Referenced by the player's link so that this module (and its start-up registration) is kept.
extern "C" int g_QuarnGIModuleAnchor;
int g_QuarnGIModuleAnchor = 0;

namespace
{
Geo::AnsiAllocator* g_EnlightenAllocator = nullptr;
EnlightenRuntimeManager* g_EnlightenRuntimeManager = nullptr;

void EnlightenModuleStartup(void*) { InitializeEnlightenModule(); }
void EnlightenModuleCleanup(void*) { CleanupEnlightenModule(); }
// A file-scope object: its constructor hands both callbacks over during static initialisation, so
// the module needs no explicit call from the player.
StartupCallbackRegistrar g_EnlightenModuleRegistrar(&EnlightenModuleStartup, &EnlightenModuleCleanup);

// The player's GI steps: the per-frame update, the level load and the clean-up before objects go.
void EnlightenPlayerUpdate()
{
    // The hooks look the scene manager up on each call, so they do nothing while there is none.
    if (GISceneManager* registry = GetGISceneManager())
        registry->Update();
}
void EnlightenPlayerClear()
{
    if (GISceneManager* registry = GetGISceneManager())
        registry->ClearAll();
}
void EnlightenPlayerLevelLoaded(const std::string& levelPath)
{
    if (GISceneManager* registry = GetGISceneManager())
        registry->OnLevelLoaded(levelPath);
}

const GISettings* RuntimeGISettings()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? &settings->GetGISettings() : nullptr;
}

bool RuntimeRealtimeEnabled()
{
    const GISettings* settings = RuntimeGISettings();
    // Without lightmap settings realtime GI counts as off, while RuntimeBakedEnabled counts baked
    // GI as on.
    return settings != nullptr && settings->m_EnableRealtimeLightmaps;
}

bool RuntimeBakedEnabled()
{
    const GISettings* settings = RuntimeGISettings();
    return settings == nullptr || settings->m_EnableBakedLightmaps;
}

Hash128 RuntimeHashOf(const Geo::GeoGuid& guid)
{
    Hash128 hash;
    // A system's GUID and its input system hash are the same 16 bytes in two types, so a raw copy
    // converts one into the other. SetRendererEmissionColor makes the reverse copy.
    std::memcpy(hash.bytes, &guid, 16);
    return hash;
}
} // namespace

void InitializeEnlightenModule()
{
    if (g_EnlightenRuntimeManager != nullptr)
        return;
    g_EnlightenAllocator =
        new (AllocateWithLabel(sizeof(Geo::AnsiAllocator), kMemGI, alignof(Geo::AnsiAllocator), "", __LINE__)) Geo::AnsiAllocator(kMemGI);
    // Installed before the managers are made, so that what the kit allocates on their behalf comes
    // from this allocator.
    Geo::SetMemoryAllocator(g_EnlightenAllocator);
    // Must come before the runtime manager: its constructor looks the scene manager up and skips
    // the registration when it finds none.
    CreateGISceneManager();
    g_EnlightenRuntimeManager = new (AllocateWithLabel(sizeof(EnlightenRuntimeManager), kMemGI, alignof(EnlightenRuntimeManager), "", __LINE__))
        EnlightenRuntimeManager();
    SetIEnlighten(g_EnlightenRuntimeManager);
    GetPlayerLoopHooks().illuminationUpdate = &EnlightenPlayerUpdate;
    GetPlayerLoopHooks().illuminationClear = &EnlightenPlayerClear;
    GetLevelLoadModules().loadIllumination = &EnlightenPlayerLevelLoaded;
}

void CleanupEnlightenModule()
{
    // A hook is cleared only while it still points at this module's function, so a handler
    // installed by other code survives the clean-up.
    if (GetPlayerLoopHooks().illuminationUpdate == &EnlightenPlayerUpdate)
        GetPlayerLoopHooks().illuminationUpdate = nullptr;
    if (GetPlayerLoopHooks().illuminationClear == &EnlightenPlayerClear)
        GetPlayerLoopHooks().illuminationClear = nullptr;
    if (GetLevelLoadModules().loadIllumination == &EnlightenPlayerLevelLoaded)
        GetLevelLoadModules().loadIllumination = nullptr;
    // Dropped before the object behind it is destroyed, so that engine code cannot reach a dead
    // manager through the interface.
    SetIEnlighten(nullptr);
    if (g_EnlightenRuntimeManager != nullptr)
    {
        g_EnlightenRuntimeManager->~EnlightenRuntimeManager();
        FreeWithLabel(g_EnlightenRuntimeManager, kMemGI);
        g_EnlightenRuntimeManager = nullptr;
    }
    // Has to follow the runtime manager, whose destructor still removes itself from the scene
    // manager's client list.
    DestroyGISceneManager();
    // The allocator goes last, after the runtime manager has released the update manager, and the
    // kit's pointer to it is cleared before the object is freed.
    Geo::SetMemoryAllocator(nullptr);
    if (g_EnlightenAllocator != nullptr)
    {
        g_EnlightenAllocator->Release();
        g_EnlightenAllocator->~AnsiAllocator();
        FreeWithLabel(g_EnlightenAllocator, kMemGI);
        g_EnlightenAllocator = nullptr;
    }
}

EnlightenRuntimeManager* GetEnlightenRuntimeManager() { return g_EnlightenRuntimeManager; }
bool HasEnlightenRuntimeManager() { return g_EnlightenRuntimeManager != nullptr; }

EnlightenRuntimeManager::EnlightenRuntimeManager()
{
    if (GISceneManager* registry = GetGISceneManager())
        registry->AddClient(this);
    m_ProcessorCount = ProcessorCount();
}

EnlightenRuntimeManager::~EnlightenRuntimeManager()
{
    if (GISceneManager* registry = GetGISceneManager())
        registry->RemoveClient(this);
    // The kit goes first, because it writes into the probe output and the atlases, which are given
    // up further down.
    if (m_UpdateManager != nullptr)
        m_UpdateManager->Release();
    m_UpdateManager = nullptr;
    FreeEnvironmentBuffer();
    // The light probes were given a pointer into m_ProbeOutput, which is destroyed with the other
    // members once this body ends.
    if (LightProbes* probes = GetLightProbes())
        probes->SetRealtimeProbeData(nullptr);
    ReleaseAtlases();
    // Retired atlases normally wait for their last writing system. With the update manager
    // released there is nothing left to wait for, so they are freed here.
    for (GIAtlasTextures* atlas : m_RetiredAtlases)
    {
        atlas->~GIAtlasTextures();
        FreeWithLabel(atlas, kMemGI);
    }
    m_RetiredAtlases.clear();
}

uint32_t EnlightenRuntimeManager::GetUpdateFlags() const
{
    return RuntimeRealtimeEnabled() ? kGIUpdateLights | kGIUpdateEnvironment | kGIPreUpdate | kGIUpdate : 0u;
}

void EnlightenRuntimeManager::OnEnterPlayMode() { RequestAlbedoUpdateForAll(); }
void EnlightenRuntimeManager::OnExitPlayMode() { RequestAlbedoUpdateForAll(); }

uint32_t EnlightenRuntimeManager::GetLightModeMask() const
{
    // Baked GI off gives 7, whatever the realtime switch says. Baked on gives 4 with realtime on
    // and 0 with it off; missing settings also end at 0, through the defaults of the two helpers.
    if (!RuntimeBakedEnabled())
        return 7;
    return RuntimeRealtimeEnabled() ? 4u : 0u;
}

Hash128 EnlightenRuntimeManager::GetEnvironmentHash() const
{
    const GISettings* settings = RuntimeGISettings();
    if (settings == nullptr)
        return Hash128();
    // With baked GI on, the base class's hash is used only for lighting mode 0 with realtime on.
    // The other cases return the zero hash, and UpdateEnvironment removes the environment when it
    // gets a hash that is not valid.
    if ((settings->m_EnvironmentLightingMode == 0 && settings->m_EnableRealtimeLightmaps) || !settings->m_EnableBakedLightmaps)
        return GISceneManagerClient::GetEnvironmentHash();
    return Hash128();
}

void EnlightenRuntimeManager::ReleaseMaterialData() { m_RadiosityData.ReleaseAllMaterialData(); }

int32_t EnlightenRuntimeManager::ComputeWorkerThreadCount(int32_t processorCount) const
{
    const LightmapSettings* settings = GetLightmapSettings();
    // The usage is a percentage, clamped to 0..1 after the division, and the product is cut to a
    // whole number. At 25, 8 processors give 2 workers and 6 give 1 (from 1.5); at 50, 16 give 8.
    // A usage of 0 still yields one worker.
    float usage = static_cast<float>(settings != nullptr ? settings->GetRuntimeCPUUsage() : 25) / 100.0f;
    usage = usage < 0.0f ? 0.0f : (usage > 1.0f ? 1.0f : usage);
    int32_t count = static_cast<int32_t>(static_cast<float>(processorCount) * usage);
    if (count > processorCount)
        count = processorCount;
    return count < 2 ? 1 : count;
}

// Forgets the registered objects without telling the kit, so the caller must have removed them or
// released the manager first. The map values are raw pointers and are dropped, not released. With
// the sets empty, the next comparison sees the loaded data as new and registers it again.
void EnlightenRuntimeManager::ResetObjectMaps()
{
    m_GuidToRadiosityHash.clear();
    m_Systems.clear();
    m_ProbeSets.clear();
    m_CubeMaps.clear();
    m_CubeMapByOwner.clear();
    m_CubeMapBindings.clear();
    m_SystemSet.clear();
    m_ProbeSetSet.clear();
    m_CubeMapSet.clear();
    m_LightSet.Clear();
    ClearHash128(m_EnvironmentHash);
}

bool EnlightenRuntimeManager::CreateUpdateManager()
{
    if (m_UpdateManager != nullptr)
    {
        // Queued commands are flushed before the worker is shut down, and the release comes last.
        m_UpdateManager->FlushCommands();
        m_UpdateManager->ShutdownWorker();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    ResetObjectMaps();
    const int32_t workers = ComputeWorkerThreadCount(m_ProcessorCount);
    Enlighten::UpdateManagerProperties properties;
    properties.m_GpuTextureAllocator = &m_TextureAllocator;
    properties.m_Reserved0 = nullptr;
    properties.m_IrradianceOutputFormat = 6;
    properties.m_CubemapOutputFormat = 6;
    properties.m_OutputFormatByteOrder = 1;
    properties.m_SolveType = 1;
    properties.m_ProbeOutputKind = 4;
    properties.m_Reserved1 = 0;
    properties.m_FixedInputLightingWorkspaceSize = 0;
    properties.m_StatsProfile = nullptr;
    properties.m_ThreadGroup = HLRTThreadGroup::Create(workers);
    properties.m_Limiter = nullptr;
    properties.m_ThreadCreationCommand = nullptr;
    properties.m_WorkerThreadAffinity = -1;
    properties.m_Reserved2 = 0;
    properties.m_UseEntireProbeSetSolver = false;
    // Update compares this with a freshly computed count to notice that the CPU usage setting has
    // changed.
    m_WorkerCount = workers;
    m_UpdateManager = CreateHLRTManager(properties);
    if (m_UpdateManager == nullptr)
    {
        // No manager exists to take the thread group over, so it is released here.
        properties.m_ThreadGroup->Release();
        return false;
    }
    // m_UpdateManager is already set, so the GetUpdateManager call inside returns it instead of
    // coming back here. The call is forced because a new manager has not received the values, even
    // when they equal the stored ones.
    return SetWorkerProperties(true);
}

HLRTManager* EnlightenRuntimeManager::GetUpdateManager()
{
    if (m_UpdateManager == nullptr && !CreateUpdateManager())
        return nullptr;
    return m_UpdateManager;
}

Hash128 EnlightenRuntimeManager::GetRadiosityHash(const Geo::GeoGuid& guid) const
{
    auto found = m_GuidToRadiosityHash.find(guid);
    return found != m_GuidToRadiosityHash.end() ? found->second : Hash128();
}

void EnlightenRuntimeManager::ResetUpdateCounters()
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->SetAllUpdateCounters(-1);
}

void EnlightenRuntimeManager::FreeEnvironmentBuffer()
{
    if (m_EnvironmentBuffer != nullptr)
        FreeWithLabel(m_EnvironmentBuffer, kMemGI);
    m_EnvironmentBuffer = nullptr;
    // A size of zero makes the next UpdateEnvironment with a valid hash allocate again.
    m_EnvironmentBufferSize = 0;
}

bool EnlightenRuntimeManager::SetRendererEmissionColor(Object& renderer, const ColorRGBAf& colour)
{
    const LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return false;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    const EnlightenRendererInformation* info = FindRendererInformation(mapping, renderer.GetInstanceID());
    // The system id is an index into the mapping's list, so negative and too large values are
    // refused before it is used.
    if (info == nullptr || info->systemId < 0 || static_cast<size_t>(info->systemId) >= mapping.m_Systems.size())
        return false;
    const EnlightenSystemInformation& system = mapping.m_Systems[static_cast<size_t>(info->systemId)];
    // Two hashes of one system entry play different parts: the radiosity hash finds the loaded
    // record, the input system hash becomes the GUID the kit knows. The colour is written to the
    // record at once, but is enqueued for the kit when Update works through m_PendingUploads.
    RadiosityData* record = m_RadiosityData.FindSystemData(system.radiositySystemHash);
    if (!m_RadiosityData.WriteRendererEmission(info->instanceHash, record, colour))
        return false;
    Geo::GeoGuid guid;
    std::memcpy(&guid, system.inputSystemHash.bytes, 16);
    m_PendingUploads.push_back(guid);
    return true;
}

bool EnlightenRuntimeManager::RequestSystemAlbedoUpdateByIndex(int32_t rendererInstanceID)
{
    const LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return false;
    const Hash128 hash = GetInputSystemHashForRenderer(settings->GetEnlightenSceneMapping(), rendererInstanceID);
    if (!hash.IsValid())
        return false;
    Geo::GeoGuid guid;
    std::memcpy(&guid, hash.bytes, 16);
    // Rendering is left to ProcessAlbedoRequests in the next Update.
    m_PendingAlbedo.push_back(guid);
    return true;
}

void EnlightenRuntimeManager::RequestAlbedoUpdate(const Geo::GeoGuid& guid)
{
    // A GUID is queued for upload only when the render call returns true.
    if (m_RadiosityData.RenderSystemAlbedo(RuntimeHashOf(guid), RuntimeRealtimeEnabled(), !RuntimeBakedEnabled()))
        m_PendingUploads.push_back(guid);
}

void EnlightenRuntimeManager::RequestAlbedoUpdateForAll()
{
    for (const auto& entry : m_Systems)
        RequestAlbedoUpdate(entry.first);
}

void EnlightenRuntimeManager::ProcessAlbedoRequests()
{
    // The loop runs over a copy, so it does not depend on the member vector staying put during the
    // calls.
    const std::vector<Geo::GeoGuid> pending = m_PendingAlbedo;
    for (const Geo::GeoGuid& guid : pending)
        RequestAlbedoUpdate(guid);
    m_PendingAlbedo.clear();
}

bool EnlightenRuntimeManager::UpdateSystemAlbedo(const Geo::GeoGuid& guid)
{
    // The lookup goes from GUID to radiosity hash to record, so a system has to be in
    // m_GuidToRadiosityHash before its upload is handled.
    RadiosityData* record = m_RadiosityData.FindSystemData(GetRadiosityHash(guid));
    if (record == nullptr)
        return false;
    uint8_t* albedo = record->GetAlbedoBuffer();
    uint8_t* emissive = record->GetEmissiveBuffer();
    // A missing update manager does not count as a failure; the result tells whether a record was
    // found.
    if (m_UpdateManager != nullptr)
        EnqueueSystemAlbedoData(*m_UpdateManager, guid, albedo, emissive);
    return true;
}

bool EnlightenRuntimeManager::SetWorkerProperties(bool force)
{
    const GISettings* settings = RuntimeGISettings();
    const float bounce = settings != nullptr ? settings->m_BounceScale : 1.0f;
    const float indirect = settings != nullptr ? settings->m_IndirectOutputScale : 1.0f;
    const float threshold = settings != nullptr ? settings->m_TemporalCoherenceThreshold : 1.0f;
    // Exact float comparison works because the stored values are plain copies of the settings. A
    // set m_Pending flag sends them even when nothing differs.
    if (!force && bounce == m_WorkerProperties.m_BounceScale && indirect == m_WorkerProperties.m_IndirectOutputScale &&
        threshold == m_WorkerProperties.m_TemporalCoherenceThreshold && !m_WorkerProperties.m_Pending)
        return true;
    m_WorkerProperties.m_BounceScale = bounce;
    m_WorkerProperties.m_IndirectOutputScale = indirect;
    m_WorkerProperties.m_TemporalCoherenceThreshold = threshold;
    m_WorkerProperties.m_ProbeInterpolationBlend = 0.2f;
    m_WorkerProperties.m_PauseSolve = false;
    m_WorkerProperties.m_Pending = false;
    HLRTManager* manager = GetUpdateManager();
    if (manager == nullptr || !manager->SetWorkerProperties(m_WorkerProperties))
        return false;
    ResetUpdateCounters();
    return true;
}

void EnlightenRuntimeManager::BindProbeOutput()
{
    LightProbes* probes = GetLightProbes();
    if (probes == nullptr)
        return;
    RealtimeProbeData data;
    data.probes = m_ProbeOutput.data();
    // A probe takes 12 floats, so 288 floats make 24 probes. The pointer goes stale when
    // m_ProbeOutput is resized, which is why a level load binds again afterwards.
    data.count = static_cast<int32_t>(m_ProbeOutput.size() / 12);
    probes->SetRealtimeProbeData(&data);
}

void EnlightenRuntimeManager::ResizeProbeOutput(int32_t count)
{
    // Registered probe sets hold addresses inside m_ProbeOutput, and a resize may move its
    // storage. They are therefore removed, and the removals flushed, before the resize.
    if (m_UpdateManager != nullptr)
    {
        for (const GISystemSetEntry& entry : m_ProbeSetSet.GetSorted())
        {
            m_UpdateManager->RemoveProbeSet(entry.guid);
            m_ProbeSets.erase(entry.guid);
            m_GuidToRadiosityHash.erase(entry.guid);
        }
        m_UpdateManager->FlushCommands();
    }
    // The removed probe sets leave the set too, so that the next comparison adds them again at the new
    // output address.
    m_ProbeSetSet.clear();
    // A negative count is taken as 0; 10 probes need 120 floats.
    m_ProbeOutput.resize_initialized(static_cast<size_t>(count < 0 ? 0 : count) * 12, 0.0f);
    // Clears the elements kept from before as well, so that no probe shows lighting from the
    // previous layout.
    if (!m_ProbeOutput.empty())
        std::memset(m_ProbeOutput.data(), 0, m_ProbeOutput.size() * sizeof(float));
}
