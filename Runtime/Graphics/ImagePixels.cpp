/*
 * Reads, writes and samples pixels of images held as raw bytes in various texture formats,
 * converting them to and from float or 32-bit colours. The single-pixel and rectangle writers
 * share one packing switch and refuse block-compressed formats. The two rectangle readers share a
 * template that checks the bounds, then either decodes the blocks around the rectangle into a
 * temporary RGBA region or reads pixel by pixel through an ImageView. Bilinear sampling is built
 * on these readers. No state is kept between calls, and whoever asks for a decoded region has to
 * release it.
 */
#include "Runtime/Graphics/ImagePixels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Utilities/HalfFloat.h"

namespace
{
const char* const kImagePixelsWriteFormatMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
const char* const kImagePixelsReadFormatMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of supported "
    "compressed formats.";

// Float to an n-bit channel: 0 below 0 (NaN included), the top value above 1, else rounded.
uint32_t ImagePixelsQuantize(float value, uint32_t top)
{
    // Written as a negated test because a comparison with NaN is false; NaN and negative values
    // must not reach the conversion to unsigned below, which is undefined for them.
    if (!(value >= 0.0f))
        return 0;
    if (value > 1.0f)
        return top;
    // Adding a half before truncating rounds to nearest: 0.5 with a top of 255 gives 127.5 + 0.5 =
    // 128, and with a top of 15 gives 8.
    return uint32_t(value * float(top) + 0.5f);
}

uint8_t ImagePixelsByte(float value) { return uint8_t(ImagePixelsQuantize(value, 255)); }

// Stores the low byte first whatever the machine's byte order, and at an address of any alignment:
// 0xF800 (full red in 5-6-5) becomes the bytes 00 F8.
void ImagePixelsStoreWord16(uint8_t* at, uint32_t word)
{
    at[0] = uint8_t(word);
    at[1] = uint8_t(word >> 8);
}

// Packs one colour into the pixel at p. False for a format without a writer.
bool ImagePixelsPack(uint8_t* p, TextureFormat format, const ColorRGBAf& c)
{
    switch (format)
    {
    case kTexFormatAlpha8: p[0] = ImagePixelsByte(c.a); return true;
    case kTexFormatARGB4444:
        // The name gives the channels from the top bits down, so opaque red is 0xFF00. In RGBA4444
        // below, the same colour is 0xF00F.
        ImagePixelsStoreWord16(p, ImagePixelsQuantize(c.a, 15) << 12 | ImagePixelsQuantize(c.r, 15) << 8 |
                                      ImagePixelsQuantize(c.g, 15) << 4 | ImagePixelsQuantize(c.b, 15));
        return true;
    case kTexFormatRGB24:
        p[0] = ImagePixelsByte(c.r);
        p[1] = ImagePixelsByte(c.g);
        p[2] = ImagePixelsByte(c.b);
        return true;
    case kTexFormatRGBA32:
        p[0] = ImagePixelsByte(c.r);
        p[1] = ImagePixelsByte(c.g);
        p[2] = ImagePixelsByte(c.b);
        p[3] = ImagePixelsByte(c.a);
        return true;
    case kTexFormatARGB32:
        p[0] = ImagePixelsByte(c.a);
        p[1] = ImagePixelsByte(c.r);
        p[2] = ImagePixelsByte(c.g);
        p[3] = ImagePixelsByte(c.b);
        return true;
    case kTexFormatRGB565:
        ImagePixelsStoreWord16(p, ImagePixelsQuantize(c.r, 31) << 11 | ImagePixelsQuantize(c.g, 63) << 5 | ImagePixelsQuantize(c.b, 31));
        return true;
    case kTexFormatRGBA4444:
        ImagePixelsStoreWord16(p, ImagePixelsQuantize(c.r, 15) << 12 | ImagePixelsQuantize(c.g, 15) << 8 |
                                      ImagePixelsQuantize(c.b, 15) << 4 | ImagePixelsQuantize(c.a, 15));
        return true;
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
    {
        // Only the channels the format has are converted and copied, so 2, 4 or 8 bytes are
        // written and the next pixel is left alone.
        const int channels = format == kTexFormatRHalf ? 1 : format == kTexFormatRGHalf ? 2 : 4;
        uint16_t halves[4];
        FloatToHalfChannels(channels, c, halves);
        std::memcpy(p, halves, size_t(channels) * sizeof(uint16_t));
        return true;
    }
    case kTexFormatRFloat: std::memcpy(p, &c.r, sizeof(float)); return true;
    case kTexFormatRGFloat:
        std::memcpy(p, &c.r, sizeof(float));
        std::memcpy(p + 4, &c.g, sizeof(float));
        return true;
    // Copies the colour object whole, which relies on ColorRGBAf being four floats in r, g, b, a
    // order.
    case kTexFormatRGBAFloat: std::memcpy(p, &c, sizeof(c)); return true;
    default: return false;
    }
}

// The formats the rectangle writer takes (the single-pixel writer also takes the 4444 formats).
bool ImagePixelsHasRectWriter(TextureFormat format)
{
    // The half and float formats are tested as one run of enum values. A format added between them
    // would pass this test without a case in ImagePixelsPack, whose result the rectangle writer
    // doesn't look at.
    return (format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatRGBA32 || format == kTexFormatARGB32 ||
            format == kTexFormatRGB565 || (format >= kTexFormatRHalf && format <= kTexFormatRGBAFloat));
}

// The uncompressed formats the rectangle readers take.
bool ImagePixelsHasRectReader(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatRGB565:
    case kTexFormatBGRA32:
    case kTexFormatRGBAHalf:
    case kTexFormatRGBAFloat: return true;
    default: return false;
    }
}

