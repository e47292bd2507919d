/*
 * Fills one texture from three possible sources: a 1x1 placeholder, baked pixels from the
 * serialized object, or an output generated for its material. PostLoad resolves the owner and the
 * format code, then picks baked pixels or the placeholder; UploadGeneratedData can replace either
 * later. These uploads share texID, deviceFlags and uploadState, and ReleaseGpuTexture puts the
 * state back to nothing, which lets a later PostLoad upload again. ReadImage works from the CPU
 * pixels in m_BakedData, so it succeeds only while they are held. A clone waits for its first
 * generated upload before it replaces its source in the owner's property sheet.
 */
#include "Runtime/ProceduralMaterials/ProceduralTexture.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ProceduralMaterials/ProceduralMaterial.h"
#include "Runtime/ProceduralMaterials/SubstanceSystem.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/PropertySheet.h"

// Materials reference their textures by reference, so stored textures must be producible.
QUARN_IMPLEMENT_OBJECT_CLASS(ProceduralTexture, kConcreteClass);

namespace
{
// Largest side accepted for uploads and for the temporary buffer in ReadImage. At 16384 x 16384,
// four bytes per texel make 1 GiB for level 0, and a row of 65536 bytes still fits an int.
constexpr int kProceduralMaxSide = 16384;

// Bytes of levels 0 .. mipCount - 1, or 0 when the description is not a sane texture.
uint64_t ProceduralLevelsBytes(int width, int height, int mipCount, TextureFormat format)
{
    // The count is held to the full chain: a 4x4 RGBA32 texture with 3 levels needs 64 + 16 + 4 =
    // 84 bytes, while a count of 4 returns 0. Both upload paths treat 0 as a refusal.
    if (width <= 0 || height <= 0 || width > kProceduralMaxSide || height > kProceduralMaxSide || mipCount <= 0 ||
        mipCount > ComputeMipLevelCount(width, height, 1))
        return 0;
    return TextureMipChainBytes64(width, height, format, mipCount);
}
} // namespace

// Formats 1 and 3 share one code, so the code alone cannot tell them apart; CheckPixelAccess
// therefore tests m_Format itself.
TextureFormat ProceduralTextureFormatCode(int32_t format)
{
    switch (format)
    {
        case 1: return kTexFormatRGBA32;
        case 2: return kTexFormatPVRTC_RGB4;
        case 3: return kTexFormatRGBA32;
        default: return kTexFormatPVRTC_RGBA4;
    }
}

ProceduralTexture::ProceduralTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

ProceduralTexture::~ProceduralTexture() = default;

// The order of the fields and the Align calls after the bools and the byte array are part of the
// stored layout, so a binary read depends on both staying as they are.
template<class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    transfer.Transfer(m_SubstanceTextureUID, "m_SubstanceTextureUID");
    transfer.Transfer(m_Type, "Type");
    transfer.Transfer(m_AlphaSource, "AlphaSource");
    transfer.Transfer(m_AlphaSourceUID, "m_AlphaSourceUID");
    transfer.Transfer(m_AlphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
    transfer.Align();
    transfer.Transfer(m_AlphaSourceIsInverted, "m_AlphaSourceIsInverted");
    transfer.Align();
    transfer.Transfer(m_Mipmaps, "m_Mipmaps");
    transfer.Transfer(m_Format, "Format");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData");
    transfer.Align();
    transfer.Transfer(m_BakedParameters, "m_BakedParameters");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    // A stored value outside 0 to 3, such as 7, becomes 0 before ResolveFormat derives the format
    // code from it.
    if (m_Format < 0 || m_Format > 3)
        m_Format = 0;
}
IMPLEMENT_TRANSFER_PASSES(ProceduralTexture)

void ProceduralTexture::SetOwner(ProceduralMaterial* material)
{
    // The raw pointer and the stored reference change together, because ReleaseBeforeDestroy looks
    // the owner up again through the reference. A null material is stored as instance ID 0.
    owner = material;
    m_SubstanceMaterial = PPtr<ProceduralMaterial>(material != nullptr ? material->GetInstanceID() : 0);
}

