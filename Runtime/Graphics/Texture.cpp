/*
 * Implements the state shared by all texture kinds and the global policies that act on every
 * texture. A texture takes a device id when constructed, pushes sampler settings to the device
 * through ApplySamplerSettings, and keeps a list of shader properties (users) that hold a raw
 * pointer back to it and receive its mip bias and UV scale. The quality, anisotropy and reload
 * functions change global state, then walk the texture objects to re-apply or re-upload them. The
 * last part drops mip levels before upload and computes mip levels and byte sizes.
 */
#include "Runtime/Graphics/Texture.h"

#include <algorithm>
#include <map>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenshotGraphics.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/PropertySheet.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Texture, kAbstractClass, .initialize = &Texture::InitializeClass,
                             .cleanup = &Texture::CleanupClass);

namespace
{
constexpr int32_t kTextureProceduralClassID = 186;
constexpr int kTextureForcedAnisoMin = 9;
constexpr int kTextureForcedAnisoMax = 16;

// The engine's map from device texture id to texture object. The device keeps its own map from id to
// back-end record (TextureIdMap); this one only answers which object owns an id.
std::map<uint64_t, Texture*>* g_TextureObjectsById = nullptr;
int g_TextureQualityLevel = 0;
int g_TextureAnisoMode = 1;
int g_TextureUserMinAniso = 1;
int g_TextureUserMaxAniso = 16;

ProceduralTextureReloadRoutine g_ProceduralTextureReload = nullptr;

// Keeps the users attached: the texture objects survive a context loss, so the properties can go
// on pointing at them.
void ReuploadAllTexturesAfterContextLoss() { ReloadAllTextures(true, true, false, true); }

// The texture objects, resolved by instance ID (loaded when needed), without procedural ones.
std::vector<Texture*> CollectTextureObjects()
{
    // IDs are gathered first and resolved one by one, as resolving may load an object. Procedural
    // textures are left out because the callers reload those through g_ProceduralTextureReload.
    std::vector<int32_t> ids;
    FindObjectIDsOfClass(ClassIDs::Texture, &ids, false);
    std::vector<Texture*> textures;
    textures.reserve(ids.size());
    for (int32_t id : ids)
    {
        Object* object = ResolvePPtr(id);
        if (object == nullptr || object->GetClassID() == kTextureProceduralClassID)
            continue;
        textures.push_back(static_cast<Texture*>(object));
    }
    return textures;
}
} // namespace

Texture::Texture(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    // Without a device the id keeps its default value.
    if (GfxDevice* device = GetExecutingGfxDevicePtr())
        texID = device->AllocateTextureId();
}

// After ReleaseBeforeDestroy the user list is already empty and this does nothing. Otherwise it
// keeps the properties from holding a pointer to a dead texture.
Texture::~Texture() { DetachTextureUsers(); }

void Texture::InitializeClass()
{
    // RegisterTextureId may already have made the map; replacing it here would lose its entries.
    if (g_TextureObjectsById == nullptr)
        g_TextureObjectsById = new std::map<uint64_t, Texture*>();
    // The whole set is read, one entry changed and the set written back, so the other reloaders
    // stay installed.
    GraphicsResourceReloaders reloaders = GetGraphicsResourceReloaders();
    reloaders.reuploadAllTextures = &ReuploadAllTexturesAfterContextLoss;
    SetGraphicsResourceReloaders(reloaders);
    InstallScreenshotGraphicsHooks();
}

void Texture::CleanupClass()
{
    RemoveScreenshotGraphicsHooks();
    delete g_TextureObjectsById;
    g_TextureObjectsById = nullptr;
    GraphicsResourceReloaders reloaders = GetGraphicsResourceReloaders();
    // Clears the entry only while it still holds this file's routine, leaving a replacement
    // installed by someone else in place.
    if (reloaders.reuploadAllTextures == &ReuploadAllTexturesAfterContextLoss)
    {
        reloaders.reuploadAllTextures = nullptr;
        SetGraphicsResourceReloaders(reloaders);
    }
}

// Adds nothing to the base class's data: the sampler settings, m_LightmapFormat and m_ColorSpace
// are not transferred at this level.
template<class TransferFunction>
void Texture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
IMPLEMENT_TRANSFER_PASSES(Texture)
INSTANTIATE_TRANSFER_ROUTINE(Texture)

