/*
 * Checks pixel layouts, bitmap storage and the operations that write into a bitmap: placing one at
 * an offset, flipping and clearing. Images are filled with a known pattern or value, the operation
 * runs, and the result is compared with values worked out in the test. Several images carry extra
 * bytes at the end of each row, and these are compared too, because an operation has to step by
 * rowBytes and leave the padding alone.
 */
#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "ImageTestSupport.h"
#include "Runtime/Image/Bitmap.h"

namespace
{
TEST(PixelLayout, MasksGiveBitCountsAndTopBitsAndEqualityIgnoresThem)
{
    const PixelLayout layout = LayoutRGB565();
    EXPECT_EQ(layout.flags, 16u | kPixelLayoutInteger | kPixelLayoutFromMasks);
    // Entries 0 to 2 describe the fields at bits 0-4, 5-10 and 11-15. A channel without a mask,
    // here the fourth, has count 0 and top bit 255.
    EXPECT_EQ(layout.bitCounts[0], 5);
    EXPECT_EQ(layout.bitCounts[1], 6);
    EXPECT_EQ(layout.bitCounts[2], 5);
    EXPECT_EQ(layout.bitCounts[3], 0);
    EXPECT_EQ(layout.topBits[0], 4);
    EXPECT_EQ(layout.topBits[1], 10);
    EXPECT_EQ(layout.topBits[2], 15);
    EXPECT_EQ(layout.topBits[3], 255);

    // Counts and top bits follow from the masks, so changing them alone keeps two layouts equal,
    // while a changed mask does not.
    PixelLayout other = layout;
    other.bitCounts[1] = 3;
    other.topBits[2] = 1;
    EXPECT_TRUE(other == layout);
    other.alphaMask = 1;
    EXPECT_FALSE(other == layout);
    EXPECT_FALSE(LayoutL8() == MakeLayout(8, 0, 0, 0xFF, 0, kPixelLayoutInteger | kPixelLayoutLuminance));
}

TEST(Bitmap, BufferOwnsOneSparePixel)
{
    BitmapBuffer buffer(3, 2, LayoutRGB24());
    ASSERT_NE(buffer.pixels, nullptr);
    EXPECT_EQ(buffer.rowBytes, 9);
    // Six pixels and the spare one take 7 * 3 = 21 bytes, so index 20 is the last.
    buffer.pixels[(3 * 2 + 1) * 3 - 1] = 1; // the spare pixel is writable
    // Half of UINT64_MAX times 4 rows overflows 64 bits. The buffer must then end up empty, not
    // allocated at a small wrapped size.
    BitmapBuffer huge(UINT64_MAX / 2, 4, LayoutBGRA32());
    EXPECT_EQ(huge.pixels, nullptr);
    EXPECT_EQ(huge.width, 0u);
}

TEST(Bitmap, IntersectPixelRects)
{
    struct Case
    {
        PixelRect a, b;
        bool overlaps;
        PixelRect out;
    };
    // Far edges are exclusive: in the first case x runs from 2 to 4 and y from 1 to 4, giving 2 by
    // 3. Rectangles that merely touch at x = 4, or have zero width, do not overlap.
    const Case cases[] = {
        {{0, 0, 4, 4}, {2, 1, 4, 4}, true, {2, 1, 2, 3}},
        {{0, 0, 4, 4}, {-2, -3, 4, 4}, true, {0, 0, 2, 1}},
        {{0, 0, 4, 4}, {4, 0, 2, 2}, false, {}},
        {{0, 0, 4, 4}, {0, -2, 2, 2}, false, {}},
        {{0, 0, 4, 4}, {1, 1, 0, 2}, false, {}},
    };
    for (const Case& c : cases)
    {
        // Filled with 7s because a miss must leave the output untouched.
        PixelRect out{7, 7, 7, 7};
        EXPECT_EQ(IntersectPixelRects(out, c.a, c.b), c.overlaps);
        const PixelRect expected = c.overlaps ? c.out : PixelRect{7, 7, 7, 7};
        EXPECT_EQ(out.x, expected.x);
        EXPECT_EQ(out.y, expected.y);
        EXPECT_EQ(out.width, expected.width);
        EXPECT_EQ(out.height, expected.height);
    }
}

TEST(Bitmap, BlitBitmapAtClipsToTheDestination)
{
    struct Case
    {
        int x, y;
    };
    // The first four offsets put the 3 by 3 source just outside one edge, so no pixel changes. At
    // (-1, -2) destination (0, 0) takes source (1, 2).
    const Case cases[] = {{-3, 0}, {0, -3}, {4, 0}, {0, 4}, {2, 3}, {-1, -2}, {1, 1}};
    for (const Case& c : cases)
    {
        TestImage destination(4, 4, LayoutBGRA32(), 8, 0xEE);
        TestImage source(3, 3, LayoutBGRA32(), 4);
        source.FillPattern();
        BlitBitmapAt(destination.bitmap, source.bitmap, c.x, c.y);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const int sx = x - c.x, sy = y - c.y;
                const bool inside = sx >= 0 && sy >= 0 && sx < 3 && sy < 3;
                EXPECT_EQ(destination.Get(x, y), inside ? source.Get(sx, sy) : 0xEEEEEEEEu)
                    << "at " << c.x << "," << c.y << " pixel " << x << "," << y;
            }
        for (int y = 0; y < 4; ++y) // row padding is never written
            for (int b = 16; b < 24; ++b)
                EXPECT_EQ(destination.bytes[y * 24 + b], 0xEE);
    }
}

