/*
 * Answers size and layout questions about texture formats and copies block-compressed images into
 * larger block grids. Sizes meet in ImageByteSize64, which works in signed 64 bits;
 * ComputeImageByteSize and the mip chain functions sum its results and narrow them through
 * CheckedImageSize. Uncompressed formats get their pixel size from one table, while block formats
 * have their own rounding and minimum rules in the switch. CopyCompressedBlockRows uses the same
 * size function to learn where the stored source bytes end. There is no mutable state, so the
 * functions can be called in any order.
 */
#include "Runtime/Image/TextureFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
// Entry 23 holds 12 although 23 is not a valid format; stored data and callers read it as is.
const int32_t kTextureFormatPixelBytes[60] = {
    0, 1, 2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0, 2, 4, 2, 4, 8, 4, 8, 16, 2, 0, 12,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

bool IsASTCFormat(TextureFormat format)
{
    return format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12;
}

// The RGB and RGBA runs list the same six edges in the same order, so the offset modulo 6 finds
// the edge for both: format 56 gives 8 % 6 = 2, an edge of 6. Call it only after IsASTCFormat,
// since a lower value would index outside the table.
int64_t AstcBlockEdge(TextureFormat format)
{
    static const int64_t kEdges[6] = {4, 5, 6, 8, 10, 12};
    return kEdges[(format - kTexFormatASTC_RGB_4x4) % 6];
}

// Rounds up, for x of 0 or more: 5 pixels in blocks of 4 need (5 + 3) / 4 = 2 blocks, and 0 pixels
// need none.
int64_t CeilDiv(int64_t x, int64_t n)
{
    return (x + n - 1) / n;
}

// a x b, or INT64_MAX when the product does not fit (the caller then reports the size as too large).
int64_t SaturatingImageProduct(int64_t a, int64_t b)
{
    int64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? INT64_MAX : product;
}

// Signed 64-bit size of one image; negative dimensions count as 0. Sizes of up to 2^31 a side
// multiply past 64 bits, so products saturate.
int64_t ImageByteSize64(int64_t width, int64_t height, TextureFormat format)
{
    width = std::max<int64_t>(width, 0);
    height = std::max<int64_t>(height, 0);
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatATC_RGB:
        return CeilDiv(width, 4) * CeilDiv(height, 4) * 8;
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatATC_RGBA:
        return CeilDiv(width, 4) * CeilDiv(height, 4) * 16;
    // Below, (pixels x bits + 7) / 8 is written as a rounded-up division of the pixel count.
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
        // Two bits per pixel make four pixels a byte. The 16x8 minimum means a 4x4 image still
        // takes 128 / 4 = 32 bytes.
        return CeilDiv(std::max<int64_t>(width, 16) * std::max<int64_t>(height, 8), 4);
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return CeilDiv(std::max<int64_t>(width, 8) * std::max<int64_t>(height, 8), 2);
    case kTexFormatETC1_RGB:
    case kTexFormatEAC_R11:
    case kTexFormatEAC_R11_SIGNED:
    case kTexFormatETC2_RGB8:
    case kTexFormatETC2_RGB8A1:
        // Only the 4x4 minimum is enforced; larger sizes are not rounded to whole blocks. A 5x5
        // image counts as 13 bytes although its four blocks span 32, which is why
        // CopyCompressedBlockRows pads.
        return CeilDiv(std::max<int64_t>(width, 4) * std::max<int64_t>(height, 4), 2);
    case kTexFormatEAC_RG11:
    case kTexFormatEAC_RG11_SIGNED:
    case kTexFormatETC2_RGBA8:
        return std::max<int64_t>(width, 4) * std::max<int64_t>(height, 4);
    default:
        break;
    }
    if (IsASTCFormat(format))
    {
        const int64_t edge = AstcBlockEdge(format);
        return CeilDiv(width, edge) * CeilDiv(height, edge) * 16;
    }
    // The pixel count of two 32-bit sides fits in 64 bits; only the multiplication by the pixel
    // size can pass them. Formats without a table entry end up here too and yield 0.
    return SaturatingImageProduct(height * width, TextureFormatPixelBytes(format));
}

