/*
 * Computes the texels of one graph node from its parameters and up to two source buffers.
 * EvaluateNode switches on the node kind and either loops over the texels itself or hands over to
 * KitNoise, KitImageTexels or KitFill. Sources must already be evaluated at the same width and
 * height, since they are indexed with the output's dimensions. No state survives a call, so equal
 * arguments give equal texels. Parameters may hold NaN or huge values, which is why they are
 * clamped before they become integers.
 */
#include "Platform/ProceduralTextureKit/Internal/KitEvaluator.h"

#include <cmath>

namespace SubstanceKit
{
namespace
{
void KitFill(float* out, int64_t texels, const float color[4])
{
    for (int64_t i = 0; i < texels; ++i)
        for (int c = 0; c < 4; ++c)
            out[i * 4 + c] = color[c];
}

float KitLerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// A 32-bit mix of the seed and a lattice point; the same arguments give the same value on every machine.
uint32_t KitHash(uint32_t seed, uint32_t x, uint32_t y)
{
    // Unsigned arithmetic wraps on overflow, which the mixing relies on; signed types would make
    // it undefined.
    uint32_t h = seed * 0x9E3779B1u ^ x * 0x85EBCA77u ^ y * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float KitLatticeValue(uint32_t seed, int32_t x, int32_t y)
{
    // The upper 24 bits fit a float exactly, so the result lies in [0, 1) and cannot round up to
    // 1.
    return float(KitHash(seed, uint32_t(x), uint32_t(y)) >> 8) * (1.0f / 16777216.0f);
}

void KitNoise(const KitNodeArguments& a, int32_t width, int32_t height, float* out)
{
    // Value noise on a lattice of cellsX x cellsY cells that wraps, so the texture tiles.
    const int32_t cellsX = ClampToInt(a.params[2][0], 1, 4096), cellsY = ClampToInt(a.params[2][1], 1, 4096);
    // Conversion to unsigned lets negative seeds wrap in a defined way. The two seeds are
    // combined, so graph seed 1 with node seed 0 gives the same pattern as graph seed 0 with node
    // seed 31.
    const uint32_t seed = uint32_t(a.randomSeed) * 31u + uint32_t(ClampToInt(a.params[2][2], -1000000, 1000000));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            // Samples at the texel centre. With 8 texels and 4 cells, column 7 lands at 7.5 / 8 *
            // 4 = 3.75: cell 3, three quarters of the way to the next lattice point.
            const float fx = (float(x) + 0.5f) / float(width) * float(cellsX);
            const float fy = (float(y) + 0.5f) / float(height) * float(cellsY);
            const int32_t ix = int32_t(fx), iy = int32_t(fy);
            float tx = fx - float(ix), ty = fy - float(iy);
            // Smoothstep flattens the weight at both ends, so no crease shows along cell borders;
            // 0.25 becomes 0.15625.
            tx = tx * tx * (3.0f - 2.0f * tx);
            ty = ty * ty * (3.0f - 2.0f * ty);
            // The neighbour of the last cell is lattice point 0, which joins the right edge to the
            // left and the bottom to the top.
            const int32_t x1 = (ix + 1) % cellsX, y1 = (iy + 1) % cellsY;
            const float top = KitLerp(KitLatticeValue(seed, ix % cellsX, iy % cellsY), KitLatticeValue(seed, x1, iy % cellsY), tx);
            const float bottom = KitLerp(KitLatticeValue(seed, ix % cellsX, y1), KitLatticeValue(seed, x1, y1), tx);
            const float n = KitLerp(top, bottom, ty);
            float* texel = out + (int64_t(y) * width + x) * 4;
            // One noise value drives all four channels, alpha included, between the two colours.
            for (int c = 0; c < 4; ++c)
                texel[c] = KitLerp(a.params[0][c], a.params[1][c], n);
        }
}

void KitImageTexels(const KitImage& image, int32_t width, int32_t height, float* out)
{
    const uint32_t layout = image.pixelFormat & ~16u;
    // Bit 16 selects 16-bit channels, and the rest selects four, three or one channel. Another
    // layout gives 0 channels and ends in the transparent fill below.
    const int channels = layout == 0 ? 4 : layout == 8 ? 3 : layout == 12 ? 1 : 0;
    const bool wide = (image.pixelFormat & 16u) != 0;
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0 || channels == 0 || (image.pixelFormat & ~28u) != 0)
    {
        const float clear[4] = {0, 0, 0, 0};
        KitFill(out, int64_t(width) * height, clear);
        return;
    }
    const int64_t bytesPerPixel = int64_t(channels) << (wide ? 1 : 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            // Nearest sampling by integer scaling: a 2-pixel row stretched to 4 texels reads
            // pixels 0, 0, 1, 1. Rows are taken as tightly packed, so the pixel buffer must hold
            // width * height * bytesPerPixel bytes.
            const int64_t sx = int64_t(x) * image.width / width, sy = int64_t(y) * image.height / height;
            const uint8_t* pixel = image.pixels + (sy * image.width + sx) * bytesPerPixel;
            // Alpha starts at 1 so that layouts without an alpha channel come out opaque.
            float v[4] = {0, 0, 0, 1};
            // Wide channels are read low byte first, whatever the byte order of the machine.
            for (int c = 0; c < channels; ++c)
                v[c] = wide ? float(pixel[c * 2] | pixel[c * 2 + 1] << 8) / 65535.0f : float(pixel[c]) / 255.0f;
            if (channels == 1)
                v[1] = v[2] = v[0];
            float* texel = out + (int64_t(y) * width + x) * 4;
            for (int c = 0; c < 4; ++c)
                texel[c] = v[c];
        }
}
} // namespace

