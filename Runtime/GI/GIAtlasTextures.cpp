/*
 * Keeps the CPU-side atlas textures that GI systems write their output into, and hands them to the
 * GPU and to the lightmap settings. A system asks for a write pointer per output index. That
 * request finds its place in the scene mapping, creates the shared record and textures on first
 * use, and counts a reference. Writers mark textures dirty, and the upload pass sends only those.
 * Records are keyed by atlas hash and destroyed once their count is zero; those still in use at a
 * full release wait in a retired list.
 */
#include "Runtime/GI/GIAtlasTextures.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIDataReaders.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
constexpr uint32_t kGIHideFlags = 61;

Texture2D* AtlasResolveTexture(int32_t instanceID)
{
    // Id 0 means no texture. A failed lookup or an object of another type also comes out as null,
    // so callers need just one null test.
    return instanceID != 0 ? dynamic_cast<Texture2D*>(InstanceIDMapFind(instanceID)) : nullptr;
}

void AtlasZeroPixels(Texture2D& texture)
{
    // Unsharing has to come before the data pointer is fetched, so that the clear lands in pixels
    // belonging to this texture alone.
    texture.UnshareTextureData();
    if (SharedTextureData* data = texture.GetTextureData())
        std::memset(data->GetPixels(), 0, data->GetDataSize());
}

void AtlasDestroy(GIAtlasTextures* atlas)
{
    // Iterates by reference so that each id can be reset to 0 in the record itself. An id that no
    // longer resolves is skipped.
    for (int32_t& texture : atlas->textures)
    {
        if (Texture2D* object = AtlasResolveTexture(texture))
            DestroyObjectNow(object);
        texture = 0;
    }
    // The record was built with placement new in labelled memory, so it needs an explicit
    // destructor call and a free under the same label; a plain delete would not match.
    atlas->~GIAtlasTextures();
    FreeWithLabel(atlas, kMemGI);
}

const EnlightenSceneMapping* AtlasSceneMapping()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? &settings->GetEnlightenSceneMapping() : nullptr;
}

Hash128 AtlasHashOf(const Geo::GeoGuid& guid)
{
    // Copies the 16 raw bytes of the guid, which lets a system or atlas id serve directly as a
    // lookup key in the scene mapping.
    Hash128 hash;
    std::memcpy(hash.bytes, &guid, 16);
    return hash;
}
} // namespace

Texture2D* CreateGIOutputTexture(int width, int height, TextureFormat format, int lightmapFormat, const char* name)
{
    Texture2D* texture = NewTexture2DObject(kPostLoadCreated, kMemBaseObject);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kGIHideFlags);
    texture->ResetSizeAndFormat(width, height, format, 0, 1);
    texture->SetName(name);
    texture->SetLightmapFormat(lightmapFormat);
    // The clear precedes the upload, so the GPU copy starts out black rather than with undefined
    // pixels.
    AtlasZeroPixels(*texture);
    texture->UploadPixels();
    return texture;
}

Cubemap* CreateGICubemapTexture(int faceSize, TextureFormat format, int lightmapFormat, uint32_t textureFlags)
{
    Cubemap* cubemap = NewCubemapObject(kPostLoadCreated, kMemBaseObject);
    if (cubemap == nullptr)
        return nullptr;
    cubemap->SetHideFlags(kGIHideFlags);
    // If sizing fails, the new object is destroyed here, since no caller would ever receive a
    // pointer to it.
    if (!cubemap->ResetSizeAndFormat(faceSize, faceSize, format, textureFlags, 6))
    {
        DestroyObjectNow(cubemap);
        return nullptr;
    }
    cubemap->SetFilterMode(2);
    cubemap->SetName("Quarn GI cubemap");
    cubemap->SetLightmapFormat(lightmapFormat);
    AtlasZeroPixels(*cubemap);
    cubemap->UploadPixels();
    return cubemap;
}

// Gives the byte distance between two rows of the atlas, the stride to use with pointers from
// GetOrCreateAtlasOutput. The result is 0 when there are no settings or no atlas with this hash.
int32_t EnlightenRuntimeManager::GetAtlasRowBytes(const Geo::GeoGuid& guid) const
{
    const EnlightenSceneMapping* mapping = AtlasSceneMapping();
    const EnlightenSystemAtlasInformation* atlas = mapping != nullptr ? FindAtlasByInputHash(*mapping, AtlasHashOf(guid)) : nullptr;
    return atlas != nullptr ? GetRowBytes(atlas->atlasSize, kTexFormatRGBA32) : 0;
}

