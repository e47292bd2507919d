/*
 * Describes pixels held in memory that the view does not own and clears, blits, converts, flips,
 * samples and extends them. A format selects a pixel layout from a table built on first use; the
 * view and that layout are then wrapped as a Bitmap for the blitting functions. GetPixel, the
 * averaging of volume slices and the border fill work on the bytes directly instead. Init decides
 * whether a view is usable: it drops the data pointer of one that is not, and the view operations
 * test that pointer before they touch pixels.
 */
#include "Runtime/Image/ImageView.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Image/Bitmap.h"
#include "Runtime/Image/FloatBitmap.h"
#include "Runtime/Image/PixelLayout.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Memory/Allocation.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kImageViewLayoutCount = 22; // formats 0-21; kTexFormatABGR32 is kept apart

// Slots 0 and 9-12 of byFormat are never handed out, because GetPixelLayoutForFormat tests the
// format before it indexes the array.
struct ImageViewLayouts
{
    PixelLayout byFormat[kImageViewLayoutCount];
    PixelLayout abgr32;
    PixelLayout none;
};

// The table is a function-local static, so it is built once, on the first call, and references
// into it stay valid afterwards.
const ImageViewLayouts& GetImageViewLayouts()
{
    static const ImageViewLayouts layouts = [] {
        ImageViewLayouts made;
        PixelLayout* l = made.byFormat;
        const uint32_t integer = kPixelLayoutInteger, half = kPixelLayoutHalf, single = kPixelLayoutFloat;
        // Alpha8 is written directly: the luminance kind, without the from-masks bit.
        PixelLayout& alpha8 = l[kTexFormatAlpha8];
        alpha8.flags = kPixelLayoutInteger | kPixelLayoutLuminance | 8;
        alpha8.alphaMask = 0xFF;
        alpha8.bitCounts[3] = 8;
        alpha8.topBits[0] = 255;
        alpha8.topBits[1] = 0;
        alpha8.topBits[2] = 0;
        alpha8.topBits[3] = 7;
        // Integer masks apply to the pixel read as a little-endian word. Here red is bits 8-11 and
        // alpha bits 12-15, the same positions GetPixel shifts down.
        SetPixelLayoutMasks(l[kTexFormatARGB4444], 16, 0x0F00, 0x00F0, 0x000F, 0xF000, integer);
        SetPixelLayoutMasks(l[kTexFormatRGB24], 24, 0xFF, 0xFF00, 0xFF0000, 0, integer);
        SetPixelLayoutMasks(l[kTexFormatRGBA32], 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, integer);
        // Alpha is the first byte in memory, so it has the lowest mask, 0xFF, and blue, the last
        // byte, has the highest.
        SetPixelLayoutMasks(l[kTexFormatARGB32], 32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF, integer);
        // For float and half layouts a mask names an element, not bits: alpha 1 is element 0, red
        // 2 is element 1, green 4 is element 2 and blue 8 is element 3.
        SetPixelLayoutMasks(l[kTexFormatARGBFloat], 128, 2, 4, 8, 1, single);
        SetPixelLayoutMasks(l[kTexFormatRGB565], 16, 0xF800, 0x07E0, 0x001F, 0, integer);
        SetPixelLayoutMasks(l[kTexFormatBGR24], 24, 0xFF0000, 0xFF00, 0xFF, 0, integer);
        SetPixelLayoutMasks(l[kTexFormatRGBA4444], 16, 0xF000, 0x0F00, 0x00F0, 0x000F, integer);
        SetPixelLayoutMasks(l[kTexFormatBGRA32], 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, integer);
        SetPixelLayoutMasks(l[kTexFormatRHalf], 16, 1, 0, 0, 0, half);
        SetPixelLayoutMasks(l[kTexFormatRGHalf], 32, 1, 2, 0, 0, half);
        SetPixelLayoutMasks(l[kTexFormatRGBAHalf], 64, 1, 2, 4, 8, half);
        SetPixelLayoutMasks(l[kTexFormatRFloat], 32, 1, 0, 0, 0, single);
        SetPixelLayoutMasks(l[kTexFormatRGFloat], 64, 1, 2, 0, 0, single);
        SetPixelLayoutMasks(l[kTexFormatRGBAFloat], 128, 1, 2, 4, 8, single);
        SetPixelLayoutMasks(l[kTexFormatRG16], 16, 0xFF00, 0x00FF, 0, 0, integer);
        SetPixelLayoutMasks(made.abgr32, 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF, integer);
        // The unusable layout is all zero bytes, bit counts and top bits included.
        std::memset(static_cast<void*>(&made.none), 0, sizeof(made.none));
        return made;
    }();
    return layouts;
}

