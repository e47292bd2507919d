// The store's albedo rendering: it reads the runtime manager's GUID map and the level's scene mapping,
// so it lives apart from the loaders.
#include <cstring>
#include <vector>

#include "Runtime/Camera/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/MetaPass.h"
#include "Runtime/GI/RadiosityDataManager.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
// The meta-pass records of the system's renderers in the scene mapping.
void AlbedoCollectRenderers(const Hash128& inputSystemHash, std::vector<MetaRendererRecord>& records)
{
    // Missing settings or an unknown system leave the list empty. That is no error to the caller:
    // the meta pass then draws nothing and yields an all-zero image.
    const LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    const int32_t index = FindSystemIndexByInputHash(mapping, inputSystemHash);
    if (index < 0)
        return;
    const EnlightenRendererInformation* first = GetSystemFirstRenderer(mapping, index);
    const int32_t count = GetSystemRendererCount(mapping, index);
    for (int32_t i = 0; first != nullptr && i < count; ++i)
    {
        MetaRendererRecord record;
        record.instanceID = first[i].renderer.GetInstanceID();
        const EnlightenRendererInformation* info = FindRendererInformation(mapping, record.instanceID);
        // The entry found by instance ID takes precedence; the system's own entry serves when the
        // lookup finds none.
        record.lightmapScaleOffset = info != nullptr ? info->dynamicLightmapSTInSystem : first[i].dynamicLightmapSTInSystem;
        records.push_back(record);
    }
}
} // namespace

bool RadiosityDataManager::RenderSystemAlbedo(const Hash128& inputSystemHash, bool renderEmission, bool includeBakedEmission)
{
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    if (manager == nullptr)
        return false;
    // The input hash is reinterpreted as the kit's GUID byte for byte; the manager maps it to the
    // radiosity hash under which the record is stored.
    Geo::GeoGuid guid;
    std::memcpy(&guid, inputSystemHash.bytes, 16);
    RadiosityData* record = FindSystemData(manager->GetRadiosityHash(guid));
    if (record == nullptr)
        return false;
    uint8_t* albedo = record->GetAlbedoBuffer();
    uint8_t* emissive = record->GetEmissiveBuffer();
    int32_t width = 0;
    int32_t height = 0;
    if (albedo == nullptr || emissive == nullptr || !record->GetAlbedoSize(width, height) || width <= 0 || height <= 0)
        return false;
    // Sized for the final image, not the doubled one that is rendered.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    auto* scratch = static_cast<uint8_t*>(AllocateAlignedWithLabel(bytes, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    if (scratch == nullptr)
        return false;
    std::vector<MetaRendererRecord> renderers;
    AlbedoCollectRenderers(inputSystemHash, renderers);

    // Rendered at twice the size, dilated once and halved once: a 16 x 8 record is drawn at 32 x
    // 16 and comes back as 16 x 8, or 512 bytes. Doubling keeps both sides at 2 or more, so the
    // halving takes place and the result fits scratch.
    bool ok = RenderAlbedo(width * 2, height * 2, renderers.data(), renderers.size(), scratch, 1, 1, kMetaPassAlbedo, true, record->m_ChartMap);
    if (ok)
    {
        // Copied only after success, so a failed render leaves the record's albedo as it was.
        std::memcpy(albedo, scratch, bytes);
        // Clearing removes emission left from an earlier call.
        if (!renderEmission)
            std::memset(emissive, 0, bytes);
        else
        {
            const uint32_t flags = includeBakedEmission ? (kMetaPassRealtimeEmissive | kMetaPassBakedEmissive) : kMetaPassRealtimeEmissive;
            // Scratch is reused, which is why albedo was copied out first. If this render fails,
            // the new albedo stays, the emissive buffer keeps its old contents, and the result is
            // false.
            ok = RenderEmission(width * 2, height * 2, renderers.data(), renderers.size(), scratch, 1, 1, flags, true, record->m_ChartMap);
            if (ok)
                std::memcpy(emissive, scratch, bytes);
        }
    }
    // Every path after the allocation reaches this free, so new early returns above would have to
    // release scratch themselves.
    FreeWithLabel(scratch, kMemTempAlloc);
    return ok;
}
