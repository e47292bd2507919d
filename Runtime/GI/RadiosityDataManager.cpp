/*
 * Owns the precomputed lighting blocks read from a GI folder, keyed by radiosity hash, and frees
 * them through the delete call that matches each block type. The loaders read into a local pointer
 * first and replace a slot only after the read worked, so a failed read leaves the old block in
 * place. System records free their own contents when they leave the map, while probe set and cube
 * map cores are raw pointers that must be deleted before their entries go. The material buffers
 * are made on demand, and their size comes from the system core, so a core has to be loaded before
 * they can exist.
 */
#include "Runtime/GI/RadiosityDataManager.h"

#include <cstring>

#include "Platform/GIKit/GIKitRecords.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Runtime/GI/GIDataReaders.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Shaders/ShaderTexture.h"

bool RadiosityData::GetAlbedoSize(int32_t& width, int32_t& height) const
{
    // The size is asked of the core, so without one width and height stay as the caller set them.
    if (m_SystemCore == nullptr)
        return false;
    return Enlighten::GetTextureAlbedoSize(m_SystemCore, width, height);
}

// Makes both buffers as a pair. The old pair is released only once the size is known, so a missing
// core leaves existing buffers alone, while a successful size query discards their contents.
bool RadiosityData::AllocateMaterialBuffers()
{
    int32_t width = 0;
    int32_t height = 0;
    if (!GetAlbedoSize(width, height))
        return false;
    ReleaseMaterialBuffers();
    // Four bytes per texel: a 64 x 32 albedo gives 64 * 32 * 4 = 8192 bytes for each buffer. The
    // factors are widened to size_t first, so the product is not computed in 32-bit signed
    // arithmetic.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    m_AlbedoBuffer = static_cast<uint8_t*>(Geo::GeoAlloc(bytes, 16, "width*height*4 16"));
    m_EmissiveBuffer = static_cast<uint8_t*>(Geo::GeoAlloc(bytes, 16, "width*height*4 16"));
    if (m_AlbedoBuffer != nullptr)
        std::memset(m_AlbedoBuffer, 0, bytes);
    if (m_EmissiveBuffer != nullptr)
        std::memset(m_EmissiveBuffer, 0, bytes);
    // One failed allocation makes the whole call fail, but the buffer that was obtained stays in
    // its member until the next release.
    return m_AlbedoBuffer != nullptr && m_EmissiveBuffer != nullptr;
}

uint8_t* RadiosityData::GetAlbedoBuffer()
{
    // Allocation happens on first use only; later calls return the same pointer until the buffers
    // are released or made again.
    if (m_AlbedoBuffer == nullptr && !AllocateMaterialBuffers())
        return nullptr;
    return m_AlbedoBuffer;
}

uint8_t* RadiosityData::GetEmissiveBuffer()
{
    if (m_EmissiveBuffer == nullptr && !AllocateMaterialBuffers())
        return nullptr;
    return m_EmissiveBuffer;
}

void RadiosityData::ReleaseMaterialBuffers()
{
    Geo::GeoFree(m_AlbedoBuffer, "albedoTextureData");
    Geo::GeoFree(m_EmissiveBuffer, "emissiveTextureData");
    m_AlbedoBuffer = nullptr;
    m_EmissiveBuffer = nullptr;
}

// Frees everything the record holds. The destructor calls this too, so the pointers are set to
// null after deletion; otherwise an explicit call followed by destruction would delete the same
// blocks twice.
void RadiosityData::ReleaseBlocks()
{
    Enlighten::DeleteInputWorkspace(m_InputWorkspace);
    Enlighten::DeleteRadDataBlock(m_Visibility);
    Enlighten::DeleteRadSystemCore(m_SystemCore);
    Enlighten::DeleteTextureAlbedoWorkspaceMaterialData(m_AlbedoWorkspace);
    FreeRadiosityNormalTexture(m_NormalTexture);
    DeleteGIChartMap(m_ChartMap);
    m_InputWorkspace = nullptr;
    m_Visibility = nullptr;
    m_SystemCore = nullptr;
    m_AlbedoWorkspace = nullptr;
    m_NormalTexture = nullptr;
    m_ChartMap = nullptr;
    ReleaseMaterialBuffers();
}

RadiosityDataManager::RadiosityDataManager() : m_LoadedSystems(kMemDefault), m_LoadedProbeSets(kMemDefault), m_ProbeSetsOfThisLoad(kMemDefault) {}

RadiosityDataManager::~RadiosityDataManager()
{
    ClearSystems();
    ClearProbeSets();
    ClearCubeMaps();
}

void RadiosityDataManager::ClearAll()
{
    ClearSystems();
    ClearProbeSets();
    ClearCubeMaps();
}