// Negative sizes become 0 before the cast; -1 would otherwise turn into a huge unsigned width or
// height.
Bitmap ImageViewAsBitmap(const ImageView& view)
{
    return Bitmap(uint64_t(std::max(view.GetWidth(), 0)), uint64_t(std::max(view.GetHeight(), 0)), view.GetRowBytes(),
                  GetPixelLayoutForFormat(view.GetFormat()), view.GetData());
}
} // namespace

// Besides answering callers, this keeps the index into the 22-entry layout table in range.
// kTexFormatABGR32 passes too, but has its own layout outside the array.
bool IsImageViewFormat(TextureFormat format)
{
    return (format >= 1 && format <= 8) || (format >= 13 && format <= 21) || format == kTexFormatABGR32;
}

int32_t ImageViewPixelBytes(TextureFormat format)
{
    if (!IsImageViewFormat(format))
        return 0;
    // The layout stores bits, and BytesPerPixel shifts them right by 3: RGB565 gives 16 >> 3 = 2
    // and RGBAFloat 128 >> 3 = 16.
    return int32_t(GetPixelLayoutForFormat(format).BytesPerPixel());
}

const PixelLayout& GetPixelLayoutForFormat(TextureFormat format)
{
    const ImageViewLayouts& layouts = GetImageViewLayouts();
    // This has to be tested before the array lookup, since IsImageViewFormat also accepts
    // kTexFormatABGR32.
    if (format == kTexFormatABGR32)
        return layouts.abgr32;
    if (IsImageViewFormat(format))
        return layouts.byFormat[format];
    return layouts.none;
}

void ImageView::Init(int32_t width, int32_t height, int32_t rowBytes, TextureFormat format, void* data)
{
    // Format, size and row bytes are stored even when the data is refused, so a nonzero width does
    // not prove that there are pixels; HasData does.
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = rowBytes;
    const bool usable = data != nullptr && width >= 1 && height >= 1 && IsImageViewFormat(format);
    m_Data = usable ? static_cast<uint8_t*>(data) : nullptr;
}

ImageView ImageView::GetSubRect(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    ImageView part;
    if (m_Data == nullptr)
    {
        // The empty part keeps the format, but its size and row bytes stay 0.
        part.m_Format = m_Format;
        return part;
    }
    // The request is intersected with the view in 64 bits: a negative origin shortens the part
    // instead of shifting it, and huge sizes cannot wrap. A part kept at the requested width from the
    // clamped origin would reach past the request's right or bottom edge, and a conversion or blit
    // into it would overwrite pixels the caller never asked to change.
    const int64_t left = std::clamp<int64_t>(x, 0, m_Width);
    const int64_t top = std::clamp<int64_t>(y, 0, m_Height);
    // In a view 8 wide, x = -3 with width 10 gives left 0 and right 7, so 7 columns remain. With x
    // = 20 and width 5 both edges clamp to 8 and the part is empty.
    const int64_t right = std::clamp<int64_t>(int64_t(x) + width, 0, m_Width);
    const int64_t bottom = std::clamp<int64_t>(int64_t(y) + height, 0, m_Height);
    const int64_t partWidth = std::max<int64_t>(right - left, 0);
    const int64_t partHeight = std::max<int64_t>(bottom - top, 0);
    // Rows are stepped by the parent's row bytes, which may exceed width x pixel bytes. For an
    // empty part this pointer can lie past the pixels, but Init then discards it.
    uint8_t* start = m_Data + top * int64_t(m_RowBytes) + left * ImageViewPixelBytes(m_Format);
    part.Init(int32_t(partWidth), int32_t(partHeight), m_RowBytes, m_Format, start);
    return part;
}

