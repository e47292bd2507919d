/*
 * Frees the kit's precomputed records and answers questions about them without keeping any state.
 * The query functions first have a Parse function from Internal turn the raw record into a view,
 * and give a failure value when it refuses the record, so no block is read unparsed. Material
 * colours are the one thing written, and they go into the caller's texture buffers, not into the
 * record. The debug-point calls build on each other: the lit one fills the plain point first, then
 * adds the lighting.
 */
#include "Platform/GIKit/GIKitRecords.h"

#include <cmath>
#include <cstring>

#include "Platform/GIKit/Internal/GIKitEncoding.h"
#include "Platform/GIKit/Internal/GIKitLayout.h"

namespace Enlighten
{
void ConvertEndian(Geo::EConvertEndianMode, InputWorkspace*) {}
void ConvertEndian(Geo::EConvertEndianMode, RadSystemCore*) {}
void ConvertEndian(Geo::EConvertEndianMode, RadProbeSetCore*) {}
void ConvertEndian(Geo::EConvertEndianMode, RadCubeMapCore*) {}
void ConvertEndian(Geo::EConvertEndianMode, TextureAlbedoWorkspaceMaterialData*) {}

namespace
{
// Works for any record type with an m_Blocks array; the loop takes its length from the type, so
// one block or six need no separate code.
template<class Record>
void RecordsDelete(Record* record, const char* text)
{
    if (record == nullptr)
        return;
    for (RadDataBlock& block : record->m_Blocks)
    {
        Geo::GeoFree(block.m_Data, text);
        block.m_Data = nullptr;
    }
    // The record goes last because its block entries hold the pointers the loop has just read.
    Geo::GeoFree(record, text);
}
} // namespace

void DeleteInputWorkspace(InputWorkspace* record) { RecordsDelete(record, "InputWorkspace"); }
void DeleteRadSystemCore(RadSystemCore* record) { RecordsDelete(record, "RadSystemCore"); }
void DeleteRadProbeSetCore(RadProbeSetCore* record) { RecordsDelete(record, "RadProbeSetCore"); }
void DeleteRadCubeMapCore(RadCubeMapCore* record) { RecordsDelete(record, "RadCubeMapCore"); }
void DeleteTextureAlbedoWorkspaceMaterialData(TextureAlbedoWorkspaceMaterialData* record)
{
    RecordsDelete(record, "TextureAlbedoWorkspaceMaterialData");
}

// The entry must be its own allocation. An entry inside a record's m_Blocks must not be passed,
// since the second free would then be given an address in the middle of the record.
void DeleteRadDataBlock(RadDataBlock* block)
{
    if (block == nullptr)
        return;
    Geo::GeoFree(block->m_Data, "RadDataBlock");
    Geo::GeoFree(block, "RadDataBlock");
}

// The halving is an integer division, so an odd size rounds down: an output of 65 x 32 gives an
// albedo size of 32 x 16.
bool GetTextureAlbedoSize(const RadSystemCore* core, int32_t& width, int32_t& height)
{
    Internal::SystemCoreView view;
    if (!Internal::ParseSystemCore(core, view))
    {
        width = -1;
        height = -1;
        return false;
    }
    width = view.outputWidth / 2;
    height = view.outputHeight / 2;
    return true;
}

bool GetOutputSize(const RadSystemCore* core, int32_t& width, int32_t& height)
{
    Internal::SystemCoreView view;
    if (!Internal::ParseSystemCore(core, view))
    {
        width = 0;
        height = 0;
        return false;
    }
    width = view.outputWidth;
    height = view.outputHeight;
    return true;
}

namespace
{
// The XOR leaves the bits in which the two GUIDs differ, and only bits set in both masks count.
// With A values 0x12 and 0x13 and a mask of 0xFE the differing bit 0 is dropped, so they match; an
// all-zero mask matches everything.
bool RecordsGuidMatches(const Geo::GeoGuid& a, const Geo::GeoGuid& b, const Geo::GeoGuid& mask1, const Geo::GeoGuid& mask2)
{
    return ((a.A ^ b.A) & mask1.A & mask2.A) == 0 && ((a.B ^ b.B) & mask1.B & mask2.B) == 0;
}
} // namespace

// The count covers all instances, whatever the mask. For 20 instances the flags round up to 32
// bytes and the extra 16 make 48; with no instances the result is 16.
int32_t CalcMaterialGuidsLookupWorkspaceSize(const TextureAlbedoWorkspaceMaterialData* materialData,
                                             const Geo::GeoGuid& instanceMask)
{
    Internal::MaterialDataView view;
    if (!Internal::ParseMaterialData(materialData, view))
        return -1;
    // One flag byte per instance, rounded up to 16.
    return (view.numInstances + 15) / 16 * 16 + 16;
}

bool UpdateMaterialInAlbedoTextures(const TextureAlbedoWorkspaceMaterialData* materialData, void* albedoBuffer,
                                    void* emissiveBuffer, int32_t width, int32_t height, const Geo::GeoGuid& instanceHash,
                                    const Geo::GeoGuid& instanceMask, const Geo::GeoGuid& materialMask,
                                    const AlbedoColour& albedoScale, const AlbedoColour& albedoColour,
                                    const AlbedoColour& emissiveColour, const AlbedoColour& transparencyColour,
                                    const AlbedoColour& emissiveScale, void* workspace)
{
    Internal::MaterialDataView view;
    if (!Internal::ParseMaterialData(materialData, view) || view.width != width || view.height != height || workspace == nullptr)
        return false;
    // The workspace holds one flag byte per instance and must be at least as large as
    // CalcMaterialGuidsLookupWorkspaceSize reports. Its previous contents do not matter, as each
    // flag used below is written first.
    uint8_t* selected = static_cast<uint8_t*>(workspace);
    bool any = false;
    for (int32_t i = 0; i < view.numInstances; ++i)
    {
        Geo::GeoGuid instance;
        std::memcpy(&instance, &view.instances[i], sizeof(instance));
        selected[i] = RecordsGuidMatches(instance, instanceHash, instanceMask, materialMask) ? 1 : 0;
        any = any || selected[i] != 0;
    }
    // Without a match both buffers stay as they were. A match returns true even if the instance
    // covers no texel.
    if (!any)
        return false;
    // Both texel values are the same for the whole call, so they are encoded once, ahead of the
    // loop.
    const uint32_t albedoTexel = Internal::PackRGBA8(albedoColour.r * albedoScale.r, albedoColour.g * albedoScale.g,
                                                     albedoColour.b * albedoScale.b, albedoColour.a * albedoScale.a);
    const uint32_t emissiveTexel = Internal::EncodeRGBM(emissiveColour.r, emissiveColour.g, emissiveColour.b, emissiveScale.r);
    const int32_t texelCount = width * height;
    for (int32_t t = 0; t < texelCount; ++t)
    {
        const uint32_t instance = view.texelInstances[t];
        // The test for no instance has to come first: used as an index, 0xFFFFFFFF would read far
        // beyond the flags.
        if (instance == kNoMaterialInstance || selected[instance] == 0)
            continue;
        if (albedoBuffer != nullptr)
            std::memcpy(static_cast<uint8_t*>(albedoBuffer) + t * 4, &albedoTexel, 4);
        if (emissiveBuffer != nullptr)
            std::memcpy(static_cast<uint8_t*>(emissiveBuffer) + t * 4, &emissiveTexel, 4);
    }
    return true;
}

int32_t GetInputWorkspaceNumPoints(const InputWorkspace* workspace)
{
    Internal::InputWorkspaceView view;
    return Internal::ParseInputWorkspace(workspace, view) ? view.numPoints : -1;
}

bool GetInputWorkspaceDebugPoint(const InputWorkspace* workspace, InputWorkspaceDebugPoint* point, int32_t index)
{
    Internal::InputWorkspaceView view;
    // The parse comes before the index test because it fills in numPoints. On failure the caller's
    // point is left untouched.
    if (point == nullptr || !Internal::ParseInputWorkspace(workspace, view) || index < 0 || index >= view.numPoints)
        return false;
    const InputPointEntry& entry = view.points[index];
    point->index = index;
    std::memcpy(point->position, entry.position, sizeof(point->position));
    std::memcpy(point->normal, entry.normal, sizeof(point->normal));
    point->albedoTexel = entry.albedoTexel;
    point->cluster = entry.cluster;
    return true;
}

bool GetInputWorkspaceLitDebugPoint(const InputWorkspace* workspace, InputWorkspaceLitDebugPoint* point, int32_t index,
                                    const void* inputLighting)
{
    // This fills the plain half of the point, so when the lighting buffer is refused below, that
    // half has already been written.
    if (point == nullptr || inputLighting == nullptr || !GetInputWorkspaceDebugPoint(workspace, &point->point, index))
        return false;
    const Internal::InputLightingBufferHeader* header = static_cast<const Internal::InputLightingBufferHeader*>(inputLighting);
    // The buffer must have been made for as many points as the workspace has; otherwise an index
    // valid for the workspace could lie beyond the buffer's end.
    if (header->numPoints != GetInputWorkspaceNumPoints(workspace))
        return false;
    // Four floats per point follow the header directly, so point 3 starts at float 12.
    const float* values = reinterpret_cast<const float*>(header + 1) + static_cast<size_t>(index) * 4;
    std::memcpy(point->lighting, values, sizeof(point->lighting));
    return true;
}

int32_t GetProbeSetNumProbes(const RadProbeSetCore* core)
{
    Internal::ProbeSetView view;
    return Internal::ParseProbeSetCore(core, view) ? view.numProbes : -1;
}
} // namespace Enlighten
