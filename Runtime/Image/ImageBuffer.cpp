/*
 * Manages the pixel storage behind an ImageView: one heap block per buffer, released by the
 * destructor and handed over by moves. Each operation that changes the shape updates size, format,
 * row bytes and pointer together. When an allocation fails, the new description stays and the
 * pointer is null, so callers must test HasData before using pixels. Reformat may keep the old
 * block, whereas ResizeConvert makes a new one and carries the image over.
 */
#include "Runtime/Image/ImageBuffer.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/Allocation.h"

#include <utility>

namespace
{
// The old and new byte measures of Reformat: height x row bytes + one pixel.
int64_t ImageBufferMeasure(int32_t height, int32_t rowBytes, TextureFormat format)
{
    return int64_t(height) * rowBytes + ImageViewPixelBytes(format);
}

// Row bytes of a description, or 0 when a row does not fit 32 bits.
int32_t ImageBufferRowBytes(int32_t width, TextureFormat format)
{
    // Multiplying in 64 bits lets an oversized row be seen before it is narrowed; a negative width
    // also ends as 0.
    const int64_t rowBytes = int64_t(width) * ImageViewPixelBytes(format);
    return rowBytes > 0 && rowBytes <= INT32_MAX ? int32_t(rowBytes) : 0;
}

uint8_t* AllocateImageStorage(int32_t width, int32_t height, TextureFormat format)
{
    const uint64_t bytes = ImageBuffer::ComputeStorageBytes(width, height, format);
    if (bytes == 0)
    {
        // Empty sizes and unsupported formats give null without a message; only a valid request
        // that is too large is reported.
        if (width > 0 && height > 0 && IsImageViewFormat(format))
            ErrorString(FormatToString("Image of %d x %d in format %d is too large", int(width), int(height), int(format)));
        return nullptr;
    }
    void* storage = AllocateAlignedWithLabel(size_t(bytes), 16, kMemNewDelete, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
    if (storage == nullptr)
        ErrorString(FormatToString("Out of memory allocating an image of %d x %d in format %d", int(width), int(height),
                                   int(format)));
    return static_cast<uint8_t*>(storage);
}
} // namespace

uint64_t ImageBuffer::ComputeStorageBytes(int32_t width, int32_t height, TextureFormat format)
{
    if (width <= 0 || height <= 0 || !IsImageViewFormat(format))
        return 0;
    const int32_t rowBytes = ImageBufferRowBytes(width, format);
    if (rowBytes == 0)
        return 0;
    // Both factors are below 2^31, so the product stays below 2^62 and cannot wrap in 64 bits.
    const uint64_t bytes = uint64_t(height) * uint64_t(rowBytes) + 16;
    // Offsets into the storage are taken in signed 64 bits and sizes in size_t.
    if (bytes > uint64_t(INT64_MAX) || bytes > uint64_t(SIZE_MAX))
        return 0;
    return bytes;
}

ImageBuffer::~ImageBuffer()
{
    FreeStorage();
}

ImageBuffer::ImageBuffer(ImageBuffer&& other) noexcept : ImageView(other)
{
    // Leaves a single owner, so the destructor of the moved-from buffer frees nothing.
    other.m_Data = nullptr;
}

ImageBuffer& ImageBuffer::operator=(ImageBuffer&& other) noexcept
{
    // Without this test a self-move would free the storage and lose the image.
    if (this != &other)
    {
        FreeStorage();
        static_cast<ImageView&>(*this) = other;
        other.m_Data = nullptr;
    }
    return *this;
}

void ImageBuffer::FreeStorage()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemNewDelete);
    m_Data = nullptr;
}

void ImageBuffer::Allocate(int32_t width, int32_t height, TextureFormat format)
{
    FreeStorage();
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = ImageBufferRowBytes(width, format);
    m_Data = AllocateImageStorage(width, height, format);
}

void ImageBuffer::Reformat(int32_t width, int32_t height, TextureFormat format, bool exactSize)
{
    // Measured from the current description, not from the block's real capacity. With a 4-byte
    // format, going from 8 x 8 to 4 x 4 keeps the block (260 >= 68), but going back allocates
    // again (68 < 260).
    const int64_t oldMeasure = ImageBufferMeasure(m_Height, m_RowBytes, m_Format);
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = ImageBufferRowBytes(width, format);
    const int64_t newMeasure = ImageBufferMeasure(m_Height, m_RowBytes, m_Format);
    const bool keep = m_Data != nullptr && ComputeStorageBytes(width, height, format) != 0 &&
                      (exactSize ? oldMeasure == newMeasure : oldMeasure >= newMeasure);
    // The kept bytes are neither cleared nor converted; they are simply seen under the new
    // description.
    if (keep)
        return;
    FreeStorage();
    m_Data = AllocateImageStorage(width, height, format);
}

void ImageBuffer::Assign(const ImageView& other, bool exactSize)
{
    if (&other == this)
        return;
    // This can free the old block before the pixels are read, so other must not be a separate view
    // into this buffer's storage.
    Reformat(other.GetWidth(), other.GetHeight(), other.GetFormat(), exactSize);
    if (HasData() && other.HasData())
        ConvertImagePixels(*this, other, 0);
}

void ImageBuffer::ResizeConvert(const ImageView& source, int32_t width, int32_t height, TextureFormat format, int32_t mode)
{
    uint8_t* storage = AllocateImageStorage(width, height, format);
    const int32_t rowBytes = ImageBufferRowBytes(width, format);
    // Without source pixels the new block is left unfilled.
    if (storage != nullptr && source.HasData())
        ConvertImagePixels(ImageView(width, height, rowBytes, format, storage), source, mode);
    // The source may be this buffer: its pixels are read above, before they are freed here.
    FreeStorage();
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = rowBytes;
    m_Data = storage;
}

void ImageBuffer::ReformatIfNeeded(int32_t width, int32_t height, TextureFormat format, int32_t mode)
{
    // Compares the description only, so a matching buffer returns at once even when it holds no
    // pixels.
    if (width != m_Width || height != m_Height || format != m_Format)
        ResizeConvert(*this, width, height, format, mode);
}
