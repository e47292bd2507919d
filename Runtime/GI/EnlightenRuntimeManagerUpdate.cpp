// The runtime manager over time: level load, the repair of the sets of objects registered with the
// kit, lights and environment, the clean-up and the per-frame update.
#include <cstring>

#include "Platform/GIKit/GIKitRecords.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GICommands.h"
#include "Runtime/GI/GIEnvironmentCapture.h"
#include "Runtime/GI/GILightConversion.h"
#include "Runtime/GI/GISetComparison.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
const EnlightenSceneMapping* UpdateSceneMapping()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? &settings->GetEnlightenSceneMapping() : nullptr;
}

bool UpdateRealtimeEnabled()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr && settings->GetGISettings().m_EnableRealtimeLightmaps;
}

bool UpdateMappingListsSystem(const Hash128& radiosityHash)
{
    const EnlightenSceneMapping* mapping = UpdateSceneMapping();
    // Without lightmap settings nothing counts as listed, and AddSystems then records hashes
    // without creating systems for them.
    return mapping != nullptr && HasSystemWithRadiosityHash(*mapping, radiosityHash);
}

// The set without the entries of the removed list (by radiosity hash).
template<class Entry>
void UpdateDropFromSet(SortedGuidArray<Entry>& set, const dynamic_array<Entry>& removed)
{
    // The usual case has nothing to remove and skips the rebuild below, whose cost grows with the
    // product of the two sizes.
    if (removed.empty())
        return;
    SortedGuidArray<Entry> kept(kMemDefault);
    for (const Entry& entry : set.GetSorted())
    {
        bool gone = false;
        // Entries match by radiosity hash alone; the GUID plays no part.
        for (const Entry& r : removed)
            gone = gone || r.radiosityHash == entry.radiosityHash;
        if (!gone)
            kept.push_back(entry);
    }
    // The set is filtered by emptying it and pushing the survivors back.
    set.clear();
    for (const Entry& entry : kept.GetSorted())
        set.push_back(entry);
}
} // namespace

void EnlightenRuntimeManager::UpdateLights(GILightChanges& changes)
{
    // Reads the member instead of calling GetUpdateManager, so a light change does not create the
    // kit's manager. What is recorded meanwhile does no harm later, because creating a manager
    // clears m_LightSet.
    HLRTManager* manager = m_UpdateManager;
    bool changed = false;
    for (const GILightEntry& entry : changes.removed)
    {
        if (manager != nullptr)
        {
            Geo::GeoGuid guid;
            std::memcpy(&guid, entry.hash.bytes, 16);
            manager->RemoveLight(guid);
        }
        m_LightSet.Remove(entry.hash);
        changed = true;
    }
    for (const GILightEntry& entry : changes.added)
    {
        // Recorded before the conversion, so a light that cannot be resolved or converted is still
        // in the set.
        m_LightSet.Add(entry);
        Enlighten::InputLight input;
        const Light* light = dynamic_cast<Light*>(ResolvePPtr(entry.instanceID));
        // The cast gives null both for an instance ID that resolves to nothing and for an object
        // that is not a Light. Such an entry does not set the changed flag.
        if (light == nullptr || !ConvertLightToInputLight(*light, input))
            continue;
        changed = true;
        if (manager != nullptr)
        {
            Geo::GeoGuid guid;
            std::memcpy(&guid, entry.hash.bytes, 16);
            manager->AddOrUpdateLight(guid, input, true, false, false, true);
        }
    }
    // One reset after both lists, however many lights changed, makes the kit solve again.
    if (changed)
        ResetUpdateCounters();
}