void Texture::ReleaseBeforeDestroy()
{
    // The map entry and the device id are both given up through texID, so it is reset only after
    // these two calls. The base class's release comes last.
    UnregisterTextureId(texID);
    if (GfxDevice* device = GetExecutingGfxDevicePtr())
        device->ReleaseTextureId(texID);
    texID = TextureID();
    DetachTextureUsers();
    NamedObject::ReleaseBeforeDestroy();
}

void Texture::CheckConsistency() { m_TextureSettings.CheckConsistency(); }

void Texture::ResetToDefaults()
{
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

// Worked out on each call rather than cached, so it follows the active colour space at the time of
// the call.
int Texture::GetColorWordForDevice() const { return GetActiveColorSpace() == 1 ? m_ColorSpace : 0; }

void Texture::ApplySamplerSettings()
{
    m_TextureSettings.Apply(texID, GetDimension(), HasMips(), GetColorWordForDevice());
    // Users are handed the mip bias rather than asking for it, so they must be told whenever the
    // settings are applied.
    NotifyMipBiasChanged();
}

// An unchanged value costs no device call. Values written through GetSettings or SetAnisoLevel
// skip this path and need an explicit ApplySamplerSettings.
void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySamplerSettings();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySamplerSettings();
}

void Texture::SetLightmapFormat(int value)
{
    if (m_LightmapFormat == value)
        return;
    m_LightmapFormat = value;
    ApplySamplerSettings();
}

void Texture::SetStoredColorSpace(int value)
{
    if (m_ColorSpace == value)
        return;
    m_ColorSpace = value;
    ApplySamplerSettings();
}

// The scale concerns only the shader properties, so no sampler is applied.
void Texture::SetUVScale(float x, float y)
{
    uvScaleX = x;
    uvScaleY = y;
    NotifyUVScaleChanged();
}

// Does not look for an existing entry or detach the property from another texture, so callers add
// a property once and remove it from its old texture first.
void Texture::AddTextureUser(ShaderLang::TextureProperty* user)
{
    if (user == nullptr)
        return;
    // Capacity grows 1, 2, 4, 8 and so on, so repeated additions seldom reallocate.
    if (textureUsers.capacity() == textureUsers.size())
        textureUsers.reserve(textureUsers.empty() ? 1 : textureUsers.size() * 2);
    textureUsers.push_back(user);
    user->texture = this;
}

void Texture::RemoveTextureUser(ShaderLang::TextureProperty* user)
{
    // The last entry fills the gap, so order is not kept: removing A from A, B, C leaves C, B. A
    // property not listed here is left untouched, since its back pointer may belong to another
    // texture.
    auto found = std::find(textureUsers.begin(), textureUsers.end(), user);
    if (found == textureUsers.end())
        return;
    *found = textureUsers.back();
    textureUsers.pop_back();
    user->texture = nullptr;
}

void Texture::NotifyMipBiasChanged()
{
    for (ShaderLang::TextureProperty* user : textureUsers)
        user->SetMipBias(m_TextureSettings.m_MipBias);
}

void Texture::NotifyUVScaleChanged()
{
    for (ShaderLang::TextureProperty* user : textureUsers)
        user->SetTexelScale(uvScaleX, uvScaleY);
}

void Texture::DetachTextureUsers()
{
    for (ShaderLang::TextureProperty* user : textureUsers)
        user->texture = nullptr;
    // Moving in a fresh array drops the old storage, which clearing might keep, and the new one
    // carries the same memory label.
    dynamic_array<ShaderLang::TextureProperty*> empty(textureUsers.get_memory_label());
    textureUsers = std::move(empty);
}

void Texture::RegisterTextureId(TextureID id, Texture* texture)
{
    if (g_TextureObjectsById == nullptr)
        g_TextureObjectsById = new std::map<uint64_t, Texture*>();
    // emplace does not overwrite, so handing an id to another texture requires UnregisterTextureId
    // first.
    g_TextureObjectsById->emplace(id.m_ID, texture);
}

void Texture::UnregisterTextureId(TextureID id)
{
    // Erasing an id that was never registered does nothing, so release can call this
    // unconditionally.
    if (g_TextureObjectsById != nullptr)
        g_TextureObjectsById->erase(id.m_ID);
}

