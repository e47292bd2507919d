/*
 * Decodes ETC2 images, made of compressed 4x4 pixel blocks, into 4-byte RGBA pixels. The three
 * public image functions pass a kind and a format to DecodeEtc2Image, which loads each block as a
 * big-endian 64-bit number, decodes it into small row-major colour and alpha buffers and copies
 * out the part that lies inside the destination. DecodeETCColorBlock picks the colour mode from
 * the block's bits and hands over to one decoder per mode. Alpha is preset to 255, then
 * overwritten by the EAC half of the block or by punch-through pixels.
 */
#include "Runtime/Image/TextureFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
// The row comes from a 3-bit table number in the block. Bit 0 of the pixel index picks the smaller
// or larger magnitude, bit 1 the sign.
const int kEtcModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
const int kEtcDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// The row comes from four block bits, the column from a 3-bit pixel index; columns 0 to 3 lower
// the alpha, 4 to 7 raise it or leave it.
const int kEacModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10}, {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},  {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},  {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8},
};

// Both bit positions are inclusive: Bits(block, 39, 37) returns three bits, 0 to 7. The result is
// cut to 32 bits, so wider fields do not fit.
inline uint32_t Bits(uint64_t block, int high, int low)
{
    return uint32_t((block >> low) & ((uint64_t(1) << (high - low + 1)) - 1));
}

inline uint8_t Clamp255(int value)
{
    return uint8_t(std::clamp(value, 0, 255));
}

// These four repeat the top bits in the empty low ones, so the full range is reached: for 5 bits,
// 31 becomes 248 | 7 = 255, 16 becomes 128 | 4 = 132 and 0 stays 0.
inline int Extend4(uint32_t c) { return int(c * 17); }
inline int Extend5(uint32_t c) { return int(c << 3 | c >> 2); }
inline int Extend6(uint32_t c) { return int(c << 2 | c >> 4); }
inline int Extend7(uint32_t c) { return int(c << 1 | c >> 6); }

// A signed 3-bit delta.
inline int Delta3(uint32_t bits) { return bits >= 4 ? int(bits) - 8 : int(bits); }

// 2-bit index of the pixel at column x, row y; the block numbers its pixels column by column.
inline uint32_t PixelIndex(uint64_t block, int x, int y)
{
    const int i = x * 4 + y;
    // The high index bits fill block bits 16 to 31 and the low ones bits 0 to 15. Column 1, row 2
    // is pixel 6, read from bits 22 and 6.
    return Bits(block, 16 + i, 16 + i) << 1 | Bits(block, i, i);
}

// Writes to a row-major 48-byte buffer, unlike the column order of the indexes. Callers may pass
// sums outside 0 to 255, since clamping happens here.
void SetPixel(uint8_t* rgb, int x, int y, int r, int g, int b)
{
    uint8_t* p = rgb + (y * 4 + x) * 3;
    p[0] = Clamp255(r);
    p[1] = Clamp255(g);
    p[2] = Clamp255(b);
}

void DecodeModifierMode(uint64_t block, const int base[2][3], uint8_t* rgb, uint8_t* alpha, bool punchThrough, bool opaque)
{
    const bool flip = Bits(block, 32, 32) != 0;
    const uint32_t tables[2] = {Bits(block, 39, 37), Bits(block, 36, 34)};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // The flip bit splits the block into top and bottom halves, otherwise into left and
            // right ones. Each half has its own base colour and modifier table.
            const int sub = flip ? (y >= 2) : (x >= 2);
            const uint32_t index = PixelIndex(block, x, y);
            const int magnitude = kEtcModifiers[tables[sub]][index & 1];
            // Indexes 0 to 3 mean +small, +large, -small and -large. With table 0, index 3 gives
            // -8.
            int modifier = (index & 2) ? -magnitude : magnitude;
            // In a non-opaque punch-through block, index 2 becomes transparent black and index 0
            // the plain base colour, while 1 and 3 keep their large modifiers. Alpha is written
            // just for transparent pixels, so it must hold 255 beforehand.
            if (punchThrough && !opaque)
            {
                if (index == 2)
                {
                    SetPixel(rgb, x, y, 0, 0, 0);
                    alpha[y * 4 + x] = 0;
                    continue;
                }
                if (index == 0)
                    modifier = 0;
            }
            SetPixel(rgb, x, y, base[sub][0] + modifier, base[sub][1] + modifier, base[sub][2] + modifier);
        }
}

