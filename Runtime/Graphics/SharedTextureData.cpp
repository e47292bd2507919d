/*
 * Allocates, copies and frees one block of texture pixels together with its spare bytes. Create
 * wraps the constructor and turns a failed pixel allocation into null, and Clone goes through
 * Create before copying the bytes.
 */
#include "Runtime/Graphics/SharedTextureData.h"

#include <cstring>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Memory/Allocation.h"

SharedTextureData::SharedTextureData(MemoryLabel label, MemoryLabel pixelLabel, int width, int height, TextureFormat format,
                                     uint32_t imageSize, int imageCount, bool hasMips, bool fill)
    : ThreadSharedObject(label), m_PixelLabel(pixelLabel), m_Width(width), m_Height(height), m_Format(format),
      m_ImageSize(imageSize), m_ImageCount(imageCount), m_HasMips(hasMips)
{
    const size_t bytes = GetDataSize() + size_t(TextureDataPaddingBytes(format));
    // A block of no bytes is valid: it keeps null pixels and an allocated size of 0.
    if (bytes == 0)
        return;
    m_Pixels = static_cast<uint8_t*>(
        AllocateAlignedWithLabel(bytes, 16, pixelLabel, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    // A constructor cannot return failure, so the allocated size stays 0 here and Create reads
    // that as the sign.
    if (m_Pixels == nullptr)
        return;
    m_AllocatedSize = bytes;
    if (fill)
        std::memset(m_Pixels, 0xCD, bytes);
}

SharedTextureData::~SharedTextureData()
{
    if (m_Pixels != nullptr)
        FreeWithLabel(m_Pixels, m_PixelLabel);
}

SharedTextureData* SharedTextureData::Create(MemoryLabel pixelLabel, int width, int height, TextureFormat format,
                                             uint32_t imageSize, int imageCount, bool hasMips, bool fill)
{
    auto* data = NewThreadShared<SharedTextureData>(kMemTexture, pixelLabel, width, height, format, imageSize, imageCount,
                                                    hasMips, fill);
    // Zero allocated bytes mean failure only if some were wanted; an empty block is returned as a
    // success.
    if (data->GetAllocatedSize() == 0 && data->GetDataSize() + size_t(TextureDataPaddingBytes(format)) != 0)
    {
        // The destructor is protected, so the object is given up through its reference count.
        data->DropReference();
        return nullptr;
    }
    return data;
}

SharedTextureData* SharedTextureData::Clone() const
{
    // No fill is needed, since the copy below overwrites the whole allocation, spare bytes
    // included.
    SharedTextureData* copy = Create(m_PixelLabel, m_Width, m_Height, m_Format, m_ImageSize, m_ImageCount, m_HasMips, false);
    if (copy != nullptr && m_AllocatedSize != 0)
        std::memcpy(copy->m_Pixels, m_Pixels, m_AllocatedSize);
    return copy;
}

int SharedTextureData::GetMipCount() const { return m_HasMips ? ComputeMipLevelCount(m_Width, m_Height, 1) : 1; }
