#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Image/PixelLayout.h"

// Truncated luma weights of an 8-bit value: i x 0.114, i x 0.587, i x 0.299 and 0. The luminance of
// (r, g, b) is table[r].red + table[g].green + table[b].blue, 0 to 254.
struct LumaWeights
{
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t zero;
};
// 256 entries, built once on first use (safe from any thread).
const LumaWeights* LumaWeightTable();

// The integer layouts with hand-written rows, in the order of their identities.
enum KnownBlitFormat
{
    kBlitL8,
    kBlitRGB332,
    kBlitRGB565,
    kBlitBGR24,
    kBlitARGB1555,
    kBlitARGB4444,
    kBlitBGRA32,
    kBlitRGB24,
    kBlitRGBA32,
    kBlitRGBA4444,
    kKnownBlitFormatCount
};
const PixelLayout* KnownBlitFormats();
// The identity of the first equal entry, or -1.
int FindKnownBlitFormat(const PixelLayout& layout);

// Operation flags of a blit.
constexpr uint32_t kBlitScale = 1;
constexpr uint32_t kBlitConvert = 2;
constexpr uint32_t kBlitBilinear = 4;

struct Blitter;

// One row function call: count destination pixels from the source row (and, for bilinear rows,
// the row below). Positions are 16.16 fixed point in source pixels.
struct BlitRow
{
    uint8_t* destination;
    const uint8_t* sourceRow;
    const uint8_t* nextSourceRow;
    uint64_t count;
    uint32_t xStart;
    uint32_t xStep;
    uint32_t yFraction; // weight of the next row, 0-65535
};

using BlitRowFunc = void (*)(const Blitter& blitter, const BlitRow& row);

// Shifts and masks that move one channel between two layouts.
struct BlitChannel
{
    uint32_t leftShift;
    uint32_t rightShift;
    uint32_t replicationShift;
    uint32_t windowMask;
    uint32_t destinationMask;
};

// What one BlitBitmap call chose: its row function and the per-channel parameters the generic rows read.
struct Blitter
{
    BlitChannel red;
    BlitChannel green;
    BlitChannel blue;
    BlitChannel alpha;
    BlitChannel luminance;
    uint32_t constantAlpha;
    PixelLayout destinationLayout;
    PixelLayout sourceLayout;
    uint32_t flags;
    BlitRowFunc rowFunc;

    // Leaves rowFunc null when no row function fits (formats wider than 32 bits, unknown flags).
    Blitter& Setup(const PixelLayout& destination, const PixelLayout& source, uint32_t operationFlags);
};