void ImageView::BlitAt(const ImageView& source, int32_t x, int32_t y) const
{
    if (m_Data == nullptr || !source.HasData())
        return;
    BlitBitmapAt(ImageViewAsBitmap(*this), ImageViewAsBitmap(source), x, y);
}

namespace
{
float ImageViewByteChannel(uint8_t value) { return float(value) / 255.0f; }
// Multiplying by 17 repeats the nibble in both halves of a byte: 8 becomes 136 and 15 becomes 255.
// The mask lets callers pass a shifted word with higher bits still set.
float ImageViewNibbleChannel(uint32_t value) { return float((value & 15u) * 17u) / 255.0f; }
float ImageViewHalfChannel(const uint8_t* at)
{
    // Copying with memcpy avoids a misaligned read, as the pixel address need not be a multiple of
    // 2. The table entry's bits are then taken as the float.
    uint16_t half;
    std::memcpy(&half, at, sizeof(half));
    float value;
    std::memcpy(&value, &HalfToFloatTable[half], sizeof(value));
    return value;
}
// Assembling the word from bytes gives the same value on any host byte order and needs no
// alignment.
uint32_t ImageViewWord16(const uint8_t* at) { return uint32_t(at[0]) | uint32_t(at[1]) << 8; }
} // namespace

ColorRGBAf ImageView::GetPixel(int32_t x, int32_t y) const
{
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    if (m_Data == nullptr)
        return white;
    // The coordinates are widened before multiplying so that large images do not overflow 32 bits.
    // They are not checked against the size.
    const uint8_t* p = m_Data + ptrdiff_t(y) * m_RowBytes + ptrdiff_t(x) * ImageViewPixelBytes(m_Format);
    switch (m_Format)
    {
    case kTexFormatAlpha8: return ColorRGBAf(1.0f, 1.0f, 1.0f, ImageViewByteChannel(p[0]));
    case kTexFormatARGB4444:
    {
        const uint32_t word = ImageViewWord16(p);
        return ColorRGBAf(ImageViewNibbleChannel(word >> 8), ImageViewNibbleChannel(word >> 4), ImageViewNibbleChannel(word),
                          ImageViewNibbleChannel(word >> 12));
    }
    case kTexFormatRGB24: return ColorRGBAf(ImageViewByteChannel(p[0]), ImageViewByteChannel(p[1]), ImageViewByteChannel(p[2]), 1.0f);
    case kTexFormatRGBA32:
        return ColorRGBAf(ImageViewByteChannel(p[0]), ImageViewByteChannel(p[1]), ImageViewByteChannel(p[2]), ImageViewByteChannel(p[3]));
    case kTexFormatARGB32:
        return ColorRGBAf(ImageViewByteChannel(p[1]), ImageViewByteChannel(p[2]), ImageViewByteChannel(p[3]), ImageViewByteChannel(p[0]));
    case kTexFormatRGB565:
    {
        const uint32_t word = ImageViewWord16(p);
        // Red 16 widens to (16 << 3) | (16 >> 2) = 132, and green 32 to (32 << 2) | (32 >> 4) =
        // 130; full values reach 255 exactly.
        const uint32_t r = (word >> 11) & 31u, g = (word >> 5) & 63u, b = word & 31u;
        return ColorRGBAf(float((r << 3) | (r >> 2)) / 255.0f, float((g << 2) | (g >> 4)) / 255.0f, float((b << 3) | (b >> 2)) / 255.0f,
                          1.0f);
    }
    case kTexFormatBGR24: return ColorRGBAf(ImageViewByteChannel(p[2]), ImageViewByteChannel(p[1]), ImageViewByteChannel(p[0]), 1.0f);
    case kTexFormatRGBA4444:
    {
        const uint32_t word = ImageViewWord16(p);
        return ColorRGBAf(ImageViewNibbleChannel(word >> 12), ImageViewNibbleChannel(word >> 8), ImageViewNibbleChannel(word >> 4),
                          ImageViewNibbleChannel(word));
    }
    case kTexFormatBGRA32:
        return ColorRGBAf(ImageViewByteChannel(p[2]), ImageViewByteChannel(p[1]), ImageViewByteChannel(p[0]), ImageViewByteChannel(p[3]));
    case kTexFormatRGBAHalf:
        return ColorRGBAf(ImageViewHalfChannel(p), ImageViewHalfChannel(p + 2), ImageViewHalfChannel(p + 4), ImageViewHalfChannel(p + 6));
    case kTexFormatRGBAFloat:
    {
        ColorRGBAf color;
        // The raw copy relies on ColorRGBAf holding its floats in the pixel's order: red, green,
        // blue, alpha.
        std::memcpy(&color, p, sizeof(color));
        return color;
    }
    // Some formats that views can hold also end here, among them ARGBFloat, RG16, kTexFormatABGR32
    // and the one- and two-channel half and float formats.
    default:
        ErrorString("Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of "
                    "supported compressed formats.");
        return white;
    }
}

