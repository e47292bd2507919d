/*
 * Declares the texture, the parameters of its baked pixels and the upload states. The serialized
 * fields describe the output, while the private ones track what is on the GPU and who owns the
 * texture. Loading resolves the format code on the loading thread and leaves uploads to PostLoad;
 * later uploads compare themselves with the recorded size and format.
 */
#pragma once
// A texture that receives one output of a procedural material's graph: the output's identifiers,
// how it is packed (format, mipmaps, alpha source) and, optionally, baked pixels that stand in for
// generation. The main thread uploads every generated output into it.
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/ProceduralMaterials/SubstanceTypes.h"
#include "Runtime/Serialize/PPtr.h"

class ProceduralMaterial;

// Describes the bytes in m_BakedData. Width 0 means that nothing is baked, and PostLoad and
// ReuploadGpuCopy test just that field.
struct TextureParameters
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipLevels = 0;
    int32_t textureFormat = 60;

    static const char* GetTypeString() { return "TextureParameters"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
};

// Says where the present GPU contents came from. PostLoad uploads baked data only over the first
// two states.
enum : int32_t
{
    kProceduralUploadNothing = 0,
    kProceduralUploadPlaceholder = 1,
    kProceduralUploadBaked = 3,
    kProceduralUploadGenerated = 4,
};
// Differs from the codes 33, 4 and 32 that a Format value can give, so a reset texture matches no
// generated output.
constexpr int32_t kProceduralNoFormat = 60;

// The texture format code of a Format value (0 -> 33, 1 -> 4, 2 -> 32, 3 -> 4).
TextureFormat ProceduralTextureFormatCode(int32_t format);

class ProceduralTexture : public Texture
{
    QUARN_DECLARE_OBJECT_CLASS(ProceduralTexture, Texture)
    DECLARE_TRANSFER_PASSES(override)

    enum : uint32_t
    {
        kDeviceTextureExists = 0x2,
        kRebindMaterialProperties = 0x4,
    };

    explicit ProceduralTexture(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~ProceduralTexture() override;

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    // Touches member fields only; the work that needs the device waits for PostLoad.
    void PostLoadOnLoadingThread() override { ResolveFormat(); }
    bool AssetFlag() const override { return false; }

    int GetDimension() const override { return 2; }
    bool ReadImage(const ImageView& image, int imageIndex) override;
    int GetSourceWidth() const override { return uploadedWidth; }
    int GetSourceHeight() const override { return uploadedHeight; }
    bool HasMips() const override { return uploadedMipCount != 1; }
    int GetMipCount() const override { return uploadedMipCount; }
    void ReleaseGpuCopy(bool) override { ReleaseGpuTexture(); }
    void ReuploadGpuCopy() override;

    void ResolveFormat();
    void UploadPlaceholder();
    void UploadBakedData();
    void UploadGeneratedData(SubstanceTexture& record);
    void ReleaseGpuTexture();
    void RebindMaterialProperties();
    bool CheckPixelAccess(const ImageView& target);
    // Forgets the uploaded size and format (0, 0, 0, no format).
    void ForgetUploadedSize();

    static ProceduralTexture* Create();
    static ProceduralTexture* Clone(ProceduralTexture& source, ProceduralMaterial* owner);

    ProceduralMaterial* GetOwner() const { return owner; }
    void SetOwner(ProceduralMaterial* material);
    // The low 32 bits hold the current identifier and the high 32 bits the stable one:
    // 0x0000000700000005 is current 5, stable 7.
    uint32_t GetCurrentIdentifier() const { return uint32_t(m_SubstanceTextureUID); }
    uint32_t GetStableIdentifier() const { return uint32_t(m_SubstanceTextureUID >> 32); }
    void SetCurrentIdentifier(uint32_t identifier)
    {
        // Replaces the low half only, so setting 9 on 0x0000000700000005 gives 0x0000000700000009.
        // The stable half must survive because it names the cache file, here 7.cache.
        m_SubstanceTextureUID = (m_SubstanceTextureUID & 0xFFFFFFFF00000000ull) | identifier;
    }
    uint32_t GetCurrentAlphaSource() const { return uint32_t(m_AlphaSourceUID); }
    uint32_t GetStableAlphaSource() const { return uint32_t(m_AlphaSourceUID >> 32); }
    // Uses the same split as the texture identifier and keeps the stable half.
    void SetCurrentAlphaSource(uint32_t identifier) { m_AlphaSourceUID = (m_AlphaSourceUID & 0xFFFFFFFF00000000ull) | identifier; }
    TextureFormat GetFormatCode() const { return formatCode; }
    int32_t GetUploadState() const { return uploadState; }
    uint32_t GetDeviceFlags() const { return deviceFlags; }
    int32_t GetUploadedFormat() const { return uploadedFormat; }
    std::vector<uint8_t>& GetBakedData() { return m_BakedData; }
    TextureParameters& GetBakedParameters() { return m_BakedParameters; }

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    uint64_t m_SubstanceTextureUID = 0;
    uint32_t preShuffleIdentifier = 0;
    int32_t m_Type = 0;
    int32_t m_AlphaSource = 0;
    uint64_t m_AlphaSourceUID = 0;
    bool m_AlphaSourceIsGrayscale = true;
    bool m_AlphaSourceIsInverted = false;
    int32_t m_Mipmaps = 0;
    int32_t m_Format = 0;
    // Set by Clone to the ID of the texture copied from; RebindMaterialProperties searches the
    // owner's sheet for it, and an ID of 0 means there is nothing to search for.
    TextureID sourceTextureID;

private:
    void FinishUpload(int width, int height, int mipCount, TextureFormat format);

    // Not owned. ReleaseBeforeDestroy looks it up again, as the material may have been destroyed
    // first.
    ProceduralMaterial* owner = nullptr;
    uint32_t deviceFlags = 0;
    int32_t uploadState = kProceduralUploadNothing;
    TextureFormat formatCode = 33;
    int32_t uploadedWidth = 0;
    int32_t uploadedHeight = 0;
    int32_t uploadedMipCount = 0;
    int32_t uploadedFormat = kProceduralNoFormat;
    // Filled by loading or by a readable generated output, and emptied after a baked upload.
    std::vector<uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;
};
