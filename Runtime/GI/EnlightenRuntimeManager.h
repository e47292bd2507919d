#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Platform/GIKit/GIKitUpdateManager.h"
#include "Runtime/Core/Hash128.h"
#include "Runtime/Core/IEnlighten.h"
#include "Runtime/GI/GIGPUTextures.h"
#include "Runtime/GI/GISceneManager.h"
#include "Runtime/GI/RadiosityDataManager.h"
#include "Runtime/GI/SortedGuidArray.h"

class AtlasedSystem;
class HLRTManager;
class LightProbes;
class Texture2D;
struct GIAtlasTextures;

// The entries of the runtime manager's sorted sets: ordered by radiosity hash.
struct GISystemSetEntry
{
    Hash128 radiosityHash;
    Geo::GeoGuid guid;
};
struct GICubeMapSetEntry
{
    Hash128 radiosityHash;
    Geo::GeoGuid guid;
    int32_t owner = 0;
    int32_t reserved = 0;
};
// What a cube map gives the object it belongs to.
struct GICubeMapBinding
{
    int32_t textureInstanceID = 0;
    float vectors[4][4] = {};
};

// The GI client of this program: it owns the kit's update manager, the store of loaded precomputed
// data, the systems, probe sets and cube maps registered with the kit, the output atlases and the
// environment buffer. Through its IEnlighten view other engine code reaches it. Main thread only; the
// kit's threads reach what it hands them through the update manager (Platform/GIKit/README.md).
class EnlightenRuntimeManager : public GISceneManagerClient, public IEnlighten
{
public:
    EnlightenRuntimeManager();
    ~EnlightenRuntimeManager() override;

    // The client operations.
    int32_t GetPriority() const override { return 3; }
    uint32_t GetUpdateFlags() const override;
    void OnEnterPlayMode() override;
    void OnExitPlayMode() override;
    void OnLevelLoaded(const std::string& levelPath) override;
    int32_t ReservedOperation1() override { return 1; }
    void ReservedOperation2() override {}
    int32_t ReservedOperation3() override { return 0; }
    void UpdateLights(GILightChanges& changes) override;
    void UpdateEnvironment(const Hash128& hash) override;
    uint32_t GetLightModeMask() const override;
    void Update() override;
    void Clear() override;
    int32_t ReservedOperation12() override { return 1; }
    void ReleaseMaterialData() override;
    Hash128 GetEnvironmentHash() const override;
    bool IsActive() const override { return true; }

    // IEnlighten.
    bool SetRendererEmissionColor(Object& renderer, const ColorRGBAf& colour) override;
    bool RequestSystemAlbedoUpdateByIndex(int32_t rendererInstanceID) override;

    // The update manager, made when absent; null when that fails.
    HLRTManager* GetUpdateManager();
    bool CreateUpdateManager();
    void ResetObjectMaps();
    // Worker threads for the processor count at the lightmap settings' runtime CPU usage (25 without).
    int32_t ComputeWorkerThreadCount(int32_t processorCount) const;

    // Level load, change detection and the per-frame work.
    void LoadSceneGIData(const std::string& folder);
    void LoadSystemData(const std::string& folder, const dynamic_array<Hash128>& hashes);
    void LoadProbeSetData(const std::string& folder, const dynamic_array<Hash128>& hashes, LightProbes& probes);
    void ResizeProbeOutput(int32_t count);
    int32_t ApplySystemChanges();
    int32_t ApplyProbeSetChanges();
    int32_t RepairSystemState(SortedGuidArray<GISystemSetEntry>& current, SortedGuidArray<Hash128>& wanted);
    bool AddSystems(const dynamic_array<GISystemSetEntry>& removed, const dynamic_array<Hash128>& added);
    int32_t RepairProbeSetState(SortedGuidArray<GISystemSetEntry>& current, SortedGuidArray<Hash128>& wanted, LightProbes& probes);
    bool AddProbeSets(const dynamic_array<GISystemSetEntry>& removed, const dynamic_array<Hash128>& added, LightProbes& probes);
    bool AddProbeSet(const Hash128& hash, Enlighten::RadProbeSetCore* core, LightProbes& probes);
    void UpdateCubeMaps();
    bool AddCubeMaps(const dynamic_array<GICubeMapSetEntry>& removed, const dynamic_array<GICubeMapSetEntry>& added);
    void RequestAlbedoUpdate(const Geo::GeoGuid& guid);
    void RequestAlbedoUpdateForAll();
    void ProcessAlbedoRequests();
    bool UpdateSystemAlbedo(const Geo::GeoGuid& guid);
    bool SetWorkerProperties(bool force);
    // Binds the probe output to the level's light probes (when there are any).
    void BindProbeOutput();

    // Output atlases (GIAtlasTextures.cpp).
    int32_t GetAtlasRowBytes(const Geo::GeoGuid& guid) const;
    // Where the kit writes output index of the system: inside texture 0 (indices 0, 2 to 4) or 1 of
    // the system's atlas. Null, with a warning, when the system's output does not lie inside its atlas.
    void* GetOrCreateAtlasOutput(AtlasedSystem& system, int32_t index);
    // Uploads every dirty atlas texture; true when a dirty byte was found.
    bool UploadAtlases();
    // Frees the atlases no system writes into any more.
    void ReleaseUnusedAtlases();
    void ReleaseAtlases();
    Texture2D* GetSystemOutputTexture(const AtlasedSystem& system, int32_t texture) const;
    void BindOutputTexturesToLightmaps();