void RadiosityDataManager::ClearSystems()
{
    // Erasing the entries runs each record's destructor, which releases its blocks, so no loop
    // over the systems is needed here.
    m_Systems.clear();
    m_LoadedSystems.clear();
}

void RadiosityDataManager::ClearProbeSets()
{
    // The map holds plain pointers and clearing it frees nothing they point to, so the cores are
    // deleted first.
    for (auto& entry : m_ProbeSets)
        Enlighten::DeleteRadProbeSetCore(entry.second);
    m_ProbeSets.clear();
    m_LoadedProbeSets.clear();
    m_ProbeSetsOfThisLoad.clear();
}

void RadiosityDataManager::ClearCubeMaps()
{
    for (auto& entry : m_CubeMaps)
        Enlighten::DeleteRadCubeMapCore(entry.second);
    m_CubeMaps.clear();
}

RadiosityData& RadiosityDataManager::FindOrCreateSystem(const Hash128& hash)
{
    // try_emplace builds the record inside the map, which the non-copyable type requires, and
    // returns an existing record untouched. References into a std::map survive later insertions,
    // so the result stays valid until this entry is erased.
    return m_Systems.try_emplace(hash).first->second;
}

bool RadiosityDataManager::LoadSystemInputWorkspace(const std::string& folder, const Hash128& hash)
{
    Enlighten::InputWorkspace* workspace = nullptr;
    if (!ReadInputWorkspaceFile(workspace, folder, hash, -1))
        return false;
    // The record is looked up only after the read succeeded, so a failed read creates no empty
    // record for the hash.
    RadiosityData& record = FindOrCreateSystem(hash);
    Enlighten::DeleteInputWorkspace(record.m_InputWorkspace);
    record.m_InputWorkspace = workspace;
    return true;
}

bool RadiosityDataManager::LoadSystemVisibility(const std::string& folder, const Hash128& hash)
{
    Enlighten::RadDataBlock* visibility = nullptr;
    if (!ReadVisibilityFile(visibility, folder, hash))
        return false;
    RadiosityData& record = FindOrCreateSystem(hash);
    Enlighten::DeleteRadDataBlock(record.m_Visibility);
    record.m_Visibility = visibility;
    return true;
}

bool RadiosityDataManager::LoadSystemAlbedoWorkspace(const std::string& folder, const Hash128& hash)
{
    Enlighten::TextureAlbedoWorkspaceMaterialData* materials = nullptr;
    if (!ReadAlbedoWorkspaceFile(materials, folder, hash))
        return false;
    RadiosityData& record = FindOrCreateSystem(hash);
    Enlighten::DeleteTextureAlbedoWorkspaceMaterialData(record.m_AlbedoWorkspace);
    record.m_AlbedoWorkspace = materials;
    return true;
}

// Loads in two stages. The core enters the record at once, while the normal texture and chart map
// stay in locals until both have been read.
bool RadiosityDataManager::LoadSystemCore(const std::string& folder, const Hash128& hash)
{
    Enlighten::RadSystemCore* core = nullptr;
    if (!ReadSystemCoreFile(core, folder, hash, -1))
        return false;
    RadiosityData& record = FindOrCreateSystem(hash);
    Enlighten::DeleteRadSystemCore(record.m_SystemCore);
    record.m_SystemCore = core;
    RadiosityNormalTexture* normals = nullptr;
    GIChartMap* charts = nullptr;
    const bool normalsRead = ReadNormalTextureFile(normals, folder, hash);
    // The chart map is read only if the normal texture was, so charts is still null when the first
    // of the two reads fails.
    const bool chartsRead = normalsRead && ReadChartMapFile(charts, folder, hash);
    if (!normalsRead || !chartsRead)
    {
        // These two are not in the record yet, so they are freed here; erasing the record then
        // frees the new core along with any workspace, visibility or albedo data loaded earlier
        // for the same hash.
        FreeRadiosityNormalTexture(normals);
        DeleteGIChartMap(charts);
        RemoveSystem(hash);
        return false;
    }
    FreeRadiosityNormalTexture(record.m_NormalTexture);
    DeleteGIChartMap(record.m_ChartMap);
    record.m_NormalTexture = normals;
    record.m_ChartMap = charts;
    m_LoadedSystems.push_back(hash);
    return true;
}

bool RadiosityDataManager::LoadProbeSet(const std::string& folder, const Hash128& hash)
{
    Enlighten::RadProbeSetCore* core = nullptr;
    if (!ReadProbeSetCoreFile(core, folder, hash, -1))
        return false;
    // A hash seen for the first time gets a null slot. For a repeated hash the earlier core is
    // deleted and replaced, so pointers to that core must not be kept across a reload.
    Enlighten::RadProbeSetCore*& slot = m_ProbeSets[hash];
    Enlighten::DeleteRadProbeSetCore(slot);
    slot = core;
    m_ProbeSetsOfThisLoad.push_back(hash);
    return true;
}