Texture* Texture::FindTextureById(TextureID id)
{
    if (g_TextureObjectsById == nullptr)
        return nullptr;
    auto found = g_TextureObjectsById->find(id.m_ID);
    return found != g_TextureObjectsById->end() ? found->second : nullptr;
}

void SetTextureQualityLevel(int level, bool reloadAll)
{
    if (level == g_TextureQualityLevel)
        return;
    g_TextureQualityLevel = level;
    // Sprite coordinates follow the device size of their texture, which the level changes.
    MarkAllSpritesDirty();
    // Without a reload, textures keep their present device copies, and the new level is merely
    // stored for later uploads.
    if (!reloadAll)
        return;
    for (Texture* texture : CollectTextureObjects())
    {
        texture->ReleaseGpuCopy(false);
        texture->ReuploadGpuCopy();
    }
    if (g_ProceduralTextureReload != nullptr)
        g_ProceduralTextureReload(true, true);
}

void SetProceduralTextureReloadRoutine(ProceduralTextureReloadRoutine routine) { g_ProceduralTextureReload = routine; }
ProceduralTextureReloadRoutine GetProceduralTextureReloadRoutine() { return g_ProceduralTextureReload; }

int GetTextureQualityLevel() { return g_TextureQualityLevel; }

void SetAnisotropicFilteringMode(int mode) { ApplyAnisotropicFilteringMode(mode, false); }

// The new limits are stored before any sampler is re-applied. Passing force repeats the work for
// an unchanged mode.
void ApplyAnisotropicFilteringMode(int mode, bool force)
{
    if (mode == g_TextureAnisoMode && !force)
        return;
    g_TextureAnisoMode = mode;
    if (mode == 2)
        SetAnisotropyLimits(kTextureForcedAnisoMin, kTextureForcedAnisoMax);
    else if (mode == 0)
        SetAnisotropyLimits(1, 1);
    else
        SetAnisotropyLimits(1, 16);
    std::vector<Object*> textures;
    // Unlike CollectTextureObjects, this does not filter out procedural textures, so their
    // samplers are re-applied too.
    FindObjectsOfClass(ClassIDs::Texture, &textures, false);
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySamplerSettings();
}

int GetAnisotropicFilteringMode() { return g_TextureAnisoMode; }

// Stores the limits without touching any sampler; ApplyAnisotropicFilteringMode follows up with
// the re-apply itself.
void SetAnisotropyLimits(int minimum, int maximum)
{
    // Out-of-range limits are reported and kept; each device limits the level it samples with to
    // what it can do.
    if (minimum <= 0)
        ErrorString("gUserMinAniso < 1");
    if (maximum > 16)
        ErrorString("gUserMaxAniso > 16");
    g_TextureUserMinAniso = minimum;
    g_TextureUserMaxAniso = maximum;
}

void GetAnisotropyLimits(int& minimum, int& maximum)
{
    minimum = g_TextureUserMinAniso;
    maximum = g_TextureUserMaxAniso;
}

void ReloadAllTextures(bool release, bool reupload, bool force, bool keepUsers)
{
    // Each texture is released and uploaded again before the next one is handled, so the device
    // copies are not all gone at once.
    for (Texture* texture : CollectTextureObjects())
    {
        if (release)
        {
            texture->ReleaseGpuCopy(force);
            if (!keepUsers)
                texture->DetachTextureUsers();
        }
        if (reupload)
            texture->ReuploadGpuCopy();
    }
    if (g_ProceduralTextureReload != nullptr)
        g_ProceduralTextureReload(release, reupload);
    MarkAllSpritesDirty();
}