// Repeats the top bits in the freed low bits so that both ends of the range are reached: 0 stays
// 0, 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
uint8_t ImagePixelsWiden5(uint32_t c) { return uint8_t((c << 3) | (c >> 2)); }
// The same for six bits: 63 becomes 252 | 3 = 255, and 32 becomes 128 | 2 = 130.
uint8_t ImagePixelsWiden6(uint32_t c) { return uint8_t((c << 2) | (c >> 4)); }

// A pixel of a rectangle reader's format as 32-bit colour: byte formats directly, the 5-6-5 channels
// widened, halves and floats through PackColorRGBA32.
ColorRGBA32 ImagePixelsRead32(const ImageView& view, int x, int y)
{
    const uint8_t* p = view.GetData() + ptrdiff_t(y) * view.GetRowBytes() + ptrdiff_t(x) * TextureFormatPixelBytes(view.GetFormat());
    switch (view.GetFormat())
    {
    case kTexFormatAlpha8: return ColorRGBA32(255, 255, 255, p[0]);
    case kTexFormatRGB24: return ColorRGBA32(p[0], p[1], p[2], 255);
    case kTexFormatRGBA32: return ColorRGBA32(p[0], p[1], p[2], p[3]);
    case kTexFormatARGB32: return ColorRGBA32(p[1], p[2], p[3], p[0]);
    case kTexFormatBGRA32: return ColorRGBA32(p[2], p[1], p[0], p[3]);
    case kTexFormatRGB565:
    {
        // Puts the word together from bytes, low byte first, to match ImagePixelsStoreWord16.
        const uint32_t word = uint32_t(p[0]) | uint32_t(p[1]) << 8;
        return ColorRGBA32(ImagePixelsWiden5((word >> 11) & 31u), ImagePixelsWiden6((word >> 5) & 63u), ImagePixelsWiden5(word & 31u), 255);
    }
    // Of the formats ImagePixelsHasRectReader lets through, the half and float RGBA ones end up
    // here.
    default: return PackColorRGBA32(view.GetPixel(x, y));
    }
}

ColorRGBAf ImagePixelsUnpack32(const uint8_t* p)
{
    return ColorRGBAf(float(p[0]) / 255.0f, float(p[1]) / 255.0f, float(p[2]) / 255.0f, float(p[3]) / 255.0f);
}