void RadiosityDataManager::CommitLoadedProbeSets()
{
    // GetSorted returns a reference to the array's own storage, so the array is cleared only after
    // the loop. Duplicates within this load are dropped here, and those already in the loaded set
    // go when that set is next sorted.
    for (const Hash128& hash : m_ProbeSetsOfThisLoad.GetSorted())
        m_LoadedProbeSets.push_back(hash);
    m_ProbeSetsOfThisLoad.clear();
}

RadiosityData* RadiosityDataManager::FindSystemData(const Hash128& hash)
{
    auto found = m_Systems.find(hash);
    return found != m_Systems.end() ? &found->second : nullptr;
}

// Returns the address of the slot rather than the block, so a caller can tell an unknown hash
// (null result) from a record whose workspace is not loaded (a pointer to null). The address is
// valid until the record is removed.
Enlighten::InputWorkspace** RadiosityDataManager::FindSystemInputWorkspace(const Hash128& hash)
{
    RadiosityData* record = FindSystemData(hash);
    return record != nullptr ? &record->m_InputWorkspace : nullptr;
}

Enlighten::RadProbeSetCore** RadiosityDataManager::FindProbeSetCore(const Hash128& hash)
{
    auto found = m_ProbeSets.find(hash);
    return found != m_ProbeSets.end() ? &found->second : nullptr;
}

Enlighten::RadCubeMapCore** RadiosityDataManager::FindCubeMapCore(const Hash128& hash)
{
    auto found = m_CubeMaps.find(hash);
    return found != m_CubeMaps.end() ? &found->second : nullptr;
}

void RadiosityDataManager::RemoveSystem(const Hash128& hash) { m_Systems.erase(hash); }

void RadiosityDataManager::RemoveCubeMap(const Hash128& hash)
{
    auto found = m_CubeMaps.find(hash);
    if (found == m_CubeMaps.end())
        return;
    Enlighten::DeleteRadCubeMapCore(found->second);
    m_CubeMaps.erase(found);
}

// Drops only the pixel buffers; records and their blocks stay, and the next buffer request makes a
// zeroed pair again.
void RadiosityDataManager::ReleaseAllMaterialData()
{
    for (auto& entry : m_Systems)
        entry.second.ReleaseMaterialBuffers();
}

bool RadiosityDataManager::WriteRendererEmission(const Hash128& instanceHash, RadiosityData* record, const ColorRGBAf& colour)
{
    int32_t width = 0;
    int32_t height = 0;
    if (record == nullptr || !record->GetAlbedoSize(width, height))
        return false;
    uint8_t* emissive = record->GetEmissiveBuffer();
    // The buffer request comes first, so a record without an albedo workspace may still end up
    // with zeroed buffers although the call fails.
    if (emissive == nullptr || record->m_AlbedoWorkspace == nullptr)
        return false;
    // Only the three colour channels are converted; alpha is passed through as it is.
    const Enlighten::AlbedoColour linear{GammaToLinearSpace(colour.r), GammaToLinearSpace(colour.g), GammaToLinearSpace(colour.b), colour.a};
    const Geo::GeoGuid allOnes = Geo::GeoGuid::Invalid();
    const int32_t workspaceSize = Enlighten::CalcMaterialGuidsLookupWorkspaceSize(record->m_AlbedoWorkspace, allOnes);
    if (workspaceSize < 0)
        return false;
    // The extra byte keeps the request above zero when the reported size is 0, so a null result
    // can only mean that the allocation failed.
    void* workspace = AllocateAlignedWithLabel(static_cast<size_t>(workspaceSize) + 1, 8, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
    if (workspace == nullptr)
        return false;
    const Enlighten::AlbedoColour scale{97.0f, 97.0f, 97.0f, 97.0f};
    const Enlighten::AlbedoColour zero{0.0f, 0.0f, 0.0f, 0.0f};
    Geo::GeoGuid instance;
    // The instance GUID is the hash's 16 bytes copied unchanged, with no reordering of words.
    std::memcpy(&instance, instanceHash.bytes, 16);
    const bool taken = Enlighten::UpdateMaterialInAlbedoTextures(record->m_AlbedoWorkspace, nullptr, emissive, width, height, instance, allOnes,
                                                                 allOnes, scale, zero, linear, zero, scale, workspace);
    FreeWithLabel(workspace, kMemTempAlloc);
    return taken;
}