void UploadTexture2DData(TextureID texture, const uint8_t* data, size_t dataSize, int width, int height, int mipCount,
                         TextureFormat format, uint32_t uploadFlags, int lightmapFormat, int colorSpace, int skipLevels)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // Index of the last level, which caps both kinds of dropping so that at least one level
    // remains.
    const int last = std::max(mipCount - 1, 0);
    int skip = std::min(skipLevels, last);
    // Quality dropping never makes the top mip narrower or lower than 8 texels.
    while (skip >= 1 && ((width >> skip) < 8 || (height >> skip) < 8))
        --skip;
    const uint8_t* const end = data + dataSize;
    int dropped = 0;
    // Steps past the current top level and halves the sides, stopping at 1. The advance is limited
    // to the bytes left, so a short buffer ends at its end instead of running beyond it.
    auto dropLevel = [&]() {
        const uint64_t levelBytes = TextureImageBytes64(width, height, format);
        data += std::min<uint64_t>(levelBytes, uint64_t(end - data));
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        ++dropped;
    };
    // For a 64x32 chain asked to skip 3, 32 >> 3 is 4 and too low, while 32 >> 2 is 8, so two
    // levels go and 16x8 becomes the top.
    for (int i = 0; i < skip; ++i)
        dropLevel();
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    // The device limit overrides the 8-texel floor: with a maximum of 4096, a 16384x4 chain drops
    // two levels and starts at 4096x1.
    while (dropped < last && (width > maxSize || height > maxSize))
        dropLevel();
    // Reached when the levels ran out first; a single-level image over the limit has nothing to
    // drop and comes straight here.
    if (width > maxSize || height > maxSize)
    {
        static const uint8_t kTooLargeTexel[4] = {0xFF, 0x80, 0x80, 0xFF};
        device->UploadTexture2D(texture, 2, kTooLargeTexel, 4, 1, 1, kTexFormatARGB32, 1, uploadFlags, lightmapFormat, colorSpace);
        return;
    }
    device->UploadTexture2D(texture, 2, data, int(end - data), width, height, format, mipCount - dropped, uploadFlags,
                            lightmapFormat, colorSpace);
}

namespace
{
// Rounds up: 5 and 8 both give 3, and values of 1 or less give 0. Stopping at 31 keeps the shift
// within an int.
int TextureCeilLog2(int value)
{
    int bits = 0;
    while (bits < 31 && (1 << bits) < value)
        ++bits;
    return bits;
}
} // namespace

// The side needing the larger reduction decides: 1024x512 into 256x256 gives 10 - 8 = 2 and 9 - 8
// = 1, so level 2, which is 256x128. The result is not limited to the levels a texture has, so
// callers must do that.
int ComputeMipLevelForSize(int srcWidth, int srcHeight, int dstWidth, int dstHeight)
{
    const int byWidth = TextureCeilLog2(srcWidth) - TextureCeilLog2(dstWidth);
    const int byHeight = TextureCeilLog2(srcHeight) - TextureCeilLog2(dstHeight);
    return std::max({0, byWidth, byHeight});
}

// Tests ranges of enum values, so it depends on the order of TextureFormat: a format inserted
// inside a range counts as compressed.
bool IsCompressedTextureFormat(TextureFormat format)
{
    return (format >= kTexFormatDXT1 && format <= kTexFormatDXT5) ||
           (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatATC_RGBA) ||
           (format >= kTexFormatEAC_R11 && format <= kTexFormatASTC_RGBA_12x12);
}

int TextureDataPaddingBytes(TextureFormat format)
{
    return IsCompressedTextureFormat(format) ? 0 : TextureFormatPixelBytes(format);
}

uint64_t TextureImageBytes64(int width, int height, TextureFormat format)
{
    if (width <= 0 || height <= 0)
        return 0;
    // A positive pixel size marks a format with whole bytes per pixel. The sides are widened
    // before multiplying: 65536x16384 at 4 bytes is exactly 2^32, which 32 bits cannot hold.
    const int pixelBytes = TextureFormatPixelBytes(format);
    if (pixelBytes > 0)
        return uint64_t(width) * uint64_t(height) * uint64_t(pixelBytes);
    // Compressed levels take at most one byte per texel, so sides that fit an int never wrap here.
    return ComputeImageByteSize(width, height, format);
}

uint64_t TextureMipChainBytes64(int width, int height, TextureFormat format, int mipCount)
{
    if (width <= 0 || height <= 0)
        return 0;
    uint64_t total = 0;
    // Shifting a 32-bit int by 32 or more is undefined, and from level 31 on each side is 1
    // anyway. At 4 bytes per pixel, 8x2 with 4 levels totals 64 + 16 + 8 + 4 = 92. Levels past 1x1
    // each add another 1x1 image.
    for (int i = 0; i < mipCount; ++i)
        total += TextureImageBytes64(i < 31 ? std::max(width >> i, 1) : 1, i < 31 ? std::max(height >> i, 1) : 1, format);
    return total;
}