void EnlightenRuntimeManager::UpdateEnvironment(const Hash128& hash)
{
    HLRTManager* manager = m_UpdateManager;
    if (hash.IsValid())
    {
        // The size is in bytes: a resolution of 8 gives 8 * 8 * 96 = 6144.
        const uint32_t size = static_cast<uint32_t>(m_EnvironmentResolution * m_EnvironmentResolution * 96);
        // The buffer is reused as long as the resolution stays the same.
        if (size != m_EnvironmentBufferSize)
        {
            FreeEnvironmentBuffer();
            m_EnvironmentBuffer = static_cast<float*>(
                AllocateAlignedWithLabel(size, 16, kMemGI, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
            // Stored only when the allocation worked. After a failure the size stays 0 from
            // FreeEnvironmentBuffer, so the next call tries again.
            if (m_EnvironmentBuffer != nullptr)
                m_EnvironmentBufferSize = size;
        }
        const bool captured = CaptureEnvironment(m_EnvironmentResolution, m_EnvironmentBuffer);
        if (manager != nullptr)
        {
            // When the capture fails the environment is removed, so that the kit does not go on
            // lighting with the previous one.
            if (captured)
                manager->SetEnvironment(m_EnvironmentGuid, m_EnvironmentResolution, m_EnvironmentBuffer);
            else
                manager->RemoveEnvironment(m_EnvironmentGuid);
            manager->MarkEnvironmentChanged();
        }
        ResetUpdateCounters();
    }
    else if (manager != nullptr)
    {
        // A hash that is not valid means no environment. The buffer stays allocated for the next
        // valid hash.
        manager->RemoveEnvironment(m_EnvironmentGuid);
        manager->MarkEnvironmentChanged();
    }
    GISceneManagerClient::UpdateEnvironment(hash);
}

void EnlightenRuntimeManager::OnLevelLoaded(const std::string& levelPath)
{
    const std::string levelName = DeletePathExtension(LastPathComponent(levelPath));
    // The data lies in a folder named after the level, under "GI" beside the level file:
    // "Levels/Town.level" leads to "Levels/GI/Town".
    LoadSceneGIData(JoinPath(JoinPath(DirectoryOfPath(levelPath), "GI"), levelName));
}

void EnlightenRuntimeManager::LoadSceneGIData(const std::string& folder)
{
    // The wanted sets are built from the scene's mapping and light probes before anything is
    // cleared. They are local copies, so the Clear below does not touch them.
    SortedGuidArray<Hash128> wantedSystems(kMemDefault);
    if (const EnlightenSceneMapping* mapping = UpdateSceneMapping())
    {
        dynamic_array<Hash128> hashes(kMemDefault);
        CollectRadiositySystemHashes(*mapping, hashes);
        for (const Hash128& hash : hashes)
            wantedSystems.push_back(hash);
    }
    LightProbes* probes = GetLightProbes();
    SortedGuidArray<Hash128> wantedProbeSets(kMemDefault);
    if (probes != nullptr)
        for (const LightProbeSetEntry& entry : probes->m_ProbeSets)
            wantedProbeSets.push_back(entry.id);

    // Both systems and probe sets must match what the store already holds; a difference in either
    // one reloads both.
    const bool same = m_RadiosityData.GetLoadedSystems().HasSameContent(wantedSystems) &&
                      m_RadiosityData.GetLoadedProbeSets().HasSameContent(wantedProbeSets);
    // When the data is kept, or realtime GI is off, nothing is loaded, but the probe output is
    // still bound to the light probes that are current now.
    if (same || !UpdateRealtimeEnabled())
        BindProbeOutput();
    else
    {
        // Empties the kit and the store first, so that data of the previous level does not mix
        // with the new.
        Clear();
        dynamic_array<Hash128> systems(kMemDefault);
        systems.assign(wantedSystems.GetSorted().begin(), wantedSystems.GetSorted().end());
        LoadSystemData(folder, systems);
        // Registers the systems now instead of at the next Update, so that
        // RequestAlbedoUpdateForAll at the end finds them in m_Systems.
        ApplySystemChanges();
        if (probes != nullptr)
        {
            // Comes before the lookups by hash that RepairProbeSetState and AddProbeSet make on
            // the light probes.
            probes->RebuildProbeSetIndex();
            dynamic_array<Hash128> probeSets(kMemDefault);
            probeSets.assign(wantedProbeSets.GetSorted().begin(), wantedProbeSets.GetSorted().end());
            // Also sizes m_ProbeOutput. That has to happen before ApplyProbeSetChanges gives the
            // kit addresses inside it and before BindProbeOutput passes its pointer on.
            LoadProbeSetData(folder, probeSets, *probes);
            m_RadiosityData.CommitLoadedProbeSets();
            ApplyProbeSetChanges();
            BindProbeOutput();
        }
    }
    // With the stored hash zeroed, a valid environment hash differs from it even if the sky is the
    // same as in the previous level.
    ClearHash128(m_EnvironmentHash);
    RequestAlbedoUpdateForAll();
    BindOutputTexturesToLightmaps();
}

void EnlightenRuntimeManager::LoadSystemData(const std::string& folder, const dynamic_array<Hash128>& hashes)
{
    for (const Hash128& hash : hashes)
    {
        // The chain stops at the first part that fails, and the remaining hashes are still tried.
        // A system left without its core is turned down later by AddSystems.
        const bool loaded = m_RadiosityData.LoadSystemInputWorkspace(folder, hash) && m_RadiosityData.LoadSystemVisibility(folder, hash) &&
                            m_RadiosityData.LoadSystemCore(folder, hash) && m_RadiosityData.LoadSystemAlbedoWorkspace(folder, hash);
        if (!loaded)
            ErrorString(FormatToString("Failed loading system data for hash: 0x%s", HashToHexString(hash).c_str()));
    }
}

void EnlightenRuntimeManager::LoadProbeSetData(const std::string& folder, const dynamic_array<Hash128>& hashes, LightProbes& probes)
{
    for (const Hash128& hash : hashes)
        m_RadiosityData.LoadProbeSet(folder, hash);
    // Sized for the probes of the whole level, not for the sets that loaded, because a set writes
    // from its own first-probe position. Ranges without a loaded set stay zero.
    ResizeProbeOutput(probes.GetProbeCount());
}

int32_t EnlightenRuntimeManager::ApplySystemChanges()
{
    // A named empty set is needed because the parameter is a non-const reference. With realtime GI
    // off it stands in for the loaded systems, so the registered ones come out as removed.
    SortedGuidArray<Hash128> none(kMemDefault);
    const int32_t changes = RepairSystemState(m_SystemSet, UpdateRealtimeEnabled() ? m_RadiosityData.GetLoadedSystems() : none);
    // The counters are reset even when some of the systems failed, since others may have been
    // added or removed.
    if (changes > 0)
        ResetUpdateCounters();
    return changes;
}

int32_t EnlightenRuntimeManager::ApplyProbeSetChanges()
{
    LightProbes* probes = GetLightProbes();
    // Without light probes the registered probe sets are left as they are.
    if (probes == nullptr)
        return 0;
    SortedGuidArray<Hash128> none(kMemDefault);
    const int32_t changes = RepairProbeSetState(m_ProbeSetSet, UpdateRealtimeEnabled() ? m_RadiosityData.GetLoadedProbeSets() : none, *probes);
    if (changes > 0)
        ResetUpdateCounters();
    return changes;
}

int32_t EnlightenRuntimeManager::RepairSystemState(SortedGuidArray<GISystemSetEntry>& current, SortedGuidArray<Hash128>& wanted)
{
    dynamic_array<GISystemSetEntry> removed(kMemDefault);
    dynamic_array<Hash128> added(kMemDefault);
    const int32_t changes = CompareGuidSets(current, wanted, removed, added);
    if (changes > 0 && !AddSystems(removed, added))
        ErrorString("EnlightenRuntimeManager::RepairSystemState - Failed to update GI systems.");
    // Returns the differences found by the comparison, not how many were carried out; a failure
    // shows up only in the log.
    return changes;
}

// Removals come first, then additions. A failed hash is logged, makes the result false and does
// not stop the others. It stays out of m_SystemSet, so the next comparison lists it as added and
// it is tried again.
bool EnlightenRuntimeManager::AddSystems(const dynamic_array<GISystemSetEntry>& removed, const dynamic_array<Hash128>& added)
{
    HLRTManager* manager = GetUpdateManager();
    if (manager == nullptr)
        return false;
    for (const GISystemSetEntry& entry : removed)
    {
        auto known = m_GuidToRadiosityHash.find(entry.guid);
        // The kit is asked to remove a system only if its GUID is still registered under this same
        // radiosity hash; a GUID that has since been taken over by another hash is left alone.
        if (UpdateMappingListsSystem(entry.radiosityHash) && known != m_GuidToRadiosityHash.end() && known->second == entry.radiosityHash)
        {
            manager->RemoveSystem(entry.guid);
            manager->FlushCommands();
            m_GuidToRadiosityHash.erase(entry.guid);
            m_Systems.erase(entry.guid);
        }
    }
    // The entries leave the set whether or not the kit had anything to remove for them.
    UpdateDropFromSet(m_SystemSet, removed);

    bool ok = true;
    for (const Hash128& hash : added)
    {
        RadiosityData* record = m_RadiosityData.FindSystemData(hash);
        if (record == nullptr || record->m_SystemCore == nullptr)
        {
            ErrorString("Error adding system: No precomputed data present.");
            ok = false;
            continue;
        }
        const Geo::GeoGuid guid = record->m_SystemCore->m_Guid;
        if (!UpdateMappingListsSystem(hash))
        {
            // A loaded system the scene mapping does not list gets no kit object, but its hash is
            // recorded. Otherwise the comparison would report it as missing in every frame.
            m_SystemSet.push_back({hash, guid});
            continue;
        }
        // Must equal the resolution that m_EnvironmentResolution is set to, which is 8. The test
        // comes before the allocation, so there is nothing to release here.
        if (record->m_SystemCore->m_EnvironmentResolution != 8)
        {
            ErrorString("Error adding system: Environment resolution is not matching.");
            ok = false;
            continue;
        }
        // The same GUID can come back under a new radiosity hash. The old object is removed, and
        // the removal flushed, before the new one is added under that GUID.
        if (manager->HasSystem(guid))
        {
            manager->RemoveSystem(guid);
            manager->FlushCommands();
            m_GuidToRadiosityHash.erase(guid);
            m_Systems.erase(guid);
        }
        Enlighten::CpuSystem* system = manager->AllocateSystem(record->m_SystemCore, record->m_InputWorkspace, record->m_Visibility, 1);
        if (system == nullptr)
        {
            ErrorString("Error adding system: Failed to allocate system.");
            ok = false;
            continue;
        }
        if (!manager->AddSystem(system))
        {
            // The kit did not take it: nothing of it is left in the kit, and it is released here.
            manager->RemoveSystem(guid);
            system->Release();
            ErrorString("Error adding system: Failed to add system to manager.");
            ok = false;
            continue;
        }
        // The command names the system by GUID, so it follows the successful add.
        EnqueueSystemEnvironmentGuid(*manager, guid, m_EnvironmentGuid);
        m_SystemSet.push_back({hash, guid});
        // The cast is unchecked and relies on this manager's AllocateSystem producing
        // AtlasedSystem objects.
        m_Systems[guid] = static_cast<AtlasedSystem*>(system);
        // Needed before the albedo upload, because UpdateSystemAlbedo finds the record through
        // this map.
        m_GuidToRadiosityHash[guid] = hash;
        RequestAlbedoUpdate(guid);
    }
    return ok;
}

int32_t EnlightenRuntimeManager::RepairProbeSetState(SortedGuidArray<GISystemSetEntry>& current, SortedGuidArray<Hash128>& wanted,
                                                     LightProbes& probes)
{
    if (current.HasSameContent(wanted))
        return 0;
    dynamic_array<GISystemSetEntry> removed(kMemDefault);
    dynamic_array<Hash128> added(kMemDefault);
    const int32_t changes = CompareGuidSets(current, wanted, removed, added);
    // If the light probes lack even one wanted set, nothing is changed, removals included, and 0
    // is returned. AddProbeSet needs the first probe of a set from there to place its output. The
    // comparison runs again on the next call.
    for (const Hash128& hash : wanted.GetSorted())
        if (probes.FindProbeSet(hash) == nullptr)
            return 0;
    if (changes > 0 && !AddProbeSets(removed, added, probes))
        ErrorString("EnlightenRuntimeManager::RepairProbeSetState - Failed to update light probes.");
    return changes;
}

bool EnlightenRuntimeManager::AddProbeSets(const dynamic_array<GISystemSetEntry>& removed, const dynamic_array<Hash128>& added,
                                           LightProbes& probes)
{
    HLRTManager* manager = GetUpdateManager();
    if (manager == nullptr)
        return false;
    for (const GISystemSetEntry& entry : removed)
    {
        auto known = m_GuidToRadiosityHash.find(entry.guid);
        // As with systems, a GUID that now belongs to another radiosity hash is not removed.
        if (known != m_GuidToRadiosityHash.end() && known->second == entry.radiosityHash)
        {
            manager->RemoveProbeSet(entry.guid);
            manager->FlushCommands();
            m_GuidToRadiosityHash.erase(entry.guid);
            m_ProbeSets.erase(entry.guid);
        }
    }
    UpdateDropFromSet(m_ProbeSetSet, removed);
    bool ok = true;
    for (const Hash128& hash : added)
    {
        Enlighten::RadProbeSetCore** core = m_RadiosityData.FindProbeSetCore(hash);
        if (core == nullptr || *core == nullptr)
        {
            ErrorString("Error adding probeSet: No precomputed data present.");
            ok = false;
            continue;
        }
        const Geo::GeoGuid guid = (*core)->m_Guid;
        if (manager->HasProbeSet(guid))
        {
            manager->RemoveProbeSet(guid);
            manager->FlushCommands();
            m_GuidToRadiosityHash.erase(guid);
            m_ProbeSets.erase(guid);
        }
        // A set that could not be added stays out of m_ProbeSetSet and is therefore tried again at
        // the next comparison.
        if (AddProbeSet(hash, *core, probes))
            m_ProbeSetSet.push_back({hash, guid});
        else
            ok = false;
    }
    return ok;
}

bool EnlightenRuntimeManager::AddProbeSet(const Hash128& hash, Enlighten::RadProbeSetCore* core, LightProbes& probes)
{
    HLRTManager* manager = GetUpdateManager();
    if (manager == nullptr)
        return false;
    // The kit writes numProbes records from the first probe on: they must lie inside the output.
    const int32_t first = probes.GetProbeSetFirstProbe(hash);
    const int32_t count = Enlighten::GetProbeSetNumProbes(core);
    // Counted in 64 bits, like the sum below, so that a large first probe plus count cannot
    // overflow and pass the test.
    const int64_t outputProbes = static_cast<int64_t>(m_ProbeOutput.size() / 12);
    Enlighten::BaseProbeSet* probeSet = nullptr;
    // With room for 100 probes, a set of 10 starting at probe 90 just fits (100 <= 100) and gets
    // the address 1080 floats in; a set of 11 is refused.
    if (first >= 0 && count >= 0 && static_cast<int64_t>(first) + count <= outputProbes)
        probeSet = manager->AllocateProbeSet(core, nullptr, nullptr, Enlighten::kProbeOutputKindL1,
                                             m_ProbeOutput.data() + static_cast<size_t>(first) * 12, Enlighten::kProbeOutputStrideL1);
    // Reached both when the range does not fit and when the allocation fails; the message is the
    // same.
    if (probeSet == nullptr)
    {
        ErrorString("Error adding probe set: Failed to allocate probe set.");
        return false;
    }
    // The probe set exists by now and the manager has not taken it, so this path and the next one
    // release it here.
    if (core->m_EnvironmentResolution != 8)
    {
        probeSet->Release();
        ErrorString("Error adding probe set: Environment resolution is not matching.");
        return false;
    }
    if (!manager->AddProbeSet(probeSet))
    {
        probeSet->Release();
        ErrorString("Error adding probe set: Failed to add probe set to manager.");
        return false;
    }
    EnqueueProbeSetEnvironmentGuid(*manager, probeSet->GetId(), m_EnvironmentGuid);
    // The manager has accepted the probe set; the map keeps a plain pointer for Update, and the
    // entry must go when the set is removed from the manager.
    m_ProbeSets[probeSet->GetId()] = probeSet;
    m_GuidToRadiosityHash[probeSet->GetId()] = hash;
    return true;
}

void EnlightenRuntimeManager::UpdateCubeMaps()
{
    SortedGuidArray<GICubeMapSetEntry> wanted(kMemDefault);
    for (const auto& entry : m_RadiosityData.GetCubeMaps())
    {
        // Only the radiosity hash is filled in; the GUID is not known until AddCubeMaps reads it
        // from the core.
        GICubeMapSetEntry item;
        item.radiosityHash = entry.first;
        wanted.push_back(item);
    }
    if (m_CubeMapSet.HasSameContent(wanted))
        return;
    dynamic_array<GICubeMapSetEntry> removed(kMemDefault);
    dynamic_array<GICubeMapSetEntry> added(kMemDefault);
    CompareGuidSets(m_CubeMapSet, wanted, removed, added);
    // Here the counters are reset only on full success, unlike for systems and probe sets.
    if (!AddCubeMaps(removed, added))
        ErrorString("EnlightenRuntimeManager::UpdateCubeMaps - Failed to update cube maps.");
    else
        ResetUpdateCounters();
}

bool EnlightenRuntimeManager::AddCubeMaps(const dynamic_array<GICubeMapSetEntry>& removed, const dynamic_array<GICubeMapSetEntry>& added)
{
    HLRTManager* manager = GetUpdateManager();
    if (manager == nullptr)
        return false;
    for (const GICubeMapSetEntry& entry : removed)
    {
        if (manager->HasCubeMap(entry.guid))
        {
            manager->RemoveCubeMap(entry.guid);
            manager->FlushCommands();
        }
        m_RadiosityData.RemoveCubeMap(entry.radiosityHash);
        m_CubeMaps.erase(entry.guid);
        m_CubeMapBindings.erase(entry.radiosityHash);
        // The owner's entry is erased only while it still names this cube map, so that a newer one
        // given to the same owner is kept.
        auto owner = m_CubeMapByOwner.find(entry.owner);
        if (owner != m_CubeMapByOwner.end() && owner->second == entry.radiosityHash)
            m_CubeMapByOwner.erase(owner);
    }
    UpdateDropFromSet(m_CubeMapSet, removed);
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool ok = true;
    for (const GICubeMapSetEntry& entry : added)
    {
        Enlighten::RadCubeMapCore** core = m_RadiosityData.FindCubeMapCore(entry.radiosityHash);
        if (core == nullptr || *core == nullptr)
        {
            ErrorString("Error adding cubeMap: No precomputed data present.");
            ok = false;
            continue;
        }
        const Geo::GeoGuid guid = (*core)->m_Guid;
        // As for systems, an object with the same GUID must be out of the manager before the new
        // one is added.
        if (manager->HasCubeMap(guid))
        {
            manager->RemoveCubeMap(guid);
            manager->FlushCommands();
            LogString(FormatToString("EnlightenRuntimeManager: Cube map already present, removing Guid: %s\n", Geo::GeoGuidToString(guid).c_str()));
        }
        // The cube map gets an identity transform, which reads the same by rows and by columns.
        Enlighten::BaseCubeMap* cubeMap = manager->AllocateCubeMap(*core, 0, 1, kIdentity);
        if (cubeMap == nullptr)
        {
            ErrorString("Error adding cube map: Failed to allocate probe set.");
            ok = false;
            continue;
        }
        // Tested after the allocation, so the cube map has to be released on this path.
        if ((*core)->m_EnvironmentResolution != 8)
        {
            cubeMap->Release();
            ErrorString("Error adding cube map: Environment resolution is not matching.");
            ok = false;
            continue;
        }
        if (!manager->AddCubeMap(cubeMap))
        {
            cubeMap->Release();
            ErrorString("Error adding cube map: Failed to add cube map to manager.");
            ok = false;
            continue;
        }
        EnqueueCubeMapEnvironmentGuid(*manager, guid, m_EnvironmentGuid);
        GICubeMapSetEntry joined = entry;
        // The GUID is stored with the set entry because a later removal finds the kit object by
        // it.
        joined.guid = guid;
        m_CubeMapSet.push_back(joined);
        m_CubeMaps[guid] = cubeMap;
        // Yields null when there is no texture, no updater or an updater of another type. The cube
        // map then stays registered without a binding, the error is logged and the result is not
        // affected.
        auto* updater = cubeMap->GetGpuTexture() != nullptr
                            ? dynamic_cast<QuarnGPUCubeMapTextureUpdater*>(cubeMap->GetGpuTexture()->GetUpdater())
                            : nullptr;
        if (updater != nullptr)
        {
            GICubeMapBinding binding;
            binding.textureInstanceID = updater->GetCubemapInstanceID();
            m_CubeMapBindings[entry.radiosityHash] = binding;
            m_CubeMapByOwner[entry.owner] = entry.radiosityHash;
        }
        else
            ErrorString(FormatToString("Failed to allocate texture for cube map: 0x%s", HashToHexString(entry.radiosityHash).c_str()));
        m_GuidToRadiosityHash[guid] = entry.radiosityHash;
    }
    return ok;
}

// Takes the registered objects out of the kit, then drops the loaded data, atlases and records.
// LoadSceneGIData calls it before it loads other data.
void EnlightenRuntimeManager::Clear()
{
    GISceneManagerClient::Clear();
    m_PendingAlbedo.clear();
    m_PendingUploads.clear();
    m_AlbedoVersion = 0;
    m_TextureVersion = 0;
    if (m_UpdateManager != nullptr)
    {
        // Goes by the recorded sets, so the loops must run before ResetObjectMaps empties them.
        for (const GISystemSetEntry& entry : m_SystemSet.GetSorted())
            m_UpdateManager->RemoveSystem(entry.guid);
        for (const GISystemSetEntry& entry : m_ProbeSetSet.GetSorted())
        {
            m_UpdateManager->RemoveProbeSet(entry.guid);
            m_ProbeSets.erase(entry.guid);
            m_GuidToRadiosityHash.erase(entry.guid);
        }
        // Flushed once for systems and probe sets together, then again after the cube maps, so the
        // removals are through before the worker is reset.
        m_UpdateManager->FlushCommands();
        for (const GICubeMapSetEntry& entry : m_CubeMapSet.GetSorted())
            m_UpdateManager->RemoveCubeMap(entry.guid);
        m_UpdateManager->FlushCommands();
        m_UpdateManager->ResetWorker();
    }
    // Must follow the removals: the kit's objects were allocated over cores and workspaces that
    // this store holds.
    m_RadiosityData.ClearAll();
    m_WorkerProperties = Enlighten::UpdateManagerWorkerProperties();
    ReleaseAtlases();
    m_EnvironmentResolution = 8;
    FreeEnvironmentBuffer();
    m_EnvironmentGuid = Geo::GeoGuid::Invalid();
    // Also runs without an update manager, so the records end up empty either way.
    ResetObjectMaps();
}

// Brings the kit in line with the loaded data, passes on albedo and settings, lets the kit work
// and then uploads what it wrote. The order lets a system added in this frame have its albedo
// enqueued before the kit's own update.
void EnlightenRuntimeManager::Update()
{
    HLRTManager* manager = GetUpdateManager();
    if (manager == nullptr)
        return;
    // A new CPU usage setting or processor count changes the result, and the manager is then
    // rebuilt with the new number of workers. That empties the registered sets, so the steps below
    // add the loaded objects again in the same frame.
    if (m_WorkerCount != ComputeWorkerThreadCount(m_ProcessorCount))
    {
        if (!CreateUpdateManager())
            return;
        // The old pointer refers to a manager that has just been released.
        manager = m_UpdateManager;
    }
    ApplySystemChanges();
    if (GetLightProbes() != nullptr)
        ApplyProbeSetChanges();
    UpdateCubeMaps();
    // Runs before the upload step, so a request made since the last frame is rendered and enqueued
    // in this one.
    ProcessAlbedoRequests();
    if (!SetWorkerProperties(false))
        ErrorString("EnlightenRuntimeManager: Failed to set worker properties.\n");
    if (!m_PendingUploads.empty())
    {
        // A GUID queued twice is enqueued twice.
        for (const Geo::GeoGuid& guid : m_PendingUploads)
            UpdateSystemAlbedo(guid);
        // The version goes up once per batch, not per system.
        ++m_AlbedoVersion;
        m_PendingUploads.clear();
    }
    manager->Update();
    // Comes after the kit's update, so that output finished during it can be uploaded in the same
    // frame.
    const bool uploaded = UploadAtlases();
    // Called for its side effect: the flag is cleared and its value ignored.
    for (auto& entry : m_ProbeSets)
        entry.second->ReadAndClearUpdatedFlag();
    // Changes only when a dirty byte was found, so an unchanged version means no new texture
    // content.
    if (uploaded)
        ++m_TextureVersion;
    // Last, so the upload has already gone over the atlases before unused ones are freed.
    ReleaseUnusedAtlases();
}