int32_t ClampToInt(float value, int32_t low, int32_t high)
{
    // The negated test sends NaN to low, and both limits are checked before the cast because
    // converting an out-of-range float is undefined. Values in between are cut toward zero, so 3.9
    // becomes 3.
    if (!(value >= float(low)))
        return low;
    if (value >= float(high))
        return high;
    return int32_t(value);
}

void EvaluateNode(uint8_t kind, const KitNodeArguments& a, int32_t width, int32_t height, float* out)
{
    const int64_t texels = int64_t(width) * height;
    switch (kind)
    {
    case kNodeUniform:
        KitFill(out, texels, a.params[0]);
        break;
    case kNodeGradient:
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
            {
                const float u = (float(x) + 0.5f) / float(width), v = (float(y) + 0.5f) / float(height);
                float t = u * a.params[2][0] + v * a.params[2][1];
                // Clamps to [0, 1]; NaN fails the first comparison and becomes 0.
                t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
                float* texel = out + (int64_t(y) * width + x) * 4;
                for (int c = 0; c < 4; ++c)
                    texel[c] = KitLerp(a.params[0][c], a.params[1][c], t);
            }
        break;
    case kNodeChecker:
    {
        const int32_t cellsX = ClampToInt(a.params[2][0], 1, 4096), cellsY = ClampToInt(a.params[2][1], 1, 4096);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
            {
                // Adds the column and row cell numbers and uses their parity to pick the colour.
                // With 8 texels and 2 cells, column 5 of row 0 is in cell 10 / 8 = 1 and takes the
                // second colour.
                const int64_t cell = int64_t(x) * cellsX / width + int64_t(y) * cellsY / height;
                const float* color = a.params[(cell & 1) ? 1 : 0];
                for (int c = 0; c < 4; ++c)
                    out[(int64_t(y) * width + x) * 4 + c] = color[c];
            }
        break;
    }
    case kNodeNoise:
        KitNoise(a, width, height, out);
        break;
    case kNodeBlend:
    {
        const int mode = ClampToInt(a.params[0][0], 0, 2);
        // The self-comparison is false only for NaN, which then counts as opacity 0 and leaves the
        // back source showing. Opacity and sums are not clamped, so results can leave [0, 1].
        const float opacity = a.params[1][0] == a.params[1][0] ? a.params[1][0] : 0.0f;
        for (int64_t i = 0; i < texels * 4; ++i)
        {
            const float back = a.sources[0][i], front = a.sources[1][i];
            const float blended = mode == 0 ? front : mode == 1 ? back * front : back + front;
            out[i] = KitLerp(back, blended, opacity);
        }
        break;
    }
    case kNodeLevels:
    {
        const float inLow = a.params[0][0], inHigh = a.params[0][1], outLow = a.params[0][2], outHigh = a.params[0][3];
        const float span = inHigh - inLow;
        for (int64_t i = 0; i < texels * 4; ++i)
        {
            if (i % 4 == 3)
            {
                out[i] = a.sources[0][i]; // alpha passes through
                continue;
            }
            // Equal input limits would divide by zero, so they act as a threshold at inLow
            // instead. Otherwise limits 0.2 and 0.6 map 0.4 to 0.5, and an inHigh below inLow
            // inverts the ramp.
            float t = span != 0.0f ? (a.sources[0][i] - inLow) / span : (a.sources[0][i] >= inLow ? 1.0f : 0.0f);
            t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
            out[i] = KitLerp(outLow, outHigh, t);
        }
        break;
    }
    case kNodeImage:
        KitImageTexels(a.image, width, height, out);
        break;
    case kNodeScroll:
    {
        // Speed in texture sides per second; the shift is whole texels and wraps.
        float fx = a.params[0][0] * a.time, fy = a.params[0][1] * a.time;
        // Only the fraction of a full turn matters: speed 0.25 at time 5 gives 1.25, then 0.25. An
        // infinite or NaN product means no shift.
        fx = std::isfinite(fx) ? fx - std::floor(fx) : 0.0f;
        fy = std::isfinite(fy) ? fy - std::floor(fy) : 0.0f;
        // Rounding can reach a full width, which the modulo turns back to 0: 0.97 * 8 + 0.5 is cut
        // to 8 and becomes 0.
        const int64_t shiftX = ClampToInt(fx * float(width) + 0.5f, 0, width) % width;
        const int64_t shiftY = ClampToInt(fy * float(height) + 0.5f, 0, height) % height;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
            {
                // Reads a different texel from the one being written, so out must not share memory
                // with the source.
                const float* from = a.sources[0] + (((y + shiftY) % height) * width + (x + shiftX) % width) * 4;
                float* texel = out + (int64_t(y) * width + x) * 4;
                for (int c = 0; c < 4; ++c)
                    texel[c] = from[c];
            }
        break;
    }
    default:
        break;
    }
}
} // namespace SubstanceKit