void DecodePaintMode(uint64_t block, const int paint[4][3], uint8_t* rgb, uint8_t* alpha, bool punchThrough, bool opaque)
{
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const uint32_t index = PixelIndex(block, x, y);
            // Index 2 is the transparent one here too, so paint colour 2 goes unused in such
            // blocks.
            if (punchThrough && !opaque && index == 2)
            {
                SetPixel(rgb, x, y, 0, 0, 0);
                alpha[y * 4 + x] = 0;
                continue;
            }
            SetPixel(rgb, x, y, paint[index][0], paint[index][1], paint[index][2]);
        }
}

void DecodeTMode(uint64_t block, uint8_t* rgb, uint8_t* alpha, bool punchThrough, bool opaque)
{
    // Bits 63 to 61 and 58 are skipped: they are spent on making the red sum overflow, which
    // selects this mode. Red 31 with delta +3 leaves 3 << 2 | 3 = 15, extended to 255.
    const int r1 = Extend4(Bits(block, 60, 59) << 2 | Bits(block, 57, 56));
    const int g1 = Extend4(Bits(block, 55, 52)), b1 = Extend4(Bits(block, 51, 48));
    const int r2 = Extend4(Bits(block, 47, 44)), g2 = Extend4(Bits(block, 43, 40)), b2 = Extend4(Bits(block, 39, 36));
    // Bit 33 is left out of the distance because it is the differential or opaque flag.
    const int d = kEtcDistances[Bits(block, 35, 34) << 1 | Bits(block, 32, 32)];
    // The first colour is used alone; the second appears plain and shifted both ways by the
    // distance.
    const int paint[4][3] = {{r1, g1, b1}, {r2 + d, g2 + d, b2 + d}, {r2, g2, b2}, {r2 - d, g2 - d, b2 - d}};
    DecodePaintMode(block, paint, rgb, alpha, punchThrough, opaque);
}

void DecodeHMode(uint64_t block, uint8_t* rgb, uint8_t* alpha, bool punchThrough, bool opaque)
{
    // Green is the overflowing channel here, so bits 55 to 53 and 50 carry no colour.
    const uint32_t r1 = Bits(block, 62, 59), g1 = Bits(block, 58, 56) << 1 | Bits(block, 52, 52);
    const uint32_t b1 = Bits(block, 51, 51) << 3 | Bits(block, 49, 47);
    const uint32_t r2 = Bits(block, 46, 43), g2 = Bits(block, 42, 39), b2 = Bits(block, 38, 35);
    const uint32_t first = r1 << 8 | g1 << 4 | b1, second = r2 << 8 | g2 << 4 | b2;
    // The lowest distance bit is not stored but follows from the order of the two packed 12-bit
    // colours: 0x123 before 0x124 gives 0, equal colours give 1. The comparison must use the
    // unextended values in red, green, blue order.
    const int d = kEtcDistances[Bits(block, 34, 34) << 2 | Bits(block, 32, 32) << 1 | (first >= second ? 1 : 0)];
    const int c1[3] = {Extend4(r1), Extend4(g1), Extend4(b1)}, c2[3] = {Extend4(r2), Extend4(g2), Extend4(b2)};
    const int paint[4][3] = {{c1[0] + d, c1[1] + d, c1[2] + d},
                             {c1[0] - d, c1[1] - d, c1[2] - d},
                             {c2[0] + d, c2[1] + d, c2[2] + d},
                             {c2[0] - d, c2[1] - d, c2[2] - d}};
    DecodePaintMode(block, paint, rgb, alpha, punchThrough, opaque);
}

