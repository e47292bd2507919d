/*
 * Checks ImageView and the free functions that work on views: format layouts, conversion,
 * flipping, mip chains, borders, sub-rectangles, blits and clears. Most tests that write pixels
 * use GuardedImage, whose guard bytes and row padding hold a known fill, so OutsideUntouched
 * reveals a write beyond the pixels. The mip chain tests work on plain buffers and keep 16 filled
 * bytes at the end for the same purpose. Pixels usually encode their own coordinates, so a value
 * read back tells which source pixel it came from. A view without data counts as empty, and
 * operations on it must do nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "GuardedImage.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PixelLayout.h"

namespace
{
TEST(ImageView, InitKeepsDataOnlyForLayoutFormatsAndRealSizes)
{
    struct Case
    {
        TextureFormat format;
        int32_t width, height;
        bool keeps;
    };
    // The formats given as plain numbers, among them zero, a negative and 999, have no layout and
    // must lead to a view without data. The same holds for a width or height of zero or less.
    const Case cases[] = {
        {kTexFormatAlpha8, 4, 4, true},    {kTexFormatBGR24, 4, 4, true},      {kTexFormatLumAlpha16, 4, 4, false},
        {kTexFormatDXT1, 4, 4, false},     {kTexFormatDXT5, 4, 4, false},      {kTexFormatRGBA4444, 4, 4, true},
        {kTexFormatRG16, 4, 4, true},      {22, 4, 4, false},                  {kTexFormatABGR32, 4, 4, true},
        {0, 4, 4, false},                  {-4, 4, 4, false},                  {999, 4, 4, false},
        {kTexFormatRGBA32, 0, 4, false},   {kTexFormatRGBA32, 4, 0, false},    {kTexFormatRGBA32, -1, 4, false},
        {kTexFormatRGBA32, 1, 1, true},
    };
    uint8_t pixels[64];
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " size " << c.width << "x" << c.height);
        ImageView view;
        // The pitch of 77 fits none of these rows. It is stored as given and plays no part in
        // whether the data is kept.
        view.Init(c.width, c.height, 77, c.format, pixels);
        EXPECT_EQ(view.GetData(), c.keeps ? pixels : nullptr);
        // The description is stored as given whether or not the data is kept.
        EXPECT_EQ(view.GetWidth(), c.width);
        EXPECT_EQ(view.GetHeight(), c.height);
        EXPECT_EQ(view.GetRowBytes(), 77);
        EXPECT_EQ(view.GetFormat(), c.format);
    }
    ImageView nothing;
    nothing.Init(4, 4, 16, kTexFormatRGBA32, nullptr);
    EXPECT_FALSE(nothing.HasData());
}

TEST(ImageView, PixelLayoutsOfViewFormats)
{
    struct Case
    {
        TextureFormat format;
        uint32_t bits, kind, red, green, blue, alpha;
    };
    const uint32_t I = kPixelLayoutInteger, H = kPixelLayoutHalf, F = kPixelLayoutFloat;
    // Integer formats list bit masks within the pixel read as a little-endian integer. Half and
    // float formats list one bit per element instead, so ARGBFloat has alpha in element 0 and red
    // in element 1.
    const Case cases[] = {
        {kTexFormatARGB4444, 16, I, 0x0F00, 0x00F0, 0x000F, 0xF000},
        {kTexFormatRGB24, 24, I, 0xFF, 0xFF00, 0xFF0000, 0},
        {kTexFormatRGBA32, 32, I, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
        {kTexFormatARGB32, 32, I, 0xFF00, 0xFF0000, 0xFF000000, 0xFF},
        {kTexFormatARGBFloat, 128, F, 2, 4, 8, 1},
        {kTexFormatRGB565, 16, I, 0xF800, 0x07E0, 0x001F, 0},
        {kTexFormatBGR24, 24, I, 0xFF0000, 0xFF00, 0xFF, 0},
        {kTexFormatRGBA4444, 16, I, 0xF000, 0x0F00, 0x00F0, 0x000F},
        {kTexFormatBGRA32, 32, I, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
        {kTexFormatRHalf, 16, H, 1, 0, 0, 0},
        {kTexFormatRGHalf, 32, H, 1, 2, 0, 0},
        {kTexFormatRGBAHalf, 64, H, 1, 2, 4, 8},
        {kTexFormatRFloat, 32, F, 1, 0, 0, 0},
        {kTexFormatRGFloat, 64, F, 1, 2, 0, 0},
        {kTexFormatRGBAFloat, 128, F, 1, 2, 4, 8},
        {kTexFormatRG16, 16, I, 0xFF00, 0x00FF, 0, 0},
        {kTexFormatABGR32, 32, I, 0xFF000000, 0xFF0000, 0xFF00, 0xFF},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        const PixelLayout& layout = GetPixelLayoutForFormat(c.format);
        // The low part of flags is the pixel size in bits, combined with the kind and the mark for
        // layouts made from masks.
        EXPECT_EQ(layout.flags, c.bits | c.kind | kPixelLayoutFromMasks);
        EXPECT_EQ(layout.redMask, c.red);
        EXPECT_EQ(layout.greenMask, c.green);
        EXPECT_EQ(layout.blueMask, c.blue);
        EXPECT_EQ(layout.alphaMask, c.alpha);
        EXPECT_EQ(ImageViewPixelBytes(c.format), int32_t(c.bits / 8));
    }

    const PixelLayout& alpha8 = GetPixelLayoutForFormat(kTexFormatAlpha8);
    EXPECT_EQ(alpha8.flags, 0x88000008u);
    EXPECT_EQ(alpha8.alphaMask, 0xFFu);
    EXPECT_EQ(alpha8.redMask | alpha8.greenMask | alpha8.blueMask, 0u);
    // Alpha is index 3 in both arrays: eight bits, with the top bit at 7.
    const uint8_t alpha8Counts[4] = {0, 0, 0, 8}, alpha8Tops[4] = {255, 0, 0, 7};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(alpha8.bitCounts[i], alpha8Counts[i]);
        EXPECT_EQ(alpha8.topBits[i], alpha8Tops[i]);
    }

    // A format without a layout still yields a reference that can be read. It refers to a layout
    // whose bytes are all zero, so zero flags mark it as unsupported.
    for (TextureFormat none : {0, kTexFormatLumAlpha16, kTexFormatDXT1, 22, kTexFormatPVRTC_RGB4, 999})
    {
        const PixelLayout& layout = GetPixelLayoutForFormat(none);
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(&layout);
        EXPECT_TRUE(std::all_of(raw, raw + sizeof(PixelLayout), [](uint8_t b) { return b == 0; })) << "format " << none;
    }
}

TEST(ImageView, ConvertRearrangesChannelBytesWithoutScaling)
{
    struct Case
    {
        TextureFormat format;
        std::vector<uint8_t> bytes; // the RGBA32 pixel (1, 2, 3, 4) in this format
    };
    // Bytes are in memory order. The source value 0x04030201 is stored as 1, 2, 3, 4, that is red
    // 1 to alpha 4, so ARGB32 starts with the 4.
    const Case cases[] = {
        {kTexFormatARGB32, {4, 1, 2, 3}}, {kTexFormatBGRA32, {3, 2, 1, 4}}, {kTexFormatABGR32, {4, 3, 2, 1}},
        {kTexFormatRGB24, {1, 2, 3}},     {kTexFormatBGR24, {3, 2, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        GuardedImage source(3, 2, kTexFormatRGBA32);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x)
                source.Set(x, y, 0x04030201u);
        GuardedImage destination(3, 2, c.format);
        ConvertImagePixels(destination.view, source.view, 0);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x)
                EXPECT_EQ(std::vector<uint8_t>(destination.At(x, y), destination.At(x, y) + c.bytes.size()), c.bytes);
        EXPECT_TRUE(destination.OutsideUntouched());

        // And back again.
        GuardedImage back(3, 2, kTexFormatRGBA32);
        // Mode 2 asks for scaling, but the sizes are equal, so the values must come back
        // unchanged.
        ConvertImagePixels(back.view, destination.view, 2);
        // The three-byte formats lost alpha on the way out, and the conversion back fills it with
        // 0xFF.
        const uint32_t expected = c.bytes.size() == 4 ? 0x04030201u : 0xFF030201u;
        EXPECT_EQ(back.Get(2, 1), expected);
    }
}

TEST(ImageView, ConvertModeOutsideRangeCopiesUnscaledAndEmptyViewsAreLeftAlone)
{
    GuardedImage source(4, 4, kTexFormatRGBA32);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            source.Set(x, y, uint32_t(0x10 * y + x));
    // Modes other than 1 and 2 must act like 0, so 7 and -1 copy the part that fits.
    for (int32_t mode : {0, 7, -1})
    {
        GuardedImage destination(2, 2, kTexFormatRGBA32);
        ConvertImagePixels(destination.view, source.view, mode);
        // The top-left part, not every other pixel as a scaling blit would give.
        EXPECT_EQ(destination.Get(1, 0), 0x01u) << "mode " << mode;
        EXPECT_EQ(destination.Get(1, 1), 0x11u) << "mode " << mode;
        EXPECT_TRUE(destination.OutsideUntouched());
    }
    GuardedImage scaled(2, 2, kTexFormatRGBA32);
    ConvertImagePixels(scaled.view, source.view, 1);
    // Scaling 4x4 down to 2x2 takes the last pixel from the lower right quarter of the source, so
    // it cannot be the 0x11 of source pixel (1, 1).
    EXPECT_NE(scaled.Get(1, 1), 0x11u);

    GuardedImage untouched(2, 2, kTexFormatRGBA32);
    // A DXT1 view drops its data pointer on Init, so it counts as an empty source and the
    // destination keeps its fill.
    ConvertImagePixels(untouched.view, ImageView(4, 4, 16, kTexFormatDXT1, source.At(0, 0)), 0);
    ConvertImagePixels(ImageView(), source.view, 0);
    EXPECT_EQ(untouched.Get(0, 0), 0xA5A5A5A5u);
}

TEST(ImageView, FlipReversesRowsInsideTheView)
{
    // Five rows leave a middle row that must stay in place while the others swap in pairs. Row 0
    // ends up with the values of row 4, starting at 0x40.
    GuardedImage image(3, 5, kTexFormatRGB24);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 3; ++x)
            image.Set(x, y, uint32_t(y * 16 + x));
    FlipImageView(image.view);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(image.Get(x, y), uint32_t((4 - y) * 16 + x));
    // The row padding must not travel with the rows.
    EXPECT_TRUE(image.OutsideUntouched());
    FlipImageView(ImageView());
}

TEST(ImageView, MipChainOfAnImageFollowsLevelZero)
{
    const uint32_t a = 0x40302010u, b = 0x80706050u;
    const uint32_t chainBytes = ComputeFullMipChainByteSize(4, 1, kTexFormatRGBA32);
    // The levels are 4x1, 2x1 and 1x1 and lie back to back: 16 + 8 + 4 = 28 bytes.
    ASSERT_EQ(chainBytes, 28u);
    std::vector<uint8_t> buffer(chainBytes + 16, kGuardedImageFill);
    // Equal neighbours make level 1 exact, since averaging a with a gives a again whatever the
    // rounding.
    const uint32_t level0[4] = {a, a, b, b};
    memcpy(buffer.data(), level0, sizeof(level0));
    BuildMipChainInPlace(buffer.data(), 4, 1, 1, kTexFormatRGBA32);

    uint32_t level1[2], level2;
    memcpy(level1, buffer.data() + 16, 8);
    memcpy(&level2, buffer.data() + 24, 4);
    EXPECT_EQ(level1[0], a);
    EXPECT_EQ(level1[1], b);
    for (int c = 0; c < 4; ++c)
    {
        const int expected = (int(a >> (8 * c) & 0xFF) + int(b >> (8 * c) & 0xFF)) / 2;
        // The last level mixes a and b, so each channel is their mean: the lowest is (0x10 + 0x50)
        // / 2 = 0x30. One step of tolerance leaves the rounding open.
        EXPECT_NEAR(int(level2 >> (8 * c) & 0xFF), expected, 1) << "channel " << c;
    }
    EXPECT_TRUE(std::all_of(buffer.begin() + chainBytes, buffer.end(), [](uint8_t v) { return v == kGuardedImageFill; }));
}

TEST(ImageView, MipChainOfAVolumeAveragesSlicePairsBytewise)
{
    // 4x4x3 then 2x2x1 then 1x1x1; the third slice of level 0 has no partner and is not used.
    const size_t level0 = 4 * 4 * 3 * 4, level1 = 2 * 2 * 4, level2 = 4;
    std::vector<uint8_t> buffer(level0 + level1 + level2 + 16, kGuardedImageFill);
    // Each slice is 4 * 4 * 4 = 64 bytes of a single value, so averaging within a slice changes
    // nothing and only the pairing of slices shows. The 200 of the third slice would raise the
    // result if it were used.
    memset(buffer.data(), 11, 64);
    memset(buffer.data() + 64, 30, 64);
    memset(buffer.data() + 128, 200, 64);
    BuildMipChainInPlace(buffer.data(), 4, 4, 3, kTexFormatRGBA32);
    // (11 + 30) >> 1 truncates.
    for (size_t i = 0; i < level1 + level2; ++i)
        ASSERT_EQ(buffer[level0 + i], 20) << "byte " << i;
    // The bytes after the last level must keep their fill.
    for (size_t i = level0 + level1 + level2; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], kGuardedImageFill);
}

TEST(ImageView, ReplicateBorderRepeatsEdgePixels)
{
    struct Case
    {
        int32_t width, height, usedWidth, usedHeight;
    };
    // The cases cover a border on both sides, a single used pixel, a border of several columns, no
    // border at all, and a used size larger than the image. The last two must change nothing.
    const Case cases[] = {{4, 2, 3, 1}, {3, 3, 1, 1}, {5, 4, 2, 3}, {4, 4, 4, 4}, {2, 3, 5, 9}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " used " << c.usedWidth << "x" << c.usedHeight);
        GuardedImage image(c.width, c.height, kTexFormatRGB24);
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                image.Set(x, y, uint32_t(0x010000 * (y + 1) + x + 1));
        ReplicateImageBorder(image.view, c.usedWidth, c.usedHeight);
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
            {
                // Pixels beyond the used area take the nearest used one. In the 4x2 image with 3x1
                // used, pixel (3, 1) copies (2, 0) and reads 0x010003. Inside the used area the
                // minimum is the pixel itself.
                const int32_t fromX = std::min(x, c.usedWidth - 1), fromY = std::min(y, c.usedHeight - 1);
                EXPECT_EQ(image.Get(x, y), uint32_t(0x010000 * (fromY + 1) + fromX + 1)) << "pixel " << x << "," << y;
            }
        EXPECT_TRUE(image.OutsideUntouched());
    }
}

TEST(ImageView, SubRectIsTheIntersectionWithTheView)
{
    GuardedImage image(8, 8, kTexFormatRGBA32);
    struct Case
    {
        int32_t x, y, width, height;
        int32_t expectX, expectY, expectWidth, expectHeight;
    };
    // Both edges are clipped, not just the origin: x -5 with width 10 ends at 5, which leaves
    // columns 0 to 4. Each axis is clipped separately, so a width of 0 can come with a height of
    // 4. With INT32_MAX the sum of origin and size exceeds 32 bits and must still clip to 7.
    const Case cases[] = {
        {-5, 2, 10, 10, 0, 2, 5, 6},   {2, 3, 3, 2, 2, 3, 3, 2},     {6, 6, 10, 10, 6, 6, 2, 2},
        {-3, -3, 20, 20, 0, 0, 8, 8},  {9, 0, 1, 1, 8, 0, 0, 1},     {0, 0, -3, 4, 0, 0, 0, 4},
        {-10, 1, 4, 4, 0, 1, 0, 4},    {1, 1, INT32_MAX, INT32_MAX, 1, 1, 7, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "rect " << c.x << "," << c.y << " " << c.width << "x" << c.height);
        const ImageView part = image.view.GetSubRect(c.x, c.y, c.width, c.height);
        EXPECT_EQ(part.GetWidth(), c.expectWidth);
        EXPECT_EQ(part.GetHeight(), c.expectHeight);
        EXPECT_EQ(part.GetFormat(), kTexFormatRGBA32);
        if (c.expectWidth > 0 && c.expectHeight > 0)
        {
            EXPECT_EQ(part.GetData(), image.At(c.expectX, c.expectY));
            EXPECT_EQ(part.GetRowBytes(), image.view.GetRowBytes());
        }
        else
        {
            // A rectangle with no area has no data, so later operations treat it as empty.
            EXPECT_FALSE(part.HasData());
        }
    }
    // An empty view yields an empty part that still carries the format.
    const ImageView empty = ImageView(0, 0, 0, kTexFormatRGB565, nullptr).GetSubRect(0, 0, 4, 4);
    EXPECT_FALSE(empty.HasData());
    EXPECT_EQ(empty.GetFormat(), kTexFormatRGB565);
}

TEST(ImageView, BlitAtConvertsAndClipsToTheDestination)
{
    GuardedImage source(2, 2, kTexFormatRGBA32);
    source.Set(0, 0, 0x44332211u);
    source.Set(1, 0, 0x88776655u);
    source.Set(0, 1, 0xCCBBAA99u);
    source.Set(1, 1, 0x00FFEEDDu);

    GuardedImage clipped(4, 3, kTexFormatBGRA32);
    // At offset (3, -1) source row 0 falls above the destination and column 1 lands at x 4, past
    // its right edge. The pixel that remains, 0xCCBBAA99, has red 0x99 and blue 0xBB, which trade
    // places in BGRA32.
    clipped.view.BlitAt(source.view, 3, -1);
    // Only source pixel (0, 1) lands, at (3, 0), with red and blue swapped.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
        {
            const uint32_t expected = x == 3 && y == 0 ? 0xCC99AABBu : 0xA5A5A5A5u;
            EXPECT_EQ(clipped.Get(x, y), expected) << "pixel " << x << "," << y;
        }
    EXPECT_TRUE(clipped.OutsideUntouched());

    GuardedImage inside(4, 3, kTexFormatRGBA32);
    // This time the source fits whole: its corners (0, 0) and (1, 1) land at (1, 1) and (2, 2),
    // and pixels around it keep the fill.
    inside.view.BlitAt(source.view, 1, 1);
    EXPECT_EQ(inside.Get(1, 1), 0x44332211u);
    EXPECT_EQ(inside.Get(2, 2), 0x00FFEEDDu);
    EXPECT_EQ(inside.Get(0, 0), 0xA5A5A5A5u);
    // An empty view on either side must make the blit do nothing.
    inside.view.BlitAt(ImageView(), 0, 0);
    ImageView().BlitAt(source.view, 0, 0);
}

TEST(ImageView, ClearWritesTheChosenChannels)
{
    struct Case
    {
        TextureFormat format;
        uint32_t channels;
        std::vector<uint8_t> bytes; // of the colour (r 0x10, g 0x20, b 0x30, a 0x40)
    };
    // The channel value is a set of bits: 1 writes red, green and blue, 2 writes alpha and 3
    // writes both. Bytes of channels left out must keep the fill. RGB24 has no alpha, so 3 writes
    // just its three bytes.
    const Case cases[] = {
        {kTexFormatRGBA32, 3, {0x10, 0x20, 0x30, 0x40}},
        {kTexFormatRGBA32, 1, {0x10, 0x20, 0x30, kGuardedImageFill}},
        {kTexFormatRGBA32, 2, {kGuardedImageFill, kGuardedImageFill, kGuardedImageFill, 0x40}},
        {kTexFormatARGB32, 3, {0x40, 0x10, 0x20, 0x30}},
        {kTexFormatABGR32, 3, {0x40, 0x30, 0x20, 0x10}},
        {kTexFormatRGB24, 3, {0x10, 0x20, 0x30}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " channels " << c.channels);
        GuardedImage image(3, 2, c.format);
        image.view.Clear(0x10, 0x20, 0x30, 0x40, c.channels);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x)
                EXPECT_EQ(std::vector<uint8_t>(image.At(x, y), image.At(x, y) + c.bytes.size()), c.bytes);
        // Clearing whole rows by their pitch would overwrite the padding and fail here.
        EXPECT_TRUE(image.OutsideUntouched());
    }
    ImageView().Clear(1, 2, 3, 4, 3);
}
} // namespace
