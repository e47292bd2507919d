#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Threads/ThreadSharedObject.h"

// The CPU pixels of a 2D texture or cubemap: imageCount images back to back, each imageSize bytes
// holding its mip chain (largest level first) when hasMips is set, then TextureDataPaddingBytes spare
// bytes. Shared by reference count with the render thread, which may still hold a block it has not
// uploaded yet; whoever writes makes a private copy first.
class SharedTextureData : public ThreadSharedObject
{
public:
    // A block under the label "Texture" whose pixels are allocated under pixelLabel; every byte is
    // 0xCD when fill is set. Null when the pixels cannot be allocated.
    static SharedTextureData* Create(MemoryLabel pixelLabel, int width, int height, TextureFormat format, uint32_t imageSize,
                                     int imageCount, bool hasMips, bool fill);
    // A private copy of the whole block; null when it cannot be allocated.
    SharedTextureData* Clone() const;

    SharedTextureData(MemoryLabel label, MemoryLabel pixelLabel, int width, int height, TextureFormat format, uint32_t imageSize,
                      int imageCount, bool hasMips, bool fill);

    uint8_t* GetPixels() { return m_Pixels; }
    const uint8_t* GetPixels() const { return m_Pixels; }
    // Bytes of all images, without the spare bytes.
    size_t GetDataSize() const { return size_t(m_ImageSize) * size_t(m_ImageCount); }
    size_t GetAllocatedSize() const { return m_AllocatedSize; }
    uint8_t* GetImagePixels(int image) { return m_Pixels + size_t(image) * m_ImageSize; }
    const uint8_t* GetImagePixels(int image) const { return m_Pixels + size_t(image) * m_ImageSize; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    TextureFormat GetFormat() const { return m_Format; }
    uint32_t GetImageSize() const { return m_ImageSize; }
    int GetImageCount() const { return m_ImageCount; }
    bool HasMips() const { return m_HasMips; }
    // The mip levels each image stores.
    int GetMipCount() const;

protected:
    ~SharedTextureData() override;

private:
    uint8_t* m_Pixels = nullptr;
    size_t m_AllocatedSize = 0;
    MemoryLabel m_PixelLabel;
    int m_Width;
    int m_Height;
    TextureFormat m_Format;
    uint32_t m_ImageSize;
    int m_ImageCount;
    bool m_HasMips;
};