// Runs on the loading thread and again in PostLoad. Repeating it is harmless: the code depends on
// m_Format alone, and a lightmap format already changed from 3 to 4 stays 4.
void ProceduralTexture::ResolveFormat()
{
    formatCode = ProceduralTextureFormatCode(m_Format);
    if (m_LightmapFormat == 3)
        m_LightmapFormat = 4;
}

// Chooses the first GPU contents. The owner is resolved only when bit 0x2 of the mode is clear and
// SetOwner has not supplied one already.
void ProceduralTexture::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    if ((loadMode & 0x2) == 0 && owner == nullptr && !m_SubstanceMaterial.IsNull())
    {
        Object* object = ResolvePPtr(m_SubstanceMaterial.GetInstanceID());
        // The class is checked before the cast because the stored ID may resolve to an object of
        // another type, in which case the owner stays null.
        if (object != nullptr && IsDerivedFrom(object->GetClassID(), ClassIDs::ProceduralMaterial))
            owner = static_cast<ProceduralMaterial*>(object);
    }
    ResolveFormat();
    // Baked pixels may replace nothing or a placeholder, but never an earlier baked or generated
    // upload. Parameters without data, as left after UploadBakedData empties the vector, lead to
    // the placeholder if nothing is uploaded.
    if (m_BakedParameters.width != 0 && !m_BakedData.empty())
    {
        if (uploadState == kProceduralUploadNothing || uploadState == kProceduralUploadPlaceholder)
            UploadBakedData();
    }
    else if (uploadState == kProceduralUploadNothing)
        UploadPlaceholder();
}

// Uploads one texel so that the texture ID is usable before real pixels arrive. The uploaded size
// is not recorded: on a texture never filled it stays 0, so the first generated output sees a
// mismatch and releases the placeholder.
void ProceduralTexture::UploadPlaceholder()
{
    ReleaseGpuTexture();
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    static const uint8_t kPlaceholderTexel[4] = {0xFF, 0x00, 0x00, 0xFF};
    device->UploadTexture2D(texID, 2, kPlaceholderTexel, 4, 1, 1, kTexFormatARGB32, 1, 2, m_LightmapFormat, 0);
    RegisterTextureId(texID, this);
    deviceFlags |= kDeviceTextureExists;
    uploadState = kProceduralUploadPlaceholder;
    m_TextureSettings.Apply(texID, 2, false, 0);
}

// Records what the GPU now holds, for the size getters and for the comparison in the next
// UploadGeneratedData. The callers set uploadState and apply the sampler settings themselves.
void ProceduralTexture::FinishUpload(int width, int height, int mipCount, TextureFormat format)
{
    RegisterTextureId(texID, this);
    deviceFlags |= kDeviceTextureExists;
    uploadedWidth = width;
    uploadedHeight = height;
    uploadedMipCount = mipCount;
    uploadedFormat = format;
}

void ProceduralTexture::UploadBakedData()
{
    const TextureParameters& baked = m_BakedParameters;
    const uint64_t needed = ProceduralLevelsBytes(baked.width, baked.height, baked.mipLevels, baked.textureFormat);
    // The upload reads every level the parameters name, so a shorter block would be read past its
    // end. For 4x4 RGBA32 with 3 levels, 80 stored bytes fall short of 84 and the placeholder is
    // used instead; extra bytes are ignored.
    if (needed == 0 || needed > m_BakedData.size())
    {
        char message[256];
        std::snprintf(message, sizeof(message), "ProceduralTexture %s: baked data is shorter than its parameters describe",
                      GetName());
        ErrorStringObject(message, GetInstanceID());
        UploadPlaceholder();
        return;
    }
    ReleaseGpuTexture();
    if (GetGfxDevicePtr() == nullptr)
        return;
    texelSizeX = 1.0f / float(baked.width);
    texelSizeY = 1.0f / float(baked.height);
    UploadTexture2DData(texID, m_BakedData.data(), size_t(needed), baked.width, baked.height, baked.mipLevels, baked.textureFormat, 2,
                        m_LightmapFormat, GetColorWordForDevice(), GetTextureQualityLevel());
    FinishUpload(baked.width, baked.height, baked.mipLevels, baked.textureFormat);
    uploadState = kProceduralUploadBaked;
    m_TextureSettings.Apply(texID, 2, baked.mipLevels != 1, GetColorWordForDevice());
    // Only the pixels are dropped. The parameters keep their width, which is how ReuploadGpuCopy
    // knows there is baked data to read again from the file.
    m_BakedData.clear();
}

