/*
 * Turns one level of RGBA float texels into bytes, either texel by texel for RGBA8 or as
 * fixed-size compressed blocks. EncodeLevel picks the encoder; the block encoders average a 4 x 4
 * area with KitBlockMean, quantise that mean and write a block whose indices all select the same
 * entry. LevelByteSize computes how many bytes the matching encoder writes, so its block counts
 * and minimum sizes must change together with the encoder loops. Nothing is kept between calls.
 */
#include "Platform/ProceduralTextureKit/Internal/KitEncoders.h"

#include <algorithm>
#include <cstdlib>

#include "Platform/ProceduralTextureKit/SubstanceKit.h"

namespace SubstanceKit
{
namespace
{
struct KitMeanColor
{
    uint8_t r, g, b, a;
};

// The mean of the 4 x 4 texels from (x0, y0); levels narrower than a block repeat their texels.
KitMeanColor KitBlockMean(const float* texels, int32_t width, int32_t height, int32_t x0, int32_t y0)
{
    // Each texel is clamped before it is summed, with NaN counted as 0, so one very bright texel
    // cannot outweigh the other fifteen and the mean stays in [0, 1].
    float sum[4] = {0, 0, 0, 0};
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
        {
            // The modulo keeps reads inside the level, so width and height must be at least 1. A
            // level 2 texels wide reads columns 0, 1, 0, 1; a level 6 wide reads 4, 5, 0, 1 for
            // its second block.
            const float* texel = texels + (int64_t((y0 + y) % height) * width + (x0 + x) % width) * 4;
            for (int c = 0; c < 4; ++c)
                sum[c] += std::clamp(texel[c] == texel[c] ? texel[c] : 0.0f, 0.0f, 1.0f);
        }
    return {ChannelToByte(sum[0] / 16.0f), ChannelToByte(sum[1] / 16.0f), ChannelToByte(sum[2] / 16.0f), ChannelToByte(sum[3] / 16.0f)};
}

uint32_t KitScale(uint32_t value, uint32_t maximum)
{
    // Adding 127 before dividing rounds to the nearest step: 128 scaled to 31 gives (3968 + 127) /
    // 255 = 16, and 255 gives exactly the maximum.
    return (value * maximum + 127) / 255;
}

uint16_t KitColor565(const KitMeanColor& c)
{
    return uint16_t(KitScale(c.r, 31) << 11 | KitScale(c.g, 63) << 5 | KitScale(c.b, 31));
}

void KitPut16(uint8_t* out, uint16_t v)
{
    out[0] = uint8_t(v);
    out[1] = uint8_t(v >> 8);
}

void KitPut32(uint8_t* out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(v >> (8 * i));
}

void KitColorBlock(const KitMeanColor& c, bool punchThrough, uint8_t* out)
{
    // Both end points equal: the three-colour mode, where index 3 is transparent black.
    const uint16_t color = KitColor565(c);
    KitPut16(out, color);
    KitPut16(out + 2, color);
    // All ones sets the sixteen 2-bit indices to 3; zero makes each texel take the first end
    // point.
    KitPut32(out + 4, punchThrough ? 0xFFFFFFFFu : 0u);
}

void KitEncodeDXT(const float* texels, int32_t width, int32_t height, bool withAlpha, uint8_t* out)
{
    for (int32_t by = 0; by < (height + 3) / 4; ++by)
        for (int32_t bx = 0; bx < (width + 3) / 4; ++bx)
        {
            const KitMeanColor c = KitBlockMean(texels, width, height, bx * 4, by * 4);
            if (withAlpha)
            {
                // Equal alpha end points with zero indices give the whole block the mean alpha.
                // The colour half that follows therefore needs no punch-through.
                out[0] = c.a;
                out[1] = c.a;
                std::fill(out + 2, out + 8, uint8_t(0));
                KitColorBlock(c, false, out + 8);
                out += 16;
            }
            else
            {
                // DXT1 has no alpha field here, so a block whose mean alpha is below 128 becomes
                // wholly transparent and the others opaque.
                KitColorBlock(c, c.a < 128, out);
                out += 8;
            }
        }
}

// Morton order of the block grid over its smaller side (y in the lower bit of each pair), then the
// remaining high bits of the larger side: the order the decoders read.
uint64_t KitTwiddle(int64_t gridWidth, int64_t gridHeight, int64_t x, int64_t y)
{
    // Both grid sides need to be powers of two for the indices to fill the grid without gaps. On a
    // 4 x 2 grid, block (3, 1) interleaves one bit pair to 3, then adds the remaining x bit as 1
    // << 2, giving 7, the last of the eight blocks.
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

void KitEncodePVRTC(const float* texels, int32_t width, int32_t height, uint8_t* out)
{
    // The format needs at least 2 x 2 blocks, so a smaller level still writes 32 bytes, and
    // KitBlockMean wraps its texels to fill them.
    const int64_t gridWidth = std::max(width / 4, 2), gridHeight = std::max(height / 4, 2);
    for (int64_t by = 0; by < gridHeight; ++by)
        for (int64_t bx = 0; bx < gridWidth; ++bx)
        {
            const KitMeanColor c = KitBlockMean(texels, width, height, int32_t(bx * 4), int32_t(by * 4));
            uint32_t colorA, colorB;
            if (c.a == 255)
            {
                // The top bit marks an opaque colour. Colour A has one blue bit fewer than colour
                // B, because bit 0 of the word is the modulation mode flag and must stay clear.
                colorA = 0x8000u | KitScale(c.r, 31) << 10 | KitScale(c.g, 31) << 5 | KitScale(c.b, 15) << 1;
                colorB = 0x8000u | KitScale(c.r, 31) << 10 | KitScale(c.g, 31) << 5 | KitScale(c.b, 31);
            }
            else
            {
                // With the top bit clear, three bits hold alpha and the colour channels shrink to
                // make room.
                const uint32_t a = KitScale(c.a, 7) << 12;
                colorA = a | KitScale(c.r, 15) << 8 | KitScale(c.g, 15) << 4 | KitScale(c.b, 7) << 1;
                colorB = a | KitScale(c.r, 15) << 8 | KitScale(c.g, 15) << 4 | KitScale(c.b, 15);
            }
            // Modulation 0 everywhere: every texel takes colour A, which blends with the neighbouring blocks'.
            uint8_t* block = out + KitTwiddle(gridWidth, gridHeight, bx, by) * 8;
            KitPut32(block, 0);
            KitPut32(block + 4, colorA | colorB << 16);
        }
}

// The 5-bit base whose decoded value plus the first modifier (+2) is nearest the channel.
uint8_t KitEtcBase(uint8_t value)
{
    int best = 0, bestError = 1 << 30;
    for (int v = 0; v < 32; ++v)
    {
        // Widens 5 bits to 8 as a decoder does. For 128, base 15 decodes to 123 + 2 = 125, an
        // error of 3, while base 16 gives 134, an error of 6, so 15 wins. On a tie the lower base
        // stays.
        const int decoded = std::min((v << 3 | v >> 2) + 2, 255);
        const int error = std::abs(decoded - int(value));
        if (error < bestError)
        {
            best = v;
            bestError = error;
        }
    }
    return uint8_t(best);
}

void KitEncodeETC1(const float* texels, int32_t width, int32_t height, uint8_t* out)
{
    for (int32_t by = 0; by < (std::max(height, 4) + 3) / 4; ++by)
        for (int32_t bx = 0; bx < (std::max(width, 4) + 3) / 4; ++bx)
        {
            const KitMeanColor c = KitBlockMean(texels, width, height, bx * 4, by * 4);
            // Differential mode with zero differences, table 0, every texel index 0; big-endian.
            out[0] = uint8_t(KitEtcBase(c.r) << 3);
            out[1] = uint8_t(KitEtcBase(c.g) << 3);
            out[2] = uint8_t(KitEtcBase(c.b) << 3);
            out[3] = 0x02;
            std::fill(out + 4, out + 8, uint8_t(0));
            out += 8;
        }
}
} // namespace

uint8_t ChannelToByte(float value)
{
    // Written as a negated comparison so that NaN also returns 0 and never reaches the cast.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return uint8_t(value * 255.0f + 0.5f);
}

uint64_t LevelByteSize(uint32_t format, int32_t width, int32_t height)
{
    // Sides below 1 count as 1, and the 64-bit products keep large levels from overflowing. A 5 x
    // 5 DXT1 level takes 2 x 2 blocks of 8 bytes, 32 in all.
    const uint64_t w = uint64_t(std::max(width, 1)), h = uint64_t(std::max(height, 1));
    switch (format)
    {
    case Substance_Format_RGBA8:
        return w * h * 4;
    case Substance_Format_DXT1:
        return ((w + 3) / 4) * ((h + 3) / 4) * 8;
    case Substance_Format_DXT5:
        return ((w + 3) / 4) * ((h + 3) / 4) * 16;
    case Substance_Format_PVRTC4:
        return std::max<uint64_t>(w / 4, 2) * std::max<uint64_t>(h / 4, 2) * 8;
    case Substance_Format_ETC1:
        return ((std::max<uint64_t>(w, 4) + 3) / 4) * ((std::max<uint64_t>(h, 4) + 3) / 4) * 8;
    default:
        return 0;
    }
}

void EncodeLevel(uint32_t format, const float* texels, int32_t width, int32_t height, uint8_t* out)
{
    // The caller provides LevelByteSize bytes at out for the same format and size. An unlisted
    // format leaves the buffer untouched.
    switch (format)
    {
    case Substance_Format_RGBA8:
        for (int64_t i = 0; i < int64_t(width) * height * 4; ++i)
            out[i] = ChannelToByte(texels[i]);
        break;
    case Substance_Format_DXT1:
        KitEncodeDXT(texels, width, height, false, out);
        break;
    case Substance_Format_DXT5:
        KitEncodeDXT(texels, width, height, true, out);
        break;
    case Substance_Format_PVRTC4:
        KitEncodePVRTC(texels, width, height, out);
        break;
    case Substance_Format_ETC1:
        KitEncodeETC1(texels, width, height, out);
        break;
    default:
        break;
    }
}
} // namespace SubstanceKit
