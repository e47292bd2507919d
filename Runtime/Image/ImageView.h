#pragma once
#include <cstdint>

#include "Runtime/Image/TextureFormat.h"

struct ColorRGBAf;
struct PixelLayout;

// Pixels somebody else owns: a format, a size, a row pitch and a data pointer. Copying a view copies
// the description, never the pixels. A view with null data is empty, and every operation leaves it
// alone. Only Init checks anything; views built by hand must keep data, size and row bytes consistent.
class ImageView
{
public:
    ImageView() = default;
    ImageView(int32_t width, int32_t height, int32_t rowBytes, TextureFormat format, void* data)
    {
        Init(width, height, rowBytes, format, data);
    }

    // Stores the description as given; keeps data only for a size of at least 1 x 1 and a format
    // with a pixel layout (1-8, 13-21 and kTexFormatABGR32).
    void Init(int32_t width, int32_t height, int32_t rowBytes, TextureFormat format, void* data);

    TextureFormat GetFormat() const { return m_Format; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetData() const { return m_Data; }
    bool HasData() const { return m_Data != nullptr; }

    // The part of this view inside the rectangle (x, y, width, height), sharing its pixels and row
    // bytes; empty where the rectangle misses the view.
    ImageView GetSubRect(int32_t x, int32_t y, int32_t width, int32_t height) const;
    // Copies source unscaled with its top-left corner at (x, y), converting its format, clipped to this view.
    void BlitAt(const ImageView& source, int32_t x, int32_t y) const;
    // The colour of the pixel at (x, y), which must lie inside the view: 8-bit channels as n / 255,
    // 4-bit ones as n x 17 / 255, 5- and 6-bit ones widened by repeating their top bits; formats
    // without colour (Alpha8) read white, formats without alpha read alpha 1. Only the four-channel
    // half and float formats are read among those; any other format is reported and reads
    // (1, 1, 1, 1), as does an empty view.
    ColorRGBAf GetPixel(int32_t x, int32_t y) const;
    // Fills the view with a colour; channels bit 0 writes the colour channels, bit 1 alpha.
    void Clear(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, uint32_t channels) const;

protected:
    TextureFormat m_Format = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RowBytes = 0;
    uint8_t* m_Data = nullptr;
};

// Whether views (and image buffers) of this format can hold data.
bool IsImageViewFormat(TextureFormat format);
// Bytes per pixel of a view format (4 for kTexFormatABGR32); 0 for formats without a layout.
int32_t ImageViewPixelBytes(TextureFormat format);

// The pixel layout of a view format; all zero for any other format, which the bitmap operations decline.
const PixelLayout& GetPixelLayoutForFormat(TextureFormat format);

// Copies source into destination, converting the format. mode 0 copies the overlapping top-left
// part unscaled, 1 scales with the nearest sample, 2 bilinearly; any other mode acts as 0.
void ConvertImagePixels(const ImageView& destination, const ImageView& source, int32_t mode);
// Reverses the order of the view's rows in place.
void FlipImageView(const ImageView& view);
// Fills levels 1 and up of the mip chain whose level 0 is at data; each level follows the one
// before it. data must hold the whole chain. Volume levels average pairs of slices byte by byte.
void BuildMipChainInPlace(uint8_t* data, int32_t width, int32_t height, int32_t depth, TextureFormat format);
// Fills everything outside the top-left usedWidth x usedHeight pixels by repeating the edge pixels
// of the used area to the right and downwards.
void ReplicateImageBorder(const ImageView& view, int32_t usedWidth, int32_t usedHeight);