// A size past 32 bits would wrap to a small one, and a buffer sized by it would be overrun: it is
// answered as 0, the size by which callers know an image they cannot make. Nothing is reported here.
uint32_t CheckedImageSize(int64_t size)
{
    return size > int64_t(UINT32_MAX) ? 0u : uint32_t(size);
}

// Halves the search range at each step until one nibble is left for the table. For 300 the shift
// by 8 leaves 1 with base 8, so the answer is 8. Zero gives -1, which ComputeMipLevelCount turns
// into 0 levels.
int HighestBitIndex(uint32_t value)
{
    static const int kNibbleHighBit[16] = {-1, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3};
    int base = 0;
    if (value >> 16)
    {
        value >>= 16;
        base += 16;
    }
    if (value >> 8)
    {
        value >>= 8;
        base += 8;
    }
    if (value >> 4)
    {
        value >>= 4;
        base += 4;
    }
    const int nibble = kNibbleHighBit[value];
    return nibble < 0 ? -1 : base + nibble;
}

// Tells 8-byte blocks from 16-byte ones for the 4x4-block formats. Everything else answers false,
// so false does not prove that a format has blocks at all.
bool IsEightByteBlockFormat(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatETC1_RGB:
    case kTexFormatATC_RGB:
    case kTexFormatEAC_R11:
    case kTexFormatEAC_R11_SIGNED:
    case kTexFormatETC2_RGB8:
    case kTexFormatETC2_RGB8A1:
        return true;
    default:
        return false;
    }
}
} // namespace

int32_t TextureFormatPixelBytes(TextureFormat format)
{
    // Keeps negative values and kTexFormatABGR32 (1000) from indexing past the table.
    if (format < 0 || format >= 60)
        return 0;
    return kTextureFormatPixelBytes[format];
}

int32_t GetRowBytes(int32_t width, TextureFormat format)
{
    return width * TextureFormatPixelBytes(format);
}

// Valid does not imply a nonzero size: 22 passes here, yet its pixel size is 0.
bool IsTextureFormatValid(TextureFormat format)
{
    return (format >= 1 && format <= 22) || (format >= 30 && format <= 36) || (format >= 41 && format <= 59);
}

// The case labels are the format values of the header, so a renumbering there has to be repeated
// here. The ASTC formats with alpha form one unbroken run and are tested as a range.
bool TextureFormatHasAlpha(TextureFormat format)
{
    switch (format)
    {
    case 1: case 2: case 4: case 5: case 6: case 9: case 11: case 12: case 13: case 14: case 17: case 20:
    case 31: case 33: case 36: case 46: case 47:
        return true;
    default:
        return format >= kTexFormatASTC_RGBA_4x4 && format <= kTexFormatASTC_RGBA_12x12;
    }
}

bool IsTextureFormatFloat32(TextureFormat format)
{
    return format == kTexFormatARGBFloat || format == kTexFormatRFloat || format == kTexFormatRGFloat ||
           format == kTexFormatRGBAFloat;
}

// PVRTC and ASTC answer 1 although they are stored in blocks; PVRTC gets its limits from
// TextureFormatMinMipSize instead.
int32_t TextureFormatSizeMultiple(TextureFormat format)
{
    if ((format >= kTexFormatDXT1 && format <= kTexFormatDXT5) || (format >= kTexFormatETC1_RGB && format <= kTexFormatATC_RGBA) ||
        (format >= kTexFormatEAC_R11 && format <= kTexFormatETC2_RGBA8))
        return 4;
    return 1;
}

// For PVRTC the answer is the minimum width that ImageByteSize64 applies: 16 at two bits per pixel
// and 8 at four.
int32_t TextureFormatMinMipSize(TextureFormat format)
{
    if (format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2)
        return 16;
    if (format == kTexFormatPVRTC_RGB4 || format == kTexFormatPVRTC_RGBA4)
        return 8;
    return TextureFormatSizeMultiple(format) == 4 ? 4 : 1;
}

uint32_t ComputeImageByteSize(int32_t width, int32_t height, TextureFormat format)
{
    return CheckedImageSize(ImageByteSize64(width, height, format));
}

