#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Core/Hash128.h"
#include "Runtime/GI/SortedGuidArray.h"
#include "Runtime/Math/ColorRGBAf.h"

namespace Enlighten
{
struct InputWorkspace;
struct RadSystemCore;
struct RadProbeSetCore;
struct RadCubeMapCore;
struct TextureAlbedoWorkspaceMaterialData;
struct RadDataBlock;
} // namespace Enlighten
struct GIChartMap;
struct RadiosityNormalTexture;

// Everything loaded for one GI system. The store owns every slot; the kit reads the blocks and the two
// buffers once the system is handed to it, so a record is released only after its kit system is gone.
struct RadiosityData
{
    RadiosityData() = default;
    ~RadiosityData() { ReleaseBlocks(); }
    RadiosityData(const RadiosityData&) = delete;
    RadiosityData& operator=(const RadiosityData&) = delete;

    // The buffer, made (zeroed, the albedo size) when it does not exist yet; null when that fails.
    uint8_t* GetAlbedoBuffer();
    uint8_t* GetEmissiveBuffer();
    uint8_t* PeekAlbedoBuffer() const { return m_AlbedoBuffer; }
    uint8_t* PeekEmissiveBuffer() const { return m_EmissiveBuffer; }
    // False without a system core; else the kit's albedo size of the core.
    bool GetAlbedoSize(int32_t& width, int32_t& height) const;
    bool AllocateMaterialBuffers();
    void ReleaseMaterialBuffers();
    void ReleaseBlocks();

    Enlighten::InputWorkspace* m_InputWorkspace = nullptr;
    Enlighten::RadDataBlock* m_Visibility = nullptr;
    Enlighten::RadSystemCore* m_SystemCore = nullptr;
    Enlighten::TextureAlbedoWorkspaceMaterialData* m_AlbedoWorkspace = nullptr;
    RadiosityNormalTexture* m_NormalTexture = nullptr;
    GIChartMap* m_ChartMap = nullptr;
    uint8_t* m_AlbedoBuffer = nullptr;   // RGBA8, the albedo size
    uint8_t* m_EmissiveBuffer = nullptr; // RGBM (multiplier 97), the albedo size
};

// The precomputed GI data the runtime has loaded from a level's GI folder, by radiosity hash: a record
// per system, the core of every probe set and cube map, and the sets of loaded systems and probe sets
// whose digests tell whether a level wants the same data. Main thread only.
class RadiosityDataManager
{
public:
    RadiosityDataManager();
    ~RadiosityDataManager();
    RadiosityDataManager(const RadiosityDataManager&) = delete;
    RadiosityDataManager& operator=(const RadiosityDataManager&) = delete;

    void ClearAll();
    void ClearSystems();
    void ClearProbeSets();
    void ClearCubeMaps();

    // Each reads one file of the system into its record (made when missing); false when it was not read.
    bool LoadSystemInputWorkspace(const std::string& folder, const Hash128& hash);
    bool LoadSystemVisibility(const std::string& folder, const Hash128& hash);
    bool LoadSystemAlbedoWorkspace(const std::string& folder, const Hash128& hash);
    // The core, then its normal texture, then its chart map. A system whose normal texture or chart map
    // fails loses its whole record; one whose three load joins the loaded systems.
    bool LoadSystemCore(const std::string& folder, const Hash128& hash);
    // The probe set's core, kept under the hash; the hash joins the probe sets of this load.
    bool LoadProbeSet(const std::string& folder, const Hash128& hash);
    // The probe sets of this load join the loaded probe sets.
    void CommitLoadedProbeSets();

    RadiosityData* FindSystemData(const Hash128& hash);
    Enlighten::InputWorkspace** FindSystemInputWorkspace(const Hash128& hash);
    Enlighten::RadProbeSetCore** FindProbeSetCore(const Hash128& hash);
    Enlighten::RadCubeMapCore** FindCubeMapCore(const Hash128& hash);
    void RemoveSystem(const Hash128& hash);
    void RemoveCubeMap(const Hash128& hash);
    void ReleaseAllMaterialData();

    // Paints one renderer's emission (gamma colour, converted to linear) into its system's emissive
    // buffer through the kit; true when the kit took it.
    bool WriteRendererEmission(const Hash128& instanceHash, RadiosityData* record, const ColorRGBAf& colour);
    // Renders the albedo of the system (by its input system hash) through the meta pass at twice the
    // albedo size, downsampled once and dilated once within the system's charts, into the record's
    // albedo buffer; its emission (real-time emissive materials, baked ones too when asked) into the
    // emissive buffer, which is cleared without renderEmission. False on any missing piece.
    bool RenderSystemAlbedo(const Hash128& inputSystemHash, bool renderEmission, bool includeBakedEmission);

    SortedGuidArray<Hash128>& GetLoadedSystems() { return m_LoadedSystems; }
    SortedGuidArray<Hash128>& GetLoadedProbeSets() { return m_LoadedProbeSets; }
    SortedGuidArray<Hash128>& GetProbeSetsOfThisLoad() { return m_ProbeSetsOfThisLoad; }
    std::map<Hash128, RadiosityData>& GetSystems() { return m_Systems; }
    std::map<Hash128, Enlighten::RadProbeSetCore*>& GetProbeSets() { return m_ProbeSets; }
    // No loader fills this: cube-map cores come from whoever puts them here.
    std::map<Hash128, Enlighten::RadCubeMapCore*>& GetCubeMaps() { return m_CubeMaps; }

private:
    RadiosityData& FindOrCreateSystem(const Hash128& hash);

    SortedGuidArray<Hash128> m_LoadedSystems;
    std::map<Hash128, RadiosityData> m_Systems;
    SortedGuidArray<Hash128> m_LoadedProbeSets;
    SortedGuidArray<Hash128> m_ProbeSetsOfThisLoad;
    std::map<Hash128, Enlighten::RadProbeSetCore*> m_ProbeSets;
    std::map<Hash128, Enlighten::RadCubeMapCore*> m_CubeMaps;
};
