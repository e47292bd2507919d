/*
 * Checks how one bitmap is converted, copied or scaled into another. A source image gets known
 * pixels, BlitBitmap writes the destination in mode 0 (unscaled copy), 1 (nearest pixel) or 2
 * (bilinear), and the result is compared with constants or with a second, simpler calculation. For
 * bilinear rows that calculation has two parts: Steps turns a source and a destination size into a
 * start and a step in 16.16 fixed point, and ExpectedBilinear takes a position made from them and
 * mixes four pixels channel by channel. Equality is exact, so truncation has to match to the last
 * bit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "Runtime/Image/Bitmap.h"
#include "Runtime/Image/Blitter.h"

namespace
{
// Luminance sits in the low byte and alpha in the high byte. FindKnownBlitFormat returns -1 for
// it, which makes it a way to reach the generic conversions.
PixelLayout LayoutLumAlpha16()
{
    return MakeLayout(16, 0, 0, 0xFF, 0xFF00, kPixelLayoutInteger | kPixelLayoutLuminance);
}

TEST(Blit, LumaWeightsAreTruncated)
{
    // The truncated weights of full white sum to 76 + 149 + 29 = 254, which is why white turns
    // into luminance 254 in the conversions below. Green at 10 is 5, though 10 * 149 / 255 is
    // 5.84.
    const LumaWeights* table = LumaWeightTable();
    EXPECT_EQ(table[255].red, 76);
    EXPECT_EQ(table[255].green, 149);
    EXPECT_EQ(table[255].blue, 29);
    EXPECT_EQ(table[255].zero, 0);
    EXPECT_EQ(table[10].green, 5);
}

TEST(Blit, KnownFormatsAndSetup)
{
    EXPECT_EQ(FindKnownBlitFormat(LayoutL8()), kBlitL8);
    EXPECT_EQ(FindKnownBlitFormat(LayoutRGBA4444()), kBlitRGBA4444);
    EXPECT_EQ(FindKnownBlitFormat(LayoutLumAlpha16()), -1);

    Blitter blitter;
    EXPECT_EQ(blitter.Setup(LayoutRGBAFloat(), LayoutRGBA32(), kBlitConvert).rowFunc, nullptr);
    // A null rowFunc does not mean that bilinear is refused: BlitBitmap does filter RGBA32, as the
    // row test further down checks.
    EXPECT_EQ(blitter.Setup(LayoutRGBA32(), LayoutRGBA32(), kBlitBilinear).rowFunc, nullptr);
    // Setup takes the destination first. A shift moves the top bit of a source field onto the top
    // bit of the destination field: from 15 to 7 is 8 to the right.
    EXPECT_NE(blitter.Setup(LayoutRGBA32(), LayoutRGB565(), kBlitConvert).rowFunc, nullptr);
    // RGB565 red (bits 11-15) onto RGBA32 red (bits 0-7); RGB332 red (bits 5-7) onto BGRA32 red (16-23).
    EXPECT_EQ(blitter.red.rightShift, 8u);
    EXPECT_EQ(blitter.constantAlpha, 0xFF000000u);
    blitter.Setup(LayoutBGRA32(), LayoutRGB332(), kBlitConvert);
    EXPECT_EQ(blitter.red.leftShift, 16u);
    EXPECT_EQ(blitter.red.windowMask, 0xE00000u);
    // Three source bits fill only the top of the byte. Copying them down by 3 turns 0xE0 into 0xE0
    // | 0x1C = 0xFC, the value the 332 case below expects.
    EXPECT_EQ(blitter.red.replicationShift, 3u);
}

TEST(Blit, PixelConversions)
{
    struct Case
    {
        const char* name;
        PixelLayout source;
        uint32_t value;
        PixelLayout destination;
        bool pointScaled;
        uint32_t expected;
    };
    // Unscaled conversions to a wider channel repeat its top bits in the low ones, while
    // point-scaled ones leave the low colour bits zero: a five-bit 31 becomes 0xFF or 0xF8. For
    // 0x8F21 to 565, red F becomes 31 or 30, hence 0xF902 against 0xF102. Alpha is repeated even
    // when scaled: 0x7800 gives alpha 0x77 but red 0x80. Bits are repeated once, so the single
    // alpha bit of 1555 reaches 0x80 | 0x40 = 0xC0, not 0xFF.
    const Case cases[] = {
        {"565>BGRA32", LayoutRGB565(), 0xFFFF, LayoutBGRA32(), false, 0xFFFFFFFF},
        {"565>BGRA32 scaled", LayoutRGB565(), 0xFFFF, LayoutBGRA32(), true, 0xFFF8FCF8},
        {"565>RGBA32 generic", LayoutRGB565(), 0xF800, LayoutRGBA32(), false, 0xFF0000FF},
        {"565>RGBA32 generic scaled", LayoutRGB565(), 0xF800, LayoutRGBA32(), true, 0xFF0000F8},
        {"332>BGRA32 generic", LayoutRGB332(), 0xE0, LayoutBGRA32(), false, 0xFFFC0000},
        {"4444>BGRA32", LayoutARGB4444(), 0xF800, LayoutBGRA32(), false, 0xFF880000},
        {"4444>BGRA32 scaled", LayoutARGB4444(), 0x7800, LayoutBGRA32(), true, 0x77800000},
        {"BGRA32>4444", LayoutBGRA32(), 0x7F102030, LayoutARGB4444(), false, 0x7123},
        {"BGRA32>4444 scaled", LayoutBGRA32(), 0x7F102030, LayoutARGB4444(), true, 0x7123},
        {"L8>565", LayoutL8(), 0x80, LayoutRGB565(), false, 0x8410},
        {"L8>BGRA32", LayoutL8(), 0x12, LayoutBGRA32(), true, 0xFF121212},
        {"L8>BGR24", LayoutL8(), 0x12, LayoutBGR24(), false, 0x121212},
        {"L8>4444", LayoutL8(), 0xA5, LayoutARGB4444(), false, 0xFAAA},
        {"L8>RGBA32 generic", LayoutL8(), 0x40, LayoutRGBA32(), false, 0xFF404040},
        {"565>L8", LayoutRGB565(), 0xFFFF, LayoutL8(), false, 249},
        {"565>BGR24", LayoutRGB565(), 0x8410, LayoutBGR24(), false, 0x848284},
        {"565>BGR24 scaled", LayoutRGB565(), 0x8410, LayoutBGR24(), true, 0x808080},
        {"565>RGB24", LayoutRGB565(), 0xF810, LayoutRGB24(), false, 0x8400FF},
        {"565>4444", LayoutRGB565(), 0xFFFF, LayoutARGB4444(), true, 0xFFFF},
        {"BGR24>565", LayoutBGR24(), 0x123456, LayoutRGB565(), false, 0x11AA},
        {"BGR24>L8", LayoutBGR24(), 0xFF0000, LayoutL8(), false, 76},
        {"BGR24>BGRA32", LayoutBGR24(), 0x123456, LayoutBGRA32(), true, 0xFF123456},
        {"4444>565", LayoutARGB4444(), 0x8F21, LayoutRGB565(), false, 0xF902},
        {"4444>565 scaled", LayoutARGB4444(), 0x8F21, LayoutRGB565(), true, 0xF102},
        {"4444>BGR24", LayoutARGB4444(), 0x8F21, LayoutBGR24(), false, 0xFF2211},
        {"4444>BGR24 scaled", LayoutARGB4444(), 0x8F21, LayoutBGR24(), true, 0xF02010},
        {"4444>RGBA32", LayoutARGB4444(), 0x8F21, LayoutRGBA32(), false, 0x881122FF},
        {"4444>L8", LayoutARGB4444(), 0x0FFF, LayoutL8(), false, 71 + 140 + 27},
        {"RGBA4444>BGRA32", LayoutRGBA4444(), 0xF21A, LayoutBGRA32(), false, 0xAAFF2211},
        {"RGBA4444>RGBA32", LayoutRGBA4444(), 0xF21A, LayoutRGBA32(), false, 0xAA1122FF},
        {"1555>BGRA32 generic", LayoutARGB1555(), 0xFC00, LayoutBGRA32(), false, 0xC0FF0000},
        {"BGRA32>L8", LayoutBGRA32(), 0xFFFFFFFF, LayoutL8(), true, 254},
        {"BGRA32>565", LayoutBGRA32(), 0x00123456, LayoutRGB565(), false, 0x11AA},
        {"BGRA32>BGR24", LayoutBGRA32(), 0x80123456, LayoutBGR24(), false, 0x123456},
        {"RGBA32>L8 generic", LayoutRGBA32(), 0xFFFFFFFF, LayoutL8(), false, 254},
        {"RGB24>L8 generic", LayoutRGB24(), 0x0000FF, LayoutL8(), true, 76},
        {"BGRA32>LumAlpha16 generic", LayoutBGRA32(), 0x80FFFFFF, LayoutLumAlpha16(), false, 0x80FE},
        {"LumAlpha16>BGRA32 generic", LayoutLumAlpha16(), 0x80FE, LayoutBGRA32(), false, 0x80FEFEFE},
    };
    for (const Case& c : cases)
    {
        TestImage source(1, 1, c.source);
        source.Set(0, 0, c.value);
        TestImage destination(c.pointScaled ? 2 : 1, 1, c.destination);
        BlitBitmap(destination.bitmap, source.bitmap, c.pointScaled ? 1 : 0);
        EXPECT_EQ(destination.Get(0, 0), c.expected) << c.name << std::hex << " got " << destination.Get(0, 0);
        if (c.pointScaled)
        {
            EXPECT_EQ(destination.Get(1, 0), c.expected) << c.name;
        }
    }
}

TEST(Blit, PairedSixteenBitConversionsMatchSinglePixels)
{
    // Every pixel value once, at each combination of source and destination alignment.
    struct Pair
    {
        PixelLayout source, destination;
        uint32_t (*single)(uint32_t);
    };
    // Keeps the top four bits of each channel and sets alpha to F: 0x8410 holds 16, 32 and 16 and
    // gives 0xF888.
    auto toARGB4444 = [](uint32_t p) {
        return 0xF000 | ((p >> 11) >> 1) << 8 | (((p >> 5) & 63) >> 2) << 4 | (p & 31) >> 1;
    };
    // Drops alpha and repeats the top bits: 0x8F21 gives red 31, green 8 and blue 2, which is
    // 0xF902.
    auto toRGB565 = [](uint32_t p) {
        const uint32_t r = (p >> 8) & 15, g = (p >> 4) & 15, b = p & 15;
        return (r << 1 | r >> 3) << 11 | (g << 2 | g >> 2) << 5 | (b << 1 | b >> 3);
    };
    const Pair pairs[] = {{LayoutRGB565(), LayoutARGB4444(), +toARGB4444}, {LayoutARGB4444(), LayoutRGB565(), +toRGB565}};
    for (const Pair& pair : pairs)
        for (int sourceOffset : {0, 2})
            for (int destinationOffset : {0, 2})
            {
                // An odd count leaves one pixel over when pixels are handled in pairs. That last
                // one wraps round to value 0.
                const uint64_t count = 65536 + 1;
                // 32-bit words fix the base alignment at four bytes, so offset 2 gives a row that
                // starts in the middle of a word. The two extra words leave room for the offset
                // and the odd pixel.
                std::vector<uint32_t> sourceWords(count / 2 + 2), destinationWords(count / 2 + 2);
                uint8_t* sourceBytes = reinterpret_cast<uint8_t*>(sourceWords.data()) + sourceOffset;
                uint8_t* destinationBytes = reinterpret_cast<uint8_t*>(destinationWords.data()) + destinationOffset;
                for (uint64_t i = 0; i < count; ++i)
                {
                    sourceBytes[2 * i] = uint8_t(i);
                    sourceBytes[2 * i + 1] = uint8_t(i >> 8);
                }
                BlitBitmap(Bitmap(count, 1, int64_t(count * 2), pair.destination, destinationBytes),
                           Bitmap(count, 1, int64_t(count * 2), pair.source, sourceBytes), 0);
                for (uint64_t i = 0; i < count; ++i)
                {
                    const uint32_t got = destinationBytes[2 * i] | destinationBytes[2 * i + 1] << 8;
                    ASSERT_EQ(got, pair.single(uint32_t(i & 0xFFFF))) << i << " offsets " << sourceOffset << "," << destinationOffset;
                }
            }
}

TEST(Blit, SameFormatCopyAndClipping)
{
    // Mode 0 copies the top-left overlap; with a smaller source the rest stays.
    for (int mode : {0, 1, 2})
    {
        TestImage source(3, 3, LayoutBGRA32(), 4);
        source.FillPattern();
        TestImage smaller(2, 2, LayoutBGRA32(), 0, 0xEE);
        BlitBitmap(smaller.bitmap, source.bitmap, 0);
        EXPECT_EQ(smaller.Get(1, 1), source.Get(1, 1));
        TestImage larger(4, 4, LayoutBGRA32(), 0, 0xEE);
        BlitBitmap(larger.bitmap, source.bitmap, 0);
        EXPECT_EQ(larger.Get(2, 2), source.Get(2, 2));
        EXPECT_EQ(larger.Get(3, 0), 0xEEEEEEEEu);
        EXPECT_EQ(larger.Get(0, 3), 0xEEEEEEEEu);
        (void)mode;
    }
    // Layouts that differ only in bit counts and top bits are the same format: a plain copy.
    TestImage source(2, 1, LayoutRGB565());
    source.Set(0, 0, 0x1234);
    PixelLayout odd = LayoutRGB565();
    odd.bitCounts[0] = 1;
    odd.topBits[2] = 3;
    TestImage destination(2, 1, odd);
    BlitBitmap(destination.bitmap, source.bitmap, 0);
    EXPECT_EQ(destination.Get(0, 0), 0x1234u);
    // No pixels on either side: nothing happens.
    BlitBitmap(Bitmap(), source.bitmap, 1);
    BlitBitmap(destination.bitmap, Bitmap(2, 1, 4, LayoutRGB565(), nullptr), 0);
    EXPECT_EQ(destination.Get(0, 0), 0x1234u);
}

TEST(Blit, PointScalingPicksNearestCentres)
{
    for (const PixelLayout& layout : {LayoutL8(), LayoutRGB565(), LayoutBGR24(), LayoutBGRA32()})
    {
        TestImage source(4, 4, layout);
        source.FillPattern();
        TestImage destination(2, 2, layout);
        BlitBitmap(destination.bitmap, source.bitmap, 1);
        // Each destination pixel covers two source pixels per axis, with its centre at 1.0 or 3.0,
        // so columns and rows 1 and 3 are picked.
        EXPECT_EQ(destination.Get(0, 0), source.Get(1, 1));
        EXPECT_EQ(destination.Get(1, 0), source.Get(3, 1));
        EXPECT_EQ(destination.Get(0, 1), source.Get(1, 3));
        EXPECT_EQ(destination.Get(1, 1), source.Get(3, 3));
    }
    // A one-row source repeats its row in every mode.
    for (int mode : {1, 2})
    {
        TestImage row(2, 1, LayoutBGRA32());
        row.Set(0, 0, 0x11223344);
        row.Set(1, 0, 0x11223344);
        TestImage tall(3, 5, LayoutBGRA32());
        BlitBitmap(tall.bitmap, row.bitmap, mode);
        for (int y = 0; y < 5; ++y)
            EXPECT_EQ(tall.Get(2, y), 0x11223344u);
    }
}

TEST(Blit, BilinearBetweenDifferentFormatsIsPointSampled)
{
    TestImage source(4, 3, LayoutRGB565());
    source.FillPattern();
    // Going from 4 by 3 to 3 by 2 puts samples between source pixels, where real filtering would
    // mix neighbours.
    TestImage viaPoint(3, 2, LayoutBGRA32()), viaBilinear(3, 2, LayoutBGRA32());
    BlitBitmap(viaPoint.bitmap, source.bitmap, 1);
    BlitBitmap(viaBilinear.bitmap, source.bitmap, 2);
    EXPECT_EQ(viaPoint.bytes, viaBilinear.bytes);
}

TEST(Blit, LuminanceBilinearTruncates)
{
    TestImage source(2, 1, LayoutL8());
    source.Set(0, 0, 0);
    source.Set(1, 0, 255);
    TestImage destination(4, 1, LayoutL8());
    BlitBitmap(destination.bitmap, source.bitmap, 2);
    // Positions 0, 21845, 43690, 65535: weights 0, 85, 170, 255 of 256.
    const uint32_t expected[4] = {0, 84, 169, 254};
    // Each value is 255 * weight / 256 cut down: 255 * 85 / 256 = 84.7 gives 84. The last sample
    // stops just short of pixel 1, so 255 is not reached.
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(destination.Get(x, 0), expected[x]) << x;
    TestImage half(1, 1, LayoutL8());
    TestImage pair(2, 2, LayoutL8());
    pair.Set(1, 0, 255);
    pair.Set(1, 1, 255);
    // Half of 255 is 127.5, cut to 127 across each row. Mixing two equal rows then leaves 127.
    BlitBitmap(half.bitmap, pair.bitmap, 2); // samples at 0.5, 0.5
    EXPECT_EQ(half.Get(0, 0), 127u);
}

// Per-channel bilinear formula: channels of the given shifts and widths, weights of weightBits
// bits, truncating after each step.
struct ChannelSpec
{
    int shift, width;
};

uint32_t ExpectedBilinear(TestImage& source, uint32_t px, uint32_t py, int weightBits, const std::vector<ChannelSpec>& channels)
{
    const uint32_t x = px >> 16, y = py >> 16;
    const uint32_t xNext = (px & 65535) ? x + 1 : x; // the weight of the right pixel is zero otherwise
    // Below the last row there is nothing to read, so that row is mixed with itself.
    const uint32_t yNext = y + 1 < source.bitmap.height ? y + 1 : y;
    // A weight is the top weightBits bits of the fraction: one half, 32768, becomes 16 of 32 at 5
    // bits.
    const uint32_t w = (px & 65535) >> (16 - weightBits), v = (py & 65535) >> (16 - weightBits);
    const uint32_t one = 1u << weightBits;
    uint32_t out = 0;
    for (const ChannelSpec& c : channels)
    {
        auto ch = [&](uint32_t sx, uint32_t sy) { return (source.Get(sx, sy) >> c.shift) & ((1u << c.width) - 1); };
        // Rows are mixed across before they are mixed down. With truncation in between, the other
        // order could give a different low bit.
        const uint64_t top = (uint64_t(ch(x, y)) * (one - w) + uint64_t(ch(xNext, y)) * w) >> weightBits;
        const uint64_t bottom = (uint64_t(ch(x, yNext)) * (one - w) + uint64_t(ch(xNext, yNext)) * w) >> weightBits;
        out |= uint32_t((top * (one - v) + bottom * v) >> weightBits) << c.shift;
    }
    return out;
}

void Steps(uint64_t s, uint64_t d, uint32_t& start, uint32_t& step)
{
    if (d < s)
    {
        // Shrinking samples at the centres of the destination pixels: 3 to 2 gives step 98304
        // (1.5) and start 49152 - 32768 = 16384 (0.25).
        step = uint32_t(s * 65536 / d);
        start = step / 2 - 32768;
    }
    else
    {
        start = 0;
        // Otherwise the ends are lined up: 3 to 5 gives 131072 / 4 = 32768, and four steps end on
        // pixel 2. When the division truncates, as for 3 to 7, the last sample falls just short of
        // it. The guard avoids dividing by zero when both sizes are 1.
        step = uint32_t((s * 65536 - 65536) / (d == 1 ? 1 : d - 1));
    }
}

TEST(Blit, BilinearRowsFollowThePerChannelFormula)
{
    struct Case
    {
        const char* name;
        PixelLayout layout;
        int weightBits;
        std::vector<ChannelSpec> channels;
    };
    const std::vector<ChannelSpec> bytes4 = {{0, 8}, {8, 8}, {16, 8}, {24, 8}};
    // Weight precision depends on the format: 4 bits for ARGB4444, 5 for RGB565, 8 for the other
    // named formats and 16 for the generic ones.
    const Case cases[] = {
        {"L8", LayoutL8(), 8, {{0, 8}}},
        {"RGB565", LayoutRGB565(), 5, {{0, 5}, {5, 6}, {11, 5}}},
        {"BGR24", LayoutBGR24(), 8, {{0, 8}, {8, 8}, {16, 8}}},
        {"ARGB4444", LayoutARGB4444(), 4, {{0, 4}, {4, 4}, {8, 4}, {12, 4}}},
        {"BGRA32", LayoutBGRA32(), 8, bytes4},
        {"RGBA32 generic", LayoutRGBA32(), 16, bytes4},
        {"RGB24 generic", LayoutRGB24(), 16, {{0, 8}, {8, 8}, {16, 8}}},
        {"LumAlpha16 generic", LayoutLumAlpha16(), 16, {{0, 8}, {8, 8}}},
    };
    struct Size
    {
        uint64_t width, height;
    };
    // Covers enlarging, shrinking and, where a 3 appears, an axis that keeps its size. At width 1
    // the start is 98304 - 32768 = 65536, the middle column.
    const Size sizes[] = {{5, 4}, {2, 2}, {7, 7}, {1, 3}, {3, 1}};
    for (const Case& c : cases)
        for (const Size& size : sizes)
        {
            // No padding: the address sanitizer sees any read past the last column of the last row.
            TestImage source(3, 3, c.layout);
            for (size_t i = 0; i < source.bytes.size(); ++i)
                source.bytes[i] = uint8_t(i * 53 + 17);
            TestImage destination(size.width, size.height, c.layout);
            BlitBitmap(destination.bitmap, source.bitmap, 2);
            uint32_t xStart, xStep, yStart, yStep;
            // The 3 is the source's width and height and must change with them.
            Steps(3, size.width, xStart, xStep);
            Steps(3, size.height, yStart, yStep);
            for (uint32_t y = 0; y < size.height; ++y)
                for (uint32_t x = 0; x < size.width; ++x)
                    ASSERT_EQ(destination.Get(x, y),
                              ExpectedBilinear(source, xStart + x * xStep, yStart + y * yStep, c.weightBits, c.channels))
                        << c.name << " to " << size.width << "x" << size.height << " at " << x << "," << y;
        }
}
} // namespace