// Takes one generated output. With no buffer, no device or an invalid size it returns early, and
// the texture keeps its present contents. The pixels must already be in formatCode, since the size
// is computed for that format.
void ProceduralTexture::UploadGeneratedData(SubstanceTexture& record)
{
    // Zero stands for the full chain. The resolved count is written back into the caller's record,
    // so a 256x256 output leaves here with 9.
    if (record.mipmapCount == 0)
        record.mipmapCount = uint8_t(ComputeMipLevelCount(record.width, record.height, 1));
    const int width = record.width;
    const int height = record.height;
    const int mipCount = record.mipmapCount;
    const uint64_t size = ProceduralLevelsBytes(width, height, mipCount, formatCode);
    if (size == 0 || record.buffer == nullptr || GetGfxDevicePtr() == nullptr)
        return;
    uint32_t mode = 0;
    // An output of the same size, mip count and format goes into the existing GPU texture with
    // mode 0. Any difference releases that texture first and uploads with mode 2.
    if (uploadedWidth != width || uploadedHeight != height || uploadedMipCount != mipCount || uploadedFormat != formatCode)
    {
        ReleaseGpuTexture();
        mode = 2;
    }
    texelSizeX = 1.0f / float(width);
    texelSizeY = 1.0f / float(height);
    UploadTexture2DData(texID, static_cast<const uint8_t*>(record.buffer), size_t(size), width, height, mipCount, formatCode, mode,
                        m_LightmapFormat, GetColorWordForDevice(), GetTextureQualityLevel());
    FinishUpload(width, height, mipCount, formatCode);
    // A readable owner gets a CPU copy of level 0 for CheckPixelAccess, 256 * 256 * 4 = 262144
    // bytes for a 256x256 output. Other formats are not copied, as the size assumes four bytes per
    // texel.
    if (owner != nullptr && owner->IsReadable() && (formatCode == kTexFormatRGBA32 || formatCode == kTexFormatARGB32))
    {
        const uint8_t* pixels = static_cast<const uint8_t*>(record.buffer);
        m_BakedData.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
        m_BakedParameters = TextureParameters{width, height, mipCount, formatCode};
    }
    if ((deviceFlags & kRebindMaterialProperties) != 0)
        RebindMaterialProperties();
    m_TextureSettings.Apply(texID, 2, mipCount != 1, GetColorWordForDevice());
    uploadState = kProceduralUploadGenerated;
}

// Does nothing unless a texture exists, so repeated calls are harmless. The flag and the state are
// reset even when there is no device left to delete through. The recorded size stays until
// ForgetUploadedSize or the next upload.
void ProceduralTexture::ReleaseGpuTexture()
{
    if ((deviceFlags & kDeviceTextureExists) == 0)
        return;
    if (GfxDevice* device = GetGfxDevicePtr())
        device->DeleteTexture(texID);
    deviceFlags &= ~kDeviceTextureExists;
    uploadState = kProceduralUploadNothing;
}

