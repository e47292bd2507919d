#include "Runtime/Image/TextureDecompression.h"

#include "Runtime/Core/Log.h"

#include <algorithm>
#include <cstring>

namespace
{
// A block colour widened to 5 bits per colour channel and 4 bits of alpha.
struct PvrtcColor
{
    int32_t r, g, b, a;
};

// One 64-bit block: the modulation word, the two colours and the mode bit of the colour word.
struct PvrtcBlock
{
    uint32_t modulation;
    PvrtcColor colorA;
    PvrtcColor colorB;
    bool modeBit;
    // 2 bits per pixel, interpolated mode: 1 reconstructs from all four neighbours, 2 from left and
    // right, 3 from above and below.
    int32_t neighbourMode;
};

int32_t PvrtcWiden4To5(uint32_t v) { return int32_t(v << 1 | v >> 3); }
int32_t PvrtcWiden3To5(uint32_t v) { return int32_t(v << 2 | v >> 1); }

// Colour B is the high half of the colour word: opaque 1-5-5-5 or translucent 1-3-4-4-4.
PvrtcColor PvrtcUnpackColorB(uint32_t half)
{
    if (half & 0x8000)
        return {int32_t(half >> 10 & 31), int32_t(half >> 5 & 31), int32_t(half & 31), 15};
    // Translucent alpha gains a zero bit at the bottom rather than a copy of its top bit, so that
    // its largest value stays below opaque.
    return {PvrtcWiden4To5(half >> 8 & 15), PvrtcWiden4To5(half >> 4 & 15), PvrtcWiden4To5(half & 15), int32_t(half >> 12 & 7) << 1};
}

// Colour A is the low half, whose bit 0 is the block's mode bit: blue has one bit less.
PvrtcColor PvrtcUnpackColorA(uint32_t half)
{
    if (half & 0x8000)
        return {int32_t(half >> 10 & 31), int32_t(half >> 5 & 31), PvrtcWiden4To5(half >> 1 & 15), 15};
    return {PvrtcWiden4To5(half >> 8 & 15), PvrtcWiden4To5(half >> 4 & 15), PvrtcWiden3To5(half >> 1 & 7), int32_t(half >> 12 & 7) << 1};
}

uint32_t PvrtcReadWord(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// Morton order over the smaller grid dimension (y in the lower bit of each pair); the remaining
// high bits of the larger dimension follow.
uint64_t PvrtcTwiddle(int64_t gridWidth, int64_t gridHeight, int64_t x, int64_t y)
{
    const int64_t smaller = std::min(gridWidth, gridHeight);
    uint64_t index = 0;
    int shift = 0;
    for (int64_t bit = 1; bit < smaller; bit <<= 1, ++shift)
    {
        if (y & bit)
            index |= uint64_t(1) << (2 * shift);
        if (x & bit)
            index |= uint64_t(1) << (2 * shift + 1);
    }
    const int64_t rest = gridWidth < gridHeight ? y : x;
    return index | uint64_t(rest >> shift) << (2 * shift);
}

PvrtcBlock PvrtcUnpackBlock(const uint8_t* bytes, bool twoBit)
{
    PvrtcBlock block;
    block.modulation = PvrtcReadWord(bytes);
    const uint32_t color = PvrtcReadWord(bytes + 4);
    block.colorA = PvrtcUnpackColorA(color & 0xFFFF);
    block.colorB = PvrtcUnpackColorB(color >> 16);
    block.modeBit = (color & 1) != 0;
    block.neighbourMode = 0;
    if (twoBit && block.modeBit)
    {
        // Bit 0 flags a one-direction block, and then bit 20 (the low bit of the stored pixel at
        // (4, 2)) says which direction. Each flag bit then takes the value of the bit above it.
        uint32_t bits = block.modulation;
        block.neighbourMode = 1;
        if (bits & 1)
        {
            block.neighbourMode = (bits & (1u << 20)) ? 3 : 2;
            bits = (bits & ~(1u << 20)) | ((bits >> 1) & (1u << 20));
        }
        bits = (bits & ~1u) | ((bits >> 1) & 1u);
        block.modulation = bits;
    }
    return block;
}

int64_t PvrtcWrap(int64_t value, int64_t size)
{
    const int64_t r = value % size;
    return r < 0 ? r + size : r;
}

// Blocks are unpacked where a pixel needs them rather than held for the whole image, so decoding
// takes no memory beyond the destination.
class PvrtcImage
{
public:
    PvrtcImage(const uint8_t* source, int64_t width, int64_t height, bool twoBit)
        : m_Source(source), m_TwoBit(twoBit), m_BlockWidth(twoBit ? 8 : 4)
    {
        m_GridWidth = std::max<int64_t>(width / m_BlockWidth, 2);
        m_GridHeight = std::max<int64_t>(height / 4, 2);
    }

    void Decode(uint8_t* dest, int64_t destPitch, int64_t outWidth, int64_t outHeight) const
    {
        for (int64_t y = 0; y < outHeight; ++y)
        {
            uint8_t* out = dest + y * destPitch;
            for (int64_t x = 0; x < outWidth; ++x, out += 4)
                DecodePixel(x, y, out);
        }
    }

private:
    PvrtcBlock BlockAt(int64_t blockX, int64_t blockY) const
    {
        static const uint8_t kZeroBlock[8] = {};
        // Grids that are not powers of two put some blocks past the end of the data; those read as zero.
        const uint64_t index =
            PvrtcTwiddle(m_GridWidth, m_GridHeight, PvrtcWrap(blockX, m_GridWidth), PvrtcWrap(blockY, m_GridHeight));
        const bool stored = index < uint64_t(m_GridWidth * m_GridHeight);
        return PvrtcUnpackBlock(stored ? m_Source + index * 8 : kZeroBlock, m_TwoBit);
    }

    // Colours A and B upscaled bilinearly from the four blocks around the pixel; each block's
    // colour sits at its centre, and the grid wraps around at the edges.
    void Upscale(int64_t x, int64_t y, uint8_t colorA[4], uint8_t colorB[4]) const
    {
        const int64_t fx = x - m_BlockWidth / 2, fy = y - 2;
        const int64_t bx = fx >= 0 ? fx / m_BlockWidth : -((-fx + m_BlockWidth - 1) / m_BlockWidth);
        const int64_t by = fy >= 0 ? fy / 4 : -((-fy + 3) / 4);
        const int32_t lx = int32_t(fx - bx * m_BlockWidth), ly = int32_t(fy - by * 4);
        const PvrtcBlock p = BlockAt(bx, by);
        const PvrtcBlock q = BlockAt(bx + 1, by);
        const PvrtcBlock r = BlockAt(bx, by + 1);
        const PvrtcBlock s = BlockAt(bx + 1, by + 1);
        const int32_t w = int32_t(m_BlockWidth);
        const int32_t wp = (w - lx) * (4 - ly), wq = lx * (4 - ly), wr = (w - lx) * ly, ws = lx * ly;
        auto blend = [&](const PvrtcColor PvrtcBlock::*which, uint8_t out[4]) {
            const PvrtcColor& cp = p.*which;
            const PvrtcColor& cq = q.*which;
            const PvrtcColor& cr = r.*which;
            const PvrtcColor& cs = s.*which;
            const int32_t v[4] = {cp.r * wp + cq.r * wq + cr.r * wr + cs.r * ws, cp.g * wp + cq.g * wq + cr.g * wr + cs.g * ws,
                                  cp.b * wp + cq.b * wq + cr.b * wr + cs.b * ws, cp.a * wp + cq.a * wq + cr.a * wr + cs.a * ws};
            // The weights sum to 16 (4 bits per pixel) or 32 (2 bits per pixel); the shifts widen
            // 5-bit colour and 4-bit alpha to 8 bits by repeating their top bits.
            for (int c = 0; c < 3; ++c)
                out[c] = uint8_t(m_TwoBit ? (v[c] >> 7) + (v[c] >> 2) : (v[c] >> 6) + (v[c] >> 1));
            out[3] = uint8_t(m_TwoBit ? (v[3] >> 5) + (v[3] >> 1) : (v[3] >> 4) + v[3]);
        };
        blend(&PvrtcBlock::colorA, colorA);
        blend(&PvrtcBlock::colorB, colorB);
    }

    // The stored 2-bit value (or the direct bit as 0 or 3) of a pixel of a 2-bits-per-pixel image.
    int32_t RawTwoBitValue(int64_t x, int64_t y) const
    {
        x = PvrtcWrap(x, m_GridWidth * 8);
        y = PvrtcWrap(y, m_GridHeight * 4);
        const PvrtcBlock block = BlockAt(x / 8, y / 4);
        const int32_t mx = int32_t(x % 8), my = int32_t(y % 4);
        if (!block.modeBit)
            return (block.modulation >> (my * 8 + mx) & 1) ? 3 : 0;
        return int32_t(block.modulation >> (2 * (my * 4 + mx / 2)) & 3);
    }

    // The weight of colour B out of 8; punchThrough is set where alpha becomes 0.
    int32_t ModulationWeight(int64_t x, int64_t y, bool& punchThrough) const
    {
        static const int32_t kWeights[4] = {0, 3, 5, 8};
        punchThrough = false;
        const PvrtcBlock block = BlockAt(x / m_BlockWidth, y / 4);
        const int32_t mx = int32_t(x % m_BlockWidth), my = int32_t(y % 4);
        if (!m_TwoBit)
        {
            const uint32_t value = block.modulation >> (2 * (my * 4 + mx)) & 3;
            if (!block.modeBit)
                return kWeights[value];
            static const int32_t kPunchThroughWeights[4] = {0, 4, 4, 8};
            punchThrough = value == 2;
            return kPunchThroughWeights[value];
        }
        if (!block.modeBit || ((mx ^ my) & 1) == 0)
            return kWeights[RawTwoBitValue(x, y)];
        const int32_t left = kWeights[RawTwoBitValue(x - 1, y)], right = kWeights[RawTwoBitValue(x + 1, y)];
        const int32_t above = kWeights[RawTwoBitValue(x, y - 1)], below = kWeights[RawTwoBitValue(x, y + 1)];
        if (block.neighbourMode == 1)
            return (left + right + above + below + 2) / 4;
        if (block.neighbourMode == 2)
            return (left + right + 1) / 2;
        return (above + below + 1) / 2;
    }

    void DecodePixel(int64_t x, int64_t y, uint8_t* out) const
    {
        uint8_t colorA[4], colorB[4];
        Upscale(x, y, colorA, colorB);
        bool punchThrough = false;
        // Pixels past a grid of fewer blocks than the size asks for wrap onto it.
        const int64_t gx = PvrtcWrap(x, m_GridWidth * m_BlockWidth), gy = PvrtcWrap(y, m_GridHeight * 4);
        const int32_t weight = ModulationWeight(gx, gy, punchThrough);
        for (int c = 0; c < 4; ++c)
            out[c] = uint8_t((colorA[c] * 8 + (colorB[c] - colorA[c]) * weight) >> 3);
        if (punchThrough)
            out[3] = 0;
    }

    const uint8_t* m_Source;
    bool m_TwoBit;
    int64_t m_BlockWidth;
    int64_t m_GridWidth = 2;
    int64_t m_GridHeight = 2;
};

bool IsSoftwareDecodedFormat(TextureFormat format)
{
    return (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4) ||
           (format >= kTexFormatETC2_RGB8 && format <= kTexFormatETC2_RGBA8);
}
} // namespace

bool DecompressTextureData(TextureFormat format, int32_t width, int32_t height, int32_t mipLevel, const uint8_t* source,
                           int32_t destWidth, int32_t destHeight, uint8_t* dest)
{
    if (!IsSoftwareDecodedFormat(format))
        return false;
    return DecompressTextureData(format, width, height, mipLevel, source, size_t(ComputeImageByteSize(width, height, format)),
                                 destWidth, destHeight, dest);
}

bool DecompressTextureData(TextureFormat format, int32_t width, int32_t height, int32_t /*mipLevel*/, const uint8_t* source,
                           size_t sourceBytes, int32_t destWidth, int32_t destHeight, uint8_t* dest)
{
    if (!IsSoftwareDecodedFormat(format))
        return false;
    // A size past 32 bits answers 0: the texture cannot be decoded either.
    const uint32_t needed = width > 0 && height > 0 ? ComputeImageByteSize(width, height, format) : 0;
    if (source == nullptr || dest == nullptr || needed == 0 || destWidth <= 0 || destHeight <= 0)
    {
        ErrorString(FormatToString("Cannot decompress a %d x %d texture of format %d into a %d x %d image", int(width),
                                   int(height), int(format), int(destWidth), int(destHeight)));
        return false;
    }
    // A source shorter than its size and format need would be decoded past its end.
    if (sourceBytes < needed)
    {
        ErrorString(FormatToString("Compressed texture data of %d x %d in format %d is truncated: %llu bytes of %u",
                                   int(width), int(height), int(format), (unsigned long long)sourceBytes, needed));
        return false;
    }
    switch (format)
    {
    case kTexFormatETC2_RGB8:
        DecodeETC2RGBImage(dest, source, width, height, destWidth, destHeight);
        return true;
    case kTexFormatETC2_RGB8A1:
        DecodeETC2RGBA1Image(dest, source, width, height, destWidth, destHeight);
        return true;
    case kTexFormatETC2_RGBA8:
        DecodeETC2RGBA8Image(dest, source, width, height, destWidth, destHeight);
        return true;
    default:
        break;
    }
    const bool twoBit = format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2;
    const PvrtcImage image(source, width, height, twoBit);
    // The block grid may cover more than the image; only the pixels asked for are written.
    image.Decode(dest, int64_t(destWidth) * 4, std::min(width, destWidth), std::min(height, destHeight));
    return true;
}