void* EnlightenRuntimeManager::GetOrCreateAtlasOutput(AtlasedSystem& system, int32_t index)
{
    const Hash128 inputHash = AtlasHashOf(system.GetId());
    const EnlightenSceneMapping* mapping = AtlasSceneMapping();
    const EnlightenSystemInformation* info = mapping != nullptr ? FindSystemByInputHash(*mapping, inputHash) : nullptr;
    // May be reached with a null info; both results are tested together below, before either is
    // read.
    const EnlightenSystemAtlasInformation* atlasInfo = mapping != nullptr ? FindAtlasForSystemRecord(*mapping, info) : nullptr;
    if (info == nullptr || atlasInfo == nullptr)
    {
        // Leaving here happens before a reference is counted, so the system must not keep a record
        // that it would later count down.
        system.SetAtlas(nullptr);
        return nullptr;
    }
    // The kit writes the whole output rectangle: it must lie inside the atlas texture.
    const int32_t size = atlasInfo->atlasSize;
    // Summed in 64 bits so that a large offset cannot wrap around and pass the test. In an atlas
    // of 128, offset 96 plus width 32 gives 128 and fits, while offset 100 gives 132 and is
    // refused.
    const int64_t right = static_cast<int64_t>(info->atlasOffsetX) + system.GetOutputWidth();
    const int64_t top = static_cast<int64_t>(info->atlasOffsetY) + system.GetOutputHeight();
    if (size <= 0 || size > GetGraphicsCaps().maxTextureSize || info->atlasOffsetX < 0 || info->atlasOffsetY < 0 || right > size ||
        top > size)
    {
        WarningString(FormatToString("GI output for inputsystem: %s (%s) does not fit its atlas.", HashToHexString(info->inputSystemHash).c_str(),
                                     HashToHexString(info->radiositySystemHash).c_str()));
        system.SetAtlas(nullptr);
        return nullptr;
    }

    // Indexing inserts a null slot for an unknown hash. Because slot is a reference, assigning to
    // it below stores the new record in the map.
    GIAtlasTextures*& slot = m_Atlases[atlasInfo->atlasHash];
    if (slot == nullptr)
    {
        // A new record starts with one reference, which stands for this caller; only later callers
        // add to the count.
        slot = new (AllocateWithLabel(sizeof(GIAtlasTextures), kMemGI, alignof(GIAtlasTextures), "", __LINE__)) GIAtlasTextures();
        slot->size = size;
    }
    else
        slot->references.fetch_add(1, std::memory_order_seq_cst);
    GIAtlasTextures& atlas = *slot;

    const int t = GetAtlasTextureForOutput(index);
    // Outputs 0 and 2 to 4 share texture 0, so whichever is requested first creates it and the
    // others find it here.
    Texture2D* texture = AtlasResolveTexture(atlas.textures[t]);
    if (texture == nullptr)
    {
        texture = CreateGIOutputTexture(size, size, kTexFormatRGBA32, 2, "Quarn GI SystemTex RGBM");
        atlas.textures[t] = texture != nullptr ? texture->GetInstanceID() : 0;
        atlas.dirty[t] = 1;
    }
    // Directional output also needs the system's normals, which go into texture 2 at the same
    // atlas offset. They are copied once per request, not on every commit.
    if (index == 1)
    {
        Texture2D* directionality = AtlasResolveTexture(atlas.textures[2]);
        if (directionality == nullptr)
        {
            directionality = CreateGIOutputTexture(size, size, kTexFormatRGBA32, 0, "Quarn GI SystemTex Directionality");
            atlas.textures[2] = directionality != nullptr ? directionality->GetInstanceID() : 0;
        }
        RadiosityData* record = m_RadiosityData.FindSystemData(info->radiositySystemHash);
        const RadiosityNormalTexture* normals = record != nullptr ? record->m_NormalTexture : nullptr;
        if (directionality != nullptr && normals != nullptr)
        {
            directionality->UnshareTextureData();
            if (SharedTextureData* data = directionality->GetTextureData())
            {
                // Clipped to the atlas: the normal texture's size comes from a file.
                uint8_t* pixels = data->GetPixels();
                const int32_t rowBytes = GetRowBytes(size, kTexFormatRGBA32);
                // A normal texture 16 wide at offset 120 in an atlas of 128 gives min(16, 8) = 8
                // columns. The source still advances by its full width of 16 texels per row, so
                // clipping does not skew the image.
                const int32_t columns = std::min<int32_t>(normals->width, size - info->atlasOffsetX);
                for (int32_t y = 0; y < normals->height && info->atlasOffsetY + y < size && columns > 0; ++y)
                    std::memcpy(pixels + static_cast<size_t>(info->atlasOffsetY + y) * rowBytes + static_cast<size_t>(info->atlasOffsetX) * 4,
                                normals->texels + static_cast<size_t>(y) * normals->width * 4, static_cast<size_t>(columns) * 4);
            }
        }
        atlas.dirty[2] = 1;
    }
    // The reference is already counted, so the system gets the record even if its texture could
    // not be created. Otherwise nothing could give that reference back.
    system.SetAtlas(&atlas);
    if (texture == nullptr)
        return nullptr;
    // Done before the pointer is taken, because the caller keeps writing through it and must hit
    // this texture's own pixels.
    texture->UnshareTextureData();
    SharedTextureData* data = texture->GetTextureData();
    if (data == nullptr)
        return nullptr;
    // Four bytes per texel across, one full atlas row per line down. With rows of 512 bytes,
    // offset (8, 2) gives 32 + 1024 = 1056 bytes.
    return data->GetPixels() + static_cast<size_t>(info->atlasOffsetX) * 4 +
           static_cast<size_t>(info->atlasOffsetY) * static_cast<size_t>(GetRowBytes(size, kTexFormatRGBA32));
}