// No valid output has width 0, so after this the next UploadGeneratedData finds a mismatch and
// takes its release path.
void ProceduralTexture::ForgetUploadedSize()
{
    uploadedWidth = 0;
    uploadedHeight = 0;
    uploadedMipCount = 0;
    uploadedFormat = kProceduralNoFormat;
}

// Restores the GPU contents from baked data, held in memory or read again. A texture whose baked
// width is 0 has no such source and is left alone.
void ProceduralTexture::ReuploadGpuCopy()
{
    if (m_BakedParameters.width == 0)
        return;
    if (!m_BakedData.empty())
    {
        UploadBakedData();
        return;
    }
    // Baked data leaves memory once uploaded: it is read again from the texture's file, whose post-load
    // step uploads it.
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->RereadObject(*this, GetInstanceID());
}

// Finds the owner's properties that still show the clone's source, by comparing texture IDs, and
// points them at this texture.
void ProceduralTexture::RebindMaterialProperties()
{
    // A clone's material still binds the textures of the material it was cloned from.
    if (owner != nullptr && sourceTextureID.m_ID != 0)
    {
        ShaderLang::PropertySheet& sheet = owner->GetPropertySheet();
        // The matching names are gathered first because SetTexture changes the sheet whose
        // textures the loop above is walking.
        std::vector<int32_t> ids;
        for (const auto& entry : sheet.GetTextures())
            if (entry.second.property != nullptr && entry.second.property->textureID == sourceTextureID)
                ids.push_back(entry.first);
        for (int32_t id : ids)
        {
            sheet.SetTexture(id, this);
            owner->SetTexture(id, this);
        }
    }
    // Cleared even when there was no owner or no source, so the search runs once per request and
    // not at every upload.
    deviceFlags &= ~kRebindMaterialProperties;
}

// Copies level 0 of the CPU pixels into the target, converting to its format. A wrong format or an
// unreadable owner gives a warning; missing or unsuitable pixels just return false.
bool ProceduralTexture::CheckPixelAccess(const ImageView& target)
{
    const std::string materialName = owner != nullptr ? owner->GetName() : "";
    if (m_Format != 1)
    {
        WarningStringObject("Substance " + materialName + " should be set to RAW in order to use GetPixels32 on its texture outputs.",
                            GetInstanceID());
        return false;
    }
    if (owner == nullptr || !owner->IsReadable())
    {
        WarningStringObject("The isReadable property of Substance " + materialName +
                                " should be set to true in order to use GetPixels32 on its texture outputs.",
                            GetInstanceID());
        return false;
    }
    const TextureParameters& baked = m_BakedParameters;
    // The product is taken in 64 bits so that large stored sides cannot wrap and pass the test.
    // The data is empty after a baked upload, so reading fails until a generated output refills
    // it.
    if (m_BakedData.empty() || (baked.textureFormat != kTexFormatRGBA32 && baked.textureFormat != kTexFormatARGB32) ||
        baked.width <= 0 || baked.height <= 0 || uint64_t(baked.width) * uint64_t(baked.height) * 4 > m_BakedData.size())
        return false;
    ImageView source(baked.width, baked.height, baked.width * 4, baked.textureFormat, m_BakedData.data());
    ConvertImagePixels(target, source, 0);
    return true;
}

// Needs RGBA32 as the first destination. An RGBA32 image is filled directly; for another format
// the pixels go through a temporary buffer and are then converted into the caller's image. The
// image index is ignored.
bool ProceduralTexture::ReadImage(const ImageView& image, int)
{
    std::vector<uint8_t> temporary;
    ImageView target = image;
    if (image.GetFormat() != kTexFormatRGBA32)
    {
        // The sides are checked before the buffer is sized from them. A refused size leaves an
        // empty view, which the HasData test turns into a plain false.
        if (m_BakedParameters.width <= 0 || m_BakedParameters.height <= 0 || m_BakedParameters.width > kProceduralMaxSide ||
            m_BakedParameters.height > kProceduralMaxSide)
            target = ImageView();
        else
        {
            temporary.resize(size_t(m_BakedParameters.width) * size_t(m_BakedParameters.height) * 4);
            target = ImageView(m_BakedParameters.width, m_BakedParameters.height, m_BakedParameters.width * 4, kTexFormatRGBA32,
                               temporary.data());
        }
    }
    if (!target.HasData())
        return false;
    if (!CheckPixelAccess(target))
    {
        ErrorStringObject("Texture data not accessible.", GetInstanceID());
        return false;
    }
    if (image.GetFormat() != kTexFormatRGBA32)
        ConvertImagePixels(image, target, 0);
    return true;
}