void DecodePlanarMode(uint64_t block, uint8_t* rgb)
{
    // Three colours span a gradient: the origin at pixel (0, 0), and the horizontal and vertical
    // ones at x = 4 and y = 4, just outside the block. The bits holding colours here take the
    // place of pixel indexes, and alpha is not touched, so planar blocks stay opaque.
    const int ro = Extend6(Bits(block, 62, 57));
    const int go = Extend7(Bits(block, 56, 56) << 6 | Bits(block, 54, 49));
    const int bo = Extend6(Bits(block, 48, 48) << 5 | Bits(block, 44, 43) << 3 | Bits(block, 41, 39));
    const int rh = Extend6(Bits(block, 38, 34) << 1 | Bits(block, 32, 32));
    const int gh = Extend7(Bits(block, 31, 25)), bh = Extend6(Bits(block, 24, 19));
    const int rv = Extend6(Bits(block, 18, 13)), gv = Extend7(Bits(block, 12, 6)), bv = Extend6(Bits(block, 5, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            SetPixel(rgb, x, y, (x * (rh - ro) + y * (rv - ro) + 4 * ro + 2) >> 2, (x * (gh - go) + y * (gv - go) + 4 * go + 2) >> 2,
                     (x * (bh - bo) + y * (bv - bo) + 4 * bo + 2) >> 2);
}

uint64_t ReadBigEndian64(const uint8_t* bytes)
{
    // Byte 0 ends up in bits 63 to 56 whatever the byte order of the host.
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = value << 8 | bytes[i];
    return value;
}

void DecodeEacAlpha(uint64_t block, uint8_t* alpha)
{
    const int base = int(Bits(block, 63, 56));
    const int multiplier = int(Bits(block, 55, 52));
    const int* modifiers = kEacModifiers[Bits(block, 51, 48)];
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            const int i = x * 4 + y;
            // Indexes run down each column from the top bits: pixel 0 uses bits 47 to 45, pixel 15
            // bits 2 to 0.
            const uint32_t index = Bits(block, 47 - 3 * i, 45 - 3 * i);
            // Base 128, multiplier 2 and modifier -15 give 98. A multiplier of 0 gives the base
            // alpha everywhere.
            alpha[y * 4 + x] = Clamp255(base + modifiers[index] * multiplier);
        }
}

enum class Etc2Kind
{
    kRGB,
    kRGBA1,
    kRGBA8
};

void DecodeEtc2Image(Etc2Kind kind, TextureFormat format, uint8_t* dst, const uint8_t* src, int32_t width, int32_t height,
                     int32_t dstWidth, int32_t dstHeight)
{
    if (dst == nullptr || src == nullptr || width <= 0 || height <= 0 || dstWidth <= 0 || dstHeight <= 0)
        return;
    const int64_t blockBytes = kind == Etc2Kind::kRGBA8 ? 16 : 8;
    // Rounds up to whole blocks, so a width of 5 takes two blocks across.
    const int64_t blocksAcross = (int64_t(width) + 3) / 4, blockRows = (int64_t(height) + 3) / 4;
    // The stored size of small or odd-sized images may end inside the last blocks.
    const int64_t stored = ComputeImageByteSize(width, height, format);
    for (int64_t by = 0; by < blockRows; ++by)
        for (int64_t bx = 0; bx < blocksAcross; ++bx)
        {
            const int64_t offset = (by * blocksAcross + bx) * blockBytes;
            uint8_t padded[16] = {};
            const uint8_t* bytes = src + offset;
            // A block reaching past the stored bytes is decoded from a zero-filled copy of what
            // remains, so the source is not read beyond its stored size.
            if (offset + blockBytes > stored)
            {
                if (offset < stored)
                    std::memcpy(padded, src + offset, size_t(stored - offset));
                bytes = padded;
            }
            uint8_t rgb[48];
            uint8_t alpha[16];
            std::memset(alpha, 255, sizeof(alpha));
            if (kind == Etc2Kind::kRGBA8)
            {
                // The first 8 bytes hold alpha and the last 8 colour. Passing a null alpha pointer
                // below keeps the colour decoder from overwriting the values decoded here.
                DecodeEacAlpha(ReadBigEndian64(bytes), alpha);
                DecodeETCColorBlock(ReadBigEndian64(bytes + 8), rgb, nullptr, false);
            }
            else
                DecodeETCColorBlock(ReadBigEndian64(bytes), rgb, alpha, kind == Etc2Kind::kRGBA1);
            for (int y = 0; y < 4; ++y)
            {
                const int64_t row = by * 4 + y;
                // Source size sets the block grid, destination size the stride and the clipping. A
                // larger destination keeps its old pixels outside the decoded blocks.
                if (row >= dstHeight)
                    break;
                for (int x = 0; x < 4; ++x)
                {
                    const int64_t column = bx * 4 + x;
                    if (column >= dstWidth)
                        break;
                    uint8_t* out = dst + (row * dstWidth + column) * 4;
                    out[0] = rgb[(y * 4 + x) * 3];
                    out[1] = rgb[(y * 4 + x) * 3 + 1];
                    out[2] = rgb[(y * 4 + x) * 3 + 2];
                    out[3] = alpha[y * 4 + x];
                }
            }
        }
}
} // namespace