TEST(Bitmap, FlipBitmapVertically)
{
    for (const PixelLayout& layout : {LayoutL8(), LayoutRGB565(), LayoutBGR24(), LayoutBGRA32(), LayoutRGBAHalf(), LayoutRGBAFloat()})
    {
        for (uint64_t height : {1u, 2u, 3u, 4u})
        {
            TestImage image(3, height, layout, 2);
            // 7 is odd, so values repeat only after 256 bytes and a misplaced row shows.
            for (size_t i = 0; i < image.bytes.size(); ++i)
                image.bytes[i] = uint8_t(i * 7 + 1);
            const std::vector<uint8_t> before = image.bytes;
            FlipBitmapVertically(image.bitmap);
            const size_t rowPixels = 3 * layout.BytesPerPixel();
            for (uint64_t y = 0; y < height; ++y)
            {
                const size_t to = size_t(y) * image.bitmap.rowBytes;
                const size_t from = size_t(height - 1 - y) * image.bitmap.rowBytes;
                EXPECT_EQ(0, memcmp(&image.bytes[to], &before[from], rowPixels)) << layout.BitsPerPixel() << " row " << y;
                EXPECT_EQ(0, memcmp(&image.bytes[to + rowPixels], &before[to + rowPixels], 2)); // padding kept
            }
        }
    }
    // A packed layout wider than 32 bits is left as it is.
    TestImage wide(2, 2, MakeLayout(48, 0xFF, 0, 0, 0), 0, 0);
    wide.bytes[0] = 9;
    FlipBitmapVertically(wide.bitmap);
    EXPECT_EQ(wide.bytes[0], 9);
}

TEST(Bitmap, ClearBitmapWritesSelectedChannels)
{
    struct Case
    {
        const char* name;
        PixelLayout layout;
        uint32_t color;
        uint32_t channels;
        uint32_t before;
        uint32_t after;
    };
    // In channels, 1 selects colour and 2 selects alpha. The ARGB colour is cut to the top bits of
    // each field: 0x7FFF8010 gives the 4444 digits 7, F, 8 and 1, and with colour alone the old
    // alpha digit 1 stays, hence 0x1F81. White on L8 is 254 because the truncated luminance
    // weights sum to 76 + 149 + 29.
    const Case cases[] = {
        {"ARGB4444 both", LayoutARGB4444(), 0x7FFF8010, 3, 0x1234, 0x7F81},
        {"ARGB4444 colour", LayoutARGB4444(), 0x7FFF8010, 1, 0x1234, 0x1F81},
        {"ARGB4444 alpha", LayoutARGB4444(), 0x7FFF8010, 2, 0x1234, 0x7234},
        {"L8 white", LayoutL8(), 0xFFFFFFFF, 1, 0x00, 254},
        {"channels 0", LayoutBGRA32(), 0xFFFFFFFF, 0, 0x11223344, 0x11223344},
        {"RGB565 alpha only", LayoutRGB565(), 0xFFFFFFFF, 2, 0x1234, 0x1234},
        {"RGB565 colour", LayoutRGB565(), 0x00FF8010, 1, 0, 0xFC02},
        {"BGR24", LayoutBGR24(), 0x00123456, 3, 0xFFFFFF, 0x123456},
        {"RGBA32", LayoutRGBA32(), 0x80102030, 3, 0, 0x80302010},
        {"ARGB1555", LayoutARGB1555(), 0x80FF0000, 3, 0, 0xFC00},
    };
    for (const Case& c : cases)
    {
        TestImage image(3, 2, c.layout, 1, 0xAB);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                image.Set(x, y, c.before);
        ClearBitmap(image.bitmap, c.color, c.channels);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(image.Get(x, y), c.after) << c.name;
        EXPECT_EQ(image.bytes[3 * c.layout.BytesPerPixel()], 0xAB) << c.name; // padding kept
    }
}

TEST(Bitmap, ClearBitmapRefusesFloatImages)
{
    ImageReportedMessages messages;
    TestImage image(2, 2, LayoutRGBAFloat(), 0, 0x5A);
    ClearBitmap(image.bitmap, 0xFFFFFFFF, 3);
    // A fatal check, since the next line reads the first message.
    ASSERT_EQ(messages.Get().size(), 1u);
    EXPECT_EQ(messages.Get()[0], "Clearing float images not supported in player");
    for (uint8_t b : image.bytes)
        EXPECT_EQ(b, 0x5A);
}
} // namespace
