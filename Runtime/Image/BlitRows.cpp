/*
 * Copies, converts and scales pixels one row at a time, and offers functions that look up the row
 * function for given formats or pixel sizes, or null if there is none. The row functions share one
 * signature: a BlitRow gives the pointers, pixel count and horizontal steps, and a Blitter gives
 * the channel shifts, which only the generic rows use. Horizontal source positions are 16.16 fixed
 * point. When one colour format is widened into another, unscaled rows repeat a channel's high
 * bits in the low ones, while scaled rows mostly leave zeros there.
 */
#include "Runtime/Image/Internal/BlitRows.h"

namespace
{
// Pixels of 1, 2 and 4 bytes are machine-order integers; 3-byte pixels are three bytes, lowest first.
template <int Bytes>
inline uint32_t ReadPixel(const uint8_t* p)
{
    // Putting the pixel together byte by byte works at any address, so rows need no particular
    // alignment.
    if constexpr (Bytes == 1)
        return p[0];
    else if constexpr (Bytes == 2)
        return uint32_t(p[0]) | uint32_t(p[1]) << 8;
    else if constexpr (Bytes == 3)
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    else
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

template <int Bytes>
inline void WritePixel(uint8_t* p, uint32_t value)
{
    for (int b = 0; b < Bytes; ++b)
        p[b] = uint8_t(value >> (8 * b));
}

inline uint32_t Luma(uint32_t r8, uint32_t g8, uint32_t b8)
{
    // The arguments index the table directly and must be 0 to 255. Narrower channels have to be
    // moved up to 8 bits first, as RGB565ToL8 does.
    const LumaWeights* table = LumaWeightTable();
    return uint32_t(table[r8].red) + table[g8].green + table[b8].blue;
}

// ---- Point-scaling copies -------------------------------------------------------------------

template <int Bytes>
void PointScaleCopyRow(const Blitter&, const BlitRow& row)
{
    // The upper 16 bits of position are the source column and the lower 16 the fraction, which is
    // simply cut off. Starting from 0 with a step of 0x18000 (1.5), the columns read are 0, 1, 3
    // and 4.
    uint32_t position = row.xStart;
    for (uint64_t i = 0; i < row.count; ++i, position += row.xStep)
        WritePixel<Bytes>(row.destination + i * Bytes, ReadPixel<Bytes>(row.sourceRow + uint64_t(position >> 16) * Bytes));
}

// ---- Hand-written conversions ---------------------------------------------------------------

using PixelConvert = uint32_t (*)(uint32_t);

template <int SourceBytes, int DestinationBytes, PixelConvert Convert>
void HandConvertRow(const Blitter&, const BlitRow& row)
{
    for (uint64_t i = 0; i < row.count; ++i)
        WritePixel<DestinationBytes>(row.destination + i * DestinationBytes,
                                     Convert(ReadPixel<SourceBytes>(row.sourceRow + i * SourceBytes)));
}

template <int SourceBytes, int DestinationBytes, PixelConvert Convert>
void HandConvertScaledRow(const Blitter&, const BlitRow& row)
{
    uint32_t position = row.xStart;
    for (uint64_t i = 0; i < row.count; ++i, position += row.xStep)
        WritePixel<DestinationBytes>(row.destination + i * DestinationBytes,
                                     Convert(ReadPixel<SourceBytes>(row.sourceRow + uint64_t(position >> 16) * SourceBytes)));
}

inline uint32_t R565(uint32_t p) { return (p >> 11) & 31; }
inline uint32_t G565(uint32_t p) { return (p >> 5) & 63; }
inline uint32_t B565(uint32_t p) { return p & 31; }
// The high bits are repeated below so that full scale stays full scale: 31 gives 248 | 7 = 255,
// and 16 gives 128 | 4 = 132. A plain shift would stop at 248.
inline uint32_t Widen5(uint32_t c) { return c << 3 | c >> 2; }
inline uint32_t Widen6(uint32_t c) { return c << 2 | c >> 4; }
inline uint32_t A4444(uint32_t p) { return (p >> 12) & 15; }
inline uint32_t R4444(uint32_t p) { return (p >> 8) & 15; }
inline uint32_t G4444(uint32_t p) { return (p >> 4) & 15; }
inline uint32_t B4444(uint32_t p) { return p & 15; }
inline uint32_t Pack565(uint32_t r8, uint32_t g8, uint32_t b8) { return (r8 >> 3) << 11 | (g8 >> 2) << 5 | b8 >> 3; }
inline uint32_t Pack4444(uint32_t a8, uint32_t r8, uint32_t g8, uint32_t b8)
{
    return (a8 >> 4) << 12 | (r8 >> 4) << 8 | (g8 >> 4) << 4 | b8 >> 4;
}
// Blue ends up in the lowest byte, which WritePixel stores first. With a8 at 0 the result also
// serves 3-byte BGR24 pixels.
inline uint32_t PackBGRA(uint32_t a8, uint32_t r8, uint32_t g8, uint32_t b8) { return a8 << 24 | r8 << 16 | g8 << 8 | b8; }

uint32_t L8ToRGB565(uint32_t l) { return Pack565(l, l, l); }
uint32_t L8ToBGR24(uint32_t l) { return l * 0x010101u; }
// Multiplying by 0x111 copies the 4-bit grey into three channels: 0xAB gives 0xA, then 0xAAA, and
// 0xFAAA with opaque alpha.
uint32_t L8ToARGB4444(uint32_t l) { return 0xF000 | (l >> 4) * 0x111u; }
uint32_t L8ToBGRA32(uint32_t l) { return l * 0x010101u | 0xFF000000u; }

// Channels enter the luma table with zeros in their low bits, so white is looked up at 248, 252
// and 248, not at 255.
uint32_t RGB565ToL8(uint32_t p) { return Luma(R565(p) << 3, G565(p) << 2, B565(p) << 3); }
uint32_t RGB565ToBGR24(uint32_t p) { return PackBGRA(0, Widen5(R565(p)), Widen6(G565(p)), Widen5(B565(p))); }
uint32_t RGB565ToARGB4444(uint32_t p) { return 0xF000 | (R565(p) >> 1) << 8 | (G565(p) >> 2) << 4 | B565(p) >> 1; }
uint32_t RGB565ToBGRA32(uint32_t p) { return PackBGRA(255, Widen5(R565(p)), Widen6(G565(p)), Widen5(B565(p))); }
uint32_t RGB565ToRGB24(uint32_t p) { return Widen5(R565(p)) | Widen6(G565(p)) << 8 | Widen5(B565(p)) << 16; }
// The Shift variants serve the scaled table. They widen with zeros, so 31 becomes 248, much as
// GenericColorRow does when it scales.
uint32_t RGB565ToBGR24Shift(uint32_t p) { return PackBGRA(0, R565(p) << 3, G565(p) << 2, B565(p) << 3); }
uint32_t RGB565ToBGRA32Shift(uint32_t p) { return PackBGRA(255, R565(p) << 3, G565(p) << 2, B565(p) << 3); }

uint32_t BGR24ToL8(uint32_t p) { return Luma((p >> 16) & 255, (p >> 8) & 255, p & 255); }
uint32_t BGR24ToRGB565(uint32_t p) { return Pack565((p >> 16) & 255, (p >> 8) & 255, p & 255); }
uint32_t BGR24ToARGB4444(uint32_t p) { return Pack4444(255, (p >> 16) & 255, (p >> 8) & 255, p & 255); }
uint32_t BGR24ToBGRA32(uint32_t p) { return p | 0xFF000000u; }

uint32_t ARGB4444ToL8(uint32_t p) { return Luma(R4444(p) << 4, G4444(p) << 4, B4444(p) << 4); }
uint32_t ARGB4444ToRGB565(uint32_t p)
{
    const uint32_t r = R4444(p), g = G4444(p), b = B4444(p);
    // Widening from 4 to 5 bits repeats the top bit, and from 4 to 6 the top two, so 15 gives 30 |
    // 1 = 31 and 60 | 3 = 63.
    return (r << 1 | r >> 3) << 11 | (g << 2 | g >> 2) << 5 | (b << 1 | b >> 3);
}
// Multiplying by 17 repeats a nibble in both halves of the byte: 0xA becomes 0xAA and 15 becomes
// 255.
uint32_t ARGB4444ToBGR24(uint32_t p) { return PackBGRA(0, R4444(p) * 17, G4444(p) * 17, B4444(p) * 17); }
uint32_t ARGB4444ToBGRA32(uint32_t p) { return PackBGRA(A4444(p) * 17, R4444(p) * 17, G4444(p) * 17, B4444(p) * 17); }
uint32_t ARGB4444ToRGBA32(uint32_t p)
{
    return R4444(p) * 17 | (G4444(p) * 17) << 8 | (B4444(p) * 17) << 16 | (A4444(p) * 17) << 24;
}
uint32_t ARGB4444ToRGB565Shift(uint32_t p) { return (R4444(p) << 1) << 11 | (G4444(p) << 2) << 5 | B4444(p) << 1; }
uint32_t ARGB4444ToBGR24Shift(uint32_t p) { return PackBGRA(0, R4444(p) << 4, G4444(p) << 4, B4444(p) << 4); }
// Alpha is still widened by 17 although the colours are shifted, so opaque 15 becomes 255 while a
// full colour channel gives 240.
uint32_t ARGB4444ToBGRA32Shift(uint32_t p) { return PackBGRA(A4444(p) * 17, R4444(p) << 4, G4444(p) << 4, B4444(p) << 4); }

// The BGR24 converter masks each channel it reads, so the alpha byte above them can be passed
// along without changing the result.
uint32_t BGRA32ToL8(uint32_t p) { return BGR24ToL8(p); }
uint32_t BGRA32ToRGB565(uint32_t p) { return BGR24ToRGB565(p); }
uint32_t BGRA32ToBGR24(uint32_t p) { return p & 0xFFFFFFu; }
uint32_t BGRA32ToARGB4444(uint32_t p) { return Pack4444(p >> 24, (p >> 16) & 255, (p >> 8) & 255, p & 255); }

uint32_t RGBA4444ToBGRA32(uint32_t p)
{
    // Alpha sits in the lowest nibble and red in the highest, unlike ARGB4444, where alpha is on
    // top.
    return PackBGRA((p & 15) * 17, ((p >> 12) & 15) * 17, ((p >> 8) & 15) * 17, ((p >> 4) & 15) * 17);
}
uint32_t RGBA4444ToRGBA32(uint32_t p)
{
    return ((p >> 12) & 15) * 17 | (((p >> 8) & 15) * 17) << 8 | (((p >> 4) & 15) * 17) << 16 | ((p & 15) * 17) << 24;
}

// Two 16-bit pixels per 32-bit word; each lane gives the same result as the single-pixel rule.
uint32_t RGB565ToARGB4444Pair(uint32_t w)
{
    // Shifting the whole word also carries bits across the middle into the other pixel; the masks
    // remove them, along with the low bits each channel loses. A lane of 0xF81F gives 0x0F00 from
    // red, nothing from green and 0x000F from blue, so 0xFF0F with alpha.
    return 0xF000F000u | ((w >> 4) & 0x0F000F00u) | ((w >> 3) & 0x00F000F0u) | ((w >> 1) & 0x000F000Fu);
}

uint32_t ARGB4444ToRGB565Pair(uint32_t w)
{
    // Each channel has two terms: one places its four bits, the other repeats the top ones below
    // them. Alpha has no term and is lost. A lane of 0x0F0F gives 0xF000 | 0x0800 | 0x001E |
    // 0x0001 = 0xF81F.
    return ((w << 4) & 0xF000F000u) | (w & 0x08000800u) | ((w << 3) & 0x07800780u) | ((w >> 1) & 0x00600060u) |
           ((w << 1) & 0x001E001Eu) | ((w >> 3) & 0x00010001u);
}

// Converts pairs of pixels when source and destination are equally aligned modulo 4: one leading
// pixel when the source starts at 2 modulo 4, then whole words, then one trailing pixel.
template <PixelConvert Single, PixelConvert Pair>
void PairedConvertRow(const Blitter&, const BlitRow& row)
{
    const uint8_t* from = row.sourceRow;
    uint8_t* to = row.destination;
    uint64_t count = row.count;
    // Both pointers advance together, so words line up in both rows only if they start equally
    // aligned. Otherwise this block is skipped and the last loop converts every pixel singly.
    if ((reinterpret_cast<uintptr_t>(from) & 3) == (reinterpret_cast<uintptr_t>(to) & 3))
    {
        // Five pixels starting at 2 modulo 4 become one single and two pairs. Starting at 0 they
        // become two pairs, with one single left for the last loop.
        if ((reinterpret_cast<uintptr_t>(from) & 3) == 2 && count > 0)
        {
            WritePixel<2>(to, Single(ReadPixel<2>(from)));
            from += 2;
            to += 2;
            --count;
        }
        for (; count >= 2; count -= 2, from += 4, to += 4)
            WritePixel<4>(to, Pair(ReadPixel<4>(from)));
    }
    for (; count > 0; --count, from += 2, to += 2)
        WritePixel<2>(to, Single(ReadPixel<2>(from)));
}

struct HandConvertEntry
{
    int source;
    int destination;
    BlitRowFunc row;
};

// The macro pastes on the kBlit prefix. The byte counts must fit the two formats and the
// converter, since nothing checks them against one another.
#define QUARN_HAND_ROW(src, dst, srcBytes, dstBytes, func) {kBlit##src, kBlit##dst, &HandConvertRow<srcBytes, dstBytes, func>}
#define QUARN_HAND_SCALED_ROW(src, dst, srcBytes, dstBytes, func) \
    {kBlit##src, kBlit##dst, &HandConvertScaledRow<srcBytes, dstBytes, func>}

// The lookup takes the first entry that matches both formats. Conversions between RGB565 and
// ARGB4444 use PairedConvertRow here, which reads neighbouring source pixels and so cannot serve
// the scaled table.
const HandConvertEntry kHandConvertRows[] = {
    QUARN_HAND_ROW(L8, RGB565, 1, 2, L8ToRGB565),
    QUARN_HAND_ROW(L8, BGR24, 1, 3, L8ToBGR24),
    QUARN_HAND_ROW(L8, ARGB4444, 1, 2, L8ToARGB4444),
    QUARN_HAND_ROW(L8, BGRA32, 1, 4, L8ToBGRA32),
    QUARN_HAND_ROW(RGB565, L8, 2, 1, RGB565ToL8),
    QUARN_HAND_ROW(RGB565, BGR24, 2, 3, RGB565ToBGR24),
    {kBlitRGB565, kBlitARGB4444, &PairedConvertRow<RGB565ToARGB4444, RGB565ToARGB4444Pair>},
    QUARN_HAND_ROW(RGB565, BGRA32, 2, 4, RGB565ToBGRA32),
    QUARN_HAND_ROW(RGB565, RGB24, 2, 3, RGB565ToRGB24),
    QUARN_HAND_ROW(BGR24, L8, 3, 1, BGR24ToL8),
    QUARN_HAND_ROW(BGR24, RGB565, 3, 2, BGR24ToRGB565),
    QUARN_HAND_ROW(BGR24, ARGB4444, 3, 2, BGR24ToARGB4444),
    QUARN_HAND_ROW(BGR24, BGRA32, 3, 4, BGR24ToBGRA32),
    QUARN_HAND_ROW(ARGB4444, L8, 2, 1, ARGB4444ToL8),
    {kBlitARGB4444, kBlitRGB565, &PairedConvertRow<ARGB4444ToRGB565, ARGB4444ToRGB565Pair>},
    QUARN_HAND_ROW(ARGB4444, BGR24, 2, 3, ARGB4444ToBGR24),
    QUARN_HAND_ROW(ARGB4444, BGRA32, 2, 4, ARGB4444ToBGRA32),
    QUARN_HAND_ROW(ARGB4444, RGBA32, 2, 4, ARGB4444ToRGBA32),
    QUARN_HAND_ROW(BGRA32, L8, 4, 1, BGRA32ToL8),
    QUARN_HAND_ROW(BGRA32, RGB565, 4, 2, BGRA32ToRGB565),
    QUARN_HAND_ROW(BGRA32, BGR24, 4, 3, BGRA32ToBGR24),
    QUARN_HAND_ROW(BGRA32, ARGB4444, 4, 2, BGRA32ToARGB4444),
    QUARN_HAND_ROW(RGBA4444, BGRA32, 2, 4, RGBA4444ToBGRA32),
    QUARN_HAND_ROW(RGBA4444, RGBA32, 2, 4, RGBA4444ToRGBA32),
};

// Conversions to RGB24 or RGBA32 and those from RGBA4444 have no entry here, so the lookup gives
// null for them when scaling. An entry added to one table does not affect the other.
const HandConvertEntry kHandConvertScaledRows[] = {
    QUARN_HAND_SCALED_ROW(L8, RGB565, 1, 2, L8ToRGB565),
    QUARN_HAND_SCALED_ROW(L8, BGR24, 1, 3, L8ToBGR24),
    QUARN_HAND_SCALED_ROW(L8, ARGB4444, 1, 2, L8ToARGB4444),
    QUARN_HAND_SCALED_ROW(L8, BGRA32, 1, 4, L8ToBGRA32),
    QUARN_HAND_SCALED_ROW(RGB565, L8, 2, 1, RGB565ToL8),
    QUARN_HAND_SCALED_ROW(RGB565, BGR24, 2, 3, RGB565ToBGR24Shift),
    QUARN_HAND_SCALED_ROW(RGB565, ARGB4444, 2, 2, RGB565ToARGB4444),
    QUARN_HAND_SCALED_ROW(RGB565, BGRA32, 2, 4, RGB565ToBGRA32Shift),
    QUARN_HAND_SCALED_ROW(BGR24, L8, 3, 1, BGR24ToL8),
    QUARN_HAND_SCALED_ROW(BGR24, RGB565, 3, 2, BGR24ToRGB565),
    QUARN_HAND_SCALED_ROW(BGR24, ARGB4444, 3, 2, BGR24ToARGB4444),
    QUARN_HAND_SCALED_ROW(BGR24, BGRA32, 3, 4, BGR24ToBGRA32),
    QUARN_HAND_SCALED_ROW(ARGB4444, L8, 2, 1, ARGB4444ToL8),
    QUARN_HAND_SCALED_ROW(ARGB4444, RGB565, 2, 2, ARGB4444ToRGB565Shift),
    QUARN_HAND_SCALED_ROW(ARGB4444, BGR24, 2, 3, ARGB4444ToBGR24Shift),
    QUARN_HAND_SCALED_ROW(ARGB4444, BGRA32, 2, 4, ARGB4444ToBGRA32Shift),
    QUARN_HAND_SCALED_ROW(BGRA32, L8, 4, 1, BGRA32ToL8),
    QUARN_HAND_SCALED_ROW(BGRA32, RGB565, 4, 2, BGRA32ToRGB565),
    QUARN_HAND_SCALED_ROW(BGRA32, BGR24, 4, 3, BGRA32ToBGR24),
    QUARN_HAND_SCALED_ROW(BGRA32, ARGB4444, 4, 2, BGRA32ToARGB4444),
};

#undef QUARN_HAND_ROW
#undef QUARN_HAND_SCALED_ROW

// ---- Generic conversions --------------------------------------------------------------------

inline uint32_t Window(uint32_t pixel, const BlitChannel& c)
{
    // Moves a channel from its source place to its destination place and cuts it to the mask. With
    // a right shift of 0, a left shift of 8 and mask 0xF80000, a pixel of 0xF800 gives 0xF80000.
    return ((pixel >> c.rightShift) << c.leftShift) & c.windowMask;
}

inline uint32_t Replicate(uint32_t pixel, const BlitChannel& c)
{
    const uint32_t v = Window(pixel, c);
    // With 0xF80000 from Window, a replicationShift of 5 adds 0x7C000, and destinationMask
    // 0xFF0000 trims the result to 0xFF0000, full scale. Shifting by 32 or more is undefined in
    // C++, so such a value means no replication.
    const uint32_t low = c.replicationShift < 32 ? v >> c.replicationShift : 0;
    return (v | low) & c.destinationMask;
}

template <int SourceBytes, int DestinationBytes, bool Scale>
void GenericColorRow(const Blitter& b, const BlitRow& row)
{
    uint32_t position = row.xStart;
    for (uint64_t i = 0; i < row.count; ++i, position += row.xStep)
    {
        const uint64_t x = Scale ? uint64_t(position >> 16) : i;
        const uint32_t p = ReadPixel<SourceBytes>(row.sourceRow + x * SourceBytes);
        uint32_t out;
        // constantAlpha is joined with OR, so it shows only in bits that the channels leave clear.
        if constexpr (Scale)
            out = Window(p, b.red) | Window(p, b.green) | Window(p, b.blue) | Window(p, b.alpha) | b.constantAlpha;
        else
            out = Replicate(p, b.red) | Replicate(p, b.green) | Replicate(p, b.blue) | Replicate(p, b.alpha) | b.constantAlpha;
        WritePixel<DestinationBytes>(row.destination + i * DestinationBytes, out);
    }
}

template <int SourceBytes, int DestinationBytes, bool Scale>
void GenericLumaRow(const Blitter& b, const BlitRow& row)
{
    const LumaWeights* table = LumaWeightTable();
    uint32_t position = row.xStart;
    for (uint64_t i = 0; i < row.count; ++i, position += row.xStep)
    {
        const uint64_t x = Scale ? uint64_t(position >> 16) : i;
        const uint32_t p = ReadPixel<SourceBytes>(row.sourceRow + x * SourceBytes);
        // Here the red, green and blue windows yield table indices and not destination bits, so
        // the Blitter must set them up to stay within 0 to 255. The luminance channel then moves
        // the sum to its destination place.
        const uint32_t sum = uint32_t(table[Window(p, b.red)].red) + table[Window(p, b.green)].green + table[Window(p, b.blue)].blue;
        const uint32_t out = Window(sum, b.luminance) | Window(p, b.alpha) | b.constantAlpha;
        WritePixel<DestinationBytes>(row.destination + i * DestinationBytes, out);
    }
}

// Table rows stand for source bytes and columns for destination bytes, each less one, matching the
// lookup in FindGenericConvertRow.
#define QUARN_GENERIC_ROWS(Row, Scale)                                                                               \
    {                                                                                                                \
        {&Row<1, 1, Scale>, &Row<1, 2, Scale>, &Row<1, 3, Scale>, &Row<1, 4, Scale>},                                \
            {&Row<2, 1, Scale>, &Row<2, 2, Scale>, &Row<2, 3, Scale>, &Row<2, 4, Scale>},                            \
            {&Row<3, 1, Scale>, &Row<3, 2, Scale>, &Row<3, 3, Scale>, &Row<3, 4, Scale>},                            \
            {&Row<4, 1, Scale>, &Row<4, 2, Scale>, &Row<4, 3, Scale>, &Row<4, 4, Scale>},                            \
    }

const BlitRowFunc kGenericColorRows[4][4] = QUARN_GENERIC_ROWS(GenericColorRow, false);
const BlitRowFunc kGenericColorScaledRows[4][4] = QUARN_GENERIC_ROWS(GenericColorRow, true);
const BlitRowFunc kGenericLumaRows[4][4] = QUARN_GENERIC_ROWS(GenericLumaRow, false);
const BlitRowFunc kGenericLumaScaledRows[4][4] = QUARN_GENERIC_ROWS(GenericLumaRow, true);

#undef QUARN_GENERIC_ROWS

// ---- Bilinear rows ----------------------------------------------------------------------------
// The right-hand neighbour is read only when its weight is not zero, so the last column never
// reads past the row.

// One channel of Bits bits: horizontal weight from the top Bits bits of the 16-bit fraction.
template <int Bits>
inline uint32_t LerpChannel(uint32_t a, uint32_t b, uint32_t weight)
{
    // The two factors add up to 2^Bits, so the shift restores the channel's range. With Bits 8, a
    // 100, b 200 and weight 128 the result is (12800 + 25600) >> 8 = 150.
    return (a * ((1u << Bits) - weight) + b * weight) >> Bits;
}

// Applies Filter(left, right, weight) per channel; Channels lists each channel's shift and width.
template <int Bytes, int Bits, int ChannelCount, const int* Shifts, const int* Widths>
void HandBilinearRow(const Blitter&, const BlitRow& row)
{
    // Only the top Bits bits of the 16-bit fraction are kept: 0x8000 gives 128 for 8 bits and 16
    // for 5.
    const uint32_t vertical = row.yFraction >> (16 - Bits);
    uint32_t position = row.xStart;
    for (uint64_t i = 0; i < row.count; ++i, position += row.xStep)
    {
        const uint64_t x = position >> 16;
        const uint32_t fraction = position & 65535;
        const uint32_t horizontal = fraction >> (16 - Bits);
        const uint32_t topLeft = ReadPixel<Bytes>(row.sourceRow + x * Bytes);
        const uint32_t bottomLeft = ReadPixel<Bytes>(row.nextSourceRow + x * Bytes);
        const uint32_t topRight = fraction ? ReadPixel<Bytes>(row.sourceRow + (x + 1) * Bytes) : topLeft;
        const uint32_t bottomRight = fraction ? ReadPixel<Bytes>(row.nextSourceRow + (x + 1) * Bytes) : bottomLeft;
        uint32_t out = 0;
        for (int c = 0; c < ChannelCount; ++c)
        {
            const uint32_t mask = (1u << Widths[c]) - 1;
            const int shift = Shifts[c];
            // Channels narrower than the weight are scaled up so that one formula serves all.
            const uint32_t top = LerpChannel<Bits>((topLeft >> shift) & mask, (topRight >> shift) & mask, horizontal);
            const uint32_t bottom = LerpChannel<Bits>((bottomLeft >> shift) & mask, (bottomRight >> shift) & mask, horizontal);
            out |= (LerpChannel<Bits>(top, bottom, vertical) & mask) << shift;
        }
        WritePixel<Bytes>(row.destination + i * Bytes, out);
    }
}

// The arrays list the lowest channel first. They are passed as template arguments, which needs
// objects with static storage. ChannelCount says how many entries are used: one for L8, three for
// BGR24.
constexpr int kByteShifts[4] = {0, 8, 16, 24};
constexpr int kByteWidths[4] = {8, 8, 8, 8};
constexpr int k565Shifts[3] = {0, 5, 11};
constexpr int k565Widths[3] = {5, 6, 5};
constexpr int kNibbleShifts[4] = {0, 4, 8, 12};
constexpr int kNibbleWidths[4] = {4, 4, 4, 4};

template <int Bytes, bool Luminance>
void GenericBilinearRow(const Blitter& b, const BlitRow& row)
{
    const BlitChannel* channels[4] = {&b.red, &b.green, &b.blue, &b.alpha};
    // For luminance the red and green channels are skipped, leaving alpha and blue, whose mask
    // holds the luminance.
    const int first = Luminance ? 2 : 0;
    const uint32_t vertical = row.yFraction;
    uint32_t position = row.xStart;
    for (uint64_t i = 0; i < row.count; ++i, position += row.xStep)
    {
        const uint64_t x = position >> 16;
        const uint32_t w = position & 65535;
        const uint32_t topLeft = ReadPixel<Bytes>(row.sourceRow + x * Bytes);
        const uint32_t bottomLeft = ReadPixel<Bytes>(row.nextSourceRow + x * Bytes);
        const uint32_t topRight = w ? ReadPixel<Bytes>(row.sourceRow + (x + 1) * Bytes) : topLeft;
        const uint32_t bottomRight = w ? ReadPixel<Bytes>(row.nextSourceRow + (x + 1) * Bytes) : bottomLeft;
        uint32_t out = 0;
        for (int c = first; c < 4; ++c)
        {
            const BlitChannel& ch = *channels[c];
            // Brings the channel to the top of a byte so that all widths blend alike: with a right
            // shift of 0 and a left shift of 3, a 5-bit 31 in the lowest bits becomes 248.
            auto to8 = [&ch](uint32_t p) { return ((p >> ch.rightShift) << ch.leftShift) & 255; };
            const uint64_t top = (uint64_t(to8(topLeft)) * (65536 - w) + uint64_t(to8(topRight)) * w) >> 16;
            const uint64_t bottom = (uint64_t(to8(bottomLeft)) * (65536 - w) + uint64_t(to8(bottomRight)) * w) >> 16;
            const uint32_t value = uint32_t((top * (65536 - vertical) + bottom * vertical) >> 16);
            // The shifts undo those of to8, 248 going back to 31, because the pixel is written in
            // the layout it was read in. destinationMask drops bits that fall outside the channel.
            out |= ((value >> ch.leftShift) << ch.rightShift) & ch.destinationMask;
        }
        WritePixel<Bytes>(row.destination + i * Bytes, out);
    }
}
} // namespace

BlitRowFunc FindPointScaleCopyRow(uint32_t bytesPerPixel)
{
    static const BlitRowFunc kRows[4] = {&PointScaleCopyRow<1>, &PointScaleCopyRow<2>, &PointScaleCopyRow<3>, &PointScaleCopyRow<4>};
    // Gives null for sizes other than 1 to 4, as the other lookups by pixel size do.
    return bytesPerPixel >= 1 && bytesPerPixel <= 4 ? kRows[bytesPerPixel - 1] : nullptr;
}

BlitRowFunc FindHandWrittenConvertRow(int sourceFormat, int destinationFormat, bool scale)
{
    if (scale)
    {
        for (const HandConvertEntry& entry : kHandConvertScaledRows)
            if (entry.source == sourceFormat && entry.destination == destinationFormat)
                return entry.row;
        // Null means that no hand-written scaled row exists for the pair; FindGenericConvertRow
        // looks up by pixel size instead.
        return nullptr;
    }
    for (const HandConvertEntry& entry : kHandConvertRows)
        if (entry.source == sourceFormat && entry.destination == destinationFormat)
            return entry.row;
    return nullptr;
}

BlitRowFunc FindGenericConvertRow(uint32_t sourceBytes, uint32_t destinationBytes, bool luminanceDestination, bool scale)
{
    if (sourceBytes < 1 || sourceBytes > 4 || destinationBytes < 1 || destinationBytes > 4)
        return nullptr;
    const BlitRowFunc(*table)[4] = luminanceDestination ? (scale ? kGenericLumaScaledRows : kGenericLumaRows)
                                                        : (scale ? kGenericColorScaledRows : kGenericColorRows);
    return table[sourceBytes - 1][destinationBytes - 1];
}

BlitRowFunc FindHandWrittenBilinearRow(int format)
{
    switch (format)
    {
    case kBlitL8:
        return &HandBilinearRow<1, 8, 1, kByteShifts, kByteWidths>;
    case kBlitRGB565:
        // Green has 6 bits but is blended with the same 5-bit weight as red and blue; only its
        // mask is wider.
        return &HandBilinearRow<2, 5, 3, k565Shifts, k565Widths>;
    case kBlitBGR24:
        return &HandBilinearRow<3, 8, 3, kByteShifts, kByteWidths>;
    case kBlitARGB4444:
        return &HandBilinearRow<2, 4, 4, kNibbleShifts, kNibbleWidths>;
    case kBlitBGRA32:
        return &HandBilinearRow<4, 8, 4, kByteShifts, kByteWidths>;
    default:
        return nullptr;
    }
}

BlitRowFunc FindGenericBilinearRow(uint32_t bytesPerPixel, bool luminance)
{
    static const BlitRowFunc kLuminanceRows[4] = {&GenericBilinearRow<1, true>, &GenericBilinearRow<2, true>,
                                                  &GenericBilinearRow<3, true>, &GenericBilinearRow<4, true>};
    static const BlitRowFunc kColorRows[4] = {&GenericBilinearRow<1, false>, &GenericBilinearRow<2, false>,
                                              &GenericBilinearRow<3, false>, &GenericBilinearRow<4, false>};
    if (bytesPerPixel < 1 || bytesPerPixel > 4)
        return nullptr;
    return luminance ? kLuminanceRows[bytesPerPixel - 1] : kColorRows[bytesPerPixel - 1];
}