void ImageView::Clear(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, uint32_t channels) const
{
    if (m_Data == nullptr)
        return;
    // The packing matches ClearColorLayout whatever the view's own format is: opaque red becomes
    // 0xFFFF0000.
    const uint32_t color = uint32_t(alpha) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue);
    ClearBitmap(ImageViewAsBitmap(*this), color, channels);
}

void ConvertImagePixels(const ImageView& destination, const ImageView& source, int32_t mode)
{
    // With an empty source the destination keeps its old contents, so freshly allocated storage
    // stays uninitialised.
    if (!destination.HasData() || !source.HasData())
        return;
    if (mode < 0 || mode > 2)
        mode = 0;
    BlitBitmap(ImageViewAsBitmap(destination), ImageViewAsBitmap(source), mode);
}

void FlipImageView(const ImageView& view)
{
    if (!view.HasData())
        return;
    FlipBitmapVertically(ImageViewAsBitmap(view));
}

void BuildMipChainInPlace(uint8_t* data, int32_t width, int32_t height, int32_t depth, TextureFormat format)
{
    const int64_t pixelBytes = TextureFormatPixelBytes(format);
    if (data == nullptr || pixelBytes == 0 || width < 1 || height < 1 || depth < 1)
        return;
    const int32_t levels = ComputeMipLevelCount(width, height, depth);
    uint8_t* level = data;
    uint8_t* sliceTemp = nullptr;
    int64_t w = width, h = height, d = depth;
    // Each pass reads level i and writes level i + 1, hence one pass fewer than there are levels.
    for (int32_t i = 0; i + 1 < levels; ++i)
    {
        // Levels are packed without padding. For 8 x 4 pixels of 4 bytes, level 1 starts at byte
        // 128 and level 2 at 128 + 32 = 160.
        uint8_t* next = level + pixelBytes * w * h * d;
        // Sizes halve rounding down and stop at 1, so a width of 5 goes to 2 and then 1.
        const int64_t nw = std::max<int64_t>(w / 2, 1), nh = std::max<int64_t>(h / 2, 1), nd = std::max<int64_t>(d / 2, 1);
        if (d < 2)
        {
            const ImageView current(int32_t(w), int32_t(h), int32_t(pixelBytes * w), format, level);
            const ImageView smaller(int32_t(nw), int32_t(nh), int32_t(pixelBytes * nw), format, next);
            ConvertImagePixels(smaller, current, 2);
        }
        else
        {
            const int64_t sliceBytes = pixelBytes * w * h, nextSliceBytes = pixelBytes * nw * nh;
            // Sized by the first volume level that needs it; later levels are smaller.
            if (sliceTemp == nullptr)
                sliceTemp = static_cast<uint8_t*>(AllocateWithLabel(size_t(pixelBytes + nextSliceBytes), kMemTempAlloc, 16, "", __LINE__));
            const ImageView temp(int32_t(nw), int32_t(nh), int32_t(pixelBytes * nw), format, sliceTemp);
            // Slices 2j and 2j + 1 make output slice j. Since nd is d / 2 here, 2j + 1 stays below
            // d: depth 5 gives the pairs (0, 1) and (2, 3).
            for (int64_t j = 0; j < nd; ++j)
            {
                uint8_t* out = next + j * nextSliceBytes;
                const ImageView even(int32_t(w), int32_t(h), int32_t(pixelBytes * w), format, level + 2 * j * sliceBytes);
                const ImageView odd(int32_t(w), int32_t(h), int32_t(pixelBytes * w), format, level + (2 * j + 1) * sliceBytes);
                ConvertImagePixels(ImageView(int32_t(nw), int32_t(nh), int32_t(pixelBytes * nw), format, out), even, 2);
                // The even slice is already shrunk into its final place; the odd one goes to the
                // scratch slice so that both can be averaged.
                ConvertImagePixels(temp, odd, 2);
                // The sum is computed as int, so 255 + 255 does not wrap; the shift rounds down,
                // and 3 and 4 average to 3.
                for (int64_t k = 0; k < nextSliceBytes; ++k)
                    out[k] = uint8_t((out[k] + sliceTemp[k]) >> 1);
            }
        }
        // Once the depth reaches 1, the remaining levels take the single-slice branch above.
        level = next;
        w = nw;
        h = nh;
        d = nd;
    }
    if (sliceTemp != nullptr)
        FreeWithLabel(sliceTemp, kMemTempAlloc);
}