int32_t ComputeMipLevelCount(int32_t width, int32_t height, int32_t depth)
{
    // The 0 in the list turns negative sizes into 0 before the unsigned conversion. A 256x64 image
    // has its highest bit at 8 and so gets 9 levels.
    const uint32_t largest = uint32_t(std::max({width, height, depth, 0}));
    return HighestBitIndex(largest) + 1;
}

// Adds up the levels, halving each side down to 1. An 8x8 DXT1 image with 4 levels takes 32 + 8 +
// 8 + 8 = 56 bytes, because the small levels still fill a block.
uint32_t ComputeMipChainByteSize(int32_t width, int32_t height, TextureFormat format, int32_t mipCount)
{
    if (width <= 0 || height <= 0 || mipCount <= 0)
        return 0;
    int64_t total = 0;
    for (int32_t i = 0; i < mipCount; ++i)
    {
        // Shifting a 32-bit value by 32 or more is undefined, and a positive side has already
        // shrunk to 1 by level 31.
        const int32_t levelWidth = i < 31 ? std::max(width >> i, 1) : 1;
        const int32_t levelHeight = i < 31 ? std::max(height >> i, 1) : 1;
        const int64_t levelBytes = ImageByteSize64(levelWidth, levelHeight, format);
        // An oversized level replaces the total instead of being added, since a saturated
        // INT64_MAX would overflow the sum. Stopping there leaves the total above 32 bits, so the
        // result becomes 0.
        total = levelBytes > int64_t(UINT32_MAX) ? levelBytes : total + levelBytes;
        if (total > int64_t(UINT32_MAX))
            break;
    }
    return CheckedImageSize(total);
}

uint32_t ComputeFullMipChainByteSize(int32_t width, int32_t height, TextureFormat format)
{
    return ComputeMipChainByteSize(width, height, format, ComputeMipLevelCount(width, height, 1));
}

void CopyCompressedBlockRows(TextureFormat format, const uint8_t* src, int32_t srcWidth, int32_t srcHeight, uint8_t* dst,
                             int32_t dstWidth, int32_t dstHeight, bool zeroPad)
{
    if (srcWidth <= 0 || srcHeight <= 0)
        return;
    const int64_t blockBytes = IsEightByteBlockFormat(format) ? 8 : 16;
    const int64_t srcRowBytes = blockBytes * CeilDiv(srcWidth, 4);
    // Both pitches count whole blocks: a DXT1 source 5 pixels wide has rows of 16 bytes, and a
    // destination 16 wide has rows of 32. A destination with shorter rows than the source is left
    // untouched.
    const int64_t dstPitch = blockBytes * CeilDiv(std::max(dstWidth, 0), 4);
    const int64_t blockRows = CeilDiv(srcHeight, 4);
    if (dstPitch < srcRowBytes)
        return;
    // Formats stored at four or eight bits per pixel may hold fewer bytes than whole blocks.
    int64_t available = ImageByteSize64(srcWidth, srcHeight, format);
    for (int64_t row = 0; row < blockRows; ++row)
    {
        // The remaining count goes negative after a short row, and the clamp makes that 0. A 5x5
        // ETC2 RGB image holds 13 bytes in rows of 16: the first row copies 13 and zeroes 3, the
        // second zeroes all 16.
        const int64_t copied = std::clamp<int64_t>(available, 0, srcRowBytes);
        if (copied > 0)
            std::memcpy(dst, src, size_t(copied));
        if (copied < srcRowBytes)
            std::memset(dst + copied, 0, size_t(srcRowBytes - copied));
        if (zeroPad)
            std::memset(dst + srcRowBytes, 0, size_t(dstPitch - srcRowBytes));
        available -= srcRowBytes;
        src += srcRowBytes;
        dst += dstPitch;
    }
    if (zeroPad)
    {
        // The loop left dst at the first block row below the image, so this clears the rest of the
        // grid.
        const int64_t remainingRows = CeilDiv(std::max(dstHeight, 0), 4) - blockRows;
        if (remainingRows > 0)
            std::memset(dst, 0, size_t(remainingRows * dstPitch));
    }
}