    // The worker count of the current update manager (1 before one exists).
    int32_t GetWorkerCount() const { return m_WorkerCount; }
    RadiosityDataManager& GetRadiosityData() { return m_RadiosityData; }
    const Geo::GeoGuid& GetEnvironmentGuid() const { return m_EnvironmentGuid; }
    const Enlighten::UpdateManagerWorkerProperties& GetWorkerProperties() const { return m_WorkerProperties; }
    QuarnGPUTextureAllocator& GetTextureAllocator() { return m_TextureAllocator; }
    std::map<Geo::GeoGuid, Hash128>& GetGuidToRadiosityHash() { return m_GuidToRadiosityHash; }
    std::map<Geo::GeoGuid, AtlasedSystem*>& GetSystems() { return m_Systems; }
    std::map<Hash128, GIAtlasTextures*>& GetAtlases() { return m_Atlases; }
    std::map<Geo::GeoGuid, Enlighten::BaseProbeSet*>& GetProbeSets() { return m_ProbeSets; }
    std::map<Geo::GeoGuid, Enlighten::BaseCubeMap*>& GetCubeMaps() { return m_CubeMaps; }
    std::map<int32_t, Hash128>& GetCubeMapByOwner() { return m_CubeMapByOwner; }
    std::map<Hash128, GICubeMapBinding>& GetCubeMapBindings() { return m_CubeMapBindings; }
    dynamic_array<float>& GetProbeOutput() { return m_ProbeOutput; }
    SortedGuidArray<GISystemSetEntry>& GetSystemSet() { return m_SystemSet; }
    SortedGuidArray<GISystemSetEntry>& GetProbeSetSet() { return m_ProbeSetSet; }
    SortedGuidArray<GICubeMapSetEntry>& GetCubeMapSet() { return m_CubeMapSet; }
    std::vector<Geo::GeoGuid>& GetPendingAlbedo() { return m_PendingAlbedo; }
    std::vector<Geo::GeoGuid>& GetPendingUploads() { return m_PendingUploads; }
    uint32_t GetAlbedoVersion() const { return m_AlbedoVersion; }
    uint32_t GetTextureVersion() const { return m_TextureVersion; }
    int32_t GetEnvironmentResolution() const { return m_EnvironmentResolution; }
    const float* GetEnvironmentBuffer() const { return m_EnvironmentBuffer; }
    int32_t GetProcessorCount() const { return m_ProcessorCount; }
    void SetProcessorCount(int32_t count) { m_ProcessorCount = count; }

    // The radiosity hash registered for a GUID; zero when none is.
    Hash128 GetRadiosityHash(const Geo::GeoGuid& guid) const;

private:
    // Sets the kit's update counters of every object to -1 (solve until settled).
    void ResetUpdateCounters();
    void FreeEnvironmentBuffer();

    std::vector<Geo::GeoGuid> m_PendingAlbedo;
    std::vector<Geo::GeoGuid> m_PendingUploads;
    uint32_t m_AlbedoVersion = 0;
    uint32_t m_TextureVersion = 0;
    RadiosityDataManager m_RadiosityData;
    int32_t m_WorkerCount = 1;
    HLRTManager* m_UpdateManager = nullptr;
    Enlighten::UpdateManagerWorkerProperties m_WorkerProperties;
    QuarnGPUTextureAllocator m_TextureAllocator;
    std::map<Geo::GeoGuid, Hash128> m_GuidToRadiosityHash;
    std::map<Geo::GeoGuid, AtlasedSystem*> m_Systems;
    std::map<Hash128, GIAtlasTextures*> m_Atlases;
    std::map<Geo::GeoGuid, Enlighten::BaseProbeSet*> m_ProbeSets;
    // 12 floats per probe, written by the kit, read by the light probes.
    dynamic_array<float> m_ProbeOutput{kMemDynamicArray};
    std::map<Geo::GeoGuid, Enlighten::BaseCubeMap*> m_CubeMaps;
    std::map<int32_t, Hash128> m_CubeMapByOwner;
    std::map<Hash128, GICubeMapBinding> m_CubeMapBindings;
    SortedGuidArray<GISystemSetEntry> m_SystemSet{kMemDefault};
    SortedGuidArray<GISystemSetEntry> m_ProbeSetSet{kMemDefault};
    SortedGuidArray<GICubeMapSetEntry> m_CubeMapSet{kMemDefault};
    int32_t m_EnvironmentResolution = 8;
    float* m_EnvironmentBuffer = nullptr;
    uint32_t m_EnvironmentBufferSize = 0;
    Geo::GeoGuid m_EnvironmentGuid = Geo::GeoGuid::Create(0, 8);
    int32_t m_ProcessorCount = 1;
    // Atlases released while systems still wrote into them: freed once the last one is gone.
    std::vector<GIAtlasTextures*> m_RetiredAtlases;
};

// The module: the kit allocator, the registry and the runtime manager, made by the start-up pass and
// destroyed by the clean-up pass.
void InitializeEnlightenModule();
void CleanupEnlightenModule();
EnlightenRuntimeManager* GetEnlightenRuntimeManager();
bool HasEnlightenRuntimeManager();