// Undoes every link to this texture before the base class finishes: first the substance system's,
// then the owner's, then the GPU texture.
void ProceduralTexture::ReleaseBeforeDestroy()
{
    // The owner is taken from the live objects only: a material destroyed first must not be reached.
    owner = nullptr;
    if (!m_SubstanceMaterial.IsNull())
    {
        Object* object = InstanceIDMapFind(m_SubstanceMaterial.GetInstanceID());
        if (object != nullptr && IsDerivedFrom(object->GetClassID(), ClassIDs::ProceduralMaterial))
            owner = static_cast<ProceduralMaterial*>(object);
    }
    if (SubstanceSystem* system = GetSubstanceSystem())
    {
        // The removal waits for the worker's job on the owner; the object lock is not held meanwhile.
        ObjectTableUnlockScope unlocked;
        system->RemoveTexture(this);
    }
    // The owner's list holds raw pointers, so every slot naming this texture is nulled, or it
    // would dangle once the object is gone.
    if (owner != nullptr)
        for (ProceduralTexture*& slot : owner->GetResolvedTextures())
            if (slot == this)
                slot = nullptr;
    ReleaseGpuTexture();
    Texture::ReleaseBeforeDestroy();
}

// Returns null when the storage cannot be allocated. The instance ID is assigned before PostLoad,
// whose error messages report it; PostLoad then gives the new texture its first upload.
ProceduralTexture* ProceduralTexture::Create()
{
    void* memory = AllocateObjectStorage<ProceduralTexture>(kMemTexture);
    if (memory == nullptr)
        return nullptr;
    ProceduralTexture* texture = ::new (memory) ProceduralTexture(kMemTexture, kCreateObjectDefault);
    AssignNewInstanceID(texture);
    texture->ResetToDefaults();
    texture->PostLoad(kPostLoadCreated);
    return texture;
}

// Copies the description of an output, not its pixels or baked data, so the clone depends on
// generation for its contents.
ProceduralTexture* ProceduralTexture::Clone(ProceduralTexture& source, ProceduralMaterial* material)
{
    ProceduralTexture* texture = Create();
    if (texture == nullptr)
        return nullptr;
    texture->SetOwner(material);
    texture->m_SubstanceTextureUID = source.m_SubstanceTextureUID;
    texture->m_Type = source.m_Type;
    texture->m_AlphaSource = source.m_AlphaSource;
    texture->m_AlphaSourceUID = source.m_AlphaSourceUID;
    texture->m_AlphaSourceIsGrayscale = source.m_AlphaSourceIsGrayscale;
    texture->m_AlphaSourceIsInverted = source.m_AlphaSourceIsInverted;
    texture->m_Mipmaps = source.m_Mipmaps;
    texture->m_Format = source.m_Format;
    // Create has already run PostLoad, before m_Format was copied, so the resolved code has to be
    // copied as well.
    texture->formatCode = source.formatCode;
    texture->sourceTextureID = source.GetTextureID();
    texture->SetName(source.GetName());
    // Added with |= because the placeholder upload in Create has already set kDeviceTextureExists,
    // which ReleaseGpuTexture relies on.
    texture->deviceFlags |= kRebindMaterialProperties;
    texture->SetLightmapFormat(source.GetLightmapFormat());
    texture->SetStoredColorSpace(source.m_ColorSpace);
    return texture;
}