void ReplicateImageBorder(const ImageView& view, int32_t usedWidth, int32_t usedHeight)
{
    const int64_t pixelBytes = ImageViewPixelBytes(view.GetFormat());
    if (!view.HasData() || pixelBytes == 0 || usedWidth < 1 || usedHeight < 1)
        return;
    const int64_t width = view.GetWidth(), height = view.GetHeight(), rowBytes = view.GetRowBytes();
    // A used area larger than the view has no border; clamping keeps the copies inside the rows.
    const int64_t u = std::min<int64_t>(usedWidth, width), v = std::min<int64_t>(usedHeight, height);
    uint8_t* data = view.GetData();
    for (int64_t y = 0; y < v; ++y)
    {
        uint8_t* row = data + y * rowBytes;
        // The source is the last used pixel of the same row. In an 8 x 8 view with 5 x 3 used,
        // columns 5-7 of rows 0-2 repeat column 4.
        const uint8_t* edge = row + (u - 1) * pixelBytes;
        for (int64_t x = u; x < width; ++x)
            std::memcpy(row + x * pixelBytes, edge, size_t(pixelBytes));
    }
    const uint8_t* lastRow = data + (v - 1) * rowBytes;
    // 16 bytes hold the largest view pixel, 128 bits; a larger format would need more room here.
    uint8_t corner[16];
    std::memcpy(corner, lastRow + (u - 1) * pixelBytes, size_t(pixelBytes));
    for (int64_t y = v; y < height; ++y)
    {
        uint8_t* row = data + y * rowBytes;
        // Only the used columns come from the last used row; the rest of the row repeats the
        // corner pixel. In the 5 x 3 example, rows 3-7 take five pixels of row 2, then pixel (4,
        // 2) three times.
        std::memcpy(row, lastRow, size_t(u * pixelBytes));
        for (int64_t x = u; x < width; ++x)
            std::memcpy(row + x * pixelBytes, corner, size_t(pixelBytes));
    }
}