void DecodeETCColorBlock(uint64_t block, uint8_t* rgbOut, uint8_t* alphaOut, bool punchThrough)
{
    uint8_t scratchAlpha[16];
    // Without punch-through the caller's alpha is left alone; scratch space also stands in for a
    // null pointer, so the mode decoders can write without checking.
    uint8_t* alpha = alphaOut != nullptr && punchThrough ? alphaOut : scratchAlpha;
    if (punchThrough)
        std::memset(alpha, 255, 16);
    const bool differential = Bits(block, 33, 33) != 0;
    // Bit 33 has two roles. In punch-through blocks it tells whether the block is opaque, and the
    // colours are read as base plus delta either way.
    const bool opaque = differential;
    if (!punchThrough && !differential)
    {
        // Two independent 4-bit colours, one for each half of the block.
        const int base[2][3] = {{Extend4(Bits(block, 63, 60)), Extend4(Bits(block, 55, 52)), Extend4(Bits(block, 47, 44))},
                                {Extend4(Bits(block, 59, 56)), Extend4(Bits(block, 51, 48)), Extend4(Bits(block, 43, 40))}};
        DecodeModifierMode(block, base, rgbOut, alpha, false, true);
        return;
    }
    const int r = int(Bits(block, 63, 59)), g = int(Bits(block, 55, 51)), b = int(Bits(block, 47, 43));
    const int r2 = r + Delta3(Bits(block, 58, 56)), g2 = g + Delta3(Bits(block, 50, 48)), b2 = b + Delta3(Bits(block, 42, 40));
    // A second colour outside 0 to 31 is a mode signal, not an error: red 30 with delta +3 gives
    // 33 and selects the T mode. The order of tests matters, because once red overflows the green
    // and blue bits have another meaning and may overflow too.
    if (r2 < 0 || r2 > 31)
        DecodeTMode(block, rgbOut, alpha, punchThrough, opaque);
    else if (g2 < 0 || g2 > 31)
        DecodeHMode(block, rgbOut, alpha, punchThrough, opaque);
    else if (b2 < 0 || b2 > 31)
        DecodePlanarMode(block, rgbOut);
    else
    {
        const int base[2][3] = {{Extend5(uint32_t(r)), Extend5(uint32_t(g)), Extend5(uint32_t(b))},
                                {Extend5(uint32_t(r2)), Extend5(uint32_t(g2)), Extend5(uint32_t(b2))}};
        DecodeModifierMode(block, base, rgbOut, alpha, punchThrough, opaque);
    }
}

void DecodeETC2RGBImage(uint8_t* dst, const uint8_t* src, int32_t width, int32_t height, int32_t dstWidth, int32_t dstHeight)
{
    // The kind sets block size and alpha handling, while the format is used to compute the stored
    // size, so the two must agree.
    DecodeEtc2Image(Etc2Kind::kRGB, kTexFormatETC2_RGB8, dst, src, width, height, dstWidth, dstHeight);
}

void DecodeETC2RGBA1Image(uint8_t* dst, const uint8_t* src, int32_t width, int32_t height, int32_t dstWidth, int32_t dstHeight)
{
    DecodeEtc2Image(Etc2Kind::kRGBA1, kTexFormatETC2_RGB8A1, dst, src, width, height, dstWidth, dstHeight);
}

void DecodeETC2RGBA8Image(uint8_t* dst, const uint8_t* src, int32_t width, int32_t height, int32_t dstWidth, int32_t dstHeight)
{
    DecodeEtc2Image(Etc2Kind::kRGBA8, kTexFormatETC2_RGBA8, dst, src, width, height, dstWidth, dstHeight);
}
