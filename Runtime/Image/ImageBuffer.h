#pragma once
#include <cstdint>

#include "Runtime/Image/ImageView.h"

// An image view that owns its pixels. Storage exists only for a size of at least 1 x 1 in a view
// format; otherwise the data pointer is null. Rows are packed: row bytes = width x bytes per pixel.
class ImageBuffer : public ImageView
{
public:
    ImageBuffer() = default;
    ImageBuffer(int32_t width, int32_t height, TextureFormat format) { Allocate(width, height, format); }
    ~ImageBuffer();
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;
    ImageBuffer(ImageBuffer&& other) noexcept;
    ImageBuffer& operator=(ImageBuffer&& other) noexcept;

    // Replaces the description and storage; the pixels are uninitialised.
    void Allocate(int32_t width, int32_t height, TextureFormat format);
    // Changes the description without converting pixels. The storage is kept when it is large
    // enough (or, with exactSize, exactly as large); otherwise it is replaced.
    void Reformat(int32_t width, int32_t height, TextureFormat format, bool exactSize);
    // Becomes a copy of other in other's format.
    void Assign(const ImageView& other, bool exactSize);
    // New storage of the given description, filled from source by ConvertImagePixels with the
    // scaling mode. source may be this buffer.
    void ResizeConvert(const ImageView& source, int32_t width, int32_t height, TextureFormat format, int32_t mode);
    // ResizeConvert from itself when the size or format differs from the current one.
    void ReformatIfNeeded(int32_t width, int32_t height, TextureFormat format, int32_t mode);

    // Bytes of storage a description takes (height x row bytes + 16), or 0 when it gets none: an
    // empty size, a format without pixels, or a size that does not fit in memory.
    static uint64_t ComputeStorageBytes(int32_t width, int32_t height, TextureFormat format);

private:
    void FreeStorage();
};
