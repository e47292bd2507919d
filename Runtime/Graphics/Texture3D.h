#pragma once
#include <cstdint>

#include "Runtime/Graphics/Texture.h"

// A volume texture: width x height x depth uncompressed texels (formats 1-9) with an optional mip
// chain, kept in one plain buffer and uploaded as one volume device texture where the device has them.
class Texture3D : public Texture
{
    QUARN_DECLARE_OBJECT_CLASS(Texture3D, Texture)
    DECLARE_TRANSFER_PASSES(override)
    explicit Texture3D(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Texture3D() override;

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void ResetToDefaults() override;
    size_t GetExtraMemoryUsage() const override { return m_DataSize; }

    int GetDimension() const override { return 3; }
    bool ReadImage(const ImageView& image, int imageIndex) override;
    int GetSourceWidth() const override { return m_Width; }
    int GetSourceHeight() const override { return m_Height; }
    bool HasMips() const override { return m_HasVolumeMips; }
    int GetMipCount() const override;
    void ReleaseGpuCopy(bool force) override { DestroyGpuTexture(); }
    void ReuploadGpuCopy() override { UploadToDevice(true); }

    // Checks the sides (powers of two up to 2048) and the format; false with the texture unchanged.
    bool InitTexture(int width, int height, int depth, TextureFormat format, bool mipmaps);
    void Apply(bool updateMips);
    void RebuildMips();
    void UploadToDevice(bool force);
    void DestroyGpuTexture();

    int GetDepth() const { return m_Depth; }
    TextureFormat GetFormat() const { return m_Format; }
    uint8_t* GetData() { return m_Data; }
    uint32_t GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_IsUploaded; }

private:
    void FreeData();

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    TextureFormat m_Format = kTexFormatARGB32;
    uint8_t* m_Data = nullptr;
    uint32_t m_DataSize = 0;
    bool m_HasVolumeMips = false;
    bool m_IsUploaded = false;
};

// Bytes of a volume's levels 0 .. mipCount - 1; a side of 0 counts as one texel.
uint64_t ComputeVolumeTextureBytes(int width, int height, int depth, TextureFormat format, int mipCount);