// The bounds checks shared by both rectangle readers; the last failing test is the one reported.
bool ImagePixelsCheckReadRect(int width, int height, int x, int y, int w, int h)
{
    // Returns at once, so the messages below can take the width and height as positive.
    if (w <= 0 || h <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    char message[256];
    message[0] = '\0';
    if (x < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", y);
    // 64-bit sums: a rectangle near the int limits must not wrap into the image.
    if (int64_t(x) + w > width)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", x, w, width);
    if (int64_t(y) + h > height)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", y, h, height);
    // An empty message means that no test failed. A rectangle with x = -1 that also reaches past
    // the top edge is reported once, for its height.
    if (message[0] != '\0')
    {
        ErrorString(message);
        return false;
    }
    return true;
}

// Reads a checked rectangle through the per-pixel function, decoding compressed formats first.
template<class Color, class FromDecoded, class FromView>
bool ImagePixelsReadRect(const uint8_t* pixels, int width, int height, TextureFormat format, int x, int y, int w, int h, Color* colors,
                         FromDecoded fromDecoded, FromView fromView)
{
    if (!ImagePixelsCheckReadRect(width, height, x, y, w, h))
        return false;
    if (IsCompressedTextureFormat(format))
    {
        int regionX = 0, regionY = 0, rowPixels = 0;
        // The region starts at a block corner, at or before the rectangle's own corner, and can be
        // larger than the rectangle; regionX, regionY and rowPixels say how to find pixels in it.
        uint8_t* region = DecompressImageRect(pixels, width, height, format, x, y, w, h, regionX, regionY, rowPixels);
        if (region == nullptr)
            return false;
        for (int row = 0; row < h; ++row)
        {
            for (int column = 0; column < w; ++column)
            {
                // With 4 x 4 blocks, a 2 x 2 rectangle at (5, 6) gets a region 4 pixels wide that
                // starts at (4, 4). Its first pixel is then at ((6 - 4) * 4 + (5 - 4)) * 4 = byte
                // 36.
                const size_t at = (size_t(y - regionY + row) * size_t(rowPixels) + size_t(x - regionX + column)) * 4;
                colors[size_t(row) * size_t(w) + size_t(column)] = fromDecoded(region + at);
            }
        }
        FreeDecompressedImageRect(region);
        return true;
    }
    if (!ImagePixelsHasRectReader(format))
    {
        ErrorString(kImagePixelsReadFormatMessage);
        return false;
    }
    // The const_cast is there because the view takes a writable pointer; the pixels are only read
    // here.
    const ImageView view(width, height, GetRowBytes(width, format), format, const_cast<uint8_t*>(pixels));
    for (int row = 0; row < h; ++row)
    {
        for (int column = 0; column < w; ++column)
            colors[size_t(row) * size_t(w) + size_t(column)] = fromView(view, x + column, y + row);
    }
    return true;
}
} // namespace

// Brings a coordinate into 0 to size - 1, either by holding it at the edge or by repeating the
// image. A size of zero or less gives 0 in both modes.
int FixImageCoordinate(int value, int size, bool clamp)
{
    if (clamp)
        return value < 0 ? 0 : value >= size ? std::max(size - 1, 0) : value;
    if (size <= 0)
        return 0;
    // The remainder takes the sign of the value, so negative results are moved up by one size: -5
    // with size 4 leaves -1, which becomes 3.
    const int wrapped = value % size;
    return wrapped < 0 ? wrapped + size : wrapped;
}

// Writes channels in r, g, b, a order, at most four however large channelCount is; output needs
// room for that many halves.
void FloatToHalfChannels(int channelCount, const ColorRGBAf& color, uint16_t* output)
{
    for (int i = 0; i < channelCount && i < 4; ++i)
        output[i] = FloatToHalfTruncated(color[i]);
}

void SetImagePixel(const ImageView& view, int x, int y, bool clamp, const ColorRGBAf& color)
{
    if (!view.HasData())
        return;
    // Coordinates outside the image are folded into it, not refused, so a write past the edge
    // changes an edge pixel or a wrapped one.
    if (x < 0 || x >= view.GetWidth())
        x = FixImageCoordinate(x, view.GetWidth(), clamp);
    if (y < 0 || y >= view.GetHeight())
        y = FixImageCoordinate(y, view.GetHeight(), clamp);
    const TextureFormat format = view.GetFormat();
    uint8_t* p = view.GetData() + ptrdiff_t(y) * view.GetRowBytes() + ptrdiff_t(x) * TextureFormatPixelBytes(format);
    // The compressed test comes first so that ImagePixelsPack isn't called for a block format,
    // which has no single pixel to store.
    if (IsCompressedTextureFormat(format) || !ImagePixelsPack(p, format, color))
        ErrorString(kImagePixelsWriteFormatMessage);
}

// Returns white whenever no pixel can be read, so callers can't tell a failure from a white pixel
// by the result.
ColorRGBAf GetImagePixel(const uint8_t* pixels, int width, int height, TextureFormat format, bool clamp, int x, int y)
{
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    if (pixels == nullptr || width <= 0 || height <= 0)
        return white;
    if (x < 0 || x >= width)
        x = FixImageCoordinate(x, width, clamp);
    if (y < 0 || y >= height)
        y = FixImageCoordinate(y, height, clamp);
    if (IsCompressedTextureFormat(format))
    {
        int regionX = 0, regionY = 0, rowPixels = 0;
        // Decodes at least a whole block for one pixel, which makes loops over this function
        // costly for compressed images; GetImagePixels decodes a rectangle in one go.
        uint8_t* region = DecompressImageRect(pixels, width, height, format, x, y, 1, 1, regionX, regionY, rowPixels);
        if (region == nullptr)
            return white;
        const ColorRGBAf color = ImagePixelsUnpack32(region + (size_t(y - regionY) * size_t(rowPixels) + size_t(x - regionX)) * 4);
        FreeDecompressedImageRect(region);
        return color;
    }
    const ImageView view(width, height, GetRowBytes(width, format), format, const_cast<uint8_t*>(pixels));
    // The pointer and size were tested above, so a view without data is reported as a format
    // problem.
    if (!view.HasData())
    {
        ErrorString(kImagePixelsReadFormatMessage);
        return white;
    }
    return view.GetPixel(x, y);
}

ColorRGBAf SampleImageBilinear(const uint8_t* pixels, int width, int height, TextureFormat format, bool clamp, float u, float v)
{
    // Far outside the image every tap is an edge or a wrapped texel anyway; the limit keeps the
    // integer conversion defined (NaN samples the origin).
    const double limit = 1.0e9;
    // Texel coordinates without a half-texel shift: u = 0 hits column 0 exactly, and at width 4 a
    // u of 0.6 gives 2.4, which blends 60% of column 2 with 40% of column 3.
    double fx = double(u) * width, fy = double(v) * height;
    fx = std::isnan(fx) ? 0.0 : std::clamp(fx, -limit, limit);
    fy = std::isnan(fy) ? 0.0 : std::clamp(fy, -limit, limit);
    const double floorX = std::floor(fx), floorY = std::floor(fy);
    const int x0 = int(floorX), y0 = int(floorY);
    const float tx = float(fx - floorX), ty = float(fy - floorY);

    ColorRGBAf taps[4];
    // The order is the row-by-row one in which GetImagePixels fills a 2 x 2 rectangle, so the
    // blend below works on taps from either path.
    const int tapX[4] = {x0, x0 + 1, x0, x0 + 1};
    const int tapY[4] = {y0, y0, y0 + 1, y0 + 1};
    const bool inside = x0 >= 0 && y0 >= 0 && x0 + 1 < width && y0 + 1 < height;
    // For a compressed image whose four taps lie inside, one rectangle read replaces four separate
    // decodes. At an edge, or if that read fails, the taps are read one by one so that clamping or
    // wrapping applies: at width 4, column 4 becomes 3 or 0.
    if (!(IsCompressedTextureFormat(format) && inside && GetImagePixels(pixels, width, height, format, x0, y0, 2, 2, taps)))
    {
        for (int i = 0; i < 4; ++i)
            taps[i] = GetImagePixel(pixels, width, height, format, clamp, tapX[i], tapY[i]);
    }
    ColorRGBAf result;
    // Blends along x in both rows, then along y between them.
    for (int c = 0; c < 4; ++c)
        result[c] = (taps[0][c] * (1.0f - tx) + taps[1][c] * tx) * (1.0f - ty) + (taps[2][c] * (1.0f - tx) + taps[3][c] * tx) * ty;
    return result;
}

bool SetImagePixels(uint8_t* pixels, int width, int height, TextureFormat format, int x, int y, int w, int h, int count,
                    const ColorRGBAf* colors)
{
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kImagePixelsWriteFormatMessage);
        return false;
    }
    if (w <= 0 || h <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // The product is taken in 64 bits so that a huge rectangle can't wrap to a small count and
    // pass. Colours beyond width times height are ignored.
    if (int64_t(count) < int64_t(w) * h || colors == nullptr)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    // Unlike SetImagePixel, a rectangle is neither clamped nor wrapped; one that sticks out is
    // refused before a pixel is written.
    if (x < 0 || y < 0 || int64_t(x) + w > width || int64_t(y) + h > height)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    if (!ImagePixelsHasRectWriter(format) || pixels == nullptr)
    {
        ErrorString(kImagePixelsWriteFormatMessage);
        return false;
    }
    const int pixelBytes = TextureFormatPixelBytes(format);
    const int rowBytes = GetRowBytes(width, format);
    for (int row = 0; row < h; ++row)
    {
        uint8_t* p = pixels + ptrdiff_t(y + row) * rowBytes + ptrdiff_t(x) * pixelBytes;
        // The colours are packed w to a row with no gaps, and the first one lands on (x, y).
        const ColorRGBAf* source = colors + size_t(row) * size_t(w);
        for (int column = 0; column < w; ++column, p += pixelBytes)
            ImagePixelsPack(p, format, source[column]);
    }
    return true;
}

