/*
 * Copies, converts or scales the pixels of one bitmap into another, a destination row at a time.
 * BlitBitmap turns the two layouts, the sizes and the mode into operation flags, and copies bytes
 * directly when no flag is set. Non-integer layouts go to BlitFloatBitmap; otherwise
 * Blitter::Setup picks a row function, preferring a hand-written one, and fills the channel shifts
 * and masks if it had to take a generic converting or bilinear row. The luma and known-format
 * tables are shared by all calls and are built through their accessors on first use.
 */
#include "Runtime/Image/Blitter.h"

#include "Runtime/Image/Bitmap.h"
#include "Runtime/Image/FloatBitmap.h"
#include "Runtime/Image/Internal/BlitRows.h"

#include <algorithm>
#include <cstring>

namespace
{
LumaWeights g_LumaWeights[256];
PixelLayout g_KnownBlitFormats[kKnownBlitFormatCount];

void BuildLumaWeights()
{
    for (int i = 0; i < 256; ++i)
    {
        const float value = float(i);
        // The casts truncate, so the three weights of a grey pixel cannot sum past a byte: for 255
        // they are 29, 149 and 76, which makes 254.
        g_LumaWeights[i].blue = uint8_t(value * 0.114f);
        g_LumaWeights[i].green = uint8_t(value * 0.587f);
        g_LumaWeights[i].red = uint8_t(value * 0.299f);
        g_LumaWeights[i].zero = 0;
    }
}

void BuildKnownBlitFormats()
{
    PixelLayout& l8 = g_KnownBlitFormats[kBlitL8];
    l8.flags = kPixelLayoutInteger | kPixelLayoutLuminance | 8;
    // Luminance lives in the blue mask; SourceColorMask and both generic setups rely on that.
    l8.blueMask = 0xFF;
    l8.bitCounts[0] = 8;
    l8.topBits[0] = 7;
    l8.bitCounts[3] = 0;
    l8.topBits[3] = 255;
    struct Masks
    {
        int format;
        uint32_t bits, red, green, blue, alpha;
    };
    static const Masks kMasks[] = {
        {kBlitRGB332, 8, 0xE0, 0x1C, 0x03, 0},
        {kBlitRGB565, 16, 0xF800, 0x07E0, 0x001F, 0},
        {kBlitBGR24, 24, 0xFF0000, 0xFF00, 0xFF, 0},
        {kBlitARGB1555, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
        {kBlitARGB4444, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
        {kBlitBGRA32, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
        {kBlitRGB24, 24, 0xFF, 0xFF00, 0xFF0000, 0},
        {kBlitRGBA32, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
        {kBlitRGBA4444, 16, 0xF000, 0x0F00, 0x00F0, 0x000F},
    };
    for (const Masks& m : kMasks)
        SetPixelLayoutMasks(g_KnownBlitFormats[m.format], m.bits, m.red, m.green, m.blue, m.alpha, kPixelLayoutInteger);
}

// Shifts that move a channel whose top bit is fromTop onto toTop.
void SetShifts(BlitChannel& channel, int fromTop, int toTop)
{
    // At most one of the two shifts ends up nonzero. Blue of RGB565 (top bit 4) brought to bit 7
    // shifts left by 3; its red (top bit 15) shifts right by 8.
    const int shift = toTop - fromTop;
    channel.leftShift = shift > 0 ? uint32_t(shift) : 0;
    channel.rightShift = shift < 0 ? uint32_t(-shift) : 0;
}

uint32_t Move(uint32_t value, const BlitChannel& channel)
{
    // Shifting a 32-bit value by 32 or more is undefined in C++, so such a channel yields 0.
    if (channel.leftShift >= 32 || channel.rightShift >= 32)
        return 0;
    return (value >> channel.rightShift) << channel.leftShift;
}

int TopBit(uint32_t mask)
{
    // The zero test comes first because __builtin_clz is undefined for 0.
    return mask == 0 ? -1 : 31 - __builtin_clz(mask);
}

int BitCount(uint32_t mask)
{
    // Counts the span from lowest to highest set bit, so a mask must be contiguous for this to be
    // its width. 0x07E0 gives 10 - 5 + 1 = 6.
    return mask == 0 ? 0 : TopBit(mask) - __builtin_ctz(mask) + 1;
}

// A channel of a colour destination: source mask s onto destination mask d.
void SetColorChannel(BlitChannel& channel, uint32_t sourceMask, uint32_t destinationMask)
{
    channel = BlitChannel{};
    // A channel missing on either side stays all zero; SetupGenericConvert covers missing source
    // alpha through constantAlpha.
    if (sourceMask == 0 || destinationMask == 0)
        return;
    SetShifts(channel, TopBit(sourceMask), TopBit(destinationMask));
    // The window holds the destination bits that receive real source bits. Red 0xF800 onto
    // 0xFF0000 moves left by 8 and gives 0xF80000; the replication shift of 5 is the distance at
    // which a copy of those bits lands right below them, in the three empty low bits.
    channel.windowMask = destinationMask & Move(sourceMask, channel);
    channel.replicationShift = uint32_t(BitCount(sourceMask));
    channel.destinationMask = destinationMask;
}

// A colour channel brought to an 8-bit luma index.
void SetLumaIndexChannel(BlitChannel& channel, uint32_t sourceMask)
{
    channel = BlitChannel{};
    if (sourceMask == 0)
        return;
    SetShifts(channel, TopBit(sourceMask), 7);
    // Green of RGB565 moves right by 3, so its window is 0xFC.
    channel.windowMask = 0xFF & Move(sourceMask, channel);
    channel.destinationMask = 0xFF;
}

// A channel of one format brought to 8 bits and back, for the generic bilinear rows.
void SetBilinearChannel(BlitChannel& channel, uint32_t mask)
{
    channel = BlitChannel{};
    if (mask == 0)
        return;
    SetShifts(channel, TopBit(mask), 7);
    channel.destinationMask = mask;
}

uint32_t SourceColorMask(const PixelLayout& source, uint32_t ownMask)
{
    // A luminance source feeds its single channel to red, green and blue alike, which produces
    // grey.
    return source.IsLuminance() ? source.blueMask : ownMask;
}

void SetupGenericConvert(Blitter& blitter, const PixelLayout& destination, const PixelLayout& source)
{
    const uint32_t sourceRed = SourceColorMask(source, source.redMask);
    const uint32_t sourceGreen = SourceColorMask(source, source.greenMask);
    const uint32_t sourceBlue = source.blueMask;
    if (destination.IsLuminance())
    {
        SetLumaIndexChannel(blitter.red, sourceRed);
        SetLumaIndexChannel(blitter.green, sourceGreen);
        SetLumaIndexChannel(blitter.blue, sourceBlue);
        BlitChannel& luma = blitter.luminance;
        luma = BlitChannel{};
        if (destination.blueMask != 0)
        {
            // The weighted sum is an 8-bit value with top bit 7, moved from there to the top of
            // the destination's luminance mask.
            SetShifts(luma, 7, TopBit(destination.blueMask));
            luma.windowMask = destination.blueMask & Move(0xFF, luma);
            luma.replicationShift = 8;
            luma.destinationMask = destination.blueMask;
        }
    }
    else
    {
        SetColorChannel(blitter.red, sourceRed, destination.redMask);
        SetColorChannel(blitter.green, sourceGreen, destination.greenMask);
        SetColorChannel(blitter.blue, sourceBlue, destination.blueMask);
        blitter.luminance = BlitChannel{};
    }
    SetColorChannel(blitter.alpha, source.alphaMask, destination.alphaMask);
    // Without source alpha, the full destination alpha mask is kept as a constant, which means
    // opaque. It is 0 if the destination has no alpha either.
    blitter.constantAlpha = source.alphaMask == 0 ? destination.alphaMask : 0;
}

void SetupGenericBilinear(Blitter& blitter, const PixelLayout& format)
{
    if (format.IsLuminance())
    {
        blitter.red = BlitChannel{};
        blitter.green = BlitChannel{};
        SetBilinearChannel(blitter.blue, format.blueMask);
    }
    else
    {
        SetBilinearChannel(blitter.red, format.redMask);
        SetBilinearChannel(blitter.green, format.greenMask);
        SetBilinearChannel(blitter.blue, format.blueMask);
    }
    SetBilinearChannel(blitter.alpha, format.alphaMask);
    // Copied after blue is set, since luminance and blue share one mask.
    blitter.luminance = blitter.blue;
    blitter.constantAlpha = 0;
}

// 16.16 step and start of one axis; results are held in 32 bits.
void ComputeSteps(uint64_t sourceSize, uint64_t destinationSize, bool bilinear, uint32_t& start, uint32_t& step)
{
    if (!bilinear)
    {
        // Samples sit at the centre of each step. For 4 to 2 pixels the step is 2.0 and the start
        // 1.0, reading pixels 1 and 3. The destination size must not be 0; BlitBitmap returns
        // early for empty bitmaps.
        step = uint32_t((sourceSize * 65536) / destinationSize);
        start = step / 2;
    }
    else if (destinationSize < sourceSize)
    {
        step = uint32_t((sourceSize * 65536) / destinationSize);
        // The half pixel taken off makes the fraction a blend weight between neighbours: 4 to 2
        // starts at 0.5, then 2.5, mixing pixels 0 and 1, then 2 and 3.
        start = step / 2 - 32768;
    }
    else
    {
        start = 0;
        // Maps first pixel to first and last to last: 2 to 3 pixels gives 0, 0.5 and 1. A
        // destination of 1 divides by 1 instead of 0; the source is then 1 as well and the step is
        // 0.
        step = uint32_t((sourceSize * 65536 - 65536) / (destinationSize == 1 ? 1 : destinationSize - 1));
    }
}
} // namespace

const LumaWeights* LumaWeightTable()
{
    // The comma expression runs the builder inside the initializer of a local static, so it runs
    // once and the table is filled before the pointer is returned.
    static const bool built = (BuildLumaWeights(), true);
    (void)built;
    return g_LumaWeights;
}

const PixelLayout* KnownBlitFormats()
{
    static const bool built = (BuildKnownBlitFormats(), true);
    (void)built;
    return g_KnownBlitFormats;
}

int FindKnownBlitFormat(const PixelLayout& layout)
{
    const PixelLayout* known = KnownBlitFormats();
    for (int i = 0; i < kKnownBlitFormatCount; ++i)
        if (known[i] == layout)
            return i;
    return -1;
}

Blitter& Blitter::Setup(const PixelLayout& destination, const PixelLayout& source, uint32_t operationFlags)
{
    KnownBlitFormats();
    // Clears every field first, so a reused Blitter keeps nothing from an earlier setup, even on
    // the early return below.
    rowFunc = nullptr;
    destinationLayout = PixelLayout();
    sourceLayout = PixelLayout();
    red = green = blue = alpha = luminance = BlitChannel{};
    constantAlpha = 0;
    flags = 0;
    if (destination.BitsPerPixel() > 32 || source.BitsPerPixel() > 32)
        return *this;
    flags = operationFlags;
    destinationLayout = destination;
    sourceLayout = source;
    const int sourceFormat = FindKnownBlitFormat(source);
    const int destinationFormat = FindKnownBlitFormat(destination);
    const uint32_t sourceBytes = source.BytesPerPixel();
    const uint32_t destinationBytes = destination.BytesPerPixel();

    // Matches exact flag combinations. Convert together with bilinear has no case and leaves
    // rowFunc null.
    switch (operationFlags)
    {
    case kBlitScale:
        // Both layouts are expected to be equal here, so pixels can be moved as plain units of
        // their byte size.
        rowFunc = FindPointScaleCopyRow(sourceBytes);
        break;
    case kBlitConvert:
    case kBlitConvert | kBlitScale:
    {
        const bool scale = (operationFlags & kBlitScale) != 0;
        if (sourceFormat >= 0 && destinationFormat >= 0)
            rowFunc = FindHandWrittenConvertRow(sourceFormat, destinationFormat, scale);
        if (rowFunc != nullptr)
            break;
        // Fallback when either layout is unknown or the pair has no hand-written row. The channel
        // parameters are filled just for this path.
        rowFunc = FindGenericConvertRow(sourceBytes, destinationBytes, destination.IsLuminance(), scale);
        if (rowFunc != nullptr)
            SetupGenericConvert(*this, destination, source);
        break;
    }
    case kBlitScale | kBlitBilinear:
        if (sourceFormat >= 0)
            rowFunc = FindHandWrittenBilinearRow(sourceFormat);
        if (rowFunc != nullptr)
            break;
        rowFunc = FindGenericBilinearRow(sourceBytes, source.IsLuminance());
        if (rowFunc != nullptr)
            SetupGenericBilinear(*this, source);
        break;
    default:
        break;
    }
    return *this;
}

void BlitBitmap(const Bitmap& destination, const Bitmap& source, int32_t mode)
{
    LumaWeightTable();
    if (destination.width == 0 || destination.height == 0 || destination.pixels == nullptr || source.width == 0 ||
        source.height == 0 || source.pixels == nullptr)
        return;

    const bool sizesDiffer = destination.width != source.width || destination.height != source.height;
    uint32_t flags = 0;
    if (destination.layout != source.layout)
        flags |= kBlitConvert;
    // Modes other than 1 and 2 do not scale; bitmaps of different size then share just their
    // top-left overlap.
    if (sizesDiffer && (mode == 1 || mode == 2))
        flags |= kBlitScale;
    if (sizesDiffer && mode == 2)
        flags |= kBlitBilinear;

    const uint64_t rows = std::min(source.height, destination.height);
    if (flags == 0)
    {
        // Covers the overlapping pixels rather than the stride, so row padding and destination
        // pixels outside the overlap stay as they were.
        const uint64_t rowBytes = std::min(source.width, destination.width) * destination.layout.BytesPerPixel();
        const uint8_t* from = source.pixels;
        uint8_t* to = destination.pixels;
        for (uint64_t y = 0; y < rows; ++y, from += source.rowBytes, to += destination.rowBytes)
            std::memmove(to, from, rowBytes);
        return;
    }
    // Tested after the plain copy, so non-integer bitmaps with equal layouts and no scaling have
    // already been copied as bytes.
    if (!destination.layout.IsInteger() || !source.layout.IsInteger())
    {
        BlitFloatBitmap(destination, source, mode);
        return;
    }
    // A scaling conversion falls back to point sampling, because Setup accepts no combined case:
    // flags 7 become 3.
    if (flags & kBlitConvert)
        flags &= ~kBlitBilinear;

    Blitter blitter;
    blitter.Setup(destination.layout, source.layout, flags);
    if (blitter.rowFunc == nullptr)
        return;

    BlitRow row{};
    if (flags & kBlitScale)
    {
        const bool bilinear = (flags & kBlitBilinear) != 0;
        uint32_t yStart, yStep;
        ComputeSteps(source.width, destination.width, bilinear, row.xStart, row.xStep);
        ComputeSteps(source.height, destination.height, bilinear, yStart, yStep);
        uint8_t* to = destination.pixels;
        for (uint64_t y = 0; y < destination.height; ++y, to += destination.rowBytes)
        {
            // Scaling 4 rows to 2 with bilinear gives 32768 + 131072 = 163840 for y = 1: source
            // row 2 with fraction 32768, an even mix with row 3.
            const uint32_t position = yStart + uint32_t(y) * yStep;
            row.sourceRow = source.pixels + int64_t(position >> 16) * source.rowBytes;
            // The last source row acts as its own neighbour, which keeps bilinear reads inside the
            // bitmap.
            row.nextSourceRow = (position >> 16) + 1 < source.height ? row.sourceRow + source.rowBytes : row.sourceRow;
            row.yFraction = position & 65535;
            row.destination = to;
            row.count = destination.width;
            blitter.rowFunc(blitter, row);
        }
        return;
    }

    row.count = std::min(source.width, destination.width);
    const uint8_t* from = source.pixels;
    uint8_t* to = destination.pixels;
    for (uint64_t y = 0; y < rows; ++y, from += source.rowBytes, to += destination.rowBytes)
    {
        row.destination = to;
        row.sourceRow = from;
        // There is no vertical blending here; yFraction is still 0 from the initializer.
        row.nextSourceRow = from;
        blitter.rowFunc(blitter, row);
    }
}