bool EnlightenRuntimeManager::UploadAtlases()
{
    bool any = false;
    for (auto& entry : m_Atlases)
    {
        GIAtlasTextures& atlas = *entry.second;
        for (int i = 0; i < GIAtlasTextures::kTextureCount; ++i)
        {
            if (atlas.dirty[i] == 0)
                continue;
            // Cleared before the upload: a worker committing meanwhile sets the flag again and is
            // picked up next time. Clearing afterwards would lose that commit.
            atlas.dirty[i] = 0;
            any = true;
            if (Texture2D* texture = AtlasResolveTexture(atlas.textures[i]))
                texture->UploadPixels();
        }
    }
    return any;
}

// Sweeps both the live and the retired records. The record is destroyed before its entry is
// erased, since the entry holds the only pointer used to reach it, and erase supplies the next
// iterator.
void EnlightenRuntimeManager::ReleaseUnusedAtlases()
{
    for (auto it = m_Atlases.begin(); it != m_Atlases.end();)
    {
        if (it->second->references.load() == 0)
        {
            AtlasDestroy(it->second);
            it = m_Atlases.erase(it);
        }
        else
            ++it;
    }
    for (auto it = m_RetiredAtlases.begin(); it != m_RetiredAtlases.end();)
    {
        if ((*it)->references.load() == 0)
        {
            AtlasDestroy(*it);
            it = m_RetiredAtlases.erase(it);
        }
        else
            ++it;
    }
}

void EnlightenRuntimeManager::ReleaseAtlases()
{
    for (auto& entry : m_Atlases)
    {
        if (entry.second->references.load() > 0)
        {
            ErrorString("Attempting to release atlas texture that is in use. Cannot release texture.");
            // Systems still hold this record and write into its textures: freeing it here would leave
            // them writing into, and counting down, freed memory. It stays, out of reach of new
            // systems, until the last of them is gone.
            m_RetiredAtlases.push_back(entry.second);
        }
        else
            AtlasDestroy(entry.second);
    }
    // Drops the pointers only; each record has by now been destroyed or moved to the retired list.
    m_Atlases.clear();
}

Texture2D* EnlightenRuntimeManager::GetSystemOutputTexture(const AtlasedSystem& system, int32_t texture) const
{
    const GIAtlasTextures* atlas = system.GetAtlas();
    // The range test guards the array index: -1 and 3 both return null, as does a system without
    // an atlas.
    if (atlas == nullptr || texture < 0 || texture >= GIAtlasTextures::kTextureCount)
        return nullptr;
    return AtlasResolveTexture(atlas->textures[texture]);
}

// Builds one entry per atlas of the mapping, in mapping order, and finds the textures through the
// atlas's first system, since systems of one atlas share a record.
void EnlightenRuntimeManager::BindOutputTexturesToLightmaps()
{
    LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    std::vector<DynamicLightmapTextures> textures;
    const TextureID builtin = GetBuiltinBlackTextureId();
    for (const EnlightenSystemAtlasInformation& atlas : mapping.m_SystemAtlases)
    {
        Texture2D* found[3] = {nullptr, nullptr, nullptr};
        // The index is checked against the system list before use; an atlas with no valid first
        // system gets black textures without a warning.
        const EnlightenSystemInformation* first = atlas.firstSystemId >= 0 && static_cast<size_t>(atlas.firstSystemId) < mapping.m_Systems.size()
                                                      ? &mapping.m_Systems[static_cast<size_t>(atlas.firstSystemId)]
                                                      : nullptr;
        if (first != nullptr)
        {
            for (const GISystemSetEntry& entry : m_SystemSet.GetSorted())
            {
                // The mapping knows systems by radiosity hash while m_Systems is keyed by guid, so
                // the sorted set serves as the bridge. The search stops at the first match, even
                // if that system is not loaded.
                if (entry.radiosityHash != first->radiositySystemHash)
                    continue;
                auto system = m_Systems.find(entry.guid);
                if (system != m_Systems.end())
                    for (int t = 0; t < 3; ++t)
                        found[t] = GetSystemOutputTexture(*system->second, t);
                break;
            }
            // Only a missing irradiance texture is reported; the other two fall back to black
            // silently.
            if (found[0] == nullptr)
                WarningString(FormatToString("GI output for inputsystem: %s (%s) is missing.", HashToHexString(first->inputSystemHash).c_str(),
                                             HashToHexString(first->radiositySystemHash).c_str()));
        }
        DynamicLightmapTextures entry;
        entry.lightmap = found[0] != nullptr ? found[0]->GetGpuTextureId() : builtin;
        entry.directionality = found[1] != nullptr ? found[1]->GetGpuTextureId() : builtin;
        entry.normal = found[2] != nullptr ? found[2]->GetGpuTextureId() : builtin;
        // Added even when nothing was found, so that entry n always belongs to atlas n.
        textures.push_back(entry);
    }
    settings->SetDynamicLightmapTextures(textures.data(), static_cast<int32_t>(textures.size()));
}