bool GetImagePixels(const uint8_t* pixels, int width, int height, TextureFormat format, int x, int y, int w, int h, ColorRGBAf* colors)
{
    return ImagePixelsReadRect(
        pixels, width, height, format, x, y, w, h, colors, [](const uint8_t* p) { return ImagePixelsUnpack32(p); },
        [](const ImageView& view, int px, int py) { return view.GetPixel(px, py); });
}

// Goes from bytes to bytes for decoded blocks and for the 8-bit and 5-6-5 formats, without the
// detour through floats that GetImagePixels takes.
bool GetImagePixels32(const uint8_t* pixels, int width, int height, TextureFormat format, int x, int y, int w, int h,
                      ColorRGBA32* colors)
{
    return ImagePixelsReadRect(
        pixels, width, height, format, x, y, w, h, colors, [](const uint8_t* p) { return ColorRGBA32(p[0], p[1], p[2], p[3]); },
        [](const ImageView& view, int px, int py) { return ImagePixelsRead32(view, px, py); });
}

// Decodes the blocks that cover a rectangle into a new RGBA region of 4 bytes per pixel. The
// caller must pass a rectangle inside the image, as the origin isn't tested here, and must release
// the result with FreeDecompressedImageRect. On failure it returns null and leaves the three
// outputs at 0.
uint8_t* DecompressImageRect(const uint8_t* pixels, int width, int height, TextureFormat format, int x, int y, int w, int h,
                             int& regionX, int& regionY, int& rowPixels)
{
    regionX = regionY = rowPixels = 0;
    if (pixels == nullptr || width <= 0 || height <= 0 || w <= 0 || h <= 0)
        return nullptr;
    const size_t imageBytes = ComputeImageByteSize(width, height, format);
    // PVRTC pixels are blended from neighbouring blocks, and the blocks aren't stored row by row,
    // so a part can't be cut out and decoded alone. The whole image is decoded, and the region's
    // origin stays (0, 0).
    if (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4)
    {
        uint8_t* region = static_cast<uint8_t*>(AllocateAlignedWithLabel(size_t(width) * size_t(height) * 4, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
        if (region == nullptr)
            return nullptr;
        if (!DecompressTextureData(format, width, height, 0, pixels, imageBytes, width, height, region))
        {
            FreeWithLabel(region, kMemTempAlloc);
            return nullptr;
        }
        rowPixels = width;
        return region;
    }
    const int block = TextureFormatSizeMultiple(format);
    // Rounds the start down and the end up to block edges. With 4 x 4 blocks, x = 5 and w = 2 give
    // 4 to 8. In an image 6 pixels wide, the region then reaches past the edge into the last
    // block's padding.
    const int x0 = x / block * block, y0 = y / block * block;
    const int x1 = (x + w + block - 1) / block * block, y1 = (y + h + block - 1) / block * block;
    const int regionWidth = x1 - x0, regionHeight = y1 - y0;
    uint8_t* region =
        static_cast<uint8_t*>(AllocateAlignedWithLabel(size_t(regionWidth) * size_t(regionHeight) * 4, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
    if (region == nullptr)
        return nullptr;
    const size_t blockBytes = ComputeImageByteSize(block, block, format);
    const size_t leftBytes = size_t(x0 / block) * blockBytes;
    // Takes one row of blocks at a time, because blocks are contiguous in the data only within
    // such a row; the next one starts a full image width of blocks later.
    for (int row = y0; row < y1; row += block)
    {
        // The size rule of some formats gives a non-zero size for zero rows: the first block row
        // starts at the image's start.
        const size_t above = row == 0 ? 0 : ComputeImageByteSize(width, row, format);
        // For DXT1, with 8 bytes per 4 x 4 block, an image 16 wide and a region at (4, 4) give 32
        // bytes above plus 8 to the left, so offset 40.
        const size_t offset = above + leftBytes;
        uint8_t* destination = region + size_t(row - y0) * size_t(regionWidth) * 4;
        // The offset is tested first, since imageBytes - offset is unsigned and would wrap to a
        // huge size. That difference tells the decoder how many bytes are left to read.
        if (offset >= imageBytes ||
            !DecompressTextureData(format, regionWidth, block, 0, pixels + offset, imageBytes - offset, regionWidth, block, destination))
        {
            FreeWithLabel(region, kMemTempAlloc);
            return nullptr;
        }
    }
    // Set after the last block row has decoded, so a failure part-way doesn't describe a region
    // that has been freed.
    regionX = x0;
    regionY = y0;
    rowPixels = regionWidth;
    return region;
}

// Frees under the same memory label DecompressImageRect allocates with; the two must be changed
// together. Null is accepted and does nothing.
void FreeDecompressedImageRect(uint8_t* region)
{
    if (region != nullptr)
        FreeWithLabel(region, kMemTempAlloc);
}
