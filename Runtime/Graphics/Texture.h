#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/TextureID.h"
#include "Runtime/Graphics/GLTextureSettings.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/ShaderTexture.h"
#include "Runtime/Utilities/dynamic_array.h"

class ImageView;
class SharedTextureData;

// The abstract base of every texture object. It owns what all texture kinds share: the sampler
// settings, the device texture id, the HDR encoding and stored colour space, the texel size and UV
// scale materials read, and the texture properties (users) that cache values of the texture.
// Main thread only.
class Texture : public NamedObject, public ShaderTexture
{
    QUARN_DECLARE_OBJECT_CLASS(Texture, NamedObject)
    DECLARE_TRANSFER_PASSES(override)
    explicit Texture(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Texture() override;

    // Class start-up and clean-up: the map from device texture id to texture, and the device's
    // texture reloader after a context loss.
    static void InitializeClass();
    static void CleanupClass();

    void ReleaseBeforeDestroy() override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    bool AssetFlag() const override { return true; }

    // 2 for 2D, 3 for volume, 4 for cube.
    int GetDimension() const override = 0;
    // Copies the pixels into the caller's image (converted and scaled to it); true on success.
    virtual bool ReadImage(const ImageView& image, int imageIndex) = 0;
    virtual TextureID GetGpuTextureId() const { return texID; }
    virtual int GetSourceWidth() const = 0;
    virtual int GetSourceHeight() const = 0;
    virtual bool CanSampleNonPowerOfTwo() const { return false; }
    int GetGpuWidth() const override { return GetSourceWidth(); }
    int GetGpuHeight() const override { return GetSourceHeight(); }
    virtual bool HasMips() const { return hasMips; }
    virtual int GetMipCount() const = 0;
    virtual void ApplySamplerSettings();
    // Deletes the device texture.
    virtual void ReleaseGpuCopy(bool force) = 0;
    // Uploads the device texture again.
    virtual void ReuploadGpuCopy() = 0;

    // What the shader properties read.
    TextureID GetTextureID() const override { return texID; }
    float GetTexelSizeX() const override { return texelSizeX; }
    float GetTexelSizeY() const override { return texelSizeY; }
    float GetUVScaleX() const override { return uvScaleX; }
    float GetUVScaleY() const override { return uvScaleY; }
    float GetMipBias() const override { return m_TextureSettings.m_MipBias; }
    int GetHDRUsageMode() const override { return m_LightmapFormat; }
    int GetColorSpace() const override { return m_ColorSpace; }
    void AddTextureUser(ShaderLang::TextureProperty* user) override;
    void RemoveTextureUser(ShaderLang::TextureProperty* user) override;
    size_t GetTextureUserCount() const { return textureUsers.size(); }

    // Setters that re-apply the sampler only when the value changes.
    void SetFilterMode(int mode);
    void SetWrapMode(int mode);
    void SetLightmapFormat(int value);
    void SetStoredColorSpace(int value);
    void SetStoredColorSpaceNoApply(int value) { m_ColorSpace = value; }
    void SetAnisoLevel(int level) { m_TextureSettings.m_Aniso = level; }
    GLTextureSettings& GetSettings() { return m_TextureSettings; }
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    int GetLightmapFormat() const { return m_LightmapFormat; }
    void SetUVScale(float x, float y);

    void NotifyMipBiasChanged();
    void NotifyUVScaleChanged();
    // Clears every user's back pointer, then frees the list.
    void DetachTextureUsers();

    // The map from device texture id to texture: an id already present keeps its texture.
    static void RegisterTextureId(TextureID id, Texture* texture);
    static void UnregisterTextureId(TextureID id);
    // The texture registered for the id, or null.
    static Texture* FindTextureById(TextureID id);

protected:
    // The colour-space word handed to the device: the stored colour space while the active colour
    // space is linear, else 0.
    int GetColorWordForDevice() const;

    GLTextureSettings m_TextureSettings;
    TextureID texID;
    SharedTextureData* texData = nullptr;
    int32_t m_LightmapFormat = 0;
    int32_t m_ColorSpace = 0;
    float uvScaleX = 1.0f;
    float uvScaleY = 1.0f;
    float texelSizeX = 1.0f;
    float texelSizeY = 1.0f;
    dynamic_array<ShaderLang::TextureProperty*> textureUsers;
    bool hasMips = false;
};

// Global texture policies (main thread).
void SetTextureQualityLevel(int level, bool reloadAll);
int GetTextureQualityLevel();
// Mode 0 off, 2 forced (limits 9..16), any other per texture (limits 1..16).
void SetAnisotropicFilteringMode(int mode);
void ApplyAnisotropicFilteringMode(int mode, bool force);
int GetAnisotropicFilteringMode();
// Limits outside 1..16 are reported and clamped into it.
void SetAnisotropyLimits(int minimum, int maximum);
void GetAnisotropyLimits(int& minimum, int& maximum);
// Every texture object: the device copy released (and, unless keepUsers, its users detached), then
// uploaded again; procedural textures are reloaded afterwards through their module's routine.
void ReloadAllTextures(bool release, bool reupload, bool force, bool keepUsers);
// The procedural-material module's reload of its textures (release, regenerate), run after the other
// textures by SetTextureQualityLevel (true, true) and ReloadAllTextures (its release and reupload).
using ProceduralTextureReloadRoutine = void (*)(bool release, bool regenerate);
void SetProceduralTextureReloadRoutine(ProceduralTextureReloadRoutine routine);
ProceduralTextureReloadRoutine GetProceduralTextureReloadRoutine();

// Uploads a 2D mip chain (levels back to back, largest first) to the current device, dropping
// skipLevels levels (never below an 8-texel top mip) and any level larger than the device takes. A
// chain that does not fit even at its last level goes up as one texel FF 80 80 FF of ARGB32.
void UploadTexture2DData(TextureID texture, const uint8_t* data, size_t dataSize, int width, int height, int mipCount,
                         TextureFormat format, uint32_t uploadFlags, int lightmapFormat, int colorSpace, int skipLevels);

// The source mip whose size best fits the destination; never negative.
int ComputeMipLevelForSize(int srcWidth, int srcHeight, int dstWidth, int dstHeight);
// Spare bytes allocated after every texture pixel buffer: the pixel size, 0 for compressed formats.
int TextureDataPaddingBytes(TextureFormat format);
bool IsCompressedTextureFormat(TextureFormat format);
// Byte sizes in 64 bits, so that large sides times large pixels never wrap. Empty sizes give 0.
uint64_t TextureImageBytes64(int width, int height, TextureFormat format);
uint64_t TextureMipChainBytes64(int width, int height, TextureFormat format, int mipCount);
